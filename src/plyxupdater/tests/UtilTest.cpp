/*
 * Tests the path and file helpers of CUtil and the PendingMoves queue against real files made in a
 * temporary folder. Version texts are parsed into five numeric fields and compared, install paths
 * are split into a folder name and a remainder, and folder checks treat slash and backslash alike.
 * The deletion, same-path and pending-move tests place symbolic links and extra files around the
 * target to check that nothing outside it is touched.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "plyxupdater/Util.h"
#include "testing/TempDir.h"

namespace plyx {
namespace {

namespace fs = std::filesystem;

// compareVersions returns -1, 0 or 1 when a ranks below, equal to or above b. The six-digit last
// part splits into three two-digit fields, so 081109 gives 08, 11 and 09. Fields compare by value,
// which makes 01.04 equal to 1.4 and 1.10 higher than 1.9.
TEST(UtilTest, VersionTextsCompareByMajorMinorFifthThirdFourth) {
    const struct {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        {"1.4.081109", "1.4.070210", -1},  // the fifth fields 09 and 10 decide
        {"1.4.130109", "1.4.010109", 0},
        {"1.4.120109", "1.4.010109", 1},
        {"1.4", "0.0.000000", -1},  // unreadable: lower than anything
        {"1.4", "junk", -1},
        {"0.0.000000", "1.4", 1},
        {"2.0.000000", "1.9.999999", 1},
        {"1.10.000000", "1.9.000000", 1},
        {"01.04.081109", "1.4.081109", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CUtil::compareVersions(c.a, c.b), c.expected) << c.a << " vs " << c.b;
    }
    // The fields start as 9, so the checks show what parseVersion writes: a failed parse still
    // leaves the third field at 0, and 010203 puts 3 in the fifth field.
    int fields[5] = {9, 9, 9, 9, 9};
    EXPECT_FALSE(CUtil::parseVersion("3.2", fields));
    EXPECT_EQ(fields[2], 0);
    EXPECT_TRUE(CUtil::parseVersion("3.2.010203", fields));
    EXPECT_EQ(fields[4], 3);
}

// Kind 1 is a $Name folder: the name runs up to the first backslash and the rest keeps that
// backslash. Kind 2, the %...% form, yields an empty name and rest. Kind 0 returns the whole path
// as the rest.
TEST(UtilTest, InstallFolderForms) {
    const struct {
        const char* path;
        int kind;
        const char* name;
        const char* rest;
    } cases[] = {
        {"$Main\\bin\\x.dll", 1, "Main", "\\bin\\x.dll"},
        {"$Platform", 1, "Platform", ""},
        {"%ProgramFiles%\\X", 2, "", ""},
        {"/opt/plyx", 0, "", "/opt/plyx"},
    };
    for (const auto& c : cases) {
        // Both outputs start as "?", so a kind that left them untouched would fail the checks.
        std::string name = "?";
        std::string rest = "?";
        EXPECT_EQ(CUtil::splitInstallPath(c.path, name, rest), c.kind) << c.path;
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(rest, c.rest);
    }
}

TEST(UtilTest, PathsInsideAFolder) {
    // Backslashes count as separators. The folder itself, a path that climbs out through .., a
    // sibling that only shares the prefix, a relative path and a relative folder are all outside.
    EXPECT_TRUE(CUtil::isInsideFolder("/opt/plyx\\bin\\a.so", "/opt/plyx"));
    EXPECT_TRUE(CUtil::isInsideFolder("/opt/plyx/a.so", "/opt/plyx/"));
    EXPECT_FALSE(CUtil::isInsideFolder("/opt/plyx", "/opt/plyx"));
    EXPECT_FALSE(CUtil::isInsideFolder("/opt/plyx\\..\\etc\\passwd", "/opt/plyx"));
    EXPECT_FALSE(CUtil::isInsideFolder("/opt/plyxother/a", "/opt/plyx"));
    EXPECT_FALSE(CUtil::isInsideFolder("a.so", "/opt/plyx"));
    EXPECT_FALSE(CUtil::isInsideFolder("\\x", "/opt/plyx"));
    EXPECT_FALSE(CUtil::isInsideFolder("/opt/plyx/a", "plyx"));
    // A plain name is a single component that is not empty, not . or .., and holds no separator of
    // either kind.
    EXPECT_TRUE(CUtil::isPlainName("a.so"));
    for (const char* name : {"", ".", "..", "a/b", "a\\b"}) {
        EXPECT_FALSE(CUtil::isPlainName(name)) << name;
    }
}

TEST(UtilTest, TemporaryFoldersAreHiddenAndUnique) {
    testing_support::TempDir dir;
    fs::path a;
    fs::path b;
    ASSERT_TRUE(CUtil::createTempFolder(dir.Path(), a));
    ASSERT_TRUE(CUtil::createTempFolder(dir.Path(), b));
    EXPECT_NE(a, b);
    EXPECT_TRUE(fs::is_directory(a));
    // The names start with .Update, so the folders are hidden from plain listings.
    EXPECT_EQ(a.filename().string().rfind(".Update", 0), 0u);
    fs::path none;
    EXPECT_FALSE(CUtil::createTempFolder(dir / "missing", none));
}

TEST(UtilTest, DeleteFolderNeverFollowsLinks) {
    testing_support::TempDir dir;
    fs::create_directories(dir / "outside");
    std::ofstream(dir / "outside" / "keep.txt") << "keep";
    fs::create_directories(dir / "doomed" / "sub");
    std::ofstream(dir / "doomed" / "sub" / "f") << "x";
    // A directory link and a file link inside the doomed folder both point outside it; deleting
    // must remove the links and leave their targets.
    fs::create_directory_symlink(dir / "outside", dir / "doomed" / "link");
    fs::create_symlink(dir / "outside" / "keep.txt", dir / "doomed" / "filelink");
    CUtil::deleteFolder(dir / "doomed");
    EXPECT_FALSE(fs::exists(dir / "doomed"));
    EXPECT_TRUE(fs::exists(dir / "outside" / "keep.txt"));

    // A link passed as the folder itself is removed as a link. symlink_status checks the link
    // rather than what it points to.
    fs::create_directory_symlink(dir / "outside", dir / "toplink");
    CUtil::deleteFolder(dir / "toplink");
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "toplink")));
    EXPECT_TRUE(fs::exists(dir / "outside" / "keep.txt"));
}

TEST(UtilTest, SamePathNeedsOneExistingFile) {
    testing_support::TempDir dir;
    std::ofstream(dir / "a") << "a";
    fs::create_symlink(dir / "a", dir / "alias");
    // isSamePath returns 0 for one file, so a link and its target compare as the same.
    EXPECT_EQ(CUtil::isSamePath(dir / "a", dir / "alias"), 0);
    EXPECT_NE(CUtil::isSamePath(dir / "missing1", dir / "missing2"),
              0);  // two missing paths are not one path
    // The same missing path written with an extra . still counts as the same path, while two
    // different missing names do not.
    EXPECT_EQ(CUtil::isSamePath(dir / "missing1", dir / "." / "missing1"), 0);
    EXPECT_NE(CUtil::isSamePath(dir / "a", dir / "missing1"), 0);
}

TEST(UtilTest, VersionRecordStandsForTheVersionResource) {
    testing_support::TempDir dir;
    std::ofstream(dir / "a.so");
    EXPECT_EQ(CUtil::getFileVersionText(dir / "a.so"), "??????");
    std::ofstream(dir / "a.so.version") << "FileVersion=1.4.081109\n";
    EXPECT_EQ(CUtil::getFileVersionText(dir / "a.so"), "??????");  // no translation entry
    std::ofstream(dir / "a.so.version")
        << "FileVersion=1.4.081109\r\nTranslation=040904b0 zz\nPreRelease=1\n";
    EXPECT_EQ(CUtil::getFileVersionText(dir / "a.so"), "1.4.081109");
    VersionRecord record;
    ASSERT_TRUE(CUtil::readVersionRecord(dir / "a.so", record));
    EXPECT_EQ(record.translations, std::vector<std::uint32_t>{0x040904b0});
    EXPECT_TRUE(record.preRelease);
}

TEST(UtilTest, PendingMovesAreAppliedAtTheNextRun) {
    testing_support::TempDir dir;
    PendingMoves pending(dir / "state" / "pending-moves");
    std::ofstream(dir / "new.so") << "new";
    std::ofstream(dir / "old.so") << "old";
    std::ofstream(dir / "gone.so") << "gone";
    // A move onto an existing target replaces that target at ApplyAll. An empty target means the
    // source is deleted.
    ASSERT_EQ(CUtil::moveFileAfterReboot(pending, dir / "new.so", dir / "old.so", {}), 0);
    ASSERT_EQ(CUtil::moveFileAfterReboot(pending, dir / "gone.so", {}, {}), 0);
    // A missing source is still queued; it is the one entry that ApplyAll cannot carry out.
    ASSERT_EQ(CUtil::moveFileAfterReboot(pending, dir / "never-there", dir / "x", {}), 0);
    // A name holding a newline is refused with -1 and is not queued, which leaves three entries.
    EXPECT_EQ(pending.Add(dir / "bad\nname", {}), -1);
    EXPECT_EQ(pending.Entries().size(), 3u);

    // ApplyAll returns how many moves it carried out and empties the list, including the entry
    // that failed.
    EXPECT_EQ(pending.ApplyAll(), 2);
    std::ifstream in(dir / "old.so");
    std::string text;
    in >> text;
    EXPECT_EQ(text, "new");
    EXPECT_FALSE(fs::exists(dir / "gone.so"));
    EXPECT_FALSE(fs::exists(dir / "x"));
    EXPECT_TRUE(pending.Entries().empty());
}

// The satellite schedules a downloaded file that may lie on another file
// system than the file it replaces.
TEST(UtilTest, APendingReplacementFromAnotherFileSystemIsCopiedInWhole) {
    testing_support::TempDir dir;
    std::error_code none;
    // /dev/shm serves as the second file system; without it the test is skipped.
    if (!fs::is_directory("/dev/shm", none)) {
        GTEST_SKIP() << "no second file system at hand";
    }
    const fs::path source = fs::path("/dev/shm") / ("kov-pending-" + dir.Path().filename().string());
    std::ofstream(source) << "new build";
    std::ofstream(dir / "plyxupdater") << "old build";
    // The target's mode 0750 must survive the replacement, as the check after ApplyAll shows.
    fs::permissions(dir / "plyxupdater", fs::perms(0750));
    PendingMoves pending(dir / "state" / "pending-moves");
    ASSERT_EQ(pending.Add(source, dir / "plyxupdater"), 0);
    EXPECT_EQ(pending.ApplyAll(), 1);
    std::ifstream in(dir / "plyxupdater");
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "new build");
    EXPECT_EQ(fs::status(dir / "plyxupdater").permissions() & fs::perms::all, fs::perms(0750));
    // After the copy the source is removed, as a move would remove it.
    EXPECT_FALSE(fs::exists(source));
    EXPECT_TRUE(pending.Entries().empty());
}

TEST(UtilTest, StationKinds) {
    // The kind is read from the key path, and it is empty when the last component is not Update
    // with a capital U.
    EXPECT_EQ(CUtil::getStationKind("HKLM Software\\Stelmar\\ZNRD2\\Update"), "NRD");
    EXPECT_EQ(CUtil::getStationKind("HKLM Software\\Stelmar\\ZMRQ2\\Update"), "MRQ");
    EXPECT_EQ(CUtil::getStationKind("HKLM Software\\Stelmar\\ZMRQ2\\update"), "");
}

}  // namespace
}  // namespace plyx
