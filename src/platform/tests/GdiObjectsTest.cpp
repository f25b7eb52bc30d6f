/*
 * Checks plain value objects that stand in for GDI pens, brushes, stock objects, point fonts,
 * regions and a 32-bit bitmap. Each Create function returns a value that compares equal to one
 * built by hand, so the tests check through operator==. GdiBitmap adds pixel access, colour
 * mapping and flood fill on its own buffer.
 */
#include "platform/GdiObjects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <stdexcept>
#include <string>

#include "platform/GdiBitmap.h"

namespace {

TEST(GdiObjects, PensKeepWhatTheyWereMadeWith) {
    const LOGBRUSH red{BS_SOLID, RGB(255, 0, 0), 0};
    // CreatePen keeps its style, width and colour unchanged.
    EXPECT_EQ(plat::CreatePen(PS_DOT, 1, RGB(1, 2, 3)), (plat::GdiPen{PS_DOT, 1, RGB(1, 2, 3)}));
    // Only the x field of lopnWidth gives the width: the 99 in y is ignored.
    EXPECT_EQ(plat::CreatePenIndirect(LOGPEN{PS_DASH, {3, 99}, RGB(4, 5, 6)}),
              (plat::GdiPen{PS_DASH, 3, RGB(4, 5, 6)}));
    EXPECT_EQ(plat::ExtCreatePen(PS_GEOMETRIC | PS_DASH | PS_ENDCAP_FLAT, 4, red),
              (plat::GdiPen{PS_GEOMETRIC | PS_DASH | PS_ENDCAP_FLAT, 4, RGB(255, 0, 0)}));
    // A cosmetic extended pen is one pixel wide; a hollow brush draws nothing.
    EXPECT_EQ(plat::ExtCreatePen(PS_COSMETIC | PS_SOLID, 7, red).width, 1);
    // A geometric pen made with a BS_NULL brush comes back with the PS_NULL style, whatever style
    // was asked for.
    EXPECT_EQ(plat::ExtCreatePen(PS_GEOMETRIC | PS_DOT, 2, LOGBRUSH{BS_NULL, 0, 0}).style & PS_STYLE_MASK,
              PS_NULL);
}

TEST(GdiObjects, BrushesAndStockObjects) {
    // For a solid brush the hatch field, 77 here, is ignored, so the result equals
    // CreateSolidBrush of the same colour.
    EXPECT_EQ(plat::CreateBrushIndirect(LOGBRUSH{BS_SOLID, RGB(1, 2, 3), 77}),
              plat::CreateSolidBrush(RGB(1, 2, 3)));
    EXPECT_EQ(plat::CreateBrushIndirect(LOGBRUSH{BS_HATCHED, RGB(1, 2, 3), HS_CROSS}),
              plat::CreateHatchBrush(HS_CROSS, RGB(1, 2, 3)));
    EXPECT_EQ(plat::GetStockBrush(NULL_BRUSH).style, BS_NULL);
    EXPECT_EQ(plat::GetStockPen(NULL_PEN).style, PS_NULL);
    EXPECT_EQ(plat::GetStockPen(WHITE_PEN).color, RGB(255, 255, 255));
    // A stock id of the wrong kind, a brush asked for as a pen or a pen as a brush, throws
    // std::invalid_argument.
    EXPECT_THROW(plat::GetStockPen(WHITE_BRUSH), std::invalid_argument);
    EXPECT_THROW(plat::GetStockBrush(NULL_PEN), std::invalid_argument);
}

TEST(GdiObjects, PointFonts) {
    struct Case {
        LONG tenths;
        int dpi;
        int pixels;
    };
    // The size is in tenths of a point. 80 is 8 points, 8 * 96 / 72 = 10.67, giving 11 pixels. 100
    // gives 13.33, which is 13. At 120 dpi, 80 gives 13.33, which is 13. A negative size counts
    // like a positive one, and 0 stands for 12 points, 16 pixels. 1 still gives one pixel. Every
    // size beyond 7200 tenths, including INT32_MIN, gives 720 * 96 / 72 = 960.
    const Case cases[] = {
        {80, 96, 11},  {90, 96, 12},  {100, 96, 13},
        {120, 96, 16}, {-80, 96, 11}, {0, 96, 16},  // the default 12 points
        {80, 120, 13}, {1, 96, 1},
        // Typed sizes beyond 720 points are drawn at 720 points.
        {7200, 96, 960}, {7201, 96, 960}, {INT32_MAX, 96, 960}, {INT32_MIN, 96, 960},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plat::PointFontPixelHeight(c.tenths, c.dpi), c.pixels) << c.tenths << " at " << c.dpi;
    }

    const std::string longFace(40, 'x');
    const LOGFONT font = plat::PointFont(80, longFace.c_str());
    // lfHeight keeps the tenths as passed, 80, not a pixel height.
    EXPECT_EQ(font.lfHeight, 80);
    EXPECT_EQ(font.lfWeight, FW_NORMAL);
    // A 40-character face name is cut to LF_FACESIZE - 1 characters plus the terminator.
    EXPECT_EQ(std::strlen(font.lfFaceName), static_cast<std::size_t>(LF_FACESIZE - 1));

    LOGFONT other = plat::PointFont(80, longFace.c_str());
    // SameFont compares the escapement and the face name as well, so two fonts built the same way
    // match until one field changes.
    EXPECT_TRUE(plat::SameFont(font, other));
    other.lfEscapement = 900;
    EXPECT_FALSE(plat::SameFont(font, other));
    EXPECT_FALSE(plat::SameFont(plat::PointFont(80, "Arial"), plat::PointFont(80, "Tahoma")));
}

TEST(GdiObjects, Regions) {
    // The corners are given reversed, and the bounds come out ordered: left 0, bottom 20.
    const plat::GdiRegion rect = plat::CreateRectRgn(10, 20, 0, 5);
    EXPECT_TRUE(rect.IsRect());
    EXPECT_EQ(rect.Bounds().left, 0);
    EXPECT_EQ(rect.Bounds().bottom, 20);

    const POINT triangle[] = {{5, 1}, {9, 8}, {2, 6}};
    const plat::GdiRegion polygon = plat::CreatePolygonRgn(triangle, WINDING);
    EXPECT_FALSE(polygon.IsRect());
    EXPECT_EQ(polygon.FillMode(), WINDING);
    // The bounds take the least and greatest x and y of the three points, with right 9 and bottom
    // 8 exactly at the largest coordinates.
    const RECT bounds{2, 1, 9, 8};
    EXPECT_TRUE(EqualRect(&polygon.Bounds(), &bounds));
    // Equality looks at the fill mode as well as the points.
    EXPECT_EQ(polygon, plat::CreatePolygonRgn(triangle, WINDING));
    EXPECT_FALSE(polygon == plat::CreatePolygonRgn(triangle, ALTERNATE));

    // Two points make an empty region. A fill mode that is neither WINDING nor ALTERNATE throws.
    EXPECT_TRUE(plat::CreatePolygonRgn(std::span(triangle, 2), ALTERNATE).IsEmpty());
    EXPECT_THROW(plat::CreatePolygonRgn(triangle, 3), std::invalid_argument);
}

TEST(GdiBitmap, PixelsAndBadSizes) {
    plat::GdiBitmap bitmap(3, 2, RGB(1, 2, 3));
    EXPECT_EQ(bitmap.GetPixel(2, 1), RGB(1, 2, 3));
    bitmap.SetPixel(0, 1, RGB(200, 100, 50));
    EXPECT_EQ(bitmap.GetPixel(0, 1), RGB(200, 100, 50));
    // Index 3 in a 3-wide bitmap is column 0 of row 1. RGB(200, 100, 50) is stored as 0xFF, then
    // C8, 64, 32.
    EXPECT_EQ(bitmap.Bits()[3], 0xFFC86432u);  // 0xFFRRGGBB
    bitmap.SetPixel(3, 0, RGB(9, 9, 9));       // outside: nothing
    // x 3 is past the right edge of a 3-wide bitmap: SetPixel does nothing and GetPixel gives
    // CLR_INVALID.
    EXPECT_EQ(bitmap.GetPixel(3, 0), CLR_INVALID);
    EXPECT_EQ(bitmap.GetPixel(-1, 0), CLR_INVALID);
    EXPECT_TRUE(plat::GdiBitmap().IsEmpty());
    EXPECT_THROW(plat::GdiBitmap(-1, 5), std::invalid_argument);
    // A negative width and a size of 2^15 by 2^15 pixels are both refused with
    // std::invalid_argument.
    EXPECT_THROW(plat::GdiBitmap(1 << 15, 1 << 15), std::invalid_argument);
}

TEST(GdiBitmap, MapColorsSwapsAtOnce) {
    plat::GdiBitmap bitmap(2, 1, RGB(255, 255, 255));
    bitmap.SetPixel(1, 0, RGB(0, 0, 0));
    const COLORMAP swap[] = {{RGB(255, 255, 255), RGB(0, 0, 0)}, {RGB(0, 0, 0), RGB(255, 255, 255)}};
    // The pairs are applied together. Applied one after the other, white to black then black to
    // white, both pixels would end white.
    bitmap.MapColors(swap);
    EXPECT_EQ(bitmap.GetPixel(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(bitmap.GetPixel(1, 0), RGB(255, 255, 255));
}

TEST(GdiBitmap, FloodFillSurfaceStopsAtOtherColours) {
    // A magenta sheet with a black ring; the ring's inside is magenta too
    // but not connected to the corner.
    const COLORREF magenta = RGB(255, 0, 255);
    const COLORREF black = RGB(0, 0, 0);
    const COLORREF fill = RGB(10, 20, 30);
    plat::GdiBitmap bitmap(9, 9, magenta);
    for (int i = 2; i <= 6; ++i) {
        bitmap.SetPixel(i, 2, black);
        bitmap.SetPixel(i, 6, black);
        bitmap.SetPixel(2, i, black);
        bitmap.SetPixel(6, i, black);
    }
    // The fill spreads from the corner only through magenta pixels connected to it. So the ring's
    // inside, also magenta, stays as it is, and the black ring is not painted.
    bitmap.FloodFillSurface(0, 0, fill);
    EXPECT_EQ(bitmap.GetPixel(8, 8), fill);
    EXPECT_EQ(bitmap.GetPixel(0, 4), fill);
    EXPECT_EQ(bitmap.GetPixel(4, 4), magenta);
    EXPECT_EQ(bitmap.GetPixel(2, 2), black);

    // Seeding inside the ring fills that enclosed area.
    bitmap.FloodFillSurface(4, 4, fill);
    EXPECT_EQ(bitmap.GetPixel(3, 5), fill);
    // A seed outside the bitmap changes nothing.
    bitmap.FloodFillSurface(20, 20, magenta);  // outside: nothing
    EXPECT_EQ(bitmap.GetPixel(2, 2), black);
}

}  // namespace
