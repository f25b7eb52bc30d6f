#pragma once

#include "ui/MarketWatchSource.h"

struct Session;

// The quote panels' view of the program: the session's active document's
// chart and its trading interface.
class PanelMarketWatchSource final : public MarketWatchSource {
public:
    explicit PanelMarketWatchSource(const Session& session) : m_session(session) {}

    std::optional<Chart> ActiveChart() override;
    foundation::MarketTraits Traits() const override;
    std::shared_ptr<TRAPI::BaseData> FindSymbolData(const std::string& symbol) override;
    std::string FormatPrice(const std::string& symbol, double price, int decimals) override;

private:
    const Session& m_session;
};
