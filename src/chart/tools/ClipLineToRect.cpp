/*
 * Stretches a line across a rectangle. A horizontal line runs edge to edge and keeps its
 * direction. A vertical line moves only those ends that lie strictly inside to the top or bottom.
 * A slanted line is evaluated at the left and right edges from its slope and intercept.
 */
#include "chart/tools/ClipLineToRect.h"

#include "chart/tools/ToolPixels.h"

std::pair<POINT, POINT> ClipLineToRect(int x1, int y1, int x2, int y2, const RECT& rect) {
    POINT first{x1, y1};
    POINT second{x2, y2};
    // For a vertical line m stays 0 and c becomes y2; only the slanted branch reads them.
    const double m = x1 == x2 ? 0.0 : static_cast<double>(y2 - y1) / (x2 - x1);
    const double c = y2 - x2 * m;
    if (y1 == y2) {
        first = POINT{x1 < x2 ? rect.left : rect.right, y1};
        second.x = x1 < x2 ? rect.right : rect.left;
    } else if (x1 == x2) {
        if (rect.top < y1 && y1 < rect.bottom) {
            first = POINT{x1, y1 < y2 ? rect.top : rect.bottom};
        }
        if (rect.top < y2 && y2 < rect.bottom) {
            second = POINT{x1, y1 < y2 ? rect.bottom : rect.top};
        }
    } else {
        first = POINT{rect.left, ToPixel(rect.left * m + c)};
        second = POINT{rect.right, ToPixel(rect.right * m + c)};
    }
    return {first, second};
}
