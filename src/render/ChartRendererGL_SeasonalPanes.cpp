// The OpenGL seasonal pane (two curves in percent, one optionally filled
// under) and market-probability pane (columns in years about a zero line),
// daily charts only. They walk the visible bars from the pane's left edge
// rightwards as the GDI twins do (SeasonalPanes), so that study values after
// the last bar run on into the empty area, and draw them at once in list
// units: the walk reads only what is in view.

#include <array>
#include <optional>
#include <utility>

#include "chart/CChart.h"
#include "chart/IndicatorPane.h"
#include "gl/DrawContext.h"
#include "marketdata/DrawnData.h"
#include "render/ChartRendererGL.h"
#include "render/PaneDrawScope.h"
#include "render/PaneGLDrawing.h"
#include "render/PaneGdiDrawing.h"
#include "render/PaneIndicatorData.h"
#include "render/PixelGuard.h"
#include "render/SeasonalPanes.h"

void ChartRendererGL::DrawSEAS(int /*lastBar*/, PaneIndicator& indicator, RECT rect) {
    if (!m_chart || m_chart->GetTimeFrameMode() < CChart::kDailyMode) {
        return;
    }
    const render::PaneDrawScope pane(m_chart.get(), indicator, render::kSeasonalType, {0, 1});
    if (!pane) {
        return;
    }
    const render::PaneIndicatorData& data = pane.Data();
    const std::optional<render::SeasonalPane> prepared =
        render::PrepareSeasonalPane(*m_chart, pane.Series(), data, rect);
    if (!prepared) {
        return;
    }
    const render::SeasonalFrame& frame = prepared->frame;
    ScaleLabels(render::kSeasonalType) = frame.labels;
    indicator.ranges[render::kSeasonalType] = PaneIndicator::ValueRange{frame.high, 0.0};

    const std::array<LOGPEN, 2> pens{pane.LinePen(0), pane.LinePen(1)};
    const render::PaneBarAxis& axis = prepared->axis;
    const render::PaneListAxis list = render::MakePaneListAxis(axis);
    GL::DrawContext dc;
    dc.Attach(&m_target);
    const render::PaneRows rows{rect.top + frame.scaleTop * frame.step, -frame.step};
    render::DrawPaneInListUnits(*this, *m_chart, pane.Series(), rect, rows, [&] {
        if (!prepared->start) {
            return;
        }
        // Each curve joins the bars that have a value, across those that
        // have none; the fill lies under its curve, behind the lines.
        std::array<std::optional<std::pair<double, double>>, 2> previous;
        render::WalkDatedBars(*prepared->start, axis.spacing, axis.plotLeft, axis.plotRight,
                              render::DateWalkPass::Draw, [&](int bar, long long) {
                                  for (std::size_t k = 0; k < 2; ++k) {
                                      if (!prepared->shown[k]) {
                                          continue;
                                      }
                                      const double v = data.Value(prepared->codes[k], bar);
                                      if (!render::IsDrawableValue(v) || v < 0.0) {
                                          continue;
                                      }
                                      const double x = list.Point(bar);
                                      if (previous[k]) {
                                          // Plain names: clang 14 cannot capture structured bindings.
                                          const double px = previous[k]->first;
                                          const double pv = previous[k]->second;
                                          if (prepared->fillShown &&
                                              prepared->fillCurve == static_cast<int>(k)) {
                                              render::FillToZero(px, pv, x, v, prepared->fillColor);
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

    render::ForEachSeasonalThreshold(data, frame,
                                     [&](const render::ThresholdPlace& place, const LOGPEN& pen) {
                                         if (const std::optional<int> y = render::ToPixel(place.y)) {
                                             DrawThresholdLine(rect.left, rect.right, *y, place.label, pen);
                                         }
                                     });
}

void ChartRendererGL::DrawPROB(int lastBar, PaneIndicator& indicator, RECT rect) {
    using namespace render::seasonal_panes;
    if (!m_chart || m_chart->GetTimeFrameMode() < CChart::kDailyMode) {
        return;
    }
    // The study's settings live with the seasonal indicator.
    const render::PaneDrawScope pane(m_chart.get(), indicator,
                                     PaneIndicator::CacheType(render::kProbabilityType), {kProbabilityPen});
    if (!pane) {
        return;
    }
    const render::PaneIndicatorData& data = pane.Data();
    const std::optional<render::ProbabilityPane> prepared =
        render::PrepareProbabilityPane(*m_chart, pane.Series(), data, rect);
    if (!prepared) {
        return;
    }
    const render::ZeroCentredFrame& frame = prepared->frame;
    ScaleLabels(render::kProbabilityType) = frame.labels;
    indicator.ranges[render::kProbabilityType] =
        PaneIndicator::ValueRange{frame.scale.magnitude, -frame.scale.magnitude};

    const LOGPEN column = pane.LinePen(0);
    const render::PaneBarAxis& axis = prepared->axis;
    const render::PaneListAxis list = render::MakePaneListAxis(axis);
    GL::DrawContext dc;
    dc.Attach(&m_target);
    dc.SelectPen(column);
    render::DrawPaneInListUnits(*this, *m_chart, pane.Series(), rect, render::RowsOf(frame.scale), [&] {
        if (!prepared->start) {
            return;
        }
        render::WalkDatedBars(*prepared->start, axis.spacing, axis.plotLeft, axis.plotRight,
                              render::DateWalkPass::Draw, [&](int bar, long long) {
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
