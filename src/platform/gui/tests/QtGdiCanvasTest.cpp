/*
 * Tests for plat::QtGdiCanvas, which carries out GDI-style drawing calls on a QImage, a GdiBitmap
 * or a borrowed QPainter. Each test opens a canvas in its own scope on the fixture's 64 x 64 white
 * image, draws, and then probes pixels through At, Ink and Count. The tests cover end pixels left
 * out of lines and figures, clipping, styled pens, raster operations, frames, bitmap copies and
 * font mapping. The text tests check the canvas's output pixel for pixel against QPainter drawing
 * the same QFont. Several tests draw twice on new canvases, so glyphs and widths kept from the
 * first canvas must give the same result on the second.
 */
#include "platform/gui/QtGdiCanvas.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <string>
#include <vector>

#include "platform/gui/QtFonts.h"

namespace {

// COLORREF constants built with RGB, so they compare directly with the value At returns for a
// probed pixel.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kYellow = RGB(255, 255, 0);

// Pixel probes on a white 64 x 64 image.
class QtGdiCanvasTest : public ::testing::Test {
protected:
    // Every test starts from an all-white image; tests that draw several passes call fill again
    // before each pass.
    QtGdiCanvasTest() : m_image(64, 64, QImage::Format_RGB32) { m_image.fill(Qt::white); }

    // Builds a COLORREF from the pixel's red, green and blue and drops alpha, so pixels of any
    // image format compare against the plain colour constants.
    COLORREF At(int x, int y) const {
        const QRgb pixel = m_image.pixel(x, y);
        return RGB(qRed(pixel), qGreen(pixel), qBlue(pixel));
    }

    // The smallest rectangle holding every pixel that is not the background
    // (right and bottom outside); empty when there is none.
    RECT Ink(COLORREF background = kWhite) const {
        // Starts inverted, with left and top at the far side and right and bottom at 0, so the
        // first differing pixel sets all four sides. When nothing differs the rectangle stays
        // inverted, and IsRectEmpty turns it into all zeros. For example, a single ink pixel at
        // (3, 4) gives {3, 4, 4, 5}.
        RECT ink{m_image.width(), m_image.height(), 0, 0};
        for (int y = 0; y < m_image.height(); ++y) {
            for (int x = 0; x < m_image.width(); ++x) {
                if (At(x, y) != background) {
                    ink = RECT{std::min<LONG>(ink.left, x), std::min<LONG>(ink.top, y),
                               std::max<LONG>(ink.right, x + 1), std::max<LONG>(ink.bottom, y + 1)};
                }
            }
        }
        return IsRectEmpty(&ink) ? RECT{0, 0, 0, 0} : ink;
    }

    // Counts pixels of exactly this colour in a half-open area. The area is not clamped, so
    // callers keep it inside the image.
    int Count(COLORREF color, const RECT& area) const {
        int count = 0;
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x) {
                count += At(x, y) == color ? 1 : 0;
            }
        }
        return count;
    }

    QImage m_image;
};

// Returns an AssertionResult, so a failed EXPECT_TRUE prints both rectangles instead of just
// false.
testing::AssertionResult SameRect(const RECT& actual, const RECT& expected) {
    if (EqualRect(&actual, &expected)) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << "(" << actual.left << ", " << actual.top << ", " << actual.right << ", " << actual.bottom
           << ") instead of (" << expected.left << ", " << expected.top << ", " << expected.right << ", "
           << expected.bottom << ")";
}

// Adds PS_GEOMETRIC and a solid brush of the given colour to ExtCreatePen; style may carry end-cap
// flags as well as a dash style.
plat::GdiPen GeometricPen(UINT style, int width, COLORREF color) {
    return plat::ExtCreatePen(PS_GEOMETRIC | style, width, LOGBRUSH{BS_SOLID, color, 0});
}

// GDI draws a line from its first point up to, but not including, its last point; each case names
// the last pixel that must still be inked.
TEST_F(QtGdiCanvasTest, LinesLeaveOutTheirEndPixel) {
    struct Case {
        const char* name;
        POINT from;
        POINT to;
        // The pixel one step before `to` in the line's direction.
        POINT lastDrawn;
    };
    const Case cases[] = {
        {"right", {2, 2}, {10, 2}, {9, 2}},
        {"left", {10, 5}, {2, 5}, {3, 5}},
        {"up", {20, 10}, {20, 3}, {20, 4}},
        {"diagonal", {30, 30}, {40, 40}, {39, 39}},
    };
    // Runs once with a stock cosmetic pen and once with a one-pixel flat-capped geometric pen,
    // because the two are stroked in different ways and both must leave out the end pixel.
    for (const plat::GdiPen& pen : {plat::GetStockPen(BLACK_PEN), GeometricPen(PS_ENDCAP_FLAT, 1, kBlack)}) {
        m_image.fill(Qt::white);
        {
            plat::QtGdiCanvas canvas(m_image);
            canvas.SelectPen(pen);
            for (const Case& c : cases) {
                canvas.MoveTo(c.from.x, c.from.y);
                canvas.LineTo(c.to.x, c.to.y);
            }
        }
        for (const Case& c : cases) {
            EXPECT_EQ(At(c.from.x, c.from.y), kBlack) << c.name;
            EXPECT_EQ(At(c.lastDrawn.x, c.lastDrawn.y), kBlack) << c.name;
            EXPECT_EQ(At(c.to.x, c.to.y), kWhite) << c.name;
        }
    }

    m_image.fill(Qt::white);
    {
        plat::QtGdiCanvas canvas(m_image);
        const POINT points[] = {{2, 50}, {10, 50}, {10, 60}};
        // A polyline draws its joints once and leaves out only its final point, so (10, 60) stays
        // white while (10, 59) is inked.
        canvas.Polyline(points);
    }
    EXPECT_EQ(At(10, 50), kBlack);  // the joint
    EXPECT_EQ(At(10, 59), kBlack);
    EXPECT_EQ(At(10, 60), kWhite);

    // A square drawn round with LineTo closes at every corner, each pixel once.
    m_image.fill(Qt::white);
    {
        plat::QtGdiCanvas canvas(m_image);
        // R2_NOT inverts every pixel it touches, so a corner drawn by two segments would turn back
        // to white. Forty black pixels, four sides of 10 with each end excluded, show that each
        // corner is drawn exactly once.
        canvas.SetROP2(R2_NOT);
        canvas.MoveTo(40, 2);
        canvas.LineTo(50, 2);
        canvas.LineTo(50, 12);
        canvas.LineTo(40, 12);
        canvas.LineTo(40, 2);
    }
    EXPECT_EQ(Count(kBlack, RECT{0, 0, 64, 64}), 40);
    // The square's right and bottom sides lie on x = 50 and y = 12, so the exclusive ink bounds
    // are 51 and 13.
    EXPECT_TRUE(SameRect(Ink(), RECT{40, 2, 51, 13}));
}

TEST_F(QtGdiCanvasTest, LinesReachingFarOutsideDrawTheirVisiblePart) {
    {
        plat::QtGdiCanvas canvas(m_image);
        // The canvas must clip coordinates far outside the image itself: the row at y = 20 must be
        // inked across all 64 columns.
        canvas.MoveTo(-100000000, 20);
        canvas.LineTo(100000000, 20);
        // This diagonal passes through pixels where x equals y; the check at (31, 30) shows it
        // stays on them without drift.
        canvas.MoveTo(-100000000, -100000000);
        canvas.LineTo(100000000, 100000000);
        // Beyond GDI's 27-bit coordinates nothing is drawn.
        canvas.MoveTo(0, 40);
        // 1 << 28 lies beyond the 27-bit range, so only the diagonal's pixel at (40, 40) may
        // appear in row 40.
        canvas.LineTo(1 << 28, 40);
    }
    EXPECT_EQ(Count(kBlack, RECT{0, 20, 64, 21}), 64);
    EXPECT_EQ(At(30, 30), kBlack);
    EXPECT_EQ(At(63, 63), kBlack);
    EXPECT_EQ(At(31, 30), kWhite);
    // The single black pixel here is (40, 40) from the diagonal, not from the out-of-range line.
    EXPECT_EQ(Count(kBlack, RECT{0, 40, 64, 41}), 1);  // where the diagonal crosses
}

// With the default pen, Rectangle outlines the inclusive-left/top and exclusive-right/bottom box
// and fills the inside with the selected brush.
TEST_F(QtGdiCanvasTest, FiguresKeepRightAndBottomEdgesOutside) {
    {
        plat::QtGdiCanvas canvas(m_image);
        canvas.SelectBrush(plat::CreateSolidBrush(kRed));
        canvas.Rectangle(RECT{2, 2, 10, 10});
        // After NULL_PEN the same call fills {20, 2, 27, 9}: one pixel shorter on the right and
        // bottom, as the checks at (26, 8), (27, 5) and (24, 9) show.
        canvas.SelectPen(plat::GetStockPen(NULL_PEN));
        canvas.Rectangle(RECT{20, 2, 28, 10});
    }
    EXPECT_EQ(At(2, 2), kBlack);
    EXPECT_EQ(At(9, 9), kBlack);
    EXPECT_EQ(At(5, 5), kRed);
    EXPECT_EQ(At(10, 5), kWhite);
    EXPECT_EQ(At(5, 10), kWhite);
    // Without a pen the fill is one pixel smaller.
    EXPECT_EQ(At(20, 2), kRed);
    EXPECT_EQ(At(26, 8), kRed);
    EXPECT_EQ(At(27, 5), kWhite);
    EXPECT_EQ(At(24, 9), kWhite);

    struct Case {
        const char* name;
        plat::GdiPen pen;
        RECT ink;
    };
    // Expected ink for each pen: a width-3 PS_SOLID pen centred on the edge spreads one pixel
    // outward, to {9, 9, 31, 31}; PS_INSIDEFRAME keeps even widths such as 4 within the box.
    const Case cases[] = {
        {"thin", plat::GetStockPen(BLACK_PEN), {10, 10, 30, 30}},
        {"wide pen on the edge", plat::CreatePen(PS_SOLID, 3, kBlack), {9, 9, 31, 31}},
        {"wide pen inside the frame", plat::CreatePen(PS_INSIDEFRAME, 3, kBlack), {10, 10, 30, 30}},
        {"even width inside the frame", plat::CreatePen(PS_INSIDEFRAME, 4, kBlack), {10, 10, 30, 30}},
    };
    for (const Case& c : cases) {
        // Figure 0 is Rectangle, 1 is Ellipse and 2 is RoundRect with 6 x 6 corners, all in the
        // same box.
        for (int figure = 0; figure < 3; ++figure) {
            m_image.fill(Qt::white);
            {
                plat::QtGdiCanvas canvas(m_image);
                canvas.SelectPen(c.pen);
                const RECT rect{10, 10, 30, 30};
                if (figure == 0) {
                    canvas.Rectangle(rect);
                } else if (figure == 1) {
                    canvas.Ellipse(rect);
                } else {
                    canvas.RoundRect(rect, 6, 6);
                }
            }
            const RECT ink = Ink();
            // Rectangles and one-pixel pens must match the expected bounds exactly; wide curves
            // are checked more loosely below.
            if (figure == 0 || c.pen.width <= 1) {
                EXPECT_TRUE(SameRect(ink, c.ink)) << c.name << ", figure " << figure;
                continue;
            }
            // Wide curves may fall a pixel short of the box; they never pass it.
            RECT within = c.ink;
            // Intersecting c.ink with ink and getting ink back shows ink lies inside c.ink. The
            // next check then limits the total shortfall over all four sides to 2 pixels.
            EXPECT_TRUE(IntersectRect(&within, &within, &ink) && EqualRect(&within, &ink))
                << c.name << ", figure " << figure;
            EXPECT_LE(ink.left - c.ink.left + ink.top - c.ink.top + c.ink.right - ink.right + c.ink.bottom -
                          ink.bottom,
                      2)
                << c.name << ", figure " << figure;
        }
    }
}

TEST_F(QtGdiCanvasTest, HollowBrushLeavesTheInsideAlone) {
    {
        plat::QtGdiCanvas canvas(m_image);
        // The yellow background makes a hollow brush visible: any fill would cover it.
        canvas.FillSolidRect(RECT{0, 0, 64, 64}, kYellow);
        canvas.SelectBrush(plat::GetStockBrush(NULL_BRUSH));
        canvas.Rectangle(RECT{10, 10, 30, 30});
        canvas.Ellipse(RECT{32, 10, 60, 40});
    }
    EXPECT_EQ(At(10, 10), kBlack);
    // The outline takes columns and rows 10 and 29, so the untouched inside is 11 to 28, that is
    // 18 x 18 pixels.
    EXPECT_EQ(Count(kYellow, RECT{11, 11, 29, 29}), 18 * 18);
    EXPECT_EQ(At(46, 25), kYellow);
}

TEST_F(QtGdiCanvasTest, RectangleFills) {
    {
        plat::QtGdiCanvas canvas(m_image);
        // FillRect draws no outline and fills exactly the half-open rectangle: 8 x 8 = 64 pixels.
        canvas.FillRect(RECT{2, 2, 10, 10}, plat::CreateSolidBrush(kRed));
    }
    EXPECT_TRUE(SameRect(Ink(), RECT{2, 2, 10, 10}));
    EXPECT_EQ(Count(kRed, RECT{2, 2, 10, 10}), 64);

    m_image.fill(Qt::white);
    {
        plat::QtGdiCanvas canvas(m_image);
        // FrameRect draws a one-pixel border inside the rectangle with the brush; the inside, 21
        // to 28, stays white: 8 x 8 = 64 pixels.
        canvas.FrameRect(RECT{20, 20, 30, 30}, plat::CreateSolidBrush(kBlue));
    }
    EXPECT_TRUE(SameRect(Ink(), RECT{20, 20, 30, 30}));
    EXPECT_EQ(At(29, 29), kBlue);
    EXPECT_EQ(Count(kWhite, RECT{21, 21, 29, 29}), 64);

    // A hatch shows the background colour between its lines only when OPAQUE.
    for (int mode : {OPAQUE, TRANSPARENT}) {
        // Each pixel must be either hatch blue or the expected gap colour: yellow background when
        // OPAQUE, untouched white when TRANSPARENT. The two counts together make all 16 x 16 = 256
        // pixels.
        m_image.fill(Qt::white);
        {
            plat::QtGdiCanvas canvas(m_image);
            canvas.SetBkColor(kYellow);
            canvas.SetBkMode(mode);
            canvas.FillRect(RECT{0, 0, 16, 16}, plat::CreateHatchBrush(HS_CROSS, kBlue));
        }
        const RECT area{0, 0, 16, 16};
        EXPECT_GT(Count(kBlue, area), 0) << mode;
        EXPECT_EQ(Count(kBlue, area) + Count(mode == OPAQUE ? kYellow : kWhite, area), 256) << mode;
    }
}

TEST_F(QtGdiCanvasTest, ArcsRunCounterClockwise) {
    // A circle of radius 20 about (30, 30).
    const RECT box{10, 10, 51, 51};
    {
        // Start and end points only pick radials from the centre, and the arc runs
        // counterclockwise between them, so this call draws only the upper right quarter. The ink
        // bounds are checked against that.
        plat::QtGdiCanvas canvas(m_image);
        canvas.Arc(box, POINT{60, 30}, POINT{30, 0});  // from three o'clock to twelve
    }
    RECT ink = Ink();
    EXPECT_GE(ink.left, 29);
    EXPECT_LE(ink.bottom, 32);
    EXPECT_EQ(ink.top, 10);
    EXPECT_EQ(ink.right, 51);

    m_image.fill(Qt::white);
    {
        plat::QtGdiCanvas canvas(m_image);
        // With the points swapped, the arc goes counterclockwise the long way round, leaving the
        // upper right quarter empty.
        canvas.Arc(box, POINT{30, 0}, POINT{60, 30});  // twelve round to three: three quarters
    }
    EXPECT_TRUE(SameRect(Ink(), box));
    EXPECT_EQ(Count(kBlack, RECT{33, 10, 51, 27}), 0);

    m_image.fill(Qt::white);
    {
        plat::QtGdiCanvas canvas(m_image);
        // Both points lie on the same radial to the left of the centre, so the arc closes into a
        // whole circle.
        canvas.Arc(box, POINT{0, 30}, POINT{-5, 30});  // the same radial: the whole circle
    }
    EXPECT_TRUE(SameRect(Ink(), box));
    EXPECT_GT(Count(kBlack, RECT{33, 10, 51, 27}), 0);
}

TEST_F(QtGdiCanvasTest, StyledPensLeaveGaps) {
    {
        plat::QtGdiCanvas canvas(m_image);
        // Geometric dash of width 2: 6 on, 2 off.
        canvas.SelectPen(GeometricPen(PS_DASH | PS_ENDCAP_FLAT, 2, kBlack));
        canvas.MoveTo(0, 10);
        canvas.LineTo(40, 10);
        // Round caps keep the gaps.
        canvas.SelectPen(GeometricPen(PS_DASH, 2, kBlack));
        canvas.MoveTo(0, 20);
        canvas.LineTo(40, 20);
        // Cosmetic dot: 3 on, 3 off; the gaps show the background when OPAQUE.
        canvas.SelectPen(plat::CreatePen(PS_DOT, 1, kBlack));
        canvas.SetBkMode(TRANSPARENT);
        canvas.MoveTo(0, 30);
        canvas.LineTo(40, 30);
        canvas.SetBkMode(OPAQUE);
        canvas.SetBkColor(kRed);
        canvas.MoveTo(0, 34);
        canvas.LineTo(40, 34);
        // The pattern carries on over the joints of short segments.
        canvas.SetBkMode(TRANSPARENT);
        // Two-pixel segments test that the dot pattern carries across joints. If it restarted at
        // each segment, x = 3 would be that segment's second pixel and be black, but x % 6 = 3
        // expects white.
        const POINT steps[] = {{0, 40}, {2, 40}, {4, 40}, {6, 40}, {8, 40}, {10, 40}, {12, 40}};
        canvas.Polyline(steps);
        // A plain pen wider than 1 draws dashes solid.
        canvas.SelectPen(plat::CreatePen(PS_DASH, 3, kBlue));
        canvas.MoveTo(0, 45);
        canvas.LineTo(40, 45);
    }
    // One period of the width-2 flat-capped dash as seen along row 10: six pixels black, then two
    // white.
    const COLORREF dash[] = {kBlack, kBlack, kBlack, kBlack, kBlack, kBlack, kWhite, kWhite};
    for (int x = 0; x < 16; ++x) {
        EXPECT_EQ(At(x, 10), dash[x % 8]) << x;
    }
    // Round caps may fill part of each gap, so row 20 is only required to show both black and
    // white somewhere.
    EXPECT_GT(Count(kWhite, RECT{0, 20, 38, 21}), 0);
    EXPECT_GT(Count(kBlack, RECT{0, 20, 38, 21}), 0);
    for (int x = 0; x < 12; ++x) {
        EXPECT_EQ(At(x, 30), x % 6 < 3 ? kBlack : kWhite) << x;
        EXPECT_EQ(At(x, 34), x % 6 < 3 ? kBlack : kRed) << x;
        EXPECT_EQ(At(x, 40), x % 6 < 3 ? kBlack : kWhite) << x;
    }
    EXPECT_EQ(Count(kBlue, RECT{0, 45, 40, 46}), 40);
}

TEST_F(QtGdiCanvasTest, CosmeticPatternsRunFromTheLinesStartWhereverTheyEnterTheImage) {
    struct Pattern {
        int style;
        std::vector<int> dashes;  // on, off, on, off... in pixels
    };
    // Each style's on and off lengths in pixels, starting with an on run; the periods are 24, 6,
    // 24 and 24.
    const Pattern patterns[] = {{PS_DASH, {18, 6}},
                                {PS_DOT, {3, 3}},
                                {PS_DASHDOT, {9, 6, 3, 6}},
                                {PS_DASHDOTDOT, {9, 3, 3, 3, 3, 3}}};
    struct Line {
        POINT from;
        POINT step;  // one pixel along the line
    };
    // Rows and columns both ways and a diagonal, from inside and from far
    // outside, so the first pixel drawn lies anywhere in a dash.
    const Line lines[] = {{{2, 5}, {1, 0}},       {{-1001, 9}, {1, 0}}, {{60, 13}, {-1, 0}},
                          {{1077, 17}, {-1, 0}},  {{5, -997}, {0, 1}},  {{9, 1050}, {0, -1}},
                          {{-995, -1000}, {1, 1}}};
    // Starts such as x = -1001 put the image's first pixel at varying pattern phases. For PS_DASH
    // on row 9, x = 0 is pixel 1001 of the line, and 1001 % 24 = 17 falls inside the 18-pixel
    // dash.
    for (const Pattern& pattern : patterns) {
        for (const bool opaque : {false, true}) {
            m_image.fill(Qt::white);
            {
                plat::QtGdiCanvas canvas(m_image);
                canvas.SelectPen(plat::CreatePen(pattern.style, 1, kBlack));
                canvas.SetBkMode(opaque ? OPAQUE : TRANSPARENT);
                canvas.SetBkColor(kRed);
                for (const Line& line : lines) {
                    canvas.MoveTo(line.from.x, line.from.y);
                    // Each line is 3000 pixels long, so every line crosses the image completely.
                    canvas.LineTo(line.from.x + 3000 * line.step.x, line.from.y + 3000 * line.step.y);
                }
            }
            int period = 0;
            for (const int dash : pattern.dashes) {
                period += dash;
            }
            for (const Line& line : lines) {
                for (int i = 0; i < 3000; ++i) {
                    const int x = line.from.x + i * line.step.x;
                    const int y = line.from.y + i * line.step.y;
                    // Pixels shared with another line are skipped: rows lie at y = 5, 9, 13 and
                    // 17, columns at x = 5 and 9, and the diagonal at y = x - 5.
                    const bool crossing = y == x - 5 || (line.step.y == 0 && (x == 5 || x == 9)) ||
                                          (line.step.x == 0 && (y == 5 || y == 9 || y == 13 || y == 17));
                    // The equal-step test is true only for the diagonal, which is checked
                    // separately below.
                    if (x < 0 || x >= 64 || y < 0 || y >= 64 || crossing || line.step.y == line.step.x) {
                        continue;  // outside, where lines cross, or the diagonal (below)
                    }
                    // Walks the on and off runs to find which run the pixel's index falls in; even
                    // runs are on. For PS_DASHDOT and i = 14: 14 - 9 = 5 < 6 puts it in run 1, an
                    // off run.
                    int position = i % period;
                    std::size_t dash = 0;
                    while (position >= pattern.dashes[dash]) {
                        position -= pattern.dashes[dash++];
                    }
                    const COLORREF expected = dash % 2 == 0 ? kBlack : (opaque ? kRed : kWhite);
                    ASSERT_EQ(At(x, y), expected) << pattern.style << " at " << x << ", " << y;
                }
            }
            // The diagonal, away from the rows and columns it crosses.
            for (int x = 23; x < 64; ++x) {
                // The diagonal starts at x = -995, so the pixel at x is its (x + 995)th. Starting
                // at x = 23 keeps y = x - 5 below row 17 and right of columns 5 and 9.
                const int i = x + 995;
                int position = i % period;
                std::size_t dash = 0;
                while (position >= pattern.dashes[dash]) {
                    position -= pattern.dashes[dash++];
                }
                const COLORREF expected = dash % 2 == 0 ? kBlack : (opaque ? kRed : kWhite);
                ASSERT_EQ(At(x, x - 5), expected) << pattern.style << " at " << x;
            }
        }
    }
}

TEST_F(QtGdiCanvasTest, ClippingConfinesDrawing) {
    const POINT triangle[] = {{40, 40}, {63, 40}, {40, 63}};
    {
        plat::QtGdiCanvas canvas(m_image);
        const plat::GdiRegion square = plat::CreateRectRgn(10, 10, 20, 20);
        // SaveDC keeps the square clip, and RestoreDC(-1) returns to it after the triangle clip,
        // so the blue fill lands only in the triangle and the red fill only in the square.
        canvas.SelectClipRgn(&square);
        canvas.SaveDC();
        const plat::GdiRegion corner = plat::CreatePolygonRgn(triangle, ALTERNATE);
        canvas.SelectClipRgn(&corner);
        canvas.FillRect(RECT{0, 0, 64, 64}, plat::CreateSolidBrush(kBlue));
        canvas.RestoreDC(-1);
        canvas.FillRect(RECT{0, 0, 64, 64}, plat::CreateSolidBrush(kRed));
    }
    // The polygon's right and bottom edges are outside, as a fill's.
    EXPECT_TRUE(SameRect(Ink(), RECT{10, 10, 63, 63}));
    // The square's 10 x 10 pixels are all red, overdrawing any blue in them.
    EXPECT_EQ(Count(kRed, RECT{10, 10, 20, 20}), 100);
    EXPECT_EQ(At(45, 45), kBlue);
    // (60, 60) lies beyond the triangle's hypotenuse, so neither fill reaches it.
    EXPECT_EQ(At(60, 60), kWhite);
    EXPECT_EQ(At(20, 15), kWhite);

    m_image.fill(Qt::white);
    {
        plat::QtGdiCanvas canvas(m_image);
        // An empty region clips everything, text included, until SelectClipRgn(nullptr) removes
        // the clip.
        const plat::GdiRegion nothing = plat::CreateRectRgn(5, 5, 5, 5);
        canvas.SelectClipRgn(&nothing);
        canvas.FillRect(RECT{0, 0, 64, 64}, plat::CreateSolidBrush(kRed));
        canvas.TextOut(0, 0, "Clipped away");
        canvas.SelectClipRgn(nullptr);
        canvas.FillRect(RECT{0, 0, 4, 4}, plat::CreateSolidBrush(kBlue));
    }
    EXPECT_TRUE(SameRect(Ink(), RECT{0, 0, 4, 4}));
}

TEST_F(QtGdiCanvasTest, PolygonRegionsFillByTheirMode) {
    // A five-pointed star drawn in one stroke: its centre is inside twice.
    const POINT star[] = {{32, 2}, {50, 60}, {2, 22}, {62, 22}, {14, 60}};
    for (int mode : {ALTERNATE, WINDING}) {
        m_image.fill(Qt::white);
        {
            plat::QtGdiCanvas canvas(m_image);
            // The star's centre pentagon is enclosed twice: ALTERNATE leaves it empty, while
            // WINDING fills it. The point at (32, 10) in a tip is enclosed once, so it is filled
            // in both modes.
            canvas.FillRgn(plat::CreatePolygonRgn(star, mode), plat::CreateSolidBrush(kBlue));
        }
        EXPECT_EQ(At(32, 35), mode == WINDING ? kBlue : kWhite) << mode;
        EXPECT_EQ(At(32, 10), kBlue) << mode;
    }
}

TEST_F(QtGdiCanvasTest, InvertingOperationsUndoThemselves) {
    // A colour other than black or white makes XOR results distinguishable channel by channel.
    m_image.fill(QColor(0x12, 0x34, 0x56));
    const QImage before = m_image.copy();
    const POINT points[] = {{5, 5}, {50, 9}, {20, 60}};
    const RECT focus{3, 3, 40, 30};
    {
        plat::QtGdiCanvas canvas(m_image);
        canvas.SetROP2(R2_XORPEN);
        canvas.SelectPen(plat::CreatePen(PS_SOLID, 1, kRed));
        canvas.MoveTo(0, 0);
        canvas.LineTo(63, 40);
        canvas.Polyline(points);
        canvas.DrawFocusRect(focus);
    }
    // XOR with a red pen flips only the red channel, so (10, 6), on the first line, becomes 0x12 ^
    // 0xFF in red and keeps green and blue.
    EXPECT_EQ(At(10, 6), RGB(0x12 ^ 0xFF, 0x34, 0x56));
    EXPECT_NE(m_image, before);
    {
        plat::QtGdiCanvas canvas(m_image);
        canvas.SetROP2(R2_XORPEN);
        canvas.SelectPen(plat::CreatePen(PS_SOLID, 1, kRed));
        canvas.MoveTo(0, 0);
        canvas.LineTo(63, 40);
        canvas.Polyline(points);
        // Drawing the same calls again with XOR must restore the starting image exactly, focus
        // rectangle included.
        canvas.DrawFocusRect(focus);
    }
    EXPECT_EQ(m_image, before);

    // A thin outline and the brush inside it meet no pixel twice.
    for (int pass = 0; pass < 2; ++pass) {
        // The white pen XOR inverts every channel and the yellow brush XOR flips red and green.
        // (10, 10) showing only the pen's inversion, and (15, 15) only the brush's, shows that
        // outline and fill share no pixel. The second pass restores the image.
        plat::QtGdiCanvas canvas(m_image);
        canvas.SetROP2(R2_XORPEN);
        canvas.SelectPen(plat::GetStockPen(WHITE_PEN));
        canvas.SelectBrush(plat::CreateSolidBrush(kYellow));
        canvas.Rectangle(RECT{10, 10, 30, 20});
        const POINT corners[] = {{40, 40}, {60, 40}, {60, 60}, {40, 60}};
        canvas.Polygon(corners);
        if (pass == 0) {
            EXPECT_EQ(At(10, 10), RGB(0x12 ^ 0xFF, 0x34 ^ 0xFF, 0x56 ^ 0xFF));
            EXPECT_EQ(At(15, 15), RGB(0x12 ^ 0xFF, 0x34 ^ 0xFF, 0x56));
        }
    }
    EXPECT_EQ(m_image, before);

    // Not-XOR with a black pen and NOT both invert.
    m_image.fill(Qt::white);
    {
        plat::QtGdiCanvas canvas(m_image);
        // R2_NOTXORPEN with the default black pen turns white to black, and R2_NOT ignores the red
        // pen, so both rows come out black.
        canvas.SetROP2(R2_NOTXORPEN);
        canvas.MoveTo(0, 5);
        canvas.LineTo(10, 5);
        canvas.SetROP2(R2_NOT);
        canvas.SelectPen(plat::CreatePen(PS_SOLID, 1, kRed));
        canvas.MoveTo(0, 7);
        canvas.LineTo(10, 7);
    }
    EXPECT_EQ(At(3, 5), kBlack);
    EXPECT_EQ(At(3, 7), kBlack);
}

TEST_F(QtGdiCanvasTest, ThreeDimensionalFrames) {
    // The default EdgeColors supply the four shades the expected values name.
    const plat::EdgeColors colors;
    struct Case {
        UINT edge;
        COLORREF outerTopLeft;
        COLORREF outerBottomRight;
        COLORREF innerTopLeft;
        COLORREF innerBottomRight;
    };
    const Case cases[] = {
        {EDGE_RAISED, colors.light, colors.darkShadow, colors.highlight, colors.shadow},
        {EDGE_SUNKEN, colors.shadow, colors.highlight, colors.darkShadow, colors.light},
    };
    for (const Case& c : cases) {
        // A black start shows which pixels DrawEdge leaves alone: (5, 5) inside the frame stays
        // black.
        m_image.fill(Qt::black);
        {
            plat::QtGdiCanvas canvas(m_image);
            canvas.DrawEdge(RECT{2, 2, 12, 12}, c.edge, BF_RECT);
        }
        EXPECT_EQ(At(2, 2), c.outerTopLeft) << c.edge;
        // Corner pixels where a top edge meets a right edge take the bottom-right colour.
        EXPECT_EQ(At(11, 2), c.outerBottomRight) << c.edge;  // the far corners go to the bottom right
        EXPECT_EQ(At(11, 11), c.outerBottomRight) << c.edge;
        EXPECT_EQ(At(3, 3), c.innerTopLeft) << c.edge;
        EXPECT_EQ(At(10, 10), c.innerBottomRight) << c.edge;
        EXPECT_EQ(At(5, 5), kBlack) << c.edge;
    }

    m_image.fill(Qt::white);
    {
        plat::QtGdiCanvas canvas(m_image);
        canvas.Draw3dRect(RECT{2, 2, 8, 8}, kRed, kBlue);
        // The test expects the background colour to equal the bottom-right colour after Draw3dRect
        // returns.
        EXPECT_EQ(canvas.State().bkColor, kBlue);
    }
    EXPECT_EQ(At(2, 2), kRed);
    // The top edge runs from 2 to 6; its far end pixel at (7, 2) belongs to the bottom-right
    // colour, as does (2, 7).
    EXPECT_EQ(At(6, 2), kRed);
    EXPECT_EQ(At(7, 2), kBlue);
    EXPECT_EQ(At(2, 7), kBlue);
    EXPECT_EQ(At(7, 7), kBlue);
    EXPECT_TRUE(SameRect(Ink(), RECT{2, 2, 8, 8}));
}

TEST_F(QtGdiCanvasTest, DrawTextCalcRectBoundsWhatIsDrawn) {
    const RECT area{5, 5, 60, 60};
    RECT calc = area;
    {
        plat::QtGdiCanvas canvas(m_image);
        canvas.SelectFont(plat::PointFont(100, "Arial"));
        // DT_CALCRECT measures without drawing: it keeps left and top and sets right and bottom.
        // The DT_LEFT call then draws inside a copy of the same area.
        canvas.DrawText("Kov 123\nlive", calc, DT_CALCRECT);
        RECT draw = area;
        canvas.DrawText("Kov 123\nlive", draw, DT_LEFT);
    }
    const RECT ink = Ink();
    EXPECT_EQ(calc.left, 5);
    EXPECT_EQ(calc.top, 5);
    EXPECT_LT(calc.right, area.right);
    EXPECT_GE(ink.left, calc.left);
    EXPECT_GE(ink.top, calc.top);
    EXPECT_LE(ink.right, calc.right);
    EXPECT_LE(ink.bottom, calc.bottom);
    // Ink must lie within the measured rectangle and fill a fair part of it, so the measure is
    // neither too small nor far too large.
    EXPECT_GT(RectWidth(ink), RectWidth(calc) * 3 / 4);
    EXPECT_GT(RectHeight(ink), RectHeight(calc) / 2);
}

TEST_F(QtGdiCanvasTest, EndEllipsisShortensTheText) {
    const std::string text = "A rather long caption";
    const RECT area{2, 2, 50, 30};
    RECT calc = area;
    LONG fullWidth = 0;
    {
        plat::QtGdiCanvas canvas(m_image);
        canvas.SelectFont(plat::PointFont(80, "MS Sans Serif"));
        // The full extent must exceed the 48-pixel area, so the ellipsis has to shorten the text.
        fullWidth = canvas.GetTextExtent(text).cx;
        canvas.DrawText(text, calc, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT);
        RECT draw = area;
        // Even with DT_NOCLIP the ink stays within the area, so the ellipsis shortens the string
        // rather than letting it overflow.
        canvas.DrawText(text, draw, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP);
    }
    EXPECT_GT(fullWidth, RectWidth(area));
    EXPECT_LE(calc.right, area.right);
    EXPECT_GT(RectWidth(calc), RectWidth(area) / 2);
    EXPECT_LE(Ink().right, area.right);
}

TEST_F(QtGdiCanvasTest, EscapementTurnsTextCounterClockwise) {
    LOGFONT font = plat::PointFont(100, "Arial");
    {
        plat::QtGdiCanvas canvas(m_image);
        canvas.SetBkMode(TRANSPARENT);
        canvas.SelectFont(font);
        canvas.TextOut(2, 2, "Hello");
    }
    const RECT flat = Ink();
    EXPECT_GT(RectWidth(flat), RectHeight(flat));
    EXPECT_GE(flat.left, 2);
    EXPECT_GE(flat.top, 2);

    m_image.fill(Qt::white);
    // Escapement is in tenths of a degree; 900 turns the text a quarter turn counterclockwise, so
    // it runs up from its reference point.
    font.lfEscapement = 900;
    {
        plat::QtGdiCanvas canvas(m_image);
        canvas.SetBkMode(TRANSPARENT);
        canvas.SelectFont(font);
        canvas.TextOut(20, 60, "Hello");
    }
    // Running upwards from (20, 60), the glyphs' tops to the left.
    const RECT turned = Ink();
    EXPECT_GT(RectHeight(turned), RectWidth(turned));
    EXPECT_GE(turned.left, 20);
    EXPECT_LE(turned.bottom, 61);
    // Turned text stands as tall as flat text is wide, to within 2 pixels.
    EXPECT_NEAR(RectHeight(turned), RectWidth(flat), 2);
}

TEST_F(QtGdiCanvasTest, OpaqueTextFillsItsCell) {
    SIZE extent{};
    {
        plat::QtGdiCanvas canvas(m_image);
        canvas.SelectFont(plat::PointFont(80, "Arial"));
        canvas.SetBkColor(kYellow);
        extent = canvas.GetTextExtent("ab");
        // The default background mode fills the text cell; SetBkColor makes that fill yellow.
        canvas.TextOut(4, 4, "ab");
        canvas.SetBkMode(TRANSPARENT);
        canvas.TextOut(4, 30, "ab");
    }
    const RECT cell{4, 4, 4 + extent.cx, 4 + extent.cy};
    EXPECT_GT(Count(kYellow, cell), extent.cx * extent.cy / 2);
    EXPECT_EQ(At(4, 4), kYellow);
    // (3 + cx, 3 + cy) is the cell's last pixel and (4 + cx, 4) lies just outside, so the fill
    // matches GetTextExtent exactly.
    EXPECT_EQ(At(3 + extent.cx, 3 + extent.cy), kYellow);
    EXPECT_EQ(At(4 + extent.cx, 4), kWhite);
    EXPECT_EQ(At(4, 30), kWhite);
}

// Stripes of colours under the texts, so that every blend of a glyph's
// edge with what lies below shows.
QImage StripedImage(int width, int height) {
    // The colour steps differ by axis, so a glyph edge blended over any pixel gives a value that
    // shows any error in the blend.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixel(x, y, qRgb((x * 37) % 256, (y * 53) % 256, ((x + y) * 11) % 256));
        }
    }
    return image;
}

TEST_F(QtGdiCanvasTest, TextsDrawnFromKeptGlyphsMatchThePaintersOwnLayout) {
    LOGFONT bold = plat::PointFont(80, "Arial");
    bold.lfWeight = FW_BOLD;
    LOGFONT italic = plat::PointFont(100, "Arial");
    italic.lfItalic = TRUE;
    LOGFONT aliased = plat::PointFont(80, "Arial");
    aliased.lfQuality = NONANTIALIASED_QUALITY;
    LOGFONT underlined = plat::PointFont(80, "Arial");
    underlined.lfUnderline = TRUE;
    const LOGFONT fonts[] = {
        plat::PointFont(80, "Arial"),       bold,      italic,
        plat::PointFont(90, "Courier New"), aliased,   plat::PointFont(240, "Times New Roman"),
        plat::PointFont(720, "Arial"),      underlined};
    // Left to right, mixed scripts and fallback faces, and what the painter
    // lays out its own way: right to left, control characters.
    const char* const texts[] = {"102.43",
                                 "-38.2%",
                                 "Mar 2009",
                                 "  spaced  out ",
                                 "\u00dcn\u00efc\u00f6d\u00e9 \u20ac\u00bd\u00b0",
                                 "\u65e5\u672c Yen",
                                 "\u05e9\u05dc\u05d5\u05dd 12",
                                 "a\tb",
                                 "fj/WAV.",
                                 ""};
    // Turned by quarter turns, and by an angle the painter lays out itself.
    constexpr int kEscapements[] = {900, 1800, 2700, 450};
    // Each font is turned into the same QFont the canvas should use at its default DPI, and the
    // expected image is drawn with that QFont by a plain QPainter.
    for (const LOGFONT& font : fonts) {
        const QFont qfont = plat::MakeQFont(font, plat::QtGdiCanvas::kDefaultDpi);
        const QFontMetrics metrics(qfont);
        for (const char* text : texts) {
            const QString qtext = QString::fromUtf8(text);
            const int width = metrics.horizontalAdvance(qtext);
            // Label boxes narrower than the text, so that their clip bites,
            // as wide as the text, and wider.
            const int lineHeight = metrics.ascent() + metrics.descent();
            // The label boxes are 6 pixels narrower than the text (at least 1), exactly as wide,
            // and 8 pixels wider.
            const RECT boxes[] = {{10, 40, 10 + std::max(width - 6, 1), 40 + lineHeight},
                                  {10, 50 + lineHeight, 10 + width, 50 + 2 * lineHeight},
                                  {6, 60 + 2 * lineHeight, 14 + width, 64 + 3 * lineHeight}};
            // Room for the text turned about the middle.
            const int side = 2 * (width + lineHeight) + 8;
            // side is large enough for the text turned in any direction about the image's middle.
            QImage drawn = StripedImage(std::max(width + 40, side), std::max(3 * lineHeight + 80, side));
            QImage expected = drawn;
            // Twice over on new canvases: the second draw from what the
            // first kept.
            for (int round = 0; round < 2; ++round) {
                // Round 0 draws blue and round 1 yellow, each on a new canvas, so round 1 draws
                // from whatever glyphs round 0 kept. The expected image draws blue, then yellow,
                // in the same order.
                plat::QtGdiCanvas canvas(drawn);
                canvas.SelectFont(font);
                canvas.SetBkMode(TRANSPARENT);
                canvas.SetTextColor(round == 0 ? kBlue : kYellow);
                canvas.TextOut(3, 5, text);
                for (const int escapement : kEscapements) {
                    LOGFONT turned = font;
                    turned.lfEscapement = escapement;
                    // SelectFont returns the font it replaces, which is reselected after each
                    // turned draw.
                    const LOGFONT upright = canvas.SelectFont(turned);
                    canvas.TextOut(drawn.width() / 2, drawn.height() / 2, text);
                    canvas.SelectFont(upright);
                }
                for (const RECT& box : boxes) {
                    RECT label = box;
                    canvas.DrawText(text, label, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
                }
            }
            {
                QPainter painter(&expected);
                painter.setRenderHint(QPainter::TextAntialiasing, true);
                painter.setFont(qfont);
                for (const QColor color : {QColor(Qt::blue), QColor(Qt::yellow)}) {
                    painter.setPen(color);
                    painter.drawText(QPointF(3, 5 + metrics.ascent()), qtext);
                    for (const int escapement : kEscapements) {
                        painter.save();
                        painter.translate(drawn.width() / 2, drawn.height() / 2);
                        // Qt's positive angles turn clockwise on a y-down image, so a
                        // counterclockwise escapement needs the opposite sign.
                        painter.rotate(-escapement / 10.0);
                        // TextOut's point is the top-left of the text cell, so the painter's
                        // baseline lies one ascent below it.
                        painter.drawText(QPointF(0, metrics.ascent()), qtext);
                        painter.restore();
                    }
                    for (const RECT& box : boxes) {
                        const QRect clip(box.left, box.top, box.right - box.left, box.bottom - box.top);
                        // Centres the line in the box with integer division, as the canvas must,
                        // for example a box exactly lineHeight tall gives top = box.top.
                        const int top = box.top + (clip.height() - lineHeight) / 2;
                        painter.save();
                        painter.setClipRect(clip);
                        painter.drawText(
                            QPointF(box.left + (clip.width() - width) / 2, top + metrics.ascent()), qtext);
                        painter.restore();
                    }
                }
            }
            // Exact pixel equality, so any difference in glyph placement, blending or clipping
            // fails.
            EXPECT_TRUE(drawn == expected) << text << " in " << qfont.key().toStdString();
        }
    }
}

TEST_F(QtGdiCanvasTest, TextsBlendedIntoThePixelsMatchThePaintersInEveryColourFormatTurnAndClip) {
    LOGFONT aliased = plat::PointFont(80, "Arial");
    aliased.lfQuality = NONANTIALIASED_QUALITY;
    LOGFONT italic = plat::PointFont(100, "Times New Roman");
    italic.lfItalic = TRUE;
    const LOGFONT fonts[] = {plat::PointFont(80, "Arial"), italic, aliased, plat::PointFont(240, "Arial")};
    const char* const texts[] = {"102.43", "fj/WAV. ffi", "\u00dcn\u00efc\u00f6d\u00e9 \u20ac",
                                 "\u65e5\u672c Yen"};
    // Black and white reach the ends of every channel; the other three check blending at
    // intermediate values.
    const COLORREF colors[] = {kBlack, kWhite, RGB(128, 128, 128), RGB(32, 64, 128), RGB(224, 160, 16)};
    // Upright, by quarter turns, and by an angle the painter turns itself.
    constexpr int kEscapements[] = {0, 900, 1800, 2700, 450};
    // Returns a copy of the font with the given escapement, leaving the loop's font unchanged.
    const auto turned = [](LOGFONT font, int escapement) {
        font.lfEscapement = escapement;
        return font;
    };
    // The 32-bit images written straight; the premultiplied ones over
    // partly transparent pixels as well.
    const QImage::Format formats[] = {QImage::Format_RGB32, QImage::Format_ARGB32,
                                      QImage::Format_ARGB32_Premultiplied};
    // Every combination of font, text, format, colour and escapement is drawn both by the canvas
    // and by a QPainter, then compared.
    for (const LOGFONT& font : fonts) {
        const QFont qfont = plat::MakeQFont(font, plat::QtGdiCanvas::kDefaultDpi);
        const QFontMetrics metrics(qfont);
        for (const char* text : texts) {
            const QString qtext = QString::fromUtf8(text);
            const int width = metrics.horizontalAdvance(qtext);
            const int lineHeight = metrics.ascent() + metrics.descent();
            const int imageWidth = width + 30;
            const int imageHeight = 4 * lineHeight;
            // Cells partly outside the image on every side, and within.
            const QPoint cells[] = {{-width / 2, 2},
                                    {imageWidth - width / 2, lineHeight},
                                    {8, -lineHeight / 2},
                                    {4, imageHeight - lineHeight / 2},
                                    {10, lineHeight + 3}};
            // The canvas's clip cutting through the text, then none.
            const QRect clip(12, lineHeight / 3, width / 2, 2 * lineHeight);
            // A label box narrower and lower than the text.
            const QRect box(6, 2 * lineHeight + 2, std::max(width - 8, 1), lineHeight - 3);
            for (const QImage::Format format : formats) {
                QImage drawn = StripedImage(imageWidth, imageHeight).convertToFormat(format);
                // For the alpha formats, every third column gets varying alpha, so text is blended
                // over partly transparent pixels too.
                if (format != QImage::Format_RGB32) {
                    for (int y = 0; y < imageHeight; ++y) {
                        for (int x = 0; x < imageWidth; x += 3) {
                            drawn.setPixel(x, y, qRgba(x % 256, y % 256, 40, (x * 7 + y * 3) % 256));
                        }
                    }
                }
                QImage expected = drawn;
                {
                    plat::QtGdiCanvas canvas(drawn);
                    canvas.SelectFont(font);
                    canvas.SetBkMode(TRANSPARENT);
                    for (const COLORREF color : colors) {
                        canvas.SetTextColor(color);
                        // QRect's right() and bottom() are inclusive, while the GDI region's right
                        // and bottom are exclusive, hence the + 1. For example, a rectangle at x =
                        // 12 and width 5 has right() = 16, and the region ends at 17.
                        const plat::GdiRegion region =
                            plat::CreateRectRgn(clip.left(), clip.top(), clip.right() + 1, clip.bottom() + 1);
                        canvas.SelectClipRgn(&region);
                        for (const int escapement : kEscapements) {
                            canvas.SelectFont(turned(font, escapement));
                            // The middle cell is drawn under the clip at every escapement before
                            // the clip is removed.
                            canvas.TextOut(cells[4].x(), cells[4].y(), text);
                        }
                        canvas.SelectClipRgn(nullptr);
                        for (const int escapement : kEscapements) {
                            canvas.SelectFont(turned(font, escapement));
                            for (const QPoint& cell : cells) {
                                canvas.TextOut(cell.x(), cell.y(), text);
                            }
                        }
                        canvas.SelectFont(font);
                        // The same inclusive-to-exclusive conversion as for the clip region.
                        RECT label{box.left(), box.top(), box.right() + 1, box.bottom() + 1};
                        canvas.DrawText(text, label, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
                    }
                }
                {
                    QPainter painter(&expected);
                    painter.setRenderHint(QPainter::TextAntialiasing, true);
                    painter.setFont(qfont);
                    for (const COLORREF color : colors) {
                        painter.setPen(QColor(GetRValue(color), GetGValue(color), GetBValue(color)));
                        // Mirrors TextOut with an escapement: move to the cell's corner, turn,
                        // then draw with the baseline one ascent down.
                        const auto drawTurned = [&](QPoint cell, int escapement) {
                            painter.save();
                            painter.translate(cell);
                            painter.rotate(-escapement / 10.0);
                            painter.drawText(QPointF(0, metrics.ascent()), qtext);
                            painter.restore();
                        };
                        painter.setClipRect(clip);
                        for (const int escapement : kEscapements) {
                            drawTurned(cells[4], escapement);
                        }
                        painter.setClipping(false);
                        for (const int escapement : kEscapements) {
                            for (const QPoint& cell : cells) {
                                drawTurned(cell, escapement);
                            }
                        }
                        // The label is drawn at the box's top-left and clipped to the box,
                        // matching DT_LEFT | DT_TOP within a box shorter than the text.
                        painter.setClipRect(box);
                        painter.drawText(QPointF(box.left(), box.top() + metrics.ascent()), qtext);
                        painter.setClipping(false);
                    }
                }
                EXPECT_TRUE(drawn == expected)
                    << text << " in " << qfont.key().toStdString() << ", format " << format;
            }
        }
    }
}

TEST_F(QtGdiCanvasTest, PointFontsMapFacesAndScaleWithDpi) {
    // Face names map case-insensitively here ("arial"); a face with no mapping, such as DejaVu
    // Sans, keeps its name.
    EXPECT_EQ(plat::MappedFaceName("arial"), "Liberation Sans");
    EXPECT_EQ(plat::MappedFaceName("MS Shell Dlg"), "Liberation Sans");
    EXPECT_EQ(plat::MappedFaceName("Courier New"), "Liberation Mono");
    EXPECT_EQ(plat::MappedFaceName("DejaVu Sans"), "DejaVu Sans");
    const QFont arial = plat::MakeQFont(plat::PointFont(80, "Arial"), 96);
    EXPECT_EQ(QFontInfo(arial).family(), "Liberation Sans");
    // MakeQFont sets a pixel size from the point size and the DPI passed in.
    EXPECT_EQ(arial.pixelSize(), 11);

    plat::QtGdiCanvas canvas(m_image);
    canvas.SelectFont(plat::PointFont(80, "Arial"));
    const TEXTMETRIC small = canvas.GetTextMetrics();
    EXPECT_GE(small.tmHeight, 11);
    EXPECT_LE(small.tmHeight, 15);
    // tmHeight is ascent plus descent with no extra leading, and a text extent's height is that
    // same value.
    EXPECT_EQ(small.tmHeight, small.tmAscent + small.tmDescent);
    EXPECT_GT(small.tmAveCharWidth, 0);
    EXPECT_EQ(canvas.GetTextExtent("M").cy, small.tmHeight);
    EXPECT_GT(canvas.GetTextExtent("MM").cx, canvas.GetTextExtent("M").cx);

    canvas.SelectFont(plat::PointFont(160, "Arial"));
    EXPECT_GT(canvas.GetTextMetrics().tmHeight, small.tmHeight);
    canvas.SelectFont(plat::PointFont(80, "Arial"));
    // Doubling the DPI must roughly double the text height, within 2 pixels of rounding.
    canvas.SetDpi(192);
    EXPECT_NEAR(canvas.GetTextMetrics().tmHeight, 2 * small.tmHeight, 2);
}

TEST_F(QtGdiCanvasTest, TextWidthsAreTheFontsWhicheverCanvasMeasuredThemBefore) {
    struct Case {
        LOGFONT font;
        int dpi;
    };
    LOGFONT bold = plat::PointFont(80, "Arial");
    bold.lfWeight = FW_BOLD;
    const Case cases[] = {{plat::PointFont(80, "Arial"), 96},
                          {bold, 96},
                          {plat::PointFont(80, "Courier New"), 96},
                          {plat::PointFont(80, "Arial"), 144}};
    const char* const texts[] = {"Mar 2009", "102.43", "W", "Jan 20"};
    // Twice over, each time on a new canvas: the second round's widths are
    // the ones kept from the first.
    for (int round = 0; round < 2; ++round) {
        // Each case gets a new canvas, and round 1 reads the widths kept from round 0. Both 96 and
        // 144 DPI Arial must stay right, so kept widths must tell fonts and DPIs apart.
        for (const Case& c : cases) {
            plat::QtGdiCanvas canvas(m_image);
            canvas.SetDpi(c.dpi);
            canvas.SelectFont(c.font);
            const QFontMetrics metrics(plat::MakeQFont(c.font, c.dpi));
            for (const char* text : texts) {
                EXPECT_EQ(canvas.GetTextExtent(text).cx, metrics.horizontalAdvance(QString::fromUtf8(text)))
                    << text << " at " << c.dpi << " round " << round;
            }
        }
    }
    // More texts than are kept: the widths stay right as the store starts
    // afresh.
    plat::QtGdiCanvas canvas(m_image);
    // The reference metrics use kDefaultDpi because this canvas is given no DPI.
    canvas.SelectFont(plat::PointFont(80, "Arial"));
    const QFontMetrics metrics(plat::MakeQFont(plat::PointFont(80, "Arial"), plat::QtGdiCanvas::kDefaultDpi));
    // 5000 distinct strings such as "1111" and "2222" overflow the width store; ASSERT_EQ stops at
    // the first wrong width.
    for (int n = 0; n < 5000; ++n) {
        const std::string text = std::to_string(n * 1111);
        ASSERT_EQ(canvas.GetTextExtent(text).cx, metrics.horizontalAdvance(QString::fromStdString(text))) << n;
    }
    // A text measured earlier is still right after the store has started afresh.
    EXPECT_EQ(canvas.GetTextExtent("Mar 2009").cx, metrics.horizontalAdvance("Mar 2009"));
}

TEST_F(QtGdiCanvasTest, BitmapCopies) {
    const COLORREF magenta = RGB(255, 0, 255);
    plat::GdiBitmap sprite(4, 4, magenta);
    sprite.SetPixel(1, 1, kBlack);
    sprite.SetPixel(2, 2, kBlue);
    plat::GdiBitmap stripes(2, 1, kBlack);
    stripes.SetPixel(1, 0, kWhite);
    {
        plat::QtGdiCanvas canvas(m_image);
        canvas.FillSolidRect(RECT{0, 0, 64, 64}, kRed);
        // TransparentBlt skips the magenta key, so (10, 10) keeps the red beneath while the black
        // and blue pixels are copied.
        EXPECT_EQ(canvas.TransparentBlt(10, 10, 4, 4, sprite, 0, 0, 4, 4, magenta), TRUE);
        // SRCCOPY copies every pixel, magenta included.
        EXPECT_EQ(canvas.BitBlt(20, 10, 4, 4, sprite, 0, 0, SRCCOPY), TRUE);
        // Stretching 2 x 1 to 4 x 2 turns each source pixel into a 2 x 2 block: black at x 30 and
        // 31, white at 32 and 33.
        EXPECT_EQ(canvas.StretchBlt(30, 10, 4, 2, stripes, 0, 0, 2, 1, SRCCOPY), TRUE);
        // White in an ANDed source keeps what is under it.
        EXPECT_EQ(canvas.StretchBlt(40, 10, 2, 1, stripes, 0, 0, 2, 1, SRCAND), TRUE);
        // A raster code the canvas does not handle makes BitBlt return FALSE.
        EXPECT_EQ(canvas.BitBlt(0, 0, 4, 4, sprite, 0, 0, 0x00EE0086), FALSE);
    }
    EXPECT_EQ(At(10, 10), kRed);
    EXPECT_EQ(At(11, 11), kBlack);
    EXPECT_EQ(At(12, 12), kBlue);
    EXPECT_EQ(At(20, 10), magenta);
    EXPECT_EQ(At(21, 11), kBlack);
    EXPECT_EQ(At(30, 10), kBlack);
    EXPECT_EQ(At(31, 11), kBlack);
    EXPECT_EQ(At(32, 10), kWhite);
    EXPECT_EQ(At(33, 11), kWhite);
    EXPECT_EQ(At(40, 10), kBlack);
    EXPECT_EQ(At(41, 10), kRed);
}

TEST_F(QtGdiCanvasTest, MemoryCanvasPaintsIntoItsBitmap) {
    plat::GdiBitmap bitmap(16, 8, kWhite);
    {
        // A canvas on a GdiBitmap draws into the bitmap's own pixels, read back here with
        // GetPixel.
        plat::QtGdiCanvas canvas(bitmap);
        canvas.FillRect(RECT{2, 2, 6, 6}, plat::CreateSolidBrush(kBlue));
        canvas.MoveTo(0, 7);
        canvas.LineTo(16, 7);
    }
    EXPECT_EQ(bitmap.GetPixel(2, 2), kBlue);
    EXPECT_EQ(bitmap.GetPixel(6, 2), kWhite);
    // The line to x = 16 leaves out its end, so its last drawn pixel is (15, 7), the bitmap's last
    // column.
    EXPECT_EQ(bitmap.GetPixel(15, 7), kBlack);
    plat::GdiBitmap empty;
    // A default-constructed GdiBitmap has no pixels, and building a canvas on it throws
    // std::invalid_argument.
    EXPECT_THROW(plat::QtGdiCanvas{empty}, std::invalid_argument);

    // And back: a Qt image becomes a bitmap to copy from.
    m_image.setPixel(3, 4, qRgb(10, 20, 30));
    // ToGdiBitmap copies the image's size and pixel colours into a new bitmap.
    const plat::GdiBitmap copy = plat::ToGdiBitmap(m_image);
    EXPECT_EQ(copy.Width(), 64);
    EXPECT_EQ(copy.GetPixel(3, 4), RGB(10, 20, 30));
}

// Lines, frames and fills in every way the canvas may reach the pixels; the
// wide lines from the store after the first 32-bit canvas drew them.
void DrawPixelSample(plat::GdiCanvas& canvas) {
    // For k below 48 the line ends on the top row at x = k + 8; otherwise it ends on the right
    // column at y = k - 48, so the slopes sweep from flat to steep on both sides.
    for (int k = 0; k <= 96; k += 3) {
        // A fan to every side, every slope from flat to steep both ways.
        const POINT end = k < 48 ? POINT{k + 8, 0} : POINT{63, k - 48};
        canvas.MoveTo(31, 40);
        canvas.LineTo(end.x, end.y);
    }
    canvas.SelectPen(plat::CreatePen(PS_DASHDOT, 1, kBlue));
    canvas.SetBkColor(kYellow);
    // The zigzag begins and ends outside the image, so the dash-dot pattern enters it part way
    // through.
    const POINT zigzag[] = {{-20, 70}, {10, 50}, {20, 63}, {45, 44}, {90, 60}};
    canvas.Polyline(zigzag);
    canvas.SetBkMode(TRANSPARENT);
    canvas.SelectPen(plat::CreatePen(PS_DOT, 1, kRed));
    canvas.MoveTo(-100000000, 3);
    canvas.LineTo(100000000, 7);
    canvas.SelectBrush(plat::CreateSolidBrush(kYellow));
    canvas.Rectangle(RECT{2, 2, 14, 9});
    // A rectangle one pixel wide is all outline.
    canvas.Rectangle(RECT{16, 2, 17, 30});
    canvas.FillSolidRect(RECT{58, -4, 70, 4}, kBlue);
    canvas.SelectPen(GeometricPen(PS_DOT, 2, kRed));
    canvas.MoveTo(0, 28);
    canvas.LineTo(63, 28);
    canvas.SelectPen(GeometricPen(PS_DASH | PS_ENDCAP_FLAT, 3, kBlack));
    canvas.MoveTo(3, 60);
    canvas.LineTo(60, 44);
    canvas.SelectPen(GeometricPen(PS_SOLID | PS_ENDCAP_SQUARE, 4, kBlue));
    canvas.MoveTo(50, 20);
    canvas.LineTo(52, 62);
    // Endpoints near the int limits test clipping of a wide geometric line.
    canvas.MoveTo(-2000000000, 50);
    canvas.LineTo(2000000000, 54);
    // Dashes with their gaps in the background colour.
    canvas.SetBkMode(OPAQUE);
    canvas.SelectPen(GeometricPen(PS_DASHDOT, 2, kBlack));
    canvas.MoveTo(0, 16);
    canvas.LineTo(63, 17);
    canvas.SetBkMode(TRANSPARENT);
    // Arcs: thin, dotted with and without the background in the gaps, wide,
    // a whole ellipse, one reaching out of the image, one drawn again.
    canvas.SelectPen(plat::CreatePen(PS_SOLID, 1, kRed));
    canvas.Arc(RECT{4, 30, 40, 58}, POINT{40, 44}, POINT{4, 44});
    canvas.Arc(RECT{4, 30, 40, 58}, POINT{40, 44}, POINT{4, 44});
    canvas.SelectPen(plat::CreatePen(PS_DOT, 1, kBlue));
    canvas.Arc(RECT{10, 10, 50, 30}, POINT{10, 20}, POINT{50, 20});
    canvas.SetBkMode(OPAQUE);
    // left is greater than right in this box.
    canvas.Arc(RECT{50, 4, 20, 24}, POINT{35, 4}, POINT{35, 30});
    canvas.SetBkMode(TRANSPARENT);
    canvas.SelectPen(GeometricPen(PS_DASH, 3, kBlack));
    // Equal start and end points give a whole ellipse, and the box reaches past the image's right
    // and bottom.
    canvas.Arc(RECT{30, 36, 90, 80}, POINT{0, 0}, POINT{0, 0});
    canvas.SelectPen(plat::CreatePen(PS_SOLID, 1, kBlack));
    // An ellipse far wider than the image, of which only a short stretch crosses it.
    canvas.Arc(RECT{-1000000, -10, 1000000, 60}, POINT{0, -100}, POINT{1, 100});

    const plat::GdiRegion square = plat::CreateRectRgn(8, 20, 40, 36);
    canvas.SelectClipRgn(&square);
    canvas.SelectPen(plat::CreatePen(PS_SOLID, 1, kBlack));
    for (int y = 18; y < 40; y += 4) {
        canvas.MoveTo(0, y);
        canvas.LineTo(63, 63 - y);
    }
    canvas.Rectangle(RECT{30, 30, 50, 50});
    canvas.Arc(RECT{2, 18, 30, 44}, POINT{30, 30}, POINT{2, 30});
    canvas.FillSolidRect(RECT{0, 34, 64, 38}, kRed);
    // The same wide line as above, clipped now.
    canvas.SelectPen(GeometricPen(PS_DOT, 2, kBlue));
    canvas.MoveTo(0, 28);
    canvas.LineTo(63, 28);
    // An XOR line under the square clip, then back to the copy mode for the triangle clip.
    canvas.SetROP2(R2_XORPEN);
    canvas.MoveTo(8, 22);
    canvas.LineTo(40, 22);
    canvas.SetROP2(R2_COPYPEN);

    const POINT corner[] = {{40, 40}, {63, 40}, {40, 63}};
    const plat::GdiRegion triangle = plat::CreatePolygonRgn(corner, ALTERNATE);
    canvas.SelectClipRgn(&triangle);
    // This line runs along the triangle's hypotenuse, where the clip's exclusive right and bottom
    // edges decide which pixels survive.
    canvas.MoveTo(40, 63);
    canvas.LineTo(63, 40);
    canvas.FillSolidRect(RECT{50, 40, 60, 50}, kBlue);
}

TEST_F(QtGdiCanvasTest, PixelsWrittenStraightMatchThePainters) {
    // A 24-bit image goes through the painter; 32-bit images own painters
    // write copied colours straight.
    QImage painted(64, 64, QImage::Format_RGB888);
    // The 24-bit image is the reference, converted to RGB32 for comparison with each 32-bit
    // format.
    painted.fill(Qt::white);
    {
        plat::QtGdiCanvas canvas(painted);
        DrawPixelSample(canvas);
    }
    const QImage expected = painted.convertToFormat(QImage::Format_RGB32);
    for (const QImage::Format format :
         {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied}) {
        QImage image(64, 64, format);
        image.fill(Qt::white);
        // A copy shares the pixels until the painter takes them for its own.
        const QImage before = image;
        {
            // before shares pixel data with image until something writes, so the check on before
            // at (31, 40), the fan's origin, shows the canvas wrote into its own copy and left
            // before white.
            plat::QtGdiCanvas canvas(image);
            DrawPixelSample(canvas);
        }
        EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32), expected) << format;
        EXPECT_EQ(before.pixel(31, 40), QColor(Qt::white).rgb()) << format;
    }
}

TEST_F(QtGdiCanvasTest, BorrowedPainterKeepsItsClipAndState) {
    QPainter painter(&m_image);
    painter.setClipRect(QRect(0, 0, 32, 32));
    painter.setPen(Qt::green);
    {
        // The canvas draws through a painter it does not own; it must leave the painter's pen and
        // clip as it found them.
        plat::QtGdiCanvas canvas(painter);
        const plat::GdiRegion wide = plat::CreateRectRgn(16, 16, 64, 64);
        canvas.SelectClipRgn(&wide);
        // The canvas's region is intersected with the painter's 32 x 32 clip, so red covers only
        // the 16 x 16 square where the two overlap.
        canvas.FillRect(RECT{0, 0, 64, 64}, plat::CreateSolidBrush(kRed));
        canvas.TextOut(0, 0, "Clipped away");
        canvas.SelectClipRgn(nullptr);
        // After SelectClipRgn(nullptr) the painter's own clip still applies, so the blue strip is
        // 8 wide and 32 tall.
        canvas.FillRect(RECT{0, 0, 8, 64}, plat::CreateSolidBrush(kBlue));
    }
    EXPECT_EQ(painter.pen().color(), QColor(Qt::green));
    EXPECT_TRUE(painter.hasClipping());
    // The painter is ended before the pixels are counted.
    painter.end();
    EXPECT_EQ(Count(kRed, RECT{0, 0, 64, 64}), 16 * 16);
    EXPECT_EQ(At(20, 20), kRed);
    EXPECT_EQ(Count(kBlue, RECT{0, 0, 64, 64}), 8 * 32);
}

}  // namespace
