/*
 * Implements the test doubles and the input fixture. OrderBackEnd logs each order call into its
 * vectors, then forwards it to ChartBackEnd. ScriptedOrderDialogs answers from its queued answers
 * and logs what it was asked. The fixture constructor binds the back-end as series owner and the
 * scripted dialogs, keeping the previous bindings. It then builds a laid-out chart over 30 bars.
 * The destructor destroys the chart before restoring those bindings.
 */
#include "chart/tests/ChartInputFixture.h"

#include <cstdio>
#include <cstdlib>

#include "foundation/Setting.h"

namespace chart_test {

// Symbol and kinds mask are ignored. The result is every sent order plus a copy of every local
// order. A local order whose id matches a sent order replaces it. Returns the merged map's size.
int OrderBackEnd::CollectOrders(std::map<std::string, std::shared_ptr<TRAPI::Order>>& orders,
                                const std::string& /*symbol*/, int /*kindsMask*/) {
    orders = sentOrders;
    LocalOrders().Walk(std::string(), [&](TRAPI::Order_Local& order) {
        orders[order.GetId()] = std::make_shared<TRAPI::Order_Local>(order);
    });
    return static_cast<int>(orders.size());
}

// The change is logged before forwarding, so it is recorded even when the base call fails.
bool OrderBackEnd::ChangeOrder(const TRAPI::DrawnOrder& order, int part) {
    changes.push_back(Change{order.GetOrderId(), part, order.GetChangeFlags(),
                             order.GetDrawnEntryPoint().price, order.GetDrawnStopPrice(),
                             order.GetDrawnLimitPrice()});
    return ChartBackEnd::ChangeOrder(order, part);
}

// Only the id the base back-end issued is logged.
std::string OrderBackEnd::CreateLocalOrder(const std::string& symbol, bool buy, TRAPI::OrderKind kind,
                                           const TRAPI::OrderPoint& entry, int timeFrame, bool options) {
    const std::string id = ChartBackEnd::CreateLocalOrder(symbol, buy, kind, entry, timeFrame, options);
    created.push_back(id);
    return id;
}

void OrderBackEnd::SendLocalOrder(const std::string& id) {
    sent.push_back(id);
    ChartBackEnd::SendLocalOrder(id);
}

bool OrderBackEnd::DeleteOrder(const std::string& id, int flag) {
    deleted.push_back(id);
    return ChartBackEnd::DeleteOrder(id, flag);
}

// A stored answer with the 0x01000000 bit set is returned as is, without logging the question or
// using a queued answer. An empty queue answers IDNO. Only a checked answer other than IDNO is
// stored: an answer of 6 with the box checked is stored as 01000006 and returns 0x01000006.
int ScriptedOrderDialogs::AskDontAsk(const std::string& text, const std::string& /*caption*/, UINT /*style*/,
                                     int /*helpId*/, const std::string& answerKey) {
    const foundation::Setting<std::string> stored(answerKey, "");
    const unsigned long remembered = std::strtoul(stored.Read().c_str(), nullptr, 16);
    if (remembered & 0x01000000) {
        return static_cast<int>(remembered);
    }
    questions.push_back(text);
    const Answer answer = answers.empty() ? Answer{IDNO, false} : answers.front();
    if (!answers.empty()) {
        answers.pop_front();
    }
    if (answer.dontAskAgain && answer.id != IDNO) {
        char text8[16];
        std::snprintf(text8, sizeof text8, "%08X", answer.id | 0x01000000);
        stored.Write(text8);
    }
    // The flag bit is returned whenever the box was checked, even for IDNO, which was not stored.
    return answer.id | (answer.dontAskAgain ? 0x01000000 : 0);
}

// Logs the order, then hands back the scripted answer and check-box state.
int ScriptedOrderDialogs::ConfirmOrder(const OrderConfirmation& order, bool& dontShowAgain) {
    confirmations.push_back(order);
    dontShowAgain = confirmDontShowAgain;
    return confirmAnswer;
}

int ScriptedOrderDialogs::EditOrder(const TRAPI::DrawnOrder& order) {
    edited.push_back(order.GetOrderId());
    return editAnswer;
}

// m_orders is initialised before the owner and dialog bindings that use it, by member declaration
// order.
ChartInputFixture::ChartInputFixture(int connType)
    : m_orders(std::make_shared<OrderBackEnd>(connType)),
      m_chartOwner(marketdata::BindSeriesOwner(m_orders)),
      m_previousDialogs(BindChartOrderDialogs(&m_dialogs)) {
    m_sessionApi = m_orders;
    m_chart = MakeChart();
    // Same layout inputs as the geometry tests' defaults: buttons shown, 800 x 600, 12-pixel text
    // and a 60-pixel price text width.
    m_chart->Layout(true, RECT{0, 0, 800, 600}, plat::FontMetrics{.height = 12}, 60);
    std::vector<PriceRecord> bars;
    for (int day = 0; day < 30; ++day) {
        // Day 29 closes at 100 + 29 x 0.5 = 114.5, matching kLastClose.
        const double close = 100.0 + day * 0.5;
        bars.push_back(DailyBar(day, close - 0.25, close + 1.0, close - 1.0, close));
    }
    Fill(*m_chart, bars);
    double top = 0.0;
    double bottom = 0.0;
    double scale = 0.0;
    m_chart->GetVisiblePriceRange(top, bottom, scale, true);
}

ChartInputFixture::~ChartInputFixture() {
    // The chart goes first, while the fixture's dialogs and series owner are still bound. Only
    // then are the earlier ones restored.
    m_chart.reset();
    BindChartOrderDialogs(m_previousDialogs);
    marketdata::BindSeriesOwner(m_chartOwner);
}

int ChartInputFixture::LastBarX() {
    return m_chart->TimeToX(m_chart->GetChartData()->GetLastDate());
}

// The orders lock is held for the walk. The copy returned stays valid after the lock is released.
std::optional<TRAPI::DrawnOrder> ChartInputFixture::DrawnOrderOf(const std::string& id) {
    const auto lock = m_chart->LockOrders();
    for (auto it = m_chart->DrawnOrdersBegin(); it != m_chart->DrawnOrdersEnd(); ++it) {
        if (it->GetOrderId() == id) {
            return *it;
        }
    }
    return std::nullopt;
}

void ChartInputFixture::AddSentOrder(std::shared_ptr<SentOrder> order) {
    // Replaces any sent order with the same id. The sync then rebuilds the chart's drawn orders
    // from the back-end.
    m_orders->sentOrders[order->id] = std::move(order);
    m_chart->SyncDrawnOrders(*m_orders, false, 1);
}

}  // namespace chart_test
