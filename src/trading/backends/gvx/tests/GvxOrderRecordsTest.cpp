/*
 * Unit tests for the GVX order, position and closed-position records, checked mostly through the
 * TRAPI::Order base reference so the answers come from that interface. They check how a stop price
 * and the trailing flag combine, how each record type stores its legs, and what entry and exit
 * points and fill state each type reports. The archive tests store a GVX_Position, load it into a
 * second record, and check field by field. They also check that a truncated or malformed archive
 * throws and leaves the target record as it was.
 */
#include "trading/backends/gvx/GvxOrderRecords.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/Archive.h"

namespace {

using TRAPI::Order;
using TRAPI::GVX::GVX_CPosition;
using TRAPI::GVX::GVX_Order;
using TRAPI::GVX::GVX_Position;

TEST(GvxOrderRecord, StopAndTrailingFollowTheStopPrice) {
    struct Case {
        double stopPrice;
        bool trailing;
        bool hasStop;
        bool trailingStop;
    };
    // A zero stop price means no stop even when trailing is set, and a trailing stop needs both a
    // nonzero stop price and the trailing flag.
    const Case cases[] = {{0.0, true, false, false}, {1.5, true, true, true}, {1.5, false, true, false}};
    for (const Case& c : cases) {
        GVX_Order order;
        order.SetStopPrice(c.stopPrice);
        order.SetTrailing(c.trailing);
        const Order& asOrder = order;
        EXPECT_EQ(asOrder.HasStop(), c.hasStop) << c.stopPrice;
        EXPECT_EQ(asOrder.IsTrailingStop(), c.trailingStop) << c.stopPrice << " " << c.trailing;
    }
}

TEST(GvxOrderRecord, KeepsItsTwoLegsApartAndHasNoExit) {
    GVX_Order order;
    order.entryTime = plat::OleDate(2024, 5, 2, 10, 15);
    order.entryPrice = 4200.25;
    order.quantity = 3;
    Order& asOrder = order;
    // Each leg setting goes to only one leg: kind to leg 0, amount and time frame to leg 1. The
    // getters then show the untouched leg keeps its defaults: kind 0, amount 0.0, time frame -1
    // and break-even false.
    asOrder.SetLegKind(0, 2);
    asOrder.SetLegAmount(1, 7.5);
    asOrder.SetLegTimeFrame(1, 15);
    asOrder.SetLegBreakEven(0, true);
    EXPECT_EQ(asOrder.GetLegKind(0), 2);
    EXPECT_EQ(asOrder.GetLegKind(1), 0);
    EXPECT_EQ(asOrder.GetLegAmount(0), 0.0);
    EXPECT_EQ(asOrder.GetLegAmount(1), 7.5);
    EXPECT_EQ(asOrder.GetLegTimeFrame(0), -1);
    EXPECT_EQ(asOrder.GetLegTimeFrame(1), 15);
    EXPECT_TRUE(asOrder.GetLegBreakEven(0));
    EXPECT_FALSE(asOrder.GetLegBreakEven(1));

    const TRAPI::OrderPoint entry = asOrder.GetEntryPoint();
    EXPECT_EQ(entry.dateTime, order.entryTime);
    EXPECT_EQ(entry.price, 4200.25);
    EXPECT_EQ(entry.quantity, 3);
    // The entry point carries flag 1. The exit date reads as a raw 0.0, and the order is not
    // filled even at a date far in the future.
    EXPECT_EQ(entry.flag, 1);
    EXPECT_EQ(asOrder.GetExitPoint().dateTime.Raw(), 0.0);
    EXPECT_FALSE(asOrder.IsFilledAt(plat::OleDate(2030, 1, 1)));

    asOrder.SetGoodTillCancel(true);
    EXPECT_TRUE(asOrder.IsGoodTillCancel());
    asOrder.SetGoodTillCancel(false);
    EXPECT_FALSE(asOrder.IsGoodTillCancel());
}

TEST(GvxPositionRecord, AnswersItsOneLegForEitherNumberAndClosesByCount) {
    GVX_Position position;
    Order& asOrder = position;
    // A position has one leg, so a write through leg 1 is read back through leg 0, and a write
    // through leg 0 is read back through leg 1.
    asOrder.SetLegAmount(1, 12.0);
    asOrder.SetLegKind(0, 3);
    EXPECT_EQ(asOrder.GetLegAmount(0), 12.0);
    EXPECT_EQ(asOrder.GetLegKind(1), 3);
    EXPECT_FALSE(asOrder.IsClosed());
    // Closing depends only on closedCount becoming nonzero.
    position.closedCount = 1;
    EXPECT_TRUE(asOrder.IsClosed());
    // With no extra setup, a position reports filled at a default date and good-till-cancel.
    EXPECT_TRUE(asOrder.IsFilledAt(plat::OleDate()));
    EXPECT_TRUE(asOrder.IsGoodTillCancel());
    position.time = plat::OleDate(2024, 1, 3, 8, 0);
    position.price = 101.5;
    position.quantity = 2;
    EXPECT_EQ(asOrder.GetEntryPoint().flag, 1);
    // The exit point takes flag 3 and the position's own price.
    EXPECT_EQ(asOrder.GetExitPoint().flag, 3);
    EXPECT_EQ(asOrder.GetExitPoint().price, 101.5);
}

TEST(GvxClosedPositionRecord, ShowsTheOpeningFillOnBothPoints) {
    GVX_CPosition closed;
    closed.openingTime = plat::OleDate(2024, 2, 1, 9, 0);
    closed.closingTime = plat::OleDate(2024, 2, 1, 11, 0);
    closed.openingPrice = 10.0;
    closed.closingPrice = 12.0;
    closed.quantity = 4;
    const Order& asOrder = closed;
    const TRAPI::OrderPoint entry = asOrder.GetEntryPoint();
    const TRAPI::OrderPoint exit = asOrder.GetExitPoint();
    // Opening and closing times and prices differ, yet entry and exit report the same time and
    // price.
    EXPECT_EQ(entry.dateTime, exit.dateTime);
    EXPECT_EQ(entry.price, exit.price);
    EXPECT_EQ(entry.flag, 1);
    EXPECT_EQ(exit.flag, 3);
    EXPECT_TRUE(asOrder.IsFilledAt(plat::OleDate(1990, 1, 1)));
    EXPECT_TRUE(asOrder.IsClosed());
    EXPECT_FALSE(asOrder.HasStop());
}

// Sets every archived field to a distinct non-default value, including an empty stop order id and
// a Null order time, so a field dropped by Store or Load shows up as a mismatch.
GVX_Position FilledPosition() {
    GVX_Position position;
    position.kind = 0;
    position.id = "55";
    position.stopOrderId = "";
    position.limitOrderId = "91";
    position.symbol = "ESZ9";
    position.buy = true;
    position.reservedByte = 7;
    position.account = "ACC";
    position.time = plat::OleDate(2024, 6, 7, 14, 30, 5);
    position.price = 5310.25;
    position.stopPrice = 5300.0;
    position.limitPrice = 5320.5;
    position.quantity = 3;
    position.fees = 6.3;
    position.closedCount = 0;
    position.usedMargin = 1687.5;
    position.description = "desc";
    position.canceled = true;
    position.orderTime.SetStatus(plat::OleStatus::Null);
    return position;
}

TEST(GvxPositionArchive, RoundTripsTheStoredFieldsAndKeepsTheReceiversLegs) {
    const GVX_Position stored = FilledPosition();
    plat::ArchiveWriter writer;
    stored.Store(writer);

    GVX_Position loaded;
    // These are set before Load so the checks at the end can show they survive it.
    loaded.leg.kind = 4;
    loaded.leg.price = 2.5;
    loaded.trailing = true;
    plat::ArchiveReader reader(writer.Bytes());
    loaded.Load(reader);
    // AtEnd shows Load consumed exactly the bytes Store wrote, no more and no less.
    EXPECT_TRUE(reader.AtEnd());

    EXPECT_EQ(loaded.id, stored.id);
    EXPECT_EQ(loaded.stopOrderId, stored.stopOrderId);
    EXPECT_EQ(loaded.limitOrderId, stored.limitOrderId);
    EXPECT_EQ(loaded.symbol, stored.symbol);
    EXPECT_EQ(loaded.account, stored.account);
    EXPECT_EQ(loaded.description, stored.description);
    EXPECT_EQ(loaded.kind, stored.kind);
    EXPECT_EQ(loaded.buy, stored.buy);
    EXPECT_EQ(loaded.reservedByte, stored.reservedByte);
    EXPECT_EQ(loaded.time, stored.time);
    EXPECT_EQ(loaded.price, stored.price);
    EXPECT_EQ(loaded.stopPrice, stored.stopPrice);
    EXPECT_EQ(loaded.limitPrice, stored.limitPrice);
    EXPECT_EQ(loaded.quantity, stored.quantity);
    EXPECT_EQ(loaded.fees, stored.fees);
    EXPECT_EQ(loaded.closedCount, stored.closedCount);
    EXPECT_EQ(loaded.usedMargin, stored.usedMargin);
    EXPECT_EQ(loaded.canceled, stored.canceled);
    // The Null status is compared, since a Null date has no meaningful value.
    EXPECT_EQ(loaded.orderTime.GetStatus(), plat::OleStatus::Null);
    // Legs and trailing are not part of the archive.
    EXPECT_EQ(loaded.leg.kind, 4);
    EXPECT_EQ(loaded.leg.price, 2.5);
    EXPECT_TRUE(loaded.trailing);
}

TEST(GvxPositionArchive, WritesAnEmptyTextAsFourZeroBytesAndFixedWidthNumbers) {
    GVX_Position empty;
    plat::ArchiveWriter writer;
    empty.Store(writer);
    const std::string& bytes = writer.Bytes();
    // Six empty texts, then kind 4, two bytes, time 12, three prices 24,
    // quantity 4, fees 8, count 4, margin 8, canceled 1, order time 12.
    EXPECT_EQ(bytes.size(), 6u * 4u + 4u + 2u + 12u + 24u + 4u + 8u + 4u + 8u + 1u + 12u);
    // The first text is stored as a four-byte length prefix of zero with no characters after it.
    EXPECT_EQ(bytes.substr(0, 4), std::string(4, '\0'));
}

TEST(GvxPositionArchive, RefusesAShortOrOverlongArchiveAndKeepsTheRecord) {
    plat::ArchiveWriter writer;
    FilledPosition().Store(writer);
    const std::string full = writer.Bytes();

    // A text length that claims more than the archive holds.
    std::string overlong = full;
    overlong[0] = '\xff';
    overlong[1] = '\xff';

    // The three inputs are one byte short of a full record, a first text length larger than the
    // archive, and three bytes, too few for even the first length prefix. Each must throw
    // ArchiveError, and the checks after the throw require Load to leave the record's earlier
    // values unchanged.
    for (const std::string& bytes : {full.substr(0, full.size() - 1), overlong, std::string(3, '\0')}) {
        GVX_Position target;
        target.id = "kept";
        target.quantity = 9;
        plat::ArchiveReader reader(bytes);
        EXPECT_THROW(target.Load(reader), plat::ArchiveError);
        EXPECT_EQ(target.id, "kept");
        EXPECT_EQ(target.quantity, 9);
    }
}

}  // namespace
