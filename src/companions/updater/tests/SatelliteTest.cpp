#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "companions/updater/Satellite.h"
#include "platform/Process.h"
#include "platform/Registry.h"
#include "testing/Eventually.h"
#include "testing/TestEnvironment.h"

namespace updater {
namespace {

namespace fs = std::filesystem;
using plat::RegistryRoot;

constexpr const char* kFilesKey = "Software\\Stelmar\\Update\\Runtime\\Files";
constexpr const char* kRunOnceKey = "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const fs::path& path, const std::string& text, fs::perms perms = fs::perms::owner_read | fs::perms::owner_write) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    fs::permissions(path, perms);
}

class FakeSystem : public SatelliteSystem {
public:
    bool Show(SatelliteMessage message) override {
        shown.push_back(message);
        return answerYes;
    }
    void Reboot() override { ++reboots; }
    bool ScheduleReplacement(const fs::path& source, const fs::path& target) override {
        scheduled.emplace_back(source, target);
        return true;
    }
    bool Start(const std::vector<std::string>& argv) override {
        started.push_back(argv);
        return startWorks;
    }

    bool answerYes = false;
    bool startWorks = true;
    int reboots = 0;
    std::vector<SatelliteMessage> shown;
    std::vector<std::pair<fs::path, fs::path>> scheduled;
    std::vector<std::vector<std::string>> started;
};

class SatelliteTest : public ::testing::Test {
protected:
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

    plyxupdater::HandoverBlock Block() const {
        plyxupdater::HandoverBlock block;
        block.filesKey = std::string("HKLM\\") + kFilesKey;
        block.restartCommandLine = "\"" + m_target.string() + "\" /continue \"Runtime\" /updateKey \"HKLM\\x\"";
        block.sources = {m_source.string()};
        block.targets = {m_target.string()};
        return block;
    }

    std::optional<std::uint32_t> Status(const char* entry) const {
        return m_registry.QueryDword(RegistryRoot::LocalMachine, std::string(kFilesKey) + "\\" + entry, "Status");
    }

    testing_support::TestEnvironment m_environment;
    plat::Registry m_registry;
    fs::path m_install = m_environment.Root() / "install";
    fs::path m_download = m_environment.Root() / "download";
    fs::path m_target = m_install / "plyxupdater";
    fs::path m_source = m_download / "plyxupdater";
};

TEST_F(SatelliteTest, SplitsCommandLinesAsTheirWriterQuotes) {
    EXPECT_EQ(SplitCommandLine("\"/opt/fx/plyx updater\" /continue \"k\" /lng \"\""),
              (std::vector<std::string>{"/opt/fx/plyx updater", "/continue", "k", "/lng", ""}));
    EXPECT_EQ(SplitCommandLine("  a\tb  "), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(SplitCommandLine(R"(a\\"b c" d\"e f\g)"), (std::vector<std::string>{R"(a\b c)", R"(d"e)", R"(f\g)"}));
    EXPECT_TRUE(SplitCommandLine("").empty());
}

TEST_F(SatelliteTest, RefusesHandOversBeyondTheUpdatersOwnFiles) {
    std::string error;
    EXPECT_FALSE(CheckHandover(Block(), m_install, error).empty()) << error;

    plyxupdater::HandoverBlock outside = Block();
    outside.targets = {(m_environment.Root() / "plyxupdater").string()};
    outside.restartCommandLine = outside.targets[0];
    EXPECT_TRUE(CheckHandover(outside, m_install, error).empty());

    plyxupdater::HandoverBlock climbing = Block();
    climbing.targets = {(m_install / ".." / "download" / "x").string()};
    EXPECT_TRUE(CheckHandover(climbing, m_install, error).empty());

    plyxupdater::HandoverBlock linked = Block();
    fs::create_symlink("/etc/passwd", m_install / "link");
    linked.targets = {(m_install / "link").string()};
    linked.restartCommandLine = linked.targets[0];
    EXPECT_TRUE(CheckHandover(linked, m_install, error).empty());

    plyxupdater::HandoverBlock otherProgram = Block();
    otherProgram.restartCommandLine = "/bin/sh -c \"touch /tmp/x\"";
    EXPECT_TRUE(CheckHandover(otherProgram, m_install, error).empty());
    EXPECT_EQ(error, "the restart command line does not start the updater");

    plyxupdater::HandoverBlock noSource = Block();
    noSource.sources = {(m_download / "missing").string()};
    EXPECT_TRUE(CheckHandover(noSource, m_install, error).empty());
}

TEST_F(SatelliteTest, ReplacesMarksAndRestarts) {
    WriteFile(m_target.string() + ".bak", "older backup", fs::perms::owner_read);  // read-only, replaced
    FakeSystem system;
    std::string error;
    const std::vector<std::string> restart = CheckHandover(Block(), m_install, error);
    EXPECT_EQ(ReplaceFiles(Block(), restart, m_registry, system), kReplaced);
    EXPECT_EQ(ReadFile(m_target), "new updater");
    EXPECT_TRUE((fs::status(m_target).permissions() & fs::perms::owner_exec) != fs::perms::none);
    EXPECT_FALSE(fs::exists(m_target.string() + ".bak"));
    EXPECT_EQ(Status("File.001"), 3u);
    EXPECT_EQ(Status("File.000"), 2u);
    ASSERT_EQ(system.started.size(), 1u);
    EXPECT_EQ(system.started[0], (std::vector<std::string>{m_target.string(), "/continue", "Runtime", "/updateKey", "HKLM\\x"}));
    EXPECT_TRUE(system.shown.empty());

    // A restart that fails is reported; the files stay replaced.
    FakeSystem failing;
    failing.startWorks = false;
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
    block.sources = {(m_download / "vanished").string()};  // the copy fails
    const std::vector<std::string> restart{m_target.string()};

    for (const bool yes : {false, true}) {
        FakeSystem system;
        system.answerYes = yes;
        EXPECT_EQ(ReplaceFiles(block, restart, m_registry, system), kScheduled);
        EXPECT_EQ(ReadFile(m_target), "old updater");  // the backup went back
        EXPECT_EQ(Status("File.001"), 4u);
        EXPECT_EQ(system.scheduled.size(), 1u);
        EXPECT_EQ(system.shown, std::vector<SatelliteMessage>{SatelliteMessage::RebootQuestion});
        EXPECT_EQ(system.reboots, yes ? 1 : 0);
        EXPECT_EQ(m_registry.QueryString(RegistryRoot::CurrentUser, kRunOnceKey, "FX Relaypatcher"),
                  block.restartCommandLine);
    }

    // As a continuation it gives up: no schedule, no RunOnce value.
    m_registry.DeleteTree(RegistryRoot::CurrentUser, kRunOnceKey);
    m_registry.SetDword(RegistryRoot::LocalMachine, std::string(kFilesKey) + "\\File.001", "Status", 2);
    block.isContinuation = true;
    FakeSystem system;
    EXPECT_EQ(ReplaceFiles(block, restart, m_registry, system), kFailed);
    EXPECT_EQ(system.shown, std::vector<SatelliteMessage>{SatelliteMessage::SystemFilesFailed});
    EXPECT_TRUE(system.scheduled.empty());
    EXPECT_FALSE(m_registry.KeyExists(RegistryRoot::CurrentUser, kRunOnceKey));
    EXPECT_EQ(Status("File.001"), 2u);
    EXPECT_EQ(ReadFile(m_target), "old updater");
}

// The real programs: a stand-in of plyxupdater hands its own file over and
// ends; the satellite replaces the file and starts the new one by its
// argument vector.
class SatelliteProcessTest : public SatelliteTest {
protected:
    SatelliteProcessTest() {
        fs::copy_file(KOV_UPDATER_SATELLITE, m_install / "updater.bin");
        // The new "plyxupdater" records how it was started.
        WriteFile(m_source,
                  "#!/bin/sh\nprintf '%s|' \"$@\" > \"$(dirname \"$0\")/started.tmp\"\n"
                  "mv \"$(dirname \"$0\")/started.tmp\" \"$(dirname \"$0\")/started\"\n");
    }

    int HandOff(const plyxupdater::HandoverBlock& block) {
        return plat::RunAndWait({KOV_UPDATER_HANDOFF_STUB, (m_install / "updater.bin").string(), block.filesKey,
                                 block.restartCommandLine, block.sources[0], block.targets[0], "0"},
                                std::chrono::minutes(2), {.environment = {{"QT_QPA_PLATFORM", "offscreen"}}})
            .value_or(-100);
    }
};

TEST_F(SatelliteProcessTest, ReplacesTheUpdaterAndRestartsIt) {
    EXPECT_EQ(HandOff(Block()), 3);
    ASSERT_TRUE(testing_support::Eventually([&] { return fs::exists(m_install / "started"); }, std::chrono::minutes(1)));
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
    EXPECT_EQ(plat::RunAndWait({(m_install / "updater.bin").string()}, std::chrono::minutes(1)), 255);
    EXPECT_FALSE(fs::exists(m_install / "started"));
}

}  // namespace
}  // namespace updater
