// Zooming by the magnify tool and the wheel, and dragging the margin lines.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "chart/CChart.h"
#include "marketdata/DrawnData.h"

namespace {

// Pixels within which a magnify rectangle counts as a click.
constexpr int kClickSlack = 2;
// Dragged margins are clamped to 2 to 98 percent of the price area's height or width.
constexpr float kMinMargin = 2.0F;
constexpr float kMaxMargin = 98.0F;

// The rectangle moved so that its centre lies on (x, y).
RECT CentredOn(RECT r, int x, int y) {
    // Integer halves: a rectangle {0, 0, 100, 50} centred on (80, 40) moves by 30 and 15 to {30,
    // 15, 130, 65}.
    const int dx = x - (r.left + r.right) / 2;
    const int dy = y - (r.top + r.bottom) / 2;
    return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

}  // namespace

// The magnify rectangle counts only if its corners are more than 2 pixels apart in x or y;
// otherwise the price area inset by an eighth per side is centred on the point.
void CChart::ZoomToToolRect(bool useTool, int x, int y) {
    if (useTool) {
        if (const auto corners = MagnifyCorners()) {
            const auto& [first, second] = *corners;
            if (std::abs(first.x - second.x) > kClickSlack || std::abs(first.y - second.y) > kClickSlack) {
                m_zoomRect = RECT{first.x, first.y, second.x, second.y};
                ZoomToRange();
                return;
            }
        }
    }
    const RECT& price = GetRect(kRegionPriceArea);
    const int width = RectWidth(price);
    const int spacing = GetBarSpacingValue();
    int dx = width / 8;
    const int dy = RectHeight(price) / 8;
    // When an eighth's inset would leave less than one bar spacing, dx becomes width minus
    // spacing: width 80 and spacing 75 give 5 instead of 10.
    if (width - width / 8 < spacing) {
        dx = width - spacing;
    }
    if (spacing == 1) {
        dx = width / 4;
    }
    const RECT inner{price.left + dx, price.top + dy, price.right - dx, price.bottom - dy};
    m_zoomRect = CentredOn(inner, x, y);
    ZoomToRange();
}

// The price area is grown by a seventh per side, horizontally by at least one bar spacing, and
// centred on the point mirrored through its centre: with the centre at x 400, a point at 500
// centres it on 300.
void CChart::ZoomOutAt(int x, int y) {
    const int spacing = GetBarSpacingValue();
    if (spacing <= 0) {
        return;
    }
    const RECT& price = GetRect(kRegionPriceArea);
    const int dx = std::max(RectWidth(price) / 7, spacing);
    const int dy = RectHeight(price) / 7;
    const RECT outer{price.left - dx, price.top - dy, price.right + dx, price.bottom + dy};
    // Centred on the point mirrored through the price area's centre.
    const int cx = (outer.left + outer.right) / 2;
    const int cy = (outer.top + outer.bottom) / 2;
    m_zoomRect = CentredOn(outer, 2 * cx - x, 2 * cy - y);
    ZoomToRange();
}

// The zoom width in bars sets the new spacing: price width 800 and a zoom 200 wide at spacing 10
// give 20 bars and spacing 40, and the scroll puts the zoom's right bar at the right edge.
void CChart::ZoomToRange() {
    const int spacing = GetBarSpacingValue();
    const RECT zoom = m_zoomRect;
    // A rectangle narrower than one bar, or dragged from right to left,
    // holds no bars to zoom to.
    const int bars = spacing > 0 ? (zoom.right - zoom.left) / spacing : 0;
    const std::shared_ptr<TRAPI::DrawnData> series = GetChartData();
    if (bars <= 0 || !series) {
        return;
    }
    const RECT& price = GetRect(kRegionPriceArea);
    const int rightBar = series->GetBarIndex(XToBar(zoom.right));
    const int barsAfter = series->GetBarCount() - rightBar;
    const int newSpacing = std::max(1, static_cast<int>(RectWidth(price) / static_cast<double>(bars) + 0.5));
    SetBarSpacing(newSpacing);
    m_scrollX = (barsAfter - 1) * newSpacing;
    // The price range follows the rectangle only off auto scale, in log2 units on a log scale.
    if (!m_prefs.BOOL_CHART_SCALE_AUTO) {
        double top = YToPrice(zoom.left, zoom.top);
        double bottom = YToPrice(zoom.right, zoom.bottom);
        if (top < bottom) {
            std::swap(top, bottom);
        }
        if (m_prefs.BOOL_CHART_SCALE_LOG[ModeIndex()]) {
            top = std::log2(top);
            bottom = std::log2(bottom);
        }
        double range = top - bottom;
        // A zero, negative or NaN range becomes 1 so the scale stays finite.
        if (!(range > 0.0)) {
            range = 1.0;
        }
        m_priceTop = top;
        m_priceBottom = bottom;
        m_priceScale = RectHeight(price) / range;
    }
    RefreshViews();
}

// Each margin is the pointer's distance from its own edge as a percent: with height 400, y at
// price.top + 40 makes the top margin 10.
void CChart::DragMarginLine(int x, int y) {
    const RECT& price = GetRect(kRegionPriceArea);
    const int line = m_marginLineDragged;
    if (line < 0 || line > 2 || RectWidth(price) <= 0 || RectHeight(price) <= 0) {
        return;
    }
    float value = 0.0F;
    if (line == 0) {
        value = static_cast<float>(y - price.top) / static_cast<float>(RectHeight(price)) * 100.0F;
    } else if (line == 1) {
        value = static_cast<float>(price.bottom - y) / static_cast<float>(RectHeight(price)) * 100.0F;
    } else {
        value = static_cast<float>(price.right - x) / static_cast<float>(RectWidth(price)) * 100.0F;
    }
    m_prefs.FLT_CHART_MARGINS[line] = std::clamp(value, kMinMargin, kMaxMargin);
    if (line == 2) {
        // The last bar follows the right margin line once the line reaches it.
        const int spacing = GetBarSpacingValue();
        // When the last bar's x lies between the previous and current pointer x, the scroll is
        // reset from the pointer's distance to the right edge.
        const int lastBar = m_scrollX + RectWidth(price) - spacing / 2;
        const int from = m_pressPoint.x - price.left;
        const int to = x - price.left;
        if (lastBar >= std::min(from, to) && lastBar <= std::max(from, to)) {
            m_scrollX = spacing / 2 - (price.right - x);
        }
    }
    RefreshViews();
}
