#pragma once

#include <cstdint>
#include <string>

#include "platform/OleDate.h"

namespace TRAPI {

// The codes of Order::GetOrderKind, the same in records, drawn orders, dialogs
// and labels; OrderKindText (foundation/Formatting.h) gives their texts.
enum class OrderKind : std::int32_t {
    Market = 0,           // "MKT"
    MarketOnOpen = 1,     // "MOO"
    MarketOnClose = 2,    // "MOC"
    MarketIfTouched = 3,  // "MIT"
    Limit = 4,            // "LMT"
    Stop = 5,             // "STP"
};

// An order's entry or exit.
struct OrderPoint {
    plat::OleDate dateTime;
    double price = 0.0;
    std::int32_t flag = 0;
    std::int32_t quantity = 0;

    // Note the order: quantity before flag.
    void Set(const plat::OleDate& time, double pointPrice, std::int32_t pointQuantity,
             std::int32_t pointFlag) {
        dateTime = time;
        price = pointPrice;
        quantity = pointQuantity;
        flag = pointFlag;
    }

    // Date-times compare as OleDate does: equal when both are valid at the
    // same moment or both are null.
    bool operator==(const OrderPoint& other) const = default;
};

// One order, position or trade of any back-end, read and changed only through
// these operations and always held by shared pointer. The base bodies are
// what a record without the field answers; a leg argument of 0 selects leg 0
// (trailing the order's own price), any other value leg 1 (trailing its
// protective stop).
class Order {
public:
    virtual ~Order() = default;

    virtual int GetOrderKind() const = 0;
    virtual std::string GetId() const = 0;
    virtual std::string GetSymbol() const = 0;
    virtual bool IsBuy() const = 0;
    virtual std::string GetAccount() const { return std::string(); }
    virtual OrderPoint GetEntryPoint() const = 0;
    virtual bool IsLocal() const { return false; }
    virtual double GetCommission() const = 0;
    virtual bool IsFilledAt(const plat::OleDate& time) const = 0;
    virtual OrderPoint GetExitPoint() const = 0;
    virtual bool IsClosed() const = 0;
    virtual std::string GetDescription() const { return std::string(); }
    virtual bool IsCanceled() const { return false; }
    virtual plat::OleDate GetOrderTime() const { return plat::OleDate(); }
    virtual bool IsGoodTillCancel() const { return true; }
    virtual void SetGoodTillCancel(bool /*goodTillCancel*/) {}
    virtual void SetId(const std::string& /*id*/) {}
    virtual void SetSymbol(const std::string& /*symbol*/) {}
    virtual void SetBuy(bool /*buy*/) {}
    virtual void SetAccount(const std::string& /*account*/) {}
    virtual void SetEntryPoint(const OrderPoint& /*point*/) {}
    virtual void SetLocal(bool /*local*/) {}
    virtual void SetFilled(int /*value*/) {}
    virtual void SetDescription(const std::string& /*description*/) {}
    virtual bool IsOcoMember(int /*value*/) const { return false; }
    virtual void SetCanceled(bool /*canceled*/) {}
    virtual void SetActiveFlag(bool /*active*/) {}
    virtual void Touch(int /*value*/) {}
    virtual void SetOrderTime(const plat::OleDate& /*time*/) {}
    virtual void ApplyBrokerUpdate(int /*first*/, int /*second*/) {}
    virtual bool GetLegBreakEven(int /*leg*/) const { return false; }
    virtual int GetLegKind(int /*leg*/) const { return 0; }
    virtual double GetLegAmount(int /*leg*/) const { return 0.0; }
    virtual void SetLegKind(int /*leg*/, int /*kind*/) {}
    virtual void SetLegAmount(int /*leg*/, double /*amount*/) {}
    virtual int GetLegTimeFrame(int /*leg*/) const { return 0; }
    virtual void SetLegTimeFrame(int /*leg*/, int /*minutes*/) {}
    virtual void SetLegBreakEven(int /*leg*/, bool /*breakEven*/) {}
    // Minutes of the chart the order belongs to; -1 none.
    virtual int GetTimeFrame() const { return 0; }
    virtual void SetTimeFrame(int /*minutes*/) {}
    virtual bool IsWorking() const { return false; }
    virtual void SetHeldLocally(bool /*held*/) {}
    // A "Locally Held Order": the program keeps it until its trigger fires.
    virtual bool IsHeldLocally() const { return false; }
    virtual bool HasStop() const { return GetStopPrice() > 0.0; }
    virtual double GetStopPrice() const { return 0.0; }
    virtual bool HasLimit() const { return GetLimitPrice() > 0.0; }
    virtual double GetLimitPrice() const { return 0.0; }
    virtual bool IsPendingChange() const { return false; }
    virtual void SetPendingChange(bool /*pending*/) {}
    virtual bool IsOco() const { return false; }
    virtual bool IsTrailingStop() const { return false; }
    virtual void SetTrailing(bool /*trailing*/) {}
    // A held stop fires only when a bar of its time frame closes beyond it.
    virtual bool GetCloseConfirm() const { return false; }
    virtual void SetCloseConfirm(bool /*closeConfirm*/) {}
    // The price crossed the stop and the order waits for the bar's close.
    virtual void SetArmed(bool /*armed*/) {}
    virtual bool IsArmed() const { return false; }

protected:
    Order() = default;
    Order(const Order&) = default;
    Order& operator=(const Order&) = default;
};

}  // namespace TRAPI
