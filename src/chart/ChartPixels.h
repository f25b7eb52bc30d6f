#pragma once

#include "platform/WinTypes.h"

// Half a pixel length, rounded toward zero as the layout and the scales
// both place their middles.
inline int Half(int value) {
    return value / 2;
}

// Whether (x, y) lies in the rectangle; as on Windows, the left and top edges
// lie inside and the right and bottom edges outside.
inline bool Contains(const RECT& rect, int x, int y) {
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}
