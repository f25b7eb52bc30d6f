/*
 * Builds the day calculator's figure: a horizontal span at the first point's height with end
 * ticks. When labels are on, it adds a count text above the span and a span text below it. The
 * chart's times at the two x positions feed both texts, and the scene's span counter supplies the
 * highs and lows.
 */
#include "render/DayCalculatorFigures.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "chart/tools/DrawingTool.h"
#include "platform/StrFormat.h"
#include "render/TimeFrameModes.h"

namespace render {
namespace {

// Half a second, so that a span a hair short of a whole minute counts it.
constexpr double kHalfSecond = 1.0 / 172800.0;

}  // namespace

std::string DaySpanText(double days, int timeFrameMode, int frameMinutes) {
    // The half second takes the sign of the span, so truncation rounds a near-whole minute away
    // from zero.
    const double e = days >= 0.0 ? kHalfSecond : -kHalfSecond;
    if (timeFrameMode >= kDailyMode) {
        return plat::StrFormat("%d Actual Days", static_cast<int>(std::trunc(days + e)));
    }
    const long long minutes = static_cast<long long>(std::trunc((days + e) * 1440.0));
    const long long shown = std::llabs(minutes);
    // Whole days are dropped, and the sign shows only in the periods. A span of 1.5 days gives
    // 12:00, and with 15-minute frames it gives 144 periods.
    const std::string clock = plat::StrFormat("%02lld:%02lld", shown / 60 % 24, shown % 60);
    if (frameMinutes <= 0) {
        return clock + " (n/a Periods)";
    }
    return plat::StrFormat("%s (%lld Periods)", clock.c_str(), minutes / frameMinutes);
}

std::string DayCountText(const BarSpanCounts& counts, int timeFrameMode) {
    std::string text;
    if (timeFrameMode == kMonthlyMode) {
        text = plat::StrFormat("%d Months", counts.periods);
    } else if (timeFrameMode == kWeeklyMode) {
        text = plat::StrFormat("%d Weeks", counts.periods);
    }
    // Other modes add no prefix, so the text can start with a space or be empty.
    if (counts.higher > 0) {
        text += plat::StrFormat(" %d Higher", counts.higher);
    }
    if (counts.lower > 0) {
        text += plat::StrFormat(" %d Lower", counts.lower);
    }
    return text;
}

std::optional<ToolFigure> DayCalculatorFigure(const DrawingTool& tool, std::span<const POINT> points,
                                              const ToolScene& scene) {
    if (points.size() < 2) {
        return std::nullopt;
    }
    const DrawingToolSettings& settings = tool.Settings();
    const LOGPEN& pen = settings.linePen;
    const POINT p0 = points[0];
    const POINT p1 = points[1];
    ToolFigure figure;
    // The second point keeps only its x, so the span stays level whatever the drag's height.
    figure.screenPoints = {p0, POINT{p1.x, p0.y}};
    if (tool.IsSelected()) {
        for (const POINT& point : figure.screenPoints) {
            figure.AddHandle(point, pen.lopnColor);
        }
    }
    // The two ticks reach 5 pixels above and below the line.
    for (const auto& [from, to] :
         {std::pair{POINT{p0.x, p0.y - 5}, POINT{p0.x, p0.y + 5}}, std::pair{p0, POINT{p1.x, p0.y}},
          std::pair{POINT{p1.x, p0.y - 5}, POINT{p1.x, p0.y + 5}}}) {
        figure.AddLine(from, to, pen);
        figure.items.back().plainPen = true;
    }
    if (!tool.HasFlag(ToolFlag::kLabels)) {
        return figure;
    }
    const int h = scene.extent("Mg").cy;
    const int mid = p0.x + (p1.x - p0.x) / 2;
    const plat::OleDate t0 = scene.chart.XToBar(p0.x);
    const plat::OleDate t1 = scene.chart.XToBar(p1.x);
    const bool leftFirst = p0.x <= p1.x;
    // The span counter always receives the earlier x's time first; without a counter the counts
    // are zero.
    const BarSpanCounts counts =
        scene.spanCounts ? scene.spanCounts(leftFirst ? t0 : t1, leftFirst ? t1 : t0) : BarSpanCounts{};
    std::string upper = DayCountText(counts, scene.timeFrameMode);
    const int cu = scene.extent(upper).cx;
    // The box is twice the text's width, centred on mid, and ends 5 pixels above the line.
    figure.AddLabel(std::move(upper), RECT{mid - cu, p0.y - 5 - h, mid + cu, p0.y - 5},
                    DT_SINGLELINE | DT_BOTTOM | DT_CENTER, settings.textColor);
    // This is always the right point's time less the left point's.
    const double days = leftFirst ? t1.Raw() - t0.Raw() : t0.Raw() - t1.Raw();
    std::string lower = DaySpanText(days, scene.timeFrameMode, scene.frameMinutes);
    const int cl = scene.extent(lower).cx;
    figure.AddLabel(std::move(lower), RECT{mid - cl, p0.y + 5, mid + cl, p0.y + 5 + h},
                    DT_SINGLELINE | DT_CENTER, settings.textColor);
    return figure;
}

}  // namespace render
