#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>

#include "marketdata/PriceWalk.h"
#include "testing/stockbroker/StockBrokerPayloads.h"
#include "testing/stockbroker/StockBrokerStandIn.h"

namespace testing_support {

namespace {

constexpr int32_t kOpenMinute = 9 * 60 + 30;  // Eastern
constexpr int32_t kCloseMinute = 16 * 60;

// Mondays to Fridays; holidays are not kept.
bool TradingDay(int32_t day) {
    const int weekday = ((day + 4) % 7 + 7) % 7;  // 0 Sunday; 1970-01-01 was a Thursday
    return weekday != 0 && weekday != 6;
}

int32_t Today() {
    using namespace std::chrono;
    return static_cast<int32_t>(floor<days>(system_clock::now()).time_since_epoch().count());
}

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

int EasternOffsetHours(int32_t day) {
    using namespace std::chrono;
    const sys_days date{days{day}};
    const year y = year_month_day{date}.year();
    return date >= sys_days{y / March / Sunday[2]} && date < sys_days{y / November / Sunday[1]} ? 4 : 5;
}

// One bar of the stand-in's history, from the simulated market.
struct Bar {
    int32_t day = 0;
    int32_t minute = 0;  // Eastern minute of the day at the bar's start
    double open = 0, high = 0, low = 0, close = 0;
    int64_t volume = 0;
};

// The latest trading day up to today.
int32_t LastTradingDay() {
    int32_t day = Today();
    while (!TradingDay(day)) {
        --day;
    }
    return day;
}

// The one-minute bars of the trading days from `first` to `last` (days since
// 1970-01-01): a seeded walk of the symbol, with its sessions from 9:30 to
// 16:00 Eastern, scaled so that the latest trading day closes at the
// symbol's last price, where its quotes stand.
std::vector<Bar> MinuteBars(const StockBrokerSymbol& symbol, int32_t first, int32_t last) {
    marketdata::WalkProfile profile;
    profile.name = symbol.symbol;
    profile.startPrice = symbol.last > 0 ? symbol.last : 100.0;
    profile.dailyVolatility = 0.015;
    profile.sessionOpenMinutes = kOpenMinute;
    profile.sessionCloseMinutes = kCloseMinute;
    profile.dailyVolume = symbol.volume > 0 ? static_cast<double>(symbol.volume) : 1'000'000.0;
    const marketdata::PriceWalk walk(profile, 1);
    const auto date = [](int32_t day) { return plat::OleDate(plat::OleDate::kUnixEpoch + day); };
    const double closing = walk.DayUpTo(date(LastTradingDay()) + plat::OleDateSpan(0, 16, 0, 0)).close;
    const double scale = profile.startPrice / closing;
    const auto cents = [scale](double price) { return std::round(price * scale * 100.0) / 100.0; };
    std::vector<Bar> bars;
    for (const marketdata::WalkBar& minute : walk.IntradayBars(date(first), date(last + 1), 1)) {
        Bar bar;
        bar.day = static_cast<int32_t>(std::floor(minute.time.Raw() - plat::OleDate::kUnixEpoch));
        bar.minute = minute.time.GetHour() * 60 + minute.time.GetMinute();
        bar.open = cents(minute.open);
        bar.high = cents(minute.high);
        bar.low = cents(minute.low);
        bar.close = cents(minute.close);
        bar.volume = minute.volume;
        bars.push_back(bar);
    }
    return bars;
}

// Bars merged into groups; key gives the group of a bar.
template <typename Key>
std::vector<Bar> Merged(const std::vector<Bar>& bars, Key key) {
    std::vector<Bar> out;
    int64_t current = 0;
    for (const Bar& bar : bars) {
        const int64_t group = key(bar);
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

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), ::toupper);
    return text;
}

std::string Price(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

StandInResponse Xml(std::string body) {
    return {
        200, {{"Content-Type", "text/xml"}}, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + std::move(body)};
}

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
    if (!symbol || !start || !end) {
        response.body = PriceHistoryErrorReply(symbolText, symbol ? "Invalid date" : "Invalid symbol");
        return response;
    }
    // A range reaching far back (the program asks from 1970) gets its latest
    // 400 days, never its first, and nothing after today.
    const int32_t last = std::min(*end, Today());
    const std::vector<Bar> bars = MinuteBars(*symbol, std::max(*start, last - 399), last);
    const std::string kind = call.Value("intervaltype");
    const int duration = std::max(1, std::atoi(call.Value("intervalduration").c_str()));
    std::vector<WireBar> wire;
    if (kind == "MINUTE") {
        for (const Bar& bar :
             Merged(bars, [&](const Bar& b) { return int64_t{b.day} * 1440 + b.minute / duration; })) {
            const int64_t seconds =
                int64_t{bar.day} * 86400 + (bar.minute * 60) + EasternOffsetHours(bar.day) * 3600;
            wire.push_back({static_cast<float>(bar.close), static_cast<float>(bar.high),
                            static_cast<float>(bar.low), static_cast<float>(bar.open),
                            static_cast<float>(bar.volume) / 100.0f, seconds * 1000});
        }
    } else {
        const auto groupOf = [&](const Bar& b) -> int64_t {
            using namespace std::chrono;
            const sys_days date{days{b.day}};
            if (kind == "WEEKLY") {
                return (b.day + 3) / 7;  // weeks from Monday
            }
            if (kind == "MONTHLY") {
                const year_month_day ymd{date};
                return static_cast<int>(ymd.year()) * 12 +
                       static_cast<int64_t>(static_cast<unsigned>(ymd.month()));
            }
            return b.day;
        };
        for (const Bar& bar : Merged(bars, groupOf)) {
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
    const std::string parameters = item.symbols.empty() ? std::string() : item.symbols.front();
    const std::string symbolText = parameters.substr(0, parameters.find(','));
    const std::string sid = item.service == "INDEX_CHART" ? "82" : item.service == "NYSE_CHART" ? "83" : "85";
    const auto symbol = FindSymbol(standIn, symbolText);
    if (!symbol) {
        return StreamedHistoryReply(symbolText, "", 3, sid);
    }
    // "SYM,0,610,3d,1m": the days before "d".
    int daysWanted = 3;
    const std::size_t d = parameters.rfind("d,");
    const std::size_t comma = parameters.rfind(',', d == std::string::npos ? 0 : d);
    if (d != std::string::npos && comma != std::string::npos) {
        daysWanted = std::max(1, std::atoi(parameters.substr(comma + 1, d - comma - 1).c_str()));
    }
    std::vector<int32_t> days;
    for (int32_t day = Today(); static_cast<int>(days.size()) < daysWanted; --day) {
        if (TradingDay(day)) {
            days.insert(days.begin(), day);
        }
    }
    std::vector<StreamedBar> records;
    for (const Bar& bar : MinuteBars(*symbol, days.front(), days.back())) {
        records.push_back({(bar.minute * 60 - 28'800) / 60, Price(bar.open), Price(bar.high), Price(bar.low),
                           Price(bar.close), bar.volume, bar.day});
    }
    return StreamedHistoryReply(symbol->symbol, StreamedHistoryText(records), 0, sid);
}

std::string NewsHistory(StockBrokerStandIn& standIn, const StockBrokerStreamItem& item) {
    const std::string parameters = item.symbols.empty() ? std::string() : item.symbols.front();
    const std::string symbolText = parameters.substr(0, parameters.find(';'));
    const auto symbol = FindSymbol(standIn, symbolText);
    if (!symbol) {
        return "News is not available at this time";
    }
    const std::vector<std::string> items = {
        symbol->symbol, symbol->description + "+reports+results",  "1765700000000", "Wire",
        symbol->symbol, symbol->description + "+opens+new+office", "1765703600000", "Wire",
        symbol->symbol};
    return NewsHistoryReply(symbol->symbol, NewsItems(items));
}

// The last trade was at the close of the latest trading day, as the history has it.
std::string LastTradeDate() {
    using namespace std::chrono;
    const year_month_day date{sys_days{days{LastTradingDay()}}};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u 15:59:59 EST", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

std::string QuoteElement(const StockBrokerSymbol& s) {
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
    while (start <= symbols.size()) {
        const std::size_t end = std::min(symbols.find(',', start), symbols.size());
        const std::string symbolText = symbols.substr(start, end - start);
        start = end + 1;
        if (symbolText.empty()) {
            continue;
        }
        const auto symbol = FindSymbol(standIn, symbolText);
        list += symbol ? QuoteElement(*symbol)
                       : "<quote><error>Invalid symbol</error><symbol>" +
                             StockBrokerStandIn::XmlEscape(Upper(symbolText)) + "</symbol></quote>";
    }
    return Xml("<drvk><result>OK</result><quote-list>" + list + "</quote-list></drvk>");
}

StandInResponse OptionChain(StockBrokerStandIn& standIn, const StockBrokerCall& call) {
    const std::string symbolText = call.Value("symbol");
    const auto symbol = FindSymbol(standIn, symbolText);
    if (!symbol) {
        return Xml("<drvk><result>FAIL</result><error>Invalid symbol " +
                   StockBrokerStandIn::XmlEscape(symbolText) + "</error></drvk>");
    }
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
        for (int i = -2; i <= 2; ++i) {
            const double strike = center + 5.0 * i;
            const std::string code = std::string(1, static_cast<char>('A' + i + 2));
            dates += "<option-strike><strike-price>" + Price(strike) + "</strike-price><standard-option>" +
                     (i == 2 ? "false" : "true") + "</standard-option>";
            dates += "<call>" + symbol->symbol.substr(0, 3) + expiration.monthCall + code + "</call>";
            // The highest strike carries no put.
            dates += i == 2 ? std::string("<put></put>")
                            : "<put>" + symbol->symbol.substr(0, 3) + expiration.monthPut + code + "</put>";
            dates += "</option-strike>";
        }
        dates += "</option-date>";
    }
    return Xml("<drvk><result>OK</result><option-chain-results><symbol>" + symbol->symbol + "</symbol>" +
               dates + "</option-chain-results></drvk>");
}

}  // namespace

// Market data: price history, quotes, option chains and the streamed one-shot answers; streamed
// frames are written by the tests through StreamWrite (StockBrokerPayloads.h builds them).
void StockBrokerStandIn::AddMarketDataRoutes() {
    Service("GET", "PriceHistory", [this](const StockBrokerCall& call) { return PriceHistory(*this, call); });
    Service("GET", "Quote", [this](const StockBrokerCall& call) { return Quotes(*this, call); });
    Service("GET", "OptionChain", [this](const StockBrokerCall& call) { return OptionChain(*this, call); });
    for (const char* service : {"INDEX_CHART", "NYSE_CHART", "NASDAQ_CHART"}) {
        StreamGet(service, [this](const StockBrokerStreamRequest&, const StockBrokerStreamItem& item) {
            return StreamedHistory(*this, item);
        });
    }
    StreamGet("NEWS", [this](const StockBrokerStreamRequest&, const StockBrokerStreamItem& item) {
        return NewsHistory(*this, item);
    });
}

}  // namespace testing_support
