/*
 * Simulates a market-data server over a fixed-size binary request/reply protocol. Serve reads
 * QMDRequest records from a channel, records each one, applies any scripted fault for its kind,
 * and writes the replies that Answer builds. Prices come from a deterministic PriceWalk seeded
 * with `m_options.seed` and a profile derived from each symbol, so repeated requests see the same
 * bars. History, quote and pulse replies draw daily bars from that walk, while futures replies and
 * files are built for the simulated broker's base contracts in the data host's formats. The
 * scripts, the request log, the session count and the server time are shared between calls and
 * guarded by `m_mutex`.
 */
#include "tools/market-data-stand-in/MarketDataService.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "marketdata/FuturesFiles.h"
#include "marketdata/PriceWalk.h"
#include "platform/CodePage.h"
#include "platform/Md5.h"
#include "testing/FuturesDataHost.h"
#include "tools/market-data-stand-in/PulseReports.h"
#include "trading/backends/gvx/GvxSymbolTable.h"
#include "trading/backends/gvx/api/SimulatedGvxBrokerConfig.h"

namespace testing_support {
namespace {

// The contract months a root's bundle holds: those that expired within the
// last year and the next few ahead, as the futures broker lists them; each
// with daily bars from about a year before it expires.
constexpr int kContractsAhead = 3;
constexpr double kExpiredContractsKept = 366.0;
constexpr double kContractLifeDays = 400.0;
// This many years of weekly reports are built, at 365.25 days per year.
constexpr double kCotYears = 2.0;

// One entry of the lookup table; `exchange` is printed in parentheses after the name.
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
    // Packs a date as year*10000 + month*100 + day, which sorts and compares as a plain integer;
    // FromYmd splits it back the same way.
    return date.GetYear() * 10000 + date.GetMonth() * 100 + date.GetDay();
}
plat::OleDate FromYmd(int ymd) {
    return plat::OleDate(ymd / 10000, ymd / 100 % 100, ymd % 100);
}

std::string Upper(std::string_view text) {
    std::string upper(text);
    // The cast to unsigned char keeps toupper defined for bytes above 127.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    return upper;
}

std::uint32_t SymbolHash(std::string_view symbol) {
    // This is 32-bit FNV-1a. It gives each symbol a fixed number, from which ProfileOf derives
    // that symbol's prices and volume.
    std::uint32_t hash = 2166136261u;
    for (char c : symbol) {
        hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
    }
    return hash;
}

// A root of the simulated futures broker as the data host knows it.
struct FuturesRoot {
    GVXAPICOM::sim::GvxBaseContractSetup base;
    int code = 0;          // the contract id the host names its files by
    std::string dataRoot;  // the data service's root text ("+C" for ZC)
};

const std::vector<FuturesRoot>& FuturesRoots() {
    // The list is built once, on first use. A base contract is kept only when the table knows its
    // root code and maps a sample contract month to a non-empty data symbol, which then becomes
    // `dataRoot`.
    static const std::vector<FuturesRoot> roots = [] {
        const TRAPI::GVX::GvxSymbolTable table([] { return plat::OleDate(0.0, plat::OleStatus::Invalid); });
        std::vector<FuturesRoot> found;
        for (const GVXAPICOM::sim::GvxBaseContractSetup& base : GVXAPICOM::sim::DefaultBaseContracts()) {
            const int code = table.FindRoot(base.baseSymbol, true);
            const std::string dataRoot = table.FromBrokerSymbol(base.baseSymbol + "H9", true);
            if (code >= 0 && !dataRoot.empty()) {
                found.push_back({base, code, dataRoot});
            }
        }
        return found;
    }();
    return roots;
}

// The root a symbol names: a data root ("+C"), a broker root ("ZC") or a
// contract month of one ("ZCH6").
const FuturesRoot* FindFuturesRoot(std::string_view symbol) {
    const std::string wanted = Upper(symbol);
    for (const FuturesRoot& root : FuturesRoots()) {
        const std::string& broker = root.base.baseSymbol;
        // The contract-month form is the broker root plus a month letter plus one digit. For
        // "ZCH6": the size is 4 = 2 + 2, it starts with "ZC", "ZCH" yields a month letter, and "6"
        // is a digit.
        if (wanted == root.dataRoot || wanted == broker ||
            (wanted.size() == broker.size() + 2 && wanted.starts_with(broker) &&
             TRAPI::GVX::GvxSymbolTable::MonthLetterOfSymbol(wanted.substr(0, broker.size() + 1)) != ' ' &&
             std::isdigit(static_cast<unsigned char>(wanted.back())))) {
            return &root;
        }
    }
    return nullptr;
}

struct PairLevel {
    const char* pair;
    double level;
};
// Listed pairs start at these fixed levels instead of the level derived from the hash.
constexpr PairLevel kPairLevels[] = {
    {"EURUSD", 1.085}, {"GBPUSD", 1.27},  {"AUDUSD", 0.66},  {"NZDUSD", 0.61},  {"USDCAD", 1.36},
    {"USDCHF", 0.88},  {"USDJPY", 150.0}, {"EURJPY", 162.0}, {"GBPJPY", 190.0}, {"EURGBP", 0.85},
    {"EURCHF", 0.95},  {"AUDJPY", 98.0},  {"CHFJPY", 170.0}, {"CADJPY", 110.0}, {"NZDJPY", 91.0},
};
constexpr const char* kCurrencies[] = {"USD", "EUR", "JPY", "GBP", "CHF", "CAD", "AUD", "NZD",
                                       "SEK", "NOK", "DKK", "MXN", "ZAR", "SGD", "HKD"};

bool IsCurrency(std::string_view code) {
    return std::find(std::begin(kCurrencies), std::end(kCurrencies), code) != std::end(kCurrencies);
}

// What the walk of a symbol is made of: a futures root's as the broker
// quotes it, a currency pair's round the clock, else a stock's.
marketdata::WalkProfile ProfileOf(std::string_view symbol) {
    if (const FuturesRoot* root = FindFuturesRoot(symbol)) {
        return GVXAPICOM::sim::WalkProfileOf(root->base);
    }
    std::string name = Upper(symbol);
    // The '/' is removed, so "EUR/USD" and "EURUSD" share one profile and one walk.
    std::erase(name, '/');
    const std::uint32_t hash = SymbolHash(name);
    // `unit` lies in [0, 1) and spreads the derived values over a range.
    const double unit = static_cast<double>(hash % 10007) / 10007.0;
    marketdata::WalkProfile profile;
    profile.name = name;
    if (name.size() == 6 && IsCurrency(name.substr(0, 3)) && IsCurrency(name.substr(3))) {
        const bool yen = name.ends_with("JPY");
        // Yen pairs start between 100 and 180 and other pairs between 0.6 and 1.5, unless
        // kPairLevels names the pair.
        profile.startPrice = yen ? 100.0 + 80.0 * unit : 0.6 + 0.9 * unit;
        for (const PairLevel& level : kPairLevels) {
            if (name == level.pair) {
                profile.startPrice = level.level;
            }
        }
        profile.tick = yen ? 0.001 : 0.00001;
        profile.dailyVolatility = 0.005;
        // Equal open and close minutes give the round-the-clock session.
        profile.sessionOpenMinutes = profile.sessionCloseMinutes = 17 * 60;
        profile.dailyVolume = 120'000.0;
        return profile;
    }
    // Stocks start between 20 and 200, with daily volatility 0.014 to 0.024 and daily volume from
    // 500,000 to 5,000,000.
    profile.startPrice = 20.0 + 180.0 * unit;
    profile.dailyVolatility = 0.014 + 0.01 * unit;
    profile.dailyVolume = 500'000.0 + 4'500'000.0 * static_cast<double>(hash % 997) / 997.0;
    return profile;
}

// Open interest beside the volume: a few days' volume, moving slowly.
std::int32_t OpenInterestOf(const marketdata::WalkBar& bar) {
    // The multiplier runs from 2 to 4 as the sine swings. For example, a volume of 100,000 at a
    // multiplier of 3 gives 300,000, and the result is capped at the int32 maximum.
    const double days = 3.0 + std::sin(bar.time.Raw() / 45.0);
    return static_cast<std::int32_t>(std::min(static_cast<double>(bar.volume) * days,
                                              static_cast<double>(std::numeric_limits<std::int32_t>::max())));
}

struct ContractMonth {
    int year = 0;
    int month = 0;
    plat::OleDate expiration;
};

std::vector<ContractMonth> ContractMonths(const GVXAPICOM::sim::GvxBaseContractSetup& base,
                                          const plat::OleDate& today) {
    std::vector<ContractMonth> months;
    // The walk starts one year back at today's month and steps through at most 48 months. It keeps
    // the months whose letter is in `base.months` and whose expiration is within the last
    // kExpiredContractsKept days, and it stops after kContractsAhead months still to expire.
    int year = today.GetYear() - 1;
    int month = today.GetMonth();
    int ahead = 0;
    for (int step = 0; step < 48 && ahead < kContractsAhead; ++step) {
        const plat::OleDate expiration = GVXAPICOM::sim::ContractExpiration(year, month);
        if (base.months.find(GVXAPICOM::sim::MonthLetter(month)) != std::string::npos &&
            expiration.Raw() > today.Raw() - kExpiredContractsKept) {
            months.push_back({year, month, expiration});
            ahead += expiration > today ? 1 : 0;
        }
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    return months;
}

// The daily records of a root's contract months newer than `afterYmd`, as
// the host stores them (in the host's price units).
std::vector<FuturesDataHost::DailyBar> ContractRecords(const FuturesRoot& root, const plat::OleDate& now,
                                                       std::uint32_t seed, int afterYmd) {
    const marketdata::PriceWalk walk(GVXAPICOM::sim::WalkProfileOf(root.base), seed);
    marketdata::FuturesDailyRecord unit;
    unit.open = 1.0f;
    // A unit open of 1.0 is scaled to learn the host's factor for this root, and each price is
    // multiplied by the inverse of that factor.
    marketdata::ScalePrices(unit, root.code);
    const double hostUnits = 1.0 / static_cast<double>(unit.open);
    std::vector<FuturesDataHost::DailyBar> records;
    for (const ContractMonth& contract : ContractMonths(root.base, now)) {
        // Each contract's bars run from kContractLifeDays before its expiration up to the earlier
        // of its expiration and now.
        const plat::OleDate last(std::min(contract.expiration.Raw(), now.Raw()));
        for (const marketdata::WalkBar& bar :
             walk.DailyBars(plat::OleDate(contract.expiration.Raw() - kContractLifeDays), last, now)) {
            const std::int32_t ymd = Ymd(bar.time);
            // `afterYmd` lets a client receive only the records newer than those it already holds;
            // 0 keeps them all.
            if (ymd <= afterYmd) {
                continue;
            }
            FuturesDataHost::DailyBar record;
            record.date = ymd;
            record.year = static_cast<std::int16_t>(contract.year);
            record.month = static_cast<std::int16_t>(contract.month);
            record.open = static_cast<float>(bar.open * hostUnits);
            record.high = static_cast<float>(bar.high * hostUnits);
            record.low = static_cast<float>(bar.low * hostUnits);
            record.close = static_cast<float>(bar.close * hostUnits);
            record.volume = static_cast<float>(bar.volume);
            record.openInterest = static_cast<float>(OpenInterestOf(bar));
            records.push_back(record);
        }
    }
    return records;
}

// Weekly reports (Tuesdays) of the last years: positions beside the open interest.
std::vector<FuturesDataHost::CotRecord> CotRecords(const FuturesRoot& root, const plat::OleDate& now,
                                                   std::uint32_t seed, int afterYmd) {
    const marketdata::PriceWalk walk(GVXAPICOM::sim::WalkProfileOf(root.base), seed);
    std::vector<FuturesDataHost::CotRecord> records;
    for (const marketdata::WalkBar& bar :
         walk.DailyBars(plat::OleDate(now.Raw() - kCotYears * 365.25), now, now)) {
        const std::int32_t ymd = Ymd(bar.time);
        // Only bars whose day of week is 3 become reports.
        if (bar.time.GetDayOfWeek() != 3 || ymd <= afterYmd) {
            continue;
        }
        FuturesDataHost::CotRecord record{};
        record[0] = ymd;
        // The second field is the date three days after the report's date.
        record[1] = Ymd(bar.time + plat::OleDateSpan(3.0));
        const std::int32_t interest = OpenInterestOf(bar);
        // The remaining fields are shares of the open interest: field 2 is interest/3, field 3 is
        // interest/4, and so on.
        for (std::size_t i = 2; i < record.size(); ++i) {
            record[i] = interest / static_cast<std::int32_t>(i + 1);
        }
        records.push_back(record);
    }
    return records;
}

}  // namespace

MarketDataService::MarketDataService() : MarketDataService(Options{}) {}

MarketDataService::MarketDataService(Options options)
    : m_options(std::move(options)), m_serverTime(m_options.serverTime) {}

void MarketDataService::ScriptStatus(QMDRequestKind kind, std::int32_t status) {
    std::lock_guard lock(m_mutex);
    // Each new script for a kind replaces the previous one. A status script has `remaining` 0, so
    // TakeScript never removes it, and it applies to every request of that kind until
    // ClearScripts.
    m_scripts[static_cast<std::int32_t>(kind)] = {Action::Status, status, 0};
}

void MarketDataService::ScriptLogonLogoff(std::int32_t status) {
    std::lock_guard lock(m_mutex);
    // While this is set, every logon is answered with LOGOF carrying this status.
    m_logonLogoff = status;
}

void MarketDataService::ScriptDropMidReply(QMDRequestKind kind, int times) {
    std::lock_guard lock(m_mutex);
    // `times` is raised to at least 1, so the script fires at least once.
    m_scripts[static_cast<std::int32_t>(kind)] = {Action::DropMidReply, 0, std::max(times, 1)};
}

void MarketDataService::ScriptStall(QMDRequestKind kind, int times) {
    std::lock_guard lock(m_mutex);
    m_scripts[static_cast<std::int32_t>(kind)] = {Action::Stall, 0, std::max(times, 1)};
}

void MarketDataService::ScriptUtf8Symbol(QMDRequestKind kind, int times) {
    std::lock_guard lock(m_mutex);
    m_scripts[static_cast<std::int32_t>(kind)] = {Action::Utf8Symbol, 0, std::max(times, 1)};
}

void MarketDataService::ScriptUpdateOffer(bool offer) {
    std::lock_guard lock(m_mutex);
    m_updateOffer = offer;
}

void MarketDataService::ClearScripts() {
    // This removes every script, the scripted logoff and the update offer.
    std::lock_guard lock(m_mutex);
    m_scripts.clear();
    m_logonLogoff.reset();
    m_updateOffer = false;
}

std::vector<QMDRequest> MarketDataService::Requests() const {
    std::lock_guard lock(m_mutex);
    // Returns a copy of the log, taken under the lock.
    return m_requests;
}

std::vector<QMDRequest> MarketDataService::Requests(QMDRequestKind kind) const {
    std::vector<QMDRequest> found;
    // Requests() takes the lock itself, so this method does not lock.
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
    // With `remaining` 1 the script is removed, and above 1 it is decremented. For example,
    // ScriptStall(kind, 2) fires twice and is then gone. With 0 it stays.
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
        // Only the read of the fixed time is locked; the clock is read after the lock is released.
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
            // Every request is logged before any script acts, so stalled and dropped requests also
            // appear in Requests().
            m_requests.push_back(request);
        }
        const std::optional<Script> script = TakeScript(request.Kind());
        // A stall writes nothing and ends serving this channel.
        if (script && script->action == Action::Stall) {
            channel.Stall();
            return;
        }
        std::vector<QMDReply> replies;
        // A status script replaces the whole answer with a single reply carrying the scripted
        // status.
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
        if (script && script->action == Action::Utf8Symbol) {
            for (QMDReply& reply : replies) {
                // The UTF-8 bytes, which the reader takes for 1252 characters.
                reply.SetSymbol(plat::Cp1252ToUtf8(request.Symbol()));
            }
        }
        // With a drop script, every reply but the last is written in full; then half of the last
        // one is written and the channel is closed.
        for (std::size_t i = 0; i < replies.size(); ++i) {
            if (script && script->action == Action::DropMidReply && i + 1 == replies.size()) {
                channel.Write(replies[i].View().substr(0, QMDReply::kSize / 2));
                channel.Close();
                return;
            }
            channel.Write(replies[i].View());
        }
        // A LOGOF reply ends the session. This covers a requested logoff as well as a logon that
        // was turned into LOGOF.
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
    // Each handler starts from a copy of this reply, which already carries the kind, symbol and
    // request number.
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
            return Pulse(request, reply);
        case QMDRequestKind::FUTDAILYHISTORY:
        case QMDRequestKind::FUTCOTHISTORY:
            return Futures(request, reply);
        case QMDRequestKind::NOOP:
        case QMDRequestKind::LOGOF:
            return {reply};
        default:
            // Any kind not handled above is answered with NotFound.
            reply.SetStatus(static_cast<std::int32_t>(QMDStatus::NotFound));
            return {reply};
    }
}

std::vector<QMDReply> MarketDataService::Logon(const QMDRequest& request, QMDReply reply) {
    std::int32_t sessionNumber = 0;
    bool updateOffer = false;
    {
        std::lock_guard lock(m_mutex);
        // A scripted logoff applies before the credentials are checked.
        if (m_logonLogoff) {
            reply.SetKind(static_cast<std::int32_t>(QMDRequestKind::LOGOF));
            reply.SetStatus(*m_logonLogoff);
            return {reply};
        }
        // The session number is taken before the credentials are checked, so a refused logon also
        // uses one up.
        sessionNumber = ++m_sessions;
        updateOffer = m_updateOffer;
    }
    const std::string user = request.TextAt(QMDRequest::kUserNameOffset, QMDRequest::kUserNameWidth);
    const auto digest = request.RawAt<32>(QMDRequest::kPasswordDigestOffset);
    const auto found = m_options.users.find(user);
    // The stored password is converted to code page 1252 and hashed with MD5 as hex, then compared
    // with the 32 digest bytes of the request. An unknown user or a mismatch gets LOGOF with
    // NotFound.
    if (found == m_options.users.end() || plat::Md5Hex(plat::Utf8ToCp1252(found->second.password)) !=
                                              std::string(digest.begin(), digest.end())) {
        reply.SetKind(static_cast<std::int32_t>(QMDRequestKind::LOGOF));
        reply.SetStatus(static_cast<std::int32_t>(QMDStatus::NotFound));
        return {reply};
    }
    reply.SetInt16At(QMDReply::kUpdateFlagOffset, updateOffer ? 1 : 0);
    std::array<std::uint8_t, 32> block{};
    std::array<std::uint8_t, 16> session{};
    // The block bytes are fixed. Session byte i is sessionNumber*31 + 7i + 1, truncated to 8 bits,
    // so session 1 gives the bytes 32, 39, 46 and so on.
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

plat::OleDate MarketDataService::Now() const {
    const std::array<std::int16_t, 6> now = ServerTime();
    return plat::OleDate(now[0], now[1], now[2], now[3], now[4], now[5]);
}

std::vector<QMDHistoryRecord> MarketDataService::DailyBars(std::string_view symbol, int firstYmd,
                                                           int lastYmd) const {
    std::vector<QMDHistoryRecord> bars;
    // The walk is rebuilt on each call from the same seed, so a given symbol and range always give
    // the same bars.
    const marketdata::PriceWalk walk(ProfileOf(symbol), m_options.seed);
    for (const marketdata::WalkBar& day : walk.DailyBars(FromYmd(firstYmd), FromYmd(lastYmd), Now())) {
        QMDHistoryRecord bar;
        bar.year = static_cast<std::int16_t>(day.time.GetYear());
        bar.month = static_cast<std::int16_t>(day.time.GetMonth());
        bar.day = static_cast<std::int16_t>(day.time.GetDay());
        bar.open = day.open;
        bar.high = day.high;
        bar.low = day.low;
        bar.close = day.close;
        // The volume is capped at the int32 maximum.
        bar.volume = static_cast<std::int32_t>(
            std::min(day.volume, static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max())));
        bar.openInterest = OpenInterestOf(day);
        bars.push_back(bar);
    }
    return bars;
}

std::vector<std::string> MarketDataService::FuturesFileNames() const {
    std::vector<std::string> names;
    for (const FuturesRoot& root : FuturesRoots()) {
        // Each root contributes a bundle name and a report name.
        names.push_back(marketdata::FuturesFileNames::BundleName(root.code));
        names.push_back(marketdata::FuturesFileNames::CotName(root.code));
    }
    return names;
}

std::optional<std::string> MarketDataService::FuturesFile(std::string_view fileName) const {
    const plat::OleDate now = Now();
    for (const FuturesRoot& root : FuturesRoots()) {
        if (fileName == marketdata::FuturesFileNames::BundleName(root.code)) {
            std::vector<std::pair<std::int16_t, std::int16_t>> contracts;
            for (const ContractMonth& contract : ContractMonths(root.base, now)) {
                contracts.emplace_back(static_cast<std::int16_t>(contract.year),
                                       static_cast<std::int16_t>(contract.month));
            }
            // Files always hold every record (afterYmd 0). A name that matches no root gives
            // nullopt.
            return FuturesDataHost::MakeBundle(Ymd(now), contracts,
                                               ContractRecords(root, now, m_options.seed, 0));
        }
        if (fileName == marketdata::FuturesFileNames::CotName(root.code)) {
            return FuturesDataHost::MakeCotFile(Ymd(now), CotRecords(root, now, m_options.seed, 0));
        }
    }
    return std::nullopt;
}

std::vector<QMDReply> MarketDataService::History(const QMDRequest& request, QMDReply reply) {
    const std::array<std::int16_t, 6> now = ServerTime();
    const int today = now[0] * 10000 + now[1] * 100 + now[2];
    int first = Ymd(marketdata::PriceWalk::FirstDay());
    int last = today;
    // DAILYHISTORY carries an end date and a day count. The end is capped at today, and a count of
    // 30 starts 30 days before that end. A negative count keeps the walk's first day. The other
    // kind carries a start date and always ends today.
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
    // The do-while sends at least one reply, even when there are no bars. Bars are split into
    // chunks of kMaxHistoryRecords, and every chunk except the last is marked as having more to
    // come.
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
    // A ten-day window still finds a recent bar when the last days had none.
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
    // The previous close is used, or the bar's own open when only one bar was found.
    quote.value32 = bars.size() > 1 ? bars[bars.size() - 2].close : bar.open;
    const double tick = ProfileOf(request.Symbol()).tick;
    // Bid and ask sit one tick of the symbol's profile below and above the close.
    quote.bid = bar.close - tick;
    quote.ask = bar.close + tick;
    quote.counts = {bar.volume / 100, bar.openInterest / 100};
    quote.multiplier = 100;
    quote.bidSize = 10;
    quote.askSize = 12;
    quote.bidAskHour = now[3];
    quote.bidAskMinute = now[4];
    quote.tradeHour = now[3];
    quote.tradeMinute = now[4];
    // Bytes 2 to 4 carry the bar's date, with the year counted from 2000.
    quote.bytes170[2] = static_cast<std::uint8_t>(bar.year - 2000);
    quote.bytes170[3] = static_cast<std::uint8_t>(bar.month);
    quote.bytes170[4] = static_cast<std::uint8_t>(bar.day);
    reply.SetQuote(quote);
    return reply;
}

std::vector<QMDReply> MarketDataService::Pulse(const QMDRequest& request, QMDReply reply) {
    const plat::OleDate now = Now();
    const int today = Ymd(now);
    // The pulse bars cover about the last 370 days. atoi reads the leading number of the symbol,
    // so "201.1" gives 201.
    const int yearAgo = Ymd(now - plat::OleDateSpan(370.0));
    // The report's number leads the request's text ("201", "201.1").
    const int report = std::atoi(request.Symbol().c_str());
    return PulseReplies(reply, request.Kind(), report,
                        [&](std::string_view symbol) { return DailyBars(symbol, yearAgo, today); });
}

std::vector<QMDReply> MarketDataService::Lookup(const QMDRequest& request, QMDReply reply) {
    constexpr std::size_t kLinesPerReply = 9;  // the lines must end before the more byte at 840
    const std::string wanted = Upper(request.Symbol());
    std::vector<std::string> lines;
    for (const LookupEntry& entry : kLookupTable) {
        // Matching ignores case and accepts a symbol prefix or any part of the name. An empty
        // symbol matches every entry.
        if (Upper(entry.symbol).starts_with(wanted) || Upper(entry.name).find(wanted) != std::string::npos) {
            lines.push_back(std::string(entry.symbol) + " " + entry.name + " (" + entry.exchange + ")");
        }
    }
    std::vector<QMDReply> replies;
    std::size_t at = 0;
    // Nine lines go in each reply: 11 matches give a reply of 9 and one of 2, and no match gives
    // one reply with count 0.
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
    // A daily reply holds up to 31 items of 36 bytes and a report reply up to 15 items of 64
    // bytes. The items start at byte 30, and the count is at byte 26.
    const std::size_t perReply = daily ? 31 : 15;
    const std::size_t itemSize = daily ? 36 : 64;
    // The stamp is the yyyymmdd of the newest record the client holds.
    const std::int32_t stamp = request.Int32At(22);
    const FuturesRoot* root = FindFuturesRoot(request.Symbol());
    std::vector<FuturesDataHost::DailyBar> bars;
    std::vector<FuturesDataHost::CotRecord> reports;
    // An unknown root gives no records and a single reply with count 0.
    if (root && daily) {
        bars = ContractRecords(*root, Now(), m_options.seed, stamp);
    } else if (root) {
        reports = CotRecords(*root, Now(), m_options.seed, stamp);
    }
    const std::size_t total = daily ? bars.size() : reports.size();
    std::vector<QMDReply> replies;
    std::size_t at = 0;
    do {
        const std::size_t count = std::min(perReply, total - at);
        QMDReply part = reply;
        part.SetInt32At(26, static_cast<std::int32_t>(count));
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t item = 30 + i * itemSize;
            if (daily) {
                const FuturesDataHost::DailyBar& bar = bars[at + i];
                // The record's date is written twice, at the item's start and at byte 4 of the
                // item.
                part.SetInt32At(item, bar.date);
                part.SetInt32At(item + 4, bar.date);
                part.SetInt16At(item + 8, bar.year);
                part.SetInt16At(item + 10, bar.month);
                const float values[] = {bar.open, bar.high, bar.low, bar.close, bar.volume, bar.openInterest};
                for (std::size_t v = 0; v < 6; ++v) {
                    // Each float is sent as its raw IEEE bit pattern, not converted to an integer.
                    part.SetUInt32At(item + 12 + 4 * v, std::bit_cast<std::uint32_t>(values[v]));
                }
            } else {
                const FuturesDataHost::CotRecord& report = reports[at + i];
                for (std::size_t v = 0; v < report.size(); ++v) {
                    // Each report field is written in turn as a 4-byte integer.
                    part.SetInt32At(item + 4 * v, report[v]);
                }
            }
        }
        at += count;
        part.SetMoreToCome(at < total);
        replies.push_back(part);
    } while (at < total);
    return replies;
}

}  // namespace testing_support
