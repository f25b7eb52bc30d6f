/*
 * Tests the cache file format for price series: EncodeCacheFile and DecodeCacheFile against a
 * hand-built byte image, the rules for rejecting or truncating damaged input, the path built from
 * a prefix, symbol and time frame, and reading and writing real files. The image is a 22-byte
 * signature and a 16-bit version. Each bar then follows as a 32-bit flags word, four prices, the
 * date and a 64-bit volume, giving 24 header bytes and 52 per bar. A decode throws CacheFileError
 * when the header or the first bar is bad. When a later bar is bad, it keeps the complete bars
 * read so far.
 */
#include "marketdata/ServerCacheFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "platform/Archive.h"
#include "platform/OleDate.h"
#include "testing/TempDir.h"
#include "testing/TestEnvironment.h"

namespace {

using marketdata::CacheFileError;

PriceRecord TradeBar(double date, double open, double high, double low, double close, std::int64_t volume) {
    PriceRecord bar;
    bar.SetDate(date);
    bar.SetField(PriceField::kTradeOpen, open)
        .SetField(PriceField::kTradeHigh, high)
        .SetField(PriceField::kTradeLow, low)
        .SetField(PriceField::kTradeClose, close);
    bar.SetVolume(volume);
    return bar;
}

// Two consecutive daily bars whose fields match the doubles of TwoBarBytes, so encoding them must
// reproduce that image exactly.
TRAPI::PriceSeries TwoBars() {
    TRAPI::PriceSeries series;
    for (const PriceRecord& bar :
         {TradeBar(45293.0, 1.5, 2.0, 1.0, 1.75, 1000), TradeBar(45294.0, 2, 3, 1, 2.5, 7)}) {
        series.emplace(bar.GetDate(), bar);
    }
    return series;
}

// The file of TwoBars as hand-built bytes: header, then per bar the flags,
// open, high, low, close, date and volume.
std::string TwoBarBytes() {
    plat::ArchiveWriter out;
    // The explicit length of 22 keeps the final zero byte, which a length taken from the literal's
    // terminator would drop.
    out.WriteBytes(std::string_view("\x92QSI\r\nQMDDataRecord\x1A\n\0", 22));
    // Version 2, the lowest one the decoder accepts.
    out.WriteUInt16(2);
    const double bars[2][6] = {{1.5, 2.0, 1.0, 1.75, 45293.0, 1000}, {2, 3, 1, 2.5, 45294.0, 7}};
    for (const auto& bar : bars) {
        // The same flags word for both bars, 0x7249 in all; the damage tests below edit its bytes.
        out.WriteUInt32(0x3000 | 0x4000 | 0x249);
        for (int i = 0; i < 5; ++i) {
            out.WriteDouble(bar[i]);
        }
        // The volume is kept in the double array and written as the 64-bit integer the format
        // stores; 1000 and 7 convert exactly.
        out.WriteInt64(static_cast<std::int64_t>(bar[5]));
    }
    return out.Take();
}

TEST(ServerCacheFile, EncodesTheStoredLayoutByteForByteAndReadsItBack) {
    const std::string bytes = marketdata::EncodeCacheFile(TwoBars());
    // 24 header bytes plus two bars of 52 bytes each.
    EXPECT_EQ(bytes.size(), 128u);
    EXPECT_EQ(bytes, TwoBarBytes());

    const TRAPI::PriceSeries read = marketdata::DecodeCacheFile(bytes);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read.begin()->second.GetField(PriceField::kTradeClose), 1.75);
    EXPECT_EQ(read.rbegin()->second.GetVolume(), 7);
    // Re-encoding the decoded series gives the same bytes, so no field is lost or rounded on the
    // way through.
    EXPECT_EQ(marketdata::EncodeCacheFile(read), bytes);

    // An empty series still writes the full 24-byte header, and decoding that header alone yields
    // no bars rather than an error.
    EXPECT_EQ(marketdata::EncodeCacheFile({}).size(), 24u);
    EXPECT_TRUE(marketdata::DecodeCacheFile(marketdata::EncodeCacheFile({})).empty());
}

TEST(ServerCacheFile, VersionsFromTwoUpAreRead) {
    std::string bytes = TwoBarBytes();
    // Byte 22 is the low byte of the version; 3 is accepted, while 1 is below the lowest accepted
    // version and throws.
    bytes[22] = 3;
    EXPECT_EQ(marketdata::DecodeCacheFile(bytes).size(), 2u);
    bytes[22] = 1;
    EXPECT_THROW(marketdata::DecodeCacheFile(bytes), CacheFileError);
}

TEST(ServerCacheFile, ForeignFilesAndFilesDamagedFromTheirFirstBarAreRejected) {
    const std::string good = TwoBarBytes();
    std::string unknownFlags = good;
    // Byte 3 is the highest byte of the first flags word; 0x80 there sets a bit that no field
    // uses.
    unknownFlags[24 + 3] = '\x80';  // a flags bit above every field
    std::string noDate = good;
    // Replacing 0x72 with 0x42 in the second flags byte clears 0x3000, turning 0x7249 into 0x4249.
    noDate[24 + 1] = 0x42;  // the first bar's flags 0x7249 without the date bits
    std::string badDate = good;
    const double farFuture = 1e9;
    // Offset 24 + 4 + 32 skips the header, the flags and the four prices, landing on the first
    // bar's date, which is set to 1e9.
    std::memcpy(&badDate[24 + 4 + 32], &farFuture, sizeof farFuture);
    std::string hugeCount = good.substr(0, 24);
    // The header is followed only by a flags word with many bits set, announcing more fields than
    // the remaining bytes can hold.
    hugeCount.append("\xFF\xFF\x7F\x00", 4);

    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"short signature", good.substr(0, 10)},
        {"foreign signature", "\x92QSI\r\nKOV5COTData\x1A\n\0\0\0\0\0" + good.substr(22)},
        {"version cut short", good.substr(0, 23)},
        {"first bar cut short", good.substr(0, 24 + 20)},
        {"unknown fields", unknownFlags},
        {"bar without a date", noDate},
        {"date out of range", badDate},
        {"fields beyond the file", hugeCount},
    };
    // Every case here damages the header or the very first bar, so none may yield an empty or
    // partial series; each must throw.
    for (const Case& c : cases) {
        EXPECT_THROW(marketdata::DecodeCacheFile(c.bytes), CacheFileError) << c.name;
    }
}

TEST(ServerCacheFile, ADamagedTailKeepsTheCompleteBarsBeforeIt) {
    const std::string good = TwoBarBytes();
    // Flags, four prices, the date and the volume make 52 bytes.
    const std::size_t barSize = 4 + 4 * 8 + 8 + 8;
    const std::size_t secondBar = 24 + barSize;
    std::string secondUndated = good;
    secondUndated[secondBar + 1] = 0x42;  // the date bits of the second bar's flags cleared
    std::string secondUnknown = good;
    secondUnknown[secondBar + 3] = '\x80';

    struct Case {
        const char* name;
        std::string bytes;
        std::size_t kept;
    };
    const Case cases[] = {
        {"bar cut short", good.substr(0, good.size() - 1), 1},
        {"flags cut short", good + std::string("\x49\x72", 2), 2},
        {"bar without a date", secondUndated, 1},
        {"unknown fields", secondUnknown, 1},
        {"a bar and then a foreign tail", good + std::string(100, '\xFF'), 2},
    };
    // Damage after at least one complete bar is tolerated. The decode keeps the bars before it and
    // re-encodes to exactly that prefix of the good image; the 100 trailing 0xFF bytes read as a
    // bar with unknown flags, so both good bars survive.
    for (const Case& c : cases) {
        TRAPI::PriceSeries read;
        ASSERT_NO_THROW(read = marketdata::DecodeCacheFile(c.bytes)) << c.name;
        ASSERT_EQ(read.size(), c.kept) << c.name;
        EXPECT_EQ(marketdata::EncodeCacheFile(read), good.substr(0, 24 + barSize * c.kept)) << c.name;
    }
}

TEST(ServerCacheFile, PathsEscapeTheSymbolAndRefuseUnfitOnes) {
    testing_support::TestEnvironment environment;
    // The result is an optional; the symbol's slash becomes %2F in a file name that joins the time
    // frame and .bin, and the folder is the prefix followed by Cache.
    const auto path = marketdata::CacheFilePath("PLYX_", "EUR/USD", 1440);
    ASSERT_TRUE(path);
    EXPECT_EQ(path->filename(), "EUR%2FUSD_1440.bin");
    EXPECT_EQ(path->parent_path().filename(), "PLYX_Cache");
    // Escaping the slash keeps a symbol such as ../x inside the cache folder as a single file
    // name.
    EXPECT_EQ(marketdata::CacheFilePath("SIM_", "../x", 1)->filename(), "..%2Fx_1.bin");
    // An empty symbol, or one holding a NUL or a newline, gives no path at all.
    EXPECT_FALSE(marketdata::CacheFilePath("SIM_", "", 1));
    EXPECT_FALSE(marketdata::CacheFilePath("SIM_", std::string("A\0B", 3), 1));
    EXPECT_FALSE(marketdata::CacheFilePath("SIM_", "A\nB", 1));
}

TEST(ServerCacheFile, FilesRoundTripAndAMissingFileIsNoError) {
    testing_support::TempDir dir;
    const auto path = dir / "SIM_Cache" / "ES_1440.bin";
    // A missing file yields an empty optional rather than a throw.
    EXPECT_FALSE(marketdata::ReadCacheFile(path));
    // The SIM_Cache folder is not made by the test, so the write has to create it.
    marketdata::WriteCacheFile(path, marketdata::EncodeCacheFile(TwoBars()));
    // The file holds exactly the encoded bytes, with nothing added around them.
    EXPECT_EQ(plat::ReadFileBytes(path), TwoBarBytes());
    EXPECT_EQ(marketdata::ReadCacheFile(path)->size(), 2u);
}

// A long file, read in one piece into many blocks of nodes, gives every bar
// back as written.
TEST(ServerCacheFile, ALongFileReadsBackAsWritten) {
    testing_support::TempDir dir;
    TRAPI::PriceSeries series;
    // 30000 one-minute bars, 1440 per day, so the dates span about 21 days; the first bar's low is
    // -1.
    for (int minute = 0; minute < 30000; ++minute) {
        const PriceRecord bar =
            TradeBar(45293.0 + minute / 1440.0, minute, minute + 2, minute - 1, minute + 1, minute);
        series.emplace_hint(series.end(), bar.GetDate(), bar);
    }
    const std::string bytes = marketdata::EncodeCacheFile(series);
    const auto path = dir / "SIM_Cache" / "ES_1.bin";
    marketdata::WriteCacheFile(path, bytes);
    const std::optional<TRAPI::PriceSeries> read = marketdata::ReadCacheFile(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->size(), series.size());
    // Comparing the re-encoded bytes checks every field of every bar at once, in order.
    EXPECT_EQ(marketdata::EncodeCacheFile(*read), bytes);
}

}  // namespace
