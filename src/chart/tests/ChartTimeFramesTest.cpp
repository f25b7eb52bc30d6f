/*
 * Checks how the chart's time-frame mode sets the bars' minutes, when a mode change opens a
 * series, and what a change tells the document. Each test makes a chart through ChartFixture,
 * whose back-end records the minutes of every series it opens and whose document records hints,
 * renders and the replay date applied again. The chart takes a mode through SetTimeFrame or
 * SetTimeFrameFromButton. The tests cover the cases where the mode is kept: a negative mode, no
 * document, a symbol that takes no intraday frame and an auto-traded series whose user answers no.
 */
#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "chart/CChart.h"
#include "chart/tests/ChartTestSupport.h"
#include "marketdata/DrawnData.h"

namespace chart_test {
namespace {

using Hints = std::vector<std::pair<int, int>>;

class ChartTimeFramesTest : public ChartFixture {};

TEST_F(ChartTimeFramesTest, EveryModeHasItsMinutes) {
    const auto chart = MakeChart();
    chart->SetCustomFrameMinutes(2, 20);
    struct Case {
        int mode;
        int minutes;
        int custom;
    };
    // Modes 0 to 4 are intraday, with mode 2 taking the 20 minutes set above; only these have
    // custom minutes, and modes 8, 9 and -2 fall outside the table of minutes.
    const Case cases[] = {
        {0, 1, 1},     {1, 5, 5},      {2, 20, 20}, {3, 30, 30}, {4, 60, 60}, {5, 1440, -1},
        {6, 7200, -1}, {7, 28800, -1}, {8, -1, -1}, {9, 0, -1},  {-2, 0, -1},
    };
    for (const Case& c : cases) {
        chart->GetPreferences().timeFrameMode = c.mode;
        EXPECT_EQ(chart->GetTimeFrameMinutes(), c.minutes) << c.mode;
        EXPECT_EQ(chart->GetCustomTimeFrameMinutes(), c.custom) << c.mode;
        // A negative mode also counts as intraday, since only mode < 5 is tested.
        EXPECT_EQ(chart->IsIntraday(), c.mode < 5) << c.mode;
    }
}

TEST_F(ChartTimeFramesTest, TheFirstUseOfATimeFrameOpensItsSeries) {
    const auto chart = MakeChart();
    Fill(*chart, {DailyBar(0, 1, 2, 0.5, 1.5)});
    chart->GetChartData();
    // Neither reading the data nor asking for bars after the fill opens the daily series again.
    chart->HasBars();
    EXPECT_EQ(m_api->openedMinutes, std::vector<int>{1440}) << "draws and lookups do not open again";

    chart->SetTimeFrame(2);
    chart->GetChartData();
    chart->SetTimeFrame(CChart::kDailyMode);
    chart->GetChartData();
    // Mode 2 opens 15 minutes here, as no custom minutes were set, and going back to the daily
    // mode opens its series again instead of reusing it.
    EXPECT_EQ(m_api->openedMinutes, (std::vector<int>{1440, 15, 1440}));

    // A chart opened again opens again.
    MakeChart()->GetChartData();
    EXPECT_EQ(m_api->openedMinutes, (std::vector<int>{1440, 15, 1440, 1440}));
}

TEST_F(ChartTimeFramesTest, ChangingTheModeAsksForTheNewSeriesAndTellsTheDocument) {
    const auto chart = MakeChart();
    Fill(*chart, {DailyBar(0, 1, 2, 0.5, 1.5)});
    const int id = chart->GetChartId();
    // Some other chart is maximized first, so the change has to hand that place to this one.
    m_document.maximizedChartId = 99;

    chart->SetTimeFrame(2);

    EXPECT_EQ(chart->GetTimeFrameMode(), 2);
    EXPECT_EQ(chart->GetTimeFrameMinutes(), 15);
    EXPECT_EQ(chart->GetChartData(), m_api->GetBarSeries(kSymbol, 15));
    EXPECT_TRUE(chart->IsScrollToEnd());
    EXPECT_FALSE(chart->IsPriceRangeCached());
    EXPECT_EQ(m_document.maximizedChartId, id);
    EXPECT_EQ(m_document.activeChartId, id);
    // Three hints in this order: 2048 with the chart's id, 1024 with no value and 16 with -1.
    EXPECT_EQ(m_document.hints, (Hints{{2048, id}, {1024, RecordingDocument::kNoValue}, {16, -1}}));
    EXPECT_EQ(m_document.playDatesApplied, 0);  // the new series has no bars yet
    EXPECT_EQ(m_document.rendered, std::vector<int>{id});

    chart->SetTimeFrame(CChart::kDailyMode);  // back to the daily bars
    // The daily series already holds a bar, so going back applies the replay date once.
    EXPECT_EQ(m_document.playDatesApplied, 1);
    m_document.autofollow = true;
    chart->SetTimeFrame(CChart::kDailyMode);
    // With autofollow on, a further switch to the daily mode applies no replay date.
    EXPECT_EQ(m_document.playDatesApplied, 1);
}

TEST_F(ChartTimeFramesTest, FiveLetterSymbolsEndingInXKeepTheirFrameButAreRedrawn) {
    const auto chart = MakeChart("ABCDX");
    // Mode 1, an intraday frame, is refused for this symbol, though the chart is still rendered
    // once.
    chart->SetTimeFrame(1);
    EXPECT_EQ(chart->GetTimeFrameMode(), CChart::kDailyMode);
    EXPECT_EQ(m_document.rendered.size(), 1u);
    chart->SetTimeFrame(CChart::kWeeklyMode);
    EXPECT_EQ(chart->GetTimeFrameMode(), CChart::kWeeklyMode);
}

TEST_F(ChartTimeFramesTest, AnAutoTradedSeriesAsksBeforeItsChartChangesFrame) {
    const auto chart = MakeChart();
    chart->GetChartData()->SetAutoTradedFlag(true);

    // No prompt is shown when the mode does not change, even for an auto-traded series.
    chart->SetTimeFrame(CChart::kDailyMode);  // the same mode asks nothing
    EXPECT_TRUE(m_services.Prompter().Prompts().empty());
    // Cleared so the check below sees only what the refused change sent.
    m_document.hints.clear();

    m_services.Prompter().Answer(IDNO);
    chart->SetTimeFrame(CChart::kWeeklyMode);
    ASSERT_EQ(m_services.Prompter().Prompts().size(), 1u);
    EXPECT_EQ(m_services.Prompter().Prompts()[0].caption, "Auto Trade Error");
    EXPECT_EQ(chart->GetTimeFrameMode(), CChart::kDailyMode);
    EXPECT_TRUE(m_document.hints.empty());
    // Refused: no hint is sent and the series stays auto-traded.
    EXPECT_TRUE(chart->GetChartData()->IsAutoTraded());

    m_services.Prompter().Answer(IDYES);
    const auto daily = chart->GetChartData();
    chart->SetTimeFrame(CChart::kWeeklyMode);
    EXPECT_EQ(chart->GetTimeFrameMode(), CChart::kWeeklyMode);
    // After a yes, the daily series that was left loses its auto-traded flag.
    EXPECT_FALSE(daily->IsAutoTraded());
}

TEST_F(ChartTimeFramesTest, NoModeChangesWithoutADocumentOrBelowZero) {
    const auto chart = MakeChart();
    // A negative mode is ignored even with a document.
    chart->SetTimeFrame(-1);
    EXPECT_EQ(chart->GetTimeFrameMode(), CChart::kDailyMode);
    chart->SetDocument(nullptr);
    chart->SetTimeFrame(2);
    // Without a document neither entry point changes the mode.
    chart->SetTimeFrameFromButton(2);
    EXPECT_EQ(chart->GetTimeFrameMode(), CChart::kDailyMode);
}

TEST_F(ChartTimeFramesTest, AButtonChangesTheModeAndClearsTheSelectedOverlay) {
    const auto chart = MakeChart();
    chart->SetSelectedOverlay(31);
    // Mode 9 has no minutes, so the button changes nothing: the overlay stays selected and no hint
    // is sent.
    chart->SetTimeFrameFromButton(9);
    EXPECT_EQ(chart->GetSelectedOverlay(), 31);
    EXPECT_TRUE(m_document.hints.empty());

    chart->SetTimeFrameFromButton(CChart::kMonthlyMode);
    EXPECT_EQ(chart->GetTimeFrameMode(), CChart::kMonthlyMode);
    EXPECT_EQ(chart->GetSelectedOverlay(), -1);
    ASSERT_FALSE(m_document.hints.empty());
    // The last hint is 16 with the value -999.
    EXPECT_EQ(m_document.hints.back(), std::make_pair(16, -999));
}

}  // namespace
}  // namespace chart_test
