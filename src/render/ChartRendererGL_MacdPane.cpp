// The OpenGL MACD pane: a histogram or a line on the GDI twin's symmetric
// scale, coloured by the bands, the direction of movement or the sign
// (ZeroCentredPanes), with the trigger and band lines over it, through the
// MACD list in value units.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>

#include "chart/CChart.h"
#include "chart/IndicatorPane.h"
#include "gl/DrawContext.h"
#include "marketdata/DrawnData.h"
#include "render/ChartRendererGL.h"
#include "render/PaneGLDrawing.h"
#include "render/PaneGdiDrawing.h"
#include "render/PaneIndicatorData.h"
#include "render/ZeroCentredPanes.h"

namespace {

using Tone = render::MacdTone;

}  // namespace

void ChartRendererGL::DrawMACD(int lastBar, PaneIndicator& indicator, RECT rect) {
    using namespace render::macd_pane;
    if (!m_chart || lastBar < 0) {
        return;
    }
    const std::shared_ptr<TRAPI::DrawnData> series = m_chart->GetChartData();
    if (!series) {
        return;
    }
    const render::PaneIndicatorData data(*series, static_cast<std::uint32_t>(m_chart->GetChartId()),
                                         kMacdType, indicator.pane, indicator.position);
    const render::PaneBarAxis axis = render::MakePaneBarAxis(*m_chart, series->GetBarCount());
    const render::ZeroCentredFrame frame =
        render::ComputeMacdFrame(data, axis, lastBar, rect, m_chart->GetPriceDecimals());
    ScaleLabels(kMacdType) = frame.labels;
    indicator.ranges[kMacdType] = PaneIndicator::ValueRange{frame.scale.magnitude, -frame.scale.magnitude};

    const LOGPEN bull = render::PaneLinePen(data.Pen(kBullPen));
    const LOGPEN bear = render::PaneLinePen(data.Pen(kBearPen));
    LOGPEN neutral = bull;
    neutral.lopnColor = data.Color(kNeutralColor);
    const LOGPEN trigger = render::PaneLinePen(data.Pen(kTriggerPen));
    const LOGPEN band = render::PaneLinePen(data.Pen(kBandPen));
    const render::MacdSeries codes = render::MacdSeriesOf(data.Int(kCalculation));
    const bool bands = data.Bool(kBandsShown);
    const bool byDirection = data.Bool(kColorByDirection);
    const bool triggerShown = data.Bool(kTriggerShown);
    const bool histogram = data.Int(kStyle) == 0;
    const int start = std::max(data.Int(kPeriod1), data.Int(kPeriod2));
    const int triggerPeriod = data.Int(kTriggerPeriod);
    const auto penOf = [&](Tone tone) -> const LOGPEN& {
        return tone == Tone::Bull ? bull : tone == Tone::Bear ? bear : neutral;
    };

    GL::DrawContext dc;
    dc.Attach(&m_target);
    const render::PaneListAxis list = render::MakePaneListAxis(axis);
    render::PaneListedDraw draw;
    draw.layer = ChartLayer::MACD;
    draw.rows = render::RowsOf(frame.scale);
    for (const LOGPEN& pen : {bull, bear, neutral, trigger, band}) {
        draw.settings.Add(pen);
    }
    for (const int setting : {codes.macd, bands ? 1 : 0, byDirection ? 1 : 0, triggerShown ? 1 : 0,
                              histogram ? 1 : 0, start, triggerPeriod}) {
        draw.settings.Add(setting);
    }
    const auto segment = [&](int code, int bar) {
        render::ValueSegment(dc, list.Point(bar - 1), data.Value(code, bar - 1), list.Point(bar),
                             data.Value(code, bar));
    };
    draw.drawBar = [&](int bar) {
        const double value = bar > start ? data.Value(codes.macd, bar) : render::kEmptyIndicatorValue;
        if (render::IsDrawableValue(value)) {
            const double previous = data.Value(codes.macd, bar - 1);
            std::optional<Tone> tone =
                render::MacdToneOf(bands, byDirection, value, data.Value(codes.upper, bar),
                                   data.Value(codes.lower, bar), previous, value > 0.0);
            if (histogram && value == 0.0 && !bands) {
                tone = Tone::Bear;
            }
            if (tone) {
                const LOGPEN& pen = penOf(*tone);
                dc.SelectPen(pen);
                if (histogram) {
                    render::ValueBar(dc, list.SlotEnd(bar), value, pen.lopnColor);
                } else {
                    render::ValueSegment(dc, list.Point(bar - 1), previous, list.Point(bar), value);
                }
            }
        }
        if (bands && bar - 1 > start) {
            render::InFront(1, [&] {
                dc.SelectPen(band);
                segment(codes.upper, bar);
                segment(codes.lower, bar);
            });
        }
        if (triggerShown && bar - 1 > triggerPeriod) {
            render::InFront(2, [&] {
                dc.SelectPen(trigger);
                segment(codes.trigger, bar);
            });
        }
    };
    draw.probe = [&](int bar) { return data.Value(codes.macd, bar) + data.Value(codes.trigger, bar); };
    render::DrawPaneThroughList(*this, *m_chart, *series, indicator, rect, lastBar, draw);
    render::DrawPaneThresholdsGL(*this, data, rect, [&](double level, int unit) {
        return render::ZeroCentredThreshold(frame.scale, rect, level, unit);
    });
}
