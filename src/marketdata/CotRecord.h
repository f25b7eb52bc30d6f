#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/GDate.h"

namespace plat {
class ArchiveReader;
class ArchiveWriter;
}  // namespace plat

// One weekly Commitment of Traders report of one futures market: the report
// date, the delivery stamp and, twice, the open interest and the long and
// short positions of the three trader groups. Sixteen 32-bit integers whose
// little-endian bytes, in member order, are the 64-byte record of the ".cot"
// files and of the COT update replies.
struct DataRecCOT {
    static constexpr std::size_t kStoredSize = 64;

    // Open interest and positions of one report group.
    struct Positions {
        std::int32_t openInterest = 0;
        std::int32_t nonCommercialLong = 0;  // large speculators
        std::int32_t nonCommercialShort = 0;
        std::int32_t commercialLong = 0;
        std::int32_t commercialShort = 0;
        std::int32_t smallTradersLong = 0;
        std::int32_t smallTradersShort = 0;

        bool operator==(const Positions& other) const = default;
    };

    std::int32_t date = 0;   // yyyymmdd; a year below 100 counts from 1900
    std::int32_t stamp = 0;  // the data service's delivery stamp: copied, never compared or shown
    Positions futures;
    Positions futuresAndOptions;

    // The report date; a data set keys its reports by it.
    GDate GetDate() const;
    // The group a reader shows: futures and options with "Include Options
    // Data", futures only without.
    const Positions& Group(bool includeOptions) const { return includeOptions ? futuresAndOptions : futures; }

    // The same report: the same day (990105 and 19990105 alike) and equal
    // counts; the stamp does not count.
    bool operator==(const DataRecCOT& other) const;
    // True only when this report is earlier and each of its fourteen counts
    // is strictly smaller than the other's.
    bool IsEarlierWithSmallerCounts(const DataRecCOT& other) const;

    void Write(plat::ArchiveWriter& out) const;
    // Throws plat::ArchiveError when fewer than 64 bytes are left.
    static DataRecCOT Read(plat::ArchiveReader& in);
};

static_assert(sizeof(DataRecCOT) == DataRecCOT::kStoredSize);
