/*
 * Supplies the shared pieces of the chart tests: a back-end made on a connection type, a calendar
 * of trading days, daily bars built from four prices, and the ChartFixture that binds the global
 * services a chart needs. The constructor binds the back-end as series owner, the indicator
 * factory and a lookup of indicator charts, keeping each binding it replaces. The destructor stops
 * the back-end's background work and then puts those bindings back. MakeChart points the lookup at
 * the newest chart, and Fill loads bars into that chart's series at its own time frame.
 */
#include "chart/tests/ChartTestSupport.h"

#include "chart/ChartIndicatorLookup.h"
#include "foundation/Edition.h"
#include "indicators/IndicatorFactory.h"

namespace chart_test {

ChartBackEnd::ChartBackEnd(int connType) : FakeBackEnd(TRAPI::CreateConn(connType)) {}

// Days count weekdays from the base Monday: day / 5 whole weeks of 7 days plus day % 5, so day 7
// is 1 × 7 + 2 = 9 days on, a Wednesday; only non-negative days are used.
plat::OleDate TradingDay(int day) {
    const plat::OleDate monday(2009, 1, 5);
    return plat::OleDate(monday.Raw() + day / 5 * 7 + day % 5);
}

PriceRecord DailyBar(int day, double open, double high, double low, double close) {
    PriceRecord bar;
    // Reset before the fields are set, so the bar carries only its date and the four trade prices.
    bar.Reset();
    bar.SetDate(TradingDay(day).Raw());
    bar.SetField(PriceField::kTradeOpen, open).SetField(PriceField::kTradeHigh, high);
    bar.SetField(PriceField::kTradeLow, low).SetField(PriceField::kTradeClose, close);
    return bar;
}

ChartFixture::ChartFixture(int connType)
    : m_api(std::make_shared<ChartBackEnd>(connType)),
      m_previousOwner(marketdata::BindSeriesOwner(m_api)),
      m_previousFactory(indicators::BindIndicatorFactory()) {
    // The edition is set before the lookup is bound and before any chart is made.
    SetEdition(foundation::kEditionFutures);
    m_previousLookup = indicators::BindIndicatorChartLookup([this](std::uint32_t chartId, int minutes) {
        // Only the chart MakeChart made last answers; any other id, or no chart yet, gets an empty
        // IndicatorChart.
        if (!m_shown || static_cast<std::uint32_t>(m_shown->GetChartId()) != chartId) {
            return indicators::IndicatorChart{};
        }
        return IndicatorChartOf(*m_shown, minutes);
    });
}

ChartFixture::~ChartFixture() {
    // As the program's owner does: the history pool's jobs call the back-end,
    // so they end before any part of it goes.
    m_api->StopBackgroundWork();
    // The bindings go back in the reverse of the order the constructor made them.
    indicators::BindIndicatorChartLookup(std::move(m_previousLookup));
    marketdata::SetIndicatorFactory(std::move(m_previousFactory));
    marketdata::BindSeriesOwner(std::move(m_previousOwner));
}

std::shared_ptr<TRAPI::DrawnData> ChartFixture::Fill(CChart& chart, const std::vector<PriceRecord>& bars) {
    std::shared_ptr<TRAPI::DrawnData> series = chart.GetChartData();
    TRAPI::PriceSeries source;
    for (const PriceRecord& bar : bars) {
        // Keyed by date, so the bars are handed to the series by date.
        source[bar.GetDate()] = bar;
    }
    const int minutes = chart.GetTimeFrameMinutes();
    // The chart's own time frame is passed both as the series' frame and as the bars' frame.
    series->InsertBar(minutes, minutes, source, chart.GetSymbol(), plat::OleDate(2000, 1, 1));
    return series;
}

std::unique_ptr<CChart> ChartFixture::MakeChart(const std::string& symbol, int mode) {
    auto chart = std::make_unique<CChart>(m_sessionApi, symbol, true, mode);
    chart->SetDocument(&m_document);
    // Points the indicator lookup at this chart; a chart made later takes its place.
    m_shown = chart.get();
    // What the tests look at starts after the chart is made.
    m_document.rendered.clear();
    // The hints go too, so a test sees only what its own calls sent.
    m_document.hints.clear();
    return chart;
}

}  // namespace chart_test
