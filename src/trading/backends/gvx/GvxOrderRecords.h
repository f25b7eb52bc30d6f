#pragma once

#include <cstdint>
#include <string>

#include "platform/OleDate.h"
#include "trading/Order.h"

namespace plat {
class ArchiveReader;
class ArchiveWriter;
}  // namespace plat

namespace TRAPI::GVX {

// One exit leg of a futures order as the program sent it: the trail rule
// (kind 0 none), the minutes of the series it follows (-1 none), its amount
// and whether it is present.
struct GvxLeg {
    std::int32_t kind = 0;
    double price = 0.0;
    std::int32_t index = -1;
    bool present = false;

    bool operator==(const GvxLeg& other) const = default;
};

// The futures back-end's working order, rebuilt from the broker's order on
// every order event. Plain values: the back-end's maps hold these by value
// and hand shared copies to the rest of the program; a record never talks to
// the broker. Leg 0 is the stop leg, any other leg number the limit leg.
class GVX_Order : public Order {
public:
    GVX_Order() = default;
    GVX_Order(const GVX_Order&) = default;
    GVX_Order& operator=(const GVX_Order&) = default;

    int GetOrderKind() const override { return kind; }
    std::string GetId() const override { return id; }
    std::string GetSymbol() const override { return symbol; }
    bool IsBuy() const override { return buy; }
    // The broker's comment entries stand where an order shows its account.
    std::string GetAccount() const override { return comments; }
    OrderPoint GetEntryPoint() const override;
    double GetCommission() const override { return fillPrice; }
    bool IsFilledAt(const plat::OleDate& /*time*/) const override { return false; }
    OrderPoint GetExitPoint() const override { return OrderPoint(); }
    bool IsClosed() const override { return false; }
    bool IsCanceled() const override { return canceled; }
    plat::OleDate GetOrderTime() const override { return orderTime; }
    bool IsGoodTillCancel() const override { return goodTillCancel; }
    void SetGoodTillCancel(bool value) override { goodTillCancel = value; }
    void SetCanceled(bool value) override { canceled = value; }
    void SetOrderTime(const plat::OleDate& time) override { orderTime = time; }
    bool GetLegBreakEven(int leg) const override { return Leg(leg).present; }
    int GetLegKind(int leg) const override { return Leg(leg).kind; }
    double GetLegAmount(int leg) const override { return Leg(leg).price; }
    void SetLegKind(int leg, int value) override { Leg(leg).kind = value; }
    void SetLegAmount(int leg, double value) override { Leg(leg).price = value; }
    int GetLegTimeFrame(int leg) const override { return Leg(leg).index; }
    void SetLegTimeFrame(int leg, int value) override { Leg(leg).index = value; }
    void SetLegBreakEven(int leg, bool value) override { Leg(leg).present = value; }
    bool IsWorking() const override { return working; }
    double GetStopPrice() const override { return stopPrice; }
    double GetLimitPrice() const override { return limitPrice; }
    // Each order of an OCO pair the translation joined.
    bool IsOco() const override { return oco; }
    bool IsTrailingStop() const override { return HasStop() && trailing; }
    void SetTrailing(bool value) override { trailing = value; }

    void SetStopPrice(double price) { stopPrice = price; }
    void SetLimitPrice(double price) { limitPrice = price; }

    GvxLeg& Leg(int leg) { return leg == 0 ? legs[0] : legs[1]; }
    const GvxLeg& Leg(int leg) const { return leg == 0 ? legs[0] : legs[1]; }

    // Program order kind (OrderKind).
    std::int32_t kind = 0;
    // The broker's order number in decimal.
    std::string id;
    std::string symbol;
    bool buy = false;
    bool goodTillCancel = false;
    // Every comment entry of the broker order, each followed by "; ".
    std::string comments;
    // Time of the order's latest history entry, else its own time.
    plat::OleDate entryTime;
    double entryPrice = 0.0;
    std::int32_t quantity = 0;
    double fillPrice = 0.0;
    // The broker's state code: 3 Held and 4 Working are live, 7 Rejected.
    std::int32_t brokerState = 0;
    // Set while the chart edits a copy of the order.
    bool working = false;
    bool canceled = false;
    plat::OleDate orderTime;
    // The stop and limit orders paired with this one (an attached exit or an
    // OCO partner): their order numbers and prices.
    std::string linkedStopId;
    double stopPrice = 0.0;
    std::string linkedLimitId;
    double limitPrice = 0.0;
    GvxLeg legs[2];
    bool oco = false;
    bool trailing = false;
};

// An open position of the selected account, rebuilt from the broker's
// positions. It has one leg, answered for either leg number.
class GVX_Position : public Order {
public:
    GVX_Position() = default;
    GVX_Position(const GVX_Position&) = default;
    GVX_Position& operator=(const GVX_Position&) = default;

    int GetOrderKind() const override { return kind; }
    std::string GetId() const override { return id; }
    std::string GetSymbol() const override { return symbol; }
    bool IsBuy() const override { return buy; }
    std::string GetAccount() const override { return account; }
    OrderPoint GetEntryPoint() const override;
    // The position's fees, which the chart subtracts as the commission.
    double GetCommission() const override { return fees; }
    bool IsFilledAt(const plat::OleDate& /*time*/) const override { return true; }
    OrderPoint GetExitPoint() const override;
    bool IsClosed() const override { return closedCount > 0; }
    std::string GetDescription() const override { return description; }
    bool IsCanceled() const override { return canceled; }
    plat::OleDate GetOrderTime() const override { return orderTime; }
    bool IsGoodTillCancel() const override { return true; }
    void SetDescription(const std::string& text) override { description = text; }
    void SetCanceled(bool value) override { canceled = value; }
    void SetOrderTime(const plat::OleDate& time) override { orderTime = time; }
    bool GetLegBreakEven(int /*leg*/) const override { return leg.present; }
    int GetLegKind(int /*leg*/) const override { return leg.kind; }
    double GetLegAmount(int /*leg*/) const override { return leg.price; }
    void SetLegKind(int /*leg*/, int value) override { leg.kind = value; }
    void SetLegAmount(int /*leg*/, double value) override { leg.price = value; }
    int GetLegTimeFrame(int /*leg*/) const override { return leg.index; }
    void SetLegTimeFrame(int /*leg*/, int value) override { leg.index = value; }
    void SetLegBreakEven(int /*leg*/, bool value) override { leg.present = value; }
    double GetStopPrice() const override { return stopPrice; }
    double GetLimitPrice() const override { return limitPrice; }
    bool IsTrailingStop() const override { return HasStop() && trailing; }
    void SetTrailing(bool value) override { trailing = value; }

    void SetStopPrice(double price) { stopPrice = price; }
    void SetLimitPrice(double price) { limitPrice = price; }

    // The archive form: six texts as a 32-bit length and the bytes, then the
    // numbers in declaration order; legs and trailing are not stored.
    // Loading throws plat::ArchiveError on a short or malformed archive and
    // then leaves the record as it was.
    void Store(plat::ArchiveWriter& archive) const;
    void Load(plat::ArchiveReader& archive);

    std::int32_t kind = 0;
    // The order number of the last fill with an execution, else the contract.
    std::string id;
    // Order numbers of the orders protecting the position; the broker's
    // positions do not name them, so the translation leaves them empty.
    std::string stopOrderId;
    std::string limitOrderId;
    std::string symbol;
    bool buy = false;
    std::uint8_t reservedByte = 0;
    std::string account;
    plat::OleDate time;
    // Average price of the net position.
    double price = 0.0;
    double stopPrice = 0.0;
    double limitPrice = 0.0;
    // Absolute net quantity.
    std::int32_t quantity = 0;
    double fees = 0.0;
    // Above 0: the position counts as closed.
    std::int32_t closedCount = 0;
    double usedMargin = 0.0;
    std::string description;
    bool canceled = false;
    plat::OleDate orderTime;
    GvxLeg leg;
    bool trailing = false;
};

// One opening fill of a closed position paired with its closing fill.
class GVX_CPosition : public Order {
public:
    GVX_CPosition() = default;
    GVX_CPosition(const GVX_CPosition&) = default;
    GVX_CPosition& operator=(const GVX_CPosition&) = default;

    int GetOrderKind() const override { return kind; }
    std::string GetId() const override { return id; }
    std::string GetSymbol() const override { return symbol; }
    bool IsBuy() const override { return buy; }
    std::string GetAccount() const override { return comments; }
    OrderPoint GetEntryPoint() const override;
    double GetCommission() const override { return fees; }
    bool IsFilledAt(const plat::OleDate& /*time*/) const override { return true; }
    // The opening fill again, flagged as an exit: the closing side is a
    // second record (see the order collector).
    OrderPoint GetExitPoint() const override;
    bool IsClosed() const override { return true; }
    bool IsGoodTillCancel() const override { return true; }

    // Program order kind of the closing order, else of the opening one.
    std::int32_t kind = 0;
    // The key the record is stored under, and the pair's other order number.
    std::string id;
    std::string otherId;
    std::string symbol;
    // The opening side was a buy.
    bool buy = false;
    std::string comments;
    plat::OleDate openingTime;
    plat::OleDate closingTime;
    double openingPrice = 0.0;
    double closingPrice = 0.0;
    std::int32_t quantity = 0;
    // The fill's share of the position's fees.
    double fees = 0.0;
};

}  // namespace TRAPI::GVX
