/*
 * Checks that DrawMarkupText, drawn through a QtGdiCanvas onto a QImage, fills its cell, draws its
 * text in red and leaves everything outside the cell's rectangle untouched.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "foundation/MarkupPainter.h"
#include "platform/gui/QtGdiCanvas.h"

namespace {

// Turns an image pixel into a COLORREF so that it compares directly with RGB values.
COLORREF At(const QImage& image, int x, int y) {
    const QRgb pixel = image.pixel(x, y);
    return RGB(qRed(pixel), qGreen(pixel), qBlue(pixel));
}

// Pixels of a strong red: the text colour of the code below, antialiased.
int RedPixels(const QImage& image, int left, int right) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = left; x < right; ++x) {
            const QRgb pixel = image.pixel(x, y);
            // A pixel counts when red is high and both other channels low, which also takes in
            // antialiased edge pixels.
            count += qRed(pixel) > 150 && qGreen(pixel) < 100 && qBlue(pixel) < 100 ? 1 : 0;
        }
    }
    return count;
}

TEST(DrawMarkupTextOnQt, FillsTheCellAndDrawsTheTextInItsColour) {
    QImage image(140, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        plat::QtGdiCanvas dc(image);
        DrawMarkupText(dc, RECT{0, 0, 100, 20}, "~XbEEEEEE XFC80000 B~MMMM", DT_LEFT);
        // Checked while the canvas still exists: after drawing, the device's text colour and
        // background mode are these.
        EXPECT_EQ(dc.State().textColor, RGB(0, 0, 0));
        EXPECT_EQ(dc.State().bkMode, OPAQUE);
    }
    EXPECT_EQ(At(image, 98, 18), RGB(238, 238, 238));
    EXPECT_GT(RedPixels(image, 0, 100), 20);
    // Column 110 lies past the RECT's right edge at 100.
    EXPECT_EQ(At(image, 110, 10), RGB(255, 255, 255)) << "nothing outside the cell";
}

TEST(DrawMarkupTextOnQt, SymbolRunAtTheRightEdge) {
    QImage image(100, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        plat::QtGdiCanvas dc(image);
        DrawMarkupText(dc, RECT{0, 0, 100, 20}, "~io<i~", DT_LEFT);
    }
    EXPECT_GT(RedPixels(image, 50, 100), 10) << "the red arrowhead";
    EXPECT_EQ(RedPixels(image, 0, 50), 0);
}

}  // namespace
