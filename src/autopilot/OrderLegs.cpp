/*
 * Builds the stop and limit legs of an Auto Pilot entry order, writes its log line and sends it.
 * StopPrice either sets a distance beyond the entry and the spread, or, for the bars style, takes
 * the extreme of the newest bar and the N before it and turns it into a price. AttachAndSend uses
 * StopPrice and LimitPrice to set each leg on the local order, writes the log text, and sends the
 * order last, after every leg and the log line.
 */
#include "autopilot/OrderLegs.h"

#include "autopilot/TradingRules.h"
#include "foundation/LocaleDateText.h"
#include "marketdata/DrawnData.h"
#include "platform/StrFormat.h"
#include "trading/TradingApi.h"

namespace autopilot {

// Keeps references, not copies, to the api, series, symbol and strategy, so each must outlive the
// object.
OrderLegs::OrderLegs(TRAPI::TradingApi& api, TRAPI::DrawnData& series, const std::string& symbol, int minutes,
                     const Auto_Pilot_Strategy& strategy, double pip)
    : m_api(api), m_series(series), m_symbol(symbol), m_minutes(minutes), m_s(strategy), m_pip(pip) {}

double OrderLegs::StopPrice(bool isLong, double entryPrice, double spread) {
    if (!m_s.stop) {
        return 0.0;
    }
    if (m_s.stopStyle != kStopBars) {
        const double distance = StopDistance(m_s, m_pip);
        // Example: a long entry at 1.2000 with a distance of 0.0020 and a spread of 0.0002 gives
        // 1.2000 - 0.0020 - 0.0002 = 1.1978.
        return isLong ? entryPrice - distance - spread : entryPrice + distance + spread;
    }
    // The newest bar, which has just begun, and the N bars before it.
    const BarsBack amount = SplitBarsBack(m_s.stopAmount);
    double extreme = 0.0;
    {
        // The bars stay locked only inside this block; the lock is released before the trading
        // interface is asked for its price step.
        const TRAPI::LockedBars bars = m_series.LockBars();
        // With 100 bars and 3 bars back, newest is 99 and the extreme is taken over bars 96 to 99.
        const int newest = static_cast<int>(bars.size()) - 1;
        extreme = BarStopExtreme(bars.Bars(), newest - amount.bars, newest, isLong, m_series.IsHeikinAshi());
    }
    return BarStopPrice(extreme, isLong, amount, m_pip, m_api.Traits().priceStepDivisor);
}

double OrderLegs::LimitPrice(bool isLong, double entryPrice) const {
    if (!m_s.limit) {
        return 0.0;
    }
    const double distance = m_s.limitAmount * m_pip;
    // Unlike the stop, no spread is added. Example: long at 1.2000, 30 pips of 0.0001 gives
    // 1.2030.
    return isLong ? entryPrice + distance : entryPrice - distance;
}

int OrderLegs::TrailingCode() const {
    // Only the continuous kind depends on the stop style; any kind not listed here gives 0.
    switch (m_s.trailingKind) {
        case kContinuousTrailing:
            if (m_s.stopStyle == kStopBars) {
                return m_s.barStopFilter ? 9 : 3;
            }
            return m_s.stopStyle == kStopMoney ? 2 : 8;
        case kPsarTrailing:
            return 5;
        case kTrvTrailing:
            return 7;
        case kAtrTrailing:
            return 4;
        default:
            return 0;
    }
}

std::string OrderLegs::Price(double price) {
    // The symbol's decimals are asked of the interface on every call.
    return m_api.FormatPrice(m_symbol, price, m_api.GetPriceDecimals(m_symbol));
}

void OrderLegs::AttachAndSend(const std::string& id, bool isLong, double entryPrice, int quantity,
                              double spread, const std::string& label) {
    std::string stopText;
    if (m_s.stop) {
        const double stop = StopPrice(isLong, entryPrice, spread);
        // The stop is first set at its price with code 0; a trailing stop then takes a second
        // bracket call with the trailing code and amount.
        m_api.SetLocalOrderBracket(id, 0, m_minutes, stop, false, -1);
        // A trailing kind the back-end has no code for (2) still trails by
        // code 0 with the amount, and the text says so.
        const bool trailing = m_s.trailingKind > kNoTrailing;
        if (trailing) {
            // The money style trails by the money value of its pips.
            const double amount = m_s.stopStyle == kStopMoney
                                      ? m_api.PriceToMoney(m_symbol, StopDistance(m_s, m_pip))
                                      : m_s.stopAmount;
            m_api.SetLocalOrderBracket(id, TrailingCode(), m_minutes, amount, m_s.breakEven, 1);
        }
        if (m_s.reversal) {
            m_api.SetLocalOrderTrailing(id, true);
        }
        // The text shows the computed stop price, not the trailing amount.
        stopText = plat::StrFormat(" with %sstop @ %s", trailing ? "trailing " : "", Price(stop).c_str());
    }
    std::string limitText;
    if (m_s.limit) {
        const double limit = LimitPrice(isLong, entryPrice);
        m_api.SetLocalOrderLimit(id, limit);
        limitText = plat::StrFormat(" with Limit @ %s", Price(limit).c_str());
    }
    const std::string text = plat::StrFormat("%s: %s (%d) @ %s at %s%s%s", label.c_str(),
                                             isLong ? "Buy" : "Sell", quantity, Price(entryPrice).c_str(),
                                             foundation::FormatLocaleDateTime(plat::OleDate::Now()).c_str(),
                                             stopText.c_str(), limitText.c_str());
    // The log line is written before the order is sent.
    m_api.AddAutopilotSignal(m_symbol, m_minutes, text);
    m_api.SendLocalOrder(id);
}

}  // namespace autopilot
