#pragma once

#include "ui/MarketWatchSource.h"

// The quote panels' view of the program: the active document's chart and
// the application's trading interface.
class PanelMarketWatchSource final : public MarketWatchSource {
public:
    std::optional<Chart> ActiveChart() override;
    foundation::MarketTraits Traits() const override;
    std::shared_ptr<TRAPI::BaseData> FindSymbolData(const std::string& symbol) override;
    std::string FormatPrice(const std::string& symbol, double price, int decimals) override;
};
