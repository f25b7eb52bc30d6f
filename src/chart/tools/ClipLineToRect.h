#pragma once

#include <utility>

#include "platform/WinTypes.h"

// Extends the line through (x1, y1) and (x2, y2) to the rectangle's left and
// right edges (a vertical line to its top and bottom, an end outside the
// rectangle staying where it is). The ends of a slanted line may lie above
// or below the rectangle.
std::pair<POINT, POINT> ClipLineToRect(int x1, int y1, int x2, int y2, const RECT& rect);
