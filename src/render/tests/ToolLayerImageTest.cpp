// Pixel probes of the line, text, box and flag tools drawn into an image,
// and of the GDI view's tool passes through their kept layers.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "chart/tools/DrawingTool.h"
#include "chart/tools/DrawingTool_Line.h"
#include "chart/tools/DrawingTool_Rectangle.h"
#include "chart/tools/DrawingTool_Text.h"
#include "chart/tools/FlagPlaceholder.h"
#include "platform/GdiObjects.h"
#include "render/CanvasStateScope.h"
#include "render/ChartRendererGDI.h"
#include "render/ToolFigure.h"
#include "render/ToolFigureCache.h"
#include "render/ToolFigureDraw.h"
#include "render/ToolGeometry.h"
#include "render/ToolPass.h"
#include "render/tests/RendererImageCanvas.h"
#include "render/tests/RendererTestSupport.h"

namespace render_test {
namespace {

// The colour the probes expect a tool's line pen to draw in when its settings are left as created;
// the renderer tests below compare pixels against it.
constexpr COLORREF kYellow = RGB(255, 255, 0);

// Strokes an open path: a move to the first point, then a line to each later one in order. The
// span must hold at least one point, since front() of an empty span is undefined; a single point
// moves the pen and draws nothing.
void DrawPath(plat::GdiCanvas& canvas, std::span<const POINT> points) {
    canvas.MoveTo(points.front().x, points.front().y);
    for (const POINT& point : points.subspan(1)) {
        canvas.LineTo(point.x, point.y);
    }
}

// The line tool as its own drawer drew it before it was drawn from its
// figure, on the canvas in the state the chart's draw leaves for the
// tools' pass: the path through the anchors, the handles, then the
// extensions and parallels, all with the pen's gaps in the background
// colour of the moment (the handles' squares set it to the pen's colour).
void DrawLineAsItsDrawerDid(plat::GdiCanvas& canvas, const DrawingTool& tool, const render::PlacedTool& placed,
                            const RECT& priceArea) {
    // Taken first, so it spans every selection and setting made on the canvas below, up to the
    // function's end.
    const render::CanvasStateScope state(canvas);
    // The clip is the tool's place from PlaceToolOnChart, so the path, handles and extensions are
    // all cut to it; the region is a local that lives until the function returns, outlasting every
    // draw made under it.
    const plat::GdiRegion clip(placed.place.clip);
    canvas.SelectClipRgn(&clip);
    const LOGPEN& pen = tool.Settings().linePen;
    // Only the pen's style, the x of its width and its colour reach the pen made here; the y of
    // lopnWidth is not used.
    canvas.SelectPen(plat::CreatePen(static_cast<int>(pen.lopnStyle), pen.lopnWidth.x, pen.lopnColor));
    // One path through every placed point, drawn before the handles so the squares lie over the
    // line where they meet it.
    DrawPath(canvas, placed.points);
    if (tool.IsSelected()) {
        for (const POINT& point : placed.points) {
            // A point may yield no square, and then it gets no handle; each square is filled in
            // the pen's colour, not outlined.
            if (const std::optional<RECT> square = render::HandleSquare(point)) {
                canvas.FillSolidRect(*square, pen.lopnColor);
            }
        }
    }
    // Stays empty for any tool that is not a DrawingTool_Line, so only line tools get parallels;
    // the distances come from option1 and the line's own list, as DrawnParallelDistances picks
    // them.
    std::span<const int> distances;
    if (const auto* line = dynamic_cast<const DrawingTool_Line*>(&tool)) {
        distances = render::DrawnParallelDistances(tool.Settings().option1, line->GetParallels());
    }
    // The extensions and parallels are measured against the price area passed in, not the clip, so
    // the caller must hand in the same area the figure path uses for the pixels to match.
    const render::LineToolShape shape =
        render::ShapeLineTool(placed.points, tool.HasFlag(ToolFlag::kExtend), distances, priceArea);
    // Extensions first, then parallels, each segment stroked as its own two-point path with the
    // line's pen.
    for (const auto* segments : {&shape.extensions, &shape.parallels}) {
        for (const render::ScreenSegment& segment : *segments) {
            DrawPath(canvas, std::vector<POINT>{segment.from, segment.to});
        }
    }
}

// The text tool as its own drawer drew it: one DrawText of the whole text
// in the box DrawText lays it out in, the caret and the selection frame.
void DrawTextAsItsDrawerDid(plat::GdiCanvas& canvas, const DrawingTool_Text& tool,
                            const render::PlacedTool& placed) {
    // The text hangs from the first placed point: it is the box's top-left corner and the x the
    // caret is measured from.
    const POINT anchor = placed.points.front();
    const DrawingToolSettings& settings = tool.Settings();
    const render::CanvasStateScope state(canvas);
    // Transparent background mode: only the glyphs are drawn, and whatever lies under the box
    // stays.
    canvas.SetBkMode(TRANSPARENT);
    canvas.SetTextColor(settings.textColor);
    canvas.SelectFont(settings.font);
    // The line pen, not the text colour, draws the caret and the frame below.
    canvas.SelectPen(plat::CreatePenIndirect(settings.linePen));
    const plat::GdiRegion clip(placed.place.clip);
    canvas.SelectClipRgn(&clip);
    const std::string& text = tool.GetText();
    // The height of one line, taken from the whole text; an empty text measures "M" instead so its
    // caret still has a height. The other file's selected-text test makes a two-line box twice
    // this height, so it is one line's height even when the text breaks.
    const int lineHeight = canvas.GetTextExtent(text.empty() ? std::string_view("M") : text).cy;
    // A starting box one line high and as wide as the text's extent; the measuring call below
    // resizes it to fit every line.
    RECT box{anchor.x, anchor.y, anchor.x + canvas.GetTextExtent(text).cx, anchor.y + lineHeight};
    // option1 picks the alignment: the cases below use 1 for centred and 2 for right-aligned
    // lines.
    const UINT alignment = render::TextToolAlignment(settings.option1);
    // The first call only measures, with DT_CALCRECT, moving the box's right and bottom to fit all
    // lines; the second draws into that box. DT_NOPREFIX in both keeps an ampersand as typed
    // instead of turning it into a mnemonic underline.
    canvas.DrawText(text, box, alignment | DT_NOPREFIX | DT_CALCRECT);
    canvas.DrawText(text, box, alignment | DT_NOPREFIX);
    // An empty text shows its caret even when unselected, so a new text tool is visible before
    // anything is typed.
    if (tool.IsSelected() || text.empty()) {
        // Measures a part of the text in the font selected above, so TextCaretLine can place the
        // caret within its line by the width of what comes before it.
        const auto width = [&canvas](std::string_view part) { return static_cast<int>(canvas.GetTextExtent(part).cx); };
        // When TextCaretLine gives no segment, no caret is drawn.
        if (const std::optional<render::ScreenSegment> caret =
                render::TextCaretLine(text, tool.GetCaret(), alignment, anchor.x, box, lineHeight, width)) {
            DrawPath(canvas, std::vector<POINT>{caret->from, caret->to});
        }
    }
    if (tool.IsSelected()) {
        // The frame comes last, over the text, in the same line pen.
        DrawPath(canvas, render::TextSelectionFrame(box));
    }
}

// Counts the pixels that differ across the whole tile, columns 0 to right - 1 and rows 0 to bottom
// - 1; zero means the two images are identical there. Both images must be at least the tile's
// size.
int DifferingPixels(ImageCanvas& a, ImageCanvas& b) {
    int differing = 0;
    for (int y = 0; y < kTile.bottom; ++y) {
        for (int x = 0; x < kTile.right; ++x) {
            differing += a.ColorAt(x, y) != b.ColorAt(x, y) ? 1 : 0;
        }
    }
    return differing;
}

// Counts pixels that are not black, the colour every image here starts as; the tests require a
// minimum so that two blank images cannot pass a comparison.
int DrawnPixels(ImageCanvas& image) {
    int drawn = 0;
    for (int y = 0; y < kTile.bottom; ++y) {
        for (int x = 0; x < kTile.right; ++x) {
            drawn += image.ColorAt(x, y) != kBlack ? 1 : 0;
        }
    }
    return drawn;
}

class ToolLayerImageTest : public RendererFixture {
protected:
    ToolLayerImageTest() : m_chart(OpenChart(60)), m_renderer(MakeRenderer(m_image.Canvas(), *m_chart)) {}

    // Snaps a column to the bar under it: XToBar finds the bar and TimeToX gives that bar's centre
    // column, so anchors made from it lie on bar centres.
    int Centre(int x) { return m_chart->TimeToX(m_chart->XToBar(x)); }

    // Makes a tool of the kind with snapping off and drags an anchor to each pixel in turn, all at
    // one fixed date; the last argument to OnDrag is true for every kind but text.
    std::unique_ptr<DrawingTool> Make(int kind, std::initializer_list<POINT> pixels) {
        std::unique_ptr<DrawingTool> tool = CreateDrawingTool(kind, *m_chart);
        tool->SetFlag(ToolFlag::kSnap, false);
        for (const POINT& p : pixels) {
            tool->OnDrag(-1, p.x, p.y, plat::OleDate(2026, 2, 1), kind != kToolText);
        }
        return tool;
    }

    // Both passes of the GDI view over the tools onto the image, through the
    // layers of the caches, as the chart's draw draws them.
    void DrawPasses(ImageCanvas& image, const std::vector<std::unique_ptr<DrawingTool>>& tools,
                    render::ToolFigureCaches& caches) {
        // The scene measures text and lays out text boxes through this same canvas, so text is
        // measured on the canvas it is drawn on.
        plat::GdiCanvas& canvas = image.Canvas();
        const render::ChartToolScene scene(*m_chart, m_api, render::ToolView::Gdi, render::GdiTextExtent(canvas),
                                           render::GdiTextBox(canvas));
        // Every tool here must place on the chart, since the result is dereferenced; text tools
        // are placed with false as the last argument, every other kind with true.
        std::vector<render::PlacedTool> places;
        for (const auto& tool : tools) {
            places.push_back(*render::PlaceToolOnChart(*tool, *m_chart, tool->GetType() != kToolText));
        }
        // Built only once places is complete, so places no longer grows while the pass tools are
        // made from its elements.
        std::vector<render::PassTool> passTools;
        for (std::size_t i = 0; i < tools.size(); ++i) {
            passTools.push_back(render::PassTool{*tools[i], places[i].place, places[i].points});
        }
        // The background pass runs over all tools before the line pass, so fills lie under every
        // outline, label and text; the caches passed in are shared by both passes.
        for (const render::ToolPass pass : {render::ToolPass::Background, render::ToolPass::Line}) {
            render::DrawToolPass(canvas, pass, passTools, scene.Scene(), caches);
        }
    }

    // Declared before m_chart and m_renderer, so it is built first and its canvas exists when the
    // constructor hands it to MakeRenderer.
    ImageCanvas m_image{kTile.right, kTile.bottom, kBlack};
    std::shared_ptr<CChart> m_chart;
    std::unique_ptr<ChartRendererGDI> m_renderer;
};

TEST_F(ToolLayerImageTest, LinesAndTextsDrawnFromTheirFiguresTakeThePixelsTheirDrawersGaveThem) {
    // A background the dashes' gaps show.
    m_chart->GetPreferences().COLOR_CHART_BACKGROUND = RGB(20, 40, 60);
    // Both anchors are snapped to bar centres, 220 columns and 60 rows apart, so the line slopes
    // down to the right.
    const RECT area = m_chart->GetRect(kRegionPriceArea);
    const POINT from{Centre(area.left + 200), 200};
    const POINT to{Centre(area.left + 420), 260};
    // A case names the tool for failure messages, gives its kind and the changes made to it after
    // its anchors are dragged.
    struct Case {
        const char* tool;
        int kind;
        std::function<void(DrawingTool&)> set;
    };
    // Casts a tool known to be a text tool; used only in the text cases.
    const auto text = [](DrawingTool& t) -> DrawingTool_Text& { return static_cast<DrawingTool_Text&>(t); };
    const Case cases[] = {
        {"plain line", kToolLine, [](DrawingTool&) {}},
        {"selected extended dashed line", kToolLine,
         [](DrawingTool& t) {
             t.Settings().linePen.lopnStyle = PS_DASH;
             t.SetFlag(ToolFlag::kExtend, true);
             t.SetSelected(true);
         }},
        {"dotted line with parallels", kToolLine,
         [](DrawingTool& t) {
             t.Settings().linePen.lopnStyle = PS_DOT;
             t.SetFlag(ToolFlag::kExtend, true);
             // Two parallels, which the other file's test finds at distances 5 and 10.
             static_cast<DrawingTool_Line&>(t).AddParallels(2);
         }},
        {"wide selected line with parallels", kToolLine,
         [](DrawingTool& t) {
             t.Settings().linePen.lopnWidth.x = 3;
             t.SetSelected(true);
             static_cast<DrawingTool_Line&>(t).AddParallels(1);
         }},
        {"selected text", kToolText,
         [&](DrawingTool& t) {
             text(t).InsertAtCaret("Mg & Co");
             t.SetSelected(true);
         }},
        {"two lines centred, caret at the start, dashed frame", kToolText,
         [&](DrawingTool& t) {
             // A carriage return breaks the text into two lines; CaretHome moves the caret to the
             // start, and option1 = 1 centres the lines.
             text(t).InsertAtCaret("Wide first line\rab");
             text(t).CaretHome();
             t.Settings().option1 = 1;
             t.Settings().linePen.lopnStyle = PS_DASH;
             t.SetSelected(true);
         }},
        {"two lines right aligned", kToolText,
         [&](DrawingTool& t) {
             // A CR LF pair as the break this time, and option1 = 2 for right alignment.
             text(t).InsertAtCaret("x\r\nlonger");
             t.Settings().option1 = 2;
         }},
        {"empty text", kToolText, [](DrawingTool&) {}},
    };
    // Each case draws its tool twice on blank images, once the old way and once through the passes
    // with new caches, and the two must match pixel for pixel.
    for (const Case& c : cases) {
        std::vector<std::unique_ptr<DrawingTool>> tools;
        tools.push_back(Make(c.kind, {from, to}));
        DrawingTool& tool = *tools.back();
        c.set(tool);
        // Text tools are placed with false as the last argument, as in DrawPasses, so both
        // drawings start from the same placement.
        const std::optional<render::PlacedTool> placed =
            render::PlaceToolOnChart(tool, *m_chart, c.kind != kToolText);
        ASSERT_TRUE(placed) << c.tool;

        ImageCanvas before{kTile.right, kTile.bottom, kBlack};
        // The old drawers fill pen gaps with the canvas's background colour, so it is set to the
        // chart's background here for the gaps to match what the passes draw.
        before.Canvas().SetBkColor(m_chart->GetPreferences().COLOR_CHART_BACKGROUND);
        if (c.kind == kToolText) {
            DrawTextAsItsDrawerDid(before.Canvas(), static_cast<DrawingTool_Text&>(tool), *placed);
        } else {
            DrawLineAsItsDrawerDid(before.Canvas(), tool, *placed, area);
        }
        ImageCanvas now{kTile.right, kTile.bottom, kBlack};
        // New caches for every case, so nothing kept from an earlier tool is drawn.
        render::ToolFigureCaches caches;
        DrawPasses(now, tools, caches);

        // At least a few drawn pixels, so two blank images cannot pass as a match.
        EXPECT_GT(DrawnPixels(before), 10) << c.tool;
        EXPECT_EQ(DifferingPixels(before, now), 0) << c.tool;
    }
}

TEST_F(ToolLayerImageTest, AFrameFromTheKeptLayersTakesThePixelsOfOneDrawnAnew) {
    // Every kind, labels on, some selected, some over others: each frame
    // drawn through the layers kept from the frame before, and through new
    // caches; after each change the two frames are the same.
    const RECT area = m_chart->GetRect(kRegionPriceArea);
    std::vector<std::unique_ptr<DrawingTool>> tools;
    // One tool of each kind on a grid of six columns 110 pixels apart and rows 90 apart: kind 7,
    // for instance, starts at area.left + 150, row 150. Each gets four anchors, a kind that gives
    // no tool is skipped, and every third kind starts selected.
    for (int kind = 0; kind < kAnalysisToolCount; ++kind) {
        const int x = area.left + 40 + (kind % 6) * 110;
        const int y = 60 + (kind / 6) * 90;
        auto tool = Make(kind, {{Centre(x), y},
                                {Centre(x + 130), y + 90},
                                {Centre(x + 200), y + 20},
                                {Centre(x + 240), y + 70}});
        if (tool) {
            tool->SetFlag(ToolFlag::kLabels, true);
            tool->SetSelected(kind % 3 == 0);
            tools.push_back(std::move(tool));
        }
    }
    // Finds the tool of a kind by its type; the kind must be in the list, since the result of
    // find_if is dereferenced.
    const auto find = [&](int kind) -> DrawingTool& {
        return **std::find_if(tools.begin(), tools.end(), [kind](const auto& t) { return t->GetType() == kind; });
    };
    struct Step {
        const char* frame;
        std::function<void()> change;
    };
    // The changes accumulate: each step works on the tools as the steps before left them. rotate
    // brings the last tool to the front of the list, which the passes draw first, and the erase
    // needs at least four tools.
    const Step steps[] = {
        {"first", [] {}},
        {"nothing changed", [] {}},
        {"moved", [&] { find(kToolRectangle).OnDrag(0, Centre(area.left + 300), 150, plat::OleDate(2026, 2, 1), false); }},
        {"selected", [&] { find(kToolGannFan).SetSelected(true); }},
        {"text typed", [&] { static_cast<DrawingTool_Text&>(find(kToolText)).InsertAtCaret("Abc"); }},
        {"recoloured in place", [&] { find(kToolCircle).Settings().fillPen.lopnColor = RGB(90, 0, 90); }},
        {"sent to the back", [&] { std::rotate(tools.begin(), tools.end() - 1, tools.end()); }},
        {"deleted", [&] { tools.erase(tools.begin() + 3); }},
        {"scrolled", [&] { m_chart->ScrollBarsLeft(-2); }},
        {"nothing changed again", [] {}},
    };
    // One set of caches lives through every step, so each frame after the first is drawn from what
    // the frame before kept; the fresh caches below give the reference picture.
    render::ToolFigureCaches kept;
    for (const Step& step : steps) {
        // The change is made before either picture is drawn, so both show the tools in the same
        // state.
        step.change();
        ImageCanvas fromKept{kTile.right, kTile.bottom, kBlack};
        DrawPasses(fromKept, tools, kept);
        ImageCanvas drawnAnew{kTile.right, kTile.bottom, kBlack};
        render::ToolFigureCaches fresh;
        DrawPasses(drawnAnew, tools, fresh);
        // With a tool of every kind on the tile, the reference must light a large number of
        // pixels, not just a few.
        EXPECT_GT(DrawnPixels(drawnAnew), 10000) << step.frame;
        EXPECT_EQ(DifferingPixels(fromKept, drawnAnew), 0) << step.frame;
    }
}

TEST_F(ToolLayerImageTest, AnExtendedLineFillsItsRowAcrossThePriceAreaAndAHandleMarksEachAnchor) {
    const RECT area = m_chart->GetRect(kRegionPriceArea);
    // Two anchors on the same row, so the extensions run along that row to both edges.
    auto line = Make(kToolLine, {{Centre(area.left + 200), 200}, {Centre(area.left + 300), 200}});
    line->SetFlag(ToolFlag::kExtend, true);
    line->SetSelected(true);

    // Drawn straight through the renderer into the fixture's image.
    m_renderer->DrawAnalysisTool(0, *line);

    const POINT a = line->ScreenPoints()[0];
    // Each extension leaves out its end pixel at the edge, as lines do.
    EXPECT_EQ(m_image.ColorAt(area.left + 1, a.y), kYellow);
    EXPECT_EQ(m_image.ColorAt(area.left, a.y), kBlack);
    EXPECT_EQ(m_image.ColorAt(area.right - 1, a.y), kYellow);
    EXPECT_EQ(m_image.ColorAt(area.right, a.y), kBlack);
    // Three rows above the anchor stays clear: the line is one pixel high and the handle reaches
    // only two rows up.
    EXPECT_EQ(m_image.ColorAt(a.x, a.y - 3), kBlack);
    // The handle: 4 by 4 pixels from (x - 2, y - 2).
    EXPECT_EQ(m_image.ColorAt(a.x - 2, a.y - 2), kYellow);
    EXPECT_EQ(m_image.ColorAt(a.x + 1, a.y + 1), kYellow);
    EXPECT_EQ(m_image.ColorAt(a.x + 2, a.y + 2), kBlack);
}

TEST_F(ToolLayerImageTest, ASelectedTextShowsItsCaretInTheLinePenAndItsFrame) {
    const RECT area = m_chart->GetRect(kRegionPriceArea);
    // One pixel is enough for a text tool: its first screen point is the anchor and its second the
    // box's bottom-right corner.
    auto tool = Make(kToolText, {{Centre(area.left + 200), 200}});
    auto& text = static_cast<DrawingTool_Text&>(*tool);
    text.InsertAtCaret("Mg");
    // The caret goes to the start, so it stands in the anchor's column.
    text.CaretHome();
    text.SetSelected(true);

    m_renderer->DrawAnalysisTool(0, text);

    const POINT anchor = text.ScreenPoints()[0];
    const POINT corner = text.ScreenPoints()[1];
    ASSERT_GT(corner.x, anchor.x);
    ASSERT_GT(corner.y, anchor.y);
    // The caret at the text's start, one line high.
    EXPECT_EQ(m_image.ColorAt(anchor.x, anchor.y + 1), kYellow);
    EXPECT_EQ(m_image.ColorAt(anchor.x, corner.y - 1), kYellow);
    // The frame's corners 2 pixels outside the text's box.
    EXPECT_EQ(m_image.ColorAt(anchor.x - 2, anchor.y - 2), kYellow);
    EXPECT_EQ(m_image.ColorAt(corner.x + 2, corner.y + 2 - 1), kYellow);
    EXPECT_EQ(m_image.ColorAt(anchor.x - 3, anchor.y - 3), kBlack);
    // Some of the text is drawn in the text colour.
    int textPixels = 0;
    for (int y = anchor.y; y < corner.y; ++y) {
        for (int x = anchor.x + 1; x < corner.x; ++x) {
            const COLORREF c = m_image.ColorAt(x, y);
            // The line pen's yellow has no blue, and black has neither, so only light pixels in
            // the text colour are counted; x starts one column right of the anchor to leave the
            // caret out.
            textPixels += GetRValue(c) > 128 && GetBValue(c) > 128 ? 1 : 0;
        }
    }
    EXPECT_GT(textPixels, 0);
}

TEST_F(ToolLayerImageTest, BoxAndCircleFillsAndDartTrianglesTakeTheFillColour) {
    constexpr COLORREF kFill = RGB(0, 128, 255);
    const RECT area = m_chart->GetRect(kRegionPriceArea);
    auto box = Make(kToolRectangle, {{Centre(area.left + 100), 100}, {Centre(area.left + 200), 200}});
    auto circle = Make(kToolCircle, {{Centre(area.left + 300), 100}, {Centre(area.left + 400), 200}});
    auto dart = Make(kToolDart, {{Centre(area.left + 500), 100}, {Centre(area.left + 550), 150}});
    // Each tool gets its background pass and then its line pass, so the outline lies over its own
    // fill.
    for (DrawingTool* tool : {box.get(), circle.get(), dart.get()}) {
        tool->Settings().fillPen.lopnColor = kFill;
        m_renderer->DrawAnalysisToolBackground(*tool);
        m_renderer->DrawAnalysisTool(0, *tool);
    }
    const POINT b0 = box->ScreenPoints()[0];
    // Screen points 0 and 7 are taken as opposite corners of the box.
    const POINT b1 = box->ScreenPoints()[7];
    // The box's centre shows the fill, while its left edge at mid height shows the line pen drawn
    // over it.
    EXPECT_EQ(m_image.ColorAt((b0.x + b1.x) / 2, (b0.y + b1.y) / 2), kFill);
    EXPECT_EQ(m_image.ColorAt(b0.x, (b0.y + b1.y) / 2), kYellow);
    const POINT c0 = circle->ScreenPoints()[0];
    const POINT c1 = circle->ScreenPoints()[7];
    EXPECT_EQ(m_image.ColorAt((c0.x + c1.x) / 2, (c0.y + c1.y) / 2), kFill);
    // The box's corner lies outside the ellipse.
    EXPECT_EQ(m_image.ColorAt(c0.x + 2, c0.y + 2), kBlack);
    // The dart's tail points away from its second point: up and left.
    const POINT d0 = dart->ScreenPoints()[0];
    EXPECT_EQ(m_image.ColorAt(d0.x - 2, d0.y - 8), kFill);
    EXPECT_EQ(m_image.ColorAt(d0.x + 2, d0.y + 8), kBlack);
}

TEST_F(ToolLayerImageTest, ToolsDrawnFromKeptFiguresMatchFreshFiguresDrawnWhole) {
    // Every kind drawn from a figure, labels on, each also reaching past the
    // price area's left and right edges: drawn twice through the renderer
    // (the second time from the kept figures, items wholly outside the
    // clip left out), and once from figures built anew with every item
    // drawn, unclipped. Inside the price area the pictures are the same.
    const RECT area = m_chart->GetRect(kRegionPriceArea);
    std::vector<std::unique_ptr<DrawingTool>> tools;
    // Every kind but the line and the text, each placed three times: reaching past the left edge,
    // in the middle, and past the right edge, since the last anchor lies 240 columns right of
    // area.right - 80. Rows step 13 per kind, and even kinds start selected.
    for (int kind = 0; kind < kAnalysisToolCount; ++kind) {
        if (kind == kToolLine || kind == kToolText) {
            continue;
        }
        for (const int x : {area.left - 60, area.left + 300, area.right - 80}) {
            const int y = 80 + 13 * kind;
            auto tool = Make(kind, {{Centre(x), y},
                                    {Centre(x + 130), y + 90},
                                    {Centre(x + 200), y + 20},
                                    {Centre(x + 240), y + 70}});
            if (tool) {
                tool->SetFlag(ToolFlag::kLabels, true);
                tool->SetSelected(kind % 2 == 0);
                tools.push_back(std::move(tool));
            }
        }
    }
    // Two draws into m_image with no clearing between them, so the fresh picture below is also
    // drawn twice over itself.
    for (int draw = 0; draw < 2; ++draw) {
        for (const auto& tool : tools) {
            m_renderer->DrawAnalysisToolBackground(*tool);
        }
        for (const auto& tool : tools) {
            m_renderer->DrawAnalysisTool(0, *tool);
        }
    }
    ImageCanvas fresh{kTile.right, kTile.bottom, kBlack};
    plat::GdiCanvas& canvas = fresh.Canvas();
    // Measures text on the fresh canvas in whatever font is selected on it at the time.
    const render::ChartToolScene scene(
        *m_chart, m_api, render::ToolView::Gdi,
        [&canvas](std::string_view text) { return canvas.GetTextExtent(text); });
    for (int draw = 0; draw < 2; ++draw) {
        for (const bool background : {true, false}) {
            for (const auto& tool : tools) {
                // Every tool is placed with true as the last argument, since none is a text tool.
                const std::optional<render::PlacedTool> placed =
                    render::PlaceToolOnChart(*tool, *m_chart, true);
                ASSERT_TRUE(placed);
                // The tool's font is selected before its figure is built, so the scene's measurer
                // sizes the labels in that font.
                canvas.SelectFont(tool->Settings().font);
                const std::optional<render::ToolFigure> figure =
                    background
                        ? render::ToolBackgroundFigure(*tool, placed->place, placed->points, scene.Scene())
                        : render::ToolLineFigure(*tool, placed->place, placed->points, scene.Scene());
                // A kind with nothing to draw in a pass gives no figure and is skipped.
                if (figure) {
                    render::DrawToolFigure(canvas, *figure);
                }
            }
        }
    }
    int differing = 0;
    int drawn = 0;
    // Only pixels inside the price area count; area.right and area.bottom themselves are left out.
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            differing += m_image.ColorAt(x, y) != fresh.ColorAt(x, y) ? 1 : 0;
            drawn += m_image.ColorAt(x, y) != kBlack ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(drawn, 10000);
}

TEST_F(ToolLayerImageTest, AFlagWithoutItsPictureFileShowsThePlaceholderAtItsOwnSizeInsideADashedOutline) {
    const RECT area = m_chart->GetRect(kRegionPriceArea);
    // Anchor 1 above and left of anchor 0.
    auto tool = Make(kToolFlag, {{Centre(area.left + 300), 260}, {Centre(area.left + 150), 140}});
    auto& flag = static_cast<DrawingTool_Rectangle&>(*tool);
    // A file that does not exist: LoadPicture still returns true, and the flag shows its
    // placeholder.
    flag.SetPicturePath(m_environment.Root() / "missing.wmf");
    ASSERT_TRUE(flag.LoadPicture());

    m_renderer->DrawAnalysisTool(0, flag);

    const POINT p0 = flag.ScreenPoints()[0];
    const POINT p1 = flag.ScreenPoints()[7];
    // Anchor 1 is above and left of anchor 0, so the box's edges are taken as the minimum and
    // maximum of the two corners.
    const int left = std::min(p0.x, p1.x);
    const int top = std::min(p0.y, p1.y);
    const int right = std::max(p0.x, p1.x);
    const int bottom = std::max(p0.y, p1.y);
    // The box must be more than twice the placeholder in each direction, so the placeholder fills
    // only one corner and the probes past it and at the centre fall on empty box.
    ASSERT_GT(right - left, 2 * kFlagPlaceholderWidth);
    ASSERT_GT(bottom - top, 2 * kFlagPlaceholderHeight);
    // The placeholder's pixels one to one from the top-left corner; its
    // first row and column lie under the outline.
    const auto placeholder = FlagPlaceholderPicture();
    int differing = 0;
    for (int y = 1; y < kFlagPlaceholderHeight; ++y) {
        for (int x = 1; x < kFlagPlaceholderWidth; ++x) {
            differing += m_image.ColorAt(left + x, top + y) != placeholder->GetPixel(x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0);
    // Just right of and just below the placeholder are black, so it is drawn at its own size and
    // not stretched; the black centre shows the box is not filled.
    EXPECT_EQ(m_image.ColorAt(left + kFlagPlaceholderWidth, top + 5), kBlack);
    EXPECT_EQ(m_image.ColorAt(left + 5, top + kFlagPlaceholderHeight), kBlack);
    EXPECT_EQ(m_image.ColorAt((left + right) / 2, (top + bottom) / 2), kBlack);
    // The outline of the whole box is dashed: line colour and gaps along
    // each edge.
    for (const RECT& edge :
         {RECT{left + 1, bottom, right, bottom + 1}, RECT{right, top + 1, right + 1, bottom},
          RECT{left + kFlagPlaceholderWidth, top, right, top + 1}}) {
        // The bottom edge, the right edge and the top edge right of the placeholder are probed;
        // each needs more than ten pixels in the line colour and more than ten in others to count
        // as dashed.
        int lit = 0;
        int dark = 0;
        for (int y = edge.top; y < edge.bottom; ++y) {
            for (int x = edge.left; x < edge.right; ++x) {
                (m_image.ColorAt(x, y) == kYellow ? lit : dark) += 1;
            }
        }
        EXPECT_GT(lit, 10) << edge.left << "," << edge.top;
        EXPECT_GT(dark, 10) << edge.left << "," << edge.top;
    }
}

TEST_F(ToolLayerImageTest, AFlagWithAReadablePictureStretchesItOverItsBoxWithoutAnOutline) {
    // Blue, white / red, green: one colour to each quarter of the box.
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.setPixelColor(0, 0, QColor(0, 0, 255));
    picture.setPixelColor(1, 0, QColor(255, 255, 255));
    picture.setPixelColor(0, 1, QColor(255, 0, 0));
    picture.setPixelColor(1, 1, QColor(0, 255, 0));
    const std::filesystem::path file = m_environment.Root() / "flag.bmp";
    // Saved as a BMP under the test environment's root; the test stops if the save fails.
    ASSERT_TRUE(picture.save(QString::fromStdString(file.string()), "BMP"));
    const RECT area = m_chart->GetRect(kRegionPriceArea);
    // This time anchor 0 is the top-left, so p0 and p1 below are the box's corners in order.
    auto tool = Make(kToolFlag, {{Centre(area.left + 150), 140}, {Centre(area.left + 300), 260}});
    auto& flag = static_cast<DrawingTool_Rectangle&>(*tool);
    flag.SetPicturePath(file);
    ASSERT_TRUE(flag.LoadPicture());
    // A readable picture replaces the placeholder.
    ASSERT_FALSE(flag.ShowsPlaceholder());

    m_renderer->DrawAnalysisTool(0, flag);

    const POINT p0 = flag.ScreenPoints()[0];
    const POINT p1 = flag.ScreenPoints()[7];
    // Probes three pixels in from each corner, so each lands well inside its quarter of the
    // stretched 2 by 2 picture.
    EXPECT_EQ(m_image.ColorAt(p0.x + 3, p0.y + 3), RGB(0, 0, 255));
    EXPECT_EQ(m_image.ColorAt(p1.x - 3, p0.y + 3), RGB(255, 255, 255));
    EXPECT_EQ(m_image.ColorAt(p0.x + 3, p1.y - 3), RGB(255, 0, 0));
    EXPECT_EQ(m_image.ColorAt(p1.x - 3, p1.y - 3), RGB(0, 255, 0));
    // The picture covers the box: no outline beyond it.
    EXPECT_EQ(m_image.ColorAt((p0.x + p1.x) / 2, p1.y + 1), kBlack);
}

}  // namespace
}  // namespace render_test
