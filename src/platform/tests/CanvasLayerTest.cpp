/*
 * Checks a canvas layer whose Clear sets its size and makes every pixel zero, and whose FindDrawn
 * scans the row-major pixel buffer for horizontal runs of non-zero pixels and their bounding
 * rectangle. The tests draw by writing into Pixels() directly, so each case goes Clear, then Put,
 * then FindDrawn, then reads Runs() and Drawn(). Release frees the buffer, after which the layer
 * fits no size.
 */
#include "platform/CanvasLayer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

using Run = plat::CanvasLayer::Run;

constexpr int kWidth = 300;
constexpr int kHeight = 40;

// Writes straight into the buffer at y * Width + x with no bounds check, so callers keep 0 <= x <
// Width and 0 <= y < Height. The default value is opaque and non-zero, so the pixel counts as
// drawn.
void Put(plat::CanvasLayer& layer, int x, int y, std::uint32_t pixel = 0xFF102030) {
    layer.Pixels()[y * layer.Width() + x] = pixel;
}

// Row, first column and length of each run.
using Runs = std::vector<std::array<int, 3>>;

// Turns the layer's runs into row, column, length triples, in the order the layer gives them, so
// whole lists compare with one EXPECT_EQ.
Runs RunsOf(const plat::CanvasLayer& layer) {
    Runs runs;
    for (const Run& run : layer.Runs()) {
        runs.push_back({run.y, run.x, run.length});
    }
    return runs;
}

// Transparent here means every 32-bit pixel is exactly zero, checked over all Width * Height
// entries.
bool Transparent(const plat::CanvasLayer& layer) {
    for (int i = 0; i < layer.Width() * layer.Height(); ++i) {
        if (layer.Pixels()[i] != 0) {
            return false;
        }
    }
    return true;
}

TEST(CanvasLayer, StartsTransparentAtTheSizeAskedFor) {
    plat::CanvasLayer layer;
    // A layer that was never cleared fits no size.
    EXPECT_FALSE(layer.Fits(kWidth, kHeight));
    layer.Clear(kWidth, kHeight);
    EXPECT_TRUE(layer.Fits(kWidth, kHeight));
    // Fits asks for the exact size: one column more or one row fewer both fail.
    EXPECT_FALSE(layer.Fits(kWidth + 1, kHeight));
    EXPECT_FALSE(layer.Fits(kWidth, kHeight - 1));
    EXPECT_TRUE(Transparent(layer));
    layer.FindDrawn();
    EXPECT_TRUE(layer.Runs().empty());
    EXPECT_TRUE(IsRectEmpty(&layer.Drawn()));
}

TEST(CanvasLayer, FindsTheRunsOfDrawnPixelsRowByRowAndTheirBounds) {
    struct Case {
        const char* drawn;
        std::vector<POINT> pixels;
        Runs runs;
        RECT bounds;
    };
    // Bounds are exclusive on the right and bottom: the lone pixel (5, 3) gives {5, 3, 6, 4}.
    // Pixels at x 10 and 19 leave 8 transparent pixels between them, 11 to 18, so they make one
    // run of length 10. At 10 and 20 the gap is 9 and the runs stay apart. Pixels 62, 63 and 64
    // stay one run of 3.
    const Case cases[] = {
        {"one pixel", {{5, 3}}, {{3, 5, 1}}, {5, 3, 6, 4}},
        {"the corners", {{0, 0}, {kWidth - 1, kHeight - 1}}, {{0, 0, 1}, {kHeight - 1, kWidth - 1, 1}},
         {0, 0, kWidth, kHeight}},
        // A gap of 8 transparent pixels is laid over with its run; 9 split it.
        {"short gap joined", {{10, 2}, {19, 2}}, {{2, 10, 10}}, {10, 2, 20, 3}},
        {"long gap apart", {{10, 2}, {20, 2}}, {{2, 10, 1}, {2, 20, 1}}, {10, 2, 21, 3}},
        {"across blocks", {{62, 7}, {63, 7}, {64, 7}, {130, 7}}, {{7, 62, 3}, {7, 130, 1}}, {62, 7, 131, 8}},
        {"rows apart", {{100, 1}, {40, 30}}, {{1, 100, 1}, {30, 40, 1}}, {40, 1, 101, 31}},
    };
    for (const Case& c : cases) {
        plat::CanvasLayer layer;
        layer.Clear(kWidth, kHeight);
        for (const POINT& p : c.pixels) {
            Put(layer, p.x, p.y);
        }
        layer.FindDrawn();
        EXPECT_EQ(RunsOf(layer), c.runs) << c.drawn;
        EXPECT_TRUE(EqualRect(&layer.Drawn(), &c.bounds)) << c.drawn;
    }
}

TEST(CanvasLayer, ClearingMakesWhatWasDrawnTransparentAgainAndANewSizeStartsAnew) {
    plat::CanvasLayer layer;
    layer.Clear(kWidth, kHeight);
    // A partly covered pixel counts as drawn.
    Put(layer, 3, 4, 0x40101010);
    for (int x = 70; x < 200; ++x) {
        Put(layer, x, 20);
    }
    layer.FindDrawn();
    // One run for the partly covered pixel on row 4, and one of length 130 for columns 70 to 199
    // on row 20.
    ASSERT_EQ(layer.Runs().size(), 2U);

    layer.Clear(kWidth, kHeight);
    EXPECT_TRUE(Transparent(layer));
    EXPECT_TRUE(layer.Runs().empty());
    EXPECT_TRUE(IsRectEmpty(&layer.Drawn()));

    Put(layer, 1, 1);
    layer.FindDrawn();
    // Clearing at another size, even after FindDrawn, leaves the layer fitting only the new size
    // and fully transparent.
    layer.Clear(kWidth / 2, kHeight * 2);
    EXPECT_TRUE(layer.Fits(kWidth / 2, kHeight * 2));
    EXPECT_TRUE(Transparent(layer));

    // After Release the layer fits nothing and Pixels() is null.
    layer.Release();
    EXPECT_FALSE(layer.Fits(kWidth / 2, kHeight * 2));
    EXPECT_EQ(layer.Pixels(), nullptr);
}

}  // namespace
