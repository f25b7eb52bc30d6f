/*
 * Tests how L1QuoteCellText renders each of the kL1QuoteColumns columns of an L1QuoteRecord as
 * markup text (a code part between "~" marks, then the value), and how L1QuoteColumnTitle names
 * the columns. One sample record with a distinct value in every field is checked column by column.
 * Single fields are then varied to reach the digit, up/down, yes/no and zero-ended text cases.
 * Columns outside the table must give empty text.
 */
#include "foundation/Level1QuoteText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each field gets a value no other field shares, so a column that reads the wrong field shows up
// as a mismatch.
L1QuoteRecord SampleQuote() {
    L1QuoteRecord q;
    q.symbol = "MSFT";
    q.bid = 12.5;
    q.ask = 12.51;
    q.last = 12.75;
    q.high = 13;
    q.low = 12;
    q.previousClose = 12.25;
    q.open = 12.3;
    q.change = -1.25;
    q.yearHigh = 20;
    q.yearLow = 10;
    q.upDown = 'u';
    // Above the 32-bit range: the volume column must print it whole.
    q.volume = 5000000000;
    q.bidSize = 100;
    q.askSize = 200;
    q.lastSize = 300;
    q.bidExchange = 'Q';
    q.askExchange = 'N';
    q.exchange = 'P';
    q.tradeTime = 34200;
    q.quoteTime = 34201;
    q.tradeDate = 20000;
    q.quoteDate = 20001;
    q.islandBid = 12.49;
    q.islandAsk = 12.52;
    q.islandVolume = 1234567;
    q.islandBidSize = 10;
    q.islandAskSize = 20;
    q.name = "Big Software";
    // Here -1 shows "Yes" and 0 shows "No"; the next test sets 1 and still expects "No".
    q.marginable = -1;
    q.shortable = 0;
    q.volatility = 0.25;
    q.tradeId = 'T';
    q.digits = 2;
    q.pe = 30.1;
    q.dividend = 0.8;
    q.yield = 1.5;
    q.nav = 7;
    q.fund = 8;
    q.exchangeName = "NASDAQ";
    q.dividendDate = "2024-05-15";
    q.openInterest = 42;
    q.timeValue = 1.1;
    q.delta = 0.5;
    q.gamma = 0.01;
    q.theta = -0.02;
    q.vega = 0.3;
    q.rho = 0.04;
    return q;
}

TEST(Level1QuoteText, EveryColumn) {
    const L1QuoteRecord quote = SampleQuote();
    // Prices carry "$+" and follow quote.digits, 2 here. The option Greeks also follow it: column
    // 43 is shown with four decimals once digits is 4.
    const char* expected[kL1QuoteColumns] = {
        "MSFT",
        "~$+~12.50",
        "~$+~12.51",
        "~$+~12.75",
        "~$+~13.00",
        "~$+~12.00",
        "~$+~12.25",
        "~$+~12.30",
        "~$+~-1.25",
        "~$+~20.00",
        "~$+~10.00",
        "~R+~Up",
        "~R~5000000000",
        "~R~100",
        "~R~200",
        "~R~300",
        "~R~Q",
        "~R~N",
        "~R~P",
        "~R~34200",
        "~R~34201",
        "~R~20000",
        "~R~20001",
        "~$+~12.49",
        "~$+~12.52",
        "~R~1234567",
        "~R~10",
        "~R~20",
        "~R~Big Software",
        "~R+~Yes",
        "~RN+~No",
        "~R~0.25",
        "~R~T",
        "~R~2",
        "~$+~30.10",
        "~$+~0.80",
        "~$+~1.50",
        "~R~7.00",
        "~R~8.00",
        "~R~NASDAQ",
        "~R~2024-05-15",
        "~R~42",
        "~R~1.10",
        "~R~0.50",
        "~R~0.01",
        "~R~-0.02",
        "~R~0.30",
        "~R~0.04",
    };
    for (int column = 0; column < kL1QuoteColumns; ++column) {
        // The column title is streamed so that a failure names the column, not just its index.
        EXPECT_EQ(L1QuoteCellText(quote, column), expected[column]) << L1QuoteColumnTitle(column);
    }
}

// With digits at 4 the Greek in column 43 gets four decimals, negative digits give none, and a
// huge count stops at 20 decimals while column 33 prints the count itself.
TEST(Level1QuoteText, DigitsFlagsAndOddFields) {
    L1QuoteRecord quote = SampleQuote();
    quote.digits = 4;
    EXPECT_EQ(L1QuoteCellText(quote, 43), "~R~0.5000");
    quote.digits = -3;
    EXPECT_EQ(L1QuoteCellText(quote, 1), "~$+~12");
    quote.digits = 1000000000;  // a broker's count: shown as at most 20 decimals
    EXPECT_EQ(L1QuoteCellText(quote, 1), "~$+~12.50000000000000000000");
    EXPECT_EQ(L1QuoteCellText(quote, 33), "~R~1000000000");

    // 'D' gives a red "Down" under "RN+", and an upper-case 'U' reads like 'u'.
    quote.upDown = 'D';
    quote.marginable = 1;
    EXPECT_EQ(L1QuoteCellText(quote, 11), "~RN+~Down");
    EXPECT_EQ(L1QuoteCellText(quote, 29), "~RN+~No");
    quote.upDown = 'U';
    EXPECT_EQ(L1QuoteCellText(quote, 11), "~R+~Up");

    quote.name = std::string("Big\0tail", 8);  // a fixed field ends at its zero
    quote.exchange = '\0';
    // The name stops at its embedded zero, and a zero exchange character leaves only the code
    // part.
    EXPECT_EQ(L1QuoteCellText(quote, 28), "~R~Big");
    EXPECT_EQ(L1QuoteCellText(quote, 18), "~R~");
}

TEST(Level1QuoteText, ColumnsOutsideTheTable) {
    const L1QuoteRecord quote = SampleQuote();
    // -1, kL1QuoteColumns and 1000 cover both sides of the valid range 0 to kL1QuoteColumns - 1.
    for (int column : {-1, kL1QuoteColumns, 1000}) {
        EXPECT_EQ(L1QuoteCellText(quote, column), "");
        EXPECT_EQ(L1QuoteColumnTitle(column), "");
    }
    EXPECT_EQ(L1QuoteColumnTitle(0), "Symbol");
    EXPECT_EQ(L1QuoteColumnTitle(13), "Bid size");
    EXPECT_EQ(L1QuoteColumnTitle(47), "Rho");
}

}  // namespace
