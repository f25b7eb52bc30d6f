#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/WinTypes.h"

namespace plat {

// Pixels a canvas keeps from one paint to the next and lays over itself on
// each (GdiCanvas::PaintLayer), so that what did not change is not drawn
// again: 32-bit words with premultiplied alpha (0xAARRGGBB), one for each
// pixel of the canvas, transparent where nothing was drawn. Only the runs of
// pixels that hold anything are cleared and laid over, so a layer costs what
// was drawn on it, not its size; the pages of memory nothing was ever drawn
// on are not even taken from the system.
class CanvasLayer {
public:
    // Pixels of a row from x on that hold anything, with transparent gaps
    // too short to be worth a run of their own.
    struct Run {
        int y = 0;
        int x = 0;
        int length = 0;
    };

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // Whether the layer holds pixels of the size.
    bool Fits(int width, int height) const;
    // Makes every pixel transparent, the layer the size given.
    void Clear(int width, int height);
    // Drops the pixels, for a canvas that cannot keep them: the next paint
    // through the layer draws it anew.
    void Release();
    // Rows of Width() words, top first.
    std::uint32_t* Pixels() { return m_pixels.get(); }
    const std::uint32_t* Pixels() const { return m_pixels.get(); }
    // Looks for the pixels that hold anything, after a draw.
    void FindDrawn();
    // Those pixels, row by row from the top, left to right.
    const std::vector<Run>& Runs() const { return m_runs; }
    // The bounds of the runs (right and bottom outside); empty for a
    // transparent layer.
    const RECT& Drawn() const { return m_drawn; }

private:
    struct Free {
        void operator()(std::uint32_t* pixels) const { std::free(pixels); }
    };

    std::unique_ptr<std::uint32_t[], Free> m_pixels;
    int m_width = 0;
    int m_height = 0;
    std::vector<Run> m_runs;
    RECT m_drawn{0, 0, 0, 0};
};

}  // namespace plat
