// The price record on its hot paths: GetField once per bar per indicator,
// ApplyQuote once per quote per series, and the serialised form of a cache
// file of one million one-minute bars.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "marketdata/PriceRecord.h"
#include "platform/Archive.h"

namespace {

constexpr int kBars = 10000;
constexpr int kCacheRecords = 1000000;

PriceRecord MinuteBar(int i) {
    PriceRecord bar;
    const double base = 1.2 + (i % 500) * 0.0001;
    bar.SetField(PriceField::kTradeOpen, base)
        .SetField(PriceField::kTradeHigh, base + 0.0004)
        .SetField(PriceField::kTradeLow, base - 0.0003)
        .SetField(PriceField::kTradeClose, base + 0.0001);
    bar.SetDate(45000.0 + i / 1440.0);
    bar.SetVolume(100 + i % 37);
    return bar;
}

std::vector<PriceRecord> MinuteBars(int count) {
    std::vector<PriceRecord> bars;
    bars.reserve(count);
    for (int i = 0; i < count; ++i) {
        bars.push_back(MinuteBar(i));
    }
    return bars;
}

// The code comes from an indicator's price parameter, so it is not known at
// compile time; bars that only hold bid and ask go through the mean.
void BM_PriceRecordGetField(benchmark::State& state) {
    std::vector<PriceRecord> bars = MinuteBars(kBars);
    for (int i = 0; i < kBars; i += 2) {
        bars[i].Reset();
        bars[i].ApplyQuote(1.2, 1.2002);
    }
    volatile std::uint32_t code = PriceField::kTradeClose;
    for (auto _ : state) {
        double sum = 0;
        for (const PriceRecord& bar : bars) {
            sum += bar.GetField(code);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kBars);
}
BENCHMARK(BM_PriceRecordGetField);

// Quotes folded into bars, a new bar every 60 quotes.
void BM_PriceRecordApplyQuote(benchmark::State& state) {
    PriceRecord bar;
    int quotes = 0;
    double bid = 1.2;
    for (auto _ : state) {
        if (++quotes % 60 == 0) {
            bar.Reset();
        }
        bid += (quotes % 7 < 3 ? 0.0001 : -0.0001);
        benchmark::DoNotOptimize(bar.ApplyQuote(bid, bid + 0.0002));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PriceRecordApplyQuote);

void BM_PriceRecordWriteCache(benchmark::State& state) {
    const std::vector<PriceRecord> bars = MinuteBars(kCacheRecords);
    for (auto _ : state) {
        plat::ArchiveWriter out;
        out.Reserve(kCacheRecords * PriceRecord::SerializedSize(bars.front().GetFlags()));
        for (const PriceRecord& bar : bars) {
            bar.Write(out);
        }
        benchmark::DoNotOptimize(out.Bytes().data());
    }
    state.SetItemsProcessed(state.iterations() * kCacheRecords);
}
BENCHMARK(BM_PriceRecordWriteCache)->Unit(benchmark::kMillisecond);

void BM_PriceRecordReadCache(benchmark::State& state) {
    plat::ArchiveWriter out;
    for (const PriceRecord& bar : MinuteBars(kCacheRecords)) {
        bar.Write(out);
    }
    const std::string bytes = out.Take();
    std::vector<PriceRecord> bars(kCacheRecords);
    for (auto _ : state) {
        plat::ArchiveReader in(bytes);
        for (PriceRecord& bar : bars) {
            bar.Reset();
            bar.Read(in);
        }
        benchmark::DoNotOptimize(bars.data());
    }
    state.SetItemsProcessed(state.iterations() * kCacheRecords);
}
BENCHMARK(BM_PriceRecordReadCache)->Unit(benchmark::kMillisecond);

}  // namespace
