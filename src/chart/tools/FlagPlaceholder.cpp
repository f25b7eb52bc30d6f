/*
 * Draws a kFlagPlaceholderWidth by kFlagPlaceholderHeight picture of a chequered flag on a pole,
 * once, and hands the same shared copy to every caller. Fill paints half-open rectangles pixel by
 * pixel. DrawPlaceholder layers a grey frame, the pole and its foot, the dark squares and the
 * cloth's dark edges over a white ground.
 */
#include "chart/tools/FlagPlaceholder.h"

namespace {

// Paints columns left to right - 1 and rows top to bottom - 1; an empty or inverted rectangle
// paints nothing.
void Fill(plat::GdiBitmap& picture, int left, int top, int right, int bottom, COLORREF color) {
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            picture.SetPixel(x, y, color);
        }
    }
}

plat::GdiBitmap DrawPlaceholder() {
    constexpr COLORREF kPaper = RGB(255, 255, 255);
    constexpr COLORREF kEdge = RGB(128, 128, 128);
    constexpr COLORREF kPole = RGB(64, 64, 64);
    constexpr COLORREF kDark = RGB(0, 0, 0);
    constexpr int kW = kFlagPlaceholderWidth;
    constexpr int kH = kFlagPlaceholderHeight;
    plat::GdiBitmap picture(kW, kH, kPaper);
    // A one-pixel frame keeps the picture apart from a white chart.
    Fill(picture, 0, 0, kW, 1, kEdge);
    Fill(picture, 0, kH - 1, kW, kH, kEdge);
    Fill(picture, 0, 0, 1, kH, kEdge);
    Fill(picture, kW - 1, 0, kW, kH, kEdge);
    // The pole on its foot.
    Fill(picture, 6, 3, 8, 20, kPole);
    Fill(picture, 4, 20, 10, 21, kPole);
    // The cloth: 6 by 4 squares of 3 pixels, dark in the top-left one,
    // inside a dark edge.
    constexpr int kClothLeft = 8;
    constexpr int kClothTop = 4;
    constexpr int kSquare = 3;
    // Squares start one pixel inside the cloth's top-left corner and are dark where row plus
    // column is even, so square (0, 0) covers x 9 to 11 and y 5 to 7.
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 6; ++column) {
            if ((row + column) % 2 == 0) {
                const int x = kClothLeft + 1 + column * kSquare;
                const int y = kClothTop + 1 + row * kSquare;
                Fill(picture, x, y, x + kSquare, y + kSquare, kDark);
            }
        }
    }
    // The cloth spans columns 8 to 27 and rows 4 to 17: 18 by 12 pixels of squares plus one edge
    // pixel on each side. No left edge is drawn; the pole fills columns 6 and 7 just left of it.
    const int clothRight = kClothLeft + 2 + 6 * kSquare;
    const int clothBottom = kClothTop + 2 + 4 * kSquare;
    Fill(picture, kClothLeft, kClothTop, clothRight, kClothTop + 1, kDark);
    Fill(picture, kClothLeft, clothBottom - 1, clothRight, clothBottom, kDark);
    Fill(picture, clothRight - 1, kClothTop, clothRight, clothBottom, kDark);
    return picture;
}

}  // namespace

// A function-local static, so the picture is drawn on the first call, and the language makes that
// initialisation thread-safe; every call returns the same pointer, which tests compare against.
std::shared_ptr<const plat::GdiBitmap> FlagPlaceholderPicture() {
    static const std::shared_ptr<const plat::GdiBitmap> placeholder =
        std::make_shared<const plat::GdiBitmap>(DrawPlaceholder());
    return placeholder;
}
