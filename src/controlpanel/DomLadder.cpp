/*
 * Turns the market depth, the user's orders and the last trade into the ladder's text rows. Counts
 * are gathered in maps keyed by formatted price text, so the sources meet on one row only when
 * format gives them the same text. The rows are then either walked in price steps out from the
 * last price or filled with the gathered keys in price order, each through FillRow.
 */
#include "controlpanel/DomLadder.h"

#include <algorithm>

#include "trading/Order.h"

namespace {

// The walks stop after this many steps each way, so a far key cannot hang
// the ladder.
constexpr int kMaxWalkSteps = 200;

// Zero gives an empty cell, not "0".
std::string CountText(std::int64_t count) {
    return count != 0 ? std::to_string(count) : std::string();
}

struct LadderMaps {
    std::map<std::string, DomRowCounts> rows;
    std::map<std::string, std::int64_t> volumes;
};

// Columns: 0 stop, 1 bid, 2 position, 3 price, 4 ask, 5 limit, 6 volume; volume is written even
// when it is 0. A price with no key fills only its price cell.
void FillRow(LadderRow& row, const std::string& price, const LadderMaps& maps) {
    row[kLadderPriceColumn] = price;
    if (const auto found = maps.rows.find(price); found != maps.rows.end()) {
        const DomRowCounts& counts = found->second;
        row[2] = CountText(counts.positionQty);
        row[1] = CountText(counts.bidSize);
        row[4] = CountText(counts.askSize);
        row[0] = CountText(counts.stopQty);
        row[5] = CountText(counts.limitQty);
    }
    if (const auto found = maps.volumes.find(price); found != maps.volumes.end()) {
        row[6] = std::to_string(found->second);
    }
}

// A filled, still open order adds to the position at its entry price and to the stop and limit
// columns at its exit prices. An unfilled stop or limit order adds at its entry price. Two open
// orders of 100 and 50 at one price show 150.
void AddOrders(const LadderInput& input, LadderMaps& maps) {
    for (const auto& [id, order] : input.orders) {
        if (!order) {
            continue;
        }
        const TRAPI::OrderPoint entry = order->GetEntryPoint();
        const std::int64_t quantity = entry.quantity;
        const bool filled = order->IsFilledAt(input.playDate);
        if (filled && !order->IsClosed()) {
            maps.rows[input.format(entry.price)].positionQty += quantity;
            if (order->HasStop()) {
                maps.rows[input.format(order->GetStopPrice())].stopQty += quantity;
            }
            if (order->HasLimit()) {
                maps.rows[input.format(order->GetLimitPrice())].limitQty += quantity;
            }
        } else if (!filled && order->GetOrderKind() == static_cast<int>(TRAPI::OrderKind::Stop)) {
            maps.rows[input.format(entry.price)].stopQty += quantity;
        } else if (!filled && order->GetOrderKind() == static_cast<int>(TRAPI::OrderKind::Limit)) {
            maps.rows[input.format(entry.price)].limitQty += quantity;
        }
    }
}

// The collapsed ladder lists the keys themselves, ordered by their prices, so
// a price off the step grid still gets its row.
void ListCollapsed(const LadderInput& input, const LadderMaps& maps, LadderRows& out) {
    const double last = input.parse(input.lastText);
    std::vector<std::pair<double, std::string>> above;
    std::vector<std::pair<double, std::string>> below;
    for (const auto& [text, counts] : maps.rows) {
        if (text == input.lastText) {
            continue;
        }
        const double price = input.parse(text);
        (price > last ? above : below).emplace_back(price, text);
    }
    std::sort(above.begin(), above.end());
    // Above ascends and below descends, so the nearest prices sit next to the centre. With last
    // 10.00 and keys 10.01 and 10.03, 10.01 goes one row up and 10.03 two.
    std::sort(below.begin(), below.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    FillRow(out.rows[input.centreRow], input.lastText, maps);
    int row = input.centreRow - 1;
    for (std::size_t i = 0; i < above.size() && row >= 0; ++i, --row) {
        FillRow(out.rows[row], above[i].second, maps);
    }
    row = input.centreRow + 1;
    const int count = static_cast<int>(out.rows.size());
    for (std::size_t i = 0; i < below.size() && row < count; ++i, ++row) {
        FillRow(out.rows[row], below[i].second, maps);
    }
}

// Row centreRow - k gets last + k * step and row centreRow + k gets last - k * step. With last
// 1.2000, step 0.0001 and centre 3, row 0 shows format(1.2003).
void WalkExpanded(const LadderInput& input, const LadderMaps& maps, LadderRows& out) {
    FillRow(out.rows[input.centreRow], input.lastText, maps);
    if (input.step <= 0.0) {
        return;
    }
    const double start = input.parse(input.lastText);
    const int count = static_cast<int>(out.rows.size());
    for (int k = 1; k <= kMaxWalkSteps && input.centreRow - k >= 0; ++k) {
        FillRow(out.rows[input.centreRow - k], input.format(start + k * input.step), maps);
    }
    for (int k = 1; k <= kMaxWalkSteps && input.centreRow + k < count; ++k) {
        FillRow(out.rows[input.centreRow + k], input.format(start - k * input.step), maps);
    }
}

}  // namespace

// At least one row is made, even for an itemCount of 0 or less. An out-of-range centre or a
// missing format or parse returns blank rows and zero totals.
LadderRows CalculateLadder(const LadderInput& input) {
    LadderRows out;
    out.rows.assign(static_cast<std::size_t>(std::max(1, input.itemCount)), LadderRow{});
    if (input.centreRow < 0 || input.centreRow >= static_cast<int>(out.rows.size()) || !input.format ||
        !input.parse) {
        return out;
    }
    LadderMaps maps;
    // The last trade's size seeds the position count of the last price before any orders add to
    // it.
    maps.rows[input.lastText].positionQty = input.lastSize;
    AddOrders(input, maps);
    for (const PriceLevel& level : input.depth.bids) {
        // A second level that formats to the same text overwrites the row's size, while the total
        // still adds both.
        maps.rows[input.format(level.price)].bidSize = level.size;
        out.bidTotal += level.size;
    }
    for (const PriceLevel& level : input.depth.asks) {
        maps.rows[input.format(level.price)].askSize = level.size;
        out.askTotal += level.size;
    }
    for (const PriceLevel& level : input.depth.volumes) {
        maps.volumes[input.format(level.price)] = level.size;
        out.volumeTotal += level.size;
    }
    if (input.collapsed) {
        ListCollapsed(input, maps, out);
    } else {
        WalkExpanded(input, maps, out);
    }
    return out;
}

int VisibleLadderRows(int listHeight, int rowHeight) {
    if (listHeight <= 0 || rowHeight <= 0) {
        return 0;
    }
    return listHeight / rowHeight;
}
