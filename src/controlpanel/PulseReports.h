#pragma once

// The market pulse reports of the data service, as the reports page offers
// them: the report groups with their reports and numbers, the request text of
// a report, and the records of the replies with their column texts. No Qt.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/OleDate.h"

class QMDReply;

namespace pulse {

// Reply and request kinds: a stock report, market averages, market statistics.
inline constexpr std::int32_t kStockKind = 10;
inline constexpr std::int32_t kAveragesKind = 11;
inline constexpr std::int32_t kStatisticsKind = 12;

struct Report {
    std::string name;
    int number = 0;
};

struct ReportGroup {
    std::string name;
    int number = 0;
};

// The nine groups in the order the page lists them.
const std::vector<ReportGroup>& ReportGroups();
// The reports of a group number, in order; empty for an unknown group.
std::vector<Report> ReportsOf(int groupNumber);
// The kind of a report number by its group (number / 100 x 100); 0 for none.
std::int32_t KindOfReport(int reportNumber);
// The number in "%d", with ".1" when the server clock shows an hour before 8
// or a Saturday or Sunday.
std::string ReportText(int reportNumber, const plat::OleDate& serverTime);

// The column titles of a kind; none for any other kind.
std::vector<std::string> ColumnsOf(std::int32_t kind);

// The records of the replies of one report, each as its column texts.
class ReportRows {
public:
    // The stored rows go; the kind is the report's now.
    void Reset(std::int32_t kind);
    std::int32_t Kind() const { return m_kind; }
    // Appends the records of a reply of the current kind; a reply of any other
    // kind is not of the report asked for and is refused (false). The record
    // count is taken as far as the reply's room holds records.
    bool Add(const QMDReply& reply);
    int RowCount() const { return static_cast<int>(m_rows.size()); }
    // "" for a row or column that does not exist.
    std::string CellText(int row, int column) const;
    // The symbol of a row's record; "" for a row that does not exist.
    std::string Symbol(int row) const;

private:
    std::int32_t m_kind = 0;
    std::vector<std::vector<std::string>> m_rows;  // the symbol first
};

// Whether a reply says that more replies of its report follow.
bool MoreToCome(const QMDReply& reply);
// How many records of its kind a reply holds: its count, cut to 0 .. the
// records its room fits.
int RecordCount(const QMDReply& reply);

}  // namespace pulse
