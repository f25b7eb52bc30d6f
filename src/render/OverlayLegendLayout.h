#pragma once

// The texts of the price-pane legend and where they go: the bar line with
// the prices of one bar, the moving-average lines with the periods and
// values of the shown averages, and the placement of a line's texts one
// after another. No drawing, no toolkit: both renderers measure and draw
// what this gives them.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "marketdata/PriceRecord.h"
#include "platform/WinTypes.h"

namespace TRAPI {
class TradingApi;
}  // namespace TRAPI

namespace render {

// The broker code of the futures broker's connection profile.

// One text of a legend line in its colour.
struct LegendItem {
    std::string text;
    COLORREF color = 0;
    // The space after this text when it is not the line's first (the
    // advantage lines space theirs wider).
    int gap = 3;
};

// A text placed: its x, the line's y, the text and its colour.
struct PlacedText {
    int x = 0;
    int y = 0;
    std::string text;
    COLORREF color = 0;
};

// The y of legend line n (0 the first shown): from the price area's top
// downward (top + n x h) or from its bottom upward (bottom - (n + 1) x h).
// The OpenGL fonts put the baseline where GDI puts the top, so the OpenGL
// legend stacked from the top sits one line lower.
int LegendLineY(const RECT& priceArea, int line, int lineHeight, bool atTop, bool openGl);

// The texts of one line laid out from the price area's left edge: the first
// at left + 10, each further one after the previous with the previous one's
// gap (the first counts 13 for its gap). measure gives a text's width in the legend
// font.
std::vector<PlacedText> PlaceLegendLine(const std::vector<LegendItem>& items,
                                        const std::function<int(std::string_view)>& measure, int left, int y);

// The text of a price: the trading interface's, or the value with the
// decimals (2 for fractional quotes) when there is no interface or it gives
// no text, so that a legend never shows a label without its number.
std::string LegendPriceText(TRAPI::TradingApi* api, const std::string& symbol, double value, int decimals);

using PriceText = std::function<std::string(double)>;

// The field codes of the bar line's open, high, low and close: the
// Heikin-Ashi row when the series shows it, else the row of the display
// setting (1 bid, 2 ask, any other trade).
std::array<std::uint32_t, 4> BarLineFields(bool heikinAshi, int displayAs);

struct BarLineInput {
    PriceRecord bar;
    bool heikinAshi = false;
    int displayAs = 0;
    // The volume texts, where the broker's bars carry volume and open interest.
    bool volumeAndInterest = false;
    bool intraday = false;
    double netChange = 0.0;
    double percentChange = 0.0;
    COLORREF color = 0;
};
// "O:", "  H:", "  L:", "  C:" with their prices, the futures volume text
// when it applies, and "  Change:" with the net and percent change, all in
// the bar line's colour.
std::vector<LegendItem> BarLineTexts(const BarLineInput& input, const PriceText& price);

// What the moving-average line shows of the six averages and MA_MAX.
struct MovingAverageLegendInput {
    std::array<bool, 6> shown{};
    std::array<int, 6> periods{};
    std::array<double, 6> values{};
    std::array<COLORREF, 6> colors{};
    bool maxShown = false;
    int maxPeriod = 0;
    double maxValue = 0.0;
    COLORREF maxColor = 0;
};
// "Moving Averages: " in the first average's colour, "[period: value] " per
// shown average in its colour, "[MAX(period): value] " when MA_MAX is shown.
std::vector<LegendItem> MovingAverageLegendTexts(const MovingAverageLegendInput& input,
                                                 const PriceText& price);

// The two lines of a moving-average channel; values and colours of its
// first and second line.
std::vector<LegendItem> MAChannel10x8LegendTexts(double first, double second, COLORREF firstColor,
                                                 COLORREF secondColor, const PriceText& price);
std::vector<LegendItem> MAChannel3x3LegendTexts(double first, double second, COLORREF firstColor,
                                                COLORREF secondColor, const PriceText& price);

}  // namespace render
