// Reads any bytes as a data-service reply, as the reader does with whatever
// the peer sends: every field accessor, the history records (whose count
// comes from the peer) and the quote block must stay within the record.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <stdexcept>
#include <vector>

#include "marketdata/QmdRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The reader only ever builds whole records: short inputs are padded.
    std::array<std::uint8_t, QMDReply::kSize> bytes{};
    std::copy_n(data, std::min(size, bytes.size()), bytes.begin());
    const QMDReply reply{std::span<const std::uint8_t, QMDReply::kSize>(bytes)};
    reply.Kind();
    reply.Status();
    reply.RequestNumber();
    reply.Symbol();
    reply.MoreToCome();
    reply.ServerTime();
    reply.GetSessionBlock();
    reply.Quote();
    try {
        const std::vector<QMDHistoryRecord> records = reply.HistoryRecords();
        if (records.size() > QMDReply::kMaxHistoryRecords) {
            std::abort();
        }
        // Records must be written back as they were read (compared as bytes:
        // a peer may send NaN prices).
        QMDReply copy;
        copy.SetHistory(records, reply.MoreToCome());
        QMDReply again;
        again.SetHistory(copy.HistoryRecords(), reply.MoreToCome());
        if (again.View() != copy.View()) {
            std::abort();
        }
    } catch (const std::runtime_error&) {
        // A record count outside 0 .. 21: the reply is refused.
    }
    return 0;
}
