/*
 * Turns the stock broker library's balance, account-information and level-1 quote records into the
 * cell texts of the account tables and watch list. Balance and account fields are picked by a code
 * through switches. The balance amounts are read straight from the record's memory: every code
 * from 6 up maps to one double at a fixed step from cashBalance. Quotes are first copied into the
 * shared L1QuoteRecord, so one text routine serves every column of the watch list.
 */
#include "trading/backends/drv/DravikCellTexts.h"

#include <algorithm>
#include <cstring>
#include <locale>
#include <sstream>

#include "foundation/Level1QuoteText.h"
#include "foundation/StockBrokerServices.h"
#include "trading/backends/drv/DRVAccount.h"
#include "trading/backends/drv/DravikOrderText.h"

namespace TRAPI::DRV {

namespace {

// Balance codes 6 to 55 are the 50 amounts. They are taken as doubles lying one after another in
// the record, starting at cashBalance.
constexpr int kFirstAmountField = 6;
constexpr int kLastBalanceField = 55;
constexpr std::size_t kFirstAmountOffset = offsetof(BalancesRecord, cashBalance);

// Fixed-point text in the classic locale, so the decimal point is always "." whatever the user's
// locale. Decimals are clamped to 0..20; 1234.5 with 2 gives "1234.50".
std::string FixedText(double value, int decimals) {
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    stream.setf(std::ios::fixed, std::ios::floatfield);
    stream.precision(std::clamp(decimals, 0, 20));
    stream << value;
    return stream.str();
}

}  // namespace

// Code 6 reads the double at cashBalance's offset, and code 8 reads the one 16 bytes further on.
// The offset is 8 bytes times (code - 6).
double BalanceAmount(const BalancesRecord& balances, int code) {
    if (code < kFirstAmountField || code > kLastBalanceField)
        return 0.0;
    double value = 0.0;
    // memcpy copies the bytes into a local double instead of casting the address, so no aligned
    // double pointer into the record is needed.
    std::memcpy(&value,
                reinterpret_cast<const char*>(&balances) + kFirstAmountOffset +
                    sizeof(double) * static_cast<std::size_t>(code - kFirstAmountField),
                sizeof value);
    return value;
}

std::string BalanceFieldText(const BalancesRecord& balances, int code) {
    // Codes 0 to 5 are the account id, the yes/no flags and the round-trip count. Every higher
    // code up to 55 is an amount, shown as "~$+~" and two decimals: 1234.5 gives "~$+~1234.50".
    switch (code) {
        case 0:
            return "~R~" + FieldString(balances.accountId);
        case 1:
            return FormatYesNoCell(balances.dayTrader);
        case 2:
            return "~R~" + std::to_string(balances.roundTrips);
        case 3:
            return FormatYesNoCell(balances.restrictedClosingTransactionsOnly);
        case 4:
            return FormatYesNoCell(balances.inCall);
        case 5:
            return FormatYesNoCell(balances.inPotentialCall);
        default:
            if (code < kFirstAmountField || code > kLastBalanceField)
                return {};
            return "~$+~" + FixedText(BalanceAmount(balances, code), 2);
    }
}

std::string AccountInfoFieldText(const AccountInfoRecord& info, int code) {
    // The six flags of codes 2 to 7, in code order. Code 2 reads flags[0] and code 7 reads
    // flags[5].
    const std::int32_t flags[] = {info.associatedAccount,  info.unified,
                                  info.expressTrading,     info.optionDirectRouting,
                                  info.stockDirectRouting, info.apex};
    switch (code) {
        case 0:
            return FieldString(info.accountId);
        case 1:
            return "~R~" + FieldString(info.description);
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
        case 7:
            return FormatYesNoCell(flags[code - 2]);
        case 8:
            return FormatYesNoCell(info.streamer);
        case 9:
            return FormatYesNoCell(info.level2);
        case 10:
            return FormatYesNoCell(info.stockTrading);
        case 11:
            return FormatYesNoCell(info.marginTrading);
        case 12:
            return FormatYesNoCell(info.optionTrading);
        case 13:
            return FormatYesNoCell(info.streamingNews);
        case 14:
            return "~R~" + std::to_string(info.timeout);
        case 15:
            return FormatYesNoCell(info.nyseQuotesDelayed);
        case 16:
            return FormatYesNoCell(info.nasdaqQuotesDelayed);
        case 17:
            return FormatYesNoCell(info.opraQuotesDelayed);
        case 18:
            return FormatYesNoCell(info.amexQuotesDelayed);
        case 19:
            // The status is one character. A zero character gives the bare mark-up, so the cell
            // shows empty.
            return info.exchangeStatus != 0 ? "~R~" + std::string(1, info.exchangeStatus)
                                            : std::string("~R~");
        default:
            return {};
    }
}

L1QuoteRecord ToL1QuoteRecord(const DRVL1Quote& quote) {
    // The library sends its exchange, direction and trade-id letters as 32-bit integers. Only the
    // low byte is kept, as the letter.
    const auto letter = [](std::int32_t code) { return static_cast<char>(code & 0xff); };
    L1QuoteRecord r;
    r.symbol = FieldString(quote.symbol);
    r.bid = quote.bid;
    r.ask = quote.ask;
    r.last = quote.last;
    r.high = quote.high;
    r.low = quote.low;
    r.previousClose = quote.prevClose;
    r.open = quote.open;
    r.change = quote.change;
    r.yearHigh = quote.yearHigh;
    r.yearLow = quote.yearLow;
    r.upDown = letter(quote.upOrDown);
    r.volume = quote.volume;
    r.bidSize = quote.bidSize;
    r.askSize = quote.askSize;
    r.lastSize = quote.lastSize;
    r.bidExchange = letter(quote.bidExchange);
    r.askExchange = letter(quote.askExchange);
    r.exchange = letter(quote.exchange);
    r.tradeTime = quote.tradeTime;
    r.quoteTime = quote.quoteTime;
    r.tradeDate = quote.tradeDate;
    r.quoteDate = quote.quoteDate;
    r.islandBid = quote.islandBid;
    r.islandAsk = quote.islandAsk;
    r.islandVolume = quote.islandVolume;
    r.islandBidSize = quote.islandBidSize;
    r.islandAskSize = quote.islandAskSize;
    r.name = FieldString(quote.name);
    r.marginable = quote.marginable;
    r.shortable = quote.shortable;
    r.volatility = quote.volatility;
    r.tradeId = letter(quote.tradeId);
    r.digits = quote.digits;
    r.pe = quote.pe;
    r.dividend = quote.dividend;
    r.yield = quote.yield;
    r.nav = quote.nav;
    r.fund = quote.fund;
    r.exchangeName = FieldString(quote.exchangeName);
    r.dividendDate = FieldString(quote.dividendDate);
    r.openInterest = quote.openInterest;
    r.timeValue = quote.timeValue;
    r.delta = quote.delta;
    r.gamma = quote.gamma;
    r.theta = quote.theta;
    r.vega = quote.vega;
    r.rho = quote.rho;
    return r;
}

// Column selection and price decimals are left to L1QuoteCellText. This only converts the record.
std::string FormatMarkupAmount(const DRVL1Quote& quote, int column) {
    return L1QuoteCellText(ToL1QuoteRecord(quote), column);
}

}  // namespace TRAPI::DRV
