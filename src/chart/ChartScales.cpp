// The chart's price and time scales: pixel conversions, the visible price
// range, scrolling, bar spacing and zoom, change values and session hours.
#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

#include "chart/CChart.h"
#include "chart/ChartDocument.h"
#include "chart/ChartPixels.h"
#include "marketdata/DrawnData.h"
#include "marketdata/PriceRecord.h"

namespace {

// ChangeBarSpacing clamps to these bounds; Spacing lifts any stored value below the minimum, so
// the scales never divide by zero.
constexpr int kMinBarSpacing = 1;
constexpr int kMaxBarSpacing = 70;

// A computed coordinate as a pixel; values beyond the screen's range (a
// price far off the scale) are held at a distant pixel rather than
// overflowing.
int ScalePixel(double value) {
    constexpr double kFar = 1e9;
    // NaN passes through std::clamp unchanged and converting it to int is undefined, so it maps to
    // 0; for other values the clamp keeps the result within int.
    if (std::isnan(value)) {
        return 0;
    }
    return static_cast<int>(std::trunc(std::clamp(value, -kFar, kFar)));
}

// Uses the smoothed high for Heikin-Ashi, else the ask high when the record has one, else the
// trade high; BarLow mirrors this with the bid low.
double BarHigh(const PriceRecord& bar, bool heikinAshi) {
    if (heikinAshi) {
        return bar.GetField(PriceField::kSmoothedHigh);
    }
    return bar.GetField(bar.Has(PriceField::kAskHigh) ? PriceField::kAskHigh : PriceField::kTradeHigh);
}

double BarLow(const PriceRecord& bar, bool heikinAshi) {
    if (heikinAshi) {
        return bar.GetField(PriceField::kSmoothedLow);
    }
    return bar.GetField(bar.Has(PriceField::kBidLow) ? PriceField::kBidLow : PriceField::kTradeLow);
}

double BarClose(const PriceRecord& bar, bool heikinAshi) {
    return bar.GetField(heikinAshi ? PriceField::kSmoothedClose : PriceField::kTradeClose);
}

int HourOf(const plat::OleDate& date) {
    // An invalid date gives -1, which every session test below reads as outside its hours.
    return date.IsValid() ? date.GetHour() : -1;
}

}  // namespace

int CChart::ModeIndex() const {
    const int mode = GetTimeFrameMode();
    // An out-of-range mode reads as 0, so per-mode array indexes stay within 0 to kModes - 1.
    return mode >= 0 && mode < kModes ? mode : 0;
}

double CChart::MarginPixels(double percent) const {
    const RECT& price = m_rects[kRegionPriceArea];
    // Truncated to whole pixels: 5% of 410 is 20.5, which gives 20.
    return std::trunc((price.bottom - price.top) * percent / 100);
}

int CChart::GetBarSpacingValue() const {
    return m_prefs.VAL_CHART_TIC_WIDTHS[ModeIndex()];
}

// The spacing the scales divide and step by: a mode whose stored spacing is
// below one pixel (the ninth mode keeps 0) is laid out one pixel per bar.
int CChart::Spacing() const {
    return std::max(kMinBarSpacing, GetBarSpacingValue());
}

// --- Prices.

int CChart::PriceToY(double price) const {
    // Y grows downward from the top margin line, by m_priceScale pixels for each unit below the
    // range top, plus the vertical scroll: with top 110, scale 36, base 20 and no scroll, price
    // 100 lands at 380.
    const RECT& area = m_rects[kRegionPriceArea];
    const double base = area.top + (area.bottom - area.top) * m_prefs.FLT_CHART_MARGINS[0] / 100.0;
    const double value = m_prefs.BOOL_CHART_SCALE_LOG[ModeIndex()] ? std::log2(price) : price;
    return ScalePixel((m_priceTop - value) * m_priceScale + base + m_scrollY);
}

// The cache is filled first if it is stale, and a zero scale reads as 1; with top 110, scale 36
// and base 20, y 380 gives 100, which is raised with exp2 on a log scale.
double CChart::YToPrice(int /*x*/, int y) {
    if (!m_priceRangeCached) {
        double top = 0.0;
        double bottom = 0.0;
        double scale = 0.0;
        GetVisiblePriceRange(top, bottom, scale, false);
    }
    const double base = m_rects[kRegionPriceArea].top + MarginPixels(m_prefs.FLT_CHART_MARGINS[0]);
    const double scale = m_priceScale != 0.0 ? m_priceScale : 1.0;
    const double value = m_priceTop - (y - base) / scale;
    return m_prefs.BOOL_CHART_SCALE_LOG[ModeIndex()] ? std::exp2(value) : value;
}

// Scans the bars that fit the price area from its left edge for the highest high and lowest low,
// then sets pixels per unit from the usable height. The result is cached until a forced call or an
// invalidation. With no bars, the cache is marked valid and nothing else changes.
void CChart::GetVisiblePriceRange(double& top, double& bottom, double& scale, bool force) {
    const auto series = GetChartData();
    if (!series || series->GetBarCount() == 0) {
        m_priceRangeCached = true;
        return;
    }
    if (m_priceRangeCached && !force) {
        top = m_priceTop;
        bottom = m_priceBottom;
        scale = m_priceScale;
        return;
    }
    const RECT& area = m_rects[kRegionPriceArea];
    const double yTop = area.top + MarginPixels(m_prefs.FLT_CHART_MARGINS[0]);
    const double yBottom = area.bottom - MarginPixels(m_prefs.FLT_CHART_MARGINS[1]);
    const bool heikinAshi = series->IsHeikinAshi();
    const int spacing = Spacing();
    double max = 0.0;
    double min = FLT_MAX;
    const auto take = [&](const PriceRecord& bar) {
        max = std::max(max, BarHigh(bar, heikinAshi));
        min = std::min(min, BarLow(bar, heikinAshi));
    };
    // From the bar of the first slot rightward, one bar per slot.
    const auto walk = [&](PriceRecord bar, int x) {
        // The starting bar is always taken; after it, one bar is taken per spacing step until the
        // right edge or the end of the series.
        do {
            take(bar);
            x += spacing;
        } while (x < area.right && series->MoveNext(bar));
    };

    // Starts at the bar dated at the left edge; failing that, at the first bar when the edge lies
    // before the last one; otherwise only the last bar counts, so a chart scrolled past its end
    // still has a range.
    const plat::OleDate leftDate = XToBar(area.left);
    PriceRecord bar;
    if (series->SeekDate(leftDate, bar)) {
        walk(bar, area.left);
    } else if (leftDate.Raw() < series->GetLastDate().Raw()) {
        series->MoveFirst(bar);
        const int x = TimeToX(plat::OleDate(bar.GetDate()));
        if (x < area.right) {
            walk(bar, x);
        } else {
            take(bar);
        }
    } else {
        series->MoveLast(bar);
        take(bar);
    }

    if (m_prefs.BOOL_CHART_SCALE_LOG[ModeIndex()]) {
        max = max > 0.0 ? std::log2(max) : 0.0;
        min = min > 0.0 ? std::log2(min) : max;
    }
    double range = max - min;
    // The negated test also catches NaN and the log case where a non-positive low fell back to the
    // top: a flat range becomes 1.
    if (!(range > 0.0)) {
        range = 1.0;
    }
    m_priceTop = max;
    m_priceBottom = min;
    m_priceScale = (yBottom - yTop) / range;
    m_priceRangeCached = true;
    top = m_priceTop;
    bottom = m_priceBottom;
    scale = m_priceScale;
}

// --- Times.

int CChart::TimeToX(const plat::OleDate& date) {
    // Bars run leftward from the area's right edge plus the scroll, with the last bar at the edge
    // less Half(spacing): with spacing 6 and 100 bars, index 97 sits 12 pixels left of the last
    // bar.
    const int right = m_rects[kRegionPriceArea].right + m_scrollX;
    const int spacing = Spacing();
    const auto series = GetChartData();
    if (!series) {
        return right - Half(spacing);
    }
    const int slots = series->GetBarIndex(date) - (series->GetBarCount() - 1);
    return ScalePixel(right + static_cast<double>(slots) * spacing - Half(spacing));
}

int CChart::BarIndexAtX(int x) {
    const auto series = GetChartData();
    const int count = series ? series->GetBarCount() : 0;
    const int spacing = Spacing();
    const int right = m_rects[kRegionPriceArea].right + m_scrollX;
    // Counts whole slots from the edge, truncated, then steps the index so x lies in (edge -
    // spacing, edge]: with edge 800, spacing 6, 100 bars and x 785, this gives slots 2, edge 788,
    // index 97.
    const int slots = static_cast<int>(std::trunc(static_cast<double>(right - x) / spacing));
    long long edge = right - static_cast<long long>(slots) * spacing;
    int index = count - slots - 1;
    if (index >= 0 && index < count) {
        while (edge - spacing >= x) {
            edge -= spacing;
            --index;
        }
    } else {
        // Outside the bars, the result can be below 0 or at count and beyond; ChangeAt reads such
        // an index as the last bar.
        while (edge < x) {
            edge += spacing;
            ++index;
        }
    }
    return index;
}

plat::OleDate CChart::XToBar(int x) {
    const int index = BarIndexAtX(x);
    const auto series = GetChartData();
    return series ? series->GetBarDate(index) : plat::OleDate(0.0, plat::OleStatus::Invalid);
}

plat::OleDate CChart::GetBarDate(int index) {
    const auto series = GetChartData();
    return series ? series->GetBarDate(index) : plat::OleDate(0.0, plat::OleStatus::Invalid);
}

// --- Scrolling.

void CChart::ScrollBarsRight(int pixels) {
    // -1 uses the stored spacing, not Spacing(), so a mode that stores 0 does not scroll.
    m_scrollX += pixels == -1 ? GetBarSpacingValue() : pixels;
}

void CChart::ScrollBarsLeft(int pixels) {
    m_scrollX -= pixels == -1 ? GetBarSpacingValue() : pixels;
}

void CChart::ShiftPriceRange(int pixels, int direction) {
    if (m_priceScale == 0.0) {
        m_priceScale = 1.0;
    }
    // -1 means trunc(scale) pixels, about one unit: at scale 36 this shifts by 1.0, while 18
    // pixels shift by 0.5; both ends move alike, so the scale holds.
    const int step = pixels == -1 ? static_cast<int>(std::trunc(m_priceScale)) : pixels;
    const auto shift = static_cast<float>(step / m_priceScale);
    m_priceTop += direction * shift;
    m_priceBottom += direction * shift;
}

void CChart::ScrollPriceUp(int pixels) {
    ShiftPriceRange(pixels, +1);
}

void CChart::ScrollPriceDown(int pixels) {
    ShiftPriceRange(pixels, -1);
}

void CChart::ScrollToTime(const plat::OleDate& date) {
    const RECT& area = m_rects[kRegionPriceArea];
    const int x = TimeToX(date);
    const int width = area.right - area.left;
    // Puts the slot the right-margin percentage in from the right edge: width 800, margin 10% and
    // a slot at 700 give a distance of 20, scrolled right.
    const int distance =
        area.right - x - static_cast<int>(std::trunc(width * m_prefs.FLT_CHART_MARGINS[2] / 100.0));
    if (distance > 0) {
        ScrollBarsRight(distance);
    } else {
        ScrollBarsLeft(-distance);
    }
    m_prefs.BOOL_CHART_SCALE_AUTO = true;
}

// --- Bar spacing and zoom.

void CChart::SetBarSpacing(int spacing) {
    m_prefs.VAL_CHART_TIC_WIDTHS[ModeIndex()] = spacing;
    RefreshViews();
}

void CChart::ChangeBarSpacing(int delta) {
    const int old = GetBarSpacingValue();
    // After the clamp, the scroll moves by the spacing change once per slot from the last record
    // to the end of the series (1 by default): going from 6 to 7 adds 1.
    const int spacing = std::clamp(old + delta, kMinBarSpacing, kMaxBarSpacing);
    m_prefs.VAL_CHART_TIC_WIDTHS[ModeIndex()] = spacing;
    int lastSlots = 1;
    if (const auto series = GetChartData()) {
        PriceRecord last;
        if (series->MoveLast(last) >= 0) {
            lastSlots = series->GetBarCount() - series->GetBarIndex(plat::OleDate(last.GetDate()));
        }
    }
    m_scrollX += lastSlots * (spacing - old);
}

void CChart::ResetBarSpacing() {
    // The spacing new charts take: the user's chart preferences over the factory's.
    chart::ChartPreferences saved = m_prefs;
    saved.ResetToDefaults(true, true);
    m_prefs.VAL_CHART_TIC_WIDTHS[ModeIndex()] = saved.VAL_CHART_TIC_WIDTHS[ModeIndex()];
    // A new spacing changes which bars fit, so the view returns to the end and the range is
    // recomputed.
    m_scrollToEnd = true;
    InvalidatePriceRange();
    RefreshViews();
}

void CChart::DragZoomIn(int x, int /*y*/, bool force) {
    // Steps only when the distance from the press point is a multiple of 3 (0 included), unless
    // forced; the lists are invalidated either way.
    if (force || std::abs(m_pressPoint.x - x) % 3 == 0) {
        ChangeBarSpacing(+1);
    }
    InvalidateGLList_VertRuling();
    InvalidateGLList_PriceBars();
}

void CChart::DragZoomOut(int x, int /*y*/, bool force) {
    if (force || std::abs(m_pressPoint.x - x) % 3 == 0) {
        ChangeBarSpacing(-1);
    }
    InvalidateGLList_VertRuling();
    InvalidateGLList_PriceBars();
}

// The range grows or shrinks by whole pixels of the scale at the press point:
// one pixel is 1 / scale in the scale's own unit, linear or logarithmic.
void CChart::ResizePriceRange(int pixels, int direction) {
    const int steps = pixels == -1 ? 1 : pixels;
    if (!m_priceRangeCached) {
        double top = 0.0;
        double bottom = 0.0;
        double scale = 0.0;
        GetVisiblePriceRange(top, bottom, scale, false);
    }
    const double pixel = m_priceScale != 0.0 ? std::abs(1.0 / m_priceScale) : 1.0;
    const double step = steps * pixel * direction;
    // With top 110, bottom 100 and scale 36, widening by 18 pixels gives a step of 0.5, a range of
    // 99.5 to 110.5 and a scale of height / 11; a range narrowed to zero or below divides by 1.
    const double top = m_priceTop + step;
    const double bottom = m_priceBottom - step;
    const RECT& area = m_rects[kRegionPriceArea];
    const double height = (area.bottom - MarginPixels(m_prefs.FLT_CHART_MARGINS[1])) -
                          (area.top + MarginPixels(m_prefs.FLT_CHART_MARGINS[0]));
    const double range = top - bottom;
    m_priceScale = height / (range > 0.0 ? range : 1.0);
    m_priceTop = top;
    m_priceBottom = bottom;
}

void CChart::NarrowPriceRange(int pixels) {
    ResizePriceRange(pixels, -1);
}

void CChart::WidenPriceRange(int pixels) {
    ResizePriceRange(pixels, +1);
}

// --- Change values.

bool CChart::ChangeAt(int index, double& last, double& previous) {
    // An index outside the bars means the last bar; index 0, or fewer than two bars, returns false
    // and leaves the outputs untouched.
    const auto series = GetChartData();
    if (!series) {
        return false;
    }
    const bool heikinAshi = series->IsHeikinAshi();
    const TRAPI::LockedBars bars = series->LockBars();
    const int count = static_cast<int>(bars.size());
    if (index < 0 || index >= count) {
        index = count - 1;
    }
    if (index < 1) {
        return false;
    }
    last = BarClose(bars[static_cast<std::size_t>(index)], heikinAshi);
    previous = BarClose(bars[static_cast<std::size_t>(index) - 1], heikinAshi);
    return true;
}

namespace {

double PercentChange(double last, double previous) {
    // A zero previous close gives 0; a move from 50 to 51 gives 2.
    return previous != 0.0 ? (last - previous) / previous * 100 : 0.0;
}

}  // namespace

double CChart::GetLastNetChange() {
    double last = 0.0;
    double previous = 0.0;
    return ChangeAt(-1, last, previous) ? last - previous : 0.0;
}

double CChart::GetLastPercentChange() {
    double last = 0.0;
    double previous = 0.0;
    return ChangeAt(-1, last, previous) ? PercentChange(last, previous) : 0.0;
}

double CChart::GetNetChangeAtX(int x) {
    double last = 0.0;
    double previous = 0.0;
    return ChangeAt(BarIndexAtX(x), last, previous) ? last - previous : 0.0;
}

double CChart::GetPercentChangeAtX(int x) {
    double last = 0.0;
    double previous = 0.0;
    return ChangeAt(BarIndexAtX(x), last, previous) ? PercentChange(last, previous) : 0.0;
}

// --- Session hours.

bool CChart::InSessionHours1(const plat::OleDate& date) {
    // Windows 1 and 2 wrap past midnight (23:00 to 07:59 and 21:00 to 05:59); windows 3 and 4 do
    // not (12:00 to 20:59 and 07:00 to 15:59).
    const int hour = HourOf(date);
    return hour >= 0 && (hour <= 7 || hour >= 23);
}

bool CChart::InSessionHours2(const plat::OleDate& date) {
    const int hour = HourOf(date);
    return hour >= 0 && (hour <= 5 || hour >= 21);
}

bool CChart::InSessionHours3(const plat::OleDate& date) {
    const int hour = HourOf(date);
    return hour >= 12 && hour <= 20;
}

bool CChart::InSessionHours4(const plat::OleDate& date) {
    const int hour = HourOf(date);
    return hour >= 7 && hour <= 15;
}
