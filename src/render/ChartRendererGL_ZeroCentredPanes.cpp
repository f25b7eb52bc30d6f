// The OpenGL panes drawn about a zero line: momentum, TRIX, money flow and
// %B in one shape, the KST and the gator oscillator. Their scales, labels
// and threshold places are the GDI twins' (ZeroCentredPanes) but for the
// OpenGL rules beside them: each kind's own zero line, half the magnitude in
// the scale pair, the KST always on its symmetric scale, the KST's and the
// gator's bars filled in their pen's shade, %B's scale and histogram rules.
// Bars and lines go through the kind's display list in value units, so
// forex-sized values keep their bars.

#include <optional>

#include "chart/CChart.h"
#include "chart/IndicatorPane.h"
#include "gl/DrawContext.h"
#include "marketdata/DrawnData.h"
#include "platform/ShellColors.h"
#include "render/ChartRendererGL.h"
#include "render/PaneDrawScope.h"
#include "render/PaneGLDrawing.h"
#include "render/PaneGdiDrawing.h"
#include "render/PaneIndicatorData.h"
#include "render/ZeroCentredPanes.h"

namespace {

using Look = render::ZeroCentredLook;

constexpr int kPercentB = 23;

// A zero-centred scale's rows about the OpenGL zero line of the kind.
render::PaneRows GLRows(int type, const RECT& rect, const render::ZeroCentredScale& scale) {
    return render::PaneRows{render::GLZeroLine(type, rect, scale.span),
                            -scale.span / (2.0 * scale.magnitude)};
}

PaneIndicator::ValueRange GLRange(int type, double magnitude) {
    const std::pair<double, double> pair = render::GLScalePair(type, magnitude);
    return PaneIndicator::ValueRange{pair.first, pair.second};
}

}  // namespace

void ChartRendererGL::DrawMOM(int lastBar, PaneIndicator& indicator, RECT rect) {
    DrawZeroCentredPane(lastBar, indicator, rect, 10);
}

void ChartRendererGL::DrawTRIX(int lastBar, PaneIndicator& indicator, RECT rect) {
    DrawZeroCentredPane(lastBar, indicator, rect, 20);
}

void ChartRendererGL::DrawCMF(int lastBar, PaneIndicator& indicator, RECT rect) {
    DrawZeroCentredPane(lastBar, indicator, rect, 3);
}

void ChartRendererGL::DrawPRCB(int lastBar, PaneIndicator& indicator, RECT rect) {
    DrawZeroCentredPane(lastBar, indicator, rect, 23);
}

void ChartRendererGL::DrawZeroCentredPane(int lastBar, PaneIndicator& indicator, const RECT& rect, int type) {
    const std::optional<Look> found = render::ZeroCentredLookOf(type);
    if (!found || lastBar < 0) {
        return;
    }
    const Look& look = *found;
    const render::PaneDrawScope pane(m_chart.get(), indicator, type, {0, 1});
    if (!pane) {
        return;
    }
    const render::PaneIndicatorData& data = pane.Data();
    // %B's scale takes in bar 0 only when it is the last drawn bar.
    const render::ZeroCentredPane prepared = render::PrepareZeroCentredPane(
        look, *m_chart, data, pane.Series().GetBarCount(), lastBar, rect, type == kPercentB ? 1 : 0);
    ScaleLabels(type) = prepared.frame.labels;
    indicator.ranges[static_cast<std::size_t>(type)] = GLRange(type, prepared.frame.magnitude);
    // %B's histogram has no period limit but is drawn only with a period.
    const auto mainDrawn = [&](int bar) {
        return type == kPercentB && prepared.histogram ? prepared.period != 0 : bar > prepared.period;
    };

    const LOGPEN pen0 = pane.LinePen(0);
    const LOGPEN pen1 = pane.LinePen(1);
    // The colour rule picks pen 0 on its side of the zero line, pen 1 on
    // the other.
    const auto pen0Side = [&](double value) {
        switch (look.colours) {
            case Look::Colours::Single:
                return true;
            case Look::Colours::Pen0BelowZero:
                return value < 0.0;
            case Look::Colours::Pen0AtOrAboveZero:
                return !(value < 0.0);
        }
        return true;
    };

    GL::DrawContext dc;
    dc.Attach(&m_target);
    const render::PaneListAxis list = render::MakePaneListAxis(prepared.axis);
    render::PaneListedDraw draw;
    draw.layer = render::PaneLayerOf(type);
    draw.rows = GLRows(type, rect, prepared.frame.scale);
    draw.settings.Add(pen0);
    draw.settings.Add(pen1);
    draw.settings.Add(prepared.histogram ? 1 : 0);
    draw.settings.Add(prepared.period);
    draw.settings.Add(prepared.secondPeriod);
    draw.settings.Add(prepared.secondShown ? 1 : 0);
    draw.drawBar = [&](int bar) {
        if (mainDrawn(bar)) {
            const double value = data.Value(type, bar);
            if (prepared.histogram) {
                dc.SelectPen(pen0);
                render::ValueBar(dc, list.SlotEnd(bar), value,
                                 pen0Side(value) ? pen0.lopnColor : pen1.lopnColor);
            } else if (render::IsDrawableValue(value)) {
                dc.SelectPen(pen0Side(value) ? pen0 : pen1);
                render::ValueSegment(dc, list.Point(bar - 1), data.Value(type, bar - 1), list.Point(bar),
                                     value);
            }
        }
        if (prepared.secondShown && bar > prepared.secondPeriod) {
            render::InFront(1, [&] {
                dc.SelectPen(pen1);
                render::ValueSegment(dc, list.Point(bar - 1), data.Value(look.secondSeries, bar - 1),
                                     list.Point(bar), data.Value(look.secondSeries, bar));
            });
        }
    };
    draw.probe = [&](int bar) { return data.Value(type, bar); };
    render::DrawPaneThroughList(*this, *m_chart, pane.Series(), indicator, rect, lastBar, draw);
    render::DrawPaneThresholdsGL(*this, data, rect, [&](double level, int unit) {
        return render::UnitSwitchThreshold(unit, level,
                                           prepared.frame.scale.Y(level) + render::GLValueThresholdLift(type),
                                           render::ThresholdLabelFormat::TwoDecimals, rect.top, rect.bottom);
    });
}

void ChartRendererGL::DrawKST(int lastBar, PaneIndicator& indicator, RECT rect) {
    constexpr int kType = 7;
    constexpr int kKstSeries = 7;
    constexpr int kTriggerSeries = 61;
    if (lastBar < 0) {
        return;
    }
    const render::PaneDrawScope pane(m_chart.get(), indicator, kType, {0, 1});
    if (!pane) {
        return;
    }
    const render::PaneIndicatorData& data = pane.Data();
    const render::PaneBarAxis axis = render::MakePaneBarAxis(*m_chart, pane.Series().GetBarCount());
    // Both styles on the symmetric scale.
    const render::KstFrame frame = render::ComputeKstFrame(data, axis, lastBar, rect);
    ScaleLabels(kType) = render::KstSymmetricLabels(frame.magnitude);
    indicator.ranges[kType] = GLRange(kType, frame.magnitude);

    const LOGPEN pen0 = pane.LinePen(0);
    const LOGPEN pen1 = pane.LinePen(1);
    GL::DrawContext dc;
    dc.Attach(&m_target);
    const render::PaneListAxis list = render::MakePaneListAxis(axis);
    render::PaneListedDraw draw;
    draw.layer = ChartLayer::KST;
    draw.rows = GLRows(kType, rect, frame.bars);
    draw.settings.Add(pen0);
    draw.settings.Add(pen1);
    draw.settings.Add(frame.histogram ? 1 : 0);
    draw.settings.Add(frame.triggerPeriod);
    const auto segment = [&](int code, int bar) {
        render::ValueSegment(dc, list.Point(bar - 1), data.Value(code, bar - 1), list.Point(bar),
                             data.Value(code, bar));
    };
    draw.drawBar = [&](int bar) {
        if (!frame.histogram) {
            // Both lines at one depth.
            dc.SelectPen(pen0);
            segment(kKstSeries, bar);
            dc.SelectPen(pen1);
            segment(kTriggerSeries, bar);
            return;
        }
        dc.SelectPen(pen0);
        render::ValueBar(dc, list.SlotEnd(bar), data.Value(kKstSeries, bar),
                         plat::ShadeColor(pen0.lopnColor));
        if (bar > frame.triggerPeriod) {
            render::InFront(1, [&] {
                dc.SelectPen(pen1);
                segment(kTriggerSeries, bar);
            });
        }
    };
    draw.probe = [&](int bar) { return data.Value(kKstSeries, bar); };
    render::DrawPaneThroughList(*this, *m_chart, pane.Series(), indicator, rect, lastBar, draw);
    render::DrawPaneThresholdsGL(*this, data, rect, [&](double level, int unit) {
        return render::KstSymmetricThreshold(frame, rect, level, unit);
    });
}

void ChartRendererGL::DrawGTR(int lastBar, PaneIndicator& indicator, RECT rect) {
    constexpr int kType = 5;
    constexpr int kUpperSeries = 5;
    constexpr int kLowerSeries = 60;
    if (lastBar < 0) {
        return;
    }
    const render::PaneDrawScope pane(m_chart.get(), indicator, kType, {0, 1});
    if (!pane) {
        return;
    }
    const render::PaneIndicatorData& data = pane.Data();
    const render::PaneBarAxis axis = render::MakePaneBarAxis(*m_chart, pane.Series().GetBarCount());
    const render::ZeroCentredFrame frame = render::ComputeGatorFrame(data, axis, lastBar, rect);
    ScaleLabels(kType) = frame.labels;
    indicator.ranges[kType] = GLRange(kType, frame.magnitude);

    const LOGPEN pen0 = pane.LinePen(0);
    const LOGPEN pen1 = pane.LinePen(1);
    GL::DrawContext dc;
    dc.Attach(&m_target);
    const render::PaneListAxis list = render::MakePaneListAxis(axis);
    render::PaneListedDraw draw;
    draw.layer = ChartLayer::GTR;
    draw.rows = GLRows(kType, rect, frame.scale);
    draw.settings.Add(pen0);
    draw.settings.Add(pen1);
    // A bar in the shade of the pen of a grown magnitude or of a shrunk one;
    // a value on the wrong side of the zero line draws nothing.
    const auto drawBar = [&](int bar, double value, bool grew, bool upper) {
        if (upper ? value < 0.0 : value > 0.0) {
            return;
        }
        const LOGPEN& pen = grew ? pen0 : pen1;
        dc.SelectPen(pen);
        render::ValueBar(dc, list.SlotEnd(bar), value, plat::ShadeColor(pen.lopnColor));
    };
    draw.drawBar = [&](int bar) {
        const double upper = data.Value(kUpperSeries, bar);
        const double upperBefore = data.Value(kUpperSeries, bar - 1);
        if (render::IsDrawableValue(upper) && render::IsDrawableValue(upperBefore)) {
            drawBar(bar, upper, upper > upperBefore, true);
        }
        const double lower = data.Value(kLowerSeries, bar);
        const double lowerBefore = data.Value(kLowerSeries, bar - 1);
        if (render::IsDrawableValue(lower) && render::IsDrawableValue(lowerBefore)) {
            drawBar(bar, lower, lower < lowerBefore, false);
        }
    };
    draw.probe = [&](int bar) { return data.Value(kUpperSeries, bar) + data.Value(kLowerSeries, bar); };
    render::DrawPaneThroughList(*this, *m_chart, pane.Series(), indicator, rect, lastBar, draw);
    render::DrawPaneThresholdsGL(*this, data, rect, [&](double level, int unit) {
        return render::ZeroCentredThreshold(frame.scale, rect, level, unit);
    });
}
