/*
 * Keeps each table's title and column list in two vectors sized once by the constructor, so a
 * table index is valid for both or for neither. The first four tables get fixed titles and, except
 * table 2, fixed columns; any later table starts untitled and without columns until a back-end
 * fills it. Every lookup goes through At, which answers null for an out-of-range index, and the
 * setters and Select reuse those lookups as their bounds check. Only the display time zone sits
 * behind a mutex.
 */
#include "trading/AccountTables.h"

#include <stdexcept>
#include <utility>

#include "foundation/TimeZones.h"

namespace TRAPI {

namespace {

// The tables titled and filled here; a back-end asks for more.
constexpr int kBaseTableCount = 4;

// Shared by tables 0 and 1; orders 0 and 1 put Field left of Label.
std::vector<AcctTableColumn> FieldLabelColumns() {
    return {{"Field", 100, 0}, {"Label", 100, 1}};
}

// The eleven local-order columns, their order running 0 to 10 in list order.
std::vector<AcctTableColumn> LocalOrderColumns() {
    return {{"Ticket", 140, 0},    {"Instrument", 70, 1}, {"Trade Time", 140, 2}, {"Status", 65, 3},
            {"B/S", 65, 4},        {"Lots", 65, 5},       {"Type", 65, 6},        {"Rate", 65, 7},
            {"Limit Rate", 65, 8}, {"Stop Type", 65, 9},  {"Stop Rate", 65, 10}};
}

// Runs inside the member initializer list, so a count of 3 throws before any vector is built,
// while 5 gives five tables whose table 4 starts with an empty title and no columns.
std::size_t CheckedTableCount(int tableCount) {
    if (tableCount < kBaseTableCount) {
        throw std::invalid_argument("TradingApi needs at least 4 account tables, got " +
                                    std::to_string(tableCount));
    }
    return static_cast<std::size_t>(tableCount);
}

template <typename T>
const T* At(const std::vector<T>& items, int index) {
    // The sign test comes first because casting -1 to size_t would wrap to a huge value. The
    // returned pointer lasts only until that vector is reassigned or resized.
    return index >= 0 && static_cast<std::size_t>(index) < items.size()
               ? &items[static_cast<std::size_t>(index)]
               : nullptr;
}

}  // namespace

// m_columns is sized from m_titles.size(), which works only because m_titles is declared before
// m_columns and so is built first.
AccountTables::AccountTables(int tableCount)
    : m_titles(CheckedTableCount(tableCount)),
      m_columns(m_titles.size()),
      m_displayTimeZone(foundation::SystemTimeZoneName()) {
    m_titles[0] = "Account Overview";
    m_titles[1] = "Key Information";
    m_titles[2] = "Quick Key Information";
    m_titles[3] = "Local Orders";
    m_columns[0] = FieldLabelColumns();
    m_columns[1] = FieldLabelColumns();
    // Table 2 keeps an empty column list here.
    m_columns[3] = LocalOrderColumns();
}

int AccountTables::Count() const {
    return static_cast<int>(m_titles.size());
}

const std::string* AccountTables::Title(int table) const {
    return At(m_titles, table);
}

const std::vector<AcctTableColumn>* AccountTables::Columns(int table) const {
    return At(m_columns, table);
}

// The table is checked first, so an invalid table never reaches the column lookup.
const AcctTableColumn* AccountTables::Column(int table, int column) const {
    const std::vector<AcctTableColumn>* columns = Columns(table);
    return columns ? At(*columns, column) : nullptr;
}

bool AccountTables::SetTitle(int table, std::string title) {
    // Title serves as the bounds check; because both vectors share one size, SetColumns can make
    // the same test through Columns.
    if (!Title(table)) {
        return false;
    }
    m_titles[static_cast<std::size_t>(table)] = std::move(title);
    return true;
}

bool AccountTables::SetColumns(int table, std::vector<AcctTableColumn> columns) {
    if (!Columns(table)) {
        return false;
    }
    m_columns[static_cast<std::size_t>(table)] = std::move(columns);
    return true;
}

// m_selected starts at 0, and table 0 always exists because the constructor demands at least four
// tables.
bool AccountTables::Select(int table) {
    if (!Title(table)) {
        return false;
    }
    m_selected = table;
    return true;
}

void AccountTables::SetFilter(std::string filter) {
    m_filter = std::move(filter);
}

const AcctTableColumn* AccountTables::WatchColumn(int column) const {
    return At(m_watchColumns, column);
}

void AccountTables::SetWatchColumns(std::vector<AcctTableColumn> columns) {
    m_watchColumns = std::move(columns);
}

// field picks which int32 member is written, e.g. &AcctTableColumn::width; with three values and
// two columns only two are written, and with fewer values than columns the rest keep their old
// values.
void AccountTables::SetWatchColumnValues(std::span<const std::int32_t> values,
                                         std::int32_t AcctTableColumn::*field) {
    for (std::size_t i = 0; i < values.size() && i < m_watchColumns.size(); ++i) {
        m_watchColumns[i].*field = values[i];
    }
}

std::string AccountTables::DisplayTimeZone() const {
    // Answers a copy, so the caller holds nothing that another thread's SetDisplayTimeZone could
    // change under it.
    std::lock_guard lock(m_displayTimeZoneLock);
    return m_displayTimeZone;
}

void AccountTables::SetDisplayTimeZone(std::string zone) {
    std::lock_guard lock(m_displayTimeZoneLock);
    m_displayTimeZone = std::move(zone);
}

}  // namespace TRAPI
