/*
 * Implements the depth-of-market window: a ladder control between a row of four header buttons and
 * a row of four total buttons. Layout splits the width into the ladder's seven columns and sets
 * each button over its pair of columns. CalculateDOMArray gathers the active chart's symbol, depth
 * and orders into a LadderInput and lets CalculateLadder build the rows and totals, which go to
 * the ladder and the bottom buttons. A click in ladder column 1 or 4 places a quick sell or buy
 * order at that row's price after confirmation; PlaceOrder does the same at market.
 */
#include "controlpanel/DOM_Wnd.h"

#include <QMenu>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "chart/CChart.h"
#include "chart/ChartOrderDialogs.h"
#include "controlpanel/DomLadder.h"
#include "controlpanel/PanelSettings.h"
#include "foundation/DebugTrace.h"
#include "foundation/UpdateHints.h"
#include "panelpage/PanelHints.h"
#include "panelpage/TabKinds.h"
#include "trading/QuickOrderRules.h"
#include "trading/TradingApi.h"
#include "workspace/KOVDoc.h"
#include "workspace/Session.h"

namespace {

constexpr const char* kTitles[] = {"Bid/Sell", "Price", "Ask/Buy", "Volume"};

// Only an exact header caption is drawn bold; the totals and the empty caption are not.
bool IsTitle(const QString& caption) {
    for (const char* title : kTitles) {
        if (caption == QLatin1String(title)) {
            return true;
        }
    }
    return false;
}

}  // namespace

DOM_Button::DOM_Button(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
    // With no focus policy, a click on a button leaves keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
}

void DOM_Button::paintEvent(QPaintEvent* /*event*/) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The bevel is always drawn raised, pressed or not, and without the style's text; the caption
    // is then drawn over it in 15-pixel black Arial, centred.
    option.state &= ~(QStyle::State_Sunken | QStyle::State_On);
    option.state |= QStyle::State_Raised;
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(15);
    font.setBold(IsTitle(text()));
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

DOM_Wnd::DOM_Wnd(const Session& session, QWidget* parent)
    : QWidget(parent), m_session(session), m_ladder(new CDOM_Ctrl(session, this)) {
    setObjectName(QStringLiteral("DOM_Wnd"));
    for (std::size_t i = 0; i < 4; ++i) {
        m_top[i] = new DOM_Button(QString::fromLatin1(kTitles[i]), this);
        m_top[i]->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(m_top[i], &QWidget::customContextMenuRequested, this,
                [this, i](const QPoint& pos) { ShowMenu(m_top[i]->mapToGlobal(pos)); });
        // The button under Price has no text; the others show "0" until CalculateDOMArray fills in
        // the totals.
        m_bottom[i] = new DOM_Button(i == 1 ? QString() : QStringLiteral("0"), this);
    }
    m_ladder->onCellClick = [this](int row, int column) { OnLadderClick(row, column); };
    resize(100, 100);
}

void DOM_Wnd::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The ladder starts 2 pixels in and fills the height between the two button rows, never less
    // than 0.
    m_ladder->setGeometry(2, kButtonHeight, width(), std::max(0, height() - 2 * kButtonHeight));
    Layout();
}

void DOM_Wnd::SetShowVolume(bool show) {
    // Toggles only on a real change, so asking for the current state does nothing.
    if (show != m_ladder->showVolume) {
        ToggleVolume();
    }
}

void DOM_Wnd::ToggleVolume() {
    m_ladder->showVolume = !m_ladder->showVolume;
    Layout();
}

void DOM_Wnd::Layout() {
    const int w = width();
    // The three fixed 20-pixel columns take 60; the rest is shared 2+3+2 = 7 units, or 10 with the
    // volume column's 3. E.g. width 200 with volume gives unit 14: widths 20, 28, 20, 42, 28, 20,
    // 42.
    const double unit = (w - 60) / (m_ladder->showVolume ? 10.0 : 7.0);
    LadderColumnWidths widths{20,
                              static_cast<int>(2 * unit),
                              20,
                              static_cast<int>(3 * unit),
                              static_cast<int>(2 * unit),
                              20,
                              m_ladder->showVolume ? static_cast<int>(3 * unit) : 0};
    // A window narrower than 60 pixels gives negative units; every width is clamped to 0.
    for (int& width : widths) {
        width = std::max(0, width);
    }
    m_ladder->SetColumnWidths(widths);
    // Bid/Sell spans columns 0 and 1, Price 2 and 3, Ask/Buy 4 and 5, Volume 6; with volume hidden
    // that width is 0 and both Volume buttons are hidden.
    const int pairs[4] = {widths[0] + widths[1], widths[2] + widths[3], widths[4] + widths[5], widths[6]};
    int x = 2;
    for (std::size_t i = 0; i < 4; ++i) {
        m_top[i]->setGeometry(x, 0, pairs[i], kButtonHeight);
        m_bottom[i]->setGeometry(x, height() - kButtonHeight, pairs[i], kButtonHeight);
        m_top[i]->setVisible(pairs[i] > 0);
        m_bottom[i]->setVisible(pairs[i] > 0);
        x += pairs[i];
    }
}

void DOM_Wnd::SetBottomText(int index, const std::string& text) {
    // Only the four bottom buttons, 0 to 3, exist; other indices are ignored.
    if (index < 0 || index > 3) {
        return;
    }
    m_bottom[static_cast<std::size_t>(index)]->setText(QString::fromStdString(text));
    m_bottom[static_cast<std::size_t>(index)]->update();
}

void DOM_Wnd::CalculateDOMArray() {
    KOVDoc* document = m_session.ActiveDocument();
    if (!document) {
        return;
    }
    const std::shared_ptr<TRAPI::TradingApi> api = m_session.TradingInterface();
    const std::shared_ptr<CChart> chart = document->GetActiveChart();
    if (!api || !chart) {
        DebugTrace("DOM_Wnd::CalculateDOMArray() - Failure to get pointers.\n");
        return;
    }
    const std::string symbol = chart->GetSymbol();
    const int decimals = chart->GetPriceDecimals();
    LadderInput input;
    // One row more than fits is asked for, centred at half; e.g. 21 visible rows give 22 items
    // with centre 11.
    input.itemCount = GetVisibleRowCount() + 1;
    input.centreRow = input.itemCount / 2;
    input.lastText = m_ladder->marks.lastText;
    input.lastSize = m_ladder->lastSize;
    input.collapsed = m_ladder->collapsed;
    input.step = TRAPI::PipStepOf(*api, symbol);
    input.depth = chart->RequestSymbolData();
    api->CollectOrders(input.orders, symbol, 1);
    input.playDate = document->GetPlayDate();
    // format and parse refer to api and symbol, which are locals of this method, so they hold only
    // during this call.
    input.format = [&api, &symbol, decimals](double price) {
        return api->FormatPrice(symbol, price, decimals);
    };
    input.parse = [&api, &symbol](const std::string& text) { return api->ParsePrice(text, symbol); };
    LadderRows rows = CalculateLadder(input);
    m_ladder->centreRow = input.centreRow;
    m_ladder->SetRows(std::move(rows.rows));
    SetBottomText(0, std::to_string(rows.bidTotal));
    SetBottomText(2, std::to_string(rows.askTotal));
    SetBottomText(3, std::to_string(rows.volumeTotal));
}

void DOM_Wnd::OnLadderClick(int row, int column) {
    // Only the cells in columns 1 (sell) and 4 (buy) of an existing row act; every other click is
    // ignored.
    if (row < 0 || row >= static_cast<int>(m_ladder->Rows().size()) || (column != 1 && column != 4)) {
        return;
    }
    const bool buy = column == 4;
    const std::shared_ptr<TRAPI::TradingApi> api = m_session.TradingInterface();
    KOVDoc* document = m_session.ActiveDocument();
    const std::shared_ptr<CChart> chart = document ? document->GetActiveChart() : nullptr;
    const std::string& priceText = m_ladder->Rows()[static_cast<std::size_t>(row)][kLadderPriceColumn];
    if (!api || !chart || priceText.empty()) {
        return;
    }
    const std::string symbol = chart->GetSymbol();
    const double price = api->ParsePrice(priceText, symbol);
    const double last = api->ParsePrice(m_ladder->marks.lastText, symbol);
    // A buy below the last price, or a sell above it, is a limit; otherwise a stop. E.g. with last
    // 100.5, a buy at 100.0 is a limit and a buy at 101.0 a stop.
    const bool limit = buy ? price < last : price > last;
    const TRAPI::QuickOrder order =
        TRAPI::AssembleQuickOrder(*api, {.symbol = symbol,
                                         .buy = buy,
                                         .kind = limit ? TRAPI::OrderKind::Limit : TRAPI::OrderKind::Stop,
                                         .price = price,
                                         .boxQuantity = m_ladder->orderQty,
                                         .time = api->GetServerTime(),
                                         .timeFrame = chart->GetTimeFrameMinutes(),
                                         .goodTillCancel = true});
    // Always asked: "Don't Show Again" does not count for a ladder click.
    bool dontShowAgain = false;
    const OrderConfirmation confirmation =
        QuickOrderConfirmation(order, chart->GetPriceDecimals(), api->GetSelectedAccountId());
    // Anything but OK cancels the order.
    if (GetChartOrderDialogs().ConfirmOrder(confirmation, dontShowAgain) != IDOK) {
        return;
    }
    // An empty id means no order was created, and nothing is sent.
    const std::string id = TRAPI::CreateQuickOrder(*api, order);
    if (!id.empty()) {
        api->SendLocalOrder(id);
    }
}

void DOM_Wnd::PlaceOrder(bool buy) {
    const std::shared_ptr<TRAPI::TradingApi> api = m_session.TradingInterface();
    KOVDoc* document = m_session.ActiveDocument();
    const std::shared_ptr<CChart> chart = document ? document->GetActiveChart() : nullptr;
    if (!api || !chart) {
        DebugTrace("DOM_Wnd::PlaceOrder() - Error allocating pointers.\n");
        return;
    }
    const TRAPI::QuickOrder order =
        TRAPI::AssembleQuickOrder(*api, {.symbol = chart->GetSymbol(),
                                         .buy = buy,
                                         .kind = TRAPI::OrderKind::Market,
                                         .price = TRAPI::QuickMarketPrice(chart->GetChartData().get(), buy),
                                         .boxQuantity = m_ladder->orderQty,
                                         .time = api->GetServerTime(),
                                         .timeFrame = chart->GetTimeFrameMinutes(),
                                         .goodTillCancel = false});
    // With the skip setting on, the order goes out without asking. A "Don't Show Again" answer
    // turns the setting on, and a failure to store it is only traced.
    if (!kSkipQuickMarketDialogSetting.Read()) {
        bool dontShowAgain = false;
        const OrderConfirmation confirmation =
            QuickOrderConfirmation(order, chart->GetPriceDecimals(), api->GetSelectedAccountId());
        if (GetChartOrderDialogs().ConfirmOrder(confirmation, dontShowAgain) != IDOK) {
            return;
        }
        if (dontShowAgain && !kSkipQuickMarketDialogSetting.Write(true)) {
            DebugTrace("DOM_Wnd::PlaceOrder() - SKIP_QUICK_MKT_DLG not stored.\n");
        }
    }
    const std::string id = TRAPI::CreateQuickOrder(*api, order);
    if (!id.empty()) {
        api->SendLocalOrder(id);
    }
}

std::vector<std::tuple<int, std::string, bool>> DOM_Wnd::MenuEntries() const {
    std::vector<std::tuple<int, std::string, bool>> entries;
    const std::shared_ptr<TRAPI::TradingApi> api = m_session.TradingInterface();
    if (!api) {
        return entries;
    }
    // Collapse is always offered while there is a trading interface, Volume only when its traits
    // report traded volume; each item is checked from its stored setting.
    entries.emplace_back(kCollapseCommand, "Collapse", kShowCollapseSetting.Read());
    if (api->Traits().tradedVolume) {
        entries.emplace_back(kVolumeCommand, "Volume", kShowVolumeSetting.Read());
    }
    return entries;
}

void DOM_Wnd::OnMenuCommand(int command) {
    KOVDoc* document = m_session.ActiveDocument();
    if (!document) {
        return;
    }
    // The command is not applied here: it goes to all the document's views as an update hint.
    if (command == kVolumeCommand) {
        document->UpdateAllViews(kHintDomVolume);
    } else if (command == kCollapseCommand) {
        document->UpdateAllViews(kHintDomCollapse);
    }
}

void DOM_Wnd::ShowMenu(const QPoint& globalPos) {
    const auto entries = MenuEntries();
    if (entries.empty()) {
        return;
    }
    QMenu menu(this);
    for (const auto& [command, text, checked] : entries) {
        QAction* action = menu.addAction(QString::fromStdString(text));
        action->setCheckable(true);
        action->setChecked(checked);
        action->setData(command);
    }
    // exec blocks until the menu closes and gives null when it is dismissed; the chosen command
    // comes back from the action's data.
    if (QAction* chosen = menu.exec(globalPos)) {
        OnMenuCommand(chosen->data().toInt());
    }
}
