#pragma once

// Data exchange: which member of a dialog shows in which control, listed as
// a table in the dialog's constructor and run by Dialog::UpdateData:
//
//   using X = plat::DataExchange<OcoSetup>;
//   AddDataExchange<OcoSetup>({
//       X::ComboIndex(IDC_OCO_TYPE, &OcoSetup::m_type),
//       X::Int(IDC_OCO_STOP, &OcoSetup::m_stopCount, 0, 1000),
//       X::Double(IDC_OCO_PRICE, &OcoSetup::m_price, "%.2f"),
//       X::Text(IDC_OCO_NAME, &OcoSetup::m_name),
//       X::Check(IDC_OCO_GTC, &OcoSetup::m_goodTillCancel),
//       X::Radio(IDC_OCO_BUY, &OcoSetup::m_side),
//   });
//
// Loading (UpdateData(false)) writes each member into its control, in table
// order; an edit's text is set only when it differs, so an unchanged edit
// reports no change. Saving (UpdateData(true)) reads the controls back in
// the same order and validates; at the first failure it shows the Windows
// message in an exclamation box through the prompter, with the application's
// name as caption, puts the focus on that control (its text selected) and
// stops, leaving the members before it saved and the rest unchanged:
//   "Please enter an integer."                      an int edit with no whole number
//   "Please enter an integer between %d and %d."    outside the Int range
//   "Please enter a number."                        a double edit with no number
//   "Please enter a number between %s and %s."      outside the Double range (%.15g)
// Numbers are read and written in the "C" locale; blanks around them are allowed.

#include <functional>
#include <optional>
#include <string>

namespace plat {

class Dialog;

// The exchanges of one kind of value, on the dialog's controls by id; each
// answers false after a failed save (the message already shown).
struct Exchange {
    template <typename Number>
    struct Range {
        Number min;
        Number max;
    };

    static bool Text(Dialog& dialog, int id, std::string& value, bool save);
    static bool Int(Dialog& dialog, int id, int& value, bool save, std::optional<Range<int>> range);
    static bool Double(Dialog& dialog, int id, double& value, bool save, const char* format,
                       std::optional<Range<double>> range);
    // BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
    static bool Check(Dialog& dialog, int id, int& value, bool save);
    static bool Check(Dialog& dialog, int id, bool& value, bool save);
    // The index of the checked radio button within the Group run that starts
    // at the control id (radio buttons counted in template order), -1 for none.
    static bool Radio(Dialog& dialog, int id, int& value, bool save);
    // The selected entry of a combo box, -1 for none.
    static bool ComboIndex(Dialog& dialog, int id, int& value, bool save);
    // The text of a combo box: its edit field, or for a drop-down list the
    // entry of that text (case ignored; none selected when there is none).
    static bool ComboText(Dialog& dialog, int id, std::string& value, bool save);
};

// The rows of a dialog class's table.
template <typename T>
struct DataExchange {
    using Entry = std::function<bool(T& dialog, bool save)>;

    static Entry Text(int id, std::string T::*member) {
        return [=](T& dialog, bool save) { return Exchange::Text(dialog, id, dialog.*member, save); };
    }
    static Entry Int(int id, int T::*member) {
        return [=](T& dialog, bool save) {
            return Exchange::Int(dialog, id, dialog.*member, save, std::nullopt);
        };
    }
    static Entry Int(int id, int T::*member, int min, int max) {
        return [=](T& dialog, bool save) {
            return Exchange::Int(dialog, id, dialog.*member, save, Exchange::Range<int>{min, max});
        };
    }
    // format: a printf format with one double conversion, as "%.2f".
    static Entry Double(int id, double T::*member, const char* format = "%.15g") {
        return [=](T& dialog, bool save) {
            return Exchange::Double(dialog, id, dialog.*member, save, format, std::nullopt);
        };
    }
    static Entry Double(int id, double T::*member, const char* format, double min, double max) {
        return [=](T& dialog, bool save) {
            return Exchange::Double(dialog, id, dialog.*member, save, format,
                                    Exchange::Range<double>{min, max});
        };
    }
    static Entry Check(int id, int T::*member) {
        return [=](T& dialog, bool save) { return Exchange::Check(dialog, id, dialog.*member, save); };
    }
    static Entry Check(int id, bool T::*member) {
        return [=](T& dialog, bool save) { return Exchange::Check(dialog, id, dialog.*member, save); };
    }
    static Entry Radio(int id, int T::*member) {
        return [=](T& dialog, bool save) { return Exchange::Radio(dialog, id, dialog.*member, save); };
    }
    static Entry ComboIndex(int id, int T::*member) {
        return [=](T& dialog, bool save) { return Exchange::ComboIndex(dialog, id, dialog.*member, save); };
    }
    static Entry ComboText(int id, std::string T::*member) {
        return [=](T& dialog, bool save) { return Exchange::ComboText(dialog, id, dialog.*member, save); };
    }
};

}  // namespace plat
