/*
 * Tests the indicator cache behind DrawnData, where each indicator is keyed by chart, pane, slot
 * and type. An indicator is made on first access through a factory binding that logs every fake it
 * builds. Accessors with an unknown type return zero and cache nothing, and series codes map to
 * indicator types. Resets, moves and removals act on one key, one chart or all charts, and
 * serialisation writes each indicator after a presence byte and sets the data's time frame. A
 * separate test checks the cache alone, comparing its lookups and per-chart walks with a std::map
 * of the same keys.
 */
#include "marketdata/IndicatorCache.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <memory>
#include <vector>

#include "marketdata/DrawnData.h"
#include "marketdata/tests/SeriesFakes.h"
#include "platform/Archive.h"

namespace {

using TRAPI::DrawnData;
constexpr int kRsi = 13;
constexpr int kMacd = 8;

class IndicatorCacheTest : public testing::Test {
protected:
    // Constructed before series, so the binding is in place whenever series makes indicators.
    series_test::FactoryBinding factory;
    DrawnData series;
};

TEST_F(IndicatorCacheTest, FindOrCreatePerChartAndFallbacks) {
    // With the flag false the value 14 is stored and returned; later calls with the flag true read
    // back what was stored, which is 0 for a fresh indicator.
    EXPECT_EQ(series.IndicatorInt(1, kRsi, 0, 0, false, 0, 14), 14);
    EXPECT_EQ(series.IndicatorInt(2, kRsi, 0, 0, true, 0, 0), 0);  // another chart: its own RSI
    EXPECT_EQ(series.IndicatorInt(1, kRsi, 0, 0, true, 0, 0), 14);
    EXPECT_EQ(series.GetIndicatorCount(), 2u);

    // No class for 27: every accessor gives its fallback and nothing is cached.
    LOGPEN pen{PS_SOLID, {2, 0}, RGB(1, 2, 3)};
    LOGFONT font{};
    font.lfHeight = 12;
    EXPECT_EQ(series.IndicatorDouble(1, 27, 0, 0, false, 0, 5.0), 0.0);
    EXPECT_EQ(series.IndicatorArrowColor(1, 27, 0, 0, false, 0, 7), 0u);
    EXPECT_EQ(series.IndicatorPen(1, 27, 0, 0, false, 0, pen).lopnColor, 0u);
    EXPECT_EQ(series.IndicatorFont(1, 27, 0, 0, false, font).lfHeight, 0);
    EXPECT_EQ(series.IndicatorValue(1, 140, 0, 0, 5), 0.0);  // series 140 is type 140
    EXPECT_EQ(series.GetIndicatorCount(), 2u);
    EXPECT_FALSE(series.SaveIndicatorDefaults(1, kMacd, 0, 0));  // never accessed: not created
    EXPECT_EQ(series.GetIndicatorCount(), 2u);
}

TEST_F(IndicatorCacheTest, SeriesCodesFindTheirIndicator) {
    struct Case {
        int seriesCode, pane, type;
    };
    const Case cases[] = {{96, 0, 31}, {117, 10, 41}, {117, 3, 25}, {123, 10, 41}, {40, 0, 26},
                          {48, 1, 8},  {129, 1, 8},   {75, 2, 33},  {13, 0, 13},   {101, 0, 101}};
    for (const Case& c : cases) {
        // Some codes map by pane as well: 117 gives 41 in pane 10 but 25 in pane 3, while 13 and
        // 101 map to themselves.
        EXPECT_EQ(marketdata::IndicatorTypeForSeries(c.seriesCode, c.pane), c.type) << c.seriesCode;
    }
    EXPECT_EQ(series.IndicatorValue(1, 96, 10, 4, 7), 7.5);
    ASSERT_EQ(factory.made.size(), 1u);
    const auto ma = factory.made[0];
    EXPECT_EQ(ma->type, 31);
    EXPECT_EQ(ma->lastSeriesCode, 96);  // the caller's code goes on to the indicator
    series.ResetIndicator(1, 96, 10, 4, false);
    ASSERT_EQ(ma->resets.size(), 1u);
    EXPECT_EQ(ma->resets[0], std::make_pair(false, 96));
    // The state and point accessors take no type argument; the indicators they create have types
    // 38 and 35.
    EXPECT_EQ(series.IndicatorState(1, 0, 0, 4), 1);
    EXPECT_EQ(factory.made.back()->type, 38);
    EXPECT_EQ(series.IndicatorPoint(1, 0, 0, 2), std::make_pair(2, 4));
    EXPECT_EQ(series.IndicatorPointCount(1, 0, 0), 3);
    EXPECT_EQ(factory.made.back()->type, 35);
}

TEST_F(IndicatorCacheTest, ResetByChartOrAll) {
    series.IndicatorInt(5, kRsi, 0, 0, true, 0, 0);
    series.IndicatorInt(5, kMacd, 1, 0, true, 0, 0);
    series.IndicatorInt(6, kRsi, 0, 0, true, 0, 0);
    // Type -1 resets every indicator of chart 5 and leaves chart 6's untouched.
    series.ResetIndicator(5, -1, 0, 0, true);
    EXPECT_EQ(factory.made[0]->resets.size(), 1u);
    EXPECT_EQ(factory.made[1]->resets.size(), 1u);
    EXPECT_TRUE(factory.made[2]->resets.empty());
    // Chart 0xFFFFFFFF with type and pane -1 resets indicators on all charts.
    series.ResetIndicator(0xFFFFFFFFu, -1, -1, 0, false);
    for (const auto& indicator : factory.made) {
        EXPECT_EQ(indicator->resets.back(), std::make_pair(false, -1));
    }

    series.RestoreIndicatorFactoryDefaults(5, kRsi, 0, 0);
    series.RestoreIndicatorUserDefaults(5, kRsi, 0, 0);
    // Restoring factory defaults and then user defaults runs each once, and the last reset comes
    // with the flag true.
    EXPECT_EQ(factory.made[0]->defaults, 1);
    EXPECT_EQ(factory.made[0]->loads, 1);
    EXPECT_EQ(factory.made[0]->resets.back(), std::make_pair(true, -1));
}

// Keys arriving in any order are each found again, a chart's walk goes in
// key order, and removing one leaves the others where they are.
TEST(IndicatorCacheOrder, KeysInAnyOrderAreFoundAndWalkedInOrder) {
    // Key fields are chart, pane, slot and type, as the fakes built from them show; 0xFFFFFFF0 is
    // an ordinary chart just below the all-charts value.
    const IndicatorKey keys[] = {
        {2, 0, 3, kRsi}, {1, 4, 10, 31}, {1, 0, 0, kRsi}, {2, 0, 0, kMacd}, {1, 0, 0, kMacd},
        {1, 1, 0, kRsi}, {1, 0, 9, kRsi}, {0xFFFFFFF0u, 0, 0, kRsi}, {1, 4, 10, 29},
    };
    marketdata::IndicatorCache cache;
    std::map<IndicatorKey, std::shared_ptr<marketdata::CachedIndicator>> expected;
    for (const IndicatorKey& key : keys) {
        auto indicator = std::make_shared<series_test::FakeIndicator>(key.type, key.pane, key.slot, 0);
        // Insert returns the indicator stored under the key.
        EXPECT_EQ(cache.Insert(key, indicator), indicator);
        expected[key] = indicator;
    }
    // A second insertion under a key keeps the first indicator.
    EXPECT_EQ(cache.Insert(keys[3], std::make_shared<series_test::FakeIndicator>(0, 0, 0, 0)), expected[keys[3]]);
    EXPECT_EQ(cache.Size(), std::size(keys));

    const auto walk = [&cache](std::uint32_t chartId) {
        std::vector<const marketdata::CachedIndicator*> visited;
        cache.ForEachOfChart(chartId, [&visited](marketdata::CachedIndicator& i) { visited.push_back(&i); });
        return visited;
    };
    const auto inOrder = [&expected](std::uint32_t chartId) {
        std::vector<const marketdata::CachedIndicator*> ordered;
        for (const auto& [key, indicator] : expected) {
            // 0xFFFFFFFF stands for every chart, so the expected walk is the whole map in key
            // order.
            if (chartId == 0xFFFFFFFFu || key.chartId == chartId) {
                ordered.push_back(indicator.get());
            }
        }
        return ordered;
    };
    // The last key was never inserted, so removing it must leave everything as it was.
    for (const IndicatorKey& removed : {keys[2], keys[0], keys[7], IndicatorKey{3, 0, 0, kRsi}}) {
        cache.Remove(removed);
        expected.erase(removed);
        for (const auto& [key, indicator] : expected) {
            EXPECT_EQ(cache.Find(key), indicator) << key.chartId << " " << key.pane << " " << key.type;
        }
        EXPECT_EQ(cache.Find(removed), nullptr);
        for (std::uint32_t chartId : {1u, 2u, 0xFFFFFFFFu}) {
            EXPECT_EQ(walk(chartId), inOrder(chartId)) << chartId;
        }
    }
}

TEST_F(IndicatorCacheTest, SwapMoveAndRemove) {
    series.IndicatorInt(1, kRsi, 1, 0, false, 0, 14);
    series.IndicatorInt(1, kMacd, 2, 1, false, 0, 26);
    const auto rsi = factory.made[0];
    const auto macd = factory.made[1];

    // The arguments give both types, then the source and target panes and slots; the two
    // indicators swap places and both are reset.
    series.MoveIndicator(1, kRsi, kMacd, 1, 2, 0, 1, false);
    EXPECT_EQ(rsi->pane, 2);
    EXPECT_EQ(rsi->slot, 1);
    EXPECT_EQ(macd->pane, 1);
    EXPECT_EQ(macd->slot, 0);
    EXPECT_EQ(rsi->resets.back(), std::make_pair(true, -1));
    EXPECT_EQ(macd->resets.back(), std::make_pair(true, -1));
    // Stored values travel with the indicators to their new keys.
    EXPECT_EQ(series.IndicatorInt(1, kRsi, 2, 1, true, 0, 0), 14);
    EXPECT_EQ(series.IndicatorInt(1, kMacd, 1, 0, true, 0, 0), 26);
    EXPECT_EQ(series.GetIndicatorCount(), 2u);

    // A missing partner changes nothing.
    series.MoveIndicator(1, kRsi, kMacd, 2, 5, 1, 0, false);
    EXPECT_EQ(rsi->pane, 2);
    EXPECT_EQ(series.GetIndicatorCount(), 2u);

    // Moving onto an occupied key drops the indicator that was there.
    series.MoveIndicator(1, kRsi, kMacd, 2, 1, 1, 0, true);
    EXPECT_EQ(series.GetIndicatorCount(), 1u);
    // The moved RSI now sits under the MACD key, so reading that key gives RSI's 14, and no new
    // indicator is built.
    EXPECT_EQ(series.IndicatorInt(1, kMacd, 1, 0, true, 0, 0), 14);
    EXPECT_EQ(factory.made.size(), 2u);

    // A move onto its own key keeps the entry.
    series.MoveIndicator(1, kMacd, kMacd, 1, 1, 0, 0, true);
    EXPECT_EQ(series.GetIndicatorCount(), 1u);

    series.RemoveIndicator(1, kMacd, 1, 0);
    EXPECT_EQ(series.GetIndicatorCount(), 0u);
    EXPECT_EQ(rsi.use_count(), 2);  // the caller's and the factory log's references live on
}

TEST_F(IndicatorCacheTest, WorkspaceSlotRoundTripSetsTheTimeFrame) {
    struct Case {
        int minutes, code;
    };
    // Minutes map to stored codes: 7200 to -1, 1440 to 0, 28800 to -2, and 15 stays 15.
    for (const Case c : {Case{7200, -1}, Case{1440, 0}, Case{15, 15}, Case{28800, -2}}) {
        SCOPED_TRACE(c.minutes);
        DrawnData stored;
        stored.IndicatorInt(1, kRsi, 10, 4, true, 0, 0);  // created before: time frame untouched
        stored.IndicatorInt(1, kRsi, 10, 4, false, 0, 21);
        plat::ArchiveWriter out;
        // The writer emits a presence byte before each indicator.
        ASSERT_TRUE(stored.SerializeIndicator(out, 1, kRsi, 10, 4, c.minutes, 6));
        ASSERT_TRUE(stored.SerializeIndicator(out, 1, kMacd, 10, 4, c.minutes, 6));  // created on the way
        EXPECT_EQ(stored.GetTimeFrame(), c.code);
        EXPECT_EQ(factory.made.back()->timeFrame, c.code);
        // An unknown type fails but still writes a zero presence byte.
        EXPECT_FALSE(stored.SerializeIndicator(out, 1, 27, 10, 4, c.minutes, 6));

        const std::string bytes = out.Take();
        plat::ArchiveReader in(bytes);
        DrawnData loaded;
        // The reading call does not consume the presence byte, so the test reads it first.
        ASSERT_EQ(in.ReadUInt8(), 1);
        ASSERT_TRUE(loaded.SerializeIndicator(in, 1, kRsi, 10, 4, c.minutes, 6));
        EXPECT_EQ(loaded.GetTimeFrame(), c.code);
        EXPECT_EQ(loaded.IndicatorInt(1, kRsi, 10, 4, true, 0, 0), 21);
        ASSERT_EQ(in.ReadUInt8(), 1);
        ASSERT_TRUE(loaded.SerializeIndicator(in, 1, kMacd, 10, 4, c.minutes, 6));
        EXPECT_EQ(in.ReadUInt8(), 0);  // the class-less overlay's presence byte
        EXPECT_TRUE(in.AtEnd());

        // A stream cut short fails with the archive's error.
        plat::ArchiveReader shortIn(std::string_view(bytes).substr(0, 3));
        shortIn.ReadUInt8();
        EXPECT_THROW(loaded.SerializeIndicator(shortIn, 1, kRsi, 10, 4, c.minutes, 6), plat::ArchiveError);
    }
}

}  // namespace
