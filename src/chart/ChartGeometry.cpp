// The chart's layout rectangles and the hit tests on them.
#include <cmath>
#include <vector>

#include "chart/CChart.h"
#include "chart/ChartPixels.h"
#include "platform/Services.h"

namespace {

constexpr int kHeaderHeight = 16;
constexpr int kHeaderButton = 16;
constexpr int kButtonStripHeight = 13;
constexpr int kSplitterHeight = 5;
constexpr int kRulerGap = 5;
constexpr int kTimeFrameButtonWidth = 45;
constexpr int kTimeZoneLegend = -2;

RECT Rect(int left, int top, int right, int bottom) {
    return RECT{left, top, right, bottom};
}

// The overlay rows of the legend, from its bottom upward.
std::vector<int> LegendRows(const chart::ChartPreferences& prefs, int mode) {
    // Lists the legend's overlay codes with the bottom row first. Pivots appear only for modes up
    // to kDailyMode, and HISTAVG only at kDailyMode. This order is the legend's own and differs
    // from the file's record order.
    const bool anyPivots = prefs.showIntradayPivots || prefs.BOOL_OVERLAY_SHOW_PVT_DAILY ||
                           prefs.BOOL_OVERLAY_SHOW_PVT_WEEKLY || prefs.BOOL_OVERLAY_SHOW_PVT_MONTHLY;
    const std::pair<bool, int> rows[] = {
        {prefs.BOOL_OVERLAY_SHOW_ADV, 39},
        {prefs.BOOL_OVERLAY_SHOW_ALLIGATOR, 36},
        {prefs.BOOL_OVERLAY_SHOW_MAC, 34},
        {prefs.BOOL_OVERLAY_SHOW_RLGL, 38},
        {prefs.BOOL_OVERLAY_SHOW_BB, 29},
        {prefs.BOOL_OVERLAY_SHOW_DON, 30},
        {prefs.BOOL_OVERLAY_SHOW_KLT, 37},
        {prefs.BOOL_OVERLAY_SHOW_MA, 31},
        {anyPivots && mode <= CChart::kDailyMode, 33},
        {prefs.BOOL_OVERLAY_SHOW_PSAR, 32},
        {prefs.BOOL_OVERLAY_SHOW_ZZ, 35},
        {prefs.BOOL_OVERLAY_SHOW_HISTAVG && mode == CChart::kDailyMode, 40},
        {prefs.BOOL_OVERLAY_SHOW_RIBBON, 41},
        {prefs.BOOL_OVERLAY_SHOW_ATRO, 42},
    };
    std::vector<int> codes;
    for (const auto& [shown, code] : rows) {
        if (shown) {
            codes.push_back(code);
        }
    }
    return codes;
}

}  // namespace

// Derives every region from the client rect, working from the bottom up: button strip, time axis,
// time-zone strip, indicator panes, splitter and price area, then the legend and price ruler in
// the right column. The hit tests read m_rects and the pane rects, so they reflect the last call
// to Layout.
void CChart::Layout(bool showButtons, const RECT& client, const plat::FontMetrics& metrics,
                    int priceTextWidth) {
    const RECT& c = client;
    const int h = metrics.height;
    const int w = priceTextWidth;
    const int bottom = showButtons ? c.bottom - kButtonStripHeight : c.bottom;
    auto& r = m_rects;

    r[kRegionClient] = c;
    r[kRegionHeader] = Rect(c.left, c.top, c.right - 3 * kHeaderButton, c.top + kHeaderHeight);
    r[kRegionHideButton] =
        Rect(c.right - 3 * kHeaderButton, c.top, c.right - 2 * kHeaderButton, c.top + kHeaderHeight);
    r[kRegionMaximizeButton] =
        Rect(c.right - 2 * kHeaderButton, c.top, c.right - kHeaderButton, c.top + kHeaderHeight);
    r[kRegionCloseButton] = Rect(c.right - kHeaderButton, c.top, c.right, c.top + kHeaderHeight);
    r[kRegionButtonStrip] =
        showButtons ? Rect(c.left, c.bottom - kButtonStripHeight, c.right, c.bottom) : RECT{};

    // The time axis is one and a half text rows plus a gap high, and one row more when intraday:
    // with a bottom of 287 and a 12-pixel font, 287 - 5 - 18 = 264, or 252 intraday.
    int axisTop = bottom - kRulerGap - static_cast<int>(std::trunc(1.5 * h));
    if (IsIntraday()) {
        axisTop -= h;
    }
    const int rulerLeft = c.right - w - kRulerGap;
    r[kRegionTimeAxis] = Rect(c.left, axisTop, rulerLeft, bottom);
    r[kRegionCorner] = Rect(rulerLeft, axisTop, c.right, bottom);
    const int middle = bottom - Half(bottom - axisTop);
    const int square = bottom - middle;
    const int axisRight = r[kRegionTimeAxis].right;
    r[kRegionZoomIn] = Rect(c.left, middle, c.left + square, bottom);
    r[kRegionZoomOut] = Rect(axisRight - square, middle, axisRight, bottom);
    r[kRegionTimeAxisLower] = Rect(c.left + square, middle, axisRight - square, bottom);
    r[kRegionTimeAxisUpper] = Rect(c.left, axisTop, axisRight, middle);

    // Without the time-zone strip, its rect equals the time axis, so in that case panesBottom is
    // the axis top.
    r[kRegionTimeZoneStrip] =
        m_prefs.BOOL_OVERLAY_SHOW_T_ZONE && IsIntraday()
            ? Rect(c.left, axisTop - Half(bottom - axisTop) - kRulerGap, axisRight, axisTop)
            : r[kRegionTimeAxis];
    const int panesBottom = r[kRegionTimeZoneStrip].top;

    r[kRegionPriceArea] = Rect(c.left, c.top + kHeaderHeight, rulerLeft, panesBottom);
    r[kRegionPaneArea] = r[kRegionPriceArea];
    const int paneCount = GetPaneCount();
    if (paneCount > 0) {
        const int height = r[kRegionPriceArea].bottom - r[kRegionPriceArea].top;
        // The panes share m_indicatorFraction of the area equally, truncated: a fraction of 0.3
        // with two panes and 200 pixels gives 30 pixels each. Pane 0 is the bottom one, and each
        // next pane is stacked above it.
        const int paneHeight = static_cast<int>(std::trunc(m_indicatorFraction / paneCount * height));
        for (int i = 0; i < paneCount; ++i) {
            m_panes[i]->SetRect(
                {c.left, panesBottom - paneHeight * (i + 1), rulerLeft, panesBottom - paneHeight * i});
        }
        const int panesTop = panesBottom - paneHeight * paneCount;
        // The splitter sits 5 pixels above the top pane, and the price area now ends at it. With
        // no panes the splitter is empty and the price area reaches the strip.
        r[kRegionSplitter] = Rect(c.left, panesTop - kSplitterHeight, c.right, panesTop);
        r[kRegionPriceArea].bottom = r[kRegionSplitter].top;
        r[kRegionPaneArea] = Rect(c.left, r[kRegionSplitter].bottom, rulerLeft, panesBottom);
    } else {
        r[kRegionSplitter] = RECT{};
    }

    const RECT& price = r[kRegionPriceArea];
    const int rows = static_cast<int>(LegendRows(m_prefs, GetTimeFrameMode()).size());
    // The legend grows up from the price area's bottom, one text row per code. If it would rise
    // above the price area, or there are no rows, it is empty and the price ruler keeps its full
    // height.
    const int legendTop = price.bottom - rows * h;
    r[kRegionOverlayLegend] =
        Rect(rulerLeft, rows > 0 && legendTop >= price.top ? legendTop : price.bottom, c.right, price.bottom);
    const int rulerBottom = r[kRegionOverlayLegend].top;
    r[kRegionPriceRuler] = Rect(rulerLeft, c.top + kHeaderHeight, c.right, rulerBottom);
    r[kRegionRulerRight] =
        Rect(c.right - Half(c.right - rulerLeft), c.top + kHeaderHeight, c.right, rulerBottom);
    r[kRegionRulerLeft] = Rect(rulerLeft, c.top + kHeaderHeight, r[kRegionRulerRight].left, rulerBottom);
}

// Returns the first region in index order from kRegionHeader whose rect holds the point, so where
// rects overlap the lower index wins; returns -1 when none does.
int CChart::RegionFromPoint(int x, int y) const {
    for (int region = kRegionHeader; region < kRegionCount; ++region) {
        if (Contains(m_rects[region], x, y)) {
            return region;
        }
    }
    return -1;
}

bool CChart::HitTestRegion(int x, int y, int region) const {
    return region >= kRegionHeader && region < kRegionCount && Contains(m_rects[region], x, y);
}

int CChart::PaneFromPoint(int x, int y) const {
    for (int i = 0; i < GetPaneCount(); ++i) {
        const IndicatorPane::Rect& rect = m_panes[i]->GetRect();
        if (Contains(Rect(rect.left, rect.top, rect.right, rect.bottom), x, y)) {
            return i;
        }
    }
    return -1;
}

// Buttons are 45 pixels wide from the strip's left, one per mode below kNinthMode, and a hidden
// custom frame takes no slot. If mode 1 is a hidden custom frame, mode 2 sits in the second slot
// at 45 to 90 pixels. An empty strip, as when the buttons are not shown, gives -1.
int CChart::HitTestTimeFrameButtons(int x, int y) const {
    const RECT& strip = m_rects[kRegionButtonStrip];
    if (strip.bottom <= strip.top) {
        return -1;
    }
    int button = 0;
    for (int mode = 0; mode < kNinthMode; ++mode) {
        if (mode < kCustomFrames && !m_customShown[mode]) {
            continue;
        }
        const int left = strip.left + kTimeFrameButtonWidth * button;
        if (Contains(Rect(left, strip.top, left + kTimeFrameButtonWidth, strip.bottom), x, y)) {
            return mode;
        }
        ++button;
    }
    return -1;
}

// Each entry j has a label row in the price ruler's columns, from rect.bottom - (j + 2) * h to
// rect.bottom - (j + 1) * h. With a pane bottom of 250 and h = 12, entry 0 covers 226 to 238. A
// hit elsewhere in the pane's height gives entry -1, and the first matching pane wins.
bool CChart::HitTestIndicatorLabel(int x, int y, int& entry, int& pane) const {
    const int count = GetPaneCount();
    if (count == 0) {
        return false;
    }
    const int h = plat::Services::GetTextMetrics().Metrics(m_prefs.FONT_RULER_FG).height;
    const RECT& ruler = m_rects[kRegionPriceRuler];
    for (int i = 0; i < count; ++i) {
        const IndicatorPane::Rect& rect = m_panes[i]->GetRect();
        for (int j = 0; j < m_panes[i]->GetIndicatorCount(); ++j) {
            if (Contains(Rect(ruler.left, rect.bottom - (j + 2) * h, ruler.right, rect.bottom - (j + 1) * h),
                         x, y)) {
                entry = j;
                pane = i;
                return true;
            }
        }
        if (Contains(Rect(ruler.left, rect.top, ruler.right, rect.bottom), x, y)) {
            entry = -1;
            pane = i;
            return true;
        }
    }
    return false;
}

std::vector<int> CChart::OverlayLegendCodes() const {
    return LegendRows(m_prefs, GetTimeFrameMode());
}

bool CChart::HitTestOverlayLegend(int x, int y, int& code) const {
    const RECT& legend = m_rects[kRegionOverlayLegend];
    if (Contains(legend, x, y)) {
        const int h = plat::Services::GetTextMetrics().Metrics(m_prefs.FONT_RULER_FG).height;
        const std::vector<int> rows = LegendRows(m_prefs, GetTimeFrameMode());
        // Row k spans h pixels upward from legend.bottom - k * h: with a bottom of 200 and h = 12,
        // y from 188 to 199 is row 0.
        for (std::size_t k = 0; k < rows.size(); ++k) {
            const int rowBottom = legend.bottom - static_cast<int>(k) * h;
            if (y < rowBottom && y >= rowBottom - h) {
                code = rows[k];
                return true;
            }
        }
        return false;
    }
    const RECT& zones = m_rects[kRegionTimeZoneStrip];
    // The area right of the time-zone strip, up to the ruler's right edge, reports
    // kTimeZoneLegend; without the strip this area is the corner beside the time axis.
    if (Contains(Rect(zones.right, zones.top, m_rects[kRegionPriceRuler].right, zones.bottom), x, y)) {
        code = kTimeZoneLegend;
        return true;
    }
    return false;
}

bool CChart::SetPaneSplitFromY(int /*x*/, int y) {
    if (GetPaneCount() == 0) {
        return false;
    }
    // The offset is measured from the header's height, not its bottom; total runs from the price
    // area's top to the upper time axis.
    const int offset = y - (m_rects[kRegionHeader].bottom - m_rects[kRegionHeader].top);
    const int total = m_rects[kRegionTimeAxisUpper].top - m_rects[kRegionPriceArea].top;
    if (offset < 0 || total <= 0 || offset > total) {
        return false;
    }
    // Integer division first rounds the share down to a whole percent: an offset of 60 out of 240
    // gives 25, so the panes get 0.75. A point outside 0 to total leaves the fraction unchanged
    // and returns false.
    m_indicatorFraction = (100 - offset * 100 / total) / 100.0;
    return true;
}
