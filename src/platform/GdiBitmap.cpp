/*
 * Implements the bitmap's pixel operations on a top-down vector of 0xFFRRGGBB words. Pixel (x, y)
 * lives at index y * width + x, and colours are compared and written in that word form.
 */
#include "platform/GdiBitmap.h"

#include <stdexcept>
#include <string>

namespace plat {

GdiBitmap::GdiBitmap(int width, int height, COLORREF fill) {
    // The product is taken in 64 bits, so a large width times height cannot overflow int before
    // the kMaxPixels check.
    if (width < 0 || height < 0 || std::int64_t{width} * height > kMaxPixels) {
        throw std::invalid_argument("GdiBitmap: bad size " + std::to_string(width) + " x " +
                                    std::to_string(height));
    }
    m_width = width;
    m_height = height;
    // Each dimension is cast before multiplying, so the element count is computed in size_t.
    m_pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), ToWord(fill));
}

COLORREF GdiBitmap::GetPixel(int x, int y) const {
    if (!Contains(x, y)) {
        return CLR_INVALID;
    }
    return ToColor(m_pixels[static_cast<std::size_t>(y) * m_width + x]);
}

void GdiBitmap::SetPixel(int x, int y, COLORREF color) {
    if (Contains(x, y)) {
        m_pixels[static_cast<std::size_t>(y) * m_width + x] = ToWord(color);
    }
}

void GdiBitmap::MapColors(std::span<const COLORMAP> map) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> words;
    words.reserve(map.size());
    for (const COLORMAP& entry : map) {
        // Entries are converted to stored words once, so each pixel can be compared directly.
        words.emplace_back(ToWord(entry.from), ToWord(entry.to));
    }
    for (std::uint32_t& pixel : m_pixels) {
        for (const auto& [from, to] : words) {
            if (pixel == from) {
                pixel = to;
                // Each pixel is visited once and stops at its first match, so a pixel mapped to
                // another entry's "from" colour is not mapped again. With (red to blue, blue to
                // green), a red pixel ends up blue.
                break;
            }
        }
    }
}

void GdiBitmap::FloodFillSurface(int x, int y, COLORREF color) {
    if (!Contains(x, y)) {
        return;
    }
    const std::uint32_t surface = m_pixels[static_cast<std::size_t>(y) * m_width + x];
    const std::uint32_t fill = ToWord(color);
    // Filling with the start colour would change nothing, and the filled pixels would still match
    // surface, so the seeds would never run out.
    if (surface == fill) {
        return;
    }
    // Scan-line fill with an explicit stack, so a large area cannot
    // overflow the call stack.
    std::vector<std::pair<int, int>> seeds{{x, y}};
    while (!seeds.empty()) {
        auto [seedX, seedY] = seeds.back();
        seeds.pop_back();
        std::uint32_t* row = &m_pixels[static_cast<std::size_t>(seedY) * m_width];
        // A seed may have been pushed twice or already filled by another span. Skipping it here
        // means each pixel is filled only once.
        if (row[seedX] != surface) {
            continue;
        }
        int left = seedX;
        while (left > 0 && row[left - 1] == surface) {
            --left;
        }
        int right = seedX;
        while (right + 1 < m_width && row[right + 1] == surface) {
            ++right;
        }
        for (int i = left; i <= right; ++i) {
            row[i] = fill;
        }
        for (int neighbour : {seedY - 1, seedY + 1}) {
            if (neighbour < 0 || neighbour >= m_height) {
                continue;
            }
            const std::uint32_t* other = &m_pixels[static_cast<std::size_t>(neighbour) * m_width];
            // Only the columns of the filled span are scanned, so only pixels directly above or
            // below it are reached. This keeps the fill 4-connected.
            for (int i = left; i <= right; ++i) {
                // One seed per run of surface pixels.
                if (other[i] == surface && (i == left || other[i - 1] != surface)) {
                    seeds.emplace_back(i, neighbour);
                }
            }
        }
    }
}

}  // namespace plat
