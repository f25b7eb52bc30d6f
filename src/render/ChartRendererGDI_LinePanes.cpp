// The line panes: one frame for every drawer whose curves are plain lines
// over a fixed or searched scale (the percent-level oscillators, ATR, ROC,
// OBV, PPO, PVO, BW, DMI, WAD, HVOL and FSTO), and the drawers of this file.

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "chart/CChart.h"
#include "chart/IndicatorPane.h"
#include "marketdata/DrawnData.h"
#include "platform/GdiCanvas.h"
#include "platform/StrFormat.h"
#include "render/CanvasStateScope.h"
#include "render/ChartRendererGDI.h"
#include "render/LinePaneLook.h"
#include "render/PaneGdiDrawing.h"
#include "render/PaneIndicatorData.h"
#include "render/PaneScale.h"
#include "render/PixelGuard.h"
#include "render/ZeroCentredScale.h"

namespace {

using Look = ChartRendererGDI::LinePaneLook;
using render::ThresholdLabelFormat;
using render::ThresholdRule;

constexpr int kPercentRangeCalcParam = 1;

// "%d" of the whole part, in 64 bits: cumulative volumes pass 2^31.
std::string TruncatedLabel(double value) {
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e18) {
        return plat::StrFormat("%0.0f", value);
    }
    return plat::StrFormat("%lld", static_cast<long long>(std::trunc(value)));
}

std::string ScaleLabel(Look::Label format, double value, int decimals) {
    switch (format) {
        case Look::Label::Whole:
            return render::WholeNumberLabel(value);
        case Look::Label::PriceDecimals:
            return render::FixedLabel(value, decimals);
        case Look::Label::Truncated:
            return TruncatedLabel(value);
        case Look::Label::TwoDecimals:
            return render::FixedLabel(value, 2);
    }
    return {};
}

// The auto-scaled drawers: one value line, or a line with its signal.
Look AutoScaledLook(int type, Look::Label label, double labelFactor, double divisor,
                    ThresholdLabelFormat valueLabel) {
    Look look;
    look.type = type;
    look.lines[0] = {type, 0};
    look.scale = Look::Scale::SearchFromLastValue;
    look.label = label;
    look.labelFactor = labelFactor;
    look.thresholds = Look::Thresholds::UnitSwitch;
    look.divisor = divisor;
    look.valueLabel = valueLabel;
    return look;
}

}  // namespace

void ChartRendererGDI::DrawATR(int lastBar, PaneIndicator& indicator, RECT rect) {
    DrawLinePane(lastBar, indicator, rect,
                 AutoScaledLook(0, Look::Label::PriceDecimals, 1.0, 1.0, ThresholdLabelFormat::TwoDecimals));
}

void ChartRendererGDI::DrawROC(int lastBar, PaneIndicator& indicator, RECT rect) {
    // Fractions shown as percentages; a value threshold is a percentage.
    DrawLinePane(lastBar, indicator, rect,
                 AutoScaledLook(15, Look::Label::Whole, 100.0, 100.0, ThresholdLabelFormat::NoDecimals));
}

void ChartRendererGDI::DrawOBV(int lastBar, PaneIndicator& indicator, RECT rect) {
    DrawLinePane(lastBar, indicator, rect,
                 AutoScaledLook(13, Look::Label::Truncated, 1.0, 1.0, ThresholdLabelFormat::NoDecimals));
}

void ChartRendererGDI::DrawPPO(int lastBar, PaneIndicator& indicator, RECT rect) {
    Look look = AutoScaledLook(11, Look::Label::TwoDecimals, 1.0, 1.0, ThresholdLabelFormat::TwoDecimals);
    look.lines[1] = {59, 1};  // the signal line, over the PPO line
    look.lineCount = 2;
    DrawLinePane(lastBar, indicator, rect, look);
}

void ChartRendererGDI::DrawPVO(int lastBar, PaneIndicator& indicator, RECT rect) {
    Look look = AutoScaledLook(12, Look::Label::TwoDecimals, 1.0, 1.0, ThresholdLabelFormat::TwoDecimals);
    look.lines[1] = {58, 1};
    look.lineCount = 2;
    DrawLinePane(lastBar, indicator, rect, look);
}

void ChartRendererGDI::DrawBW(int lastBar, PaneIndicator& indicator, RECT rect) {
    // Labels and value thresholds on a tenfold scale.
    DrawLinePane(lastBar, indicator, rect,
                 AutoScaledLook(24, Look::Label::TwoDecimals, 10.0, 10.0, ThresholdLabelFormat::TwoDecimals));
}

void ChartRendererGDI::DrawDMI(int lastBar, PaneIndicator& indicator, RECT rect) {
    Look look;
    look.type = 4;
    // ADX, DI+, then DI- on top.
    look.lines = {Look::Line{53, 2}, Look::Line{51, 0}, Look::Line{52, 1}};
    look.lineCount = 3;
    look.high = 1.0;  // fractions
    look.low = 0.0;
    look.relativeFlag = 0;
    look.labelFactor = 100.0;
    look.percentRule = ThresholdRule::PercentOfUnitScale;
    DrawLinePane(lastBar, indicator, rect, look);
}

void ChartRendererGDI::DrawWAD(int lastBar, PaneIndicator& indicator, RECT rect) {
    Look look = AutoScaledLook(1, Look::Label::PriceDecimals, 1.0, 1.0, ThresholdLabelFormat::TwoDecimals);
    look.lines[1] = {55, 1, 0};  // the moving average, when shown
    look.lineCount = 2;
    DrawLinePane(lastBar, indicator, rect, look);
}

void ChartRendererGDI::DrawHVOL(int lastBar, PaneIndicator& indicator, RECT rect) {
    Look look;
    look.type = 6;
    look.lines[0] = {6, 0};
    look.high = 1.0;  // fractions
    look.low = 0.0;
    look.relativeFlag = 0;
    look.labelFactor = 100.0;
    look.percentRule = ThresholdRule::PercentOfUnitScale;
    DrawLinePane(lastBar, indicator, rect, look);
}

void ChartRendererGDI::DrawFSTO(int lastBar, PaneIndicator& indicator, RECT rect) {
    Look look;
    look.type = 18;
    look.lines = {Look::Line{18, 0}, Look::Line{44, 1}};  // %K, then %D over it
    look.lineCount = 2;
    DrawLinePane(lastBar, indicator, rect, look);
}

void ChartRendererGDI::DrawLinePane(int lastBar, PaneIndicator& indicator, const RECT& rect,
                                    const Look& look) {
    if (!m_chart) {
        return;
    }
    const std::shared_ptr<TRAPI::DrawnData> series = m_chart->GetChartData();
    if (!series) {
        return;
    }
    const render::CanvasStateScope state(m_target);
    const render::PaneIndicatorData data(*series, static_cast<std::uint32_t>(m_chart->GetChartId()),
                                         look.type, indicator.pane, indicator.position);

    std::array<bool, 3> shown{};
    std::array<plat::GdiPen, 3> pens{};
    for (int k = 0; k < look.lineCount; ++k) {
        const Look::Line& line = look.lines[static_cast<std::size_t>(k)];
        shown[k] = line.shownFlag < 0 || data.Bool(line.shownFlag);
        pens[k] = render::GeometricLinePen(data.Pen(line.penParam));
    }
    m_target.SelectPen(pens[0]);
    const plat::GdiRegion clip = plat::CreateRectRgn(rect.left, rect.top, rect.right, rect.bottom);
    m_target.SelectClipRgn(&clip);

    const render::PaneBarAxis axis = render::MakePaneBarAxis(*m_chart, series->GetBarCount());
    Look::Scale scaleKind = look.scale;
    if (look.relativeFlag >= 0) {
        scaleKind = data.Bool(look.relativeFlag) ? Look::Scale::SearchFromLastValue : Look::Scale::Fixed;
    }
    double high = look.high;
    double low = look.low;
    if (scaleKind != Look::Scale::Fixed) {
        if (lastBar < 0) {
            return;
        }
        render::ScaleExtent extent;
        if (scaleKind == Look::Scale::SearchFromSeeds) {
            extent = render::ScaleExtent{look.high, look.low, true};
        } else {
            // Seeded without a visibility test: bar a counts even when it
            // lies right of the plot.
            extent.Include(data.Value(look.lines[0].seriesCode, lastBar));
        }
        render::SearchPaneScale(axis, lastBar, extent, [&](int bar, render::ScaleExtent& e) {
            for (int k = 0; k < look.lineCount; ++k) {
                if (shown[k]) {
                    e.Include(data.Value(look.lines[static_cast<std::size_t>(k)].seriesCode, bar));
                }
            }
        });
        high = extent.high;
        low = extent.low;
    }
    const render::PaneValueScale scale = render::MakePaneValueScale(high, low, rect.top, rect.bottom);

    const bool percentRange = look.thresholds == Look::Thresholds::PercentRange;
    const int calculation = percentRange ? data.Int(kPercentRangeCalcParam) : 0;
    std::pair<std::string, std::string>& labels = ScaleLabels(look.type);
    if (percentRange) {
        // The labels follow the calculation; the line does not: 0 lies at
        // the top and -100 at the bottom whatever it is.
        const std::string hundred = render::WholeNumberLabel(-low);
        const std::string zero = render::WholeNumberLabel(high);
        labels = calculation == 0 ? std::pair{hundred, zero} : std::pair{zero, hundred};
    } else {
        const int decimals = m_chart->GetPriceDecimals();
        labels = {ScaleLabel(look.label, high * look.labelFactor, decimals),
                  ScaleLabel(look.label, low * look.labelFactor, decimals)};
    }
    // The pane's drawing tools and the cursor readout convert with the values
    // at the scale's ends.
    indicator.ranges[static_cast<std::size_t>(look.type)] = PaneIndicator::ValueRange{high, low};

    if (lastBar < 0) {
        return;
    }
    // Each step joins bar i - 1 to bar i; the walk goes leftwards, so this
    // step's bar i - 1 is the next step's bar i and is read once.
    std::array<std::optional<double>, 3> carried{};
    render::WalkPaneSegments(axis, lastBar, [&](const render::PaneSegment& step) {
        for (int k = 0; k < look.lineCount; ++k) {
            if (!shown[k]) {
                continue;
            }
            const int code = look.lines[static_cast<std::size_t>(k)].seriesCode;
            const double to = carried[k] ? *carried[k] : data.Value(code, step.bar);
            const double from = data.Value(code, step.bar - 1);
            carried[k] = from;
            if (look.lineCount > 1) {
                m_target.SelectPen(pens[k]);
            }
            // A bar without a value breaks the line there.
            if (!render::IsDrawableValue(from) || !render::IsDrawableValue(to)) {
                continue;
            }
            render::GuardedLine(m_target, static_cast<double>(step.xFrom), scale.Y(from),
                                static_cast<double>(step.xTo), scale.Y(to));
        }
    });

    render::DrawPaneThresholds(*this, data, rect, [&](double level, int unit) {
        switch (look.thresholds) {
            case Look::Thresholds::PercentRange:
                return render::ThresholdPlace{render::PercentRangeThresholdY(calculation, scale, level),
                                              render::ThresholdLabel(ThresholdLabelFormat::Percent, level)};
            case Look::Thresholds::UnitSwitch:
                return render::UnitSwitchThreshold(
                    unit, level, render::ThresholdY(ThresholdRule::ValueUnit, scale, level, look.divisor),
                    look.valueLabel, rect.top, rect.bottom);
            case Look::Thresholds::Percent:
                break;
        }
        return render::ThresholdPlace{render::ThresholdY(look.percentRule, scale, level),
                                      render::ThresholdLabel(ThresholdLabelFormat::Percent, level)};
    });
}
