/*
 * Builds the engine tests' inputs: a fixed pseudo-random walk of daily bars, optionally with
 * volumes, and a fixture that binds a stub series owner, the indicator factory and a chart lookup.
 * The lookup hands the one series to any chart and logs each requested minute count. The
 * destructor restores what construction replaced.
 */
#include "indicators/tests/IndicatorEngineTestSupport.h"

#include <algorithm>

#include "foundation/Edition.h"
#include "foundation/MarketTraits.h"
#include "indicators/IndicatorFactory.h"
#include "marketdata/QuoteTick.h"

namespace indicators::test {

namespace {

class Owner : public marketdata::SeriesOwner {
public:
    // The stub gives every symbol a pip of 0.01, leaves exchange time as given and turns dynamic
    // indicator updates off.
    double GetPipSize(const std::string&) override { return 0.01; }
    void ToExchangeTime(const std::string&, plat::OleDate&) override {}
    bool DynamicIndicatorUpdates() override { return false; }
    const foundation::MarketTraits& Traits() const override { return m_traits; }

private:
    foundation::MarketTraits m_traits;
};

// Day 0 is a fixed start date, and each day adds one whole unit to the raw date value.
plat::OleDate WalkDay(int day) {
    return plat::OleDate(plat::OleDate(2009, 1, 2).Raw() + day);
}

}  // namespace

PriceRecord DailyBar(int day, double open, double high, double low, double close) {
    PriceRecord bar;
    bar.Reset();
    bar.SetDate(WalkDay(day).Raw());
    bar.SetField(PriceField::kTradeOpen, open).SetField(PriceField::kTradeHigh, high);
    bar.SetField(PriceField::kTradeLow, low).SetField(PriceField::kTradeClose, close);
    return bar;
}

std::vector<PriceRecord> DailyWalk(int count) {
    std::vector<PriceRecord> bars;
    std::uint32_t seed = 11;
    // Each draw advances the seed and maps its upper bits to an integer from -100 to 100, so seed
    // 11 gives the same walk on every run.
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 16) % 201) - 100;
    };
    double close = 50.0;
    for (int day = 0; day < count; ++day) {
        // Open moves up to 1.00 either way from the last close, and close up to 2.50 from open.
        // High and low then sit 0 to 2.00 beyond both.
        const double open = close + next() / 100.0;
        close = open + next() / 40.0;
        const double high = std::max(open, close) + (next() + 100) / 100.0;
        const double low = std::min(open, close) - (next() + 100) / 100.0;
        bars.push_back(DailyBar(day, open, high, low, close));
    }
    return bars;
}

std::vector<PriceRecord> WalkWithVolume(int count) {
    std::vector<PriceRecord> bars = DailyWalk(count);
    for (std::size_t i = 0; i < bars.size(); ++i) {
        // Volumes run from 1000 to 1499 and intraday counts from 300 to 999, so the two never
        // match; bar 1 gets 1037 and 391.
        bars[i].SetVolume(static_cast<std::int64_t>(1000 + (i * 37) % 500));
        bars[i].SetIntradayVolume(static_cast<std::int64_t>(300 + (i * 91) % 700));
    }
    return bars;
}

EngineFixture::EngineFixture()
    : m_previousOwner(marketdata::BindSeriesOwner(std::make_shared<Owner>())),
      m_previousFactory(BindIndicatorFactory()) {
    SetEdition(foundation::kEditionFutures);
    // Every lookup is logged, including those that return an empty chart.
    m_previousLookup = BindIndicatorChartLookup([this](std::uint32_t, int minutes) {
        lookedUpMinutes.push_back(minutes);
        if (!chartExists) {
            return IndicatorChart{};
        }
        return IndicatorChart{&series, priceRow, timeFrameMode};
    });
}

EngineFixture::~EngineFixture() {
    BindIndicatorChartLookup(std::move(m_previousLookup));
    marketdata::SetIndicatorFactory(std::move(m_previousFactory));
    marketdata::BindSeriesOwner(std::move(m_previousOwner));
}

void EngineFixture::Fill(const std::vector<PriceRecord>& bars) {
    TRAPI::PriceSeries source;
    for (const PriceRecord& bar : bars) {
        // Bars are keyed by date, so a repeated date keeps only the last bar.
        source[bar.GetDate()] = bar;
    }
    series.InsertBar(1440, 1440, source, "X", plat::OleDate(2000, 1, 1));
}

void EngineFixture::QuoteNewDay(int day, double price) {
    QuoteTick quote;
    quote.time = WalkDay(day);
    quote.last = price;
    series.AddQuote(quote, "X");
}

}  // namespace indicators::test
