/*
 * Edits the forex pip-spread table in a two-column list. OnInitDialog fills the list from the
 * table and adds a zero row for each open chart symbol the table lacks. OnOK turns every row's
 * text back into a whole number, writes it into the table and saves the table. Only the spread
 * column can be edited. Cancel leaves the table untouched because nothing is written until OK.
 */
#include "updates/gui/PipSpreadsDialog.h"

#include <QHeaderView>
#include <QTreeWidgetItem>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <utility>

#include "updates/PipSpreads.h"
#include "platform/Services.h"
#include "ui/CListCtrlEX.h"
#include "ui/EmptyViewNote.h"
#include "ui/ListControls.h"

namespace app {
namespace {

using plat::Control;

constexpr plat::DialogItem kPipSpreadsItems[] = {
    {IDC_PIP_SPREAD_LIST, plat::CustomControl(kListCtrlExControl), "", {0, 0, 121, 175}},
    {IDOK, Control::DefPushButton, "OK", {4, 180, 50, 14}},
    {IDCANCEL, Control::PushButton, "Cancel", {66, 180, 50, 14}},
};
constexpr plat::DialogTemplate kPipSpreadsTemplate{IDD_MANAGE_PIP_SPREADS, "Pip Spreads", {121, 201}, {}, 0,
                                                   kPipSpreadsItems};

// The text's leading base-10 number, as strtol reads it: "2.7" is 2, "" is 0;
// beyond 32 bits it stops at the nearest end of the range.
std::int32_t LeadingNumber(const std::string& text) {
    errno = 0;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT32_MAX) {
        return INT32_MAX;
    }
    if (value < INT32_MIN) {
        return INT32_MIN;
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace

void FillPipSpreadList(const PipSpreads& table, CListCtrlEX& list) {
    // Clearing first drops any earlier rows, so a second fill does not duplicate them.
    list.clear();
    list.setColumnCount(2);
    list.setHeaderLabels({QStringLiteral("Symbol"), QStringLiteral("Pips Spread")});
    // Example: a list 250 pixels wide gives each column 123 pixels.
    const int width = list.width() / 2 - 2;
    for (int column = 0; column < 2; ++column) {
        list.setColumnWidth(column, width);
        list.headerItem()->setTextAlignment(column, Qt::AlignLeft | Qt::AlignVCenter);
    }
    // Rows follow the order that Entries gives.
    for (const auto& [symbol, spread] : table.Entries()) {
        list.addTopLevelItem(
            new QTreeWidgetItem(QStringList{QString::fromStdString(symbol), QString::number(spread)}));
    }
}

DLG_ManagePipSpreads::DLG_ManagePipSpreads(PipSpreads* table, QWidget* owner,
                                           std::vector<std::string> openSymbols)
    : Dialog(kPipSpreadsTemplate, owner), m_table(table), m_openSymbols(std::move(openSymbols)) {
    RegisterListControls();
}

CListCtrlEX& DLG_ManagePipSpreads::List() const {
    return Item<CListCtrlEX>(IDC_PIP_SPREAD_LIST);
}

bool DLG_ManagePipSpreads::OnInitDialog() {
    Dialog::OnInitDialog();
    CListCtrlEX& list = List();
    list.setSelectionBehavior(QAbstractItemView::SelectRows);
    list.setAllColumnsShowFocus(true);
    list.setRootIsDecorated(false);
    list.SetEditLabels(true);
    // Only the spread is edited, in an edit box; the symbols stay as they are.
    list.SetBeginLabelEditHandler([](LabelEditBegin& begin) {
        // Column 0 (the symbol) gets no editor, so a click there opens nothing.
        begin.editor = begin.subItem == 1 ? kLabelEditBox : kLabelEditNone;
        return begin.editor != kLabelEditNone;
    });
    if (m_table) {
        FillPipSpreadList(*m_table, list);
        // A symbol is added only if it is non-empty, missing from the table and not already
        // listed. The list check also drops repeats within openSymbols, so {"USD/CHF", "USD/CHF",
        // ""} adds a single USD/CHF row.
        for (const std::string& symbol : m_openSymbols) {
            if (!symbol.empty() && !m_table->Entries().contains(symbol) &&
                list.findItems(QString::fromStdString(symbol), Qt::MatchExactly, 0).isEmpty()) {
                list.addTopLevelItem(
                    new QTreeWidgetItem(QStringList{QString::fromStdString(symbol), QStringLiteral("0")}));
            }
        }
    }
    SetEmptyViewNote(list, QStringLiteral("No pip spreads yet. Open a chart of a forex symbol, then choose "
                                          "\"Manage Pip Spreads\" again to enter its spread."));
    return true;
}

void DLG_ManagePipSpreads::OnOK() {
    if (m_table) {
        const CListCtrlEX& list = List();
        // Every row is written, including added open-chart rows left at 0, so those symbols enter
        // the table with a spread of 0.
        for (int row = 0; row < list.topLevelItemCount(); ++row) {
            const QTreeWidgetItem& item = *list.topLevelItem(row);
            m_table->Set(item.text(0).toStdString(), LeadingNumber(item.text(1).toStdString()));
        }
        // A failed save only warns: the table keeps the new values in memory and the dialog still
        // ends with IDOK.
        if (!m_table->Save()) {
            plat::Services::GetPrompter().MessageBox(
                "The pip spreads could not be saved to the settings file; they stay in use until the program "
                "ends.",
                "Pip Spreads", MB_OK | MB_ICONWARNING);
        }
    }
    EndDialog(IDOK);
}

}  // namespace app
