// The seasonal pane (two curves in percent, one optionally filled under)
// and the market-probability pane (columns in years about a zero line), both
// on daily charts only, walking from the pane's left edge rightwards so that
// study values after the last bar run on into the empty area.

#include <array>
#include <cfloat>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "chart/CChart.h"
#include "chart/IndicatorPane.h"
#include "marketdata/DrawnData.h"
#include "platform/StrFormat.h"
#include "render/CanvasStateScope.h"
#include "render/ChartRendererGDI.h"
#include "render/PaneGdiDrawing.h"
#include "render/PaneIndicatorData.h"
#include "render/PaneScale.h"
#include "render/PixelGuard.h"
#include "render/SeasonalWalk.h"
#include "render/ZeroCentredScale.h"

namespace {

constexpr int kSeasonalType = 26;
constexpr int kProbabilityType = 27;
constexpr int kCurve1Series = 26;
constexpr int kCurve2Series = 62;
constexpr int kProbabilitySeries = 27;
constexpr int kCurve1Shown = 0;
constexpr int kCurve2Shown = 1;
constexpr int kFillShown = 2;
constexpr int kFillFollows = 2;
constexpr int kFillPen = 2;
constexpr int kProbabilityPen = 3;
constexpr int kSeasonalThresholdShown = 9;
constexpr int kSeasonalThresholdPen = 6;

// The panes draw on daily charts of a daily series only.
bool DailySeries(const CChart& chart, const TRAPI::DrawnData& series) {
    return chart.GetTimeFrameMode() >= CChart::kDailyMode &&
           series.GetTimeFrame() == TRAPI::DrawnData::kDaily;
}

}  // namespace

void ChartRendererGDI::DrawSEAS(int /*lastBar*/, PaneIndicator& indicator, RECT rect) {
    if (!m_chart || m_chart->GetTimeFrameMode() < CChart::kDailyMode) {
        return;
    }
    const std::shared_ptr<TRAPI::DrawnData> series = m_chart->GetChartData();
    if (!series) {
        return;
    }
    const render::CanvasStateScope state(m_target);
    const render::PaneIndicatorData data(*series, static_cast<std::uint32_t>(m_chart->GetChartId()),
                                         kSeasonalType, indicator.pane, indicator.position);
    const std::array<plat::GdiPen, 2> pens{render::GeometricLinePen(data.Pen(0)),
                                           render::GeometricLinePen(data.Pen(1))};
    m_target.SelectPen(pens[0]);
    // The fill is solid in the fill pen's colour; only a null pen leaves it
    // out (a dashed pen's style is no brush style).
    const LOGPEN fillLog = data.Pen(kFillPen);
    const plat::GdiRegion clip = plat::CreateRectRgn(rect.left, rect.top, rect.right, rect.bottom);
    m_target.SelectClipRgn(&clip);
    if (!DailySeries(*m_chart, *series)) {
        return;
    }
    const int h = rect.bottom - rect.top - 1;
    const std::optional<render::DateWalkStart> start = render::FirstVisibleBar(*m_chart, *series, rect.left);
    const render::PaneBarAxis axis = render::MakePaneBarAxis(*m_chart, series->GetBarCount());
    const std::array<bool, 2> shown{data.Bool(kCurve1Shown), data.Bool(kCurve2Shown)};
    const std::array<int, 2> codes{kCurve1Series, kCurve2Series};
    const bool fillShown = data.Bool(kFillShown) && fillLog.lopnStyle != PS_NULL;
    const int fillCurve = data.Int(kFillFollows) == 0 ? 0 : 1;

    // A negative value is a bar without one.
    double high = DBL_MIN;
    if (start) {
        render::WalkDatedBars(*start, axis.spacing, axis.plotLeft, axis.plotRight,
                              render::DateWalkPass::Scale, [&](int bar, long long) {
                                  for (int k = 0; k < 2; ++k) {
                                      const double v = shown[k] ? data.Value(codes[k], bar) : -1.0;
                                      if (render::IsDrawableValue(v) && v >= 0.0 && v > high) {
                                          high = v;
                                      }
                                  }
                              });
    }
    ScaleLabels(kSeasonalType) = {plat::StrFormat("%0.0f%%", high * 100.0), "0%"};
    indicator.ranges[kSeasonalType] = PaneIndicator::ValueRange{high, 0.0};
    const render::PaneValueScale scale = render::MakePaneValueScale(high, 0.0, rect.top, rect.bottom);
    const double step = render::ScaleOf(h, high);
    const auto curveY = [&](double v) { return (high - v) * step + rect.top; };

    std::array<std::vector<POINT>, 2> points;
    std::vector<POINT> fill;
    if (start) {
        render::WalkDatedBars(*start, axis.spacing, axis.plotLeft, axis.plotRight, render::DateWalkPass::Draw,
                              [&](int bar, long long x) {
                                  for (int k = 0; k < 2; ++k) {
                                      if (!shown[k]) {
                                          continue;
                                      }
                                      const double v = data.Value(codes[k], bar);
                                      if (!render::IsDrawableValue(v) || v < 0.0) {
                                          continue;
                                      }
                                      render::AppendPoint(points[k], static_cast<double>(x), curveY(v));
                                      if (fillShown && fillCurve == k) {
                                          render::AppendPoint(fill, static_cast<double>(x), curveY(v));
                                      }
                                  }
                              });
    }
    if (fillShown && !fill.empty()) {
        std::vector<POINT> area;
        area.reserve(fill.size() + 2);
        area.push_back(POINT{fill.front().x, rect.bottom});
        area.insert(area.end(), fill.begin(), fill.end());
        area.push_back(POINT{fill.back().x, rect.bottom});
        render::FillPolygon(m_target, area, plat::CreateSolidBrush(fillLog.lopnColor));
    }
    for (int k = 0; k < 2; ++k) {
        render::PolylineIn(m_target, pens[k], points[k]);
    }

    // The seasonal thresholds keep their settings under ids of their own.
    for (int k = 0; k < 4; ++k) {
        if (!data.Bool(kSeasonalThresholdShown + k)) {
            continue;
        }
        const double level = data.Double(k);
        const render::ThresholdPlace place{
            render::ThresholdY(render::ThresholdRule::PercentOfUnitScale, scale, level),
            render::ThresholdLabel(render::ThresholdLabelFormat::Percent, level)};
        render::DrawThresholdAt(*this, rect, place, data.Pen(kSeasonalThresholdPen + k));
    }
}

void ChartRendererGDI::DrawPROB(int lastBar, PaneIndicator& indicator, RECT rect) {
    if (!m_chart || m_chart->GetTimeFrameMode() < CChart::kDailyMode) {
        return;
    }
    const std::shared_ptr<TRAPI::DrawnData> series = m_chart->GetChartData();
    if (!series) {
        return;
    }
    const render::CanvasStateScope state(m_target);
    // The study's settings live with the seasonal indicator.
    const render::PaneIndicatorData data(*series, static_cast<std::uint32_t>(m_chart->GetChartId()),
                                         PaneIndicator::CacheType(kProbabilityType), indicator.pane,
                                         indicator.position);
    const LOGPEN columnLog = data.Pen(kProbabilityPen);
    m_target.SelectPen(render::GeometricLinePen(columnLog));
    const plat::GdiRegion clip = plat::CreateRectRgn(rect.left, rect.top, rect.right, rect.bottom);
    m_target.SelectClipRgn(&clip);
    if (!DailySeries(*m_chart, *series)) {
        return;
    }
    const std::optional<render::DateWalkStart> start = render::FirstVisibleBar(*m_chart, *series, rect.left);
    const render::PaneBarAxis axis = render::MakePaneBarAxis(*m_chart, series->GetBarCount());
    const int s = axis.spacing;
    const double span = rect.bottom - rect.top - 1 - 3;

    render::MagnitudeSearch search;
    if (start) {
        render::WalkDatedBars(
            *start, s, axis.plotLeft, axis.plotRight, render::DateWalkPass::Scale,
            [&](int bar, long long) { search.Include(data.Value(kProbabilitySeries, bar)); });
    }
    ScaleLabels(kProbabilityType) = {plat::StrFormat("%0.0f year", search.magnitude),
                                     plat::StrFormat("(%0.0f year)", search.magnitude)};
    const render::ZeroCentredScale scale(rect.top, span, search.magnitude);
    indicator.ranges[kProbabilityType] = PaneIndicator::ValueRange{scale.magnitude, -scale.magnitude};
    const double zero = scale.ZeroLine();

    if (start) {
        render::WalkDatedBars(*start, s, axis.plotLeft, axis.plotRight, render::DateWalkPass::Draw,
                              [&](int bar, long long x) {
                                  const double v = data.Value(kProbabilitySeries, bar);
                                  // After the last drawn bar, -1 marks a bar without a value.
                                  if (!render::IsDrawableValue(v) || (bar > lastBar && v == -1.0)) {
                                      return;
                                  }
                                  render::ZeroBasedBar(m_target, x + s / 2 - s, x + s / 2, scale.Y(v), zero,
                                                       columnLog.lopnColor);
                              });
    }
    render::DrawPaneThresholds(*this, data, rect, [&](double level, int unit) {
        return render::UnitSwitchThreshold(unit, level, scale.Y(level),
                                           render::ThresholdLabelFormat::TwoDecimals, rect.top, rect.bottom);
    });
}
