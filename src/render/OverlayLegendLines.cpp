/*
 * Builds the price-pane legend's lines for one draw and places them on the chart.
 * OverlayLegendLines reads the chart's preferences and, for each overlay switched on, asks a
 * helper for that overlay's line of coloured texts, with the bar line first when the bar-text
 * preference and the mouse coordinates allow it. Every price in every line goes through one
 * PriceText closure over the trading interface, the symbol and the chart's decimals. Values are
 * read either at the newest bar or at the completed bar, which on a broker account is the one
 * before it. PlacedOverlayLegend then gives each line its y with LegendLineY, lays its texts along
 * x with PlaceLegendLine, and makes each colour legible on the chart background.
 */
#include "render/OverlayLegendLines.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "chart/CChart.h"
#include "marketdata/DrawnData.h"
#include "platform/StrFormat.h"
#include "render/BandOverlays.h"
#include "render/ChartFrameMath.h"
#include "render/HistoricalAverages.h"
#include "render/MovingAverageLines.h"
#include "render/OverlayIndicator.h"
#include "render/PaneLegendRows.h"
#include "render/PivotDrawing.h"
#include "render/RibbonGeometry.h"
#include "render/StopMarks.h"
#include "render/ZigZagTurns.h"
#include "trading/Conn.h"
#include "trading/TradingApi.h"
#include "workspace/KOVDoc.h"

namespace render {
namespace {

// The Auto Pilot systems traded on overlays whose legend lines carry the
// auto-trading mark.
constexpr int kAdvantageSystem = 0;
constexpr int kRedGreenLightSystem = 1;
constexpr int kZigZagSystem = 2;
constexpr int kParabolicSarSystem = 4;
constexpr int kMovingAveragesSystem = 23;
constexpr int kAtrStopSystem = 25;

// The bar under the mouse (the newest while the mouse is away), no later
// than the replay date; nothing for a series without bars.
std::optional<PriceRecord> LegendBar(CChart& chart, const KOVDoc& doc, TRAPI::DrawnData& series, int mouseX) {
    PriceRecord bar;
    // A mouse x of -1 means the mouse is away, so the newest bar is used.
    if (mouseX != -1) {
        plat::OleDate date = chart.XToBar(mouseX);
        // Except in autofollow, the date under the mouse is capped at a valid play date, so a
        // replay never shows a bar past its replay point.
        if (doc.GetPlayCommand() != KOVDoc::kPlayAutofollow) {
            const plat::OleDate playTo = doc.GetPlayDate();
            if (playTo.IsValid() && date.Raw() > playTo.Raw()) {
                date = playTo;
            }
        }
        // If no bar is found at that date, the code falls through to the newest bar.
        if (series.SeekDate(date, bar)) {
            return bar;
        }
    }
    // A negative result from MoveLast means the series has no bars, and the legend gets no bar
    // line.
    if (series.MoveLast(bar) < 0) {
        return std::nullopt;
    }
    return bar;
}

std::vector<LegendItem> BarLine(CChart& chart, const KOVDoc& doc, TRAPI::DrawnData& series,
                                TRAPI::TradingApi* api, const OverlayLegendRequest& request,
                                const PriceText& price) {
    const std::optional<PriceRecord> bar = LegendBar(chart, doc, series, request.mouseX);
    // An empty vector tells OverlayLegendLines to leave the bar line out.
    if (!bar) {
        return {};
    }
    const chart::ChartPreferences& prefs = chart.GetPreferences();
    BarLineInput input;
    input.bar = *bar;
    input.heikinAshi = series.IsHeikinAshi();
    input.displayAs = prefs.VAL_CHART_FXDISP_AS;
    // Without a trading interface this is false, so the futures volume text is left out.
    input.volumeAndInterest = api != nullptr && api->Traits().volumeAndInterest;
    input.intraday = chart.GetTimeFrameMode() < CChart::kDailyMode;
    // Only when both coordinates are -1 is the change taken from the last bar; otherwise it is
    // taken at the mouse x, even when that x is -1.
    if (request.mouseX == -1 && request.mouseY == -1) {
        input.netChange = chart.GetLastNetChange();
        input.percentChange = chart.GetLastPercentChange();
    } else {
        input.netChange = chart.GetNetChangeAtX(request.mouseX);
        input.percentChange = chart.GetPercentChangeAtX(request.mouseX);
    }
    // The bar line's single colour comes from the splits colour preference.
    input.color = prefs.COLOR_CHART_SHOW_SPLITS;
    return BarLineTexts(input, price);
}

std::vector<LegendItem> MovingAveragesLegendLine(TRAPI::DrawnData& series, std::uint32_t chartId,
                                                 bool maxShown, int bar, const PriceText& price) {
    const OverlayIndicator averages(series, chartId, kMovingAveragesOverlay);
    MovingAverageLegendInput input;
    // k runs from 1 to the count: the shown flag and the period use parameter k (the period after
    // its base), while the line lookup and the input arrays use k - 1.
    for (int k = 1; k <= kMovingAverageCount; ++k) {
        const auto i = static_cast<std::size_t>(k - 1);
        const std::optional<MovingAverageLine> line = FindMovingAverageLine(k - 1);
        input.shown[i] = averages.Bool(k);
        // Colours are filled in for every average; periods and values are only read for shown ones
        // and stay 0 for the others.
        input.colors[i] = averages.Pen(line->penParam).lopnColor;
        if (input.shown[i]) {
            input.periods[i] = averages.Int(kMovingAveragePeriodParamBase + k);
            input.values[i] = averages.Value(line->series, bar);
        }
    }
    // MA_MAX is read from its own overlay, and only when its preference is on.
    if (maxShown) {
        const OverlayIndicator maMax(series, chartId, kMAMaxOverlay);
        input.maxShown = true;
        input.maxPeriod = maMax.Int(kMAMaxPeriodParam);
        input.maxValue = maMax.Value(kMAMaxSeries, bar);
        input.maxColor = maMax.Pen(kMAMaxPenParam).lopnColor;
    }
    return MovingAverageLegendTexts(input, price);
}

// The texts of one overlay's legend line at the legend's bars.
struct LegendBars {
    int newest;     // the last drawn bar, at least 0
    int completed;  // the bar before it on a broker account
};

// The format must take two ints and a string in that order; the value is passed as a C string.
std::string Format(const char* format, int a, int b, const std::string& value) {
    return plat::StrFormat(format, a, b, value.c_str());
}

std::vector<LegendItem> AlligatorLine(const OverlayIndicator& alligator, const LegendBars& bars,
                                      const PriceText& price) {
    static constexpr const char* kFormats[3] = {"Alligator: [Jaws: (%d,%d) %s] ", "[Teeth: (%d,%d) %s] ",
                                                "[Lips: (%d,%d) %s]"};
    std::vector<LegendItem> items;
    const std::vector<BandLine> lines = BandLinesOf(kAlligatorOverlay);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        // The period is read from the parameter whose index is the line's own index.
        const int period = alligator.Int(static_cast<int>(k));
        const int shift = alligator.Int(lines[k].offsetParam);
        // Each line is read shift bars back, as it is drawn shifted. With newest 100 and shift 8
        // that is bar 92; with newest 5 and shift 8, bar 5 itself is used.
        const int bar = bars.newest - shift >= 0 ? bars.newest - shift : bars.newest;
        items.push_back(
            LegendItem{Format(kFormats[k], period, shift, price(alligator.Value(lines[k].series, bar))),
                       alligator.Pen(lines[k].penParam).lopnColor});
    }
    return items;
}

std::vector<LegendItem> RedGreenLightLine(const OverlayIndicator& lights, const LegendBars& bars,
                                          const PriceText& price) {
    const COLORREF blue = lights.Color(0);
    const COLORREF red = lights.Color(1);
    const COLORREF yellow = lights.Color(2);
    const COLORREF green = lights.Color(3);
    // Parameter 3 picks the letter: 0 gives (T), 1 gives (P), any other value (A).
    const int formula = lights.Int(3);
    const char* letter = formula == 0 ? "(T)" : formula == 1 ? "(P)" : "(A)";
    std::vector<LegendItem> items;
    // The heading shows 100 minus parameter 0, so a parameter of 30 reads "Torvane (T) 70: ".
    items.push_back(LegendItem{plat::StrFormat("Torvane %s %d: ", letter, 100 - lights.Int(0)), green});
    // The state is read at the completed bar: 1 is bullish in green, 0 bearish in red, and any
    // other value neutral in yellow.
    switch (lights.State(bars.completed)) {
        case 1:
            items.push_back(LegendItem{"Bullish ", green});
            break;
        case 0:
            items.push_back(LegendItem{"Bearish ", red});
            break;
        default:
            items.push_back(LegendItem{"Neutral ", yellow});
            break;
    }
    // The stop appears only while parameter 1 is at most 1. A negative stop value is shown as 0.
    if (lights.Int(1) <= 1) {
        items.push_back(
            LegendItem{"Stop " + price(std::max(lights.Value(kStopMarkSeries, bars.completed), 0.0)), blue});
    }
    return items;
}

// Bands with an upper, middle and lower line; Donchian without the middle.
std::vector<LegendItem> BandLine3(const OverlayIndicator& bands, const std::string& head, int bar,
                                  const PriceText& price, const std::vector<BandLine>& lines) {
    std::vector<LegendItem> items;
    // The head must end with "[U: " so that the upper value and "] " close it; pens 0, 1 and 2
    // colour the lines by position.
    items.push_back(
        LegendItem{head + price(bands.Value(lines[0].series, bar)) + "] ", bands.Pen(0).lopnColor});
    // Three lines give an M and an L text. Otherwise, as with Donchian's two lines, lines[1] is
    // the lower line and no middle text is shown.
    if (lines.size() == 3) {
        items.push_back(
            LegendItem{"[M: " + price(bands.Value(lines[1].series, bar)) + "] ", bands.Pen(1).lopnColor});
        items.push_back(
            LegendItem{"[L: " + price(bands.Value(lines[2].series, bar)) + "]", bands.Pen(2).lopnColor});
    } else {
        items.push_back(
            LegendItem{"[L: " + price(bands.Value(lines[1].series, bar)) + "] ", bands.Pen(1).lopnColor});
    }
    return items;
}

std::vector<LegendItem> AdvantageLine(const OverlayIndicator& adv, int bar, const PriceText& price) {
    // Each of these texts is spaced 5 after the previous one instead of the default 3.
    constexpr int kGap = 5;
    const int formula = adv.Int(2);
    // Parameter 2 picks the name: 1, 2 and 3 give the three named formulas, and any other value
    // gives Simple.
    const char* name = formula == 1   ? "Exponential"
                       : formula == 2 ? "Marbel"
                       : formula == 3 ? "Ostrel"
                                      : "Simple";
    const COLORREF first = adv.Pen(0).lopnColor;
    const COLORREF second = adv.Pen(1).lopnColor;
    // The heading and period 0 come in the first pen's colour, period 1 in the second's, then the
    // bracket and the two series values at the bar in the first and second colour.
    return {LegendItem{plat::StrFormat("Advantage Lines: %s [ %d, ", name, adv.Int(0)), first, kGap},
            LegendItem{plat::StrFormat("%d ", adv.Int(1)), second, kGap}, LegendItem{"] ", first, kGap},
            LegendItem{price(adv.Value(39, bar)), first, kGap},
            LegendItem{price(adv.Value(114, bar)), second, kGap}};
}

std::vector<LegendItem> HistoricalAveragesLine(const OverlayIndicator& seasonal, int bar,
                                               const PriceText& price) {
    std::vector<LegendItem> items;
    // The heading takes pen 4's colour whatever lines follow, so a line with no shown average is
    // only the heading.
    items.push_back(LegendItem{"Historical Averages: ", seasonal.Pen(4).lopnColor});
    for (const HistoricalAverageLine& line : HistoricalAverageLines()) {
        // Each shown average adds its years parameter and its value at the bar, in its own pen's
        // colour.
        if (seasonal.Bool(line.shownParam)) {
            items.push_back(LegendItem{plat::StrFormat("(%d)[value: %s] ", seasonal.Int(line.yearsParam),
                                                       price(seasonal.Value(line.series, bar)).c_str()),
                                       seasonal.Pen(line.penParam).lopnColor});
        }
    }
    return items;
}

void AddPivotLines(std::vector<std::vector<LegendItem>>& lines, CChart& chart, TRAPI::DrawnData& series,
                   std::uint32_t chartId, int newest, bool openGl) {
    const std::vector<PivotLegendLine> pivotLines =
        PivotLegendLinesOf(chart.GetTimeFrameMode(), PivotFlagsOf(chart), openGl);
    // When this time frame and the chart's pivot flags yield no pivot lines, nothing is added and
    // the pivot overlay is never read.
    if (pivotLines.empty()) {
        return;
    }
    const OverlayIndicator pivots(series, chartId, kPivotOverlay);
    const std::vector<ShownPivotLevel> levels = ShownPivotLevelsInLegendOrder(pivots);
    // Every pivot heading takes the pen colour of the first level in drawing order.
    const COLORREF headingColor = pivots.Pen(PivotLevelsInDrawingOrder()[0].penParam).lopnColor;
    for (const PivotLegendLine& pivotLine : pivotLines) {
        // Lines marked searchBar get their bar from PivotSetBar, starting at newest, with a reader
        // of that set's first-level series; the others read at newest.
        const int bar =
            pivotLine.searchBar
                ? PivotSetBar(newest,
                              [&](int b) {
                                  return pivots.Value(
                                      PivotSeries(pivotLine.set, PivotLevelsInDrawingOrder()[0]), b);
                              })
                : newest;
        std::vector<LegendItem> items{LegendItem{pivotLine.heading, headingColor}};
        for (const ShownPivotLevel& shown : levels) {
            // The OpenGL legend drops the third levels from every pivot line.
            if (openGl && IsThirdPivotLevel(shown.level)) {
                continue;
            }
            items.push_back(
                LegendItem{PivotLegendText(pivotLine.set, shown.level,
                                           pivots.Value(PivotSeries(pivotLine.set, shown.level), bar),
                                           chart.GetPriceDecimals()),
                           shown.pen.lopnColor});
        }
        lines.push_back(std::move(items));
    }
}

}  // namespace

std::vector<std::vector<LegendItem>> OverlayLegendLines(CChart& chart, const KOVDoc& doc,
                                                        TRAPI::TradingApi* api, TRAPI::DrawnData& series,
                                                        const OverlayLegendRequest& request) {
    std::vector<std::vector<LegendItem>> lines;
    const chart::ChartPreferences& prefs = chart.GetPreferences();
    const std::string symbol = chart.GetSymbol();
    const int decimals = chart.GetPriceDecimals();
    // The closure captures the local symbol by reference, so it must not be used after this call
    // returns.
    const PriceText price = [api, &symbol, decimals](double value) {
        return LegendPriceText(api, symbol, value, decimals);
    };
    const auto chartId = static_cast<std::uint32_t>(chart.GetChartId());
    // A negative last bar is read as bar 0.
    const int newest = std::max(request.lastBar, 0);
    // A broker account's newest bar is still forming: some lines show the
    // bar before it.
    const int completed = api && api->IsBrokerAccount() ? request.lastBar - 1 : request.lastBar;

    // Coordinates below -1 suppress the bar line; -1 itself still shows the newest bar. For
    // example, a mouse x of -2 gives no bar line.
    if (request.mouseX >= -1 && request.mouseY >= -1 && prefs.BOOL_CHART_SHOW_BAR_TEXT) {
        std::vector<LegendItem> barLine = BarLine(chart, doc, series, api, request, price);
        if (!barLine.empty()) {
            lines.push_back(std::move(barLine));
        }
    }
    const LegendBars bars{newest, completed};
    // The line of an overlay the strategy trades its system on starts with
    // the mark, in the OpenGL legend only for some of them.
    const std::optional<marketdata::TradedSystems> traded = series.GetAutoTradedSystems();
    // Takes the items by value and puts the marker first when the traded system matches, unless it
    // is the OpenGL legend and alsoOpenGl is false.
    const auto marked = [&traded, &request](std::vector<LegendItem> items, int system, bool alsoOpenGl) {
        if (traded && traded->system == system && (alsoOpenGl || !request.openGl)) {
            items.insert(items.begin(), LegendItem{std::string(kAutoTradingMarker), kAutoTradingColor});
        }
        return items;
    };
    // The order of these checks is the order of the legend's lines. The Alligator line never
    // carries the auto-trading mark.
    if (prefs.BOOL_OVERLAY_SHOW_ALLIGATOR) {
        lines.push_back(AlligatorLine(OverlayIndicator(series, chartId, kAlligatorOverlay), bars, price));
    }
    if (prefs.BOOL_OVERLAY_SHOW_RLGL) {
        lines.push_back(
            marked(RedGreenLightLine(OverlayIndicator(series, chartId, kRedGreenLightOverlay), bars, price),
                   kRedGreenLightSystem, true));
    }
    if (prefs.BOOL_OVERLAY_SHOW_BB) {
        const OverlayIndicator bands(series, chartId, kBollingerOverlay);
        lines.push_back(
            BandLine3(bands, plat::StrFormat("Bollinger Bands: (%d,%d%%)[U: ", bands.Int(0), bands.Int(3)),
                      newest, price, BandLinesOf(kBollingerOverlay)));
    }
    if (prefs.BOOL_OVERLAY_SHOW_DON) {
        const OverlayIndicator channel(series, chartId, kDonchianOverlay);
        lines.push_back(BandLine3(channel, plat::StrFormat("Donchian Channel: (%d)[U: ", channel.Int(0)),
                                  newest, price, BandLinesOf(kDonchianOverlay)));
    }
    if (prefs.BOOL_OVERLAY_SHOW_MA) {
        // The OpenGL legend reads the averages at the completed bar, GDI at the newest.
        lines.push_back(marked(MovingAveragesLegendLine(series, chartId, prefs.BOOL_OVERLAY_SHOW_MAX,
                                                        request.openGl ? completed : newest, price),
                               kMovingAveragesSystem, false));
    }
    if (prefs.BOOL_OVERLAY_SHOW_PSAR) {
        const OverlayIndicator sar(series, chartId, kParabolicSarOverlay);
        // The SAR is read at the completed bar, with negative values shown as 0.
        const double value = std::max(sar.Value(kParabolicSarSeries, completed), 0.0);
        lines.push_back(marked({LegendItem{plat::StrFormat("Parabolic Sar: (%d,%d,%d: %s] ", sar.Int(1),
                                                           sar.Int(2), sar.Int(3), price(value).c_str()),
                                           sar.Color(0)}},
                               kParabolicSarSystem, false));
    }
    // Pivot lines are always tried here; whether any appear depends on PivotLegendLinesOf and the
    // chart's pivot flags.
    AddPivotLines(lines, chart, series, chartId, newest, request.openGl);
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
    if (prefs.BOOL_OVERLAY_SHOW_ZZ) {
        const OverlayIndicator zigZag(series, chartId, kZigZagOverlay);
        const COLORREF color = zigZag.Pen(0).lopnColor;
        std::vector<LegendItem> items{
            LegendItem{plat::StrFormat("Zig Zag: [%4.2f]  ", zigZag.Double(0)), color}};
        // The stop shown is the price passed in the request, not a value read from the overlay.
        if (zigZag.Bool(5)) {
            items.push_back(LegendItem{"Stop " + price(request.zigZagStopPrice), color});
        }
        lines.push_back(marked(std::move(items), kZigZagSystem, true));
    }
    if (prefs.BOOL_OVERLAY_SHOW_KLT) {
        const OverlayIndicator bands(series, chartId, kKeltnerOverlay);
        lines.push_back(BandLine3(bands, plat::StrFormat("Keltner Bands: (%d)[U: ", bands.Int(0)), newest,
                                  price, BandLinesOf(kKeltnerOverlay)));
    }
    if (prefs.BOOL_OVERLAY_SHOW_ADV) {
        lines.push_back(
            marked(AdvantageLine(OverlayIndicator(series, chartId, kAdvantageOverlay), newest, price),
                   kAdvantageSystem, true));
    }
    // Historical averages need both the preference and a time frame that HistoricalAveragesApply
    // accepts.
    if (prefs.BOOL_OVERLAY_SHOW_HISTAVG &&
        HistoricalAveragesApply(chart.GetTimeFrameMode(), chart.GetTimeFrameMinutes())) {
        lines.push_back(
            HistoricalAveragesLine(OverlayIndicator(series, chartId, kSeasonalType), newest, price));
    }
    if (prefs.BOOL_OVERLAY_SHOW_RIBBON) {
        // The ribbon's line is only its label, in pen 0's colour.
        lines.push_back(
            {LegendItem{"Ribbon", OverlayIndicator(series, chartId, kRibbonOverlay).Pen(0).lopnColor}});
    }
    // The ATR stop line is left out of the OpenGL legend; its value is read at the completed bar.
    if (prefs.BOOL_OVERLAY_SHOW_ATRO && !request.openGl) {
        const OverlayIndicator atr(series, chartId, kAtrStopOverlay);
        lines.push_back(marked(
            {LegendItem{plat::StrFormat("Average True Range Stop: [%d, %.1f] %s", atr.Int(0), atr.Double(0),
                                        price(atr.Value(kAtrStopSeries, completed)).c_str()),
                        atr.Color(0)}},
            kAtrStopSystem, false));
    }
    return lines;
}

std::vector<PlacedText> PlacedOverlayLegend(CChart& chart, const KOVDoc& doc, TRAPI::TradingApi* api,
                                            TRAPI::DrawnData& series, const OverlayLegendRequest& request,
                                            const RECT& area, int lineHeight, bool atTop,
                                            const std::function<int(std::string_view)>& measure) {
    std::vector<PlacedText> placed;
    // Counts only the lines that are present, so hidden overlays leave no empty rows.
    int line = 0;
    for (const std::vector<LegendItem>& items : OverlayLegendLines(chart, doc, api, series, request)) {
        const int y = LegendLineY(area, line, lineHeight, atTop, request.openGl);
        for (PlacedText& text : PlaceLegendLine(items, measure, area.left, y)) {
            // Each colour is replaced by one LegibleOn finds against the chart background before
            // the text is returned.
            text.color = LegibleOn(text.color, chart.GetPreferences().COLOR_CHART_BACKGROUND);
            placed.push_back(std::move(text));
        }
        ++line;
    }
    return placed;
}

}  // namespace render
