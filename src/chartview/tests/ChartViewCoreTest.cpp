// The views' shared core over a recording surface: which tiles a rendering
// draws with which chart, the update hints and the keep-alive timer.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include "chart/CChart.h"
#include "chartview/ChartViewCore.h"
#include "chartview/tests/ViewTestSupport.h"
#include "foundation/UpdateHints.h"

namespace {

using chart_views::TileAtPoint;
using chart_views::TileRect;
using views_test::CoreFixture;
using views_test::SameRect;

// The input rule splits 1000 by 3 into columns starting at 0, 333 and 666, so x 332 falls in
// column 0 and x 333 in column 1. The last column runs from 666 to 999 and takes the remainder
// pixel. Rows are 600 / 2 = 300 high, so y 299 is row 0 and y 300 is row 1. Points at x 1000 or x
// -1 lie outside the client and give no tile.
TEST(ChartViewTilesTest, TheInputTileRuleGivesTheRemainderToTheLastColumnAndRow) {
    const QSize client(1000, 600);
    struct Case {
        QPoint point;
        std::optional<std::pair<int, int>> tile;
    };
    const Case cases[] = {
        {{0, 0}, std::pair{0, 0}},     {{332, 299}, std::pair{0, 0}},
        {{333, 300}, std::pair{1, 1}}, {{999, 599}, std::pair{2, 1}},  // the drawn tiles end at 999 and 600
        {{1000, 10}, std::nullopt},    {{-1, 10}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TileAtPoint(client, 3, 2, c.point), c.tile) << c.point.x() << "," << c.point.y();
    }
    EXPECT_EQ(TileAtPoint(client, 0, 2, {5, 5}), std::nullopt) << "a grid without columns has no tile";
    // A 2 x 2 client split into 3 x 3 gives tiles less than a pixel wide, yet the point must still
    // map to a tile and not to none.
    EXPECT_EQ(TileAtPoint(QSize(2, 2), 3, 3, {1, 1}), (std::pair{1, 1})) << "tiles narrower than a pixel";
    // The tile at column 2, row 1 starts at 2 * 333 = 666 and at row 300. It ends at x 999 while
    // its bottom reaches the full 600.
    EXPECT_TRUE(SameRect(TileRect(client, 3, 2, 2, 1), RECT{666, 300, 999, 600}));
}

class ChartViewCoreTest : public CoreFixture {};

TEST_F(ChartViewCoreTest, SingleChartModeDrawsTheSingleChartOverTheWholeViewAsActive) {
    const auto chart = Open("EURUSD");
    // Opening one chart must leave the document in single-chart mode; otherwise the rendering
    // below would take the grid path.
    ASSERT_GE(m_document->GetSingleChartId(), 0);
    // Clear drops what opening the chart recorded, so only this RenderChart call is counted.
    m_surface.Clear();
    m_core->RenderChart(chart->GetChartId());
    ASSERT_EQ(m_surface.drawn.size(), 1u);
    EXPECT_TRUE(SameRect(m_surface.drawn[0].rect, RECT{0, 0, 1000, 600}));
    EXPECT_TRUE(m_surface.drawn[0].wholeView);
    EXPECT_TRUE(m_surface.drawn[0].active);
    EXPECT_TRUE(m_surface.filled.empty()) << "no tile frame around the single chart";
    // Every BeginRender on the surface must be paired with its end, including in single-chart
    // mode.
    EXPECT_EQ(m_surface.begun, m_surface.ended);
}

TEST_F(ChartViewCoreTest, ASingleChartIsNotReplacedByAnotherChartsRendering) {
    const auto first = Open("EURUSD");
    const auto second = Open("GBPUSD");
    // The first chart is pinned as the single chart, so a rendering asked for the second has
    // nothing to draw. A rendering with -1 draws whatever the view shows, here the first chart.
    m_document->SetSingleChartId(first->GetChartId());
    m_surface.Clear();
    m_core->RenderChart(second->GetChartId());
    EXPECT_TRUE(m_surface.drawn.empty()) << "the window shows the first chart alone";
    m_core->RenderChart(-1);
    ASSERT_EQ(m_surface.drawn.size(), 1u);
    EXPECT_EQ(m_surface.drawn[0].chartId, first->GetChartId());
}

TEST_F(ChartViewCoreTest, TheGdiGridRedrawsOnlyTheAskedTileAndTheEmptyOnes) {
    const auto charts = OpenGrid(3);  // 2 x 2 with one empty tile
    ASSERT_EQ(m_document->GetGridColumns(), 2);
    ASSERT_EQ(m_document->GetGridRows(), 2);
    m_document->SetActiveChart(charts[0]->GetChartId(), false);
    m_surface.Clear();
    // charts[1] is not the active chart, so only its own tile is drawn, inactive and not as the
    // whole view.
    m_core->RenderChart(charts[1]->GetChartId());
    ASSERT_EQ(m_surface.drawn.size(), 1u);
    EXPECT_EQ(m_surface.drawn[0].chartId, charts[1]->GetChartId());
    const auto [column, row] = charts[1]->GetGridCell();
    // The expected rect is the grid tile inset by 2 pixels on each side.
    const RECT tile = TileRect(QSize(1000, 600), 2, 2, column, row);
    EXPECT_TRUE(
        SameRect(m_surface.drawn[0].rect, RECT{tile.left + 2, tile.top + 2, tile.right - 2, tile.bottom - 2}))
        << "shrunk by the 3-D edge";
    EXPECT_FALSE(m_surface.drawn[0].wholeView);
    EXPECT_FALSE(m_surface.drawn[0].active);
    // Only the asked tile and the grid's empty cell get a frame. Neither is raised, since the
    // asked chart is not the current one.
    ASSERT_EQ(m_surface.filled.size(), 2u) << "the asked tile and the empty one";
    EXPECT_FALSE(m_surface.filled[0].raised || m_surface.filled[1].raised);

    m_surface.Clear();
    // Asking for -1 redraws all three charts. Only the active charts[0] is drawn as active, and
    // only its tile frame is raised.
    m_core->RenderChart(-1);
    EXPECT_EQ(m_surface.drawn.size(), 3u);
    const auto current = std::find_if(m_surface.drawn.begin(), m_surface.drawn.end(),
                                      [&](const auto& d) { return d.chartId == charts[0]->GetChartId(); });
    ASSERT_NE(current, m_surface.drawn.end());
    EXPECT_TRUE(current->active);
    EXPECT_EQ(std::count_if(m_surface.filled.begin(), m_surface.filled.end(),
                            [](const auto& f) { return f.raised; }),
              1)
        << "only the current chart's tile is raised";
}

TEST_F(ChartViewCoreTest, AViewThatClearsItsFrameRedrawsEveryTileWhateverChartIsAsked) {
    // With true, the recording surface reports that it redraws every tile, as a view that clears
    // its whole frame does.
    views_test::RecordingSurface everyTile(true);
    // The widget gets the same 1000 x 600 size as the fixture's surface, so the tiles work out the
    // same.
    everyTile.widget.resize(1000, 600);
    chart_views::ChartViewCore glCore(*m_document, everyTile, chart_views::ViewKind::OpenGl);
    const auto charts = OpenGrid(3);
    everyTile.Clear();
    // Although only charts[2] is asked for, all three charts are drawn and all four cells are
    // filled, including the empty one.
    glCore.RenderChart(charts[2]->GetChartId());
    EXPECT_EQ(everyTile.drawn.size(), 3u);
    EXPECT_EQ(everyTile.filled.size(), 4u);
}

TEST_F(ChartViewCoreTest, HintsRepaintAndOnlyGridAndRecentreHintsDropThePriceRanges) {
    const auto chart = Open("EURUSD");
    double top = 0;
    double bottom = 0;
    double scale = 0;
    struct Case {
        int hint;
        bool drops;
    };
    for (const Case c :
         {Case{kHintGridResized, true}, Case{kHintRescale, true}, Case{kHintChartClosed, false},
          Case{kHintChartDataChanged, false}, Case{0x8000, false}}) {
        // Filling the chart and asking for its visible range before each hint rebuilds the cache.
        // Each case then starts cached, whatever the hint before it dropped.
        Fill(*chart, 5);
        chart->GetVisiblePriceRange(top, bottom, scale, true);
        ASSERT_TRUE(chart->IsPriceRangeCached());
        m_surface.Clear();
        // Only kHintGridResized and kHintRescale may clear the cache. No hint may draw anything.
        m_core->OnUpdate(c.hint, nullptr);
        EXPECT_EQ(!chart->IsPriceRangeCached(), c.drops) << c.hint;
        EXPECT_TRUE(m_surface.drawn.empty()) << "a hint never re-renders";
    }
}

TEST_F(ChartViewCoreTest, TheKeepAliveRunsUntilTheOnlineHintAndPostsANoopToTheDataService) {
    m_core->StartKeepAlive(chart_views::kGdiKeepAliveMs);
    EXPECT_TRUE(m_core->IsKeepAliveRunning());
    // A data-change hint leaves the keep-alive timer running.
    m_core->OnUpdate(kHintChartDataChanged, nullptr);
    EXPECT_TRUE(m_core->IsKeepAliveRunning());
    // With the session's trading interface removed, a tick posts nothing and returns false. The
    // interface is restored at once so the rest of the fixture has it again.
    m_session.api.reset();
    EXPECT_FALSE(m_core->OnKeepAliveTick()) << "without a trading interface nothing is posted";
    m_session.api = m_api;
    // The stop hint is the one that halts the timer.
    m_core->OnUpdate(kHintStopKeepAlive, nullptr);
    EXPECT_FALSE(m_core->IsKeepAliveRunning());
}

TEST_F(ChartViewCoreTest, AnEmptyWorkspaceShowsTheEditionBackground) {
    ASSERT_TRUE(m_core->IsGridEmpty());
    QImage picture(200, 100, QImage::Format_RGB32);
    QPainter painter(&picture);
    // With no chart open, PaintEmpty fills the given size. The centre pixel is sampled.
    m_core->PaintEmpty(painter, picture.size());
    painter.end();
    // The forex edition's green.
    EXPECT_EQ(picture.pixelColor(100, 50), QColor(33, 58, 36));
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    // The counter installs itself as the widget's event filter. It must live as long as the widget
    // receives events.
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        // Returning false passes each event on to the widget, so counting never changes what is
        // painted.
        return false;
    }
    int paints = 0;
};

// A tick or a new bar draws its chart once and the window paints once: the
// drawn tiles show at the next paint, which the document's hint after them
// also asks for, rather than at a paint of their own and again for the hint.
TEST_F(ChartViewCoreTest, ASeriesChangeDrawsItsChartOnceAndPaintsTheViewOnce) {
    const auto chart = Open("EURUSD");
    Fill(*chart, 5);
    PaintCounter counter(m_surface.widget);
    // Showing the widget and processing events lets the first paint finish before the counter is
    // reset.
    m_surface.widget.show();
    QCoreApplication::processEvents();
    // The test runs twice: once with the series change alone, once followed by the quote change.
    // Both must end in one drawing and one paint after the events are processed.
    for (const bool quoteToo : {false, true}) {
        SCOPED_TRACE(quoteToo ? "with the quote's hint" : "the series alone");
        m_surface.Clear();
        counter.paints = 0;
        m_document->OnSeriesChanged(chart->GetSymbol(), chart->GetTimeFrameMinutes());
        if (quoteToo) {
            m_document->OnQuoteChanged(chart->GetSymbol());
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(m_surface.drawn.size(), 1u);
        EXPECT_EQ(counter.paints, 1);
    }
}

}  // namespace
