/*
 * Tests how DrawnData turns price records and quotes into bars. Seed builds a one-bar series
 * through InsertBar, the rebuild from a PriceSeries, and AddQuote then extends the last bar, opens
 * a new one or drops the quote according to the time frame: minutes, daily, weekly, monthly or
 * range bars. Other tests rebuild from whole sources and check calendar folding, open interest,
 * the smoothed row, indicator resets and the dates and indices beyond either end. The fixture
 * binds a fake series owner, whose pip, dynamicUpdates and traits the tests set, and a fake
 * indicator factory that records resets.
 */
#include <gtest/gtest.h>

#include <vector>

#include "foundation/BrokerAndMarketCodes.h"
#include "foundation/MarketTraits.h"
#include "marketdata/DrawnData.h"
#include "marketdata/QuoteTick.h"
#include "marketdata/tests/SeriesFakes.h"

namespace {

using TRAPI::DrawnData;

// Raw gives days with the time as a fraction, so one second is 1 / 86400 of it, as halfSecondPast
// uses.
plat::OleDate At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return plat::OleDate(y, mo, d, h, mi, s);
}

// Reset clears the record first, so only the date, the trade row and the volume are set; the
// default volume of 1 lets a folded bar's volume count its records.
PriceRecord Record(const plat::OleDate& date, double open, double high, double low, double close,
                   std::int64_t volume = 1) {
    PriceRecord bar;
    bar.Reset();
    bar.SetDate(date.Raw());
    bar.SetField(PriceField::kTradeOpen, open).SetField(PriceField::kTradeHigh, high);
    bar.SetField(PriceField::kTradeLow, low).SetField(PriceField::kTradeClose, close);
    bar.SetVolume(volume);
    return bar;
}

// Only the last price is set: bid, ask and the other counts stay zero.
QuoteTick Trade(const plat::OleDate& time, double last) {
    return QuoteTick(time, 0, 0, last, 0, 0, 0, 0);
}

// A series of the time frame seeded by a rebuild with one record.
void Seed(DrawnData& series, int code, const PriceRecord& record) {
    series.SetTimeFrame(code);
    // The time-frame code of an intraday series is its minutes; the other codes map to the minutes
    // InsertBar takes.
    const int minutes = code == DrawnData::kMonthly     ? 28800
                        : code == DrawnData::kWeekly    ? 7200
                        : code == DrawnData::kDaily     ? 1440
                        : code == DrawnData::kRangeBars ? -1
                                                        : code;
    TRAPI::PriceSeries source{{record.GetDate(), record}};
    // Range bars are rebuilt from a tick source (0 minutes) and the others from a source of their
    // own minutes, so the one record becomes the one bar.
    ASSERT_TRUE(
        series.InsertBar(minutes, code == DrawnData::kRangeBars ? 0 : minutes, source, "X", At(2000, 1, 1)));
    // Clears the seed's change flags, so HasNewBar and IsUpdated report only what the quote did.
    series.ClearChangeFlags(0);
}

class BarIntakeTest : public testing::Test {
protected:
    series_test::OwnerBinding binding;
    series_test::FactoryBinding factory;
};

TEST_F(BarIntakeTest, QuoteAppendsStartsABarOrIsDroppedByTimeFrame) {
    struct Case {
        const char* name;
        int code;
        plat::OleDate lastBar;
        double quoteTime;
        int bars;              // afterwards
        plat::OleDate newBar;  // date of the last bar afterwards
    };
    // 10:04:59.6 rounds to 10:05:00, which starts the next bar, while 10:04:59 stays in the ten
    // o'clock one.
    const double halfSecondPast = At(2009, 3, 2, 10, 4, 59).Raw() + 0.6 / 86400;
    const plat::OleDate ten = At(2009, 3, 2, 10, 0);
    const plat::OleDate monday = At(2009, 3, 2);
    const plat::OleDate march = At(2009, 3, 1);
    // Codes 0, -1 and -2 are daily, weekly and monthly. A new intraday bar is dated on the start
    // of the quote's step (10:17 gives 10:15) and a monthly one on the first of the quote's month.
    // A weekly one is dated seven days after the last bar even when the quote lies two weeks on. A
    // quote older than the last bar never starts a bar.
    const Case cases[] = {
        {"5 min, 4 whole minutes", 5, ten, At(2009, 3, 2, 10, 4, 59).Raw(), 1, ten},
        {"5 min, rounds to 5 minutes", 5, ten, halfSecondPast, 2, At(2009, 3, 2, 10, 5)},
        {"5 min, next step", 5, ten, At(2009, 3, 2, 10, 5).Raw(), 2, At(2009, 3, 2, 10, 5)},
        {"5 min, steps skipped", 5, ten, At(2009, 3, 2, 10, 17).Raw(), 2, At(2009, 3, 2, 10, 15)},
        {"5 min, a day later", 5, ten, At(2009, 3, 3, 9, 31).Raw(), 2, At(2009, 3, 3, 9, 30)},
        {"5 min, within a bar before", 5, ten, At(2009, 3, 2, 9, 58).Raw(), 1, ten},
        {"5 min, older", 5, ten, At(2009, 3, 2, 9, 54).Raw(), 1, ten},
        {"daily, same day", 0, monday, At(2009, 3, 2, 15, 30).Raw(), 1, monday},
        {"daily, later day", 0, monday, At(2009, 3, 5, 10, 0).Raw(), 2, At(2009, 3, 5)},
        {"daily, earlier day", 0, monday, At(2009, 3, 1, 12, 0).Raw(), 1, monday},
        {"weekly, 6 days", -1, monday, At(2009, 3, 8, 12, 0).Raw(), 1, monday},
        {"weekly, one week on", -1, monday, At(2009, 3, 16).Raw(), 2, At(2009, 3, 9)},
        {"weekly, older", -1, monday, At(2009, 2, 27).Raw(), 1, monday},
        {"monthly, same month", -2, march, At(2009, 3, 31, 23, 0).Raw(), 1, march},
        {"monthly, later month", -2, march, At(2009, 5, 10, 9, 0).Raw(), 2, At(2009, 5, 1)},
        {"monthly, earlier month", -2, march, At(2009, 2, 10).Raw(), 1, march},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawnData series;
        Seed(series, c.code, Record(c.lastBar, 1, 1, 1, 1));
        series.AddQuote(Trade(plat::OleDate(c.quoteTime), 2.0), "X");
        ASSERT_EQ(series.GetBarCount(), c.bars);
        EXPECT_EQ(series.GetLastDate().Raw(), c.newBar.Raw());
        EXPECT_EQ(series.HasNewBar(0), c.bars == 2);
        // A dropped quote leaves the seed's close of 1; a taken one sets 2 on the last or the new
        // bar.
        const bool dropped = c.bars == 1 && !series.IsUpdated(0);
        PriceRecord last;
        series.MoveLast(last);
        EXPECT_EQ(last.GetField(PriceField::kTradeClose), dropped ? 1.0 : 2.0);
    }
}

TEST_F(BarIntakeTest, RangeBarsByPipSize) {
    PriceRecord seed;
    seed.Reset();
    seed.SetDate(At(2009, 3, 2, 10, 0).Raw());
    seed.ApplyQuote(1.3000, 1.3006);
    struct Case {
        const char* name;
        double pip;
        double bid, ask, last;
        double time;
        int bars;
    };
    const double later = At(2009, 3, 2, 10, 0, 17).Raw();
    // r is the pip span of seed and quote together: 1.2999 to 1.3006 is 7 pips and stays in the
    // bar, while 1.2997 to 1.3006 is 9 and starts one. A pip of -10000 acts as 0.0001, a trade
    // price alone counts too, and pip 0 opens a bar even for a quote inside.
    const Case cases[] = {
        {"inside, r = 7", 0.0001, 1.2999, 1.3001, 0, later, 1},
        {"below, r = 9", 0.0001, 1.2997, 1.2999, 0, later, 2},
        {"negative pip is the reciprocal", -10000, 1.2997, 1.2999, 0, later, 2},
        {"reciprocal, inside", -10000, 1.2999, 1.3001, 0, later, 1},
        {"trade above", 0.0001, 0, 0, 1.3009, later, 2},
        {"trade inside", 0.0001, 0, 0, 1.3003, later, 1},
        {"pip 0 starts a bar", 0, 1.3001, 1.3002, 0, later, 2},
        {"older and outside: dropped", 0.0001, 1.2997, 1.2999, 0, At(2009, 3, 2, 9, 0).Raw(), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        binding.owner->pip = c.pip;
        DrawnData series;
        Seed(series, DrawnData::kRangeBars, seed);
        series.AddQuote(QuoteTick(plat::OleDate(c.time), c.bid, c.ask, c.last, 0, 0, 0, 0), "X");
        ASSERT_EQ(series.GetBarCount(), c.bars);
        if (c.bars == 2) {
            // The new range bar is dated on the quote's own second, not on a minute step.
            EXPECT_EQ(series.GetLastDate().Format("%H:%M:%S"), "10:00:17");  // to the second
        }
    }
}

TEST_F(BarIntakeTest, QuoteWithoutPricesStillAddsItsIncrements) {
    DrawnData series;
    Seed(series, 5, Record(At(2009, 3, 2, 10, 0), 1, 3, 0.5, 2, 10));
    const auto before = series.GetRunningPrices();
    // Bid, ask and last carry no price (last -1), but the 3 in the seventh place and the
    // increments still count.
    QuoteTick quote(At(2009, 3, 2, 10, 1), 0, 0, -1.0, 0, 0, 3, 0);
    quote.volumeIncrement = 5;
    quote.secondIncrement = 2;
    series.AddQuote(quote, "X");
    PriceRecord bar;
    ASSERT_EQ(series.MoveLast(bar), 0);
    // The seed's volume 10 plus the quote's 5 gives 15, and the close stays 2 from the seed.
    EXPECT_EQ(bar.GetVolume(), 15);
    EXPECT_EQ(bar.GetIntradayVolume(), 3);
    EXPECT_EQ(bar.GetOpenInterest(), 2.0f);
    EXPECT_EQ(bar.GetField(PriceField::kTradeClose), 2.0);
    EXPECT_TRUE(series.IsUpdated(0));
    // No price, so the running prices that close the smoothed row stay.
    EXPECT_EQ(series.GetRunningPrices().low, before.low);
    EXPECT_EQ(series.GetRunningPrices().close, before.close);
}

TEST_F(BarIntakeTest, NewBarClosesTheSmoothedRow) {
    DrawnData series;
    Seed(series, 5, Record(At(2009, 3, 2, 10, 0), 1, 3, 0.5, 2));
    PriceRecord first;
    series.MoveLast(first);
    EXPECT_DOUBLE_EQ(first.GetField(PriceField::kSmoothedClose), 1.625);  // (2 + 3 + 0.5 + 1) / 4
    EXPECT_DOUBLE_EQ(first.GetField(PriceField::kSmoothedOpen), 1.3125);  // (open 1 + 1.625) / 2

    series.AddQuote(Trade(At(2009, 3, 2, 10, 2), 2.5), "X");
    series.MoveLast(first);
    EXPECT_EQ(first.GetField(PriceField::kSmoothedClose), 2.5);  // provisional: the last price
    EXPECT_EQ(first.GetField(PriceField::kTradeClose), 2.5);

    // The quote at 10:06 opens the 10:05 bar, and the closed bar's smoothed close is then taken
    // from its running prices: high 3, low 0.5 and last close 2.5.
    series.AddQuote(Trade(At(2009, 3, 2, 10, 6), 4.0), "X");
    ASSERT_EQ(series.GetBarCount(), 2);
    PriceRecord closed, opened;
    series.GetBar(0, closed);
    series.GetBar(1, opened);
    EXPECT_DOUBLE_EQ(closed.GetField(PriceField::kSmoothedClose), 1.75);  // running (1 + 3 + 0.5 + 2.5) / 4
    EXPECT_DOUBLE_EQ(opened.GetField(PriceField::kSmoothedOpen), (1.3125 + 1.75) / 2);
    // The new bar's smoothed high is the larger of its price 4 and its smoothed open of 1.53125,
    // and its smoothed low is the smaller.
    EXPECT_EQ(opened.GetField(PriceField::kSmoothedHigh), 4.0);
    EXPECT_DOUBLE_EQ(opened.GetField(PriceField::kSmoothedLow), (1.3125 + 1.75) / 2);
    EXPECT_EQ(opened.GetField(PriceField::kSmoothedClose), 4.0);
    const auto running = series.GetRunningPrices();
    // The running prices start again from the new bar's first price.
    EXPECT_EQ(running.open, 4.0);
    EXPECT_EQ(running.low, 4.0);
}

TEST_F(BarIntakeTest, IndicatorResetsAfterQuotes) {
    for (const bool dynamic : {false, true}) {
        SCOPED_TRACE(dynamic);
        binding.owner->dynamicUpdates = dynamic;
        DrawnData series;
        Seed(series, 5, Record(At(2009, 3, 2, 10, 0), 1, 1, 1, 1));
        // Creates an indicator through the fake factory, whose record of resets the test then
        // reads.
        series.IndicatorInt(1, 3, 0, 0, true, 0, 0);
        auto& resets = factory.made.back()->resets;
        series.AddQuote(Trade(At(2009, 3, 2, 10, 1), 2), "X");
        // A quote inside the bar resets the indicator only when dynamic updates are on.
        EXPECT_EQ(resets.size(), dynamic ? 1u : 0u);
        resets.clear();
        series.AddQuote(Trade(At(2009, 3, 2, 10, 7), 2), "X");
        ASSERT_EQ(resets.size(), 1u);  // one reset per new bar, whatever the setting
        EXPECT_EQ(resets[0], std::make_pair(false, -1));
    }
}

TEST_F(BarIntakeTest, RebuildStartsIntradaySeriesOnAWholeHour) {
    TRAPI::PriceSeries source;
    // Minutes 37 to 72 run from 9:37 to 10:12.
    for (int minute = 37; minute < 60 + 13; ++minute) {
        const plat::OleDate date = At(2009, 3, 2, 9 + minute / 60, minute % 60);
        source[date.Raw()] = Record(date, minute, minute, minute, minute);
    }
    DrawnData series;
    series.SetTimeFrame(5);
    ASSERT_TRUE(series.InsertBar(5, 1, source, "X", At(2009, 3, 2)));
    // The 23 records before 10:00 are left out; 10:00 to 10:12 make bars at 10:00, 10:05 and
    // 10:10.
    ASSERT_EQ(series.GetBarCount(), 3);
    PriceRecord bar;
    series.GetBar(0, bar);
    EXPECT_EQ(bar.GetDate(), At(2009, 3, 2, 10, 0).Raw());
    EXPECT_EQ(bar.GetVolume(), 5);
    EXPECT_EQ(bar.GetField(PriceField::kTradeClose), 64);  // 10:04's record
    series.GetBar(2, bar);
    EXPECT_EQ(bar.GetDate(), At(2009, 3, 2, 10, 10).Raw());
    // The last bar is still open, and its running close is the 10:12 record's 72.
    EXPECT_EQ(series.GetRunningPrices().close, 72);

    // No record on a whole hour: the source's first record seeds it.
    TRAPI::PriceSeries noHour;
    for (int minute = 37; minute < 42; ++minute) {
        noHour[At(2009, 3, 2, 9, minute).Raw()] = Record(At(2009, 3, 2, 9, minute), 1, 1, 1, 1);
    }
    DrawnData other;
    other.SetTimeFrame(5);
    ASSERT_TRUE(other.InsertBar(5, 1, noHour, "X", At(2009, 3, 2)));
    EXPECT_EQ(other.GetBarCount(), 1);
    // All five records lie before 10:00, so the 9:37 record dates the one bar.
    EXPECT_EQ(other.GetFirstDate().Raw(), At(2009, 3, 2, 9, 37).Raw());
}

TEST_F(BarIntakeTest, RebuildFromAStartDateKeepsEarlierBars) {
    TRAPI::PriceSeries source;
    for (int day = 2; day <= 6; ++day) {
        source[At(2009, 3, day).Raw()] = Record(At(2009, 3, day), day, day, day, day);
    }
    DrawnData series;
    ASSERT_TRUE(series.InsertBar(1440, 1440, source, "X", At(2009, 1, 1)));
    ASSERT_EQ(series.GetBarCount(), 5);
    series.IndicatorInt(1, 3, 0, 0, true, 0, 0);
    // The signals are sized to the five bars, with a mark on the last.
    series.GetSignals().Resize(5);
    series.GetSignals().Mark(4, 0, 0, 0x1, 1);

    source[At(2009, 3, 5).Raw()] = Record(At(2009, 3, 5), 50, 50, 50, 50);
    source.erase(At(2009, 3, 6).Raw());
    // A rebuild from the fourth day keeps bars 0 to 2 and rebuilds from that day on. The changed
    // record and the removed fifth day leave four bars.
    ASSERT_TRUE(series.InsertBar(1440, 1440, source, "X", At(2009, 3, 5)));
    ASSERT_EQ(series.GetBarCount(), 4);
    PriceRecord bar;
    series.GetBar(3, bar);
    EXPECT_EQ(bar.GetField(PriceField::kTradeClose), 50);
    EXPECT_EQ(series.GetSignals().size(), 3u);  // signals of dropped bars go with them
    series.GetSignals().Resize(5);
    // After growing back to five entries, bar 4's old mark is gone.
    EXPECT_EQ(series.GetSignals().GetSignal(4, 0x1, 0, 0), 0);
    // The rebuild resets the indicator with true, where a new bar from a quote gave false.
    EXPECT_EQ(factory.made.back()->resets.back(), std::make_pair(true, -1));
}

// One session's daily records, stamped at the session's open in two zones
// or seasons and at midnight by the broker, make one bar with the session's
// volume and open interest; minute records add theirs up.
TEST_F(BarIntakeTest, RecordsOfOneSessionGiveItsOpenInterestOnce) {
    // In the daily cases, records at 17:00 and 22:00 of one day count once, with volume 10 and
    // open interest not doubled. A following midnight record without open interest joins the
    // session before it, so four records give two bars. Minute records add up: 3 + 4 = 7 and
    // volume 20.
    struct Case {
        int minutes;
        std::vector<std::pair<plat::OleDate, float>> records;  // date, open interest
        int bars;
        float interest;  // of the last bar
    };
    const Case cases[] = {
        {1440, {{At(2026, 12, 15, 17), 4352255.0F}, {At(2026, 12, 15, 22), 4352255.0F}}, 1, 4352255.0F},
        {1440,
         {{At(2026, 12, 14, 17), 5764550.0F},
          {At(2026, 12, 15, 17), 4352255.0F},
          {At(2026, 12, 15, 22), 4352255.0F},
          {At(2026, 12, 16), 0.0F}},
         2,
         4352255.0F},
        {5, {{At(2026, 12, 15, 9, 30), 3.0F}, {At(2026, 12, 15, 9, 31), 4.0F}}, 1, 7.0F},
    };
    for (const Case& c : cases) {
        TRAPI::PriceSeries source;
        for (const auto& [date, interest] : c.records) {
            PriceRecord record = Record(date, 1, 1, 1, 1, 10);
            // A zero leaves the record with no open interest set at all.
            if (interest > 0) {
                record.SetOpenInterest(interest);
            }
            source[date.Raw()] = record;
        }
        DrawnData series;
        series.SetTimeFrame(c.minutes == 1440 ? DrawnData::kDaily : c.minutes);
        ASSERT_TRUE(series.InsertBar(c.minutes, c.minutes == 1440 ? 1440 : 1, source, "X", At(2026, 1, 1)));
        ASSERT_EQ(series.GetBarCount(), c.bars) << c.minutes;
        PriceRecord bar;
        series.GetBar(c.bars - 1, bar);
        EXPECT_EQ(bar.GetOpenInterest(), c.interest) << c.minutes;
        EXPECT_EQ(bar.GetVolume(), c.minutes == 1440 ? 10 : 20) << c.minutes;
    }
}

TEST_F(BarIntakeTest, ForexDailyRebuildDiscardsWeekendRecordsAfterDecember2001) {
    binding.owner->traits = foundation::MarketTraitsOf(foundation::kMarketForex, foundation::kBrokerForex);
    struct Case {
        plat::OleDate thursday, friday, monday;
        int bars;
    };
    // In the later year one of the three records is discarded and two bars remain; the earlier
    // year lies before the cutoff and keeps all three.
    const Case cases[] = {
        {At(2009, 3, 5), At(2009, 3, 6), At(2009, 3, 9), 2},
        {At(2000, 3, 2), At(2000, 3, 3), At(2000, 3, 6), 3},
    };
    for (const Case& c : cases) {
        TRAPI::PriceSeries source;
        for (const auto& date : {c.thursday, c.friday, c.monday}) {
            source[date.Raw()] = Record(date, 1, 1, 1, 1);
        }
        DrawnData series;
        ASSERT_TRUE(series.InsertBar(1440, 1440, source, "X", At(1999, 1, 1)));
        EXPECT_EQ(series.GetBarCount(), c.bars) << c.thursday.Format("%Y");
    }
}

// Daily records folded into weekly (Sunday to Saturday) and monthly bars.
// Record i has open 100 + i, high 200 + i, low i, close 150 + i and volume 1,
// so a bar over records a..b has open 100 + a, high 200 + b, low a, close
// 150 + b and volume b - a + 1.
TEST_F(BarIntakeTest, WeeksAndMonthsFromDailyRecordsFollowTheCalendar) {
    struct Bar {
        plat::OleDate date;
        int days;
    };
    struct Case {
        const char* name;
        int minutes;
        std::vector<plat::OleDate> days;
        std::vector<Bar> bars;
    };
    // Weekly bars are dated on their first record, so a week that begins on a Wednesday or after a
    // holiday Monday starts there, and a Sunday record opens the week running to the Saturday.
    // Monthly bars are dated on the first of the month whatever their first record is.
    const Case cases[] = {
        {"two weeks, the first from a Wednesday",
         7200,
         {At(2009, 2, 25), At(2009, 2, 26), At(2009, 2, 27), At(2009, 3, 2), At(2009, 3, 3), At(2009, 3, 4),
          At(2009, 3, 5), At(2009, 3, 6), At(2009, 3, 9)},
         {{At(2009, 2, 25), 3}, {At(2009, 3, 2), 5}, {At(2009, 3, 9), 1}}},
        {"a holiday Monday: the week starts on Tuesday",
         7200,
         {At(2009, 5, 21), At(2009, 5, 22), At(2009, 5, 26), At(2009, 5, 27), At(2009, 5, 28),
          At(2009, 5, 29), At(2009, 6, 1)},
         {{At(2009, 5, 21), 2}, {At(2009, 5, 26), 4}, {At(2009, 6, 1), 1}}},
        {"the week across the year end is one week",
         7200,
         {At(2025, 12, 26), At(2025, 12, 29), At(2025, 12, 30), At(2025, 12, 31), At(2026, 1, 2),
          At(2026, 1, 5)},
         {{At(2025, 12, 26), 1}, {At(2025, 12, 29), 4}, {At(2026, 1, 5), 1}}},
        {"a later weekday of the next week is a new week",
         7200,
         {At(2009, 3, 4), At(2009, 3, 12)},
         {{At(2009, 3, 4), 1}, {At(2009, 3, 12), 1}}},
        {"a week without records makes no bar",
         7200,
         {At(2009, 3, 6), At(2009, 3, 16)},
         {{At(2009, 3, 6), 1}, {At(2009, 3, 16), 1}}},
        {"a Sunday session opens its week",
         7200,
         {At(2009, 3, 6), At(2009, 3, 8), At(2009, 3, 9), At(2009, 3, 14)},
         {{At(2009, 3, 6), 1}, {At(2009, 3, 8), 3}}},
        {"months across the year end, dated on their first",
         28800,
         {At(2008, 12, 30), At(2008, 12, 31), At(2009, 1, 2), At(2009, 1, 30), At(2009, 2, 2)},
         {{At(2008, 12, 1), 2}, {At(2009, 1, 1), 2}, {At(2009, 2, 1), 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TRAPI::PriceSeries source;
        for (std::size_t i = 0; i < c.days.size(); ++i) {
            const double n = static_cast<double>(i);
            source[c.days[i].Raw()] = Record(c.days[i], 100 + n, 200 + n, n, 150 + n);
        }
        DrawnData series;
        series.SetTimeFrame(c.minutes == 7200 ? DrawnData::kWeekly : DrawnData::kMonthly);
        ASSERT_TRUE(series.InsertBar(c.minutes, 1440, source, "X", At(2000, 1, 1)));
        ASSERT_EQ(series.GetBarCount(), static_cast<int>(c.bars.size()));
        // first is the index of bar k's first record; the next bar starts right after this bar's
        // last.
        int first = 0;
        for (std::size_t k = 0; k < c.bars.size(); ++k) {
            SCOPED_TRACE(k);
            const int last = first + c.bars[k].days - 1;
            PriceRecord bar;
            series.GetBar(static_cast<int>(k), bar);
            EXPECT_EQ(bar.GetDate(), c.bars[k].date.Raw()) << plat::OleDate(bar.GetDate()).Format("%Y-%m-%d");
            EXPECT_EQ(bar.GetVolume(), c.bars[k].days);
            EXPECT_EQ(bar.GetField(PriceField::kTradeOpen), 100 + first);
            EXPECT_EQ(bar.GetField(PriceField::kTradeHigh), 200 + last);
            EXPECT_EQ(bar.GetField(PriceField::kTradeLow), first);
            EXPECT_EQ(bar.GetField(PriceField::kTradeClose), 150 + last);
            first = last + 1;
        }
    }
}

TEST_F(BarIntakeTest, WeeklyRebuildFromDailyRecordsGivesOneBarAWeekAndRebuildsAWeekWhole) {
    TRAPI::PriceSeries source;
    const plat::OleDate firstMonday = At(2009, 1, 5);
    constexpr int kWeeks = 15;
    for (int week = 0; week < kWeeks; ++week) {
        for (int day = 0; day < 5; ++day) {
            // Week w's Monday plus day, five weekdays a week.
            const plat::OleDate date(firstMonday.Raw() + 7 * week + day);
            source[date.Raw()] = Record(date, 1, 1, 1, 1);
        }
    }
    DrawnData series;
    series.SetTimeFrame(DrawnData::kWeekly);
    ASSERT_TRUE(series.InsertBar(7200, 1440, source, "X", At(2000, 1, 1)));
    ASSERT_EQ(series.GetBarCount(), kWeeks);
    for (int week = 0; week < kWeeks; ++week) {
        PriceRecord bar;
        series.GetBar(week, bar);
        EXPECT_EQ(bar.GetDate(), firstMonday.Raw() + 7 * week) << week;
        EXPECT_EQ(bar.GetVolume(), 5) << week;
    }

    // A rebuild from the Wednesday of the last week takes that week whole
    // rather than folding its Wednesday to Friday into it once more.
    ASSERT_TRUE(series.InsertBar(7200, 1440, source, "X", plat::OleDate(firstMonday.Raw() + 7 * 14 + 2)));
    ASSERT_EQ(series.GetBarCount(), kWeeks);
    PriceRecord bar;
    series.GetBar(kWeeks - 1, bar);
    EXPECT_EQ(bar.GetDate(), firstMonday.Raw() + 7 * 14);
    EXPECT_EQ(bar.GetVolume(), 5);
}

TEST_F(BarIntakeTest, RangeRebuildFromTicksAndFromAMinuteSource) {
    TRAPI::PriceSeries source;
    // Bid and ask pairs a second apart; the fourth lies well below the first three.
    const double quotes[][2] = {{1.3000, 1.3002}, {1.2998, 1.3001}, {1.3003, 1.3005}, {1.2990, 1.2992}};
    int second = 0;
    for (const auto& q : quotes) {
        PriceRecord tick;
        tick.Reset();
        tick.SetDate(At(2009, 3, 2, 10, 0, second++).Raw());
        tick.ApplyQuote(q[0], q[1]);
        source[tick.GetDate()] = tick;
    }
    for (const int sourceMinutes : {0, 1}) {  // a minute source must not aggregate by time
        SCOPED_TRACE(sourceMinutes);
        DrawnData series;
        series.SetTimeFrame(DrawnData::kRangeBars);
        ASSERT_TRUE(series.InsertBar(-1, sourceMinutes, source, "X", At(2009, 3, 2)));
        ASSERT_EQ(series.GetBarCount(), 2);  // 1.2998 .. 1.3005 fits 8 pips; 1.2990 does not
        PriceRecord bar;
        series.GetBar(0, bar);
        // The first bar's ask high is the third tick's ask, the highest of the three ticks it
        // holds.
        EXPECT_EQ(bar.GetField(PriceField::kAskHigh), 1.3005);
    }
    // With no series owner bound, the rebuild fails and returns false.
    marketdata::BindSeriesOwner(nullptr);
    DrawnData series;
    EXPECT_FALSE(series.InsertBar(1440, 1440, source, "X", At(2009, 3, 2)));
}

TEST_F(BarIntakeTest, BarIndexAndDateBeyondTheSeries) {
    DrawnData daily;
    TRAPI::PriceSeries source;
    for (int day = 2; day <= 4; ++day) {
        source[At(2009, 3, day).Raw()] = Record(At(2009, 3, day), 1, 1, 1, 1);
    }
    ASSERT_TRUE(daily.InsertBar(1440, 1440, source, "X", At(2009, 1, 1)));
    // Three daily bars run from Monday to Wednesday; a time inside a day gives that day's bar.
    EXPECT_EQ(daily.GetBarIndex(At(2009, 3, 3, 12)), 1);
    EXPECT_EQ(daily.GetBarIndex(At(2009, 3, 9)), 5);    // three trading days after: n + 2
    EXPECT_EQ(daily.GetBarIndex(At(2009, 2, 27)), -1);  // the Friday before
    EXPECT_EQ(daily.GetBarDate(3).Raw(), At(2009, 3, 5).Raw());
    EXPECT_EQ(daily.GetBarDate(5).Raw(), At(2009, 3, 9).Raw());  // across the weekend
    EXPECT_EQ(daily.GetBarDate(-1).Raw(), At(2009, 2, 27).Raw());

    DrawnData weekly;
    weekly.SetTimeFrame(DrawnData::kWeekly);
    // The frame is set again after the copy, so the daily bars are read as weekly ones.
    weekly = daily;
    weekly.SetTimeFrame(DrawnData::kWeekly);
    EXPECT_EQ(weekly.GetBarDate(3).Raw(), At(2009, 3, 11).Raw());  // a week (five trading days) on
    // A weekly slot beyond either end is one week: the date of a slot gives
    // that slot back, as the time axis and the drawing tools need.
    for (int index = -60; index <= 60; ++index) {
        EXPECT_EQ(weekly.GetBarIndex(weekly.GetBarDate(index)), index) << index;
    }

    struct MonthCase {
        plat::OleDate first, last;
        int index;
        plat::OleDate expected;
    };
    // Slots beyond the last bar or before the first move in whole calendar months: with two bars,
    // index 2 is the month after the last and -13 is thirteen months before the first.
    const MonthCase months[] = {
        {At(2009, 11, 1), At(2009, 12, 1), 2, At(2010, 1, 1)},
        {At(2009, 1, 1), At(2009, 2, 1), -1, At(2008, 12, 1)},
        {At(2009, 1, 1), At(2009, 2, 1), -13, At(2007, 12, 1)},
    };
    for (const MonthCase& c : months) {
        DrawnData monthly;
        monthly.SetTimeFrame(DrawnData::kMonthly);
        TRAPI::PriceSeries bars{{c.first.Raw(), Record(c.first, 1, 1, 1, 1)},
                                {c.last.Raw(), Record(c.last, 1, 1, 1, 1)}};
        ASSERT_TRUE(monthly.InsertBar(28800, 28800, bars, "X", At(2000, 1, 1)));
        ASSERT_EQ(monthly.GetBarCount(), 2);
        EXPECT_EQ(monthly.GetBarDate(c.index).Raw(), c.expected.Raw()) << c.index;
    }
    DrawnData endOfMonth;
    endOfMonth.SetTimeFrame(DrawnData::kMonthly);
    TRAPI::PriceSeries jan{{At(2009, 1, 31).Raw(), Record(At(2009, 1, 31), 1, 1, 1, 1)}};
    ASSERT_TRUE(endOfMonth.InsertBar(28800, 28800, jan, "X", At(2000, 1, 1)));
    EXPECT_FALSE(endOfMonth.GetBarDate(1).IsValid());  // 31 February
    // Mid-April lies three months after the January bar.
    EXPECT_EQ(endOfMonth.GetBarIndex(At(2009, 4, 15)), 3);

    DrawnData intraday;
    Seed(intraday, 5, Record(At(2009, 3, 2, 10, 0), 1, 1, 1, 1));
    intraday.AddQuote(Trade(At(2009, 3, 2, 10, 5), 1), "X");
    // The bars are at 10:00 and 10:05, so slot 2 is 10:10; 10:20 is slot 4, and 9:50, two steps
    // before the first bar, is -2.
    EXPECT_EQ(intraday.GetBarDate(2).Raw(), At(2009, 3, 2, 10, 10).Raw());
    EXPECT_EQ(intraday.GetBarIndex(At(2009, 3, 2, 10, 20)), 4);
    EXPECT_EQ(intraday.GetBarIndex(At(2009, 3, 2, 9, 50)), -2);

    DrawnData range;
    range.SetTimeFrame(DrawnData::kRangeBars);
    range = intraday;
    range.SetTimeFrame(DrawnData::kRangeBars);
    // Range bars have no time step: any date gives index 0, and a slot beyond the bars has no
    // date.
    EXPECT_EQ(range.GetBarIndex(At(2009, 3, 5)), 0);
    EXPECT_EQ(range.GetBarIndex(At(2009, 3, 1)), 0);
    EXPECT_FALSE(range.GetBarDate(5).IsValid());
    // An empty series has no date at slot 0 and gives index 0 for any date.
    EXPECT_FALSE(DrawnData().GetBarDate(0).IsValid());
    EXPECT_EQ(DrawnData().GetBarIndex(At(2009, 3, 1)), 0);
}

}  // namespace
