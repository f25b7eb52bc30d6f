/*
 * Fixed level tables and pure rules that both renderers share. These cover which sets a time-frame
 * mode shows, which legend lines appear, which bar a set reads, the label texts, and how a line
 * breaks around its label. A time-frame mode outside 0..kDailyMode gives no plan and no legend
 * lines.
 */
#include "render/PivotLevels.h"

#include <algorithm>

#include "platform/StrFormat.h"
#include "render/PriceTextDecimals.h"
#include "render/TimeFrameModes.h"

namespace render {
namespace {

constexpr int kPivotFallbackDecimals = 2;
constexpr int kLabelMargin = 4;
constexpr int kLineEndMargin = 3;

// clang-format off
constexpr std::array<PivotLevel, kPivotLevelCount> kDrawingOrder{{
    {"PP", 0, 7, 2}, {"S1", 1, 8, 3}, {"R1", 2, 6, 1}, {"S2", 3, 9, 4},
    {"R2", 4, 5, 0}, {"S3", 5, 10, 5}, {"R3", 6, 11, 6},
}};
// Each row holds name, series offset, show param and pen param. The legend order reuses these rows
// as R3, R2, R1, PP, S1, S2, S3.
constexpr std::array<PivotLevel, kPivotLevelCount> kLegendOrder{{
    kDrawingOrder[6], kDrawingOrder[4], kDrawingOrder[2], kDrawingOrder[0],
    kDrawingOrder[1], kDrawingOrder[3], kDrawingOrder[5],
}};
// clang-format on

int Decimals(int decimals) {
    // Negative decimals fall back to 2; larger ones are capped.
    return decimals < 0 ? kPivotFallbackDecimals : std::min(decimals, kMostPriceDecimals);
}

const char* Prefix(PivotSet set) {
    switch (set) {
        case PivotSet::Weekly:
            return "W";
        case PivotSet::Monthly:
            return "M";
        default:
            return "";
    }
}

}  // namespace

const std::array<PivotLevel, kPivotLevelCount>& PivotLevelsInDrawingOrder() {
    return kDrawingOrder;
}

const std::array<PivotLevel, kPivotLevelCount>& PivotLevelsInLegendOrder() {
    return kLegendOrder;
}

PivotPlan PivotPlanOf(int timeFrameMode, const PivotFlags& flags, bool openGl) {
    PivotPlan plan;
    if (timeFrameMode < 0 || timeFrameMode > kDailyMode) {
        return plan;
    }
    // On the daily mode the daily flag drives the projection instead of adding a Daily set. On an
    // intraday mode with every flag on, GDI gets Daily, Weekly and Monthly, while OpenGL gets
    // Daily only.
    if (timeFrameMode == kDailyMode) {
        plan.projection = flags.daily;
    } else {
        plan.projection = flags.intraday;
        if (flags.daily) {
            plan.sets.push_back(PivotSet::Daily);
        }
        if (openGl) {
            return plan;
        }
    }
    if (flags.weekly) {
        plan.sets.push_back(PivotSet::Weekly);
    }
    if (flags.monthly) {
        plan.sets.push_back(PivotSet::Monthly);
    }
    return plan;
}

std::vector<PivotLegendLine> PivotLegendLinesOf(int timeFrameMode, const PivotFlags& flags, bool openGl) {
    std::vector<PivotLegendLine> lines;
    if (timeFrameMode < 0 || timeFrameMode > kDailyMode) {
        return lines;
    }
    const bool intraday = timeFrameMode < kDailyMode;
    if (flags.intraday && intraday) {
        lines.push_back({"Intraday Pivot Points: ", PivotSet::ChartPeriod, false});
    }
    if (flags.daily) {
        // On intraday modes the daily line searches the Daily set's bar; on the daily mode the
        // chart-period set shows the last drawn bar's levels.
        lines.push_back(intraday ? PivotLegendLine{"Daily Pivot Points: ", PivotSet::Daily, true}
                                 : PivotLegendLine{"Daily Pivot Points: ", PivotSet::ChartPeriod, false});
    }
    if (!openGl || !intraday) {
        if (flags.weekly) {
            lines.push_back({"Weekly Pivot Points: ", PivotSet::Weekly, true});
        }
        if (flags.monthly) {
            lines.push_back({"Monthly Pivot Points: ", PivotSet::Monthly, true});
        }
    }
    return lines;
}

int PivotSetBar(int start, const std::function<double(int bar)>& pivotPoint) {
    // Start 10, pivot points 0 at bars 10 and 9 and 5 at bar 8, returns 8. NaN is never above 0,
    // so it is skipped too.
    for (int bar = start; bar >= 0; --bar) {
        if (pivotPoint(bar) > 0.0) {
            return bar;
        }
    }
    return start;
}

std::string PivotLabelText(PivotSet set, const PivotLevel& level, double value, int decimals, bool prefixed) {
    // "%4.*f" pads to at least four characters; a prefixed weekly PP of 1.5 at 2 decimals reads
    // "WPP:1.50".
    return plat::StrFormat("%s%s:%4.*f", prefixed ? Prefix(set) : "", level.name, Decimals(decimals), value);
}

std::string PivotLegendText(PivotSet set, const PivotLevel& level, double value, int decimals) {
    return plat::StrFormat("[%s%s: %4.*f] ", Prefix(set), level.name, Decimals(decimals), value);
}

int PivotLabelGap(PivotSet set, const PivotLevel& level) {
    const bool pivotPoint = level.offset == 0;
    return pivotPoint && (set == PivotSet::Daily || set == PivotSet::Weekly) ? 2 : 3;
}

PivotLevelLine PlacePivotLevel(int lineStart, int right, int y, SIZE label, int gap) {
    PivotLevelLine line;
    // Right 500, label 40×12, y 100, start 100, gap 3 give label left 456, top 94, and runs
    // 100..453 and 496..497. With the label's left at or before the start, a single run crosses
    // its place and the label stays hidden.
    const int left = right - static_cast<int>(label.cx) - kLabelMargin;
    const int end = right - kLineEndMargin;
    line.labelLeft = left;
    line.labelTop = y - static_cast<int>(label.cy) / 2;
    if (left > lineStart) {
        line.labelShown = true;
        line.runs[0] = {lineStart, left - gap};
        line.runs[1] = {left + static_cast<int>(label.cx), end};
        line.runCount = 2;
    } else {
        line.runs[0] = {lineStart, end};
        line.runCount = 1;
    }
    return line;
}

}  // namespace render
