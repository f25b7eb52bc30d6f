/*
 * Exposes the account tables held in m_acctTables through TradingApi: the filter, table titles,
 * column titles and widths, the selected table, the display time zone and the watch columns.
 * Changing the filter, selection or time zone calls NotifyAccountWindow afterwards so the window
 * redraws from the new state. The time zone and watch column order and widths are also written to
 * settings keyed by GetSettingsPrefix. Column lookups return an empty string or zero for a missing
 * table or column. GetAcctTableName instead throws for a missing table.
 */
#include <stdexcept>
#include <string>

#include "foundation/SettingsStore.h"
#include "trading/ParseTrailingNumber.h"
#include "trading/TradingApi.h"
#include "trading/TradingSettings.h"

namespace TRAPI {

std::vector<std::string> TradingApi::GetAcctTableFilters() {
    return {};
}

void TradingApi::SetAcctTableFilter(const std::string& filter) {
    m_acctTables.SetFilter(filter);
    NotifyAccountWindow();
}

std::string TradingApi::GetAcctTableFilter() {
    return m_acctTables.Filter();
}

int TradingApi::GetAcctTableCount() {
    return m_acctTables.Count();
}

int TradingApi::GetOverviewTableIndex() {
    return 0;
}

int TradingApi::GetKeyInfoTableIndex() {
    return 1;
}

int TradingApi::GetQuickKeyInfoTableIndex() {
    return 2;
}

// A missing table raises std::invalid_argument carrying the index, unlike the column getters
// below, which fall back to empty values.
std::string TradingApi::GetAcctTableName(int table) {
    const std::string* title = m_acctTables.Title(table);
    if (!title) {
        throw std::invalid_argument("no account table " + std::to_string(table));
    }
    return *title;
}

std::string TradingApi::GetAcctTableColTitle(int table, int column) {
    // Column returns null for either a bad table or a bad column, so both cases give an empty
    // title.
    const AcctTableColumn* found = m_acctTables.Column(table, column);
    return found ? found->title : std::string();
}

int TradingApi::GetAcctTableColWidth(int table, int column) {
    const AcctTableColumn* found = m_acctTables.Column(table, column);
    return found ? found->width : 0;
}

int TradingApi::GetAcctTableColCount(int table) {
    const std::vector<AcctTableColumn>* columns = m_acctTables.Columns(table);
    return columns ? static_cast<int>(columns->size()) : 0;
}

int TradingApi::GetSelectedAcctTable() {
    return m_acctTables.Selected();
}

void TradingApi::SelectAcctTable(int table) {
    // Only a table that exists: the account window names the selected table
    // through GetAcctTableName, which has no title for any other.
    if (m_acctTables.Select(table)) {
        NotifyAccountWindow();
    }
}

std::string TradingApi::GetDisplayTimeZone() {
    return m_acctTables.DisplayTimeZone();
}

void TradingApi::SetDisplayTimeZone(const std::string& zone) {
    // The in-memory zone is set before it is persisted and before the window is notified, so the
    // redraw already sees the new zone.
    m_acctTables.SetDisplayTimeZone(zone);
    DisplayTimeZoneSetting(GetSettingsPrefix()).Write(zone);
    NotifyAccountWindow();
}

int TradingApi::GetWatchColumnCount() const {
    return static_cast<int>(m_acctTables.WatchColumns().size());
}

std::string TradingApi::GetWatchColumnTitle(int column) {
    const AcctTableColumn* found = m_acctTables.WatchColumn(column);
    return found ? found->title : std::string();
}

int TradingApi::GetWatchColumnWidth(int column) const {
    const AcctTableColumn* found = m_acctTables.WatchColumn(column);
    return found ? found->width : 0;
}

int TradingApi::GetWatchColumnOrder(int column) const {
    const AcctTableColumn* found = m_acctTables.WatchColumn(column);
    return found ? found->order : 0;
}

namespace {

// Every value is stored, also those beyond the columns, so the caller's
// layout is kept whole.
void StoreWatchColumnValues(std::span<const std::int32_t> values, const std::string& key) {
    // Both the byte size and the element count are passed; for three values that is 12 bytes and a
    // count of 3.
    WriteSetting(key, values.data(), values.size_bytes(), SettingType::IntArrays,
                 static_cast<int>(values.size()));
}

}  // namespace

// Unlike the filter and time zone setters, the watch column setters store the values without
// notifying the account window.
void TradingApi::SetWatchColumnOrder(std::span<const std::int32_t> values) {
    m_acctTables.SetWatchColumnValues(values, &AcctTableColumn::order);
    StoreWatchColumnValues(values, WatchOrderKey(GetSettingsPrefix()));
}

void TradingApi::SetWatchColumnWidths(std::span<const std::int32_t> values) {
    m_acctTables.SetWatchColumnValues(values, &AcctTableColumn::width);
    StoreWatchColumnValues(values, WatchWidthsKey(GetSettingsPrefix()));
}

double TradingApi::SumOfShownColumn(int table, int column) {
    double total = 0.0;
    // The row count is read once, so an empty or unknown table yields 0.0.
    const int rows = GetAcctTableRowCount(table);
    for (int row = 0; row < rows; ++row) {
        total += ParseTrailingNumber(GetAcctTableText(table, row, column, std::string()));
    }
    return total;
}

}  // namespace TRAPI
