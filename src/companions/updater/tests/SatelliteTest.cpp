/*
 * Tests the satellite's hand-over checks, file replacement and registry marks inside a temporary
 * environment, with a fake system recording messages, schedules and starts. The crash tests run
 * ReplaceFiles in a child process that kills itself with SIGKILL at a chosen ReplaceStep. They
 * then check that the target is whole, that RecoverInterruptedReplacement undoes or leaves the
 * work as the step requires, and that nothing else remains in the folder. The process tests run
 * the built satellite and a hand-off stub as real programs.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "companions/updater/Satellite.h"
#include "platform/Process.h"
#include "platform/Registry.h"
#include "platform/tests/ChildProcess.h"
#include "plyxupdater/transfer/ReplacementRecord.h"
#include "testing/Autostart.h"
#include "testing/Eventually.h"
#include "testing/TestEnvironment.h"

namespace updater {
namespace {

namespace fs = std::filesystem;
using plat::RegistryRoot;

// Relative to LocalMachine; Block() adds the "HKLM\\" prefix, so ParseRootKey inside the satellite
// should arrive at this same root and key.
constexpr const char* kFilesKey = "Software\\Stelmar\\Update\\Runtime\\Files";

// A file that cannot be opened reads as an empty string.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Permissions are applied after the text is written, so the same call can create a read-only file.
void WriteFile(const fs::path& path, const std::string& text,
               fs::perms perms = fs::perms::owner_read | fs::perms::owner_write) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    fs::permissions(path, perms);
}

// Sorted, so comparing against a fixed list does not depend on directory order.
std::vector<std::string> FolderNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Records every call and answers as its flags say, so a test can make scheduling, starting or the
// Yes answer fail.
class FakeSystem : public SatelliteSystem {
public:
    bool Show(SatelliteMessage message) override {
        shown.push_back(message);
        return answerYes;
    }
    void Reboot() override { ++reboots; }
    bool ScheduleReplacement(const fs::path& source, const fs::path& target) override {
        scheduled.emplace_back(source, target);
        return scheduleWorks;
    }
    bool Start(const std::vector<std::string>& argv) override {
        started.push_back(argv);
        return startWorks;
    }

    // By default it answers No and OK, the starts succeed and the schedules succeed.
    bool answerYes = false;
    bool startWorks = true;
    bool scheduleWorks = true;
    int reboots = 0;
    std::vector<SatelliteMessage> shown;
    std::vector<std::pair<fs::path, fs::path>> scheduled;
    std::vector<std::vector<std::string>> started;
};

class SatelliteTest : public ::testing::Test {
protected:
    // Two Files entries with Status 2: File.000 points elsewhere and File.001 at the target, so a
    // test can see that only the matching entry gets marked.
    SatelliteTest() {
        fs::create_directories(m_install);
        fs::create_directories(m_download);
        WriteFile(m_target, "old updater", fs::perms::owner_all);
        WriteFile(m_source, "new updater");
        m_registry.SetString(RegistryRoot::LocalMachine, std::string(kFilesKey) + "\\File.000", "LocalPath",
                             "/elsewhere/other.dll");
        m_registry.SetDword(RegistryRoot::LocalMachine, std::string(kFilesKey) + "\\File.000", "Status", 2);
        m_registry.SetString(RegistryRoot::LocalMachine, std::string(kFilesKey) + "\\File.001", "LocalPath",
                             m_target.string());
        m_registry.SetDword(RegistryRoot::LocalMachine, std::string(kFilesKey) + "\\File.001", "Status", 2);
    }

    // The restart line starts the target itself with quoted arguments, so CheckHandover accepts it
    // and splits it into five arguments.
    plyxupdater::HandoverBlock Block() const {
        plyxupdater::HandoverBlock block;
        block.filesKey = std::string("HKLM\\") + kFilesKey;
        block.restartCommandLine =
            "\"" + m_target.string() + "\" /continue \"Runtime\" /updateKey \"HKLM\\x\"";
        block.sources = {m_source.string()};
        block.targets = {m_target.string()};
        return block;
    }

    // Empty when the entry has no Status value.
    std::optional<std::uint32_t> Status(const char* entry) const {
        return m_registry.QueryDword(RegistryRoot::LocalMachine, std::string(kFilesKey) + "\\" + entry,
                                     "Status");
    }

    // Members are initialized in declaration order, so the paths below can already use
    // m_environment.Root().
    testing_support::TestEnvironment m_environment;
    plat::Registry m_registry;
    fs::path m_install = m_environment.Root() / "install";
    fs::path m_download = m_environment.Root() / "download";
    fs::path m_target = m_install / "plyxupdater";
    fs::path m_source = m_download / "plyxupdater";
};

TEST_F(SatelliteTest, RefusesHandOversBeyondTheUpdatersOwnFiles) {
    std::string error;
    // The unchanged block passes; the five blocks after it each break one rule.
    EXPECT_FALSE(CheckHandover(Block(), m_install, error).empty()) << error;

    plyxupdater::HandoverBlock outside = Block();
    // The restart line is set to the new target, so only the folder check can refuse it.
    outside.targets = {(m_environment.Root() / "plyxupdater").string()};
    outside.restartCommandLine = outside.targets[0];
    EXPECT_TRUE(CheckHandover(outside, m_install, error).empty());

    plyxupdater::HandoverBlock climbing = Block();
    // The parent, install/../download, resolves to the download folder, which is not the install
    // folder.
    climbing.targets = {(m_install / ".." / "download" / "x").string()};
    EXPECT_TRUE(CheckHandover(climbing, m_install, error).empty());

    plyxupdater::HandoverBlock linked = Block();
    // The link lies inside the folder, but lstat reports a link rather than an ordinary file.
    fs::create_symlink("/etc/passwd", m_install / "link");
    linked.targets = {(m_install / "link").string()};
    linked.restartCommandLine = linked.targets[0];
    EXPECT_TRUE(CheckHandover(linked, m_install, error).empty());

    plyxupdater::HandoverBlock otherProgram = Block();
    // /bin/sh is not among the targets.
    otherProgram.restartCommandLine = "/bin/sh -c \"touch /tmp/x\"";
    EXPECT_TRUE(CheckHandover(otherProgram, m_install, error).empty());
    EXPECT_EQ(error, "the restart command line does not start the updater");

    plyxupdater::HandoverBlock noSource = Block();
    // lstat fails on the missing source.
    noSource.sources = {(m_download / "missing").string()};
    EXPECT_TRUE(CheckHandover(noSource, m_install, error).empty());
}

TEST_F(SatelliteTest, ReplacesMarksAndRestarts) {
    // An older, read-only backup must be removed first; otherwise the hard link to the target
    // could not be made under its name.
    WriteFile(m_target.string() + ".bak", "older backup", fs::perms::owner_read);  // read-only, replaced
    FakeSystem system;
    std::string error;
    const std::vector<std::string> restart = CheckHandover(Block(), m_install, error);
    EXPECT_EQ(ReplaceFiles(Block(), restart, m_registry, system), kReplaced);
    EXPECT_EQ(ReadFile(m_target), "new updater");
    // The source has no execute bit; the new file takes its mode 0755 from the copy.
    EXPECT_TRUE((fs::status(m_target).permissions() & fs::perms::owner_exec) != fs::perms::none);
    EXPECT_FALSE(fs::exists(m_target.string() + ".bak"));
    // Status 3 is the mark for a replacement that is not lazy, and only File.001's LocalPath
    // matches the target.
    EXPECT_EQ(Status("File.001"), 3u);
    EXPECT_EQ(Status("File.000"), 2u);
    ASSERT_EQ(system.started.size(), 1u);
    EXPECT_EQ(system.started[0],
              (std::vector<std::string>{m_target.string(), "/continue", "Runtime", "/updateKey", "HKLM\\x"}));
    EXPECT_TRUE(system.shown.empty());

    // A restart that fails is reported; the files stay replaced.
    FakeSystem failing;
    failing.startWorks = false;
    // The source is still present, so the already replaced target is replaced once more; a failed
    // restart only adds a message.
    EXPECT_EQ(ReplaceFiles(Block(), restart, m_registry, failing), kReplaced);
    EXPECT_EQ(failing.shown, std::vector<SatelliteMessage>{SatelliteMessage::RestartFailed});

    // A target that is not there yet is created; nothing is backed up.
    fs::remove(m_target);
    EXPECT_EQ(ReplaceFiles(Block(), restart, m_registry, system), kReplaced);
    EXPECT_EQ(ReadFile(m_target), "new updater");
    EXPECT_FALSE(fs::exists(m_target.string() + ".bak"));
}

TEST_F(SatelliteTest, AFailedCopyRestoresAndSchedulesOrGivesUp) {
    plyxupdater::HandoverBlock block = Block();
    // CheckHandover is skipped on purpose: the backups are made, the copy fails and they are
    // restored, which leads to the scheduling path.
    block.sources = {(m_download / "vanished").string()};  // the copy fails
    const std::vector<std::string> restart{m_target.string()};

    // The entry that RunOnceAtNextLogin leaves for the next login.
    const fs::path entry = m_environment.ConfigHome() / "autostart" / "kovalis-plyxupdater-restart.desktop";
    for (const bool yes : {false, true}) {
        FakeSystem system;
        system.answerYes = yes;
        // Scheduling succeeds, so the result is kScheduled whether or not the reboot is accepted.
        EXPECT_EQ(ReplaceFiles(block, restart, m_registry, system), kScheduled);
        EXPECT_EQ(ReadFile(m_target), "old updater");  // the backup went back
        // Status 4 marks the file as replaced lazily, once the scheduled move runs.
        EXPECT_EQ(Status("File.001"), 4u);
        EXPECT_EQ(system.scheduled.size(), 1u);
        EXPECT_EQ(system.shown, std::vector<SatelliteMessage>{SatelliteMessage::RebootQuestion});
        EXPECT_EQ(system.reboots, yes ? 1 : 0);
        // The next login starts plyxupdater again with the restart arguments.
        const std::vector<std::string> command =
            testing_support::ReadDesktopExec(testing_support::DesktopExecOf(entry));
        ASSERT_GE(command.size(), restart.size());
        // Only the tail is compared, because the Exec line may carry more in front of the restart
        // arguments.
        EXPECT_EQ(std::vector<std::string>(command.end() - static_cast<std::ptrdiff_t>(restart.size()),
                                           command.end()),
                  restart);
        // Removed so that the next round, and the checks below, start without it.
        fs::remove(entry);
    }

    // Nothing would replace the file after a reboot: none is offered.
    m_registry.SetDword(RegistryRoot::LocalMachine, std::string(kFilesKey) + "\\File.001", "Status", 2);
    FakeSystem unscheduled;
    unscheduled.answerYes = true;
    // With scheduling refused, nothing is marked, no entry is written and no reboot happens, even
    // though the answer would be Yes.
    unscheduled.scheduleWorks = false;
    EXPECT_EQ(ReplaceFiles(block, restart, m_registry, unscheduled), kFailed);
    EXPECT_EQ(unscheduled.shown, std::vector<SatelliteMessage>{SatelliteMessage::RestartFailed});
    EXPECT_EQ(unscheduled.reboots, 0);
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_EQ(Status("File.001"), 2u);

    // As a continuation it gives up: no schedule, no restart entry.
    block.isContinuation = true;
    FakeSystem system;
    EXPECT_EQ(ReplaceFiles(block, restart, m_registry, system), kFailed);
    EXPECT_EQ(system.shown, std::vector<SatelliteMessage>{SatelliteMessage::SystemFilesFailed});
    EXPECT_TRUE(system.scheduled.empty());
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_EQ(Status("File.001"), 2u);
    EXPECT_EQ(ReadFile(m_target), "old updater");
}

// The satellite ended by a crash at each point of a replacement: the
// updater's file is always whole, and the next start puts back what was left
// half done before it replaces the file again.
TEST_F(SatelliteTest, KilledAtAnyPointItLeavesAWholeFileAndTheNextStartRecovers) {
    // BackupDropped is left out here; the next test covers it with two files.
    std::string error;
    const std::vector<std::string> restart = CheckHandover(Block(), m_install, error);
    ASSERT_FALSE(restart.empty()) << error;
    for (const ReplaceStep step :
         {ReplaceStep::Recorded, ReplaceStep::BackedUp, ReplaceStep::Copied, ReplaceStep::Done}) {
        SCOPED_TRACE(static_cast<int>(step));
        // The previous round left the new file and Status 3, so both are reset.
        WriteFile(m_target, "old updater", fs::perms::owner_all);
        m_registry.SetDword(RegistryRoot::LocalMachine, std::string(kFilesKey) + "\\File.001", "Status", 2);
        // The hook sends SIGKILL to the child's own process once the chosen step is reached, as a
        // crash would end the satellite.
        const pid_t child = platform_tests::StartChild([&] {
            FakeSystem system;
            ReplaceFiles(Block(), restart, m_registry, system, [step](ReplaceStep reached) {
                if (reached == step) {
                    ::kill(::getpid(), SIGKILL);
                }
            });
            return false;
        });
        // The child must have died by the signal, not by finishing its work.
        ASSERT_EQ(platform_tests::WaitChildSignal(child), SIGKILL);
        const std::string left = ReadFile(m_target);
        // Whichever step it reached, the target holds one whole content, never a part of one.
        EXPECT_TRUE(left == "old updater" || left == "new updater") << left;

        std::string detail;
        const plyxupdater::Recovery recovery = plyxupdater::RecoverInterruptedReplacement(m_install, detail);
        // At Done the record and backups were already gone and the mark was written, so nothing is
        // undone.
        if (step == ReplaceStep::Done) {
            EXPECT_EQ(recovery, plyxupdater::Recovery::Nothing) << "the replacement was complete";
            EXPECT_EQ(ReadFile(m_target), "new updater");
            EXPECT_EQ(Status("File.001"), 3u);
        } else {
            EXPECT_EQ(recovery, plyxupdater::Recovery::Undone) << detail;
            EXPECT_EQ(ReadFile(m_target), "old updater") << "put back as it was before";
            EXPECT_EQ(Status("File.001"), 2u);
        }
        // Recovery also clears the backups, the record and any temporary file.
        EXPECT_EQ(FolderNames(m_install), std::vector<std::string>{"plyxupdater"})
            << "no backup, record or part left";

        // The resumed update hands the file over once more.
        FakeSystem system;
        // Returns kReplaced and leaves only the new file, just as an uninterrupted first run
        // would.
        EXPECT_EQ(ReplaceFiles(Block(), restart, m_registry, system), kReplaced);
        EXPECT_EQ(ReadFile(m_target), "new updater");
        EXPECT_EQ(FolderNames(m_install), std::vector<std::string>{"plyxupdater"});
    }

    // Without a recovery of its own beforehand, the next satellite does it.
    WriteFile(m_target, "old updater", fs::perms::owner_all);
    const pid_t child = platform_tests::StartChild([&] {
        FakeSystem system;
        ReplaceFiles(Block(), restart, m_registry, system, [](ReplaceStep reached) {
            if (reached == ReplaceStep::Copied) {
                ::kill(::getpid(), SIGKILL);
            }
        });
        return false;
    });
    ASSERT_EQ(platform_tests::WaitChildSignal(child), SIGKILL);
    FakeSystem system;
    EXPECT_EQ(ReplaceFiles(Block(), restart, m_registry, system), kReplaced);
    EXPECT_EQ(ReadFile(m_target), "new updater");
    EXPECT_EQ(FolderNames(m_install), std::vector<std::string>{"plyxupdater"});
}

// Two files handed over, the satellite killed as it drops its backups: the
// record went first, so the next start finds both files new, never one of
// them put back beside the other's new content.
TEST_F(SatelliteTest, KilledWhileDroppingItsBackupsItLeavesBothFilesNew) {
    // A second target and source, so that killing the run after one backup is dropped leaves the
    // other backup behind.
    const fs::path library = m_install / "libplyxcore.so";
    WriteFile(library, "old library");
    WriteFile(m_download / "libplyxcore.so", "new library");
    plyxupdater::HandoverBlock block = Block();
    block.sources.push_back((m_download / "libplyxcore.so").string());
    block.targets.push_back(library.string());
    const pid_t child = platform_tests::StartChild([&] {
        FakeSystem system;
        ReplaceFiles(block, {m_target.string()}, m_registry, system, [](ReplaceStep reached) {
            // At the first BackupDropped the record is already gone and one backup still remains.
            if (reached == ReplaceStep::BackupDropped) {
                ::kill(::getpid(), SIGKILL);
            }
        });
        return false;
    });
    ASSERT_EQ(platform_tests::WaitChildSignal(child), SIGKILL);

    std::string detail;
    // With no record, recovery does nothing and leaves the remaining backup where it is, so both
    // targets keep their new content.
    EXPECT_EQ(plyxupdater::RecoverInterruptedReplacement(m_install, detail), plyxupdater::Recovery::Nothing);
    EXPECT_EQ(ReadFile(m_target), "new updater");
    EXPECT_EQ(ReadFile(library), "new library");
}

// The satellite killed in the middle of a copy (its source a pipe that
// stops halfway): the next start removes the copy's temporary file with the
// rest of what the satellite left.
TEST_F(SatelliteTest, TheTemporaryFileOfACopyKilledMidwayGoesAtTheNextStart) {
    // A FIFO source blocks the copy in its read, with part of the data already written.
    const fs::path pipe = m_download / "endless";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    plyxupdater::HandoverBlock block = Block();
    block.sources = {pipe.string()};
    const pid_t child = platform_tests::StartChild([&] {
        FakeSystem system;
        ReplaceFiles(block, {m_target.string()}, m_registry, system);
        return false;
    });
    {
        // Opening a FIFO for writing blocks until the satellite opens it for reading.
        std::ofstream writer(pipe, std::ios::binary);  // opens once the satellite reads
        writer << "half of the new updater" << std::flush;
        ASSERT_TRUE(testing_support::Eventually([&] {
            for (const std::string& name : FolderNames(m_install)) {
                // A non-empty file with the temporary prefix shows that the copy is under way.
                if (name.rfind("plyxupdater.tmp-", 0) == 0 && fs::file_size(m_install / name) > 0) {
                    return true;
                }
            }
            return false;
        }));
        // The writer stays open, so the satellite cannot reach end of file and finish before it is
        // killed.
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        ASSERT_EQ(platform_tests::WaitChildSignal(child), SIGKILL);
    }

    std::string detail;
    // The record was written before the copy began, so recovery treats the run as interrupted and
    // also removes the temporary file.
    EXPECT_EQ(plyxupdater::RecoverInterruptedReplacement(m_install, detail), plyxupdater::Recovery::Undone)
        << detail;
    EXPECT_EQ(ReadFile(m_target), "old updater");
    EXPECT_EQ(FolderNames(m_install), std::vector<std::string>{"plyxupdater"});
}

// The real programs: a stand-in of plyxupdater hands its own file over and
// ends; the satellite replaces the file and starts the new one by its
// argument vector.
class SatelliteProcessTest : public SatelliteTest {
protected:
    // The satellite is run from the install folder, which it takes as its own folder. The new
    // "plyxupdater" is a shell script that writes its arguments to started.tmp and renames it, so
    // "started" appears only once it is complete.
    SatelliteProcessTest() {
        fs::copy_file(KOV_UPDATER_SATELLITE, m_install / "updater.bin");
        // The new "plyxupdater" records how it was started.
        WriteFile(m_source,
                  "#!/bin/sh\nprintf '%s|' \"$@\" > \"$(dirname \"$0\")/started.tmp\"\n"
                  "mv \"$(dirname \"$0\")/started.tmp\" \"$(dirname \"$0\")/started\"\n");
    }

    // The stub is told this is no continuation; -100 stands for any run for which RunAndWait
    // returns no exit code.
    int HandOff(const plyxupdater::HandoverBlock& block) {
        return plat::RunAndWait(
                   {KOV_UPDATER_HANDOFF_STUB, (m_install / "updater.bin").string(), block.filesKey,
                    block.restartCommandLine, block.sources[0], block.targets[0], "0"},
                   2 * testing_support::kEventBound, {.environment = {{"QT_QPA_PLATFORM", "offscreen"}}})
            .value_or(-100);
    }
};

TEST_F(SatelliteProcessTest, ReplacesTheUpdaterAndRestartsIt) {
    // The stub returns 3 once the satellite reports in, and then ends.
    EXPECT_EQ(HandOff(Block()), 3);
    // The satellite replaces the file only after the stub has ended, so the test waits for the
    // restarted script.
    ASSERT_TRUE(testing_support::Eventually([&] { return fs::exists(m_install / "started"); }));
    // "$@" leaves out the program path, and each argument is followed by "|".
    EXPECT_EQ(ReadFile(m_install / "started"), "/continue|Runtime|/updateKey|HKLM\\x|");
    EXPECT_EQ(ReadFile(m_target), ReadFile(m_source));
    EXPECT_EQ(Status("File.001"), 3u);
}

TEST_F(SatelliteProcessTest, ARefusedHandOverTouchesNothing) {
    plyxupdater::HandoverBlock block = Block();
    block.restartCommandLine = "/bin/sh -c \"touch " + (m_install / "started").string() + "\"";
    EXPECT_EQ(HandOff(block), 2);  // the satellite ended without taking the block
    EXPECT_EQ(ReadFile(m_target), "old updater");
    EXPECT_EQ(Status("File.001"), 2u);

    // Started by hand, without a block, it ends at once.
    EXPECT_EQ(plat::RunAndWait({(m_install / "updater.bin").string()}, testing_support::kEventBound), 255);
    // The refused restart line never ran.
    EXPECT_FALSE(fs::exists(m_install / "started"));
}

}  // namespace
}  // namespace updater
