#pragma once

#include <memory>
#include <string>

#include "chart/tools/DrawingTool.h"

// An arc (kind 18) in the box of its two corner points. Screen points 0 to
// 7 are the box handles (corners and edge middles, row by row); 8 and 9 the
// start and end of the drawn arc.
class DrawingTool_Arc final : public DrawingTool {
public:
    explicit DrawingTool_Arc(std::unique_ptr<ToolChart> chart, int kind = kToolArc);

    int GetType() const override { return kToolArc; }
    int HitTest(int x, int y) const override;
    void OnDrag(int handle, int x, int y, const plat::OleDate& editTime, bool add) override;

    // Start and end of the drawn arc as fractions of the box width; the start
    // never lies after the end.
    float GetArcStart() const { return m_arcStart; }
    float GetArcEnd() const { return m_arcEnd; }

private:
    float m_arcEnd = 0.75f;
    float m_arcStart = 0.25f;
};
