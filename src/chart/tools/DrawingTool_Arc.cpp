/*
 * Hit tests an arc by its box and turns drags into point moves. Handles up to 0 place a point
 * directly, 8 and 9 slide the arc's start and end along the box width, and the other handles move
 * one or two box corners as MoveBoxHandle decides.
 */
#include "chart/tools/DrawingTool_Arc.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "chart/tools/BoxHandles.h"

DrawingTool_Arc::DrawingTool_Arc(std::unique_ptr<ToolChart> chart, int kind)
    : DrawingTool(std::move(chart), kind) {
    ApplyDefaults();
}

int DrawingTool_Arc::HitTest(int x, int y) const {
    return HitTestBox(x, y, 7);
}

void DrawingTool_Arc::OnDrag(int handle, int x, int y, const plat::OleDate& editTime, bool add) {
    Changed();
    if (handle <= 0) {
        PlacePoint(handle, x, y, editTime, add);
        return;
    }
    const std::optional<POINT> p0 = PointPixel(0);
    const std::optional<POINT> p1 = PointPixel(1);
    if (!p0 || !p1) {
        return;
    }
    // The cursor column becomes a share of the box width, held to 0 to 1. Corners at x 100 and 300
    // with the cursor at 150 give 0.25, and a zero width divides by 1.
    if (handle == 8 || handle == 9) {
        const int width = std::abs(p0->x - p1->x);
        const float f =
            static_cast<float>(x - std::min(p0->x, p1->x)) / static_cast<float>(width != 0 ? width : 1);
        const float fraction = std::clamp(f, 0.0f, 1.0f);
        if (handle == 8) {
            m_arcStart = std::min(fraction, m_arcEnd);
        } else {
            m_arcEnd = std::max(fraction, m_arcStart);
        }
        return;
    }
    const BoxHandleMove move = MoveBoxHandle(handle, *p0, *p1, x, y);
    for (const std::optional<BoxCornerMove>& corner : {move.first, move.second}) {
        if (corner) {
            PlacePoint(corner->point, corner->to.x, corner->to.y, editTime, add);
        }
    }
}
