/*
 * Checks the commitments-of-traders record: how its stored date field becomes a calendar date,
 * which fields equality and the earlier-and-smaller test compare, and its 64-byte archive form.
 * Report fills a record so no two counts match, and kCounts lets each test visit the seven counts
 * of both position groups through member pointers.
 */
#include "marketdata/CotRecord.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/Archive.h"

namespace {

using Positions = DataRecCOT::Positions;

// The fourteen counts, for tables that touch each one.
constexpr std::int32_t Positions::*kCounts[] = {
    &Positions::openInterest,      &Positions::nonCommercialLong, &Positions::nonCommercialShort,
    &Positions::commercialLong,    &Positions::commercialShort,   &Positions::smallTradersLong,
    &Positions::smallTradersShort,
};

// Fills futures with base to base+6 and futuresAndOptions with base+7 to base+13 in kCounts order;
// base -3 gives -3..3 and 4..10.
DataRecCOT Report(std::int32_t date, std::int32_t base) {
    DataRecCOT record;
    record.date = date;
    record.stamp = 1234;
    std::int32_t value = base;
    for (Positions* group : {&record.futures, &record.futuresAndOptions}) {
        for (const auto count : kCounts) {
            group->*count = value++;
        }
    }
    return record;
}

TEST(DataRecCOT, DateReadsTwoDigitYearsFrom1900) {
    // A field shorter than eight digits is read as a year after 1900, so 90105 gives 19090105 and
    // 990105 gives 19990105, while eight-digit dates pass unchanged.
    const struct {
        std::int32_t field;
        int yyyymmdd;
    } cases[] = {{90105, 19090105}, {20090105, 20090105}, {990105, 19990105}, {19990105, 19990105}};
    for (const auto& c : cases) {
        DataRecCOT record;
        record.date = c.field;
        EXPECT_EQ(record.GetDate().ToYYYYMMDD(), c.yyyymmdd) << c.field;
    }
}

TEST(DataRecCOT, EqualityIgnoresTheStampAndTheDateForm) {
    // 90105 and 19090105 name the same day, so with only the stamp differing the records compare
    // equal.
    DataRecCOT a = Report(90105, 100);
    DataRecCOT b = Report(19090105, 100);
    b.stamp = 99;
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    b.date = 90112;
    EXPECT_TRUE(a != b);

    // Raising any one of the fourteen counts by one must break equality.
    for (const bool options : {false, true}) {
        for (const auto count : kCounts) {
            DataRecCOT changed = a;
            Positions& group = options ? changed.futuresAndOptions : changed.futures;
            group.*count += 1;
            EXPECT_FALSE(changed == a) << options;
        }
    }
}

TEST(DataRecCOT, EarlierWithSmallerCountsNeedsEveryCountSmaller) {
    const DataRecCOT later = Report(20090112, 100);
    EXPECT_TRUE(Report(20090105, 1).IsEarlierWithSmallerCounts(later));
    EXPECT_FALSE(Report(20090112, 1).IsEarlierWithSmallerCounts(later));
    EXPECT_FALSE(Report(20090119, 1).IsEarlierWithSmallerCounts(later));
    // Making a single count equal to the later record's fails the check, so every count must be
    // strictly smaller; Group(options) picks the matching group on the later record.
    for (const bool options : {false, true}) {
        for (const auto count : kCounts) {
            DataRecCOT earlier = Report(20090105, 1);
            Positions& group = options ? earlier.futuresAndOptions : earlier.futures;
            group.*count = later.Group(options).*count;
            EXPECT_FALSE(earlier.IsEarlierWithSmallerCounts(later)) << options;
        }
    }
}

TEST(DataRecCOT, StoredFormIsSixteenLittleEndianIntegers) {
    const DataRecCOT record = Report(20090105, -3);
    std::string expected;
    // Date, stamp, then both groups' counts in kCounts order.
    for (const std::int32_t value : {20090105, 1234, -3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}) {
        char raw[4];
        std::memcpy(raw, &value, 4);
        expected.append(raw, 4);
    }
    plat::ArchiveWriter out;
    record.Write(out);
    EXPECT_EQ(out.Bytes(), expected);

    plat::ArchiveReader in(expected);
    const DataRecCOT read = DataRecCOT::Read(in);
    EXPECT_TRUE(in.AtEnd());
    EXPECT_TRUE(read == record);
    EXPECT_EQ(read.stamp, 1234);
    EXPECT_EQ(read.futuresAndOptions.smallTradersShort, 10);

    // One byte short of the 64 a record needs makes Read throw.
    const std::string cut = expected.substr(0, 63);
    plat::ArchiveReader shortIn(cut);
    EXPECT_THROW(DataRecCOT::Read(shortIn), plat::ArchiveError);
}

}  // namespace
