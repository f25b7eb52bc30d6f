/*
 * Tests of the binary archive: ArchiveWriter appends fields, low byte first, to a byte string, and
 * ArchiveReader takes them back in the same order from a view. The reader checks lengths and
 * counts against the bytes left and throws ArchiveError on a shortfall. The WriteEverything and
 * ReadEverything pair drives the layout, truncation and file tests, with expected bytes compared
 * as hex. Files are written with WriteToFile and read with ReadFileBytes or ReadLargeFile, whose
 * FileBytes keep their content after the file on disk changes.
 */
#include "platform/Archive.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

#include "platform/AtomicFile.h"
#include "testing/TempDir.h"

namespace {

// The fields add up to exactly 8 bytes, so the static_assert rules out padding and WritePod's
// bytes are the fields alone.
struct Sample {
    std::int32_t left;
    std::int16_t width;
    std::uint8_t flags[2];
};
static_assert(sizeof(Sample) == 8);

// Two lowercase hex digits per byte, high nibble first; the cast to unsigned char keeps bytes from
// 0x80 up from indexing with a negative value.
std::string Hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (char c : bytes) {
        hex += kDigits[static_cast<unsigned char>(c) >> 4];
        hex += kDigits[static_cast<unsigned char>(c) & 0xF];
    }
    return hex;
}

// One of every encoding, written and read in the same order.
void WriteEverything(plat::ArchiveWriter& out) {
    // The reader must take the fields in exactly this order, because the bytes carry only values,
    // with no tags between them.
    out.WriteUInt8(0xAB);
    out.WriteUInt16(0x1234);
    out.WriteUInt32(0xDEADBEEF);
    out.WriteUInt64(0x0102030405060708);
    out.WriteInt8(-2);
    out.WriteInt16(-3);
    out.WriteInt32(-4);
    out.WriteInt64(-5);
    out.WriteFloat(1.5f);
    out.WriteDouble(-2.25);
    out.WriteBool(true);
    out.WriteBytes("xy");
    out.WriteString("caf\u00E9 \u20AC");
    out.WriteCount(3);
    out.WritePod(Sample{7, -1, {1, 2}});
}

void ReadEverything(plat::ArchiveReader& in) {
    EXPECT_EQ(in.ReadUInt8(), 0xAB);
    EXPECT_EQ(in.ReadUInt16(), 0x1234);
    EXPECT_EQ(in.ReadUInt32(), 0xDEADBEEF);
    EXPECT_EQ(in.ReadUInt64(), 0x0102030405060708u);
    EXPECT_EQ(in.ReadInt8(), -2);
    EXPECT_EQ(in.ReadInt16(), -3);
    EXPECT_EQ(in.ReadInt32(), -4);
    EXPECT_EQ(in.ReadInt64(), -5);
    // These compare exactly because 1.5 and -2.25 are exact in binary floating point.
    EXPECT_EQ(in.ReadFloat(), 1.5f);
    EXPECT_EQ(in.ReadDouble(), -2.25);
    EXPECT_TRUE(in.ReadBool());
    EXPECT_EQ(in.ReadBytes(2), "xy");
    EXPECT_EQ(in.ReadString(), "caf\u00E9 \u20AC");
    // ReadCount's argument is the byte size of one item, checked against what is left: 3 items of
    // 1 byte fit in the 8 bytes of the Sample that follows.
    EXPECT_EQ(in.ReadCount(1), 3u);
    const Sample sample = in.ReadPod<Sample>();
    EXPECT_EQ(sample.left, 7);
    EXPECT_EQ(sample.width, -1);
    EXPECT_EQ(sample.flags[1], 2);
}

TEST(Archive, EveryEncodingHasTheClassLibraryLayoutAndRoundTrips) {
    plat::ArchiveWriter out;
    WriteEverything(out);
    // Multi-byte values go low byte first, so 0x1234 is 34 12; the float and double are their IEEE
    // bits, bool takes four bytes, the six characters of the string become six bytes after the
    // length 06, and the count 3 takes two bytes.
    EXPECT_EQ(Hex(out.Bytes()),
              "ab"
              "3412"
              "efbeadde"
              "0807060504030201"
              "fe"
              "fdff"
              "fcffffff"
              "fbffffffffffffff"
              "0000c03f"
              "00000000000002c0"
              "01000000"
              "7879"
              "06636166e92080"  // length byte, then Windows-1252
              "0300"
              "07000000ffff0102");

    plat::ArchiveReader in(out.Bytes());
    ReadEverything(in);
    EXPECT_TRUE(in.AtEnd());
}

TEST(Archive, StringLengthEscapesAtTheirBoundaries) {
    struct Case {
        std::size_t length;
        const char* prefix;
    };
    // A length under 255 takes one byte; 255 escapes to ff plus a 16-bit length; 65534 and up
    // escape again to ff ffff plus a 32-bit length, so 70000 = 0x11170 is written as 70 11 01 00.
    const Case cases[] = {
        {0, "00"},
        {254, "fe"},
        {255, "ffff00"},
        {65533, "fffdff"},
        {65534, "fffffffeff0000"},  // 0xFFFE would be the UTF-16 marker
        {65535, "ffffffffff0000"},
        {70000, "ffffff70110100"},
    };
    for (const Case& c : cases) {
        const std::string text(c.length, 'q');
        plat::ArchiveWriter out;
        out.WriteString(text);
        const std::string prefix = c.prefix;
        EXPECT_EQ(Hex(out.Bytes().substr(0, prefix.size() / 2)), prefix) << c.length;
        // The output is the prefix plus one byte per character, with nothing after the text.
        EXPECT_EQ(out.Bytes().size(), prefix.size() / 2 + c.length);
        plat::ArchiveReader in(out.Bytes());
        EXPECT_EQ(in.ReadString(), text) << c.length;
        EXPECT_TRUE(in.AtEnd());
    }
}

TEST(Archive, ObjectCountEscapes) {
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, "0000"}, {0xFFFE, "feff"}, {0xFFFF, "ffffffff0000"}, {0x12345678, "ffff78563412"}};
    for (const auto& [count, hex] : cases) {
        plat::ArchiveWriter out;
        out.WriteCount(count);
        EXPECT_EQ(Hex(out.Bytes()), hex);
        plat::ArchiveReader in(out.Bytes());
        EXPECT_EQ(in.ReadCount(0), count);
    }
    plat::ArchiveWriter out;
    EXPECT_THROW(out.WriteCount(std::uint64_t{1} << 32), plat::ArchiveError);
}

TEST(Archive, TruncatedInputFailsAtEveryCutPoint) {
    plat::ArchiveWriter out;
    WriteEverything(out);
    const std::string& whole = out.Bytes();
    // Every prefix shorter than the whole, from empty up to one byte short, must make some read
    // throw rather than answer a value.
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        plat::ArchiveReader in(std::string_view(whole).substr(0, cut));
        EXPECT_THROW(ReadEverything(in), plat::ArchiveError) << "cut at " << cut;
    }
}

TEST(Archive, HostileLengthsFailWithoutAllocating) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
    // Each input claims more than it holds: ff ffff then a 32-bit length followed by three bytes
    // of text; a further escape to a 64-bit length of all ones; a 16-bit length cut after one
    // byte; and an opening of ff fe ff, which is refused as UTF-16.
    const Case cases[] = {
        {"32-bit length",
         std::string("\xff\xff\xff\xfe\xff\xff\xff"
                     "abc",
                     10),
         "archive ends at offset 10 after 3 of 4294967294 bytes of a string"},
        {"64-bit length", std::string("\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff", 15),
         "after 0 of 18446744073709551615 bytes of a string"},
        {"cut length", std::string("\xff\x10", 2), "after 1 of 2 bytes of a string length"},
        {"UTF-16 marker", std::string("\xff\xfe\xff\x01\x41\x00", 6), "UTF-16 string at offset 0"},
    };
    for (const Case& c : cases) {
        plat::ArchiveReader in(c.bytes);
        try {
            in.ReadString();
            ADD_FAILURE() << c.name << " was read";
        } catch (const plat::ArchiveError& error) {
            // The message names the offset and how many bytes were there against how many were
            // claimed.
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }

    // A count of items that cannot all fit in what is left.
    const std::string hugeCount(
        "\xff\xff\xff\xff\xff\xff"
        "12345678",
        14);
    // The 32-bit escape claims 4294967295 items of 8 bytes with only 8 bytes left, so the count is
    // refused.
    plat::ArchiveReader count(hugeCount);
    EXPECT_THROW(count.ReadCount(8), plat::ArchiveError);
    const std::string twoItems(
        "\x02\x00"
        "12345678",
        10);
    plat::ArchiveReader fits(twoItems);
    // Two items of 4 bytes exactly fill the 8 bytes left; three would need 12 and are refused.
    EXPECT_EQ(fits.ReadCount(4), 2u);
    const std::string threeItems(
        "\x03\x00"
        "12345678",
        10);
    plat::ArchiveReader tooMany(threeItems);
    EXPECT_THROW(tooMany.ReadCount(4), plat::ArchiveError);

    plat::ArchiveReader bytes("abc");
    // The largest size_t length is refused too, with only three bytes there.
    EXPECT_THROW(bytes.ReadBytes(std::numeric_limits<std::size_t>::max()), plat::ArchiveError);
    EXPECT_THROW(bytes.Skip(4), plat::ArchiveError);
    EXPECT_EQ(bytes.Position(), 0u) << "a failed read consumes nothing";
}

TEST(Archive, FilesAreWrittenWholeAndReadBack) {
    testing_support::TempDir dir;
    plat::ArchiveWriter out;
    WriteEverything(out);
    out.WriteToFile(dir / "data.bin");
    EXPECT_EQ(plat::ReadFileBytes(dir / "data.bin"), out.Bytes());
    struct stat info {};
    ASSERT_EQ(::stat((dir / "data.bin").c_str(), &info), 0);
    // A new file gets owner-only read and write, 0600.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    EXPECT_THROW(plat::ReadFileBytes(dir / "missing.bin"), std::system_error);
    // Writing into a folder that does not exist throws instead of creating the folder.
    EXPECT_THROW(out.WriteToFile(dir / "no-folder" / "data.bin"), std::system_error);
}

TEST(Archive, LargeFilesAreReadWholeWithinTheirLimit) {
    testing_support::TempDir dir;
    plat::ArchiveWriter out;
    WriteEverything(out);
    out.WriteToFile(dir / "data.bin");
    const std::size_t size = out.Bytes().size();

    // The second argument is the largest size accepted: the exact size passes, and one byte less
    // throws length_error.
    const std::optional<plat::FileBytes> read = plat::ReadLargeFile(dir / "data.bin", size);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->View(), out.Bytes());
    EXPECT_THROW(plat::ReadLargeFile(dir / "data.bin", size - 1), std::length_error);
    // A missing file, or a path below a plain file, answers nullopt rather than throwing, while a
    // folder throws system_error.
    EXPECT_FALSE(plat::ReadLargeFile(dir / "missing.bin", size));
    EXPECT_FALSE(plat::ReadLargeFile(dir / "data.bin" / "below-a-file", size));
    EXPECT_THROW(plat::ReadLargeFile(dir.Path(), std::size_t{1} << 20), std::system_error)
        << "a folder is not read";

    plat::ArchiveWriter nothing;
    nothing.WriteToFile(dir / "empty.bin");
    // An empty file reads as present with no bytes, not as nullopt.
    const std::optional<plat::FileBytes> empty = plat::ReadLargeFile(dir / "empty.bin", size);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->View().empty());
}

// The bytes read are the caller's own: a cache file replaced or removed by
// another writer while they are in use changes nothing of them.
TEST(Archive, LargeFileBytesOutliveTheFileBeingReplacedOrRemoved) {
    testing_support::TempDir dir;
    // 3 MiB of 'a'.
    const std::string first(3 << 20, 'a');
    plat::WriteFileAtomically(dir / "data.bin", first);
    std::optional<plat::FileBytes> read = plat::ReadLargeFile(dir / "data.bin", first.size());
    ASSERT_TRUE(read);

    plat::WriteFileAtomically(dir / "data.bin", "short");
    EXPECT_EQ(read->View(), first) << "replaced by rename";
    std::filesystem::remove(dir / "data.bin");
    EXPECT_EQ(read->View(), first) << "removed";

    // Moving FileBytes carries the content along; resetting the source optional afterwards leaves
    // the moved bytes intact.
    const plat::FileBytes moved = std::move(*read);
    read.reset();
    EXPECT_EQ(moved.View(), first) << "moved to another owner";
}

}  // namespace
