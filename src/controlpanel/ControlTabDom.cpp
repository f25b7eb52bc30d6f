/*
 * Builds the depth-of-market page on top of the quick-order panel from a fixed dialog layout, and
 * keeps its price ladder in step with the active chart's symbol. OnInitDialog creates the ladder
 * window on the template's surface, hands it to the base panel and restores the quantity, volume
 * and collapse settings. OnSize then spreads the controls across the page's width and gives the
 * ladder the height that is left. RunStep routes the panel's actions to the handlers. ReadQuote
 * fills the ladder's marks from the trading interface's last price and volume at price;
 * RefreshQuote and Recentre recompute the ladder after it, and Recentre also rebuilds the rows
 * around the centre price.
 */
#include "controlpanel/ControlTabDom.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <algorithm>
#include <cstdlib>

#include "chart/CChart.h"
#include "chart/ChartMouseInput.h"
#include "controlpanel/PanelContext.h"
#include "controlpanel/PanelSettings.h"
#include "marketdata/BaseData.h"
#include "marketdata/QuoteTick.h"
#include "panelpage/TabKinds.h"
#include "platform/gui/CustomControls.h"
#include "platform/gui/UpDownControl.h"
#include "trading/QuickOrderRules.h"
#include "trading/TradingApi.h"
#include "ui/ComboControls.h"
#include "ui/ExtendedListCtrl.h"
#include "ui/MarketWatchCtrl.h"
#include "workspace/KOVDoc.h"
#include "workspace/Session.h"

namespace {

using plat::Control;
using plat::Style;

// Positions are in dialog units and stack as rows: quote panel, quick-key list, the quantity row
// with its preset buttons, then two rows of three order buttons. OnSize replaces every x and width
// of the resized controls but keeps these y positions.
constexpr plat::DialogItem kDomItems[] = {
    {IDC_DOM_QUOTE, plat::CustomControl(kQuotePanelControl), "", {0, 0, 158, 82}},
    {IDC_DOM_QUICK_KEYS, plat::CustomControl(kExtendedListControl), "", {0, 85, 158, 65}, Style::NoHeader},
    {-1, Control::Static, "Order Qty:", {0, 157, 37, 8}},
    {IDC_DOM_QUANTITY, Control::Edit, "", {35, 154, 31, 14}, Style::Number},
    {IDC_DOM_QUANTITY_SPIN,
     Control::UpDown,
     "",
     {57, 154, 11, 13},
     Style::AutoBuddy | Style::SetBuddyInt | Style::Right},
    {IDC_DOM_QTY_1, Control::PushButton, "1", {68, 154, 15, 14}},
    {IDC_DOM_QTY_3, Control::PushButton, "3", {83, 154, 15, 14}},
    {IDC_DOM_QTY_5, Control::PushButton, "5", {98, 154, 15, 14}},
    {IDC_DOM_QTY_10, Control::PushButton, "10", {113, 154, 15, 14}},
    {IDC_DOM_QTY_15, Control::PushButton, "15", {128, 154, 15, 14}},
    {IDC_DOM_QTY_20, Control::PushButton, "20", {143, 154, 15, 14}},
    {IDC_DOM_QUICK_STOP, Control::RadioButton, "Q-STP", {0, 171, 48, 14}, Style::PushLike | Style::Group},
    {IDC_DOM_QUICK_LIMIT, Control::RadioButton, "Q-LMT", {0, 187, 48, 14}, Style::PushLike},
    {IDC_DOM_BUY_MARKET, Control::RadioButton, "Buy MKT", {50, 171, 48, 14}, Style::PushLike},
    {IDC_DOM_SELL_MARKET, Control::RadioButton, "Sell MKT", {50, 187, 48, 14}, Style::PushLike},
    {IDC_DOM_EXIT_CHART, Control::RadioButton, "Exit CHRT", {100, 171, 48, 14}, Style::PushLike},
    {IDC_DOM_EXIT_ALL, Control::RadioButton, "Exit ALL", {99, 187, 48, 14}, Style::PushLike},
};
constexpr plat::DialogTemplate kDomTemplate{
    IDD_CONTROL_DOM, "", {158, 338}, {"MS Shell Dlg", 8}, plat::DialogStyle::Child, kDomItems};

// These are radio buttons drawn as push buttons, so the chosen one stays pressed until
// ReleaseOrderButtons unchecks all six.
constexpr int kOrderButtons[] = {IDC_DOM_QUICK_STOP,  IDC_DOM_QUICK_LIMIT, IDC_DOM_BUY_MARKET,
                                 IDC_DOM_SELL_MARKET, IDC_DOM_EXIT_CHART,  IDC_DOM_EXIT_ALL};

}  // namespace

ControlTabDom::ControlTabDom(Session& session, QWidget* parent)
    : QuickOrderPanel(session, kDomTemplate, parent) {}

// The surface's template size is remembered before any resize so that OnSize never shrinks the
// surface below it. OnSize runs before the trading-interface check, so the ladder gets its
// geometry even without a back-end.
bool ControlTabDom::OnInitDialog() {
    QuickOrderPanel::OnInitDialog();
    QWidget* surface = GetDlgItem(IDC_DOM_QUOTE)->parentWidget();
    m_templateSize = surface->size();
    m_ladderWindow = new DOM_Wnd(m_session, surface);
    m_ladderWindow->setObjectName(QStringLiteral("1704"));
    AttachLadder(*m_ladderWindow, [this] { ReleaseOrderButtons(); });
    OnSize(SIZE_RESTORED, ClientSize().width(), ClientSize().height());
    Item<MarketWatchCtrl>(IDC_DOM_QUOTE).SetSource(&m_source);
    // The spin box limits the quantity to 1 through 25.
    UpDown(IDC_DOM_QUANTITY_SPIN).SetRange(1, 25);
    const std::shared_ptr<TRAPI::TradingApi> api = m_session.TradingInterface();
    // Without a back-end the quick keys, the quantity text, the volume flag and the collapse state
    // are left as they are.
    if (!api) {
        return true;
    }
    InitQuickKeys(false);

    SetDlgItemInt(IDC_DOM_QUANTITY, m_ladderWindow->Ladder().orderQty);
    // Volume shows only when the back-end reports traded volume and the stored setting is on; the
    // setting alone cannot turn it on.
    const bool volume = api->Traits().tradedVolume && kShowVolumeSetting.Read();
    m_ladderWindow->SetShowVolume(volume);
    m_ladderWindow->Ladder().collapsed = kShowCollapseSetting.Read();
    // Recalculated after collapsed is set, so the first rows already follow the stored setting.
    m_ladderWindow->CalculateDOMArray();
    ReleaseOrderButtons();
    return true;
}

// Worked example with cx = 300: a = 298, the quote panel and list get width 296, w = 100, the
// stop/limit column sits at x 2, buy/sell at x 104, and the exit column at x 206 with width 298 -
// 206 = 92.
void ControlTabDom::OnSize(UINT sizeType, int cx, int cy) {
    QuickOrderPanel::OnSize(sizeType, cx, cy);
    QWidget* quote = GetDlgItem(IDC_DOM_QUOTE);
    // Returns after the base has resized when OnSize comes before OnInitDialog has created the
    // ladder.
    if (!quote || !m_ladderWindow) {
        return;
    }
    // The page's surface grows with the page, so the panels and the ladder
    // follow its width and the ladder its height.
    QWidget* surface = quote->parentWidget();
    surface->setFixedSize(std::max(m_templateSize.width(), cx), std::max(m_templateSize.height(), cy));
    const int a = cx - 2;
    quote->setGeometry(2, quote->y(), std::max(0, a - 2), quote->height());
    QWidget* list = GetDlgItem(IDC_DOM_QUICK_KEYS);
    list->setGeometry(2, list->y(), std::max(0, a - 2), list->height());
    if (auto* columns = dynamic_cast<CExtendedListCtrl*>(list)) {
        // Up to four columns share the list's width equally, each a quarter less 2 pixels.
        for (int column = 0; column < std::min(4, columns->GetColumnCount()); ++column) {
            columns->setColumnWidth(column, list->width() / 4 - 2);
        }
    }
    const int w = cx / 3;
    for (const int id : {IDC_DOM_QUICK_STOP, IDC_DOM_QUICK_LIMIT}) {
        QWidget* button = GetDlgItem(id);
        button->setGeometry(2, button->y(), w, button->height());
    }
    for (const int id : {IDC_DOM_BUY_MARKET, IDC_DOM_SELL_MARKET}) {
        QWidget* button = GetDlgItem(id);
        button->setGeometry(w + 4, button->y(), w, button->height());
    }
    for (const int id : {IDC_DOM_EXIT_CHART, IDC_DOM_EXIT_ALL}) {
        QWidget* button = GetDlgItem(id);
        button->setGeometry(2 * w + 6, button->y(), std::max(0, a - (2 * w + 6)), button->height());
    }
    // geometry().bottom() is the last pixel row of the button, so +1 is the row below it and +4 a
    // gap before the ladder.
    const int top = GetDlgItem(IDC_DOM_EXIT_ALL)->geometry().bottom() + 1 + 4;
    m_ladderWindow->setGeometry(2, top, std::max(0, a - 2), std::max(0, cy - 2 - top));
}

// For Recentre a non-zero value means the symbol's depth is subscribed as well; actions not listed
// are ignored.
void ControlTabDom::RunStep(const PanelStep& step) {
    switch (step.action) {
        case PageAction::RepaintPanels:
            RepaintPanels();
            break;
        case PageAction::RefreshPanels:
            RefreshPanels();
            break;
        case PageAction::RefreshQuote:
            RefreshQuote();
            break;
        case PageAction::Recentre:
            Recentre(step.value != 0);
            break;
        case PageAction::ToggleCollapse:
            ToggleCollapse();
            break;
        case PageAction::ToggleVolume:
            ToggleVolume();
            break;
        case PageAction::ReleaseOrderButtons:
            ReleaseOrderButtons();
            break;
        default:
            break;
    }
}

// Each showing subscribes the symbol's depth again and rebuilds the rows around the current price.
void ControlTabDom::AfterShow() {
    Recentre(true);
}

void ControlTabDom::RepaintPanels() {
    RepaintQuoteAndQuickKeys();
}

// When no quote is found the marks keep their previous texts. Centre example: bid 1.1000, ask
// 1.1002, last 0 gives 1.1001. On a back-end with bid/ask rows the chart's display setting picks 0
// mean, 1 bid, 2 ask; any other value keeps the last-or-mean centre, and centreOnMean forces 0.
bool ControlTabDom::ReadQuote(bool centreOnMean) {
    const std::shared_ptr<TRAPI::TradingApi> api = m_session.TradingInterface();
    const std::shared_ptr<CChart> chart = ActiveChart(m_session);
    if (!api || !chart) {
        return false;
    }
    // The symbol's newest quote record, which every back-end adds as its
    // prices move.
    const std::string symbol = chart->GetSymbol();
    const std::shared_ptr<TRAPI::BaseData> set = api->FindSymbolData(symbol, true);
    QuoteTick quote;
    if (!set || !api->GetLastPrice(symbol, quote)) {
        return false;
    }
    const int decimals = chart->GetPriceDecimals();
    CDOM_Ctrl& ladder = m_ladderWindow->Ladder();
    ladder.lastSize = quote.thirdIncrement;
    ladder.marks.askText = api->FormatPrice(symbol, quote.ask, decimals);
    ladder.marks.bidText = api->FormatPrice(symbol, quote.bid, decimals);
    // A record without a trade price is centred between its bid and ask.
    double centre = quote.last > 0.0 ? quote.last : (quote.bid + quote.ask) / 2.0;
    if (api->Traits().bidAskRows) {
        const int displayAs = centreOnMean ? 0 : chart->GetPreferences().VAL_CHART_FXDISP_AS;
        centre = displayAs == 0   ? (quote.bid + quote.ask) / 2.0
                 : displayAs == 1 ? quote.bid
                 : displayAs == 2 ? quote.ask
                                  : centre;
    }
    ladder.marks.lastText = api->FormatPrice(symbol, centre, decimals);
    // The volume at price: its largest size fills a bar, its lowest and
    // highest prices carry the marks.
    const DataSetVectors depth = set->GetSymbolInfo();
    // The volume marks are reset on each read, so a symbol without volume at price shows none
    // instead of the previous symbol's.
    ladder.marks.volumeScale = 0;
    ladder.marks.highMarkText.clear();
    ladder.marks.lowMarkText.clear();
    if (!depth.volumes.empty()) {
        ladder.marks.lowMarkText = api->FormatPrice(symbol, depth.volumeLow, decimals);
        ladder.marks.highMarkText = api->FormatPrice(symbol, depth.volumeHigh, decimals);
        // volumeScale ends as the largest size, e.g. sizes 3, 12 and 7 give 12.
        for (const PriceLevel& level : depth.volumes) {
            ladder.marks.volumeScale = std::max<std::int64_t>(ladder.marks.volumeScale, level.size);
        }
    }
    return true;
}

// A frozen ladder ignores quote updates. With no active chart the ladder is recalculated without
// reading a quote.
void ControlTabDom::RefreshQuote() {
    if (m_ladderWindow->Ladder().frozen) {
        return;
    }
    if (ActiveChart(m_session) && !ReadQuote(false)) {
        return;  // no quote yet: the ladder keeps its rows
    }
    m_ladderWindow->CalculateDOMArray();
}

// CalculateDOMArray runs first so that the visible row count matches the window's current size.
void ControlTabDom::Recentre(bool subscribe) {
    m_ladderWindow->CalculateDOMArray();
    CDOM_Ctrl& ladder = m_ladderWindow->Ladder();
    const int rows = m_ladderWindow->GetVisibleRowCount();
    if (rows <= 0) {
        return;
    }
    // The centre row is the middle one: 21 rows give row 11, 20 rows give row 10.
    ladder.centreRow = (rows + 1) / 2;
    std::vector<LadderRow> cleared(static_cast<std::size_t>(rows));
    const std::shared_ptr<TRAPI::TradingApi> api = m_session.TradingInterface();
    const std::shared_ptr<CChart> chart = ActiveChart(m_session);
    if (!api || !chart) {
        // Without a back-end or chart, or without a quote, the ladder still gets the right number
        // of rows, all blank.
        ladder.SetRows(std::move(cleared));
        return;
    }
    // The depth is asked for also before the symbol's first quote: its
    // updates are what refreshes the ladder once the quotes come.
    const std::string symbol = chart->GetSymbol();
    if (subscribe) {
        api->SubscribeDepthAndHistory(symbol);
    }
    if (!ReadQuote(true)) {
        ladder.SetRows(std::move(cleared));
        return;
    }
    ladder.priceStep = TRAPI::PipStepOf(*api, symbol);
    // The centre is parsed back from the formatted text, so it is the last price rounded to the
    // chart's decimals.
    const double centre = api->ParsePrice(ladder.marks.lastText, symbol);
    // Row r gets centre + (centreRow - r) * step, higher prices above: centre 100.00, step 0.25,
    // centreRow 11 gives row 0 = 102.75 and row 20 = 97.75. When the step is not positive only the
    // centre row is priced.
    for (int row = 0; row < rows; ++row) {
        if (ladder.priceStep > 0.0 || row == ladder.centreRow) {
            cleared[static_cast<std::size_t>(row)][kLadderPriceColumn] = api->FormatPrice(
                symbol, centre + (ladder.centreRow - row) * ladder.priceStep, chart->GetPriceDecimals());
        }
    }
    ladder.SetRows(std::move(cleared));
}

void ControlTabDom::ToggleCollapse() {
    CDOM_Ctrl& ladder = m_ladderWindow->Ladder();
    ladder.collapsed = !ladder.collapsed;
    kShowCollapseSetting.Write(ladder.collapsed);
    // Persisted first; the rows are then recalculated through RefreshQuote, which does nothing
    // while the ladder is frozen.
    RefreshQuote();
}

void ControlTabDom::ToggleVolume() {
    m_ladderWindow->ToggleVolume();
    // The window's state is read back after toggling, so the stored flag matches what the ladder
    // shows.
    kShowVolumeSetting.Write(m_ladderWindow->Ladder().showVolume);
}

void ControlTabDom::ReleaseOrderButtons() {
    for (const int id : kOrderButtons) {
        CheckDlgButton(id, BST_UNCHECKED);
    }
}
