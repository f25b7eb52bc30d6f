/*
 * Paints a QImage through a Qt-backed GDI canvas for pixel tests. Drawing goes through Canvas
 * until Finish destroys the canvas; ColorAt and Image call Finish before reading, and Canvas
 * throws once drawing has ended.
 */
#include "render/tests/RendererImageCanvas.h"

#include <stdexcept>

#include "platform/gui/QtGdiCanvas.h"

namespace render_test {

ImageCanvas::ImageCanvas(int width, int height, COLORREF fill)
    : m_image(width, height, QImage::Format_RGB32) {
    m_image.fill(QColor(GetRValue(fill), GetGValue(fill), GetBValue(fill)));
    m_canvas = std::make_unique<plat::QtGdiCanvas>(m_image);
}

ImageCanvas::~ImageCanvas() = default;

plat::GdiCanvas& ImageCanvas::Canvas() {
    if (!m_canvas) {
        throw std::logic_error("the image canvas has finished drawing");
    }
    return *m_canvas;
}

void ImageCanvas::Finish() {
    m_canvas.reset();
}

COLORREF ImageCanvas::ColorAt(int x, int y) {
    Finish();
    const QColor color = m_image.pixelColor(x, y);
    return RGB(static_cast<BYTE>(color.red()), static_cast<BYTE>(color.green()),
               static_cast<BYTE>(color.blue()));
}

const QImage& ImageCanvas::Image() {
    Finish();
    return m_image;
}

}  // namespace render_test
