// The small drawing methods the GDI layers, pane drawers and tool drawers
// share.

#include <algorithm>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "chart/tools/DrawingTool.h"
#include "render/CanvasStateScope.h"
#include "render/ChartFrameMath.h"
#include "render/ChartRendererGDI.h"
#include "render/PaneScale.h"

namespace {

// Half the side of the square that bounds each arc mark; a mark at (100, 50) is bounded by the box
// 93..107 by 43..57.
constexpr int kMarkRadius = 7;
// Vertical distance between a point and the near edge of its label in DrawPointLabel.
constexpr int kLabelGap = 9;
// Horizontal distance between the segment end and the text box in BuildLabelTag.
constexpr int kTagGap = 10;
// Half the side of a selection handle square, so each handle spans 4 px around its point.
constexpr int kHandle = 2;

// A rectangle with its corners in order, as GDI figures take it.
RECT BoxOf(POINT a, POINT b) {
    // Normalises two opposite corners given in any order, for example (30, 20) and (10, 40) give
    // left 10, top 20, right 30, bottom 40.
    return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// The geometric pen of a tool or threshold: its style with flat geometry,
// its width (a negative width is none) and a solid brush of its colour.
plat::GdiPen GeometricPen(const LOGPEN& pen) {
    const LOGBRUSH brush{BS_SOLID, pen.lopnColor, 0};
    // A negative width is clamped to 0 before the cast to DWORD, which would otherwise wrap it to
    // a huge width.
    return plat::ExtCreatePen(PS_GEOMETRIC | pen.lopnStyle, static_cast<DWORD>(std::max(0, pen.lopnWidth.x)),
                              brush);
}

}  // namespace

COLORREF ChartRendererGDI::DarkenColor(COLORREF color, int percent) {
    return render::DarkenColor(color, percent);
}

int ChartRendererGDI::GetBarLineWidth() const {
    // Without a chart the width is derived from a spacing of 0.
    return render::BarLineWidth(m_chart ? m_chart->GetBarSpacingValue() : 0);
}

double ChartRendererGDI::RoundToTick(double price, double tick) const {
    // Without a chart, rounding falls back to two decimals.
    return render::RoundToTick(price, tick, m_chart ? m_chart->GetPriceDecimals() : 2);
}

void ChartRendererGDI::DrawPriceAreaLevelLine(int x1, int y1, int x2, int y2) {
    if (!m_chart) {
        return;
    }
    const RECT& price = m_chart->GetRect(kRegionPriceArea);
    // Only the start height is tested against the price area; y2 is neither tested nor clipped,
    // and the line uses whatever pen is selected.
    if (y1 < price.top || y1 > price.bottom) {
        return;
    }
    // Each end is clamped to the price area's horizontal bounds along the segment's direction; x1
    // -20 and x2 500 against a 10..400 area become 10..400.
    if (x1 < x2) {
        x1 = std::max(x1, static_cast<int>(price.left));
        x2 = std::min(x2, static_cast<int>(price.right));
    } else {
        x1 = std::min(x1, static_cast<int>(price.right));
        x2 = std::max(x2, static_cast<int>(price.left));
    }
    m_target.MoveTo(x1, y1);
    m_target.LineTo(x2, y2);
}

void ChartRendererGDI::DrawArcMarks(int x, int y, int flags) {
    const RECT box{x - kMarkRadius, y - kMarkRadius, x + kMarkRadius, y + kMarkRadius};
    const POINT right{x + kMarkRadius, y};
    const POINT left{x - kMarkRadius, y};
    const POINT top{x, y - kMarkRadius};
    const POINT bottom{x, y + kMarkRadius};
    // Each bit draws one half of the circle between opposite compass points. Bits 1 and 4 join the
    // horizontal ends in opposite orders, and bits 2 and 8 join the vertical ends, so any
    // combination of halves can be drawn.
    if (flags & 1) {
        m_target.Arc(box, right, left);
    }
    if (flags & 2) {
        m_target.Arc(box, top, bottom);
    }
    if (flags & 4) {
        m_target.Arc(box, left, right);
    }
    if (flags & 8) {
        m_target.Arc(box, bottom, top);
    }
}

void ChartRendererGDI::DrawPointLabel(int x, int y, const std::string& text, int flags) {
    const SIZE size = m_target.GetTextExtent(text);
    RECT rect{x - size.cx / 2, 0, 0, 0};
    rect.right = rect.left + size.cx;
    // Bit 1 puts the label above the point and wins when bit 4 is also set; with neither bit
    // nothing is drawn. For a 40 by 12 text at (100, 200) with bit 1, the rect is 80..120 across
    // and 179..191 down.
    if (flags & 1) {
        rect.bottom = y - kLabelGap;
        rect.top = rect.bottom - size.cy;
    } else if (flags & 4) {
        rect.top = y + kLabelGap;
        rect.bottom = rect.top + size.cy;
    } else {
        return;
    }
    m_target.DrawText(text, rect, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
}

void ChartRendererGDI::BuildLabelTag(int x1, int /*y1*/, int x2, int /*y2*/, RECT& textBox,
                                     std::vector<POINT>& outline, const std::string& text, bool atFirstPoint,
                                     int kind) {
    // Only textBox's left and right are set here; the caller must fill in top and bottom, which
    // fix the tag's height and the tip's height.
    outline.clear();
    const int width = m_target.GetTextExtent(text).cx;
    const bool rightward = x1 < x2;
    if (rightward != atFirstPoint) {
        // Beyond the end the box stands at: right of it when the segment
        // runs right, left of it when it runs left.
        if (rightward) {
            textBox.left = x2 + kTagGap;
            textBox.right = textBox.left + width;
        } else {
            textBox.left = x1 + kTagGap;
            textBox.right = textBox.left + width;
        }
    } else if (rightward) {
        textBox.right = x1 - kTagGap;
        textBox.left = textBox.right - width;
    } else {
        textBox.right = x2 - kTagGap;
        textBox.left = textBox.right - width;
    }
    const POINT tl{textBox.left, textBox.top};
    const POINT tr{textBox.right, textBox.top};
    const POINT br{textBox.right, textBox.bottom};
    const POINT bl{textBox.left, textBox.bottom};
    // Integer halving, so a box from 20 to 33 puts the tip at 26.
    const int middle = textBox.top + (textBox.bottom - textBox.top) / 2;
    const bool odd = (kind & 1) != 0;
    // An odd kind points the tip at x1, an even kind at x2.
    const POINT tip{odd ? x1 : x2, middle};
    // TL, TR, BR, BL, tip puts the tip into the box's left side; TL, TR,
    // tip, BR, BL into its right side.
    if (rightward != odd) {
        // The first corner is repeated so the outline closes on itself.
        outline = {tl, tr, br, bl, tip, tl};
    } else {
        outline = {tl, tr, tip, br, bl, tl};
    }
}

void ChartRendererGDI::DrawZoomRectangle(const std::vector<POINT>& points, const DrawingTool& tool) {
    // Only the first two points are used, as opposite corners of an unfilled outline.
    if (points.size() < 2 || !m_chart) {
        return;
    }
    const render::CanvasStateScope state(m_target);
    const LOGPEN& pen = tool.Settings().linePen;
    m_target.SelectPen(
        plat::CreatePen(static_cast<int>(pen.lopnStyle), pen.lopnWidth.x,
                        render::InverseColor(m_chart->GetPreferences().COLOR_CHART_BACKGROUND)));
    const POINT p0 = points[0];
    const POINT p1 = points[1];
    m_target.MoveTo(p0.x, p0.y);
    m_target.LineTo(p1.x, p0.y);
    m_target.LineTo(p1.x, p1.y);
    m_target.LineTo(p0.x, p1.y);
    m_target.LineTo(p0.x, p0.y);
}

void ChartRendererGDI::DrawCircleTool(const std::vector<POINT>& points, const DrawingTool& tool) {
    if (points.size() < 2) {
        return;
    }
    const render::CanvasStateScope state(m_target);
    const LOGPEN& pen = tool.Settings().linePen;
    m_target.SelectPen(GeometricPen(pen));
    // A null brush leaves the ellipse unfilled; the earlier brush is put back so the handles below
    // are filled with it.
    const plat::GdiBrush previous = m_target.SelectBrush(plat::GetStockBrush(NULL_BRUSH));
    m_target.Ellipse(BoxOf(points[0], points[1]));
    m_target.SelectBrush(previous);
    if (!tool.IsSelected()) {
        return;
    }
    m_target.SelectPen(plat::CreatePen(PS_SOLID, pen.lopnWidth.x, pen.lopnColor));
    const std::vector<POINT>& handles = tool.ScreenPoints();
    // Handles sit at the tool's screen points 1, 3, 4 and 6; any index past the end of the list is
    // skipped.
    for (const std::size_t index : {1u, 3u, 4u, 6u}) {
        if (index < handles.size()) {
            const POINT q = handles[index];
            m_target.Rectangle(RECT{q.x - kHandle, q.y - kHandle, q.x + kHandle, q.y + kHandle});
        }
    }
}

void ChartRendererGDI::DrawRectangleSides(const std::vector<POINT>& points, const DrawingTool& tool) {
    if (points.size() < 2) {
        return;
    }
    const render::CanvasStateScope state(m_target);
    m_target.SelectPen(GeometricPen(tool.Settings().linePen));
    const POINT p0 = points[0];
    const POINT p1 = points[1];
    m_target.MoveTo(p0.x, p0.y);
    // Only the two vertical sides are drawn, at p0.x and p1.x.
    m_target.LineTo(p0.x, p1.y);
    m_target.MoveTo(p1.x, p1.y);
    m_target.LineTo(p1.x, p0.y);
}

void ChartRendererGDI::DrawThresholdLine(int xLeft, int xRight, int y, const std::string& label, LOGPEN pen) {
    const render::CanvasStateScope state(m_target);
    m_target.SelectPen(GeometricPen(pen));
    if (m_chart) {
        // The ruler font is selected only when a chart is present; otherwise the canvas's current
        // font measures and draws the label.
        m_target.SelectFont(m_chart->GetPreferences().FONT_RULER_FG);
    }
    m_target.SetTextColor(pen.lopnColor);
    m_target.SetBkMode(TRANSPARENT);
    const std::string text = " " + label;
    const SIZE size = m_target.GetTextExtent(text);
    // The label ends the inset short of xRight, vertically centred on y. With xRight 500 and a 40
    // px text, it starts at 460 minus the inset, and the line breaks across it.
    const int textX = xRight - size.cx - render::kThresholdLabelInset;
    m_target.TextOut(textX, y - size.cy / 2, text);
    m_target.MoveTo(xLeft, y);
    m_target.LineTo(textX, y);
    m_target.MoveTo(textX + size.cx, y);
    m_target.LineTo(xRight, y);
}
