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

void AddSegment(ToolFigure& figure, const LOGPEN& pen, double x1, double y1, double x2, double y2) {
    const std::optional<POINT> from = ToPoint(x1, y1);
    const std::optional<POINT> to = ToPoint(x2, y2);
    if (from && to) {
        figure.AddLine(*from, *to, pen);
    }
}

void AddPolyline(ToolFigure& figure, const LOGPEN& pen, std::vector<POINT> points) {
    if (!points.empty()) {
        figure.AddOutline(std::move(points), pen);
    }
}

}  // namespace

bool CotChartMode(int timeFrameMode) {
    return timeFrameMode == CChart::kDailyMode || timeFrameMode == kWeeklyMode;
}

CotPaneFigure BuildCotPaneFigure(CChart& chart, TRAPI::TradingApi* api, TRAPI::DrawnData& series,
                                 const PaneIndicatorData& data, const RECT& rect, bool longAndShort,
                                 bool openGl) {
    const int mode = data.Int(kCotModeParam);
    const bool withOptions = data.Int(kBlockParam) != 0;
    std::array<LOGPEN, kCotGroups> groupPens{};
    std::array<LOGPEN, kCotGroups> shortPens{};
    std::array<bool, kCotGroups> shown{};
    int shownCount = 0;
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
    CotPaneFigure pane{{}, CotGeometry(rect.top, rect.bottom, extremes)};
    const CotGeometry& geometry = pane.geometry;
    ToolFigure& figure = pane.figure;
    // The OpenGL view puts the positions about the pane's middle row, the
    // largest a pixel short of its edges; the GDI view on its geometry's.
    const double middle = (rect.top + rect.bottom) / 2;
    const double perUnit = (rect.bottom - rect.top - 1) / (2.0 * geometry.max);
    const double zero = openGl ? middle : geometry.ZeroLine();
    const bool daily = chart.GetTimeFrameMode() == CChart::kDailyMode;
    const int s = axis.spacing;

    // One view of the bars, read by index: the series' shared cursor stays put.
    const TRAPI::LockedBars bars = series.LockBars();
    const auto barDate = [&](int bar) -> std::optional<GDate> {
        if (bar < 0 || bar >= static_cast<int>(bars.size())) {
            return std::nullopt;
        }
        return GDateOf(plat::OleDate(bars[static_cast<std::size_t>(bar)].GetDate()));
    };
    const auto netY = [&](double value) { return openGl ? middle - value * perUnit : geometry.NetY(value); };

    std::vector<POINT> interestPoints;
    std::array<std::vector<POINT>, kCotGroups> longPoints;
    std::array<std::vector<POINT>, kCotGroups> shortPoints;
    const bool histogram = shownCount >= 1 && (longAndShort ? mode == 2 : mode == 0);
    // What the histogram draws again for a report at the first bars: the
    // previous report's values, at first nothing and the open interest on
    // the mid line.
    std::array<std::int64_t, kCotGroups> keptLong{};
    std::array<std::int64_t, kCotGroups> keptShort{};
    double keptInterestY = geometry.MidLine();

    // The OpenGL view places a report on the right edge of its bar's slot,
    // the GDI view on its centre.
    const long long placeShift = openGl ? s / 2 : 0;
    WalkCotReports(
        reports, walk, barDate, [&](const DataRecCOT& report, int bar, long long centre, int& count) {
            const long long x = centre + placeShift;
            const double interest = static_cast<double>(CotOpenInterest(report, withOptions));
            const double xd = static_cast<double>(x);
            if (!histogram) {
                for (std::size_t g = 0; g < kCotGroups; ++g) {
                    const auto [longs, shorts] = CotLongShort(report, withOptions, static_cast<int>(g));
                    if (bar == 0) {
                        AppendPoint(longPoints[g], xd, geometry.MidLine());
                        AppendPoint(shortPoints[g], xd, geometry.MidLine());
                    } else if (longAndShort) {
                        AppendPoint(longPoints[g], xd, netY(static_cast<double>(longs)));
                        AppendPoint(shortPoints[g], xd, netY(-static_cast<double>(shorts)));
                    } else {
                        AppendPoint(longPoints[g], xd, netY(static_cast<double>(longs - shorts)));
                    }
                }
                AppendPoint(interestPoints, xd,
                            bar == 0 ? geometry.MidLine() : geometry.OpenInterestY(interest));
                return;
            }
            bool keep = false;
            if (daily) {
                if (bar <= 5) {
                    count = 0;
                    keep = true;
                }
                count = std::min(count, 5);
            }
            if (!keep) {
                for (std::size_t g = 0; g < kCotGroups; ++g) {
                    const auto [longs, shorts] = CotLongShort(report, withOptions, static_cast<int>(g));
                    keptLong[g] = longs;
                    keptShort[g] = shorts;
                }
                // The GDI net histogram's open interest lies one pixel lower
                // on daily charts.
                keptInterestY =
                    geometry.OpenInterestY(interest) + (daily && !longAndShort && !openGl ? 1.0 : 0.0);
            }
            const std::vector<std::pair<long long, long long>> slots =
                CotSlots(daily, s, count, x, shownCount, openGl && longAndShort);
            std::size_t slot = 0;
            for (std::size_t g = 0; g < kCotGroups; ++g) {
                if (!shown[g]) {
                    continue;
                }
                const auto [x1, x2] = slots[slot++];
                const double left = static_cast<double>(x1);
                const double right = static_cast<double>(x2);
                if (!longAndShort) {
                    const std::int64_t net = keptLong[g] - keptShort[g];
                    const double y = netY(static_cast<double>(net));
                    if (net == 0) {
                        AddSegment(figure, groupPens[g], left, zero, right, zero);
                    } else if (x1 == x2) {
                        AddSegment(figure, groupPens[g], xd, y, xd, zero);
                    } else {
                        AddFill(figure, left, right, y, zero, groupPens[g].lopnColor);
                    }
                    continue;
                }
                const double yLong = netY(static_cast<double>(keptLong[g]));
                const double yShort = netY(-static_cast<double>(keptShort[g]));
                if (keptLong[g] == 0 && keptShort[g] == 0) {
                    AddSegment(figure, groupPens[g], left, zero, right, zero);
                } else if (x1 == x2) {
                    AddSegment(figure, groupPens[g], xd, yLong, xd, zero);
                    AddSegment(figure, shortPens[g], xd, yShort, xd, zero);
                } else {
                    AddFill(figure, left, right, yLong, zero, groupPens[g].lopnColor);
                    AddFill(figure, left, right, yShort, zero, shortPens[g].lopnColor);
                }
            }
            AppendPoint(interestPoints, xd, keptInterestY);
            if (daily) {
                count = 0;
            }
        });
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
    if (interestPen.lopnStyle != PS_NULL) {
        AddPolyline(figure, interestPen, std::move(interestPoints));
    }
    return pane;
}

ThresholdPlace CotThreshold(const CotGeometry& geometry, const RECT& rect, double level, int unit) {
    return UnitSwitchThreshold(unit, level, geometry.NetY(level), ThresholdLabelFormat::TwoDecimals, rect.top,
                               rect.bottom);
}

double CotAverageValue(const PaneIndicatorData& data, int code, int bar) {
    const double value = data.Value(code, bar);
    return IsDrawableValue(value) ? -value : kEmptyIndicatorValue;
}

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
