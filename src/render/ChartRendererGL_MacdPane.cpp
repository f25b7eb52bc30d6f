// The OpenGL MACD pane: a histogram or a line on a symmetric scale,
// coloured by the bands, the direction of movement or the sign
// (ZeroCentredPanes), with the trigger and band lines over it, through the
// MACD list in value units. Unlike the GDI twin's, its scale spans the whole
// pane about its middle row, its labels show the magnitude after 0 became 1,
// and the band and trigger segments start one bar earlier, at the segment
// into the first bar after their periods.

#include <optional>

#include "chart/CChart.h"
#include "chart/IndicatorPane.h"
#include "gl/DrawContext.h"
#include "marketdata/DrawnData.h"
#include "render/ChartRendererGL.h"
#include "render/PaneDrawScope.h"
#include "render/PaneGLDrawing.h"
#include "render/PaneGdiDrawing.h"
#include "render/PaneIndicatorData.h"
#include "render/ZeroCentredPanes.h"

namespace {

using Tone = render::MacdTone;

}  // namespace

void ChartRendererGL::DrawMACD(int lastBar, PaneIndicator& indicator, RECT rect) {
    using namespace render::macd_pane;
    // Unlike the line panes, MACD returns before any scale work when lastBar < 0, so its labels
    // and ranges are not updated in that case.
    if (lastBar < 0) {
        return;
    }
    // The four pens are read back by position: 0 bull, 1 bear, 2 trigger, 3 band.
    const render::PaneDrawScope pane(m_chart.get(), indicator, kMacdType,
                                     {kBullPen, kBearPen, kTriggerPen, kBandPen});
    if (!pane) {
        return;
    }
    const render::PaneIndicatorData& data = pane.Data();
    const render::MacdPane prepared =
        render::PrepareMacdPane(*m_chart, data, pane.Series().GetBarCount(), lastBar, rect);
    const render::ZeroCentredFrame& frame = prepared.frame;
    // The scale runs from rect.top over the whole pane height.
    const render::ZeroCentredScale scale(rect.top, rect.bottom - rect.top, frame.scale.magnitude);
    const int decimals = m_chart->GetPriceDecimals();
    ScaleLabels(kMacdType) = {render::FixedLabel(scale.magnitude, decimals),
                              render::NegativeEndLabel(scale.magnitude, decimals)};
    // The range keeps the frame's magnitude, while the labels above use the magnitude of the scale
    // built from it.
    indicator.ranges[kMacdType] = PaneIndicator::ValueRange{frame.scale.magnitude, -frame.scale.magnitude};

    const LOGPEN bull = pane.LinePen(0);
    const LOGPEN bear = pane.LinePen(1);
    // The neutral pen copies the bull pen's style and width and takes only its colour from the
    // prepared pane.
    LOGPEN neutral = bull;
    neutral.lopnColor = prepared.neutralColor;
    const LOGPEN trigger = pane.LinePen(2);
    const LOGPEN band = pane.LinePen(3);
    const render::MacdSeries& codes = prepared.codes;
    const auto penOf = [&](Tone tone) -> const LOGPEN& {
        return tone == Tone::Bull ? bull : tone == Tone::Bear ? bear : neutral;
    };

    GL::DrawContext dc;
    dc.Attach(&m_target);
    const render::PaneListAxis list = render::MakePaneListAxis(prepared.axis);
    render::PaneListedDraw draw;
    draw.layer = ChartLayer::MACD;
    // Rows are counted from the zero line at -span/(2·magnitude) per unit. For example, span 200
    // and magnitude 0.5 give -200 rows per unit, so a value of 0.5 lies 100 rows, half the span,
    // from the zero line.
    draw.rows = render::PaneRows{render::GLZeroLine(kMacdType, rect, scale.span),
                                 -scale.span / (2.0 * scale.magnitude)};
    // The settings hold the five pens, then the MACD code, the four mode flags, the start bar and
    // the trigger period, in that order, so a change to any of them changes the settings.
    for (const LOGPEN& pen : {bull, bear, neutral, trigger, band}) {
        draw.settings.Add(pen);
    }
    for (const int setting :
         {codes.macd, prepared.bands ? 1 : 0, prepared.byDirection ? 1 : 0, prepared.triggerShown ? 1 : 0,
          prepared.histogram ? 1 : 0, prepared.start, prepared.triggerPeriod}) {
        draw.settings.Add(setting);
    }
    // A segment joins a series' value at bar - 1 to its value at bar.
    const auto segment = [&](int code, int bar) {
        render::ValueSegment(dc, list.Point(bar - 1), data.Value(code, bar - 1), list.Point(bar),
                             data.Value(code, bar));
    };
    draw.drawBar = [&](int bar) {
        // Bars up to and including prepared.start count as empty, so neither bars nor line
        // segments of the MACD itself appear there.
        const double value =
            bar > prepared.start ? data.Value(codes.macd, bar) : render::kEmptyIndicatorValue;
        if (render::IsDrawableValue(value)) {
            const double previous = data.Value(codes.macd, bar - 1);
            // MacdToneOf may give no tone, and then the main series draws nothing for this bar.
            std::optional<Tone> tone =
                render::MacdToneOf(prepared.bands, prepared.byDirection, value, data.Value(codes.upper, bar),
                                   data.Value(codes.lower, bar), previous, value > 0.0);
            // A histogram bar of exactly 0 without bands is given the bear tone. For example,
            // value 0.0 with bands off is drawn in the bear pen's colour.
            if (prepared.histogram && value == 0.0 && !prepared.bands) {
                tone = Tone::Bear;
            }
            if (tone) {
                const LOGPEN& pen = penOf(*tone);
                dc.SelectPen(pen);
                if (prepared.histogram) {
                    // A histogram bar stands at the end of the bar's slot; in line mode the value
                    // is joined to the previous bar's value.
                    render::ValueBar(dc, list.SlotEnd(bar), value, pen.lopnColor);
                } else {
                    render::ValueSegment(dc, list.Point(bar - 1), previous, list.Point(bar), value);
                }
            }
        }
        if (prepared.bands && bar > prepared.start) {
            render::InFront(1, [&] {
                dc.SelectPen(band);
                segment(codes.upper, bar);
                segment(codes.lower, bar);
            });
        }
        if (prepared.triggerShown && bar > prepared.triggerPeriod) {
            render::InFront(2, [&] {
                dc.SelectPen(trigger);
                segment(codes.trigger, bar);
            });
        }
    };
    // The probe adds the MACD and trigger values for a bar.
    draw.probe = [&](int bar) { return data.Value(codes.macd, bar) + data.Value(codes.trigger, bar); };
    render::DrawPaneThroughList(*this, *m_chart, pane.Series(), indicator, rect, lastBar, draw);
    // Threshold levels are placed on the same zero-centred scale as the bars.
    render::DrawPaneThresholdsGL(*this, data, rect, [&](double level, int unit) {
        return render::ZeroCentredThreshold(scale, rect, level, unit);
    });
}
