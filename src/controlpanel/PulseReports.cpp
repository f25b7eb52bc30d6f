/*
 * Describes the Pulse report menu and decodes the server's replies into rows of cell texts. A
 * report's number is its group number plus an offset, and KindOfReport recovers the record kind
 * from the hundreds. That kind selects both the column titles and the record layout. ReportRows
 * holds rows of one kind: Reset sets the kind, and each Add appends a reply's records, so several
 * replies add up.
 */
#include "controlpanel/PulseReports.h"

#include <algorithm>
#include <array>

#include "marketdata/QmdRecords.h"
#include "platform/StrFormat.h"

namespace pulse {

namespace {

// The reply's layout as far as the page reads it.
constexpr std::size_t kCountOffset = 26;
constexpr std::size_t kMoreOffset = 30;
constexpr std::size_t kRecordsOffset = 43;
// The symbol is a fixed 16-byte text field at the end of every record.
constexpr std::size_t kSymbolWidth = 16;

// A record's byte size and how many records one reply can hold. The stock records of a full reply
// end at 43 + 13 * 84 = 1135.
struct RecordShape {
    std::size_t size;
    int fits;
};

// An unknown kind has size 0, which makes Add refuse the reply, and holds 0 records.
RecordShape ShapeOf(std::int32_t kind) {
    switch (kind) {
        case kStockKind:
            return {84, 13};
        case kAveragesKind:
            return {44, 25};
        case kStatisticsKind:
            return {24, 47};
        default:
            return {0, 0};
    }
}

constexpr std::array<std::string_view, 7> kMarketWords = {"NYSE",      "AMEX", "Nasdaq", "Toronto",
                                                          "Vancouver", "UK",   "OTCBB"};
// Group numbers follow the index of kMarketWords: NYSE is 100, Nasdaq 300.
constexpr std::array<int, 7> kStockGroups = {100, 200, 300, 1100, 1300, 2100, 6100};
constexpr int kAveragesGroup = 600;
constexpr int kStatisticsGroup = 700;

constexpr std::array<std::string_view, 14> kStockReports = {"%s - Most Active",
                                                            "%s - Most Up ($)",
                                                            "%s - Most Down ($)",
                                                            "%s - Most Up (%%)",
                                                            "%s - Most Down (%%)",
                                                            "%s - Most Up Volume (%%)",
                                                            "%s - Making Headlines",
                                                            "%s - New Highs",
                                                            "%s - New Lows",
                                                            "%s - Biggest Gaps Up ($)",
                                                            "%s - Biggest Gaps Down ($)",
                                                            "%s - Most Active (Price * Volume)",
                                                            "%s - Most Active (Trading Higher)",
                                                            "%s - Most Active (Trading Lower)"};

std::string Money(double value) {
    return plat::StrFormat("%.2f", value);
}

std::string Whole(std::int32_t value) {
    return plat::StrFormat("%d", value);
}

// Doubles sit at 0, 8 and 16, 32-bit counts at 24, 28 and 32, doubles at 36 to 60, and the symbol
// at 68. The symbol is put first so the cells follow ColumnsOf's eleven titles.
std::vector<std::string> StockRow(const QMDReply& reply, std::size_t at) {
    return {
        reply.TextAt(at + 68, kSymbolWidth), Money(reply.DoubleAt(at)),      Money(reply.DoubleAt(at + 8)),
        Money(reply.DoubleAt(at + 16)),      Whole(reply.Int32At(at + 24)),  Whole(reply.Int32At(at + 28)),
        Whole(reply.Int32At(at + 32)),       Money(reply.DoubleAt(at + 36)), Money(reply.DoubleAt(at + 44)),
        Money(reply.DoubleAt(at + 52)),      Money(reply.DoubleAt(at + 60))};
}

// The averages record holds three doubles, a count at 24 and the symbol at 28.
std::vector<std::string> AveragesRow(const QMDReply& reply, std::size_t at) {
    return {reply.TextAt(at + 28, kSymbolWidth), Money(reply.DoubleAt(at)), Money(reply.DoubleAt(at + 8)),
            Money(reply.DoubleAt(at + 16)), Whole(reply.Int32At(at + 24))};
}

std::vector<std::string> StatisticsRow(const QMDReply& reply, std::size_t at) {
    return {reply.TextAt(at + 8, kSymbolWidth), Money(reply.DoubleAt(at))};
}

}  // namespace

const std::vector<ReportGroup>& ReportGroups() {
    // Built once, on the first call: the seven stock groups, then averages and statistics.
    static const std::vector<ReportGroup> groups = [] {
        std::vector<ReportGroup> made;
        for (std::size_t i = 0; i < kStockGroups.size(); ++i) {
            made.push_back({std::string(kMarketWords[i]) + " Stock Reports", kStockGroups[i]});
        }
        made.push_back({"Market Average Reports", kAveragesGroup});
        made.push_back({"Market Statistic Reports", kStatisticsGroup});
        return made;
    }();
    return groups;
}

// Averages reports are numbered 601 to 604, and statistics 710 to 750 in steps of ten. A stock
// group's fourteen reports follow its number, so Nasdaq's run from 301 to 314. An unknown group
// gives no reports.
std::vector<Report> ReportsOf(int groupNumber) {
    std::vector<Report> reports;
    if (groupNumber == kAveragesGroup) {
        const char* names[] = {"Industrials", "Transportation", "Utilities", "World Indices"};
        for (int k = 1; k <= 4; ++k) {
            reports.push_back({names[k - 1], groupNumber + k});
        }
        return reports;
    }
    if (groupNumber == kStatisticsGroup) {
        const char* names[] = {"Statistics - NYSE", "Statistics - AMEX", "Statistics - OTC",
                               "Statistics - DOW", "Statistics - Bonds"};
        for (int k = 1; k <= 5; ++k) {
            reports.push_back({names[k - 1], groupNumber + 10 * k});
        }
        return reports;
    }
    const auto group = std::find(kStockGroups.begin(), kStockGroups.end(), groupNumber);
    if (group == kStockGroups.end()) {
        return reports;
    }
    const std::string word(kMarketWords[static_cast<std::size_t>(group - kStockGroups.begin())]);
    for (std::size_t k = 0; k < kStockReports.size(); ++k) {
        // The names are formats: "%%" shows as one percent sign.
        reports.push_back({plat::StrFormat(std::string(kStockReports[k]).c_str(), word.c_str()),
                           groupNumber + static_cast<int>(k) + 1});
    }
    return reports;
}

std::int32_t KindOfReport(int reportNumber) {
    // The report number rounded down to hundreds names its group: 314 is Nasdaq stock, 750
    // statistics and 604 averages. Any other number gives kind 0.
    const int group = reportNumber / 100 * 100;
    if (group == kAveragesGroup) {
        return kAveragesKind;
    }
    if (group == kStatisticsGroup) {
        return kStatisticsKind;
    }
    return std::find(kStockGroups.begin(), kStockGroups.end(), group) != kStockGroups.end() ? kStockKind : 0;
}

std::string ReportText(int reportNumber, const plat::OleDate& serverTime) {
    std::string text = plat::StrFormat("%d", reportNumber);
    const int weekday = serverTime.GetDayOfWeek();  // 1 Sunday .. 7 Saturday
    // Before 8 o'clock or on a weekend, the number gets ".1": report 301 on a Saturday asks for
    // "301.1".
    if (serverTime.GetHour() < 8 || weekday == 1 || weekday == 7) {
        text += ".1";
    }
    return text;
}

std::vector<std::string> ColumnsOf(std::int32_t kind) {
    switch (kind) {
        case kStockKind:
            return {"Symbol", "Price", "$ Change", "% Change",   "rVol",     "cVol",
                    "v%",     "high",  "low",      "annualHigh", "annualLow"};
        case kAveragesKind:
            return {"symbol", "price", "priceChange", "dowPriceChange", "volume"};
        case kStatisticsKind:
            return {"symbol", "value"};
        default:
            return {};
    }
}

bool MoreToCome(const QMDReply& reply) {
    return reply.ByteAt(kMoreOffset) != 0;
}

int RecordCount(const QMDReply& reply) {
    // A negative count reads as none, and one above the reply's capacity is cut to it. No more
    // records are read than a reply of that kind holds.
    return std::clamp(reply.Int32At(kCountOffset), 0, ShapeOf(reply.Kind()).fits);
}

void ReportRows::Reset(std::int32_t kind) {
    m_kind = kind;
    m_rows.clear();
}

bool ReportRows::Add(const QMDReply& reply) {
    // A reply of another kind, or any reply while the kind is unknown, is refused and leaves the
    // rows as they were.
    if (reply.Kind() != m_kind || ShapeOf(m_kind).size == 0) {
        return false;
    }
    const RecordShape shape = ShapeOf(m_kind);
    const int count = RecordCount(reply);
    for (int i = 0; i < count; ++i) {
        // Records follow one another from offset 43: the third stock record (i = 2) starts at 43 +
        // 2 * 84 = 211.
        const std::size_t at = kRecordsOffset + static_cast<std::size_t>(i) * shape.size;
        switch (m_kind) {
            case kStockKind:
                m_rows.push_back(StockRow(reply, at));
                break;
            case kAveragesKind:
                m_rows.push_back(AveragesRow(reply, at));
                break;
            default:
                m_rows.push_back(StatisticsRow(reply, at));
                break;
        }
    }
    return true;
}

std::string ReportRows::CellText(int row, int column) const {
    // A row or column out of range gives an empty text.
    if (row < 0 || row >= RowCount()) {
        return {};
    }
    const std::vector<std::string>& cells = m_rows[static_cast<std::size_t>(row)];
    return column >= 0 && column < static_cast<int>(cells.size()) ? cells[static_cast<std::size_t>(column)]
                                                                  : std::string();
}

std::string ReportRows::Symbol(int row) const {
    // Every row builder puts the symbol in column 0.
    return CellText(row, 0);
}

}  // namespace pulse
