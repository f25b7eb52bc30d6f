/*
 * Turns one level-one quote record into the text of a watch-list cell through a fixed table of
 * columns. Each column holds a title, a mark-up prefix and a writer function that streams one
 * field of the record. A cell is built in a classic-locale string stream set to fixed notation
 * with the record's decimal count; the prefix is written first and the column's writer after it.
 * Titles and cells are found by the same column index, so the order of the table is the column
 * order of the list.
 */
#include "foundation/Level1QuoteText.h"

#include <algorithm>
#include <array>
#include <iomanip>
#include <locale>
#include <ostream>
#include <sstream>

#include "foundation/Formatting.h"

namespace {

using Quote = L1QuoteRecord;
using Writer = void (*)(std::ostream&, const Quote&);

// One watch-list column: the header text, the mark-up code written before every cell of the
// column, and the function that streams the record's field for it.
struct Column {
    const char* title;
    const char* prefix;
    Writer write;
};

// Texts stop at their first zero byte, as the broker's fixed fields do; a zero
// character writes nothing.
void WriteText(std::ostream& out, const std::string& text) {
    // Writing through c_str() ends the output at the first zero byte the string holds, so a field
    // padded with zeros writes only the text in front of them.
    out << text.c_str();
}
void WriteChar(std::ostream& out, char c) {
    if (c != 0) {
        out << c;
    }
}

// In the mark-up read by ParseMarkupText, "$" draws a dollar sign at the cell's left and
// right-aligns the amount, and "+" colours the amount green, or red when it carries a minus.
constexpr char kMoney[] = "~$+~";
// "R" only right-aligns the value; the cell keeps its own colour.
constexpr char kRight[] = "~R~";
// No mark-up: the cell keeps the list's alignment and colour, and its writer supplies the whole
// text, as for the flag columns.
constexpr char kNone[] = "";

// clang-format off
const std::array<Column, kL1QuoteColumns> kColumns{{
    {"Symbol", kNone, [](std::ostream& o, const Quote& q) { WriteText(o, q.symbol); }},
    {"Bid", kMoney, [](std::ostream& o, const Quote& q) { o << q.bid; }},
    {"Ask", kMoney, [](std::ostream& o, const Quote& q) { o << q.ask; }},
    {"Last", kMoney, [](std::ostream& o, const Quote& q) { o << q.last; }},
    {"High", kMoney, [](std::ostream& o, const Quote& q) { o << q.high; }},
    {"Low", kMoney, [](std::ostream& o, const Quote& q) { o << q.low; }},
    {"Previous Close", kMoney, [](std::ostream& o, const Quote& q) { o << q.previousClose; }},
    {"Open", kMoney, [](std::ostream& o, const Quote& q) { o << q.open; }},
    {"Change", kMoney, [](std::ostream& o, const Quote& q) { o << q.change; }},
    {"52 Week High", kMoney, [](std::ostream& o, const Quote& q) { o << q.yearHigh; }},
    {"52 Week Low", kMoney, [](std::ostream& o, const Quote& q) { o << q.yearLow; }},
    {"Up Or Down", kNone, [](std::ostream& o, const Quote& q) { o << FormatUpDownCell(q.upDown); }},
    {"Volume", kRight, [](std::ostream& o, const Quote& q) { o << q.volume; }},
    {"Bid size", kRight, [](std::ostream& o, const Quote& q) { o << q.bidSize; }},
    {"Ask Size", kRight, [](std::ostream& o, const Quote& q) { o << q.askSize; }},
    {"Last Size", kRight, [](std::ostream& o, const Quote& q) { o << q.lastSize; }},
    {"Bid Exchange", kRight, [](std::ostream& o, const Quote& q) { WriteChar(o, q.bidExchange); }},
    {"Ask Exchange", kRight, [](std::ostream& o, const Quote& q) { WriteChar(o, q.askExchange); }},
    {"Exchange", kRight, [](std::ostream& o, const Quote& q) { WriteChar(o, q.exchange); }},
    {"Trade Time", kRight, [](std::ostream& o, const Quote& q) { o << q.tradeTime; }},
    {"Quote Time", kRight, [](std::ostream& o, const Quote& q) { o << q.quoteTime; }},
    {"Trade Date", kRight, [](std::ostream& o, const Quote& q) { o << q.tradeDate; }},
    {"Quote Date", kRight, [](std::ostream& o, const Quote& q) { o << q.quoteDate; }},
    {"Island Bid", kMoney, [](std::ostream& o, const Quote& q) { o << q.islandBid; }},
    {"Island Ask", kMoney, [](std::ostream& o, const Quote& q) { o << q.islandAsk; }},
    {"Island Volume", kRight, [](std::ostream& o, const Quote& q) { o << q.islandVolume; }},
    {"Island Bid Size", kRight, [](std::ostream& o, const Quote& q) { o << q.islandBidSize; }},
    {"Island Ask Size", kRight, [](std::ostream& o, const Quote& q) { o << q.islandAskSize; }},
    {"Name", kRight, [](std::ostream& o, const Quote& q) { WriteText(o, q.name); }},
    {"Marginable", kNone, [](std::ostream& o, const Quote& q) { o << FormatYesNoCell(q.marginable); }},
    {"Shortable", kNone, [](std::ostream& o, const Quote& q) { o << FormatYesNoCell(q.shortable); }},
    {"Volatility", kRight, [](std::ostream& o, const Quote& q) { o << q.volatility; }},
    {"Trade ID", kRight, [](std::ostream& o, const Quote& q) { WriteChar(o, q.tradeId); }},
    {"Digits", kRight, [](std::ostream& o, const Quote& q) { o << q.digits; }},
    {"PE", kMoney, [](std::ostream& o, const Quote& q) { o << q.pe; }},
    {"Dividend", kMoney, [](std::ostream& o, const Quote& q) { o << q.dividend; }},
    {"Yield", kMoney, [](std::ostream& o, const Quote& q) { o << q.yield; }},
    {"NAV", kRight, [](std::ostream& o, const Quote& q) { o << q.nav; }},
    {"Fund", kRight, [](std::ostream& o, const Quote& q) { o << q.fund; }},
    {"Exchange Name", kRight, [](std::ostream& o, const Quote& q) { WriteText(o, q.exchangeName); }},
    {"Dividend Date", kRight, [](std::ostream& o, const Quote& q) { WriteText(o, q.dividendDate); }},
    {"Open Interest", kRight, [](std::ostream& o, const Quote& q) { o << q.openInterest; }},
    {"Time Value", kRight, [](std::ostream& o, const Quote& q) { o << q.timeValue; }},
    {"Delta", kRight, [](std::ostream& o, const Quote& q) { o << q.delta; }},
    {"Gamma", kRight, [](std::ostream& o, const Quote& q) { o << q.gamma; }},
    {"Theta", kRight, [](std::ostream& o, const Quote& q) { o << q.theta; }},
    {"Vega", kRight, [](std::ostream& o, const Quote& q) { o << q.vega; }},
    {"Rho", kRight, [](std::ostream& o, const Quote& q) { o << q.rho; }},
}};
// clang-format on

}  // namespace

// A column outside 0 .. kL1QuoteColumns - 1 returns empty text before the table is indexed, so
// kColumns is never read past its end.
std::string L1QuoteCellText(const L1QuoteRecord& quote, int column) {
    if (column < 0 || column >= kL1QuoteColumns) {
        return {};
    }
    const Column& cell = kColumns[static_cast<size_t>(column)];
    std::ostringstream out;
    // The classic locale keeps the decimal point a "." and leaves out digit grouping, whatever
    // locale the program has set globally.
    out.imbue(std::locale::classic());
    // The precision affects only floating-point fields; integers ignore it. A digits value of -2
    // gives 0 decimals, and one above kMaxPriceDecimals gives that maximum.
    out << std::fixed << std::setprecision(std::clamp(quote.digits, 0, foundation::kMaxPriceDecimals));
    // The prefix must come first: ParseMarkupText reads codes only from a text whose first
    // character is "~".
    out << cell.prefix;
    cell.write(out, quote);
    return out.str();
}

// Checks the same bounds as the cell text; the title is copied into a new string.
std::string L1QuoteColumnTitle(int column) {
    if (column < 0 || column >= kL1QuoteColumns) {
        return {};
    }
    return kColumns[static_cast<size_t>(column)].title;
}
