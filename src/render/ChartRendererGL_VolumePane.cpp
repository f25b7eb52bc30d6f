// The OpenGL volume pane: the bars' counts as a histogram, a line or a
// filled line, optionally coloured by the close against a reference price
// (VolumeBars), through the VOL list; and on daily futures charts the open
// interest as a line of its own scale through the VOL2 list. Unlike the GDI
// twin, its scale falls back to every bar up to the last drawn one when no
// bar in view has a count, its bars are framed in the bar colour and filled
// in its shade, every bar is drawn, a count of 0 too, and the open interest
// stands on 0.

#include <array>
#include <cstdint>
#include <optional>

#include "chart/CChart.h"
#include "chart/IndicatorPane.h"
#include "gl/DrawContext.h"
#include "marketdata/DrawnData.h"
#include "platform/ShellColors.h"
#include "platform/StrFormat.h"
#include "render/ChartRendererGL.h"
#include "render/PaneDrawScope.h"
#include "render/PaneGLDrawing.h"
#include "render/PaneGdiDrawing.h"
#include "render/PaneIndicatorData.h"
#include "render/VolumeBars.h"
#include "trading/Conn.h"
#include "trading/TradingApi.h"

void ChartRendererGL::DrawVOL(int lastBar, PaneIndicator& indicator, RECT rect) {
    using namespace render::volume_pane;
    const render::PaneDrawScope pane(m_chart.get(), indicator, kVolumeType, {kMainPen, kAlternatePen});
    if (!pane) {
        return;
    }
    // One view of the bars for the whole draw.
    const TRAPI::LockedBars bars = pane.Series().LockBars();
    std::optional<render::VolumePane> prepared = render::PrepareVolumePane(
        *m_chart, pane.Series().IsHeikinAshi(), bars.Bars(), pane.Data(), lastBar, rect);
    if (!prepared) {
        return;
    }
    const bool intraday = prepared->intraday;
    const auto count = [&](int bar) {
        return render::VolumeCount(bars[static_cast<std::size_t>(bar)], intraday);
    };
    if (prepared->max == 0) {
        prepared->max = render::VolumeMaxUpTo(lastBar, count);
        prepared->maxLabel = plat::StrFormat("%lld", static_cast<long long>(prepared->max));
        prepared->scale.max = static_cast<double>(prepared->max);
    }
    ScaleLabels(kVolumeType).first = prepared->maxLabel;
    indicator.ranges[kVolumeType] = PaneIndicator::ValueRange{static_cast<double>(prepared->max), 0.0};
    const render::VolumeScale& scale = prepared->scale;
    const LOGPEN mainPen = pane.LinePen(0);
    const LOGPEN alternatePen = pane.LinePen(1);
    const std::array<std::uint32_t, 4>& fields = prepared->fields;

    GL::DrawContext dc;
    dc.Attach(&m_target);
    const render::PaneListAxis list = render::MakePaneListAxis(prepared->axis);
    render::PaneListedDraw draw;
    draw.layer = ChartLayer::VOL;
    draw.rows = render::RowsOf(scale);
    draw.firstBar = 0;
    draw.settings.Add(mainPen);
    draw.settings.Add(alternatePen);
    draw.settings.Add(prepared->twoColour ? 1 : 0);
    draw.settings.Add(prepared->reference);
    draw.settings.Add(prepared->style);
    draw.settings.Add(intraday ? 1 : 0);
    draw.settings.Add(static_cast<long long>(fields[3]));
    draw.drawBar = [&](int bar) {
        // The first bar serves as its own previous bar.
        const int before = bar == 0 ? 0 : bar - 1;
        const PriceRecord& current = bars[static_cast<std::size_t>(bar)];
        const PriceRecord& previous = bars[static_cast<std::size_t>(before)];
        bool main = true;
        if (prepared->twoColour) {
            main = current.GetField(fields[3]) <
                   render::VolumeReference(prepared->reference, previous, current, fields);
        }
        const LOGPEN& pen = main ? mainPen : alternatePen;
        const COLORREF shade = plat::ShadeColor(pen.lopnColor);
        dc.SelectPen(pen);
        const double value = static_cast<double>(count(bar));
        const double end = list.SlotEnd(bar);
        const double start = end - render::kPaneListStep;
        if (prepared->style == 0) {
            // The whole slot, framed in the bar colour (one pixel wide),
            // filled in its shade; the top edge one count below the count.
            dc.SelectPen(MakeLogPen(PS_SOLID, 1, pen.lopnColor));
            dc.ApplyPen();
            dc.FrameQuad(start, end, value - 1.0, 0.0, GL::Color::FromColorRef(pen.lopnColor));
            dc.FillQuad(start, end, value - 1.0, 0.0, GL::Color::FromColorRef(shade));
            return;
        }
        // Lines join the right edges of the slots.
        const double previousValue = static_cast<double>(render::VolumeCount(previous, intraday));
        if (prepared->style == 1) {
            render::ValueSegment(dc, start, previousValue, end, value);
            return;
        }
        // The filled line leaves one unit of each slot empty; its upper edge
        // is drawn in the shade, one pixel wide.
        const double left = end - (render::kPaneListStep - 1.0);
        render::FillToZero(left, previousValue, end, value, shade);
        render::InFront(1, [&] {
            dc.SelectPen(MakeLogPen(PS_SOLID, 1, shade));
            render::ValueSegment(dc, left, previousValue, end, value);
        });
    };
    draw.probe = [&](int bar) { return static_cast<double>(count(bar)); };
    render::DrawPaneThroughList(*this, *m_chart, pane.Series(), indicator, rect, lastBar, draw);
    render::DrawPaneThresholdsGL(*this, pane.Data(), rect, [&](double level, int unit) {
        return render::UnitSwitchThreshold(unit, level, scale.Y(level),
                                           render::ThresholdLabelFormat::TwoDecimals, rect.top, rect.bottom);
    });
}

void ChartRendererGL::DrawVOLOpenInterest(int lastBar, PaneIndicator& indicator, RECT rect) {
    using namespace render::volume_pane;
    if (!m_chart || m_chart->GetTimeFrameMode() != CChart::kDailyMode) {
        return;
    }
    if (!m_api || !m_api->Traits().volumeAndInterest) {
        return;
    }
    const render::PaneDrawScope pane(m_chart.get(), indicator, kVolumeType, {kOpenInterestPen});
    // The line ends at the bar before the last drawn one.
    if (!pane || !pane.Data().Bool(kOpenInterestShown) || lastBar < 1) {
        return;
    }
    const render::PaneIndicatorData& data = pane.Data();
    const render::PaneBarAxis axis = render::MakePaneBarAxis(*m_chart, pane.Series().GetBarCount());
    const auto openInterest = [&](int bar) { return data.Value(kOpenInterestSeries, bar); };
    // From 0 five pixels above the pane's bottom to the highest value in
    // view at its top; without one the line is left out.
    const double highest = render::OpenInterestVisibleMax(axis, lastBar, openInterest);
    if (!(highest > 0.0)) {
        return;
    }
    const double base = rect.bottom - 5.0;
    const double perUnit = (rect.bottom - rect.top - 5.0) / highest;

    const LOGPEN pen = pane.LinePen(0);
    GL::DrawContext dc;
    dc.Attach(&m_target);
    dc.SelectPen(pen);
    const render::PaneListAxis list = render::MakePaneListAxis(axis);
    render::PaneListedDraw draw;
    draw.layer = ChartLayer::VOL2;
    draw.rows = render::PaneRows{base, -perUnit};
    draw.settings.Add(pen);
    // The points lie two units left of the slots' right edges.
    draw.drawBar = [&](int bar) {
        render::ValueSegment(dc, list.SlotEnd(bar - 1) - 2.0,
                             render::FilledOpenInterest(openInterest, bar - 1), list.SlotEnd(bar) - 2.0,
                             render::FilledOpenInterest(openInterest, bar));
    };
    draw.probe = openInterest;
    render::DrawPaneThroughList(*this, *m_chart, pane.Series(), indicator, rect, lastBar - 1, draw);
}
