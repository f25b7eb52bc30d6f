#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/MarketTraits.h"
#include "marketdata/DataSetRecords.h"
#include "platform/OleDate.h"

namespace indicators {

// What the seasonal study needs of the application: the market of the
// connection profile, the trading interface's server clock and daily history
// of past contracts or years, and the chart's symbol in the broker's form.
// The trading core implements it and binds it at login; tests bind a fake.
// Called on the GUI thread while a seasonal indicator computes.
class SeasonalHistory {
public:
    virtual ~SeasonalHistory() = default;

    // What the connection decides: whether past contracts or past years of
    // a symbol are named.
    virtual foundation::MarketTraits Traits() const = 0;
    virtual plat::OleDate GetServerTime() const = 0;
    // The symbol the chart shows; empty when there is no such chart.
    virtual std::string ChartSymbol(std::uint32_t chartId) const = 0;
    // The symbol in the broker's form, for futures the root, the delivery
    // year and the month letter ("ES2009Z"); empty when the broker has none.
    virtual std::string ToBrokerSymbol(const std::string& symbol) const = 0;
    // Appends the daily records of the named contract ("ES2008Z") or year of
    // a symbol ("EURUSD2008"), oldest first; false when there are none.
    virtual bool GetDailyHistory(std::vector<DailyBarRecord>& records, const std::string& name) = 0;
};

// Replaces the bound history (null unbinds) and answers the previous one.
std::shared_ptr<SeasonalHistory> BindSeasonalHistory(std::shared_ptr<SeasonalHistory> history);

// The bound history; null while none is bound.
std::shared_ptr<SeasonalHistory> GetSeasonalHistory();

}  // namespace indicators
