#pragma once

#include <memory>
#include <optional>
#include <string>

#include "foundation/MarketTraits.h"

namespace TRAPI {
class BaseData;
}

// What the market watch panel needs of the program: the active chart's
// symbol and price decimals, the current broker, the symbol's data set and
// the broker's price texts. The trading interface binds it; tests bind a fake.
class MarketWatchSource {
public:
    struct Chart {
        std::string symbol;
        int priceDecimals = 0;
    };

    virtual ~MarketWatchSource() = default;

    // nullopt without an active document or without an active chart.
    virtual std::optional<Chart> ActiveChart() = 0;
    // What the current back-end's connection decides; a default record
    // without one.
    virtual foundation::MarketTraits Traits() const = 0;
    // The symbol's data set, found or created.
    virtual std::shared_ptr<TRAPI::BaseData> FindSymbolData(const std::string& symbol) = 0;
    virtual std::string FormatPrice(const std::string& symbol, double price, int decimals) = 0;
};
