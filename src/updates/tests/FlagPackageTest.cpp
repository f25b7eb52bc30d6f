#include "updates/FlagPackage.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "testing/FileContents.h"
#include "testing/UpdateHostStandIn.h"
#include "testing/TempDir.h"
#include "testing/TestEnvironment.h"

namespace {

using testing_support::ReadAll;
using PackageOutcome = app::FlagPackageResult::Outcome;
using Listing = updates_testing::UpdateHostStandIn::Listing;

struct TarEntry {
    std::string name;
    std::string data;
    // This is the ustar type flag: '0' is a regular file, '5' a directory, '1' a hard link, '2' a
    // symbolic link and '6' a FIFO.
    char type = '0';
};

// A ustar archive as tar writes one.
std::string Tar(const std::vector<TarEntry>& entries) {
    std::string tar;
    for (const TarEntry& entry : entries) {
        // Each header starts as a 512-byte block of zeros and is filled field by field; the name
        // is copied from offset 0 with no length check, so names here stay under the 100-byte
        // field.
        std::string header(512, '\0');
        header.replace(0, entry.name.size(), entry.name);
        // Mode at offset 100 and size at offset 124 are octal text ending in NUL; a size of 5
        // becomes 00000000005.
        std::snprintf(header.data() + 100, 8, "%07o", 0644u);
        std::snprintf(header.data() + 124, 12, "%011o", static_cast<unsigned>(entry.data.size()));
        header[156] = entry.type;
        header.replace(257, 6, std::string("ustar\0", 6));
        header.replace(263, 2, "00");
        // While summing, the checksum field counts as eight spaces. The sum of all 512 bytes is
        // then written at offset 148 as six octal digits and a NUL, which leaves the eighth byte a
        // space.
        header.replace(148, 8, "        ");
        unsigned sum = 0;
        for (const char c : header) {
            sum += static_cast<unsigned char>(c);
        }
        std::snprintf(header.data() + 148, 8, "%06o", sum);
        // Data is padded with zeros to a 512-byte boundary: 5 bytes of data get 507 bytes of
        // padding. Data that is already a multiple of 512 gets none, because of the outer % 512.
        tar += header + entry.data + std::string((512 - entry.data.size() % 512) % 512, '\0');
    }
    // Two zero blocks, 1024 bytes in all, mark the end of the archive.
    return tar + std::string(1024, '\0');
}

std::string Gzip(const std::string& bytes) {
    z_stream stream{};
    // Adding 16 to MAX_WBITS makes zlib write a gzip header and trailer instead of a zlib wrapper.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
        throw std::runtime_error("deflateInit2");
    }
    // The buffer is deflateBound's worst case plus 64 spare bytes, so one deflate call with
    // Z_FINISH suffices; the string is then cut to total_out.
    std::string out(deflateBound(&stream, bytes.size()) + 64, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// ./EU is a directory entry, while JP/JP.png has no directory entry for JP; this checks that
// missing parent folders are made.
const std::string kGoodPackage = Gzip(
    Tar({{"US.png", "stars"}, {"./EU", "", '5'}, {"EU/DE.png", "black red gold"}, {"JP/JP.png", "sun"}}));

TEST(FlagPackage, UnpacksFilesAndFoldersIntoTheFlagFolder) {
    testing_support::TempDir flags;
    const app::FlagPackageResult result = app::UnpackFlagPackage(kGoodPackage, flags.Path());
    ASSERT_EQ(result.outcome, PackageOutcome::Unpacked) << result.message;
    EXPECT_EQ(ReadAll(flags / "US.png"), "stars");
    EXPECT_EQ(ReadAll(flags / "EU/DE.png"), "black red gold");
    EXPECT_EQ(ReadAll(flags / "JP/JP.png"), "sun") << "a file's folder is made when the archive lists none";
}

TEST(FlagPackage, ANameLeavingTheFolderOrAnythingButFilesRefusesThePackageBeforeAWrite) {
    const struct {
        TarEntry bad;
        const char* said;
    } cases[] = {
        {{"../evil.png", "x"}, "leaves"},
        {{"EU/../../evil.png", "x"}, "leaves"},
        {{"/etc/evil.png", "x"}, "leaves"},
        {{"EU\\..\\evil.png", "x"}, "leaves"},
        {{"..", "", '5'}, "leaves"},
        {{"link.png", "", '2'}, "neither a file nor a folder"},
        {{"hard.png", "", '1'}, "neither a file nor a folder"},
        {{"fifo", "", '6'}, "neither a file nor a folder"},
    };
    // The bad entry sits between two good ones. Because the folder must stay empty, the package
    // has to be checked whole before the first write. A .. name, an absolute path, backslash
    // separators and a bare .. directory all count as leaving; link, hard link and FIFO entries
    // are refused by their type.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bad.name);
        testing_support::TempDir flags;
        const std::string package = Gzip(Tar({{"US.png", "stars"}, c.bad, {"JP.png", "sun"}}));
        const app::FlagPackageResult result = app::UnpackFlagPackage(package, flags.Path());
        EXPECT_EQ(result.outcome, PackageOutcome::Refused);
        EXPECT_NE(result.message.find(c.said), std::string::npos) << result.message;
        EXPECT_TRUE(std::filesystem::is_empty(flags.Path())) << "not even the good entries before it";
        EXPECT_FALSE(std::filesystem::exists(flags.Path().parent_path() / "evil.png"));
    }
}

TEST(FlagPackage, DamagedArchivesAreRefused) {
    std::string badSum = Tar({{"US.png", "stars"}});
    // A changed name byte no longer matches the stored checksum.
    badSum[0] = 'X';  // the header no longer fits its checksum
    std::string cut = Tar({{"US.png", std::string(2000, 's')}});
    // The header announces 2000 bytes, but the cut keeps only the header and the first 512 bytes
    // of data.
    cut.resize(1024);
    // The cases are: bytes that are not gzip, half a gzip stream, a bad header checksum, a
    // truncated entry, and a valid gzip of nothing at all.
    const std::string cases[] = {
        "not gzip at all", kGoodPackage.substr(0, kGoodPackage.size() / 2), Gzip(badSum), Gzip(cut), Gzip(""),
    };
    for (const std::string& package : cases) {
        testing_support::TempDir flags;
        EXPECT_EQ(app::UnpackFlagPackage(package, flags.Path()).outcome, PackageOutcome::Refused);
        EXPECT_TRUE(std::filesystem::is_empty(flags.Path()));
    }
}

class FlagFetchTest : public ::testing::Test {
protected:
    // TMPDIR points into m_temp so that the downloaded archive can be seen to be removed.
    FlagFetchTest() { m_environment.Set("TMPDIR", m_temp.Path().string()); }

    app::FlagPackageResult Fetch() { return app::FetchFlagPackage(m_data.Path(), m_host.Settings()); }
    std::filesystem::path Flags() const { return m_data / "Flags"; }

    testing_support::TestEnvironment m_environment;
    testing_support::TempDir m_temp;
    testing_support::TempDir m_data;
    updates_testing::UpdateHostStandIn m_host;
};

TEST_F(FlagFetchTest, AFolderWithoutFilesGetsThePackageAndOneWithAFileKeepsIt) {
    m_host.Publish(app::flag_package::kPath, kGoodPackage);
    // A folder holding only an empty subfolder has no files, so it still gets the package.
    std::filesystem::create_directories(Flags() / "empty-subfolder");
    ASSERT_EQ(Fetch().outcome, PackageOutcome::Unpacked);
    EXPECT_EQ(ReadAll(Flags() / "US.png"), "stars");
    EXPECT_TRUE(updates_testing::IsEmptyFolder(m_temp.Path())) << "the downloaded archive is gone";

    std::filesystem::remove_all(Flags());
    ASSERT_EQ(Fetch().outcome, PackageOutcome::Unpacked) << "a missing folder is made";
    EXPECT_TRUE(std::filesystem::exists(Flags() / "EU/DE.png"));

    // Once flags are present, Fetch returns Present without asking the host, as the unchanged
    // request count shows.
    const std::size_t requests = m_host.Server().Requests().size();
    EXPECT_EQ(Fetch().outcome, PackageOutcome::Present);
    EXPECT_EQ(m_host.Server().Requests().size(), requests) << "flags present: nothing is asked for";
}

TEST_F(FlagFetchTest, AFlagFolderThatCannotBeMadeFetchesNothing) {
    m_host.Publish(app::flag_package::kPath, kGoodPackage);
    // A plain file named Flags stops the folder from being made, so the outcome is NoFolder and
    // the host is never asked.
    std::ofstream(m_data / "Flags") << "a file where the folder belongs";
    EXPECT_EQ(Fetch().outcome, PackageOutcome::NoFolder);
    EXPECT_TRUE(m_host.Server().Requests().empty());
}

TEST_F(FlagFetchTest, APackageThatFailsItsCheckIsNeitherUnpackedNorKept) {
    const struct {
        Listing listing;
        std::string package;
        PackageOutcome outcome;
    } cases[] = {
        {Listing::Wrong, kGoodPackage, PackageOutcome::NotVerified},
        {Listing::Missing, kGoodPackage, PackageOutcome::NotVerified},
        {Listing::Right, Gzip(Tar({{"../escape.png", "x"}})), PackageOutcome::Refused},
    };
    // A wrong or missing digest gives NotVerified. A correctly listed package with a leaving name
    // still gives Refused. std::filesystem::is_empty throws on a missing path, so the checks also
    // show that Fetch made Flags before downloading.
    for (const auto& c : cases) {
        m_host.Publish(app::flag_package::kPath, c.package, c.listing);
        const app::FlagPackageResult result = Fetch();
        EXPECT_EQ(result.outcome, c.outcome) << result.message;
        EXPECT_FALSE(result.message.empty());
        EXPECT_TRUE(std::filesystem::is_empty(Flags()));
        EXPECT_FALSE(std::filesystem::exists(m_data / "escape.png"));
        EXPECT_TRUE(updates_testing::IsEmptyFolder(m_temp.Path()));
    }
}

}  // namespace
