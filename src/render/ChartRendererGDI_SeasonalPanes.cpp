// The seasonal pane (two curves in percent, one optionally filled under)
// and the market-probability pane (columns in years about a zero line), both
// on daily charts only, walking from the pane's left edge rightwards so that
// study values after the last bar run on into the empty area.

#include <array>
#include <optional>
#include <vector>

#include "chart/CChart.h"
#include "chart/IndicatorPane.h"
#include "marketdata/DrawnData.h"
#include "render/ChartRendererGDI.h"
#include "render/PaneDrawScope.h"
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
    // Intraday modes, those below kDailyMode, draw nothing; lastBar is not used.
    if (!m_chart || m_chart->GetTimeFrameMode() < CChart::kDailyMode) {
        return;
    }
    // The scope takes pens 0 and 1 for the two curves; a false scope means the pane has no data to
    // draw.
    const render::PaneDrawScope pane(m_target, m_chart.get(), indicator, kSeasonalType, rect, {0, 1});
    if (!pane) {
        return;
    }
    const render::PaneIndicatorData& data = pane.Data();
    const std::optional<render::SeasonalPane> prepared =
        render::PrepareSeasonalPane(*m_chart, pane.Series(), data, rect);
    // Without a prepared pane, nothing is drawn and the labels and ranges from an earlier draw
    // stay as they were.
    if (!prepared) {
        return;
    }
    const render::SeasonalFrame& frame = prepared->frame;
    ScaleLabels(kSeasonalType) = frame.labels;
    // The range's low end is 0 because negative values are never plotted below.
    indicator.ranges[kSeasonalType] = PaneIndicator::ValueRange{frame.high, 0.0};
    // Maps a value to a pixel row: with scaleTop 100, step 2 and rect.top 10, a value of 80 lands
    // at 50.
    const auto curveY = [&](double v) { return (frame.scaleTop - v) * frame.step + rect.top; };

    std::array<std::vector<POINT>, 2> points;
    std::vector<POINT> fill;
    if (prepared->start) {
        const render::PaneBarAxis& axis = prepared->axis;
        render::WalkDatedBars(*prepared->start, axis.spacing, axis.plotLeft, axis.plotRight,
                              render::DateWalkPass::Draw, [&](int bar, long long x) {
                                  for (int k = 0; k < 2; ++k) {
                                      // Hidden curves and values that are not drawable or are
                                      // negative add no point for that bar.
                                      if (!prepared->shown[k]) {
                                          continue;
                                      }
                                      const double v = data.Value(prepared->codes[k], bar);
                                      if (!render::IsDrawableValue(v) || v < 0.0) {
                                          continue;
                                      }
                                      render::AppendPoint(points[k], static_cast<double>(x), curveY(v));
                                      // The fill collects exactly the same points as the one curve
                                      // chosen for filling.
                                      if (prepared->fillShown && prepared->fillCurve == k) {
                                          render::AppendPoint(fill, static_cast<double>(x), curveY(v));
                                      }
                                  }
                              });
    }
    if (prepared->fillShown && !fill.empty()) {
        std::vector<POINT> area;
        area.reserve(fill.size() + 2);
        // The polygon starts and ends on the pane's bottom edge, at the first and last x, so the
        // area under the curve is closed.
        area.push_back(POINT{fill.front().x, rect.bottom});
        area.insert(area.end(), fill.begin(), fill.end());
        area.push_back(POINT{fill.back().x, rect.bottom});
        render::FillPolygon(m_target, area, plat::CreateSolidBrush(prepared->fillColor));
    }
    // The curves are drawn after the fill so they stay on top of it.
    for (std::size_t k = 0; k < 2; ++k) {
        render::PolylineIn(m_target, pane.Pen(k), points[k]);
    }

    // Each threshold level is placed through the seasonal frame and drawn with its own pen.
    render::ForEachSeasonalThreshold(
        data, [&](double level) { return render::SeasonalThreshold(frame, level); },
        [&](const render::ThresholdPlace& place, const LOGPEN& pen) {
            render::DrawThresholdAt(*this, rect, place, pen);
        });
}

void ChartRendererGDI::DrawPROB(int lastBar, PaneIndicator& indicator, RECT rect) {
    using namespace render::seasonal_panes;
    if (!m_chart || m_chart->GetTimeFrameMode() < CChart::kDailyMode) {
        return;
    }
    // The study's settings live with the seasonal indicator.
    const render::PaneDrawScope pane(m_target, m_chart.get(), indicator,
                                     PaneIndicator::CacheType(kProbabilityType), rect, {kProbabilityPen});
    if (!pane) {
        return;
    }
    const render::PaneIndicatorData& data = pane.Data();
    const std::optional<render::ProbabilityPane> prepared =
        render::PrepareProbabilityPane(*m_chart, pane.Series(), data, rect);
    if (!prepared) {
        return;
    }
    const render::PaneBarAxis& axis = prepared->axis;
    const int s = axis.spacing;
    const render::ZeroCentredScale& scale = prepared->frame.scale;
    ScaleLabels(kProbabilityType) = prepared->frame.labels;
    // The range is symmetric about zero, plus or minus the scale's magnitude.
    indicator.ranges[kProbabilityType] = PaneIndicator::ValueRange{scale.magnitude, -scale.magnitude};
    const double zero = scale.ZeroLine();

    if (prepared->start) {
        render::WalkDatedBars(*prepared->start, s, axis.plotLeft, axis.plotRight, render::DateWalkPass::Draw,
                              [&](int bar, long long x) {
                                  const double v = data.Value(kProbabilitySeries, bar);
                                  // After the last drawn bar, -1 marks a bar without a value.
                                  if (!render::IsDrawableValue(v) || (bar > lastBar && v == -1.0)) {
                                      return;
                                  }
                                  // Each column spans one bar spacing ending at x + s/2; with s 8
                                  // and x 100 it covers 96..104. It runs from the value's row to
                                  // the zero line in the pen's colour.
                                  render::ZeroBasedBar(m_target, x + s / 2 - s, x + s / 2, scale.Y(v), zero,
                                                       pane.PenSetting(0).lopnColor);
                              });
    }
    // Thresholds are placed on the same zero-centred scale, each with its unit.
    render::DrawPaneThresholds(*this, data, rect, [&](double level, int unit) {
        return render::ZeroCentredThreshold(scale, rect, level, unit);
    });
}
