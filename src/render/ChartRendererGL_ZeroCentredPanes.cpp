// The OpenGL panes drawn about a zero line: momentum, TRIX, money flow and
// %B in one shape, the KST and the gator oscillator. Their scales, labels
// and threshold places are the GDI twins' (ZeroCentredPanes); bars and lines
// go through the kind's display list in value units, so forex-sized values
// keep their bars.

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

using Look = render::ZeroCentredLook;

// The two pens every drawer here reads, as line pens, with their colours.
struct TwoLinePens {
    LOGPEN pen0;
    LOGPEN pen1;

    explicit TwoLinePens(const render::PaneIndicatorData& data)
        : pen0(render::PaneLinePen(data.Pen(0))), pen1(render::PaneLinePen(data.Pen(1))) {}

    void AddTo(render::SettingsFingerprint& settings) const {
        settings.Add(pen0);
        settings.Add(pen1);
    }
};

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
    using namespace render::zero_centred_panes;
    const std::optional<Look> found = render::ZeroCentredLookOf(type);
    if (!m_chart || !found || lastBar < 0) {
        return;
    }
    const Look& look = *found;
    const std::shared_ptr<TRAPI::DrawnData> series = m_chart->GetChartData();
    if (!series) {
        return;
    }
    const render::PaneIndicatorData data(*series, static_cast<std::uint32_t>(m_chart->GetChartId()), type,
                                         indicator.pane, indicator.position);
    const render::PaneBarAxis axis = render::MakePaneBarAxis(*m_chart, series->GetBarCount());
    const render::ZeroCentredFrame frame = render::ComputeZeroCentredFrame(look, data, axis, lastBar, rect);
    ScaleLabels(type) = frame.labels;
    indicator.ranges[static_cast<std::size_t>(type)] =
        PaneIndicator::ValueRange{frame.scale.magnitude, -frame.scale.magnitude};

    const TwoLinePens pens(data);
    const bool histogram = data.Int(look.styleParam) == 0;
    const int period = data.Int(kPeriod);
    const int secondPeriod = data.Int(kSecondPeriod);
    const bool secondShown = look.second == Look::Second::Trigger ||
                             (look.second == Look::Second::Average && data.Bool(kAverageShown));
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
    const render::PaneListAxis list = render::MakePaneListAxis(axis);
    render::PaneListedDraw draw;
    draw.layer = render::PaneLayerOf(type);
    draw.rows = render::RowsOf(frame.scale);
    pens.AddTo(draw.settings);
    draw.settings.Add(histogram ? 1 : 0);
    draw.settings.Add(period);
    draw.settings.Add(secondPeriod);
    draw.settings.Add(secondShown ? 1 : 0);
    draw.drawBar = [&](int bar) {
        if (bar > period) {
            const double value = data.Value(type, bar);
            if (histogram) {
                dc.SelectPen(pens.pen0);
                render::ValueBar(dc, list.SlotEnd(bar), value,
                                 pen0Side(value) ? pens.pen0.lopnColor : pens.pen1.lopnColor);
            } else if (render::IsDrawableValue(value)) {
                dc.SelectPen(pen0Side(value) ? pens.pen0 : pens.pen1);
                render::ValueSegment(dc, list.Point(bar - 1), data.Value(type, bar - 1), list.Point(bar),
                                     value);
            }
        }
        if (secondShown && bar > secondPeriod) {
            render::InFront(1, [&] {
                dc.SelectPen(pens.pen1);
                render::ValueSegment(dc, list.Point(bar - 1), data.Value(look.secondSeries, bar - 1),
                                     list.Point(bar), data.Value(look.secondSeries, bar));
            });
        }
    };
    draw.probe = [&](int bar) { return data.Value(type, bar); };
    render::DrawPaneThroughList(*this, *m_chart, *series, indicator, rect, lastBar, draw);
    render::DrawPaneThresholdsGL(*this, data, rect, [&](double level, int unit) {
        return render::ZeroCentredThreshold(frame.scale, rect, level, unit);
    });
}

void ChartRendererGL::DrawKST(int lastBar, PaneIndicator& indicator, RECT rect) {
    constexpr int kType = 7;
    constexpr int kKstSeries = 7;
    constexpr int kTriggerSeries = 61;
    constexpr int kTriggerPeriod = 10;
    if (!m_chart || lastBar < 0) {
        return;
    }
    const std::shared_ptr<TRAPI::DrawnData> series = m_chart->GetChartData();
    if (!series) {
        return;
    }
    const render::PaneIndicatorData data(*series, static_cast<std::uint32_t>(m_chart->GetChartId()), kType,
                                         indicator.pane, indicator.position);
    const render::PaneBarAxis axis = render::MakePaneBarAxis(*m_chart, series->GetBarCount());
    const render::KstFrame frame = render::ComputeKstFrame(data, axis, lastBar, rect);
    ScaleLabels(kType) = frame.labels;
    indicator.ranges[kType] = PaneIndicator::ValueRange{frame.top, frame.bottom};

    const TwoLinePens pens(data);
    const int triggerPeriod = data.Int(kTriggerPeriod);
    GL::DrawContext dc;
    dc.Attach(&m_target);
    const render::PaneListAxis list = render::MakePaneListAxis(axis);
    render::PaneListedDraw draw;
    draw.layer = ChartLayer::KST;
    draw.rows = frame.histogram ? render::RowsOf(frame.bars) : render::RowsOf(frame.lines);
    pens.AddTo(draw.settings);
    draw.settings.Add(frame.histogram ? 1 : 0);
    draw.settings.Add(triggerPeriod);
    const auto segment = [&](int code, int bar) {
        render::ValueSegment(dc, list.Point(bar - 1), data.Value(code, bar - 1), list.Point(bar),
                             data.Value(code, bar));
    };
    draw.drawBar = [&](int bar) {
        if (!frame.histogram) {
            dc.SelectPen(pens.pen0);
            segment(kKstSeries, bar);
            render::InFront(1, [&] {
                dc.SelectPen(pens.pen1);
                segment(kTriggerSeries, bar);
            });
            return;
        }
        dc.SelectPen(pens.pen0);
        render::ValueBar(dc, list.SlotEnd(bar), data.Value(kKstSeries, bar), pens.pen0.lopnColor);
        if (bar > triggerPeriod) {
            render::InFront(1, [&] {
                dc.SelectPen(pens.pen1);
                segment(kTriggerSeries, bar);
            });
        }
    };
    draw.probe = [&](int bar) { return data.Value(kKstSeries, bar); };
    render::DrawPaneThroughList(*this, *m_chart, *series, indicator, rect, lastBar, draw);
    render::DrawPaneThresholdsGL(*this, data, rect, [&](double level, int unit) {
        return render::KstThreshold(frame, rect, level, unit);
    });
}

void ChartRendererGL::DrawGTR(int lastBar, PaneIndicator& indicator, RECT rect) {
    constexpr int kType = 5;
    constexpr int kUpperSeries = 5;
    constexpr int kLowerSeries = 60;
    if (!m_chart || lastBar < 0) {
        return;
    }
    const std::shared_ptr<TRAPI::DrawnData> series = m_chart->GetChartData();
    if (!series) {
        return;
    }
    const render::PaneIndicatorData data(*series, static_cast<std::uint32_t>(m_chart->GetChartId()), kType,
                                         indicator.pane, indicator.position);
    const render::PaneBarAxis axis = render::MakePaneBarAxis(*m_chart, series->GetBarCount());
    const render::ZeroCentredFrame frame = render::ComputeGatorFrame(data, axis, lastBar, rect);
    ScaleLabels(kType) = frame.labels;
    indicator.ranges[kType] = PaneIndicator::ValueRange{frame.scale.magnitude, -frame.scale.magnitude};

    const TwoLinePens pens(data);
    GL::DrawContext dc;
    dc.Attach(&m_target);
    const render::PaneListAxis list = render::MakePaneListAxis(axis);
    render::PaneListedDraw draw;
    draw.layer = ChartLayer::GTR;
    draw.rows = render::RowsOf(frame.scale);
    pens.AddTo(draw.settings);
    // A bar in the pen of a grown magnitude or of a shrunk one; a value on
    // the wrong side of the zero line draws nothing.
    const auto drawBar = [&](int bar, double value, bool grew, bool upper) {
        if (upper ? value < 0.0 : value > 0.0) {
            return;
        }
        const LOGPEN& pen = grew ? pens.pen0 : pens.pen1;
        dc.SelectPen(pen);
        render::ValueBar(dc, list.SlotEnd(bar), value, pen.lopnColor);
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
    render::DrawPaneThroughList(*this, *m_chart, *series, indicator, rect, lastBar, draw);
    render::DrawPaneThresholdsGL(*this, data, rect, [&](double level, int unit) {
        return render::ZeroCentredThreshold(frame.scale, rect, level, unit);
    });
}
