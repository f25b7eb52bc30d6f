/*
 * Generates a seeded, repeatable price model for the simulated Plyx runtime and derives live
 * quotes and history bars from it. ModelAt sums ten smoothly interpolated noise octaves around
 * each instrument's start bid, and holds the price at Friday's close through the weekend; BidAt
 * then adds the offer's shift and rounds. BuildMarket creates one OfferState per configured
 * instrument and calls QuoteOffers, which refreshes bid, ask, direction flags and the day's high
 * and low at the simulated current time. MakeBars walks bar periods backward from the latest open
 * second and samples the same BidAt, so history and live quotes come from one curve.
 */
#include <algorithm>
#include <cmath>
#include <ctime>
#include <optional>

#include "foundation/TimeZones.h"
#include "trading/backends/plyx/runtime/SimulatedPlyxRuntimeState.h"

namespace PLYXRT::sim {

namespace {

constexpr std::int64_t kDay = 86400;
constexpr std::int64_t kFridayClose = 22 * 3600;  // the market closes Friday and opens Sunday at 22:00 UTC

// Octaves of the model: each a smooth wander over its period (seconds), with
// its share of the level.
struct Octave {
    double period;
    double amplitude;
};
// The amplitudes sum to 0.05186 and each interpolated lattice value lies in [-1, 1], so the model
// never strays more than about 5.2% from the start bid.
constexpr Octave kOctaves[] = {{691200, 0.03}, {172800, 0.012}, {43200, 0.005}, {10800, 0.0025},
                               {3600, 0.0012}, {900, 0.0006},   {240, 0.0003},  {60, 0.00015},
                               {15, 0.00007},  {5, 0.00004}};

// Treats the raw OleDate as days, scales it by kDay from the Unix epoch and rounds to the nearest
// whole second.
std::int64_t Seconds(plat::OleDate time) {
    return std::llround((time.Raw() - plat::OleDate::kUnixEpoch) * static_cast<double>(kDay));
}

plat::OleDate FromSeconds(std::int64_t seconds) {
    return plat::OleDate::FromTimeTUtc(static_cast<std::time_t>(seconds));
}

// Rounds toward negative infinity, unlike built-in division: for (-1, 86400) the quotient is 0 and
// the remainder -1 with differing signs, so it returns -1 and second -1 falls on the day before
// the epoch.
std::int64_t FloorDiv(std::int64_t value, std::int64_t divisor) {
    std::int64_t quotient = value / divisor;
    return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

// 0 Sunday .. 6 Saturday (1970-01-01 was a Thursday).
int DayOfWeek(std::int64_t seconds) {
    // Day 0 plus 4 gives 4, Thursday; the extra + 7 and % 7 keep the result in 0..6 for any input.
    return static_cast<int>(((FloorDiv(seconds, kDay) + 4) % 7 + 7) % 7);
}

// Closed from Friday 22:00 UTC through Sunday 21:59:59 UTC; ofDay is the second within the UTC
// day.
bool IsClosed(std::int64_t seconds) {
    std::int64_t ofDay = seconds - FloorDiv(seconds, kDay) * kDay;
    int day = DayOfWeek(seconds);
    return (day == 5 && ofDay >= kFridayClose) || day == 6 || (day == 0 && ofDay < kFridayClose);
}

// The last second before the close that the closed second belongs to.
std::int64_t LastOpenSecond(std::int64_t seconds) {
    std::int64_t dayStart = FloorDiv(seconds, kDay) * kDay;
    int day = DayOfWeek(seconds);
    // Meaningful only for seconds IsClosed accepts: Friday steps back 0 days, Saturday 1 and any
    // other day 2, so Sunday 10:00 maps to Friday 21:59:59 two days earlier.
    int back = day == 5 ? 0 : (day == 6 ? 1 : 2);
    return dayStart - back * kDay + kFridayClose - 1;
}

// Scrambles a 64-bit value with an additive constant and two xor-shift-multiply rounds; Lattice
// relies on it to turn consecutive keys into scattered values.
std::uint64_t Mix(std::uint64_t value) {
    value += 0x9E3779B97F4A7C15ull;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
    return value ^ (value >> 31);
}

// A value in [-1, 1] for one lattice point of one octave of one offer.
double Lattice(std::uint32_t seed, int index, int octave, std::int64_t point) {
    // Seed and the index/octave pair are hashed separately and xored, giving each octave of each
    // offer its own stream; the multiplier keeps index and octave apart while octave stays below
    // it.
    std::uint64_t key =
        Mix(seed) ^ Mix(static_cast<std::uint64_t>(index) * 1000003ull + static_cast<std::uint64_t>(octave));
    std::uint64_t value = Mix(key ^ static_cast<std::uint64_t>(point));
    // The top 53 bits divided by 2^52 fall in [0, 2), so subtracting 1 gives [-1, 1).
    return static_cast<double>(value >> 11) / static_cast<double>(1ull << 52) - 1.0;
}

double ModelAt(std::uint32_t seed, const OfferState& offer, std::int64_t seconds) {
    // Weekend seconds reuse Friday's last open second, so the price stays flat until Sunday's
    // open.
    if (IsClosed(seconds)) {
        seconds = LastOpenSecond(seconds);
    }
    double move = 0.0;
    for (int octave = 0; octave < static_cast<int>(std::size(kOctaves)); ++octave) {
        // x counts periods since the epoch, and the price is blended between the lattice points at
        // cell and cell + 1: at x = 2.5, t and smooth are both 0.5, giving the midpoint.
        double x = static_cast<double>(seconds) / kOctaves[octave].period;
        double cell = std::floor(x);
        double t = x - cell;
        auto point = static_cast<std::int64_t>(cell);
        double a = Lattice(seed, offer.index, octave, point);
        double b = Lattice(seed, offer.index, octave, point + 1);
        // Smoothstep has zero slope at t = 0 and t = 1, so the curve has no kinks at lattice
        // points.
        double smooth = t * t * (3.0 - 2.0 * t);
        move += kOctaves[octave].amplitude * (a + (b - a) * smooth);
    }
    // The move is a fraction of the start bid: a move of 0.01 on 1.10000 gives 1.111.
    return offer.setup.startBid * (1.0 + move);
}

double BidAt(const SimState& state, const OfferState& offer, std::int64_t seconds) {
    // Unlike ModelBid, adds the offer's shift before rounding.
    return RoundToDigits(ModelAt(state.config.seed, offer, seconds) + offer.shift, offer.digits);
}

double Spread(const OfferState& offer) {
    return offer.setup.spreadPips * offer.pip;
}

int Sign(double value) {
    return value > 0.0 ? 1 : (value < 0.0 ? -1 : 0);
}

// The day's high and low from a sample each minute since 00:00 UTC.
void DayRange(const SimState& state, OfferState& offer, std::int64_t now) {
    std::int64_t start = FloorDiv(now, kDay) * kDay;
    // Seeding hi and low with the current bid keeps the range defined when now is exactly midnight
    // and the loop runs zero times.
    offer.hi = offer.low = BidAt(state, offer, now);
    for (std::int64_t second = start; second < now; second += 60) {
        double bid = BidAt(state, offer, second);
        offer.hi = std::max(offer.hi, bid);
        offer.low = std::min(offer.low, bid);
    }
    // Storing the UTC day number lets QuoteOffers recompute the range only when the day changes.
    offer.day = FloorDiv(now, kDay);
}

// Bar periods: a fixed length in seconds, or a calendar day, week or month.
enum class Calendar { Fixed, Day, Week, Month };
struct Period {
    Calendar calendar = Calendar::Fixed;
    std::int64_t length = 60;  // seconds; for calendar periods the sampling span's estimate
    // Days: how long before midnight UTC the broker's trading day starts.
    std::int64_t dayLead = 0;
};

// The broker's trading day starts at 15:00 Mountain time, in UTC 22:00 or
// 21:00 by the daylight rule of the date given; a day bar is dated at its
// start, where the adapter's exchange time puts the day's quotes.
std::int64_t TradingDayLead(plat::OleDate today) {
    const plat::OleDate start = ::ZoneTimeToUtc(
        plat::OleDate(today.GetYear(), today.GetMonth(), today.GetDay(), 15, 0, 0), "Mountain Standard Time");
    // A 22:00 UTC start gives (24 - 22) * 3600 = 7200 seconds of lead; an invalid conversion falls
    // back to the same 7200.
    return start.IsValid() ? (24 - start.GetHour()) * 3600 : 2 * 3600;
}

// The month length is only an estimate, since BarEnd finds real month ends; any other code goes to
// Refuse.
Period ParsePeriod(const std::string& code) {
    if (code == "t1") {
        return {Calendar::Fixed, 1};
    }
    if (code == "m1") {
        return {Calendar::Fixed, 60};
    }
    if (code == "m5") {
        return {Calendar::Fixed, 300};
    }
    if (code == "m15") {
        return {Calendar::Fixed, 900};
    }
    if (code == "m30") {
        return {Calendar::Fixed, 1800};
    }
    if (code == "H1") {
        return {Calendar::Fixed, 3600};
    }
    if (code == "D1") {
        return {Calendar::Day, kDay};
    }
    if (code == "W1") {
        return {Calendar::Week, 7 * kDay};
    }
    if (code == "M1") {
        return {Calendar::Month, 31 * kDay};
    }
    Refuse("Unknown price history period: " + code);
}

std::int64_t MonthStart(std::int64_t seconds, int monthsBack) {
    plat::OleDate date = FromSeconds(seconds);
    // Counting months from year 0 makes subtraction borrow across years: January 2024 with
    // monthsBack 1 gives 24287, which splits into year 2023, month 12.
    int months = date.GetYear() * 12 + (date.GetMonth() - 1) - monthsBack;
    return Seconds(plat::OleDate(months / 12, months % 12 + 1, 1));
}

std::int64_t BarStart(const Period& period, std::int64_t seconds) {
    switch (period.calendar) {
        case Calendar::Fixed:
            return FloorDiv(seconds, period.length) * period.length;
        case Calendar::Day:
            // With a 7200 lead, Sunday 23:00 shifts to Monday 01:00, floors to Monday 00:00 and
            // steps back to Sunday 22:00.
            return FloorDiv(seconds + period.dayLead, kDay) * kDay - period.dayLead;
        case Calendar::Week:
            return (FloorDiv(seconds, kDay) - DayOfWeek(seconds)) * kDay;
        case Calendar::Month:
            return MonthStart(seconds, 0);
    }
    return seconds;
}

std::int64_t BarEnd(const Period& period, std::int64_t start) {
    // Correct only for a month start: 1 February plus 32 days is 5 March, which MonthStart maps to
    // 1 March.
    return period.calendar == Calendar::Month ? MonthStart(start + 32 * kDay, 0) : start + period.length;
}

std::int64_t PreviousBarStart(const Period& period, std::int64_t start) {
    if (period.calendar == Calendar::Month) {
        return MonthStart(start, 1);
    }
    std::int64_t previous = start - period.length;
    // Intraday bars and days wholly inside the weekend close do not exist.
    if (period.calendar == Calendar::Fixed && IsClosed(previous)) {
        // Skips the weekend to the bar holding Friday's last open second, such as the Friday 21:00
        // bar for H1.
        return BarStart(period, LastOpenSecond(previous));
    }
    // Days that start inside the weekend close (Friday's and Saturday's
    // evening) trade nothing.
    while (period.calendar == Calendar::Day && IsClosed(previous)) {
        // With a 7200 lead, the day bars starting Saturday and Friday at 22:00 are skipped, so the
        // bar starting Sunday 22:00 is preceded by the one starting Thursday 22:00.
        previous -= kDay;
    }
    return previous;
}

}  // namespace

double RoundToDigits(double price, int digits) {
    double scale = std::pow(10.0, digits);
    // Rounds half away from zero: 1.2345678 at 5 digits scales to 123456.78, rounds to 123457 and
    // returns 1.23457.
    return std::round(price * scale) / scale;
}

void BuildMarket(SimState& state) {
    const auto& instruments = state.config.instruments;
    for (std::size_t i = 0; i < instruments.size(); ++i) {
        OfferState offer;
        offer.setup = instruments[i];
        // Offer ids are 1-based strings, while index stays 0-based for the noise streams and the
        // change lists.
        offer.offerId = std::to_string(i + 1);
        offer.index = static_cast<int>(i);
        // Instruments ending in JPY quote with 3 digits and a 0.01 pip; all others with 5 digits
        // and 0.0001.
        bool yen = offer.setup.instrument.size() >= 3 &&
                   offer.setup.instrument.compare(offer.setup.instrument.size() - 3, 3, "JPY") == 0;
        offer.digits = yen ? 3 : 5;
        offer.pip = yen ? 0.01 : 0.0001;
        const auto& enabled = state.config.enabledOffers;
        // With no enabled list configured, the first 8 instruments are enabled; otherwise only
        // those named in it.
        offer.enabled = enabled.empty() ? i < 8
                                        : std::find(enabled.begin(), enabled.end(), offer.setup.instrument) !=
                                              enabled.end();
        state.offers.push_back(offer);
    }
    QuoteOffers(state);
}

double ModelBid(const SimState& state, const OfferState& offer, plat::OleDate time) {
    return RoundToDigits(ModelAt(state.config.seed, offer, Seconds(time)), offer.digits);
}

std::vector<int> QuoteOffers(SimState& state) {
    std::vector<int> changed;
    plat::OleDate now = state.Now();
    std::int64_t seconds = Seconds(now);
    for (OfferState& offer : state.offers) {
        double bid = BidAt(state, offer, seconds);
        double ask = RoundToDigits(bid + Spread(offer), offer.digits);
        // A quoteId of 0 marks an offer that has never been quoted, and its directions are
        // reported as 0.
        bool first = offer.quoteId == 0;
        // Offers whose rounded bid and ask have not moved are left out of the result and keep
        // their quoteId.
        if (!first && bid == offer.bid && ask == offer.ask) {
            continue;
        }
        if (FloorDiv(seconds, kDay) != offer.day) {
            // After DayRange the current bid already lies within hi and low, so the first quote of
            // a new day never flags a new high or low.
            DayRange(state, offer, seconds);
            offer.hiDirection = offer.lowDirection = 0;
        }
        offer.bidDirection = first ? 0 : Sign(bid - offer.bid);
        offer.askDirection = first ? 0 : Sign(ask - offer.ask);
        // Compared before hi and low take in the bid, so the flags mark a quote that set a new day
        // extreme.
        offer.hiDirection = bid > offer.hi ? 1 : 0;
        offer.lowDirection = bid < offer.low ? -1 : 0;
        offer.hi = std::max(offer.hi, bid);
        offer.low = std::min(offer.low, bid);
        offer.bid = bid;
        offer.ask = ask;
        offer.time = now;
        ++offer.quoteId;
        changed.push_back(offer.index);
    }
    return changed;
}

std::vector<PlyxPriceBar> MakeBars(const SimState& state, const OfferState& offer, const std::string& code,
                                   plat::OleDate from, plat::OleDate to, int count, bool withBid,
                                   bool withAsk) {
    Period period = ParsePeriod(code);
    // Day bars use the lead for the current date, even for older days in the range.
    period.dayLead = TradingDayLead(state.Now());
    std::int64_t now = Seconds(state.Now());
    // A zero to or from means no bound, and to is also capped at now.
    std::int64_t last = to.Raw() == 0.0 ? now : std::min(Seconds(to), now);
    std::optional<std::int64_t> first;
    if (from.Raw() != 0.0) {
        first = Seconds(from);
    }
    // Intraday bars and days begin only while the market is open.
    if ((period.calendar == Calendar::Fixed || period.calendar == Calendar::Day) && IsClosed(last)) {
        last = LastOpenSecond(last);
    }
    std::vector<PlyxPriceBar> bars;
    // Runs from the bar holding last toward older ones until count bars exist or a bar starts
    // before from; a count of 0 or less returns nothing.
    for (std::int64_t start = BarStart(period, last); static_cast<int>(bars.size()) < count;
         start = PreviousBarStart(period, start)) {
        if (first && start < *first) {
            break;
        }
        // The end is the bar's last second capped at now, so the newest bar closes at the live
        // bid.
        std::int64_t end = std::min(BarEnd(period, start) - 1, now);
        // About 60 samples per bar: an H1 bar has end - start = 3599 and a step of 59, while t1
        // bars use a step of 1.
        std::int64_t step = std::max<std::int64_t>(1, (end - start) / 60);
        double open = BidAt(state, offer, start);
        double high = open;
        double low = open;
        for (std::int64_t second = start + step; second < end; second += step) {
            double bid = BidAt(state, offer, second);
            high = std::max(high, bid);
            low = std::min(low, bid);
        }
        double close = BidAt(state, offer, end);
        high = std::max(high, close);
        low = std::min(low, close);
        double spread = Spread(offer);
        // The ask is the bid plus the fixed spread; a side that was not requested comes back as 0.
        auto ask = [&](double bid) { return withAsk ? RoundToDigits(bid + spread, offer.digits) : 0.0; };
        auto bid = [&](double value) { return withBid ? value : 0.0; };
        bars.emplace_back(FromSeconds(start), bid(open), bid(high), bid(low), bid(close), ask(open),
                          ask(high), ask(low), ask(close));
    }
    // Bars were built newest first, so reversing returns them oldest first.
    std::reverse(bars.begin(), bars.end());
    return bars;
}

}  // namespace PLYXRT::sim
