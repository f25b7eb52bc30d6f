// The OpenGL volume pane: the bars' counts as a histogram, a line or a
// filled line, optionally coloured by the close against a reference price,
// on the GDI twin's scale (VolumeBars), through the VOL list; and on daily
// futures charts the open interest as a line of its own scale through the
// VOL2 list.

#include <array>
#include <cstdint>
#include <optional>

#include "chart/CChart.h"
#include "chart/IndicatorPane.h"
#include "foundation/BrokerAndMarketCodes.h"
#include "gl/DrawContext.h"
#include "marketdata/DrawnData.h"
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
    const std::optional<render::VolumePane> prepared = render::PrepareVolumePane(
        *m_chart, pane.Series().IsHeikinAshi(), bars.Bars(), pane.Data(), lastBar, rect);
    if (!prepared) {
        return;
    }
    ScaleLabels(kVolumeType).first = prepared->maxLabel;
    indicator.ranges[kVolumeType] = PaneIndicator::ValueRange{static_cast<double>(prepared->max), 0.0};
    const render::VolumeScale& scale = prepared->scale;
    const bool intraday = prepared->intraday;
    const auto count = [&](int bar) {
        return render::VolumeCount(bars[static_cast<std::size_t>(bar)], intraday);
    };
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
        const std::int64_t c = count(bar);
        if (c <= 0) {
            return;
        }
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
        dc.SelectPen(pen);
        const double value = static_cast<double>(c);
        const double end = list.SlotEnd(bar);
        if (prepared->style == 0) {
            render::ValueBar(dc, end, value, pen.lopnColor);
            return;
        }
        // Lines join the right edges of the slots.
        const double start = list.SlotEnd(before);
        const double previousValue = static_cast<double>(render::VolumeCount(previous, intraday));
        if (prepared->style != 1) {
            render::FillToZero(start, previousValue, end, value, pen.lopnColor);
        }
        render::InFront(1, [&] { render::ValueSegment(dc, start, previousValue, end, value); });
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
    if (!m_api || !m_api->GetConn() || m_api->GetConn()->GetBroker() != foundation::kBrokerFutures) {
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
    const render::PaneValueScale scale =
        render::OpenInterestScale(axis, lastBar, rect.top, rect.bottom, openInterest);

    const LOGPEN pen = pane.LinePen(0);
    GL::DrawContext dc;
    dc.Attach(&m_target);
    dc.SelectPen(pen);
    const render::PaneListAxis list = render::MakePaneListAxis(axis);
    render::PaneListedDraw draw;
    draw.layer = ChartLayer::VOL2;
    draw.rows = render::RowsOf(scale);
    draw.settings.Add(pen);
    draw.drawBar = [&](int bar) {
        render::ValueSegment(dc, list.Point(bar - 1), render::FilledOpenInterest(openInterest, bar - 1),
                             list.Point(bar), render::FilledOpenInterest(openInterest, bar));
    };
    draw.probe = openInterest;
    render::DrawPaneThroughList(*this, *m_chart, pane.Series(), indicator, rect, lastBar - 1, draw);
}
