// The volume pane: the bars' counts as a histogram, a line or a filled
// line, optionally coloured by the close against a reference price, and on
// daily futures charts the open interest as a line of its own scale.

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "chart/CChart.h"
#include "chart/IndicatorPane.h"
#include "foundation/BrokerAndMarketCodes.h"
#include "marketdata/DrawnData.h"
#include "platform/ShellColors.h"
#include "platform/StrFormat.h"
#include "render/CanvasStateScope.h"
#include "render/ChartRendererGDI.h"
#include "render/OverlayLegendLayout.h"
#include "render/PaneGdiDrawing.h"
#include "render/PaneIndicatorData.h"
#include "render/PaneScale.h"
#include "render/PixelGuard.h"
#include "render/VolumeBars.h"
#include "trading/ApplicationTradingApi.h"
#include "trading/Conn.h"
#include "trading/TradingApi.h"

void ChartRendererGDI::DrawVOL(int lastBar, PaneIndicator& indicator, RECT rect) {
    using namespace render::volume_pane;
    if (!m_chart) {
        return;
    }
    const std::shared_ptr<TRAPI::DrawnData> series = m_chart->GetChartData();
    if (!series) {
        return;
    }
    const render::CanvasStateScope state(m_target);
    const render::PaneIndicatorData data(*series, static_cast<std::uint32_t>(m_chart->GetChartId()),
                                         kVolumeType, indicator.pane, indicator.position);
    const LOGPEN mainLog = data.Pen(kMainPen);
    const LOGPEN alternateLog = data.Pen(kAlternatePen);
    const plat::GdiPen mainPen = render::GeometricLinePen(mainLog);
    const plat::GdiPen alternatePen = render::GeometricLinePen(alternateLog);
    m_target.SelectPen(mainPen);
    COLORREF color = mainLog.lopnColor;
    const int h = rect.bottom - rect.top - 1;
    const plat::GdiRegion clip = plat::CreateRectRgn(rect.left, rect.top, rect.right, rect.bottom);
    m_target.SelectClipRgn(&clip);

    // One view of the bars for the whole draw.
    const TRAPI::LockedBars bars = series->LockBars();
    const int barCount = static_cast<int>(bars.size());
    const render::PaneBarAxis axis = render::MakePaneBarAxis(*m_chart, barCount);
    const int s = axis.spacing;
    if (lastBar < 0 || lastBar >= barCount) {
        return;
    }
    const bool intraday = m_chart->IsIntraday();
    const auto count = [&](int bar) {
        return render::VolumeCount(bars[static_cast<std::size_t>(bar)], intraday);
    };

    // The scale: the bars from the plot's right edge leftwards to the pane's
    // left edge.
    const long long x0 = axis.X(lastBar);
    const std::int64_t max = render::VolumeScaleMax(axis, lastBar, rect.left, count);
    ScaleLabels(kVolumeType).first = plat::StrFormat("%lld", static_cast<long long>(max));
    indicator.ranges[kVolumeType] = PaneIndicator::ValueRange{static_cast<double>(max), 0.0};
    const render::VolumeScale scale{static_cast<double>(rect.top), static_cast<double>(h),
                                    static_cast<double>(max)};
    const double base = rect.top + h + 1;

    const bool twoColour = data.Bool(kTwoColour);
    const int reference = data.Int(kReference);
    const int style = data.Int(kStyle);
    const std::array<std::uint32_t, 4> fields =
        render::BarLineFields(series->IsHeikinAshi(), m_chart->GetPreferences().VAL_CHART_FXDISP_AS);

    long long x = x0;
    for (int bar = lastBar;; --bar, x -= s) {
        // The first bar serves as its own previous bar, and ends the walk.
        const bool lastStep = bar == 0;
        const PriceRecord& current = bars[static_cast<std::size_t>(bar)];
        const PriceRecord& previous = bars[static_cast<std::size_t>(lastStep ? bar : bar - 1)];
        const std::int64_t c = count(bar);
        if (c > 0) {
            if (twoColour) {
                // The choice stays in force until a later bar makes it again.
                const bool lower = current.GetField(fields[3]) <
                                   render::VolumeReference(reference, previous, current, fields);
                m_target.SelectPen(lower ? mainPen : alternatePen);
                color = lower ? mainLog.lopnColor : alternateLog.lopnColor;
            }
            const double yc = scale.Y(static_cast<double>(c));
            const double yp = scale.Y(static_cast<double>(render::VolumeCount(previous, intraday)));
            const double left = static_cast<double>(x - s + 1);
            if (style == 0) {
                const std::optional<int> row = render::ToPixel(yc);
                if (row) {
                    render::ShadedRectangle(m_target, std::max(0LL, x - s), x, *row + 1, base, color);
                }
            } else if (style == 1) {
                render::GuardedLine(m_target, left, yp, static_cast<double>(x), yc);
            } else {
                const std::optional<POINT> a = render::ToPoint(left, base);
                const std::optional<POINT> b = render::ToPoint(left, yp);
                const std::optional<POINT> d = render::ToPoint(static_cast<double>(x), yc);
                const std::optional<POINT> e = render::ToPoint(static_cast<double>(x), base);
                if (a && b && d && e) {
                    const std::array<POINT, 4> area{*a, *b, *d, *e};
                    render::FillPolygon(m_target, area, plat::CreateSolidBrush(color));
                    const plat::GdiPen previousPen =
                        m_target.SelectPen(plat::CreatePen(PS_SOLID, 1, plat::ShadeColor(color)));
                    m_target.MoveTo(b->x, b->y);
                    m_target.LineTo(d->x, d->y);
                    m_target.SelectPen(previousPen);
                }
            }
        }
        if (lastStep || x - s <= axis.plotLeft) {
            break;
        }
    }

    render::DrawPaneThresholds(*this, data, rect, [&](double level, int unit) {
        return render::UnitSwitchThreshold(unit, level, scale.Y(level),
                                           render::ThresholdLabelFormat::TwoDecimals, rect.top, rect.bottom);
    });
}

void ChartRendererGDI::DrawVOLOpenInterest(int lastBar, PaneIndicator& indicator, RECT rect) {
    using namespace render::volume_pane;
    if (!m_chart || m_chart->GetTimeFrameMode() != CChart::kDailyMode) {
        return;
    }
    const std::shared_ptr<TRAPI::TradingApi> api = TRAPI::ApplicationTradingApi();
    if (!api || !api->GetConn() || api->GetConn()->GetBroker() != foundation::kBrokerFutures) {
        return;
    }
    const std::shared_ptr<TRAPI::DrawnData> series = m_chart->GetChartData();
    if (!series) {
        return;
    }
    const render::PaneIndicatorData data(*series, static_cast<std::uint32_t>(m_chart->GetChartId()),
                                         kVolumeType, indicator.pane, indicator.position);
    if (!data.Bool(kOpenInterestShown)) {
        return;
    }
    const render::CanvasStateScope state(m_target);
    m_target.SelectPen(render::GeometricLinePen(data.Pen(kOpenInterestPen)));
    const plat::GdiRegion clip = plat::CreateRectRgn(rect.left, rect.top, rect.right, rect.bottom);
    m_target.SelectClipRgn(&clip);
    // The line ends at the bar before the last drawn one.
    if (lastBar < 1) {
        return;
    }
    const render::PaneBarAxis axis = render::MakePaneBarAxis(*m_chart, series->GetBarCount());
    const auto openInterest = [&](int bar) { return data.Value(kOpenInterestSeries, bar); };
    const auto filled = [&](int bar) { return render::FilledOpenInterest(openInterest, bar); };
    const int end = lastBar - 1;

    const render::PaneValueScale scale =
        render::OpenInterestScale(axis, lastBar, rect.top, rect.bottom, openInterest);

    std::optional<double> carried;
    render::WalkPaneSegments(axis, end, [&](const render::PaneSegment& step) {
        const double to = carried ? *carried : filled(step.bar);
        const double from = filled(step.bar - 1);
        carried = from;
        if (render::IsDrawableValue(from) && render::IsDrawableValue(to)) {
            render::GuardedLine(m_target, static_cast<double>(step.xFrom), scale.Y(from),
                                static_cast<double>(step.xTo), scale.Y(to));
        }
    });
}
