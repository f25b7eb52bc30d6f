#pragma once

#include <GL/osmesa.h>

#include <cstdint>
#include <vector>

#include "gl/RenderContext.h"

namespace GL::testing {

// A 256 x 256 RGBA off-screen buffer with a depth buffer, bound as a
// rendering context. Made current and sized to the whole buffer on
// construction; released and destroyed with the object.
class OsMesaContext : public RenderContext {
public:
    static constexpr int kSize = 256;

    OsMesaContext();
    ~OsMesaContext() override;

    // The pixel at (x, y) in drawing coordinates (origin top left) as
    // 0x00BBGGRR, the layout of a COLORREF.
    std::uint32_t Pixel(int x, int y) const;
    // Pixels in the rectangle [left, right) x [top, bottom) that differ from
    // the colour.
    int CountOtherThan(std::uint32_t color, int left, int top, int right, int bottom) const;
    // Clears colour and depth to black and the far plane.
    void ClearToBlack();

protected:
    void Bind() override;
    void Unbind() override;

private:
    std::uint32_t Stored(int x, int y) const;

    OSMesaContext m_context;
    std::vector<std::uint32_t> m_buffer;
};

}  // namespace GL::testing
