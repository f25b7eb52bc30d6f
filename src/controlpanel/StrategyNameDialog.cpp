/*
 * Edits the name and default flag of a strategy in a small modal dialog built from a fixed
 * template. The caller's fields fill the controls on init, and the name box and the check box
 * write them back as they change. Save trims and checks the name before closing.
 */
#include "controlpanel/StrategyNameDialog.h"

#include "autopilot/StrategyStore.h"
#include "foundation/StrategySettings.h"
#include "platform/Services.h"
#include "platform/StrFormat.h"

namespace {

using plat::Control;
using plat::Style;

constexpr char kCaption[] = "Save New Strategy";

constexpr plat::DialogItem kStrategyNameItems[] = {
    {-1, Control::Static, "Strategy Name:", {7, 9, 52, 8}},
    {IDC_STRATEGY_NAME, Control::Edit, "", {62, 7, 150, 12}},
    {IDC_STRATEGY_DEFAULT, Control::AutoCheckBox, "Default Strategy", {62, 23, 90, 10}},
    {IDC_STRATEGY_DESCRIPTION,
     Control::Edit,
     "",
     {7, 38, 205, 60},
     Style::MultiLine | Style::ReadOnly | Style::VScroll},
    {IDOK, Control::DefPushButton, "Save", {56, 104, 50, 14}, Style::Group},
    {IDCANCEL, Control::PushButton, "Cancel", {109, 104, 50, 14}},
    {IDC_STRATEGY_REMOVE, Control::PushButton, "Remove", {162, 104, 50, 14}},
};
constexpr plat::DialogTemplate kStrategyNameTemplate{IDD_STRATEGY_NAME, kCaption, {219, 125}, {}, 0,
                                                     kStrategyNameItems};

}  // namespace

Auto_Pilot_Strategies::Auto_Pilot_Strategies(QWidget* owner) : Dialog(kStrategyNameTemplate, owner) {
    AddMessageMap<Auto_Pilot_Strategies>({
        {IDC_STRATEGY_NAME, EN_CHANGE, &Auto_Pilot_Strategies::OnNameChanged},
        {IDC_STRATEGY_DEFAULT, BN_CLICKED, &Auto_Pilot_Strategies::OnDefaultClicked},
        {IDC_STRATEGY_REMOVE, BN_CLICKED, &Auto_Pilot_Strategies::OnRemove},
    });
}

bool Auto_Pilot_Strategies::OnInitDialog() {
    Dialog::OnInitDialog();
    // The name is copied first, so the text passed cannot change during the call if the box's
    // change handler reassigns name.
    const std::string kept = name;
    SetDlgItemText(IDC_STRATEGY_NAME, kept);
    CheckDlgButton(IDC_STRATEGY_DEFAULT, isDefault ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemText(IDC_STRATEGY_DESCRIPTION, description);
    // Only a saved strategy (slot >= 0) can be removed, and its title names it: the name "Trend"
    // gives "Save Trend".
    EnableWindow(IDC_STRATEGY_REMOVE, slot >= 0);
    if (slot >= 0) {
        setWindowTitle(QString::fromStdString("Save " + name));
    }
    return true;
}

void Auto_Pilot_Strategies::OnNameChanged() {
    name = GetDlgItemText(IDC_STRATEGY_NAME);
}

void Auto_Pilot_Strategies::OnDefaultClicked() {
    // The flag is toggled rather than read from the box, so it depends on OnInitDialog having
    // checked the box to match it.
    isDefault = !isDefault;
}

void Auto_Pilot_Strategies::OnOK() {
    const std::string trimmed = autopilot::TrimStrategyName(name);
    // A name that trims to nothing is refused, and the dialog stays open.
    if (trimmed.empty()) {
        plat::Services::GetPrompter().MessageBox(
            "This strategy needs a name.\nPlease fill in a name for this strategy.", kCaption, MB_OK);
        return;
    }
    // The name becomes part of the settings keys of the strategy's values.
    if (!autopilot::IsValidStrategyName(trimmed)) {
        plat::Services::GetPrompter().MessageBox(
            plat::StrFormat(
                "A strategy cannot be saved under this name.\nA name has at most %d characters and "
                "none of = [ ] ; or line breaks.",
                static_cast<int>(autopilot::kMaxStrategyNameBytes)),
            kCaption, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The trimmed form is the name the caller reads back.
    name = trimmed;
    EndDialog(IDOK);
}

void Auto_Pilot_Strategies::OnRemove() {
    if (slot >= 0) {
        // Writing an empty name empties the slot's setting; the dialog then ends as a cancel does.
        foundation::StrategySlotSetting(slot).Write("");
    }
    EndDialog(IDCANCEL);
}
