// Decoding of data-service history replies: decades of daily history arrive
// as hundreds of 1,172-byte replies of 21 records each.
#include <benchmark/benchmark.h>

#include <vector>

#include "marketdata/QmdRecords.h"

namespace {

// Builds a daily-history reply holding kMaxHistoryRecords bars; bar i is dated day 1 + i of
// January 2024, its four prices are offset by i (bar 3 gets 103.0, 104.0, 102.0, 103.5) and its
// int32 field is 1000 * i.
QMDReply FullHistoryReply() {
    std::vector<QMDHistoryRecord> bars(QMDReply::kMaxHistoryRecords);
    for (std::size_t i = 0; i < bars.size(); ++i) {
        bars[i] = {2024,     1,         static_cast<std::int16_t>(1 + i),    0,   0, 0, 100.0 + i, 101.0 + i,
                   99.0 + i, 100.5 + i, static_cast<std::int32_t>(1000 * i), 5000};
    }
    QMDReply reply;
    reply.SetKind(static_cast<std::int32_t>(QMDRequestKind::DAILYHISTORY));
    reply.SetHistory(bars, true);
    return reply;
}

void BM_QmdHistoryReplyDecode(benchmark::State& state) {
    const QMDReply wire = FullHistoryReply();
    for (auto _ : state) {
        // Each pass rebuilds the reply from the same wire bytes, so the timing covers parsing the
        // reply as well as copying out every record.
        const QMDReply reply(wire.Bytes());
        std::vector<QMDHistoryRecord> records = reply.HistoryRecords();
        benchmark::DoNotOptimize(records.data());
        benchmark::DoNotOptimize(reply.MoreToCome());
    }
    state.SetItemsProcessed(state.iterations());
    // One reply of kSize bytes is decoded per iteration, which gives the bytes-per-second figure.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(QMDReply::kSize));
}
BENCHMARK(BM_QmdHistoryReplyDecode);

void BM_QmdQuoteReplyDecode(benchmark::State& state) {
    QMDReply wire;
    wire.SetKind(static_cast<std::int32_t>(QMDRequestKind::QUOTE));
    QMDQuoteBlock block;
    block.last = 101.25;
    wire.SetQuote(block);
    for (auto _ : state) {
        // Only the last price was set on the block, so the other quote fields decode as their
        // defaults.
        const QMDReply reply(wire.Bytes());
        QMDQuoteBlock quote = reply.Quote();
        benchmark::DoNotOptimize(quote);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QmdQuoteReplyDecode);

}  // namespace
