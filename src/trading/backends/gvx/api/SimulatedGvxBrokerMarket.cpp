/*
 * Builds and moves the simulated broker's market. BuildMarket makes each base contract's price
 * walk, its coming contract months, the accounts and the carried positions from the config.
 * AddContract lists a month once and starts its price from the base walk's day so far. PriceMoved
 * applies a new last price to the contract's day values, raises one event per active subscription
 * of that contract by kind, then works its orders. MakeBars and MakeTicks read history from the
 * same base walk, clipped to the broker's clock and to how far back history is kept.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "trading/backends/gvx/api/SimulatedGvxBrokerEngine.h"
#include "trading/backends/gvx/api/SimulatedGvxBrokerObjects.h"

namespace GVXAPICOM::sim {

namespace {

// How far back the broker keeps history: bars of the last years for daily
// requests, of the last 100,000 periods for intraday ones, and the last
// 20,000 trades.
constexpr int kDailyHistoryYears = 5;
// Times the bar length this sets the intraday window: 5-minute bars reach back 500,000 minutes,
// about 347 days.
constexpr std::int64_t kMaxIntradayBars = 100000;
constexpr std::int64_t kMaxTicks = 20000;
// Each one-minute walk bar becomes this many trades, so kMaxTicks covers 20,000 / 4 = 5,000
// minutes.
constexpr int kTicksPerMinute = 4;

// Indexed by month - 1, so months must run 1 to 12.
const char* const kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Every month of one base shares that base's walk, so all of them get the same history.
const marketdata::PriceWalk& WalkOf(const SimState& state, int contract) {
    return *state.bases[state.contracts[contract].base].walk;
}

}  // namespace

int AddContract(SimState& state, int base, int year, int month) {
    const GvxBaseContractSetup& setup = state.bases[base].setup;
    const std::string name = ContractSymbol(setup.baseSymbol, year, month);
    // A symbol already listed answers its existing index, so adding the same month twice is
    // harmless.
    if (const auto known = state.contractByName.find(name); known != state.contractByName.end()) {
        return known->second;
    }
    ContractState contract;
    contract.base = base;
    contract.name = name;
    contract.year = year;
    contract.month = month;
    contract.description = setup.name + " " + kMonthNames[month - 1] + " " + std::to_string(year);
    contract.expiration = ContractExpiration(year, month);
    // Each contract's own walk gets a distinct seed from the config seed and its index: seed 1
    // gives 7919 for index 0 and 7920 for index 1.
    contract.walk.seed(state.config.seed * 7919u + static_cast<std::uint32_t>(state.contracts.size()));
    // The live price goes on from where the history stands now, so a chart's
    // last bar and the first quote meet.
    const marketdata::PriceWalk& walk = *state.bases[base].walk;
    const marketdata::WalkBar session = walk.DayUpTo(state.now);
    PriceState& price = contract.price;
    price.last = session.close;
    price.open = session.open;
    price.high = session.high;
    price.low = session.low;
    price.settlement = walk.PreviousClose(state.now);
    price.time = state.now;
    contract.hasPrice = true;
    // The index is taken before the push; contractByName, the base's list and closed must all be
    // extended with it so closed stays indexed like contracts.
    const int index = static_cast<int>(state.contracts.size());
    state.contracts.push_back(std::move(contract));
    state.contractByName[name] = index;
    state.bases[base].contracts.push_back(index);
    state.closed.emplace_back();
    return index;
}

void BuildMarket(SimState& state) {
    const SimulatedGvxBrokerConfig& config = state.config;
    // An invalid configured date falls back to the computer's time.
    const plat::OleDate today = config.today.IsValid() ? config.today : plat::OleDate::Now();
    state.now = today;

    for (const GvxBaseContractSetup& setup : config.baseContracts) {
        const int baseIndex = static_cast<int>(state.bases.size());
        state.bases.push_back(
            BaseState{setup, {}, std::make_shared<marketdata::PriceWalk>(WalkProfileOf(setup), config.seed)});
        int year = today.GetYear();
        int month = today.GetMonth();
        int made = 0;
        // Scans up to 48 months from the current one, keeping months whose letter the base trades
        // and whose expiration is after today. For example, with "HMUZ", 3 ahead and today past
        // March's third Friday, H is skipped and M, U, Z are made. An empty letter string or
        // monthsAhead 0 makes none.
        for (int step = 0; step < 48 && made < config.monthsAhead; ++step) {
            if (setup.months.find(MonthLetter(month)) != std::string::npos &&
                ContractExpiration(year, month) > today) {
                AddContract(state, baseIndex, year, month);
                ++made;
            }
            if (++month > 12) {
                month = 1;
                ++year;
            }
        }
    }

    // Account ids count up from 1001 in config order.
    std::int32_t id = 1001;
    for (const GvxAccountSetup& setup : config.accounts) {
        AccountState account;
        account.setup = setup;
        account.id = id++;
        state.accounts.push_back(std::move(account));
    }

    // floor gives midnight today; minus a day plus 16/24 gives 16:00 the day before.
    const plat::OleDate yesterday(std::floor(today.Raw()) - 1.0 + 16.0 / 24.0);
    for (const GvxCarriedPosition& carried : config.carriedPositions) {
        auto contract = state.contractByName.find(carried.contract);
        // Carried positions that name an unlisted contract month, an unknown account or zero
        // volume are dropped without notice.
        if (contract == state.contractByName.end() || carried.volume == 0 ||
            !state.FindAccount(carried.account)) {
            continue;
        }
        PositionState position;
        position.serial = state.nextPositionSerial++;
        position.account = carried.account;
        position.contract = contract->second;
        position.net = carried.volume;
        position.averagePrice = carried.price;
        position.time = yesterday;
        const GvxSummary summary(carried.volume, carried.price, yesterday);
        position.fills.push_back(
            FillState{std::abs(carried.volume), carried.volume, carried.price, -1, summary});
        state.positions.push_back(std::move(position));
    }
}

void PriceMoved(const StatePtr& state, int contract, double last) {
    SimState& s = *state;
    ContractState& c = s.contracts[contract];
    PriceState& price = c.price;
    price.last = last;
    // A contract without a price takes this first trade as open, high and low.
    if (!c.hasPrice) {
        price.open = price.high = price.low = last;
        c.hasPrice = true;
    }
    price.high = std::max(price.high, last);
    price.low = std::min(price.low, last);
    ++price.tradeCount;
    // Trade sizes cycle 3, 5, 2, 4, 1 as tradeCount runs 1 to 5, then repeat.
    price.lastSize = 1 + (price.tradeCount * 7) % 5;
    price.volume += price.lastSize;
    price.time = s.now;
    // Volume is keyed by price in ticks: 4512.25 with a 0.25 tick goes to key 18049.
    price.volumeAtTick[std::llround(last / s.TickOf(contract))] += price.lastSize;

    // One contract view is shared by every event of this move.
    auto contractView = std::make_shared<SimContract>(state, contract);
    for (SubscriptionState& subscription : s.subscriptions) {
        if (subscription.contract != contract || !subscription.active) {
            continue;
        }
        auto subscriptionView = std::make_shared<SimSubscription>(state, subscription);
        switch (subscription.kind) {
            case kSubscriptionQuotes: {
                auto priceView = std::make_shared<SimPrice>(state, contract);
                s.Raise([contractView, priceView](CGVXAPIEvents& sink) {
                    sink.OnPriceChanged(contractView, priceView);
                });
                break;
            }
            case kSubscriptionDepth:
                s.Raise([contractView](CGVXAPIEvents& sink) { sink.OnDomUpdate(contractView); });
                break;
            case kSubscriptionHistogram: {
                std::vector<float> prices;
                std::vector<std::int32_t> volumes;
                std::int32_t total = 0;
                const double tick = s.TickOf(contract);
                // The histogram is rebuilt from every price level traded so far, not just this
                // trade.
                for (const auto& [ticks, volume] : price.volumeAtTick) {
                    prices.push_back(static_cast<float>(static_cast<double>(ticks) * tick));
                    volumes.push_back(volume);
                    total += volume;
                }
                auto histogram = std::make_shared<GvxHistogram>(total, std::move(prices), std::move(volumes));
                s.Raise([subscriptionView, histogram](CGVXAPIEvents& sink) {
                    sink.OnHistogramUpdate(subscriptionView, histogram);
                });
                break;
            }
            case kSubscriptionBars: {
                // Only streaming bar subscriptions are updated here; plain history requests are
                // not.
                if (!subscription.stream) {
                    break;
                }
                const int length = std::max(1, subscription.barMinutes);
                // Minutes since the OLE epoch; the small offset keeps a time stored just under a
                // whole minute from falling into the previous one.
                const auto minute = static_cast<std::int64_t>(std::floor(s.now.Raw() * 1440.0 + 1e-7));
                // The bar's period start: with 5-minute bars, minute 607 maps to 605.
                const std::int64_t periodStart = minute - minute % length;
                const plat::OleDate barTime(static_cast<double>(periodStart) / 1440.0);
                GvxBar& bar = subscription.streamBar;
                // A new period starts a fresh bar at this price; a trade in the same period
                // extends the current bar.
                if (!subscription.hasStreamBar || !(bar.time == barTime)) {
                    bar = GvxBar{barTime, last, last, last, last, 0};
                    subscription.hasStreamBar = true;
                }
                bar.high = std::max(bar.high, last);
                bar.low = std::min(bar.low, last);
                bar.close = last;
                bar.volume += price.lastSize;
                // The event carries a copy of the bar as it stands, one bar per trade.
                auto bars = std::make_shared<std::vector<GvxBar>>(1, bar);
                s.Raise([subscriptionView, bars](CGVXAPIEvents& sink) {
                    sink.OnBarsReceived(subscriptionView, bars);
                });
                break;
            }
            default:
                break;
        }
    }
    // Orders are worked only after the price events are raised.
    WorkOrders(state, contract);
}

std::vector<GvxBar> MakeBars(const SimState& state, int contract, plat::OleDate start, plat::OleDate end,
                             int barMinutes) {
    std::vector<GvxBar> bars;
    // The end is clipped to the broker's clock; an invalid start or end, or a start not before the
    // clipped end, gives no bars.
    const plat::OleDate last(std::min(end.Raw(), state.now.Raw()));
    if (!start.IsValid() || !end.IsValid() || start.Raw() >= last.Raw()) {
        return bars;
    }
    // A request reaching further back (one from 1970, say) gets what the
    // broker keeps.
    const marketdata::PriceWalk& walk = WalkOf(state, contract);
    std::vector<marketdata::WalkBar> made;
    if (barMinutes <= 0) {
        // Daily history starts on the first of the month five years before the clipped end.
        const plat::OleDate earliest(last.GetYear() - kDailyHistoryYears, last.GetMonth(), 1);
        made = walk.DailyBars(std::max(start, earliest), last, last);
    } else {
        const plat::OleDate earliest(last.Raw() -
                                     static_cast<double>(kMaxIntradayBars * barMinutes) / 1440.0);
        made = walk.IntradayBars(std::max(start, earliest), last, barMinutes);
    }
    bars.reserve(made.size());
    for (const marketdata::WalkBar& bar : made) {
        // Walk volumes above the int32 range are clamped to its maximum.
        bars.push_back(GvxBar{bar.time, bar.open, bar.high, bar.low, bar.close,
                              static_cast<std::int32_t>(std::min<std::int64_t>(
                                  bar.volume, std::numeric_limits<std::int32_t>::max()))});
    }
    return bars;
}

GvxTicks MakeTicks(const SimState& state, int contract, plat::OleDate start, plat::OleDate end) {
    GvxTicks ticks;
    const plat::OleDate last(std::min(end.Raw(), state.now.Raw()));
    if (!start.IsValid() || !end.IsValid() || start.Raw() >= last.Raw()) {
        return ticks;
    }
    // Ticks reach back 5,000 minutes, about 3.47 days, from the clipped end.
    const plat::OleDate earliest(last.Raw() - static_cast<double>(kMaxTicks / kTicksPerMinute) / 1440.0);
    // Each minute's trades: its open, its extremes in the order the minute
    // went, its close.
    for (const marketdata::WalkBar& bar :
         WalkOf(state, contract).IntradayBars(std::max(start, earliest), last, 1)) {
        // A rising minute trades open, low, high, close; a falling one trades open, high, low,
        // close.
        const bool rising = bar.close >= bar.open;
        const double prices[kTicksPerMinute] = {bar.open, rising ? bar.low : bar.high,
                                                rising ? bar.high : bar.low, bar.close};
        // Each of the four trades gets a quarter of the minute's volume, kept between 1 and
        // 65,535.
        const auto volume = static_cast<std::uint16_t>(std::clamp<std::int64_t>(
            bar.volume / kTicksPerMinute, 1, std::numeric_limits<std::uint16_t>::max()));
        for (int i = 0; i < kTicksPerMinute; ++i) {
            // The four trades are spaced a quarter minute apart, at 0, 15, 30 and 45 seconds.
            ticks.dates.push_back(bar.time.Raw() + static_cast<double>(i) / (kTicksPerMinute * 1440.0));
            ticks.prices.push_back(static_cast<float>(prices[i]));
            ticks.volumes.push_back(volume);
        }
    }
    return ticks;
}

}  // namespace GVXAPICOM::sim
