/*
 * Hit-tests and drags box-shaped tools through their two screen corners. InBox orders the corners
 * first, so a box drawn in any direction tests the same. MoveBoxHandle turns a handle drag into
 * one or two corner updates, and each update keeps one coordinate of its corner fixed.
 */
#include "chart/tools/BoxHandles.h"

#include <algorithm>

#include "chart/tools/ToolPixels.h"

bool InBox(int x, int y, POINT a, POINT b, int grow) {
    return InRect(x, y, std::min(a.x, b.x) - grow, std::min(a.y, b.y) - grow, std::max(a.x, b.x) + grow,
                  std::max(a.y, b.y) + grow);
}

BoxHandleMove MoveBoxHandle(int handle, POINT p0, POINT p1, int x, int y) {
    switch (handle) {
        case 1:
            return {BoxCornerMove{0, POINT{p0.x, y}}, std::nullopt};
        // Handle 2 moves both corners: corner 0 takes the pointer's row and corner 1 takes its
        // column.
        case 2:
            return {BoxCornerMove{0, POINT{p0.x, y}}, BoxCornerMove{1, POINT{x, p1.y}}};
        case 3:
            return {BoxCornerMove{0, POINT{x, p0.y}}, std::nullopt};
        case 4:
            return {BoxCornerMove{1, POINT{x, p1.y}}, std::nullopt};
        case 5:
            return {BoxCornerMove{1, POINT{p1.x, y}}, BoxCornerMove{0, POINT{x, p0.y}}};
        case 6:
            return {BoxCornerMove{1, POINT{p1.x, y}}, std::nullopt};
        case 7:
            return {BoxCornerMove{1, POINT{x, y}}, std::nullopt};
        default:
            return {};
    }
}
