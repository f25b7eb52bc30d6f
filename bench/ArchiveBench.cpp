// Throughput of the archive writer and reader on a price series: 100,000
// records of a date and seven doubles, as the chart data files hold them.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/Archive.h"

namespace {

constexpr int kRecords = 100000;
constexpr int kFieldsPerRecord = 8;

std::string WriteSeries() {
    plat::ArchiveWriter out;
    // Reserves 6 + 100,000 × 8 × 8 = 6,400,006 bytes before any write.
    out.Reserve(6 + kRecords * kFieldsPerRecord * sizeof(double));
    out.WriteCount(kRecords);
    for (int i = 0; i < kRecords; ++i) {
        // Each record's date is one minute after the last, counted in days as 1/1440, starting
        // from day 45000.
        out.WriteDouble(45000.0 + i / 1440.0);  // the date
        for (int field = 1; field < kFieldsPerRecord; ++field) {
            // The seven price fields of record 0 are 101 through 107, and every record adds 0.01 ×
            // its index.
            out.WriteDouble(100.0 + i * 0.01 + field);
        }
    }
    return out.Take();
}

void BM_ArchiveWriteSeries(benchmark::State& state) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string series = WriteSeries();
        // Every iteration writes the same series, so the last size stands for all iterations in
        // the byte rate.
        bytes = series.size();
        benchmark::DoNotOptimize(series.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_ArchiveWriteSeries)->Unit(benchmark::kMillisecond);

void BM_ArchiveReadSeries(benchmark::State& state) {
    // The series is written once, outside the timed loop, so only reading is measured.
    const std::string series = WriteSeries();
    for (auto _ : state) {
        plat::ArchiveReader in(series);
        double sum = 0;
        // The argument is 64, the bytes of one record, and each record's eight doubles are read
        // back in the order they were written.
        for (std::uint64_t count = in.ReadCount(kFieldsPerRecord * sizeof(double)); count > 0; --count) {
            for (int field = 0; field < kFieldsPerRecord; ++field) {
                sum += in.ReadDouble();
            }
        }
        // Summing every value and passing the sum keeps the reads from being optimised away.
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * series.size()));
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_ArchiveReadSeries)->Unit(benchmark::kMillisecond);

}  // namespace
