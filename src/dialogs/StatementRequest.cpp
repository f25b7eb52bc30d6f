/*
 * Asks for an account statement's period, file format and language. OnInitDialog sets both date
 * pickers to today and fills the two combos; each check box disables its picker while checked. OK
 * reads every choice into the members, using a zero date for "since opened" or "now". If the
 * format or language has no valid selection, it shows a message and stays open. Otherwise it sets
 * the report name and closes with IDOK.
 */
#include "dialogs/StatementRequest.h"

#include <array>

#include "platform/Services.h"
#include "platform/gui/ComboBoxControl.h"
#include "platform/gui/DateTimePickerControl.h"

namespace {

using plat::Control;
using plat::Style;

// Neither combo is sorted, so the order Fill inserts in is the order shown.
constexpr plat::DialogItem kStatementRequestItems[] = {
    {-1, Control::Static, "From", {7, 10, 17, 8}},
    {IDC_STATEMENT_FROM, Control::DateTimePicker, "", {55, 7, 56, 15}, Style::Group},
    {IDC_STATEMENT_SINCE_OPENED, Control::AutoCheckBox, "Since Opened", {119, 9, 60, 10}, Style::Group},
    {-1, Control::Static, "To", {7, 26, 9, 8}},
    {IDC_STATEMENT_TO, Control::DateTimePicker, "", {55, 23, 56, 15}, Style::Group},
    {IDC_STATEMENT_NOW, Control::AutoCheckBox, "Now", {119, 25, 30, 10}, Style::Group},
    {-1, Control::Static, "Format", {7, 41, 24, 8}},
    {IDC_STATEMENT_FORMAT, Control::ComboBox, "", {55, 39, 56, 105}, Style::Group},
    {-1, Control::Static, "Language", {7, 55, 32, 8}},
    {IDC_STATEMENT_LANGUAGE, Control::ComboBox, "", {55, 53, 56, 91}, Style::Group},
    {-1,
     Control::Static,
     "The statement will be opened in an external web browser window.",
     {7, 74, 172, 18}},
    {IDOK, Control::DefPushButton, "OK", {76, 95, 50, 14}, Style::Group},
    {IDCANCEL, Control::PushButton, "Cancel", {129, 95, 50, 14}},
};
constexpr plat::DialogTemplate kStatementRequestTemplate{
    IDD_PLYX_REQUEST_STATEMENT, "Request PLYX Statement", {186, 116}, {}, 0, kStatementRequestItems};

// text is what the combo shows; code is what OnOK stores.
struct CodedEntry {
    const char* text;
    const char* code;
};

constexpr std::array<CodedEntry, 3> kFormats{{
    {"Adobe PDF", "PDF"},
    {"HTML", "HTML"},
    {"Excel Spreadsheet", "XLS"},
}};
constexpr std::array<CodedEntry, 7> kLanguages{{
    {"English", "enu"},
    {"Spanish", "esp"},
    {"Japanese", "jpn"},
    {"French", "fra"},
    {"Russian", "rus"},
    {"Chinese, Simplified", "chs"},
    {"Chinese, Traditional", "cht"},
}};

// Each entry goes in at the top with its number (1 for the first) as item
// data, so the list reads in reverse; the first entry is selected.
template <std::size_t N>
void Fill(plat::ComboBoxControl& combo, const std::array<CodedEntry, N>& entries) {
    for (std::size_t i = 0; i < N; ++i) {
        combo.InsertString(0, entries[i].text);
        combo.SetItemData(0, i + 1);
    }
    // With kFormats the list ends as Excel Spreadsheet (3), HTML (2), Adobe PDF (1), so index N -
    // 1 = 2 selects Adobe PDF.
    combo.SetCurSel(static_cast<int>(N) - 1);
}

// The code of the selected entry; empty when none is selected.
template <std::size_t N>
std::string SelectedCode(const plat::ComboBoxControl& combo, const std::array<CodedEntry, N>& entries) {
    const int selected = combo.GetCurSel();
    if (selected == CB_ERR) {
        return {};
    }
    const std::uintptr_t data = combo.GetItemData(selected);
    // Item data outside 1..N maps to no entry and gives an empty code, which OnOK treats like no
    // selection.
    return data >= 1 && data <= N ? entries[data - 1].code : std::string();
}

plat::OleDate PickerDate(const plat::Dialog& dialog, int id) {
    return plat::OleDate(dialog.Item<plat::DateTimePickerControl>(id).GetTime());
}

}  // namespace

DLG_PLYXRequestStatement::DLG_PLYXRequestStatement(QWidget* parent)
    : Dialog(kStatementRequestTemplate, parent) {
    AddMessageMap<DLG_PLYXRequestStatement>({
        {IDC_STATEMENT_SINCE_OPENED, BN_CLICKED, &DLG_PLYXRequestStatement::OnSinceOpened},
        {IDC_STATEMENT_NOW, BN_CLICKED, &DLG_PLYXRequestStatement::OnNow},
    });
}

bool DLG_PLYXRequestStatement::OnInitDialog() {
    Dialog::OnInitDialog();
    // A date picker starts at today, as the system's does.
    SYSTEMTIME today{};
    // If the current time cannot be converted, both pickers keep the value they start with.
    if (plat::OleDate::Now().GetAsSystemTime(today)) {
        Item<plat::DateTimePickerControl>(IDC_STATEMENT_FROM).SetTime(today);
        Item<plat::DateTimePickerControl>(IDC_STATEMENT_TO).SetTime(today);
    }
    Fill(Combo(IDC_STATEMENT_FORMAT), kFormats);
    Fill(Combo(IDC_STATEMENT_LANGUAGE), kLanguages);
    return true;
}

void DLG_PLYXRequestStatement::OnSinceOpened() {
    // Only the check box counts at OK; a disabled picker still holds a date, but it is not read.
    EnableWindow(IDC_STATEMENT_FROM, IsDlgButtonChecked(IDC_STATEMENT_SINCE_OPENED) != BST_CHECKED);
}

void DLG_PLYXRequestStatement::OnNow() {
    EnableWindow(IDC_STATEMENT_TO, IsDlgButtonChecked(IDC_STATEMENT_NOW) != BST_CHECKED);
}

void DLG_PLYXRequestStatement::OnOK() {
    // Both dates are written before the checks, so a refused OK leaves them updated; the next OK
    // writes them again.
    m_from = IsDlgButtonChecked(IDC_STATEMENT_SINCE_OPENED) == BST_CHECKED
                 ? plat::OleDate(0.0)
                 : PickerDate(*this, IDC_STATEMENT_FROM);
    m_to = IsDlgButtonChecked(IDC_STATEMENT_NOW) == BST_CHECKED ? plat::OleDate(0.0)
                                                                : PickerDate(*this, IDC_STATEMENT_TO);
    m_format = SelectedCode(Combo(IDC_STATEMENT_FORMAT), kFormats);
    // Returning without EndDialog keeps the dialog open for another choice.
    if (m_format.empty()) {
        plat::Services::GetPrompter().MessageBox(
            "Please select which format you would like to see results in.", "Invalid Format Selection",
            MB_OK | MB_ICONERROR);
        return;
    }
    m_language = SelectedCode(Combo(IDC_STATEMENT_LANGUAGE), kLanguages);
    if (m_language.empty()) {
        plat::Services::GetPrompter().MessageBox(
            "Please select which language you would like to see results in.", "Invalid Language Selection",
            MB_OK | MB_ICONERROR);
        return;
    }
    // Set only here, so ReportName stays empty unless an OK got through both checks.
    m_reportName = kReportName;
    EndDialog(IDOK);
}
