#pragma once

// The program's message box: the system box's buttons and icons, plus a
// "Don't ask me again" check box whose checked answer is remembered in the
// settings store ("STRINGS", the answer key, "%08X") and returned at once by
// every later call with that key. GUI thread only.

#include <QWidget>
#include <functional>
#include <string>
#include <string_view>

#include "platform/Prompter.h"

// The box's own style bits.
inline constexpr UINT MB_DONTASKAGAIN = 0x01000000;  // the check box; remember checked answers
inline constexpr UINT MB_NORESOURCE = 0x20000000;    // English button texts, no string table
inline constexpr UINT MB_NOSOUND = 0x40000000;       // no beep when the box opens

// Button texts by string id, looked up in the string table unless
// MB_NORESOURCE; a missing id gives the English text.
inline constexpr int IDS_MSGBOX_OK = 9001;
inline constexpr int IDS_MSGBOX_CANCEL = 9002;
inline constexpr int IDS_MSGBOX_HELP = 9006;
inline constexpr int IDS_MSGBOX_YES = 9007;
inline constexpr int IDS_MSGBOX_NO = 9008;
inline constexpr int IDS_MSGBOX_DONTASK = 9010;

// Control ids of the box.
inline constexpr int IDC_MSGBOX_ICON = 1000;
inline constexpr int IDC_MSGBOX_TEXT = 1001;
inline constexpr int IDC_MSGBOX_HELP = 300;
inline constexpr int IDC_MSGBOX_DONTASK = 5555;

struct MessageBoxOptions {
    int helpId = 0;  // passed to the help handler by the Help button
    int x = 0;       // screen place of the top-left corner; both 0: centred over the owner
    int y = 0;
    unsigned flags = 0;     // kRightAlignButtons
    int iconId = 0;         // an icon of the resources (low 16 bits); 0: the style's icon
    std::string answerKey;  // where a checked answer is kept; empty: nothing stored or read
    int reserved = 0;
    bool rememberNo = false;  // false: a No answer is never stored

    static constexpr unsigned kRightAlignButtons = 0x1;

    void Reset() { *this = MessageBoxOptions{}; }
};

// Answers the chosen button (IDOK, IDCANCEL, IDYES, IDNO), with
// MB_DONTASKAGAIN added when the style asks for the check box and it was
// checked; a remembered answer comes back as stored, without a window or a
// beep. Callers compare the low 16 bits. A null owner means the active
// window. A hand icon with MB_SYSTEMMODAL goes to the plain prompter,
// remembering nothing. Throws std::invalid_argument for an answer key the
// settings file cannot hold (see IsStorableAnswerKey).
int MessageBoxDontAsk(QWidget* owner, std::string_view text, std::string_view caption, UINT style,
                      const MessageBoxOptions* options = nullptr);
// The text from the string table by id.
int MessageBoxDontAsk(QWidget* owner, int textId, std::string_view caption, UINT style,
                      const MessageBoxOptions* options = nullptr);

// Keys are stored mapped to letters and digits, except those of 260 bytes or
// more; any key with a line break, a control character, "=", "[" or "]", or
// blanks at either end is refused, so a key never breaks the file.
bool IsStorableAnswerKey(std::string_view key);

// What the Help button does with the options' help id; the application
// shell sets it while a document is active. Unset, Help does nothing.
void SetMessageBoxHelpHandler(std::function<void(int helpId)> handler);
