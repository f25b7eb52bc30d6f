/*
 * Checks how a chart's default layout is stored in settings and read back: the pane count, each
 * pane's entry count and the entries' type codes, plus custom frame minutes and chart preferences.
 * ReadDefaultPanes is fed hand-written keys to show how it fills gaps and clips out-of-range
 * values, while SaveLayoutAsDefault, LoadLayout and RestoreFactoryDefaults are checked through
 * whatever the next chart constructed picks up. The broker connection chosen with UseConnection
 * decides whether volume panes are kept or dropped. OverlaysToSave and the Heikin Ashi preference
 * change finish the file.
 */
#include "chart/PaneLayoutDefaults.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "chart/CChart.h"
#include "chart/IndicatorPane.h"
#include "chart/tests/ChartSettingsFixture.h"
#include "foundation/Setting.h"
#include "foundation/SettingsStore.h"
#include "marketdata/DrawnData.h"
#include "trading/TradingApi.h"

namespace chart::test {
namespace {

constexpr int kRsi = 16;
constexpr int kSsto = kSlowStochasticType;
constexpr int kVol = kVolumeType;

// Writes through a setting whose default is 0 and fails the test, naming the key, if the write
// does not succeed.
void StoreInt(const std::string& key, std::int32_t value) {
    ASSERT_TRUE(foundation::Setting<std::int32_t>(key, 0).Write(value)) << key;
}

// The type codes of the chart's panes, pane 0 first.
PaneTypes PanesOf(const CChart& chart) {
    PaneTypes panes;
    for (int pane = 0; pane < chart.GetPaneCount(); ++pane) {
        std::vector<int>& types = panes.emplace_back();
        const IndicatorPane& indicators = *chart.GetPane(pane);
        for (int entry = 0; entry < indicators.GetIndicatorCount(); ++entry) {
            const PaneIndicator& indicator = *indicators.GetIndicator(entry);
            EXPECT_EQ(indicator.pane, pane);
            EXPECT_EQ(indicator.position, entry);
            types.push_back(indicator.type);
        }
    }
    return panes;
}

// RemovePane(0) is repeated until it returns false, which leaves the chart with no panes.
void RemoveAllPanesOf(CChart& chart) {
    while (chart.RemovePane(0)) {
    }
}

// RSI in pane 0, then SSTO in every other pane a chart can hold.
PaneTypes MorePanes() {
    PaneTypes panes(CChart::kMaxPanes, std::vector<int>{kSsto});
    panes[0] = {kRsi};
    return panes;
}

class PaneLayoutDefaultsTest : public ChartSettingsFixture {
protected:
    // The stored keys: the pane count, then per pane its entry count (or
    // none) and its entries' types.
    struct StoredPane {
        std::optional<std::int32_t> entryCount;  // none: no key
        std::vector<std::int32_t> types;
    };
    // The settings file is deleted first so keys from an earlier case cannot remain; a pane with
    // no entryCount writes no count key, only its type keys.
    void StoreLayout(std::int32_t paneCount, const std::vector<StoredPane>& panes) {
        std::filesystem::remove(GetSettingsFilePath());
        StoreInt("IND_WND_COUNT", paneCount);
        for (std::size_t p = 0; p < panes.size(); ++p) {
            if (panes[p].entryCount) {
                StoreInt("IND_WND_PANE_COUNT_" + std::to_string(p), *panes[p].entryCount);
            }
            for (std::size_t e = 0; e < panes[p].types.size(); ++e) {
                StoreInt("IND_WND_PANES_" + std::to_string(p) + "_" + std::to_string(e), panes[p].types[e]);
            }
        }
    }
};

// Without a stored layout the pane set depends on the connection: one SSTO pane, or for the
// futures connection a VOL pane followed by an SSTO pane.
TEST_F(PaneLayoutDefaultsTest, NewChartWithoutSavedLayoutGetsTheBrokersPanes) {
    struct Case {
        std::int32_t connection;  // 0: no trading interface
        PaneTypes panes;
    };
    const Case cases[] = {
        {0, {{kSsto}}},
        {TRAPI::CONN_FOREX_SIM, {{kSsto}}},
        {TRAPI::CONN_STOCKS_SIM, {{kSsto}}},
        {TRAPI::CONN_FUTURES_GVX, {{kVol}, {kSsto}}},
    };
    for (const Case& c : cases) {
        UseConnection(c.connection);
        const CChart chart(Api(), "ESZ9", false, -1);
        EXPECT_EQ(PanesOf(chart), c.panes) << std::hex << c.connection;
    }
}

TEST_F(PaneLayoutDefaultsTest, StoredLayoutIsReadWithItsDefaultsAndLimits) {
    struct Case {
        const char* name;
        std::int32_t paneCount;
        std::vector<StoredPane> stored;
        bool volume;
        PaneTypes panes;
    };
    // For example, in "a missing entry count is the previous pane's" pane 1 has no count key,
    // takes pane 0's count of 2 and so reads both stored types 3 and 4.
    const Case cases[] = {
        {"VOL dropped with another broker, RSI keeps its place",
         2,
         {{1, {kVol}}, {1, {kRsi}}},
         false,
         {{kRsi}}},
        {"VOL kept with the futures broker", 2, {{1, {kVol}}, {1, {kRsi}}}, true, {{kVol}, {kRsi}}},
        {"VOL dropped within a pane", 1, {{3, {kRsi, kVol, 5}}}, false, {{kRsi, 5}}},
        {"a missing entry count is the previous pane's",
         3,
         {{2, {1, 2}}, {std::nullopt, {3, 4}}, {1, {6}}},
         false,
         {{1, 2}, {3, 4}, {6}}},
        {"missing types default to SSTO",
         2,
         {{2, {kRsi}}, {std::nullopt, {}}},
         false,
         {{kRsi, kSsto}, {kSsto, kSsto}}},
        {"missing types in pane 0 default to VOL for the futures broker",
         2,
         {{2, {}}, {1, {}}},
         true,
         {{kVol, kVol}, {kSsto}}},
        {"no panes", 0, {}, false, {}},
        {"more panes than a chart has", 1000000000, {{1, {kRsi}}}, false, MorePanes()},
        {"more entries than a pane has", 1, {{99, {1, 2, 3, 4, 5}}}, false, {{1, 2, 3, 4}}},
        {"negative counts", 2, {{-5, {}}, {1, {kRsi}}}, false, {{kRsi}}},
        {"type codes no pane holds", 1, {{4, {-1, 43, 1000, 42}}}, false, {{42}}},
    };
    for (const Case& c : cases) {
        StoreLayout(c.paneCount, c.stored);
        EXPECT_EQ(ReadDefaultPanes(c.volume), c.panes) << c.name;
    }
}

// Minutes no series can be made of are not taken: the frame keeps what it
// had, and a new chart the factory's minutes.
TEST_F(PaneLayoutDefaultsTest, StoredMinutesOutsideTheFramesRangeAreNotTaken) {
    struct Case {
        std::optional<std::int32_t> stored;  // nullopt: nothing stored
        std::int32_t read;
    };
    // 7 is the frame's value before reading; a missing key, or one just below kMinCustomMinutes or
    // just above kMaxCustomMinutes, leaves it unchanged.
    const Case cases[] = {
        {std::nullopt, 7},
        {CChart::kMinCustomMinutes - 1, 7},
        {CChart::kMinCustomMinutes, CChart::kMinCustomMinutes},
        {CChart::kMaxCustomMinutes, CChart::kMaxCustomMinutes},
        {CChart::kMaxCustomMinutes + 1, 7},
    };
    for (const Case& c : cases) {
        // The key is never removed between cases; each case after the first writes its own value
        // over the previous one.
        if (c.stored) {
            // The key ends in 3 while the frame index is 2.
            StoreInt("VAL_CHART_CUST_TYPE_3", *c.stored);
        }
        CustomFrames frames;
        frames.minutes[2] = 7;
        ReadCustomFrames(frames);
        EXPECT_EQ(frames.minutes[2], c.read) << c.stored.value_or(-1);
    }
    // A new chart's frame 2 gets the factory's 15 minutes, the third of the standard minutes 1, 5,
    // 15, 30 and 60.
    EXPECT_EQ(CChart(Api(), "ESZ9", false, -1).GetCustomFrameMinutes(2), 15);
}

// Everything saved by one chart, meaning panes, frame minutes, shown flags, tick widths and
// overlays, must come back on a chart built later for another symbol.
TEST_F(PaneLayoutDefaultsTest, SavedLayoutIsWhatTheNextChartGets) {
    UseConnection(TRAPI::CONN_FUTURES_GVX);
    CChart source(Api(), "ESZ9", false, -1);
    RemoveAllPanesOf(source);
    const PaneTypes panes{{kVol, kRsi}, {kSsto}, {1, 2, 3, 4}};
    for (std::size_t p = 0; p < panes.size(); ++p) {
        for (std::size_t e = 0; e < panes[p].size(); ++e) {
            auto entry = std::make_unique<PaneIndicator>();
            entry->type = panes[p][e];
            ASSERT_TRUE(source.SetPaneIndicator(static_cast<int>(p), static_cast<int>(e), std::move(entry)));
        }
    }
    for (int frame = 0; frame < CChart::kCustomFrames; ++frame) {
        // Frames get 2, 9, 16, 23 and 30 minutes, and only the even-numbered ones are shown.
        source.SetCustomFrameMinutes(frame, 2 + frame * 7);
        source.SetCustomFrameShown(frame, frame % 2 == 0);
    }
    source.GetPreferences().VAL_CHART_TIC_WIDTHS.fill(12);
    source.GetPreferences().BOOL_OVERLAY_SHOW_BB = true;
    ASSERT_TRUE(source.SaveLayoutAsDefault(false));

    const CChart next(Api(), "CLZ9", false, -1);
    EXPECT_EQ(PanesOf(next), panes);
    for (int frame = 0; frame < CChart::kCustomFrames; ++frame) {
        EXPECT_EQ(next.GetCustomFrameMinutes(frame), 2 + frame * 7);
        EXPECT_EQ(next.IsCustomFrameShown(frame), frame % 2 == 0);
    }
    EXPECT_EQ(next.GetPreferences().VAL_CHART_TIC_WIDTHS[0], 12);
    EXPECT_TRUE(next.GetPreferences().BOOL_OVERLAY_SHOW_BB);
}

// Saving with true writes no pane keys (reads give the -99 default) and no overlay key, yet the
// next chart still gets the ruler colour and the frame minutes.
TEST_F(PaneLayoutDefaultsTest, ChartPageSavesThePreferencesAndFramesOnly) {
    CChart chart(Api(), "ESZ9", false, -1);
    chart.GetPreferences().BOOL_OVERLAY_SHOW_BB = true;
    chart.GetPreferences().COLOR_RULER_BG = 0x102030;
    chart.SetCustomFrameMinutes(0, 3);
    ASSERT_TRUE(chart.SaveLayoutAsDefault(true));
    for (const char* key : {"IND_WND_COUNT", "IND_WND_PANE_COUNT_0"}) {
        EXPECT_EQ(foundation::Setting<std::int32_t>(key, -99).Read(), -99) << key;
    }
    EXPECT_FALSE(foundation::Setting<bool>("BOOL_OVERLAY_SHOW_BB", false).Read());
    const CChart next(Api(), "ESZ9", false, -1);
    EXPECT_EQ(next.GetPreferences().COLOR_RULER_BG, 0x102030u);
    EXPECT_FALSE(next.GetPreferences().BOOL_OVERLAY_SHOW_BB);
    EXPECT_EQ(next.GetCustomFrameMinutes(0), 3);
}

// A chart saved with true stores ruler colour 0x102030 and 240 minutes for frame 4; the chart
// under test then changes its panes, overlays, ruler and frames before each restore command.
TEST_F(PaneLayoutDefaultsTest, RestoringKeepsWhatEachCommandLeaves) {
    UseConnection(TRAPI::CONN_FUTURES_GVX);
    {
        CChart saved(Api(), "ESZ9", false, -1);
        saved.GetPreferences().COLOR_RULER_BG = 0x102030;
        saved.SetCustomFrameMinutes(4, 240);
        ASSERT_TRUE(saved.SaveLayoutAsDefault(true));
    }
    CChart chart(Api(), "ESZ9", false, -1);
    const PaneTypes defaultPanes = PanesOf(chart);
    ASSERT_EQ(defaultPanes, (PaneTypes{{kVol}, {kSsto}}));
    RemoveAllPanesOf(chart);
    auto entry = std::make_unique<PaneIndicator>();
    entry->type = kRsi;
    ASSERT_TRUE(chart.SetPaneIndicator(0, 0, std::move(entry)));
    ChartPreferences& prefs = chart.GetPreferences();
    prefs.BOOL_OVERLAY_SHOW_MA = true;
    prefs.BOOL_OVERLAY_SHOW_T_ZONE = true;
    prefs.COLOR_RULER_BG = 0x445566;
    chart.SetCustomFrameMinutes(4, 7);
    chart.SetCustomFrameShown(1, false);

    // "My Default Settings": panes and overlays stay, the chart group and
    // the frames are the user's.
    chart.LoadLayout(true);
    EXPECT_EQ(PanesOf(chart), (PaneTypes{{kRsi}}));
    EXPECT_TRUE(prefs.BOOL_OVERLAY_SHOW_MA);
    EXPECT_TRUE(prefs.BOOL_OVERLAY_SHOW_T_ZONE);
    EXPECT_EQ(prefs.COLOR_RULER_BG, 0x102030u);
    EXPECT_EQ(chart.GetCustomFrameMinutes(4), 240);
    EXPECT_TRUE(chart.IsCustomFrameShown(1));

    // The factory's: no panes, the standard frames, the chart group's
    // factory values; overlays stay.
    chart.SetCustomFrameShown(1, false);
    // The factory restore empties the panes, shows every frame with the standard minutes and
    // resets the ruler to 0x333333, but the overlay flags set above survive.
    chart.RestoreFactoryDefaults();
    EXPECT_EQ(chart.GetPaneCount(), 0);
    const int standard[] = {1, 5, 15, 30, 60};
    for (int frame = 0; frame < CChart::kCustomFrames; ++frame) {
        EXPECT_EQ(chart.GetCustomFrameMinutes(frame), standard[frame]);
        EXPECT_TRUE(chart.IsCustomFrameShown(frame));
    }
    EXPECT_EQ(prefs.COLOR_RULER_BG, 0x333333u);
    EXPECT_TRUE(prefs.BOOL_OVERLAY_SHOW_MA);
    EXPECT_TRUE(prefs.BOOL_OVERLAY_SHOW_T_ZONE);

    // The whole default layout again.
    chart.LoadLayout(false);
    EXPECT_EQ(PanesOf(chart), defaultPanes);
    EXPECT_EQ(prefs.COLOR_RULER_BG, 0x102030u);
    EXPECT_FALSE(prefs.BOOL_OVERLAY_SHOW_MA);
    EXPECT_FALSE(prefs.BOOL_OVERLAY_SHOW_T_ZONE);
}

// MAX is saved only together with MA (as 31, 101), any number of pivot flags gives 33 once, and
// the order of the list is fixed.
TEST_F(PaneLayoutDefaultsTest, OverlaysSavedAsDefaultsAreTheShownOnes) {
    struct Case {
        const char* name;
        void (*show)(ChartPreferences&);
        std::vector<int> types;
    };
    const Case cases[] = {
        {"none", [](ChartPreferences&) {}, {}},
        {"MA_MAX without the moving averages",
         [](ChartPreferences& p) { p.BOOL_OVERLAY_SHOW_MAX = true; },
         {}},
        {"MA_MAX with the moving averages",
         [](ChartPreferences& p) { p.BOOL_OVERLAY_SHOW_MAX = p.BOOL_OVERLAY_SHOW_MA = true; },
         {31, 101}},
        {"any pivots once",
         [](ChartPreferences& p) { p.showIntradayPivots = p.BOOL_OVERLAY_SHOW_PVT_WEEKLY = true; },
         {33}},
        {"historical averages as cached",
         [](ChartPreferences& p) { p.BOOL_OVERLAY_SHOW_HISTAVG = true; },
         {26}},
        {"every one in order",
         [](ChartPreferences& p) {
             for (bool* flag :
                  {&p.BOOL_OVERLAY_SHOW_MA, &p.BOOL_OVERLAY_SHOW_MAX, &p.BOOL_OVERLAY_SHOW_BB,
                   &p.BOOL_OVERLAY_SHOW_DON, &p.BOOL_OVERLAY_SHOW_PSAR, &p.BOOL_OVERLAY_SHOW_MAC,
                   &p.BOOL_OVERLAY_SHOW_ZZ, &p.BOOL_OVERLAY_SHOW_ALLIGATOR, &p.BOOL_OVERLAY_SHOW_KLT,
                   &p.BOOL_OVERLAY_SHOW_RLGL, &p.BOOL_OVERLAY_SHOW_ADV, &p.BOOL_OVERLAY_SHOW_PVT_DAILY,
                   &p.BOOL_OVERLAY_SHOW_HISTAVG, &p.BOOL_OVERLAY_SHOW_RIBBON, &p.BOOL_OVERLAY_SHOW_ATRO,
                   &p.BOOL_OVERLAY_SHOW_T_ZONE}) {
                 *flag = true;
             }
         },
         {31, 101, 29, 30, 32, 34, 35, 36, 37, 38, 39, 33, 26, 41, 42}},
    };
    for (const Case& c : cases) {
        ChartPreferences prefs;
        c.show(prefs);
        EXPECT_EQ(OverlaysToSave(prefs), c.types) << c.name;
    }
}

// Each pass first turns auto scale and scroll-to-end off, so the check can see that the preference
// change turns both back on, clears the cached price range and switches the series' Heikin Ashi
// state.
TEST_F(PaneLayoutDefaultsTest, HeikinAshiChangeReachesTheSeries) {
    UseConnection(TRAPI::CONN_STOCKS_SIM);
    CChart chart(Api(), "IBM", false, CChart::kDailyMode);
    const std::shared_ptr<TRAPI::DrawnData> series = Api()->GetBarSeries("IBM", chart.GetTimeFrameMinutes());
    for (const bool on : {true, false}) {
        chart.GetPreferences().BOOL_CHART_HEIKIN_ASHI[CChart::kDailyMode] = on;
        chart.GetPreferences().BOOL_CHART_SCALE_AUTO = false;
        chart.SetScrollToEnd(false);
        chart.OnChartPrefsDataChanged();
        EXPECT_EQ(series->IsHeikinAshi(), on);
        EXPECT_TRUE(chart.GetPreferences().BOOL_CHART_SCALE_AUTO);
        EXPECT_TRUE(chart.IsScrollToEnd());
        EXPECT_FALSE(chart.IsPriceRangeCached());
    }
}

}  // namespace
}  // namespace chart::test
