#pragma once

// The cursor date label's text and box and the right-margin marker's place,
// for both renderers.

#include <string>

#include "platform/OleDate.h"
#include "platform/WinTypes.h"

class CChart;

namespace TRAPI {
class TradingApi;
}  // namespace TRAPI

namespace render {

// Cursor setting: 0 off, 1 line and label, 2 label only.
inline constexpr int kCursorOff = 0;
inline constexpr int kCursorLineAndLabel = 1;

// The label of the bar's date: "%b %d '%y" on daily and longer charts; on
// intraday charts the time (hours and minutes) above the locale's short
// date. Empty for a date that is not valid.
std::string CursorDateText(const plat::OleDate& date, bool intraday);

// Whether the cursor label shows: the cursor setting is on (or Ctrl is
// held) and the mouse lies over the price area, the time strip or a pane.
bool CursorLabelShown(const CChart& chart, int mouseX, int mouseY, bool ctrl);

// The label of the bar under x, its date in the trading interface's display
// time zone on intraday charts (unconverted without an interface).
std::string CursorLabelText(CChart& chart, TRAPI::TradingApi* api, int x);

// The label's box around x: half the text width and 4 pixels each way.
RECT CursorLabelBox(int x, int textWidth, int stripTop, int stripBottom);

// The chart's drag index of the right margin line.
inline constexpr int kRightMarginDrag = 2;

// The right margin's x: strip left + w - trunc(w x margin / 100), w the
// price area's width; the strip's left plus w when the margin is not finite.
int RightMarginX(int stripLeft, int priceWidth, double marginPercent);

}  // namespace render
