/*
 * Turns quote, option chain and daily-quote replies, already parsed into TXMLThing trees, into the
 * packed records handed to the host. Each reader walks the children of one element and matches
 * their lower-cased names against record fields; unknown names are skipped, and fields with no
 * element stay zero. Date texts of the form "Y-M-D h:m:s zone" pass through DayOfText and
 * ParseTradeDateTime, which give days since 1970-01-01 and seconds after midnight. ReplyError
 * stands apart and only pulls the error text out of a reply whose result is not "OK".
 */
#include "DRVQuoteXml.h"

#include <chrono>
#include <cstring>
#include <stdexcept>

#include "DRVNumberText.h"
#include "DRVRecordFields.h"
#include "DRVTextHelpers.h"
#include "TXMLThing.h"

namespace drv {

namespace {

// Month and day are range-checked before the unsigned casts, so a negative value never wraps into
// a large one. ok() then rejects days past the month's end, so 2023-02-30 gives 0. A valid date
// gives its distance from 1970-01-01: 1970-01-02 gives 1.
int32_t DayOfDate(int yearValue, int monthValue, int dayValue) {
    using namespace std::chrono;
    if (monthValue < 1 || monthValue > 12 || dayValue < 1 || dayValue > 31) {
        return 0;
    }
    const year_month_day date{year{yearValue}, month{static_cast<unsigned>(monthValue)},
                              day{static_cast<unsigned>(dayValue)}};
    if (!date.ok()) {
        return 0;
    }
    return static_cast<int32_t>(sys_days{date}.time_since_epoch().count());
}

// Year, month and day of "Y-M-D ...": year before the first "-", month before the second, day
// before the first blank (or the end).
int32_t DayOfText(std::string_view text) {
    // For "2024-03-15 09:30:00 EST", firstDash is 4, secondDash is 7 and blank is 10. The three
    // parts are then "2024", "03" and "15". A text with fewer than two dashes gives 0.
    const std::size_t firstDash = text.find('-');
    const std::size_t secondDash =
        firstDash == std::string_view::npos ? firstDash : text.find('-', firstDash + 1);
    if (secondDash == std::string_view::npos) {
        return 0;
    }
    // find returns npos when there is no blank, and min turns that into the text's end, so
    // "2024-03-15" alone still yields its day.
    const std::size_t blank = std::min(text.find(' ', secondDash), text.size());
    const auto y = ParseWholeNumber(text.substr(0, firstDash));
    const auto m = ParseWholeNumber(text.substr(firstDash + 1, secondDash - firstDash - 1));
    const auto d = ParseWholeNumber(text.substr(secondDash + 1, blank - secondDash - 1));
    // Only the year's range is checked here; DayOfDate checks the month and day.
    if (!y || !m || !d || *y < 1 || *y > 9999) {
        return 0;
    }
    return DayOfDate(static_cast<int>(*y), static_cast<int>(*m), static_cast<int>(*d));
}

// Shorthand for every price field read below, through GetDoubleVal with 0 as its second argument.
double Real(const std::string& text) {
    return GetDoubleVal(text, 0);
}

}  // namespace

// The day is found even when the clock part is malformed. For "2024-03-15 09:30:05 EST", clock is
// "09:30:05 EST", with colons at 2 and 5 and the blank at 8. That gives 9*3600 + 30*60 + 5 = 34205
// seconds. "2024-03-15 09:30:05" with no zone leaves seconds at 0. Seconds up to 61 are accepted,
// so leap seconds pass.
TradeDateTime ParseTradeDateTime(std::string_view text) {
    TradeDateTime out;
    out.day = DayOfText(text);
    const std::size_t blank = text.find(' ');
    if (blank == std::string_view::npos) {
        return out;
    }
    const std::string_view clock = text.substr(blank + 1);
    const std::size_t firstColon = clock.find(':');
    const std::size_t secondColon =
        firstColon == std::string_view::npos ? firstColon : clock.find(':', firstColon + 1);
    const std::size_t end =
        secondColon == std::string_view::npos ? secondColon : clock.find(' ', secondColon + 1);
    if (end == std::string_view::npos) {
        return out;  // no blank after the seconds: no time
    }
    const auto h = ParseWholeNumber(clock.substr(0, firstColon));
    const auto m = ParseWholeNumber(clock.substr(firstColon + 1, secondColon - firstColon - 1));
    const auto s = ParseWholeNumber(clock.substr(secondColon + 1, end - secondColon - 1));
    if (h && m && s && *h >= 0 && *h < 24 && *m >= 0 && *m < 60 && *s >= 0 && *s < 62) {
        out.seconds = static_cast<int32_t>(*h * 3600 + *m * 60 + *s);
    }
    return out;
}

// The symbol is copied before the error check, so a quote with an error still names its symbol. A
// repeated element overwrites the earlier one. changedMask stays 0 because a snapshot carries no
// per-field flags.
DRVL1Quote ReadSnapshotQuote(TXMLThing& quote) {
    DRVL1Quote record{};
    CopyField(record.symbol, quote.GetText("symbol"));
    if (!quote.GetText("error").empty()) {
        return record;
    }
    for (std::size_t i = 0; i < quote.ChildCount(); ++i) {
        TXMLThing& child = quote.Child(i);
        const std::string name = LowerCase(child.Name());
        const std::string& text = child.Text();
        if (name == "description") {
            CopyField(record.name, text);
        } else if (name == "bid") {
            record.bid = Real(text);
        } else if (name == "ask") {
            record.ask = Real(text);
        } else if (name == "last") {
            record.last = Real(text);
        } else if (name == "open") {
            record.open = Real(text);
        } else if (name == "high") {
            record.high = Real(text);
        } else if (name == "low") {
            record.low = Real(text);
        } else if (name == "close") {
            record.prevClose = Real(text);
        } else if (name == "change") {
            record.change = Real(text);
        } else if (name == "year-high") {
            record.yearHigh = Real(text);
        } else if (name == "year-low") {
            record.yearLow = Real(text);
        } else if (name == "volume") {
            // A blank volume leaves 0. Volume is the only field whose bad text throws, and the
            // throw refuses the whole reply.
            if (!TrimText(text).empty()) {
                const auto volume = ParseWholeNumber(text);
                if (!volume) {
                    throw std::runtime_error("'" + text + "' is not a valid integer value");
                }
                record.volume = *volume;
            }
        } else if (name == "bid-ask-size") {
            // "100X200" splits into "100" and "200" for the bid and ask sizes. Only an upper-case
            // X splits it; with none, both sizes stay 0.
            const std::size_t x = text.find('X');
            if (x != std::string::npos) {
                record.bidSize = GetIntVal(text.substr(0, x), 0);
                record.askSize = GetIntVal(text.substr(x + 1), 0);
            }
        } else if (name == "last-trade-size") {
            record.lastSize = GetIntVal(text, 0);
        } else if (name == "last-trade-date") {
            // One element fills both the trade date and the trade time.
            const TradeDateTime when = ParseTradeDateTime(text);
            record.tradeDate = when.day;
            record.tradeTime = when.seconds;
        } else if (name == "implied-volatility") {
            record.volatility = Real(text);
        } else if (name == "open-interest") {
            record.openInterest = GetIntVal(text, 0);
        } else if (name == "nav") {
            record.nav = Real(text);
        } else if (name == "time-value") {
            record.timeValue = Real(text);
        } else if (name == "delta") {
            record.delta = Real(text);
        } else if (name == "gamma") {
            record.gamma = Real(text);
        } else if (name == "theta") {
            record.theta = Real(text);
        } else if (name == "vega") {
            record.vega = Real(text);
        } else if (name == "rho") {
            record.rho = Real(text);
        }
    }
    return record;
}

// Quotes are fetched by index up to the counted number, and an index that Find misses is skipped.
// An exception from any single quote propagates, so no quotes are returned at all.
std::vector<DRVL1Quote> ReadSnapshotQuotes(TXMLThing& root) {
    std::vector<DRVL1Quote> records;
    TXMLThing* list = root.Find("quote-list", 0, false);
    if (list == nullptr) {
        return records;
    }
    const int count = list->CountNodes("quote", false);
    for (int i = 0; i < count; ++i) {
        if (TXMLThing* quote = list->Find("quote", i, false)) {
            records.push_back(ReadSnapshotQuote(*quote));
        }
    }
    return records;
}

// Each option-date gives its expiration, its type (cut to its first character) and its day count
// to every strike below it. Strikes are counted and found with true as the third argument, where
// dates use false.
std::vector<TAPIChainEntry> ReadOptionChain(TXMLThing& root) {
    std::vector<TAPIChainEntry> entries;
    TXMLThing* results = root.Find("option-chain-results", 0, false);
    if (results == nullptr) {
        return entries;
    }
    const int dates = results->CountNodes("option-date", false);
    for (int d = 0; d < dates; ++d) {
        TXMLThing* date = results->Find("option-date", d, false);
        if (date == nullptr) {
            continue;
        }
        const std::string expiration = date->GetText("date");
        const std::string type = date->GetText("expiration-type");
        const int32_t days = GetIntVal(date->GetText("days-to-expiration"), 0);
        const int strikes = date->CountNodes("option-strike", true);
        for (int s = 0; s < strikes; ++s) {
            TXMLThing* strike = date->Find("option-strike", s, true);
            if (strike == nullptr) {
                continue;
            }
            // One entry is reused for the call and the put of a strike. Each push copies it, and
            // symbol and kind are overwritten before each push, so nothing from the call leaks
            // into the put. A strike that lists both sides yields two entries.
            TAPIChainEntry entry{};
            CopyField(entry.expiration, expiration);
            entry.daysToExpiration = days;
            CopyField(entry.expirationType, type.substr(0, 1));
            entry.strike = GetDoubleVal(strike->GetText("strike-price"), 0);
            // Only the exact text "true" marks a standard option.
            CopyField(entry.standard, strike->GetText("standard-option") == "true" ? "ST" : "NS");
            for (const char* side : {"call", "put"}) {
                const std::string symbol = strike->GetText(side);
                if (symbol.empty()) {
                    continue;
                }
                CopyField(entry.symbol, symbol);
                CopyField(entry.kind, std::strcmp(side, "call") == 0 ? "C" : "P");
                entries.push_back(entry);
            }
        }
    }
    return entries;
}

// When the result is not OK, there is no list, there is no first quote, or that quote has an
// error, the DailyQuote comes back as default-constructed.
DailyQuote ReadDailyQuote(TXMLThing& root) {
    DailyQuote quote;
    if (root.GetText("result") != "OK") {
        return quote;
    }
    TXMLThing* list = root.Find("quote-list");
    TXMLThing* element = list != nullptr ? list->Find("quote", 0, false) : nullptr;
    if (element == nullptr || !element->GetText("error").empty()) {
        return quote;
    }
    for (std::size_t i = 0; i < element->ChildCount(); ++i) {
        TXMLThing& child = element->Child(i);
        const std::string name = LowerCase(child.Name());
        const std::string& text = child.Text();
        // Read as doubles: a price of 100,000 or more keeps its cents.
        if (name == "last") {
            // The reply's "last" price becomes the day's close.
            quote.close = Real(text);
        } else if (name == "open") {
            quote.open = Real(text);
        } else if (name == "high") {
            quote.high = Real(text);
        } else if (name == "low") {
            quote.low = Real(text);
        } else if (name == "volume") {
            // An unreadable volume becomes 0 here, where ReadSnapshotQuote throws instead.
            quote.volume = ParseWholeNumber(text).value_or(0);
        } else if (name == "last-trade-date") {
            // Only the day is kept; any time in the text is dropped.
            quote.date = DayOfText(text);
        }
    }
    return quote;
}

std::string ReplyError(TXMLThing& root) {
    if (root.GetText("result") == "OK") {
        return {};
    }
    // The error text may itself be empty when the reply has no "error" element.
    return root.GetText("error");
}

}  // namespace drv
