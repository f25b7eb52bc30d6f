/*
 * Computes the volume pane's numbers before any drawing. These are the per-bar counts clamped at 0
 * and the price a bar's colour is compared with. PrepareVolumePane then fills a VolumePane with
 * the bar axis, the highest count among the bars in view and its label, the count scale and the
 * pane's settings.
 */
#include "render/VolumeBars.h"

#include "chart/CChart.h"
#include "platform/StrFormat.h"
#include "render/OverlayLegendLayout.h"
#include "render/PaneGdiDrawing.h"
#include "render/PaneIndicatorData.h"
#include "render/PixelGuard.h"

namespace render {

std::int64_t VolumeCount(const PriceRecord& bar, bool intraday) {
    const std::int64_t count = intraday ? bar.GetIntradayVolume() : bar.GetVolume();
    return count > 0 ? count : 0;
}

double VolumeReference(int reference, const PriceRecord& previous, const PriceRecord& current,
                       const std::array<std::uint32_t, 4>& fields) {
    switch (reference) {
        case 0:
        case 1:
        case 2:
            // Example: reference 1 reads fields[1], the previous bar's high; reference 4 reads
            // fields[0] of the current bar. Reference 3 reaches the same previous close through
            // the default case.
            return previous.GetField(fields[static_cast<std::size_t>(reference)]);
        case 4:
        case 5:
        case 6:
            return current.GetField(fields[static_cast<std::size_t>(reference - 4)]);
        default:
            return previous.GetField(fields[3]);
    }
}

double VolumeScale::Y(double count) const {
    // A count equal to max lands exactly on top, since max - count is 0; lower counts fall below
    // it by that difference times ScaleOf(h, max).
    return top + (max - count) * ScaleOf(h, max);
}

std::optional<VolumePane> PrepareVolumePane(const CChart& chart, bool heikinAshi,
                                            const std::vector<PriceRecord>& bars,
                                            const PaneIndicatorData& data, int lastBar, const RECT& rect) {
    using namespace volume_pane;
    const int barCount = static_cast<int>(bars.size());
    if (lastBar < 0 || lastBar >= barCount) {
        return std::nullopt;
    }
    VolumePane pane;
    pane.axis = MakePaneBarAxis(chart, barCount);
    // Set before VolumeScaleMax runs, because the counting lambda reads pane.intraday through its
    // reference capture.
    pane.intraday = chart.IsIntraday();
    // The scale: the bars from the plot's right edge leftwards to the pane's
    // left edge.
    pane.max = VolumeScaleMax(pane.axis, lastBar, rect.left, [&](int bar) {
        return VolumeCount(bars[static_cast<std::size_t>(bar)], pane.intraday);
    });
    pane.maxLabel = plat::StrFormat("%lld", static_cast<long long>(pane.max));
    // h is the pane's height less one: a rect from top 100 to bottom 200 gives h 99.
    pane.scale = VolumeScale{static_cast<double>(rect.top), static_cast<double>(rect.bottom - rect.top - 1),
                             static_cast<double>(pane.max)};
    pane.twoColour = data.Bool(kTwoColour);
    pane.reference = data.Int(kReference);
    pane.style = data.Int(kStyle);
    pane.fields = BarLineFields(heikinAshi, chart.GetPreferences().VAL_CHART_FXDISP_AS);
    return pane;
}

}  // namespace render
