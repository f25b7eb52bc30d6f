#pragma once

#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "trading/AcctTableRecords.h"

namespace TRAPI {

// The shape of a back-end's account tables and symbol watch list: the table
// titles and columns (the first four titled and filled here, the back-end
// adds the rest), the selected table, the account list's filter, the
// watch-list columns and the time zone the tables show times in. Indexes come
// from the account window and the control panel, so one outside the tables
// answers null, empty or 0 rather than reading outside them.
//
// The GUI thread owns it; only the display zone is locked, since the trading
// log reads it on worker threads.
class AccountTables {
public:
    // Throws std::invalid_argument for fewer than 4 tables. The display zone
    // starts as the machine's.
    explicit AccountTables(int tableCount);

    int Count() const;
    // Null outside the tables.
    const std::string* Title(int table) const;
    const std::vector<AcctTableColumn>* Columns(int table) const;
    // Null outside the table or its columns.
    const AcctTableColumn* Column(int table, int column) const;

    // A back-end titles the tables it adds and gives them (or a base table
    // without columns) their columns; false, nothing changed, for a table
    // that does not exist.
    bool SetTitle(int table, std::string title);
    bool SetColumns(int table, std::vector<AcctTableColumn> columns);

    int Selected() const { return m_selected; }
    // False, the selection unchanged, for a table that does not exist.
    bool Select(int table);

    const std::string& Filter() const { return m_filter; }
    void SetFilter(std::string filter);

    const std::vector<AcctTableColumn>& WatchColumns() const { return m_watchColumns; }
    // Null outside the list.
    const AcctTableColumn* WatchColumn(int column) const;
    void SetWatchColumns(std::vector<AcctTableColumn> columns);
    // Copies the values, in turn, into that field of the columns they reach;
    // values beyond the columns are left over.
    void SetWatchColumnValues(std::span<const std::int32_t> values, std::int32_t AcctTableColumn::*field);

    std::string DisplayTimeZone() const;
    void SetDisplayTimeZone(std::string zone);

private:
    std::vector<std::string> m_titles;
    std::vector<std::vector<AcctTableColumn>> m_columns;
    int m_selected = 0;
    std::string m_filter;
    std::vector<AcctTableColumn> m_watchColumns;
    mutable std::mutex m_displayTimeZoneLock;
    std::string m_displayTimeZone;
};

}  // namespace TRAPI
