/*
 * Places the main window and stores its place: a first place centred on the available area, a
 * remembered place fitted back into it, and conversion between a FramePlacement and the 44-byte
 * record of eleven 32-bit fields. Put and Get copy one field at byte offset 4 × its Field index.
 */
#include "app/FramePlacement.h"

#include <algorithm>
#include <cstring>

namespace app {
namespace {

constexpr std::int32_t kRecordLength = 44;
constexpr std::int32_t kShowNormal = 1;
constexpr std::int32_t kShowMaximized = 3;

enum Field { kLength, kFlags, kShow, kMinX, kMinY, kMaxX, kMaxY, kLeft, kTop, kRight, kBottom };

void Put(PlacementRecord& record, Field field, std::int32_t value) {
    std::memcpy(record.data() + 4 * field, &value, 4);
}

std::int32_t Get(const PlacementRecord& record, Field field) {
    std::int32_t value = 0;
    std::memcpy(&value, record.data() + 4 * field, 4);
    return value;
}

}  // namespace

QRect InitialFramePlace(const QRect& available) {
    // On an available area of 1920 × 1080 at the origin this gives 1728 × 756 at (96, 162).
    const int width = static_cast<int>(0.9 * available.width());
    const int height = static_cast<int>(0.7 * available.height());
    return QRect(available.left() + (available.width() - width) / 2,
                 available.top() + (available.height() - height) / 2, width, height);
}

QRect FitFramePlace(const QRect& place, const QRect& available) {
    // The size is cut first so that the clamp bounds below never cross: a place 800 wide at x 1800
    // on a 1920-wide area keeps its width and moves to x 1120.
    const int width = std::min(place.width(), available.width());
    const int height = std::min(place.height(), available.height());
    const int left = std::clamp(place.left(), available.left(), available.left() + available.width() - width);
    const int top = std::clamp(place.top(), available.top(), available.top() + available.height() - height);
    return QRect(left, top, width, height);
}

PlacementRecord EncodePlacement(const FramePlacement& placement) {
    // Value-initialised, so the flags field stays 0.
    PlacementRecord record{};
    Put(record, kLength, kRecordLength);
    Put(record, kShow, placement.maximized ? kShowMaximized : kShowNormal);
    for (const Field unknown : {kMinX, kMinY, kMaxX, kMaxY}) {
        Put(record, unknown, -1);
    }
    Put(record, kLeft, placement.normal.left());
    Put(record, kTop, placement.normal.top());
    // Right and bottom are left + width and top + height, one past QRect's own right() and
    // bottom(): a 300 × 200 place at (10, 20) stores 310 and 220, and decoding gives 300 × 200
    // back.
    Put(record, kRight, placement.normal.left() + placement.normal.width());
    Put(record, kBottom, placement.normal.top() + placement.normal.height());
    return record;
}

std::optional<FramePlacement> DecodePlacement(const PlacementRecord& record) {
    if (Get(record, kLength) != kRecordLength) {
        return std::nullopt;
    }
    const QRect normal(Get(record, kLeft), Get(record, kTop), Get(record, kRight) - Get(record, kLeft),
                       Get(record, kBottom) - Get(record, kTop));
    if (normal.width() <= 0 || normal.height() <= 0) {
        return std::nullopt;
    }
    return FramePlacement{normal, Get(record, kShow) == kShowMaximized};
}

}  // namespace app
