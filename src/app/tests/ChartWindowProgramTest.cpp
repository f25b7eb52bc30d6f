// The chart window of the whole program: KOV_Live against the market-data
// stand-in shows a daily chart; a slow stochastic pane and a moving average
// are added as their menu commands add them; the picture is checked and kept
// as a test artefact.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <filesystem>
#include <set>

#include "app/CommandIds.h"
#include "app/MainMenuButtons.h"
#include "workspace/KOVDoc.h"
#include "app/tests/ProgramFixture.h"
#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "chartview/ChartCommands.h"
#include "chartview/ChartView.h"
#include "chartview/ChartViewCore.h"

namespace {

using program_testing::ProgramFixture;
using program_testing::Within;

constexpr int kSlowStochasticItem = 32815;
constexpr int kMovingAveragesItem = 34012;
constexpr int kShowOnScreenTextItem = 34040;

// Colours in the rectangle of the picture, and how many pixels differ from
// the background.
struct Probe {
    std::set<QRgb> colours;
    int otherThanBackground = 0;
};

Probe ProbeRect(const QImage& picture, const RECT& r, QRgb background) {
    Probe probe;
    for (int y = std::max(0, static_cast<int>(r.top));
         y < std::min(picture.height(), static_cast<int>(r.bottom)); ++y) {
        for (int x = std::max(0, static_cast<int>(r.left));
             x < std::min(picture.width(), static_cast<int>(r.right)); ++x) {
            const QRgb pixel = picture.pixel(x, y) & 0xFFFFFF;
            probe.colours.insert(pixel);
            if (pixel != (background & 0xFFFFFF)) {
                ++probe.otherThanBackground;
            }
        }
    }
    return probe;
}

QRgb Rgb(COLORREF color) {
    return qRgb(GetRValue(color), GetGValue(color), GetBValue(color));
}

TEST_F(ProgramFixture, TheChartWindowShowsBarsAStochasticPaneAndAMovingAverage) {
    StartWithChart("KOV_FUT.exe");
    // A window of a desktop's size, so that the picture kept shows the chart as a user sees it.
    Frame().resize(1600, 1000);
    RunPosted();
    chart_views::ChartViewCore& view = *Frame().GetChartViewCore();
    KOVDoc& document = *m_app->GetDocument();
    const std::shared_ptr<CChart> chart = document.GetActiveChart();
    ASSERT_NE(chart, nullptr);
    const int panesBefore = chart->GetPaneCount();

    // As the chart menu's "Add Indicator Window" > "SSTO" and "Chart Overlays" > "Moving Averages" do.
    ChartCommands& commands = view.GetChartCommands();
    commands.Click().chartId = chart->GetChartId();
    commands.Click().pane = -2;
    ASSERT_TRUE(commands.Execute(kSlowStochasticItem));
    commands.Click().chartId = chart->GetChartId();
    ASSERT_TRUE(commands.Execute(kMovingAveragesItem));
    ASSERT_EQ(chart->GetPaneCount(), panesBefore + 1);
    ASSERT_TRUE(chart->GetPreferences().BOOL_OVERLAY_SHOW_MA);
    view.RenderChart(chart->GetChartId());

    const QImage picture = Frame().GetChartView()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb background = Rgb(chart->GetPreferences().COLOR_CHART_BACKGROUND);
    const Probe price = ProbeRect(picture, chart->GetRect(kRegionPriceArea), background);
    EXPECT_GT(price.otherThanBackground, 500) << "bars in the price area";
    EXPECT_GE(price.colours.size(), 3u) << "background, bars and the average";
    const IndicatorPane::Rect paneRect = chart->GetPane(chart->GetPaneCount() - 1)->GetRect();
    const Probe pane =
        ProbeRect(picture, RECT{paneRect.left, paneRect.top, paneRect.right, paneRect.bottom}, background);
    EXPECT_GT(pane.otherThanBackground, 100) << "the stochastic lines and their thresholds";
    // The legend lines of the on-screen text, on by default at the top of the price area: the
    // picture without them ("Show On Screen Text" off) differs there.
    ASSERT_TRUE(chart->GetPreferences().BOOL_CHART_SHOW_HUD);
    const RECT& area = chart->GetRect(kRegionPriceArea);
    const QRect legendStrip(area.left, area.top, (area.right - area.left) / 2, 40);
    commands.Click().chartId = chart->GetChartId();
    ASSERT_TRUE(commands.Execute(kShowOnScreenTextItem));
    ASSERT_FALSE(chart->GetPreferences().BOOL_CHART_SHOW_HUD);
    view.RenderChart(chart->GetChartId());
    const QImage withoutLegend =
        Frame().GetChartView()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(picture.copy(legendStrip) != withoutLegend.copy(legendStrip))
        << "the legend with the average's line";
    commands.Click().chartId = chart->GetChartId();
    ASSERT_TRUE(commands.Execute(kShowOnScreenTextItem));
    view.RenderChart(chart->GetChartId());

    const std::filesystem::path folder = std::filesystem::path(KOV_TEST_ARTEFACTS);
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "chart-window.png";
    EXPECT_TRUE(Frame().grab().save(QString::fromStdString(file.string()), "PNG"));
    EXPECT_TRUE(std::filesystem::exists(file));

    Frame().UpdateCommandUi();
    QAction* print = Frame().Toolbar(0).FindButton(ID_FILE_PRINT);
    ASSERT_NE(print, nullptr);
    EXPECT_TRUE(print->isEnabled()) << "the chart view prints";

    document.SetModifiedFlag(false);
    EXPECT_TRUE(Frame().close());
}

}  // namespace

namespace {

TEST_F(ProgramFixture, TheOpenGLSwitchFallsBackToTheGdiViewWhereThePlatformHasNoOpenGLWidgets) {
    StartWithChart("/GL");
    EXPECT_TRUE(m_app->IsOpenGLView());
    EXPECT_NE(dynamic_cast<ChartView*>(Frame().GetChartView()), nullptr) << "the offscreen platform";
    EXPECT_GT(Frame().GetChartViewCore()->ChartsDrawnWithBars(), 0);
    m_app->GetDocument()->SetModifiedFlag(false);
    EXPECT_TRUE(Frame().close());
}

}  // namespace
