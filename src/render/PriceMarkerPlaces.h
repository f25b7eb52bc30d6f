#pragma once

// Texts and places of the price ruler's labels and live price markers: the
// price texts, the bid and ask prices when the data set has no tick, the
// boxes of the markers on the ruler and the cursor readout over an indicator
// pane, and the whole layer's layout of one draw (LayOutPriceMarkers). No
// drawing, no toolkit: the GDI and the OpenGL price markers share it.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/WinTypes.h"

class CChart;
class KOVDoc;

namespace TRAPI {
class TradingApi;
}  // namespace TRAPI

namespace render {

// The sign and the trading interface's text of the price; where the
// interface gives no text (none, or an empty one), the price in fixed point
// at the decimals (none below 0).
std::string RulerPriceText(std::string_view sign, const std::string& interfaceText, double price,
                           int decimals);

// The bid and ask boxes' text: the sign and the price in fixed point at the
// decimals (none below 0).
std::string QuoteBoxText(std::string_view sign, double price, int decimals);

// The price cut (toward zero) to the decimals; as it is for decimals below 0
// or when the cut is not a finite number.
double TruncateToDecimals(double price, int decimals);

struct BidAsk {
    double bid = 0.0;
    double ask = 0.0;
};

// Bid and ask about the marker price P (cut to the decimals) when the data
// set has no quote tick: spread s = pips x 10^-decimals; the trade price
// shown (0) puts P in the middle, the bid (1) and the ask (2) put P on their
// own side.
BidAsk BidAskAround(double markerPrice, int decimals, int pipSpread, int displayAs);

// The boxes on the ruler (left .. right) at row y for a text height h: the
// ask's box above its line, the bid's below, the last price and the cursor
// readout centred on it.
RECT AskBox(int rulerLeft, int rulerRight, int y, int textHeight);
RECT BidBox(int rulerLeft, int rulerRight, int y, int textHeight);
RECT CentredBox(int rulerLeft, int rulerRight, int y, int textHeight);

// The value under the mouse row of a pane whose scale ran from top (at the
// pane's top row) to bottom (at its bottom row); nothing for a pane of no
// height or a value that is not finite.
std::optional<double> PaneValueAt(double top, double bottom, int mouseY, int paneTop, int paneBottom);

// The readout of a pane indicator's value by its kind (the indicator type
// codes 0 to 24); empty for other kinds.
std::string PaneReadoutText(int kind, double value);

// The size of a text in the ruler font, as the drawing view measures it.
using RulerTextExtent = std::function<SIZE(std::string_view)>;

// A ruler label: the price text in its box (from 5 pixels inside the ruler
// to the ruler's right edge, one text height high about row y) and its
// 4-pixel tick at y.
struct RulerLabel {
    int y = 0;
    RECT box{0, 0, 0, 0};
    std::string text;
};

// A live bid or ask marker at row y: the word ("Buy" at the ask, "Sell" at
// the bid) ending 4 pixels inside the price area, centred on the row, with
// the line across the price area broken around it; the price in a box on
// the ruler, above the ask's row and below the bid's.
struct QuoteMarker {
    int y = 0;
    std::string word;
    RECT wordBox{0, 0, 0, 0};
    RECT box{0, 0, 0, 0};
    std::string text;
};

// A price in a box on the ruler centred on row y (the last price, the
// cursor readout), with its line to the ruler from lineFrom when shown.
struct RowMarker {
    int y = 0;
    std::optional<int> lineFrom;
    RECT box{0, 0, 0, 0};
    std::string text;
};

// A scroll-margin guide across the ruler, reaching across the price area
// too while it is dragged.
struct MarginGuide {
    int y = 0;
    bool dragged = false;
};

// Everything the price-marker layer draws in one draw, in painting order:
// the labels, the ask's and the bid's markers, the last price with the
// margin guides, the cursor readout and the ruler's border.
struct PriceMarkerLayout {
    RECT area{0, 0, 0, 0};   // the price area
    RECT ruler{0, 0, 0, 0};  // the price ruler
    int textHeight = 0;      // of "Mg": every box's height
    std::vector<RulerLabel> labels;
    // The ask's, then the bid's; none while they are hidden. The third
    // state of their setting shows the boxes without the words and lines.
    std::vector<QuoteMarker> quotes;
    bool quoteLines = false;
    // The last price (its marker missing where its price has no row) with
    // the guides; none while it is hidden or there is no bar.
    struct LastPrice {
        std::optional<RowMarker> marker;
        std::array<MarginGuide, 2> guides{};
    };
    std::optional<LastPrice> last;
    std::optional<RowMarker> cursor;
    bool border = false;
};

// The layer's layout for the chart of the document and the mouse (client
// coordinates), with the trading interface (null: none). The
// views differ in when the bid and ask show and where their prices come
// from: the GDI view while the trading interface streams data, its newest
// quote tick or else the user's pip spread about the marker price; the
// OpenGL view where the market quotes bid and ask rows, the tick only while the interface
// streams data, else the spread.
PriceMarkerLayout LayOutPriceMarkers(CChart& chart, const KOVDoc& document, TRAPI::TradingApi* api,
                                     int mouseX, int mouseY, bool openGl, const RulerTextExtent& extent);

}  // namespace render
