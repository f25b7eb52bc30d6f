// The drawing tools in the OpenGL view, probed in the off-screen buffer:
// each kind of item once (fills, lines, texts), the background pass and
// the line pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "chart/tools/DrawingTool.h"
#include "chart/tools/DrawingTool_Rectangle.h"
#include "chart/tools/FlagPlaceholder.h"
#include "render/ChartRendererGL.h"
#include "render/tests/GLRendererFixture.h"

namespace render_test {
namespace {

// Each test builds a tool from pixel anchors on a 40-bar chart, runs the renderer's background
// pass (DrawToolBackground), its line pass (DrawAnalysisTool) or both on the cleared buffer, and
// reads pixels back with CountOf and Pixel. The three colours differ from each other and from
// black, so fill, line and text pixels can each be counted apart. Expected positions are
// recomputed from the tool's stored points through TimeToX and PriceToY, not from the requested
// pixels. SetUp gives every test a freshly cleared buffer and a new renderer.
constexpr COLORREF kLine = RGB(255, 255, 0);
constexpr COLORREF kFill = RGB(0, 128, 255);
constexpr COLORREF kText = RGB(255, 128, 128);

class ToolsGLTest : public GLRendererFixture {
protected:
    // The chart is opened before the renderer is built because the renderer takes its chart id;
    // clearing to black means any lit pixel comes from the tool under test.
    void SetUp() override {
        m_chart = OpenBars(RisingBars(40));
        m_context.ClearToBlack();
        m_renderer = std::make_unique<ChartRendererGL>(m_context, kGLTile, *m_document, m_chart->GetChartId(),
                                                       m_api, true);
    }

    // Maps a pixel to its bar and back, so an anchor lands on the x the chart itself uses for that
    // bar and the recomputed x0 and x1 match the drag.
    int Centre(int x) { return m_chart->TimeToX(m_chart->XToBar(x)); }

    // Every pixel is fed to OnDrag in order with the same fixed date argument, so the tool's
    // anchors depend only on the given pixels.
    std::unique_ptr<DrawingTool> Make(int kind, const std::vector<POINT>& pixels) {
        std::unique_ptr<DrawingTool> tool = CreateDrawingTool(kind, *m_chart);
        // Snapping is turned off so the stored anchors follow the given pixels.
        tool->SetFlag(ToolFlag::kSnap, false);
        tool->Settings().linePen = LOGPEN{PS_SOLID, {1, 1}, kLine};
        tool->Settings().fillPen = LOGPEN{PS_SOLID, {1, 1}, kFill};
        tool->Settings().textColor = kText;
        for (const POINT& p : pixels) {
            tool->OnDrag(-1, p.x, p.y, plat::OleDate(2026, 2, 1), true);
        }
        return tool;
    }

    std::shared_ptr<CChart> m_chart;
    std::unique_ptr<ChartRendererGL> m_renderer;
};

TEST_F(ToolsGLTest, ARectangleIsFilledInTheBackgroundPassAndFramedInTheLinePass) {
    const RECT area = m_chart->GetRect(kRegionPriceArea);
    const int left = Centre(area.left + 40);
    const int right = Centre(area.left + 140);
    auto box = Make(kToolRectangle, {{left, area.top + 40}, {right, area.top + 120}});

    m_renderer->DrawToolBackground(*box);
    const int y0 = m_chart->PriceToY(box->Points()[0].price);
    const int y1 = m_chart->PriceToY(box->Points()[1].price);
    const int x0 = m_chart->TimeToX(box->Points()[0].barDate);
    const int x1 = m_chart->TimeToX(box->Points()[1].barDate);
    // The box is inset by 3 pixels on every side to leave out the frame and edge rounding; for a
    // box spanning x 40 to 140, the inside runs from 43 to 137, 94 columns, and every one of its
    // pixels must be fill.
    const RECT inside{std::min(x0, x1) + 3, std::min(y0, y1) + 3, std::max(x0, x1) - 3, std::max(y0, y1) - 3};
    EXPECT_EQ(CountOf(kFill, inside), (inside.right - inside.left) * (inside.bottom - inside.top));

    // The line pass runs after the background pass, so the frame is drawn over the fill.
    m_renderer->DrawAnalysisTool(0, *box);
    // Its edges over the fill, in the line colour; the inside stays filled.
    EXPECT_GT(CountOf(kLine, RECT{std::min(x0, x1) + 3, y0 - 1, std::max(x0, x1) - 3, y0 + 2}), 10);
    EXPECT_GT(CountOf(kLine, RECT{x1 - 1, std::min(y0, y1) + 3, x1 + 2, std::max(y0, y1) - 3}), 10);
    // The frame must not have spilled into the inset area.
    EXPECT_EQ(CountOf(kFill, inside), (inside.right - inside.left) * (inside.bottom - inside.top));
    ASSERT_EQ(box->ScreenPoints().size(), 8U);
}

TEST_F(ToolsGLTest, AFibonacciRulerDrawsItsLevelsAndLabelsInTheTextColour) {
    const RECT area = m_chart->GetRect(kRegionPriceArea);
    auto ruler = Make(kToolFibRuler,
                      {{Centre(area.left + 60), area.top + 150}, {Centre(area.left + 120), area.top + 50}});
    m_renderer->DrawAnalysisTool(0, *ruler);
    // Indices 0 and 7 of the nine screen points are used as the two anchors A and B.
    ASSERT_EQ(ruler->ScreenPoints().size(), 9U);
    const POINT a = ruler->ScreenPoints()[0];
    const POINT b = ruler->ScreenPoints()[7];
    // Screen y grows downward and A was dragged from 150 to B at 50, so h is about 100.
    const int h = a.y - b.y;
    ASSERT_GT(h, 20);
    // The 50% level lies half way between the edges.
    const int level = b.y + h / 2;
    // A one-row strip inset 2 pixels from each anchor, since A lies left of B.
    EXPECT_GT(CountOf(kLine, RECT{a.x + 2, level, b.x - 2, level + 1}), 0);
    // The percentages right of B, in the text colour.
    EXPECT_GT(CountOf(kText, RECT{b.x + 10, area.top, area.right, area.bottom}), 0);
}

TEST_F(ToolsGLTest, AWedgeIsFilledBehindItsLegsAndAFlagDrawsNothingInTheLinePass) {
    const RECT area = m_chart->GetRect(kRegionPriceArea);
    auto wedge = Make(kToolWedge, {{Centre(area.left + 40), area.top + 40},
                                   {Centre(area.left + 40), area.top + 140},
                                   {Centre(area.left + 160), area.top + 90}});
    // Three points are needed because index 2 is read as the apex.
    ASSERT_GE(wedge->Points().size(), 3U);
    m_renderer->DrawToolBackground(*wedge);
    m_renderer->DrawAnalysisTool(0, *wedge);
    const POINT apex{m_chart->TimeToX(wedge->Points()[2].barDate),
                     m_chart->PriceToY(wedge->Points()[2].price)};
    const POINT first{m_chart->TimeToX(wedge->Points()[0].barDate),
                      m_chart->PriceToY(wedge->Points()[0].price)};
    // The middle of the triangle is filled; a leg is drawn.
    EXPECT_EQ(m_context.Pixel((apex.x + 2 * first.x) / 3, (apex.y + first.y + apex.y) / 3 + 3), kFill);
    // For the same anchors the leg from the first point to the apex has its middle at (100,65),
    // checked in a 5 by 5 box.
    const POINT legMiddle{(apex.x + first.x) / 2, (apex.y + first.y) / 2};
    EXPECT_GT(CountOf(kLine, RECT{legMiddle.x - 2, legMiddle.y - 2, legMiddle.x + 3, legMiddle.y + 3}), 0);

    auto flag =
        Make(kToolFlag, {{Centre(area.left + 40), area.top + 40}, {Centre(area.left + 80), area.top + 80}});
    // The test expects the line pass to return 0 for a flag.
    EXPECT_EQ(m_renderer->DrawAnalysisTool(0, *flag), 0);
}

TEST_F(ToolsGLTest, ACircleIsFilledInsideItsOutlineAndAFibonacciArcDrawsHalfCirclesAndTexts) {
    const RECT area = m_chart->GetRect(kRegionPriceArea);
    auto circle = Make(kToolCircle,
                       {{Centre(area.left + 40), area.top + 30}, {Centre(area.left + 120), area.top + 110}});
    m_renderer->DrawToolBackground(*circle);
    m_renderer->DrawAnalysisTool(0, *circle);
    const POINT c0 = circle->ScreenPoints()[0];
    // Indices 0 and 7 are taken as opposite corners of the circle's box, whose midpoint is the
    // centre.
    const POINT c1 = circle->ScreenPoints()[7];
    const POINT centre{(c0.x + c1.x) / 2, (c0.y + c1.y) / 2};
    EXPECT_EQ(m_context.Pixel(centre.x, centre.y), kFill);
    // The outline at the right end of the middle row; the box's corner bare.
    EXPECT_GT(CountOf(kLine, RECT{c1.x - 2, centre.y - 2, c1.x + 2, centre.y + 3}), 0);
    // A pixel just inside the box's corner stays black, so the fill follows the circle rather than
    // the box.
    EXPECT_EQ(m_context.Pixel(c0.x + 1, c0.y + 1), RGB(0, 0, 0));

    // The buffer is cleared so the arc's pixels are not mixed with the circle's.
    m_context.ClearToBlack();
    auto arc = Make(kToolFibArc,
                    {{Centre(area.left + 100), area.top + 20}, {Centre(area.left + 130), area.top + 100}});
    m_renderer->DrawAnalysisTool(0, *arc);
    const POINT p1 = arc->ScreenPoints()[1];
    // The first anchor lies above: upper half circles about the second, and
    // the labels below its row.
    EXPECT_GT(CountOf(kLine, RECT{p1.x - 60, p1.y - 60, p1.x + 60, p1.y - 1}), 20);
    // Rows p1.y and p1.y + 1 are left out of both boxes, so only pixels clearly above or below the
    // second anchor count.
    EXPECT_EQ(CountOf(kLine, RECT{p1.x - 60, p1.y + 2, p1.x + 60, p1.y + 60}), 0);
    EXPECT_GT(CountOf(kText, RECT{p1.x - 80, p1.y + 1, p1.x + 80, p1.y + 120}), 0);
}

// A 2 x 2 bitmap file: top row blue, white; bottom row red, green.
std::string TwoByTwoBitmap() {
    // A 54-byte header (14-byte file header and 40-byte info header) followed by two pixel rows of
    // 8 bytes each: 6 bytes of 24-bit colour padded to a multiple of 4.
    std::string b(54 + 16, '\0');
    // Writes v in little-endian order over the given number of bytes; header fields not written
    // keep the zeros from the constructor.
    const auto put = [&b](std::size_t at, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            b[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
        }
    };
    b[0] = 'B';
    b[1] = 'M';
    // Pixel data offset 54, info header size 40, width 2, height 2, one plane and 24 bits per
    // pixel; a positive height means rows are stored bottom-up.
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, 2, 4);
    put(22, 2, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    const unsigned char pixels[16] = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0};
    for (std::size_t i = 0; i < 16; ++i) {
        b[54 + i] = static_cast<char>(pixels[i]);
    }
    return b;
}

TEST_F(ToolsGLTest, AFlagPictureIsStretchedOverItsBoxUprightInTheBackgroundPass) {
    const std::filesystem::path file = m_environment.Root() / "flag.bmp";
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before LoadPicture reads it.
    std::ofstream(file, std::ios::binary) << TwoByTwoBitmap();
    const RECT area = m_chart->GetRect(kRegionPriceArea);
    auto tool =
        Make(kToolFlag, {{Centre(area.left + 40), area.top + 40}, {Centre(area.left + 100), area.top + 100}});
    // The cast assumes the flag kind is built as a DrawingTool_Rectangle.
    auto& flag = static_cast<DrawingTool_Rectangle&>(*tool);
    flag.SetPicturePath(file);
    flag.LoadPicture();
    ASSERT_TRUE(flag.GetPictureBitmap());
    m_renderer->DrawToolBackground(flag);
    const int x0 = m_chart->TimeToX(flag.Points()[0].barDate);
    const int y0 = m_chart->PriceToY(flag.Points()[0].price);
    const int x1 = m_chart->TimeToX(flag.Points()[1].barDate);
    const int y1 = m_chart->PriceToY(flag.Points()[1].price);
    const int left = std::min(x0, x1);
    const int top = std::min(y0, y1);
    const int right = std::max(x0, x1);
    const int bottom = std::max(y0, y1);
    // Sampling 3 pixels in from each corner hits each quadrant of the stretched 2 by 2 picture;
    // the top-row colours at the top show it is not flipped.
    EXPECT_EQ(m_context.Pixel(left + 3, top + 3), RGB(0, 0, 255));
    EXPECT_EQ(m_context.Pixel(right - 3, top + 3), RGB(255, 255, 255));
    EXPECT_EQ(m_context.Pixel(left + 3, bottom - 3), RGB(255, 0, 0));
    EXPECT_EQ(m_context.Pixel(right - 3, bottom - 3), RGB(0, 255, 0));
}

TEST_F(ToolsGLTest, AFlagWithoutItsPictureFileShowsOnlyADashedOutline) {
    const RECT area = m_chart->GetRect(kRegionPriceArea);
    // The anchors are given lower-right first, so the min and max below normalise the box.
    auto tool =
        Make(kToolFlag, {{Centre(area.left + 140), area.top + 140}, {Centre(area.left + 40), area.top + 40}});
    auto& flag = static_cast<DrawingTool_Rectangle&>(*tool);
    flag.SetPicturePath(m_environment.Root() / "missing.wmf");
    // LoadPicture is expected to return true even though the file does not exist.
    ASSERT_TRUE(flag.LoadPicture());
    m_renderer->DrawToolBackground(flag);
    const int x0 = m_chart->TimeToX(flag.Points()[0].barDate);
    const int y0 = m_chart->PriceToY(flag.Points()[0].price);
    const int x1 = m_chart->TimeToX(flag.Points()[1].barDate);
    const int y1 = m_chart->PriceToY(flag.Points()[1].price);
    const int left = std::min(x0, x1);
    const int top = std::min(y0, y1);
    const int right = std::max(x0, x1);
    const int bottom = std::max(y0, y1);
    // The box must exceed the placeholder size by a margin so the scan and the edge band fit
    // inside it.
    ASSERT_GT(right - left, kFlagPlaceholderWidth + 10);
    ASSERT_GT(bottom - top, kFlagPlaceholderHeight + 10);
    // No placeholder picture in this view: the box's inside stays as it was.
    int lit = 0;
    // The scan starts 2 pixels in to skip the outline at the top-left corner.
    for (int y = 2; y < kFlagPlaceholderHeight; ++y) {
        for (int x = 2; x < kFlagPlaceholderWidth; ++x) {
            lit += m_context.Pixel(left + x, top + y) != RGB(0, 0, 0) ? 1 : 0;
        }
    }
    EXPECT_EQ(lit, 0);
    // The dashed outline: line colour along the bottom edge, with gaps.
    const int dashes = CountOf(kLine, RECT{left + 1, bottom - 1, right - 1, bottom + 2});
    EXPECT_GT(dashes, 10);
    // A solid one-pixel line would light about right - left - 2 pixels in this band, so a count
    // below right - left - 10 shows there are gaps.
    EXPECT_LT(dashes, right - left - 10);
}

}  // namespace
}  // namespace render_test
