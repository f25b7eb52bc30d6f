// The drawing tools' line pass on the recording canvas: which tools it draws
// in what order, the coordinates of the line and text drawers, and the
// figures kept from draw to draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "chart/IndicatorPane.h"
#include "chart/tools/DrawingTool.h"
#include "chart/tools/DrawingTool_Line.h"
#include "chart/tools/DrawingTool_Text.h"
#include "marketdata/DrawnData.h"
#include "marketdata/PriceRecord.h"
#include "render/ChartRendererGDI.h"
#include "render/RulerPens.h"
#include "render/ToolFigure.h"
#include "render/ToolFigureDraw.h"
#include "render/tests/RendererTestSupport.h"

namespace render_test {
namespace {

using plat::RecordedCall;
using plat::RecordedLine;

// The colour a new tool's pen draws in, as the line tests expect.
constexpr COLORREF kYellow = RGB(255, 255, 0);
// The tool command set on the document before the mouse clicks that make a line tool on the chart.
constexpr int kLineCommand = 32836;

// The ends of one drawn line, with the default equality so lists of them compare directly.
struct Segment {
    int x0;
    int y0;
    int x1;
    int y1;
    friend bool operator==(const Segment&, const Segment&) = default;
};

// Found by GoogleTest through argument-dependent lookup, so a failed comparison prints each
// segment's coordinates.
void PrintTo(const Segment& s, std::ostream* out) {
    *out << "(" << s.x0 << ", " << s.y0 << ") - (" << s.x1 << ", " << s.y1 << ")";
}

// Keeps only the two ends of each recorded line, in the order drawn, dropping the pen and state.
std::vector<Segment> Segments(const std::vector<RecordedLine>& lines) {
    std::vector<Segment> out;
    for (const RecordedLine& line : lines) {
        out.push_back(Segment{line.from.x, line.from.y, line.to.x, line.to.y});
    }
    return out;
}

// RECT has no equality operator, so its four edges are compared here.
bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class ToolLayerTest : public RendererFixture {
protected:
    // m_chart is declared before m_renderer, so the chart exists when MakeRenderer takes it;
    // m_canvas is not declared here, so it comes from the fixture base.
    ToolLayerTest() : m_chart(OpenChart(60)), m_renderer(MakeRenderer(m_canvas, *m_chart)) {}

    RECT PriceArea() const { return m_chart->GetRect(kRegionPriceArea); }

    // The column of the centre of the bar under x.
    int Centre(int x) { return m_chart->TimeToX(m_chart->XToBar(x)); }

    // A tool of the kind, not snapping, with an anchor at each pixel.
    template <class Tool = DrawingTool>
    std::unique_ptr<Tool> Make(int kind, const std::vector<POINT>& pixels, int placeCode = 0) {
        std::unique_ptr<DrawingTool> tool = CreateDrawingTool(kind, *m_chart);
        tool->SetFlag(ToolFlag::kSnap, false);
        // A nonzero placeCode sets the tool's place before any anchor is dragged: the bits above
        // the lowest two go first, the lowest two second. The pane tests pass ('A' + pane) * 4, so
        // pane 1 gives 264, which splits into 'B' and 0.
        if (placeCode != 0) {
            tool->SetPlace(placeCode >> 2, placeCode & 3);
        }
        for (const POINT& p : pixels) {
            // The last argument to OnDrag is true for every kind but text.
            tool->OnDrag(-1, p.x, p.y, m_time, kind != kToolText);
        }
        // Ownership moves to the requested type without a check, so Tool must be the actual type
        // of the kind made.
        return std::unique_ptr<Tool>(static_cast<Tool*>(tool.release()));
    }

    // Where the chart puts the tool's anchor i (its bar's centre, its price).
    POINT Anchor(const DrawingTool& tool, std::size_t i) {
        // Only the bar's date and the price are used, not an anchor's offset within its bar, so
        // the x is the bar's centre.
        const DrawingToolPoint& point = tool.Points()[i];
        return POINT{m_chart->TimeToX(point.barDate), m_chart->PriceToY(point.price)};
    }

    std::vector<RecordedCall> Calls(RecordedCall::Kind kind) const { return m_canvas.CallsOf(kind); }

    // The day's bar of the generated series, with the close given, put into
    // the chart's series (a new bar past the last, or the last changed).
    void AddBar(int day, double close) {
        // A one-bar series keyed by the bar's date; InsertBar adds it to the chart's data at the
        // chart's own time frame.
        TRAPI::PriceSeries source;
        const PriceRecord bar = document_test::DailyBar(day, close);
        source[bar.GetDate()] = bar;
        const int minutes = m_chart->GetTimeFrameMinutes();
        m_chart->GetChartData()->InsertBar(minutes, minutes, source, m_chart->GetSymbol(),
                                           plat::OleDate(2000, 1, 1));
    }

    std::shared_ptr<CChart> m_chart;
    std::unique_ptr<ChartRendererGDI> m_renderer;
    // Every drag in these tests uses this one time.
    const plat::OleDate m_time = plat::OleDate(2026, 2, 1, 12, 0, 0);
};

// --- The line tool.

TEST_F(ToolLayerTest, APlainLineRunsBetweenItsAnchorsInItsPenClippedToThePriceArea) {
    const RECT area = PriceArea();
    // Both ends lie on bar centres, so the drawn ends equal Anchor's points exactly.
    auto line = Make(kToolLine, {{Centre(area.left + 200), 150}, {Centre(area.left + 400), 250}});
    const POINT a = Anchor(*line, 0);
    const POINT b = Anchor(*line, 1);

    // DrawAnalysisTool returns 1 for a tool it drew; the tests below show 0 for one it cannot
    // place.
    EXPECT_EQ(m_renderer->DrawAnalysisTool(0, *line), 1);

    const std::vector<RecordedLine> lines = m_canvas.LinesDrawn();
    EXPECT_EQ(Segments(lines), (std::vector<Segment>{{a.x, a.y, b.x, b.y}}));
    ASSERT_EQ(lines.size(), 1U);
    // A new tool's pen is solid, one pixel wide and yellow.
    EXPECT_EQ(lines[0].pen, plat::CreatePen(PS_SOLID, 1, kYellow));
    const std::vector<RecordedCall> drawn = Calls(RecordedCall::Kind::Polyline);
    ASSERT_EQ(drawn.size(), 1U);
    // The path is one polyline, drawn with the price area as its clip.
    ASSERT_TRUE(drawn[0].state.clip);
    EXPECT_TRUE(SameRect(drawn[0].state.clip->Bounds(), area));
    // The screen points are the anchors; an unselected line has no handles.
    ASSERT_EQ(line->ScreenPoints().size(), 2U);
    EXPECT_EQ(line->ScreenPoints()[0].x, a.x);
    EXPECT_EQ(line->ScreenPoints()[1].y, b.y);
    EXPECT_TRUE(Calls(RecordedCall::Kind::FillSolidRect).empty());
    // The layer leaves the canvas as it found it.
    EXPECT_FALSE(m_canvas.State().clip);
    EXPECT_EQ(m_canvas.State().pen, plat::GdiState{}.pen);
}

TEST_F(ToolLayerTest, AnAnchorBetweenBarCentresKeepsItsPlaceInTheBarUnlessTheLineSnaps) {
    const RECT area = PriceArea();
    const int spacing = m_chart->GetBarSpacingValue();
    // Half the bar spacing must be at least 2 columns, so a point one short of halfway lands off
    // the centre.
    ASSERT_GE(spacing / 2, 2);
    // One column short of halfway to the next bar, so the anchor keeps a positive offset within
    // its bar.
    const int x0 = Centre(area.left + 200) + spacing / 2 - 1;
    auto line = Make(kToolLine, {{x0, 150}, {Centre(area.left + 400), 250}});
    const double offset = line->Points()[0].offset;
    ASSERT_GT(offset, 0.0);
    // spacing / 2 is integer division before the offset scales it: a spacing of 9 and an offset of
    // 0.75 give 4 * 0.75 = 3 columns right of the bar's centre.
    const int expected = Anchor(*line, 0).x + static_cast<int>(spacing / 2 * offset);

    m_renderer->DrawAnalysisTool(0, *line);
    EXPECT_EQ(line->ScreenPoints()[0].x, expected);

    // Snapping drops the offset and puts the point back on the bar's centre.
    line->SetFlag(ToolFlag::kSnap, true);
    m_renderer->DrawAnalysisTool(0, *line);
    EXPECT_EQ(line->ScreenPoints()[0].x, Anchor(*line, 0).x);
}

TEST_F(ToolLayerTest, AnExtendedSelectedLineRunsToTheEdgesAndShowsItsHandles) {
    const RECT area = PriceArea();
    // Two anchors on one row, so each extension stays on that row.
    auto line = Make(kToolLine, {{Centre(area.left + 200), 200}, {Centre(area.left + 300), 200}});
    line->SetFlag(ToolFlag::kExtend, true);
    line->SetSelected(true);
    const POINT a = Anchor(*line, 0);
    const POINT b = Anchor(*line, 1);
    ASSERT_EQ(a.y, b.y);

    m_renderer->DrawAnalysisTool(0, *line);

    // The path first, then the extension out of a to the left edge, then the one out of b to the
    // right edge.
    EXPECT_EQ(Segments(m_canvas.LinesDrawn()),
              (std::vector<Segment>{
                  {a.x, a.y, b.x, b.y}, {a.x, a.y, area.left, a.y}, {b.x, b.y, area.right, b.y}}));
    const std::vector<RecordedCall> handles = Calls(RecordedCall::Kind::FillSolidRect);
    ASSERT_EQ(handles.size(), 2U);
    // Each handle is the square from 2 left of and above the anchor to 2 right of and below it,
    // filled in the pen's colour.
    EXPECT_TRUE(SameRect(handles[0].rect, RECT{a.x - 2, a.y - 2, a.x + 2, a.y + 2}));
    EXPECT_TRUE(SameRect(handles[1].rect, RECT{b.x - 2, b.y - 2, b.x + 2, b.y + 2}));
    EXPECT_EQ(handles[0].color, kYellow);
}

TEST_F(ToolLayerTest, ParallelsOfAnExtendedHorizontalLineSpanThePriceAreaAboveAndBelow) {
    const RECT area = PriceArea();
    auto line =
        Make<DrawingTool_Line>(kToolLine, {{Centre(area.left + 200), 200}, {Centre(area.left + 300), 200}});
    // Extended and horizontal, so each parallel spans the price area from edge to edge.
    line->SetFlag(ToolFlag::kExtend, true);
    line->AddParallels(2);
    ASSERT_EQ(line->GetParallels()[0], 5);
    ASSERT_EQ(line->GetParallels()[1], 10);
    const int y = Anchor(*line, 0).y;

    m_renderer->DrawAnalysisTool(0, *line);

    const std::vector<Segment> drawn = Segments(m_canvas.LinesDrawn());
    // Seven lines: the path, the two extensions, then the parallels 5 below and 5 above, then 10
    // below and 10 above.
    ASSERT_EQ(drawn.size(), 7U);
    EXPECT_EQ(std::vector<Segment>(drawn.begin() + 3, drawn.end()),
              (std::vector<Segment>{{area.left, y + 5, area.right, y + 5},
                                    {area.left, y - 5, area.right, y - 5},
                                    {area.left, y + 10, area.right, y + 10},
                                    {area.left, y - 10, area.right, y - 10}}));
}

TEST_F(ToolLayerTest, ACountOfParallelsBeyondTheEightHeldDrawsTheLineAlone) {
    const RECT area = PriceArea();
    auto line =
        Make<DrawingTool_Line>(kToolLine, {{Centre(area.left + 200), 200}, {Centre(area.left + 300), 260}});
    // Three parallels are held but option1 asks for 40; the test expects none at all, not the
    // three, and without kExtend only the path remains.
    line->AddParallels(3);
    // As a damaged workspace file may carry it.
    line->Settings().option1 = 40;

    m_renderer->DrawAnalysisTool(0, *line);

    EXPECT_EQ(m_canvas.LinesDrawn().size(), 1U);
}

TEST_F(ToolLayerTest, ALineInAPaneIsPlacedByTheIndicatorsRangeAndClippedToThePane) {
    // The renderer is made again once the pane exists.
    const int pane = AddIndicatorPane(*m_chart);
    ASSERT_GE(pane, 0);
    m_renderer = MakeRenderer(m_canvas, *m_chart);
    PaneIndicator* indicator = m_chart->GetPaneIndicator(pane, 0);
    // The indicator's range for its type runs from 100 at the pane's top to 0 at its bottom.
    indicator->ranges[static_cast<std::size_t>(indicator->type)] = {100.0, 0.0};
    const IndicatorPane::Rect rect = m_chart->GetPane(pane)->GetRect();
    const RECT area = PriceArea();
    const int paneHeight = rect.bottom - rect.top;
    // The anchors are dragged a quarter and a half of the way down the pane, with placeCode naming
    // this pane.
    auto line = Make(kToolLine,
                     {{Centre(area.left + 200), rect.top + paneHeight / 4},
                      {Centre(area.left + 300), rect.top + paneHeight / 2}},
                     ('A' + pane) * 4);
    line->SetFlag(ToolFlag::kExtend, true);
    // Maps a value to a row as that range does: in a pane 200 rows high starting at row 400, 75
    // lands on (100 - 75) * 2 + 400 = 450.
    const auto row = [&](double value) {
        return static_cast<int>((100.0 - value) * (static_cast<double>(paneHeight) / 100.0) + rect.top);
    };
    const int y0 = row(line->Points()[0].price);
    const int y1 = row(line->Points()[1].price);

    m_renderer->DrawAnalysisTool(0, *line);

    // The polyline through the anchors, then the extensions.
    const std::vector<RecordedCall> path = Calls(RecordedCall::Kind::Polyline);
    ASSERT_EQ(path.size(), 1U);
    EXPECT_EQ(path[0].points[0].y, y0);
    EXPECT_EQ(path[0].points[1].y, y1);
    const std::vector<RecordedCall> drawn = Calls(RecordedCall::Kind::Line);
    ASSERT_EQ(drawn.size(), 2U);
    // Extended to the price area's left and right edges, clipped to the pane.
    EXPECT_EQ(drawn[0].points[1].x, area.left);
    EXPECT_EQ(drawn[1].points[1].x, area.right);
    ASSERT_TRUE(drawn[0].state.clip);
    EXPECT_TRUE(SameRect(drawn[0].state.clip->Bounds(), RECT{rect.left, rect.top, rect.right, rect.bottom}));
}

TEST_F(ToolLayerTest, AToolInAPaneWhoseIndicatorHasNoTypeLiesOnRowZero) {
    // The pane's indicator is made with -1 as its type; the test expects both points on row 0,
    // whatever rows were dragged.
    const int pane = AddIndicatorPane(*m_chart, -1);
    ASSERT_GE(pane, 0);
    m_renderer = MakeRenderer(m_canvas, *m_chart);
    const RECT area = PriceArea();
    auto line =
        Make(kToolLine, {{Centre(area.left + 200), 500}, {Centre(area.left + 300), 520}}, ('A' + pane) * 4);

    m_renderer->DrawAnalysisTool(0, *line);

    ASSERT_EQ(line->ScreenPoints().size(), 2U);
    EXPECT_EQ(line->ScreenPoints()[0].y, 0);
    EXPECT_EQ(line->ScreenPoints()[1].y, 0);
}

TEST_F(ToolLayerTest, AToolInAPaneWhoseRangeMakesNoPixelIsNotDrawn) {
    const int pane = AddIndicatorPane(*m_chart);
    ASSERT_GE(pane, 0);
    m_renderer = MakeRenderer(m_canvas, *m_chart);
    PaneIndicator* indicator = m_chart->GetPaneIndicator(pane, 0);
    indicator->ranges[static_cast<std::size_t>(indicator->type)] = {100.0, 0.0};
    const IndicatorPane::Rect rect = m_chart->GetPane(pane)->GetRect();
    const RECT area = PriceArea();
    auto line =
        Make(kToolLine, {{Centre(area.left + 200), rect.top + 5}, {Centre(area.left + 300), rect.top + 9}},
             ('A' + pane) * 4);
    // A range so narrow that the values land beyond any row.
    indicator->ranges[static_cast<std::size_t>(indicator->type)] = {1e-300, 0.0};

    // Nothing at all is recorded, not even a clip or pen change, when the tool cannot be placed.
    EXPECT_EQ(m_renderer->DrawAnalysisTool(0, *line), 0);
    EXPECT_TRUE(m_canvas.Calls().empty());

    // A range of one value puts the line on the pane's top row.
    indicator->ranges[static_cast<std::size_t>(indicator->type)] = {50.0, 50.0};
    EXPECT_EQ(m_renderer->DrawAnalysisTool(0, *line), 1);
    ASSERT_EQ(line->ScreenPoints().size(), 2U);
    EXPECT_EQ(line->ScreenPoints()[0].y, rect.top);
    EXPECT_EQ(line->ScreenPoints()[1].y, rect.top);
}

TEST_F(ToolLayerTest, AToolWhosePlaceNamesNoPaneIsNotDrawnNorFoundByTheHitTests) {
    const RECT area = PriceArea();
    auto line = Make(kToolLine, {{Centre(area.left + 200), 200}, {Centre(area.left + 300), 260}});
    ASSERT_FALSE(line->ScreenPoints().empty());
    // 'A' + 7 names a pane the chart does not have, since no pane was added in this test.
    line->SetPlace('A' + 7, 0);

    EXPECT_EQ(m_renderer->DrawAnalysisTool(0, *line), 0);

    EXPECT_TRUE(m_canvas.Calls().empty());
    // The failed draw also empties the screen points the drags left.
    EXPECT_TRUE(line->ScreenPoints().empty());
    std::vector<POINT> points;
    // paneRect starts as a marker value, and points must stay empty when the tool has no place.
    RECT paneRect{1, 2, 3, 4};
    EXPECT_FALSE(m_renderer->ToolPointsToScreen(*line, points, paneRect));
    EXPECT_TRUE(points.empty());
}

TEST_F(ToolLayerTest, ToolPointsToScreenAppendsTheAnchorsAndGivesThePaneOnlyForAPaneTool) {
    const RECT area = PriceArea();
    auto line = Make(kToolLine, {{Centre(area.left + 200), 200}, {Centre(area.left + 300), 260}});
    // One point is already in the list, and ToolPointsToScreen appends after it rather than
    // replacing it.
    std::vector<POINT> points{POINT{-1, -1}};
    RECT paneRect{1, 2, 3, 4};
    ASSERT_TRUE(m_renderer->ToolPointsToScreen(*line, points, paneRect));
    ASSERT_EQ(points.size(), 3U);
    EXPECT_EQ(points[1].x, Anchor(*line, 0).x);
    EXPECT_EQ(points[2].y, Anchor(*line, 1).y);
    // A price-area tool leaves paneRect as it was given.
    EXPECT_TRUE(SameRect(paneRect, RECT{1, 2, 3, 4}));
}

// --- The text tool.

class TextToolTest : public ToolLayerTest {
protected:
    // The text tool's font on a recording canvas.
    SIZE Extent(const DrawingTool& tool, const std::string& text) {
        // Measured on a fresh recording canvas in the tool's font, giving the widths and heights
        // the expected boxes are built from.
        plat::RecordingCanvas canvas;
        canvas.SelectFont(tool.Settings().font);
        return canvas.GetTextExtent(text);
    }
};

TEST_F(TextToolTest, ASelectedTextShowsItsCaretAndFrameAndNoHandles) {
    const RECT area = PriceArea();
    auto text = Make<DrawingTool_Text>(kToolText, {{Centre(area.left + 200) + 3, 150}});
    text->InsertAtCaret("Hello\rab");
    text->SetSelected(true);
    const POINT anchor = Anchor(*text, 0);  // the bar's centre, whatever the pixel placed
    // The extent of the two-line text gives one line's height; the box below is twice it.
    const int h = Extent(*text, "Hello\rab").cy;
    // The box is as wide as the wider line, "Hello".
    const int wide = Extent(*text, "Hello").cx;

    EXPECT_EQ(m_renderer->DrawAnalysisTool(0, *text), 1);

    const std::vector<RecordedCall> texts = Calls(RecordedCall::Kind::DrawText);
    ASSERT_EQ(texts.size(), 1U);
    EXPECT_EQ(texts[0].text, "Hello\rab");
    EXPECT_TRUE(SameRect(texts[0].rect, RECT{anchor.x, anchor.y, anchor.x + wide, anchor.y + 2 * h}));
    EXPECT_EQ(texts[0].lines, (std::vector<std::string>{"Hello", "ab"}));
    // The default text colour, transparent mode and font height of a new text tool.
    EXPECT_EQ(texts[0].state.textColor, RGB(245, 245, 245));
    EXPECT_EQ(texts[0].state.bkMode, TRANSPARENT);
    EXPECT_EQ(texts[0].state.font.lfHeight, 140);
    ASSERT_TRUE(texts[0].state.clip);
    EXPECT_TRUE(SameRect(texts[0].state.clip->Bounds(), area));

    // The caret after "ab" on the second line, then the frame 2 pixels out.
    const int caretX = anchor.x + Extent(*text, "ab").cx;
    const int right = anchor.x + wide;
    const int bottom = anchor.y + 2 * h;
    // After typing, the caret stands after the last character, on the second line from row
    // anchor.y + h down. The frame runs clockwise from the top-left: top, right, bottom, left.
    EXPECT_EQ(Segments(m_canvas.LinesDrawn()),
              (std::vector<Segment>{{caretX, anchor.y + h, caretX, anchor.y + 2 * h},
                                    {anchor.x - 2, anchor.y - 2, right + 2, anchor.y - 2},
                                    {right + 2, anchor.y - 2, right + 2, bottom + 2},
                                    {right + 2, bottom + 2, anchor.x - 2, bottom + 2},
                                    {anchor.x - 2, bottom + 2, anchor.x - 2, anchor.y - 2}}));
    EXPECT_TRUE(Calls(RecordedCall::Kind::FillSolidRect).empty());
    // Two screen points: the anchor and the bottom-right corner of the laid-out box.
    ASSERT_EQ(text->ScreenPoints().size(), 2U);
    EXPECT_EQ(text->ScreenPoints()[0].x, anchor.x);
    EXPECT_EQ(text->ScreenPoints()[0].y, anchor.y);
    EXPECT_EQ(text->ScreenPoints()[1].x, right);
    EXPECT_EQ(text->ScreenPoints()[1].y, bottom);
}

TEST_F(TextToolTest, ACentredTextsCaretAtALineEndStandsOnePixelLeftOfIt) {
    const RECT area = PriceArea();
    auto text = Make<DrawingTool_Text>(kToolText, {{Centre(area.left + 200), 150}});
    text->InsertAtCaret("Hello\rab");
    // option1 = 1 centres each line within the box.
    text->Settings().option1 = 1;
    text->SetSelected(true);
    const POINT anchor = Anchor(*text, 0);
    const int wide = Extent(*text, "Hello").cx;
    const int ab = Extent(*text, "ab").cx;

    m_renderer->DrawAnalysisTool(0, *text);

    const std::vector<RecordedCall> texts = Calls(RecordedCall::Kind::DrawText);
    ASSERT_EQ(texts.size(), 1U);
    // Of the two alignment flags, only DT_CENTER is set.
    EXPECT_EQ(texts[0].flags & (DT_CENTER | DT_RIGHT), DT_CENTER);
    // The short line starts half the spare width in: with "Hello" 30 wide and "ab" 12, it starts 9
    // in and ends at anchor.x + 21, so the caret at its end is drawn at anchor.x + 20.
    const int lineEnd = anchor.x + (wide - ab) / 2 + ab;
    const std::vector<RecordedLine> lines = m_canvas.LinesDrawn();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].from.x, lineEnd - 1);
}

TEST_F(TextToolTest, AnEmptyTextShowsItsCaretAtTheAnchorWithTheHeightOfM) {
    const RECT area = PriceArea();
    auto text = Make<DrawingTool_Text>(kToolText, {{Centre(area.left + 200), 150}});
    // Unselected and empty, the text still shows its caret at the anchor, one "M" high.
    text->SetSelected(false);
    const POINT anchor = Anchor(*text, 0);
    const int h = Extent(*text, "M").cy;

    m_renderer->DrawAnalysisTool(0, *text);

    EXPECT_EQ(Segments(m_canvas.LinesDrawn()),
              (std::vector<Segment>{{anchor.x, anchor.y, anchor.x, anchor.y + h}}));
}

TEST_F(TextToolTest, AnUnselectedTextShowsNeitherCaretNorFrame) {
    const RECT area = PriceArea();
    auto text = Make<DrawingTool_Text>(kToolText, {{Centre(area.left + 200), 150}});
    text->InsertAtCaret("R&D");
    text->SetSelected(false);

    m_renderer->DrawAnalysisTool(0, *text);

    // An unselected text with content draws no lines at all.
    EXPECT_TRUE(m_canvas.LinesDrawn().empty());
    const std::vector<RecordedCall> texts = Calls(RecordedCall::Kind::DrawText);
    ASSERT_EQ(texts.size(), 1U);
    // Drawn as typed: the ampersand is no mnemonic prefix.
    EXPECT_EQ(texts[0].lines, std::vector<std::string>{"R&D"});
}

// --- Kinds drawn from their figures, through the GDI back end.

TEST_F(ToolLayerTest, APercentRulerDrawsItsLevelDottedAndItsLabelsInTheToolsFont) {
    const RECT area = PriceArea();
    auto ruler = Make(kToolPercentRuler, {{Centre(area.left + 200), 100}, {Centre(area.left + 400), 300}});
    ASSERT_EQ(m_renderer->DrawAnalysisTool(0, *ruler), 1);
    const POINT a = Anchor(*ruler, 0);
    const POINT b = Anchor(*ruler, 1);
    // The ruler's level is halfway between the anchors' rows, by integer division: rows 100 and
    // 301 give 100 + 100 = 200.
    const int level = a.y + (b.y - a.y) / 2;
    bool dotted = false;
    // Each line on the level's row overwrites the result in turn, so the last such line must use
    // the dotted geometric pen.
    for (const RecordedLine& line : m_canvas.LinesDrawn()) {
        if (line.from.y == level && line.to.y == level) {
            dotted = line.pen == render::GeometricPen(PS_DOT, 1, kYellow);
        }
    }
    EXPECT_TRUE(dotted);
    std::vector<std::string> texts;
    for (const RecordedCall& call : Calls(RecordedCall::Kind::DrawText)) {
        texts.push_back(call.text);
        // Every label uses the ruler's own font and is clipped to the price area.
        EXPECT_TRUE(plat::SameFont(call.state.font, ruler->Settings().font));
        ASSERT_TRUE(call.state.clip);
        EXPECT_TRUE(SameRect(call.state.clip->Bounds(), area));
    }
    // The halfway level is labelled with its percentage to two decimal places.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "50.00%"), texts.end());
    // Nine screen points: the box's eight and the level handle.
    ASSERT_EQ(ruler->ScreenPoints().size(), 9U);
    EXPECT_EQ(ruler->ScreenPoints()[8].y, level);
    // No clip is left selected after the ruler is drawn.
    EXPECT_FALSE(m_canvas.State().clip);
}

TEST_F(ToolLayerTest, TheBackgroundPassFillsABoxInItsFillColourClippedToThePriceArea) {
    const RECT area = PriceArea();
    // The corners are dragged bottom-right first and top-left second; the fill below still runs
    // from b to a.
    auto box = Make(kToolRectangle, {{Centre(area.left + 400), 300}, {Centre(area.left + 200), 100}});
    box->Settings().fillPen.lopnColor = RGB(1, 2, 3);
    m_renderer->DrawAnalysisToolBackground(*box);
    const std::vector<RecordedCall> fills = Calls(RecordedCall::Kind::FillSolidRect);
    // The whole box is one solid fill in the fill pen's colour.
    ASSERT_EQ(fills.size(), 1U);
    EXPECT_EQ(fills[0].color, RGB(1, 2, 3));
    const POINT a = Anchor(*box, 0);
    const POINT b = Anchor(*box, 1);
    EXPECT_TRUE(SameRect(fills[0].rect, RECT{b.x, b.y, a.x, a.y}));
    ASSERT_TRUE(fills[0].state.clip);
    EXPECT_TRUE(SameRect(fills[0].state.clip->Bounds(), area));
    // Kinds without a fill add nothing.
    m_canvas.Clear();
    auto line = Make(kToolLine, {{Centre(area.left + 200), 100}, {Centre(area.left + 400), 300}});
    m_renderer->DrawAnalysisToolBackground(*line);
    EXPECT_TRUE(m_canvas.Calls().empty());
}

TEST_F(ToolLayerTest, TheBackEndLeavesOutLabelsFillsAndEllipsesWhollyOutsideTheClipAndNothingElse) {
    // The clip covers columns 100 to 299 and rows 100 to 199, since a RECT's right and bottom lie
    // outside it.
    const RECT clip{100, 100, 300, 200};
    // A one-pixel solid pen for the lines and ellipses.
    const LOGPEN thin{PS_SOLID, {1, 1}, kYellow};
    // A case adds one item to a figure and says whether the back end should draw anything for it.
    struct Case {
        const char* item;
        std::function<void(render::ToolFigure&)> add;
        bool drawn;
    };
    const Case cases[] = {
        {"label ending at the clip's left edge",
         [](auto& f) {
             // Right edge 100 is exclusive, so this label ends exactly at the clip's left edge and
             // covers none of it; widening it to 101 in the next case puts one column inside.
             f.AddLabel("a", RECT{60, 120, 100, 140}, render::kCentredLabelFormat, 0);
         },
         false},
        {"label one pixel into the clip",
         [](auto& f) {
             f.AddLabel("b", RECT{60, 120, 101, 140}, render::kCentredLabelFormat, 0);
         },
         true},
        {"label beyond the right edge",
         [](auto& f) {
             f.AddLabel("c", RECT{300, 120, 340, 140}, render::kCentredLabelFormat, 0);
         },
         false},
        {"unclipped label outside",
         [](auto& f) {
             // DT_NOCLIP keeps the label even when it lies wholly outside.
             f.AddLabel("d", RECT{300, 120, 340, 140}, DT_NOCLIP, 0);
         },
         true},
        {"fill above the top edge",
         [](auto& f) {
             f.AddFillRect(RECT{120, 80, 140, 100}, 0);
         },
         false},
        {"fill on the top row",
         [](auto& f) {
             f.AddFillRect(RECT{120, 80, 140, 101}, 0);
         },
         true},
        {"fill under the bottom edge",
         [](auto& f) {
             // Row 201 lies below the clip's last row, 199.
             f.AddFillPolygon({{120, 201}, {140, 201}, {130, 230}}, 0);
         },
         false},
        {"ellipse two pixels clear of the left edge, with its pen",
         [&thin](auto& f) {
             // The ellipse's box ends two columns short of the clip; at 99 in the next case its
             // one-pixel pen is expected to reach in, and it is drawn.
             f.AddEllipse(RECT{60, 120, 98, 140}, thin, std::nullopt);
         },
         false},
        {"ellipse a pixel clear, its pen reaching in",
         [&thin](auto& f) {
             f.AddEllipse(RECT{60, 120, 99, 140}, thin, std::nullopt);
         },
         true},
        {"line far outside",
         [&thin](auto& f) {
             // Lines and texts are drawn even when wholly outside; only labels, fills and ellipses
             // are left out.
             f.AddLine({0, 0}, {10, 10}, thin);
         },
         true},
        {"text far outside",
         [](auto& f) {
             f.AddText("e", {0, 0}, 0, 0);
         },
         true},
    };
    // Each item gets its own figure and a cleared canvas with the clip selected; it counts as
    // drawn when any call is recorded, and the clip is taken off again for the next case.
    for (const Case& c : cases) {
        render::ToolFigure figure;
        c.add(figure);
        m_canvas.Clear();
        const plat::GdiRegion region(clip);
        m_canvas.SelectClipRgn(&region);
        render::DrawToolFigure(m_canvas, figure);
        m_canvas.SelectClipRgn(nullptr);
        const std::size_t drawn = m_canvas.Calls().size();
        EXPECT_EQ(drawn > 0, c.drawn) << c.item;
    }
}

// --- Figures kept from draw to draw.

TEST_F(ToolLayerTest, AToolMovedOrEditedBetweenDrawsIsDrawnAsItIsNow) {
    const RECT area = PriceArea();
    auto box = Make(kToolRectangle, {{Centre(area.left + 200), 100}, {Centre(area.left + 400), 300}});
    // The first horizontal line recorded, taken as the box's top edge; an empty Segment when there
    // is none.
    const auto topEdge = [&] {
        for (const RecordedLine& line : m_canvas.LinesDrawn()) {
            if (line.from.y == line.to.y) {
                return Segment{line.from.x, line.from.y, line.to.x, line.to.y};
            }
        }
        return Segment{};
    };
    ASSERT_EQ(m_renderer->DrawAnalysisTool(0, *box), 1);
    const Segment before = topEdge();
    ASSERT_EQ(before.y0, 100);

    // Moved: its corner a bar and 20 rows further.
    m_canvas.Clear();
    // Dragging anchor 0 one bar right and to row 120 moves the top edge, so a figure kept from the
    // first draw must not be reused unchanged.
    box->OnDrag(0, Centre(area.left + 200) + m_chart->GetBarSpacingValue(), 120, m_time, false);
    ASSERT_EQ(m_renderer->DrawAnalysisTool(0, *box), 1);
    EXPECT_EQ(topEdge().y0, 120);
    EXPECT_EQ(box->ScreenPoints()[0].y, 120);

    // Recoloured.
    m_canvas.Clear();
    // A colour changed in the settings, with no anchor moved, must also reach the drawn lines.
    box->Settings().linePen.lopnColor = RGB(1, 2, 3);
    m_renderer->DrawAnalysisTool(0, *box);
    ASSERT_FALSE(m_canvas.LinesDrawn().empty());
    EXPECT_EQ(m_canvas.LinesDrawn()[0].pen.color, RGB(1, 2, 3));

    // The chart scrolled: the figure follows its anchors.
    m_canvas.Clear();
    // Scrolling moves the anchor's column, so the corner is read again after it.
    m_chart->ScrollBarsLeft(-1);
    const POINT corner = Anchor(*box, 0);
    m_renderer->DrawAnalysisTool(0, *box);
    EXPECT_EQ(box->ScreenPoints()[0].x, corner.x);
    const Segment top = topEdge();
    EXPECT_TRUE(top.x0 == corner.x || top.x1 == corner.x);
}

TEST_F(ToolLayerTest, TheChartsToolSceneChangesWithItsScalesAndBarsAndItsMarketWithTheNewestBar) {
    // As at the tools' pass, after the price bars have set the price range.
    const auto scene = [&] {
        double top = 0.0;
        double bottom = 0.0;
        double scale = 0.0;
        m_chart->GetVisiblePriceRange(top, bottom, scale, false);
        // A fixed text size, so measuring text cannot change the scene between the before and
        // after calls.
        const render::ChartToolScene made(*m_chart, m_api, render::ToolView::Gdi, [](std::string_view) {
            return SIZE{6, 11};
        });
        // Only the two states are compared: the chart's and the market's.
        return std::pair{made.Scene().chartState, made.Scene().marketState};
    };
    struct Case {
        const char* change;
        std::function<void()> apply;
        bool chart;
        bool market;
    };
    // Each case names the change and whether it should alter the chart state, the market state or
    // both.
    const Case cases[] = {
        {"scrolled", [&] { m_chart->ScrollBarsLeft(-1); }, true, false},
        {"prices scrolled", [&] { m_chart->SetScrollY(m_chart->GetScrollY() + 3); }, true, false},
        {"zoomed", [&] { m_chart->ChangeBarSpacing(2); }, true, false},
        {"log scale",
         [&] {
             // Flips every entry of the log scale setting.
             for (bool& log : m_chart->GetPreferences().BOOL_CHART_SCALE_LOG) {
                 log = !log;
             }
         },
         true, false},
        // Within the price range the older bars span.
        {"new bar", [&] { AddBar(60, 120.0); }, true, true},
        {"newest bar's high", [&] { AddBar(60, 125.0); }, false, true},
    };
    // The cases run in order on the same chart, so the newest-bar case changes the bar the case
    // before it added.
    for (const Case& c : cases) {
        const auto before = scene();
        c.apply();
        const auto after = scene();
        // Only whether each state changed is checked, not what it changed to.
        EXPECT_EQ(after.first != before.first, c.chart) << c.change;
        EXPECT_EQ(after.second != before.second, c.market) << c.change;
    }
}

// --- The pass and its dispatch.

TEST_F(ToolLayerTest, TheDayCalculatorCountsTheNewHighsOfTheChartsBars) {
    // Rising bars: each bar after the first makes a new high and no new low.
    const int left = m_chart->TimeToX(m_chart->GetBarDate(40));
    const int right = m_chart->TimeToX(m_chart->GetBarDate(45));
    auto tool = Make(kToolDayCalculator, {{left, 200}, {right, 250}});
    ASSERT_EQ(m_renderer->DrawAnalysisTool(0, *tool), 1);
    std::vector<std::string> texts;
    for (const RecordedCall& call : Calls(RecordedCall::Kind::DrawText)) {
        texts.push_back(call.text);
    }
    // Exactly two labels: the count of higher bars, then one holding the actual days.
    ASSERT_EQ(texts.size(), 2U);
    EXPECT_EQ(texts[0], " 5 Higher");
    EXPECT_NE(texts[1].find("Actual Days"), std::string::npos);
}

TEST_F(ToolLayerTest, ThePassDrawsTheToolsOfTheTimeFrameInOrderAndTheToolBeingPlacedLast) {
    const RECT area = PriceArea();
    // Sets the line command and presses the mouse at the start; with finish it also releases at
    // the end, completing the tool, and without it the tool stays the one being placed.
    const auto drawLine = [&](int x0, int y0, int x1, int y1, bool finish) {
        m_document->SetToolCommand(kLineCommand);
        m_chart->OnLButtonDown(0, x0, y0);
        if (finish) {
            m_chart->OnLButtonUp(0, x1, y1);
        }
    };
    drawLine(area.left + 100, 100, area.left + 200, 150, true);
    drawLine(area.left + 300, 200, area.left + 400, 250, true);
    // Only pressed, so this one stays the chart's creating tool and is not in its tool list.
    drawLine(area.left + 500, 300, area.left + 500, 300, false);
    ASSERT_EQ(m_chart->GetTools().size(), 2U);
    ASSERT_NE(m_chart->GetCreatingTool(), nullptr);
    DrawingTool& first = *m_chart->GetTools()[0];
    DrawingTool& second = *m_chart->GetTools()[1];
    DrawingTool& placing = *m_chart->GetCreatingTool();
    // Drawn on this daily chart, so daily tools.
    ASSERT_TRUE(first.IsDailyTool());
    // The tool being placed has one anchor and a pointer end: two points.
    placing.OnDrag(-1, area.left + 600, 350, m_time, false);

    // The x of each recorded line's start, in draw order; each tool here has two points and draws
    // one line, so this lists the tools in the order they were drawn.
    const auto firstPointsDrawn = [&] {
        std::vector<int> xs;
        for (const RecordedLine& line : m_canvas.LinesDrawn()) {
            xs.push_back(line.from.x);
        }
        return xs;
    };
    m_renderer->DrawAnalysisTools(0);
    EXPECT_EQ(firstPointsDrawn(), (std::vector<int>{first.ScreenPoints()[0].x, second.ScreenPoints()[0].x,
                                                    placing.ScreenPoints()[0].x}));

    // An intraday tool is not drawn on the daily chart.
    m_canvas.Clear();
    // Once marked intraday, the first tool is left out of the daily chart's pass.
    first.SetDailyTool(false);
    m_renderer->DrawAnalysisTools(0);
    EXPECT_EQ(firstPointsDrawn(),
              (std::vector<int>{second.ScreenPoints()[0].x, placing.ScreenPoints()[0].x}));
}

TEST_F(ToolLayerTest, TheChartsDrawShowsItsToolsWhileTheDocumentShowsDrawingTools) {
    const RECT area = PriceArea();
    // One finished line tool, made by a press and a release.
    m_document->SetToolCommand(kLineCommand);
    m_chart->OnLButtonDown(0, area.left + 100, 100);
    m_chart->OnLButtonUp(0, area.left + 200, 150);
    ASSERT_EQ(m_chart->GetTools().size(), 1U);
    // The test relies on the document showing drawing tools from the start.
    ASSERT_TRUE(m_document->GetShowDrawingTools());

    // A whole chart draw, with the tools' pass as one part of it.
    m_renderer->Draw(true, -1, -1);

    const DrawingTool& line = *m_chart->GetTools()[0];
    ASSERT_EQ(line.ScreenPoints().size(), 2U);
    // The line between the screen points this draw just set must be among all the lines the chart
    // drew.
    const Segment expected{line.ScreenPoints()[0].x, line.ScreenPoints()[0].y, line.ScreenPoints()[1].x,
                           line.ScreenPoints()[1].y};
    const std::vector<Segment> drawn = Segments(m_canvas.LinesDrawn());
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), expected), drawn.end());
}

}  // namespace
}  // namespace render_test
