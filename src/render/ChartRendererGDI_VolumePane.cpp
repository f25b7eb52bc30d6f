// The volume pane: the bars' counts as a histogram, a line or a filled
// line, optionally coloured by the close against a reference price, and on
// daily futures charts the open interest as a line of its own scale.

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "chart/CChart.h"
#include "chart/IndicatorPane.h"
#include "marketdata/DrawnData.h"
#include "platform/ShellColors.h"
#include "render/ChartRendererGDI.h"
#include "render/PaneDrawScope.h"
#include "render/PaneGdiDrawing.h"
#include "render/PaneIndicatorData.h"
#include "render/PaneScale.h"
#include "render/PixelGuard.h"
#include "render/VolumeBars.h"
#include "trading/Conn.h"
#include "trading/TradingApi.h"

void ChartRendererGDI::DrawVOL(int lastBar, PaneIndicator& indicator, RECT rect) {
    using namespace render::volume_pane;
    // The scope is set up with the main and alternate pens as settings 0 and 1, and tests false
    // when the pane cannot be drawn.
    const render::PaneDrawScope pane(m_target, m_chart.get(), indicator, kVolumeType, rect,
                                     {kMainPen, kAlternatePen});
    if (!pane) {
        return;
    }
    const LOGPEN& mainLog = pane.PenSetting(0);
    const LOGPEN& alternateLog = pane.PenSetting(1);
    // The fill colour starts as the main pen's and changes only in two-colour mode, where each bar
    // with a count resets it.
    COLORREF color = mainLog.lopnColor;

    // One view of the bars for the whole draw.
    const TRAPI::LockedBars bars = pane.Series().LockBars();
    const std::optional<render::VolumePane> prepared = render::PrepareVolumePane(
        *m_chart, pane.Series().IsHeikinAshi(), bars.Bars(), pane.Data(), lastBar, rect);
    // Without a prepared pane the scale label and range below are left as they were.
    if (!prepared) {
        return;
    }
    const render::PaneBarAxis& axis = prepared->axis;
    const int s = axis.spacing;
    // The top label and a range from the largest count down to zero are stored for use outside
    // this draw.
    ScaleLabels(kVolumeType).first = prepared->maxLabel;
    indicator.ranges[kVolumeType] = PaneIndicator::ValueRange{static_cast<double>(prepared->max), 0.0};
    const render::VolumeScale& scale = prepared->scale;
    // The bars' base is one pixel below the scale's height from the pane top; histogram rectangles
    // and filled areas all stand on it.
    const double base = rect.top + scale.h + 1.0;
    const bool intraday = prepared->intraday;
    const auto count = [&](int bar) {
        return render::VolumeCount(bars[static_cast<std::size_t>(bar)], intraday);
    };
    const std::array<std::uint32_t, 4>& fields = prepared->fields;
    // x is the right end of a bar's slot; each bar spans from x - s to x, and the walk steps
    // leftwards one slot at a time.
    const long long x0 = axis.X(lastBar);

    long long x = x0;
    for (int bar = lastBar;; --bar, x -= s) {
        // The first bar serves as its own previous bar, and ends the walk.
        const bool lastStep = bar == 0;
        const PriceRecord& current = bars[static_cast<std::size_t>(bar)];
        const PriceRecord& previous = bars[static_cast<std::size_t>(lastStep ? bar : bar - 1)];
        const std::int64_t c = count(bar);
        // A bar with no positive count draws nothing and leaves the pen and colour as the last
        // counted bar set them.
        if (c > 0) {
            if (prepared->twoColour) {
                // The choice stays in force until a later bar makes it again.
                const bool lower = current.GetField(fields[3]) <
                                   render::VolumeReference(prepared->reference, previous, current, fields);
                m_target.SelectPen(lower ? pane.Pen(0) : pane.Pen(1));
                color = lower ? mainLog.lopnColor : alternateLog.lopnColor;
            }
            // The current count gives the slot's right-hand height and the previous bar's count
            // its left-hand height.
            const double yc = scale.Y(static_cast<double>(c));
            const double yp = scale.Y(static_cast<double>(render::VolumeCount(previous, intraday)));
            // The left side starts one pixel right of the previous slot's end, so neighbouring
            // slots do not overlap.
            const double left = static_cast<double>(x - s + 1);
            // Style 0 is the histogram: a shaded rectangle from the count's row plus one down to
            // the base, clamped at x = 0 on the left, and skipped when the count's height has no
            // pixel.
            if (prepared->style == 0) {
                const std::optional<int> row = render::ToPixel(yc);
                if (row) {
                    render::ShadedRectangle(m_target, std::max(0LL, x - s), x, *row + 1, base, color);
                }
            } else if (prepared->style == 1) {
                // Style 1 joins the previous count at the slot's left to the current count at its
                // right.
                render::GuardedLine(m_target, left, yp, static_cast<double>(x), yc);
            } else {
                // Any other style fills the quadrilateral between the base and the two counts; it
                // is drawn only when all four corners convert to pixels.
                const std::optional<POINT> a = render::ToPoint(left, base);
                const std::optional<POINT> b = render::ToPoint(left, yp);
                const std::optional<POINT> d = render::ToPoint(static_cast<double>(x), yc);
                const std::optional<POINT> e = render::ToPoint(static_cast<double>(x), base);
                if (a && b && d && e) {
                    const std::array<POINT, 4> area{*a, *b, *d, *e};
                    render::FillPolygon(m_target, area, plat::CreateSolidBrush(color));
                    // The top edge is stroked in a shade of the fill colour, then the pen in force
                    // before is selected again, so the two-colour choice still holds for the next
                    // bar.
                    const plat::GdiPen previousPen =
                        m_target.SelectPen(plat::CreatePen(PS_SOLID, 1, plat::ShadeColor(color)));
                    m_target.MoveTo(b->x, b->y);
                    m_target.LineTo(d->x, d->y);
                    m_target.SelectPen(previousPen);
                }
            }
        }
        // The walk stops after bar 0 or once the next slot would end at or left of the plot's left
        // edge; for example with s = 5 and plotLeft = 100, a bar ending at x = 104 is drawn and
        // the walk stops, since 99 ≤ 100.
        if (lastStep || x - s <= axis.plotLeft) {
            break;
        }
    }

    // Threshold levels are placed through the same count scale and labelled with two decimals.
    render::DrawPaneThresholds(*this, pane.Data(), rect, [&](double level, int unit) {
        return render::UnitSwitchThreshold(unit, level, scale.Y(level),
                                           render::ThresholdLabelFormat::TwoDecimals, rect.top, rect.bottom);
    });
}

void ChartRendererGDI::DrawVOLOpenInterest(int lastBar, PaneIndicator& indicator, RECT rect) {
    using namespace render::volume_pane;
    // Open interest is drawn only on daily charts, and only when the trading interface reports
    // volume and interest.
    if (!m_chart || m_chart->GetTimeFrameMode() != CChart::kDailyMode) {
        return;
    }
    if (!m_api || !m_api->Traits().volumeAndInterest) {
        return;
    }
    const render::PaneDrawScope pane(m_target, m_chart.get(), indicator, kVolumeType, rect,
                                     {kOpenInterestPen});
    // The pane must also have open interest switched on in its own settings.
    if (!pane || !pane.Data().Bool(kOpenInterestShown)) {
        return;
    }
    const render::PaneIndicatorData& data = pane.Data();
    // The line ends at the bar before the last drawn one.
    if (lastBar < 1) {
        return;
    }
    const render::PaneBarAxis axis = render::MakePaneBarAxis(*m_chart, pane.Series().GetBarCount());
    const auto openInterest = [&](int bar) { return data.Value(kOpenInterestSeries, bar); };
    const auto filled = [&](int bar) { return render::FilledOpenInterest(openInterest, bar); };
    const int end = lastBar - 1;

    // The open interest has its own scale over the pane, independent of the volume scale.
    const render::PaneValueScale scale =
        render::OpenInterestScale(axis, lastBar, rect.top, rect.bottom, openInterest);

    // After the first step, a step's right-hand value is the left-hand value of the step before
    // it, not a fresh lookup at step.bar.
    std::optional<double> carried;
    render::WalkPaneSegments(axis, end, [&](const render::PaneSegment& step) {
        const double to = carried ? *carried : filled(step.bar);
        const double from = filled(step.bar - 1);
        carried = from;
        // A segment with an undrawable end is skipped, but carried is still updated so the next
        // step starts from this one's left value.
        if (render::IsDrawableValue(from) && render::IsDrawableValue(to)) {
            render::GuardedLine(m_target, static_cast<double>(step.xFrom), scale.Y(from),
                                static_cast<double>(step.xTo), scale.Y(to));
        }
    });
}
