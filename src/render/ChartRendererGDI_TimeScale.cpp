// The time strip under the chart: its background, the right-margin marker,
// the ticks and labels of months, weeks, days, bar counts and hours, and the
// vertical ruling through the price area at the grid period's marks.
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "foundation/TimeZones.h"
#include "marketdata/DrawnData.h"
#include "platform/StrFormat.h"
#include "render/CanvasStateScope.h"
#include "render/ChartPriceScale.h"
#include "render/ChartRendererGDI.h"
#include "render/PeriodMarks.h"
#include "render/PixelGuard.h"
#include "render/RulerPens.h"
#include "render/TimeFrameModes.h"
#include "render/TimeScaleMarks.h"
#include "trading/TradingApi.h"

namespace {

// What the walk needs from the chart, read once.
struct WalkInput {
    render::TimeScaleRules rules;
    int priceLeft = 0;
    int priceRight = 0;
    long long scrollX = 0;
    long long barCount = 0;
    bool overnight = false;
    std::string zone;  // empty: times as the series holds them
};

// The visible slots from the one holding the price area's left edge to the
// area's right edge, each with its time as the scale shows it. Slot centres
// lie on the grid of the bars' centres (the chart's TimeToX), so the slot at
// x shows bar N - 1 - (last centre - x) / s and its time is that bar's date,
// extrapolated beyond the data, as the chart's XToBar gives it; the series
// is asked for each date directly rather than through the chart per slot.
std::vector<render::TimeSlot> VisibleSlots(CChart& chart, TRAPI::DrawnData& series, const WalkInput& in) {
    std::vector<render::TimeSlot> slots;
    const int s = in.rules.spacing;
    const long long lastCentre = in.priceRight + in.scrollX - s / 2;
    long long x = chart.TimeToX(chart.XToBar(in.priceLeft));
    // The centre of the slot holding the left edge lies within a slot of
    // it; a far answer (an outside date the series cannot place) is brought
    // back to the first slot centre at or left of the edge.
    if (x < in.priceLeft - s || x > in.priceLeft + s) {
        x = lastCentre - ((lastCentre - in.priceLeft) / s + 1) * s;
    }
    // Onto the grid of centres, rounding down.
    const long long back = lastCentre - x;
    const long long slotsBack = back >= 0 ? (back + s - 1) / s : -((-back) / s);
    x = lastCentre - slotsBack * s;
    long long index = in.barCount - 1 - slotsBack;
    slots.reserve(static_cast<std::size_t>(std::max<long long>(0, (in.priceRight - x) / s + 1)));
    for (; x < in.priceRight; x += s, ++index) {
        plat::OleDate time(0.0, plat::OleStatus::Invalid);
        if (index >= INT_MIN && index <= INT_MAX) {
            time = series.GetBarDate(static_cast<int>(index));
        }
        if (in.rules.mode >= 0 && in.rules.mode <= render::kLastIntradayMode && !in.zone.empty()) {
            time = UtcToZoneTime(time, in.zone);
        } else if (in.rules.mode == render::kDailyMode && in.overnight && time.IsValid()) {
            time += plat::OleDateSpan(1.0);
        }
        // The bar's number: its index plus one, counting on into the margin.
        slots.push_back({static_cast<int>(x), time, index + 1});
    }
    return slots;
}

}  // namespace

void ChartRendererGDI::DrawTimeScale(int /*mouseX*/, int /*mouseY*/) {
    if (!m_chart) {
        return;
    }
    const render::CanvasStateScope state(m_target);
    const auto& prefs = m_chart->GetPreferences();
    const RECT strip = m_chart->GetRect(kRegionTimeAxis);
    m_target.FillSolidRect(strip, prefs.COLOR_RULER_BG);
    const auto series = m_chart->GetChartData();
    if (!series || series->GetBarCount() == 0) {
        return;
    }
    const RECT priceArea = m_chart->GetRect(kRegionPriceArea);
    const RECT upper = m_chart->GetRect(kRegionTimeAxisUpper);
    const RECT lower = m_chart->GetRect(kRegionTimeAxisLower);
    const COLORREF shade = render::RulerShade(prefs.COLOR_RULER_BG);

    // The divider between the two rows and the right-margin marker.
    m_target.SelectPen(render::DottedPen(shade));
    m_target.MoveTo(lower.left, lower.top);
    m_target.LineTo(lower.right, lower.top);
    DrawRightMarginMarker(strip.top);

    const plat::GdiRegion clip = plat::CreateRectRgn(strip.left, priceArea.top, strip.right, strip.bottom);
    m_target.SelectClipRgn(&clip);
    const plat::GdiPen gridPen = render::FlatPen(PS_SOLID, 1, prefs.COLOR_CHART_GRID_LINES);
    const plat::GdiPen tickPen = render::FlatPen(PS_SOLID, 1, prefs.COLOR_RULER_FG);
    m_target.SelectFont(prefs.FONT_RULER_FG);
    m_target.SetTextColor(prefs.COLOR_RULER_FG);
    m_target.SelectPen(gridPen);

    const auto mode = static_cast<std::size_t>(render::ModeIndexOf(*m_chart));
    WalkInput in;
    in.rules.mode = m_chart->GetTimeFrameMode();
    // A mode that stores no spacing (the ninth keeps 0) is laid out one
    // pixel per bar, as the chart's own conversions do; the walk must step.
    in.rules.spacing = std::max(1, m_chart->GetBarSpacingValue());
    in.rules.kind = prefs.VAL_CHART_HORZ_RULING_MODE[mode];
    in.rules.value = prefs.VAL_CHART_HORZ_RULING[mode];
    in.priceLeft = priceArea.left;
    in.priceRight = priceArea.right;
    in.scrollX = m_chart->GetScrollX();
    in.barCount = series->GetBarCount();
    if (m_api) {
        in.overnight = render::IsOvernightSession(*m_api, m_chart->GetSymbol());
        in.zone = m_api->GetDisplayTimeZone();
    }
    const render::TimeScaleMarks marks =
        render::CollectTimeMarks(VisibleSlots(*m_chart, *series, in), in.rules);

    m_target.SetBkMode(TRANSPARENT);
    const int m = in.rules.mode;
    const int k = in.rules.kind;
    const bool longFrame = m >= render::kDailyMode;
    const auto tick = [&](int x, const RECT& row) {
        m_target.SelectPen(tickPen);
        m_target.MoveTo(x, row.top);
        m_target.LineTo(x, row.bottom);
    };
    const auto ruling = [&](int x) {
        m_target.SelectPen(gridPen);
        m_target.MoveTo(x, priceArea.top);
        m_target.LineTo(x, priceArea.bottom);
    };
    const auto label = [&](const std::string& text, RECT rect) {
        m_target.DrawText(text, rect, DT_LEFT | DT_TOP | DT_SINGLELINE);
    };

    if ((m >= render::kDailyMode && m <= render::kMonthlyMode) || k == render::kGridMonthly) {
        const auto rects = render::MarkLabelRects(marks.months, lower.top, lower.bottom, lower.right);
        for (std::size_t i = 0; i < marks.months.size(); ++i) {
            if (k == render::kGridMonthly) {
                ruling(marks.months[i].x);
            }
            if (m >= render::kDailyMode && m <= render::kMonthlyMode) {
                tick(marks.months[i].x, lower);
                label(render::MonthMarkLabel(marks.months[i].value), rects[i]);
            }
        }
    }
    const int twoDigits = m_target.GetTextExtent("88").cx;
    if (k == render::kGridWeekly) {
        const auto rects = render::MarkLabelRects(marks.weeks, upper.top, upper.bottom, upper.right);
        for (std::size_t i = 0; i < marks.weeks.size(); ++i) {
            tick(marks.weeks[i].x, upper);
            ruling(marks.weeks[i].x);
            if (twoDigits < rects[i].right - rects[i].left) {
                label(plat::StrFormat("%d", marks.weeks[i].value), rects[i]);
            }
        }
    }
    if (k == render::kGridDaily || !longFrame) {
        const RECT& row = longFrame ? upper : lower;
        const auto rects = render::MarkLabelRects(marks.days, row.top, row.bottom, upper.right);
        for (std::size_t i = 0; i < marks.days.size(); ++i) {
            tick(marks.days[i].x, row);
            label(longFrame ? plat::StrFormat("%d", marks.days[i].value % 100)
                            : render::IntradayDateLabel(marks.days[i].value),
                  rects[i]);
            if (k == render::kGridDaily) {
                ruling(marks.days[i].x);
            }
        }
    }
    if (k == render::kGridPeriodic) {
        const auto rects = render::MarkLabelRects(marks.barCounts, upper.top, upper.bottom, upper.right);
        for (std::size_t i = 0; i < marks.barCounts.size(); ++i) {
            tick(marks.barCounts[i].x, upper);
            ruling(marks.barCounts[i].x);
            label(render::BarCountLabel(marks.barCounts[i].value, m), rects[i]);
        }
    }
    if (!longFrame && k == render::kGridHourly) {
        const auto rects = render::MarkLabelRects(marks.hours, upper.top, upper.bottom, upper.right);
        for (std::size_t i = 0; i < marks.hours.size(); ++i) {
            tick(marks.hours[i].x, upper);
            ruling(marks.hours[i].x);
            label(render::ClockLabel(marks.hours[i].value / 100, marks.hours[i].value % 100), rects[i]);
        }
    }
    if (k == render::kGridYearly) {
        for (const render::TimeMark& mark : marks.years) {
            ruling(mark.x);
        }
    }
}
