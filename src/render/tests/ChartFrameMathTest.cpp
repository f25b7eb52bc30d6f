/*
 * Exercises the pure helpers behind a chart frame: the plot rectangle's margins, the scroll offset
 * that puts an anchor bar at the right margin, clamping of the last drawn bar, the sample and
 * notice texts, legend colour contrast, and the conversions from doubles to pixels. Each test
 * calls one helper with plain values and compares it with numbers worked out by hand, so no window
 * or canvas is involved. A local contrast measure checks LegibleOn from outside rather than
 * trusting its own arithmetic.
 */
#include "render/ChartFrameMath.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "render/PixelGuard.h"

namespace render {
namespace {

// Non-finite values feed the guards, which must refuse them rather than cast them to int.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(PlotRectTest, CutsTheMarginsTruncatedTowardZero) {
    // Height 484: 10 % is 48.4 -> 48, 5 % is 24.2 -> 24.
    const RECT plot = PlotRect(RECT{0, 16, 700, 500}, 10.0, 5.0);
    EXPECT_EQ(plot.left, 0);
    EXPECT_EQ(plot.right, 700);
    // 16 + 48; left and right keep their values because the margins cut only vertically.
    EXPECT_EQ(plot.top, 64);
    // 500 - 24.
    EXPECT_EQ(plot.bottom, 476);
    // A negative margin grows the rectangle, truncated toward zero too
    // (-12.1 -> -12).
    EXPECT_EQ(PlotRect(RECT{0, 16, 700, 500}, -2.5, 0.0).top, 4);
}

// A NaN top margin and an infinite bottom one each leave their edge where it was.
TEST(PlotRectTest, MarginThatIsNotANumberCutsNothing) {
    const RECT plot = PlotRect(RECT{0, 16, 700, 500}, kNaN, kInf);
    EXPECT_EQ(plot.top, 16);
    EXPECT_EQ(plot.bottom, 500);
}

// The offset is minus the margin's pixels plus (index - anchor) x spacing; (100 - 99) x 5 = 5
// gives -60 + 5.
TEST(ReanchorTest, PutsTheAnchorSlotAtTheRightMargin) {
    // W 600 at 10 %: -60; one bar after the anchor at spacing 5.
    EXPECT_EQ(ReanchorScrollX(600, 10.0, 100, 99, 5), -55);
    // -60.5 truncates toward zero to -60.
    EXPECT_EQ(ReanchorScrollX(605, 10.0, 100, 99, 5), -55);
    // An anchor beyond the data (a play date after the last bar) is not
    // clamped: the scroll follows the extrapolated index.
    EXPECT_EQ(ReanchorScrollX(600, 10.0, 100, 120, 5), -160);
    // (100 - 40) x 7 = 420 pixels to the right of the margin.
    EXPECT_EQ(ReanchorScrollX(600, 10.0, 100, 40, 7), -60 + 60 * 7);
    // No margin and an anchor on the index leave the scroll at zero.
    EXPECT_EQ(ReanchorScrollX(600, 0.0, 0, 0, 5), 0);
}

TEST(ReanchorTest, ScrollBeyondIntIsRefused) {
    // (INT_MAX + INT_MAX) x 70 is far beyond int, so no value comes back rather than a wrapped
    // one.
    EXPECT_FALSE(ReanchorScrollX(600, 10.0, INT_MAX, -INT_MAX, 70));
    EXPECT_FALSE(ReanchorScrollX(600, kNaN, 100, 99, 5));
    // A margin of 1e300 percent gives an offset no int can hold.
    EXPECT_FALSE(ReanchorScrollX(600, 1e300, 100, 99, 5));
}

TEST(LastDrawnBarTest, IsKeptWithinTheSeries) {
    struct Case {
        int index;
        int count;
        int expected;
    };
    // Below zero clamps to 0, at or past the count to count - 1, and an empty series (count 0) to
    // 0 rather than -1.
    for (const Case c : {Case{-5, 10, 0}, Case{0, 10, 0}, Case{4, 10, 4}, Case{9, 10, 9}, Case{10, 10, 9},
                         Case{100000, 10, 9}, Case{INT_MIN, 10, 0}, Case{3, 0, 0}, Case{0, 1, 0}}) {
        EXPECT_EQ(ClampLastDrawnBar(c.index, c.count), c.expected) << c.index << " of " << c.count;
    }
}

// Three or four decimals widen the sample to four places, zero to two, and -1 gives the fractional
// form.
TEST(SamplePriceTest, FollowsTheDecimals) {
    EXPECT_EQ(SamplePrice(4), "$ 8888.8888");
    EXPECT_EQ(SamplePrice(3), "$ 8888.8888");
    EXPECT_EQ(SamplePrice(2), "$ 8888.88");
    EXPECT_EQ(SamplePrice(0), "$ 8888.88");
    EXPECT_EQ(SamplePrice(-1), "$ 8888-8/88");
}

TEST(NoticeTest, TextsColourAndHalves) {
    EXPECT_EQ(std::string(kRetrievingDataText), "Retrieving data...");
    EXPECT_EQ(ReceivedRecordsText(0), "Received 0 historical records.");
    EXPECT_EQ(ReceivedRecordsText(1234), "Received 1234 historical records.");
    // Each channel is 255 minus itself: 10 -> 245, 200 -> 55, 30 -> 225.
    EXPECT_EQ(InverseColor(RGB(255, 255, 255)), RGB(0, 0, 0));
    EXPECT_EQ(InverseColor(RGB(10, 200, 30)), RGB(245, 55, 225));

    // Height 571: halves of 285, the middle row belongs to neither.
    const auto [upper, lower] = NoticeHalves(RECT{0, 16, 800, 587});
    EXPECT_EQ(upper.top, 16);
    // 16 + 285 = 301; row 301 is the middle one, so the lower half starts at 302 and ends at 302 +
    // 285 = 587.
    EXPECT_EQ(upper.bottom, 301);
    EXPECT_EQ(lower.top, 302);
    EXPECT_EQ(lower.bottom, 587);
    EXPECT_EQ(upper.left, 0);
    EXPECT_EQ(lower.right, 800);
}

// The contrast ratio of two screen colours, as the legend measures it.
double ContrastOf(COLORREF a, COLORREF b) {
    // sRGB relative luminance: each channel is linearised, then weighted; the ratio is 1 for equal
    // colours and 21 for black on white.
    const auto luminance = [](COLORREF c) {
        const auto linear = [](int channel) {
            const double v = channel / 255.0;
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(GetRValue(c)) + 0.7152 * linear(GetGValue(c)) + 0.0722 * linear(GetBValue(c));
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(LegibleOnTest, ALegendColourTooCloseToTheBackgroundIsMovedAwayFromIt) {
    struct Case {
        const char* what;
        COLORREF text;
        COLORREF background;
        bool kept;
        bool lighter;  // when moved: toward white
    };
    const Case cases[] = {
        {"red on black", RGB(200, 0, 0), RGB(0, 0, 0), true, false},
        {"white on black", RGB(255, 255, 255), RGB(0, 0, 0), true, false},
        {"black on white", RGB(0, 0, 0), RGB(255, 255, 255), true, false},
        {"dark blue on black", RGB(0, 0, 128), RGB(0, 0, 0), false, true},
        {"dark green on black", RGB(0, 64, 0), RGB(0, 0, 0), false, true},
        {"dark green on green", RGB(0, 100, 0), RGB(0, 128, 0), false, true},
        {"green on bright green", RGB(0, 200, 0), RGB(0, 255, 0), false, false},
        {"yellow on white", RGB(255, 255, 0), RGB(255, 255, 255), false, false},
        {"black on black", RGB(0, 0, 0), RGB(0, 0, 0), false, true},
    };
    for (const Case& c : cases) {
        const COLORREF shown = LegibleOn(c.text, c.background);
        // Every colour LegibleOn returns must reach a ratio of 3 against its background, whether
        // it was kept or moved.
        EXPECT_GE(ContrastOf(shown, c.background), 3.0) << c.what;
        if (c.kept) {
            EXPECT_EQ(shown, c.text) << c.what;
            continue;
        }
        EXPECT_NE(shown, c.text) << c.what;
        // The channel sums tell whether a moved colour went toward white or toward black.
        const int before = GetRValue(c.text) + GetGValue(c.text) + GetBValue(c.text);
        const int after = GetRValue(shown) + GetGValue(shown) + GetBValue(shown);
        EXPECT_EQ(after > before, c.lighter) << c.what;
    }
    // The hue stays: a dark blue becomes a lighter blue, not a grey.
    const COLORREF blue = LegibleOn(RGB(0, 0, 128), RGB(0, 0, 0));
    // The blue channel must stay more than 60 above the red one after lightening.
    EXPECT_GT(GetBValue(blue), GetRValue(blue) + 60);
}

TEST(PixelGuardTest, RefusesWhatIsNoPixel) {
    EXPECT_FALSE(ToPixel(kNaN));
    EXPECT_FALSE(ToPixel(kInf));
    EXPECT_FALSE(ToPixel(-kInf));
    EXPECT_FALSE(ToPixel(1e10));
    EXPECT_FALSE(ToPixel(-1e10));
    EXPECT_FALSE(ToPixel(2147483648.0));
    // Truncation toward zero: 2147483647.9 still fits and gives INT_MAX, while 2147483648.0 is
    // refused.
    EXPECT_EQ(ToPixel(2147483647.9), INT_MAX);
    EXPECT_EQ(ToPixel(-2147483648.9), INT_MIN);
    EXPECT_EQ(ToPixel(2.9), 2);
    EXPECT_EQ(ToPixel(-2.9), -2);
    // Rounding takes halves away from zero in both directions.
    EXPECT_EQ(RoundToPixel(2.5), 3);
    EXPECT_EQ(RoundToPixel(-2.5), -3);
    EXPECT_FALSE(RoundToPixel(kNaN));
    EXPECT_FALSE(ToPoint(1.0, kNaN));
    EXPECT_EQ(ToPoint(1.5, -3.5)->x, 1);
    EXPECT_EQ(ToPoint(1.5, -3.5)->y, -3);
    // Addition is checked too: one past INT_MAX gives no value.
    EXPECT_FALSE(AddPixels(INT_MAX, 1));
    EXPECT_EQ(AddPixels(INT_MAX, -1), INT_MAX - 1);
}

// A finite value outside the range is clamped to its nearest end; a non-finite one is refused, not
// clamped.
TEST(PixelGuardTest, ClampsFiniteValuesOnly) {
    EXPECT_EQ(ToPixelClamped(1e300, 0, 100), 100);
    EXPECT_EQ(ToPixelClamped(-1e300, 0, 100), 0);
    EXPECT_EQ(ToPixelClamped(42.7, 0, 100), 42);
    EXPECT_FALSE(ToPixelClamped(kNaN, 0, 100));
    EXPECT_FALSE(ToPixelClamped(kInf, 0, 100));
}

TEST(PixelGuardTest, ZeroRangeGetsADefinedScale) {
    // The scale is extent / range, 100 / 50 = 2; a range that is zero, negative or not finite
    // gives the extent itself, as if the range were 1.
    EXPECT_DOUBLE_EQ(ScaleOf(100.0, 50.0), 2.0);
    EXPECT_DOUBLE_EQ(ScaleOf(100.0, 0.0), 100.0);
    EXPECT_DOUBLE_EQ(ScaleOf(100.0, -3.0), 100.0);
    EXPECT_DOUBLE_EQ(ScaleOf(100.0, kNaN), 100.0);
    EXPECT_DOUBLE_EQ(ScaleOf(100.0, kInf), 100.0);
    // A range so small that the scale overflows maps onto nothing rather
    // than onto infinity.
    EXPECT_DOUBLE_EQ(ScaleOf(1e300, 1e-300), 0.0);
}

}  // namespace
}  // namespace render
