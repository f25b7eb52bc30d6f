#pragma once

#include <optional>

#include "platform/OleDate.h"
#include "platform/WinTypes.h"

// Whether the pointer lies in the box spanned by two screen corners,
// whichever way round they were drawn; left and top edges inside.
bool InBox(int x, int y, POINT a, POINT b, int grow = 0);

// The change a drag of box handle 1 to 7 (the 3 x 3 grid of the two corners
// without its centre, row by row) makes: one or two corner points set, in
// order, each to a pixel position.
struct BoxCornerMove {
    int point;
    POINT to;
};
struct BoxHandleMove {
    std::optional<BoxCornerMove> first;
    std::optional<BoxCornerMove> second;
};

// p0 and p1 are the pixels of corner points 0 and 1; the pointer (x, y).
BoxHandleMove MoveBoxHandle(int handle, POINT p0, POINT p1, int x, int y);
