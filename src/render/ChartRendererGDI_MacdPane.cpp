// The MACD pane: a histogram or a line on a scale symmetric about zero,
// coloured by the bands, the direction of movement or the sign, with the
// trigger and band lines over it.

#include <algorithm>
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
#include "render/ZeroCentredPanes.h"
#include "render/ZeroCentredScale.h"

namespace {

using Tone = render::MacdTone;

}  // namespace

void ChartRendererGDI::DrawMACD(int lastBar, PaneIndicator& indicator, RECT rect) {
    using namespace render::macd_pane;
    if (!m_chart) {
        return;
    }
    const std::shared_ptr<TRAPI::DrawnData> series = m_chart->GetChartData();
    if (!series) {
        return;
    }
    const render::CanvasStateScope state(m_target);
    const render::PaneIndicatorData data(*series, static_cast<std::uint32_t>(m_chart->GetChartId()),
                                         kMacdType, indicator.pane, indicator.position);
    const LOGPEN bullLog = data.Pen(kBullPen);
    const LOGPEN bearLog = data.Pen(kBearPen);
    LOGPEN neutralLog = bullLog;
    neutralLog.lopnColor = data.Color(kNeutralColor);
    const plat::GdiPen bull = render::GeometricLinePen(bullLog);
    const plat::GdiPen bear = render::GeometricLinePen(bearLog);
    const plat::GdiPen trigger = render::GeometricLinePen(data.Pen(kTriggerPen));
    const plat::GdiPen band = render::GeometricLinePen(data.Pen(kBandPen));
    const plat::GdiPen neutral = render::GeometricLinePen(neutralLog);
    m_target.SelectPen(bull);
    const plat::GdiRegion clip = plat::CreateRectRgn(rect.left, rect.top, rect.right, rect.bottom);
    m_target.SelectClipRgn(&clip);
    if (lastBar < 0) {
        return;
    }

    const render::PaneBarAxis axis = render::MakePaneBarAxis(*m_chart, series->GetBarCount());
    const int s = axis.spacing;
    const double H = rect.bottom - rect.top - 4;
    const bool bands = data.Bool(kBandsShown);

    const render::MacdSeries codes = render::MacdSeriesOf(data.Int(kCalculation));
    const render::ZeroCentredFrame frame =
        render::ComputeMacdFrame(data, axis, lastBar, rect, m_chart->GetPriceDecimals());
    const render::ZeroCentredScale& scale = frame.scale;
    ScaleLabels(kMacdType) = frame.labels;
    indicator.ranges[kMacdType] = PaneIndicator::ValueRange{scale.magnitude, -scale.magnitude};
    const double zero = scale.ZeroLine();

    const int start = std::max(data.Int(kPeriod1), data.Int(kPeriod2));
    const bool histogram = data.Int(kStyle) == 0;
    const bool byDirection = data.Bool(kColorByDirection);
    const bool triggerShown = data.Bool(kTriggerShown);
    const int triggerPeriod = data.Int(kTriggerPeriod);

    // The first rule that applies decides: bands, direction, sign.
    const auto toneOf = [&](double y, int bar) -> std::optional<Tone> {
        return render::MacdToneOf(bands, byDirection, data.Value(codes.macd, bar),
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
        const double centre = static_cast<double>(x - s / 2);
        if (bands && bar > start) {
            const double upper = data.Value(codes.upper, bar);
            const double lower = data.Value(codes.lower, bar);
            if (render::IsDrawableValue(upper)) {
                render::AppendPoint(upperPoints, centre, scale.Y(upper));
            }
            if (render::IsDrawableValue(lower)) {
                render::AppendPoint(lowerPoints, centre, scale.Y(lower));
            }
        }
        const double value = bar > start ? data.Value(codes.macd, bar) : render::kEmptyIndicatorValue;
        if (render::IsDrawableValue(value)) {
            const double y = scale.Y(value);
            const std::optional<int> row = render::ToPixel(y);
            const std::optional<int> zeroRow = render::ToPixel(zero);
            if (histogram && row && zeroRow && *row == *zeroRow) {
                // The zero bar: a line on the zero level across the slot.
                const std::optional<Tone> tone = bands ? toneOf(y, bar) : std::optional<Tone>{Tone::Bear};
                if (tone) {
                    m_target.SelectPen(penOf(*tone));
                    render::GuardedLine(m_target, static_cast<double>(x - s), *zeroRow,
                                        static_cast<double>(x), *zeroRow);
                }
            } else if (const std::optional<Tone> tone = toneOf(y, bar)) {
                if (histogram) {
                    const COLORREF color = *tone == Tone::Bull   ? bullLog.lopnColor
                                           : *tone == Tone::Bear ? bearLog.lopnColor
                                                                 : neutralLog.lopnColor;
                    render::ShadedRectangle(m_target, x - s, x, y, zero, color);
                } else {
                    const double previous = data.Value(codes.macd, bar - 1);
                    if (render::IsDrawableValue(previous)) {
                        m_target.SelectPen(penOf(*tone));
                        render::GuardedLine(m_target, centre, y, centre - s, scale.Y(previous));
                    }
                }
            }
        }
        if (triggerShown && bar > triggerPeriod) {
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
    if (triggerShown) {
        render::PolylineIn(m_target, trigger, triggerPoints);
    }
    if (bands) {
        render::PolylineIn(m_target, band, upperPoints);
        render::PolylineIn(m_target, band, lowerPoints);
    }

    render::DrawPaneThresholds(*this, data, rect, [&](double level, int unit) {
        return render::ZeroCentredThreshold(scale, rect, level, unit);
    });
}
