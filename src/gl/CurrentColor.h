#pragma once

#include <GL/gl.h>

#include "gl/Color.h"
#include "platform/WinTypes.h"

namespace GL {

// Makes c the colour of the primitives that follow.
inline void ColorOf(Color c) {
    glColor4ub(c.red, c.green, c.blue, c.alpha);
}

inline void ColorOf(COLORREF c) {
    glColor3ub(GetRValue(c), GetGValue(c), GetBValue(c));
}

}  // namespace GL
