/*
 * Drives the chart preference page's write helpers against a live document. Each helper takes the
 * user's text or choice and stores it in the active chart's preference arrays, in the slot for the
 * chart's time-frame index. It then returns what the page should show. The fixture's view records
 * every update hint sent, so a test checks both the stored value and whether the page or the scale
 * was told to refresh. OpenActive runs first in each test because it clears the hints left behind
 * by opening and activating the chart.
 */
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "workspace/tests/DocumentTestSupport.h"
#include "chart/CChart.h"
#include "foundation/UpdateHints.h"
#include "preferences/ChartPreferencePageWrites.h"

namespace chart_page {
namespace {

using Prefs = chart::ChartPreferences;

class ChartPreferencePageWritesTest : public document_test::DocumentFixture {
protected:
    // The chart is made active before the hints are cleared, so hints from activation are never
    // mistaken for hints from the write under test.
    std::shared_ptr<CChart> OpenActive(int mode) {
        std::shared_ptr<CChart> chart = Open("EURUSD", mode);
        m_document->SetActiveChart(chart->GetChartId(), true);
        m_view.hints.clear();
        return chart;
    }
};

// Tab 1 is the chart's own index, and the page loaded 5, which is what the chart shows. So the
// parsed 90 also switches the chart's series and sends the chart-page hint.
TEST_F(ChartPreferencePageWritesTest, TypingTheMinutesOfTheShownTabChangesTheChartsSeries) {
    const auto chart = OpenActive(1);
    EXPECT_EQ(WriteTabMinutes(*m_document, *chart, 1, "1:30", 5), 90);
    EXPECT_EQ(chart->GetCustomFrameMinutes(1), 90);
    EXPECT_EQ(chart->GetTimeFrameMinutes(), 90);
    EXPECT_FALSE(m_view.ValuesOf(kHintChartPage).empty()) << "the page reloads on the chart's update";
}

// Tab 2 is not the chart's index, so only that tab's custom minutes change and no chart-page hint
// is sent.
TEST_F(ChartPreferencePageWritesTest, TypingAnotherTabsMinutesLeavesTheChartsTimeFrame) {
    const auto chart = OpenActive(1);
    EXPECT_EQ(WriteTabMinutes(*m_document, *chart, 2, "1:30", 15), 90);
    EXPECT_EQ(chart->GetCustomFrameMinutes(2), 90);
    EXPECT_EQ(chart->GetTimeFrameMinutes(), 5);
    EXPECT_TRUE(m_view.ValuesOf(kHintChartPage).empty());
    // A page that loaded other minutes than the chart has now does not
    // switch the chart's series either.
    EXPECT_EQ(WriteTabMinutes(*m_document, *chart, 1, "0", 30), 1);
    EXPECT_EQ(chart->GetCustomFrameMinutes(1), 1);
    EXPECT_TRUE(m_view.ValuesOf(kHintChartPage).empty());
}

// Weekly and yearly grids store position 0 whatever is typed, and hourly and daily store 1.
// Periodic stores the typed bar count, with 0 raised to 1. Every write lands in slot 5, the
// chart's index.
TEST_F(ChartPreferencePageWritesTest, GridPeriodKindsTakeTheirPositions) {
    const auto chart = OpenActive(5);
    const Prefs& prefs = chart->GetPreferences();
    const struct {
        int kind;
        const char* periodicText;
        int position;
    } cases[] = {{Prefs::kGridWeekly, "7", 0},   {Prefs::kGridHourly, "7", 1},
                 {Prefs::kGridDaily, "", 1},     {Prefs::kGridPeriodic, "12", 12},
                 {Prefs::kGridPeriodic, "0", 1}, {Prefs::kGridYearly, "", 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(WriteGridPeriod(*m_document, *chart, c.kind, c.periodicText), c.position) << c.kind;
        EXPECT_EQ(prefs.VAL_CHART_HORZ_RULING_MODE[5], c.kind);
        EXPECT_EQ(prefs.VAL_CHART_HORZ_RULING[5], c.position);
    }
    EXPECT_EQ(prefs.VAL_CHART_HORZ_RULING_MODE[1], Prefs::kGridHourly) << "other time frames keep theirs";
}

// A nullopt return means the edit keeps the text as typed. "0" comes back as "1" so the edit
// matches what was stored.
TEST_F(ChartPreferencePageWritesTest, PeriodicBarsBelowOneStoreOneAndShowIt) {
    const auto chart = OpenActive(5);
    EXPECT_EQ(WritePeriodicBars(*m_document, *chart, "0"), std::optional<std::string>("1"));
    EXPECT_EQ(chart->GetPreferences().VAL_CHART_HORZ_RULING[5], 1);
    EXPECT_EQ(WritePeriodicBars(*m_document, *chart, "7"), std::nullopt);
    EXPECT_EQ(chart->GetPreferences().VAL_CHART_HORZ_RULING[5], 7);
}

// The flag is copied into BOOL_CHART_H_SCALE_AUTO. When it is true, the grid is shown whole and at
// least 1: 0.5 is stored as 1.0, and 2.7 shows as 2. When it is false, the grid shows with the
// chart's price decimals.
TEST_F(ChartPreferencePageWritesTest, FixedDivisionsShowAWholeNumberOfAtLeastOne) {
    const auto chart = OpenActive(5);
    Prefs& prefs = chart->GetPreferences();
    prefs.VAL_CHART_VERT_RULING[5] = 0.5;
    EXPECT_EQ(WriteFixedDivisions(*m_document, *chart, true), "1");
    EXPECT_EQ(prefs.VAL_CHART_VERT_RULING[5], 1.0);
    EXPECT_TRUE(prefs.BOOL_CHART_H_SCALE_AUTO[5]);
    prefs.VAL_CHART_VERT_RULING[5] = 2.7;
    EXPECT_EQ(WriteFixedDivisions(*m_document, *chart, true), "2");
    prefs.VAL_CHART_VERT_RULING[5] = 2.0;
    chart->SetPriceDecimals(2);
    EXPECT_EQ(WriteFixedDivisions(*m_document, *chart, false), "2.00");
    EXPECT_FALSE(prefs.BOOL_CHART_H_SCALE_AUTO[5]);
}

// Refused text leaves 2.5 in place. An accepted grid is stored and sends a rescale hint.
TEST_F(ChartPreferencePageWritesTest, APriceGridOfZeroOrLessIsNotStored) {
    const auto chart = OpenActive(5);
    Prefs& prefs = chart->GetPreferences();
    prefs.VAL_CHART_VERT_RULING[5] = 2.5;
    for (const char* refused : {"0", "-3", "", "x"}) {
        EXPECT_FALSE(WritePriceGrid(*m_document, *chart, refused)) << refused;
        EXPECT_EQ(prefs.VAL_CHART_VERT_RULING[5], 2.5);
    }
    EXPECT_TRUE(WritePriceGrid(*m_document, *chart, "0.25"));
    EXPECT_EQ(prefs.VAL_CHART_VERT_RULING[5], 0.25);
    EXPECT_FALSE(m_view.ValuesOf(kHintRescale).empty());
}

// Scroll moves by the anchor bar's index times the change in spacing. While following the last
// bar: 100 + 9 * (1 - 5) = 64. When stopped at day 3 of the replay: 0 + 3 * (70 - 1) = 207.
TEST_F(ChartPreferencePageWritesTest, VisiblePeriodsKeepTheReplayBarInPlace) {
    const auto chart = OpenActive(5);
    Fill(*chart, 10);
    chart->SetBarSpacing(5);
    chart->SetScrollX(100);
    // Following the last bar (index 9): from 5 to 1 pixel a bar.
    WriteVisiblePeriods(*m_document, *chart, 70);
    EXPECT_EQ(chart->GetBarSpacingValue(), 1);
    EXPECT_EQ(chart->GetScrollX(), 100 + 9 * (1 - 5));
    // Stopped at day 3: from 1 to 70 pixels a bar.
    m_document->OnPlayCommand(KOVDoc::kPlayStop);
    m_document->SetPlayDate(document_test::TradingDay(3));
    chart->SetScrollX(0);
    WriteVisiblePeriods(*m_document, *chart, 1);
    EXPECT_EQ(chart->GetBarSpacingValue(), 70);
    EXPECT_EQ(chart->GetScrollX(), 3 * (70 - 1));
}

}  // namespace
}  // namespace chart_page
