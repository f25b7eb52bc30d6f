// The oscillators drawn about a zero line on a symmetric scale: momentum,
// TRIX, money flow and %B in one shape, the KST and the gator oscillator.
// Their scales, labels and threshold places are shared with the OpenGL view
// (ZeroCentredPanes).
// The zero line itself is not drawn; it shows as the base of the bars.

#include <array>
#include <optional>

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

using Look = render::ZeroCentredLook;

// Centres of bar i and bar i - 1 for a bar whose slot ends at x.
double CentreOf(long long x, int s) {
    // x is the right end of a bar's slot; with s = 7 and x = 100 the centre is 100 - 3 = 97, and
    // the previous bar's centre is 100 - 7 - 3 = 90.
    return static_cast<double>(x - s / 2);
}
double PreviousCentreOf(long long x, int s) {
    return static_cast<double>(x - s - s / 2);
}

// A segment between two values of a series, skipped when either has none.
template <class Map>
void ValueSegment(plat::GdiCanvas& canvas, double xFrom, double from, double xTo, double to, Map&& map) {
    // Both ends are tested as raw values before mapping, so a mapping that itself fails is not
    // caught here.
    if (render::IsDrawableValue(from) && render::IsDrawableValue(to)) {
        render::GuardedLine(canvas, xFrom, map(from), xTo, map(to));
    }
}

}  // namespace

void ChartRendererGDI::DrawMOM(int lastBar, PaneIndicator& indicator, RECT rect) {
    // Each wrapper only passes the type number that ZeroCentredLookOf turns into a look; a number
    // it does not know draws nothing.
    DrawZeroCentredPane(lastBar, indicator, rect, 10);
}

void ChartRendererGDI::DrawTRIX(int lastBar, PaneIndicator& indicator, RECT rect) {
    DrawZeroCentredPane(lastBar, indicator, rect, 20);
}

void ChartRendererGDI::DrawCMF(int lastBar, PaneIndicator& indicator, RECT rect) {
    DrawZeroCentredPane(lastBar, indicator, rect, 3);
}

void ChartRendererGDI::DrawPRCB(int lastBar, PaneIndicator& indicator, RECT rect) {
    DrawZeroCentredPane(lastBar, indicator, rect, 23);
}

void ChartRendererGDI::DrawZeroCentredPane(int lastBar, PaneIndicator& indicator, const RECT& rect,
                                           int type) {
    const std::optional<Look> found = render::ZeroCentredLookOf(type);
    if (!found) {
        return;
    }
    const Look& look = *found;
    // Pen settings 0 and 1 are the two colours every look chooses between.
    const render::PaneDrawScope pane(m_target, m_chart.get(), indicator, look.type, rect, {0, 1});
    // A negative last bar means no bars to walk, so the labels and range are left as they were.
    if (!pane || lastBar < 0) {
        return;
    }
    const render::PaneIndicatorData& data = pane.Data();
    const int h = rect.bottom - rect.top - 1;
    // m is the usable span of the pane after the look trims it, and is the span the second line
    // maps onto.
    const double m = h - look.spanTrim;
    // The look's type number also serves as the index of its main series.
    const int mainSeries = look.type;

    const render::ZeroCentredPane prepared =
        render::PrepareZeroCentredPane(look, *m_chart, data, pane.Series().GetBarCount(), lastBar, rect);
    const render::PaneBarAxis& axis = prepared.axis;
    const int s = axis.spacing;
    const render::ZeroCentredScale& scale = prepared.frame.scale;
    ScaleLabels(look.type) = prepared.frame.labels;
    // The range stored is symmetric about zero, from plus to minus the scale's magnitude.
    indicator.ranges[static_cast<std::size_t>(look.type)] =
        PaneIndicator::ValueRange{scale.magnitude, -scale.magnitude};
    const double zero = scale.ZeroLine();
    const auto Y = [&](double v) { return scale.Y(v); };
    // The second line: the top plus the truncated offset.
    const auto secondY = [&](double v) -> double {
        const std::optional<int> offset =
            render::ToPixel(m - m * (v + scale.magnitude) / (2.0 * scale.magnitude));
        return offset ? static_cast<double>(rect.top) + *offset : render::kEmptyIndicatorValue;
    };

    render::WalkPaneBars(axis, lastBar, 1, [&](int bar, long long x) {
        const double xm = CentreOf(x, s);
        const double xp = PreviousCentreOf(x, s);
        // The main series is drawn only past the look's period and from bar 1 on, since a line
        // segment also needs the bar before.
        if (bar > prepared.period && bar > 0) {
            const double value = data.Value(mainSeries, bar);
            if (render::IsDrawableValue(value)) {
                const double y = Y(value);
                // In histogram mode each bar gets pen 0's colour unless its row falls on the other
                // side of the zero row: Pen0BelowZero switches to pen 1 when y is at or above zero
                // on screen (y ≤ zero), Pen0AtOrAboveZero when y is below it.
                if (prepared.histogram) {
                    m_target.SelectPen(pane.Pen(0));
                    COLORREF fill = pane.PenSetting(0).lopnColor;
                    if (look.colours == Look::Colours::Pen0BelowZero && !(y > zero)) {
                        fill = pane.PenSetting(1).lopnColor;
                    } else if (look.colours == Look::Colours::Pen0AtOrAboveZero && !(y <= zero)) {
                        fill = pane.PenSetting(1).lopnColor;
                    }
                    render::ZeroBasedBar(m_target, x - s, x, y, zero, fill);
                } else {
                    // In line mode the previous bar's value gives the segment's left end, at the
                    // previous centre.
                    const double previous = data.Value(mainSeries, bar - 1);
                    // Single always uses pen 0; the other two choose by the sign of the value
                    // itself, not its row, with pen 0 for negatives in Pen0BelowZero and for zero
                    // and above in Pen0AtOrAboveZero.
                    switch (look.colours) {
                        case Look::Colours::Single:
                            m_target.SelectPen(pane.Pen(0));
                            ValueSegment(m_target, xm, value, xp, previous, Y);
                            break;
                        case Look::Colours::Pen0BelowZero:
                            m_target.SelectPen(value < 0.0 ? pane.Pen(0) : pane.Pen(1));
                            ValueSegment(m_target, xp, previous, xm, value, Y);
                            break;
                        case Look::Colours::Pen0AtOrAboveZero:
                            m_target.SelectPen(value < 0.0 ? pane.Pen(1) : pane.Pen(0));
                            ValueSegment(m_target, xp, previous, xm, value, Y);
                            break;
                    }
                }
            }
        }
        // The second series is drawn in pen 1 whenever the look shows it, in both histogram and
        // line mode, from bar 1 on and past its own period.
        if (prepared.secondShown) {
            m_target.SelectPen(pane.Pen(1));
            if (bar > prepared.secondPeriod && bar > 0) {
                ValueSegment(m_target, xp, data.Value(look.secondSeries, bar - 1), xm,
                             data.Value(look.secondSeries, bar), secondY);
            }
        }
    });

    // Threshold places come from the same symmetric scale as the main series.
    render::DrawPaneThresholds(*this, data, rect, [&](double level, int unit) {
        return render::ZeroCentredThreshold(scale, rect, level, unit);
    });
}

void ChartRendererGDI::DrawKST(int lastBar, PaneIndicator& indicator, RECT rect) {
    constexpr int kType = 7;
    constexpr int kKstSeries = 7;
    constexpr int kTriggerSeries = 61;
    // The KST and its trigger are series 7 and 61 of the pane's data, drawn in pens 0 and 1.
    const render::PaneDrawScope pane(m_target, m_chart.get(), indicator, kType, rect, {0, 1});
    if (!pane || lastBar < 0) {
        return;
    }
    const render::PaneIndicatorData& data = pane.Data();
    const render::PaneBarAxis axis = render::MakePaneBarAxis(*m_chart, pane.Series().GetBarCount());
    const int s = axis.spacing;
    // The frame decides between histogram and line mode and supplies both scales, the labels, the
    // range stored below and the trigger's period.
    const render::KstFrame frame = render::ComputeKstFrame(data, axis, lastBar, rect);
    const bool histogram = frame.histogram;
    const render::PaneValueScale& lines = frame.lines;
    const render::ZeroCentredScale& bars = frame.bars;
    ScaleLabels(kType) = frame.labels;
    // Unlike the other zero-centred panes, the stored range is the frame's own top and bottom, not
    // a symmetric magnitude.
    indicator.ranges[kType] = PaneIndicator::ValueRange{frame.top, frame.bottom};
    const double zero = bars.ZeroLine();
    // The bars lie one pixel below the trigger line's mapping.
    const auto barY = [&](double v) { return bars.Y(v) + 1.0; };
    // In histogram mode the trigger follows the bars' scale without the bars' one-pixel shift; in
    // line mode both lines use the lines' scale.
    const auto triggerY = [&](double v) { return bars.Y(v); };
    const auto lineY = [&](double v) { return lines.Y(v); };

    render::WalkPaneBars(axis, lastBar, 0, [&](int bar, long long x) {
        // Bar 0 has no bar before it for a segment, so it is skipped in both modes.
        if (bar <= 0) {
            return;
        }
        const double xm = CentreOf(x, s);
        const double xp = PreviousCentreOf(x, s);
        // Line mode draws both lines at every bar from 1 on, with no period check on the trigger.
        if (!histogram) {
            m_target.SelectPen(pane.Pen(0));
            ValueSegment(m_target, xp, data.Value(kKstSeries, bar - 1), xm, data.Value(kKstSeries, bar),
                         lineY);
            m_target.SelectPen(pane.Pen(1));
            ValueSegment(m_target, xp, data.Value(kTriggerSeries, bar - 1), xm,
                         data.Value(kTriggerSeries, bar), lineY);
            return;
        }
        // In histogram mode the KST stands as a bar from the zero line in pen 0's colour, with the
        // trigger line drawn over it.
        const double value = data.Value(kKstSeries, bar);
        m_target.SelectPen(pane.Pen(0));
        if (render::IsDrawableValue(value)) {
            render::ZeroBasedBar(m_target, x - s, x, barY(value), zero, pane.PenSetting(0).lopnColor);
        }
        m_target.SelectPen(pane.Pen(1));
        // The trigger is drawn only once bars are past its period, so its early values are never
        // joined.
        if (bar > frame.triggerPeriod) {
            ValueSegment(m_target, xp, data.Value(kTriggerSeries, bar - 1), xm,
                         data.Value(kTriggerSeries, bar), triggerY);
        }
    });

    render::DrawPaneThresholds(*this, data, rect, [&](double level, int unit) {
        return render::KstThreshold(frame, rect, level, unit);
    });
}

void ChartRendererGDI::DrawGTR(int lastBar, PaneIndicator& indicator, RECT rect) {
    constexpr int kType = 5;
    constexpr int kUpperSeries = 5;
    constexpr int kLowerSeries = 60;
    // The upper and lower halves of the gator are series 5 and 60, each drawn as its own histogram
    // about the zero line.
    const render::PaneDrawScope pane(m_target, m_chart.get(), indicator, kType, rect, {0, 1});
    if (!pane || lastBar < 0) {
        return;
    }
    const render::PaneIndicatorData& data = pane.Data();
    const render::PaneBarAxis axis = render::MakePaneBarAxis(*m_chart, pane.Series().GetBarCount());
    const int s = axis.spacing;
    const render::ZeroCentredFrame frame = render::ComputeGatorFrame(data, axis, lastBar, rect);
    const render::ZeroCentredScale& scale = frame.scale;
    ScaleLabels(kType) = frame.labels;
    // The range stored is symmetric about zero, from plus to minus the scale's magnitude.
    indicator.ranges[kType] = PaneIndicator::ValueRange{scale.magnitude, -scale.magnitude};
    const double zero = scale.ZeroLine();
    // The bars' mapping puts 0 on the zero line.
    const auto barY = [&](double v) { return scale.Y(v) + 1.0; };

    // One histogram bar in the pen of a grown or a shrunk magnitude; a bar on
    // the wrong side of the zero line is not drawn.
    const auto drawBar = [&](long long x, double y, bool grew, bool upper) {
        // A bar is dropped when either its row or the zero row has no pixel.
        const std::optional<int> row = render::ToPixel(y);
        const std::optional<int> zeroRow = render::ToPixel(zero);
        if (!row || !zeroRow) {
            return;
        }
        const COLORREF color = grew ? pane.PenSetting(0).lopnColor : pane.PenSetting(1).lopnColor;
        // With no spacing, or a bar that reaches no further than the zero row, the bar is drawn by
        // ZeroBasedBar with its pen selected; otherwise only a shaded rectangle is drawn, and only
        // when the upper bar is at or above the zero row (y ≤ zero) or the lower bar is below it.
        if (s == 0 || *row == *zeroRow) {
            m_target.SelectPen(grew ? pane.Pen(0) : pane.Pen(1));
            render::ZeroBasedBar(m_target, x - s, x, y, zero, color);
        } else if (upper ? y <= zero : y > zero) {
            render::ShadedRectangle(m_target, x - s, x, y, zero, color);
        }
    };
    render::WalkPaneBars(axis, lastBar, 1, [&](int bar, long long x) {
        // Bar 0 has no bar before it to compare with, so it is skipped.
        if (bar <= 0) {
            return;
        }
        const double upper = data.Value(kUpperSeries, bar);
        const double upperBefore = data.Value(kUpperSeries, bar - 1);
        if (render::IsDrawableValue(upper) && render::IsDrawableValue(upperBefore)) {
            // The upper half counts as grown when its value rises from the bar before.
            drawBar(x, barY(upper), upper > upperBefore, true);
        }
        const double lower = data.Value(kLowerSeries, bar);
        const double lowerBefore = data.Value(kLowerSeries, bar - 1);
        if (render::IsDrawableValue(lower) && render::IsDrawableValue(lowerBefore)) {
            // The lower half counts as grown when its value falls from the bar before, the
            // opposite test to the upper half.
            drawBar(x, barY(lower), lower < lowerBefore, false);
        }
    });

    // Threshold places come from the same symmetric scale as the bars.
    render::DrawPaneThresholds(*this, data, rect, [&](double level, int unit) {
        return render::ZeroCentredThreshold(scale, rect, level, unit);
    });
}
