/*
 * Checks PriceWalk, which generates daily and intraday bars from a WalkProfile and a seed. The
 * tests hold every bar consistent and on the tick grid, and place bars only on weekdays and within
 * session hours. They require the same bars for the same seed whatever range is asked, and make
 * daily bars the fold of their intraday bars. They also bound the statistics of long histories
 * over several seeds. Futures builds a session that opens the evening before and closes at 16:00,
 * while Stock leaves all but name and start price at the profile's defaults.
 */
#include "marketdata/PriceWalk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using marketdata::PriceWalk;
using marketdata::WalkBar;
using marketdata::WalkProfile;
using plat::OleDate;

WalkProfile Futures() {
    WalkProfile profile;
    profile.name = "ES";
    profile.startPrice = 4500.0;
    profile.tick = 0.25;
    profile.dailyVolatility = 0.011;
    profile.sessionOpenMinutes = 17 * 60;  // the evening before
    // Open at 1020 minutes and close at 960: the open lies after the close on the clock, so a
    // session spans midnight with an hour's break between sessions.
    profile.sessionCloseMinutes = 16 * 60;
    profile.dailyVolume = 1'500'000.0;
    return profile;
}

WalkProfile Stock() {
    WalkProfile profile;
    profile.name = "IBM";
    profile.startPrice = 140.0;
    return profile;
}

// True when the price is a whole number of ticks to within 1e-6 of a tick: 4500.25 / 0.25 = 18001
// passes, while 4500.1 / 0.25 = 18000.4 does not.
bool OnGrid(double price, double tick) {
    return std::fabs(price / tick - std::round(price / tick)) < 1e-6;
}

// Every bar holds its open and close between its low and high, on the grid.
void ExpectSound(const std::vector<WalkBar>& bars, double tick) {
    for (const WalkBar& bar : bars) {
        // Every failure inside the loop is labelled with the bar's time.
        SCOPED_TRACE(bar.time.Format("%Y-%m-%d %H:%M"));
        EXPECT_LE(bar.low, std::min(bar.open, bar.close));
        EXPECT_GE(bar.high, std::max(bar.open, bar.close));
        // Prices and volumes must also stay positive.
        EXPECT_GT(bar.low, 0.0);
        EXPECT_GT(bar.volume, 0);
        for (const double price : {bar.open, bar.high, bar.low, bar.close}) {
            EXPECT_TRUE(OnGrid(price, tick)) << price;
        }
    }
}

TEST(PriceWalk, DailyBarsAreSoundTradingDaysOnlyAndTheSameForTheSameSeed) {
    const PriceWalk walk(Futures(), 7);
    // asOf, 18:00 on the last day, lies after that day's 16:00 close.
    const OleDate asOf(2024, 6, 28, 18, 0, 0);
    const std::vector<WalkBar> bars = walk.DailyBars(OleDate(2023, 1, 1), OleDate(2024, 6, 28), asOf);
    // The span holds about 78 weeks, some 390 weekdays.
    ASSERT_GT(bars.size(), 370u);
    ExpectSound(bars, 0.25);
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const int weekday = bars[i].time.GetDayOfWeek();
        // GetDayOfWeek counts Sunday as 1 and Saturday as 7, so 2 to 6 are Monday to Friday.
        EXPECT_TRUE(weekday >= 2 && weekday <= 6) << bars[i].time.Format("%a %Y-%m-%d");
        // Daily bars are stamped at midnight of their day.
        EXPECT_EQ(bars[i].time.GetHour(), 0);
        if (i > 0) {
            EXPECT_GT(bars[i].time, bars[i - 1].time);
        }
    }
    // 2023-01-01 is a Sunday, so the first bar is Monday 2023-01-02.
    EXPECT_EQ(bars.front().time, OleDate(2023, 1, 2));
    EXPECT_EQ(bars.back().time, OleDate(2024, 6, 28));

    // A request for part of the range gives the same bars there; another seed
    // another market.
    const std::vector<WalkBar> part = walk.DailyBars(OleDate(2024, 3, 1), OleDate(2024, 3, 31), asOf);
    const auto same =
        std::find_if(bars.begin(), bars.end(), [&](const WalkBar& b) { return b.time == part[0].time; });
    ASSERT_NE(same, bars.end());
    // The path is fixed by the seed, not by the range asked: March's first bar is the same in both
    // requests.
    EXPECT_EQ(same->close, part[0].close);
    EXPECT_EQ(same->volume, part[0].volume);
    const std::vector<WalkBar> other =
        PriceWalk(Futures(), 8).DailyBars(OleDate(2024, 3, 1), OleDate(2024, 3, 31), asOf);
    EXPECT_NE(other[0].close, part[0].close);
}

TEST(PriceWalk, HistoryStartsWithTheWalkNeverBefore) {
    const PriceWalk walk(Stock(), 1);
    const std::vector<WalkBar> bars =
        walk.DailyBars(OleDate(1970, 1, 1), OleDate(2016, 2, 1), OleDate(2016, 2, 2));
    ASSERT_FALSE(bars.empty());
    // A request from 1970 starts at FirstDay, and the first open lies within 5% of the start price
    // 140, between 133 and 147.
    EXPECT_EQ(bars.front().time, PriceWalk::FirstDay());
    EXPECT_NEAR(bars.front().open, 140.0, 140.0 * 0.05);
}

TEST(PriceWalk, VolatilityChangesOverTimeAndSessionsOpenWithGaps) {
    const PriceWalk walk(Futures(), 3);
    const std::vector<WalkBar> bars =
        walk.DailyBars(OleDate(2017, 1, 1), OleDate(2022, 12, 31), OleDate(2023, 1, 1));
    // The spread of a quarter's returns differs from quarter to quarter well
    // beyond what the sampling of a steady spread would give.
    std::vector<double> spreads;
    // Non-overlapping quarters of 63 bars from index 1, since each return needs the close before
    // it; each spread is the root mean square of the quarter's daily log returns.
    for (std::size_t start = 1; start + 63 <= bars.size(); start += 63) {
        double sum = 0.0;
        for (std::size_t i = start; i < start + 63; ++i) {
            const double r = std::log(bars[i].close / bars[i - 1].close);
            sum += r * r;
        }
        spreads.push_back(std::sqrt(sum / 63.0));
    }
    const auto [low, high] = std::minmax_element(spreads.begin(), spreads.end());
    // The widest quarter's spread must exceed the narrowest's by more than 1.6 times.
    EXPECT_GT(*high / *low, 1.6);
    // Most sessions open away from the last close.
    int gaps = 0;
    for (std::size_t i = 1; i < bars.size(); ++i) {
        // A gap is any session whose open differs from the previous close.
        gaps += bars[i].open != bars[i - 1].close ? 1 : 0;
    }
    EXPECT_GT(gaps, static_cast<int>(bars.size()) / 2);
}

TEST(PriceWalk, DaysSpreadAsTheProfileSaysAndNoQuarterRunsAway) {
    // Over decades and several seeds a day's return (gap included) spreads
    // as the profile's daily volatility, and a quarter moves as an index
    // does at its worst, not by half again.
    double sum = 0.0;
    double squares = 0.0;
    int days = 0;
    double worstQuarter = 0.0;
    // Returns and quarters from five seeds over 2000 to 2026 are pooled.
    for (const std::uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
        const std::vector<WalkBar> bars =
            PriceWalk(Futures(), seed)
                .DailyBars(OleDate(2000, 1, 1), OleDate(2026, 12, 31), OleDate(2027, 1, 1));
        for (std::size_t i = 1; i < bars.size(); ++i) {
            const double r = std::log(bars[i].close / bars[i - 1].close);
            sum += r;
            squares += r * r;
            ++days;
        }
        // Non-overlapping 63-bar moves in log terms; 0.45 is a rise of about 57% or a fall of
        // about 36%.
        for (std::size_t i = 63; i < bars.size(); i += 63) {
            worstQuarter = std::max(worstQuarter, std::fabs(std::log(bars[i].close / bars[i - 63].close)));
        }
    }
    const double mean = sum / days;
    // squares / days - mean² is the variance of the daily log returns; its root must lie within
    // 15% of 0.011, between 0.00935 and 0.01265.
    EXPECT_NEAR(std::sqrt(squares / days - mean * mean), Futures().dailyVolatility,
                0.15 * Futures().dailyVolatility);
    EXPECT_LT(worstQuarter, 0.45);
}

TEST(PriceWalk, IntradayBarsLieInTheSessionAndMakeUpTheDay) {
    const PriceWalk walk(Futures(), 5);
    // Friday's session ends at 16:00, the next opens on Sunday at 17:00.
    const OleDate from(2024, 6, 12, 0, 0, 0);
    const OleDate to(2024, 6, 18, 0, 0, 0);
    const std::vector<WalkBar> minutes = walk.IntradayBars(from, to, 1);
    ExpectSound(minutes, 0.25);
    for (const WalkBar& bar : minutes) {
        const int minute = bar.time.GetHour() * 60 + bar.time.GetMinute();
        // No bar falls in the daily break from 16:00 to 17:00.
        EXPECT_FALSE(minute >= 16 * 60 && minute < 17 * 60) << bar.time.Format("%a %H:%M");
        const int weekday = bar.time.GetDayOfWeek();
        EXPECT_NE(weekday, 7) << "Saturday " << bar.time.Format("%H:%M");
        EXPECT_FALSE(weekday == 6 && minute >= 16 * 60) << "Friday evening";
        EXPECT_FALSE(weekday == 1 && minute < 17 * 60) << "Sunday before the opening";
    }
    // Thursday's session (from Wednesday 17:00) folds into Thursday's daily bar.
    const std::vector<WalkBar> days = walk.DailyBars(OleDate(2024, 6, 13), OleDate(2024, 6, 13), to);
    ASSERT_EQ(days.size(), 1u);
    std::vector<WalkBar> thursday;
    std::copy_if(minutes.begin(), minutes.end(), std::back_inserter(thursday), [](const WalkBar& bar) {
        return bar.time >= OleDate(2024, 6, 12, 17, 0, 0) && bar.time < OleDate(2024, 6, 13, 16, 0, 0);
    });
    // Wednesday 17:00 to Thursday 16:00 is 23 hours, so 1380 one-minute bars with none missing.
    ASSERT_EQ(thursday.size(), 23u * 60u);
    EXPECT_EQ(thursday.front().open, days[0].open);
    EXPECT_EQ(thursday.back().close, days[0].close);
    // Starting values that any real bar replaces.
    double high = 0.0;
    double low = 1e9;
    for (const WalkBar& bar : thursday) {
        high = std::max(high, bar.high);
        low = std::min(low, bar.low);
    }
    EXPECT_EQ(high, days[0].high);
    EXPECT_EQ(low, days[0].low);

    // Hour bars on the clock's grid, each the fold of its minutes.
    const std::vector<WalkBar> hours =
        walk.IntradayBars(OleDate(2024, 6, 13, 9, 0, 0), OleDate(2024, 6, 13, 12, 0, 0), 60);
    // Hours 9, 10 and 11: no bar starts at the end time, and each bar is stamped with its start.
    ASSERT_EQ(hours.size(), 3u);
    EXPECT_EQ(hours[0].time, OleDate(2024, 6, 13, 9, 0, 0));
    const auto nine = std::find_if(minutes.begin(), minutes.end(), [](const WalkBar& bar) {
        return bar.time == OleDate(2024, 6, 13, 9, 0, 0);
    });
    ASSERT_NE(nine, minutes.end());
    EXPECT_EQ(hours[0].open, nine->open);
    // The 9:00 hour closes with its 60th minute, the 9:59 bar.
    EXPECT_EQ(hours[0].close, std::next(nine, 59)->close);
}

TEST(PriceWalk, TheRunningSessionGivesItsBarSoFarAndNothingAhead) {
    const PriceWalk walk(Stock(), 2);
    const OleDate noon(2024, 6, 12, 12, 0, 0);  // a Wednesday
    const std::vector<WalkBar> days = walk.DailyBars(OleDate(2024, 6, 10), OleDate(2024, 6, 20), noon);
    // Monday, Tuesday and the running Wednesday, with nothing after noon.
    ASSERT_EQ(days.size(), 3u);
    // One-minute bars stamped before noon only.
    const std::vector<WalkBar> morning = walk.IntradayBars(OleDate(2024, 6, 12), noon, 1);
    ASSERT_EQ(morning.size(), 150u);  // 9:30 to 12:00
    EXPECT_EQ(days.back().open, morning.front().open);
    EXPECT_EQ(days.back().close, morning.back().close);
    // DayUpTo gives the day's bar as of noon: the day's open and the latest minute's close.
    const WalkBar now = walk.DayUpTo(noon);
    EXPECT_EQ(now.open, days.back().open);
    EXPECT_EQ(now.close, morning.back().close);
    // PreviousClose is Tuesday's close.
    EXPECT_EQ(walk.PreviousClose(noon), days[1].close);
    // Between sessions the price is the last close.
    EXPECT_EQ(walk.DayUpTo(OleDate(2024, 6, 15, 10, 0, 0)).close,
              walk.DailyBars(OleDate(2024, 6, 14), OleDate(2024, 6, 14), OleDate(2024, 6, 15))[0].close);
}

}  // namespace
