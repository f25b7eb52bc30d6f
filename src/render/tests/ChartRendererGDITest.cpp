/*
 * Tests ChartRendererGDI against a recording canvas. Building a renderer through MakeRenderer is
 * enough to lay out the chart's regions, as the layout tests show by reading rectangles without
 * drawing. Draw then paints the tile and restores the canvas state. The tests cover the ruler
 * width, the time axis, the button strip, panes and the legend row, the header's change figures,
 * missing and suspended charts, the background fill and margins, scroll-to-end and replay
 * anchoring, auto-scale, the empty-chart notice, degenerate tiles, the drawing-tool pass, drawing
 * with no active document and per-kind scale-label storage.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "chart/tools/DrawingTool.h"
#include "marketdata/BaseData.h"
#include "render/ChartFrameMath.h"
#include "render/ChartRendererGDI.h"
#include "render/tests/RendererTestSupport.h"

namespace render_test {
namespace {

using document_test::DailyBar;
using document_test::TradingDay;
using plat::RecordedCall;

// The helpers measure on a fresh RecordingCanvas, so they never change the fixture canvas whose
// calls the tests inspect.
class ChartRendererGDITest : public RendererFixture {
protected:
    // The width the ruler font gives the text on a recording canvas.
    static int TextWidth(const CChart& chart, const std::string& text) {
        plat::RecordingCanvas canvas;
        canvas.SelectFont(chart.GetPreferences().FONT_RULER_FG);
        return canvas.GetTextExtent(text).cx;
    }

    static int Width(const RECT& rect) { return rect.right - rect.left; }

    std::vector<RecordedCall> DrawTexts() const { return m_canvas.CallsOf(RecordedCall::Kind::DrawText); }
};

// For each decimals setting, including -1, the ruler is as wide as that setting's sample price
// plus 5 pixels, and the price area ends where the ruler begins.
TEST_F(ChartRendererGDITest, RulerColumnHoldsTheSamplePriceOfTheDecimals) {
    const auto chart = OpenChart(10);
    for (const int decimals : {2, 4, -1}) {
        chart->SetPriceDecimals(decimals);
        // Only constructing the renderer lays out the chart here; nothing is drawn.
        MakeRenderer(m_canvas, *chart);
        EXPECT_EQ(Width(chart->GetRect(kRegionPriceRuler)),
                  TextWidth(*chart, render::SamplePrice(decimals)) + 5)
            << decimals;
        EXPECT_EQ(chart->GetRect(kRegionPriceArea).right,
                  kTile.right - Width(chart->GetRect(kRegionPriceRuler)));
    }
    chart->SetPriceDecimals(2);
    MakeRenderer(m_canvas, *chart);
    const int twoDecimals = Width(chart->GetRect(kRegionPriceRuler));
    chart->SetPriceDecimals(4);
    MakeRenderer(m_canvas, *chart);
    // Four decimals make a longer sample price than two, so the ruler grows.
    EXPECT_GT(Width(chart->GetRect(kRegionPriceRuler)), twoDecimals);
}

TEST_F(ChartRendererGDITest, LayoutUsesTheRulerFontHeightAndTheButtonStrip) {
    const auto chart = OpenChart(10);
    // With the last argument true, a strip 13 pixels high sits at the tile's foot and the time
    // axis ends above it; with false, the axis reaches the tile's bottom.
    MakeRenderer(m_canvas, *chart, kTile, true);
    EXPECT_EQ(chart->GetRect(kRegionButtonStrip).top, kTile.bottom - 13);
    EXPECT_EQ(chart->GetRect(kRegionTimeAxis).bottom, kTile.bottom - 13);

    MakeRenderer(m_canvas, *chart, kTile, false);
    EXPECT_EQ(chart->GetRect(kRegionTimeAxis).bottom, kTile.bottom);
    // Daily: the time strip is 1.5 font heights and 5 pixels high.
    plat::RecordingCanvas canvas;
    canvas.SelectFont(chart->GetPreferences().FONT_RULER_FG);
    const int height = canvas.GetTextMetrics().tmHeight;
    // For example, a font 16 pixels high gives a time strip of 16 * 3 / 2 + 5 = 29 pixels.
    EXPECT_EQ(chart->GetRect(kRegionTimeAxis).bottom - chart->GetRect(kRegionTimeAxis).top,
              height * 3 / 2 + 5);
    // Laying out selects nothing for good.
    EXPECT_EQ(m_canvas.State().font.lfHeight, plat::GdiState{}.font.lfHeight);
}

TEST_F(ChartRendererGDITest, LayoutMakesRoomForPanesAndTheOverlayBox) {
    const auto chart = OpenChart(10);
    // A new chart may bring the user's default panes.
    const int panes = chart->GetPaneCount();
    // Each call returns the index of the new pane, starting right after any panes the chart opened
    // with.
    EXPECT_EQ(AddIndicatorPane(*chart), panes);
    EXPECT_EQ(AddIndicatorPane(*chart), panes + 1);
    EXPECT_EQ(chart->GetPaneIndicator(panes, 0)->type, kSlowStochasticType);
    AddMovingAverageOverlay(*chart);
    MakeRenderer(m_canvas, *chart);

    plat::RecordingCanvas canvas;
    canvas.SelectFont(chart->GetPreferences().FONT_RULER_FG);
    const int height = canvas.GetTextMetrics().tmHeight;
    const RECT price = chart->GetRect(kRegionPriceArea);
    const RECT splitter = chart->GetRect(kRegionSplitter);
    // The regions stack from top to bottom: the price area, the splitter, then the newest pane.
    // Pane 0 sits directly on the time axis.
    EXPECT_EQ(price.bottom, splitter.top);
    EXPECT_EQ(chart->GetPane(panes + 1)->GetRect().top, splitter.bottom);
    EXPECT_EQ(chart->GetPane(0)->GetRect().bottom, chart->GetRect(kRegionTimeAxis).top);
    // One ruler-font row for the moving averages at the foot of the ruler.
    EXPECT_EQ(chart->GetRect(kRegionOverlayLegend).top, price.bottom - height);
    EXPECT_EQ(chart->GetRect(kRegionPriceRuler).bottom, price.bottom - height);
}

// The header's change is the newest bar's, the one the legend's bar line
// shows with the mouse away, whatever the back-end can tell of the symbol.
TEST_F(ChartRendererGDITest, ConstructionTakesTheSymbolTextsAndTheNewestBarsChange) {
    const auto chart = OpenChart(10);  // closes 100 to 109
    const auto renderer = MakeRenderer(m_canvas, *chart);
    EXPECT_EQ(renderer->GetSymbol(), "EURUSD");
    EXPECT_EQ(renderer->GetDescription(), chart->GetSymbolDescription());
    // Closes run 100 to 109, so the net change is 109 - 108 = 1 and the percent change is 1 / 108
    // * 100, about 0.926.
    EXPECT_DOUBLE_EQ(renderer->GetNetChange(), 1.0);
    EXPECT_DOUBLE_EQ(renderer->GetPercentChange(), 1.0 / 108.0 * 100.0);
    EXPECT_DOUBLE_EQ(renderer->GetNetChange(), chart->GetLastNetChange());
    EXPECT_DOUBLE_EQ(renderer->GetPercentChange(), chart->GetLastPercentChange());

    const auto single = OpenChart(1, "GBPUSD");
    // With only one bar there is no previous close, so the percent change is 0.
    EXPECT_EQ(MakeRenderer(m_canvas, *single)->GetPercentChange(), 0.0) << "no bar before the only one";
}

TEST_F(ChartRendererGDITest, MissingOrSuspendedChartDrawsNothing) {
    const auto chart = OpenChart(10);
    {
        // An id 100 past the open chart names no chart, so HasChart is false and Draw must do
        // nothing.
        ChartRendererGDI renderer(m_canvas, kTile, *m_document, chart->GetChartId() + 100, m_api, true);
        EXPECT_FALSE(renderer.HasChart());
        renderer.Draw(true, 5, 5);
    }
    // Setting the redraw flag makes the next renderer report itself suspended.
    m_document->SetRedrawFlag(chart.get(), true);
    const RECT before = chart->GetRect(kRegionPriceArea);
    {
        ChartRendererGDI renderer(m_canvas, RECT{0, 0, 300, 200}, *m_document, chart->GetChartId(), m_api,
                                  true);
        EXPECT_TRUE(renderer.IsSuspended());
        renderer.Draw(true, 5, 5);
    }
    // Neither block may record a call: the missing chart and the suspended one both draw nothing.
    EXPECT_TRUE(m_canvas.Calls().empty());
    // No layout either: the chart keeps the rectangles of its last tile.
    EXPECT_EQ(chart->GetRect(kRegionPriceArea).right, before.right);
}

TEST_F(ChartRendererGDITest, DrawFillsThePriceAreaAndCutsTheMargins) {
    const auto chart = OpenChart(10);
    auto& prefs = chart->GetPreferences();
    prefs.COLOR_CHART_BACKGROUND = RGB(250, 240, 230);
    // Margins of 10 and 5 percent trim the plot's top and bottom. Plot left and right stay at the
    // price area's edges, and the 20 shapes only the scroll in the next test.
    prefs.FLT_CHART_MARGINS = {10.0F, 5.0F, 20.0F};
    const auto renderer = MakeRenderer(m_canvas, *chart);
    renderer->Draw(true, -1, -1);

    const RECT price = chart->GetRect(kRegionPriceArea);
    ASSERT_FALSE(m_canvas.Calls().empty());
    // The background fill covering exactly the price area must be the first recorded call.
    const RecordedCall& fill = m_canvas.Calls().front();
    EXPECT_EQ(fill.kind, RecordedCall::Kind::FillSolidRect);
    EXPECT_EQ(fill.color, RGB(250, 240, 230));
    EXPECT_EQ(fill.rect.left, price.left);
    EXPECT_EQ(fill.rect.top, price.top);
    EXPECT_EQ(fill.rect.right, price.right);
    EXPECT_EQ(fill.rect.bottom, price.bottom);

    const int height = price.bottom - price.top;
    const RECT plot = renderer->GetPlotRect();
    // For a height of 300 the plot is inset 30 pixels at the top and 15 at the bottom, with the
    // float products truncated.
    EXPECT_EQ(plot.top, price.top + static_cast<int>(height * 0.10F));
    EXPECT_EQ(plot.bottom, price.bottom - static_cast<int>(height * 0.05F));
    EXPECT_EQ(plot.left, price.left);
    EXPECT_EQ(plot.right, price.right);
    EXPECT_TRUE(chart->HasDataArrived());
    // The canvas's state is put back after the tile.
    EXPECT_EQ(m_canvas.State().bkColor, plat::GdiState{}.bkColor);
}

TEST_F(ChartRendererGDITest, FirstDrawAfterAChangePutsTheLastBarAtTheRightMargin) {
    const auto chart = OpenChart(100);
    chart->GetPreferences().FLT_CHART_MARGINS = {0.0F, 0.0F, 20.0F};
    chart->SetBarSpacing(7);
    chart->SetScrollToEnd(true);
    auto renderer = MakeRenderer(m_canvas, *chart);
    renderer->Draw(true, -1, -1);

    const int width = renderer->GetPlotRect().right - renderer->GetPlotRect().left;
    // The right margin is a negative scroll. A plot 500 pixels wide gives -100, and the scroll
    // becomes -100 + 7 = -93 because of one bar's spacing.
    const int margin = static_cast<int>(-(width * 20.0 / 100.0));
    EXPECT_EQ(chart->GetScrollX(), margin + 7);
    // The first draw uses up the scroll-to-end request.
    EXPECT_FALSE(chart->IsScrollToEnd());
    // The last bar's slot begins at the left edge of the right margin.
    const int slotRight = chart->GetRect(kRegionPriceArea).right + chart->GetScrollX();
    EXPECT_EQ(slotRight - 7, chart->GetRect(kRegionPriceArea).right + margin);

    // The next draw keeps the user's scroll.
    chart->SetScrollX(123);
    renderer = MakeRenderer(m_canvas, *chart);
    renderer->Draw(true, -1, -1);
    EXPECT_EQ(chart->GetScrollX(), 123);
}

TEST_F(ChartRendererGDITest, ReplayAnchorsTheBarAtThePlayDateAndClampsTheLastDrawnBar) {
    const auto chart = OpenChart(100);
    chart->GetPreferences().FLT_CHART_MARGINS = {0.0F, 0.0F, 10.0F};
    chart->SetBarSpacing(5);
    // Stopping playback leaves the document in replay, where the play date decides the last bar
    // drawn.
    m_document->OnPlayCommand(KOVDoc::kPlayStop);
    struct Case {
        int playDay;
        int lastBar;
    };
    // Inside the data, after the last bar and before the first.
    for (const Case c : {Case{40, 40}, Case{150, 99}, Case{-20, 0}}) {
        m_document->SetPlayDate(TradingDay(c.playDay));
        chart->SetScrollToEnd(true);
        const auto renderer = MakeRenderer(m_canvas, *chart);
        renderer->Draw(true, -1, -1);
        EXPECT_EQ(renderer->GetLastDrawnBar(), c.lastBar) << c.playDay;
        // The anchor is not clamped: the scroll follows the play date.
        const int width = renderer->GetPlotRect().right - renderer->GetPlotRect().left;
        const int anchor = chart->GetChartData()->GetBarIndex(TradingDay(c.playDay));
        // The expected scroll uses the bar index for the play date without clamping. For a plot
        // 400 wide and anchor 40 it is -40 + (100 - 40) * 5 = 260.
        EXPECT_EQ(chart->GetScrollX(), static_cast<int>(-(width * 10.0 / 100.0)) + (100 - anchor) * 5)
            << c.playDay;
    }

    // Autofollow draws to the newest bar, even though the last play day set was before the data.
    m_document->OnPlayCommand(KOVDoc::kPlayAutofollow);
    const auto renderer = MakeRenderer(m_canvas, *chart);
    renderer->Draw(true, -1, -1);
    EXPECT_EQ(renderer->GetLastDrawnBar(), 99);
}

// A manual scale keeps the vertical scroll of 40; switching auto-scale on resets it to 0.
TEST_F(ChartRendererGDITest, AutoScaleUndoesTheVerticalScroll) {
    const auto chart = OpenChart(10);
    chart->GetPreferences().BOOL_CHART_SCALE_AUTO = false;
    chart->SetScrollY(40);
    MakeRenderer(m_canvas, *chart)->Draw(true, -1, -1);
    EXPECT_EQ(chart->GetScrollY(), 40);

    chart->GetPreferences().BOOL_CHART_SCALE_AUTO = true;
    MakeRenderer(m_canvas, *chart)->Draw(true, -1, -1);
    EXPECT_EQ(chart->GetScrollY(), 0);
}

TEST_F(ChartRendererGDITest, AutoScaleDropsTheCachedPriceRange) {
    // Without bars no layer computes the range again, so what the draw
    // left of the cache shows.
    const auto chart = OpenChart(0);
    double top = 0.0;
    double bottom = 0.0;
    double scale = 0.0;
    chart->GetPreferences().BOOL_CHART_SCALE_AUTO = false;
    // Asking for the visible range fills the cache that the two draws below either keep or drop.
    chart->GetVisiblePriceRange(top, bottom, scale, false);
    ASSERT_TRUE(chart->IsPriceRangeCached());
    MakeRenderer(m_canvas, *chart)->Draw(true, -1, -1);
    EXPECT_TRUE(chart->IsPriceRangeCached());

    chart->GetPreferences().BOOL_CHART_SCALE_AUTO = true;
    MakeRenderer(m_canvas, *chart)->Draw(true, -1, -1);
    EXPECT_FALSE(chart->IsPriceRangeCached());
}

TEST_F(ChartRendererGDITest, EmptyChartShowsTheNoticeInTheInverseColour) {
    const auto chart = OpenChart(0);
    chart->GetPreferences().COLOR_CHART_BACKGROUND = RGB(255, 255, 255);
    const auto renderer = MakeRenderer(m_canvas, *chart);
    renderer->Draw(true, -1, -1);
    EXPECT_FALSE(chart->HasDataArrived());
    EXPECT_EQ(renderer->GetLastDrawnBar(), -1);

    const RECT price = chart->GetRect(kRegionPriceArea);
    // The notice area runs from the price area's top-left corner to the ruler's right edge and the
    // time axis's bottom edge.
    const RECT area{price.left, price.top, chart->GetRect(kRegionPriceRuler).right,
                    chart->GetRect(kRegionTimeAxis).bottom};
    // The price area, the notice area, then the title strip and the corner.
    const auto fills = m_canvas.CallsOf(RecordedCall::Kind::FillSolidRect);
    // Exactly four fills are expected; the second one covers the notice area in the background
    // colour.
    ASSERT_EQ(fills.size(), 4u);
    EXPECT_EQ(fills[1].rect.right, area.right);
    EXPECT_EQ(fills[1].rect.bottom, area.bottom);
    EXPECT_EQ(fills[1].color, RGB(255, 255, 255));

    // The two notice lines, then the title strip's title alone.
    auto texts = DrawTexts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[2].text, "Retrieving Data for EURUSD.....");
    texts.pop_back();
    // The upper line is bottom-aligned in the upper half and the lower line is top-aligned in the
    // lower half, so the two lines meet at the split.
    const auto [upper, lower] = render::NoticeHalves(area);
    EXPECT_EQ(texts[0].text, "Retrieving data...");
    EXPECT_EQ(texts[0].flags, DT_SINGLELINE | DT_CENTER | DT_BOTTOM);
    EXPECT_EQ(texts[0].rect.top, upper.top);
    EXPECT_EQ(texts[0].rect.bottom, upper.bottom);
    EXPECT_EQ(texts[1].text, "Received 0 historical records.");
    EXPECT_EQ(texts[1].flags, DT_SINGLELINE | DT_CENTER | DT_TOP);
    EXPECT_EQ(texts[1].rect.top, lower.top);
    EXPECT_EQ(texts[1].rect.bottom, lower.bottom);
    for (const RecordedCall& text : texts) {
        // Black is the inverse of the white background.
        EXPECT_EQ(text.state.textColor, RGB(0, 0, 0));
    }
    // The text colour is the inverse of any background, not only white's.
    m_canvas.Clear();
    chart->GetPreferences().COLOR_CHART_BACKGROUND = RGB(0, 64, 128);
    MakeRenderer(m_canvas, *chart)->Draw(true, -1, -1);
    // Each channel is inverted: 255 - 0, 255 - 64 and 255 - 128 give 255, 191 and 127.
    EXPECT_EQ(DrawTexts().at(0).state.textColor, RGB(255, 191, 127));
    // After the draw, the text colour is put back to the default state.
    EXPECT_EQ(m_canvas.State().textColor, plat::GdiState{}.textColor);
}

TEST_F(ChartRendererGDITest, NoticeCountsTheBarsReceivedSoFar) {
    const auto chart = OpenChart(0);
    // Bars added to the symbol's data before the chart has drawn any are counted by
    // GetAddedBarCount, and the notice's second line reports that count.
    const auto data = m_api->FindSymbolData("EURUSD", true);
    ASSERT_TRUE(data);
    for (int day = 0; day < 3; ++day) {
        data->AddBar(TRAPI::BaseData::MINUTE_1, DailyBar(day, 100));
    }
    EXPECT_EQ(data->GetAddedBarCount(), 3);
    MakeRenderer(m_canvas, *chart)->Draw(true, -1, -1);
    ASSERT_EQ(DrawTexts().size(), 3u);
    EXPECT_EQ(DrawTexts()[1].text, "Received 3 historical records.");

    // A completed series starts the count again.
    data->SetSeriesState(TRAPI::BaseData::MINUTE_1, TRAPI::BaseData::kStateComplete, TradingDay(3));
    EXPECT_EQ(data->GetAddedBarCount(), 0);
}

TEST_F(ChartRendererGDITest, TilesTooSmallForAChartStillDrawSafely) {
    const auto withBars = OpenChart(10);
    const auto empty = OpenChart(0, "GBPUSD");
    // The tiles are empty, very small and inverted (right before left, bottom above top). Each one
    // is drawn for a chart with bars and for one without.
    for (const RECT tile : {RECT{0, 0, 0, 0}, RECT{0, 0, 30, 20}, RECT{100, 100, 90, 95}}) {
        for (const auto& chart : {withBars, empty}) {
            chart->SetScrollToEnd(true);
            const auto renderer = MakeRenderer(m_canvas, *chart, tile, true);
            // The only checks are that the draw returns and that the canvas state is restored.
            renderer->Draw(false, -1, -1);
            // Nothing is left selected on the canvas either way.
            EXPECT_EQ(m_canvas.State().textColor, plat::GdiState{}.textColor);
        }
    }
}

TEST_F(ChartRendererGDITest, ToolPassRunsOnlyWhileTheDocumentShowsDrawingTools) {
    constexpr int kLineCommand = 32836;
    const auto chart = OpenChart(60);
    auto renderer = MakeRenderer(m_canvas, *chart);
    const RECT area = chart->GetRect(kRegionPriceArea);
    m_document->SetToolCommand(kLineCommand);
    // A press and a release inside the price area while the line command is active create exactly
    // one tool.
    chart->OnLButtonDown(0, area.left + 100, 100);
    chart->OnLButtonUp(0, area.left + 200, 150);
    ASSERT_EQ(chart->GetTools().size(), 1U);
    ASSERT_TRUE(m_document->GetShowDrawingTools());

    // Looks for a recorded line joining exactly the tool's first two screen points; with fewer
    // than two points the tool counts as not drawn.
    const auto toolLineDrawn = [&] {
        const std::vector<POINT>& points = chart->GetTools()[0]->ScreenPoints();
        if (points.size() < 2) {
            return false;
        }
        for (const plat::RecordedLine& line : m_canvas.LinesDrawn()) {
            if (line.from.x == points[0].x && line.from.y == points[0].y && line.to.x == points[1].x &&
                line.to.y == points[1].y) {
                return true;
            }
        }
        return false;
    };
    m_canvas.Clear();
    renderer->Draw(true, -1, -1);
    EXPECT_TRUE(toolLineDrawn());

    // Hiding the tools and building a new renderer must skip the tool pass.
    m_document->ToggleShowDrawingTools();
    m_canvas.Clear();
    renderer = MakeRenderer(m_canvas, *chart);
    renderer->Draw(true, -1, -1);
    EXPECT_FALSE(toolLineDrawn());
    // Other lines are still drawn, so the tool's absence is due to the toggle and not to an empty
    // draw.
    EXPECT_FALSE(m_canvas.LinesDrawn().empty());
}

// The renderer draws the chart of the document the view gives it: with no
// active document bound, the tile is drawn call for call as with one.
TEST_F(ChartRendererGDITest, TheTileIsDrawnFromTheGivenDocumentWithoutAnActiveOne) {
    const auto chart = OpenChart(10);
    // Collects the call count, the texts and every line's end points from a draw with the mouse at
    // 40,50, so the two runs can be compared whole.
    const auto draw = [&] {
        m_canvas.Clear();
        const auto renderer = MakeRenderer(m_canvas, *chart);
        EXPECT_TRUE(renderer->HasChart());
        renderer->Draw(true, 40, 50);
        EXPECT_EQ(renderer->GetLastDrawnBar(), 9);
        std::vector<std::string> drawn = m_canvas.TextsDrawn();
        for (const plat::RecordedLine& line : m_canvas.LinesDrawn()) {
            drawn.push_back(std::to_string(line.from.x) + "," + std::to_string(line.from.y) + " " +
                            std::to_string(line.to.x) + "," + std::to_string(line.to.y));
        }
        return std::pair{m_canvas.Calls().size(), drawn};
    };
    const auto bound = draw();
    // Only the frame's active document is cleared; the renderer is still given m_document through
    // MakeRenderer.
    m_frame.document = nullptr;
    EXPECT_EQ(draw(), bound);
}

TEST_F(ChartRendererGDITest, ScaleLabelsAreKeptPerKind) {
    const auto chart = OpenChart(10);
    const auto renderer = MakeRenderer(m_canvas, *chart);
    // ScaleLabels returns a writable pair for each kind, so setting kind 19 leaves kind 18 empty.
    renderer->ScaleLabels(19) = {"100", "0"};
    EXPECT_EQ(renderer->ScaleLabels(19).first, "100");
    EXPECT_TRUE(renderer->ScaleLabels(18).first.empty());
    renderer->ScaleLabels(-1).first = "x";
    renderer->ScaleLabels(ChartRendererGDI::kScaleLabelKinds).first = "y";
    // Kinds out of range, -1 and kScaleLabelKinds, still return a writable pair, but writes to it
    // are not kept, as reading -1 back empty shows.
    EXPECT_TRUE(renderer->ScaleLabels(-1).first.empty());
}

}  // namespace
}  // namespace render_test
