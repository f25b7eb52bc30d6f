// The commitments-of-traders pane: the weekly reports of the chart's symbol
// placed on a daily or weekly chart's bars, as net positions (histogram or
// lines) or long and short positions, with the open interest, the index
// averages and the threshold lines.

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "chart/CChart.h"
#include "chart/ChartPreferences.h"
#include "chart/IndicatorPane.h"
#include "marketdata/BaseData.h"
#include "marketdata/DrawnData.h"
#include "render/CanvasStateScope.h"
#include "render/ChartRendererGDI.h"
#include "render/CotReportWalk.h"
#include "render/PaneGdiDrawing.h"
#include "render/PaneIndicatorData.h"
#include "render/PaneScale.h"
#include "render/PixelGuard.h"
#include "render/SeasonalWalk.h"
#include "trading/ApplicationTradingApi.h"
#include "trading/TradingApi.h"

namespace {

constexpr int kCotType = 28;
constexpr int kOpenInterestPen = 3;
constexpr int kAveragePen1 = 4;
constexpr int kAveragePen2 = 5;
constexpr int kModeParam = 0;
constexpr int kBlockParam = 1;
constexpr int kShadePercentParam = 2;
constexpr int kShadingParam = 0;
constexpr int kAveragesShownParam = 1;
constexpr int kAverageSeries1 = 126;
constexpr int kAverageSeries2 = 127;
constexpr int kWeeklyMode = 6;

bool CotChartMode(int mode) {
    return mode == CChart::kDailyMode || mode == kWeeklyMode;
}

// The symbol's reports, copied under its data set's lock; none when the
// symbol has no data set (drawing never makes one).
render::CotReportMap SymbolReports(const std::string& symbol) {
    const std::shared_ptr<TRAPI::TradingApi> api = TRAPI::ApplicationTradingApi();
    const std::shared_ptr<TRAPI::BaseData> set = api ? api->FindSymbolData(symbol, false) : nullptr;
    return set ? set->GetCotRecords() : render::CotReportMap{};
}

// The fill of a slot between two rows, whichever lies lower.
void FillBetween(plat::GdiCanvas& canvas, long long left, long long right, double y1, double y2,
                 COLORREF color) {
    const std::optional<int> l = render::ToPixel(static_cast<double>(left));
    const std::optional<int> r = render::ToPixel(static_cast<double>(right));
    const std::optional<int> a = render::ToPixel(y1);
    const std::optional<int> b = render::ToPixel(y2);
    if (l && r && a && b) {
        canvas.FillSolidRect(RECT{*l, std::min(*a, *b), *r, std::max(*a, *b)}, color);
    }
}

void LineIn(plat::GdiCanvas& canvas, const plat::GdiPen& pen, double x1, double y1, double x2, double y2) {
    canvas.SelectPen(pen);
    render::GuardedLine(canvas, x1, y1, x2, y2);
}

// Everything both views of the pane draw alike, for one draw.
void DrawCotPane(ChartRendererGDI& renderer, plat::GdiCanvas& canvas, CChart& chart, int lastBar,
                 PaneIndicator& indicator, const RECT& rect, bool longAndShort) {
    const std::shared_ptr<TRAPI::DrawnData> series = chart.GetChartData();
    if (!series) {
        return;
    }
    const render::CanvasStateScope state(canvas);
    const render::PaneIndicatorData data(*series, static_cast<std::uint32_t>(chart.GetChartId()), kCotType,
                                         indicator.pane, indicator.position);
    const int mode = data.Int(kModeParam);
    const bool withOptions = data.Int(kBlockParam) != 0;
    std::array<LOGPEN, render::kCotGroups> groupLogs{};
    std::array<bool, render::kCotGroups> shown{};
    int shownCount = 0;
    for (int g = 0; g < render::kCotGroups; ++g) {
        groupLogs[g] = data.Pen(g);
        shown[g] = groupLogs[g].lopnStyle != PS_NULL;
        shownCount += shown[g] ? 1 : 0;
    }
    const LOGPEN interestLog = data.Pen(kOpenInterestPen);
    std::array<COLORREF, render::kCotGroups> shortColors{};
    const bool shading = longAndShort && data.Bool(kShadingParam);
    const int shadePercent = shading ? data.Int(kShadePercentParam) : 0;
    std::array<plat::GdiPen, render::kCotGroups> groupPens{};
    std::array<plat::GdiPen, render::kCotGroups> shortPens{};
    for (int g = 0; g < render::kCotGroups; ++g) {
        groupPens[g] = render::GeometricLinePen(groupLogs[g]);
        shortColors[g] = shading ? ChartRendererGDI::DarkenColor(groupLogs[g].lopnColor, shadePercent)
                                 : groupLogs[g].lopnColor;
        LOGPEN shortLog = groupLogs[g];
        shortLog.lopnColor = shortColors[g];
        shortPens[g] = render::GeometricLinePen(shortLog);
    }
    const plat::GdiPen interestPen = render::GeometricLinePen(interestLog);
    canvas.SelectPen(groupPens[0]);
    const plat::GdiRegion clip = plat::CreateRectRgn(rect.left, rect.top, rect.right, rect.bottom);
    canvas.SelectClipRgn(&clip);

    const render::PaneBarAxis axis = render::MakePaneBarAxis(chart, series->GetBarCount());
    const std::optional<render::DateWalkStart> start = render::FirstVisibleBar(chart, *series, rect.left);
    render::CotWalkStart walk;
    if (start) {
        walk.date = start->date;
        walk.bar = start->bar;
        walk.x = start->x;
    }
    walk.spacing = axis.spacing;
    walk.plotLeft = axis.plotLeft;
    walk.plotRight = axis.plotRight;
    const render::CotReportMap reports = start ? SymbolReports(chart.GetSymbol()) : render::CotReportMap{};
    const render::CotExtremes extremes =
        render::ScanCotReports(reports, walk, shown, withOptions, longAndShort);
    const render::CotGeometry geometry(rect.top, rect.bottom, extremes);
    indicator.ranges[kCotType] = PaneIndicator::ValueRange{geometry.max, -geometry.max};
    const double zero = geometry.ZeroLine();
    const bool daily = chart.GetTimeFrameMode() == CChart::kDailyMode;
    const int s = axis.spacing;

    // One view of the bars, read by index: the series' shared cursor stays put.
    const TRAPI::LockedBars bars = series->LockBars();
    const auto barDate = [&](int bar) -> std::optional<GDate> {
        if (bar < 0 || bar >= static_cast<int>(bars.size())) {
            return std::nullopt;
        }
        return render::GDateOf(plat::OleDate(bars[static_cast<std::size_t>(bar)].GetDate()));
    };
    const auto netY = [&](double value) { return geometry.NetY(value); };

    std::vector<POINT> interestPoints;
    std::array<std::vector<POINT>, render::kCotGroups> longPoints;
    std::array<std::vector<POINT>, render::kCotGroups> shortPoints;
    const bool histogram = shownCount >= 1 && (longAndShort ? mode == 2 : mode == 0);
    // What the histogram draws again for a report at the first bars: the
    // previous report's values, at first nothing and the open interest on
    // the mid line.
    std::array<std::int64_t, render::kCotGroups> keptLong{};
    std::array<std::int64_t, render::kCotGroups> keptShort{};
    double keptInterestY = geometry.MidLine();

    render::WalkCotReports(
        reports, walk, barDate, [&](const DataRecCOT& report, int bar, long long x, int& count) {
            const double interest = static_cast<double>(render::CotOpenInterest(report, withOptions));
            if (!histogram) {
                for (int g = 0; g < render::kCotGroups; ++g) {
                    const auto [longs, shorts] = render::CotLongShort(report, withOptions, g);
                    if (bar == 0) {
                        render::AppendPoint(longPoints[g], static_cast<double>(x), geometry.MidLine());
                        render::AppendPoint(shortPoints[g], static_cast<double>(x), geometry.MidLine());
                    } else if (longAndShort) {
                        render::AppendPoint(longPoints[g], static_cast<double>(x),
                                            netY(static_cast<double>(longs)));
                        render::AppendPoint(shortPoints[g], static_cast<double>(x),
                                            netY(-static_cast<double>(shorts)));
                    } else {
                        render::AppendPoint(longPoints[g], static_cast<double>(x),
                                            netY(static_cast<double>(longs - shorts)));
                    }
                }
                render::AppendPoint(interestPoints, static_cast<double>(x),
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
                for (int g = 0; g < render::kCotGroups; ++g) {
                    const auto [longs, shorts] = render::CotLongShort(report, withOptions, g);
                    keptLong[g] = longs;
                    keptShort[g] = shorts;
                }
                // The net histogram's open interest lies one pixel lower on daily charts.
                keptInterestY = geometry.OpenInterestY(interest) + (daily && !longAndShort ? 1.0 : 0.0);
            }
            const std::vector<std::pair<long long, long long>> slots =
                render::CotSlots(daily, s, count, x, shownCount);
            std::size_t slot = 0;
            for (int g = 0; g < render::kCotGroups; ++g) {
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
                        LineIn(canvas, groupPens[g], left, zero, right, zero);
                    } else if (x1 == x2) {
                        LineIn(canvas, groupPens[g], static_cast<double>(x), y, static_cast<double>(x), zero);
                    } else {
                        FillBetween(canvas, x1, x2, y, zero, groupLogs[g].lopnColor);
                    }
                    continue;
                }
                const double yLong = netY(static_cast<double>(keptLong[g]));
                const double yShort = netY(-static_cast<double>(keptShort[g]));
                if (keptLong[g] == 0 && keptShort[g] == 0) {
                    LineIn(canvas, groupPens[g], left, zero, right, zero);
                } else if (x1 == x2) {
                    LineIn(canvas, groupPens[g], static_cast<double>(x), yLong, static_cast<double>(x), zero);
                    LineIn(canvas, shortPens[g], static_cast<double>(x), yShort, static_cast<double>(x),
                           zero);
                } else {
                    FillBetween(canvas, x1, x2, yLong, zero, groupLogs[g].lopnColor);
                    FillBetween(canvas, x1, x2, yShort, zero, shortColors[g]);
                }
            }
            render::AppendPoint(interestPoints, static_cast<double>(x), keptInterestY);
            if (daily) {
                count = 0;
            }
        });
    if (!histogram) {
        for (int g = 0; g < render::kCotGroups; ++g) {
            if (!shown[g]) {
                continue;
            }
            render::PolylineIn(canvas, groupPens[g], longPoints[g]);
            if (longAndShort) {
                render::PolylineIn(canvas, shortPens[g], shortPoints[g]);
            }
        }
    }
    if (interestLog.lopnStyle != PS_NULL) {
        render::PolylineIn(canvas, interestPen, interestPoints);
    }
    if (data.Bool(kAveragesShownParam)) {
        renderer.DrawCOTIndexAverages(lastBar, indicator, rect);
    }
    render::DrawPaneThresholds(renderer, data, rect, [&](double level, int unit) {
        return render::UnitSwitchThreshold(unit, level, geometry.NetY(level),
                                           render::ThresholdLabelFormat::TwoDecimals, rect.top, rect.bottom);
    });
}

}  // namespace

void ChartRendererGDI::DrawCOT(int lastBar, PaneIndicator& indicator, RECT rect) {
    if (!m_chart || !CotChartMode(m_chart->GetTimeFrameMode())) {
        return;
    }
    const std::shared_ptr<TRAPI::DrawnData> series = m_chart->GetChartData();
    if (!series) {
        return;
    }
    const int mode = render::PaneIndicatorData(*series, static_cast<std::uint32_t>(m_chart->GetChartId()),
                                               kCotType, indicator.pane, indicator.position)
                         .Int(kModeParam);
    if (mode == 2 || mode == 3) {
        DrawCOTLongShort(lastBar, indicator, rect);
        return;
    }
    DrawCotPane(*this, m_target, *m_chart, lastBar, indicator, rect, false);
}

void ChartRendererGDI::DrawCOTLongShort(int lastBar, PaneIndicator& indicator, RECT rect) {
    if (!m_chart || !CotChartMode(m_chart->GetTimeFrameMode())) {
        return;
    }
    DrawCotPane(*this, m_target, *m_chart, lastBar, indicator, rect, true);
}

void ChartRendererGDI::DrawCOTIndexAverages(int lastBar, PaneIndicator& indicator, RECT rect) {
    if (!m_chart || !CotChartMode(m_chart->GetTimeFrameMode())) {
        return;
    }
    const std::shared_ptr<TRAPI::DrawnData> series = m_chart->GetChartData();
    if (!series || lastBar < 0) {
        return;
    }
    const render::CanvasStateScope state(m_target);
    const render::PaneIndicatorData data(*series, static_cast<std::uint32_t>(m_chart->GetChartId()), kCotType,
                                         indicator.pane, indicator.position);
    const plat::GdiPen first = render::GeometricLinePen(data.Pen(kAveragePen1));
    const plat::GdiPen second = render::GeometricLinePen(data.Pen(kAveragePen2));
    m_target.SelectPen(first);
    const plat::GdiRegion clip = plat::CreateRectRgn(rect.left, rect.top, rect.right, rect.bottom);
    m_target.SelectClipRgn(&clip);
    const render::PaneBarAxis axis = render::MakePaneBarAxis(*m_chart, series->GetBarCount());
    // Drawn sign-reversed: a rising average falls in the pane.
    const auto negated = [&](int code, int bar) {
        const double value = data.Value(code, bar);
        return render::IsDrawableValue(value) ? -value : render::kEmptyIndicatorValue;
    };
    render::ScaleExtent extent;
    extent.Include(negated(kAverageSeries1, lastBar));
    render::SearchPaneScale(axis, lastBar, extent, [&](int bar, render::ScaleExtent& e) {
        e.Include(negated(kAverageSeries1, bar));
        e.Include(negated(kAverageSeries2, bar));
    });
    const render::PaneValueScale scale =
        render::MakePaneValueScale(extent.high, extent.low, rect.top, rect.bottom);
    render::WalkPaneSegments(axis, lastBar, [&](const render::PaneSegment& step) {
        for (const auto& [pen, code] :
             {std::pair{&first, kAverageSeries1}, std::pair{&second, kAverageSeries2}}) {
            m_target.SelectPen(*pen);
            const double from = negated(code, step.bar - 1);
            const double to = negated(code, step.bar);
            if (render::IsDrawableValue(from) && render::IsDrawableValue(to)) {
                render::GuardedLine(m_target, static_cast<double>(step.xFrom), scale.Y(from),
                                    static_cast<double>(step.xTo), scale.Y(to));
            }
        }
    });
}
