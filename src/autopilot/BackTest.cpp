/*
 * Replays one snapshot of bars through a strategy, bar by bar, and values the resulting positions
 * in money. Simulate builds a Simulation that holds references to the bars, strategy and terms, so
 * it lives only for one Run. Run walks the bars from the period start and, on each bar, applies
 * the trail, time exits, stop and limit checks, stop-entry fills, signals and late confirmations.
 * Positions are only appended; only the last one can be pending or open, and every check acts on
 * it. TradeResult and BackTestTerms turn prices into money; PercentQuantity sizes entries from the
 * running balance.
 */
#include "autopilot/BackTest.h"

#include <algorithm>
#include <cmath>

#include "trading/TradingApi.h"

namespace autopilot {

// Without a trading interface the price difference is taken as money unchanged; MoneyToPoints
// below does the same.
double BackTestTerms::PriceToMoney(double difference) const {
    return api ? api->PriceToMoney(symbol, difference) : difference;
}

double BackTestTerms::MoneyToPoints(double money) const {
    return api ? api->MoneyToPoints(symbol, money) : money;
}

// Example: quantity 10 (percent), balance 10000, margin 500 gives 0.1 * 20 = 2 contracts. Sized
// 0.4 with margin 500 and balance 800 gives 1. A NaN or non-positive margin, or a non-finite or
// non-positive balance, gives 0.
int PercentQuantity(const Auto_Pilot_Strategy& s, double balance, double marginPerContract) {
    if (!(marginPerContract > 0.0) || !std::isfinite(balance) || balance <= 0.0) {
        return 0;
    }
    const double sized = s.quantity / 100.0 * (balance / marginPerContract);
    // Compared as a double before truncating, so a huge sized value is capped at percentMax
    // instead of being cast to int.
    int quantity =
        sized >= static_cast<double>(s.percentMax) ? s.percentMax : static_cast<int>(std::trunc(sized));
    if (quantity < 1 && marginPerContract <= balance) {
        quantity = 1;
    }
    return std::min(quantity, s.percentMax);
}

namespace {

// Value the trail line holds where it has none; a short's trailing check skips such bars.
constexpr double kNoValue = -3.4028234663852886e38;
// How often the bar loop looks at the stop token.
constexpr int kStopCheckBars = 4096;

// No bounds check: callers keep i within 0 to Count() - 1.
double Field(const BackTestBars& b, int i, std::uint32_t code) {
    return b.bars[static_cast<std::size_t>(i)].GetField(code);
}

}  // namespace

// Stop entries and reversals enter at their own price; market entries enter at the entry bar's
// open, the ask for a long and the bid for a short. Example: long, quantity 2, points worth 10
// each, fee 1 per side: 20 - 4 = 16; if still open, 18.
TradeValue TradeResult(const Auto_Pilot_Position& p, int quantity, const BackTestBars& b,
                       const BackTestTerms& t) {
    TradeValue value;
    const int last = b.Count() - 1;
    if (p.stopEntry || p.atGivenPrice) {
        value.entryPrice = p.entryPrice;
    } else if (p.entryBar >= 0 && p.entryBar <= last) {
        value.entryPrice = Field(b, p.entryBar, p.isLong ? PriceField::kAskOpen : PriceField::kBidOpen);
    }
    // Also open when the exit bar lies past the data, as a close at i + 1 on the last bar leaves
    // it.
    const bool open = p.exitBar < 0 || p.exitBar > last;
    switch (p.exitKind) {
        case kExitStop:
            value.exitPrice = p.stop;
            break;
        case kExitLimit:
            value.exitPrice = p.limit;
            break;
        case kExitMarginCall:
            value.exitPrice = p.forcedExitPrice;
            break;
        default:
            if (!open) {
                value.exitPrice = Field(b, p.exitBar, p.isLong ? PriceField::kBidOpen : PriceField::kAskOpen);
            } else if (last >= 0) {
                value.exitPrice = Field(b, last, p.isLong ? PriceField::kBidClose : PriceField::kAskClose);
            }
            break;
    }
    value.points = p.isLong ? value.exitPrice - value.entryPrice : value.entryPrice - value.exitPrice;
    value.money = quantity * t.PriceToMoney(value.points) - 2.0 * quantity * t.feePerSide;
    // A position still open has paid only its entry fee, so one side is given back.
    if (open && p.exitKind == kExitNone) {
        value.money += quantity * t.feePerSide;
    }
    return value;
}

namespace {

// Only the last position in m_positions is live; m_quantity is the size of the latest entry and
// values every close.
class Simulation {
public:
    Simulation(const BackTestBars& bars, const Auto_Pilot_Strategy& strategy, const BackTestTerms& terms)
        : m_b(bars),
          m_s(strategy),
          m_t(terms),
          m_n(bars.Count()),
          m_balance(terms.initialBalance),
          m_quantity(strategy.quantity),
          m_stopDistance(StopDistance(strategy, terms.pip)),
          m_limitDistance(strategy.limitAmount * terms.pip),
          m_barsBack(SplitBarsBack(strategy.stopAmount)) {}

    SimulationResult Run(std::stop_token stop);

private:
    double F(int i, std::uint32_t code) const { return Field(m_b, i, code); }
    double LowRef(int i) const {
        return F(i, m_b.heikinAshi ? PriceField::kSmoothedLow : PriceField::kBidLow);
    }
    double HighRef(int i) const {
        return F(i, m_b.heikinAshi ? PriceField::kSmoothedHigh : PriceField::kAskHigh);
    }
    bool BarStops() const { return m_s.stopStyle == kStopBars; }

    Auto_Pilot_Position* Last() { return m_positions.empty() ? nullptr : &m_positions.back(); }
    bool Entered(const Auto_Pilot_Position& p) const { return !p.IsPending(); }
    // Exit checks run only on a position that entered on bar 1 or later, on or before bar i, and
    // has no exit bar; callers call it again after each check, since a check may close it.
    bool Checkable(int i) {
        const Auto_Pilot_Position* p = Last();
        return p && p->entryBar >= 1 && i >= p->entryBar && p->exitBar < 0;
    }

    // Trading time of the bar an order made on bar i enters on.
    bool MayEnterAfter(int i) const;
    // Without a time window or exit-before-close it answers a default TradingTime. Bar 0 uses its
    // own date as the previous one.
    TradingTime TimeAt(int i) const;

    void SetPriceFields(int i);
    double BarStop(bool isLong, int firstBar, int lastBar) const;
    void Close(Auto_Pilot_Position& p, int exitBar, int kind);
    void Append(Auto_Pilot_Position position);

    Auto_Pilot_Position MarketEntry(bool isLong, int bar, double price) const;
    Auto_Pilot_Position StopEntry(bool isLong, int bar) const;
    void Enter(bool isLong, int bar);
    void EntryRule(bool isLong, int i, bool mayTrade);
    void LateConfirmation(int i, bool mayTrade);

    void FillStopEntry(int i);
    void CheckStopAndTrail(int i, bool mayTrade);
    void CheckLimit(int i);
    void CheckProfit(int i);
    void CheckTrvExit(int i);
    void CheckMargin(int i);
    void EndOfData(SimulationResult& result);

    const BackTestBars& m_b;
    const Auto_Pilot_Strategy& m_s;
    const BackTestTerms& m_t;
    const int m_n;
    std::vector<Auto_Pilot_Position> m_positions;
    double m_balance;
    int m_quantity;
    const double m_stopDistance;
    const double m_limitDistance;
    const BarsBack m_barsBack;
    bool m_fresh = true;
    int m_shortWait = -1;
    int m_longWait = -1;
    // A trailed stop of the last position, in effect from the next bar.
    bool m_hasTrail = false;
    double m_trail = 0.0;
    double m_exitHigh = 0.0;
    double m_exitLow = 0.0;
    double m_oppositeHigh = 0.0;
    double m_oppositeLow = 0.0;
};

TradingTime Simulation::TimeAt(int i) const {
    if (!m_s.useTime && !m_s.exitBeforeClose) {
        return {};
    }
    const auto at = static_cast<std::size_t>(i);
    const double utc = m_b.bars[at].GetDate();
    const double local = m_b.localTimes.empty() ? utc : m_b.localTimes[at];
    const double previousUtc = m_b.bars[i > 0 ? at - 1 : 0].GetDate();
    return TradingTimeAt(m_s, local, utc, previousUtc, m_t.session, m_b.minutesPerBar);
}

// No entries after the period end. The time is checked on the next bar, where a market order
// fills; the last bar checks itself.
bool Simulation::MayEnterAfter(int i) const {
    if (m_b.bars[static_cast<std::size_t>(i)].GetDate() > m_t.endUtc) {
        return false;
    }
    return TimeAt(i + 1 < m_n ? i + 1 : i).allowed;
}

// Chooses which side's high and low the checks compare with. Flat: the trade high and low for
// both. Open long: exits at the bid, the opposite side is the ask. Pending long: a buy stop fills
// at the ask, so the exit pair is the ask and the opposite pair is left as it was.
void Simulation::SetPriceFields(int i) {
    const Auto_Pilot_Position* p = Last();
    if (!p) {
        m_exitHigh = m_oppositeHigh = F(i, PriceField::kTradeHigh);
        m_exitLow = m_oppositeLow = F(i, PriceField::kTradeLow);
        return;
    }
    const bool pending = p->IsPending();
    const bool bidSide = p->isLong != pending;  // a long sells at the bid, a pending long buys at the ask
    m_exitHigh = F(i, bidSide ? PriceField::kBidHigh : PriceField::kAskHigh);
    m_exitLow = F(i, bidSide ? PriceField::kBidLow : PriceField::kAskLow);
    if (!pending) {
        m_oppositeHigh = F(i, bidSide ? PriceField::kAskHigh : PriceField::kBidHigh);
        m_oppositeLow = F(i, bidSide ? PriceField::kAskLow : PriceField::kBidLow);
    }
}

double Simulation::BarStop(bool isLong, int firstBar, int lastBar) const {
    const double extreme = BarStopExtreme(m_b.bars, firstBar, lastBar, isLong, m_b.heikinAshi);
    return BarStopPrice(extreme, isLong, m_barsBack, m_t.pip, m_t.priceStepDivisor);
}

// An exit at or past the data's end (i + 1 on the last bar) books nothing here; EndOfData values
// it.
void Simulation::Close(Auto_Pilot_Position& p, int exitBar, int kind) {
    p.exitBar = exitBar;
    p.exitKind = kind;
    if (exitBar < m_n) {
        m_balance += TradeResult(p, m_quantity, m_b, m_t).money;
    }
}

// Clears the trail so a new position never takes the previous one's trailed stop.
void Simulation::Append(Auto_Pilot_Position position) {
    m_positions.push_back(position);
    m_hasTrail = false;
}

// A price above -1 is a given price, used by reversals at a stop level: the position enters on
// this bar at that price. Otherwise it enters at the next bar's open. Bar stops use the barsBack
// bars just before the entry bar; distance stops and the limit are set from the entry price.
Auto_Pilot_Position Simulation::MarketEntry(bool isLong, int bar, double price) const {
    Auto_Pilot_Position p;
    p.isLong = isLong;
    const bool given = price > -1.0;
    p.entryBar = given ? bar : bar + 1;
    if (given) {
        p.atGivenPrice = true;
        p.entryPrice = price;
    }
    if (p.entryBar >= m_n) {
        return p;  // after the data: never becomes a trade
    }
    const double open = F(p.entryBar, isLong ? PriceField::kAskOpen : PriceField::kBidOpen);
    const double base = given ? price : open;
    if (BarStops()) {
        p.stop = BarStop(isLong, p.entryBar - m_barsBack.bars, p.entryBar - 1);
    } else {
        p.stop = isLong ? base - m_stopDistance : base + m_stopDistance;
    }
    p.limit = isLong ? base + m_limitDistance : base - m_limitDistance;
    return p;
}

// The stop-entry level comes from the signal bar; a distance stop is widened by the signal bar's
// opening spread. Bar stops replace it, with a window ending at the signal bar.
Auto_Pilot_Position Simulation::StopEntry(bool isLong, int bar) const {
    Auto_Pilot_Position p;
    p.isLong = isLong;
    p.stopEntry = true;
    p.signalBar = bar;
    const double spread = F(bar, PriceField::kAskOpen) - F(bar, PriceField::kBidOpen);
    p.entryPrice =
        StopEntryLevel(m_s, m_b.bars[static_cast<std::size_t>(bar)], isLong, m_b.heikinAshi, m_t.pip);
    if (isLong) {
        p.stop = p.entryPrice - m_stopDistance - spread;
        p.limit = p.entryPrice + m_limitDistance;
    } else {
        p.stop = p.entryPrice + m_stopDistance + spread;
        p.limit = p.entryPrice - m_limitDistance;
    }
    if (BarStops()) {
        p.stop = BarStop(isLong, bar - m_barsBack.bars + 1, bar);
    }
    return p;
}

// Percent sizing resizes from the current balance; a size below 1 skips the entry. m_fresh marks a
// new order for FillStopEntry.
void Simulation::Enter(bool isLong, int bar) {
    if (m_s.percentSizing) {
        const int quantity = PercentQuantity(m_s, m_balance, m_t.marginPerContract);
        if (quantity < 1) {
            return;
        }
        m_quantity = quantity;
    }
    Append(m_s.marketOnSignal ? MarketEntry(isLong, bar, -1.0) : StopEntry(isLong, bar));
    m_fresh = true;
}

// Clears both late-confirmation waits. A pending order is dropped in favour of the new signal; an
// opposite open position is closed at the next bar's open unless remainIn holds it; a same-side
// position blocks a new entry.
void Simulation::EntryRule(bool isLong, int i, bool mayTrade) {
    m_shortWait = m_longWait = -1;
    bool mayEnter = true;
    if (Auto_Pilot_Position* p = Last(); p && (p->IsPending() || p->IsOpen())) {
        if (p->IsPending()) {
            m_positions.pop_back();
        } else if (p->isLong != isLong) {
            if (m_s.remainIn) {
                mayEnter = false;
            } else {
                Close(*p, i + 1, kExitNone);
            }
        } else {
            mayEnter = false;
        }
    }
    const int blockedSide = isLong ? kShortOnly : kLongOnly;
    if (!mayEnter || !mayTrade || m_s.sides == blockedSide) {
        return;
    }
    if (m_s.useCondition) {
        const int wanted = isLong ? 1 : -1;
        bool found = false;
        // Looks back over conditionBarsBefore bars and this one: with i = 10 and 3, bars 10 down
        // to 7.
        for (int j = i; j >= std::max(i - m_s.conditionBarsBefore, 0) && !found; --j) {
            found = m_b.condition[static_cast<std::size_t>(j)] == wanted;
        }
        // No matching condition: waits on this side for a late confirmation instead.
        if (!found) {
            (isLong ? m_longWait : m_shortWait) = 0;
            return;
        }
    }
    if (ThrustPasses(m_s, m_b.bars, i, isLong, m_t.pip)) {
        Enter(isLong, i);
    }
}

// A late confirmation passes the checks of a direct entry: trading time,
// sides, and no position open or pending.
void Simulation::LateConfirmation(int i, bool mayTrade) {
    // EntryRule clears both waits and sets at most one, so only one side waits at a time. Example
    // with conditionBarsAfter 2: the signal bar's condition did not match, so wait becomes 1
    // there; bars i + 1 and i + 2 may confirm, after that the wait ends at 3.
    int& wait = m_shortWait >= 0 ? m_shortWait : m_longWait;
    if (wait < 0) {
        return;
    }
    const bool isLong = m_shortWait < 0;
    if (m_b.condition[static_cast<std::size_t>(i)] == (isLong ? 1 : -1)) {
        const Auto_Pilot_Position* p = Last();
        const bool flat = !p || (!p->IsPending() && !p->IsOpen());
        if (flat && mayTrade && m_s.sides != (isLong ? kShortOnly : kLongOnly) &&
            ThrustPasses(m_s, m_b.bars, i, isLong, m_t.pip)) {
            Enter(isLong, i);
        }
        wait = -1;
    } else if (++wait > m_s.conditionBarsAfter) {
        wait = -1;
    }
}

// Not filled on its signal bar. Once more than one bar past the signal, the order is no longer
// fresh. It fills when the bar's range on its side reaches the level, and StopEntryFillAt decides
// whether it is cancelled, filled at the open or filled at the level.
void Simulation::FillStopEntry(int i) {
    Auto_Pilot_Position& p = m_positions.back();
    if (i <= p.signalBar) {
        return;  // placed after its signal bar closed
    }
    if (i - p.signalBar > 1) {
        m_fresh = false;
    }
    const double reach = p.isLong ? m_exitHigh : m_exitLow;
    if (p.isLong ? p.entryPrice > reach : p.entryPrice < reach) {
        return;
    }
    const double open = F(i, p.isLong ? PriceField::kAskOpen : PriceField::kBidOpen);
    switch (StopEntryFillAt(m_s, p.entryPrice, open, p.isLong, m_fresh, m_t.pip)) {
        case StopEntryFill::Cancelled:
            m_positions.pop_back();
            return;
        case StopEntryFill::AtMarket:
            p.entryPrice = open;
            break;
        case StopEntryFill::AtLevel:
            break;
    }
    p.entryBar = i;
}

// A stop is hit when a long's level is at or above the bar's low, a short's at or below its high,
// and exits at the stop price; with reversal, the opposite position opens on this bar at that
// price. A stop of 0 is none.
void Simulation::CheckStopAndTrail(int i, bool mayTrade) {
    Auto_Pilot_Position& p = m_positions.back();
    const bool stopped = p.stop != 0.0 && (p.isLong ? p.stop >= m_exitLow : p.stop <= m_exitHigh);
    if (stopped) {
        const double price = p.stop;
        const bool isLong = p.isLong;
        Close(p, i, kExitStop);
        if (m_s.reversal && mayTrade) {
            Append(MarketEntry(!isLong, i, price));
        }
        return;
    }
    double v = 0.0;
    switch (m_s.trailingKind) {
        case kPsarTrailing:
        case kTrvTrailing:
        case kAtrTrailing: {
            if (m_b.trailLine.empty()) {
                return;
            }
            v = m_b.trailLine[static_cast<std::size_t>(i)];
            // The line is taken only when the bar stays on the right side of it and it tightens
            // the stop, never loosening it.
            if (p.isLong ? (m_exitLow < v || p.stop > v)
                         : (v <= kNoValue || m_exitHigh > v || (p.stop != 0.0 && p.stop < v))) {
                return;
            }
            break;
        }
        case kContinuousTrailing:
        case kBarTrailing:
            if (BarStops()) {
                // The filter skips bars whose reference high (long) or low (short) did not improve
                // on the previous bar's.
                if (m_s.barStopFilter && i > 0 &&
                    (p.isLong ? HighRef(i - 1) > HighRef(i) : LowRef(i - 1) < LowRef(i))) {
                    return;
                }
                v = BarStop(p.isLong, i - m_barsBack.bars + 1, i);
            } else {
                v = p.isLong ? m_oppositeHigh - m_stopDistance : m_oppositeLow + m_stopDistance;
            }
            break;
        default:
            return;  // no trailing, and kinds this program does not know
    }
    // With break-even the value is held no higher than the entry bar's open for a long, no lower
    // for a short.
    if (m_s.breakEven) {
        const double open = F(p.entryBar, p.isLong ? PriceField::kAskOpen : PriceField::kBidOpen);
        v = p.isLong ? std::min(v, open) : std::max(v, open);
    }
    // A long's trail only rises and a short's only falls, a short's stop of 0 taking the value
    // directly; it takes effect on the next bar in Run.
    const double current = m_hasTrail ? m_trail : p.stop;
    m_trail = p.isLong ? std::max(current, v) : (current == 0.0 ? v : std::min(current, v));
    m_hasTrail = m_trail != p.stop;
}

// A limit of 0 or less is none; a long's limit is hit when the bar's high reaches it.
void Simulation::CheckLimit(int i) {
    Auto_Pilot_Position& p = m_positions.back();
    if (p.exitKind != kExitNone || p.limit <= 0.0) {
        return;
    }
    if (p.isLong ? p.limit <= m_exitHigh : p.limit >= m_exitLow) {
        Close(p, i, kExitLimit);
    }
}

// Checked once, when profitBars bars have passed since entry. Example: pip 0.0001, gain 0.0015 is
// 15 pips; with profitPoints 20 the position closes, valued at this bar's open.
void Simulation::CheckProfit(int i) {
    Auto_Pilot_Position& p = m_positions.back();
    if (p.exitKind != kExitNone || p.profitChecked || p.entryBar + m_s.profitBars > i) {
        return;
    }
    p.profitChecked = true;
    if (m_t.pip <= 0.0) {
        return;
    }
    const double entry =
        p.stopEntry ? p.entryPrice : F(p.entryBar, p.isLong ? PriceField::kAskOpen : PriceField::kBidOpen);
    const double gain = p.isLong ? F(i, PriceField::kBidOpen) - entry : entry - F(i, PriceField::kAskOpen);
    if (gain / m_t.pip < m_s.profitPoints) {
        Close(p, i, kExitProfitFilter);
    }
}

// Only for system 1 with the TRV exit; state 2 closes the position at the next bar's open.
void Simulation::CheckTrvExit(int i) {
    Auto_Pilot_Position& p = m_positions.back();
    if (m_s.system != 1 || !m_s.trvExit || p.exitKind != kExitNone || m_b.trvState.empty()) {
        return;
    }
    if (m_b.trvState[static_cast<std::size_t>(i)] == 2) {
        Close(p, i + 1, kExitTrv);
    }
}

// Acts only when this bar's adverse excursion is worse than the recorded one. Example: balance
// 1000, quantity 1, margin 500 leaves 500 available; a loss of -600 is below -500, so the position
// is force-closed about the pips 500 buys away from entry.
void Simulation::CheckMargin(int i) {
    Auto_Pilot_Position& p = m_positions.back();
    if (p.exitKind != kExitNone || p.atGivenPrice || m_quantity <= 0) {
        return;
    }
    const double entry =
        p.stopEntry ? p.entryPrice : F(p.entryBar, p.isLong ? PriceField::kAskOpen : PriceField::kBidOpen);
    const double worst =
        p.worstBar >= 0 ? F(p.worstBar, p.isLong ? PriceField::kBidLow : PriceField::kAskHigh) : 0.0;
    const double excursion = p.isLong ? m_exitLow - entry : entry - m_exitHigh;
    const double recorded = p.isLong ? worst - entry : entry - worst;
    if (p.worstBar >= 0 ? !(excursion < recorded) : !(excursion < 0.0)) {
        return;
    }
    p.worstBar = i;
    const double loss = m_quantity * m_t.PriceToMoney(excursion) - m_quantity * m_t.feePerSide;
    const double available = m_balance - m_quantity * m_t.marginPerContract;
    if (-available > loss) {
        p.marginLoss = -available;
        // The forced exit lies a whole number of pips from the entry, the
        // pips the available money pays for rounded to the nearest, so it is
        // a price the market can trade.
        const double pips = std::round(m_t.MoneyToPoints(available / m_quantity));
        p.forcedExitPrice = p.isLong ? entry - pips * m_t.pip : entry + pips * m_t.pip;
        Close(p, i, kExitMarginCall);
    }
}

// A pending order is dropped. A position whose exit fell past the data is valued as still open at
// the last close.
void Simulation::EndOfData(SimulationResult& result) {
    if (!m_positions.empty() && m_positions.back().IsPending()) {
        m_positions.pop_back();
    }
    if (!m_positions.empty()) {
        Auto_Pilot_Position& p = m_positions.back();
        if (p.exitBar >= m_n && p.entryBar < m_n && p.exitKind == kExitNone) {
            Auto_Pilot_Position open = p;
            open.exitBar = -1;
            m_balance += TradeResult(open, m_quantity, m_b, m_t).money;
        }
    }
    result.positions = std::move(m_positions);
    result.balance = m_balance;
}

// Without a ready indicator the initial balance comes back with no positions. A cancel keeps the
// positions so far, as EndOfData still runs. Bars before the start are skipped and not counted.
SimulationResult Simulation::Run(std::stop_token stop) {
    SimulationResult result;
    if (!m_t.ready) {
        result.balance = m_balance;
        return result;
    }
    for (int i = 0; i < m_n; ++i) {
        if (i % kStopCheckBars == 0 && stop.stop_requested()) {
            result.cancelled = true;
            break;
        }
        const double date = m_b.bars[static_cast<std::size_t>(i)].GetDate();
        if (date < m_t.startUtc) {
            continue;
        }
        ++result.barsTested;
        if (m_hasTrail && Last()) {
            Last()->stop = m_trail;  // trailed on the bar before
            m_hasTrail = false;
        }
        // Time exits come before the checks, so a position closed by the session cut-off is no
        // longer checked on that bar.
        const bool mayTrade = MayEnterAfter(i);
        // The back-test holds only its own positions: it closes them on
        // every bar from the cut-off to the session end.
        if (const TradingTime time = TimeAt(i); time.exitDue || time.closing) {
            if (Auto_Pilot_Position* p = Last(); p && p->IsPending()) {
                m_positions.pop_back();
            } else if (p && p->IsOpen() && p->entryBar <= i) {
                Close(*p, i, kExitNone);
            }
        }
        SetPriceFields(i);
        // The first pass leaves out the TRV and margin checks, which run only after this bar's
        // entries in the second pass.
        const auto exitChecks = [&](bool second) {
            if (!Checkable(i)) {
                return;
            }
            if (m_s.stop) {
                CheckStopAndTrail(i, mayTrade);
            }
            if (m_s.limit && Checkable(i)) {
                CheckLimit(i);
            }
            if (second && Checkable(i)) {
                CheckTrvExit(i);
            }
            if (m_s.profitFilter && Checkable(i)) {
                CheckProfit(i);
            }
            if (second && Checkable(i)) {
                CheckMargin(i);
            }
        };
        exitChecks(false);
        if (Last() && Last()->IsPending()) {
            FillStopEntry(i);
        }
        const int s = m_b.system[static_cast<std::size_t>(i)];
        if (s == -1) {
            EntryRule(false, i, mayTrade);
        } else if (s == 1) {
            EntryRule(true, i, mayTrade);
        }
        if (m_s.useCondition) {
            LateConfirmation(i, mayTrade);
        }
        // Entries may have changed the last position, so the price sides are chosen again.
        SetPriceFields(i);
        if (mayTrade) {
            // The bar's range in whole points, through money, summed only on bars where trading is
            // allowed.
            result.rangeSum += std::trunc(m_t.MoneyToPoints(m_t.PriceToMoney(m_exitHigh - m_exitLow)));
            ++result.rangeCount;
        }
        exitChecks(true);
        if (Last() && Last()->IsPending()) {
            FillStopEntry(i);
        }
    }
    EndOfData(result);
    return result;
}

}  // namespace

// A fresh Simulation per call: it keeps references to the inputs, which must outlive the call.
SimulationResult Simulate(const BackTestBars& bars, const Auto_Pilot_Strategy& strategy,
                          const BackTestTerms& terms, std::stop_token stop) {
    return Simulation(bars, strategy, terms).Run(std::move(stop));
}

}  // namespace autopilot
