/*
 * Builds the COT pane as a ToolFigure, either as histograms per report or as polylines across the
 * reports, plus an open-interest line. The indicator data gives the pens, and a pen whose style is
 * not PS_NULL marks its group as shown. ScanCotReports first finds the extremes of the reports in
 * view, and CotGeometry derives the rows from them. WalkCotReports then calls back once per report
 * with its bar, x and a slot count, and the callback either adds fills and segments directly or
 * appends points that become polylines after the walk. The GDI and OpenGL views differ in where
 * the walk starts, in the rows used, and in how the slots are laid out.
 */
#include "render/CotPaneFigure.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "chart/CChart.h"
#include "marketdata/BaseData.h"
#include "marketdata/DrawnData.h"
#include "render/ChartFrameMath.h"
#include "render/PaneGdiDrawing.h"
#include "render/PaneIndicatorData.h"
#include "render/PixelGuard.h"
#include "render/SeasonalWalk.h"
#include "render/TimeFrameModes.h"
#include "trading/TradingApi.h"

namespace render {
namespace {

constexpr int kOpenInterestPen = 3;
constexpr int kBlockParam = 1;
constexpr int kShadePercentParam = 2;
constexpr int kShadingParam = 0;

// The symbol's reports, copied under its data set's lock; none when the
// symbol has no data set (drawing never makes one).
CotReportMap SymbolReports(TRAPI::TradingApi* api, const std::string& symbol) {
    const std::shared_ptr<TRAPI::BaseData> set = api ? api->FindSymbolData(symbol, false) : nullptr;
    return set ? set->GetCotRecords() : CotReportMap{};
}

// The slot between two rows, whichever lies lower; nothing where a
// coordinate makes no pixel.
void AddFill(ToolFigure& figure, double left, double right, double y1, double y2, COLORREF color) {
    const std::optional<int> l = ToPixel(left);
    const std::optional<int> r = ToPixel(right);
    const std::optional<int> a = ToPixel(y1);
    const std::optional<int> b = ToPixel(y2);
    if (l && r && a && b) {
        figure.AddFillRect(RECT{*l, std::min(*a, *b), *r, std::max(*a, *b)}, color);
    }
}

// Nothing is added when either end has no pixel.
void AddSegment(ToolFigure& figure, const LOGPEN& pen, double x1, double y1, double x2, double y2) {
    const std::optional<POINT> from = ToPoint(x1, y1);
    const std::optional<POINT> to = ToPoint(x2, y2);
    if (from && to) {
        figure.AddLine(*from, *to, pen);
    }
}

// An empty point list adds no outline.
void AddPolyline(ToolFigure& figure, const LOGPEN& pen, std::vector<POINT> points) {
    if (!points.empty()) {
        figure.AddOutline(std::move(points), pen);
    }
}

// A shown group's slot in a histogram; empty when it has no width.
struct CotSlot {
    double left = 0.0;
    double right = 0.0;
    bool empty = false;
};

// The slots in pixels, as CotSlots lays them out from the report's x; a slot whose two edges
// coincide is marked empty.
std::vector<CotSlot> GdiCotSlots(bool daily, int spacing, int count, long long x, int shownCount) {
    std::vector<CotSlot> slots;
    for (const auto& [left, right] : CotSlots(daily, spacing, count, x, shownCount)) {
        slots.push_back(CotSlot{static_cast<double>(left), static_cast<double>(right), left == right});
    }
    return slots;
}

// The OpenGL view divides the slots in whole steps of five to a bar spacing
// and stretches them onto the spacing; its long-and-short histogram starts
// a daily report's slots at the report's bar too.
constexpr int kCotListStep = 5;
// Slots laid out in units of five, then scaled from the report's x. For example, a spacing of 10
// gives a stretch of 2, so a slot (1, 3) at x = 100 spans 102 .. 106.
std::vector<CotSlot> GlCotSlots(bool daily, int spacing, int count, long long x, int shownCount,
                                bool longAndShort) {
    std::vector<CotSlot> slots;
    const double stretch = static_cast<double>(spacing) / kCotListStep;
    const double bar = static_cast<double>(x);
    for (const auto& [left, right] : CotSlots(daily, kCotListStep, count, 0, shownCount, longAndShort)) {
        slots.push_back(CotSlot{bar + static_cast<double>(left) * stretch,
                                bar + static_cast<double>(right) * stretch, left == right});
    }
    return slots;
}

}  // namespace

// Which points a line-mode report adds for its bar. Flags that no branch sets keep CotLineRule's
// defaults.
CotLineRule LinePointsRule(bool openGl, bool longAndShort, bool daily, int bar) {
    CotLineRule rule;
    if (!openGl) {
        rule.groupsOnMidLine = bar == 0;
        rule.interestOnMidLine = bar == 0;
        rule.read = bar != 0;
    } else if (longAndShort) {
        rule.interestOnMidLine = bar == 0;
    } else if (daily) {
        // The OpenGL daily line mode reads a report only past bar 5.
        rule.read = bar > 5;
    } else {
        rule.groupsNearMiddle = bar == 0;
        rule.interestOnMidLine = bar == 0;
    }
    return rule;
}

// Only the daily and weekly time-frame modes count as COT modes.
bool CotChartMode(int timeFrameMode) {
    return timeFrameMode == CChart::kDailyMode || timeFrameMode == kWeeklyMode;
}

CotPaneFigure BuildCotPaneFigure(CChart& chart, TRAPI::TradingApi* api, TRAPI::DrawnData& series,
                                 const PaneIndicatorData& data, const RECT& rect, bool longAndShort,
                                 bool openGl, int lastBar) {
    const int mode = data.Int(kCotModeParam);
    const bool withOptions = data.Int(kBlockParam) != 0;
    std::array<LOGPEN, kCotGroups> groupPens{};
    std::array<LOGPEN, kCotGroups> shortPens{};
    std::array<bool, kCotGroups> shown{};
    int shownCount = 0;
    // Shading applies only to the long-and-short pane; the short pens then take their group's
    // colour darkened by the percent.
    const bool shading = longAndShort && data.Bool(kShadingParam);
    const int shadePercent = shading ? data.Int(kShadePercentParam) : 0;
    for (std::size_t g = 0; g < kCotGroups; ++g) {
        groupPens[g] = data.Pen(static_cast<int>(g));
        shown[g] = groupPens[g].lopnStyle != PS_NULL;
        shownCount += shown[g] ? 1 : 0;
        shortPens[g] = groupPens[g];
        if (shading) {
            shortPens[g].lopnColor = DarkenColor(groupPens[g].lopnColor, shadePercent);
        }
    }
    const LOGPEN interestPen = data.Pen(kOpenInterestPen);

    const PaneBarAxis axis = MakePaneBarAxis(chart, series.GetBarCount());
    // Without a first visible bar the walk keeps its defaults and no reports are read, so the
    // extremes come from an empty map.
    const std::optional<DateWalkStart> start = FirstVisibleBar(chart, series, rect.left);
    CotWalkStart walk;
    if (start) {
        walk.date = start->date;
        walk.bar = start->bar;
        walk.x = start->x;
    }
    walk.spacing = axis.spacing;
    walk.plotLeft = axis.plotLeft;
    walk.plotRight = axis.plotRight;
    const CotReportMap reports = start ? SymbolReports(api, chart.GetSymbol()) : CotReportMap{};
    const CotExtremes extremes = ScanCotReports(reports, walk, shown, withOptions, longAndShort);
    // The GDI view walks the reports from the pane's left edge across it,
    // each at its bar's centre; the OpenGL view from the series' first bar
    // up to the last drawn one, each on the right edge of its bar's slot.
    CotWalkStart drawWalk = walk;
    // The OpenGL walk starts at bar 0 with the series' first date, and stops at lastBar.
    if (openGl) {
        drawWalk.date = GDateOf(series.GetFirstDate());
        drawWalk.bar = 0;
        drawWalk.x = axis.X(0);
        drawWalk.lastBar = lastBar;
    }
    CotPaneFigure pane{{}, CotGeometry(rect.top, rect.bottom, extremes), extremes};
    const CotGeometry& geometry = pane.geometry;
    ToolFigure& figure = pane.figure;
    // The OpenGL view puts the positions about the pane's middle row, the
    // largest a pixel short of its edges; the GDI view on its geometry's.
    const double middle = (rect.top + rect.bottom) / 2;
    // Half the height less one pixel is shared by the largest magnitude. For example, rect 0 ..
    // 101 and a max of 50 give 1 pixel per unit, so a value of 50 lands on row 0.
    const double perUnit = (rect.bottom - rect.top - 1) / (2.0 * geometry.max);
    const double zero = openGl ? middle : geometry.ZeroLine();
    const bool daily = chart.GetTimeFrameMode() == CChart::kDailyMode;
    const int s = axis.spacing;

    // One view of the bars, read by index: the series' shared cursor stays put.
    const TRAPI::LockedBars bars = series.LockBars();
    // A bar outside the locked bars has no date.
    const auto barDate = [&](int bar) -> std::optional<GDate> {
        if (bar < 0 || bar >= static_cast<int>(bars.size())) {
            return std::nullopt;
        }
        return GDateOf(plat::OleDate(bars[static_cast<std::size_t>(bar)].GetDate()));
    };
    const auto netY = [&](double value) { return openGl ? middle - value * perUnit : geometry.NetY(value); };
    // The OpenGL view spreads the open interest in view over the pane's
    // height less one pixel, as its other scales; the GDI view over its
    // geometry's.
    const double interestPerUnit = (rect.bottom - rect.top - 1) / geometry.openInterestRange;
    // For example, a range of 1000 over a pane 0 .. 101 gives 0.1 pixel per unit, so an interest
    // 500 below the high lands on row 50.
    const auto interestY = [&](double interest) {
        return openGl ? rect.top + (geometry.openInterestHigh - interest) * interestPerUnit
                      : geometry.OpenInterestY(interest);
    };

    std::vector<POINT> interestPoints;
    std::array<std::vector<POINT>, kCotGroups> longPoints;
    std::array<std::vector<POINT>, kCotGroups> shortPoints;
    // The histogram needs at least one shown group and mode 2 for long-and-short or mode 0 for
    // net; any other mode draws lines.
    const bool histogram = shownCount >= 1 && (longAndShort ? mode == 2 : mode == 0);
    // What a report at the first bars draws again: the previous report's
    // values, at first nothing and the open interest on the mid line.
    std::array<std::int64_t, kCotGroups> keptLong{};
    std::array<std::int64_t, kCotGroups> keptShort{};
    double keptInterestY = geometry.MidLine();
    // Stores every group's long and short positions and the interest row, so a report that is not
    // read draws the last values kept.
    const auto keepReport = [&](const DataRecCOT& report, double interestRow) {
        for (std::size_t g = 0; g < kCotGroups; ++g) {
            const auto [longs, shorts] = CotLongShort(report, withOptions, static_cast<int>(g));
            keptLong[g] = longs;
            keptShort[g] = shorts;
        }
        keptInterestY = interestRow;
    };

    // The callback may change count, the slot count that the walk passes in.
    WalkCotReports(
        reports, drawWalk, barDate, [&](const DataRecCOT& report, int bar, long long x, int& count) {
            const double interest = static_cast<double>(CotOpenInterest(report, withOptions));
            const double xd = static_cast<double>(x);
            if (!histogram) {
                const CotLineRule rule = LinePointsRule(openGl, longAndShort, daily, bar);
                if (rule.read) {
                    keepReport(report, interestY(interest));
                }
                for (std::size_t g = 0; g < kCotGroups; ++g) {
                    if (rule.groupsOnMidLine) {
                        AppendPoint(longPoints[g], xd, geometry.MidLine());
                        AppendPoint(shortPoints[g], xd, geometry.MidLine());
                    } else if (rule.groupsNearMiddle) {
                        // This plots the distance between the middle row and the geometry's mid
                        // line through netY.
                        AppendPoint(longPoints[g], xd, netY(middle - geometry.MidLine()));
                    } else if (longAndShort) {
                        AppendPoint(longPoints[g], xd, netY(static_cast<double>(keptLong[g])));
                        AppendPoint(shortPoints[g], xd, netY(-static_cast<double>(keptShort[g])));
                    } else {
                        AppendPoint(longPoints[g], xd, netY(static_cast<double>(keptLong[g] - keptShort[g])));
                    }
                }
                AppendPoint(interestPoints, xd, rule.interestOnMidLine ? geometry.MidLine() : keptInterestY);
                return;
            }
            bool keep = false;
            // On daily charts a report at bar 5 or before keeps the earlier values and takes no
            // slots; count is capped at 5 in every case.
            if (daily) {
                if (bar <= 5) {
                    count = 0;
                    keep = true;
                }
                count = std::min(count, 5);
            }
            if (!keep) {
                // The GDI net histogram's open interest lies one pixel lower
                // on daily charts.
                keepReport(report, interestY(interest) + (daily && !longAndShort && !openGl ? 1.0 : 0.0));
            }
            std::size_t slot = 0;
            const std::vector<CotSlot> slots = openGl
                                                   ? GlCotSlots(daily, s, count, x, shownCount, longAndShort)
                                                   : GdiCotSlots(daily, s, count, x, shownCount);
            for (std::size_t g = 0; g < kCotGroups; ++g) {
                if (!shown[g]) {
                    continue;
                }
                // One slot is taken per shown group, in group order, so hidden groups leave no
                // gap.
                const CotSlot& place = slots[slot++];
                if (!longAndShort) {
                    const std::int64_t net = keptLong[g] - keptShort[g];
                    const double y = netY(static_cast<double>(net));
                    // A zero net draws a flat line at the zero row, an empty slot draws a vertical
                    // line at the report's x, and any other slot draws a fill between the value
                    // and zero.
                    if (net == 0) {
                        AddSegment(figure, groupPens[g], place.left, zero, place.right, zero);
                    } else if (place.empty) {
                        AddSegment(figure, groupPens[g], xd, y, xd, zero);
                    } else {
                        AddFill(figure, place.left, place.right, y, zero, groupPens[g].lopnColor);
                    }
                    continue;
                }
                const double yLong = netY(static_cast<double>(keptLong[g]));
                const double yShort = netY(-static_cast<double>(keptShort[g]));
                // Both positions at zero draw one flat line. Otherwise the long and short bars are
                // each drawn to the zero row, and the short one uses the shaded pen.
                if (keptLong[g] == 0 && keptShort[g] == 0) {
                    AddSegment(figure, groupPens[g], place.left, zero, place.right, zero);
                } else if (place.empty) {
                    AddSegment(figure, groupPens[g], xd, yLong, xd, zero);
                    AddSegment(figure, shortPens[g], xd, yShort, xd, zero);
                } else {
                    AddFill(figure, place.left, place.right, yLong, zero, groupPens[g].lopnColor);
                    AddFill(figure, place.left, place.right, yShort, zero, shortPens[g].lopnColor);
                }
            }
            // The histogram also adds one open-interest point per report, which joins the same
            // polyline as in line mode.
            AppendPoint(interestPoints, xd, keptInterestY);
            // The count is cleared after each daily report.
            if (daily) {
                count = 0;
            }
        });
    // The line-mode points are drawn only for shown groups, and the short line only in
    // long-and-short.
    if (!histogram) {
        for (std::size_t g = 0; g < kCotGroups; ++g) {
            if (!shown[g]) {
                continue;
            }
            AddPolyline(figure, groupPens[g], std::move(longPoints[g]));
            if (longAndShort) {
                AddPolyline(figure, shortPens[g], std::move(shortPoints[g]));
            }
        }
    }
    // Without a report in view the open interest has no scale.
    if (interestPen.lopnStyle != PS_NULL && extremes.openInterestSeen) {
        AddPolyline(figure, interestPen, std::move(interestPoints));
    }
    return pane;
}

// The level's row always comes from the geometry's NetY, whichever view draws the pane.
ThresholdPlace CotThreshold(const CotGeometry& geometry, const RECT& rect, double level, int unit) {
    return UnitSwitchThreshold(unit, level, geometry.NetY(level), ThresholdLabelFormat::TwoDecimals, rect.top,
                               rect.bottom);
}

// The average is shown negated; a value that cannot be drawn stays empty.
double CotAverageValue(const PaneIndicatorData& data, int code, int bar) {
    const double value = data.Value(code, bar);
    return IsDrawableValue(value) ? -value : kEmptyIndicatorValue;
}

// The value at lastBar of the first series is taken first; the search then widens the extent with
// both series over the bars it visits.
PaneValueScale CotAverageScale(const PaneIndicatorData& data, const PaneBarAxis& axis, int lastBar,
                               const RECT& rect) {
    ScaleExtent extent;
    extent.Include(CotAverageValue(data, kCotAverageSeries1, lastBar));
    SearchPaneScale(axis, lastBar, extent, [&](int bar, ScaleExtent& e) {
        e.Include(CotAverageValue(data, kCotAverageSeries1, bar));
        e.Include(CotAverageValue(data, kCotAverageSeries2, bar));
    });
    return MakePaneValueScale(extent.high, extent.low, rect.top, rect.bottom);
}

}  // namespace render
