#pragma once

#include <GL/gl.h>

namespace GL {

// The name of an OpenGL error for the trace, ending in a line feed.
const char* GlErrorText(GLenum error);

}  // namespace GL
