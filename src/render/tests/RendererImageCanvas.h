#pragma once

#include <QImage>
#include <memory>

#include "platform/GdiCanvas.h"
#include "platform/WinTypes.h"

namespace plat {
class QtGdiCanvas;
}  // namespace plat

namespace render_test {

// The colour the image tests probe for drawn lines and text.
inline constexpr COLORREF kBlack = RGB(0, 0, 0);

// A GDI canvas painting into a QImage, for pixel probes of what a renderer
// drew. Needs the GUI test main (an application object for the fonts).
class ImageCanvas {
public:
    // An image of the size filled with the colour.
    ImageCanvas(int width, int height, COLORREF fill = RGB(255, 255, 255));
    ~ImageCanvas();
    ImageCanvas(const ImageCanvas&) = delete;
    ImageCanvas& operator=(const ImageCanvas&) = delete;

    // The canvas to draw with; drawing ends at the first read of a pixel.
    plat::GdiCanvas& Canvas();
    // The pixel's colour; ends the drawing first.
    COLORREF ColorAt(int x, int y);
    // The image as drawn; ends the drawing first.
    const QImage& Image();

private:
    void Finish();

    QImage m_image;
    std::unique_ptr<plat::QtGdiCanvas> m_canvas;
};

}  // namespace render_test
