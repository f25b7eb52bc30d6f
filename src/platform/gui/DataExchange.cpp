/*
 * Each exchange either writes a member into a dialog control (load) or reads the control back into
 * the member and validates it (save). A failed save goes through Fail, whose false answer lets
 * UpdateData stop at that row, and loaded edit text goes through Show so an unchanged value raises
 * no change report.
 */
#include "platform/gui/DataExchange.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <climits>
#include <stdexcept>
#include <string>

#include "platform/Prompter.h"
#include "platform/Services.h"
#include "platform/StrFormat.h"
#include "platform/gui/ComboBoxControl.h"
#include "platform/gui/Dialog.h"

namespace plat {
namespace {

// The message of a failed save, then the focus back on the control.
bool Fail(Dialog& dialog, int id, const std::string& text) {
    // The exclamation box is captioned with the application's display name; its answer is not
    // used.
    Services::GetPrompter().MessageBox(text, QGuiApplication::applicationDisplayName().toStdString(),
                                       MB_OK | MB_ICONEXCLAMATION);
    // GotoDlgCtrl also selects a line edit's text, so the user can retype the value at once.
    dialog.GotoDlgCtrl(id);
    return false;
}

// Sets the text only when it differs, so loading an unchanged value makes no change report.
void Show(Dialog& dialog, int id, const std::string& text) {
    if (dialog.GetDlgItemText(id) != text) {
        dialog.SetDlgItemText(id, text);
    }
}

}  // namespace

bool Exchange::Text(Dialog& dialog, int id, std::string& value, bool save) {
    if (save) {
        value = dialog.GetDlgItemText(id);
    } else {
        Show(dialog, id, value);
    }
    return true;
}

bool Exchange::Int(Dialog& dialog, int id, int& value, bool save, std::optional<Range<int>> range) {
    if (!save) {
        Show(dialog, id, std::to_string(value));
        return true;
    }
    const std::optional<long> number = ParseLong(dialog.GetDlgItemText(id));
    // ParseLong gives a long, which may be wider than int, so text such as 3000000000 fails here
    // as not an integer instead of wrapping in the cast below.
    if (!number || *number < INT_MIN || *number > INT_MAX) {
        return Fail(dialog, id, "Please enter an integer.");
    }
    if (range && (*number < range->min || *number > range->max)) {
        return Fail(dialog, id,
                    StrFormat("Please enter an integer between %d and %d.", range->min, range->max));
    }
    value = static_cast<int>(*number);
    return true;
}

bool Exchange::Double(Dialog& dialog, int id, double& value, bool save, const char* format,
                      std::optional<Range<double>> range) {
    if (!save) {
        Show(dialog, id, StrFormat(format, value));
        return true;
    }
    const std::optional<double> number = ParseDouble(dialog.GetDlgItemText(id));
    if (!number) {
        return Fail(dialog, id, "Please enter a number.");
    }
    if (range && (*number < range->min || *number > range->max)) {
        return Fail(dialog, id,
                    StrFormat("Please enter a number between %.15g and %.15g.", range->min, range->max));
    }
    value = *number;
    return true;
}

bool Exchange::Check(Dialog& dialog, int id, int& value, bool save) {
    if (save) {
        value = static_cast<int>(dialog.IsDlgButtonChecked(id));
    } else {
        dialog.CheckDlgButton(id, static_cast<UINT>(value));
    }
    return true;
}

bool Exchange::Check(Dialog& dialog, int id, bool& value, bool save) {
    // The bool overload runs through the int one: true loads as BST_CHECKED, and on save any state
    // but BST_UNCHECKED, indeterminate included, reads as true; on load state is left as it was,
    // so value keeps its value.
    int state = value ? BST_CHECKED : BST_UNCHECKED;
    Check(dialog, id, state, save);
    value = state != BST_UNCHECKED;
    return true;
}

bool Exchange::Radio(Dialog& dialog, int id, int& value, bool save) {
    const DialogControls* controls = dialog.Controls();
    const BuiltControl* first = controls ? controls->Entry(id) : nullptr;
    if (!first) {
        throw std::logic_error("no radio button " + std::to_string(id) + " to exchange");
    }
    int index = 0;
    bool started = false;
    int checked = -1;
    // Counting starts at the control id itself, so buttons of the run placed before it are
    // skipped, and controls that are not radio buttons or have no live button are not counted.
    for (const BuiltControl* control : controls->GroupOf(id)) {
        started = started || control == first;
        const bool radio = control->kind == Control::RadioButton || control->kind == Control::AutoRadioButton;
        auto* button = qobject_cast<QAbstractButton*>(control->widget.data());
        if (!started || !radio || !button) {
            continue;
        }
        if (save) {
            // Only the first checked button counts; on load every counted button is set, so a
            // value outside the count unchecks them all.
            if (checked < 0 && button->isChecked()) {
                checked = index;
            }
        } else {
            button->setChecked(index == value);
        }
        ++index;
    }
    if (save) {
        value = checked;
    }
    return true;
}

bool Exchange::ComboIndex(Dialog& dialog, int id, int& value, bool save) {
    ComboBoxControl& combo = dialog.Combo(id);
    if (save) {
        value = combo.GetCurSel();
    } else {
        combo.SetCurSel(value);
    }
    return true;
}

bool Exchange::ComboText(Dialog& dialog, int id, std::string& value, bool save) {
    ComboBoxControl& combo = dialog.Combo(id);
    if (save) {
        value = combo.currentText().toStdString();
    } else if (combo.isEditable()) {
        combo.setEditText(QString::fromStdString(value));
    } else {
        // When no entry has the text, FindStringExact answers CB_ERR, which SetCurSel takes as no
        // entry, leaving none selected.
        combo.SetCurSel(combo.FindStringExact(-1, value));
    }
    return true;
}

}  // namespace plat
