/*
 * Checks the indicator base through a slow stochastic that the series caches at pane 1, slot 0.
 * Results are computed once and served from rows, and resumed rows after new bars must match a
 * fresh computation on the second chart. Rows restart when history or price type changes. Bars
 * without rows answer -1, time-frame codes map to minutes, and stored defaults load key by key.
 * Each computation looks up its chart once, so the size of lookedUpMinutes counts computations.
 */
#include "indicators/Indicator_Data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "foundation/SettingsStore.h"
#include "indicators/IndicatorFactory.h"
#include "indicators/Indicator_SSTO.h"
#include "indicators/tests/IndicatorEngineTestSupport.h"
#include "platform/Archive.h"

// The base's behaviour, seen through the default chart's slow stochastic.
namespace indicators::test {
namespace {

constexpr int kBasePane = 1;
constexpr int kBaseSlot = 0;

class IndicatorBaseTest : public ::testing::Test {
protected:
    // Every value of a line of the cached slow stochastic of a chart.
    std::vector<double> Values(std::uint32_t chartId, int seriesCode = 19) {
        // Reading through the series creates the indicator on first use and computes it on the
        // first read.
        std::vector<double> values;
        for (int bar = 0; bar < fixture.series.GetBarCount(); ++bar) {
            values.push_back(fixture.series.IndicatorValue(chartId, seriesCode, kBasePane, kBaseSlot, bar));
        }
        return values;
    }
    int Period(std::uint32_t chartId) {
        return fixture.series.IndicatorInt(chartId, Indicator_SSTO::kTypeCode, kBasePane, kBaseSlot, true, 0,
                                           0);
    }

    EngineFixture fixture;
};

TEST_F(IndicatorBaseTest, ComputesOnceUntilReset) {
    fixture.Fill(DailyWalk(30));
    const double first = fixture.series.IndicatorValue(EngineFixture::kChart, 19, kBasePane, kBaseSlot, 20);
    // A single lookup: the first read computed every row.
    EXPECT_EQ(fixture.lookedUpMinutes.size(), 1u);
    EXPECT_EQ(fixture.series.IndicatorValue(EngineFixture::kChart, 19, kBasePane, kBaseSlot, 20), first);
    EXPECT_EQ(fixture.lookedUpMinutes.size(), 1u);  // served from the rows

    // A parameter write alone changes nothing until the series resets it.
    fixture.series.IndicatorInt(EngineFixture::kChart, 19, kBasePane, kBaseSlot, false, 0, 3);
    EXPECT_EQ(fixture.series.IndicatorValue(EngineFixture::kChart, 19, kBasePane, kBaseSlot, 20), first);
    // A freeing reset drops the rows, so the next read recomputes with the new value of id 0 and
    // looks the chart up a second time.
    fixture.series.ResetIndicator(EngineFixture::kChart, 19, kBasePane, kBaseSlot, true);
    EXPECT_NE(fixture.series.IndicatorValue(EngineFixture::kChart, 19, kBasePane, kBaseSlot, 20), first);
    EXPECT_EQ(fixture.lookedUpMinutes.size(), 2u);
}

TEST_F(IndicatorBaseTest, NewBarsResumeAndEqualAFreshComputation) {
    fixture.Fill(DailyWalk(30));
    // Reading chart kChart first gives it rows, so the quotes below resume them rather than start
    // over.
    Values(EngineFixture::kChart);
    // New days through quotes: the series resets keeping the rows.
    fixture.QuoteNewDay(30, 52.0);
    fixture.QuoteNewDay(31, 49.5);
    ASSERT_EQ(fixture.series.GetBarCount(), 32);
    const std::vector<double> resumed = Values(EngineFixture::kChart);
    // kOtherChart was never read, so it computes all 32 bars from scratch and serves as the
    // reference. Code 45 checks that the second line resumes as well.
    EXPECT_EQ(resumed, Values(EngineFixture::kOtherChart));
    EXPECT_EQ(Values(EngineFixture::kChart, 45), Values(EngineFixture::kOtherChart, 45));
}

TEST_F(IndicatorBaseTest, ChangedHistoryRecomputesFromTheFirstBar) {
    std::vector<PriceRecord> bars = DailyWalk(30);
    fixture.Fill(bars);
    const std::vector<double> before = Values(EngineFixture::kChart);
    // A merged history replaces an early bar and resets freeing the rows.
    bars[2] = DailyBar(2, 10.0, 90.0, 5.0, 80.0);
    fixture.Fill(bars);
    const std::vector<double> after = Values(EngineFixture::kChart);
    // Bar 2's far wider range must change the values, and the result must match the second chart
    // computed only now.
    EXPECT_NE(after, before);
    EXPECT_EQ(after, Values(EngineFixture::kOtherChart));
}

TEST_F(IndicatorBaseTest, OtherPricesStartTheRowsOver) {
    fixture.Fill(DailyWalk(30));
    Values(EngineFixture::kChart);
    // A keeping reset must not resume trade-price rows with Heikin-Ashi ones.
    fixture.series.SetHeikinAshi(true);
    // After the switch to Heikin-Ashi, the keeping reset must not resume the trade-price rows, so
    // chart kChart must equal the second chart, which computes from Heikin-Ashi bars on this first
    // read.
    fixture.series.ResetIndicator(EngineFixture::kChart, -1, 0, 0, false);
    const std::vector<double> smoothed = Values(EngineFixture::kChart);
    EXPECT_EQ(smoothed, Values(EngineFixture::kOtherChart));

    fixture.series.SetHeikinAshi(false);
    // Switching back and resetting only the second chart must move it off the Heikin-Ashi values.
    fixture.series.ResetIndicator(EngineFixture::kOtherChart, -1, 0, 0, false);
    EXPECT_NE(Values(EngineFixture::kOtherChart), smoothed);
}

TEST_F(IndicatorBaseTest, BarsOutsideTheRowsAndMissingChartsAnswerMinusOne) {
    const std::uint32_t chart = EngineFixture::kChart;
    EXPECT_EQ(fixture.series.IndicatorValue(chart, 19, kBasePane, kBaseSlot, 0), -1.0);  // no bars yet
    fixture.Fill(DailyWalk(5));
    fixture.series.ResetIndicator(chart, -1, 0, 0, false);
    // With five bars only 0 to 4 have rows, so -1 and 5 answer -1, like the read before any fill.
    EXPECT_EQ(fixture.series.IndicatorValue(chart, 19, kBasePane, kBaseSlot, -1), -1.0);
    EXPECT_EQ(fixture.series.IndicatorValue(chart, 19, kBasePane, kBaseSlot, 5), -1.0);
    EXPECT_NE(fixture.series.IndicatorValue(chart, 19, kBasePane, kBaseSlot, 4), -1.0);

    // Without a chart nothing is computed; a freeing reset still empties.
    fixture.chartExists = false;
    fixture.series.ResetIndicator(chart, -1, 0, 0, false);
    // Without a chart the keeping reset cannot recompute, yet bar 4 still answers from the kept
    // rows.
    EXPECT_NE(fixture.series.IndicatorValue(chart, 19, kBasePane, kBaseSlot, 4), -1.0);  // the old rows
    fixture.series.ResetIndicator(chart, -1, 0, 0, true);
    EXPECT_EQ(fixture.series.IndicatorValue(chart, 19, kBasePane, kBaseSlot, 4), -1.0);
    fixture.chartExists = true;
    // With the chart back, the next read computes again.
    EXPECT_NE(fixture.series.IndicatorValue(chart, 19, kBasePane, kBaseSlot, 4), -1.0);
}

TEST_F(IndicatorBaseTest, TimeFrameCodesLookUpTheirMinutes) {
    const struct {
        int code;
        int minutes;
    } cases[] = {{0, 1440}, {-1, 7200}, {-2, 28800}, {60, 60}};
    for (const auto& c : cases) {
        fixture.lookedUpMinutes.clear();
        const auto indicator = CreateIndicator(Indicator_SSTO::kTypeCode, kBasePane, kBaseSlot, c.code);
        // An indicator made outside the series cache still looks its chart up once when it
        // computes.
        indicator->GetValue(EngineFixture::kChart, 19, 0);
        ASSERT_EQ(fixture.lookedUpMinutes.size(), 1u);
        EXPECT_EQ(fixture.lookedUpMinutes[0], c.minutes) << c.code;
    }
}

TEST_F(IndicatorBaseTest, StoredDefaultsLoadKeyByKey) {
    const Indicator_SSTO::Settings factory;
    {
        // The object reads the stored defaults at construction, before the write below, so only
        // indicators built later see period 21.
        Indicator_SSTO fresh;
        EXPECT_EQ(fresh.GetSettings().period, factory.period);
        std::int32_t period = 21;
        WriteSetting("VAL_INDICATOR_PERIOD_SSTO", &period, sizeof period, SettingType::Ints, 1);
    }
    Indicator_SSTO partly;
    EXPECT_EQ(partly.GetSettings().period, 21);
    EXPECT_EQ(partly.GetSettings().dSmoothing, factory.dSmoothing);  // missing key: factory value
    EXPECT_EQ(partly.GetSettings().thresholds.levels, factory.thresholds.levels);

    // Ids 1, 101, 102 and 103 reach dSmoothing, level 2, shown flag 3 and pen 4, which the new
    // indicator below must read back from the file.
    partly.IntParam(false, 1, 5);
    partly.DoubleParam(false, 101, 15.5);
    partly.BoolParam(false, 102, true);
    LOGPEN pen = {PS_DASH, {2, 2}, RGB(1, 2, 3)};
    partly.LinePen(false, 103, pen);
    partly.ArrowColor(false, 0, RGB(9, 8, 7));
    EXPECT_TRUE(partly.SaveSettings());
    Indicator_SSTO saved;
    EXPECT_EQ(saved.GetSettings().dSmoothing, 5);
    EXPECT_EQ(saved.GetSettings().thresholds.levels[1], 15.5);
    EXPECT_TRUE(saved.GetSettings().thresholds.shown[2]);
    EXPECT_EQ(saved.GetSettings().thresholds.pens[3].lopnStyle, PS_DASH);
    EXPECT_EQ(saved.GetSettings().thresholds.pens[3].lopnColor, RGB(1, 2, 3));
    EXPECT_EQ(saved.GetSettings().arrowColor, RGB(9, 8, 7));

    // Restoring the factory values leaves the stored defaults alone.
    saved.SetDefaults();
    EXPECT_EQ(saved.GetSettings().dSmoothing, factory.dSmoothing);
    saved.LoadSettings();
    EXPECT_EQ(saved.GetSettings().dSmoothing, 5);

    // A stored period the computation cannot use is not taken.
    std::int32_t zero = 0;
    // A zero period fails the range check when the settings load, so the factory period stays.
    WriteSetting("VAL_INDICATOR_PERIOD_SSTO", &zero, sizeof zero, SettingType::Ints, 1);
    Indicator_SSTO guarded;
    EXPECT_EQ(guarded.GetSettings().period, factory.period);
}

}  // namespace
}  // namespace indicators::test
