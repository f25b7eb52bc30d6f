#pragma once

#include <string>
#include <string_view>

class QWidget;

namespace plat {

// SetWindowText and GetWindowText on the controls a dialog is made of, in
// UTF-8. An edit (single- or multi-line) reports exactly one change for each
// set, even when the text stays the same, as a Windows edit sends EN_CHANGE
// for every WM_SETTEXT. A multi-line edit takes and gives line breaks as
// "\r\n". A combo box with an edit field gets the text there, silently; a
// drop-down list selects the entry of that text (case ignored), silently.
// A window or dialog gets or gives its title. False when the control holds
// no text (sliders, progress bars ...) or a drop-down list has no such entry;
// GetWindowText then answers "".
bool SetWindowText(QWidget& window, std::string_view text);
std::string GetWindowText(const QWidget& window);

// A text from data (a name, a symbol, a title a back-end gives) made fit for
// a button, a tab or a menu item, which read "&" as a mnemonic prefix: every
// "&" doubled, so the text shows as it is ("R&D" stays "R&D").
std::string EscapeMnemonics(std::string_view text);

}  // namespace plat
