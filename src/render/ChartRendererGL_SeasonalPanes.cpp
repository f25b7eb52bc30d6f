// The OpenGL seasonal pane (two curves in percent, one optionally filled
// under) and market-probability pane (columns of whole years about the
// pane's middle), daily charts only. They walk the visible bars from the
// pane's left edge rightwards (SeasonalPanes), so that study values after the
// last bar run on into the empty area, but, unlike the GDI twins, no further
// than the bar at the contract's expiration (to the plot's right edge when
// the trading interface reports none); they draw at once in list units. The
// seasonal pane puts 0 on the pane's bottom edge and places its thresholds
// by percent of the pane's height.

#include <array>
#include <cmath>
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

namespace {

// A bar's point in these panes' list units: two units left of its slot's
// right edge.
constexpr double kSeasonalPointInset = 2.0;

}  // namespace

void ChartRendererGL::DrawSEAS(int /*lastBar*/, PaneIndicator& indicator, RECT rect) {
    if (!m_chart || m_chart->GetTimeFrameMode() < CChart::kDailyMode) {
        return;
    }
    const render::PaneDrawScope pane(m_chart.get(), indicator, render::kSeasonalType, {0, 1});
    if (!pane) {
        return;
    }
    const render::PaneIndicatorData& data = pane.Data();
    const std::optional<render::SeasonalPane> prepared = render::PrepareSeasonalPane(
        *m_chart, pane.Series(), data, rect, render::ExpirationBar(*m_chart, m_api.get(), pane.Series()));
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
    // 0 on the pane's bottom edge, the highest value h pixels above it.
    const render::PaneRows rows{static_cast<double>(rect.bottom), -frame.step};
    render::DrawPaneInListUnits(*this, *m_chart, pane.Series(), rect, rows, [&] {
        if (!prepared->start) {
            return;
        }
        // Each curve joins the bars that have a value, across those that
        // have none; the fill lies under its curve, behind the lines, a unit
        // wider than the bar on either side.
        std::array<std::optional<std::pair<double, double>>, 2> previous;
        render::WalkDatedBars(
            *prepared->start, axis.spacing, axis.plotLeft, axis.plotRight, render::DateWalkPass::Draw,
            [&](int bar, long long) {
                if (prepared->walkEnd && bar > *prepared->walkEnd) {
                    return;
                }
                for (std::size_t k = 0; k < 2; ++k) {
                    if (!prepared->shown[k]) {
                        continue;
                    }
                    const double v = data.Value(prepared->codes[k], bar);
                    if (!render::IsDrawableValue(v) || v < 0.0) {
                        continue;
                    }
                    const double x = list.SlotEnd(bar) - kSeasonalPointInset;
                    if (previous[k]) {
                        // Plain names: clang 14 cannot capture structured bindings.
                        const double px = previous[k]->first;
                        const double pv = previous[k]->second;
                        if (prepared->fillShown && prepared->fillCurve == static_cast<int>(k) && pv != 0.0) {
                            render::FillToZero(x - render::kPaneListStep - 1.0, pv, x + 1.0, v,
                                               prepared->fillColor);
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

    render::ForEachSeasonalThreshold(
        data, [&](double level) { return render::SeasonalThresholdByHeight(rect, level); },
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
    const std::optional<render::ProbabilityPane> prepared = render::PrepareProbabilityPane(
        *m_chart, pane.Series(), data, rect, render::ExpirationBar(*m_chart, m_api.get(), pane.Series()));
    if (!prepared) {
        return;
    }
    const render::ZeroCentredFrame& frame = prepared->frame;
    ScaleLabels(render::kProbabilityType) = frame.labels;
    // The pair holds half the magnitude, as the other zero-centred OpenGL
    // panes' do.
    indicator.ranges[render::kProbabilityType] =
        PaneIndicator::ValueRange{frame.scale.magnitude / 2.0, -frame.scale.magnitude / 2.0};

    const LOGPEN column = pane.LinePen(0);
    const render::PaneBarAxis& axis = prepared->axis;
    const render::PaneListAxis list = render::MakePaneListAxis(axis);
    GL::DrawContext dc;
    dc.Attach(&m_target);
    dc.SelectPen(column);
    // Whole years about the pane's middle: +-M fill its height.
    const double magnitude = frame.scale.magnitude > 0.0 ? frame.scale.magnitude : 1.0;
    const render::PaneRows rows{static_cast<double>((rect.top + rect.bottom) / 2),
                                -(rect.bottom - rect.top) / (2.0 * magnitude)};
    render::DrawPaneInListUnits(*this, *m_chart, pane.Series(), rect, rows, [&] {
        if (!prepared->start) {
            return;
        }
        render::WalkDatedBars(*prepared->start, axis.spacing, axis.plotLeft, axis.plotRight,
                              render::DateWalkPass::Draw, [&](int bar, long long) {
                                  if (prepared->walkEnd && bar > *prepared->walkEnd) {
                                      return;
                                  }
                                  const double v = data.Value(render::kProbabilitySeries, bar);
                                  // After the last drawn bar, -1 marks a bar without a value.
                                  if ((bar > lastBar && v == -1.0) || !render::IsDrawableValue(v)) {
                                      return;
                                  }
                                  render::ValueBar(dc, list.SlotEnd(bar) - kSeasonalPointInset, std::trunc(v),
                                                   column.lopnColor);
                              });
    });
    render::DrawPaneThresholdsGL(*this, data, rect, [&](double level, int unit) {
        return render::ZeroCentredThreshold(frame.scale, rect, level, unit);
    });
}
