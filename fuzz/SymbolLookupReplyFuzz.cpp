// Reads any bytes as the data service's answer to a keyword lookup, as the
// lookup dialog does: the line count comes from the peer and a line may have
// no NUL, yet every line read must lie before the more-to-come byte and
// within its own 81 bytes.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "dialogs/LookupReply.h"
#include "marketdata/QmdRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::array<std::uint8_t, QMDReply::kSize> bytes{};
    std::copy_n(data, std::min(size, bytes.size()), bytes.begin());
    const QMDReply reply{std::span<const std::uint8_t, QMDReply::kSize>(bytes)};
    const LookupReplyLines lines = ParseLookupReply(reply);
    if (lines.matches.size() > MaxLookupLines()) {
        std::abort();
    }
    for (const LookupMatch& match : lines.matches) {
        // A line is at most 80 characters, and code page bytes take at most
        // three bytes each in UTF-8; the suffix adds two.
        if (match.symbol.size() > 3 * QMDReply::kLookupLineWidth + 2 ||
            match.name.size() > 3 * QMDReply::kLookupLineWidth) {
            std::abort();
        }
    }
    return 0;
}
