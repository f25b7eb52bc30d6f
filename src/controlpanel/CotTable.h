#pragma once

// The data page's view of the commitments of traders: one row per weekly
// report of the chart's symbol, its date and, for the commercials, the large
// speculators and the small traders, the long and short positions with the
// share held long; then the open interest. No Qt.

#include <string>
#include <vector>

#include "platform/GdiObjects.h"

struct DataRecCOT;

struct CotColumn {
    std::string title;
    int width;
};

// Every column of the view, header and cells, is centred.
inline constexpr UINT kCotColumnAlignment = DT_CENTER;

const std::vector<CotColumn>& CotColumns();

// The text of a report's cell; the group with options when includeOptions.
// A share of no positions at all is empty.
std::string CotCellText(const DataRecCOT& report, bool includeOptions, int column);
