#include "trading/backends/drv/DravikCellTexts.h"

#include <algorithm>
#include <cstring>
#include <locale>
#include <sstream>

#include "trading/backends/drv/DRVRecordText.h"
#include "trading/backends/drv/DravikOrderText.h"
#include "trading/backends/drv/DravikTexts.h"

namespace TRAPI::DRV {

namespace {

constexpr int kFirstAmountField = 6;
constexpr int kLastBalanceField = 55;
constexpr std::size_t kFirstAmountOffset = offsetof(BalancesRecord, cashBalance);

std::string FixedText(double value, int decimals) {
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    stream.setf(std::ios::fixed, std::ios::floatfield);
    stream.precision(std::clamp(decimals, 0, 20));
    stream << value;
    return stream.str();
}

}  // namespace

double BalanceAmount(const BalancesRecord& balances, int code) {
    if (code < kFirstAmountField || code > kLastBalanceField)
        return 0.0;
    double value = 0.0;
    std::memcpy(&value,
                reinterpret_cast<const char*>(&balances) + kFirstAmountOffset +
                    sizeof(double) * static_cast<std::size_t>(code - kFirstAmountField),
                sizeof value);
    return value;
}

std::string BalanceFieldText(const BalancesRecord& balances, int code) {
    switch (code) {
        case 0:
            return "~R~" + RecordText(balances.accountId);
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
    const std::int32_t flags[] = {info.associatedAccount, info.unified,      info.expressTrading,
                                  info.optionDirectRouting, info.stockDirectRouting, info.apex};
    switch (code) {
        case 0:
            return RecordText(info.accountId);
        case 1:
            return "~R~" + RecordText(info.description);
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
            return info.exchangeStatus != 0 ? "~R~" + std::string(1, info.exchangeStatus) : std::string("~R~");
        default:
            return {};
    }
}

std::string FormatMarkupAmount(const DRVL1Quote& quote, int column) {
    const int decimals = quote.digits;
    const auto amount = [&](double value) { return "~$+~" + FixedText(value, decimals); };
    const auto real = [&](double value) { return "~R~" + FixedText(value, decimals); };
    const auto integer = [](long long value) { return "~R~" + std::to_string(value); };
    const auto letter = [](std::int32_t code) {
        return "~R~" + (code > 0 && code < 256 ? std::string(1, static_cast<char>(code)) : std::string());
    };
    switch (column) {
        case 0:
            return RecordText(quote.symbol);
        case 1:
            return amount(quote.bid);
        case 2:
            return amount(quote.ask);
        case 3:
            return amount(quote.last);
        case 4:
            return amount(quote.high);
        case 5:
            return amount(quote.low);
        case 6:
            return amount(quote.prevClose);
        case 7:
            return amount(quote.open);
        case 8:
            return amount(quote.change);
        case 9:
            return amount(quote.yearHigh);
        case 10:
            return amount(quote.yearLow);
        case 11:
            return FormatUpDownCell(static_cast<char>(quote.upOrDown));
        case 12:
            return integer(quote.volume);
        case 13:
            return integer(quote.bidSize);
        case 14:
            return integer(quote.askSize);
        case 15:
            return integer(quote.lastSize);
        case 16:
            return letter(quote.bidExchange);
        case 17:
            return letter(quote.askExchange);
        case 18:
            return letter(quote.exchange);
        case 19:
            return integer(quote.tradeTime);
        case 20:
            return integer(quote.quoteTime);
        case 21:
            return integer(quote.tradeDate);
        case 22:
            return integer(quote.quoteDate);
        case 23:
            return amount(quote.islandBid);
        case 24:
            return amount(quote.islandAsk);
        case 25:
            return integer(quote.islandVolume);
        case 26:
            return integer(quote.islandBidSize);
        case 27:
            return integer(quote.islandAskSize);
        case 28:
            return "~R~" + RecordText(quote.name);
        case 29:
            return FormatYesNoCell(quote.marginable);
        case 30:
            return FormatYesNoCell(quote.shortable);
        case 31:
            return real(quote.volatility);
        case 32:
            return letter(quote.tradeId);
        case 33:
            return integer(quote.digits);
        case 34:
            return amount(quote.pe);
        case 35:
            return amount(quote.dividend);
        case 36:
            return amount(quote.yield);
        case 37:
            return real(quote.nav);
        case 38:
            return real(quote.fund);
        case 39:
            return "~R~" + RecordText(quote.exchangeName);
        case 40:
            return "~R~" + RecordText(quote.dividendDate);
        case 41:
            return integer(quote.openInterest);
        case 42:
            return real(quote.timeValue);
        case 43:
            return real(quote.delta);
        case 44:
            return real(quote.gamma);
        case 45:
            return real(quote.theta);
        case 46:
            return real(quote.vega);
        case 47:
            return real(quote.rho);
        default:
            return {};
    }
}

}  // namespace TRAPI::DRV
