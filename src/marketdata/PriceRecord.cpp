/*
 * Implements the PriceRecord operations beyond its inline accessors: clearing a record to its
 * sentinels, folding bid/ask quotes into a forming bar, merging a later copy of the same bar, and
 * the variable-length stored form. Each value counts only while its PriceField bit is set in
 * m_flags, and Resolves mirrors GetField's fallbacks. Write and Read walk the 16 price slots in
 * kBits' row order and then the fixed trailing fields, and SerializedSize gives the byte count
 * both handle.
 */
#include "marketdata/PriceRecord.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/Archive.h"
#include "platform/OleDate.h"
#include "platform/StrFormat.h"

namespace {

// The stored order of the price slots: rows trade, bid, ask, smoothed, each
// open, high, low, close, which is also the slot order in memory.
constexpr int kPriceSlots = 16;

}  // namespace

void PriceRecord::Reset() {
    // Assigning a default record clears the flags and restores the sentinel prices. m_date is
    // carried over, but without its bits GetDate still reads 0.
    const double date = m_date;
    *this = PriceRecord();
    m_date = date;
}

PriceRecord& PriceRecord::SetDateTime(int year, int month, int day, int hour, int minute, int second) {
    const plat::OleDate date(year, month, day, hour, minute, second);
    if (date.IsValid()) {
        SetDate(date.Raw());
    }
    return *this;
}

// Only single price codes are passed here, namely Combine's highs and lows. A trade code resolves
// when both bid and ask of its column are present, as GetField's mean needs; any other row
// resolves through the trade value of its column.
bool PriceRecord::Resolves(std::uint32_t code) const {
    if (m_flags & code) {
        return true;
    }
    const int column = PriceSlot(code) % 4;
    if (code == kBits[kTradeRow][column]) {
        const std::uint32_t bidAndAsk = kBits[kBidRow][column] | kBits[kAskRow][column];
        return (m_flags & bidAndAsk) == bidAndAsk;
    }
    return (m_flags & kBits[kTradeRow][column]) != 0;
}

std::uint32_t PriceRecord::ApplyQuote(double bid, double ask) {
    // For example, on a reset bar bid 1.0 and ask 1.2 give mid 1.1: the closes and opens take
    // these values, and every extreme is absent, so each takes them too. A next quote of 0.9/1.0
    // (mid 0.95) replaces the closes, keeps the opens and lowers only the three lows.
    const double mid = (bid + ask) / 2;
    std::uint32_t changed = PriceField::kTradeClose | PriceField::kBidClose | PriceField::kAskClose;
    SetField(PriceField::kBidClose, bid);
    SetField(PriceField::kAskClose, ask);
    SetField(PriceField::kTradeClose, mid);
    SetField(PriceField::kSmoothedClose, mid);

    if (!(m_flags & PriceField::kTradeOpen)) {
        SetField(PriceField::kBidOpen, bid);
        SetField(PriceField::kAskOpen, ask);
        SetField(PriceField::kTradeOpen, mid);
        changed |= PriceField::kTradeOpen | PriceField::kBidOpen | PriceField::kAskOpen;
    }

    struct Extreme {
        std::uint32_t code;
        double price;
        bool high;
    };
    const Extreme extremes[] = {
        {PriceField::kBidHigh, bid, true},   {PriceField::kBidLow, bid, false},
        {PriceField::kAskHigh, ask, true},   {PriceField::kAskLow, ask, false},
        {PriceField::kTradeHigh, mid, true}, {PriceField::kTradeLow, mid, false},
    };
    for (const Extreme& extreme : extremes) {
        // passes may compare with a fallback value while the field is absent, but the missing-bit
        // test then stores the price anyway.
        const bool passes =
            extreme.high ? extreme.price > GetField(extreme.code) : extreme.price < GetField(extreme.code);
        if (!(m_flags & extreme.code) || passes) {
            SetField(extreme.code, extreme.price);
            changed |= extreme.code;
        }
    }

    // While the smoothed extremes are absent these compare with the trade
    // extremes through the fallback, which the steps above have just set.
    if (GetField(PriceField::kSmoothedHigh) < mid) {
        SetField(PriceField::kSmoothedHigh, mid);
        changed |= PriceField::kSmoothedHigh;
    }
    if (GetField(PriceField::kSmoothedLow) > mid) {
        SetField(PriceField::kSmoothedLow, mid);
        changed |= PriceField::kSmoothedLow;
    }
    return changed;
}

void PriceRecord::Combine(const PriceRecord& other) {
    for (const std::uint32_t close :
         {PriceField::kBidClose, PriceField::kAskClose, PriceField::kTradeClose}) {
        // Only the other bar's own values count, not its fallbacks; a close it lacks leaves this
        // record's close as it was.
        if (other.m_flags & close) {
            SetField(close, other.GetField(close));
        }
    }
    // A stored bar without any value for an extreme takes the arriving one:
    // its GetField would read 0 and win every comparison with a low.
    for (const std::uint32_t high : {PriceField::kBidHigh, PriceField::kAskHigh, PriceField::kTradeHigh}) {
        if (other.m_flags & high) {
            const double theirs = other.GetField(high);
            SetField(high, Resolves(high) ? std::max(GetField(high), theirs) : theirs);
        }
    }
    for (const std::uint32_t low : {PriceField::kBidLow, PriceField::kAskLow, PriceField::kTradeLow}) {
        if (other.m_flags & low) {
            const double theirs = other.GetField(low);
            SetField(low, Resolves(low) ? std::min(GetField(low), theirs) : theirs);
        }
    }
}

// Each present price, the date when either date bit is set, and each volume take 8 bytes; the
// three 32-bit fields take 4 each. For example, trade OHLC, date and volume give 4 + 32 + 8 + 8 =
// 52.
std::size_t PriceRecord::SerializedSize(std::uint32_t flags) {
    return 4 + 8 * static_cast<std::size_t>(std::popcount(flags & PriceField::kPrices)) +
           ((flags & PriceField::kDateTime) ? 8 : 0) +
           8 * static_cast<std::size_t>(
                   std::popcount(flags & (PriceField::kVolume | PriceField::kIntradayVolume))) +
           4 * static_cast<std::size_t>(
                   std::popcount(flags & (PriceField::kOpenInterest | PriceField::kReservedInt |
                                          PriceField::kInterestCount)));
}

void PriceRecord::Write(plat::ArchiveWriter& out) const {
    // Bits of no field carry nothing, so they are not stored either.
    const std::uint32_t flags = m_flags & PriceField::kAll;
    out.WriteUInt32(flags);
    // The slot index also indexes m_prices, because kBits is laid out row by row in the same order
    // as m_prices.
    for (int slot = 0; slot < kPriceSlots; ++slot) {
        if (flags & kBits[slot / 4][slot % 4]) {
            out.WriteDouble(m_prices[slot]);
        }
    }
    if (flags & PriceField::kDateTime) {
        out.WriteDouble(m_date);
    }
    if (flags & PriceField::kVolume) {
        out.WriteInt64(m_volume);
    }
    if (flags & PriceField::kIntradayVolume) {
        out.WriteInt64(m_intradayVolume);
    }
    if (flags & PriceField::kOpenInterest) {
        out.WriteFloat(m_openInterest);
    }
    if (flags & PriceField::kReservedInt) {
        out.WriteInt32(m_reservedInt);
    }
    if (flags & PriceField::kInterestCount) {
        out.WriteInt32(m_interestCount);
    }
}

void PriceRecord::Read(plat::ArchiveReader& in) {
    const std::uint32_t flags = in.ReadUInt32();
    // Unknown bits name fields of unknown size, so the bytes that follow could not be read in
    // step.
    if (flags & ~PriceField::kAll) {
        throw plat::ArchiveError(plat::StrFormat("price record flags 0x%X name unknown fields", flags));
    }
    // The flags word has already been read, so its 4 bytes are left out.
    const std::size_t needed = SerializedSize(flags) - 4;
    if (in.Remaining() < needed) {
        throw plat::ArchiveError(plat::StrFormat("price record with flags 0x%X needs %zu bytes, %zu are left",
                                                 flags, needed, in.Remaining()));
    }
    // Nothing can fail from here on: the fields are read in one block.
    const char* field = in.ReadBytes(needed).data();
    // Copies as many bytes as the field holds and advances through the block in the order Write
    // used.
    const auto next = [&field](auto& slot) {
        std::memcpy(&slot, field, sizeof slot);
        field += sizeof slot;
    };
    // The flags are replaced, not merged, so a slot the stored record does not name keeps its
    // bytes but reads as absent.
    m_flags = flags;
    for (int slot = 0; slot < kPriceSlots; ++slot) {
        if (flags & kBits[slot / 4][slot % 4]) {
            next(m_prices[slot]);
        }
    }
    if (flags & PriceField::kDateTime) {
        next(m_date);
    }
    if (flags & PriceField::kVolume) {
        next(m_volume);
    }
    if (flags & PriceField::kIntradayVolume) {
        next(m_intradayVolume);
    }
    if (flags & PriceField::kOpenInterest) {
        next(m_openInterest);
    }
    if (flags & PriceField::kReservedInt) {
        next(m_reservedInt);
    }
    if (flags & PriceField::kInterestCount) {
        next(m_interestCount);
    }
}
