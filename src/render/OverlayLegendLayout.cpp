/*
 * Lays out the chart legend's text: the y of each legend line, the x of each text along a line,
 * and the texts of the bar line, the moving-average line and the channel lines. Widths come from
 * the caller's measure function and prices from the caller's formatter, so one layout serves both
 * renderers. Positions are summed in long long and brought back to int through AddPixels.
 */
#include "render/OverlayLegendLayout.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "platform/StrFormat.h"
#include "render/PixelGuard.h"
#include "render/PriceTextDecimals.h"
#include "trading/TradingApi.h"

namespace render {
namespace {

constexpr int kFirstTextIndent = 10;
constexpr int kFirstTextGap = 13;
constexpr int kFractionalFallbackDecimals = 2;

}  // namespace

int LegendLineY(const RECT& priceArea, int line, int lineHeight, bool atTop, bool openGl) {
    const long long h = lineHeight;
    const long long y =
        atTop ? priceArea.top + (line + (openGl ? 1LL : 0LL)) * h : priceArea.bottom - (line + 1LL) * h;
    // A line beyond int lies far outside the clip: place it at the bound.
    return AddPixels(y, 0).value_or(y < 0 ? INT_MIN : INT_MAX);
}

std::vector<PlacedText> PlaceLegendLine(const std::vector<LegendItem>& items,
                                        const std::function<int(std::string_view)>& measure, int left,
                                        int y) {
    std::vector<PlacedText> placed;
    long long cursor = 0;
    bool first = true;
    for (const LegendItem& item : items) {
        const long long width = measure(item.text);
        // The first text starts 10 in, and the cursor then holds its width plus 13, without that
        // indent. Each later text adds its own width and gap, so the gap spaces the text after it.
        // With widths 40 and 30 and a gap of 5, the texts start at left+10, left+53 and left+88.
        const long long x = first ? left + kFirstTextIndent : left + cursor;
        // The cursor advances even for a text that is not placed, so the texts after it keep their
        // positions.
        cursor = first ? width + kFirstTextGap : cursor + width + item.gap;
        first = false;
        // Texts that would start beyond int are past the clip anyway.
        if (const std::optional<int> px = AddPixels(x, 0)) {
            placed.push_back(PlacedText{*px, y, item.text, item.color});
        }
    }
    return placed;
}

std::string LegendPriceText(TRAPI::TradingApi* api, const std::string& symbol, double value, int decimals) {
    // The trading interface's format is used first. A null api or an empty result falls back to
    // printf with the given decimals, capped at kMostPriceDecimals, or 2 when decimals is
    // negative: 1.23456 with -1 prints 1.23.
    if (api != nullptr) {
        std::string text = api->FormatPrice(symbol, value, decimals);
        if (!text.empty()) {
            return text;
        }
    }
    const int shown = decimals < 0 ? kFractionalFallbackDecimals : std::min(decimals, kMostPriceDecimals);
    return plat::StrFormat("%.*f", shown, value);
}

std::array<std::uint32_t, 4> BarLineFields(bool heikinAshi, int displayAs) {
    // Heikin-Ashi bars take the smoothed fields whatever the display row. Otherwise displayAs 1
    // picks bid, 2 picks ask and any other value picks trade.
    if (heikinAshi) {
        return {PriceField::kSmoothedOpen, PriceField::kSmoothedHigh, PriceField::kSmoothedLow,
                PriceField::kSmoothedClose};
    }
    switch (displayAs) {
        case 1:
            return {PriceField::kBidOpen, PriceField::kBidHigh, PriceField::kBidLow, PriceField::kBidClose};
        case 2:
            return {PriceField::kAskOpen, PriceField::kAskHigh, PriceField::kAskLow, PriceField::kAskClose};
        default:
            return {PriceField::kTradeOpen, PriceField::kTradeHigh, PriceField::kTradeLow,
                    PriceField::kTradeClose};
    }
}

std::vector<LegendItem> BarLineTexts(const BarLineInput& input, const PriceText& price) {
    const std::array<std::uint32_t, 4> fields = BarLineFields(input.heikinAshi, input.displayAs);
    // The fields come in open, high, low, close order, which matches the four labels added below.
    const auto field = [&](int k) { return price(input.bar.GetField(fields[static_cast<std::size_t>(k)])); };
    std::vector<LegendItem> items;
    const auto add = [&](std::string text) { items.push_back(LegendItem{std::move(text), input.color}); };
    add("O:" + field(0));
    add("  H:" + field(1));
    add("  L:" + field(2));
    add("  C:" + field(3));
    if (input.volumeAndInterest) {
        // Intraday bars show volume only, with trailing spaces where open interest would be. Other
        // bars show volume and open interest; both are printed without decimals.
        if (input.intraday) {
            add(plat::StrFormat("  Vol:%.0f  ", static_cast<double>(input.bar.GetIntradayVolume())));
        } else {
            add(plat::StrFormat("  Vol:%.0f  OI:%.0f", static_cast<double>(input.bar.GetVolume()),
                                static_cast<double>(input.bar.GetOpenInterest())));
        }
    }
    // The net change goes through the price formatter; the percent change is printed with two
    // decimals and a literal percent sign.
    add(plat::StrFormat("  Change:%s (%.2f%%)", price(input.netChange).c_str(), input.percentChange));
    return items;
}

std::vector<LegendItem> MovingAverageLegendTexts(const MovingAverageLegendInput& input,
                                                 const PriceText& price) {
    std::vector<LegendItem> items;
    items.push_back(LegendItem{"Moving Averages: ", input.colors[0]});
    // Periods, values and colors are indexed up to the size of shown, so each must be at least
    // that long.
    for (std::size_t k = 0; k < input.shown.size(); ++k) {
        if (input.shown[k]) {
            items.push_back(
                LegendItem{plat::StrFormat("[%d: %s] ", input.periods[k], price(input.values[k]).c_str()),
                           input.colors[k]});
        }
    }
    if (input.maxShown) {
        items.push_back(
            LegendItem{plat::StrFormat("[MAX(%d): %s] ", input.maxPeriod, price(input.maxValue).c_str()),
                       input.maxColor});
    }
    return items;
}

std::vector<LegendItem> MAChannel10x8LegendTexts(double first, double second, COLORREF firstColor,
                                                 COLORREF secondColor, const PriceText& price) {
    // Both channel legends give a heading item in the first colour and a second item in the
    // second; only their labels differ.
    return {LegendItem{"10X8 Mac: [10x: " + price(first) + "] ", firstColor},
            LegendItem{"[8x: " + price(second) + "] ", secondColor}};
}

std::vector<LegendItem> MAChannel3x3LegendTexts(double first, double second, COLORREF firstColor,
                                                COLORREF secondColor, const PriceText& price) {
    return {LegendItem{"3X3 Mac: [3x: " + price(first) + "] ", firstColor},
            LegendItem{"[3x: " + price(second) + "] ", secondColor}};
}

}  // namespace render
