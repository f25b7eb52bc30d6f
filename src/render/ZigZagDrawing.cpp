/*
 * Gathers from the chart and the zig-zag overlay what both drawers need: the look (pens, font,
 * label flags), the ZigZagInput that drives the turn search, and the stop line placed in pixels.
 * The input's lambdas hold references to the indicator and the series, so the input must be used
 * while both still exist.
 */
#include "render/ZigZagDrawing.h"

#include <algorithm>
#include <array>

#include "chart/CChart.h"
#include "marketdata/DrawnData.h"
#include "render/OverlayLegendLayout.h"
#include "render/PixelGuard.h"

namespace render {
namespace {
constexpr int kLinePen = 0;
constexpr int kRetracementPen = 1;
constexpr int kAlternativePen = 2;
constexpr int kTextColorParam = 0;
constexpr int kShowLabelsParam = 1;
constexpr int kShowRetracementsParam = 2;
constexpr int kShowAlternativesParam = 3;
constexpr int kPercentParam = 4;
constexpr int kShowStopParam = 5;
constexpr int kAlternativeCountParam = 0;
constexpr int kChangeParam = 0;
}  // namespace

ZigZagLook ZigZagLookOf(const OverlayIndicator& zigZag) {
    ZigZagLook look;
    look.line = zigZag.Pen(kLinePen);
    look.retracement = zigZag.Pen(kRetracementPen);
    look.alternative = zigZag.Pen(kAlternativePen);
    look.font = zigZag.Font();
    look.textColor = zigZag.Color(kTextColorParam);
    look.showLabels = zigZag.Bool(kShowLabelsParam);
    look.percentLabels = zigZag.Bool(kPercentParam);
    look.showStop = zigZag.Bool(kShowStopParam);
    return look;
}

ZigZagInput ZigZagInputOf(CChart& chart, TRAPI::DrawnData& series, const OverlayIndicator& zigZag, int lastBar,
                          bool logScale) {
    ZigZagInput input;
    input.lastBar = lastBar;
    const int count = zigZag.PointCount();
    input.points.reserve(static_cast<std::size_t>(std::max(count, 0)));
    // Points are taken in order and stop at the first one with a negative bar. A negative count
    // reserves nothing and skips the loop.
    for (int i = 0; i < count; ++i) {
        const std::pair<int, int> point = zigZag.Point(i);
        if (point.first < 0) {
            break;
        }
        input.points.push_back(point);
    }
    input.candidate = [&zigZag](int bar) {
        // A whole part above 0; compared in doubles, so no flag leaves an
        // integer's range.
        return zigZag.Value(kZigZagSeries, bar) >= 1.0;
    };
    // The chosen fields depend on Heikin-Ashi and the display preference; entry 1 is read for
    // highs and entry 2 for lows.
    const std::array<std::uint32_t, 4> fields =
        BarLineFields(series.IsHeikinAshi(), chart.GetPreferences().VAL_CHART_FXDISP_AS);
    input.extreme = [&series, fields](int bar, bool high) {
        PriceRecord record;
        // A bar the series cannot supply reads as 0.0.
        return series.GetBar(bar, record) ? record.GetField(high ? fields[1] : fields[2]) : 0.0;
    };
    input.logScale = logScale;
    input.showRetracements = zigZag.Bool(kShowRetracementsParam);
    input.showAlternatives = zigZag.Bool(kShowAlternativesParam);
    input.maxAlternatives = zigZag.Int(kAlternativeCountParam);
    input.changePercent = zigZag.Double(kChangeParam);
    return input;
}

std::optional<ZigZagStopLine> PrepareZigZagStopLine(CChart& chart, TRAPI::TradingApi* api,
                                                    const OverlayScale& scale, long long centre,
                                                    double stopPrice,
                                                    const std::function<SIZE(const std::string&)>& extent) {
    // On a log scale the stop price is converted before its row is looked up. A price that has no
    // plotted value, or a centre that yields no x, gives no line.
    const std::optional<double> plotted = PlotValue(stopPrice, scale.logScale);
    const std::optional<int> y = plotted ? ValueY(scale, *plotted) : std::nullopt;
    const std::optional<int> x = AddPixels(centre, 0);
    if (!y || !x) {
        return std::nullopt;
    }
    ZigZagStopLine line;
    line.from = POINT{*x, *y};
    line.right = scale.priceArea.right - kZigZagStopLineEndMargin;
    line.text = LegendPriceText(api, chart.GetSymbol(), stopPrice, chart.GetPriceDecimals());
    line.labelWidth = static_cast<int>(extent(line.text).cx);
    // The "Mg" height centres the label on the line: a height of 14 at y 100 gives labelTop 93.
    const int h = static_cast<int>(extent("Mg").cy);
    line.labelLeft = scale.priceArea.right - line.labelWidth - kZigZagStopLabelMargin;
    line.labelTop = *y - h / 2;
    // When the line starts at or right of the label's left edge, the label would cover its start,
    // so it is hidden.
    line.labelShown = *x < line.labelLeft;
    return line;
}

}  // namespace render
