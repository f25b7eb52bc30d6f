#include "marketdata/DrawnData.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "marketdata/QuoteTick.h"
#include "marketdata/tests/SeriesFakes.h"
#include "testing/Eventually.h"

namespace {

using TRAPI::DrawnData;

PriceRecord Bar(const plat::OleDate& date, double close) {
    PriceRecord bar;
    bar.Reset();
    bar.SetDate(date.Raw());
    bar.SetField(PriceField::kTradeOpen, close).SetField(PriceField::kTradeHigh, close);
    bar.SetField(PriceField::kTradeLow, close).SetField(PriceField::kTradeClose, close);
    return bar;
}

// Three daily bars, 2 to 4 March 2009, closes 1, 2, 3, built by a rebuild.
void FillThreeDays(DrawnData& series) {
    series_test::OwnerBinding binding;
    TRAPI::PriceSeries source;
    for (int day = 2; day <= 4; ++day) {
        const plat::OleDate date(2009, 3, day);
        source[date.Raw()] = Bar(date, day - 1);
    }
    ASSERT_TRUE(series.InsertBar(1440, 1440, source, "X", plat::OleDate(2009, 1, 1)));
    ASSERT_EQ(series.GetBarCount(), 3);
}

double Close(const PriceRecord& bar) {
    return bar.GetField(PriceField::kTradeClose);
}

TEST(DrawnDataTest, CursorOperationsAtTheEdges) {
    DrawnData series;
    PriceRecord bar;
    EXPECT_EQ(series.MoveLast(bar), -1);
    EXPECT_FALSE(series.MoveFirst(bar));
    EXPECT_FALSE(series.MovePrev(bar));
    EXPECT_FALSE(series.MoveNext(bar));
    EXPECT_FALSE(series.GetFirstDate().IsValid());
    EXPECT_FALSE(series.GetLastDate().IsValid());

    FillThreeDays(series);
    EXPECT_EQ(series.MoveLast(bar), 2);
    EXPECT_EQ(Close(bar), 3);
    EXPECT_FALSE(series.MoveNext(bar));  // now at the end
    EXPECT_FALSE(series.MoveNext(bar));
    EXPECT_FALSE(series.ReplaceCurrentBar(Bar(plat::OleDate(2009, 3, 9), 9)));
    EXPECT_TRUE(series.MovePrev(bar));  // from the end onto the last bar
    EXPECT_EQ(Close(bar), 3);

    ASSERT_TRUE(series.GetBar(0, bar));
    EXPECT_FALSE(series.MovePrev(bar));
    PriceRecord untouched = Bar(plat::OleDate(2000, 1, 1), 42);
    EXPECT_FALSE(series.GetBar(-1, untouched));
    EXPECT_FALSE(series.GetBar(3, untouched));
    EXPECT_EQ(Close(untouched), 42);
    // The failed GetBar calls left the cursor on bar 0.
    ASSERT_TRUE(series.ReplaceCurrentBar(Bar(plat::OleDate(2009, 3, 2), 7)));
    ASSERT_TRUE(series.GetBar(0, bar));
    EXPECT_EQ(Close(bar), 7);
    EXPECT_TRUE(series.MoveNext(bar));
    EXPECT_EQ(Close(bar), 2);
}

TEST(DrawnDataTest, SeekDateLandsOnTheBarAtOrBeforeTheDate) {
    DrawnData series;
    FillThreeDays(series);
    struct Case {
        plat::OleDate date;
        double close;  // of the bar found; 0 when none is
    };
    const Case cases[] = {
        {plat::OleDate(2009, 3, 3, 12, 0, 0), 2},  // between two bars: the earlier
        {plat::OleDate(2009, 3, 4), 3},            // the last bar's date exactly
        {plat::OleDate(2009, 3, 2), 1},           {plat::OleDate(2009, 3, 1), 0},  // before the first bar
        {plat::OleDate(2009, 3, 4, 0, 0, 1), 0},                                   // after the last bar
    };
    for (const Case& c : cases) {
        PriceRecord bar;
        EXPECT_EQ(series.SeekDate(c.date, bar), c.close != 0) << c.date.Format("%c");
        if (c.close != 0) {
            EXPECT_EQ(Close(bar), c.close) << c.date.Format("%c");
        }
    }
    PriceRecord bar;
    ASSERT_TRUE(series.SeekDate(plat::OleDate(2009, 3, 3, 12, 0, 0), bar));
    EXPECT_EQ(Close(bar), 2);
    ASSERT_FALSE(series.SeekDate(plat::OleDate(2009, 3, 1), bar));
    EXPECT_FALSE(series.MovePrev(bar));  // the cursor is on the first bar
    // One second after the last bar: false with the cursor at the end.
    ASSERT_FALSE(series.SeekDate(plat::OleDate(2009, 3, 4, 0, 0, 1), bar));
    EXPECT_FALSE(series.ReplaceCurrentBar(bar));
}

TEST(DrawnDataTest, TickTimeIsCurrentWithinOneBarOfTheLastBar) {
    DrawnData series;
    EXPECT_FALSE(series.IsTimeCurrent(plat::OleDate(2009, 3, 4)));  // no bars: nothing is current
    FillThreeDays(series);
    struct Case {
        int timeFrame;
        plat::OleDate time;
        bool current;
    };
    const Case cases[] = {
        {DrawnData::kDaily, plat::OleDate(2009, 3, 4, 15, 0, 0), true},
        {DrawnData::kDaily, plat::OleDate(2009, 3, 3, 0, 0, 1), true},
        {DrawnData::kDaily, plat::OleDate(2009, 3, 3), false},
        {DrawnData::kDaily, plat::OleDate(2009, 4, 1), true},  // a later tick starts a bar
        {DrawnData::kWeekly, plat::OleDate(2009, 2, 26), true},
        {DrawnData::kWeekly, plat::OleDate(2009, 2, 25), false},
        {15, plat::OleDate(2009, 3, 3, 23, 50, 0), true},
        {15, plat::OleDate(2009, 3, 3, 23, 45, 0), false},
        {DrawnData::kRangeBars, plat::OleDate(2009, 3, 4), true},
        {DrawnData::kRangeBars, plat::OleDate(2009, 3, 3, 23, 59, 59), false},
        {DrawnData::kDaily, plat::OleDate(plat::OleDate(2009, 3, 4).Raw(), plat::OleStatus::Invalid), false},
    };
    for (const Case& c : cases) {
        series.SetTimeFrame(c.timeFrame);
        EXPECT_EQ(series.IsTimeCurrent(c.time), c.current) << c.timeFrame << " " << c.time.Format("%c");
    }
}

TEST(DrawnDataTest, ChangeFlagsPerConsumer) {
    DrawnData series;
    series.SetNewBarFlags(true);
    series.SetUpdatedFlags(true);
    for (int consumer : {0, 1, 2, 7}) {
        EXPECT_TRUE(series.HasNewBar(consumer));
        EXPECT_TRUE(series.IsUpdated(consumer));
    }
    series.ClearChangeFlags(2);  // only consumer 2's new-bar flag
    EXPECT_FALSE(series.HasNewBar(2));
    EXPECT_TRUE(series.HasNewBar(0));
    EXPECT_TRUE(series.HasNewBar(1));
    EXPECT_TRUE(series.IsUpdated(2));  // reads consumer 1's updated flag

    series.ClearChangeFlags(0);
    EXPECT_FALSE(series.HasNewBar(0));
    EXPECT_FALSE(series.IsUpdated(0));
    EXPECT_TRUE(series.HasNewBar(1));
    EXPECT_TRUE(series.IsUpdated(1));

    series.ClearChangeFlags(1);
    EXPECT_FALSE(series.HasNewBar(1));
    EXPECT_FALSE(series.IsUpdated(1));
}

TEST(DrawnDataTest, LockedBarsHoldTheLockUntilTheLastCopyIsGone) {
    DrawnData series;
    FillThreeDays(series);
    series_test::OwnerBinding binding;
    series.SetTimeFrame(DrawnData::kDaily);

    auto view = std::make_unique<TRAPI::LockedBars>(series.LockBars());
    auto copy = std::make_unique<TRAPI::LockedBars>(*view);
    EXPECT_EQ(view->size(), 3u);
    EXPECT_EQ(Close((*copy)[2]), 3);

    std::atomic<bool> done{false};
    std::thread writer([&] {
        series.AddQuote(QuoteTick(plat::OleDate(2009, 3, 5, 10, 0, 0), 0, 0, 5.0, 0, 0, 0, 0), "X");
        done = true;
    });
    // The writer waits for the lock: short looks show it still waiting.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(done);
    view.reset();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(done);  // the copy still holds the lock
    copy.reset();
    testing_support::Eventually([&] { return done.load(); });
    writer.join();
    EXPECT_TRUE(done);
    EXPECT_EQ(series.GetBarCount(), 4);
}

TEST(DrawnDataTest, CopyAndAssignmentShareBarsButNotCacheSignalsOrFlags) {
    series_test::FactoryBinding factory;
    DrawnData source;
    FillThreeDays(source);
    source.SetTimeFrame(DrawnData::kWeekly);
    source.SetHeikinAshi(true);
    source.SetPendingSellBars(2);
    source.SetNewBarFlags(true);
    source.IndicatorInt(1, 3, 0, 0, true, 0, 0);
    source.GetSignals().Resize(3);

    DrawnData target;
    target.IndicatorInt(9, 3, 0, 0, true, 0, 0);
    target = source;
    EXPECT_EQ(target.GetBarCount(), 3);
    EXPECT_EQ(target.GetTimeFrame(), DrawnData::kWeekly);
    EXPECT_TRUE(target.IsHeikinAshi());
    EXPECT_EQ(target.GetPendingSellBars(), 2);
    EXPECT_EQ(target.GetPendingBuyBars(), -1);
    EXPECT_FALSE(target.HasNewBar(0));
    EXPECT_TRUE(target.GetSignals().empty());
    EXPECT_EQ(target.GetIndicatorCount(), 1u);
    EXPECT_EQ(target.IndicatorInt(9, 3, 0, 0, true, 0, 0), 0);  // its own entry stayed
    PriceRecord bar;
    EXPECT_FALSE(target.MoveNext(bar));  // the cursor starts at the end

    const DrawnData copy(source);
    EXPECT_EQ(copy.GetBarCount(), 3);
    EXPECT_TRUE(copy.HasNewBar(0));  // the copy constructor copies the flags
    EXPECT_EQ(copy.GetIndicatorCount(), 0u);
    EXPECT_EQ(copy.GetRangeSize(), DrawnData::kDefaultRangeSize);
}

// What an auto-traded series' strategy trades comes from its engine, which
// the program binds before it makes any series: a series auto-traded without
// one is a test that forgot to bind it, and the test tree stops there.
TEST(DrawnDataTest, AnAutoTradedSeriesWithoutAnEngineStopsTheTestTree) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    DrawnData series;
    ASSERT_EQ(series.GetAutoPilot(), nullptr);
    EXPECT_FALSE(series.GetAutoTradedSystems().has_value());
    series.SetAutoTradedFlag(true);
    EXPECT_DEBUG_DEATH(static_cast<void>(series.GetAutoTradedSystems()), "without an Auto Pilot engine");
}

TEST(DrawnDataTest, TimeFrameCodeOfMinutes) {
    const std::pair<int, int> cases[] = {{28800, -2}, {7200, -1}, {1440, 0}, {-1, -3}, {15, 15}, {60, 60}};
    for (const auto& [minutes, code] : cases) {
        EXPECT_EQ(DrawnData::TimeFrameCodeOfMinutes(minutes), code) << minutes;
    }
}

}  // namespace
