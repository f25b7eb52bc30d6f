/*
 * Lets the user edit one quick OCO preset in a dialog built from a fixed template. Each control's
 * change message is mapped to a handler that copies the control's value into m_preset or
 * m_default. Those members therefore mirror the form while it is open and are what the caller
 * reads afterwards. OK refuses an empty or unstorable name and otherwise ends with IDOK, while
 * Remove blanks the slot's setting. RunOcoSetupDialog lays the caller's fields over the dialog's
 * initial preset, runs it modally and returns the edited preset only on IDOK.
 */
#include "trading/gui/OCO_Setup.h"

#include <QGuiApplication>

#include "platform/Services.h"
#include "platform/StrFormat.h"
#include "platform/gui/ComboBoxControl.h"
#include "ui/PresetNames.h"

namespace {

using plat::Control;
using plat::Style;

// The order of the type list's items is the preset's type number: index 0 is "Buy Market" and 3 is
// "Limit".
constexpr plat::DialogItem kOcoSetupItems[] = {
    {-1, Control::Static, "Type", {7, 7, 60, 8}},
    {IDC_OCO_TYPE,
     Control::ComboBox,
     "",
     {7, 17, 90, 60},
     Style::Group,
     "Buy Market\nSell Market\nStop\nLimit"},
    {-1, Control::Static, "Stop count", {105, 7, 44, 8}},
    {IDC_OCO_STOP_COUNT, Control::Edit, "", {105, 17, 40, 12}, Style::Number | Style::Group},
    {-1, Control::Static, "Limit count", {152, 7, 44, 8}},
    {IDC_OCO_LIMIT_COUNT, Control::Edit, "", {152, 17, 40, 12}, Style::Number | Style::Group},
    {-1, Control::Static, "Name:", {7, 37, 26, 8}},
    {IDC_OCO_NAME, Control::Edit, "", {35, 35, 100, 12}, Style::Group},
    {IDC_OCO_DEFAULT, Control::AutoCheckBox, "Default", {145, 35, 50, 10}, Style::Group},
    {IDC_OCO_GTC, Control::AutoCheckBox, "GTC", {145, 48, 50, 10}, Style::Group},
    {-1,
     Control::Static,
     "The Stop or Limit counts are the number of minimum moves for the marekt you are placing the OCO order "
     "on.",
     {7, 54, 130, 26}},
    {IDC_OCO_REMOVE, Control::PushButton, "Remove", {7, 88, 50, 14}, Style::Group},
    {IDOK, Control::DefPushButton, "OK", {90, 88, 50, 14}, Style::Group},
    {IDCANCEL, Control::PushButton, "Cancel", {144, 88, 50, 14}},
};
constexpr plat::DialogTemplate kOcoSetupTemplate{IDD_OCO_SETUP, "Q-OCO Setup", {201, 109}, {}, 0,
                                                 kOcoSetupItems};

std::string ApplicationTitle() {
    return QGuiApplication::applicationDisplayName().toStdString();
}

}  // namespace

OCO_Setup::OCO_Setup(int family, QWidget* parent) : Dialog(kOcoSetupTemplate, parent), m_family(family) {
    AddMessageMap<OCO_Setup>({
        {IDC_OCO_TYPE, CBN_SELCHANGE, &OCO_Setup::OnTypeChanged},
        {IDC_OCO_STOP_COUNT, EN_CHANGE, &OCO_Setup::OnStopCountChanged},
        {IDC_OCO_LIMIT_COUNT, EN_CHANGE, &OCO_Setup::OnLimitCountChanged},
        {IDC_OCO_NAME, EN_CHANGE, &OCO_Setup::OnNameChanged},
        {IDC_OCO_DEFAULT, BN_CLICKED, &OCO_Setup::OnDefaultClicked},
        {IDC_OCO_GTC, BN_CLICKED, &OCO_Setup::OnGoodTillCancelClicked},
        {IDC_OCO_REMOVE, BN_CLICKED, &OCO_Setup::OnRemove},
    });
}

bool OCO_Setup::OnInitDialog() {
    Dialog::OnInitDialog();
    // A type a stored text cannot name is shown, and kept, as the first.
    if (Combo(IDC_OCO_TYPE).SetCurSel(m_preset.type) == CB_ERR) {
        m_preset.type = 0;
        Combo(IDC_OCO_TYPE).SetCurSel(0);
    }
    // Each set reports a change, which stores the count again as shown.
    SetDlgItemInt(IDC_OCO_LIMIT_COUNT, m_preset.limitCount);
    SetDlgItemInt(IDC_OCO_STOP_COUNT, m_preset.stopCount);
    SetDlgItemText(IDC_OCO_NAME, m_preset.name);
    // The Default box comes from m_default, which RunOcoSetupDialog sets from the family's default
    // slot, not from the preset.
    CheckDlgButton(IDC_OCO_DEFAULT, m_default ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_OCO_GTC, m_preset.goodTillCancel ? BST_CHECKED : BST_UNCHECKED);
    // Remove is offered only for an existing slot; a new preset (index -1) has nothing stored to
    // remove.
    EnableWindow(IDC_OCO_REMOVE, false);
    if (m_presetIndex >= 0) {
        setWindowTitle(QStringLiteral("Edit Q-OCO"));
        EnableWindow(IDC_OCO_REMOVE, true);
    }
    return true;
}

void OCO_Setup::OnTypeChanged() {
    m_preset.type = Combo(IDC_OCO_TYPE).GetCurSel();
}

// A result below 0 rewrites the edit to "0". That text fires EN_CHANGE again, which now reads 0
// and stops.
int OCO_Setup::ReadCount(int id) {
    const int count = plat::ParseLeadingInt(GetDlgItemText(id));
    if (count >= 0) {
        return count;
    }
    SetDlgItemText(id, "0");
    return 0;
}

void OCO_Setup::OnStopCountChanged() {
    m_preset.stopCount = ReadCount(IDC_OCO_STOP_COUNT);
}

void OCO_Setup::OnLimitCountChanged() {
    m_preset.limitCount = ReadCount(IDC_OCO_LIMIT_COUNT);
}

void OCO_Setup::OnNameChanged() {
    m_preset.name = GetDlgItemText(IDC_OCO_NAME);
}

void OCO_Setup::OnDefaultClicked() {
    // The flag is toggled rather than read from the box, so it matches the box only while each
    // click reaches this handler once after OnInitDialog set the box from m_default.
    m_default = !m_default;
}

void OCO_Setup::OnGoodTillCancelClicked() {
    m_preset.goodTillCancel = IsDlgButtonChecked(IDC_OCO_GTC) == BST_CHECKED;
}

void OCO_Setup::OnOK() {
    // The dialog stays open so the user can type a name.
    if (m_preset.name.empty()) {
        plat::Services::GetPrompter().MessageBox(
            "This OCO setup needs a name.\nPlease fill in a name for this OCO Qick Placment.",
            ApplicationTitle(), MB_OK);
        return;
    }
    // The name is the first field of a text whose fields end with ";".
    if (!CheckPresetName(m_preset.name, ApplicationTitle())) {
        // After a refused name, focus goes back to the name edit and the dialog stays open.
        GotoDlgCtrl(IDC_OCO_NAME);
        return;
    }
    // Read again here so the stored flag matches the box even if no click message changed it.
    m_preset.goodTillCancel = IsDlgButtonChecked(IDC_OCO_GTC) == BST_CHECKED;
    EndDialog(IDOK);
}

void OCO_Setup::OnRemove() {
    // A preset the file still holds would come back: say so and stay open.
    if (!OcoPresetKeysOf(m_family).SlotSetting(m_presetIndex).Write("")) {
        plat::Services::GetPrompter().MessageBox(
            "This OCO setup could not be removed: the settings file cannot be written.", ApplicationTitle(),
            MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // IDCANCEL makes RunOcoSetupDialog return nullopt, so the caller does not store the preset
    // again over the cleared slot.
    EndDialog(IDCANCEL);
}

std::optional<OcoPresetHost::Result> RunOcoSetupDialog(int family, int index, const OcoPresetFields& fields,
                                                       QWidget* parent) {
    OCO_Setup dialog(family, parent);
    // Starts from the dialog's own initial preset, so absent fields keep those values; the name is
    // always taken from fields.
    OcoPreset preset = dialog.Preset();
    preset.name = fields.name;
    preset.type = fields.type.value_or(preset.type);
    preset.limitCount = fields.limitCount.value_or(preset.limitCount);
    preset.stopCount = fields.stopCount.value_or(preset.stopCount);
    if (fields.goodTillCancel) {
        // Any nonzero value counts as good till cancelled.
        preset.goodTillCancel = *fields.goodTillCancel != 0;
    }
    dialog.SetPreset(preset);
    dialog.SetPresetIndex(index);
    if (index >= 0) {
        // Compares the family's stored default slot with this slot; a new preset leaves Default
        // unchecked.
        dialog.SetDefault(OcoPresetKeysOf(family).DefaultSetting().Read() == index);
    }
    if (dialog.DoModal() != IDOK) {
        return std::nullopt;
    }
    // The slot index goes back unchanged, still -1 for a new preset.
    return OcoPresetHost::Result{dialog.Preset(), index, dialog.IsDefault()};
}
