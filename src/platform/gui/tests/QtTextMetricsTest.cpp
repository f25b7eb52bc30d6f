/*
 * Tests QtTextMetrics, which measures fonts and text for a LOGFONT at the DPI given to its
 * constructor. PointFont puts tenths of a point in lfHeight, which is the unit these tests use.
 * The cases check plausible ranges for 10 pt Arial, growth with size, weight and DPI, single-line
 * extents, mapping of Windows face names, and equal results from another thread.
 */
#include "platform/gui/QtTextMetrics.h"

#include <gtest/gtest.h>

#include <cstring>
#include <future>

namespace {

LOGFONT PointFont(const char* face, LONG tenthsOfAPoint, LONG weight = FW_NORMAL) {
    LOGFONT font{};
    font.lfHeight = tenthsOfAPoint;
    font.lfWeight = weight;
    // font{} is zeroed, and copying at most LF_FACESIZE - 1 chars keeps a terminator even for an
    // overlong face name.
    std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    return font;
}

// Lets the tests compare two SIZE extents directly with ==.
bool operator==(const SIZE& a, const SIZE& b) {
    return a.cx == b.cx && a.cy == b.cy;
}

TEST(QtTextMetrics, TenPointArialHasPlausibleMetrics) {
    plat::QtTextMetrics metrics(96);
    const plat::FontMetrics m = metrics.Metrics(PointFont("Arial", 100));
    // 10 points at 96 dpi is a 13 px em; the line is a little taller.
    EXPECT_GE(m.height, 13);
    EXPECT_LE(m.height, 18);
    EXPECT_EQ(m.ascent + m.descent, m.height);
    EXPECT_GT(m.ascent, m.descent);
    EXPECT_GT(m.descent, 0);
    EXPECT_GE(m.averageCharWidth, 4);
    EXPECT_LE(m.averageCharWidth, 9);
    EXPECT_GE(m.externalLeading, 0);
}

TEST(QtTextMetrics, MeasuresGrowWithSizeWeightAndResolution) {
    plat::QtTextMetrics metrics(96);
    const std::string_view text = "Kovalis 1.2345";
    SIZE previous{0, 0};
    // Sizes ascend, so width must grow strictly. Height may stay equal between close sizes, but it
    // must match the font's line height.
    for (const LONG tenths : {60, 80, 90, 100, 120, 160, 240, 480}) {
        const SIZE extent = metrics.TextExtent(PointFont("Arial", tenths), text);
        EXPECT_GT(extent.cx, previous.cx) << tenths;
        EXPECT_GE(extent.cy, previous.cy) << tenths;
        EXPECT_EQ(extent.cy, metrics.Metrics(PointFont("Arial", tenths)).height);
        previous = extent;
    }
    EXPECT_GT(metrics.TextExtent(PointFont("Arial", 100, FW_BOLD), text).cx,
              metrics.TextExtent(PointFont("Arial", 100), text).cx);
    const int at96 = metrics.Metrics(PointFont("Arial", 100)).height;
    const int at192 = plat::QtTextMetrics(192).Metrics(PointFont("Arial", 100)).height;
    // Doubling the DPI should roughly double the height, with 2 px allowed for rounding.
    EXPECT_NEAR(at192, 2 * at96, 2);
}

TEST(QtTextMetrics, ExtentIsOneLineOfTheText) {
    plat::QtTextMetrics metrics(96);
    const LOGFONT font = PointFont("Tahoma", 80);
    const int height = metrics.Metrics(font).height;
    // Empty text has zero width but still a full line height.
    EXPECT_TRUE(metrics.TextExtent(font, "") == (SIZE{0, height}));
    const SIZE joined = metrics.TextExtent(font, "ab");
    const SIZE broken = metrics.TextExtent(font, "a\nb");
    EXPECT_EQ(broken.cy, height) << "a line feed does not start a line";
    EXPECT_GE(broken.cx, joined.cx);
    EXPECT_GT(metrics.TextExtent(font, "\xE2\x82\xAC").cx, 0) << "UTF-8 text";
}

TEST(QtTextMetrics, WindowsFacesMeasureAsTheirInstalledStandIns) {
    plat::QtTextMetrics metrics(96);
    const std::string_view text = "Order filled at 1.2345";
    for (const char* face : {"Arial", "MS Sans Serif", "MS Shell Dlg"}) {
        // Each Windows face name must give exactly the same extent as the font it is expected to
        // resolve to.
        EXPECT_TRUE(metrics.TextExtent(PointFont(face, 80), text) ==
                    metrics.TextExtent(PointFont("Liberation Sans", 80), text))
            << face;
    }
    EXPECT_TRUE(metrics.TextExtent(PointFont("Tahoma", 80), text) ==
                metrics.TextExtent(PointFont("DejaVu Sans", 80), text));
}

TEST(QtTextMetrics, AnyThreadMeasuresTheSame) {
    plat::QtTextMetrics metrics(96);
    const LOGFONT font = PointFont("Arial", 90);
    const SIZE here = metrics.TextExtent(font, "Bid 4512.25");
    // The same metrics object is used from a second thread and must match the first thread's
    // result exactly.
    auto there = std::async(std::launch::async, [&] { return metrics.TextExtent(font, "Bid 4512.25"); });
    EXPECT_TRUE(there.get() == here);
}

}  // namespace
