/*
 * Builds the chart frame's small bitmaps in code, pixel by pixel. The four window-button glyphs
 * and the mark are copied from constant character grids. In the glyphs 'X' sets a black pixel; in
 * the mark 'B' and 'G' set two colours; every other character leaves the starting fill. The scroll
 * strip's four triangles are computed by a loop instead of a grid. Each function returns a new
 * plat::GdiBitmap, whose size comes from the constants in the header.
 */
#include "render/FrameBitmaps.h"

#include <array>
#include <string_view>

namespace render {
namespace {

using Glyph = std::array<std::string_view, 16>;

// 'X' is black, anything else white.
constexpr Glyph kClose{
    "                ", "                ", "                ", "   XX      XX   ",
    "    XX    XX    ", "     XX  XX     ", "      XXXX      ", "       XX       ",
    "      XXXX      ", "     XX  XX     ", "    XX    XX    ", "   XX      XX   ",
    "                ", "                ", "                ", "                ",
};
constexpr Glyph kMaximize{
    "                ", "                ", "                ", "   XXXXXXXXXX   ",
    "   XXXXXXXXXX   ", "   X        X   ", "   X        X   ", "   X        X   ",
    "   X        X   ", "   X        X   ", "   X        X   ", "   XXXXXXXXXX   ",
    "                ", "                ", "                ", "                ",
};
constexpr Glyph kMinimize{
    "                ", "                ", "                ", "                ",
    "                ", "                ", "                ", "                ",
    "                ", "                ", "                ", "    XXXXXXXX    ",
    "    XXXXXXXX    ", "                ", "                ", "                ",
};
constexpr Glyph kRestore{
    "                ", "                ", "     XXXXXXXX   ", "     XXXXXXXX   ",
    "     X      X   ", "   XXXXXXXX X   ", "   XXXXXXXX X   ", "   X      XXX   ",
    "   X      X     ", "   X      X     ", "   X      X     ", "   XXXXXXXX     ",
    "                ", "                ", "                ", "                ",
};

// Each string is one pixel row, so glyph[y][x] is row y, column x. Each row must hold at least 16
// characters, because every position up to x=15 is read.
plat::GdiBitmap FromGlyph(const Glyph& glyph) {
    // The bitmap starts all white, so only 'X' cells need setting.
    plat::GdiBitmap bitmap(16, 16, RGB(255, 255, 255));
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            if (glyph[y][x] == 'X') {
                bitmap.SetPixel(x, y, RGB(0, 0, 0));
            }
        }
    }
    return bitmap;
}

// The mark: the letters K, O and V over a rising line, 49 x 23.
constexpr std::array<std::string_view, kMarkHeight> kMark{
    "                                                 ",
    "                                                 ",
    "  BB    BB     BB  BB    BB      BB              ",
    "  BB   BB     BB    BB   BB      BB              ",
    "  BB  BB     BB      BB  BB      BB              ",
    "  BB BB      BB      BB   BB    BB               ",
    "  BBBB       BB      BB   BB    BB               ",
    "  BBBB       BB      BB    BB  BB                ",
    "  BB BB      BB      BB    BB  BB                ",
    "  BB  BB     BB      BB     BBBB                 ",
    "  BB   BB     BB    BB      BBBB                 ",
    "  BB    BB     BBBBBB        BB                  ",
    "                                                 ",
    "                                           GG    ",
    "                                        GGGG     ",
    "                                     GGGG        ",
    "                          GGG     GGGG           ",
    "                       GGGG GGGGGGG              ",
    "             GGG     GGG                         ",
    "  GGGG    GGGG  GGGGGG                           ",
    "     GGGGGG                                      ",
    "                                                 ",
    "                                                 ",
};

}  // namespace

// Unknown ids fall to the default case and get a default-constructed bitmap.
plat::GdiBitmap WindowButtonBitmap(int id) {
    switch (id) {
        case kCloseButtonBitmap:
            return FromGlyph(kClose);
        case kMaximizeButtonBitmap:
            return FromGlyph(kMaximize);
        case kMinimizeButtonBitmap:
            return FromGlyph(kMinimize);
        case kRestoreButtonBitmap:
            return FromGlyph(kRestore);
        default:
            return {};
    }
}

plat::GdiBitmap CornerMarkSheet() {
    // The sheet is 49 wide and 24 + 23 = 47 high. It is filled with the key colour, and the mark
    // occupies its lower part from row kMarkTop.
    plat::GdiBitmap sheet(kMarkLeft + kMarkWidth, kMarkTop + kMarkHeight, kMarkKeyColor);
    for (int y = 0; y < kMarkHeight; ++y) {
        for (int x = 0; x < kMarkWidth; ++x) {
            const char c = kMark[y][x];
            // 'B' and 'G' cells take the two mark colours. Spaces and any other character keep the
            // key colour.
            if (c == 'B') {
                sheet.SetPixel(kMarkLeft + x, kMarkTop + y, RGB(0, 40, 120));
            } else if (c == 'G') {
                sheet.SetPixel(kMarkLeft + x, kMarkTop + y, RGB(0, 140, 60));
            }
        }
    }
    return sheet;
}

plat::GdiBitmap ScrollButtonStrip() {
    // A filled triangle per image, pointing its way.
    plat::GdiBitmap strip(4 * kScrollImageSide, kScrollImageSide, RGB(255, 255, 255));
    // For each d, one column of 2d+1 pixels is drawn at distance tip = 2+d from the image edge, so
    // the triangle widens from a one-pixel apex to 7 pixels. In the left image, the apex is at
    // x=2, y=4, and the base at x=5 spans y=1..7.
    for (int d = 0; d <= 3; ++d) {
        for (int k = -d; k <= d; ++k) {
            const int tip = 2 + d;
            strip.SetPixel(0 * kScrollImageSide + tip, 4 + k, RGB(0, 0, 0));              // left
            // The mirrored images use 8 - tip, putting the apex at 6 and the base at 3 in the
            // 9-pixel image.
            strip.SetPixel(1 * kScrollImageSide + 8 - tip, 4 + k, RGB(0, 0, 0));          // right
            strip.SetPixel(2 * kScrollImageSide + 4 + k, tip, RGB(0, 0, 0));              // up
            strip.SetPixel(3 * kScrollImageSide + 4 + k, 8 - tip, RGB(0, 0, 0));          // down
        }
    }
    return strip;
}

}  // namespace render
