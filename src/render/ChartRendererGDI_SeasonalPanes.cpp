// The seasonal pane (two curves in percent, one optionally filled under)
// and the market-probability pane (columns in years about a zero line), both
// on daily charts only, walking from the pane's left edge rightwards so that
// study values after the last bar run on into the empty area.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "chart/CChart.h"
#include "chart/IndicatorPane.h"
#include "marketdata/DrawnData.h"
#include "render/CanvasStateScope.h"
#include "render/ChartRendererGDI.h"
#include "render/PaneGdiDrawing.h"
#include "render/PaneIndicatorData.h"
#include "render/PaneScale.h"
#include "render/PixelGuard.h"
#include "render/SeasonalPanes.h"
#include "render/SeasonalWalk.h"
#include "render/ZeroCentredScale.h"

namespace {

using render::kProbabilitySeries;
using render::kProbabilityType;
using render::kSeasonalType;

}  // namespace

void ChartRendererGDI::DrawSEAS(int /*lastBar*/, PaneIndicator& indicator, RECT rect) {
    using namespace render::seasonal_panes;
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
    if (!render::SeasonalPanesApply(*m_chart, *series)) {
        return;
    }
    const std::optional<render::DateWalkStart> start = render::FirstVisibleBar(*m_chart, *series, rect.left);
    const render::PaneBarAxis axis = render::MakePaneBarAxis(*m_chart, series->GetBarCount());
    const std::array<bool, 2> shown{data.Bool(kCurve1Shown), data.Bool(kCurve2Shown)};
    const std::array<int, 2> codes{render::kSeasonalCurve1Series, render::kSeasonalCurve2Series};
    const bool fillShown = data.Bool(kFillShown) && fillLog.lopnStyle != PS_NULL;
    const int fillCurve = data.Int(kFillFollows) == 0 ? 0 : 1;

    const render::SeasonalFrame frame = render::ComputeSeasonalFrame(data, start, axis, shown, rect);
    const double high = frame.high;
    ScaleLabels(kSeasonalType) = frame.labels;
    indicator.ranges[kSeasonalType] = PaneIndicator::ValueRange{high, 0.0};
    const auto curveY = [&](double v) { return (frame.scaleTop - v) * frame.step + rect.top; };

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
        render::DrawThresholdAt(*this, rect, render::SeasonalThreshold(frame, data.Double(k)),
                                data.Pen(kSeasonalThresholdPen + k));
    }
}

void ChartRendererGDI::DrawPROB(int lastBar, PaneIndicator& indicator, RECT rect) {
    using namespace render::seasonal_panes;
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
    if (!render::SeasonalPanesApply(*m_chart, *series)) {
        return;
    }
    const std::optional<render::DateWalkStart> start = render::FirstVisibleBar(*m_chart, *series, rect.left);
    const render::PaneBarAxis axis = render::MakePaneBarAxis(*m_chart, series->GetBarCount());
    const int s = axis.spacing;
    const render::ZeroCentredFrame frame = render::ComputeProbabilityFrame(data, start, axis, rect);
    const render::ZeroCentredScale& scale = frame.scale;
    ScaleLabels(kProbabilityType) = frame.labels;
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
        return render::ZeroCentredThreshold(scale, rect, level, unit);
    });
}
