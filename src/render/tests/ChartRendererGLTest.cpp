/*
 * Tests the OpenGL chart renderer, partly through its stand-alone helpers (pen and font records,
 * colour darkening, bar line width, tick rounding) and partly by drawing whole tiles and reading
 * pixels, rectangles and scroll state back. Constructing a ChartRendererGL lays out the chart's
 * regions; Draw renders into m_context, which the assertions then sample. Several tests also check
 * that a draw leaves the GL model-view matrix exactly as it found it, whatever the tile or chart.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "workspace/KOVDoc.h"
#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "gl/BitmapFont.h"
#include "gl/FontCache.h"
#include "render/ChartFrameMath.h"
#include "render/ChartRendererGL.h"
#include "render/tests/GLRendererFixture.h"

namespace render_test {
namespace {

using ChartRendererGLTest = GLRendererFixture;

// Reads the current GL model-view matrix as 16 doubles, so that a draw's before and after states
// can be compared element by element.
std::array<double, 16> ModelView() {
    std::array<double, 16> matrix{};
    glGetDoublev(GL_MODELVIEW_MATRIX, matrix.data());
    return matrix;
}

TEST(MakeLogRecordsTest, PenCarriesItsWidthTwice) {
    const LOGPEN pen = MakeLogPen(PS_GEOMETRIC | PS_ENDCAP_FLAT, 3, RGB(1, 2, 3));
    // The two style flags come through as their bitwise OR, with nothing added or dropped.
    EXPECT_EQ(pen.lopnStyle, 0x10200u);
    EXPECT_EQ(pen.lopnWidth.x, 3);
    EXPECT_EQ(pen.lopnWidth.y, 3);
    EXPECT_EQ(pen.lopnColor, RGB(1, 2, 3));
}

// Apart from height and face, every field of the record is a fixed default that the test pins
// down.
TEST(MakeLogRecordsTest, FontKeepsThirtyOneCharactersOfItsFace) {
    const LOGFONT font = MakeLogFont("Arial", 80);
    EXPECT_EQ(font.lfHeight, 80);
    EXPECT_EQ(font.lfWidth, 0);
    EXPECT_EQ(font.lfEscapement, 0);
    EXPECT_EQ(font.lfWeight, 400);
    EXPECT_EQ(font.lfItalic, 0);
    EXPECT_EQ(font.lfCharSet, 0);
    EXPECT_EQ(font.lfOutPrecision, 4);
    EXPECT_EQ(font.lfClipPrecision, 0);
    EXPECT_EQ(font.lfQuality, 4);
    EXPECT_EQ(font.lfPitchAndFamily, 0x11);
    EXPECT_STREQ(font.lfFaceName, "Arial");

    // The face buffer holds 32 characters with the terminator, so a 40-character name keeps only
    // its first 31.
    const std::string longFace(40, 'x');
    const LOGFONT cut = MakeLogFont(longFace, 70);
    EXPECT_EQ(std::string(cut.lfFaceName), std::string(31, 'x'));
}

// Each channel is scaled by (100 - percent) / 100 and truncated; for example, 255 at 50% gives
// 127.5, which becomes 127, and 200 at 10% gives 180.
TEST(DarkenColorTest, ChannelsShrinkByTheClampedPercentage) {
    struct Case {
        COLORREF colour;
        int percent;
        COLORREF expected;
    };
    const Case cases[] = {
        {RGB(255, 255, 255), 0, RGB(252, 252, 252)},  // below 1 counts as 1
        {RGB(255, 255, 255), 250, RGB(0, 0, 0)},      // above 100 counts as 100
        {RGB(255, 255, 255), 50, RGB(127, 127, 127)},
        {RGB(200, 0, 100), 10, RGB(180, 0, 90)},  // a channel of 0 stays 0
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChartRendererGL::DarkenColor(c.colour, c.percent), c.expected) << c.percent;
    }
}

// Only the preference changes between calls, so the width is read from the spacing each time
// rather than fixed when the renderer is built.
TEST_F(ChartRendererGLTest, BarLineWidthFollowsTheSpacing) {
    const auto chart = OpenBars(RisingBars(3));
    const ChartRendererGL renderer(m_context, kGLTile, *m_document, chart->GetChartId(), m_api, true);
    // The spacings come in pairs on either side of each step, so a one-pixel change at any
    // threshold changes the expected width.
    const int spacings[] = {5, 6, 11, 12, 17, 18, 70, 71};
    const int widths[] = {1, 2, 2, 3, 3, 4, 4, 15};
    for (std::size_t i = 0; i < std::size(spacings); ++i) {
        chart->GetPreferences().VAL_CHART_TIC_WIDTHS[chart->GetTimeFrameMode()] = spacings[i];
        EXPECT_EQ(renderer.GetBarLineWidth(), widths[i]) << "spacing " << spacings[i];
    }
}

TEST_F(ChartRendererGLTest, RoundToTickCutsToTheTickBelowThePriceAtTheChartsDecimals) {
    const auto chart = OpenBars(RisingBars(3));
    const ChartRendererGL renderer(m_context, kGLTile, *m_document, chart->GetChartId(), m_api, true);
    struct Case {
        int decimals;
        double price;
        double tick;
        double expected;
    };
    // Case 1.6 by 0.29: 1.6 / 0.29 is about 5.52, so five whole ticks give 1.45; the sixth would
    // overshoot.
    const Case cases[] = {
        {2, 1.234, 0.01, 1.23},
        {2, 1.236, 0.01, 1.24},
        {2, 100.20, 0.25, 100.00},
        {2, 100.24, 0.25, 100.00},
        {2, 100.25, 0.25, 100.25},
        {2, 1.6, 0.29, 1.45},            // a tick whose product lands just below 29
        {-1, 100.2375, 0.25, 100.2375},  // fractional quotes stay as they are
        // A tick finer than the last decimal rounds to the decimal rather
        // than dividing by zero.
        {2, 1.236, 0.001, 1.24},
        {2, 1.236, 0.0, 1.24},
        // Negative prices (spreads) go to the tick below as well.
        {2, -100.20, 0.25, -100.25},
        {2, -100.25, 0.25, -100.25},
    };
    // The decimals are read from the chart on every call, so changing them between cases affects
    // the same renderer.
    for (const Case& c : cases) {
        chart->SetPriceDecimals(c.decimals);
        EXPECT_NEAR(renderer.RoundToTick(c.price, c.tick), c.expected, 1e-9)
            << c.price << " by " << c.tick << " at " << c.decimals;
    }
    chart->SetPriceDecimals(2);
    // A NaN price passes through as NaN rather than being rounded.
    EXPECT_TRUE(std::isnan(renderer.RoundToTick(std::nan(""), 0.25)));
}

// The ruler width comes from the text extent of the sample price for the chart's decimals,
// measured in the ruler font.
TEST_F(ChartRendererGLTest, RulerColumnHoldsTheSamplePriceOfTheDecimals) {
    const auto chart = OpenBars(RisingBars(3));
    const GL::BitmapFont font = GL::FontCache::Select(chart->GetPreferences().FONT_RULER_FG, &m_context);
    for (const int decimals : {4, 2, -1}) {
        chart->SetPriceDecimals(decimals);
        const ChartRendererGL renderer(m_context, kGLTile, *m_document, chart->GetChartId(), m_api, true);
        const RECT& ruler = chart->GetRect(kRegionPriceRuler);
        const int sample = GL::GetTextExtent(font, render::SamplePrice(decimals), false).cx;
        EXPECT_GT(sample, 0);
        // Five pixels of padding sit beside the sample text, and the column is flush with the
        // tile's right edge.
        EXPECT_EQ(ruler.right - ruler.left, sample + 5) << decimals;
        EXPECT_EQ(ruler.right, kGLTile.right);
    }
}

// The last constructor argument decides whether a 13-pixel strip is taken from the bottom of the
// tile for the tabs.
TEST_F(ChartRendererGLTest, ButtonStripIsReservedOnlyForAChartFillingTheView) {
    const auto chart = OpenBars(RisingBars(3));
    {
        const ChartRendererGL renderer(m_context, kGLTile, *m_document, chart->GetChartId(), m_api, true);
        EXPECT_EQ(chart->GetRect(kRegionButtonStrip).top, kGLTile.bottom - 13);
        EXPECT_EQ(chart->GetRect(kRegionTimeAxis).bottom, kGLTile.bottom - 13);
    }
    const ChartRendererGL renderer(m_context, kGLTile, *m_document, chart->GetChartId(), m_api, false);
    EXPECT_EQ(chart->GetRect(kRegionTimeAxis).bottom, kGLTile.bottom);
}

TEST_F(ChartRendererGLTest, RendererOfAnUnknownOrSuspendedChartDrawsNothing) {
    const auto chart = OpenBars(RisingBars(5));
    {
        // An id that no open chart carries leaves the renderer without a chart; Draw must then be
        // harmless.
        ChartRendererGL renderer(m_context, kGLTile, *m_document, chart->GetChartId() + 100, m_api, true);
        EXPECT_FALSE(renderer.HasChart());
        renderer.Draw(true, -1, -1);
    }
    // With the redraw flag set, the renderer for this chart reports itself suspended and draws
    // nothing.
    m_document->SetRedrawFlag(chart.get(), true);
    {
        ChartRendererGL renderer(m_context, kGLTile, *m_document, chart->GetChartId(), m_api, true);
        EXPECT_TRUE(renderer.IsSuspended());
        renderer.Draw(true, -1, -1);
    }
    // Both renderers leave every pixel of the tile black.
    EXPECT_EQ(m_context.CountOtherThan(0x000000, 0, 0, kGLTile.right, kGLTile.bottom), 0);
}

TEST_F(ChartRendererGLTest, DrawFillsThePriceAreaAndLeavesTheMatrixAsItFoundIt) {
    const auto chart = OpenBars(RisingBars(30));
    // Every draw must restore the model-view matrix, even though it transforms while drawing.
    const auto before = ModelView();
    DrawTile(*chart);
    EXPECT_EQ(ModelView(), before);
    EXPECT_TRUE(chart->HasDataArrived());
    const RECT& price = chart->GetRect(kRegionPriceArea);
    // Left of the visible bars the price area shows only its background.
    EXPECT_EQ(m_context.Pixel(price.left + 1, price.top + 1), kBackground);
    EXPECT_EQ(m_context.Pixel(price.left + 1, price.bottom - 1), kBackground);
}

// The first draw consumes the scroll-to-end request by placing the last bar, so later draws keep
// the user's horizontal scroll.
TEST_F(ChartRendererGLTest, FirstDrawAnchorsTheLastBarAtTheRightMarginAndAutoScaleUndoesPriceScrolls) {
    const auto chart = OpenBars(RisingBars(30));
    ASSERT_TRUE(chart->IsScrollToEnd());
    DrawTile(*chart);
    EXPECT_FALSE(chart->IsScrollToEnd());
    // The last bar's slot begins where the right margin begins.
    const RECT& price = chart->GetRect(kRegionPriceArea);
    // FLT_CHART_MARGINS[2] is the right margin as a percentage of the price area's width; the last
    // bar's x lies 5 pixels inside where that margin starts.
    const int margin =
        static_cast<int>((price.right - price.left) * chart->GetPreferences().FLT_CHART_MARGINS[2] / 100);
    EXPECT_EQ(chart->TimeToX(chart->GetBarDate(29)), price.right - margin + 5);

    // A horizontal scroll survives the next draw, while the vertical scroll is put back to 0.
    chart->SetScrollX(chart->GetScrollX() - 40);
    chart->SetScrollY(25);
    const int userScroll = chart->GetScrollX();
    DrawTile(*chart);
    EXPECT_EQ(chart->GetScrollX(), userScroll);
    EXPECT_EQ(chart->GetScrollY(), 0);
}

// With playback stopped, the renderer draws bars only up to the play date, clamped to the range of
// bars.
TEST_F(ChartRendererGLTest, PlayDateOutsideTheBarsDrawsUpToTheNearestEnd) {
    const auto chart = OpenBars(RisingBars(30));
    struct Case {
        int day;
        int lastDrawn;
    };
    m_document->OnPlayCommand(KOVDoc::kPlayStop);
    // Day 12 maps to bar 12, a day past the last of the 30 bars stops at bar 29, and a day before
    // the first bar stops at bar 0.
    for (const Case c : {Case{kFirstDay + 12, 12}, Case{kFirstDay + 45, 29}, Case{kFirstDay - 8, 0}}) {
        m_document->SetPlayDate(document_test::TradingDay(c.day));
        ChartRendererGL renderer(m_context, kGLTile, *m_document, chart->GetChartId(), m_api, true);
        renderer.Draw(true, -1, -1);
        EXPECT_EQ(renderer.GetLastDrawnBar(), c.lastDrawn) << c.day;
    }
}

// Zero-size, tiny and inverted tiles, each with a chart that has bars and one that has none, must
// all draw without disturbing the matrix.
TEST_F(ChartRendererGLTest, TilesTooSmallForAChartStillDrawSafely) {
    const auto withBars = OpenBars(RisingBars(10));
    const auto empty = OpenChart(0, "GBPUSD");
    withBars->GetPreferences().VAL_CHART_HIGHLIGHT = 1;
    const auto before = ModelView();
    // The third rectangle has right < left and bottom < top.
    for (const RECT tile : {RECT{0, 0, 0, 0}, RECT{0, 0, 30, 20}, RECT{100, 100, 90, 95}}) {
        for (const auto& chart : {withBars, empty}) {
            chart->SetScrollToEnd(true);
            ChartRendererGL renderer(m_context, tile, *m_document, chart->GetChartId(), m_api, true);
            renderer.Draw(false, tile.left + 1, tile.top + 1);
            EXPECT_EQ(ModelView(), before);
        }
    }
}

TEST_F(ChartRendererGLTest, ChartWithoutBarsShowsTheNoticeInTheInverseOfTheBackground) {
    const auto chart = OpenBars({});
    DrawTile(*chart);
    EXPECT_FALSE(chart->HasDataArrived());
    // The notice text is drawn in the inverse of the background, so it stays readable on any
    // background.
    const COLORREF text = render::InverseColor(kBackground);
    const RECT& price = chart->GetRect(kRegionPriceArea);
    const RECT area{price.left, price.top, chart->GetRect(kRegionPriceRuler).right,
                    chart->GetRect(kRegionTimeAxis).bottom};
    const auto [upper, lower] = render::NoticeHalves(area);
    // One line of notice text is taken as the default font's height plus 4 pixels.
    const int line = GL::FontCache::Select(GL::FontCache::DefaultFont, &m_context).height + 4;
    // "Retrieving data..." at the bottom of the upper half, the count at the
    // bottom of the lower half (the text primitive has no top alignment).
    EXPECT_GT(CountOf(text, RECT{upper.left, upper.bottom - line, upper.right, upper.bottom}), 20);
    EXPECT_EQ(CountOf(text, RECT{upper.left, upper.top, upper.right, upper.bottom - line}), 0);
    EXPECT_GT(CountOf(text, RECT{lower.left, lower.bottom - line, lower.right, lower.bottom}), 20);
    EXPECT_EQ(CountOf(text, RECT{lower.left, lower.top, lower.right, lower.bottom - line}), 0);
    // The text lies in front of the filled area, and the area is filled to
    // the ruler's right edge.
    EXPECT_EQ(m_context.Pixel(area.right - 1, area.top + 1), kBackground);
    EXPECT_EQ(m_context.Pixel(area.left + 1, area.bottom - 1), kBackground);
}

}  // namespace
}  // namespace render_test
