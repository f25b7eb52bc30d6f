#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/OleDate.h"
#include "trading/Order.h"

namespace PLYXRT {
class PlyxRow;
}

namespace TRAPI::PLYX {

// The forex back-end's mirrors of the runtime's "Orders", "Trades" and
// "Closed Trades" rows. Plain values: the back-end's caches hold them by value
// under the cache's own lock and hand shared copies to the rest of the
// program, which sees them only through Order. A field named after a column
// holds that column as the runtime gives it; the table fetch and the event
// handlers then turn "Lot" from units into lots and the times into UTC.
//
// ReadRow fills the record from one row; a null row changes nothing, and
// fields the reader does not read (the legs, the OCO fields) keep their
// values, so a record read again keeps what the program gave it. A cell that
// cannot be read throws the runtime's plat::ComError; the fields read before
// it keep their new values.
//
// A leg number of 0 selects leg 0, any other value leg 1. Leg 1 carries the
// automatic trailing of the stop; a leg's kind 0 means no trailing and its
// time frame (index) is the minutes of the series the trailing follows.

// A working order ("Orders" row). The two orders of an OCO pair are cached as
// one record: the stop member's id and price, and the limit member's.
class PLYX_Order : public Order {
public:
    PLYX_Order() = default;
    PLYX_Order(const PLYX_Order&) = default;
    PLYX_Order& operator=(const PLYX_Order&) = default;

    // 5 (stop) for a buy with "Side" 1 or a sell with "Side" -1, 4 (limit)
    // for a sell with 1 or a buy with -1, 5 for anything else.
    int GetOrderKind() const override;
    std::string GetId() const override { return OrderID; }
    std::string GetSymbol() const override { return Instrument; }
    // "BS" is "B", letter case ignored.
    bool IsBuy() const override;
    // The order's custom text stands where an order shows its account.
    std::string GetAccount() const override { return QTXT; }
    OrderPoint GetEntryPoint() const override;
    bool IsLocal() const override { return false; }
    double GetCommission() const override { return 0.0; }
    bool IsFilledAt(const plat::OleDate& /*time*/) const override { return false; }
    OrderPoint GetExitPoint() const override { return OrderPoint(); }
    bool IsClosed() const override { return false; }
    bool GetLegBreakEven(int leg) const override { return LegActive[Slot(leg)]; }
    int GetLegKind(int leg) const override { return LegKind[Slot(leg)]; }
    double GetLegAmount(int leg) const override { return LegPrice[Slot(leg)]; }
    void SetLegKind(int leg, int kind) override { LegKind[Slot(leg)] = kind; }
    void SetLegAmount(int leg, double price) override { LegPrice[Slot(leg)] = price; }
    int GetLegTimeFrame(int leg) const override { return LegIndex[Slot(leg)]; }
    void SetLegTimeFrame(int leg, int index) override { LegIndex[Slot(leg)] = index; }
    void SetLegBreakEven(int leg, bool active) override { LegActive[Slot(leg)] = active; }
    double GetStopPrice() const override { return Stop; }
    double GetLimitPrice() const override { return Limit; }
    // A member of an OCO group.
    bool IsOco() const override { return InOcoGroup; }

    virtual void SetStopRate(double rate) { Stop = rate; }
    virtual void SetLimitRate(double rate) { Limit = rate; }

    // The account window's mark of the row; copied with the record, kept by
    // ReadRow.
    bool IsMarked() const { return Marked; }
    void SetMarked(bool marked) { Marked = marked; }

    void ReadRow(const std::shared_ptr<PLYXRT::PlyxRow>& row);

    static int Slot(int leg) { return leg == 0 ? 0 : 1; }

    bool Marked = false;
    std::int32_t LegKind[2] = {0, 0};
    double LegPrice[2] = {0.0, 0.0};
    std::int32_t LegIndex[2] = {-1, -1};
    bool LegActive[2] = {false, false};
    // Set once a row read had an "OCOBulkID" above 0; never cleared by a read.
    bool InOcoGroup = false;
    // The stop member of the pair (the order itself when it is a stop order)
    // and the limit member (the order itself otherwise).
    std::string OcoStopOrderID;
    std::string OcoLimitOrderID;
    std::string OrderID;
    std::string RequestID;
    std::string AccountID;
    std::string AccountName;
    std::string Type;
    std::string Status;
    std::string StatusCaption;
    std::string Instrument;
    std::int32_t Lot = 0;
    std::int32_t AmountK = 0;
    // The order's own price.
    double Rate = 0.0;
    double SellRate = 0.0;
    double BuyRate = 0.0;
    std::string TradeID;
    std::string OfferID;
    // "B" buy, "S" sell.
    std::string BS;
    double Stop = 0.0;
    double Limit = 0.0;
    std::string Stage;
    // Compared with 1 and -1 by the kind rule.
    std::int32_t Side = 0;
    plat::OleDate Time;
    // The "IsBuy" column (the name IsBuy is the side's operation).
    bool IsBuyColumn = false;
    bool IsEntryOrder = false;
    std::int32_t StatusCode = 0;
    bool IsConditionalOrder = false;
    std::string AtMarket;
    std::int32_t TrlMinMove = 0;
    double TrlRate = 0.0;
    std::int32_t Distance = 0;
    std::string GTC;
    std::string Kind;
    // The order's custom text.
    std::string QTXT;
    // Above 0 for a member of an OCO group.
    std::int32_t OCOBulkID = 0;
};

// An open trade ("Trades" row). It has one program-side leg, answered for
// either leg number.
class PLYX_Trade : public Order {
public:
    PLYX_Trade() = default;
    PLYX_Trade(const PLYX_Trade&) = default;
    PLYX_Trade& operator=(const PLYX_Trade&) = default;

    int GetOrderKind() const override { return 0; }
    std::string GetId() const override { return TradeID; }
    std::string GetSymbol() const override { return Instrument; }
    bool IsBuy() const override;
    std::string GetAccount() const override { return QTXT; }
    OrderPoint GetEntryPoint() const override;
    bool IsLocal() const override { return false; }
    double GetCommission() const override { return 0.0; }
    bool IsFilledAt(const plat::OleDate& /*time*/) const override { return true; }
    OrderPoint GetExitPoint() const override { return GetEntryPoint(); }
    bool IsClosed() const override { return false; }
    bool GetLegBreakEven(int /*leg*/) const override { return LegActive; }
    int GetLegKind(int /*leg*/) const override { return LegKind; }
    double GetLegAmount(int /*leg*/) const override { return LegPrice; }
    // The kind is set only through SetLegKindValue.
    void SetLegKind(int /*leg*/, int /*kind*/) override {}
    void SetLegAmount(int /*leg*/, double price) override { LegPrice = price; }
    int GetLegTimeFrame(int /*leg*/) const override { return LegIndex; }
    void SetLegTimeFrame(int /*leg*/, int index) override { LegIndex = index; }
    void SetLegBreakEven(int /*leg*/, bool active) override { LegActive = active; }
    double GetStopPrice() const override { return Stop; }
    double GetLimitPrice() const override { return Limit; }

    virtual void SetStopRate(double rate) { Stop = rate; }
    virtual void SetLimitRate(double rate) { Limit = rate; }
    // Sets the leg's kind; the first and third arguments are not used.
    virtual void SetLegKindValue(int /*leg*/, int kind, int /*unused*/) { LegKind = kind; }

    // The account window's mark of the row; copied with the record, kept by
    // ReadRow.
    bool IsMarked() const { return Marked; }
    void SetMarked(bool marked) { Marked = marked; }

    void ReadRow(const std::shared_ptr<PLYXRT::PlyxRow>& row);

    bool Marked = false;
    bool LegActive = false;
    std::int32_t LegIndex = -1;
    std::int32_t LegKind = 0;
    double LegPrice = 0.0;
    std::string TradeID;
    std::string AccountID;
    std::string AccountName;
    std::string OfferID;
    std::string Instrument;
    std::int32_t Lot = 0;
    std::int32_t AmountK = 0;
    std::string BS;
    // The opening rate.
    double Open = 0.0;
    double Close = 0.0;
    double Stop = 0.0;
    double UntTrlMove = 0.0;
    double Limit = 0.0;
    double PL = 0.0;
    double GrossPL = 0.0;
    double Com = 0.0;
    double Int = 0.0;
    // When the trade opened.
    plat::OleDate Time;
    // The "IsBuy" column.
    bool IsBuyColumn = false;
    std::string Kind;
    std::string QuoteID;
    std::string OpenOrderID;
    std::string OpenOrderReqID;
    std::string QTXT;
};

// A closed trade ("Closed Trades" row).
class PLYX_CTrade : public Order {
public:
    PLYX_CTrade() = default;
    PLYX_CTrade(const PLYX_CTrade&) = default;
    PLYX_CTrade& operator=(const PLYX_CTrade&) = default;

    int GetOrderKind() const override { return 0; }
    std::string GetId() const override { return TradeID; }
    std::string GetSymbol() const override { return Instrument; }
    // The first character of "BS" is an upper-case B.
    bool IsBuy() const override { return !BS.empty() && BS.front() == 'B'; }
    // The custom texts of the opening and the closing order.
    std::string GetAccount() const override { return OQTXT + " | " + CQTXT; }
    OrderPoint GetEntryPoint() const override;
    bool IsLocal() const override { return false; }
    double GetCommission() const override { return 0.0; }
    bool IsFilledAt(const plat::OleDate& /*time*/) const override { return true; }
    // The opening again, flagged as an exit.
    OrderPoint GetExitPoint() const override;
    bool IsClosed() const override { return true; }

    // The account window's mark of the row; copied with the record, kept by
    // ReadRow.
    bool IsMarked() const { return Marked; }
    void SetMarked(bool marked) { Marked = marked; }

    void ReadRow(const std::shared_ptr<PLYXRT::PlyxRow>& row);

    bool Marked = false;
    std::string TradeID;
    std::string AccountID;
    std::string AccountName;
    std::string OfferID;
    std::string Instrument;
    std::int32_t Lot = 0;
    std::int32_t AmountK = 0;
    std::string BS;
    double Open = 0.0;
    double Close = 0.0;
    double PL = 0.0;
    double GrossPL = 0.0;
    plat::OleDate OpenTime;
    plat::OleDate CloseTime;
    std::string Kind;
    std::string OpenOrderID;
    std::string OpenOrderReqID;
    std::string CloseOrderID;
    std::string CloseOrderReqID;
    std::string OQTXT;
    std::string CQTXT;
};

// The legs an order's record must carry once the runtime reports the order
// or its trade; kept by the back-end under the order's id.
struct TrailRecord {
    std::int32_t LegKind[2] = {0, 0};
    std::int32_t LegIndex[2] = {-1, -1};
    double LegPrice[2] = {0.0, 0.0};
    bool LegActive[2] = {false, false};
    // Set once the legs were copied onto the record.
    bool Applied = false;
};

// The stop and limit to attach once the runtime reports a new order (entry
// orders) or its trade (market orders); a rate of 0 is none.
struct PendingStopLimit {
    double LimitRate = 0.0;
    double StopRate = 0.0;
    bool FromMarketOrder = false;
};

}  // namespace TRAPI::PLYX
