#pragma once

// Texts and places of the price ruler's labels and live price markers: the
// price texts, the bid and ask prices when the data set has no tick, the
// boxes of the markers on the ruler and the cursor readout over an indicator
// pane. No drawing, no toolkit: the GDI and the OpenGL price markers share it.

#include <optional>
#include <string>

#include "platform/WinTypes.h"

namespace render {

// "$ " and the trading interface's text of the price; where the interface
// gives no text (none, or an empty one), the price in fixed point at the
// decimals (none below 0).
std::string RulerPriceText(const std::string& interfaceText, double price, int decimals);

// The bid and ask boxes' "%s %.*f" of "$", the decimals (none below 0) and
// the price.
std::string QuoteBoxText(double price, int decimals);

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

}  // namespace render
