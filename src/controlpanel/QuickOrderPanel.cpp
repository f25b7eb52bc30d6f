#include "controlpanel/QuickOrderPanel.h"

#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>

#include "app/document/KOVDoc.h"
#include "chart/CChart.h"
#include "chart/ChartMouseInput.h"
#include "controlpanel/ControlTabDom.h"
#include "controlpanel/DOM_Wnd.h"
#include "platform/gui/CustomControls.h"
#include "platform/gui/Dialog.h"
#include "trading/ApplicationTradingApi.h"
#include "trading/QuickOrderRules.h"
#include "trading/TradingApi.h"
#include "ui/ComboControls.h"
#include "ui/ExtendedListCtrl.h"
#include "ui/MarketWatchCtrl.h"

namespace {

std::shared_ptr<TRAPI::TradingApi> Api() {
    return TRAPI::ApplicationTradingApi();
}

std::shared_ptr<CChart> ActiveChart() {
    KOVDoc* document = GetSafeActiveDocument();
    return document ? document->GetActiveChart() : nullptr;
}

}  // namespace

void RegisterQuickOrderControls() {
    RegisterComboControls();
    plat::CustomControls::Register(std::string(kQuotePanelControl), [](const plat::DialogItem&) {
        return std::make_unique<MarketWatchCtrl>();
    });
}

QuickOrderPanel::QuickOrderPanel(plat::Dialog& page, DOM_Wnd& ladder, std::function<void()> clearButtons)
    : m_page(page), m_ladder(ladder), m_clearButtons(std::move(clearButtons)) {}

void QuickOrderPanel::InitQuickKeys(bool repaintOnClick) {
    const std::shared_ptr<TRAPI::TradingApi> api = Api();
    if (!api) {
        return;
    }
    auto& list = m_page.Item<CExtendedListCtrl>(IDC_DOM_QUICK_KEYS);
    const int table = api->GetQuickKeyInfoTableIndex();
    for (int column = 0; column < api->GetAcctTableColCount(table); ++column) {
        list.InsertColumn(column, api->GetAcctTableColTitle(table, column), api->GetAcctTableColWidth(table, column));
    }
    list.SetOwnerData([table](int row, int column) {
        const std::shared_ptr<TRAPI::TradingApi> current = Api();
        const std::shared_ptr<CChart> chart = ActiveChart();
        return current ? current->GetAcctTableText(table, row, column, chart ? chart->GetSymbol() : std::string())
                       : std::string();
    });
    list.SetItemCount(api->GetAcctTableRowCount(table));
    QObject::connect(&list, &QAbstractItemView::clicked, &m_page,
                     [table, repaintOnClick, &list](const QModelIndex& index) {
                         if (const std::shared_ptr<TRAPI::TradingApi> current = Api(); current && index.isValid()) {
                             current->SetPLDisplayMode(table, index.row(), index.column());
                             if (repaintOnClick) {
                                 list.viewport()->update();
                             }
                         }
                     });
}

void QuickOrderPanel::OnQuantityChange() {
    if (m_loadingQuantity) {
        return;
    }
    const std::string text = m_page.GetDlgItemText(IDC_DOM_QUANTITY);
    const int n = std::atoi(text.c_str());
    if (KOVDoc* document = GetSafeActiveDocument()) {
        document->m_TradeQuantity = n > 0 ? n : 1;
        if (n <= 0) {
            m_loadingQuantity = true;
            m_page.SetDlgItemText(IDC_DOM_QUANTITY, "1");
            m_loadingQuantity = false;
        }
    }
    m_ladder.Ladder().orderQty = TRAPI::QuickOrderQuantity(n);
}

void QuickOrderPanel::OnQuantityButton(int id) {
    const char* texts[] = {"1", "3", "5", "10", "15", "20"};
    const int ids[] = {IDC_DOM_QTY_1, IDC_DOM_QTY_3, IDC_DOM_QTY_5, IDC_DOM_QTY_10, IDC_DOM_QTY_15, IDC_DOM_QTY_20};
    for (std::size_t i = 0; i < std::size(ids); ++i) {
        if (ids[i] == id) {
            m_page.SetDlgItemText(IDC_DOM_QUANTITY, texts[i]);
        }
    }
}

void QuickOrderPanel::OnBuyMarket() {
    m_ladder.PlaceOrder(true);
    m_clearButtons();
}

void QuickOrderPanel::OnSellMarket() {
    m_ladder.PlaceOrder(false);
    m_clearButtons();
}

void QuickOrderPanel::OnQuickStop() {
    if (KOVDoc* document = GetSafeActiveDocument()) {
        document->SetToolCommand(kModeQuickStop);
    }
    m_clearButtons();
    m_page.CheckDlgButton(IDC_DOM_QUICK_STOP, BST_CHECKED);
}

void QuickOrderPanel::OnQuickLimit() {
    if (KOVDoc* document = GetSafeActiveDocument()) {
        document->SetToolCommand(kModeQuickLimit);
    }
    m_clearButtons();
    m_page.CheckDlgButton(IDC_DOM_QUICK_LIMIT, BST_CHECKED);
}

void QuickOrderPanel::OnExitChart() {
    const std::shared_ptr<TRAPI::TradingApi> api = Api();
    if (const std::shared_ptr<CChart> chart = ActiveChart(); api && chart) {
        api->ExitAll(chart->GetSymbol(), 0);
    }
    m_clearButtons();
}

void QuickOrderPanel::OnExitAll() {
    if (const std::shared_ptr<TRAPI::TradingApi> api = Api()) {
        api->ExitAll(std::string(), 0);
    }
    m_clearButtons();
}
