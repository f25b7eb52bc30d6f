// The forex order, trade and closed-trade records: reading rows, the kind
// and side rules, OCO members, legs and copies.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/ComError.h"
#include "trading/backends/plyx/PlyxOrderRecords.h"
#include "trading/backends/plyx/runtime/PlyxRuntime.h"
#include "trading/backends/plyx/tests/PlyxOrderRows.h"

namespace plyx_test {
namespace {

using PLYXRT::PlyxCell;
using TRAPI::OrderKind;
using TRAPI::PLYX::PLYX_CTrade;
using TRAPI::PLYX::PLYX_Order;
using TRAPI::PLYX::PLYX_Trade;

// Each case sets only BS and Side. Kind 5 comes when the side's sign agrees with the letter (B
// with 1, S with -1) and kind 4 when it disagrees, whatever the letter's case. A zero side, an
// empty letter or an unknown letter gives 5 and is never a buy, while "b" is a buy.
TEST(PlyxOrderRecord, KindFollowsSideAndBuySell) {
    struct Case {
        const char* bs;
        int side;
        int kind;
        bool buy;
    };
    const Case cases[] = {
        {"B", 1, 5, true},  {"S", -1, 5, false}, {"S", 1, 4, false}, {"B", -1, 4, true},
        {"b", -1, 4, true}, {"s", 1, 4, false},  {"S", 0, 5, false}, {"", 1, 5, false},
        {"X", -1, 5, false},
    };
    for (const Case& c : cases) {
        PLYX_Order order;
        order.BS = c.bs;
        order.Side = c.side;
        EXPECT_EQ(order.GetOrderKind(), c.kind) << c.bs << ' ' << c.side;
        EXPECT_EQ(order.IsBuy(), c.buy) << c.bs;
    }
}

// With OCOBulkID 0 both the Stop and Limit columns land in their own fields. "B" with side 1 is
// kind 5, which is why the stop id, not the limit id, is filled.
TEST(PlyxOrderRecord, PlainOrderReadsEveryColumnAndKeepsStopAndLimit) {
    PLYX_Order order;
    order.ReadRow(Row(OrderCells("41", "B", 1, 0, 1.2200, 1.2600)));
    EXPECT_EQ(order.GetId(), "41");
    EXPECT_EQ(order.GetSymbol(), "EUR/USD");
    EXPECT_EQ(order.RequestID, "R41");
    EXPECT_EQ(order.Lot, 20000);
    EXPECT_DOUBLE_EQ(order.GetStopPrice(), 1.2200);
    EXPECT_DOUBLE_EQ(order.GetLimitPrice(), 1.2600);
    EXPECT_FALSE(order.InOcoGroup);
    EXPECT_FALSE(order.IsOco());
    EXPECT_EQ(order.OcoStopOrderID, "41");  // a stop order names itself
    EXPECT_TRUE(order.OcoLimitOrderID.empty());
    EXPECT_EQ(order.GetAccount(), "note");
    EXPECT_TRUE(order.IsBuyColumn);
    EXPECT_EQ(order.GTC, "GTC");
    // The entry point carries the row's Time, Rate (1.2345) and Lot (20000) with flag 1. The exit
    // point equals a default OrderPoint.
    const TRAPI::OrderPoint entry = order.GetEntryPoint();
    EXPECT_EQ(entry.dateTime, plat::OleDate(2026, 12, 14, 9, 30, 0));
    EXPECT_DOUBLE_EQ(entry.price, 1.2345);
    EXPECT_EQ(entry.quantity, 20000);
    EXPECT_EQ(entry.flag, 1);
    EXPECT_EQ(order.GetExitPoint(), TRAPI::OrderPoint());
    EXPECT_FALSE(order.IsFilledAt(plat::OleDate()));
    EXPECT_FALSE(order.IsClosed());
}

// A nonzero OCOBulkID (3) puts the order in a group. "S" with side 1 is kind 4, so the Stop
// column's 1.25 goes to Limit and the Limit column's 9.99 is not used.
TEST(PlyxOrderRecord, OcoMemberTakesItsOwnPriceFromTheStopColumn) {
    // A sell limit member: its "Stop" column is its limit; the record's own
    // stop stays as it was.
    PLYX_Order limitMember;
    limitMember.Stop = 1.1000;
    limitMember.ReadRow(Row(OrderCells("52", "S", 1, 3, 1.25, 9.99)));
    EXPECT_DOUBLE_EQ(limitMember.Limit, 1.25);
    EXPECT_DOUBLE_EQ(limitMember.Stop, 1.1000);
    EXPECT_TRUE(limitMember.InOcoGroup);
    EXPECT_TRUE(limitMember.IsOco());
    EXPECT_EQ(limitMember.OcoLimitOrderID, "52");
    EXPECT_TRUE(limitMember.OcoStopOrderID.empty());

    // A stop member keeps the limit its partner gave it.
    PLYX_Order stopMember;
    stopMember.Limit = 1.3000;
    // "S" with side -1 is kind 5: the Stop column's 1.15 becomes Stop, and the Limit column is
    // skipped, so the preset 1.3000 survives.
    stopMember.ReadRow(Row(OrderCells("53", "S", -1, 3, 1.15, 9.99)));
    EXPECT_DOUBLE_EQ(stopMember.Stop, 1.15);
    EXPECT_DOUBLE_EQ(stopMember.Limit, 1.3000);
    EXPECT_EQ(stopMember.OcoStopOrderID, "53");

    // Leaving the group is never read back into the flag.
    stopMember.ReadRow(Row(OrderCells("53", "S", -1, 0, 1.15, 0.0)));
    EXPECT_TRUE(stopMember.InOcoGroup);
}

// Leg settings and the mark are not read from rows, so rereading, even with a null row, leaves
// them as set. An untouched leg 0 shows kind 0 and time frame -1.
TEST(PlyxOrderRecord, RereadKeepsLegsAndCopiesKeepEverything) {
    PLYX_Order order;
    EXPECT_EQ(order.GetLegTimeFrame(0), -1);
    EXPECT_EQ(order.GetLegTimeFrame(1), -1);
    order.SetLegKind(1, 3);
    order.SetLegAmount(1, 12.5);
    order.SetLegTimeFrame(7, 15);  // any leg number but 0 is leg 1
    order.SetLegBreakEven(1, true);
    order.SetMarked(true);
    order.ReadRow(Row(OrderCells("41", "S", 1, 3, 1.25, 0.0)));
    order.ReadRow(nullptr);
    EXPECT_EQ(order.GetLegKind(1), 3);
    EXPECT_DOUBLE_EQ(order.GetLegAmount(1), 12.5);
    EXPECT_EQ(order.GetLegTimeFrame(1), 15);
    EXPECT_TRUE(order.GetLegBreakEven(1));
    EXPECT_EQ(order.GetLegKind(0), 0);
    EXPECT_TRUE(order.IsMarked());

    // Set after the last read, so the checks below show the copies carry the field as stored.
    // OcoLimitOrderID is still "41" from the kind-4 read.
    order.OcoStopOrderID = "42";
    const PLYX_Order copy = order;
    PLYX_Order assigned;
    assigned = order;
    // The cast gives the initializer list a single element type, so the copy-constructed and the
    // assigned record go through the same checks.
    for (const PLYX_Order* other : {&copy, static_cast<const PLYX_Order*>(&assigned)}) {
        EXPECT_EQ(other->QTXT, "note");
        EXPECT_EQ(other->GetLegKind(1), 3);
        EXPECT_TRUE(other->InOcoGroup);
        EXPECT_EQ(other->OcoStopOrderID, "42");
        EXPECT_EQ(other->OcoLimitOrderID, "41");
        EXPECT_TRUE(other->IsMarked());
    }
}

// With "Rate" removed, ReadRow throws partway. AmountK (20) is already stored, Rate keeps its
// preset 7.0 and the later BS stays empty, so nothing read before the failure is undone.
TEST(PlyxOrderRecord, AFailingCellKeepsWhatWasReadBeforeIt) {
    std::map<std::string, PlyxCell> cells = OrderCells("41", "B", 1, 0, 1.2, 1.3);
    cells.erase("Rate");
    PLYX_Order order;
    order.Rate = 7.0;
    EXPECT_THROW(order.ReadRow(Row(cells)), plat::ComError);
    EXPECT_EQ(order.AmountK, 20);
    EXPECT_DOUBLE_EQ(order.Rate, 7.0);
    EXPECT_TRUE(order.BS.empty());
}

// Lower-case "b" makes a buy here, and the kind is 0. The entry price comes from Open (110.25),
// exit and entry points are equal, and IsFilledAt is true even for a default date.
TEST(PlyxTradeRecord, OneLegAnsweredForEitherLegNumber) {
    PLYX_Trade trade;
    EXPECT_EQ(trade.GetLegTimeFrame(0), -1);
    trade.ReadRow(Row(TradeCells("b")));
    EXPECT_TRUE(trade.IsBuy());
    EXPECT_EQ(trade.GetOrderKind(), 0);
    EXPECT_DOUBLE_EQ(trade.GetStopPrice(), 109.5);
    EXPECT_DOUBLE_EQ(trade.GetLimitPrice(), 111.0);
    EXPECT_EQ(trade.OpenOrderID, "41");
    EXPECT_TRUE(trade.IsFilledAt(plat::OleDate()));
    EXPECT_EQ(trade.GetExitPoint(), trade.GetEntryPoint());
    EXPECT_DOUBLE_EQ(trade.GetEntryPoint().price, 110.25);

    trade.SetLegAmount(0, 4.5);
    trade.SetLegKind(1, 9);  // the kind changes only through SetLegKindValue
    EXPECT_EQ(trade.GetLegKind(0), 0);
    // After this call both leg numbers report kind 2, because a trade holds one set of leg values.
    trade.SetLegKindValue(5, 2, 5);
    trade.SetLegTimeFrame(1, 60);
    EXPECT_DOUBLE_EQ(trade.GetLegAmount(1), 4.5);
    EXPECT_EQ(trade.GetLegKind(0), 2);
    EXPECT_EQ(trade.GetLegKind(1), 2);
    EXPECT_EQ(trade.GetLegTimeFrame(0), 60);
    // A stop rate of zero counts as no stop.
    trade.SetStopRate(0.0);
    EXPECT_FALSE(trade.HasStop());
}

// An empty BS makes a sell. The account text joins OQTXT "a" and an empty CQTXT as "a | ". The row
// has no Stop column and the stop price reads 0. The exit point matches the entry point except for
// its flag (6 against 1).
TEST(PlyxClosedTradeRecord, SidesAccountTextAndPoints) {
    PLYX_CTrade closed;
    closed.ReadRow(Row({{"TradeID", std::string("T9")},       {"AccountID", std::string("1001")},
                        {"AccountName", std::string("demo")}, {"OfferID", std::string("1")},
                        {"Instrument", std::string("EUR/USD")}, {"Lot", std::int32_t{10000}},
                        {"AmountK", std::int32_t{10}},        {"BS", std::string()},
                        {"Open", 1.2},                        {"Close", 1.21},
                        {"PL", 10.0},                         {"GrossPL", 10.0},
                        {"OpenTime", plat::OleDate(2026, 12, 14, 8, 0, 0)},
                        {"CloseTime", plat::OleDate(2026, 12, 14, 9, 0, 0)},
                        {"Kind", std::string("M")},           {"OpenOrderID", std::string("41")},
                        {"OpenOrderReqID", std::string("R41")}, {"CloseOrderID", std::string("44")},
                        {"CloseOrderReqID", std::string("R44")}, {"OQTXT", std::string("a")},
                        {"CQTXT", std::string()}}));
    EXPECT_FALSE(closed.IsBuy());
    EXPECT_EQ(closed.GetAccount(), "a | ");
    EXPECT_TRUE(closed.IsClosed());
    EXPECT_EQ(closed.GetStopPrice(), 0.0);
    TRAPI::OrderPoint exit = closed.GetExitPoint();
    EXPECT_EQ(exit.flag, 6);
    exit.flag = 1;
    EXPECT_EQ(exit, closed.GetEntryPoint());

    closed.BS = "b";  // only an upper-case B is a buy here
    EXPECT_FALSE(closed.IsBuy());
    closed.BS = "B";
    EXPECT_TRUE(closed.IsBuy());
}

}  // namespace
}  // namespace plyx_test
