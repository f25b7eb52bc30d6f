#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/GdiObjects.h"

namespace plat {

// A 24-bit memory bitmap: what the system selects into a memory device
// context, copies with BitBlt and recolours at load time. Pixels are stored
// top-down as 0xFFRRGGBB words, the layout a Qt RGB32 image wraps without a
// copy.
class GdiBitmap {
public:
    GdiBitmap() = default;
    // Throws std::invalid_argument for a negative size or one above
    // kMaxPixels.
    GdiBitmap(int width, int height, COLORREF fill = RGB(0, 0, 0));

    static constexpr std::int64_t kMaxPixels = std::int64_t{1} << 28;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool IsEmpty() const { return m_width == 0 || m_height == 0; }

    // CLR_INVALID outside the bitmap.
    COLORREF GetPixel(int x, int y) const;
    // Nothing outside the bitmap.
    void SetPixel(int x, int y, COLORREF color);

    // Rows of Width() words, top row first.
    const std::uint32_t* Bits() const { return m_pixels.data(); }
    std::uint32_t* Bits() { return m_pixels.data(); }

    // CreateMappedBitmap's recolouring: each pixel equal to an entry's "from"
    // takes that entry's "to" (the first entry that matches), all at once.
    void MapColors(std::span<const COLORMAP> map);

    // ExtFloodFill with FLOODFILLSURFACE: the 4-connected area of pixels of
    // the start pixel's colour becomes the colour. Nothing outside.
    void FloodFillSurface(int x, int y, COLORREF color);

    static std::uint32_t ToWord(COLORREF color) {
        return 0xFF000000u | (std::uint32_t{GetRValue(color)} << 16) |
               (std::uint32_t{GetGValue(color)} << 8) | GetBValue(color);
    }
    static COLORREF ToColor(std::uint32_t word) {
        return RGB(static_cast<BYTE>(word >> 16), static_cast<BYTE>(word >> 8), static_cast<BYTE>(word));
    }

private:
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }

    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint32_t> m_pixels;
};

}  // namespace plat
