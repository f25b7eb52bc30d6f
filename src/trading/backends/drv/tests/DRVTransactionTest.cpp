/*
 * Checks DRVTransaction as built from a broker order-status record: the entry point and order kind
 * each order type yields, the side and status flags, stop and limit legs, the numbered field
 * texts, and the compact date-time helpers. Position records are checked too: their cell texts,
 * their side and their field-wise equality. MakeRecord and MakePosition build fixed records that
 * each test changes in one or two fields.
 */
#include "trading/backends/drv/DRVTransaction.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "trading/backends/drv/DRVAccount.h"
#include "trading/backends/drv/DRVCompactDateTime.h"
#include "trading/backends/drv/DRVPositionCells.h"

namespace TRAPI::DRV {
namespace {

OrderStatusRecord MakeRecord(const char* type, const char* action, const char* status) {
    OrderStatusRecord record{};
    SetFieldString(record.accountId, "123");
    SetFieldString(record.orderNumber, "1001");
    SetFieldString(record.symbol, "IBM");
    SetFieldString(record.orderType, type);
    SetFieldString(record.action, action);
    SetFieldString(record.displayStatus, status);
    // The fractional quantity shows a split: the entry point keeps 100, while field 23 keeps the
    // text "100.9".
    record.quantity = 100.9;
    record.remainingQuantity = 40;
    record.limitPrice = 11.5;
    record.stopPrice = 9.25;
    record.averageFillPrice = 12.5;
    record.totalCommission = 4.95;
    SetFieldString(record.receivedDateTime, "20090922093015");
    return record;
}

TEST(DRVTransactionTest, TakesItsPointsFromTheRecord) {
    struct Case {
        const char* type;
        double price;
        int kind;
    };
    // Limit orders take the limit price and kind 4, and stop orders the stop price and kind 5. "T"
    // and "X" take the stop price yet kind 0. Every other type, empty included, takes the average
    // fill price with kind 0.
    const Case cases[] = {{"M", 12.5, 0}, {"L", 11.5, 4}, {"S", 9.25, 5}, {"T", 9.25, 0},
                          {"X", 9.25, 0}, {"C", 12.5, 0}, {"", 12.5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const DRVTransaction t(1, 2, "1001", MakeRecord(c.type, "B", "Open"));
        const OrderPoint entry = t.GetEntryPoint();
        EXPECT_EQ(entry.dateTime, plat::OleDate(2009, 9, 22, 9, 30, 15));
        EXPECT_DOUBLE_EQ(entry.price, c.price);
        EXPECT_EQ(entry.quantity, 100);
        EXPECT_EQ(entry.flag, 3);
        // The exit point equals the entry point.
        EXPECT_EQ(t.GetExitPoint(), entry);
        EXPECT_EQ(t.GetOrderKind(), c.kind);
    }
}

TEST(DRVTransactionTest, ReadsSideStatusAndLegs) {
    // The short-sale action is not a buy, and the lowercase "canceled" status still counts as
    // canceled.
    DRVTransaction t(1, 2, "1001", MakeRecord("M", "SS", "canceled"));
    EXPECT_FALSE(t.IsBuy());
    EXPECT_TRUE(t.IsCanceled());
    EXPECT_FALSE(t.IsFilledAt(plat::OleDate()));
    EXPECT_FALSE(t.IsWorking());
    EXPECT_EQ(t.GetId(), "1001");
    EXPECT_EQ(t.GetSymbol(), "IBM");
    EXPECT_DOUBLE_EQ(t.GetCommission(), 4.95);
    // No cancel date-time: 1970-01-01, valid.
    EXPECT_EQ(t.GetOrderTime(), plat::OleDate(1970, 1, 1));
    EXPECT_TRUE(t.GetOrderTime().IsValid());

    EXPECT_FALSE(t.HasStop());
    EXPECT_FALSE(t.HasLimit());
    // A stop leg with a negative price is not taken as a stop.
    t.AttachStopLeg("1002", -1.0);
    EXPECT_FALSE(t.HasStop());
    t.AttachStopLeg("1002", 9.0);
    t.AttachLimitLeg("1003", 14.0);
    EXPECT_TRUE(t.HasStop());
    EXPECT_TRUE(t.HasLimit());
    EXPECT_EQ(t.StopOrderNumber(), "1002");
    // A copy keeps the attached legs with their order numbers and prices.
    const DRVTransaction copy(t);
    EXPECT_DOUBLE_EQ(copy.GetLimitPrice(), 14.0);
    EXPECT_EQ(copy.LimitOrderNumber(), "1003");

    // Fill matching is case-sensitive: "FILLED" counts as filled and "Filled" does not. "BC"
    // counts as a buy.
    EXPECT_TRUE(DRVTransaction(1, 2, "1", MakeRecord("M", "BC", "FILLED")).IsFilledAt(plat::OleDate()));
    EXPECT_TRUE(DRVTransaction(1, 2, "1", MakeRecord("M", "BC", "FILLED")).IsBuy());
    EXPECT_FALSE(DRVTransaction(1, 2, "1", MakeRecord("M", "B", "Filled")).IsFilledAt(plat::OleDate()));
}

TEST(DRVTransactionTest, WritesFieldTexts) {
    OrderStatusRecord record = MakeRecord("L", "B", "Open");
    record.fillCount = 2;
    record.putCall = 'C';
    SetFieldString(record.reportedTime, "20090922093020");
    const DRVTransaction t(987654, 2, "1001", record);
    EXPECT_EQ(t.FieldText(0), "IBM");
    // Field 1 shows the received date-time in its readable form. Price fields such as 4, 24, 25,
    // 40 and 41 carry the "~$+~" markup.
    EXPECT_EQ(t.FieldText(1), "2009-Sep-22 09:30:15");
    EXPECT_EQ(t.FieldText(3), "40");
    EXPECT_EQ(t.FieldText(4), "~$+~11.5");
    EXPECT_EQ(t.FieldText(8), "1001");
    EXPECT_EQ(t.FieldText(21), "B");
    EXPECT_EQ(t.FieldText(23), "100.9");
    EXPECT_EQ(t.FieldText(24), "~$+~11.5");
    EXPECT_EQ(t.FieldText(25), "~$+~9.25");
    EXPECT_EQ(t.FieldText(39), "2");
    EXPECT_EQ(t.FieldText(40), "~$+~12.5");
    EXPECT_EQ(t.FieldText(41), "~$+~4.95");
    EXPECT_EQ(t.FieldText(43), "67");
    EXPECT_EQ(t.GetReportedTime(), "20090922093020");
    // Codes outside the field range give empty text.
    for (const int code : {-1, 46}) {
        EXPECT_EQ(t.FieldText(code), "");
    }
    // No adapter is registered under the session: no last price.
    EXPECT_EQ(DRVTransaction(987654, 2, "1", MakeRecord("M", "B", "Open")).FieldText(4), "");
    EXPECT_EQ(t.FieldText(5), "");
}

TEST(DRVTransactionTest, ReadsAndWritesCompactDateTimes) {
    struct Case {
        const char* text;
        plat::OleDate date;
        const char* shown;
    };
    // A short text fills its missing parts with their first value, so "200912" becomes 2009-12-01.
    // Non-digit parts fall back the same way, and digits past the fourteenth are ignored. Only a
    // full date-time has a shown form.
    const Case cases[] = {
        {"20090922093015", plat::OleDate(2009, 9, 22, 9, 30, 15), "2009-Sep-22 09:30:15"},
        {"2009", plat::OleDate(2009, 1, 1), ""},
        {"", plat::OleDate(1970, 1, 1), ""},
        {"200912", plat::OleDate(2009, 12, 1), ""},
        {"2009xx22", plat::OleDate(2009, 1, 22), ""},
        {"20091231235959123", plat::OleDate(2009, 12, 31, 23, 59, 59), "2009-Dec-31 23:59:59"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseCompactDateTime(c.text), c.date);
        EXPECT_EQ(FormatCompactDateTime(c.text), c.shown);
    }
    // A date that does not exist, such as 31 February, parses as invalid and shows as empty; month
    // 13 also shows as empty.
    EXPECT_FALSE(ParseCompactDateTime("20090231000000").IsValid());
    EXPECT_EQ(FormatCompactDateTime("20090231000000"), "");
    EXPECT_EQ(FormatCompactDateTime("20091301000000"), "");
}

PositionRecord MakePosition(const char* symbol, const char* type, double quantity, double price) {
    PositionRecord p{};
    SetFieldString(p.accountId, "123");
    SetFieldString(p.symbol, symbol);
    SetFieldString(p.description, "A company");
    SetFieldString(p.cusip, "459200101");
    SetFieldString(p.positionType, type);
    p.assetType = 'E';
    p.quantity = quantity;
    p.averagePrice = price;
    p.closePrice = 12.25;
    return p;
}

TEST(DRVTransactionTest, WritesAndComparesPositionRecords) {
    const PositionRecord p = MakePosition("IBM", "LONG", 200, 10.5);
    // Cell codes 1, 3, 5, 7, 8, 9 and 10 read the symbol, description, CUSIP, close price, type,
    // average price and quantity; other codes give empty text.
    EXPECT_EQ(PositionCellText(p, 1), "IBM");
    EXPECT_EQ(PositionCellText(p, 3), "A company");
    EXPECT_EQ(PositionCellText(p, 5), "459200101");
    EXPECT_EQ(PositionCellText(p, 7), "12.25");
    EXPECT_EQ(PositionCellText(p, 8), "LONG");
    EXPECT_EQ(PositionCellText(p, 9), "10.5");
    EXPECT_EQ(PositionCellText(p, 10), "200");
    EXPECT_EQ(PositionCellText(p, 11), "");
    EXPECT_EQ(PositionCellText(p, -1), "");
    // The side is +1 for LONG and -1 for SHORT.
    EXPECT_EQ(PositionSide(p), 1);
    EXPECT_EQ(PositionSide(MakePosition("IBM", "SHORT", 200, 10.5)), -1);

    EXPECT_TRUE(PositionRecordEquals(p, MakePosition("IBM", "LONG", 200, 10.5)));
    PositionRecord other = p;
    other.reserved[0] = 7;  // bytes outside the fields do not count
    EXPECT_TRUE(PositionRecordEquals(p, other));
    // A change in quantity, type or symbol makes the records differ.
    EXPECT_FALSE(PositionRecordEquals(p, MakePosition("IBM", "LONG", 201, 10.5)));
    EXPECT_FALSE(PositionRecordEquals(p, MakePosition("IBM", "SHORT", 200, 10.5)));
    EXPECT_FALSE(PositionRecordEquals(p, MakePosition("IBMX", "LONG", 200, 10.5)));
}

}  // namespace
}  // namespace TRAPI::DRV
