// The OpenGL seasonal pane (two curves in percent, one optionally filled
// under) and market-probability pane (columns in years about a zero line),
// daily charts only. They walk the visible bars from the pane's left edge
// rightwards as the GDI twins do (SeasonalPanes), so that study values after
// the last bar run on into the empty area, and draw them at once in list
// units: the walk reads only what is in view.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "chart/CChart.h"
#include "chart/IndicatorPane.h"
#include "gl/DrawContext.h"
#include "marketdata/DrawnData.h"
#include "render/ChartRendererGL.h"
#include "render/PaneGLDrawing.h"
#include "render/PaneGdiDrawing.h"
#include "render/PaneIndicatorData.h"
#include "render/PixelGuard.h"
#include "render/SeasonalPanes.h"

namespace {

constexpr int kSeasonalThresholds = 4;

}  // namespace

void ChartRendererGL::DrawSEAS(int /*lastBar*/, PaneIndicator& indicator, RECT rect) {
    using namespace render::seasonal_panes;
    if (!m_chart || m_chart->GetTimeFrameMode() < CChart::kDailyMode) {
        return;
    }
    const std::shared_ptr<TRAPI::DrawnData> series = m_chart->GetChartData();
    if (!series || !render::SeasonalPanesApply(*m_chart, *series)) {
        return;
    }
    const render::PaneIndicatorData data(*series, static_cast<std::uint32_t>(m_chart->GetChartId()),
                                         render::kSeasonalType, indicator.pane, indicator.position);
    const std::optional<render::DateWalkStart> start = render::FirstVisibleBar(*m_chart, *series, rect.left);
    const render::PaneBarAxis axis = render::MakePaneBarAxis(*m_chart, series->GetBarCount());
    const std::array<bool, 2> shown{data.Bool(kCurve1Shown), data.Bool(kCurve2Shown)};
    const std::array<int, 2> codes{render::kSeasonalCurve1Series, render::kSeasonalCurve2Series};
    const render::SeasonalFrame frame = render::ComputeSeasonalFrame(data, start, axis, shown, rect);
    ScaleLabels(render::kSeasonalType) = frame.labels;
    indicator.ranges[render::kSeasonalType] = PaneIndicator::ValueRange{frame.high, 0.0};

    const std::array<LOGPEN, 2> pens{render::PaneLinePen(data.Pen(0)), render::PaneLinePen(data.Pen(1))};
    // The fill is solid in the fill pen's colour; only a null pen leaves it
    // out.
    const LOGPEN fillPen = data.Pen(kFillPen);
    const bool fillShown = data.Bool(kFillShown) && fillPen.lopnStyle != PS_NULL;
    const int fillCurve = data.Int(kFillFollows) == 0 ? 0 : 1;
    const render::PaneListAxis list = render::MakePaneListAxis(axis);
    GL::DrawContext dc;
    dc.Attach(&m_target);
    const render::PaneRows rows{rect.top + frame.scaleTop * frame.step, -frame.step};
    render::DrawPaneInListUnits(*this, *m_chart, *series, rect, rows, [&] {
        if (!start) {
            return;
        }
        // Each curve joins the bars that have a value, across those that
        // have none; the fill lies under its curve, behind the lines.
        std::array<std::optional<std::pair<double, double>>, 2> previous;
        render::WalkDatedBars(*start, axis.spacing, axis.plotLeft, axis.plotRight, render::DateWalkPass::Draw,
                              [&](int bar, long long) {
                                  for (std::size_t k = 0; k < 2; ++k) {
                                      if (!shown[k]) {
                                          continue;
                                      }
                                      const double v = data.Value(codes[k], bar);
                                      if (!render::IsDrawableValue(v) || v < 0.0) {
                                          continue;
                                      }
                                      const double x = list.Point(bar);
                                      if (previous[k]) {
                                          // Plain names: clang 14 cannot capture structured bindings.
                                          const double px = previous[k]->first;
                                          const double pv = previous[k]->second;
                                          if (fillShown && fillCurve == static_cast<int>(k)) {
                                              render::FillToZero(px, pv, x, v, fillPen.lopnColor);
                                          }
                                          render::InFront(1 + static_cast<int>(k), [&] {
                                              dc.SelectPen(pens[k]);
                                              dc.MoveTo(px, pv);
                                              dc.LineTo(x, v);
                                          });
                                      }
                                      previous[k] = std::pair{x, v};
                                  }
                              });
    });

    // The seasonal thresholds keep their settings under ids of their own.
    for (int k = 0; k < kSeasonalThresholds; ++k) {
        if (!data.Bool(kSeasonalThresholdShown + k)) {
            continue;
        }
        const render::ThresholdPlace place = render::SeasonalThreshold(frame, data.Double(k));
        if (const std::optional<int> y = render::ToPixel(place.y)) {
            DrawThresholdLine(rect.left, rect.right, *y, place.label, data.Pen(kSeasonalThresholdPen + k));
        }
    }
}

void ChartRendererGL::DrawPROB(int lastBar, PaneIndicator& indicator, RECT rect) {
    using namespace render::seasonal_panes;
    if (!m_chart || m_chart->GetTimeFrameMode() < CChart::kDailyMode) {
        return;
    }
    const std::shared_ptr<TRAPI::DrawnData> series = m_chart->GetChartData();
    if (!series || !render::SeasonalPanesApply(*m_chart, *series)) {
        return;
    }
    // The study's settings live with the seasonal indicator.
    const render::PaneIndicatorData data(*series, static_cast<std::uint32_t>(m_chart->GetChartId()),
                                         PaneIndicator::CacheType(render::kProbabilityType), indicator.pane,
                                         indicator.position);
    const std::optional<render::DateWalkStart> start = render::FirstVisibleBar(*m_chart, *series, rect.left);
    const render::PaneBarAxis axis = render::MakePaneBarAxis(*m_chart, series->GetBarCount());
    const render::ZeroCentredFrame frame = render::ComputeProbabilityFrame(data, start, axis, rect);
    ScaleLabels(render::kProbabilityType) = frame.labels;
    indicator.ranges[render::kProbabilityType] =
        PaneIndicator::ValueRange{frame.scale.magnitude, -frame.scale.magnitude};

    const LOGPEN column = render::PaneLinePen(data.Pen(kProbabilityPen));
    const render::PaneListAxis list = render::MakePaneListAxis(axis);
    GL::DrawContext dc;
    dc.Attach(&m_target);
    dc.SelectPen(column);
    render::DrawPaneInListUnits(*this, *m_chart, *series, rect, render::RowsOf(frame.scale), [&] {
        if (!start) {
            return;
        }
        render::WalkDatedBars(*start, axis.spacing, axis.plotLeft, axis.plotRight, render::DateWalkPass::Draw,
                              [&](int bar, long long) {
                                  const double v = data.Value(render::kProbabilitySeries, bar);
                                  // After the last drawn bar, -1 marks a bar without a value.
                                  if (bar > lastBar && v == -1.0) {
                                      return;
                                  }
                                  render::ValueBar(dc, list.SlotEnd(bar), v, column.lopnColor);
                              });
    });
    render::DrawPaneThresholdsGL(*this, data, rect, [&](double level, int unit) {
        return render::ZeroCentredThreshold(frame.scale, rect, level, unit);
    });
}
