// The MACD pane: a histogram or a line on a scale symmetric about zero,
// coloured by the bands, the direction of movement or the sign, with the
// trigger and band lines over it.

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
#include "render/ZeroCentredPanes.h"
#include "render/ZeroCentredScale.h"

namespace {

using Tone = render::MacdTone;

}  // namespace

void ChartRendererGDI::DrawMACD(int lastBar, PaneIndicator& indicator, RECT rect) {
    using namespace render::macd_pane;
    const render::PaneDrawScope pane(m_target, m_chart.get(), indicator, kMacdType, rect,
                                     {kBullPen, kBearPen, kTriggerPen, kBandPen});
    // Nothing is drawn without a usable pane or without bars.
    if (!pane || lastBar < 0) {
        return;
    }
    const render::PaneIndicatorData& data = pane.Data();
    const render::MacdPane prepared =
        render::PrepareMacdPane(*m_chart, data, pane.Series().GetBarCount(), lastBar, rect);
    const render::PaneBarAxis& axis = prepared.axis;
    const int s = axis.spacing;
    // H is the pane height less 4 px and is used only for the trigger line's placement.
    const double H = rect.bottom - rect.top - 4;
    const bool bands = prepared.bands;
    const render::MacdSeries& codes = prepared.codes;
    const render::ZeroCentredScale& scale = prepared.frame.scale;
    ScaleLabels(kMacdType) = prepared.frame.labels;
    // The stored range is symmetric: plus and minus the scale's magnitude.
    indicator.ranges[kMacdType] = PaneIndicator::ValueRange{scale.magnitude, -scale.magnitude};
    const double zero = scale.ZeroLine();

    const LOGPEN& bullLog = pane.PenSetting(0);
    const LOGPEN& bearLog = pane.PenSetting(1);
    // The neutral pen keeps the bull pen's style and width but takes the prepared neutral colour.
    LOGPEN neutralLog = bullLog;
    neutralLog.lopnColor = prepared.neutralColor;
    const plat::GdiPen& bull = pane.Pen(0);
    const plat::GdiPen& bear = pane.Pen(1);
    const plat::GdiPen& trigger = pane.Pen(2);
    const plat::GdiPen& band = pane.Pen(3);
    const plat::GdiPen neutral = render::GeometricLinePen(neutralLog);

    // The first rule that applies decides: bands, direction, sign.
    const auto toneOf = [&](double y, int bar) -> std::optional<Tone> {
        return render::MacdToneOf(bands, prepared.byDirection, data.Value(codes.macd, bar),
                                  data.Value(codes.upper, bar), data.Value(codes.lower, bar),
                                  data.Value(codes.macd, bar - 1), y < zero);
    };
    const auto penOf = [&](Tone tone) -> const plat::GdiPen& {
        return tone == Tone::Bull ? bull : tone == Tone::Bear ? bear : neutral;
    };

    std::vector<POINT> upperPoints;
    std::vector<POINT> lowerPoints;
    std::vector<POINT> triggerPoints;
    render::WalkPaneBars(axis, lastBar, 1, [&](int bar, long long x) {
        // A bar's slot spans x - s to x, and centre is its middle.
        const double centre = static_cast<double>(x - s / 2);
        if (bands && bar > prepared.start) {
            const double upper = data.Value(codes.upper, bar);
            const double lower = data.Value(codes.lower, bar);
            if (render::IsDrawableValue(upper)) {
                render::AppendPoint(upperPoints, centre, scale.Y(upper));
            }
            if (render::IsDrawableValue(lower)) {
                render::AppendPoint(lowerPoints, centre, scale.Y(lower));
            }
        }
        // Bars at or before prepared.start are treated as empty, so nothing of the MACD is drawn
        // for them.
        const double value =
            bar > prepared.start ? data.Value(codes.macd, bar) : render::kEmptyIndicatorValue;
        if (render::IsDrawableValue(value)) {
            const double y = scale.Y(value);
            const std::optional<int> row = render::ToPixel(y);
            const std::optional<int> zeroRow = render::ToPixel(zero);
            // A histogram bar that rounds onto the zero row would have no height, so a line across
            // the slot is drawn instead; without bands it is always drawn in the bear colour.
            if (prepared.histogram && row && zeroRow && *row == *zeroRow) {
                // The zero bar: a line on the zero level across the slot.
                const std::optional<Tone> tone = bands ? toneOf(y, bar) : std::optional<Tone>{Tone::Bear};
                if (tone) {
                    m_target.SelectPen(penOf(*tone));
                    render::GuardedLine(m_target, static_cast<double>(x - s), *zeroRow,
                                        static_cast<double>(x), *zeroRow);
                }
            } else if (const std::optional<Tone> tone = toneOf(y, bar)) {
                if (prepared.histogram) {
                    const COLORREF color = *tone == Tone::Bull   ? bullLog.lopnColor
                                           : *tone == Tone::Bear ? bearLog.lopnColor
                                                                 : neutralLog.lopnColor;
                    render::ShadedRectangle(m_target, x - s, x, y, zero, color);
                } else {
                    // In line mode, each bar's centre is joined to the previous bar's centre one
                    // spacing to the left, but only when the previous value is drawable.
                    const double previous = data.Value(codes.macd, bar - 1);
                    if (render::IsDrawableValue(previous)) {
                        m_target.SelectPen(penOf(*tone));
                        render::GuardedLine(m_target, centre, y, centre - s, scale.Y(previous));
                    }
                }
            }
        }
        // The trigger has points only for bars past its period.
        if (prepared.triggerShown && bar > prepared.triggerPeriod) {
            const double t = data.Value(codes.trigger, bar);
            if (render::IsDrawableValue(t)) {
                const std::optional<int> offset =
                    render::ToPixel(H - H * (t + scale.magnitude) / (2.0 * scale.magnitude));
                if (offset) {
                    render::AppendPoint(triggerPoints, centre, static_cast<double>(rect.top) + *offset);
                }
            }
        }
    });
    // The polylines are drawn after the walk, so the trigger and bands lie over the histogram or
    // line.
    if (prepared.triggerShown) {
        render::PolylineIn(m_target, trigger, triggerPoints);
    }
    if (bands) {
        render::PolylineIn(m_target, band, upperPoints);
        render::PolylineIn(m_target, band, lowerPoints);
    }

    // The threshold lines are placed on the same zero-centred scale as the MACD values.
    render::DrawPaneThresholds(*this, data, rect, [&](double level, int unit) {
        return render::ZeroCentredThreshold(scale, rect, level, unit);
    });
}
