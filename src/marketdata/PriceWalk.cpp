/*
 * Builds a reproducible simulated price history for one instrument. A key made from the seed and
 * the profile's name drives a private random stream. Walk replays daily bars from the first
 * trading day up to a requested day, and SessionMinutes expands one daily bar into one-minute
 * bars, using a stream seeded from the key and that day's number. The public queries find the
 * session around a moment with SessionAt, replay the walk up to it, and fold minute bars with
 * Folded for a running session or a longer intraday length. The methods are const, so each query
 * recomputes from scratch, and its cost grows with the distance from FirstDay.
 */
#include "marketdata/PriceWalk.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

namespace marketdata {

namespace {

constexpr int kMinutesPerDay = 1440;
// Volatility clustering: a day's variance is kLongRun of the mean, kShock of
// the last move's square and kMemory of the last day's variance.
constexpr double kShock = 0.08;
constexpr double kMemory = 0.90;
// Because kLongRun, kShock and kMemory sum to 1, a run of average moves keeps the variance at mean
// squared.
constexpr double kLongRun = 1.0 - kShock - kMemory;
// The trend wanders slowly: it keeps kTrendMemory of itself each day.
constexpr double kTrendMemory = 0.98;
constexpr double kTrendStep = 0.01;
// Prices are drawn back towards the start level a little each day, so that
// decades of walking leave an instrument near the levels it is known at.
constexpr double kLevelPull = 0.0015;
constexpr double kGapShare = 0.3;                                  // of the day's spread, at the opening
// With kGapShare 0.3, this is sqrt(0.91), about 0.954, so gap and move variances add up to the
// whole day's variance.
const double kMoveShare = std::sqrt(1.0 - kGapShare * kGapShare);  // the rest, over the session
constexpr double kWickShare = 0.45;  // of the day's spread, beyond the open and close

// Scrambles a 64-bit value with add, shift-xor and multiply steps, so that nearby inputs give
// unrelated outputs.
std::uint64_t Mix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// Folds each byte of the name into the hash by xor followed by a multiply, so the result depends
// on every character and on their order.
std::uint64_t NameHash(const std::string& name) {
    std::uint64_t hash = 1469598103934665603ull;
    for (const char c : name) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    return hash;
}

// The same numbers on every library: our own uniform and normal draws.
class Random {
public:
    explicit Random(std::uint64_t key) : m_state(key) {}
    // Steps the state by a fixed constant, mixes it, and keeps the top 53 bits scaled by 2^-53,
    // giving a value in [0, 1).
    double Unit() { return static_cast<double>(Mix(m_state += 0x9E3779B97F4A7C15ull) >> 11) * 0x1.0p-53; }
    double Normal() {
        // Box–Muller with only the cosine branch, so each Normal uses exactly two Unit draws.
        // Flooring u at the smallest positive double keeps log finite when Unit returns 0.
        const double u = std::max(Unit(), std::numeric_limits<double>::min());
        return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * std::numbers::pi * Unit());
    }

private:
    std::uint64_t m_state;
};

// Monday to Friday (OLE day 0, 1899-12-30, was a Saturday).
bool IsTradingDay(int day) {
    // The second modulo makes negative days work. Day 2 gives 8 % 7 = 1 (Monday), and day -7 gives
    // -1, then 6 (Saturday).
    const int weekday = ((day + 6) % 7 + 7) % 7;  // 0 Sunday
    return weekday >= 1 && weekday <= 5;
}

int DayOf(double moment) {
    return static_cast<int>(std::floor(moment));
}

}  // namespace

struct PriceWalk::Day {
    int day = 0;
    double open = 0.0;
    double high = 0.0;
    double low = 0.0;
    double close = 0.0;
    std::int64_t volume = 0;
};

// Where a moment lies: inside the session of `tradingDay` at `minute`, or
// between sessions (tradingDay -1); `lastDay` is the last trading day whose
// session ended by then.
struct PriceWalk::Session {
    int tradingDay = -1;
    int minute = -1;
    int lastDay = 0;
};

PriceWalk::PriceWalk(WalkProfile profile, std::uint32_t seed)
    : m_profile(std::move(profile)), m_key(Mix(Mix(seed) ^ NameHash(m_profile.name))) {
    // A tick of zero or less becomes 0.01, and the start price is at least 100 ticks, so one tick
    // is at most 1% of the start level.
    m_profile.tick = m_profile.tick > 0.0 ? m_profile.tick : 0.01;
    m_profile.startPrice = std::max(m_profile.startPrice, 100.0 * m_profile.tick);
    m_profile.dailyVolatility = std::clamp(m_profile.dailyVolatility, 0.0005, 0.2);
    // Both times are clamped to 0..1439, which SessionMinutesCount and SessionStart rely on.
    m_profile.sessionOpenMinutes = std::clamp(m_profile.sessionOpenMinutes, 0, kMinutesPerDay - 1);
    m_profile.sessionCloseMinutes = std::clamp(m_profile.sessionCloseMinutes, 0, kMinutesPerDay - 1);
    m_profile.dailyVolume = std::max(m_profile.dailyVolume, 1.0);
}

plat::OleDate PriceWalk::FirstDay() {
    return plat::OleDate(2000, 1, 3);
}

double PriceWalk::OnGrid(double price) const {
    // Rounds to the nearest tick but never below one tick, so prices stay positive. With tick
    // 0.01, 12.346 becomes 12.35.
    return std::max(m_profile.tick, std::round(price / m_profile.tick) * m_profile.tick);
}

int PriceWalk::SessionMinutesCount() const {
    const int open = m_profile.sessionOpenMinutes;
    const int close = m_profile.sessionCloseMinutes;
    // An opening at or after the closing wraps past midnight. Opening 1020 and closing 960 give
    // 1440 - 1020 + 960 = 1380, and equal times give 1440.
    return open < close ? close - open : kMinutesPerDay - open + close;
}

double PriceWalk::SessionStart(int tradingDay) const {
    const int open = m_profile.sessionOpenMinutes;
    // A session that wraps past midnight opens on the calendar day before the trading day it
    // belongs to.
    const int day = open < m_profile.sessionCloseMinutes ? tradingDay : tradingDay - 1;
    return static_cast<double>(day) + static_cast<double>(open) / kMinutesPerDay;
}

PriceWalk::Session PriceWalk::SessionAt(double moment) const {
    const double length = static_cast<double>(SessionMinutesCount()) / kMinutesPerDay;
    const int day = DayOf(moment);
    Session session;
    // Tomorrow is tried first because an overnight session of the next trading day may already be
    // running on this calendar day.
    for (const int candidate : {day + 1, day}) {
        const double start = SessionStart(candidate);
        if (IsTradingDay(candidate) && moment >= start && moment < start + length) {
            session.tradingDay = candidate;
            session.minute =
                std::clamp(static_cast<int>(std::floor((moment - start) * kMinutesPerDay + 1e-6)), 0,
                           SessionMinutesCount() - 1);
            break;
        }
    }
    int last = session.tradingDay >= 0 ? session.tradingDay - 1 : day + 1;
    // Steps back until the day is a trading day whose session ended by the moment. At Saturday
    // noon with a 09:30–16:00 session, the search starts at Sunday and stops at Friday.
    while (!IsTradingDay(last) || SessionStart(last) + length > moment + 1e-9) {
        --last;
    }
    session.lastDay = last;
    return session;
}

std::vector<PriceWalk::Day> PriceWalk::Walk(int lastDay) const {
    std::vector<Day> days;
    const double mean = m_profile.dailyVolatility;
    double variance = mean * mean;
    double trend = 0.0;
    double close = m_profile.startPrice;
    Random random(m_key);
    // The walk always replays from FirstDay, so a given day's bar never depends on which lastDay
    // was asked for. A lastDay before FirstDay gives an empty vector.
    for (int day = DayOf(FirstDay().Raw()); day <= lastDay; ++day) {
        if (!IsTradingDay(day)) {
            continue;
        }
        const double spread = std::sqrt(variance);
        // Every trading day consumes seven Normal draws in this fixed order, which keeps each
        // later day reproducible.
        trend = kTrendMemory * trend + kTrendStep * mean * random.Normal();
        const double gap = kGapShare * spread * random.Normal();
        // The pull is proportional to the log distance from the start. At twice the start price it
        // is about -0.00104 per day.
        const double pull = -kLevelPull * std::log(close / m_profile.startPrice);
        // The gap and the move share the day's spread between them.
        const double move = trend + pull + kMoveShare * spread * random.Normal();
        const double up = std::fabs(random.Normal()) * kWickShare * spread;
        const double down = std::fabs(random.Normal()) * kWickShare * spread;
        const double noise = random.Normal();

        const double open = close * std::exp(gap);
        close = open * std::exp(move);
        Day bar;
        bar.day = day;
        bar.open = OnGrid(open);
        bar.close = OnGrid(close);
        // Rounding can move the wick end past the rounded open or close, so both are included to
        // keep low <= open, close <= high.
        bar.high = std::max({OnGrid(std::max(open, close) * std::exp(up)), bar.open, bar.close});
        bar.low = std::min({OnGrid(std::min(open, close) * std::exp(-down)), bar.open, bar.close});
        // Busier days move more: volume grows with the day's spread and move.
        const double activity = 0.5 + 0.3 * spread / mean + 0.35 * std::fabs(gap + move) / mean;
        bar.volume = std::max<std::int64_t>(
            1, std::llround(m_profile.dailyVolume * activity * std::exp(0.25 * noise)));
        days.push_back(bar);

        const double total = gap + move;
        // The variance update uses the unrounded log return of the whole day, gap included.
        variance = kLongRun * mean * mean + kShock * total * total + kMemory * variance;
    }
    return days;
}

std::vector<WalkBar> PriceWalk::SessionMinutes(const Day& day) const {
    const int count = SessionMinutesCount();
    // This seed depends only on the key and the day number, so a day's minutes come out the same
    // whichever query asks for them.
    Random random(Mix(m_key ^ (static_cast<std::uint64_t>(day.day) * 0xD1B54A32D192ED03ull)));
    // A walk with more motion near the opening and the closing, pinned to
    // the day's open and close (a bridge), its rises stretched to touch the
    // high and its falls to touch the low.
    std::vector<double> walk(static_cast<std::size_t>(count) + 1, 0.0);
    for (int i = 1; i <= count; ++i) {
        // x runs from -1 to 1 across the session, so the step size is 1.8 at the edges and 0.6 in
        // the middle.
        const double x = 2.0 * i / count - 1.0;
        walk[static_cast<std::size_t>(i)] =
            walk[static_cast<std::size_t>(i) - 1] + (0.6 + 1.2 * x * x) * random.Normal();
    }
    std::vector<double> line(walk.size());
    std::vector<double> away(walk.size());
    double rise = std::numeric_limits<double>::infinity();
    double fall = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < walk.size(); ++i) {
        const double share = static_cast<double>(i) / count;
        line[i] = day.open + (day.close - day.open) * share;
        // Subtracting the straight line from the walk's end makes away[0] and away[count] both 0,
        // so the path starts at the day's open and ends at its close.
        away[i] = walk[i] - share * walk.back();
        if (away[i] > 0.0) {
            // The smallest ratio scales every point to stay within the high, and the point that
            // sets it touches the high exactly. The low branch works the same way for fall.
            rise = std::min(rise, (day.high - line[i]) / away[i]);
        } else if (away[i] < 0.0) {
            fall = std::min(fall, (line[i] - day.low) / -away[i]);
        }
    }
    // A path with no point above or below the line leaves the ratio infinite, and scaling by 0
    // keeps that side on the line.
    rise = std::isfinite(rise) ? rise : 0.0;
    fall = std::isfinite(fall) ? fall : 0.0;
    std::vector<double> path(walk.size());
    for (std::size_t i = 0; i < walk.size(); ++i) {
        path[i] = line[i] + away[i] * (away[i] > 0.0 ? rise : fall);
    }

    std::vector<double> weights(static_cast<std::size_t>(count));
    double totalWeight = 0.0;
    for (int i = 0; i < count; ++i) {
        const double x = 2.0 * (i + 0.5) / count - 1.0;
        weights[static_cast<std::size_t>(i)] = (0.6 + 1.2 * x * x) * std::exp(0.4 * random.Normal());
        totalWeight += weights[static_cast<std::size_t>(i)];
    }
    // Scales wick length to the day's range. A range of 2.0 over 390 minutes gives about 0.101.
    const double wick = (day.high - day.low) / std::sqrt(static_cast<double>(count));
    // Rounding snaps the session start to a whole minute, so every bar time lies on the minute
    // grid.
    const auto startMinute = static_cast<std::int64_t>(std::llround(SessionStart(day.day) * kMinutesPerDay));
    std::vector<WalkBar> minutes;
    minutes.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const std::size_t at = static_cast<std::size_t>(i);
        WalkBar bar;
        bar.time = plat::OleDate(static_cast<double>(startMinute + i) / kMinutesPerDay);
        bar.open = std::clamp(OnGrid(path[at]), day.low, day.high);
        bar.close = std::clamp(OnGrid(path[at + 1]), day.low, day.high);
        const double high = std::max(path[at], path[at + 1]) + std::fabs(random.Normal()) * 0.3 * wick;
        const double low = std::min(path[at], path[at + 1]) - std::fabs(random.Normal()) * 0.3 * wick;
        bar.high = std::min(day.high, std::max({OnGrid(high), bar.open, bar.close}));
        bar.low = std::max(day.low, std::min({OnGrid(low), bar.open, bar.close}));
        // Each minute's volume is rounded on its own with a floor of 1, so the minutes may not sum
        // exactly to the day's volume.
        bar.volume = std::max<std::int64_t>(
            1, std::llround(static_cast<double>(day.volume) * weights[at] / totalWeight));
        minutes.push_back(bar);
    }
    // The day's open and close are the session's first and last prices.
    minutes.front().open = day.open;
    minutes.back().close = day.close;
    // Replacing the first open and the last close can push them outside those bars' high and low,
    // so the edges are widened again.
    for (WalkBar* edge : {&minutes.front(), &minutes.back()}) {
        edge->high = std::max({edge->high, edge->open, edge->close});
        edge->low = std::min({edge->low, edge->open, edge->close});
    }
    return minutes;
}

namespace {

// The bars folded into one: the first's open and time, the last's close.
WalkBar Folded(std::vector<WalkBar>::const_iterator first, std::vector<WalkBar>::const_iterator last) {
    // Dereferences first, so the range must not be empty. Callers only pass at least one minute.
    WalkBar bar = *first;
    for (auto it = std::next(first); it != last; ++it) {
        bar.high = std::max(bar.high, it->high);
        bar.low = std::min(bar.low, it->low);
        bar.close = it->close;
        bar.volume += it->volume;
    }
    return bar;
}

}  // namespace

std::vector<WalkBar> PriceWalk::DailyBars(const plat::OleDate& first, const plat::OleDate& last,
                                          const plat::OleDate& asOf) const {
    std::vector<WalkBar> bars;
    if (!first.IsValid() || !last.IsValid() || !asOf.IsValid()) {
        return bars;
    }
    const Session now = SessionAt(asOf.Raw());
    const int firstDay = std::max(DayOf(first.Raw()), DayOf(FirstDay().Raw()));
    // A running session is the last day included. Between sessions, the last day is the last
    // session that has ended.
    const int lastDay = std::min(DayOf(last.Raw()), now.tradingDay >= 0 ? now.tradingDay : now.lastDay);
    if (firstDay > lastDay) {
        return bars;
    }
    for (const Day& day : Walk(lastDay)) {
        if (day.day < firstDay) {
            continue;
        }
        if (day.day == now.tradingDay) {
            // The running session so far: its complete minutes.
            if (now.minute > 0) {
                const std::vector<WalkBar> minutes = SessionMinutes(day);
                WalkBar bar = Folded(minutes.begin(), minutes.begin() + now.minute);
                bar.time = plat::OleDate(static_cast<double>(day.day));
                bars.push_back(bar);
            }
            continue;
        }
        bars.push_back(WalkBar{plat::OleDate(static_cast<double>(day.day)), day.open, day.high, day.low,
                               day.close, day.volume});
    }
    return bars;
}

std::vector<WalkBar> PriceWalk::IntradayBars(const plat::OleDate& from, const plat::OleDate& to,
                                             int minutes) const {
    std::vector<WalkBar> bars;
    if (!from.IsValid() || !to.IsValid() || from.Raw() >= to.Raw()) {
        return bars;
    }
    const std::int64_t length = std::max(1, minutes);
    // Rounds from up and to down to whole minutes, with a 1e-6 minute tolerance against
    // floating-point error.
    const auto fromMinute = static_cast<std::int64_t>(std::ceil(from.Raw() * kMinutesPerDay - 1e-6));
    const auto toMinute = static_cast<std::int64_t>(std::floor(to.Raw() * kMinutesPerDay + 1e-6));
    const int firstDay = DayOf(from.Raw());
    // One day is added because an overnight session of the next trading day may open on to's
    // calendar day.
    const int lastDay = DayOf(to.Raw()) + 1;
    for (const Day& day : Walk(lastDay)) {
        const auto start = static_cast<std::int64_t>(std::llround(SessionStart(day.day) * kMinutesPerDay));
        const std::int64_t end = start + SessionMinutesCount();
        if (day.day < firstDay || end <= fromMinute || start >= toMinute) {
            continue;
        }
        const std::vector<WalkBar> session = SessionMinutes(day);
        auto group = session.begin();
        while (group != session.end()) {
            const std::int64_t at = start + (group - session.begin());
            // Aligns the group to a multiple of length on the absolute minute clock. The double
            // modulo keeps the result non-negative for negative minutes.
            const std::int64_t groupStart = at - ((at % length) + length) % length;
            const std::int64_t groupEnd = std::min(groupStart + length, end);
            const auto next = session.begin() + static_cast<std::ptrdiff_t>(groupEnd - start);
            // Groups are cut at the session's end, and only those lying wholly inside [from, to]
            // are kept. A group's start can fall before the session opens: with 60-minute bars and
            // a 09:30 opening, the first group holds 09:30–09:59 and is dated 09:00.
            if (groupStart >= fromMinute && groupEnd <= toMinute) {
                WalkBar bar = Folded(group, next);
                bar.time = plat::OleDate(static_cast<double>(groupStart) / kMinutesPerDay);
                bars.push_back(bar);
            }
            group = next;
        }
    }
    return bars;
}

WalkBar PriceWalk::DayUpTo(const plat::OleDate& moment) const {
    const Session now = SessionAt(moment.IsValid() ? moment.Raw() : FirstDay().Raw());
    const int day = now.tradingDay >= 0 ? now.tradingDay : now.lastDay;
    const std::vector<Day> days = Walk(day);
    // The moment lies before the first session has ended, so the bar is flat at the start price
    // with no volume.
    if (days.empty()) {
        const double start = OnGrid(m_profile.startPrice);
        return WalkBar{FirstDay(), start, start, start, start, 0};
    }
    const Day& last = days.back();
    const plat::OleDate date(static_cast<double>(last.day));
    if (last.day != now.tradingDay) {
        return WalkBar{date, last.open, last.high, last.low, last.close, last.volume};
    }
    const std::vector<WalkBar> minutes = SessionMinutes(last);
    const WalkBar& current = minutes[static_cast<std::size_t>(now.minute)];
    // At minute 0 nothing has traded yet, so the bar is flat at the first minute's open.
    WalkBar bar{date, current.open, current.open, current.open, current.open, 0};
    if (now.minute > 0) {
        bar = Folded(minutes.begin(), minutes.begin() + now.minute);
        bar.time = date;
        // The current minute's open is the price at the moment, replacing the close of the last
        // complete minute.
        bar.close = current.open;
    }
    return bar;
}

double PriceWalk::PreviousClose(const plat::OleDate& moment) const {
    const Session now = SessionAt(moment.IsValid() ? moment.Raw() : FirstDay().Raw());
    const int day = now.tradingDay >= 0 ? now.tradingDay : now.lastDay;
    const std::vector<Day> days = Walk(day);
    // With fewer than two trading days there is no earlier close, so the start price on the grid
    // is returned.
    if (days.size() < 2) {
        return OnGrid(m_profile.startPrice);
    }
    // The second-to-last bar is the trading day before the running session, or before the last
    // ended session when between sessions.
    return days[days.size() - 2].close;
}

}  // namespace marketdata
