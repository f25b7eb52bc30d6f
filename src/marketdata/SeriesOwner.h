#pragma once

#include <memory>
#include <string>

#include "foundation/MarketTraits.h"
#include "platform/OleDate.h"

namespace marketdata {

// What a data series' bar intake needs of the application's trading
// interface. The trading core implements it and binds the current one while
// a back-end exists; tests bind a fake.
class SeriesOwner {
public:
    virtual ~SeriesOwner() = default;

    // The symbol's pip size; a negative value stands for the reciprocal of
    // its magnitude, 0 when unknown.
    virtual double GetPipSize(const std::string& symbol) = 0;
    // Converts the date in place to the exchange time of the symbol.
    virtual void ToExchangeTime(const std::string& symbol, plat::OleDate& date) = 0;
    // True when cached indicators are reset after every quote, not only
    // when a new bar starts.
    virtual bool DynamicIndicatorUpdates() = 0;
    // What the connection's market and broker decide, built once.
    virtual const foundation::MarketTraits& Traits() const = 0;
};

// Replaces the current owner (null unbinds) and answers the previous one.
std::shared_ptr<SeriesOwner> BindSeriesOwner(std::shared_ptr<SeriesOwner> owner);

// The current owner; null while no trading interface exists.
std::shared_ptr<SeriesOwner> CurrentSeriesOwner();

}  // namespace marketdata
