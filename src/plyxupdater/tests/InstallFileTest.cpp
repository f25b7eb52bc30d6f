/*
 * Tests the engine's single-file install steps. CopyDownloadedFile places a downloaded file over
 * an installed one, CheckFileVersion compares version records, and InstallArchivedFile takes one
 * member out of a cabinet. Each test starts with a new and an old a.so and steers the engine
 * through injected hooks: a version-check callback, a busy probe, a busy wait and a question
 * callback. A busy target ends up as an entry in the engine's pending moves, which ApplyAll later
 * carries out. Failures are checked by result code, error code and error text.
 */
#include <gtest/gtest.h>

#include "platform/cabinet/Cabinet.h"
#include "plyxupdater/Crc32.h"
#include "plyxupdater/UpdaterMessages.h"
#include "plyxupdater/tests/EngineFixture.h"

namespace plyx {
namespace {

namespace fs = std::filesystem;

class InstallFileTest : public EngineFixture {
protected:
    InstallFileTest() {
        Write(m_dir / "dl" / "a.so", "new content");
        Write(m_dir / "inst" / "a.so", "old content");
        fs::permissions(m_dir / "inst" / "a.so", fs::perms::owner_read | fs::perms::owner_write |
                                                     fs::perms::owner_exec | fs::perms::group_read);
    }

    // Targets are written with backslash separators, the form the engine receives them in.
    std::string Target(const std::string& name = "a.so") const { return Inst() + "\\" + name; }

    int Copy(bool checkVersion = false) {
        return Engine().CopyDownloadedFile((m_dir / "dl" / "a.so").string(), Target(), Inst(), checkVersion);
    }

    // Collects the dot-named files in the install folder. The replacement test expects none to
    // remain after a copy.
    std::vector<std::string> Leftovers() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_dir / "inst")) {
            if (entry.path().filename().string()[0] == '.') {
                names.push_back(entry.path().filename().string());
            }
        }
        return names;
    }

    // The target stays held until Release.
    void MakeBusy() {
        m_busy = true;
        // The probe reads m_busy on every call, so calling Release is enough to make the target
        // free again.
        Engine().SetBusyProbe([this](const fs::path&) { return m_busy; });
    }
    void Release() { m_busy = false; }

    bool m_busy = false;
};

TEST_F(InstallFileTest, ReplacesTheTargetThroughATemporaryFile) {
    ASSERT_EQ(Copy(), kResultDone) << Engine().ErrorText();
    EXPECT_EQ(Read(m_dir / "inst" / "a.so"), "new content");
    // The replaced file keeps the permission bits the constructor set on the installed file.
    EXPECT_EQ(fs::status(m_dir / "inst" / "a.so").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::owner_exec | fs::perms::group_read);
    EXPECT_TRUE(Leftovers().empty());

    // A zero-byte source still produces a new target, of size zero.
    Write(m_dir / "dl" / "empty.so", "");
    ASSERT_EQ(
        Engine().CopyDownloadedFile((m_dir / "dl" / "empty.so").string(), Target("new.so"), Inst(), false),
        kResultDone);
    EXPECT_TRUE(fs::exists(m_dir / "inst" / "new.so"));
    EXPECT_EQ(fs::file_size(m_dir / "inst" / "new.so"), 0u);
}

TEST_F(InstallFileTest, AMissingSourceLeavesTheInstalledFile) {
    EXPECT_EQ(Engine().CopyDownloadedFile((m_dir / "dl" / "none.so").string(), Target(), Inst(), false),
              kResultError);
    EXPECT_EQ(Engine().ErrorCode(), "E044");
    EXPECT_EQ(Read(m_dir / "inst" / "a.so"), "old content");
}

TEST_F(InstallFileTest, HostileTargetsAreRefused) {
    Write(m_dir / "victim", "victim");
    // Each target resolves outside the install folder: an absolute path beside it, a parent step,
    // a bare relative name, and a parent step hidden behind a subfolder. None of them may change
    // victim.
    for (const std::string& target : {(m_dir / "victim").string(), Inst() + "\\..\\victim",
                                      std::string("victim"), Inst() + "\\sub\\..\\..\\victim"}) {
        EXPECT_EQ(Engine().CopyDownloadedFile((m_dir / "dl" / "a.so").string(), target, Inst(), false),
                  kResultError)
            << target;
    }
    EXPECT_EQ(Read(m_dir / "victim"), "victim");
}

TEST_F(InstallFileTest, VersionAnswers) {
    int asked = 0;
    // The callback's answer decides the outcome. Returning 0 keeps the installed file but still
    // counts as done, and returning -1 makes the copy an error. Without checkVersion the callback
    // is never asked, so it runs only once in all.
    Engine().SetVersionCheck([&](const fs::path& target, const fs::path& source) {
        ++asked;
        EXPECT_EQ(target, m_dir / "inst" / "a.so");
        EXPECT_EQ(source, m_dir / "dl" / "a.so");
        return 0;
    });
    EXPECT_EQ(Copy(true), kResultDone);
    EXPECT_EQ(Read(m_dir / "inst" / "a.so"), "old content");
    Engine().SetVersionCheck([](const fs::path&, const fs::path&) { return -1; });
    EXPECT_EQ(Copy(true), kResultError);
    EXPECT_EQ(Copy(false), kResultDone);
    EXPECT_EQ(asked, 1);
}

// The installed file against its replacement by their version records.
TEST_F(InstallFileTest, VersionsPreReleasesAndLanguagesDecide) {
    const fs::path installed = m_dir / "inst" / "a.so";
    const fs::path fresh = m_dir / "dl" / "a.so";
    // Writes the .version file beside a file, or removes it for nullptr. That file is the version
    // record the engine's answers depend on.
    const auto record = [this](const fs::path& file, const char* text) {
        if (text != nullptr) {
            Write(file.string() + ".version", text);
        } else {
            fs::remove(file.string() + ".version");
        }
    };
    std::vector<std::string> questions;
    bool yes = true;
    Engine().SetQuestion([&](const std::string& text) {
        questions.push_back(text);
        return yes;
    });
    struct Case {
        const char* what;
        const char* installed;
        const char* fresh;
        int answer;
    };
    const char* kEnglish = "FileVersion=1.4.081109\nTranslation=040904b0\n";
    // The answers seen here: 0 keeps the installed file, 1 replaces it, and 2 means the two match.
    // A later FileVersion wins, and a pre-release loses to a release of the same version. With
    // equal versions the side with more languages wins. A missing installed record means replace.
    for (const Case& c : {
             Case{"installed newer", "FileVersion=1.4.091109\n", "FileVersion=1.4.081109\n", 0},
             Case{"new newer", "FileVersion=1.4.081109\n", "FileVersion=1.4.091109\n", 1},
             Case{"installed pre-release", "FileVersion=1.4.081109\nPreRelease=1\n", kEnglish, 1},
             Case{"new pre-release", kEnglish, "FileVersion=1.4.081109\nPreRelease=1\n", 0},
             Case{"same languages", kEnglish, kEnglish, 2},
             Case{"a language more", kEnglish, "FileVersion=1.4.081109\nTranslation=040904b0 040704b0\n", 1},
             Case{"a language less", "FileVersion=1.4.081109\nTranslation=040904b0 040704b0\n", kEnglish, 0},
             Case{"installed without a record", nullptr, kEnglish, 1},
         }) {
        SCOPED_TRACE(c.what);
        record(installed, c.installed);
        record(fresh, c.fresh);
        int answer = -1;
        ASSERT_TRUE(Engine().CheckFileVersion(installed, fresh, answer));
        EXPECT_EQ(answer, c.answer);
    }
    // None of the table's cases needs to ask the user.
    EXPECT_TRUE(questions.empty());

    // Other languages on both sides: the user decides, told which by name.
    record(installed, "FileVersion=1.4.081109\nTranslation=040904b0\n");
    // The two sides share no language, so the question callback decides, and its yes or no becomes
    // answer 1 or 0.
    record(fresh, "FileVersion=1.4.081109\nTranslation=040704b0 040c04b0\n");
    for (const bool replace : {true, false}) {
        yes = replace;
        int answer = -1;
        ASSERT_TRUE(Engine().CheckFileVersion(installed, fresh, answer));
        EXPECT_EQ(answer, replace ? 1 : 0);
    }
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0], UpdaterMessage(57399, {installed.string(), "English", "German; French"}));

    // A replacement without a record cannot be compared.
    record(fresh, nullptr);
    int answer = -1;
    EXPECT_FALSE(Engine().CheckFileVersion(installed, fresh, answer));
    // rfind at position 0 checks that the error text starts with the message.
    EXPECT_EQ(Engine().ErrorText().rfind(UpdaterMessage(57398, {fresh.string()}), 0), 0u);
}

TEST_F(InstallFileTest, ABusyTargetIsReplacedAtTheNextRun) {
    int waits = 0;
    Engine().SetBusyWait([&] { ++waits; });
    Engine().SetCurrentFileName("a.so");
    MakeBusy();
    // With waiting allowed, the engine tries 11 times and calls the busy wait between tries. It
    // then schedules the move for the next run and reports kResultReboot.
    EXPECT_EQ(Copy(), kResultReboot);
    EXPECT_EQ(waits, 10);  // 11 attempts in all
    // SubHigh ends at 10, one step per wait.
    EXPECT_EQ(Engine().SubHigh(), 10);
    EXPECT_EQ(Engine().DetailText(), "File a.so is busy. Waiting for release...");
    ASSERT_EQ(Engine().Pending().Entries().size(), 1u);
    EXPECT_EQ(Engine().Pending().Entries()[0].source, m_dir / "dl" / "a.so");
    EXPECT_EQ(Engine().Pending().Entries()[0].target, m_dir / "inst" / "a.so");

    Release();
    // Once the probe reports the target free, ApplyAll returns 1 for the one entry it moved.
    EXPECT_EQ(Engine().Pending().ApplyAll(), 1);
    EXPECT_EQ(Read(m_dir / "inst" / "a.so"), "new content");
}

TEST_F(InstallFileTest, BusyFilesThatNeedNoCopyOrCannotWait) {
    MakeBusy();
    Engine().SetWaitForBusyFiles(false);
    Engine().SetVersionCheck([](const fs::path&, const fs::path&) { return 2; });
    // Version answer 2 means the files match, so a busy target needs no copy and nothing is
    // scheduled.
    EXPECT_EQ(Copy(true), kResultDone);  // the same file in use is left alone
    EXPECT_TRUE(Engine().Pending().Entries().empty());

    // Engine() builds its engine only once, so it is reset to pick up the continued settings.
    m_settings.continued = true;
    m_settings.resumedStep = 3;
    m_engine.reset();
    MakeBusy();
    Engine().SetWaitForBusyFiles(false);
    // In this continued run, a busy target that cannot be waited on is error E045 rather than a
    // scheduled move.
    EXPECT_EQ(Copy(), kResultError);
    EXPECT_EQ(Engine().ErrorCode(), "E045");
    EXPECT_EQ(Engine().ErrorText(), UpdaterMessage(57381));
}

TEST_F(InstallFileTest, AFailedLazyCopyIsAnError) {
    // A plain file in place of the journal's folder makes recording the pending move fail.
    Write(m_dir / "blocker", "a file where the journal's folder should be");
    m_settings.pendingMovesJournal = m_dir / "blocker" / "pending-moves";
    m_engine.reset();
    MakeBusy();
    Engine().SetWaitForBusyFiles(false);
    EXPECT_EQ(Copy(), kResultError);
    EXPECT_EQ(Engine().ErrorCode(), "E134");
    EXPECT_EQ(Engine().ErrorText().rfind("Lazy copy is failed with error code ", 0), 0u);
}

class ArchiveTest : public InstallFileTest {
protected:
    ArchiveTest() {
        plat::CabinetWriter writer;
        // The members carry folders, and one of them has parent steps. Installing uses only the
        // member's file name.
        writer.AddBytes("member a", "bin\\a.so");
        writer.AddBytes("member b", "b.so");
        writer.AddBytes("escape", "..\\..\\escape\\c.so");
        writer.Write(m_dir / "dl" / "pack.cab");
        // .temp is the extraction folder passed to InstallArchivedFile.
        fs::create_directories(m_dir / "inst" / ".temp");
    }

    int Install(const std::string& name, RegistryKey& entry, bool checkVersion) {
        return Engine().InstallArchivedFile((m_dir / "dl" / "pack.cab").string(), Target(name), Inst(),
                                            (m_dir / "inst" / ".temp").string(), entry, checkVersion);
    }
};

TEST_F(ArchiveTest, OnlyTheMemberOfTheTargetsNameIsWrittenAndOnlyThere) {
    RegistryKey entry(m_registry);
    ASSERT_TRUE(entry.CreateKeyByPath("HKCU Software\\Stelmar\\ZNRD2\\Update\\Core\\Files\\File.001"));
    ASSERT_EQ(Install("a.so", entry, false), kResultDone) << Engine().ErrorText();
    EXPECT_EQ(Read(m_dir / "inst" / "a.so"), "member a");
    EXPECT_FALSE(fs::exists(m_dir / "inst" / "b.so"));
    // The member's folder bin is not recreated under the install folder.
    EXPECT_FALSE(fs::exists(m_dir / "inst" / "bin"));

    ASSERT_EQ(Install("c.so", entry, false), kResultDone);
    EXPECT_EQ(Read(m_dir / "inst" / "c.so"), "escape");
    // The member stored with parent steps lands only at the target, not where its stored path
    // points.
    EXPECT_FALSE(fs::exists(m_dir / "escape"));
    EXPECT_FALSE(fs::exists(m_dir.Path().parent_path() / "escape"));

    EXPECT_EQ(Install("zzz.so", entry, false), kResultError);  // nothing of that name: not installed
    EXPECT_EQ(Engine().ErrorCode(), "E050");
    EXPECT_FALSE(fs::exists(m_dir / "inst" / "zzz.so"));
}

TEST_F(ArchiveTest, WithAVersionCheckTheEntryIsRewrittenForTheExtractedFile) {
    RegistryKey entry(m_registry);
    ASSERT_TRUE(entry.CreateKeyByPath("HKCU Software\\Stelmar\\ZNRD2\\Update\\Core\\Files\\File.002"));
    entry.SetDWORDValue("Archive", 1);
    Engine().SetVersionCheck([](const fs::path&, const fs::path&) { return 1; });
    ASSERT_EQ(Install("b.so", entry, true), kResultDone) << Engine().ErrorText();
    EXPECT_EQ(Read(m_dir / "inst" / "b.so"), "member b");
    // After the version check the entry describes the extracted file instead of the archive. It
    // gets Archive 0, Size 8 for the eight bytes of "member b", the CRC-32 of those bytes, and
    // TempPath to the extracted copy.
    EXPECT_EQ(entry.QueryDWORDValue("Archive", 9), 0u);
    EXPECT_EQ(entry.QueryDWORDValue("Size", 0), 8u);
    EXPECT_EQ(entry.QueryDWORDValue("CRC", 0), CRC32::update("member b", 8, 0));
    const std::string temp = entry.QueryStringValue("TempPath");
    EXPECT_EQ(Read(temp), "member b");
    // The extracted copy sits in a folder one level below .temp.
    EXPECT_EQ(fs::path(temp).parent_path().parent_path(), m_dir / "inst" / ".temp");
}

TEST_F(ArchiveTest, ABusyTargetGetsItsMemberAtTheNextRun) {
    RegistryKey entry(m_registry);
    ASSERT_TRUE(entry.CreateKeyByPath("HKCU Software\\Stelmar\\ZNRD2\\Update\\Core\\Files\\File.001"));
    Engine().SetWaitForBusyFiles(false);
    MakeBusy();
    ASSERT_EQ(Install("a.so", entry, false), kResultReboot) << Engine().ErrorText();
    EXPECT_EQ(Read(m_dir / "inst" / "a.so"), "old content");
    // The member is extracted to TempPath even though the target stays untouched. The pending move
    // takes it from there.
    const std::string extracted = entry.QueryStringValue("TempPath");
    EXPECT_EQ(Read(extracted), "member a");
    ASSERT_EQ(Engine().Pending().Entries().size(), 1u);
    EXPECT_EQ(Engine().Pending().Entries()[0].source, fs::path(extracted));
    Release();
    Engine().Pending().ApplyAll();
    EXPECT_EQ(Read(m_dir / "inst" / "a.so"), "member a");
}

TEST_F(ArchiveTest, ADamagedCabinetIsAnArchiveError) {
    // Bytes that are not a valid cabinet replace pack.cab.
    Write(m_dir / "dl" / "pack.cab", "MSCF but not really");
    RegistryKey entry(m_registry);
    entry.CreateKeyByPath("HKCU Software\\Stelmar\\ZNRD2\\Update\\Core\\Files\\File.001");
    EXPECT_EQ(Install("a.so", entry, false), kResultError);
    EXPECT_EQ(Engine().ErrorCode(), "E050");
    EXPECT_EQ(Engine().ErrorText().rfind("Archive error:\n", 0), 0u);
    EXPECT_EQ(Read(m_dir / "inst" / "a.so"), "old content");
}

}  // namespace
}  // namespace plyx
