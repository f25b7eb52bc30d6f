// Reads any bytes as the block of one indicator in a workspace file, the way
// the workspace reads it (DrawnData::SerializeIndicator, then the class's
// fields). The first byte picks the indicator class, the second the file
// version. A block that is accepted must compute over a series of bars and
// write a block that reads back and writes again unchanged.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "IndicatorSeries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const int code = data[0] <= fuzzing::kHighestCode ? data[0] : fuzzing::kMovingAverageMaximum;
    const std::uint8_t version = data[1];
    plat::ArchiveReader in(std::string_view(reinterpret_cast<const char*>(data) + 2, size - 2));

    fuzzing::IndicatorSeries shown;
    try {
        if (!shown.series.SerializeIndicator(in, fuzzing::kChart, code, fuzzing::kPane, fuzzing::kSlot,
                                             fuzzing::kDailyMinutes, version)) {
            return 0;
        }
    } catch (const plat::ArchiveError&) {
        return 0;  // refused, leaving the indicator as it was
    }
    shown.Compute(code);
    fuzzing::ExpectBlockRoundTrip(shown.series, code);
    return 0;
}
