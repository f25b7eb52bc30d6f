/*
 * Reads the runtime's order, trade and closed-trade rows into their records and answers the Order
 * queries that need code. Each ReadRow copies named columns one by one through ReadCell, so a
 * failed cell leaves a partly updated record. The order reader also applies the kind rule to the
 * freshly read "BS" and "Side" to decide where an OCO member's price goes. The entry and exit
 * points defined here are built by Point and differ only in time, price and flag.
 */
#include "trading/backends/plyx/PlyxOrderRecords.h"

#include <cctype>

#include "trading/backends/plyx/PlyxTableRows.h"

namespace TRAPI::PLYX {

namespace {

// The flag carried by every entry point built in this file; kClosedExitFlag marks a closed trade's
// exit point.
constexpr std::int32_t kEntryFlag = 1;
constexpr std::int32_t kClosedExitFlag = 6;

OrderPoint Point(const plat::OleDate& time, double price, std::int32_t quantity, std::int32_t flag) {
    OrderPoint point;
    point.Set(time, price, quantity, flag);
    return point;
}

// Exactly one character, in either case: "b" counts, but "Buy" and the empty text do not;
// PLYX_CTrade::IsBuy uses its own test.
bool IsBuyText(const std::string& bs) {
    return bs.size() == 1 && std::toupper(static_cast<unsigned char>(bs[0])) == 'B';
}

bool IsSellText(const std::string& bs) {
    return bs.size() == 1 && std::toupper(static_cast<unsigned char>(bs[0])) == 'S';
}

// A buy above the market with "Side" 1 or a sell below it with -1 is a stop;
// the mirrored pairs are limits; anything unknown counts as a stop.
int KindOf(const std::string& bs, std::int32_t side) {
    // An empty "BS" or a "Side" of 0 matches neither pair and so gives Stop.
    if ((IsSellText(bs) && side == 1) || (IsBuyText(bs) && side == -1)) {
        return static_cast<int>(OrderKind::Limit);
    }
    return static_cast<int>(OrderKind::Stop);
}

}  // namespace

int PLYX_Order::GetOrderKind() const {
    return KindOf(BS, Side);
}

bool PLYX_Order::IsBuy() const {
    return IsBuyText(BS);
}

OrderPoint PLYX_Order::GetEntryPoint() const {
    return Point(Time, Rate, Lot, kEntryFlag);
}

void PLYX_Order::ReadRow(const std::shared_ptr<PLYXRT::PlyxRow>& rowObject) {
    if (!rowObject) {
        return;
    }
    const PLYXRT::PlyxRow& row = *rowObject;
    ReadCell(row, "OrderID", OrderID);
    ReadCell(row, "RequestID", RequestID);
    ReadCell(row, "AccountID", AccountID);
    ReadCell(row, "AccountName", AccountName);
    ReadCell(row, "Type", Type);
    ReadCell(row, "Status", Status);
    ReadCell(row, "StatusCaption", StatusCaption);
    ReadCell(row, "Instrument", Instrument);
    ReadCell(row, "Lot", Lot);
    ReadCell(row, "AmountK", AmountK);
    ReadCell(row, "Rate", Rate);
    ReadCell(row, "SellRate", SellRate);
    ReadCell(row, "BuyRate", BuyRate);
    ReadCell(row, "TradeID", TradeID);
    ReadCell(row, "OfferID", OfferID);
    ReadCell(row, "BS", BS);
    ReadCell(row, "Side", Side);
    ReadCell(row, "OCOBulkID", OCOBulkID);
    // A member of an OCO group is a plain entry order whose own price is its
    // "Stop" column: the stop member's goes to the stop, the limit member's
    // to the limit, and the other side is filled from the partner.
    const bool stopKind = KindOf(BS, Side) == static_cast<int>(OrderKind::Stop);
    // A 0 or negative id means no group, and both columns are read as they are.
    if (OCOBulkID < 1) {
        ReadCell(row, "Stop", Stop);
        ReadCell(row, "Limit", Limit);
    } else if (stopKind) {
        // In a group only one of Stop and Limit is read; the other keeps the value the record
        // already had.
        ReadCell(row, "Stop", Stop);
    } else {
        // The limit member's price also sits in the "Stop" column, so it is stored into Limit.
        ReadCell(row, "Stop", Limit);
    }
    ReadCell(row, "Stage", Stage);
    ReadCell(row, "Time", Time);
    ReadCell(row, "IsBuy", IsBuyColumn);
    ReadCell(row, "IsEntryOrder", IsEntryOrder);
    ReadCell(row, "StatusCode", StatusCode);
    ReadCell(row, "IsConditionalOrder", IsConditionalOrder);
    ReadCell(row, "AtMarket", AtMarket);
    ReadCell(row, "TrlMinMove", TrlMinMove);
    ReadCell(row, "TrlRate", TrlRate);
    ReadCell(row, "Distance", Distance);
    ReadCell(row, "GTC", GTC);
    ReadCell(row, "Kind", Kind);
    ReadCell(row, "QTXT", QTXT);
    // Next, OrderID goes into OcoStopOrderID or OcoLimitOrderID by kind, and the other id is kept.
    // Reading stop row "A" and then limit row "B" into one record leaves the ids "A" and "B" and
    // OrderID "B". Orders outside a group also fill one of the two.
    if (OCOBulkID > 0) {
        InOcoGroup = true;
    }
    (stopKind ? OcoStopOrderID : OcoLimitOrderID) = OrderID;
}

bool PLYX_Trade::IsBuy() const {
    return IsBuyText(BS);
}

OrderPoint PLYX_Trade::GetEntryPoint() const {
    return Point(Time, Open, Lot, kEntryFlag);
}

// Unlike the order reader, there is no OCO branch: "Stop" and "Limit" go straight to their own
// fields.
void PLYX_Trade::ReadRow(const std::shared_ptr<PLYXRT::PlyxRow>& rowObject) {
    if (!rowObject) {
        return;
    }
    const PLYXRT::PlyxRow& row = *rowObject;
    ReadCell(row, "TradeID", TradeID);
    ReadCell(row, "AccountID", AccountID);
    ReadCell(row, "AccountName", AccountName);
    ReadCell(row, "OfferID", OfferID);
    ReadCell(row, "Instrument", Instrument);
    ReadCell(row, "Lot", Lot);
    ReadCell(row, "AmountK", AmountK);
    ReadCell(row, "BS", BS);
    ReadCell(row, "Open", Open);
    ReadCell(row, "Close", Close);
    ReadCell(row, "Stop", Stop);
    ReadCell(row, "UntTrlMove", UntTrlMove);
    ReadCell(row, "Limit", Limit);
    ReadCell(row, "PL", PL);
    ReadCell(row, "GrossPL", GrossPL);
    ReadCell(row, "Com", Com);
    ReadCell(row, "Int", Int);
    ReadCell(row, "Time", Time);
    ReadCell(row, "IsBuy", IsBuyColumn);
    ReadCell(row, "Kind", Kind);
    ReadCell(row, "QuoteID", QuoteID);
    ReadCell(row, "OpenOrderID", OpenOrderID);
    ReadCell(row, "OpenOrderReqID", OpenOrderReqID);
    ReadCell(row, "QTXT", QTXT);
}

OrderPoint PLYX_CTrade::GetEntryPoint() const {
    return Point(OpenTime, Open, Lot, kEntryFlag);
}

// ReadRow reads CloseTime and Close, but neither point uses them; only the flag tells the two
// points apart.
OrderPoint PLYX_CTrade::GetExitPoint() const {
    return Point(OpenTime, Open, Lot, kClosedExitFlag);
}

// OQTXT and CQTXT read here are the two texts that GetAccount joins with " | ".
void PLYX_CTrade::ReadRow(const std::shared_ptr<PLYXRT::PlyxRow>& rowObject) {
    if (!rowObject) {
        return;
    }
    const PLYXRT::PlyxRow& row = *rowObject;
    ReadCell(row, "TradeID", TradeID);
    ReadCell(row, "AccountID", AccountID);
    ReadCell(row, "AccountName", AccountName);
    ReadCell(row, "OfferID", OfferID);
    ReadCell(row, "Instrument", Instrument);
    ReadCell(row, "Lot", Lot);
    ReadCell(row, "AmountK", AmountK);
    ReadCell(row, "BS", BS);
    ReadCell(row, "Open", Open);
    ReadCell(row, "Close", Close);
    ReadCell(row, "PL", PL);
    ReadCell(row, "GrossPL", GrossPL);
    ReadCell(row, "OpenTime", OpenTime);
    ReadCell(row, "CloseTime", CloseTime);
    ReadCell(row, "Kind", Kind);
    ReadCell(row, "OpenOrderID", OpenOrderID);
    ReadCell(row, "OpenOrderReqID", OpenOrderReqID);
    ReadCell(row, "CloseOrderID", CloseOrderID);
    ReadCell(row, "CloseOrderReqID", CloseOrderReqID);
    ReadCell(row, "OQTXT", OQTXT);
    ReadCell(row, "CQTXT", CQTXT);
}

}  // namespace TRAPI::PLYX
