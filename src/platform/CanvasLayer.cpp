#include "platform/CanvasLayer.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>

namespace plat {
namespace {

// Transparent pixels within a run cost a test each as it is laid over; a
// run of its own costs more than this many of them.
constexpr int kLongestGap = 8;

// Whether any of the words is not zero: or'ed a whole block at a time,
// which the compiler turns into wide loads, the rest of a row one by one.
constexpr int kBlock = 64;
bool AnyDrawn(const std::uint32_t* words, int count) {
    std::uint32_t any = 0;
    if (count == kBlock) {
        for (int i = 0; i < kBlock; ++i) {
            any |= words[i];
        }
        return any != 0;
    }
    for (int i = 0; i < count; ++i) {
        any |= words[i];
    }
    return any != 0;
}

}  // namespace

bool CanvasLayer::Fits(int width, int height) const {
    return m_pixels && width == m_width && height == m_height;
}

void CanvasLayer::Clear(int width, int height) {
    if (!Fits(width, height)) {
        Release();
        if (width <= 0 || height <= 0) {
            return;
        }
        // Zeroed pages straight from the system: transparent without a write,
        // and those nothing is drawn on never take memory.
        m_pixels.reset(static_cast<std::uint32_t*>(
            std::calloc(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), sizeof(std::uint32_t))));
        if (!m_pixels) {
            throw std::bad_alloc();
        }
        m_width = width;
        m_height = height;
        return;
    }
    for (const Run& run : m_runs) {
        std::memset(m_pixels.get() + static_cast<std::size_t>(run.y) * static_cast<std::size_t>(m_width) + run.x, 0,
                    static_cast<std::size_t>(run.length) * sizeof(std::uint32_t));
    }
    m_runs.clear();
    m_drawn = RECT{0, 0, 0, 0};
}

void CanvasLayer::Release() {
    m_pixels.reset();
    m_width = 0;
    m_height = 0;
    m_runs.clear();
    m_drawn = RECT{0, 0, 0, 0};
}

void CanvasLayer::FindDrawn() {
    m_runs.clear();
    RECT drawn{m_width, m_height, 0, 0};
    for (int y = 0; y < m_height; ++y) {
        const std::uint32_t* row = m_pixels.get() + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width);
        const std::size_t first = m_runs.size();
        for (int from = 0; from < m_width; from += kBlock) {
            const int to = std::min(from + kBlock, m_width);
            if (!AnyDrawn(row + from, to - from)) {
                continue;
            }
            for (int x = from; x < to; ++x) {
                if (row[x] == 0) {
                    continue;
                }
                if (m_runs.size() > first && x - (m_runs.back().x + m_runs.back().length) <= kLongestGap) {
                    m_runs.back().length = x - m_runs.back().x + 1;
                } else {
                    m_runs.push_back(Run{y, x, 1});
                }
            }
        }
        if (m_runs.size() > first) {
            drawn.left = std::min<LONG>(drawn.left, m_runs[first].x);
            drawn.right = std::max<LONG>(drawn.right, m_runs.back().x + m_runs.back().length);
            drawn.top = std::min<LONG>(drawn.top, y);
            drawn.bottom = y + 1;
        }
    }
    m_drawn = m_runs.empty() ? RECT{0, 0, 0, 0} : drawn;
}

}  // namespace plat
