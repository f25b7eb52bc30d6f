/*
 * Checks both rewrites of a transactions query's time parameter. RewriteTransactionsTime reads
 * many spellings of a time, moves it one second back and writes it as hh:mm:ss.
 * ReformatTransactionsTime only puts colons into a six-digit value and leaves other spellings
 * alone.
 */
#include <gtest/gtest.h>

#include "DRVTransactionQuery.h"

namespace drv {
namespace {

TEST(TransactionQuery, AsynchronousTimesAreReadLenientlyAndMovedOneSecondBack) {
    struct Case {
        const char* query;
        const char* sent;
    };
    // Traced: "0930PM" is 21:30:00, which becomes 21:29:59. "250000" is 25:00:00, which goes back
    // to 24:59:59 and is then reduced to 00:59:59. Queries without a time pass through unchanged.
    const Case cases[] = {
        {"time=235959&type=all", "time=23:59:58&type=all"},
        {"time=0930PM", "time=21:29:59"},
        {"time=000000", "time=00:00:00"},  // one second before midnight is cut to zero
        {"type=all&time=9:30 AM", "type=all&time=09:29:59"},
        {"time=12:00:30 AM", "time=00:00:29"},
        {"time=93000", "time=09:29:59"},
        {"time=250000", "time=00:59:59"},  // a time of day: the whole day is dropped
        {"type=all", "type=all"},
        {"orderid=42", "orderid=42"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RewriteTransactionsTime(c.query), c.sent) << c.query;
}

TEST(TransactionQuery, SynchronousTimesOnlyGetTheirColons) {
    EXPECT_EQ(ReformatTransactionsTime("time=235959&type=all"), "time=23:59:59&type=all");
    EXPECT_EQ(ReformatTransactionsTime("time=0930PM"), "time=0930PM");
    EXPECT_EQ(ReformatTransactionsTime("time=23:59:59"), "time=23:59:59");
}

}  // namespace
}  // namespace drv
