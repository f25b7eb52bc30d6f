// The percent-level oscillator panes: RSI, SRSI, SSTO, PRCR, MFI and ULT.
// Their threshold levels are always percentages; each draws its lines and
// threshold lines in the common frame of the pane drawers and nothing else.

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "chart/IndicatorPane.h"
#include "marketdata/DrawnData.h"
#include "platform/GdiCanvas.h"
#include "render/CanvasStateScope.h"
#include "render/ChartRendererGDI.h"
#include "render/PaneScale.h"
#include "render/PixelGuard.h"

namespace {

using render::PaneValueScale;
using render::ThresholdRule;

constexpr int kRsiType = 16;
constexpr int kSrsiType = 17;
constexpr int kSstoType = 19;
constexpr int kPercentRangeType = 14;
constexpr int kMfiType = 9;
constexpr int kUltimateType = 21;

constexpr int kPercentRangeCalcParam = 1;
constexpr int kThresholdParam = 100;
constexpr int kThresholdCount = 4;

}  // namespace

// One line of a pane: the series it shows and the pen it is drawn with.
struct ChartRendererGDI::PaneLine {
    int seriesCode = 0;
    int penParam = 0;
};

// What sets the six drawers apart.
struct ChartRendererGDI::PercentPaneLook {
    int type = 0;
    std::array<PaneLine, 2> lines{};
    int lineCount = 1;
    // A fixed scale, or the search over the visible bars from these seeds.
    double high = 100.0;
    double low = 0.0;
    bool autoScale = false;
    // The scale labels show the scale's ends times this.
    double labelFactor = 1.0;
    ThresholdRule thresholdRule = ThresholdRule::OnScale;
    // The percent-range oscillator labels and places its thresholds by its
    // calculation setting.
    bool percentRange = false;
};

void ChartRendererGDI::DrawRSI(int lastBar, PaneIndicator& indicator, RECT rect) {
    PercentPaneLook look;
    look.type = kRsiType;
    look.lines[0] = {16, 0};
    look.high = 1.0;  // the series holds fractions
    look.low = 0.0;
    look.labelFactor = 100.0;
    look.thresholdRule = ThresholdRule::PercentOfUnitScale;
    DrawPercentPane(lastBar, indicator, rect, look);
}

void ChartRendererGDI::DrawSRSI(int lastBar, PaneIndicator& indicator, RECT rect) {
    PercentPaneLook look;
    look.type = kSrsiType;
    look.lines[0] = {17, 0};
    // The search only raises high from 0 and lowers low from 10000.
    look.autoScale = true;
    look.high = 0.0;
    look.low = 10000.0;
    look.labelFactor = 100.0;
    look.thresholdRule = ThresholdRule::PercentOfUnitScale;
    DrawPercentPane(lastBar, indicator, rect, look);
}

void ChartRendererGDI::DrawSSTO(int lastBar, PaneIndicator& indicator, RECT rect) {
    PercentPaneLook look;
    look.type = kSstoType;
    look.lines = {PaneLine{19, 1}, PaneLine{45, 2}};  // %K, then %D over it
    look.lineCount = 2;
    DrawPercentPane(lastBar, indicator, rect, look);
}

void ChartRendererGDI::DrawPRCR(int lastBar, PaneIndicator& indicator, RECT rect) {
    PercentPaneLook look;
    look.type = kPercentRangeType;
    look.lines[0] = {14, 0};
    look.high = 0.0;
    look.low = -100.0;
    look.percentRange = true;
    DrawPercentPane(lastBar, indicator, rect, look);
}

void ChartRendererGDI::DrawMFI(int lastBar, PaneIndicator& indicator, RECT rect) {
    PercentPaneLook look;
    look.type = kMfiType;
    look.lines[0] = {9, 0};
    DrawPercentPane(lastBar, indicator, rect, look);
}

void ChartRendererGDI::DrawULT(int lastBar, PaneIndicator& indicator, RECT rect) {
    PercentPaneLook look;
    look.type = kUltimateType;
    look.lines[0] = {21, 0};
    look.high = 90.0;  // values outside 10 .. 90 leave the pane and are clipped
    look.low = 10.0;
    DrawPercentPane(lastBar, indicator, rect, look);
}

void ChartRendererGDI::DrawPercentPane(int lastBar, PaneIndicator& indicator, const RECT& rect,
                                       const PercentPaneLook& look) {
    if (!m_chart) {
        return;
    }
    const std::shared_ptr<TRAPI::DrawnData> series = m_chart->GetChartData();
    if (!series) {
        return;
    }
    const render::CanvasStateScope state(m_target);
    const std::uint32_t chartId = static_cast<std::uint32_t>(m_chart->GetChartId());
    const int pane = indicator.pane;
    const int slot = indicator.position;
    const auto value = [&](int seriesCode, int bar) {
        return series->IndicatorValue(chartId, seriesCode, pane, slot, bar);
    };

    std::array<plat::GdiPen, 2> pens{};
    for (int k = 0; k < look.lineCount; ++k) {
        pens[k] = IndicatorLinePen(
            series->IndicatorPen(chartId, look.type, pane, slot, true, look.lines[k].penParam, LOGPEN{}));
    }
    m_target.SelectPen(pens[0]);
    const plat::GdiRegion clip = plat::CreateRectRgn(rect.left, rect.top, rect.right, rect.bottom);
    m_target.SelectClipRgn(&clip);

    const RECT& plot = m_chart->GetRect(kRegionPriceArea);
    render::PaneBarAxis axis;
    axis.plotLeft = plot.left;
    axis.plotRight = plot.right;
    axis.scrollX = m_chart->GetScrollX();
    // The chart lays a spacing below one pixel out one pixel per bar.
    axis.spacing = std::max(1, m_chart->GetBarSpacingValue());
    axis.barCount = series->GetBarCount();

    double high = look.high;
    double low = look.low;
    if (look.autoScale) {
        render::ScaleExtent extent{look.high, look.low, true};
        render::SearchPaneScale(axis, lastBar, extent, [&](int bar, render::ScaleExtent& e) {
            e.Include(value(look.lines[0].seriesCode, bar));
        });
        high = extent.high;
        low = extent.low;
    }
    const PaneValueScale scale = render::MakePaneValueScale(high, low, rect.top, rect.bottom);

    const int calculation = look.percentRange ? series->IndicatorInt(chartId, look.type, pane, slot, true,
                                                                     kPercentRangeCalcParam, 0)
                                              : 0;
    std::pair<std::string, std::string>& labels = ScaleLabels(look.type);
    if (look.percentRange) {
        // The labels follow the calculation; the line does not: 0 lies at
        // the top and -100 at the bottom whatever it is.
        const std::string hundred = render::WholeNumberLabel(-low);
        const std::string zero = render::WholeNumberLabel(high);
        labels = calculation == 0 ? std::pair{hundred, zero} : std::pair{zero, hundred};
    } else {
        labels = {render::WholeNumberLabel(high * look.labelFactor),
                  render::WholeNumberLabel(low * look.labelFactor)};
    }
    // The pane's drawing tools and the cursor readout convert with the values
    // at the scale's ends.
    indicator.ranges[static_cast<std::size_t>(look.type)] = PaneIndicator::ValueRange{high, low};

    if (lastBar < 0) {
        return;
    }
    // Each step joins bar i - 1 to bar i; the walk goes leftwards, so this
    // step's bar i - 1 is the next step's bar i and is read once.
    std::array<std::optional<double>, 2> carried{};
    render::WalkPaneSegments(axis, lastBar, [&](const render::PaneSegment& step) {
        const std::optional<int> xFrom = render::ToPixel(static_cast<double>(step.xFrom));
        const std::optional<int> xTo = render::ToPixel(static_cast<double>(step.xTo));
        for (int k = 0; k < look.lineCount; ++k) {
            const int code = look.lines[k].seriesCode;
            const double to = carried[k] ? *carried[k] : value(code, step.bar);
            const double from = value(code, step.bar - 1);
            carried[k] = from;
            if (look.lineCount > 1) {
                m_target.SelectPen(pens[k]);
            }
            // A bar without a value breaks the line there.
            if (!render::IsDrawableValue(from) || !render::IsDrawableValue(to)) {
                continue;
            }
            const std::optional<int> yFrom = render::ToPixel(scale.Y(from));
            const std::optional<int> yTo = render::ToPixel(scale.Y(to));
            if (xFrom && xTo && yFrom && yTo) {
                m_target.MoveTo(*xFrom, *yFrom);
                m_target.LineTo(*xTo, *yTo);
            }
        }
    });

    for (int k = 0; k < kThresholdCount; ++k) {
        const int param = kThresholdParam + k;
        if (!series->IndicatorBool(chartId, look.type, pane, slot, true, param, false)) {
            continue;
        }
        const double level = series->IndicatorDouble(chartId, look.type, pane, slot, true, param, 0.0);
        const double y = look.percentRange ? render::PercentRangeThresholdY(calculation, scale, level)
                                           : render::ThresholdY(look.thresholdRule, scale, level);
        const std::optional<int> pixel = render::ToPixel(y);
        if (!pixel) {
            continue;
        }
        const LOGPEN pen = series->IndicatorPen(chartId, look.type, pane, slot, true, param, LOGPEN{});
        DrawThresholdLine(rect.left, rect.right, *pixel,
                          render::ThresholdLabel(render::ThresholdLabelFormat::Percent, level), pen);
    }
}
