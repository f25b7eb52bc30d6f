/*
 * Builds the pulse-report replies from generated daily bars: stock reports ranked within a market,
 * index averages, and market statistics. PulseReplies splits the report number into a group and a
 * report within it, picks a record builder by kind, and hands the records to Pack, which spreads
 * them over copies of the head reply. Each builder asks the YearOfBars callable for a symbol's
 * bars and works its figures out of the last two of them. It then captures those figures in a
 * closure that writes the record's fields at a given offset. Symbols with fewer than two bars are
 * left out of every report.
 */
#include "tools/market-data-stand-in/PulseReports.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace testing_support {
namespace {

// Kinds matched in PulseReplies; any other kind gets a single empty stock-sized reply.
constexpr std::int32_t kStockKind = 10;
constexpr std::int32_t kAveragesKind = 11;
constexpr std::int32_t kStatisticsKind = 12;

// The reply's layout of the pulse reports.
constexpr std::size_t kCountOffset = 26;
constexpr std::size_t kMoreOffset = 30;
// Each size below is a record's width, ending with its 16-byte symbol: a stock symbol at 68 gives
// 68 + 16 = 84, an averages symbol at 28 gives 44, and a statistic's name at 8 gives 24.
constexpr std::size_t kRecordsOffset = 43;
constexpr std::size_t kSymbolWidth = 16;
constexpr std::size_t kStockSize = 84;
constexpr std::size_t kAveragesSize = 44;
constexpr std::size_t kStatisticsSize = 24;

// The group is the hundreds part of a report number, so group 1300 serves reports 1300 to 1399.
struct Market {
    int group;
    std::array<const char*, 12> symbols;
};

// The stocks each market's reports choose from.
constexpr std::array<Market, 7> kMarkets{{
    {100, {"IBM", "GE", "KO", "XOM", "JPM", "PFE", "WMT", "DIS", "BA", "CAT", "MRK", "HD"}},
    {200, {"SPY", "GLD", "IWM", "EEM", "XLF", "DIA", "XLE", "SLV", "USO", "GDX", "XLK", "XLV"}},
    {300, {"AAPL", "MSFT", "AMZN", "INTC", "CSCO", "ORCL", "QCOM", "ADBE", "NVDA", "AMGN", "SBUX", "COST"}},
    {1100, {"RY", "TD", "ENB", "CNR", "BNS", "SU", "BMO", "CP", "TRP", "MFC", "ABX", "BCE"}},
    {1300, {"AXU", "BKM", "CUU", "DML", "EDR", "FVI", "GPR", "HBM", "IMG", "KOR", "LUG", "MAG"}},
    {2100, {"BP", "HSBA", "VOD", "GSK", "AZN", "ULVR", "RIO", "BARC", "LLOY", "TSCO", "BT", "DGE"}},
    {6100, {"AAGH", "BBDA", "CCTC", "DDCC", "EEGI", "FFGO", "GGSM", "HHSE", "IIJN", "JJOY", "KKRS", "LLEN"}},
}};

// The averages reports' indices, by report number within the group.
struct Averages {
    // The report number less its group, as PulseReplies passes it.
    int report;
    std::array<const char*, 4> symbols;
};
constexpr std::array<Averages, 4> kAverages{{
    {1, {"INDU", "INDU.H", "INDU.L", "INDU.O"}},
    {2, {"TRAN", "TRAN.H", "TRAN.L", "TRAN.O"}},
    {3, {"UTIL", "UTIL.H", "UTIL.L", "UTIL.O"}},
    {4, {"FTSE", "DAX", "CAC", "NIKKEI"}},
}};

// What a stock record says, worked out once from its bars.
struct StockFigures {
    std::string symbol;
    double price = 0.0;
    double change = 0.0;
    double percent = 0.0;
    std::int32_t volume = 0;          // today's, in hundreds
    std::int32_t previousVolume = 0;  // yesterday's, in hundreds
    std::int32_t volumePercent = 0;
    double high = 0.0;
    double low = 0.0;
    double yearHigh = 0.0;
    double yearLow = 0.0;
    double gap = 0.0;  // today's open less yesterday's close
};

// Integer division truncates, so 12,345 shares become 123 and anything under 100 becomes 0.
std::int32_t Hundreds(std::int32_t volume) {
    return volume / 100;
}

// Today is the last bar and yesterday the one before. The percentages fall back to 0 rather than
// divide by zero. For example, 150 hundreds today against 120 yesterday gives lround(125.0) = 125.
std::optional<StockFigures> FiguresOf(std::string_view symbol, const YearOfBars& source) {
    const std::vector<QMDHistoryRecord> bars = source(symbol);
    if (bars.size() < 2) {
        return std::nullopt;
    }
    const QMDHistoryRecord& today = bars.back();
    const QMDHistoryRecord& yesterday = bars[bars.size() - 2];
    StockFigures f;
    f.symbol = std::string(symbol);
    f.price = today.close;
    f.change = today.close - yesterday.close;
    f.percent = yesterday.close != 0.0 ? f.change / yesterday.close * 100.0 : 0.0;
    f.volume = Hundreds(today.volume);
    f.previousVolume = Hundreds(yesterday.volume);
    f.volumePercent =
        f.previousVolume > 0
            ? static_cast<std::int32_t>(std::lround(100.0 * f.volume / static_cast<double>(f.previousVolume)))
            : 0;
    f.high = today.high;
    f.low = today.low;
    f.yearHigh = today.high;
    f.yearLow = today.low;
    // The year's range covers every bar the source returned, today's included, so it is never
    // narrower than today's high and low.
    for (const QMDHistoryRecord& bar : bars) {
        f.yearHigh = std::max(f.yearHigh, bar.high);
        f.yearLow = std::min(f.yearLow, bar.low);
    }
    f.gap = today.open - yesterday.close;
    return f;
}

// Yields nothing for a group not in kMarkets, and the stocks keep the table's order.
std::vector<StockFigures> FiguresOfMarket(int group, const YearOfBars& source) {
    std::vector<StockFigures> figures;
    for (const Market& market : kMarkets) {
        if (market.group != group) {
            continue;
        }
        for (const char* symbol : market.symbols) {
            if (std::optional<StockFigures> f = FiguresOf(symbol, source)) {
                figures.push_back(std::move(*f));
            }
        }
    }
    return figures;
}

// The stock report's rows: the market's stocks that the report lists, in its order.
std::vector<StockFigures> StockReport(int group, int report, const YearOfBars& source) {
    std::vector<StockFigures> rows = FiguresOfMarket(group, source);
    // Sorts descending on the key. The sort is stable, so ties keep the table's order, and a
    // negated key sorts ascending.
    const auto by = [&rows](auto key) {
        std::stable_sort(rows.begin(), rows.end(),
                         [&key](const StockFigures& a, const StockFigures& b) { return key(a) > key(b); });
    };
    switch (report) {
        case 2:
            by([](const StockFigures& f) { return f.change; });
            break;
        case 3:
            by([](const StockFigures& f) { return -f.change; });
            break;
        case 4:
            by([](const StockFigures& f) { return f.percent; });
            break;
        case 5:
            by([](const StockFigures& f) { return -f.percent; });
            break;
        case 6:
            by([](const StockFigures& f) { return f.volumePercent; });
            break;
        case 8:  // nearest their year's high
            by([](const StockFigures& f) { return f.yearHigh > 0.0 ? f.price / f.yearHigh : 0.0; });
            break;
        case 9:  // nearest their year's low
            by([](const StockFigures& f) { return f.price > 0.0 ? f.yearLow / f.price : 0.0; });
            break;
        case 10:
            by([](const StockFigures& f) { return f.gap; });
            break;
        case 11:
            by([](const StockFigures& f) { return -f.gap; });
            break;
        case 12:
            by([](const StockFigures& f) { return f.price * f.volume; });
            break;
        default:  // most active, making headlines, trading higher or lower
            by([](const StockFigures& f) { return f.volume; });
            break;
    }
    // Reports 13 and 14 rank by volume through the default case and then keep only gainers or only
    // losers. Unchanged stocks are dropped from both.
    if (report == 13 || report == 14) {
        std::erase_if(rows, [report](const StockFigures& f) {
            return report == 13 ? f.change <= 0.0 : f.change >= 0.0;
        });
    }
    return rows;
}

// A record as the reply packs it: its bytes are written by `write` at its offset.
struct PackedRecord {
    std::function<void(QMDReply&, std::size_t)> write;
};

// With 1,172-byte replies, a reply holds (1172 − 43) / size records: 13 stock, 25 averages or 47
// statistics records. For example, 30 stock records go out as 13, 13 and 4, with the more byte set
// to 1, 1 and 0. The do-while always yields at least one reply, so no records give one reply with
// a count of 0.
std::vector<QMDReply> Pack(const QMDReply& head, std::size_t size, const std::vector<PackedRecord>& records) {
    const std::size_t fits = (QMDReply::kSize - kRecordsOffset) / size;
    std::vector<QMDReply> replies;
    std::size_t at = 0;
    do {
        const std::size_t count = std::min(fits, records.size() - at);
        QMDReply reply = head;
        reply.SetInt32At(kCountOffset, static_cast<std::int32_t>(count));
        for (std::size_t i = 0; i < count; ++i) {
            records[at + i].write(reply, kRecordsOffset + i * size);
        }
        at += count;
        reply.SetByteAt(kMoreOffset, at < records.size() ? 1 : 0);
        replies.push_back(reply);
    } while (at < records.size());
    return replies;
}

// The figures are captured by value, so the closures stay valid after StockReport's vector is
// gone.
std::vector<PackedRecord> StockRecords(int group, int report, const YearOfBars& source) {
    std::vector<PackedRecord> records;
    for (const StockFigures& f : StockReport(group, report, source)) {
        // Writes the three doubles at 0, 8 and 16, the three int32 volumes at 24, 28 and 32, the
        // four doubles from 36 to 60, and then the symbol at 68.
        records.push_back({[f](QMDReply& reply, std::size_t at) {
            reply.SetDoubleAt(at, f.price);
            reply.SetDoubleAt(at + 8, f.change);
            reply.SetDoubleAt(at + 16, f.percent);
            reply.SetInt32At(at + 24, f.volume);
            reply.SetInt32At(at + 28, f.previousVolume);
            reply.SetInt32At(at + 32, f.volumePercent);
            reply.SetDoubleAt(at + 36, f.high);
            reply.SetDoubleAt(at + 44, f.low);
            reply.SetDoubleAt(at + 52, f.yearHigh);
            reply.SetDoubleAt(at + 60, f.yearLow);
            reply.SetTextAt(at + 68, kSymbolWidth, f.symbol);
        }});
    }
    return records;
}

std::vector<PackedRecord> AveragesRecords(int report, const YearOfBars& source) {
    std::vector<PackedRecord> records;
    // INDU's change is looked up once and goes into every averages record's third field. It is 0
    // when INDU has fewer than two bars.
    const std::optional<StockFigures> dow = FiguresOf("INDU", source);
    for (const Averages& averages : kAverages) {
        if (averages.report != report) {
            continue;
        }
        for (const char* symbol : averages.symbols) {
            if (const std::optional<StockFigures> f = FiguresOf(symbol, source)) {
                const double dowChange = dow ? dow->change : 0.0;
                records.push_back({[f = *f, dowChange](QMDReply& reply, std::size_t at) {
                    reply.SetDoubleAt(at, f.price);
                    reply.SetDoubleAt(at + 8, f.change);
                    reply.SetDoubleAt(at + 16, dowChange);
                    reply.SetInt32At(at + 24, f.volume);
                    reply.SetTextAt(at + 28, kSymbolWidth, f.symbol);
                }});
            }
        }
    }
    return records;
}

std::vector<PackedRecord> StatisticsRecords(int report, const YearOfBars& source) {
    // Statistics - NYSE, AMEX, OTC (the Nasdaq stocks), DOW (the NYSE
    // stocks), Bonds (the treasury prices).
    std::vector<std::pair<std::string, double>> values;
    // Report 50 lists the bond prices. For the rest, 20 means group 200, 30 means group 300, and
    // any other report means group 100.
    if (report == 50) {
        for (const char* bond : {"UST2Y", "UST5Y", "UST10Y", "UST30Y"}) {
            if (const std::optional<StockFigures> f = FiguresOf(bond, source)) {
                values.emplace_back(bond, f->price);
            }
        }
    } else {
        const int group = report == 20 ? 200 : report == 30 ? 300 : 100;
        const std::vector<StockFigures> stocks = FiguresOfMarket(group, source);
        // The counts are doubles because every statistics record carries a single double value.
        double advances = 0, declines = 0, unchanged = 0, highs = 0, lows = 0, volume = 0;
        for (const StockFigures& f : stocks) {
            advances += f.change > 0.0 ? 1 : 0;
            declines += f.change < 0.0 ? 1 : 0;
            unchanged += f.change == 0.0 ? 1 : 0;
            // yearHigh is never below today's high, so this counts the stocks whose high today
            // equals their year's high. Lows are counted the same way.
            highs += f.high >= f.yearHigh ? 1 : 0;
            lows += f.low <= f.yearLow ? 1 : 0;
            volume += f.volume;
        }
        values = {{"Advances", advances}, {"Declines", declines}, {"Unchanged", unchanged},
                  {"New Highs", highs},   {"New Lows", lows},     {"Volume (100s)", volume}};
    }
    std::vector<PackedRecord> records;
    for (const std::pair<std::string, double>& entry : values) {
        records.push_back({[name = entry.first, value = entry.second](QMDReply& reply, std::size_t at) {
            reply.SetDoubleAt(at, value);
            reply.SetTextAt(at + 8, kSymbolWidth, name);
        }});
    }
    return records;
}

}  // namespace

// The group is the report rounded down to hundreds. For example, 1304 splits into group 1300 and
// report 4, while 20 splits into group 0 and report 20, which is the form the averages and
// statistics builders expect.
std::vector<QMDReply> PulseReplies(const QMDReply& head, std::int32_t kind, int report,
                                   const YearOfBars& bars) {
    const int group = report / 100 * 100;
    switch (kind) {
        case kStockKind:
            return Pack(head, kStockSize, StockRecords(group, report - group, bars));
        case kAveragesKind:
            return Pack(head, kAveragesSize, AveragesRecords(report - group, bars));
        case kStatisticsKind:
            return Pack(head, kStatisticsSize, StatisticsRecords(report - group, bars));
        default:
            return Pack(head, kStockSize, {});
    }
}

}  // namespace testing_support
