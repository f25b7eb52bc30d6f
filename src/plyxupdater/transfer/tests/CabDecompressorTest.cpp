/*
 * Tests the cabinet extractor against cabinets built on the fly in a temporary folder.
 * RecordingCallback records each question, error, extracted member and progress byte count, and
 * its flags decide the answers to overwrite and error questions. The tests cover wildcard choice
 * of members, keeping extracted file times, when existing files are replaced, members whose paths
 * would land outside the target folder, and unreadable cabinets.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

#include <fstream>

#include "platform/cabinet/Cabinet.h"
#include "plyxupdater/transfer/CabDecompressor.h"
#include "testing/FileContents.h"
#include "testing/TempDir.h"

namespace plyxupdater {
namespace {

namespace fs = std::filesystem;

using testing_support::ReadAll;

// Records each callback call. The two flags set the answers to the overwrite and error questions.
struct RecordingCallback : CCABDecompressorCallback {
    bool OnOverwriteFile(const std::string& member) override {
        asked.push_back(member);
        return allowOverwrite;
    }
    bool OnArchiveError(const std::string& text, int kind) override {
        errors.push_back(text);
        // Every archive error raised in these tests comes with kind 2.
        EXPECT_EQ(kind, 2);
        return skipErrors;
    }
    void OnFileExtracted(const std::string& member, bool) override { extracted.push_back(member); }
    void OnExtractProgress(std::uint64_t bytes) override { progress += bytes; }

    bool allowOverwrite = false;
    bool skipErrors = true;
    std::vector<std::string> asked, errors, extracted;
    std::uint64_t progress = 0;
};

class CabDecompressorTest : public ::testing::Test {
protected:
    fs::path Cabinet(const std::vector<std::pair<std::string, std::string>>& members) {
        plat::CabinetWriter writer;
        for (const auto& [name, bytes] : members) {
            writer.AddBytes(bytes, name);
        }
        const fs::path cabinet = m_folder / "update.cab";
        writer.Write(cabinet);
        return cabinet;
    }

    testing_support::TempDir m_folder;
    fs::path m_target = m_folder / "target";
};

// Matching ignores case and covers the whole name. A pattern without a folder matches a member's
// last path part, and a trailing dot matches a name with no extension.
TEST_F(CabDecompressorTest, PatternsChooseMembers) {
    EXPECT_TRUE(MatchWildcard("*.DLL", "runtime.dll"));
    EXPECT_TRUE(MatchWildcard("r?n*", "runtime.dll"));
    EXPECT_TRUE(MatchWildcard("*", ""));
    EXPECT_FALSE(MatchWildcard("*.exe", "runtime.dll"));
    EXPECT_FALSE(MatchWildcard("run", "runtime"));
    EXPECT_TRUE(MemberChosen({"a.dll"}, "sub\\a.dll"));
    EXPECT_TRUE(MemberChosen({"readme."}, "readme"));
    EXPECT_FALSE(MemberChosen({"sub\\b.dll"}, "sub\\a.dll"));
    EXPECT_TRUE(MemberChosen({"sub\\*"}, "sub\\a.dll"));
}

TEST_F(CabDecompressorTest, ExtractsChosenMembersWithTheirTimes) {
    // A file of 31 December 2008, 23:59:58 local time.
    std::ofstream(m_folder / "a.dll") << "a bytes";
    std::tm local{};
    local.tm_year = 108;
    local.tm_mon = 11;
    local.tm_mday = 31;
    local.tm_hour = 23;
    local.tm_min = 59;
    local.tm_sec = 58;
    // A tm_isdst of -1 lets mktime decide daylight saving itself, so the expected time matches the
    // file's local stamp.
    local.tm_isdst = -1;
    const std::time_t when = std::mktime(&local);
    const timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (m_folder / "a.dll").c_str(), times, 0), 0);
    plat::CabinetWriter writer;
    writer.AddFile(m_folder / "a.dll", "sub/a.dll");
    writer.AddBytes("b bytes", "b.dll");
    const fs::path cabinet = m_folder / "update.cab";
    writer.Write(cabinet);

    CCABDecompressor decompressor;
    RecordingCallback callback;
    decompressor.SetCallback(&callback);
    const std::vector<std::string> patterns{"a.dll"};
    ASSERT_TRUE(decompressor.Extract(cabinet, &patterns, m_target, true));
    EXPECT_EQ(ReadAll(m_target / "sub" / "a.dll"), "a bytes");
    EXPECT_FALSE(fs::exists(m_target / "b.dll"));
    // The member added as "sub/a.dll" is reported with a backslash, and only the member chosen by
    // the pattern is extracted.
    EXPECT_EQ(callback.extracted, std::vector<std::string>{"sub\\a.dll"});
    // 7 is the length of "a bytes"; the unchosen b.dll adds nothing to progress.
    EXPECT_EQ(callback.progress, 7u);

    struct stat info {};
    ASSERT_EQ(::stat((m_target / "sub" / "a.dll").c_str(), &info), 0);
    EXPECT_EQ(info.st_mtime, when);
}

TEST_F(CabDecompressorTest, ExistingFilesStayUnlessReplacementIsAllowed) {
    const fs::path cabinet = Cabinet({{"a.dll", "new"}});
    fs::create_directories(m_target);
    std::ofstream(m_target / "a.dll") << "old";
    CCABDecompressor quiet;
    // With the last argument false and no callback, the existing file is kept and Extract still
    // succeeds.
    EXPECT_TRUE(quiet.Extract(cabinet, nullptr, m_target, false));  // the default callback keeps it
    EXPECT_EQ(ReadAll(m_target / "a.dll"), "old");

    CCABDecompressor asking;
    RecordingCallback callback;
    callback.allowOverwrite = true;
    asking.SetCallback(&callback);
    EXPECT_TRUE(asking.Extract(cabinet, nullptr, m_target, false));
    // The callback is asked once, for the one member that already exists, and its true answer
    // replaces the file.
    EXPECT_EQ(callback.asked, std::vector<std::string>{"a.dll"});
    EXPECT_EQ(ReadAll(m_target / "a.dll"), "new");
}

TEST_F(CabDecompressorTest, HostileMembersNeverLeaveTheFolder) {
    // Five hostile members: parent steps, an absolute path, a drive letter, steps that climb out
    // through a subfolder, and a path through a symbolic link to a folder outside the target. Only
    // ok.dll is allowed to land.
    const fs::path cabinet = Cabinet({{"..\\..\\evil.dll", "evil"},
                                      {"/tmp/evil-absolute.dll", "evil"},
                                      {"C:\\evil.dll", "evil"},
                                      {"sub\\..\\..\\evil.dll", "evil"},
                                      {"linked\\a.dll", "through the link"},
                                      {"ok.dll", "fine"}});
    const fs::path outside = m_folder / "outside";
    fs::create_directories(outside);
    fs::create_directories(m_target);
    fs::create_directory_symlink(outside, m_target / "linked");

    CCABDecompressor decompressor;
    RecordingCallback callback;
    decompressor.SetCallback(&callback);
    EXPECT_TRUE(decompressor.Extract(cabinet, nullptr, m_target, true));
    EXPECT_EQ(ReadAll(m_target / "ok.dll"), "fine");
    // Each of the five hostile members raises one error; skipErrors being true lets extraction go
    // on and succeed.
    EXPECT_EQ(callback.errors.size(), 5u);
    EXPECT_TRUE(fs::is_empty(outside));
    EXPECT_FALSE(fs::exists(m_folder / "evil.dll"));
    EXPECT_FALSE(fs::exists("/tmp/evil-absolute.dll"));

    // Without a callback the first hostile member ends the extraction.
    CCABDecompressor strict;
    EXPECT_FALSE(strict.Extract(cabinet, nullptr, m_target, true));
    EXPECT_EQ(strict.GetErrorText(), "FDI aborted");

    // A hostile member chosen by the pattern of its last part is refused too.
    CCABDecompressor patterned;
    RecordingCallback refusing;
    refusing.skipErrors = false;
    patterned.SetCallback(&refusing);
    const std::vector<std::string> patterns{"evil.dll"};
    // The refusing callback answers false to the first error, which ends the extraction with "FDI
    // aborted".
    EXPECT_FALSE(patterned.Extract(cabinet, &patterns, m_target, true));
    EXPECT_EQ(patterned.GetErrorText(), "FDI aborted");
    EXPECT_FALSE(fs::exists(m_folder / "evil.dll"));
}

TEST_F(CabDecompressorTest, MissingOrDamagedCabinets) {
    CCABDecompressor decompressor;
    EXPECT_FALSE(decompressor.Extract(m_folder / "none.cab", nullptr, m_target, true));
    EXPECT_TRUE(decompressor.HasError());
    EXPECT_EQ(decompressor.GetErrorText(), "Cabinet not found");
    std::ofstream(m_folder / "junk.cab") << "not a cabinet at all";
    EXPECT_FALSE(decompressor.Extract(m_folder / "junk.cab", nullptr, m_target, true));
    EXPECT_EQ(decompressor.GetErrorText(), "Cabinet file does not have the correct format");
    // An error code with no known text maps to a fixed placeholder.
    EXPECT_EQ(CCABDecompressor::ErrorText(99), "<unknown error>");
}

}  // namespace
}  // namespace plyxupdater
