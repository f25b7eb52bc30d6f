/*
 * Builds the chart points of the futures order records, and stores a position record in an archive
 * and loads it back. Entry points carry flag 1 and exit points flag 3. Store and Load walk the
 * fields in the same order because the archive carries no field names, so a field added to one
 * must be added to the other at the same place.
 */
#include "trading/backends/gvx/GvxOrderRecords.h"

#include <string_view>

#include "platform/Archive.h"

namespace TRAPI::GVX {

namespace {

constexpr std::int32_t kEntryFlag = 1;
constexpr std::int32_t kExitFlag = 3;

// Fills a point through OrderPoint::Set so each getter can return it in one expression.
OrderPoint Point(const plat::OleDate& time, double price, std::int32_t quantity, std::int32_t flag) {
    OrderPoint point;
    point.Set(time, price, quantity, flag);
    return point;
}

void WriteText(plat::ArchiveWriter& archive, std::string_view text) {
    // The size is cast to 32 bits to match the ReadUInt32 in ReadText.
    archive.WriteUInt32(static_cast<std::uint32_t>(text.size()));
    archive.WriteBytes(text);
}

// The length comes from the archive: ReadBytes refuses one beyond what is left.
std::string ReadText(plat::ArchiveReader& archive) {
    const std::uint32_t length = archive.ReadUInt32();
    return std::string(archive.ReadBytes(length));
}

void WriteTime(plat::ArchiveWriter& archive, const plat::OleDate& time) {
    // A date-time is kept as its raw day count plus its status, so invalid and null dates come
    // back as they were.
    archive.WriteDouble(time.Raw());
    archive.WriteInt32(static_cast<std::int32_t>(time.GetStatus()));
}

plat::OleDate ReadTime(plat::ArchiveReader& archive) {
    const double days = archive.ReadDouble();
    const std::int32_t status = archive.ReadInt32();
    // A status outside the Valid to Null range is refused before the cast, so a corrupt value
    // never becomes an OleStatus.
    if (status < static_cast<std::int32_t>(plat::OleStatus::Valid) ||
        status > static_cast<std::int32_t>(plat::OleStatus::Null)) {
        throw plat::ArchiveError("a date-time with an unknown status");
    }
    return plat::OleDate(days, static_cast<plat::OleStatus>(status));
}

}  // namespace

OrderPoint GVX_Order::GetEntryPoint() const {
    return Point(entryTime, entryPrice, quantity, kEntryFlag);
}

OrderPoint GVX_Position::GetEntryPoint() const {
    return Point(time, price, quantity, kEntryFlag);
}

// The same time, price and quantity as the entry point; only the flag tells them apart.
OrderPoint GVX_Position::GetExitPoint() const {
    return Point(time, price, quantity, kExitFlag);
}

void GVX_Position::Store(plat::ArchiveWriter& archive) const {
    for (const std::string* text : {&id, &stopOrderId, &limitOrderId, &symbol, &account, &description}) {
        WriteText(archive, *text);
    }
    archive.WriteInt32(kind);
    // Each bool is one byte, 1 or 0, and reservedByte is written as it is.
    archive.WriteUInt8(buy ? 1 : 0);
    archive.WriteUInt8(reservedByte);
    WriteTime(archive, time);
    archive.WriteDouble(price);
    archive.WriteDouble(stopPrice);
    archive.WriteDouble(limitPrice);
    archive.WriteInt32(quantity);
    archive.WriteDouble(fees);
    archive.WriteInt32(closedCount);
    archive.WriteDouble(usedMargin);
    archive.WriteUInt8(canceled ? 1 : 0);
    WriteTime(archive, orderTime);
}

void GVX_Position::Load(plat::ArchiveReader& archive) {
    // Read into a copy so that a short archive leaves this record whole.
    GVX_Position loaded = *this;
    // Because loaded starts as a copy of this record, leg and trailing, which the archive does not
    // hold, keep their current values.
    for (std::string* text : {&loaded.id, &loaded.stopOrderId, &loaded.limitOrderId, &loaded.symbol,
                              &loaded.account, &loaded.description}) {
        *text = ReadText(archive);
    }
    loaded.kind = archive.ReadInt32();
    // Any non-zero byte reads as true.
    loaded.buy = archive.ReadUInt8() != 0;
    loaded.reservedByte = archive.ReadUInt8();
    loaded.time = ReadTime(archive);
    loaded.price = archive.ReadDouble();
    loaded.stopPrice = archive.ReadDouble();
    loaded.limitPrice = archive.ReadDouble();
    loaded.quantity = archive.ReadInt32();
    loaded.fees = archive.ReadDouble();
    loaded.closedCount = archive.ReadInt32();
    loaded.usedMargin = archive.ReadDouble();
    loaded.canceled = archive.ReadUInt8() != 0;
    loaded.orderTime = ReadTime(archive);
    *this = loaded;
}

OrderPoint GVX_CPosition::GetEntryPoint() const {
    return Point(openingTime, openingPrice, quantity, kEntryFlag);
}

OrderPoint GVX_CPosition::GetExitPoint() const {
    // closingTime and closingPrice are not used for this point.
    return Point(openingTime, openingPrice, quantity, kExitFlag);
}

}  // namespace TRAPI::GVX
