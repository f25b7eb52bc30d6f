#include <benchmark/benchmark.h>

#include <filesystem>
#include <system_error>

#include "bench/BenchHome.h"
#include "marketdata/ServerCacheFile.h"
#include "platform/OleDate.h"

namespace {

// A million one-minute bars with bid and ask rows, as a broker feed fills them.
TRAPI::PriceSeries MinuteSeries(int bars) {
    TRAPI::PriceSeries series;
    const double start = plat::OleDate(2020, 1, 1).Raw();
    for (int i = 0; i < bars; ++i) {
        PriceRecord bar;
        bar.SetDate(start + i / 1440.0);
        bar.ApplyQuote(1.1 + i * 1e-7, 1.1002 + i * 1e-7);
        bar.SetVolume(i);
        series.emplace_hint(series.end(), bar.GetDate(), bar);
    }
    return series;
}

// The file in a private temporary folder, so that runs side by side do not
// share it.
void ServerCacheLoadMillionBars(benchmark::State& state) {
    const std::filesystem::path folder = bench::MakeBenchFolder();
    const std::filesystem::path path = folder / "kov_bench_cache_1440.bin";
    marketdata::WriteCacheFile(path, marketdata::EncodeCacheFile(MinuteSeries(1000000)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(marketdata::ReadCacheFile(path));
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    state.SetLabel("goal < 200 ms");
}
BENCHMARK(ServerCacheLoadMillionBars)->Unit(benchmark::kMillisecond);

void ServerCacheEncodeMillionBars(benchmark::State& state) {
    const TRAPI::PriceSeries series = MinuteSeries(1000000);
    for (auto _ : state) {
        benchmark::DoNotOptimize(marketdata::EncodeCacheFile(series));
    }
}
BENCHMARK(ServerCacheEncodeMillionBars)->Unit(benchmark::kMillisecond);

}  // namespace
