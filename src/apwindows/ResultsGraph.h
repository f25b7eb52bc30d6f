#pragma once

#include <optional>

#include "autopilot/Statistics.h"
#include "platform/WinTypes.h"

class CChart;

namespace plat {
class GdiCanvas;
}

// The Auto Pilot results graph, drawn alike by the graph page's panel and by
// the printable page's Graph section: the running account value after each
// result record as a line (optionally filled) or as bars around the start
// value, five grid lines with their values in the right strip, a date and
// time mark every eighth of the records along the bottom, and a header naming
// the chart and the trading system, in the chart's fonts and colours.
namespace apwindows {

// What the two places draw differently.
struct ResultsGraphLook {
    // The graph page's options; the printed page draws a line, unfilled, from
    // the initial balance.
    bool histogram = false;
    bool fill = false;
    bool profitOnly = false;  // the running value starts at 0
    // On paper every line and text is black, the plot outlined instead of
    // filled, and pens are `scale` pixels wide (the printer's dots per
    // screen pixel).
    bool paper = false;
    int scale = 1;
    // The graph page's mouse read-out at this point: the cursor lines, the
    // value at its height, the record's date in a box and the header's
    // cursor part, that header in the chart's heads-up font. Without it the
    // header is the chart and system in the ruler font.
    std::optional<POINT> cursor;
};

// Draws the graph of the records (record 0 the initial balance) into the
// rectangle; system is the series' trading system, the header's name.
void DrawResultsGraph(plat::GdiCanvas& canvas, const RECT& rect, const CChart& chart, int system,
                      const autopilot::ResultRecords& records, const ResultsGraphLook& look);

}  // namespace apwindows
