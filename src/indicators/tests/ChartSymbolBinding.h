#pragma once

#include <cstdint>
#include <utility>

#include "foundation/BrokerAndMarketCodes.h"
#include "foundation/MarketTraits.h"
#include "indicators/IndicatorChart.h"
#include "indicators/tests/IndicatorEngineTestSupport.h"

namespace indicators::test {

// Binds, for its lifetime, a chart lookup over the fixture's series that also
// carries the chart symbol's facts (price step, market, day change, data set),
// as the program's chart model fills them; the fixture's lookup comes back
// afterwards.
class ChartSymbolBinding {
public:
    ChartSymbolBinding(EngineFixture& fixture, IndicatorChart facts) {
        m_previous = BindIndicatorChartLookup([&fixture, facts](std::uint32_t, int minutes) {
            fixture.lookedUpMinutes.push_back(minutes);
            if (!fixture.chartExists) {
                return IndicatorChart{};
            }
            IndicatorChart chart = facts;
            chart.series = &fixture.series;
            chart.priceRow = fixture.priceRow;
            chart.timeFrameMode = fixture.timeFrameMode;
            return chart;
        });
    }
    ~ChartSymbolBinding() { BindIndicatorChartLookup(std::move(m_previous)); }
    ChartSymbolBinding(const ChartSymbolBinding&) = delete;
    ChartSymbolBinding& operator=(const ChartSymbolBinding&) = delete;

private:
    IndicatorChartLookup m_previous;
};

// The facts of a symbol quoted in steps of pipSize on a connection of market.
inline IndicatorChart PriceStepFacts(double pipSize, int market) {
    IndicatorChart facts;
    facts.pipSize = pipSize;
    facts.priceStepDivisor =
        foundation::MarketTraitsOf(market, foundation::kBrokerSimulator).priceStepDivisor;
    return facts;
}

}  // namespace indicators::test
