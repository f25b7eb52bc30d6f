/*
 * Shows the sixteen statistics columns in a check list, with a title and a description for each,
 * pre-checked from the stored setting; OK writes back one bool per row. Row i of the list, entry i
 * of StatsColumnTexts and element i of StatsColumns all describe the same column, so the three
 * must keep a single order.
 */
#include "dialogs/ColumnSetup.h"

#include "dialogs/DialogSettings.h"
#include "ui/CheckListCtrl.h"

namespace {

using plat::Control;

constexpr plat::DialogItem kColumnSetupItems[] = {
    {IDC_AP_COLUMNS, plat::CustomControl(kCheckListControl), "", {7, 7, 271, 185}, plat::Style::SingleSel},
    {IDOK, Control::DefPushButton, "OK", {228, 201, 50, 14}},
};
constexpr plat::DialogTemplate kColumnSetupTemplate{IDD_AP_COLUMN_SORT, "Column Setup", {285, 222}, {}, 0,
                                                    kColumnSetupItems};

// Width in pixels of the title column; the description column takes the rest of the client width.
constexpr int kTitleWidth = 120;

}  // namespace

const std::array<StatsColumnText, kStatsColumnCount>& StatsColumnTexts() {
    // A function-local constexpr static, so the returned reference stays valid for the whole run.
    // Its order is the index order of StatsColumns.
    static constexpr std::array<StatsColumnText, kStatsColumnCount> kTexts{{
        {" No. RT Trades", "Number of round turn trades."},
        {" Repeated Wins", "Max number of repeated wins in a row."},
        {" Repeated Losses", "Max number of repeated losses in a row."},
        {" Max Draw ($)", "Largest single unrealized draw down."},
        {" Max Acct. Draw", "Max reduction on original principal balance."},
        {" Biggest Win", "Largest single realized gain."},
        {" Biggest Loss", "Largest single realized loss."},
        {" Total Wins", "Total number of winning trades."},
        {" Total Losses", "Total number of losing trades."},
        {" Profitable Days", "Total number of profitable days."},
        {" Losing Days", "Total number of losing days."},
        {" Total Fees ($)", "Total fees and/or commissions."},
        {" % Gain", "Percent gain from initial balance."},
        {" Closed P/L ($)", "Closed or realized profit or loss."},
        {" Open P/L ($)", "Open or unrealized profit or loss."},
        {" Total P/L ($)", "Total profit or loss."},
    }};
    return kTexts;
}

StatsColumns ReadStatsColumns() {
    return kStatsColumnsSetting.Read();
}

DLG_AP_ColumnSort::DLG_AP_ColumnSort(QWidget* parent) : Dialog(kColumnSetupTemplate, parent) {
    RegisterCheckListControl();
}

bool DLG_AP_ColumnSort::OnInitDialog() {
    Dialog::OnInitDialog();
    auto& list = Item<CheckListCtrl>(IDC_AP_COLUMNS);
    list.InsertColumn(0, "Column", kTitleWidth);
    // The client width: the viewport is not laid out before the dialog shows.
    list.InsertColumn(1, "Disciption", list.width() - 2 * list.frameWidth() - kTitleWidth);
    const StatsColumns shown = ReadStatsColumns();
    for (int row = 0; row < kStatsColumnCount; ++row) {
        const StatsColumnText& text = StatsColumnTexts()[static_cast<size_t>(row)];
        list.InsertItem(row, text.title);
        // InsertItem sets only the title; the description is written directly into column 1 of the
        // same item.
        list.topLevelItem(row)->setText(1, QString::fromUtf8(text.description));
        list.SetCheck(row, shown[static_cast<size_t>(row)]);
    }
    return true;
}

void DLG_AP_ColumnSort::OnOK() {
    const auto& list = Item<CheckListCtrl>(IDC_AP_COLUMNS);
    StatsColumns shown{};
    for (int row = 0; row < kStatsColumnCount; ++row) {
        // Only a check state of exactly 1 stores true; any other value the control returns stores
        // false.
        shown[static_cast<size_t>(row)] = list.GetCheck(row) == 1;
    }
    // The setting is written before EndDialog, so a caller reading it after the dialog closes sees
    // the new choice.
    kStatsColumnsSetting.Write(shown);
    EndDialog(IDOK);
}
