/*
 * Answers the quote panels from the session on every call, so a newly active document or trading
 * interface is seen at once. Without a trading interface, symbol data is null and formatted prices
 * are empty.
 */
#include "controlpanel/PanelMarketWatchSource.h"

#include "chart/CChart.h"
#include "trading/TradingApi.h"
#include "workspace/KOVDoc.h"
#include "workspace/Session.h"

// No document or no active chart gives nullopt; otherwise the answer carries the chart's symbol
// and price decimals.
std::optional<MarketWatchSource::Chart> PanelMarketWatchSource::ActiveChart() {
    KOVDoc* document = m_session.ActiveDocument();
    const std::shared_ptr<CChart> chart = document ? document->GetActiveChart() : nullptr;
    if (!chart) {
        return std::nullopt;
    }
    return Chart{chart->GetSymbol(), chart->GetPriceDecimals()};
}

foundation::MarketTraits PanelMarketWatchSource::Traits() const {
    return m_session.Traits();
}

std::shared_ptr<TRAPI::BaseData> PanelMarketWatchSource::FindSymbolData(const std::string& symbol) {
    const std::shared_ptr<TRAPI::TradingApi> api = m_session.TradingInterface();
    return api ? api->FindSymbolData(symbol, true) : nullptr;
}

std::string PanelMarketWatchSource::FormatPrice(const std::string& symbol, double price, int decimals) {
    const std::shared_ptr<TRAPI::TradingApi> api = m_session.TradingInterface();
    return api ? api->FormatPrice(symbol, price, decimals) : std::string();
}
