/*
 * Tests the cabinet writer and reader against each other on temporary files. Members written with
 * CabinetWriter read back with their names, sizes and bytes; names and links that would lead out
 * of a folder are refused; and missing, cut or damaged cabinets fail with CabinetError without
 * leaving output files. Each test gets its own TempDir, and Build writes a cabinet of in-memory
 * members into it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/cabinet/Cabinet.h"
#include "testing/TempDir.h"

namespace {

using plat::CabinetError;
using plat::CabinetReader;
using plat::CabinetWriter;

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteAll(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// Bytes that compress well and bytes that do not, across MSZIP's 32 KiB blocks.
std::string Payload(std::size_t size) {
    std::string bytes(size, '\0');
    std::uint32_t state = 12345;
    for (std::size_t i = 0; i < size; ++i) {
        state = state * 1103515245 + 12345;
        bytes[i] = i % 3 == 0 ? 'k' : static_cast<char>(state >> 24);
    }
    return bytes;
}

class CabinetTest : public ::testing::Test {
protected:
    // Always writes test.cab, so a second call in one test replaces the first cabinet.
    std::filesystem::path Build(const std::vector<std::pair<std::string, std::string>>& members) {
        CabinetWriter writer;
        for (const auto& [name, bytes] : members) {
            writer.AddBytes(bytes, name);
        }
        const std::filesystem::path cabinet = m_dir / "test.cab";
        writer.Write(cabinet);
        return cabinet;
    }

    testing_support::TempDir m_dir;
};

TEST_F(CabinetTest, WrittenMembersReadBackInOrderWithTheirBytes) {
    // 100000 bytes span four 32 KiB blocks.
    const std::string big = Payload(100'000);
    WriteAll(m_dir / "on-disk.bin", big);
    CabinetWriter writer;
    writer.AddBytes("first", "listing.txt");
    writer.AddFile(m_dir / "on-disk.bin", "a.exe");
    writer.AddBytes("", "empty.txt");
    writer.AddBytes("sub", "s/f.exe");
    // The refused duplicate is not added, so four members remain.
    EXPECT_THROW(writer.AddBytes("again", "a.exe"), CabinetError);
    writer.Write(m_dir / "out.cab");

    const CabinetReader reader(m_dir / "out.cab");
    ASSERT_EQ(reader.Members().size(), 4u);
    // The '/' the writer was given reads back as '\'.
    const char* names[] = {"listing.txt", "a.exe", "empty.txt", "s\\f.exe"};
    const std::uint64_t sizes[] = {5, big.size(), 0, 3};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(reader.Members()[i].name, names[i]);
        EXPECT_EQ(reader.Members()[i].size, sizes[i]);
    }
    reader.ExtractTo(1, m_dir / "extracted.bin");
    EXPECT_EQ(ReadAll(m_dir / "extracted.bin"), big);
    // A file in the way is never overwritten by ExtractTo.
    EXPECT_THROW(reader.ExtractTo(0, m_dir / "extracted.bin"), CabinetError);
    EXPECT_EQ(ReadAll(m_dir / "extracted.bin"), big);

    std::filesystem::create_directory(m_dir / "into");
    // The stored "s\f.exe" lands as the folder s holding f.exe.
    EXPECT_EQ(reader.ExtractInto(3, m_dir / "into"), m_dir / "into" / "s" / "f.exe");
    EXPECT_EQ(ReadAll(m_dir / "into" / "s" / "f.exe"), "sub");
    // An empty member still yields an empty file.
    reader.ExtractInto(2, m_dir / "into");
    EXPECT_EQ(ReadAll(m_dir / "into" / "empty.txt"), "");
}

TEST_F(CabinetTest, MemberNamesThatLeaveTheFolderAreRefused) {
    struct Case {
        const char* name;
        const char* path;  // nullptr: refused
    };
    // A path means the name is accepted as that path; nullptr means it is refused.
    const Case cases[] = {
        {"a.exe", "a.exe"},
        {"s/f.exe", "s/f.exe"},
        {"s\\f.exe", "s/f.exe"},
        {"ünï/cödé.txt", "ünï/cödé.txt"},
        {"..", nullptr},
        {"../x", nullptr},
        {"s/../../x", nullptr},
        {"..\\x", nullptr},
        {"/etc/passwd", nullptr},
        {"\\x", nullptr},
        {"C:x", nullptr},
        {"C:\\x", nullptr},
        {"s//f", nullptr},
        {"s/", nullptr},
        {"./x", nullptr},
        {"", nullptr},
        {"a\nb", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = plat::SafeMemberPath(c.name);
        if (c.path) {
            ASSERT_TRUE(path.has_value());
            EXPECT_EQ(*path, std::filesystem::path(c.path));
        } else {
            EXPECT_FALSE(path.has_value());
        }
    }
}

TEST_F(CabinetTest, HostileMembersAreNotWrittenOutsideTheFolder) {
    std::filesystem::create_directory(m_dir / "target");
    std::filesystem::create_directory(m_dir / "elsewhere");
    // linked is a folder link and leaf a file link, both inside target and pointing into
    // elsewhere.
    std::filesystem::create_directory_symlink(m_dir / "elsewhere", m_dir / "target" / "linked");
    std::filesystem::create_symlink(m_dir / "elsewhere" / "victim", m_dir / "target" / "leaf");
    // Two names fail SafeMemberPath's ".." check, one its leading '/', linked/inside the
    // O_NOFOLLOW walk, and leaf the plain-file check, so all five extractions throw.
    const auto cabinet = Build({{"../escaped", "x"},
                                {"/abs", "x"},
                                {"linked/inside", "x"},
                                {"leaf", "x"},
                                {"..\\escaped2", "x"}});
    const CabinetReader reader(cabinet);
    ASSERT_EQ(reader.Members().size(), 5u);
    for (std::size_t i = 0; i < reader.Members().size(); ++i) {
        SCOPED_TRACE(reader.Members()[i].name);
        EXPECT_THROW(reader.ExtractInto(i, m_dir / "target"), CabinetError);
    }
    // elsewhere staying empty shows no write went through a link.
    EXPECT_TRUE(std::filesystem::is_empty(m_dir / "elsewhere"));
    EXPECT_FALSE(std::filesystem::exists(m_dir / "escaped"));
    EXPECT_FALSE(std::filesystem::exists(m_dir / "escaped2"));
    // A link in ExtractTo's place is not followed either.
    std::filesystem::create_symlink(m_dir / "elsewhere" / "victim2", m_dir / "link");
    EXPECT_THROW(reader.ExtractTo(0, m_dir / "link"), CabinetError);
    EXPECT_TRUE(std::filesystem::is_empty(m_dir / "elsewhere"));
}

TEST_F(CabinetTest, DamagedOrMissingCabinetsFailClearly) {
    // A missing file and a file without a cabinet both throw from the constructor.
    EXPECT_THROW(CabinetReader(m_dir / "missing.cab"), CabinetError);
    WriteAll(m_dir / "text.cab", "this is no cabinet at all");
    EXPECT_THROW(CabinetReader(m_dir / "text.cab"), CabinetError);

    const std::string bytes = ReadAll(Build({{"a.bin", Payload(70'000)}}));
    // Cut short: the header may still read, the member may not.
    for (std::size_t keep : {std::size_t{20}, std::size_t{90}, bytes.size() / 2, bytes.size() - 1}) {
        SCOPED_TRACE(keep);
        WriteAll(m_dir / "cut.cab", bytes.substr(0, keep));
        // Removed so each cut starts with no output file.
        std::filesystem::remove(m_dir / "cut.out");
        try {
            const CabinetReader reader(m_dir / "cut.cab");
            ASSERT_EQ(reader.Members().size(), 1u);
            EXPECT_THROW(reader.ExtractTo(0, m_dir / "cut.out"), CabinetError);
            EXPECT_FALSE(std::filesystem::exists(m_dir / "cut.out"));
        } catch (const CabinetError&) {
        }
    }
    // A changed data byte fails its block's checksum.
    std::string damaged = bytes;
    damaged[damaged.size() - 100] ^= 0x5A;
    WriteAll(m_dir / "damaged.cab", damaged);
    const CabinetReader reader(m_dir / "damaged.cab");
    EXPECT_THROW(reader.ExtractTo(0, m_dir / "damaged.out"), CabinetError);
    EXPECT_FALSE(std::filesystem::exists(m_dir / "damaged.out"));
}

TEST_F(CabinetTest, AMemberAfterAFailedOneFailsClearlyOnTheSameReader) {
    // A damaged cabinet whose first member fails to extract; the library then
    // reaches the cabinet through a file it no longer has for the last one.
    const std::string bytes(
        "\x4d\x53\x43\x46\x00\x00\x00\x00\x90\x00\x00\x00\x00\x00\x00\x00\x2c\x00\x00\x00\x00\x00\x00\x00"
        "\x03\x01\x01\x00\x04\x00\x00\x00\x34\x12\x10\x00\x84\x00\x00\x00\x01\x4d\x00\x00\x01\x00\x00\x00"
        "\x00\x00\x00\x00\x00\x00\x21\x50\x00\x00\x20\x00\x2e\x2e\x5c\x78\x00\x01\x00\x00\x00\x01\x00\x00"
        "\x00\x00\x00\x21\x50\x00\x00\x20\x00\x6f\x61\x62\x73\x00\x01\x00\x00\x00\x02\x00\x00\x00\x00\x00"
        "\x21\x50\x00\x00\x20\x00\x73\x5c\x7c\x5c\x64\x65\x65\x70\x00\x01\x00\x00\x00\x03\x00\x00\x04\x00"
        "\x00\x21\x50\x00\x00\x20\x00\x43\x3a\x5c\x77\x00\x00\x00\x00\x00\x04\x00\x00\x00\x78\x79\x7a\x77",
        144);
    WriteAll(m_dir / "damaged.cab", bytes);
    const CabinetReader reader(m_dir / "damaged.cab");
    ASSERT_EQ(reader.Members().size(), 4u);
    // The first member must fail; each later one may succeed or fail, but a failure must leave no
    // file behind.
    EXPECT_THROW(reader.ExtractTo(0, m_dir / "0.out"), CabinetError);
    for (std::size_t i = 1; i < reader.Members().size(); ++i) {
        try {
            reader.ExtractTo(i, m_dir / (std::to_string(i) + ".out"));
        } catch (const CabinetError&) {
            EXPECT_FALSE(std::filesystem::exists(m_dir / (std::to_string(i) + ".out")));
        }
    }
}

}  // namespace
