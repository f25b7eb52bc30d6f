#pragma once

// What a drawing sent to OpenGL, recorded through its feedback mode: the
// window coordinates and colours of every primitive, those replayed from
// display lists included, and the raster position of every bitmap (each
// glyph, each raster move) in place of its pixels.

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "gl/tests/OsMesaContext.h"
#include "platform/WinTypes.h"

namespace render_test {

// One primitive of the feedback buffer: its vertices in window pixels (y
// downwards) and the colour of its first vertex. Lines are GL_LINE_TOKEN,
// filled shapes GL_POLYGON_TOKEN, bitmaps GL_BITMAP_TOKEN.
struct FedPrimitive {
    GLint token = 0;
    std::vector<POINT> points;
    COLORREF color = 0;
};

// Runs draw in feedback mode: nothing reaches the buffer, every primitive is
// recorded.
template <typename Draw>
std::vector<FedPrimitive> RecordFeedback(Draw draw) {
    std::vector<GLfloat> buffer(1 << 20);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint used = glRenderMode(GL_RENDER);
    std::vector<FedPrimitive> primitives;
    const int height = GL::testing::OsMesaContext::kSize;
    GLint i = 0;
    const auto vertex = [&](FedPrimitive& p) {
        p.points.push_back(POINT{static_cast<int>(buffer[i]), height - static_cast<int>(buffer[i + 1])});
        if (p.points.size() == 1) {
            p.color = RGB(std::lround(buffer[i + 3] * 255), std::lround(buffer[i + 4] * 255),
                          std::lround(buffer[i + 5] * 255));
        }
        i += 7;
    };
    while (i < used) {
        FedPrimitive p;
        p.token = static_cast<GLint>(buffer[i++]);
        switch (p.token) {
            case GL_POINT_TOKEN:
            case GL_BITMAP_TOKEN:
            case GL_DRAW_PIXEL_TOKEN:
            case GL_COPY_PIXEL_TOKEN:
                vertex(p);
                break;
            case GL_LINE_TOKEN:
            case GL_LINE_RESET_TOKEN:
                vertex(p);
                vertex(p);
                p.token = GL_LINE_TOKEN;
                break;
            case GL_POLYGON_TOKEN: {
                const int n = static_cast<int>(buffer[i++]);
                for (int k = 0; k < n; ++k) {
                    vertex(p);
                }
                break;
            }
            case GL_PASS_THROUGH_TOKEN:
                ++i;
                continue;
            default:
                ADD_FAILURE() << "unknown feedback token " << p.token;
                return primitives;
        }
        primitives.push_back(std::move(p));
    }
    return primitives;
}

// The primitives of one kind in one colour.
inline std::vector<FedPrimitive> FedOf(const std::vector<FedPrimitive>& all, GLint token, COLORREF color) {
    std::vector<FedPrimitive> found;
    std::copy_if(all.begin(), all.end(), std::back_inserter(found),
                 [&](const FedPrimitive& p) { return p.token == token && p.color == color; });
    return found;
}

}  // namespace render_test
