/*
 * Loads a resource bitmap or attaches an image, recording its size, row bytes and colour table and
 * deriving a palette. Attach converts the image first and only then drops the old state, so a
 * failure leaves the previous picture intact; CreatePalette must run after the colour table is
 * filled. Draw and Blit resolve their rectangles through SourceRect and copy the stored pixels
 * onto a canvas, stretching when sizes differ.
 */
#include "ui/CDib.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "platform/gui/QtGdiCanvas.h"
#include "platform/gui/Resources.h"

namespace {

constexpr int kCubeLevels = 6;

}  // namespace

bool CDib::Load(int bitmapId) {
    const QPixmap pixmap = plat::Resources::LoadBitmap(bitmapId);
    return !pixmap.isNull() && Attach(pixmap.toImage());
}

bool CDib::Attach(const QImage& image) {
    if (image.isNull()) {
        return false;
    }
    std::optional<plat::GdiBitmap> pixels;
    try {
        pixels = plat::ToGdiBitmap(image);
    } catch (const std::invalid_argument&) {
        // The conversion happens before DeleteObject, so this failure leaves the attached picture
        // untouched.
        return false;  // beyond what a bitmap may hold
    }
    DeleteObject();
    m_pixels = std::move(pixels);

    const int depth = image.depth();
    m_description.width = image.width();
    m_description.height = image.height();
    // Bits per row rounded up to whole 16-bit words: width 10 at depth 24 is 240 bits, (240 + 15)
    // / 16 * 2 = 30 bytes.
    m_description.widthBytes =
        static_cast<LONG>((static_cast<long long>(image.width()) * depth + 15) / 16 * 2);
    m_description.planes = 1;
    m_description.bitsPixel = static_cast<WORD>(depth);

    const QList<QRgb> colors = image.colorTable();
    // Colour tables longer than 256 entries are cut to 256; true-colour images have none, which
    // leads CreatePalette to the halftone cube.
    const auto count = std::min<qsizetype>(colors.size(), kMaxColorTable);
    for (qsizetype i = 0; i < count; ++i) {
        const QRgb color = colors[i];
        // QRgb is read by channel and written in RGBQUAD's blue, green, red order.
        m_colorTable.push_back(RGBQUAD{static_cast<BYTE>(qBlue(color)), static_cast<BYTE>(qGreen(color)),
                                       static_cast<BYTE>(qRed(color)), 0});
    }
    CreatePalette();
    return true;
}

void CDib::DeleteObject() {
    m_description = {};
    m_pixels.reset();
    m_colorTable.clear();
    m_palette.clear();
    m_halftone = false;
}

int CDib::GetColorTable(std::span<RGBQUAD> entries) const {
    const std::size_t count = std::min(entries.size(), m_colorTable.size());
    std::copy_n(m_colorTable.begin(), count, entries.begin());
    return static_cast<int>(count);
}

std::vector<PALETTEENTRY> CDib::HalftonePalette() {
    std::vector<PALETTEENTRY> palette;
    // 255 / 5 = 51, so each channel takes 0, 51, 102, 153, 204 or 255, giving 216 entries with red
    // varying slowest and blue fastest.
    constexpr int kStep = 255 / (kCubeLevels - 1);
    for (int red = 0; red < kCubeLevels; ++red) {
        for (int green = 0; green < kCubeLevels; ++green) {
            for (int blue = 0; blue < kCubeLevels; ++blue) {
                palette.push_back(PALETTEENTRY{static_cast<BYTE>(red * kStep),
                                               static_cast<BYTE>(green * kStep),
                                               static_cast<BYTE>(blue * kStep), 0});
            }
        }
    }
    return palette;
}

void CDib::CreatePalette() {
    std::array<RGBQUAD, kMaxColorTable> table{};
    const int count = GetColorTable(table);
    if (count == 0) {
        m_palette = HalftonePalette();  // a true-colour picture
        m_halftone = true;
        return;
    }
    m_palette.clear();
    for (int i = 0; i < count; ++i) {
        m_palette.push_back(PALETTEENTRY{table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0});
    }
    m_halftone = false;
}

RECT CDib::SourceRect(const RECT* source) const {
    // A null source means the whole bitmap; an explicit source keeps its own corners unless a span
    // is -1.
    RECT rect = source ? *source : RECT{0, 0, m_description.width, m_description.height};
    // Example: {10, 0, 9, 0} has width -1 and becomes {10, 0, 10 + width, 0}.
    if (rect.right - rect.left == -1) {
        rect.right = rect.left + m_description.width;
    }
    if (rect.bottom - rect.top == -1) {
        rect.bottom = rect.top + m_description.height;
    }
    return rect;
}

BOOL CDib::Draw(plat::GdiCanvas& canvas, const RECT* destination, const RECT* source, bool useDrawDib) const {
    if (!m_pixels) {
        return FALSE;
    }
    if (!useDrawDib) {
        return Blit(canvas, destination, source, SRCCOPY);
    }
    // Both spans -1 means the whole bitmap, and the destination defaults to the unresolved source,
    // so its -1 spans take the source's size below.
    const RECT whole{0, 0, -1, -1};
    const RECT from = SourceRect(source ? source : &whole);
    RECT to = destination ? *destination : (source ? *source : whole);
    if (to.right - to.left == -1) {
        to.right = to.left + (from.right - from.left);
    }
    if (to.bottom - to.top == -1) {
        to.bottom = to.top + (from.bottom - from.top);
    }
    return canvas.StretchBlt(to.left, to.top, to.right - to.left, to.bottom - to.top, *m_pixels, from.left,
                             from.top, from.right - from.left, from.bottom - from.top, SRCCOPY);
}

BOOL CDib::Blit(plat::GdiCanvas& canvas, const RECT* destination, const RECT* source, DWORD rop) const {
    if (!m_pixels) {
        return FALSE;
    }
    const RECT from = SourceRect(source);
    const RECT to = destination ? *destination : from;
    const int width = to.right - to.left;
    const int height = to.bottom - to.top;
    const int sourceWidth = from.right - from.left;
    const int sourceHeight = from.bottom - from.top;
    // Equal sizes copy pixel for pixel; any difference, including a flipped or empty destination,
    // goes through StretchBlt.
    if (width == sourceWidth && height == sourceHeight) {
        return canvas.BitBlt(to.left, to.top, width, height, *m_pixels, from.left, from.top, rop);
    }
    return canvas.StretchBlt(to.left, to.top, width, height, *m_pixels, from.left, from.top, sourceWidth,
                             sourceHeight, rop);
}
