/*
 * Builds the key page: a list whose cells come from one of the trading interface's account tables,
 * and a text below it with the contract description of the active chart's symbol. OnInitDialog
 * picks the table once, creates its columns and installs an owner-data callback, so cells are
 * asked for only as the list draws them. Layout sizes the list to its row count and gives the text
 * the height below it. Refresh, reached from the RefreshKey step and after showing, reloads the
 * text and repaints the rows.
 */
#include "controlpanel/ControlTabKey.h"

#include <QHeaderView>
#include <QLabel>

#include "chart/CChart.h"
#include "controlpanel/PanelContext.h"
#include "trading/TradingApi.h"
#include "ui/ComboControls.h"
#include "ui/ExtendedListCtrl.h"
#include "workspace/KOVDoc.h"
#include "workspace/Session.h"

namespace {

using plat::Control;
using plat::Style;

constexpr plat::DialogItem kKeyItems[] = {
    {IDC_KEY_LIST, plat::CustomControl(kExtendedListControl), "", {4, 4, 150, 120}, Style::SingleSel},
    {IDC_KEY_CONTRACT, Control::Static, "Text", {4, 130, 150, 60}, Style::NoPrefix},
};
constexpr plat::DialogTemplate kKeyTemplate{IDD_CONTROL_KEY,          "",       {158, 200}, {},
                                            plat::DialogStyle::Child, kKeyItems};

}  // namespace

// The comma operator runs RegisterComboControls before the template reaches the base, so the
// controls are registered before they are created.
ControlTabKey::ControlTabKey(Session& session, QWidget* parent)
    : ControlPage(session, (RegisterComboControls(), kKeyTemplate), parent) {}

bool ControlTabKey::OnInitDialog() {
    ControlPage::OnInitDialog();
    SetDlgItemText(IDC_KEY_CONTRACT, "");
    const std::shared_ptr<TRAPI::TradingApi> api = m_session.TradingInterface();
    if (!api) {
        return true;
    }
    auto& list = Item<CExtendedListCtrl>(IDC_KEY_LIST);
    // The table index is chosen once here; later steps keep using it.
    m_table = api->GetKeyInfoTableIndex();
    for (int column = 0; column < api->GetAcctTableColCount(m_table); ++column) {
        list.InsertColumn(column, api->GetAcctTableColTitle(m_table, column),
                          api->GetAcctTableColWidth(m_table, column));
    }
    const int table = m_table;
    // The callback asks the back-end current at draw time, not the one captured here, and gives
    // empty cells without a back-end or active document; the symbol is empty without an active
    // chart.
    list.SetOwnerData([this, table](int row, int column) {
        const std::shared_ptr<TRAPI::TradingApi> current = m_session.TradingInterface();
        if (!current || !m_session.ActiveDocument()) {
            return std::string();
        }
        const std::shared_ptr<CChart> chart = ActiveChart(m_session);
        return current->GetAcctTableText(table, row, column, chart ? chart->GetSymbol() : std::string());
    });
    list.SetItemCount(api->GetAcctTableRowCount(m_table));
    return true;
}

void ControlTabKey::OnSize(UINT sizeType, int cx, int cy) {
    ControlPage::OnSize(sizeType, cx, cy);
    if (QWidget* list = GetDlgItem(IDC_KEY_LIST)) {
        // The page's surface follows the page: its controls fill it.
        list->parentWidget()->setFixedSize(std::max(1, cx), std::max(1, cy));
    }
    Layout(true);
}

// fitWidth stretches the list to the client width (on resize); without it the width stays as is.
void ControlTabKey::Layout(bool fitWidth) {
    auto* list = dynamic_cast<CExtendedListCtrl*>(GetDlgItem(IDC_KEY_LIST));
    const std::shared_ptr<TRAPI::TradingApi> api = m_session.TradingInterface();
    if (!list || !api) {
        return;
    }
    const QSize client = ClientSize();
    // The larger of the row's hint and the font height plus 2, so the row count still maps to a
    // height when the hint is small.
    const int rowHeight = std::max(list->sizeHintForRow(0), list->fontMetrics().height() + 2);
    const int headerHeight = list->header()->isHidden() ? 0 : list->header()->sizeHint().height();
    const int rows = api->GetAcctTableRowCount(m_table);
    // Example: list y 6, header 20, 5 rows of 18: listBottom = 6 + 20 + 90 + 10 = 126 and the
    // contract text starts at 129.
    int listBottom = list->y() + headerHeight + rows * rowHeight + 10;
    QWidget* contract = GetDlgItem(IDC_KEY_CONTRACT);
    const int contractTop = listBottom + 3;
    // With contract text the list stops 5 pixels above the text (124 in the example); without it
    // the list runs to 5 pixels above the page's bottom.
    if (!GetDlgItemText(IDC_KEY_CONTRACT).empty()) {
        contract->setGeometry(contract->x(), contractTop, std::max(0, client.width() - 13 - contract->x()),
                              std::max(0, client.height() - 5 - contractTop));
        contract->show();
        listBottom = contractTop - 5;
    } else {
        contract->hide();
        listBottom = client.height() - 5;
    }
    const int width = fitWidth ? std::max(0, client.width() - 13 - list->x()) : list->width();
    list->setGeometry(list->x(), list->y(), width, std::max(0, listBottom - list->y()));
    // Column 1 takes the width left after column 0, less 4.
    if (list->GetColumnCount() > 1) {
        list->setColumnWidth(1, std::max(0, width - list->columnWidth(0) - 4));
    }
}

void ControlTabKey::RunStep(const PanelStep& step) {
    if (step.action == PageAction::RefreshKey) {
        Refresh();
    }
}

// The contract text changes only when both a chart and a back-end exist; otherwise the previous
// text stays. The viewport repaint makes the owner-data cells be read again.
void ControlTabKey::Refresh() {
    const std::shared_ptr<TRAPI::TradingApi> api = m_session.TradingInterface();
    if (const std::shared_ptr<CChart> chart = ActiveChart(m_session); chart && api) {
        SetDlgItemText(IDC_KEY_CONTRACT, api->GetContractInfoText(chart->GetSymbol()));
        Layout(false);
    }
    if (auto* list = dynamic_cast<CExtendedListCtrl*>(GetDlgItem(IDC_KEY_LIST))) {
        list->viewport()->update();
    }
}
