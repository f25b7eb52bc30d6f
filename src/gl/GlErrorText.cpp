/*
 * Maps the six standard OpenGL error codes to names for trace lines; every other value,
 * GL_NO_ERROR included, gives "Unknown".
 */
#include "gl/GlErrorText.h"

namespace GL {

const char* GlErrorText(GLenum error) {
    switch (error) {
        case GL_INVALID_ENUM:
            return "Invalid Enum\n";
        case GL_INVALID_VALUE:
            return "Invalid Value\n";
        case GL_INVALID_OPERATION:
            return "Invalid operation\n";
        case GL_STACK_OVERFLOW:
            return "Stack Overflow\n";
        case GL_STACK_UNDERFLOW:
            return "Stack Underflow\n";
        case GL_OUT_OF_MEMORY:
            return "Out of Memory\n";
        default:
            return "Unknown\n";
    }
}

}  // namespace GL
