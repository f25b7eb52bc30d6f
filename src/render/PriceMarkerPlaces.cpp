/*
 * Lays out the price ruler's labels, the bid and ask markers, the last price with its margin
 * guides, and the cursor readout for one draw, without drawing anything. LayOutPriceMarkers reads
 * the chart's preferences, regions and price scale, and builds boxes with the small text and box
 * helpers. ShownBar picks the bar whose close the markers show. When no quote tick is available,
 * BidAskAround builds bid and ask from that close and the user's pip spread. The result is one
 * PriceMarkerLayout filled in painting order.
 */
#include "render/PriceMarkerPlaces.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "chart/IndicatorPane.h"
#include "marketdata/BaseData.h"
#include "marketdata/DrawnData.h"
#include "marketdata/PriceRecord.h"
#include "marketdata/QuoteTick.h"
#include "platform/StrFormat.h"
#include "render/ChartFrameMath.h"
#include "render/ChartPriceScale.h"
#include "render/HeldKeys.h"
#include "render/PriceScaleSteps.h"
#include "render/PriceTextDecimals.h"
#include "trading/TradingApi.h"
#include "workspace/DocumentFrame.h"
#include "workspace/KOVDoc.h"

namespace render {

namespace {

int TextDecimals(int decimals) {
    // Example: 12 decimals print as 10, and -3 print as 0.
    return std::clamp(decimals, 0, kMostPriceDecimals);
}

// The bar the markers show: the last one while the document follows the
// market, else the last bar dated at or before the play date (the last one
// when the play date lies outside the bars). Read by index from a locked
// view, so the series' shared cursor stays where it was.
std::optional<PriceRecord> ShownBar(const TRAPI::DrawnData& series, const KOVDoc& doc) {
    const TRAPI::LockedBars bars = series.LockBars();
    if (bars.empty()) {
        return std::nullopt;
    }
    if (doc.GetPlayCommand() != KOVDoc::kPlayAutofollow) {
        const double date = doc.GetPlayDate().Raw();
        // Only a play date within the bars' first and last dates is searched, so the first bar is
        // never after it and std::prev below never steps before begin.
        if (date >= bars[0].GetDate() && date <= bars[bars.size() - 1].GetDate()) {
            // upper_bound finds the first bar dated after the play date, so the bar just before it
            // is the last one at or before that date.
            const auto after =
                std::upper_bound(bars.begin(), bars.end(), date,
                                 [](double d, const PriceRecord& bar) { return d < bar.GetDate(); });
            return *std::prev(after);
        }
    }
    return bars[bars.size() - 1];
}

// The close the markers show: the smoothed row on a Heikin-Ashi series,
// else the row the chart displays.
double MarkerPrice(const PriceRecord& bar, bool heikinAshi, int displayAs) {
    if (heikinAshi) {
        return bar.GetField(PriceField::kSmoothedClose);
    }
    // Display setting 1 shows the bid close, 2 the ask close, and any other value the trade close.
    return bar.GetField(displayAs == 1   ? PriceField::kBidClose
                        : displayAs == 2 ? PriceField::kAskClose
                                         : PriceField::kTradeClose);
}

// The user's pip spread of the symbol, through the document's frame; none
// without one.
int UserPipSpread(const KOVDoc& document, const std::string& symbol) {
    DocumentFrame* frame = document.GetSession().frame;
    return frame ? frame->GetPipSpread(symbol) : 0;
}

// The bid and ask of the symbol's newest quote tick when it carries both
// sides. The set is looked up, never made, and only its tick queue is read,
// so no data-set lock is taken under the series lock.
std::optional<BidAsk> NewestQuote(TRAPI::TradingApi& api, const std::string& symbol) {
    const std::shared_ptr<TRAPI::BaseData> set = api.FindSymbolData(symbol, false);
    if (!set) {
        return std::nullopt;
    }
    const int ticks = set->GetTickCount();
    // With no ticks, a default-built tick is tested instead, and it yields a quote only if its bid
    // and ask are both above 0.
    const QuoteTick tick = ticks > 0 ? set->GetTick(ticks - 1) : QuoteTick();
    if (tick.bid > 0.0 && tick.ask > 0.0) {
        return BidAsk{tick.bid, tick.ask};
    }
    return std::nullopt;
}

}  // namespace

std::string RulerPriceText(std::string_view sign, const std::string& interfaceText, double price,
                           int decimals) {
    // The interface's own text wins, so its formatting is used whenever it gives one.
    if (!interfaceText.empty()) {
        return std::string(sign) + interfaceText;
    }
    return QuoteBoxText(sign, price, decimals);
}

std::string QuoteBoxText(std::string_view sign, double price, int decimals) {
    return std::string(sign) + plat::StrFormat("%.*f", TextDecimals(decimals), price);
}

double TruncateToDecimals(double price, int decimals) {
    if (decimals < 0) {
        return price;
    }
    const double factor = std::pow(10.0, decimals);
    // Example: 1.23456 at 3 decimals gives trunc(1234.56) / 1000 = 1.234, and -1.2345 gives
    // -1.234. A product or factor that overflows makes the cut infinite or NaN, and then the price
    // is returned unchanged.
    const double cut = std::trunc(price * factor) / factor;
    return std::isfinite(cut) ? cut : price;
}

BidAsk BidAskAround(double markerPrice, int decimals, int pipSpread, int displayAs) {
    const double price = TruncateToDecimals(markerPrice, decimals);
    // Decimals below 0 count as 0, so the spread is then whole pips. Example: 3 pips at 5 decimals
    // make 0.00003, and the centred case puts bid and ask 0.000015 either side of the price.
    const double spread = pipSpread * std::pow(10.0, -std::max(decimals, 0));
    switch (displayAs) {
        case 1:
            return {price, price + spread};
        case 2:
            return {price - spread, price};
        default:
            return {price - spread / 2, price + spread / 2};
    }
}

RECT AskBox(int rulerLeft, int rulerRight, int y, int textHeight) {
    return {rulerLeft, y - textHeight, rulerRight, y};
}

RECT BidBox(int rulerLeft, int rulerRight, int y, int textHeight) {
    return {rulerLeft, y, rulerRight, y + textHeight};
}

RECT CentredBox(int rulerLeft, int rulerRight, int y, int textHeight) {
    // Example: h 13 at y 100 gives rows 94 to 107; the odd pixel falls below the row.
    const int top = y - textHeight / 2;
    return {rulerLeft, top, rulerRight, top + textHeight};
}

std::optional<double> PaneValueAt(double top, double bottom, int mouseY, int paneTop, int paneBottom) {
    // A pane of no height would divide by zero.
    if (paneBottom == paneTop) {
        return std::nullopt;
    }
    // Linear from top at paneTop to bottom at paneBottom. Example: top 100, bottom 0, pane rows 50
    // to 250 and mouse row 100 give 100 - 50 * 100 / 200 = 75.
    const double value =
        top - static_cast<double>(mouseY - paneTop) * (top - bottom) / (paneBottom - paneTop);
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::string PaneReadoutText(int kind, double value) {
    switch (kind) {
        case 0:   // ATR
        case 1:   // WAD
        case 3:   // CMF
        case 5:   // GTR
        case 8:   // MACD
        case 10:  // MOM
        case 11:  // PPO
        case 12:  // PVO
        case 13:  // OBV
        case 20:  // TRIX
        case 23:  // PRCB
        case 24:  // BW
            return plat::StrFormat(" %0.2f", value);
        case 2:   // CCI
        case 22:  // VOL
            return plat::StrFormat(" %0.0f", value);
        case 15:  // ROC
            // Some kinds are scaled before printing. Example: ROC 0.123 reads " 12", and RSI 0.5
            // reads " 50.00%" because %% prints a literal percent sign.
            return plat::StrFormat(" %0.0f", value * 100);
        case 7:  // KST
            return plat::StrFormat(" %0.2f", value * 10);
        case 4:   // DMI
        case 6:   // HVOL
        case 16:  // RSI
        case 17:  // SRSI
            return plat::StrFormat(" %0.2f%%", value * 100);
        case 9:   // MFI
        case 14:  // PRCR
        case 18:  // FSTO
        case 19:  // SSTO
        case 21:  // ULT
            return plat::StrFormat(" %0.2f%%", value);
        default:
            return {};
    }
}

PriceMarkerLayout LayOutPriceMarkers(CChart& chart, const KOVDoc& document, TRAPI::TradingApi* api,
                                     int mouseX, int mouseY, bool openGl, const RulerTextExtent& extent) {
    PriceMarkerLayout layout;
    const auto& prefs = chart.GetPreferences();
    const RECT ruler = chart.GetRect(kRegionPriceRuler);
    const RECT area = chart.GetRect(kRegionPriceArea);
    layout.area = area;
    layout.ruler = ruler;
    // The height of "Mg" is used as the height of every box in the layout.
    const int h = extent("Mg").cy;
    layout.textHeight = h;

    const std::string symbol = chart.GetSymbol();
    const int decimals = chart.GetPriceDecimals();
    const std::string_view sign = (api ? api->Traits() : foundation::MarketTraits{}).priceSign;
    const auto priceText = [&](double price) {
        // Without a trading interface the text is empty, so the price is printed in fixed point
        // and the sign comes from default market traits.
        return RulerPriceText(sign, api ? api->FormatPrice(symbol, price, decimals) : std::string(), price,
                              decimals);
    };

    // Labels on the rows that cross a multiple of the step.
    const ChartPriceScale scale(chart);
    const double step = ChartPriceStep(chart, scale, ruler.bottom - ruler.top);
    const double pixelPrice = OnePixelPrice(ruler.top, scale.PriceAtFunction());
    std::vector<LabelRow> labelRows;
    std::vector<double> labelPrices;
    // The walk starts at the ruler's top but runs down to the price area's bottom.
    for (const RulerRow& row : RulerRows(ruler.top, area.bottom, step, pixelPrice, scale.PriceAtFunction())) {
        const double price = RoundToTick(row.price, step, decimals);
        // A rounded price with no row gets no label. labelRows and labelPrices grow together, so
        // index i in both matches shown[i].
        if (const auto y = scale.RowOf(price)) {
            labelRows.push_back({row.y, *y});
            labelPrices.push_back(price);
        }
    }
    const std::vector<bool> shown = LabelsShown(labelRows, h);
    for (std::size_t i = 0; i < labelRows.size(); ++i) {
        if (shown[i]) {
            const int y = labelRows[i].centreY;
            layout.labels.push_back(
                {y, RECT{ruler.left + 5, y + h / 2 - h, ruler.right, y + h / 2}, priceText(labelPrices[i])});
        }
    }
    layout.border = prefs.BOOL_CHART_SHOW_BOARDER;

    const auto series = chart.GetChartData();
    if (const std::optional<PriceRecord> bar = series ? ShownBar(*series, document) : std::nullopt) {
        const int displayAs = prefs.VAL_CHART_FXDISP_AS;
        const double markerPrice = MarkerPrice(*bar, series->IsHeikinAshi(), displayAs);
        // The markers are laid out only when the shown bar is the series' last one, and not while
        // play stands on an earlier bar.
        const bool lastBar = series->GetBarIndex(plat::OleDate(bar->GetDate())) >= series->GetBarCount() - 1;

        // Bid and ask. State 2 of the setting shows their boxes without the
        // lines, as it does for the last price and the cursor.
        const int bidAsk = prefs.VAL_CHART_SHOW_BIDASK_LINE;
        // The OpenGL view asks whether the market quotes bid and ask rows; the GDI view asks
        // whether the interface streams data.
        const bool gate = api && (openGl ? api->Traits().bidAskRows : api->HasStreamingData());
        if ((bidAsk == 1 || bidAsk == 2) && lastBar && gate) {
            const bool tickAllowed = !openGl || api->HasStreamingData();
            const std::optional<BidAsk> tick = tickAllowed ? NewestQuote(*api, symbol) : std::nullopt;
            // A usable newest tick gives the prices; otherwise they come from the marker price and
            // the user's pip spread.
            const BidAsk prices =
                tick ? *tick
                     : BidAskAround(markerPrice, decimals, UserPipSpread(document, symbol), displayAs);
            layout.quoteLines = bidAsk == 1;
            const auto marker = [&](const char* word, double price, bool above) {
                const auto y = scale.RowOf(price);
                if (!y) {
                    return;
                }
                const SIZE size = extent(word);
                // The word ends 4 pixels left of the price area's right edge and is centred on its
                // row.
                const int left = area.right - size.cx - 4;
                const int top = *y - size.cy / 2;
                layout.quotes.push_back(
                    {*y, word, RECT{left, top, left + size.cx, top + size.cy},
                     above ? AskBox(ruler.left, ruler.right, *y, h) : BidBox(ruler.left, ruler.right, *y, h),
                     QuoteBoxText(sign, price, decimals)});
            };
            // The ask is added before the bid, which is the order the layout keeps for painting.
            marker("Buy", prices.ask, true);
            marker("Sell", prices.bid, false);
        }

        // The last price with the margin guides.
        const int lastLine = prefs.VAL_CHART_SHOW_LAST_LINE;
        if (lastLine != 0) {
            PriceMarkerLayout::LastPrice last;
            if (const auto y = scale.RowOf(markerPrice)) {
                // Only setting 1 draws the line from the area's left edge; any other non-zero
                // setting shows just the box.
                last.marker = RowMarker{*y, lastLine == 1 ? std::optional<int>(area.left) : std::nullopt,
                                        CentredBox(ruler.left, ruler.right, *y, h), priceText(markerPrice)};
            }
            // The guides are set even when the last price has no row and its marker stays empty.
            const MarginGuides guides = MarginGuideRows(chart, area.top);
            last.guides = {MarginGuide{guides.top, chart.IsDragIndex(0)},
                           MarginGuide{guides.bottom, chart.IsDragIndex(1)}};
            layout.last = std::move(last);
        }
    }

    // The cursor line and readout: over the price area and the ruler the
    // price under the mouse, over a pane its active indicator's value.
    const bool ctrl = HeldKeys(document).ctrl;
    const int cursorSetting = prefs.VAL_CHART_SHOW_CURSOR_LINE;
    const bool overPrices = chart.HitTestRegion(mouseX, mouseY, kRegionPriceArea) ||
                            chart.HitTestRegion(mouseX, mouseY, kRegionPriceRuler);
    const int pane = chart.PaneFromPoint(mouseX, mouseY);
    // Holding Ctrl shows the cursor even while its setting is off, but only over the prices or
    // over a pane.
    if ((cursorSetting != 0 || ctrl) && (overPrices || pane != -1)) {
        RowMarker cursor{mouseY, cursorSetting == 1 || ctrl ? std::optional<int>(mouseX) : std::nullopt,
                         CentredBox(ruler.left, ruler.right, mouseY, h), std::string()};
        if (overPrices) {
            // Over the price area or ruler, the price under the mouse is shown and pane lookup is
            // skipped.
            cursor.text = priceText(chart.YToPrice(mouseX, mouseY));
        } else if (const IndicatorPane* indicatorPane = chart.GetPane(pane)) {
            const PaneIndicator* active = indicatorPane->GetIndicator(indicatorPane->GetActiveEntry());
            const int kind = active ? active->type : -1;
            // The kind is checked against the type-code count before it indexes ranges. An
            // out-of-range kind or a non-finite value leaves the readout text empty.
            if (kind >= 0 && kind < PaneIndicator::kTypeCodes) {
                const PaneIndicator::ValueRange& range = active->ranges[static_cast<std::size_t>(kind)];
                const IndicatorPane::Rect& r = indicatorPane->GetRect();
                if (const auto value = PaneValueAt(range.top, range.bottom, mouseY, r.top, r.bottom)) {
                    cursor.text = PaneReadoutText(kind, *value);
                }
            }
        }
        layout.cursor = std::move(cursor);
    }
    return layout;
}

}  // namespace render
