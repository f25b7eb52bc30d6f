#include "render/OverlayLegendLines.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "app/document/KOVDoc.h"
#include "chart/CChart.h"
#include "marketdata/DrawnData.h"
#include "render/MovingAverageLines.h"
#include "render/OverlayIndicator.h"
#include "trading/ApplicationTradingApi.h"
#include "trading/Conn.h"
#include "trading/TradingApi.h"

namespace render {
namespace {

// The bar under the mouse (the newest while the mouse is away), no later
// than the replay date; nothing for a series without bars.
std::optional<PriceRecord> LegendBar(CChart& chart, const KOVDoc& doc, TRAPI::DrawnData& series, int mouseX) {
    PriceRecord bar;
    if (mouseX != -1) {
        plat::OleDate date = chart.XToBar(mouseX);
        if (doc.GetPlayCommand() != KOVDoc::kPlayAutofollow) {
            const plat::OleDate playTo = doc.GetPlayDate();
            if (playTo.IsValid() && date.Raw() > playTo.Raw()) {
                date = playTo;
            }
        }
        if (series.SeekDate(date, bar)) {
            return bar;
        }
    }
    if (series.MoveLast(bar) < 0) {
        return std::nullopt;
    }
    return bar;
}

std::vector<LegendItem> BarLine(CChart& chart, const KOVDoc& doc, TRAPI::DrawnData& series,
                                TRAPI::TradingApi* api, const OverlayLegendRequest& request,
                                const PriceText& price) {
    const std::optional<PriceRecord> bar = LegendBar(chart, doc, series, request.mouseX);
    if (!bar) {
        return {};
    }
    const chart::ChartPreferences& prefs = chart.GetPreferences();
    BarLineInput input;
    input.bar = *bar;
    input.heikinAshi = series.IsHeikinAshi();
    input.displayAs = prefs.VAL_CHART_FXDISP_AS;
    input.futuresBroker = api != nullptr && api->GetConn() && api->GetConn()->GetBroker() == kFuturesBroker;
    input.intraday = chart.GetTimeFrameMode() < CChart::kDailyMode;
    if (request.mouseX == -1 && request.mouseY == -1) {
        input.netChange = chart.GetLastNetChange();
        input.percentChange = chart.GetLastPercentChange();
    } else {
        input.netChange = chart.GetNetChangeAtX(request.mouseX);
        input.percentChange = chart.GetPercentChangeAtX(request.mouseX);
    }
    input.color = prefs.COLOR_CHART_SHOW_SPLITS;
    return BarLineTexts(input, price);
}

std::vector<LegendItem> MovingAveragesLegendLine(TRAPI::DrawnData& series, std::uint32_t chartId,
                                                 bool maxShown, int bar, const PriceText& price) {
    const OverlayIndicator averages(series, chartId, kMovingAveragesOverlay);
    MovingAverageLegendInput input;
    for (int k = 1; k <= kMovingAverageCount; ++k) {
        const auto i = static_cast<std::size_t>(k - 1);
        const std::optional<MovingAverageLine> line = FindMovingAverageLine(k - 1);
        input.shown[i] = averages.Bool(k);
        input.colors[i] = averages.Pen(line->penParam).lopnColor;
        if (input.shown[i]) {
            input.periods[i] = averages.Int(kMovingAveragePeriodParamBase + k);
            input.values[i] = averages.Value(line->series, bar);
        }
    }
    if (maxShown) {
        const OverlayIndicator maMax(series, chartId, kMAMaxOverlay);
        input.maxShown = true;
        input.maxPeriod = maMax.Int(kMAMaxPeriodParam);
        input.maxValue = maMax.Value(kMAMaxSeries, bar);
        input.maxColor = maMax.Pen(kMAMaxPenParam).lopnColor;
    }
    return MovingAverageLegendTexts(input, price);
}

}  // namespace

std::vector<std::vector<LegendItem>> OverlayLegendLines(CChart& chart, const KOVDoc& doc,
                                                        TRAPI::DrawnData& series,
                                                        const OverlayLegendRequest& request) {
    std::vector<std::vector<LegendItem>> lines;
    const chart::ChartPreferences& prefs = chart.GetPreferences();
    const std::shared_ptr<TRAPI::TradingApi> api = TRAPI::ApplicationTradingApi();
    const std::string symbol = chart.GetSymbol();
    const int decimals = chart.GetPriceDecimals();
    const PriceText price = [&api, &symbol, decimals](double value) {
        return LegendPriceText(api.get(), symbol, value, decimals);
    };
    const auto chartId = static_cast<std::uint32_t>(chart.GetChartId());
    const int newest = std::max(request.lastBar, 0);
    // A broker account's newest bar is still forming: some lines show the
    // bar before it.
    const int completed = api && api->IsBrokerAccount() ? request.lastBar - 1 : request.lastBar;

    if (request.mouseX >= -1 && request.mouseY >= -1 && prefs.BOOL_CHART_SHOW_BAR_TEXT) {
        std::vector<LegendItem> barLine = BarLine(chart, doc, series, api.get(), request, price);
        if (!barLine.empty()) {
            lines.push_back(std::move(barLine));
        }
    }
    // Alligator, red/green light, Bollinger bands, Donchian channel: their
    // lines are drawn elsewhere later.
    if (prefs.BOOL_OVERLAY_SHOW_MA) {
        lines.push_back(MovingAveragesLegendLine(series, chartId, prefs.BOOL_OVERLAY_SHOW_MAX,
                                                 request.openGl ? completed : newest, price));
    }
    // Parabolic stop-and-reverse and pivot points: drawn elsewhere later.
    if (prefs.BOOL_OVERLAY_SHOW_MAC) {
        const OverlayIndicator channels(series, chartId, kMAChannelsOverlay);
        // The channel's two lines: their value at the newest bar and colour.
        const auto value = [&](int line) {
            return channels.Value(FindMovingAverageLine(line)->series, newest);
        };
        const auto color = [&](int line) {
            return channels.Pen(FindMovingAverageLine(line)->penParam).lopnColor;
        };
        if (channels.Bool(kMAChannel10x8ShownParam)) {
            lines.push_back(MAChannel10x8LegendTexts(value(7), value(8), color(7), color(8), price));
        }
        if (channels.Bool(kMAChannel3x3ShownParam)) {
            lines.push_back(MAChannel3x3LegendTexts(value(9), value(10), color(9), color(10), price));
        }
    }
    // Zig zag, Keltner bands, advantage lines, historical averages, ribbon
    // and ATR stop: their lines are drawn elsewhere later.
    return lines;
}

std::vector<PlacedText> PlacedOverlayLegend(CChart& chart, const KOVDoc& doc, TRAPI::DrawnData& series,
                                            const OverlayLegendRequest& request, const RECT& area,
                                            int lineHeight, bool atTop,
                                            const std::function<int(std::string_view)>& measure) {
    std::vector<PlacedText> placed;
    int line = 0;
    for (const std::vector<LegendItem>& items : OverlayLegendLines(chart, doc, series, request)) {
        const int y = LegendLineY(area, line, lineHeight, atTop, request.openGl);
        for (PlacedText& text : PlaceLegendLine(items, measure, area.left, y)) {
            placed.push_back(std::move(text));
        }
        ++line;
    }
    return placed;
}

}  // namespace render
