/*
 * Tests BuildRelease on a temporary folder of six small files: the listing it writes, with one
 * "name|md5|size" line per file ending in CRLF, the cabinet named after a.exe, the progress and
 * final texts it sends to the sink, and how it behaves when its outputs already exist or the
 * folder is empty. The expected listing never holds the fixture's "d.cab" and "e.old", so these
 * tests also pin which files a build leaves out. CabinetNameFor is tested on its own at the end.
 */
#include <gtest/gtest.h>

#include "companions/crateswap/BuildRelease.h"
#include "companions/crateswap/FileList.h"
#include "testing/FileContents.h"
#include "companions/crateswap/tests/RecordingStatusSink.h"
#include "platform/cabinet/Cabinet.h"
#include "platform/Md5.h"
#include "platform/Sha256.h"
#include "testing/TempDir.h"

namespace {

using testing_support::Put;
using testing_support::ReadAll;
using crateswap_testing::RecordingStatusSink;

// Builds one expected listing line in the same form the build writes. For example, "c.txt" holding
// "content of c.txt" (16 bytes) gives "c.txt|<md5 hex>|16\r\n".
std::string Line(const std::string& name, const std::string& bytes) {
    return name + "|" + plat::Md5Hex(bytes) + "|" + std::to_string(bytes.size()) + "\r\n";
}

class BuildReleaseTest : public ::testing::Test {
protected:
    BuildReleaseTest() {
        // Each file holds "content of " plus its own name, so no two files share a digest or a
        // size check by accident.
        for (const char* name : {"a.exe", "b.dll", "c.txt", "d.cab", "e.old", "s/f.exe"}) {
            Put(m_dir / name, std::string("content of ") + name);
        }
    }

    testing_support::TempDir m_dir;
};

TEST_F(BuildReleaseTest, WritesTheListingAndACabinetNamedAfterTheFirstProgram) {
    RecordingStatusSink sink;
    const crateswap::BuildResult result = crateswap::BuildRelease(m_dir.Path(), sink);
    ASSERT_TRUE(result.built) << sink.LastFinal();
    // The cabinet name comes from CabinetNameFor: "a.exe" becomes "a.cab".
    EXPECT_EQ(result.cabinet, m_dir / "a.cab");
    EXPECT_EQ(sink.finals, std::vector<std::string>{"Finished."});
    EXPECT_TRUE(sink.questions.empty());

    const std::string listing = ReadAll(m_dir / "listing.txt");
    // d.cab and e.old are missing here, and the subfolder's file is written with a forward slash.
    EXPECT_EQ(listing, Line("a.exe", "content of a.exe") + Line("b.dll", "content of b.dll") +
                           Line("c.txt", "content of c.txt") + Line("s/f.exe", "content of s/f.exe"));
    EXPECT_EQ(sink.progress.front(), "Building file list.");
    // The last progress text is "Compressing " followed by the last listing line, without its
    // trailing "\r\n".
    std::string last = Line("s/f.exe", "content of s/f.exe");
    last.resize(last.size() - 2);
    EXPECT_EQ(sink.progress.back(), "Compressing " + last);
    // The manifest line is the cabinet's SHA-256 in hex, two blanks, then its file name, which is
    // the form sha256sum prints.
    EXPECT_EQ(result.manifestLine, plat::Sha256HexOfFile(m_dir / "a.cab") + "  a.cab");

    const plat::CabinetReader cabinet(m_dir / "a.cab");
    std::vector<std::string> members;
    for (const plat::CabinetMember& member : cabinet.Members()) {
        members.push_back(member.name);
    }
    // listing.txt is stored first, and the subfolder's member is stored with a backslash, although
    // the listing on disk uses "s/f.exe".
    EXPECT_EQ(members, (std::vector<std::string>{"listing.txt", "a.exe", "b.dll", "c.txt", "s\\f.exe"}));
    // Member 0 is extracted again, which proves the stored listing is byte for byte the one
    // written beside the cabinet.
    cabinet.ExtractTo(0, m_dir / "listing.back");
    EXPECT_EQ(ReadAll(m_dir / "listing.back"), listing);
}

TEST_F(BuildReleaseTest, ASecondBuildAsksAndLeavesItsOutputsOutOfTheListing) {
    RecordingStatusSink first;
    ASSERT_TRUE(crateswap::BuildRelease(m_dir.Path(), first).built);
    const std::string cabinet = ReadAll(m_dir / "a.cab");
    // Without the listing and the cabinet the new listing is what the first build wrote.
    const std::string listing = ReadAll(m_dir / "listing.txt");

    // This sink answers the replace question with no, so the build must stop and leave a.cab as it
    // was.
    RecordingStatusSink cancelled(false);
    EXPECT_FALSE(crateswap::BuildRelease(m_dir.Path(), cancelled).built);
    ASSERT_EQ(cancelled.questions.size(), 1u);
    // The recorded question is the caption, ": ", then the text. Each existing output gets its own
    // "* " line, the listing before the cabinet.
    EXPECT_EQ(cancelled.questions[0],
              "Output files already exist.: The following output files already exist:\n\n* listing.txt\n* a.cab"
              "\n\nShall I continue and replace them?");
    EXPECT_EQ(cancelled.LastFinal(), "Not replacing existing files.");
    EXPECT_EQ(ReadAll(m_dir / "a.cab"), cabinet);

    RecordingStatusSink replaced(true);
    ASSERT_TRUE(crateswap::BuildRelease(m_dir.Path(), replaced).built);
    // The second listing equals the first, so neither listing.txt nor a.cab from the first build
    // was listed as a file of the release.
    EXPECT_EQ(ReadAll(m_dir / "listing.txt"), listing);
}

TEST_F(BuildReleaseTest, AnEmptyFolderIsSaidAndNothingIsWritten) {
    const testing_support::TempDir empty;
    RecordingStatusSink sink;
    EXPECT_FALSE(crateswap::BuildRelease(empty.Path(), sink).built);
    // The path of the searched folder ends the box text.
    EXPECT_EQ(sink.boxes, std::vector<std::string>{"No files found: No files to add were found in the target "
                                                   "directory:\n" +
                                                   empty.Path().string()});
    EXPECT_EQ(sink.LastFinal(), "Not replacing existing files.");
    // Nothing may be written, not even an empty listing.
    EXPECT_TRUE(std::filesystem::is_empty(empty.Path()));
}

TEST(CabinetNameTest, IsTheFirstNameUpToItsLastDot) {
    EXPECT_EQ(crateswap::CabinetNameFor("a.exe"), "a.cab");
    EXPECT_EQ(crateswap::CabinetNameFor("kov.live.exe"), "kov.live.cab");
    // The name is taken up to its last dot; with no dot, that part is empty and only ".cab" is
    // left.
    EXPECT_EQ(crateswap::CabinetNameFor("KOV_Live"), ".cab");
}

}  // namespace
