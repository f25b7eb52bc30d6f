#pragma once

#include <string>

#include "autopilot/Strategy.h"

namespace TRAPI {
class DrawnData;
class TradingApi;
}  // namespace TRAPI

namespace autopilot {

// The stop and limit legs of an Auto Pilot entry order, its log line and
// its sending.
class OrderLegs {
public:
    OrderLegs(TRAPI::TradingApi& api, TRAPI::DrawnData& series, const std::string& symbol, int minutes,
              const Auto_Pilot_Strategy& strategy, double pip);

    // The stop price of an entry (0 without a stop leg): at a distance
    // beyond the entry and the spread, or the bar stop of the newest bar and
    // the N bars before it.
    double StopPrice(bool isLong, double entryPrice, double spread);
    // The limit price (0 without a limit leg).
    double LimitPrice(bool isLong, double entryPrice) const;
    // The back-end's trailing code of the strategy's stop (0 none, also for
    // the trailing kind 2, which the back-end has no code for).
    int TrailingCode() const;

    // Sets the legs of the order, logs "<label>: Buy (qty) @ price at
    // time[ with ... stop @ price][ with Limit @ price]" and sends it.
    void AttachAndSend(const std::string& id, bool isLong, double entryPrice, int quantity, double spread,
                       const std::string& label);

private:
    std::string Price(double price);

    TRAPI::TradingApi& m_api;
    TRAPI::DrawnData& m_series;
    const std::string& m_symbol;
    const int m_minutes;
    const Auto_Pilot_Strategy& m_s;
    const double m_pip;
};

}  // namespace autopilot
