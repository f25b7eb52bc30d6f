/*
 * Runs the quick-order controls that the depth-of-market and quick trade pages share. The
 * constructor registers the custom controls before the base builds the template, then binds the
 * panel's control ids to the handlers. The page calls AttachLadder once its ladder exists; until
 * then the quantity and market-order handlers leave the ladder alone. The quick-key list draws
 * each cell on demand from the session's current trading interface. Every order radio handler ends
 * with the page's unchecking callback, so only the quick stop and quick limit radios stay checked
 * after their click.
 */
#include "controlpanel/QuickOrderPanel.h"

#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>

#include "chart/CChart.h"
#include "chart/ChartMouseInput.h"
#include "controlpanel/ControlTabDom.h"
#include "controlpanel/DOM_Wnd.h"
#include "controlpanel/PanelContext.h"
#include "platform/gui/CustomControls.h"
#include "platform/gui/Dialog.h"
#include "trading/QuickOrderRules.h"
#include "trading/TradingApi.h"
#include "ui/ComboControls.h"
#include "ui/EmptyViewNote.h"
#include "ui/ExtendedListCtrl.h"
#include "ui/MarketWatchCtrl.h"
#include "workspace/KOVDoc.h"
#include "workspace/Session.h"

namespace {

// What the quick-key list says over a login that keeps no account tables
// (the simulator's), where it would otherwise stay a blank box.
constexpr const char* kNoQuickKeysNote =
    "No broker account is open, so there is no position or profit to show. "
    "Log in to a broker to trade.";

}  // namespace

// Both registrations go through the dialog layer's registry; the factory makes a quote panel
// parented to the widget that the template's item is placed in.
void RegisterQuickOrderControls() {
    RegisterComboControls();
    plat::CustomControls::Register(
        std::string(kQuotePanelControl),
        [](const plat::DialogItem&, QWidget& parent) { return std::make_unique<MarketWatchCtrl>(&parent); });
}

QuickOrderPanel::QuickOrderPanel(Session& session, const plat::DialogTemplate& dialogTemplate,
                                 QWidget* parent)
    : ControlPage(session, (RegisterQuickOrderControls(), dialogTemplate), parent) {
    // IDC_DOM_QTY_1 to IDC_DOM_QTY_20 is a single id range routed to OnQuantityButton, which tells
    // the buttons apart by the notification's id.
    AddMessageMap<QuickOrderPanel>({
        {IDC_DOM_QUANTITY, EN_CHANGE, &QuickOrderPanel::OnQuantityChange},
        {IDC_DOM_QTY_1, IDC_DOM_QTY_20, BN_CLICKED, &QuickOrderPanel::OnQuantityButton},
        {IDC_DOM_BUY_MARKET, BN_CLICKED, &QuickOrderPanel::OnBuyMarket},
        {IDC_DOM_SELL_MARKET, BN_CLICKED, &QuickOrderPanel::OnSellMarket},
        {IDC_DOM_QUICK_STOP, BN_CLICKED, &QuickOrderPanel::OnQuickStop},
        {IDC_DOM_QUICK_LIMIT, BN_CLICKED, &QuickOrderPanel::OnQuickLimit},
        {IDC_DOM_EXIT_CHART, BN_CLICKED, &QuickOrderPanel::OnExitChart},
        {IDC_DOM_EXIT_ALL, BN_CLICKED, &QuickOrderPanel::OnExitAll},
    });
}

void QuickOrderPanel::AttachLadder(DOM_Wnd& ladder, std::function<void()> clearButtons) {
    m_ladder = &ladder;
    m_clearButtons = std::move(clearButtons);
}

void QuickOrderPanel::ClearButtons() {
    if (m_clearButtons) {
        m_clearButtons();
    }
}

void QuickOrderPanel::InitQuickKeys(bool repaintOnClick) {
    const std::shared_ptr<TRAPI::TradingApi> api = m_session.TradingInterface();
    auto& list = Item<CExtendedListCtrl>(IDC_DOM_QUICK_KEYS);
    // The index is -1 without a trading interface, and the range check below then rejects it.
    const int table = api ? api->GetQuickKeyInfoTableIndex() : -1;
    // Only a login without the table says so: a broker's figures that have
    // not come yet are not a missing account.
    const bool offered = api && table >= 0 && table < api->GetAcctTableCount();
    // When the table is offered an empty note is passed, so a note left from an earlier login does
    // not linger.
    SetEmptyViewNote(list, offered ? QString() : QString::fromLatin1(kNoQuickKeysNote));
    if (!api) {
        return;
    }
    // The columns are added on each call, with the titles and widths the interface reports for the
    // table.
    for (int column = 0; column < api->GetAcctTableColCount(table); ++column) {
        list.InsertColumn(column, api->GetAcctTableColTitle(table, column),
                          api->GetAcctTableColWidth(table, column));
    }
    // The cell callback fetches the trading interface anew on each paint instead of keeping api,
    // so the list follows a login change. It passes the active chart's symbol, or an empty one
    // when no chart is active.
    list.SetOwnerData([this, table](int row, int column) {
        const std::shared_ptr<TRAPI::TradingApi> current = m_session.TradingInterface();
        const std::shared_ptr<CChart> chart = ActiveChart(m_session);
        return current
                   ? current->GetAcctTableText(table, row, column, chart ? chart->GetSymbol() : std::string())
                   : std::string();
    });
    // The row count is read only here, so rows the table gains later are not listed until this
    // method runs again.
    list.SetItemCount(api->GetAcctTableRowCount(table));
    QObject::connect(&list, &QAbstractItemView::clicked, this,
                     [this, table, repaintOnClick, &list](const QModelIndex& index) {
                         if (const std::shared_ptr<TRAPI::TradingApi> current = m_session.TradingInterface();
                             current && index.isValid()) {
                             // A click hands the cell's row and column to the interface, which
                             // switches that cell's profit display; once the login is gone, a
                             // click does nothing.
                             current->SetPLDisplayMode(table, index.row(), index.column());
                             if (repaintOnClick) {
                                 list.viewport()->update();
                             }
                         }
                     });
}

void QuickOrderPanel::RepaintQuoteAndQuickKeys() {
    GetDlgItem(IDC_DOM_QUOTE)->update();
    // The cells are painted on the list's viewport, which an update of the
    // list itself leaves as it was.
    Item<CExtendedListCtrl>(IDC_DOM_QUICK_KEYS).viewport()->update();
}

void QuickOrderPanel::OnQuantityChange() {
    // m_loadingQuantity keeps this handler's own rewrite of the box, below, from being handled as
    // a new entry.
    if (!m_ladder || m_loadingQuantity) {
        return;
    }
    const std::string text = GetDlgItemText(IDC_DOM_QUANTITY);
    // atoi gives 0 for text that is not a number, so "abc", "" and "-3" all fall into the n <= 0
    // branch.
    const int n = std::atoi(text.c_str());
    if (KOVDoc* document = m_session.ActiveDocument()) {
        // Typing "0" stores 1 in the document and puts "1" back in the box; without an active
        // document neither happens.
        document->m_TradeQuantity = n > 0 ? n : 1;
        if (n <= 0) {
            m_loadingQuantity = true;
            SetDlgItemText(IDC_DOM_QUANTITY, "1");
            m_loadingQuantity = false;
        }
    }
    // The ladder's quantity is derived from n as typed, through QuickOrderQuantity.
    m_ladder->Ladder().orderQty = TRAPI::QuickOrderQuantity(n);
}

void QuickOrderPanel::OnQuantityButton(plat::Notification& notification) {
    const int id = notification.id;
    const char* texts[] = {"1", "3", "5", "10", "15", "20"};
    const int ids[] = {IDC_DOM_QTY_1,  IDC_DOM_QTY_3,  IDC_DOM_QTY_5,
                       IDC_DOM_QTY_10, IDC_DOM_QTY_15, IDC_DOM_QTY_20};
    // The loop only picks the text for the clicked button; the new text reaches the document and
    // the ladder through OnQuantityChange.
    for (std::size_t i = 0; i < std::size(ids); ++i) {
        if (ids[i] == id) {
            SetDlgItemText(IDC_DOM_QUANTITY, texts[i]);
        }
    }
}

void QuickOrderPanel::OnBuyMarket() {
    if (m_ladder) {
        // true places a buy at market through the ladder, false a sell.
        m_ladder->PlaceOrder(true);
    }
    // The market and exit radios act as one-shot buttons: the page's callback unchecks every order
    // radio afterwards.
    ClearButtons();
}

void QuickOrderPanel::OnSellMarket() {
    if (m_ladder) {
        m_ladder->PlaceOrder(false);
    }
    ClearButtons();
}

void QuickOrderPanel::OnQuickStop() {
    if (KOVDoc* document = m_session.ActiveDocument()) {
        // The quick stop becomes the document's tool command. All radios are unchecked and then
        // this one is checked, so it is the only one shown as chosen.
        document->SetToolCommand(kModeQuickStop);
    }
    ClearButtons();
    CheckDlgButton(IDC_DOM_QUICK_STOP, BST_CHECKED);
}

void QuickOrderPanel::OnQuickLimit() {
    if (KOVDoc* document = m_session.ActiveDocument()) {
        document->SetToolCommand(kModeQuickLimit);
    }
    ClearButtons();
    CheckDlgButton(IDC_DOM_QUICK_LIMIT, BST_CHECKED);
}

void QuickOrderPanel::OnExitChart() {
    const std::shared_ptr<TRAPI::TradingApi> api = m_session.TradingInterface();
    if (const std::shared_ptr<CChart> chart = ActiveChart(m_session); api && chart) {
        // The chart's symbol limits the exit to that symbol, where OnExitAll passes an empty one.
        api->ExitAll(chart->GetSymbol(), 0);
    }
    ClearButtons();
}

void QuickOrderPanel::OnExitAll() {
    if (const std::shared_ptr<TRAPI::TradingApi> api = m_session.TradingInterface()) {
        api->ExitAll(std::string(), 0);
    }
    ClearButtons();
}
