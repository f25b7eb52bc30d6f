#include "render/VolumeBars.h"

#include "render/PixelGuard.h"

namespace render {

std::int64_t VolumeCount(const PriceRecord& bar, bool intraday) {
    const std::int64_t count = intraday ? bar.GetIntradayVolume() : bar.GetVolume();
    return count > 0 ? count : 0;
}

double VolumeReference(int reference, const PriceRecord& previous, const PriceRecord& current,
                       const std::array<std::uint32_t, 4>& fields) {
    switch (reference) {
        case 0:
        case 1:
        case 2:
            return previous.GetField(fields[static_cast<std::size_t>(reference)]);
        case 4:
        case 5:
        case 6:
            return current.GetField(fields[static_cast<std::size_t>(reference - 4)]);
        default:
            return previous.GetField(fields[3]);
    }
}

double VolumeScale::Y(double count) const {
    return top + (max - count) * ScaleOf(h, max);
}

}  // namespace render
