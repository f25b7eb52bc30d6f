#include "autopilot/LiveExecution.h"

#include <algorithm>
#include <cmath>

#include "autopilot/OrderLegs.h"
#include "autopilot/TradingRules.h"
#include "autopilot/TradingSystems.h"
#include "foundation/TimeZones.h"
#include "marketdata/DrawnData.h"
#include "platform/StrFormat.h"
#include "trading/QuickOrderRules.h"
#include "trading/TradingApi.h"

namespace autopilot {

namespace {

class LiveStep {
public:
    LiveStep(TRAPI::TradingApi& api, TRAPI::DrawnData& series, const std::string& symbol,
             std::uint32_t chartId, const Auto_Pilot_Strategy& s, const IndicatorPlaces& places,
             LiveState& state)
        : m_api(api),
          m_series(series),
          m_symbol(symbol),
          m_chartId(chartId),
          m_s(s),
          m_places(places),
          m_state(state) {}

    void Run();

private:
    double Field(int i, std::uint32_t code) {
        PriceRecord bar;
        return m_series.GetBar(i, bar) ? bar.GetField(code) : 0.0;
    }
    double Date(int i) {
        PriceRecord bar;
        return m_series.GetBar(i, bar) ? bar.GetDate() : 0.0;
    }
    void Log(const std::string& text) { m_api.AddAutopilotSignal(m_symbol, m_minutes, text); }
    int SignalAt(int bar, int system, SignalCell cell, SystemReading reading = SystemReading::BackTest) {
        return bar >= 0
                   ? SystemSignal(m_series.GetSignals(), static_cast<std::size_t>(bar), system, cell, reading)
                   : 0;
    }
    // The main system's signal as live trading reads it.
    int MainSignalAt(int bar, SignalCell cell) {
        return SignalAt(bar, m_s.system, cell, SystemReading::Live);
    }
    bool ThrustPasses(bool isLong);
    bool Sizing();
    void OnSignal(bool isLong);
    void Enter(bool isLong);
    void PendingConfirmation();

    TRAPI::TradingApi& m_api;
    TRAPI::DrawnData& m_series;
    const std::string& m_symbol;
    const std::uint32_t m_chartId;
    const Auto_Pilot_Strategy& m_s;
    const IndicatorPlaces& m_places;
    LiveState& m_state;
    int m_minutes = 0;
    int m_newest = 0;
    int m_signalBar = 0;
    double m_pip = 0.0;
    bool m_tradeAllowed = true;
    bool m_marginOk = true;
    bool m_noMarginData = false;
    bool m_flat = true;
    int m_quantity = 0;
    int m_condition = 0;
    bool m_stopped = false;  // a refused stop entry ends the step
    std::string m_orderId;
    bool m_orderLong = false;
    double m_entryPrice = 0.0;
};

bool LiveStep::ThrustPasses(bool isLong) {
    const TRAPI::LockedBars bars = m_series.LockBars();
    return autopilot::ThrustPasses(m_s, bars.Bars(), m_signalBar, isLong, m_pip);
}

// Quantity and margin: a percentage of the usable margin or the fixed
// quantity, which the usable margin must cover.
bool LiveStep::Sizing() {
    m_quantity = m_s.quantity;
    const double usable = m_api.GetUsableMargin(m_api.GetSelectedAccountId());
    const double perLot = m_api.GetInitialMargin(m_symbol, 0);
    if (!(perLot > 0.0) || !std::isfinite(usable)) {
        m_noMarginData = true;
        return !m_s.percentSizing && m_quantity > 0;
    }
    if (m_s.percentSizing) {
        const double sized = m_s.quantity / 100.0 * usable / perLot;
        m_quantity =
            sized >= m_s.percentMax ? m_s.percentMax : std::max(0, static_cast<int>(std::trunc(sized)));
        if (m_quantity < 1 && perLot <= usable) {
            m_quantity = 1;
        }
        m_quantity = std::min(m_quantity, m_s.percentMax);
    }
    return m_quantity > 0 && m_quantity * perLot < usable;
}

void LiveStep::Enter(bool isLong) {
    if (!ThrustPasses(isLong)) {
        return;
    }
    const double close = Field(m_newest, isLong ? PriceField::kAskClose : PriceField::kBidClose);
    TRAPI::OrderPoint entry;
    entry.Set(plat::OleDate(Date(m_newest)), close, m_quantity, 1);
    TRAPI::OrderKind kind = TRAPI::OrderKind::Market;
    if (!m_s.marketOnSignal) {
        PriceRecord signalBar;
        m_series.GetBar(m_signalBar, signalBar);
        entry.price = StopEntryLevel(m_s, signalBar, isLong, m_series.IsHeikinAshi(), m_pip);
        // The newest bar has just begun: its close is where the market opened,
        // the first bar after the signal bar, so the order is fresh.
        switch (StopEntryFillAt(m_s, entry.price, close, isLong, true, m_pip)) {
            case StopEntryFill::Cancelled:
                m_stopped = true;
                return;
            case StopEntryFill::AtLevel:
                kind = TRAPI::OrderKind::Stop;
                break;
            case StopEntryFill::AtMarket:
                break;  // at the market, the order keeping the level as its price
        }
    }
    if (m_noMarginData) {
        Log("No margin data from the broker: the fixed quantity enters without the margin test.");
    }
    const std::string id = m_api.CreateLocalOrder(m_symbol, isLong, kind, entry, m_minutes, true);
    if (id.empty()) {
        Log(isLong ? "The buy order could not be created." : "The sell order could not be created.");
        return;
    }
    m_orderId = id;
    m_orderLong = isLong;
    m_entryPrice = entry.price;
    m_state.side = isLong ? 1 : 2;
}

void LiveStep::OnSignal(bool isLong) {
    m_series.SetPendingSellBars(-1);
    m_series.SetPendingBuyBars(-1);
    m_api.ExitAll(m_symbol, 0);
    m_flat = true;
    const int blockedSide = isLong ? kShortOnly : kLongOnly;
    if (!m_tradeAllowed || m_s.sides == blockedSide) {
        if (!m_marginOk) {
            Log(m_noMarginData ? "No margin data from the broker: percent sizing does not enter."
                               : "Quantity is to much. No more margin.");
        }
        return;
    }
    if (m_s.useCondition) {
        const SignalCell cell = CellOf(m_s.conditionSystem, m_places.conditionPane, m_places.conditionSlot);
        bool found = false;
        for (int j = m_signalBar; j >= std::max(m_signalBar - m_s.conditionBarsBefore, 0) && !found; --j) {
            found = SignalAt(j, m_s.conditionSystem, cell) == (isLong ? 1 : -1);
        }
        if (!found) {
            (isLong ? m_series.SetPendingBuyBars(0) : m_series.SetPendingSellBars(0));
            return;
        }
    }
    Enter(isLong);
}

// A signal held back for its confirmation: the pending sell first. A late
// confirmation passes the checks of a direct entry; one the thrust filter
// refuses keeps the count, as does a stop entry that ends the step.
void LiveStep::PendingConfirmation() {
    const bool sell = m_series.GetPendingSellBars() >= 0;
    const int pending = sell ? m_series.GetPendingSellBars() : m_series.GetPendingBuyBars();
    if (pending < 0) {
        return;
    }
    int next = pending;
    if (m_condition == (sell ? -1 : 1)) {
        if (!ThrustPasses(!sell)) {
            return;
        }
        if (m_tradeAllowed && m_flat && m_s.sides != (sell ? kLongOnly : kShortOnly)) {
            Enter(!sell);
            if (m_stopped) {
                return;
            }
        }
        next = -1;
    } else if (++next > m_s.conditionBarsAfter) {
        next = -1;
    }
    sell ? m_series.SetPendingSellBars(next) : m_series.SetPendingBuyBars(next);
}

void LiveStep::Run() {
    const int count = m_series.GetBarCount();
    if (count < 2) {
        return;
    }
    m_newest = count - 1;
    m_signalBar = count - 2;
    m_minutes = MinutesOfTimeFrame(m_series.GetTimeFrame());
    m_pip = TRAPI::PipStepOf(m_api, m_symbol);

    // Trading time of the newest bar, the bar the orders enter on: its
    // window in the display zone; the exit before the close by the stored
    // (UTC) times, in which the back-ends give the session. Live trading
    // exits once, when the newest bar first passes the cut-off (the bar before
    // the signal bar did not): an exit there also takes the orders the trader
    // placed by hand, so later bars of the span only stop new entries.
    const std::string zone = m_api.GetDisplayTimeZone();
    const double newest = Date(m_newest);
    const double local = UtcToZoneTime(plat::OleDate(newest), zone).Raw();
    const double beforeSignal = Date(std::max(m_signalBar - 1, 0));
    plat::OleDate sessionStart(0.0);
    plat::OleDate sessionEnd(0.0);
    m_api.GetSessionTimes(sessionStart, sessionEnd, m_symbol);
    const TradingTime time = TradingTimeAt(m_s, local, newest, beforeSignal,
                                           {sessionStart.Raw() - std::floor(sessionStart.Raw()),
                                            sessionEnd.Raw() - std::floor(sessionEnd.Raw())},
                                           m_minutes);
    m_tradeAllowed = time.allowed;
    if (time.exitDue) {
        m_api.ExitAll(m_symbol, 0);
    }

    TouchSystemIndicators(m_series, m_chartId, m_s, m_places, SystemReading::Live);
    const SignalCell systemCell = CellOf(m_s.system, m_places.systemPane, m_places.systemSlot);

    // An open position that follows the last signal is left alone, and so
    // is one with working orders (its stop and limit) while the strategy
    // stays in on signals.
    TRAPI::PositionTotals totals;
    totals.symbol = m_symbol;
    m_api.AccumulatePositionTotals(m_symbol, totals);
    if (totals.longQuantity > 0.0 || totals.shortQuantity > 0.0) {
        m_flat = false;
        if (m_s.remainIn && (totals.workingBuyQuantity > 0.0 || totals.workingSellQuantity > 0.0)) {
            return;
        }
        const int side = totals.longQuantity > 0.0 ? 1 : 2;
        int last = 0;
        for (int j = m_signalBar; j >= 0 && last == 0; --j) {
            last = MainSignalAt(j, systemCell);
        }
        m_state.side = side;
        if ((side == 1 && last == 1) || (side == 2 && last == -1)) {
            return;
        }
    }

    m_marginOk = Sizing();
    if (!m_marginOk) {
        m_tradeAllowed = false;
    }
    const int signal = MainSignalAt(m_signalBar, systemCell);
    m_condition = m_s.useCondition
                      ? SignalAt(m_signalBar, m_s.conditionSystem,
                                 CellOf(m_s.conditionSystem, m_places.conditionPane, m_places.conditionSlot))
                      : 0;

    // The neutral bar of the TRV exit closes what is open before any entry:
    // an exit after it would take the new entry order with it.
    if (m_s.trvExit && m_s.system == 1 &&
        m_series.IndicatorState(m_chartId, kPricePane, kOverlaySlot, m_signalBar) == 2) {
        m_api.ExitAll(m_symbol, 0);
        m_flat = true;
    }

    if (signal == -1) {
        OnSignal(false);
    } else if (signal == 1) {
        OnSignal(true);
    }
    if (m_stopped) {
        return;
    }
    if (m_s.useCondition && m_orderId.empty()) {
        PendingConfirmation();
    }
    if (m_stopped || m_orderId.empty()) {
        return;
    }
    const double spread = Field(m_newest, PriceField::kAskClose) - Field(m_newest, PriceField::kBidClose);
    OrderLegs legs(m_api, m_series, m_symbol, m_minutes, m_s, m_pip);
    legs.AttachAndSend(m_orderId, m_orderLong, m_entryPrice, m_quantity, spread,
                       SystemLabel(m_series, m_chartId, m_s.system));
    m_state.orderSent = true;
}

}  // namespace

std::string SystemLabel(TRAPI::DrawnData& series, std::uint32_t chartId, int system) {
    switch (system) {
        case 0:
            return plat::StrFormat("ADV Trading system with [ %d , %d ]",
                                   series.IndicatorInt(chartId, 39, kPricePane, kOverlaySlot, true, 0, 0),
                                   series.IndicatorInt(chartId, 39, kPricePane, kOverlaySlot, true, 1, 0));
        case 1:
            return plat::StrFormat(
                "TRV Trading system with sensitivity of %d",
                100 - series.IndicatorInt(chartId, 38, kPricePane, kOverlaySlot, true, 0, 0));
        case 2:
            return plat::StrFormat(
                "ZZ Trading system with %.2f",
                series.IndicatorDouble(chartId, 35, kPricePane, kOverlaySlot, true, 0, 0.0));
        default:
            return SystemOf(system).label;
    }
}

void RunLiveStep(TRAPI::TradingApi& api, TRAPI::DrawnData& series, const std::string& symbol,
                 std::uint32_t chartId, const Auto_Pilot_Strategy& strategy, const IndicatorPlaces& places,
                 LiveState& state) {
    LiveStep(api, series, symbol, chartId, strategy, places, state).Run();
}

}  // namespace autopilot
