/*
 * Writes and reads one Commitment of Traders record as sixteen 32-bit integers: the date, the
 * stamp, then the seven futures counts and the seven futures-and-options counts, each group in
 * member order through WritePositions and ReadPositions. Read checks the bytes left before it
 * reads anything, so a short tail throws plat::ArchiveError without consuming part of a record.
 * The comparisons go through GetDate, so two-digit and four-digit years of the same day compare
 * alike. IsEarlierWithSmallerCounts compares the two records' fourteen counts through the array
 * that Counts builds.
 */
#include "marketdata/CotRecord.h"

#include <array>

#include "platform/Archive.h"
#include "platform/StrFormat.h"

namespace {

// The fourteen counts in stored order.
std::array<std::int32_t, 14> Counts(const DataRecCOT& record) {
    const DataRecCOT::Positions& f = record.futures;
    const DataRecCOT::Positions& o = record.futuresAndOptions;
    // The futures group comes first and the options group second, each in WritePositions order, so
    // index i names the same field in both records being compared.
    return {f.openInterest,      f.nonCommercialLong,  f.nonCommercialShort, f.commercialLong,
            f.commercialShort,   f.smallTradersLong,   f.smallTradersShort,  o.openInterest,
            o.nonCommercialLong, o.nonCommercialShort, o.commercialLong,     o.commercialShort,
            o.smallTradersLong,  o.smallTradersShort};
}

void WritePositions(plat::ArchiveWriter& out, const DataRecCOT::Positions& positions) {
    out.WriteInt32(positions.openInterest);
    out.WriteInt32(positions.nonCommercialLong);
    out.WriteInt32(positions.nonCommercialShort);
    out.WriteInt32(positions.commercialLong);
    out.WriteInt32(positions.commercialShort);
    out.WriteInt32(positions.smallTradersLong);
    out.WriteInt32(positions.smallTradersShort);
}

DataRecCOT::Positions ReadPositions(plat::ArchiveReader& in) {
    DataRecCOT::Positions positions;
    positions.openInterest = in.ReadInt32();
    positions.nonCommercialLong = in.ReadInt32();
    positions.nonCommercialShort = in.ReadInt32();
    positions.commercialLong = in.ReadInt32();
    positions.commercialShort = in.ReadInt32();
    positions.smallTradersLong = in.ReadInt32();
    positions.smallTradersShort = in.ReadInt32();
    return positions;
}

}  // namespace

// SetYYYYMMDD normalizes the stored number, which is why equality and ordering use this day and
// never the raw date field.
GDate DataRecCOT::GetDate() const {
    GDate day;
    day.SetYYYYMMDD(date);
    return day;
}

bool DataRecCOT::operator==(const DataRecCOT& other) const {
    return GetDate() == other.GetDate() && futures == other.futures &&
           futuresAndOptions == other.futuresAndOptions;
}

bool DataRecCOT::IsEarlierWithSmallerCounts(const DataRecCOT& other) const {
    // Equal dates fail here too, so a report is never "earlier" than one of its own day.
    if (!(GetDate() < other.GetDate())) {
        return false;
    }
    const std::array<std::int32_t, 14> mine = Counts(*this);
    const std::array<std::int32_t, 14> theirs = Counts(other);
    for (std::size_t i = 0; i < mine.size(); ++i) {
        // One count that is equal or larger is enough to fail; with thirteen smaller counts and
        // one equal count the result is false.
        if (!(mine[i] < theirs[i])) {
            return false;
        }
    }
    return true;
}

void DataRecCOT::Write(plat::ArchiveWriter& out) const {
    // The stamp is written although no comparison uses it, so a record read back is complete: 2 +
    // 7 + 7 integers make the 64 bytes.
    out.WriteInt32(date);
    out.WriteInt32(stamp);
    WritePositions(out, futures);
    WritePositions(out, futuresAndOptions);
}

DataRecCOT DataRecCOT::Read(plat::ArchiveReader& in) {
    // Checked up front so that no field is read from a tail shorter than a whole record.
    if (in.Remaining() < kStoredSize) {
        throw plat::ArchiveError(
            plat::StrFormat("a COT record needs %zu bytes, %zu are left", kStoredSize, in.Remaining()));
    }
    DataRecCOT record;
    record.date = in.ReadInt32();
    record.stamp = in.ReadInt32();
    record.futures = ReadPositions(in);
    record.futuresAndOptions = ReadPositions(in);
    return record;
}
