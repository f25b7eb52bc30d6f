#pragma once

#include <cstdint>
#include <string>

#include "trading/Order.h"

namespace TRAPI {

// An order the program holds itself: while it is prepared on a chart or in
// the order dialog, while it is held until its trigger fires ("Locally Held
// Order"), and the copies the trailing logic works on. The trading interface
// keeps these by value in its local-order map, keyed by the id; copies keep
// every field, the id and the execution count included.
class Order_Local : public Order {
public:
    static constexpr const char* kIdPrefix = "LOCAL-";

    // The id is "LOCAL-" followed by the next value of the process-wide id
    // counter (marketdata::NextIdText), so two orders made in one run never
    // share an id.
    Order_Local();
    Order_Local(const Order_Local&) = default;
    Order_Local& operator=(const Order_Local&) = default;

    // The account, description, OCO, working and broker-update operations
    // keep Order's bodies: a local order has no broker account (SetAccount
    // keeps nothing) and no description.

    int GetOrderKind() const override { return m_orderKind; }
    std::string GetId() const override { return m_id; }
    std::string GetSymbol() const override { return m_symbol; }
    bool IsBuy() const override { return m_buy; }
    OrderPoint GetEntryPoint() const override { return m_entryPoint; }
    bool IsLocal() const override { return m_local; }
    // The drawn order's labels subtract this as the commission.
    double GetCommission() const override { return 0.0; }
    bool IsFilledAt(const plat::OleDate& /*time*/) const override { return m_filled; }
    // A local order has no exit of its own.
    OrderPoint GetExitPoint() const override { return m_entryPoint; }
    bool IsClosed() const override { return false; }
    bool IsCanceled() const override { return m_canceled; }
    plat::OleDate GetOrderTime() const override { return m_orderTime; }
    bool IsGoodTillCancel() const override { return m_goodTillCancel; }
    void SetGoodTillCancel(bool goodTillCancel) override { m_goodTillCancel = goodTillCancel; }
    void SetId(const std::string& id) override { m_id = id; }
    void SetSymbol(const std::string& symbol) override { m_symbol = symbol; }
    void SetBuy(bool buy) override { m_buy = buy; }
    void SetEntryPoint(const OrderPoint& point) override { m_entryPoint = point; }
    void SetLocal(bool local) override { m_local = local; }
    void SetFilled(int /*value*/) override { m_filled = true; }
    void SetCanceled(bool canceled) override { m_canceled = canceled; }
    void SetOrderTime(const plat::OleDate& time) override { m_orderTime = time; }
    bool GetLegBreakEven(int leg) const override { return Leg(leg).breakEven; }
    int GetLegKind(int leg) const override { return Leg(leg).kind; }
    double GetLegAmount(int leg) const override { return Leg(leg).amount; }
    void SetLegKind(int leg, int kind) override { Leg(leg).kind = kind; }
    void SetLegAmount(int leg, double amount) override { Leg(leg).amount = amount; }
    int GetLegTimeFrame(int leg) const override { return Leg(leg).timeFrame; }
    void SetLegTimeFrame(int leg, int minutes) override { Leg(leg).timeFrame = minutes; }
    void SetLegBreakEven(int leg, bool breakEven) override { Leg(leg).breakEven = breakEven; }
    int GetTimeFrame() const override { return m_timeFrame; }
    void SetTimeFrame(int minutes) override { m_timeFrame = minutes; }
    void SetHeldLocally(bool held) override { m_heldLocally = held; }
    bool IsHeldLocally() const override { return m_heldLocally; }
    double GetStopPrice() const override { return m_stopPrice; }
    double GetLimitPrice() const override { return m_limitPrice; }
    bool IsPendingChange() const override { return m_pendingChange; }
    void SetPendingChange(bool pending) override { m_pendingChange = pending; }
    bool IsTrailingStop() const override { return HasStop() && m_trailing; }
    void SetTrailing(bool trailing) override { m_trailing = trailing; }
    bool GetCloseConfirm() const override { return m_closeConfirm; }
    void SetCloseConfirm(bool closeConfirm) override { m_closeConfirm = closeConfirm; }
    void SetArmed(bool armed) override { m_armed = armed; }
    bool IsArmed() const override { return m_armed; }

    virtual void SetOrderKind(int kind) { m_orderKind = kind; }
    virtual void SetLimitPrice(double price) { m_limitPrice = price; }
    virtual void SetStopPrice(double price) { m_stopPrice = price; }

    // How often the trading interface's ExecuteOrder ran for the order; an
    // order executed once is passed over by later submission passes.
    int GetExecutionCount() const { return m_executionCount; }
    void CountExecution() { ++m_executionCount; }

private:
    struct TrailLeg {
        int kind = 0;  // 0 no trailing, 1 to 9 the trail kind
        double amount = 0.0;
        int timeFrame = -1;  // minutes of the series driving the leg; -1 none
        bool breakEven = false;
    };

    TrailLeg& Leg(int leg) { return leg == 0 ? m_legs[0] : m_legs[1]; }
    const TrailLeg& Leg(int leg) const { return leg == 0 ? m_legs[0] : m_legs[1]; }

    bool m_heldLocally = true;
    bool m_pendingChange = false;
    TrailLeg m_legs[2];
    std::string m_id;
    std::string m_symbol;
    OrderPoint m_entryPoint;
    double m_limitPrice = 0.0;
    double m_stopPrice = 0.0;
    bool m_local = true;
    bool m_buy = false;
    std::int32_t m_orderKind = static_cast<std::int32_t>(OrderKind::Market);
    bool m_canceled = false;
    plat::OleDate m_orderTime;
    bool m_filled = false;
    bool m_goodTillCancel = true;
    bool m_trailing = false;
    bool m_closeConfirm = false;
    bool m_armed = false;
    int m_timeFrame = -1;
    int m_executionCount = 0;
};

}  // namespace TRAPI
