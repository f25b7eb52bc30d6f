/*
 * Builds whole rows of the runtime's "Orders" and "Trades" tables as column-name-to-cell maps,
 * plus RowTable, an in-memory runtime table that serves such rows by one key column. OrderCells
 * and TradeCells fix every column except the few a test varies, so the record readers always meet
 * a complete row. RowTable stores each row under the text of its key cell, so Put with a known key
 * replaces the earlier row. Rows can only be found one at a time through FindRow on the key
 * column, because GetRows always throws.
 */
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/ComError.h"
#include "trading/backends/plyx/runtime/PlyxRuntime.h"
#include "trading/backends/plyx/tests/PlyxFixture.h"

namespace plyx_test {

using PLYXRT::PlyxCell;

// Whole rows of the runtime's "Orders" and "Trades" tables, for the record
// readers and the event handlers.
inline std::map<std::string, PlyxCell> OrderCells(const std::string& id, const std::string& bs, int side, int bulkId,
                                                  double stop, double limit,
                                                  const std::string& instrument = "EUR/USD", double rate = 1.2345) {
    // RequestID is "R" followed by the id, e.g. "R41" for order "41". The IsBuy column is true
    // only for an exact upper-case "B", so a "b" row carries false there.
    return {{"OrderID", id},
            {"RequestID", std::string("R") + id},
            {"AccountID", std::string("1001")},
            {"AccountName", std::string("demo")},
            {"Type", std::string("SE")},
            {"Status", std::string("W")},
            {"StatusCaption", std::string("Waiting")},
            {"Instrument", instrument},
            {"Lot", std::int32_t{20000}},
            {"AmountK", std::int32_t{20}},
            {"Rate", rate},
            {"SellRate", 1.2340},
            {"BuyRate", 1.2343},
            {"TradeID", std::string()},
            {"OfferID", std::string("1")},
            {"BS", bs},
            {"Side", std::int32_t{side}},
            {"OCOBulkID", std::int32_t{bulkId}},
            {"Stop", stop},
            {"Limit", limit},
            {"Stage", std::string("O")},
            {"Time", plat::OleDate(2026, 12, 14, 9, 30, 0)},
            {"IsBuy", bs == "B"},
            {"IsEntryOrder", true},
            {"StatusCode", std::int32_t{1}},
            {"IsConditionalOrder", false},
            {"AtMarket", std::string()},
            {"TrlMinMove", std::int32_t{0}},
            {"TrlRate", 0.0},
            {"Distance", std::int32_t{0}},
            {"GTC", std::string("GTC")},
            {"Kind", std::string("E")},
            {"QTXT", std::string("note")}};
}

// The fixed values the trade tests check come from here: Open 110.25, Stop 109.5, Limit 111.0,
// 30000 lots and OpenOrderID "41".
inline std::map<std::string, PlyxCell> TradeCells(const std::string& bs, const std::string& id = "T7",
                                                  const std::string& instrument = "USD/JPY") {
    return {{"TradeID", id},       {"AccountID", std::string("1001")},
            {"AccountName", std::string("demo")}, {"OfferID", std::string("1")},
            {"Instrument", instrument}, {"Lot", std::int32_t{30000}},
            {"AmountK", std::int32_t{30}},        {"BS", bs},
            {"Open", 110.25},                     {"Close", 110.20},
            {"Stop", 109.5},                      {"UntTrlMove", 0.0},
            {"Limit", 111.0},                     {"PL", -5.0},
            {"GrossPL", -13.6},                   {"Com", 0.0},
            {"Int", 0.1},                         {"Time", plat::OleDate(2026, 12, 14, 8, 0, 0)},
            {"IsBuy", bs == "B"},                 {"Kind", std::string("M")},
            {"QuoteID", std::string("Q")},        {"OpenOrderID", std::string("41")},
            {"OpenOrderReqID", std::string("R41")}, {"QTXT", std::string("t")}};
}

// A runtime table of such rows by their key column's value ("OrderID" or
// "TradeID"), for driving the event handlers one event at a time.
class RowTable : public PLYXRT::PlyxTable {
public:
    // keyColumn names the cell whose text keys each stored row, e.g. "OrderID" or "TradeID".
    explicit RowTable(std::string keyColumn) : m_keyColumn(std::move(keyColumn)) {}

    void Put(std::map<std::string, PlyxCell> cells) {
        // at() throws std::out_of_range when the row has no key column, so every row passed to Put
        // must carry one.
        const std::string key = PLYXRT::CellText(cells.at(m_keyColumn));
        // A second Put with the same key overwrites the first, which lets a test change a row by
        // putting it again.
        m_rows[key] = std::move(cells);
    }
    // Erasing a key that is not stored leaves the table unchanged.
    void Remove(const std::string& key) { m_rows.erase(key); }

    std::shared_ptr<PLYXRT::PlyxRows> GetRows() const override { throw plat::ComError("not kept"); }
    std::int32_t GetRowCount() const override { return static_cast<std::int32_t>(m_rows.size()); }
    // The searched value is turned into text before the column is checked. A search on any other
    // column, or for a missing key, throws ComError.
    std::shared_ptr<PLYXRT::PlyxRow> FindRow(const std::string& column, const PlyxCell& value) const override {
        const auto found = m_rows.find(PLYXRT::CellText(value));
        if (column != m_keyColumn || found == m_rows.end()) {
            throw plat::ComError("no such row");
        }
        return Row(found->second);
    }

private:
    std::string m_keyColumn;
    // Rows keyed by their key cell's text, holding every cell of the row.
    std::map<std::string, std::map<std::string, PlyxCell>> m_rows;
};

}  // namespace plyx_test
