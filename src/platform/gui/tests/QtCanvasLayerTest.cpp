// A canvas painting through a kept layer: drawn into the layer only when
// asked or when the layer no longer fits the image, blended over the image
// within its clip, with the pixels a draw straight onto the image gives.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <functional>
#include <vector>

#include "platform/CanvasLayer.h"
#include "platform/GdiObjects.h"
#include "platform/gui/QtGdiCanvas.h"

namespace {

// A picture that covers pixels fully (fills, lines, dashes, a polygon) and
// partly (antialiased text), over others and under others, in the state it
// sets.
void DrawPicture(plat::GdiCanvas& canvas) {
    const plat::GdiRegion clip(RECT{4, 4, 180, 90});
    canvas.SelectClipRgn(&clip);
    canvas.FillSolidRect(RECT{10, 10, 60, 50}, RGB(0, 128, 255));
    canvas.SelectPen(plat::CreatePen(PS_DASH, 1, RGB(255, 255, 0)));
    canvas.SetBkMode(TRANSPARENT);
    canvas.MoveTo(0, 30);
    canvas.LineTo(200, 35);
    canvas.SelectPen(plat::CreatePen(PS_SOLID, 3, RGB(200, 0, 0)));
    canvas.SelectBrush(plat::GetStockBrush(NULL_BRUSH));
    canvas.Ellipse(RECT{50, 20, 120, 80});
    const POINT triangle[] = {{130, 10}, {170, 60}, {120, 70}};
    canvas.FillRgn(plat::CreatePolygonRgn(triangle, WINDING), plat::CreateSolidBrush(RGB(20, 160, 40)));
    canvas.SelectFont(plat::PointFont(100, "Arial"));
    canvas.SetTextColor(RGB(240, 240, 240));
    canvas.TextOut(20, 40, "Layer 123");
    canvas.SetTextColor(RGB(10, 10, 200));
    canvas.TextOut(100, 60, "over lines");
    canvas.MoveTo(0, 65);
    canvas.LineTo(200, 66);
}

// An image with something under the layer: colour steps across and down.
QImage Backdrop() {
    QImage image(200, 100, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            image.setPixel(x, y, qRgb(x, 255 - y * 2, (x + y) % 256));
        }
    }
    return image;
}

int DifferingPixels(const QImage& a, const QImage& b) {
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            differing += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
        }
    }
    return differing;
}

TEST(QtCanvasLayer, TheLayerIsDrawnWhenAskedOrWhenItNoLongerFitsTheImageOnlyAndDrawStartsAfresh) {
    plat::CanvasLayer layer;
    int draws = 0;
    const std::function<void(plat::GdiCanvas&)> draw = [&draws](plat::GdiCanvas& canvas) {
        ++draws;
        // The canvas's own state is not the layer's.
        EXPECT_FALSE(canvas.State().clip);
        EXPECT_EQ(canvas.State().textColor, plat::GdiState{}.textColor);
        canvas.FillSolidRect(RECT{1, 1, 5, 5}, RGB(1, 2, 3));
    };
    struct Step {
        const char* paint;
        QSize size;
        bool redraw;
        bool drawn;
    };
    const Step steps[] = {
        {"first paint", {40, 30}, false, true},    {"nothing changed", {40, 30}, false, false},
        {"redraw asked", {40, 30}, true, true},    {"kept again", {40, 30}, false, false},
        {"wider image", {41, 30}, false, true},    {"taller image", {41, 31}, false, true},
        {"the size before", {40, 30}, false, true}, {"kept at that size", {40, 30}, false, false},
    };
    for (const Step& step : steps) {
        QImage image(step.size, QImage::Format_RGB32);
        image.fill(Qt::white);
        plat::QtGdiCanvas canvas(image);
        const plat::GdiRegion clip(RECT{0, 0, 3, 3});
        canvas.SelectClipRgn(&clip);
        canvas.SetTextColor(RGB(9, 9, 9));
        const int before = draws;
        canvas.PaintLayer(layer, step.redraw, draw);
        EXPECT_EQ(draws > before, step.drawn) << step.paint;
        EXPECT_EQ(image.pixel(2, 2), qRgb(1, 2, 3)) << step.paint;
        EXPECT_EQ(canvas.State().textColor, RGB(9, 9, 9)) << step.paint;
    }

    // A canvas over another device draws on itself and lets the layer go,
    // so the next paint on an image draws the layer anew.
    QImage image(40, 30, QImage::Format_RGB32);
    {
        QPainter painter(&image);
        plat::QtGdiCanvas canvas(painter);
        const int before = draws;
        canvas.PaintLayer(layer, false, draw);
        EXPECT_EQ(draws, before + 1);
    }
    EXPECT_FALSE(layer.Fits(40, 30));
    plat::QtGdiCanvas canvas(image);
    const int before = draws;
    canvas.PaintLayer(layer, false, draw);
    EXPECT_EQ(draws, before + 1);
}

TEST(QtCanvasLayer, ALayerKeptOrDrawnPaintsWhatADrawStraightOntoTheImagePaints) {
    QImage straight = Backdrop();
    {
        plat::QtGdiCanvas canvas(straight);
        DrawPicture(canvas);
    }
    plat::CanvasLayer layer;
    for (const bool redraw : {true, false}) {
        QImage layered = Backdrop();
        {
            plat::QtGdiCanvas canvas(layered);
            canvas.PaintLayer(layer, redraw, DrawPicture);
        }
        // A partly covered pixel blended over the layer's transparent one,
        // then over the image, takes the colour it takes blended over the
        // image straight. (One blended over another partly covered pixel of
        // the layer may round apart: the layer keeps 8 bits of the two.)
        EXPECT_EQ(DifferingPixels(straight, layered), 0) << redraw;
    }
}

TEST(QtCanvasLayer, TheLayerIsBlendedWithinTheCanvasClipOnly) {
    const auto fill = [](plat::GdiCanvas& canvas) { canvas.FillSolidRect(RECT{0, 0, 200, 100}, RGB(1, 2, 3)); };
    const POINT triangle[] = {{10, 10}, {150, 10}, {10, 90}};
    const plat::GdiRegion clips[] = {plat::GdiRegion(RECT{20, 30, 120, 70}),
                                     plat::CreatePolygonRgn(triangle, ALTERNATE)};
    for (const plat::GdiRegion& clip : clips) {
        QImage expected = Backdrop();
        {
            plat::QtGdiCanvas canvas(expected);
            canvas.SelectClipRgn(&clip);
            fill(canvas);
        }
        plat::CanvasLayer layer;
        QImage layered = Backdrop();
        {
            plat::QtGdiCanvas canvas(layered);
            canvas.SelectClipRgn(&clip);
            canvas.PaintLayer(layer, true, fill);
        }
        EXPECT_EQ(DifferingPixels(expected, layered), 0) << clip.IsRect();
    }
}

}  // namespace
