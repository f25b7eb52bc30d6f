/*
 * Checks the plain helpers behind the PLYX cells and the trading-day arithmetic. These cover price
 * decimals and pip scale per pair; sign, status and kind texts; stripping exit-row tickets;
 * parsing a leading number; and the UTC start and end of a trading day. Each test calls the free
 * functions directly with fixed inputs, so none of them needs a runtime or a fixture.
 */
#include <gtest/gtest.h>

#include <string>

#include "trading/backends/plyx/PlyxCellTexts.h"
#include "trading/backends/plyx/PlyxTradingDay.h"

namespace {

using namespace TRAPI::PLYX;

TEST(PlyxCellTexts, YenPairsHaveThreeDecimalsAndAPipOfTheThirdButLastDigit) {
    // Only a pair written with an upper-case JPY quote gets three decimals, because the match is
    // on the exact text.
    EXPECT_EQ(PairPriceDecimals("USD/JPY"), 3);
    EXPECT_EQ(PairPriceDecimals("EUR/JPY"), 3);
    EXPECT_EQ(PairPriceDecimals("EUR/USD"), 5);
    // The test is on the text as written.
    EXPECT_EQ(PairPriceDecimals("usd/jpy"), 5);
    // The pip scale is ten to the power of the decimals minus one: 10^4 for five decimals, 10^2
    // for three, and 10^-1 for zero.
    EXPECT_DOUBLE_EQ(PipsPerUnit(5), 10000.0);
    EXPECT_DOUBLE_EQ(PipsPerUnit(3), 100.0);
    EXPECT_DOUBLE_EQ(PipsPerUnit(0), 0.1);
}

TEST(PlyxCellTexts, SignsStatesKindsAndExitRowTickets) {
    EXPECT_EQ(ChangeDirectionSign(3), "+P");
    EXPECT_EQ(ChangeDirectionSign(-1), "+N");
    EXPECT_EQ(ChangeDirectionSign(0), "");

    EXPECT_EQ(OrderStatusText(0), "Waiting");
    EXPECT_EQ(OrderStatusText(2), "Canceled");
    EXPECT_EQ(OrderStatusText(6), "Equity Stop");
    // Codes 7 and -1 have no status text and give an empty string.
    EXPECT_EQ(OrderStatusText(7), "");
    EXPECT_EQ(OrderStatusText(-1), "");

    EXPECT_EQ(WorkingOrderKindText(0), "MKT");
    EXPECT_EQ(WorkingOrderKindText(4), "LMT");
    EXPECT_EQ(WorkingOrderKindText(5), "STP");
    // A kind without a text, such as 3, gives an empty string.
    EXPECT_EQ(WorkingOrderKindText(3), "");

    EXPECT_EQ(TicketOfExitRow("12345-S"), "12345");
    EXPECT_EQ(TicketOfExitRow("12345-L"), "12345");
    EXPECT_EQ(TicketOfExitRow("12345"), "12345");
    // Stripping the suffix from a bare -L leaves nothing.
    EXPECT_EQ(TicketOfExitRow("-L"), "");
}

TEST(PlyxCellTexts, OnlyALeadingDecimalNumberReads) {
    const struct {
        const char* text;
        double value;
    } cases[] = {{"1.2346", 1.2346}, {"  -1.5e2 pips", -150.0}, {"+.5", 0.5},     {"7.", 7.0},
                 {"3e", 3.0},        {"2e+x", 2.0},              {"0x1A", 0.0},   {"inf", 0.0},
                 {"nan", 0.0},       {"-", 0.0},                 {".", 0.0},      {"", 0.0},
                 {"1e999", 0.0},     {"\t42,5", 42.0}};
    // Leading blanks and tabs are skipped, and an exponent without digits is dropped while the
    // number is kept (3e gives 3). Hex, inf, nan, a lone sign or point and the overflowing 1e999
    // all give 0, and a comma ends the number.
    for (const auto& c : cases) {
        EXPECT_EQ(LeadingDecimalNumber(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(PlyxTradingDay, RunsFromThreePmMountainTimeInUtcByTheSeasonOfTheMoment) {
    plat::OleDate start;
    plat::OleDate end;
    // 15 January is in winter and starts at 22:00 UTC; 15 July is in summer and starts at 21:00
    // UTC. The results carry only a time of day on the zero date, and the end is one minute before
    // the start.
    TradingDayTimes(plat::OleDate(2026, 1, 15, 12, 0, 0), start, end);
    EXPECT_EQ(start, plat::OleDate(1899, 12, 30, 22, 0, 0));
    EXPECT_EQ(end, plat::OleDate(1899, 12, 30, 21, 59, 0));
    TradingDayTimes(plat::OleDate(2026, 7, 15, 12, 0, 0), start, end);
    EXPECT_EQ(start, plat::OleDate(1899, 12, 30, 21, 0, 0));
    EXPECT_EQ(end, plat::OleDate(1899, 12, 30, 20, 59, 0));

    EXPECT_EQ(TradingDayStartHour(plat::OleDate(2026, 1, 10)), 22);
    EXPECT_EQ(TradingDayStartHour(plat::OleDate(2026, 7, 10)), 21);
}

TEST(PlyxTradingDay, TimesBeforeTheStartHourBelongToTheDayBefore) {
    const struct {
        plat::OleDate time;
        int startHour;
        plat::OleDate expected;
    } cases[] = {
        {plat::OleDate(2026, 1, 10, 5, 30, 0), 22, plat::OleDate(2026, 1, 9, 22, 0, 0)},
        {plat::OleDate(2026, 1, 10, 21, 59, 0), 22, plat::OleDate(2026, 1, 9, 22, 0, 0)},
        {plat::OleDate(2026, 1, 10, 22, 45, 10), 22, plat::OleDate(2026, 1, 10, 22, 45, 10)},
        {plat::OleDate(2026, 7, 10, 21, 30, 0), 21, plat::OleDate(2026, 7, 10, 21, 30, 0)},
        {plat::OleDate(2026, 3, 1, 0, 10, 0), 22, plat::OleDate(2026, 2, 28, 22, 0, 0)},
    };
    // A time before the start hour moves to that hour on the previous day, while one at or after
    // it is unchanged. For example, 00:10 on 1 March 2026 goes back to 22:00 on 28 February.
    for (const auto& c : cases) {
        plat::OleDate time = c.time;
        ToTradingDayStart(time, c.startHour);
        // The day and hour identify which case failed.
        EXPECT_EQ(time, c.expected) << c.time.GetDay() << " " << c.time.GetHour();
    }
}

}  // namespace
