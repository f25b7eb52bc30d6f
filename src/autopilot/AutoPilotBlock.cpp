/*
 * Writes an Auto Pilot strategy into the workspace archive as one tagged block and reads it back.
 * The writer puts out the start tag, every field in a fixed order and then the end tag. The reader
 * must consume exactly that order, and for a version 16 block it stops before the three profit
 * fields. Reading goes into a copy of the caller's strategy, and every ranged, counted or amount
 * field is checked against a default-constructed strategy's value. The copy is assigned only after
 * both tags and the final checks pass, so a throw leaves the caller's strategy as it was.
 */
#include "autopilot/AutoPilotBlock.h"

#include <cmath>
#include <string_view>

#include "platform/Archive.h"

namespace autopilot {

namespace {

// The explicit lengths keep the two trailing NULs: 11 characters plus 2 makes 13, and 12 plus 2
// makes 14. Both tags are written and compared as raw bytes.
constexpr std::string_view kStartTag{"<Autopilot>\0\0", 13};
constexpr std::string_view kEndTag{"</Autopilot>\0\0", 14};

// A date is its raw day count followed by its status as a 32-bit integer, and ReadDate expects
// that pair in that order.
void WriteDate(plat::ArchiveWriter& out, const plat::OleDate& date) {
    out.WriteDouble(date.Raw());
    out.WriteInt32(static_cast<std::int32_t>(date.GetStatus()));
}

// A time stored invalid, of an unknown status or out of range takes the
// fallback: an invalid date equals no date, not even itself, so it would not
// read back as the strategy that was written.
plat::OleDate ReadDate(plat::ArchiveReader& in, const plat::OleDate& fallback) {
    // Both values are read before any check, so the reader moves past the whole date even when it
    // returns the fallback.
    const double days = in.ReadDouble();
    const std::int32_t status = in.ReadInt32();
    if (status < 0 || status > static_cast<std::int32_t>(plat::OleStatus::Null)) {
        return fallback;
    }
    const plat::OleDate date(days, static_cast<plat::OleStatus>(status));
    return date.GetStatus() == plat::OleStatus::Invalid ? fallback : date;
}

// Any non-zero byte reads as true, so a byte of 2 is kept as true rather than rejected.
bool Flag(plat::ArchiveReader& in) {
    return in.ReadUInt8() != 0;
}

// The value when it lies in [low, high], else the fallback.
std::int32_t InRange(std::int32_t value, std::int32_t low, std::int32_t high, std::int32_t fallback) {
    return value >= low && value <= high ? value : fallback;
}

// Zero is kept; only a negative value takes the fallback.
std::int32_t Count(std::int32_t value, std::int32_t fallback) {
    return value >= 0 ? value : fallback;
}

// NaN and infinities fail isfinite, and negatives fail the second test; 0.0 is kept.
double Amount(double value, double fallback) {
    return std::isfinite(value) && value >= 0.0 ? value : fallback;
}

}  // namespace

// Every field goes out, the profit ones included. The order here must match ReadAutoPilotBlock
// field for field, since the block carries no field names.
void WriteAutoPilotBlock(plat::ArchiveWriter& out, const Auto_Pilot_Strategy& s) {
    out.WriteBytes(kStartTag);
    out.WriteInt32(s.quantity);
    out.WriteUInt8(s.percentSizing);
    out.WriteInt32(s.percentMax);
    out.WriteInt32(s.system);
    out.WriteInt32(s.trailingKind);
    out.WriteUInt8(s.breakEven);
    out.WriteUInt8(s.stop);
    out.WriteUInt8(s.limit);
    out.WriteInt32(s.stopStyle);
    out.WriteDouble(s.stopAmount);
    out.WriteDouble(s.limitAmount);
    out.WriteUInt8(s.reversal);
    out.WriteUInt8(s.useTime);
    out.WriteUInt8(s.marketOnSignal);
    out.WriteInt32(s.entryOffset);
    WriteDate(out, s.startTime);
    WriteDate(out, s.endTime);
    // One byte per weekday, in the array's order.
    for (const bool day : s.weekdays) {
        out.WriteUInt8(day);
    }
    out.WriteUInt8(s.remainIn);
    out.WriteInt32(s.sides);
    out.WriteUInt8(s.exitBeforeClose);
    out.WriteInt32(s.barsBeforeClose);
    out.WriteUInt8(s.barStopFilter);
    out.WriteUInt8(s.trvExit);
    out.WriteUInt8(s.useCondition);
    out.WriteInt32(s.conditionSystem);
    out.WriteInt32(s.conditionBarsAfter);
    out.WriteInt32(s.conditionBarsBefore);
    out.WriteUInt8(s.limitInPips);
    out.WriteUInt8(s.thrustFilter);
    out.WriteInt32(s.thrustPoints);
    out.WriteInt32(s.thrustBars);
    out.WriteUInt8(s.gapRule);
    out.WriteInt32(s.gapPoints);
    out.WriteUInt8(s.profitFilter);
    out.WriteInt32(s.profitPoints);
    out.WriteInt32(s.profitBars);
    out.WriteBytes(kEndTag);
}

void ReadAutoPilotBlock(plat::ArchiveReader& in, std::uint8_t version, Auto_Pilot_Strategy& strategy) {
    // The version is checked before any byte is read, so a rejected block leaves the reader where
    // it was.
    if (version < kBlockFirstVersion || version > kBlockProfitVersion) {
        throw plat::ArchiveError("an Auto Pilot block of an unknown version");
    }
    if (in.ReadBytes(kStartTag.size()) != kStartTag) {
        throw plat::ArchiveError("the Auto Pilot block does not begin with its tag");
    }
    // The factory strategy supplies each fallback. The copy keeps whatever fields the block does
    // not carry, such as the profit fields when reading a version 16 block.
    const Auto_Pilot_Strategy factory;
    Auto_Pilot_Strategy s = strategy;
    s.quantity = in.ReadInt32();
    s.percentSizing = Flag(in);
    s.percentMax = in.ReadInt32();
    // A system runs from 0 up to kNoSystem inclusive; -1 or kNoSystem + 1 becomes the factory
    // system.
    s.system = InRange(in.ReadInt32(), 0, kNoSystem, factory.system);
    s.trailingKind = InRange(in.ReadInt32(), kNoTrailing, kAtrTrailing, factory.trailingKind);
    s.breakEven = Flag(in);
    s.stop = Flag(in);
    s.limit = Flag(in);
    s.stopStyle = InRange(in.ReadInt32(), kStopPips, kStopMoney, factory.stopStyle);
    s.stopAmount = Amount(in.ReadDouble(), factory.stopAmount);
    s.limitAmount = Amount(in.ReadDouble(), factory.limitAmount);
    s.reversal = Flag(in);
    s.useTime = Flag(in);
    s.marketOnSignal = Flag(in);
    // Count keeps 0 and rejects only negatives, so an offset of -3 becomes the factory offset.
    s.entryOffset = Count(in.ReadInt32(), factory.entryOffset);
    s.startTime = ReadDate(in, factory.startTime);
    s.endTime = ReadDate(in, factory.endTime);
    for (bool& day : s.weekdays) {
        day = Flag(in);
    }
    s.remainIn = Flag(in);
    s.sides = InRange(in.ReadInt32(), kBothSides, kShortOnly, factory.sides);
    s.exitBeforeClose = Flag(in);
    s.barsBeforeClose = Count(in.ReadInt32(), factory.barsBeforeClose);
    s.barStopFilter = Flag(in);
    s.trvExit = Flag(in);
    s.useCondition = Flag(in);
    s.conditionSystem = InRange(in.ReadInt32(), 0, kNoSystem, factory.conditionSystem);
    s.conditionBarsAfter = Count(in.ReadInt32(), factory.conditionBarsAfter);
    s.conditionBarsBefore = Count(in.ReadInt32(), factory.conditionBarsBefore);
    s.limitInPips = Flag(in);
    s.thrustFilter = Flag(in);
    s.thrustPoints = Count(in.ReadInt32(), factory.thrustPoints);
    s.thrustBars = Count(in.ReadInt32(), factory.thrustBars);
    s.gapRule = Flag(in);
    s.gapPoints = Count(in.ReadInt32(), factory.gapPoints);
    // Only a version 17 block holds these three fields; in version 16 the end tag follows the gap
    // points directly.
    if (version >= kBlockProfitVersion) {
        s.profitFilter = Flag(in);
        s.profitPoints = Count(in.ReadInt32(), factory.profitPoints);
        s.profitBars = Count(in.ReadInt32(), factory.profitBars);
    }
    if (in.ReadBytes(kEndTag.size()) != kEndTag) {
        throw plat::ArchiveError("the Auto Pilot block does not end with its tag");
    }
    // Quantity and maximum percent are checked only after the end tag has matched. A value of 0 or
    // any negative takes the factory value, and a positive one is kept.
    if (s.quantity < 1) {
        s.quantity = factory.quantity;
    }
    if (s.percentMax < 1) {
        s.percentMax = factory.percentMax;
    }
    // This single assignment at the end keeps the caller's strategy whole if any read or tag check
    // above throws.
    strategy = s;
}

}  // namespace autopilot
