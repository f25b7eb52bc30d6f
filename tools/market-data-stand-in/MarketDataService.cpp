#include "tools/market-data-stand-in/MarketDataService.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <random>

#include "platform/CodePage.h"
#include "platform/Md5.h"
#include "platform/OleDate.h"

namespace testing_support {
namespace {

constexpr int kFirstYmd = 20000103;

struct LookupEntry {
    const char* symbol;
    const char* name;
    char exchange;
};
constexpr LookupEntry kLookupTable[] = {
    {"AAPL", "Apple Inc", 'Q'},
    {"AMZN", "Amazon.com Inc", 'Q'},
    {"EURUSD", "Euro / US Dollar", 'F'},
    {"GBPUSD", "Pound / US Dollar", 'F'},
    {"IBM", "Intl Business Machines", 'N'},
    {"MSFT", "Microsoft Corp", 'Q'},
    {"ES", "E-mini S&P 500", 'C'},
    {"GC", "Gold", 'X'},
    {"CL", "Crude Oil", 'X'},
    {"ZB", "30-Year T-Bond", 'C'},
    {"ZC", "Corn", 'C'},
};

int Ymd(const plat::OleDate& date) {
    return date.GetYear() * 10000 + date.GetMonth() * 100 + date.GetDay();
}
plat::OleDate FromYmd(int ymd) {
    return plat::OleDate(ymd / 10000, ymd / 100 % 100, ymd % 100);
}

std::uint32_t SymbolSeed(std::string_view symbol, std::uint32_t seed) {
    std::uint32_t hash = 2166136261u ^ seed;
    for (char c : symbol) {
        hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
    }
    return hash;
}

// Uniform in [0, 1) from the generator's raw output, the same on every library.
double Unit(std::mt19937& random) {
    return static_cast<double>(random() >> 8) / 16777216.0;
}

double Round(double price) {
    return std::round(price * 100.0) / 100.0;
}

std::string Upper(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    return upper;
}

}  // namespace

MarketDataService::MarketDataService() : MarketDataService(Options{}) {}

MarketDataService::MarketDataService(Options options)
    : m_options(std::move(options)), m_serverTime(m_options.serverTime) {}

void MarketDataService::ScriptStatus(QMDRequestKind kind, std::int32_t status) {
    std::lock_guard lock(m_mutex);
    m_scripts[static_cast<std::int32_t>(kind)] = {Action::Status, status, 0};
}

void MarketDataService::ScriptLogonLogoff(std::int32_t status) {
    std::lock_guard lock(m_mutex);
    m_logonLogoff = status;
}

void MarketDataService::ScriptDropMidReply(QMDRequestKind kind, int times) {
    std::lock_guard lock(m_mutex);
    m_scripts[static_cast<std::int32_t>(kind)] = {Action::DropMidReply, 0, std::max(times, 1)};
}

void MarketDataService::ScriptStall(QMDRequestKind kind, int times) {
    std::lock_guard lock(m_mutex);
    m_scripts[static_cast<std::int32_t>(kind)] = {Action::Stall, 0, std::max(times, 1)};
}

void MarketDataService::ScriptUpdateOffer(bool offer) {
    std::lock_guard lock(m_mutex);
    m_updateOffer = offer;
}

void MarketDataService::ClearScripts() {
    std::lock_guard lock(m_mutex);
    m_scripts.clear();
    m_logonLogoff.reset();
    m_updateOffer = false;
}

std::vector<QMDRequest> MarketDataService::Requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::vector<QMDRequest> MarketDataService::Requests(QMDRequestKind kind) const {
    std::vector<QMDRequest> found;
    for (const QMDRequest& request : Requests()) {
        if (request.Kind() == static_cast<std::int32_t>(kind)) {
            found.push_back(request);
        }
    }
    return found;
}

std::optional<MarketDataService::Script> MarketDataService::TakeScript(std::int32_t kind) {
    std::lock_guard lock(m_mutex);
    const auto found = m_scripts.find(kind);
    if (found == m_scripts.end()) {
        return std::nullopt;
    }
    const Script script = found->second;
    if (script.remaining == 1) {
        m_scripts.erase(found);
    } else if (script.remaining > 1) {
        --found->second.remaining;
    }
    return script;
}

std::array<std::int16_t, 6> MarketDataService::ServerTime() const {
    {
        std::lock_guard lock(m_mutex);
        if (m_serverTime) {
            return *m_serverTime;
        }
    }
    const plat::OleDate now = plat::OleDate::NowUtc();
    return {static_cast<std::int16_t>(now.GetYear()),   static_cast<std::int16_t>(now.GetMonth()),
            static_cast<std::int16_t>(now.GetDay()),    static_cast<std::int16_t>(now.GetHour()),
            static_cast<std::int16_t>(now.GetMinute()), static_cast<std::int16_t>(now.GetSecond())};
}

void MarketDataService::SetServerTime(const std::array<std::int16_t, 6>& time) {
    std::lock_guard lock(m_mutex);
    m_serverTime = time;
}

void MarketDataService::Serve(ServiceChannel& channel) {
    for (;;) {
        const std::string bytes = channel.ReadExactly(QMDRequest::kSize);
        const QMDRequest request = QMDRequest::FromWire(std::span<const std::uint8_t, QMDRequest::kSize>(
            reinterpret_cast<const std::uint8_t*>(bytes.data()), QMDRequest::kSize));
        {
            std::lock_guard lock(m_mutex);
            m_requests.push_back(request);
        }
        const std::optional<Script> script = TakeScript(request.Kind());
        if (script && script->action == Action::Stall) {
            channel.Stall();
            return;
        }
        std::vector<QMDReply> replies;
        if (script && script->action == Action::Status) {
            QMDReply reply;
            reply.SetKind(request.Kind());
            reply.SetStatus(script->status);
            reply.SetSymbol(request.Symbol());
            reply.SetRequestNumber(request.RequestNumber());
            replies.push_back(reply);
        } else {
            replies = Answer(request);
        }
        for (std::size_t i = 0; i < replies.size(); ++i) {
            if (script && script->action == Action::DropMidReply && i + 1 == replies.size()) {
                channel.Write(replies[i].View().substr(0, QMDReply::kSize / 2));
                channel.Close();
                return;
            }
            channel.Write(replies[i].View());
        }
        const bool logoff = std::any_of(replies.begin(), replies.end(), [](const QMDReply& reply) {
            return reply.Kind() == static_cast<std::int32_t>(QMDRequestKind::LOGOF);
        });
        if (logoff) {
            channel.Close();
            return;
        }
    }
}

std::vector<QMDReply> MarketDataService::Answer(const QMDRequest& request) {
    QMDReply reply;
    reply.SetKind(request.Kind());
    reply.SetSymbol(request.Symbol());
    reply.SetRequestNumber(request.RequestNumber());
    switch (static_cast<QMDRequestKind>(request.Kind())) {
        case QMDRequestKind::LOGON:
            return Logon(request, reply);
        case QMDRequestKind::DAILYHISTORY:
        case QMDRequestKind::PLYXDAILYHISTORY:
            return History(request, reply);
        case QMDRequestKind::QUOTE:
        case QMDRequestKind::PLYX_QUOTE:
            return {Quote(request, reply)};
        case QMDRequestKind::LOOKUP:
            return Lookup(request, reply);
        case QMDRequestKind::PULSE_STOCK:
        case QMDRequestKind::PULSE_AVERAGES:
        case QMDRequestKind::PULSE_STATISTICS:
            reply.SetTextAt(QMDReply::kBodyOffset, 64, "Report " + request.Symbol());
            return {reply};
        case QMDRequestKind::FUTDAILYHISTORY:
        case QMDRequestKind::FUTCOTHISTORY:
            return Futures(request, reply);
        case QMDRequestKind::NOOP:
        case QMDRequestKind::LOGOF:
            return {reply};
        default:
            reply.SetStatus(static_cast<std::int32_t>(QMDStatus::NotFound));
            return {reply};
    }
}

std::vector<QMDReply> MarketDataService::Logon(const QMDRequest& request, QMDReply reply) {
    std::int32_t sessionNumber = 0;
    bool updateOffer = false;
    {
        std::lock_guard lock(m_mutex);
        if (m_logonLogoff) {
            reply.SetKind(static_cast<std::int32_t>(QMDRequestKind::LOGOF));
            reply.SetStatus(*m_logonLogoff);
            return {reply};
        }
        sessionNumber = ++m_sessions;
        updateOffer = m_updateOffer;
    }
    const std::string user = request.TextAt(QMDRequest::kUserNameOffset, QMDRequest::kUserNameWidth);
    const auto digest = request.RawAt<32>(QMDRequest::kPasswordDigestOffset);
    const auto found = m_options.users.find(user);
    if (found == m_options.users.end() || plat::Md5Hex(plat::Utf8ToCp1252(found->second.password)) !=
                                              std::string(digest.begin(), digest.end())) {
        reply.SetKind(static_cast<std::int32_t>(QMDRequestKind::LOGOF));
        reply.SetStatus(static_cast<std::int32_t>(QMDStatus::NotFound));
        return {reply};
    }
    reply.SetInt16At(QMDReply::kUpdateFlagOffset, updateOffer ? 1 : 0);
    std::array<std::uint8_t, 32> block{};
    std::array<std::uint8_t, 16> session{};
    for (std::size_t i = 0; i < block.size(); ++i) {
        block[i] = static_cast<std::uint8_t>(0xA0 + i);
    }
    for (std::size_t i = 0; i < session.size(); ++i) {
        session[i] = static_cast<std::uint8_t>(sessionNumber * 31 + static_cast<int>(i) * 7 + 1);
    }
    reply.SetRawAt(QMDReply::kSessionBlockOffset, block);
    if (updateOffer) {
        reply.SetTextAt(QMDReply::kUpdateOfferOffset + 9, 128, "https://127.0.0.1/update");
    }
    reply.SetServerTime(ServerTime());
    reply.SetInt32At(QMDReply::kUserIdOffset, found->second.userId);
    reply.SetRawAt(QMDReply::kSessionIdOffset, session);
    return {reply};
}

std::vector<QMDHistoryRecord> MarketDataService::DailyBars(std::string_view symbol, int firstYmd,
                                                           int lastYmd) const {
    std::mt19937 random(SymbolSeed(symbol, m_options.seed));
    double close = 20.0 + 180.0 * Unit(random);
    double openInterest = 50000.0 + 100000.0 * Unit(random);
    std::vector<QMDHistoryRecord> bars;
    const plat::OleDate last = FromYmd(lastYmd);
    if (!last.IsValid()) {
        return bars;
    }
    for (plat::OleDate day = FromYmd(kFirstYmd); day <= last; day += plat::OleDateSpan(1.0)) {
        const int weekday = day.GetDayOfWeek();
        if (weekday == 1 || weekday == 7) {
            continue;
        }
        const double open = Round(std::max(1.0, close * (1.0 + 0.01 * (Unit(random) - 0.5))));
        close = Round(std::max(1.0, open * (1.0 + 0.04 * (Unit(random) - 0.5))));
        const double high = Round(std::max(open, close) * (1.0 + 0.01 * Unit(random)));
        const double low = Round(std::min(open, close) * (1.0 - 0.01 * Unit(random)));
        const auto volume = static_cast<std::int32_t>(10000 + 990000 * Unit(random));
        openInterest = std::max(1000.0, openInterest * (1.0 + 0.02 * (Unit(random) - 0.5)));
        if (Ymd(day) < firstYmd) {
            continue;
        }
        QMDHistoryRecord bar;
        bar.year = static_cast<std::int16_t>(day.GetYear());
        bar.month = static_cast<std::int16_t>(day.GetMonth());
        bar.day = static_cast<std::int16_t>(day.GetDay());
        bar.open = open;
        bar.high = high;
        bar.low = low;
        bar.close = close;
        bar.volume = volume;
        bar.openInterest = static_cast<std::int32_t>(openInterest);
        bars.push_back(bar);
    }
    return bars;
}

std::vector<QMDReply> MarketDataService::History(const QMDRequest& request, QMDReply reply) {
    const std::array<std::int16_t, 6> now = ServerTime();
    const int today = now[0] * 10000 + now[1] * 100 + now[2];
    int first = kFirstYmd;
    int last = today;
    if (request.Kind() == static_cast<std::int32_t>(QMDRequestKind::DAILYHISTORY)) {
        const plat::OleDate end(request.Int16At(22), request.Int16At(24), request.Int16At(26));
        const std::int32_t days = request.Int32At(28);
        if (end.IsValid()) {
            last = std::min(today, Ymd(end));
        }
        if (days >= 0) {
            first = Ymd(FromYmd(last) - plat::OleDateSpan(static_cast<double>(days)));
        }
    } else {
        const plat::OleDate from(request.Int16At(22), request.Int16At(24), request.Int16At(26));
        if (from.IsValid()) {
            first = Ymd(from);
        }
    }
    const std::vector<QMDHistoryRecord> bars = DailyBars(request.Symbol(), first, last);
    std::vector<QMDReply> replies;
    std::size_t at = 0;
    do {
        const std::size_t count = std::min(QMDReply::kMaxHistoryRecords, bars.size() - at);
        QMDReply part = reply;
        part.SetHistory(std::span(bars).subspan(at, count), at + count < bars.size());
        replies.push_back(part);
        at += count;
    } while (at < bars.size());
    return replies;
}

QMDReply MarketDataService::Quote(const QMDRequest& request, QMDReply reply) {
    const std::array<std::int16_t, 6> now = ServerTime();
    const int today = now[0] * 10000 + now[1] * 100 + now[2];
    const plat::OleDate start = FromYmd(today) - plat::OleDateSpan(10.0);
    const std::vector<QMDHistoryRecord> bars = DailyBars(request.Symbol(), Ymd(start), today);
    if (bars.empty()) {
        reply.SetStatus(static_cast<std::int32_t>(QMDStatus::NotFound));
        return reply;
    }
    const QMDHistoryRecord& bar = bars.back();
    QMDQuoteBlock quote;
    quote.open = bar.open;
    quote.high = bar.high;
    quote.low = bar.low;
    quote.last = bar.close;
    quote.value32 = bars.size() > 1 ? bars[bars.size() - 2].close : bar.open;
    quote.bid = Round(bar.close - 0.01);
    quote.ask = Round(bar.close + 0.01);
    quote.counts = {bar.volume / 100, bar.openInterest / 100};
    quote.multiplier = 100;
    quote.bidSize = 10;
    quote.askSize = 12;
    quote.bidAskHour = now[3];
    quote.bidAskMinute = now[4];
    quote.tradeHour = now[3];
    quote.tradeMinute = now[4];
    quote.bytes170[2] = static_cast<std::uint8_t>(bar.year - 2000);
    quote.bytes170[3] = static_cast<std::uint8_t>(bar.month);
    quote.bytes170[4] = static_cast<std::uint8_t>(bar.day);
    reply.SetQuote(quote);
    return reply;
}

std::vector<QMDReply> MarketDataService::Lookup(const QMDRequest& request, QMDReply reply) {
    constexpr std::size_t kLinesPerReply = 9;  // the lines must end before the more byte at 840
    const std::string wanted = Upper(request.Symbol());
    std::vector<std::string> lines;
    for (const LookupEntry& entry : kLookupTable) {
        if (Upper(entry.symbol).starts_with(wanted) || Upper(entry.name).find(wanted) != std::string::npos) {
            lines.push_back(std::string(entry.symbol) + " " + entry.name + " (" + entry.exchange + ")");
        }
    }
    std::vector<QMDReply> replies;
    std::size_t at = 0;
    do {
        const std::size_t count = std::min(kLinesPerReply, lines.size() - at);
        QMDReply part = reply;
        part.SetInt32At(QMDReply::kLookupCountOffset, static_cast<std::int32_t>(count));
        for (std::size_t i = 0; i < count; ++i) {
            part.SetTextAt(QMDReply::kLookupLinesOffset + i * QMDReply::kLookupLineWidth,
                           QMDReply::kLookupLineWidth, lines[at + i]);
        }
        at += count;
        part.SetMoreToCome(at < lines.size());
        replies.push_back(part);
    } while (at < lines.size());
    return replies;
}

std::vector<QMDReply> MarketDataService::Futures(const QMDRequest& request, QMDReply reply) {
    const bool daily = request.Kind() == static_cast<std::int32_t>(QMDRequestKind::FUTDAILYHISTORY);
    const std::size_t perReply = daily ? 31 : 15;
    const std::size_t itemSize = daily ? 36 : 64;
    const std::int32_t stamp = request.Int32At(22);
    const std::array<std::int16_t, 6> now = ServerTime();
    const int today = now[0] * 10000 + now[1] * 100 + now[2];
    const plat::OleDate start = FromYmd(today) - plat::OleDateSpan(daily ? 60.0 : 180.0);
    std::vector<QMDHistoryRecord> bars = DailyBars(request.Symbol(), Ymd(start), today);
    // The stamp is the yyyymmdd of the newest record the client holds.
    std::erase_if(bars, [stamp](const QMDHistoryRecord& bar) {
        return bar.year * 10000 + bar.month * 100 + bar.day <= stamp;
    });
    if (!daily) {
        // Weekly reports: every fifth trading day.
        std::vector<QMDHistoryRecord> weekly;
        for (std::size_t i = 0; i < bars.size(); i += 5) {
            weekly.push_back(bars[i]);
        }
        bars = weekly;
    }
    std::vector<QMDReply> replies;
    std::size_t at = 0;
    do {
        const std::size_t count = std::min(perReply, bars.size() - at);
        QMDReply part = reply;
        part.SetInt32At(26, static_cast<std::int32_t>(count));
        for (std::size_t i = 0; i < count; ++i) {
            const QMDHistoryRecord& bar = bars[at + i];
            const std::size_t item = 30 + i * itemSize;
            const std::int32_t ymd = bar.year * 10000 + bar.month * 100 + bar.day;
            if (daily) {
                part.SetInt32At(item, ymd);
                part.SetInt32At(item + 4, ymd);
                part.SetInt16At(item + 8, static_cast<std::int16_t>(bar.month > 9 ? bar.year + 1 : bar.year));
                part.SetInt16At(item + 10, static_cast<std::int16_t>((bar.month + 2) / 3 * 3 % 12 + 3));
                const float values[] = {static_cast<float>(bar.open),   static_cast<float>(bar.high),
                                        static_cast<float>(bar.low),    static_cast<float>(bar.close),
                                        static_cast<float>(bar.volume), static_cast<float>(bar.openInterest)};
                for (std::size_t v = 0; v < 6; ++v) {
                    part.SetUInt32At(item + 12 + 4 * v, std::bit_cast<std::uint32_t>(values[v]));
                }
            } else {
                part.SetInt32At(item, ymd);
                part.SetInt32At(item + 4, ymd);
                for (std::size_t v = 2; v < 16; ++v) {
                    part.SetInt32At(item + 4 * v, bar.openInterest / static_cast<std::int32_t>(v));
                }
            }
        }
        at += count;
        part.SetMoreToCome(at < bars.size());
        replies.push_back(part);
    } while (at < bars.size());
    return replies;
}

}  // namespace testing_support
