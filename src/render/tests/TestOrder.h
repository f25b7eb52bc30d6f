/*
 * An order of fixed values for render tests. Every override returns a public field or a constant:
 * the symbol is always EURUSD and the commission zero. A test sets the fields directly to shape
 * the order.
 */
#pragma once

#include <string>

#include "trading/Order.h"

namespace render_test {

// An order of the chart's symbol as a back-end reports it.
class TestOrder : public TRAPI::Order {
public:
    int GetOrderKind() const override { return kind; }
    std::string GetId() const override { return id; }
    std::string GetSymbol() const override { return "EURUSD"; }
    bool IsBuy() const override { return buy; }
    TRAPI::OrderPoint GetEntryPoint() const override { return entry; }
    double GetCommission() const override { return 0.0; }
    // The time is ignored. The order counts as filled at any time exactly when `filled` is set.
    bool IsFilledAt(const plat::OleDate& /*time*/) const override { return filled; }
    // The exit point is the entry field, so entry and exit coincide.
    TRAPI::OrderPoint GetExitPoint() const override { return entry; }
    bool IsClosed() const override { return closed; }
    bool IsCanceled() const override { return canceled; }
    bool IsWorking() const override { return working; }
    double GetStopPrice() const override { return stop; }
    double GetLimitPrice() const override { return limit; }

    // By default the order is a filled buy that is not closed, canceled or working, with no stop
    // or limit price.
    std::string id = "ORDER-1";
    int kind = 0;
    bool buy = true;
    bool filled = true;
    bool closed = false;
    bool canceled = false;
    bool working = false;
    double stop = 0.0;
    double limit = 0.0;
    TRAPI::OrderPoint entry;
};

}  // namespace render_test
