#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "marketdata/PriceWalk.h"
#include "testing/stockbroker/StandInTexts.h"
#include "testing/stockbroker/StockBrokerPayloads.h"
#include "testing/stockbroker/StockBrokerStandIn.h"

namespace testing_support {

namespace {

// Session bounds in minutes after midnight: 570 for the open and 960 for the close. They go into
// the walk's profile and are used to stamp live quotes.
constexpr int32_t kOpenMinute = 9 * 60 + 30;  // Eastern
constexpr int32_t kCloseMinute = 16 * 60;

// Mondays to Fridays; holidays are not kept.
bool TradingDay(int32_t day) {
    // Day 0 maps to 4 (Thursday), day 2 to 6 (Saturday) and day 3 to 0 (Sunday); the second modulo
    // keeps days before the epoch in the range 0 to 6.
    const int weekday = ((day + 4) % 7 + 7) % 7;  // 0 Sunday; 1970-01-01 was a Thursday
    return weekday != 0 && weekday != 6;
}

// Whole days since the Unix epoch by the system clock in UTC, rounded down, so until midnight UTC
// this is still the earlier day.
int32_t Today() {
    using namespace std::chrono;
    return static_cast<int32_t>(floor<days>(system_clock::now()).time_since_epoch().count());
}

// Parses an eight-digit year-month-day string into days since the Unix epoch. Any other length,
// any non-digit, or a date the calendar rejects, such as month 13 or day 31 of a 30-day month,
// gives nullopt.
std::optional<int32_t> DayOf(const std::string& yyyymmdd) {
    if (yyyymmdd.size() != 8 || !std::all_of(yyyymmdd.begin(), yyyymmdd.end(), ::isdigit)) {
        return std::nullopt;
    }
    using namespace std::chrono;
    const year_month_day date{year{std::stoi(yyyymmdd.substr(0, 4))},
                              month{static_cast<unsigned>(std::stoi(yyyymmdd.substr(4, 2)))},
                              day{static_cast<unsigned>(std::stoi(yyyymmdd.substr(6, 2)))}};
    if (!date.ok()) {
        return std::nullopt;
    }
    return static_cast<int32_t>(sys_days{date}.time_since_epoch().count());
}

// Hours to add to an Eastern time to get UTC: 4 from the second Sunday of March up to the first
// Sunday of November, and 5 otherwise. The comparison is by whole days, so each switch day already
// takes the new offset.
int EasternOffsetHours(int32_t day) {
    using namespace std::chrono;
    const sys_days date{days{day}};
    const year y = year_month_day{date}.year();
    return date >= sys_days{y / March / Sunday[2]} && date < sys_days{y / November / Sunday[1]} ? 4 : 5;
}

// One bar of the stand-in's history, from the simulated market.
struct Bar {
    // Days since the Unix epoch.
    int32_t day = 0;
    int32_t minute = 0;  // Eastern minute of the day at the bar's start
    // Already scaled and rounded to cents by SymbolWalk::Cents.
    double open = 0, high = 0, low = 0, close = 0;
    int64_t volume = 0;
};

// The latest trading day up to today.
int32_t LastTradingDay() {
    // Steps back from today past Saturdays and Sundays; holidays still count as trading days.
    int32_t day = Today();
    while (!TradingDay(day)) {
        --day;
    }
    return day;
}

// Midnight of the day, found by adding whole days to the OleDate value of the Unix epoch.
plat::OleDate DateOf(int32_t day) {
    return plat::OleDate(plat::OleDate::kUnixEpoch + day);
}

// 16:00 on that day, the close at which the walk's daily figures are taken.
plat::OleDate CloseOf(int32_t day) {
    return DateOf(day) + plat::OleDateSpan(0, 16, 0, 0);
}

// A seeded walk of the symbol, with its sessions from 9:30 to 16:00 Eastern,
// and the scale that puts the close of the trading day `anchor` at the
// symbol's last price, where its quotes stand.
struct SymbolWalk {
    marketdata::PriceWalk walk;
    // Ratio applied to every walk price so that the anchor day's close lands on the symbol's last
    // price.
    double scale = 1.0;

    // Scales first and then rounds to cents: with scale 1.25, a walk price of 40.2 becomes 50.25.
    double Cents(double price) const { return std::round(price * scale * 100.0) / 100.0; }
};

// Builds the profile from the symbol, falling back to 100.0 for a non-positive last price and to
// one million for a non-positive volume. The scale is then startPrice divided by the walk's close
// on the anchor day, so a last price of 50 and a walk close of 40 give 1.25.
SymbolWalk WalkOf(const StockBrokerSymbol& symbol, int32_t anchor) {
    marketdata::WalkProfile profile;
    profile.name = symbol.symbol;
    profile.startPrice = symbol.last > 0 ? symbol.last : 100.0;
    profile.dailyVolatility = 0.015;
    profile.sessionOpenMinutes = kOpenMinute;
    profile.sessionCloseMinutes = kCloseMinute;
    profile.dailyVolume = symbol.volume > 0 ? static_cast<double>(symbol.volume) : 1'000'000.0;
    const marketdata::PriceWalk walk(profile, 1);
    const double closing = walk.DayUpTo(CloseOf(anchor)).close;
    return {walk, profile.startPrice / closing};
}

// The one-minute bars of the trading days from `first` to `last` (days since
// 1970-01-01), the latest trading day closing at the symbol's last price.
std::vector<Bar> MinuteBars(const StockBrokerSymbol& symbol, int32_t first, int32_t last) {
    // The scale is always anchored on the latest trading day, whatever range is asked for, so
    // every history ends at the listed last price.
    const SymbolWalk scaled = WalkOf(symbol, LastTradingDay());
    std::vector<Bar> bars;
    // The end bound is the midnight after `last`, so the last day's session is included.
    for (const marketdata::WalkBar& minute : scaled.walk.IntradayBars(DateOf(first), DateOf(last + 1), 1)) {
        Bar bar;
        // Whole days between the bar's time and the epoch; floor drops the time of day.
        bar.day = static_cast<int32_t>(std::floor(minute.time.Raw() - plat::OleDate::kUnixEpoch));
        bar.minute = minute.time.GetHour() * 60 + minute.time.GetMinute();
        bar.open = scaled.Cents(minute.open);
        bar.high = scaled.Cents(minute.high);
        bar.low = scaled.Cents(minute.low);
        bar.close = scaled.Cents(minute.close);
        bar.volume = minute.volume;
        bars.push_back(bar);
    }
    return bars;
}

// Bars merged into groups; key gives the group of a bar.
template <typename Key>
std::vector<Bar> Merged(const std::vector<Bar>& bars, Key key) {
    // Bars must arrive in time order with each group contiguous; a key that returns to an earlier
    // group starts a new output bar.
    std::vector<Bar> out;
    int64_t current = 0;
    for (const Bar& bar : bars) {
        const int64_t group = key(bar);
        // The first bar of a group supplies the day, minute and open. The initial 0 in current is
        // never compared, because of the empty check.
        if (out.empty() || group != current) {
            out.push_back(bar);
            current = group;
            continue;
        }
        Bar& merged = out.back();
        merged.high = std::max(merged.high, bar.high);
        merged.low = std::min(merged.low, bar.low);
        merged.close = bar.close;
        merged.volume += bar.volume;
    }
    return out;
}

// Two decimals with printf rounding, used for the XML fields and the streamed text.
std::string Price(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// Wraps an XML body with the declaration in a 200 text/xml response; callers report failures
// inside the body, not through the status.
StandInResponse DeclaredXml(std::string body) {
    return {
        200, {{"Content-Type", "text/xml"}}, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + std::move(body)};
}

// Case-insensitive lookup: it upper-cases its own copy of the name, then copies the matching
// symbol out inside WithState, so callers work on a snapshot.
std::optional<StockBrokerSymbol> FindSymbol(StockBrokerStandIn& standIn, std::string symbol) {
    std::transform(symbol.begin(), symbol.end(), symbol.begin(), ::toupper);
    return standIn.WithState([&](StockBrokerState& state) -> std::optional<StockBrokerSymbol> {
        const auto found = state.symbols.find(symbol);
        if (found == state.symbols.end()) {
            return std::nullopt;
        }
        return found->second;
    });
}

// The binary PriceHistory reply of the bars asked for.
StandInResponse PriceHistory(StockBrokerStandIn& standIn, const StockBrokerCall& call) {
    const std::string symbolText = call.Value("requestvalue");
    const auto symbol = FindSymbol(standIn, symbolText);
    const auto start = DayOf(call.Value("startdate"));
    const auto end = DayOf(call.Value("enddate"));
    StandInResponse response{200, {{"Content-Type", "application/octet-stream"}}, {}};
    // An unknown symbol wins the message; only a known symbol with a bad date gets "Invalid date".
    if (!symbol || !start || !end) {
        response.body = PriceHistoryErrorReply(symbolText, symbol ? "Invalid date" : "Invalid symbol");
        return response;
    }
    // A range reaching far back (the program asks from 1970) gets its latest
    // 400 days, never its first, and nothing after today.
    const int32_t last = std::min(*end, Today());
    // An end after today is cut to today, and a start further back than last minus 399 is raised
    // to it, so at most 400 calendar days of bars are built.
    const std::vector<Bar> bars = MinuteBars(*symbol, std::max(*start, last - 399), last);
    const std::string kind = call.Value("intervaltype");
    // A missing or zero duration reads as 0 from atoi and is raised to 1, which keeps the division
    // in the key below defined.
    const int duration = std::max(1, std::atoi(call.Value("intervalduration").c_str()));
    std::vector<WireBar> wire;
    if (kind == "MINUTE") {
        // With duration 5, minutes 570 to 574 share the key day*1440+114 and minute 575 starts
        // 115; the merged bar keeps its first bar's minute, 570.
        for (const Bar& bar :
             Merged(bars, [&](const Bar& b) { return int64_t{b.day} * 1440 + b.minute / duration; })) {
            // Turns the Eastern minute into seconds since the epoch in UTC by adding the day's
            // offset: minute 570 at offset 4 gives 34200 + 14400 = 48600 seconds into the day. The
            // result is then sent in milliseconds.
            const int64_t seconds =
                int64_t{bar.day} * 86400 + (bar.minute * 60) + EasternOffsetHours(bar.day) * 3600;
            // The wire order is close, high, low, open, with volume divided by 100.
            wire.push_back({static_cast<float>(bar.close), static_cast<float>(bar.high),
                            static_cast<float>(bar.low), static_cast<float>(bar.open),
                            static_cast<float>(bar.volume) / 100.0f, seconds * 1000});
        }
    } else {
        const auto groupOf = [&](const Bar& b) -> int64_t {
            using namespace std::chrono;
            const sys_days date{days{b.day}};
            // Day 4, a Monday, gives (4+3)/7 = 1, while day 3, a Sunday, still gives 0, so weekly
            // groups break between Sunday and Monday.
            if (kind == "WEEKLY") {
                return (b.day + 3) / 7;  // weeks from Monday
            }
            if (kind == "MONTHLY") {
                const year_month_day ymd{date};
                // Year times 12 plus month gives each calendar month its own key.
                return static_cast<int>(ymd.year()) * 12 +
                       static_cast<int64_t>(static_cast<unsigned>(ymd.month()));
            }
            // DAILY and any other kind fall back to one group per day.
            return b.day;
        };
        for (const Bar& bar : Merged(bars, groupOf)) {
            // Non-minute bars are stamped at midnight UTC of their day, in milliseconds.
            wire.push_back({static_cast<float>(bar.close), static_cast<float>(bar.high),
                            static_cast<float>(bar.low), static_cast<float>(bar.open),
                            static_cast<float>(bar.volume) / 100.0f, int64_t{bar.day} * 86'400'000});
        }
    }
    response.body = PriceHistoryReply(symbol->symbol, wire);
    return response;
}

// The streamed history of the last N trading days, one-minute records.
std::string StreamedHistory(StockBrokerStandIn& standIn, const StockBrokerStreamItem& item) {
    // Only the first symbol entry is read, and its text before the first comma is the symbol.
    const std::string parameters = item.symbols.empty() ? std::string() : item.symbols.front();
    const std::string symbolText = parameters.substr(0, parameters.find(','));
    // The reply id depends on the service: one for INDEX_CHART, one for NYSE_CHART, and a third
    // for anything else, NASDAQ_CHART included.
    const std::string sid = item.service == "INDEX_CHART" ? "82" : item.service == "NYSE_CHART" ? "83" : "85";
    const auto symbol = FindSymbol(standIn, symbolText);
    if (!symbol) {
        // An unknown symbol gets an empty history with code 3.
        return StreamedHistoryReply(symbolText, "", 3, sid);
    }
    // "SYM,0,610,3d,1m": the days before "d".
    int daysWanted = 3;
    // For "SYM,0,610,3d,1m", d is at the "d," after the 3 and comma is the comma just before it,
    // so the text between is "3". Without a "d," the count stays at 3, and a non-numeric count
    // reads as 0 and is raised to 1.
    const std::size_t d = parameters.rfind("d,");
    const std::size_t comma = parameters.rfind(',', d == std::string::npos ? 0 : d);
    if (d != std::string::npos && comma != std::string::npos) {
        daysWanted = std::max(1, std::atoi(parameters.substr(comma + 1, d - comma - 1).c_str()));
    }
    std::vector<int32_t> days;
    // Walks back from today, keeping trading days and inserting each one at the front, so days
    // ends up oldest first; today counts when it is a weekday.
    for (int32_t day = Today(); static_cast<int>(days.size()) < daysWanted; --day) {
        if (TradingDay(day)) {
            days.insert(days.begin(), day);
        }
    }
    std::vector<StreamedBar> records;
    for (const Bar& bar : MinuteBars(*symbol, days.front(), days.back())) {
        // The first field is bar.minute minus 480, so minute 570 becomes 90; prices go as
        // two-decimal text.
        records.push_back({(bar.minute * 60 - 28'800) / 60, Price(bar.open), Price(bar.high), Price(bar.low),
                           Price(bar.close), bar.volume, bar.day});
    }
    return StreamedHistoryReply(symbol->symbol, StreamedHistoryText(records), 0, sid);
}

std::string NewsHistory(StockBrokerStandIn& standIn, const StockBrokerStreamItem& item) {
    const std::string parameters = item.symbols.empty() ? std::string() : item.symbols.front();
    // News parameters separate the symbol with ';' rather than ','.
    const std::string symbolText = parameters.substr(0, parameters.find(';'));
    const auto symbol = FindSymbol(standIn, symbolText);
    if (!symbol) {
        return "News is not available at this time";
    }
    // A fixed pair of headlines built from the symbol's description, the same for every request.
    const std::vector<std::string> items = {
        symbol->symbol, symbol->description + "+reports+results",  "1765700000000", "Wire",
        symbol->symbol, symbol->description + "+opens+new+office", "1765703600000", "Wire",
        symbol->symbol};
    return NewsHistoryReply(symbol->symbol, NewsItems(items));
}

// The last trade was at the close of the latest trading day, as the history has it.
std::string LastTradeDate() {
    using namespace std::chrono;
    // Gives the latest trading day with a fixed time of 15:59:59, one second before the close the
    // history ends at.
    const year_month_day date{sys_days{days{LastTradingDay()}}};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u 15:59:59 EST", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

std::string QuoteElement(const StockBrokerSymbol& s) {
    // Year high and low are derived as 1.2 times the day's high and 0.8 times its low, and change
    // is last minus the previous close.
    return "<quote><error></error><symbol>" + s.symbol + "</symbol><description>" +
           StockBrokerStandIn::XmlEscape(s.description) + "</description><bid>" + Price(s.bid) +
           "</bid><ask>" + Price(s.ask) + "</ask><bid-ask-size>" + std::to_string(s.bidSize) + "X" +
           std::to_string(s.askSize) + "</bid-ask-size><last>" + Price(s.last) + "</last><last-trade-size>" +
           std::to_string(s.lastSize) + "</last-trade-size><last-trade-date>" + LastTradeDate() +
           "</last-trade-date><open>" + Price(s.open) + "</open><high>" + Price(s.high) + "</high><low>" +
           Price(s.low) + "</low><close>" + Price(s.previousClose) + "</close><volume>" +
           std::to_string(s.volume) + "</volume><year-high>" + Price(s.high * 1.2) +
           "</year-high><year-low>" + Price(s.low * 0.8) + "</year-low><change>" +
           Price(s.last - s.previousClose) + "</change><exchange>" + std::string(1, s.exchange) +
           "</exchange></quote>";
}

StandInResponse Quotes(StockBrokerStandIn& standIn, const StockBrokerCall& call) {
    std::string list;
    std::string symbols = call.Value("symbol");
    std::size_t start = 0;
    // Splits the list on commas. The loop runs while start is at most the size, so a last item
    // without a trailing comma is still read, and it ends once start passes the size. "A,,B"
    // yields A and B, with the empty middle piece skipped.
    while (start <= symbols.size()) {
        const std::size_t end = std::min(symbols.find(',', start), symbols.size());
        const std::string symbolText = symbols.substr(start, end - start);
        start = end + 1;
        if (symbolText.empty()) {
            continue;
        }
        const auto symbol = FindSymbol(standIn, symbolText);
        // An unknown name still gets a quote element holding an error and the escaped name, so the
        // list keeps one entry per name asked.
        list += symbol ? QuoteElement(*symbol)
                       : "<quote><error>Invalid symbol</error><symbol>" +
                             StockBrokerStandIn::XmlEscape(Upper(symbolText)) + "</symbol></quote>";
    }
    return DeclaredXml("<drvk><result>OK</result><quote-list>" + list + "</quote-list></drvk>");
}

StandInResponse OptionChain(StockBrokerStandIn& standIn, const StockBrokerCall& call) {
    const std::string symbolText = call.Value("symbol");
    const auto symbol = FindSymbol(standIn, symbolText);
    if (!symbol) {
        return DeclaredXml("<drvk><result>FAIL</result><error>Invalid symbol " +
                           StockBrokerStandIn::XmlEscape(symbolText) + "</error></drvk>");
    }
    // Strikes are centred on the last price rounded to the nearest 5: a last price of 123.40 gives
    // 125 and strikes from 115 to 135.
    const double center = std::round(symbol->last / 5.0) * 5.0;
    std::string dates;
    const struct {
        const char* date;
        const char* type;
        int days;
        const char* monthCall;
        const char* monthPut;
    } expirations[] = {{"2026-12-18", "R", 4, "L", "X"}, {"2027-01-15", "R", 32, "A", "M"}};
    for (const auto& expiration : expirations) {
        dates += "<option-date><date>" + std::string(expiration.date) + "</date><expiration-type>" +
                 expiration.type + "</expiration-type><days-to-expiration>" +
                 std::to_string(expiration.days) + "</days-to-expiration>";
        // Five strikes per expiration, with code letters A to E following i + 2.
        for (int i = -2; i <= 2; ++i) {
            const double strike = center + 5.0 * i;
            const std::string code = std::string(1, static_cast<char>('A' + i + 2));
            dates += "<option-strike><strike-price>" + Price(strike) + "</strike-price><standard-option>" +
                     (i == 2 ? "false" : "true") + "</standard-option>";
            // An option's name is the first three characters of the symbol, then the expiration's
            // call or put letter, then the strike code.
            dates += "<call>" + symbol->symbol.substr(0, 3) + expiration.monthCall + code + "</call>";
            // The highest strike carries no put.
            dates += i == 2 ? std::string("<put></put>")
                            : "<put>" + symbol->symbol.substr(0, 3) + expiration.monthPut + code + "</put>";
            dates += "</option-strike>";
        }
        dates += "</option-date>";
    }
    return DeclaredXml("<drvk><result>OK</result><option-chain-results><symbol>" + symbol->symbol +
                       "</symbol>" + dates + "</option-chain-results></drvk>");
}

// ---- live prices ----

double RoundCents(double price) {
    return std::round(price * 100.0) / 100.0;
}

// One book level: participant id, price, and size in shares.
struct LiveLevel {
    std::string id;
    double price = 0;
    int size = 0;
};

// One symbol's live prices: the walk's sessions after the day its history
// ends on, one minute of them a round. Each session goes on from the price
// reached, its opening gap left out, so the prices start at the close the
// history ends at and never leap at an opening.
class LiveSymbol {
public:
    // Takes the anchor day's scaled walk figures as the starting quote and seeds the random sizes
    // from a hash of the symbol. The session list starts empty, so the first StepFor loads the day
    // after the anchor.
    LiveSymbol(const StockBrokerSymbol& symbol, int32_t anchor)
        : m_walk(WalkOf(symbol, anchor)),
          m_name(symbol.description),
          m_exchange(symbol.exchange),
          m_day(anchor),
          m_random(static_cast<std::uint32_t>(std::hash<std::string>{}(symbol.symbol))) {
        const marketdata::WalkBar day = m_walk.walk.DayUpTo(CloseOf(anchor));
        m_open = m_walk.Cents(day.open);
        m_high = m_walk.Cents(day.high);
        m_low = m_walk.Cents(day.low);
        m_last = m_walk.Cents(day.close);
        m_volume = day.volume;
        m_previousClose = m_walk.Cents(m_walk.walk.PreviousClose(CloseOf(anchor)));
        Rebook();
    }

    // Moves the quote and the book to the next minute, once a round.
    void StepFor(int64_t round) {
        // Several subscriptions to one symbol in the same round move it only once.
        if (round == m_round) {
            return;
        }
        m_round = round;
        // When the session being played runs out, moves to the next day with bars, trying up to
        // seven days. If none has bars, the quote stays as it is for this round.
        if (m_at >= m_session.size()) {
            m_session.clear();
            m_at = 0;
            for (int tries = 0; tries < 7 && m_session.empty(); ++tries) {
                ++m_day;
                m_session = m_walk.walk.IntradayBars(DateOf(m_day), DateOf(m_day + 1), 1);
            }
            if (m_session.empty()) {
                return;
            }
            // The factor maps the new session's first open onto the current last price. A last
            // price of 50 and an open of 48 give about 1.0417, so the session carries on without
            // an opening gap.
            m_factor = m_last / m_session.front().open;
        }
        const marketdata::WalkBar& minute = m_session[m_at++];
        // The price is held at 0.02 or more, which keeps the bid at one cent or more.
        m_last = std::max(0.02, RoundCents(minute.close * m_factor));
        m_high = std::max(m_high, m_last);
        m_low = std::min(m_low, m_last);
        m_volume += minute.volume;
        // Trade size is 100 to 1000 in steps of 100.
        m_lastSize = 100 * Draw(1, 10);
        // Rebooks after m_at has moved, so the participants rotate each minute.
        Rebook();
    }

    // The level-1 message with the fields asked for (all when none are named); `stamp` is the
    // trade's Eastern time in seconds since 1970.
    std::string QuotePayload(const std::string& symbolText, const std::set<int>& wanted,
                             int64_t stamp) const {
        // An empty set takes every field.
        const auto want = [&](int field) { return wanted.empty() || wanted.contains(field); };
        // Splits the stamp into whole days and seconds of the day.
        const auto date = static_cast<int32_t>(stamp / 86400);
        const auto time = static_cast<int32_t>(stamp % 86400);
        FieldPayload payload;
        const auto real = [&](uint8_t field, double value) {
            if (want(field)) {
                payload.Real(field, static_cast<float>(value));
            }
        };
        const auto whole = [&](uint8_t field, int32_t value) {
            if (want(field)) {
                payload.Int(field, value);
            }
        };
        const auto letter = [&](uint8_t field, char value) {
            if (want(field)) {
                payload.Char(field, value);
            }
        };
        // The symbol text is always written, whatever fields are wanted.
        payload.Text(0, symbolText);
        real(1, Bid());
        real(2, Ask());
        real(3, m_last);
        whole(4, m_bids.front().size / 100);  // the quote's sizes are in round lots
        whole(5, m_asks.front().size / 100);
        letter(6, m_exchange);
        letter(7, m_exchange);
        if (want(8)) {
            // Volume is 64-bit, so it goes through Int64 rather than the 32-bit whole helper.
            payload.Int64(8, m_volume);
        }
        whole(9, m_lastSize);
        whole(10, time);
        whole(11, time);
        real(12, m_high);
        real(13, m_low);
        real(15, m_previousClose);
        letter(16, m_exchange);
        whole(22, date);
        whole(23, date);
        if (want(25)) {
            payload.Text(25, m_name);
        }
        whole(27, 2);  // decimals
        real(28, m_open);
        real(29, m_last - m_previousClose);
        return payload.End();
    }

    // An exchange's book: bids first, as a zlib token text.
    std::string BookPayload(const std::string& symbolText, bool withIds) const {
        // Each level becomes id, two-decimal price and size text, and withIds is passed on to
        // BookText.
        const auto side = [](const std::vector<LiveLevel>& levels) {
            std::vector<BookLevel> out;
            for (const LiveLevel& level : levels) {
                out.push_back({level.id, Price(level.price), std::to_string(level.size)});
            }
            return out;
        };
        return FieldPayload()
            .Text(0, symbolText)
            .Block(2, ZlibCompress(BookText(side(m_bids), side(m_asks), withIds)))
            .End();
    }

    // The TotalView book: a side per field, one participant a level.
    std::string TotalViewPayload(const std::string& symbolText) const {
        const auto side = [](const std::vector<LiveLevel>& levels) {
            std::vector<TotalViewLevel> out;
            for (const LiveLevel& level : levels) {
                // Each price level lists one participant with its size and "0".
                out.push_back({Price(level.price), {{level.id, std::to_string(level.size), "0"}}});
            }
            return TotalViewSide(out);
        };
        return FieldPayload().Text(0, symbolText).Block(2, side(m_bids)).Block(3, side(m_asks)).End();
    }

private:
    // Five levels a side a cent apart from the quote, in round lots.
    void Rebook() {
        // Participant ids rotate with m_at, and asks start two places after bids: at m_at 0 the
        // bids begin with NSDQ and the asks with BATS.
        static constexpr const char* kParticipants[] = {"NSDQ", "ARCA", "BATS", "EDGX", "NYSE"};
        m_bids.clear();
        m_asks.clear();
        for (std::size_t i = 0; i < 5; ++i) {
            const double step = 0.01 * static_cast<double>(i);
            // Each level draws two sizes of 100 to 3000 in round lots; the order of the draws
            // fixes the sequence a given seed produces.
            m_bids.push_back({kParticipants[(m_at + i) % 5], RoundCents(Bid() - step), 100 * Draw(1, 30)});
            m_asks.push_back(
                {kParticipants[(m_at + i + 2) % 5], RoundCents(Ask() + step), 100 * Draw(1, 30)});
        }
    }

    // Bid and ask sit one cent either side of the last price, so the spread is two cents.
    double Bid() const { return RoundCents(m_last - 0.01); }
    double Ask() const { return RoundCents(m_last + 0.01); }
    int Draw(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

    SymbolWalk m_walk;
    std::string m_name;
    char m_exchange;
    int32_t m_day;  // whose session is playing
    // The minute bars of the day being played, in unscaled walk prices.
    std::vector<marketdata::WalkBar> m_session;
    // Index of the next minute to play.
    std::size_t m_at = 0;
    double m_factor = 1.0;  // from the walk's prices to the played ones
    // The last round stepped. It is 0 before any step, and LiveMarket's rounds start at 1, so the
    // first StepFor always moves.
    int64_t m_round = 0;
    double m_open = 0, m_high = 0, m_low = 0, m_last = 0, m_previousClose = 0;
    int64_t m_volume = 0;
    int32_t m_lastSize = 100;
    std::vector<LiveLevel> m_bids;
    std::vector<LiveLevel> m_asks;
    std::minstd_rand m_random;
};

// The name is matched against the item's service, sid tags the frames, and withIds is passed to
// BookPayload.
struct BookService {
    const char* name;
    uint16_t sid;
    bool withIds;
};
constexpr BookService kBookServices[] = {
    {"NYSE_BOOK", 81, true}, {"ADAP_ARCA", 64, true}, {"ADAP_ISLAND", 60, false}};

// "0+1+2": the field numbers an item asks for.
std::set<int> FieldsOf(const std::string& fields) {
    // "0+1+x+3" gives {0, 1, 3}. Empty or entirely invalid text gives an empty set, which
    // QuotePayload reads as every field.
    std::set<int> numbers;
    std::size_t at = 0;
    while (at < fields.size()) {
        const std::size_t end = std::min(fields.find('+', at), fields.size());
        const std::string number = fields.substr(at, end - at);
        if (!number.empty() && std::all_of(number.begin(), number.end(), ::isdigit)) {
            numbers.insert(std::atoi(number.c_str()));
        }
        at = end + 1;
    }
    return numbers;
}

// The live prices of the symbols the streams subscribe, a round at a time.
class LiveMarket {
public:
    // The anchor is fixed at construction, so a run that crosses midnight keeps stamping from the
    // same day.
    explicit LiveMarket(StockBrokerStandIn& standIn) : m_standIn(standIn), m_anchor(LastTradingDay()) {}

    // The frames of one round for a stream's items. The quotes are stamped `elapsed` seconds
    // after the close the history ends at, so that a chart's new bars follow its last one.
    std::vector<std::string> Round(const std::vector<StockBrokerStreamItem>& items, int64_t elapsed) {
        // Incremented first, so the first round is 1 and differs from a new LiveSymbol's round 0.
        ++m_round;
        // An elapsed of 90 seconds stamps the anchor day at 16:01:30, in seconds since the epoch.
        const int64_t stamp = int64_t{m_anchor} * 86400 + kCloseMinute * 60 + elapsed;
        std::vector<std::string> frames;
        for (const StockBrokerStreamItem& item : items) {
            // Only subscription items produce frames.
            if (item.command != "SUBS") {
                continue;
            }
            const std::set<int> wanted = FieldsOf(item.fields);
            const auto book = std::find_if(std::begin(kBookServices), std::end(kBookServices),
                                           [&](const BookService& s) { return item.service == s.name; });
            for (const std::string& symbol : item.symbols) {
                if (item.service == "QUOTE") {
                    if (const LiveSymbol* live = Current(symbol)) {
                        frames.push_back(StreamFrame(1, live->QuotePayload(symbol, wanted, stamp)));
                    }
                } else if (item.service == "TOTAL_VIEW") {
                    // "MSFT>L2", "MSFT>TV": the book keeps the name it was asked by.
                    const std::size_t marker = symbol.rfind('>');
                    // The name must be a non-empty symbol, then '>', then exactly two characters.
                    // "MSFT>TV" has its marker at 4 and a size of 7, so its prices come from MSFT.
                    const LiveSymbol* live =
                        marker != std::string::npos && marker + 3 == symbol.size() && marker > 0
                            ? Current(symbol.substr(0, marker))
                            : nullptr;
                    if (live) {
                        frames.push_back(StreamFrame(87, live->TotalViewPayload(symbol)));
                    }
                } else if (book != std::end(kBookServices)) {
                    if (const LiveSymbol* live = Current(symbol)) {
                        frames.push_back(StreamFrame(book->sid, live->BookPayload(symbol, book->withIds)));
                    }
                }
            }
        }
        return frames;
    }

private:
    // The symbol's prices of this round; null for a symbol the broker does not list.
    LiveSymbol* Current(const std::string& symbol) {
        // Cached by upper-cased name. A LiveSymbol is built from the broker's symbol on first
        // request and keeps its own prices afterwards, so later changes to that symbol don't reach
        // it.
        const std::string key = Upper(symbol);
        auto found = m_symbols.find(key);
        if (found == m_symbols.end()) {
            const auto known = FindSymbol(m_standIn, key);
            if (!known) {
                return nullptr;
            }
            found = m_symbols.emplace(key, LiveSymbol(*known, m_anchor)).first;
        }
        found->second.StepFor(m_round);
        // std::map keeps element addresses stable, so the pointer stays valid while the market
        // lives.
        return &found->second;
    }

    StockBrokerStandIn& m_standIn;
    const int32_t m_anchor;  // the day the history ends on
    std::map<std::string, LiveSymbol> m_symbols;
    int64_t m_round = 0;
};

}  // namespace

// Market data: price history, quotes, option chains and the streamed one-shot answers; streamed
// frames are written by the tests through StreamWrite (StockBrokerPayloads.h builds them), or by
// the live prices once they are turned on.
void StockBrokerStandIn::AddMarketDataRoutes() {
    Service("GET", "PriceHistory", [this](const StockBrokerCall& call) { return PriceHistory(*this, call); });
    Service("GET", "Quote", [this](const StockBrokerCall& call) { return Quotes(*this, call); });
    Service("GET", "OptionChain", [this](const StockBrokerCall& call) { return OptionChain(*this, call); });
    // The three chart services share StreamedHistory, which picks its reply id from the item's
    // service.
    for (const char* service : {"INDEX_CHART", "NYSE_CHART", "NASDAQ_CHART"}) {
        StreamGet(service, [this](const StockBrokerStreamRequest&, const StockBrokerStreamItem& item) {
            return StreamedHistory(*this, item);
        });
    }
    StreamGet("NEWS", [this](const StockBrokerStreamRequest&, const StockBrokerStreamItem& item) {
        return NewsHistory(*this, item);
    });
}

void StockBrokerStandIn::RunLivePrices(std::chrono::milliseconds period) {
    // One market serves the whole run, so each symbol's prices carry on across rounds.
    LiveMarket market(*this);
    const auto started = std::chrono::steady_clock::now();
    do {
        std::vector<StockBrokerStreamItem> items;
        // Only the newest stream gets frames, and NewestStream fills items with its subscriptions.
        if (const std::shared_ptr<OpenStream> stream = NewestStream(items)) {
            const auto elapsed =
                std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started);
            for (const std::string& frame : market.Round(items, elapsed.count())) {
                // A failed write drops the rest of this round's frames. The loop goes on while
                // LiveWait returns true, and the do-while always runs at least one round.
                if (!WriteTo(*stream, frame)) {
                    break;
                }
            }
        }
    } while (LiveWait(period));
}

}  // namespace testing_support
