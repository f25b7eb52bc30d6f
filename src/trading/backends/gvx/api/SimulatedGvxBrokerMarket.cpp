#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "trading/backends/gvx/api/SimulatedGvxBrokerEngine.h"
#include "trading/backends/gvx/api/SimulatedGvxBrokerObjects.h"

namespace GVXAPICOM::sim {

namespace {

constexpr std::size_t kMaxBars = 100000;
constexpr std::size_t kMaxTicks = 20000;
constexpr int kTickSeconds = 15;

const char* const kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::uint64_t Mix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

std::uint64_t Hash(const SimState& state, int contract, std::int64_t when) {
    return Mix(Mix(state.config.seed) ^ Mix(static_cast<std::uint64_t>(contract) + 1) ^
               static_cast<std::uint64_t>(when));
}

// The third Friday of the month: when the simulated contracts expire.
plat::OleDate ThirdFriday(int year, int month) {
    plat::OleDate first(year, month, 1);
    const int dayOfWeek = first.GetDayOfWeek();  // 1 Sunday .. 7 Saturday
    const int firstFriday = 1 + (6 - dayOfWeek + 7) % 7;
    return plat::OleDate(year, month, firstFriday + 14, 16, 0, 0);
}

bool IsWeekend(double oleDays) {
    const int dayOfWeek = plat::OleDate(std::floor(oleDays)).GetDayOfWeek();
    return dayOfWeek == 1 || dayOfWeek == 7;
}

// The history price of a contract at a minute: two slow waves and a little
// noise around the start price, on the minimum move.
double HistoryPrice(const SimState& state, int contract, std::int64_t minute) {
    const ContractState& c = state.contracts[contract];
    const double start = state.bases[c.base].setup.startPrice;
    const double phase = static_cast<double>(Hash(state, contract, -1) % 1000) / 100.0;
    const double wave = 0.03 * std::sin(static_cast<double>(minute) / 5000.0 + phase) +
                        0.01 * std::sin(static_cast<double>(minute) / 333.0 + phase * 2.0);
    const double tick = state.TickOf(contract);
    const double noise = static_cast<double>(static_cast<int>(Hash(state, contract, minute) % 9) - 4) * tick;
    return std::max(tick, state.RoundToTick(contract, start * (1.0 + wave) + noise));
}

}  // namespace

void BuildMarket(SimState& state) {
    const SimulatedGvxBrokerConfig& config = state.config;
    const plat::OleDate today = config.today.IsValid() ? config.today : plat::OleDate::Now();
    state.now = today;

    for (const GvxBaseContractSetup& setup : config.baseContracts) {
        const int baseIndex = static_cast<int>(state.bases.size());
        state.bases.push_back(BaseState{setup, {}});
        int year = today.GetYear();
        int month = today.GetMonth();
        int made = 0;
        for (int step = 0; step < 48 && made < config.monthsAhead; ++step) {
            const char letter = MonthLetter(month);
            const plat::OleDate expiration = ThirdFriday(year, month);
            if (setup.months.find(letter) != std::string::npos && expiration > today) {
                ContractState contract;
                contract.base = baseIndex;
                contract.name = ContractSymbol(setup.baseSymbol, year, month);
                contract.description = setup.name + " " + kMonthNames[month - 1] + " " + std::to_string(year);
                contract.expiration = expiration;
                contract.walk.seed(config.seed * 7919u + static_cast<std::uint32_t>(state.contracts.size()));
                const int index = static_cast<int>(state.contracts.size());
                state.contracts.push_back(std::move(contract));
                // The live price goes on from where the history stands now,
                // so a chart's last bar and the first quote meet.
                const auto minute = static_cast<std::int64_t>(std::floor(today.Raw() * 1440.0));
                const double first = HistoryPrice(state, index, minute);
                PriceState& price = state.contracts[index].price;
                price.last = price.open = price.high = price.low = first;
                price.settlement = HistoryPrice(state, index, minute - minute % 1440);
                price.time = today;
                state.contracts[index].hasPrice = true;
                state.contractByName[state.contracts[index].name] = index;
                state.bases[baseIndex].contracts.push_back(index);
                ++made;
            }
            if (++month > 12) {
                month = 1;
                ++year;
            }
        }
    }
    state.closed.resize(state.contracts.size());

    std::int32_t id = 1001;
    for (const GvxAccountSetup& setup : config.accounts) {
        AccountState account;
        account.setup = setup;
        account.id = id++;
        state.accounts.push_back(std::move(account));
    }

    const plat::OleDate yesterday(std::floor(today.Raw()) - 1.0 + 16.0 / 24.0);
    for (const GvxCarriedPosition& carried : config.carriedPositions) {
        auto contract = state.contractByName.find(carried.contract);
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
    if (!c.hasPrice) {
        price.open = price.high = price.low = last;
        c.hasPrice = true;
    }
    price.high = std::max(price.high, last);
    price.low = std::min(price.low, last);
    ++price.tradeCount;
    price.lastSize = 1 + (price.tradeCount * 7) % 5;
    price.volume += price.lastSize;
    price.time = s.now;
    price.volumeAtTick[std::llround(last / s.TickOf(contract))] += price.lastSize;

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
                if (!subscription.stream) {
                    break;
                }
                const int length = std::max(1, subscription.barMinutes);
                const auto minute = static_cast<std::int64_t>(std::floor(s.now.Raw() * 1440.0 + 1e-7));
                const std::int64_t periodStart = minute - minute % length;
                const plat::OleDate barTime(static_cast<double>(periodStart) / 1440.0);
                GvxBar& bar = subscription.streamBar;
                if (!subscription.hasStreamBar || !(bar.time == barTime)) {
                    bar = GvxBar{barTime, last, last, last, last, 0};
                    subscription.hasStreamBar = true;
                }
                bar.high = std::max(bar.high, last);
                bar.low = std::min(bar.low, last);
                bar.close = last;
                bar.volume += price.lastSize;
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
    WorkOrders(state, contract);
}

std::vector<GvxBar> MakeBars(const SimState& state, int contract, plat::OleDate start, plat::OleDate end,
                             int barMinutes) {
    std::vector<GvxBar> bars;
    const double last = std::min(end.Raw(), state.now.Raw());
    if (!start.IsValid() || !end.IsValid() || start.Raw() >= last) {
        return bars;
    }
    const std::int64_t length = barMinutes <= 0 ? 1440 : barMinutes;
    auto first = static_cast<std::int64_t>(std::ceil(start.Raw() * 1440.0 / length - 1e-9)) * length;
    const auto stop = static_cast<std::int64_t>(std::floor(last * 1440.0 + 1e-7));
    // A request reaching too far back gets the latest bars only.
    const std::int64_t earliest = stop - static_cast<std::int64_t>(kMaxBars) * length;
    if (first < earliest) {
        first = earliest - earliest % length;
    }
    const double tick = state.TickOf(contract);
    for (std::int64_t minute = first; minute + (barMinutes <= 0 ? 0 : length) <= stop; minute += length) {
        const double day = static_cast<double>(minute) / 1440.0;
        if (IsWeekend(day)) {
            continue;
        }
        const std::uint64_t h = Hash(state, contract, minute * 31 + length);
        GvxBar bar;
        bar.time = plat::OleDate(day);
        bar.open = HistoryPrice(state, contract, minute);
        bar.close = HistoryPrice(state, contract, minute + length);
        bar.high = std::max(bar.open, bar.close) + static_cast<double>(h % 4) * tick;
        bar.low = std::max(tick, std::min(bar.open, bar.close) - static_cast<double>((h >> 8) % 4) * tick);
        bar.volume = static_cast<std::int32_t>((50 + (h >> 16) % 500) * (barMinutes <= 0 ? 100 : 1));
        bars.push_back(bar);
    }
    return bars;
}

GvxTicks MakeTicks(const SimState& state, int contract, plat::OleDate start, plat::OleDate end) {
    GvxTicks ticks;
    const double last = std::min(end.Raw(), state.now.Raw());
    if (!start.IsValid() || !end.IsValid() || start.Raw() >= last) {
        return ticks;
    }
    auto first = static_cast<std::int64_t>(std::ceil(start.Raw() * 86400.0 / kTickSeconds - 1e-9));
    const auto stop = static_cast<std::int64_t>(std::floor(last * 86400.0 / kTickSeconds + 1e-7));
    first = std::max(first, stop - static_cast<std::int64_t>(kMaxTicks) + 1);
    const double tick = state.TickOf(contract);
    for (std::int64_t n = first; n <= stop; ++n) {
        const double day = static_cast<double>(n * kTickSeconds) / 86400.0;
        if (IsWeekend(day)) {
            continue;
        }
        const std::int64_t minute = n * kTickSeconds / 60;
        const std::uint64_t h = Hash(state, contract, n * 17 + 5);
        const double price = HistoryPrice(state, contract, minute) + static_cast<double>(h % 3) * tick - tick;
        ticks.dates.push_back(day);
        ticks.prices.push_back(static_cast<float>(std::max(tick, price)));
        ticks.volumes.push_back(static_cast<std::uint16_t>(1 + (h >> 8) % 10));
    }
    return ticks;
}

}  // namespace GVXAPICOM::sim
