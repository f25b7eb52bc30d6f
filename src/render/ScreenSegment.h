#pragma once

// A straight piece of a line between two screen points, as the overlay and
// tool geometry hand it to the drawers.

#include "platform/WinTypes.h"

namespace render {

struct ScreenSegment {
    POINT from;
    POINT to;
};

}  // namespace render
