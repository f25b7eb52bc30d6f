#pragma once

// The rows of the depth-of-market ladder, computed from the depth, the
// user's orders and the volume at price without any window, so the ladder
// window only draws them.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "marketdata/DataSetRecords.h"
#include "platform/OleDate.h"

namespace TRAPI {
class Order;
}  // namespace TRAPI

// The five counts of one price row, by ladder column: 2, 1, 4, 0, 5.
struct DomRowCounts {
    std::int64_t positionQty = 0;
    std::int64_t bidSize = 0;
    std::int64_t askSize = 0;
    std::int64_t stopQty = 0;
    std::int64_t limitQty = 0;
};

struct LadderInput {
    int itemCount = 1;  // visible rows + 1
    int centreRow = 0;
    std::string lastText;
    std::int64_t lastSize = 0;
    bool collapsed = false;
    double step = 0.0;     // the normalised pip step; 0 or less lists only the centre price
    DataSetVectors depth;  // the symbol's asks, bids and volume at price
    std::map<std::string, std::shared_ptr<TRAPI::Order>> orders;
    plat::OleDate playDate;
    std::function<std::string(double)> format;
    std::function<double(const std::string&)> parse;
};

inline constexpr int kLadderColumns = 7;
inline constexpr int kLadderPriceColumn = 3;
using LadderRow = std::array<std::string, kLadderColumns>;

struct LadderRows {
    std::vector<LadderRow> rows;
    std::int64_t bidTotal = 0;
    std::int64_t askTotal = 0;
    std::int64_t volumeTotal = 0;
};

// The ladder's rows: consecutive price steps around the last price (higher
// above the centre row), or in the collapsed ladder only the prices that carry
// data, in price order. Working orders at one price add up, an open
// position's stop shows in the stop column and its limit in the limit column.
LadderRows CalculateLadder(const LadderInput& input);

// The ladder's visible rows for a list height and row height: 0 when either
// is 0 or less.
int VisibleLadderRows(int listHeight, int rowHeight);
