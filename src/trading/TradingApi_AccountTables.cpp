#include <stdexcept>
#include <string>

#include "foundation/SettingsStore.h"
#include "trading/TradingApi.h"

namespace TRAPI {

namespace {

// Indexes come from the account window and the control panel; a bad one
// answers empty rather than reading outside the tables.
template <typename T>
const T* At(const std::vector<T>& items, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < items.size()
               ? &items[static_cast<std::size_t>(index)]
               : nullptr;
}

}  // namespace

std::vector<std::string> TradingApi::GetAcctTableFilters() {
    return {};
}

void TradingApi::SetAcctTableFilter(const std::string& filter) {
    m_acctTableFilter = filter;
    NotifyAccountWindow();
}

std::string TradingApi::GetAcctTableFilter() {
    return m_acctTableFilter;
}

int TradingApi::GetAcctTableCount() {
    return static_cast<int>(m_acctTableTitles.size());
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

std::string TradingApi::GetAcctTableName(int table) {
    const std::string* title = At(m_acctTableTitles, table);
    if (!title) {
        throw std::invalid_argument("no account table " + std::to_string(table));
    }
    return *title;
}

std::string TradingApi::GetAcctTableColTitle(int table, int column) {
    const std::vector<AcctTableColumn>* columns = At(m_acctTables, table);
    const AcctTableColumn* found = columns ? At(*columns, column) : nullptr;
    return found ? found->title : std::string();
}

int TradingApi::GetAcctTableColWidth(int table, int column) {
    const std::vector<AcctTableColumn>* columns = At(m_acctTables, table);
    const AcctTableColumn* found = columns ? At(*columns, column) : nullptr;
    return found ? found->width : 0;
}

int TradingApi::GetAcctTableColCount(int table) {
    const std::vector<AcctTableColumn>* columns = At(m_acctTables, table);
    return columns ? static_cast<int>(columns->size()) : 0;
}

int TradingApi::GetSelectedAcctTable() {
    return m_selectedAcctTable;
}

void TradingApi::SelectAcctTable(int table) {
    // Only a table that exists: the account window names the selected table
    // through GetAcctTableName, which has no title for any other.
    if (!At(m_acctTableTitles, table)) {
        return;
    }
    m_selectedAcctTable = table;
    NotifyAccountWindow();
}

void TradingApi::SetDisplayTimeZone(const std::string& zone) {
    {
        std::lock_guard lock(m_displayTimeZoneLock);
        m_displayTimeZone = zone;
    }
    WriteStringSetting(GetSettingsPrefix() + "DISPLAY_TIMEZONE", zone);
    NotifyAccountWindow();
}

int TradingApi::GetWatchColumnCount() const {
    return static_cast<int>(m_watchColumns.size());
}

std::string TradingApi::GetWatchColumnTitle(int column) {
    const AcctTableColumn* found = At(m_watchColumns, column);
    return found ? found->title : std::string();
}

int TradingApi::GetWatchColumnWidth(int column) const {
    const AcctTableColumn* found = At(m_watchColumns, column);
    return found ? found->width : 0;
}

int TradingApi::GetWatchColumnOrder(int column) const {
    const AcctTableColumn* found = At(m_watchColumns, column);
    return found ? found->order : 0;
}

namespace {

// Copies the values into the columns they reach, then stores every value,
// also those beyond the columns, so the caller's layout is kept whole.
void SetWatchColumns(std::vector<AcctTableColumn>& columns, std::span<const std::int32_t> values,
                     std::int32_t AcctTableColumn::*field, const std::string& key) {
    for (std::size_t i = 0; i < values.size() && i < columns.size(); ++i) {
        columns[i].*field = values[i];
    }
    WriteSetting(key, values.data(), values.size_bytes(), SettingType::IntArrays, static_cast<int>(values.size()));
}

}  // namespace

void TradingApi::SetWatchColumnOrder(std::span<const std::int32_t> values) {
    SetWatchColumns(m_watchColumns, values, &AcctTableColumn::order, GetSettingsPrefix() + "WATCH_COL_ORD");
}

void TradingApi::SetWatchColumnWidths(std::span<const std::int32_t> values) {
    SetWatchColumns(m_watchColumns, values, &AcctTableColumn::width, GetSettingsPrefix() + "WATCH_COL_WID");
}

}  // namespace TRAPI
