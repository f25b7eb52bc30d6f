#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace plat {
class ArchiveReader;
class ArchiveWriter;
}  // namespace plat

// Field codes of a PriceRecord. Each code is one bit: the same bit marks the
// field present in the record's flags and names it in SetField and GetField.
// The price bits run in the order the stored files use: opens, closes, highs
// and lows, each across trade, bid and ask; the smoothed row runs open, high,
// low, close upward from 0x80000.
struct PriceField {
    static constexpr std::uint32_t kTradeOpen = 0x1;
    static constexpr std::uint32_t kBidOpen = 0x2;
    static constexpr std::uint32_t kAskOpen = 0x4;
    static constexpr std::uint32_t kTradeClose = 0x8;
    static constexpr std::uint32_t kBidClose = 0x10;
    static constexpr std::uint32_t kAskClose = 0x20;
    static constexpr std::uint32_t kTradeHigh = 0x40;
    static constexpr std::uint32_t kBidHigh = 0x80;
    static constexpr std::uint32_t kAskHigh = 0x100;
    static constexpr std::uint32_t kTradeLow = 0x200;
    static constexpr std::uint32_t kBidLow = 0x400;
    static constexpr std::uint32_t kAskLow = 0x800;
    static constexpr std::uint32_t kDate = 0x1000;
    static constexpr std::uint32_t kTime = 0x2000;
    static constexpr std::uint32_t kVolume = 0x4000;
    static constexpr std::uint32_t kIntradayVolume = 0x8000;
    static constexpr std::uint32_t kOpenInterest = 0x10000;
    static constexpr std::uint32_t kReservedInt = 0x20000;
    static constexpr std::uint32_t kInterestCount = 0x40000;
    static constexpr std::uint32_t kSmoothedOpen = 0x80000;
    static constexpr std::uint32_t kSmoothedHigh = 0x100000;
    static constexpr std::uint32_t kSmoothedLow = 0x200000;
    static constexpr std::uint32_t kSmoothedClose = 0x400000;

    // Writers always set the date and time bits together.
    static constexpr std::uint32_t kDateTime = kDate | kTime;
    static constexpr std::uint32_t kPrices = 0x780FFF;
    static constexpr std::uint32_t kAll = 0x7FFFFF;
};

// One bar or quote: a flags word of PriceField bits saying which fields hold
// values, an OLE date, four rows of open/high/low/close (trade, bid, ask and
// the smoothed Heikin-Ashi row), two volumes, the open interest, a reserved
// integer and the interest count. A plain value, copied freely in every bar
// loop; a value slot means something only while its bit is set.
class PriceRecord {
public:
    // Row and column of a price slot.
    enum Row { kTradeRow, kBidRow, kAskRow, kSmoothedRow };
    enum Column { kOpen, kHigh, kLow, kClose };

    // The longest serialised form: the flags word and every field.
    static constexpr std::size_t kMaxSerializedSize = 168;

    // A new record is a reset one whose date slot is 0.
    PriceRecord() = default;

    // Flags 0; every open, high and close slot at the lowest finite double
    // and every low at the largest, so the first price of a bar replaces
    // them; volumes, interest and the reserved integer 0. The date slot
    // keeps its value but counts as absent.
    void Reset();

    std::uint32_t GetFlags() const { return m_flags; }
    // True when every bit of the code is set.
    bool Has(std::uint32_t code) const { return (m_flags & code) == code; }

    // Stores the value when the code is exactly one price code; ORs the code
    // into the flags in every case, so any other code only marks fields.
    PriceRecord& SetField(std::uint32_t code, double value) {
        const int slot = PriceSlot(code);
        if (slot >= 0) {
            m_prices[slot] = value;
        }
        m_flags |= code;
        return *this;
    }

    // The value of one price code with the fallbacks: a missing trade value
    // is the mean of bid and ask of its column when both are present; a
    // missing bid, ask or smoothed value is the trade value of its column
    // (never the mean). Absent fields, and every code that is not exactly one
    // price code, give 0: callers that must tell 0 from absent test the flags.
    double GetField(std::uint32_t code) const {
        const int slot = PriceSlot(code);
        if (slot < 0) {
            return 0.0;
        }
        if (m_flags & code) {
            return m_prices[slot];
        }
        const int column = slot % 4;
        if (slot < 4) {
            const std::uint32_t bidAndAsk = kBits[kBidRow][column] | kBits[kAskRow][column];
            return (m_flags & bidAndAsk) == bidAndAsk
                       ? (m_prices[kBidRow * 4 + column] + m_prices[kAskRow * 4 + column]) / 2
                       : 0.0;
        }
        return (m_flags & kBits[kTradeRow][column]) ? m_prices[column] : 0.0;
    }

    // The bit of a row and column.
    static constexpr std::uint32_t Bit(Row row, Column column) { return kBits[row][column]; }

    // Days since 1899-12-30, the fraction being the time of day; 0 when absent.
    double GetDate() const { return (m_flags & PriceField::kDateTime) ? m_date : 0.0; }
    PriceRecord& SetDate(double oleDate) {
        m_date = oleDate;
        m_flags |= PriceField::kDateTime;
        return *this;
    }
    // The date of calendar parts. Parts that form no valid date and time
    // (year 100 to 9999) leave the record unchanged, so its date bits tell
    // whether it took.
    PriceRecord& SetDateTime(int year, int month, int day, int hour, int minute, int second);

    // The other fields read 0 when absent; each setter also sets its bit.
    std::int64_t GetVolume() const { return (m_flags & PriceField::kVolume) ? m_volume : 0; }
    void SetVolume(std::int64_t volume) {
        m_volume = volume;
        m_flags |= PriceField::kVolume;
    }
    std::int64_t GetIntradayVolume() const {
        return (m_flags & PriceField::kIntradayVolume) ? m_intradayVolume : 0;
    }
    void SetIntradayVolume(std::int64_t volume) {
        m_intradayVolume = volume;
        m_flags |= PriceField::kIntradayVolume;
    }
    float GetOpenInterest() const { return (m_flags & PriceField::kOpenInterest) ? m_openInterest : 0.0f; }
    void SetOpenInterest(float openInterest) {
        m_openInterest = openInterest;
        m_flags |= PriceField::kOpenInterest;
    }
    std::int32_t GetReservedInt() const { return (m_flags & PriceField::kReservedInt) ? m_reservedInt : 0; }
    void SetReservedInt(std::int32_t value) {
        m_reservedInt = value;
        m_flags |= PriceField::kReservedInt;
    }
    std::int32_t GetInterestCount() const {
        return (m_flags & PriceField::kInterestCount) ? m_interestCount : 0;
    }
    void SetInterestCount(std::int32_t count) {
        m_interestCount = count;
        m_flags |= PriceField::kInterestCount;
    }

    // Folds one bid/ask quote into the bar being built: closes always, opens
    // on the first quote, extremes when passed; the trade row takes the mid
    // price. Returns the PriceField bits it changed (never the smoothed
    // close, which it sets all the same).
    std::uint32_t ApplyQuote(double bid, double ask);

    // Merges a bar of the same period that arrived later: its closes, and the
    // higher highs and lower lows of bid, ask and trade. Opens, the smoothed
    // row, volumes, interest and the date stay this record's.
    void Combine(const PriceRecord& other);

    // The stored form, little-endian: the flags word, then only the present
    // fields in a fixed order (trade, bid, ask and smoothed rows as open,
    // high, low, close; date; volume; intraday volume; open interest as a
    // float; reserved integer; interest count). 4 to 168 bytes.
    void Write(plat::ArchiveWriter& out) const;
    // Reads one stored record over this one: the fields it names replace
    // their slots, the others keep what they held (read into a reset record).
    // Throws plat::ArchiveError, leaving the record untouched, when the bytes
    // are cut short or the flags name fields that do not exist.
    void Read(plat::ArchiveReader& in);
    // Bytes of the stored form of a record with these flags.
    static std::size_t SerializedSize(std::uint32_t flags);

private:
    static constexpr double kLowest = std::numeric_limits<double>::lowest();
    static constexpr double kHighest = std::numeric_limits<double>::max();
    static constexpr std::uint32_t kBits[4][4] = {
        {PriceField::kTradeOpen, PriceField::kTradeHigh, PriceField::kTradeLow, PriceField::kTradeClose},
        {PriceField::kBidOpen, PriceField::kBidHigh, PriceField::kBidLow, PriceField::kBidClose},
        {PriceField::kAskOpen, PriceField::kAskHigh, PriceField::kAskLow, PriceField::kAskClose},
        {PriceField::kSmoothedOpen, PriceField::kSmoothedHigh, PriceField::kSmoothedLow,
         PriceField::kSmoothedClose},
    };

    // Index into m_prices (row * 4 + column) of a single price code, -1 for
    // any other code.
    static constexpr int PriceSlot(std::uint32_t code) {
        switch (code) {
            case PriceField::kTradeOpen:
                return 0;
            case PriceField::kTradeHigh:
                return 1;
            case PriceField::kTradeLow:
                return 2;
            case PriceField::kTradeClose:
                return 3;
            case PriceField::kBidOpen:
                return 4;
            case PriceField::kBidHigh:
                return 5;
            case PriceField::kBidLow:
                return 6;
            case PriceField::kBidClose:
                return 7;
            case PriceField::kAskOpen:
                return 8;
            case PriceField::kAskHigh:
                return 9;
            case PriceField::kAskLow:
                return 10;
            case PriceField::kAskClose:
                return 11;
            case PriceField::kSmoothedOpen:
                return 12;
            case PriceField::kSmoothedHigh:
                return 13;
            case PriceField::kSmoothedLow:
                return 14;
            case PriceField::kSmoothedClose:
                return 15;
            default:
                return -1;
        }
    }

    // Whether GetField of a price code finds a value, its own or a fallback.
    bool Resolves(std::uint32_t code) const;

    std::uint32_t m_flags = 0;
    double m_date = 0.0;
    double m_prices[16] = {kLowest, kLowest, kHighest, kLowest, kLowest, kLowest, kHighest, kLowest,
                           kLowest, kLowest, kHighest, kLowest, kLowest, kLowest, kHighest, kLowest};
    std::int64_t m_volume = 0;
    std::int64_t m_intradayVolume = 0;
    float m_openInterest = 0.0f;
    std::int32_t m_reservedInt = 0;
    std::int32_t m_interestCount = 0;
};

static_assert(std::is_trivially_copyable_v<PriceRecord>);
static_assert(sizeof(PriceRecord) == 176, "bars are copied in every bar loop; keep the record small");
