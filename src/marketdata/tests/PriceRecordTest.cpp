/*
 * Checks PriceRecord, a bar of prices kept as a flags word of single-bit field codes plus value
 * slots. The tests pin the bit values and the table by which GetField answers an absent price from
 * other rows. They check how SetField, Reset and SetDateTime touch bits and slots, and how
 * ApplyQuote and Combine fold quotes and bars. They also pin the byte layout Write and Read share:
 * the flags word, then each present field in a fixed order. Several tests rely on a slot keeping
 * its value while its bit is clear, and show it by setting the bit alone with SetField.
 */
#include "marketdata/PriceRecord.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "platform/Archive.h"
#include "platform/OleDate.h"

namespace {

using F = PriceField;

// The sixteen price codes row by row (trade, bid, ask, smoothed), each as open, high, low, close.
// The expected arrays of the table test use the same index, and FullRecordKeepsTheFixedOrder shows
// that Write stores the price slots in this order too.
constexpr std::uint32_t kPriceCodes[] = {
    F::kTradeOpen,    F::kTradeHigh,    F::kTradeLow,    F::kTradeClose,    F::kBidOpen, F::kBidHigh,
    F::kBidLow,       F::kBidClose,     F::kAskOpen,     F::kAskHigh,       F::kAskLow,  F::kAskClose,
    F::kSmoothedOpen, F::kSmoothedHigh, F::kSmoothedLow, F::kSmoothedClose,
};

// Applies each pair through SetField, in list order, to a default record, so a combined code
// reaches SetField unchanged and sets bits just as SetField would.
PriceRecord With(std::initializer_list<std::pair<std::uint32_t, double>> fields) {
    PriceRecord record;
    for (const auto& [code, value] : fields) {
        record.SetField(code, value);
    }
    return record;
}

// Appends the value's bytes as they lie in memory, in host byte order and with no padding, so the
// expected wire bytes can be built by hand.
template <typename T>
void Append(std::string& bytes, T value) {
    char raw[sizeof value];
    std::memcpy(raw, &value, sizeof value);
    bytes.append(raw, sizeof value);
}

// The bytes Write produces for one record; a fresh writer per call means the string holds that
// record alone.
std::string Serialized(const PriceRecord& record) {
    plat::ArchiveWriter out;
    record.Write(out);
    return out.Take();
}

// The codes are the flag bits themselves, and the flags word goes to the stream as it stands, so
// these values are part of the stored format.
TEST(PriceRecord, CodesAreTheStoredBits) {
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {F::kTradeOpen, 0x1},
        {F::kBidOpen, 0x2},
        {F::kAskOpen, 0x4},
        {F::kTradeClose, 0x8},
        {F::kBidClose, 0x10},
        {F::kAskClose, 0x20},
        {F::kTradeHigh, 0x40},
        {F::kBidHigh, 0x80},
        {F::kAskHigh, 0x100},
        {F::kTradeLow, 0x200},
        {F::kBidLow, 0x400},
        {F::kAskLow, 0x800},
        {F::kDate, 0x1000},
        {F::kTime, 0x2000},
        {F::kVolume, 0x4000},
        {F::kIntradayVolume, 0x8000},
        {F::kOpenInterest, 0x10000},
        {F::kReservedInt, 0x20000},
        {F::kInterestCount, 0x40000},
        {F::kSmoothedOpen, 0x80000},
        {F::kSmoothedHigh, 0x100000},
        {F::kSmoothedLow, 0x200000},
        {F::kSmoothedClose, 0x400000},
    };
    for (const auto& [code, bit] : cases) {
        EXPECT_EQ(code, bit);
    }
    // Bit(row, column) reaches the same codes by position: the ask row's low is 0x800, kAskLow,
    // and the smoothed row's high is 0x100000, kSmoothedHigh.
    EXPECT_EQ(PriceRecord::Bit(PriceRecord::kAskRow, PriceRecord::kLow), 0x800u);
    EXPECT_EQ(PriceRecord::Bit(PriceRecord::kSmoothedRow, PriceRecord::kHigh), 0x100000u);
}

// Every price code of each record against what GetField must give.
TEST(PriceRecord, GetFieldFallsBackByTheTable) {
    struct Case {
        const char* what;
        PriceRecord record;
        // trade O H L C, bid O H L C, ask O H L C, smoothed O H L C
        double expected[16];
    };
    // Worked rows: with only bid and ask closes, the trade close is their mean, (1.1 + 1.3) / 2 =
    // 1.2, while the smoothed close stays 0. A bid open with no ask open leaves the trade open at
    // 0, and a lone trade row fills every other row. With a trade low of 9 and an ask low of 9.4,
    // the bid and smoothed lows read 9, not the mean 9.2.
    const Case cases[] = {
        {"reset record", PriceRecord(), {}},
        {"bid and ask closes only",
         With({{F::kBidClose, 1.1}, {F::kAskClose, 1.3}}),
         {0, 0, 0, 1.2, 0, 0, 0, 1.1, 0, 0, 0, 1.3, 0, 0, 0, 0}},
        {"bid open without ask open",
         With({{F::kBidOpen, 1.1}}),
         {0, 0, 0, 0, 1.1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"trade row only",
         With({{F::kTradeOpen, 10}, {F::kTradeHigh, 12}, {F::kTradeLow, 9}, {F::kTradeClose, 11}}),
         {10, 12, 9, 11, 10, 12, 9, 11, 10, 12, 9, 11, 10, 12, 9, 11}},
        {"own values win over fallbacks",
         With({{F::kTradeHigh, 12}, {F::kBidHigh, 11.9}, {F::kAskHigh, 12.2}, {F::kSmoothedHigh, 11.5}}),
         {0, 12, 0, 0, 0, 11.9, 0, 0, 0, 12.2, 0, 0, 0, 11.5, 0, 0}},
        {"bid falls back to trade, not to the mean",
         With({{F::kTradeLow, 9}, {F::kAskLow, 9.4}}),
         {0, 0, 9, 0, 0, 0, 9, 0, 0, 0, 9.4, 0, 0, 0, 9, 0}},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 16; ++i) {
            // The mean is computed in floating point, so the values are compared within a few ulps
            // rather than exactly.
            EXPECT_DOUBLE_EQ(c.record.GetField(kPriceCodes[i]), c.expected[i])
                << c.what << ", code 0x" << std::hex << kPriceCodes[i];
        }
    }
}

TEST(PriceRecord, OnlySinglePriceCodesCarryValues) {
    PriceRecord record;
    // SetDate returns the record, so calls chain. Given a code that is not a single price,
    // SetField only sets its bits: the volume bit without the 99, and both open bits without the
    // 5.0.
    record.SetDate(40000.5).SetField(F::kVolume, 99.0).SetField(F::kTradeOpen | F::kBidOpen, 5.0);
    record.SetInterestCount(7);
    // A date sets kDateTime, the date and time bits together.
    EXPECT_EQ(record.GetFlags(), F::kDateTime | F::kVolume | F::kTradeOpen | F::kBidOpen | F::kInterestCount);
    // The combined code set its bits and stored nothing; the volume bit came without a value.
    EXPECT_EQ(record.GetField(F::kTradeOpen), std::numeric_limits<double>::lowest());
    EXPECT_EQ(record.GetVolume(), 0);
    // GetField answers 0 for every code that is not exactly one price. That covers zero, the
    // non-price fields even with their bits set, a combination of price bits, and 0x800000, a bit
    // above every field.
    for (const std::uint32_t code : {0u, F::kDate, F::kDateTime, F::kVolume, F::kInterestCount,
                                     F::kTradeOpen | F::kBidOpen, 0x800000u}) {
        EXPECT_EQ(record.GetField(code), 0.0) << std::hex << code;
    }
}

TEST(PriceRecord, ResetClearsEverythingButTheDateSlot) {
    PriceRecord record = With({{F::kTradeClose, 3}, {F::kBidLow, 2}});
    record.SetDate(40000.25);
    record.SetVolume(10);
    record.SetOpenInterest(1.5f);
    record.Reset();
    // Reset clears every bit, so the getters below read 0 whatever the slots still hold.
    EXPECT_EQ(record.GetFlags(), 0u);
    EXPECT_EQ(record.GetDate(), 0.0);
    EXPECT_EQ(record.GetVolume(), 0);
    EXPECT_EQ(record.GetOpenInterest(), 0.0f);
    // The slots hold the extremes, so the first real price replaces them.
    record.SetField(F::kBidLow | F::kTradeClose | F::kDateTime, 0.0);
    EXPECT_EQ(record.GetField(F::kBidLow), std::numeric_limits<double>::max());
    EXPECT_EQ(record.GetField(F::kTradeClose), std::numeric_limits<double>::lowest());
    // The date slot keeps its value through Reset: with kDateTime set again, 40000.25 reappears.
    EXPECT_EQ(record.GetDate(), 40000.25);
}

TEST(PriceRecord, SetDateTimeTakesOnlyValidParts) {
    PriceRecord record;
    // A valid date and time sets kDateTime and stores the OleDate's raw value.
    record.SetDateTime(2009, 1, 5, 10, 30, 15);
    EXPECT_EQ(record.GetFlags(), F::kDateTime);
    EXPECT_EQ(record.GetDate(), plat::OleDate(2009, 1, 5, 10, 30, 15).Raw());
    // 2009 has no February 29, so the call is refused and the earlier date stays.
    record.SetDateTime(2009, 2, 29, 0, 0, 0);
    EXPECT_EQ(record.GetDate(), plat::OleDate(2009, 1, 5, 10, 30, 15).Raw());

    PriceRecord fresh;
    // Month 13 on a fresh record leaves the date bit clear.
    fresh.SetDateTime(2009, 13, 1, 0, 0, 0);
    EXPECT_FALSE(fresh.Has(F::kDate));
}

TEST(PriceRecord, ApplyQuoteBuildsABar) {
    PriceRecord bar;
    // The first quote sets all twelve trade, bid and ask fields and returns their bits, 0x1
    // through 0x800. The trade row takes the mid 1.2001, the bid row 1.2000 and the ask row
    // 1.2002. The smoothed close becomes present although its bit is outside the returned mask,
    // while the smoothed high stays absent.
    EXPECT_EQ(bar.ApplyQuote(1.2000, 1.2002), 0xFFFu);
    const double firstMid = (1.2000 + 1.2002) / 2;
    for (const std::uint32_t code : {F::kTradeOpen, F::kTradeHigh, F::kTradeLow, F::kTradeClose}) {
        EXPECT_DOUBLE_EQ(bar.GetField(code), firstMid);
    }
    EXPECT_DOUBLE_EQ(bar.GetField(F::kBidHigh), 1.2000);
    EXPECT_DOUBLE_EQ(bar.GetField(F::kAskLow), 1.2002);
    EXPECT_TRUE(bar.Has(F::kSmoothedClose));
    EXPECT_FALSE(bar.Has(F::kSmoothedHigh));

    // A lower quote: 0x38 is the three closes, and 0x200, 0x400 and 0x800 are the trade, bid and
    // ask lows. The trade low and the smoothed close take the new mid 1.1992, while the opens and
    // highs keep the first quote's values.
    EXPECT_EQ(bar.ApplyQuote(1.1990, 1.1994), 0x38u | 0x400u | 0x800u | 0x200u);
    const double secondMid = (1.1990 + 1.1994) / 2;
    EXPECT_DOUBLE_EQ(bar.GetField(F::kTradeOpen), firstMid);
    EXPECT_DOUBLE_EQ(bar.GetField(F::kTradeHigh), firstMid);
    EXPECT_DOUBLE_EQ(bar.GetField(F::kTradeLow), secondMid);
    EXPECT_DOUBLE_EQ(bar.GetField(F::kBidLow), 1.1990);
    EXPECT_DOUBLE_EQ(bar.GetField(F::kAskHigh), 1.2002);
    EXPECT_DOUBLE_EQ(bar.GetField(F::kBidClose), 1.1990);
    EXPECT_DOUBLE_EQ(bar.GetField(F::kSmoothedClose), secondMid);

    // A higher quote raises the highs; the smoothed high, still absent, compares
    // with the trade high already raised and stays absent.
    EXPECT_EQ(bar.ApplyQuote(1.2010, 1.2014), 0x38u | 0x80u | 0x100u | 0x40u);
}

TEST(PriceRecord, ApplyQuoteMovesPresentSmoothedExtremes) {
    // Here the smoothed extremes are present: the quote's mid, 1.2012, exceeds the smoothed high
    // 1.2005 and replaces it, and lies above the smoothed low 1.1995, which stays. With the trade
    // open present, no open bit is reported, not even for the absent bid open, and neither is the
    // smoothed close.
    PriceRecord bar = With({{F::kTradeOpen, 1.2}, {F::kSmoothedHigh, 1.2005}, {F::kSmoothedLow, 1.1995}});
    const std::uint32_t changed = bar.ApplyQuote(1.2010, 1.2014);
    EXPECT_TRUE(changed & F::kSmoothedHigh);
    EXPECT_FALSE(changed & F::kSmoothedLow);
    EXPECT_FALSE(changed & (F::kTradeOpen | F::kBidOpen | F::kSmoothedClose));
    EXPECT_DOUBLE_EQ(bar.GetField(F::kSmoothedHigh), 1.2012);
    EXPECT_DOUBLE_EQ(bar.GetField(F::kSmoothedLow), 1.1995);
}

TEST(PriceRecord, CombineTakesClosesAndWiderExtremes) {
    PriceRecord stored = With({{F::kTradeOpen, 10},
                               {F::kTradeHigh, 12},
                               {F::kTradeLow, 9},
                               {F::kTradeClose, 11},
                               {F::kBidHigh, 11.8},
                               {F::kAskLow, 9.2},
                               {F::kSmoothedClose, 10.5}});
    stored.SetDate(40000);
    stored.SetVolume(500);
    const PriceRecord arriving = With({{F::kTradeOpen, 1},
                                       {F::kTradeHigh, 13},
                                       {F::kTradeLow, 9.5},
                                       {F::kTradeClose, 12.5},
                                       {F::kBidHigh, 11.5},
                                       {F::kAskLow, 8.8},
                                       {F::kBidClose, 12.4},
                                       {F::kSmoothedClose, 1}});
    // Combine keeps the stored opens and takes the wider extremes: trade high 13 over 12, ask low
    // 8.8 under 9.2, while bid high 11.8 beats 11.5. It takes the arriving closes, including the
    // bid close the stored bar lacked, and leaves the smoothed close, volume and date as stored.
    stored.Combine(arriving);
    EXPECT_EQ(stored.GetField(F::kTradeOpen), 10);
    EXPECT_EQ(stored.GetField(F::kTradeHigh), 13);
    EXPECT_EQ(stored.GetField(F::kTradeLow), 9);
    EXPECT_EQ(stored.GetField(F::kTradeClose), 12.5);
    EXPECT_EQ(stored.GetField(F::kBidHigh), 11.8);
    EXPECT_EQ(stored.GetField(F::kAskLow), 8.8);
    EXPECT_EQ(stored.GetField(F::kBidClose), 12.4);
    EXPECT_EQ(stored.GetField(F::kSmoothedClose), 10.5);
    EXPECT_EQ(stored.GetVolume(), 500);
    EXPECT_EQ(stored.GetDate(), 40000);
}

TEST(PriceRecord, CombineIntoABarWithoutExtremesTakesTheArrivingOnes) {
    // The stored bar has closes only: its lows read 0 through GetField, which
    // must not become the combined low.
    PriceRecord stored = With({{F::kBidClose, 1.1}, {F::kAskClose, 1.3}});
    const PriceRecord arriving =
        With({{F::kBidLow, 1.05}, {F::kAskLow, 1.25}, {F::kBidHigh, -0.5}, {F::kTradeLow, 1.15}});
    stored.Combine(arriving);
    EXPECT_EQ(stored.GetField(F::kBidLow), 1.05);
    EXPECT_EQ(stored.GetField(F::kAskLow), 1.25);
    // An absent stored high is not compared either: -0.5 is taken although it is below the 0 that
    // GetField gives for the absent value.
    EXPECT_EQ(stored.GetField(F::kBidHigh), -0.5);
    // The trade low compares with the mean of the bid and ask lows just taken.
    EXPECT_DOUBLE_EQ(stored.GetField(F::kTradeLow), 1.15);
}

TEST(PriceRecord, DailyTradeBarIsFiftyTwoBytes) {
    PriceRecord bar =
        With({{F::kTradeOpen, 1.5}, {F::kTradeHigh, 2.5}, {F::kTradeLow, 1.25}, {F::kTradeClose, 2}});
    bar.SetDate(39818.0);
    // A negative volume beyond 32 bits shows that the volume is stored as a signed 64-bit value.
    bar.SetVolume(-123456789012);
    std::string expected;
    // Flags: 0x3000 for date and time, 0x4000 for volume, and 0x249 for trade open 0x1, close 0x8,
    // high 0x40 and low 0x200. Then come the four prices in open, high, low, close order and the
    // date, five doubles, and the 8-byte volume: 4 + 40 + 8 = 52 bytes.
    Append<std::uint32_t>(expected, 0x3000 | 0x4000 | 0x249);
    for (const double price : {1.5, 2.5, 1.25, 2.0, 39818.0}) {
        Append(expected, price);
    }
    Append<std::int64_t>(expected, -123456789012);
    ASSERT_EQ(expected.size(), 52u);
    EXPECT_EQ(Serialized(bar), expected);
    // SerializedSize gives the same 52 from the flags alone.
    EXPECT_EQ(PriceRecord::SerializedSize(bar.GetFlags()), 52u);

    PriceRecord read;
    plat::ArchiveReader in(expected);
    read.Read(in);
    // AtEnd shows that Read consumed exactly the 52 bytes.
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(Serialized(read), expected);
    EXPECT_EQ(read.GetVolume(), -123456789012);
    EXPECT_EQ(read.GetField(F::kTradeLow), 1.25);
}

TEST(PriceRecord, FullRecordKeepsTheFixedOrder) {
    PriceRecord full;
    // Distinct values per slot, set in an order unlike the stored one.
    for (int i = 15; i >= 0; --i) {
        // kPriceCodes[i] gets i + 1, set from the last code back, so slot n of the stream must
        // carry n whatever order the fields were set in.
        full.SetField(kPriceCodes[i], i + 1);
    }
    full.SetInterestCount(-42);
    full.SetReservedInt(77);
    full.SetOpenInterest(2.5f);
    full.SetIntradayVolume(-7);
    full.SetVolume(1000000000000);
    full.SetDate(40179.75);

    std::string expected;
    // All 23 field bits. After the 16 prices and the date come the volume and intraday volume (8
    // bytes each), the open interest as a 4-byte float, then the reserved and interest-count ints
    // (4 bytes each). That is 4 + 128 + 8 + 8 + 8 + 4 + 4 + 4 = 168 bytes, which must equal
    // kMaxSerializedSize.
    Append<std::uint32_t>(expected, 0x7FFFFF);
    for (int slot = 1; slot <= 16; ++slot) {
        Append<double>(expected, slot);
    }
    Append(expected, 40179.75);
    Append<std::int64_t>(expected, 1000000000000);
    Append<std::int64_t>(expected, -7);
    Append(expected, 2.5f);
    Append<std::int32_t>(expected, 77);
    Append<std::int32_t>(expected, -42);
    ASSERT_EQ(expected.size(), PriceRecord::kMaxSerializedSize);
    EXPECT_EQ(Serialized(full), expected);

    PriceRecord read;
    plat::ArchiveReader in(expected);
    read.Read(in);
    EXPECT_EQ(Serialized(read), expected);
    EXPECT_EQ(read.GetInterestCount(), -42);
    EXPECT_EQ(read.GetReservedInt(), 77);
    EXPECT_EQ(read.GetOpenInterest(), 2.5f);
    EXPECT_EQ(read.GetIntradayVolume(), -7);
}

TEST(PriceRecord, ReadsRecordsOneAfterAnother) {
    PriceRecord quote = With({{F::kBidClose, 1.1}, {F::kAskClose, 1.3}});
    quote.SetDate(40000.5);
    const PriceRecord empty;
    plat::ArchiveWriter out;
    quote.Write(out);
    empty.Write(out);
    quote.Write(out);
    const std::string bytes = out.Take();

    plat::ArchiveReader in(bytes);
    std::vector<std::string> read;
    // Records carry no length of their own; each Read takes as many bytes as its flags name, so
    // reading until AtEnd splits the stream.
    while (!in.AtEnd()) {
        PriceRecord record;
        record.Read(in);
        read.push_back(Serialized(record));
    }
    EXPECT_EQ(read, (std::vector<std::string>{Serialized(quote), Serialized(empty), Serialized(quote)}));
    // A record with no fields is its zero flags word alone.
    EXPECT_EQ(Serialized(empty), std::string(4, '\0'));
}

TEST(PriceRecord, ReadKeepsFieldsItDoesNotName) {
    PriceRecord target = With({{F::kTradeClose, 5}, {F::kBidClose, 4}});
    target.SetVolume(9);
    const std::string bytes = Serialized(With({{F::kTradeClose, 6}}));
    plat::ArchiveReader in(bytes);
    // Read replaces the flags with the record's own, so GetFlags shows the trade close alone, and
    // it writes only the slots it names.
    target.Read(in);
    EXPECT_EQ(target.GetFlags(), F::kTradeClose);
    EXPECT_EQ(target.GetField(F::kTradeClose), 6);
    // The bid slot still holds 4, absent now; setting its bit alone shows it.
    target.SetField(F::kBidClose | F::kVolume, 0);
    EXPECT_EQ(target.GetField(F::kBidClose), 4);
    EXPECT_EQ(target.GetVolume(), 9);
}

TEST(PriceRecord, CutOrForeignRecordsAreRefusedWhole) {
    PriceRecord bar =
        With({{F::kTradeOpen, 1}, {F::kTradeHigh, 2}, {F::kTradeLow, 0.5}, {F::kTradeClose, 1.5}});
    bar.SetDate(39818);
    bar.SetVolume(100);
    const std::string whole = Serialized(bar);

    PriceRecord untouched = With({{F::kAskOpen, 7}});
    const std::string before = Serialized(untouched);
    // Every proper prefix of the record, the empty one included, throws ArchiveError and leaves
    // the target's bytes as before, so Read applies nothing until the whole record is in.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        const std::string cut = whole.substr(0, length);
        plat::ArchiveReader in(cut);
        EXPECT_THROW(untouched.Read(in), plat::ArchiveError) << length;
        EXPECT_EQ(Serialized(untouched), before) << length;
    }

    std::string foreign;
    // Bit 0x800000 names no field, so the record is refused whole although its one price is
    // complete.
    Append<std::uint32_t>(foreign, 0x800000 | F::kTradeClose);
    Append(foreign, 1.0);
    plat::ArchiveReader in(foreign);
    EXPECT_THROW(untouched.Read(in), plat::ArchiveError);

    // Bits of no field are never written, so what is written reads back.
    PriceRecord marked = With({{0x800000 | F::kTradeClose, 0}});
    marked.SetField(F::kTradeClose, 1.0);
    EXPECT_EQ(Serialized(marked), Serialized(With({{F::kTradeClose, 1.0}})));
}

}  // namespace
