#pragma once

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chart/ChartMouseInput.h"
#include "chart/ChartOrderDialogs.h"
#include "chart/tests/ChartTestSupport.h"
#include "trading/Order.h"
#include "trading/Order_Local.h"

namespace chart_test {

// Futures and forex connections with the broker kinds the order drags tell
// apart (market in the high word, broker in the low word).
inline constexpr int kFuturesBrokerConn = 0x30004;
inline constexpr int kForexBrokerConn = 0x10002;

// An order record whose every answer a test sets: a sent order or a
// position the back-end reports.
class SentOrder : public TRAPI::Order {
public:
    int GetOrderKind() const override { return kind; }
    std::string GetId() const override { return id; }
    std::string GetSymbol() const override { return kSymbol; }
    bool IsBuy() const override { return buy; }
    TRAPI::OrderPoint GetEntryPoint() const override { return entry; }
    double GetCommission() const override { return 0.0; }
    bool IsFilledAt(const plat::OleDate& /*time*/) const override { return filled; }
    TRAPI::OrderPoint GetExitPoint() const override { return entry; }
    bool IsClosed() const override { return closed; }
    bool IsCanceled() const override { return false; }
    bool IsGoodTillCancel() const override { return false; }
    bool GetLegBreakEven(int /*leg*/) const override { return false; }
    int GetLegKind(int leg) const override { return legKinds[leg == 0 ? 0 : 1]; }
    double GetLegAmount(int /*leg*/) const override { return 0.0; }
    int GetLegTimeFrame(int /*leg*/) const override { return 0; }
    int GetTimeFrame() const override { return 0; }
    bool IsHeldLocally() const override { return false; }
    double GetStopPrice() const override { return stop; }
    double GetLimitPrice() const override { return limit; }
    bool IsOco() const override { return false; }
    bool IsTrailingStop() const override { return false; }

    std::string id = "SENT-1";
    int kind = 5;
    bool buy = true;
    TRAPI::OrderPoint entry;
    bool filled = false;
    bool closed = false;
    int legKinds[2] = {0, 0};
    double stop = 0.0;
    double limit = 0.0;
};

// A back-end whose orders are its local orders and the sent orders a test
// adds, recording the order calls a chart makes.
class OrderBackEnd : public ChartBackEnd {
public:
    struct Change {
        std::string id;
        int part = 0;
        std::uint32_t flags = 0;
        double entry = 0.0;
        double stop = 0.0;
        double limit = 0.0;
    };

    using ChartBackEnd::ChartBackEnd;

    int CollectOrders(std::map<std::string, std::shared_ptr<TRAPI::Order>>& orders, const std::string& symbol,
                      int kindsMask) override;
    bool ChangeOrder(const TRAPI::DrawnOrder& order, int part) override;
    std::string CreateLocalOrder(const std::string& symbol, bool buy, TRAPI::OrderKind kind,
                                 const TRAPI::OrderPoint& entry, int timeFrame, bool options) override;
    void SendLocalOrder(const std::string& id) override;
    bool DeleteOrder(const std::string& id, int flag) override;
    bool IsStopLimitMarketOnly() override { return canModifyOrders; }

    // A copy of the local order; none when the book has no such id.
    std::optional<TRAPI::Order_Local> LocalOrder(const std::string& id) const {
        return LocalOrders().Copy(id);
    }

    std::map<std::string, std::shared_ptr<TRAPI::Order>> sentOrders;
    bool canModifyOrders = true;
    std::vector<std::string> created;
    std::vector<Change> changes;
    std::vector<std::string> sent;
    std::vector<std::string> deleted;
};

// The program's order dialogs as a script: the answers to give, and what
// was asked. The "Don't ask me again" box keeps a checked answer under its
// key as the program's message box does.
class ScriptedOrderDialogs : public ChartOrderDialogs {
public:
    int AskDontAsk(const std::string& text, const std::string& caption, UINT style, int helpId,
                   const std::string& answerKey) override;
    int ConfirmOrder(const OrderConfirmation& order, bool& dontShowAgain) override;
    int EditOrder(const TRAPI::DrawnOrder& order) override;

    // Answers of the question box, with the state of its check box.
    struct Answer {
        int id = IDYES;
        bool dontAskAgain = false;
    };
    std::deque<Answer> answers;
    std::vector<std::string> questions;
    int confirmAnswer = IDOK;
    bool confirmDontShowAgain = false;
    std::vector<OrderConfirmation> confirmations;
    int editAnswer = IDOK;
    std::vector<std::string> edited;
};

// A chart laid out on 800 x 600 pixels over 30 daily bars closing from 100
// upward by 0.5, with the order back-end and the scripted dialogs bound.
class ChartInputFixture : public ChartFixture {
protected:
    explicit ChartInputFixture(int connType = kFuturesBrokerConn);
    ~ChartInputFixture() override;

    // The chart's last close.
    static constexpr double kLastClose = 114.5;

    // The price the chart gives the pixel row (the pointer's price).
    double PriceAt(int y) { return m_chart->YToPrice(0, y); }
    // The pixel row of a price.
    int RowOf(double price) const { return m_chart->PriceToY(price); }
    // The x of the last bar.
    int LastBarX();
    // The drawn order of the id, as the chart holds it now.
    std::optional<TRAPI::DrawnOrder> DrawnOrderOf(const std::string& id);
    // Adds a sent order the back-end reports, and rebuilds the chart's orders.
    void AddSentOrder(std::shared_ptr<SentOrder> order);
    void Press(int x, int y, int flags = 0) { m_chart->OnLButtonDown(flags | kMouseLeftButton, x, y); }
    void Move(int x, int y, int flags = 0) { m_chart->OnMouseMove(flags | kMouseLeftButton, x, y); }
    int Release(int x, int y, int flags = 0) { return m_chart->OnLButtonUp(flags, x, y); }

    std::shared_ptr<OrderBackEnd> m_orders;
    ScriptedOrderDialogs m_dialogs;
    std::unique_ptr<CChart> m_chart;

private:
    std::shared_ptr<marketdata::SeriesOwner> m_chartOwner;
    ChartOrderDialogs* m_previousDialogs = nullptr;
};

}  // namespace chart_test
