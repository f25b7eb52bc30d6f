// Quotes folded into a 1-minute series, and LockBars per draw: both run for
// every quote and every frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "marketdata/DrawnData.h"
#include "marketdata/QuoteTick.h"
#include "marketdata/SeriesOwner.h"

namespace {

// Supplies a fixed pip of 0.0001 for any symbol, leaves dates unconverted, turns dynamic indicator
// updates off and returns default market traits.
class BenchOwner : public marketdata::SeriesOwner {
public:
    double GetPipSize(const std::string&) override { return 0.0001; }
    void ToExchangeTime(const std::string&, plat::OleDate&) override {}
    bool DynamicIndicatorUpdates() override { return false; }
    const foundation::MarketTraits& Traits() const override { return m_traits; }

private:
    foundation::MarketTraits m_traits;
};

void SeedSeries(TRAPI::DrawnData& series) {
    PriceRecord seed;
    seed.Reset();
    // The seed bar opens at 10:00 on the day the benchmarks start their quotes, with bid 1.3000
    // and ask 1.3002.
    seed.SetDate(plat::OleDate(2009, 3, 2, 10, 0, 0).Raw());
    seed.ApplyQuote(1.3000, 1.3002);
    series.SetTimeFrame(1);
    series.InsertBar(1, 1, TRAPI::PriceSeries{{seed.GetDate(), seed}}, "EURUSD", plat::OleDate(2009, 1, 1));
}

// Ten quotes a second: every sixtieth starts a new bar.
void BM_AddQuote(benchmark::State& state) {
    // The previous owner is returned here and bound again at the end, so the process keeps its
    // binding after the benchmark.
    const auto previous = marketdata::BindSeriesOwner(std::make_shared<BenchOwner>());
    TRAPI::DrawnData series;
    SeedSeries(series);
    double time = plat::OleDate(2009, 3, 2, 10, 0, 0).Raw();
    double bid = 1.3000;
    for (auto _ : state) {
        // Adds 0.1 second in day units, since one day is 86,400 seconds.
        time += 0.1 / 86400.0;
        // time × 864000 counts tenths of a second, and mod 7 − 3 gives −3…+3, so the bid moves at
        // most 0.00003 per quote.
        bid += (static_cast<long>(time * 864000) % 7 - 3) * 0.00001;
        series.AddQuote(QuoteTick(plat::OleDate(time), bid, bid + 0.0002, 0, 0, 0, 0, 0), "EURUSD");
    }
    state.SetItemsProcessed(state.iterations());
    marketdata::BindSeriesOwner(previous);
}
BENCHMARK(BM_AddQuote);

void BM_LockBarsPass(benchmark::State& state) {
    const auto previous = marketdata::BindSeriesOwner(std::make_shared<BenchOwner>());
    TRAPI::DrawnData series;
    SeedSeries(series);
    double time = plat::OleDate(2009, 3, 2, 10, 0, 0).Raw();
    // range(0) quotes, one minute apart, are added before timing, for 1,000 or 100,000 iterations.
    for (int i = 0; i < state.range(0); ++i) {
        time += 1.0 / 1440.0;
        series.AddQuote(QuoteTick(plat::OleDate(time), 1.3, 1.3002, 0, 0, 0, 0, 0), "EURUSD");
    }
    for (auto _ : state) {
        // LockBars is called on every pass, so its cost is part of each measured draw.
        const TRAPI::LockedBars bars = series.LockBars();
        double sum = 0;
        for (const PriceRecord& bar : bars) {
            sum += bar.GetField(PriceField::kTradeClose);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    marketdata::BindSeriesOwner(previous);
}
BENCHMARK(BM_LockBarsPass)->Arg(1000)->Arg(100000);

}  // namespace
