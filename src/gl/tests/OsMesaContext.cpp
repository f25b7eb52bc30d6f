#include "gl/tests/OsMesaContext.h"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace GL::testing {
namespace {

// Mesa's off-screen library keeps the framebuffer records of OSMesaMakeCurrent
// after the context is destroyed; the leak checker is to report ours only.
class MesaAllocations {
public:
    MesaAllocations() {
#if defined(__SANITIZE_ADDRESS__)
        __lsan_disable();
#endif
    }
    ~MesaAllocations() {
#if defined(__SANITIZE_ADDRESS__)
        __lsan_enable();
#endif
    }
    MesaAllocations(const MesaAllocations&) = delete;
    MesaAllocations& operator=(const MesaAllocations&) = delete;
};

OSMesaContext CreateContext() {
    const MesaAllocations mesa;
    return OSMesaCreateContextExt(OSMESA_RGBA, 32, 0, 0, nullptr);
}

}  // namespace

OsMesaContext::OsMesaContext()
    : m_context(CreateContext()), m_buffer(static_cast<std::size_t>(kSize) * kSize) {
    EXPECT_NE(m_context, nullptr);
    MakeCurrent();
    Resize(RECT{0, 0, kSize, kSize});
    ClearToBlack();
}

OsMesaContext::~OsMesaContext() {
    ReleaseCurrentContext();
    // Lists and fonts of this context go before the context itself.
    ContextLost();
    OSMesaDestroyContext(m_context);
}

void OsMesaContext::Bind() {
    const MesaAllocations mesa;
    OSMesaMakeCurrent(m_context, m_buffer.data(), GL_UNSIGNED_BYTE, kSize, kSize);
}

void OsMesaContext::Unbind() {
    const MesaAllocations mesa;
    OSMesaMakeCurrent(nullptr, nullptr, GL_UNSIGNED_BYTE, 0, 0);
}

std::uint32_t OsMesaContext::Pixel(int x, int y) const {
    glFinish();
    return Stored(x, y);
}

int OsMesaContext::CountOtherThan(std::uint32_t color, int left, int top, int right, int bottom) const {
    glFinish();
    int count = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            count += Stored(x, y) != color ? 1 : 0;
        }
    }
    return count;
}

std::uint32_t OsMesaContext::Stored(int x, int y) const {
    // Rows are stored bottom-up; bytes R, G, B, A.
    const std::uint32_t rgba = m_buffer[static_cast<std::size_t>(kSize - 1 - y) * kSize + x];
    return rgba & 0x00FFFFFF;
}

void OsMesaContext::ClearToBlack() {
    glClearColor(0, 0, 0, 1);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

}  // namespace GL::testing
