// One chart's indicators over 100,000 daily bars, read through the series'
// indicator cache as the chart reads them: ten pane indicators and three
// price-pane overlays made by the factory. Measured: (a) the full
// recomputation after a freeing reset (a history merge, a changed
// parameter), (b) a quote that opens a new bar, on 10,000, 100,000 and a
// million bars, whose cost must not grow with the series, and (c) a quote that
// changes the last bar, each followed by reading every indicator's last
// value, which computes what the reset left to do.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "bench/BenchHome.h"
#include "bench/MillionBars.h"
#include "indicators/IndicatorChart.h"
#include "indicators/IndicatorFactory.h"
#include "marketdata/DrawnData.h"
#include "marketdata/IndicatorServices.h"
#include "marketdata/QuoteTick.h"
#include "marketdata/SeriesOwner.h"

namespace {

constexpr std::size_t kShortSeriesBars = 10000;
constexpr std::size_t kDailyBars = 100000;
constexpr std::size_t kLongSeriesBars = bench_support::kMillion;
constexpr std::uint32_t kChart = 1;
constexpr int kDailyMode = 5;

struct Placement {
    int type;
    int pane;
    int slot;
    int seriesCode;
};

// SSTO, VOL, RSI, MACD, CCI, DMI, MFI, OBV, TRIX and ULT in panes 0 to 8;
// MA, BB and KLT over the prices.
constexpr std::array kPlacements{
    Placement{19, 0, 0, 19},  Placement{22, 0, 1, 22}, Placement{16, 1, 0, 16},  Placement{8, 2, 0, 8},
    Placement{2, 3, 0, 2},    Placement{4, 4, 0, 4},   Placement{9, 5, 0, 9},    Placement{13, 6, 0, 13},
    Placement{20, 7, 0, 20},  Placement{21, 8, 0, 21}, Placement{31, 10, 4, 95}, Placement{29, 10, 4, 29},
    Placement{37, 10, 4, 37},
};

// Every quote resets the indicators, as with dynamic updates on.
class DynamicUpdatesOwner : public marketdata::SeriesOwner {
public:
    double GetPipSize(const std::string&) override { return 0.01; }
    void ToExchangeTime(const std::string&, plat::OleDate&) override {}
    bool DynamicIndicatorUpdates() override { return true; }
    const foundation::MarketTraits& Traits() const override { return m_traits; }

private:
    foundation::MarketTraits m_traits;
};

// The daily series of bars shown on one chart, with the factory and the
// chart lookup bound and every indicator computed once. The settings folders
// are fresh temporary ones, so the indicators run with their factory values.
class ChartSeries {
public:
    explicit ChartSeries(std::size_t bars = kDailyBars) {
        m_folder = bench::MakeBenchFolder();
        ::setenv("XDG_CONFIG_HOME", (m_folder / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (m_folder / "data").c_str(), 1);
        m_previousOwner = marketdata::BindSeriesOwner(std::make_shared<DynamicUpdatesOwner>());
        m_previousFactory = indicators::BindIndicatorFactory();
        m_previousLookup = indicators::BindIndicatorChartLookup([this](std::uint32_t, int) {
            indicators::IndicatorChart chart;
            chart.series = &series;
            chart.timeFrameMode = kDailyMode;
            return chart;
        });

        TRAPI::PriceSeries source;
        const double first = plat::OleDate(1800, 1, 1).Raw();
        const auto& records = bench_support::MillionBars();
        for (std::size_t i = 0; i < bars; ++i) {
            PriceRecord bar = records[i];
            bar.SetDate(first + static_cast<double>(i));
            source.emplace_hint(source.end(), bar.GetDate(), bar);
        }
        m_lastDay = first + static_cast<double>(bars - 1);
        m_lastClose = records[bars - 1].GetField(PriceField::kTradeClose);
        series.InsertBar(1440, 1440, source, "X", plat::OleDate(first));
        ReadAll();
    }
    ~ChartSeries() {
        indicators::BindIndicatorChartLookup(std::move(m_previousLookup));
        marketdata::SetIndicatorFactory(std::move(m_previousFactory));
        marketdata::BindSeriesOwner(std::move(m_previousOwner));
        ::unsetenv("XDG_CONFIG_HOME");
        ::unsetenv("XDG_DATA_HOME");
        std::filesystem::remove_all(m_folder);
    }
    ChartSeries(const ChartSeries&) = delete;
    ChartSeries& operator=(const ChartSeries&) = delete;

    // The last bar's value of every indicator, computing first where needed.
    double ReadAll() {
        const int last = series.GetBarCount() - 1;
        double sum = 0.0;
        for (const Placement& p : kPlacements) {
            sum += series.IndicatorValue(kChart, p.seriesCode, p.pane, p.slot, last);
        }
        return sum;
    }
    // A trade on the last bar's day, an hour later each time.
    void QuoteLastBar() {
        m_lastClose += (++m_quotes % 5 - 2) * 0.01;
        m_lastHour = m_lastHour % 23 + 1;
        Quote(m_lastDay + m_lastHour / 24.0);
    }
    // A trade on the next day, which opens its bar.
    void QuoteNewDay() {
        m_lastDay += 1.0;
        m_lastHour = 0;
        Quote(m_lastDay);
    }

    TRAPI::DrawnData series;

private:
    void Quote(double time) {
        QuoteTick quote;
        quote.time = plat::OleDate(time);
        quote.last = m_lastClose;
        quote.volumeIncrement = 10;
        series.AddQuote(quote, "X");
    }

    std::filesystem::path m_folder;
    std::shared_ptr<marketdata::SeriesOwner> m_previousOwner;
    marketdata::IndicatorFactory m_previousFactory;
    indicators::IndicatorChartLookup m_previousLookup;
    double m_lastDay = 0.0;
    double m_lastClose = 0.0;
    int m_lastHour = 0;
    int m_quotes = 0;
};

// Page faults of this thread so far: a new bar that meets pages no one has
// written yet pays for each of them.
double PageFaults() {
    rusage usage{};
    ::getrusage(RUSAGE_THREAD, &usage);
    return static_cast<double>(usage.ru_minflt + usage.ru_majflt);
}

void BM_ChartFullRecompute(benchmark::State& state) {
    ChartSeries chart;
    for (auto _ : state) {
        chart.series.ResetIndicator(kChart, -1, 0, 0, true);
        benchmark::DoNotOptimize(chart.ReadAll());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kDailyBars * kPlacements.size()));
    state.SetLabel("goal < 16 ms, one frame");
}
BENCHMARK(BM_ChartFullRecompute)->Unit(benchmark::kMillisecond);

// The argument is the series' length before the first quote.
void BM_ChartNewBar(benchmark::State& state) {
    ChartSeries chart(static_cast<std::size_t>(state.range(0)));
    const double faultsBefore = PageFaults();
    for (auto _ : state) {
        chart.QuoteNewDay();
        benchmark::DoNotOptimize(chart.ReadAll());
    }
    state.counters["faults"] =
        benchmark::Counter(PageFaults() - faultsBefore, benchmark::Counter::kAvgIterations);
    state.SetLabel("goal < 10 us, whatever the length");
}
BENCHMARK(BM_ChartNewBar)
    ->Arg(kShortSeriesBars)
    ->Arg(kDailyBars)
    ->Arg(kLongSeriesBars)
    ->Unit(benchmark::kMicrosecond);

// The first new bar after a full computation: a few thousand instructions
// per indicator, as in the steady state above, but the full pass has left
// the caches full of its rows, so code and state come from further out.
void BM_ChartFirstNewBar(benchmark::State& state) {
    std::optional<ChartSeries> chart;
    // The faults of a timed part are counted when the next setup begins,
    // outside the timing.
    double faults = 0.0;
    double faultsBefore = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        if (chart) {
            faults += PageFaults() - faultsBefore;
        }
        chart.reset();
        chart.emplace();
        faultsBefore = PageFaults();
        state.ResumeTiming();
        chart->QuoteNewDay();
        benchmark::DoNotOptimize(chart->ReadAll());
    }
    faults += PageFaults() - faultsBefore;
    state.counters["faults"] = benchmark::Counter(faults, benchmark::Counter::kAvgIterations);
    state.SetLabel("goal < 0.05 ms");
}
BENCHMARK(BM_ChartFirstNewBar)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_ChartQuoteOnLastBar(benchmark::State& state) {
    ChartSeries chart;
    for (auto _ : state) {
        chart.QuoteLastBar();
        benchmark::DoNotOptimize(chart.ReadAll());
    }
}
BENCHMARK(BM_ChartQuoteOnLastBar)->Unit(benchmark::kMicrosecond);

}  // namespace
