/*
 * Tests the relaunch mode of Crateswap. Given an update address and a /CALLER= path, Relaunch
 * checks the address against the configured update host and the caller against the known launchers
 * of its own folder. It then runs a second copy of itself with only the address, and afterwards
 * restarts the caller's launcher. The fixture makes an install folder with an old updater, an old
 * a.exe and a launcher script, and it injects services that record each second-copy run, each
 * caller start and each error box. Further tests cover argument parsing, the table from caller to
 * launcher, how a second copy is run, and the full-path pkexec command used for elevation.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "testing/UpdateHostStandIn.h"
#include "companions/crateswap/BuildRelease.h"
#include "companions/crateswap/CabinetUpdate.h"
#include "companions/crateswap/CrateswapArguments.h"
#include "commandlines/CrateswapCommandLine.h"
#include "companions/crateswap/Relaunch.h"
#include "testing/FileContents.h"
#include "companions/crateswap/tests/RecordingStatusSink.h"
#include "foundation/Edition.h"
#include "platform/Process.h"
#include "testing/Eventually.h"
#include "testing/TempDir.h"
#include "testing/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using crateswap::CrateswapArguments;
using crateswap::SecondCopyRun;
using Mode = crateswap::CrateswapArguments::Mode;
using testing_support::ReadAll;

// Creates the parent folders, writes the bytes in binary mode and then sets the mode, 0644 unless
// told otherwise.
void PutWithPermissions(const fs::path& file, const std::string& bytes, fs::perms perms = fs::perms(0644)) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    fs::permissions(file, perms);
}

std::vector<std::string> Argv(std::initializer_list<std::string> arguments) {
    // Wrapping a braced list in this call keeps its commas from splitting the arguments of the
    // EXPECT_EQ macro.
    return arguments;
}

class RelaunchTest : public ::testing::Test {
protected:
    RelaunchTest() {
        PutWithPermissions(m_install / "Crateswap", "old updater", fs::perms(0755));
        PutWithPermissions(m_install / "a.exe", "old a");
        // The fake launcher records that it was started, in its folder, and with what.
        PutWithPermissions(m_install / "KOVQX_FX",
                           "#!/bin/sh\necho \"$PWD\" \"$@\" > \"$(dirname \"$0\")/started.txt\"\n",
                           fs::perms(0755));
        // Relaunch gets this path as its own module.
        m_module = m_install / "Crateswap";
    }

    crateswap::RelaunchServices Services() {
        crateswap::RelaunchServices services;
        // Each hook records its call. The second copy must run in the install folder, and without
        // m_secondCopy the hook answers a default SecondCopyRun.
        services.runSecondCopy = [this](const std::vector<std::string>& argv, const fs::path& folder) {
            m_secondCopies.push_back(argv);
            EXPECT_EQ(folder, m_install.Path());
            return m_secondCopy ? m_secondCopy(argv) : SecondCopyRun{};
        };
        // Unless m_callerFails is set, this really starts the caller detached, so the launcher
        // script runs and writes started.txt.
        services.startCaller = [this](const std::vector<std::string>& argv, const fs::path& folder) {
            m_callerStarts.push_back(argv);
            if (m_callerFails) {
                throw std::runtime_error("cannot start");
            }
            plat::ProcessOptions options;
            options.workingFolder = folder;
            plat::StartDetached(argv, options);
        };
        services.showError = [this](const std::string& text, const std::string& caption) {
            m_boxes.push_back(caption + ": " + text);
        };
        return services;
    }

    int Run(const std::vector<std::string>& argv) {
        const CrateswapArguments arguments = crateswap::ParseCrateswapArguments(argv);
        EXPECT_EQ(arguments.mode, Mode::Relaunch) << arguments.error;
        return crateswap::Relaunch(
            arguments, m_module, [this](int) { return m_host.Settings(); }, Services());
    }

    std::string Address() const { return m_host.Settings().Url("/updates/kov/release.cab"); }
    // The /CALLER= argument naming a file of the install folder.
    std::string Caller(const std::string& token) const { return "/CALLER=" + (m_install / token).string(); }

    testing_support::TempDir m_install;
    fs::path m_module;
    updates_testing::UpdateHostStandIn m_host;
    std::function<SecondCopyRun(const std::vector<std::string>&)> m_secondCopy;
    std::vector<std::vector<std::string>> m_secondCopies;
    std::vector<std::vector<std::string>> m_callerStarts;
    std::vector<std::string> m_boxes;
    bool m_callerFails = false;
};

TEST_F(RelaunchTest, AnUpdateFromTheHostReplacesFilesAndRestartsTheCaller) {
    const testing_support::TempDir release;
    PutWithPermissions(release / "a.exe", "new a");
    PutWithPermissions(release / "Crateswap", "new updater");
    crateswap_testing::RecordingStatusSink built;
    // Builds a cabinet from the release folder and publishes it at the path Address points to.
    const crateswap::BuildResult cabinet = crateswap::BuildRelease(release.Path(), built);
    ASSERT_TRUE(cabinet.built);
    m_host.Publish("/updates/kov/release.cab", ReadAll(cabinet.cabinet));

    // The second copy, as the program runs it: its own argument vector alone.
    m_secondCopy = [this](const std::vector<std::string>& argv) {
        const CrateswapArguments arguments = crateswap::ParseCrateswapArguments(argv);
        EXPECT_EQ(arguments.mode, Mode::Update);
        crateswap::UpdateJob job;
        job.source = arguments.source;
        job.modulePath = argv.front();
        job.host = m_host.Settings();
        job.memberPause = std::chrono::milliseconds(0);
        crateswap_testing::RecordingStatusSink sink;
        const bool updated = crateswap::RunUpdate(job, sink);
        EXPECT_TRUE(updated) << sink.LastFinal();
        return SecondCopyRun{SecondCopyRun::Outcome::Ended, updated ? 0 : 1};
    };
    // The second copy gets the module and the address only, without the /CALLER= argument.
    EXPECT_EQ(Run({m_module.string(), Address(), Caller("KOV_FX.exe")}), 0);
    EXPECT_EQ(m_secondCopies, std::vector<std::vector<std::string>>{Argv({m_module.string(), Address()})});
    EXPECT_EQ(ReadAll(m_install / "a.exe"), "new a");
    EXPECT_EQ(ReadAll(m_install / "Crateswap"), "new updater");
    // The replaced updater is kept beside the new one as Crateswap.old.
    EXPECT_EQ(ReadAll(m_install / "Crateswap.old"), "old updater");
    EXPECT_TRUE(m_boxes.empty());
    // The launcher starts detached, so the test waits for its file. The file's line holds only the
    // install path, which shows the launcher ran in that folder with no arguments.
    ASSERT_TRUE(testing_support::Eventually([&] { return fs::exists(m_install / "started.txt"); }));
    EXPECT_TRUE(testing_support::Eventually([&] {
        return ReadAll(m_install / "started.txt") == m_install.Path().string() + "\n";
    })) << ReadAll(m_install / "started.txt");
}

TEST_F(RelaunchTest, TheCallerIsAKnownLauncherOfTheOwnFolder) {
    const fs::path folder = m_install.Path();
    const std::string kovLive = (folder / "KOV_Live").string();
    struct Case {
        std::string caller;
        std::vector<std::string> argv;  // empty: refused
        int edition;
    };
    // KOV_FX.exe maps to the forex launcher alone. The stocks and futures callers map to the main
    // program with the caller's name as its edition token, and KOV_Live.exe maps to the main
    // program without a token as the futures edition. A sub/.. detour is accepted. Another name,
    // another case, another folder, a relative name and an empty caller are refused.
    const Case cases[] = {
        {(folder / "KOV_FX.exe").string(), {(folder / "KOVQX_FX").string()}, foundation::kEditionForex},
        {(folder / "KOV_STK.exe").string(), {kovLive, "KOV_STK.exe"}, foundation::kEditionStocks},
        {(folder / "KOV_FUT.exe").string(), {kovLive, "KOV_FUT.exe"}, foundation::kEditionFutures},
        {(folder / "KOV_Live.exe").string(), {kovLive}, foundation::kEditionFutures},
        {(folder / "sub" / ".." / "KOV_FX.exe").string(),
         {(folder / "KOVQX_FX").string()},
         foundation::kEditionForex},
        {(folder / "evil.exe").string(), {}, 0},
        {(folder / "kov_fx.exe").string(), {}, 0},
        {"/tmp/KOV_FX.exe", {}, 0},
        {"KOV_FX.exe", {}, 0},
        {"", {}, 0},
    };
    // Creates sub so that the sub/.. case names an existing path.
    fs::create_directory(folder / "sub");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caller);
        const auto launch = crateswap::LaunchForCaller(c.caller, folder);
        if (c.argv.empty()) {
            EXPECT_FALSE(launch);
        } else {
            ASSERT_TRUE(launch);
            EXPECT_EQ(launch->argv, c.argv);
            EXPECT_EQ(launch->edition, c.edition);
        }
    }
}

TEST_F(RelaunchTest, OddArgumentsStartNothing) {
    const auto mode = [](const std::vector<std::string>& argv) {
        return crateswap::ParseCrateswapArguments(argv).mode;
    };
    // One argument builds and two update; a third argument that is not /CALLER=, or a fourth
    // argument, makes the call invalid.
    EXPECT_EQ(mode({"Crateswap"}), Mode::Build);
    EXPECT_EQ(mode({"Crateswap", "https://h/a.cab"}), Mode::Update);
    EXPECT_EQ(mode({"Crateswap", "https://h/a.cab", "C:\\KOV_FX.exe"}), Mode::Invalid);
    EXPECT_EQ(mode({"Crateswap", "https://h/a.cab", "/CALLER=x", "more"}), Mode::Invalid);
    // What the program writes is what the parser reads.
    const CrateswapArguments written = crateswap::ParseCrateswapArguments(
        crateswap::RelaunchArguments("/opt/kov/Crateswap", "https://h/a.cab", "/opt/kov/KOV_FUT.exe"));
    EXPECT_EQ(written.mode, Mode::Relaunch);
    EXPECT_EQ(written.source, "https://h/a.cab");
    EXPECT_EQ(written.caller, "/opt/kov/KOV_FUT.exe");

    // An address that carries a caller of its own, or that is not on the host.
    const std::string wrongAddresses[] = {
        Address() + " /CALLER=/tmp/evil",
        "https://127.0.0.2:1/updates/kov/release.cab",
        "http://" + m_host.Settings().host + "/updates/kov/release.cab",
    };
    for (const std::string& address : wrongAddresses) {
        SCOPED_TRACE(address);
        m_boxes.clear();
        EXPECT_NE(Run({m_module.string(), address, Caller("KOV_FX.exe")}), 0);
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_NE(m_boxes[0].find("not an https address on the configured update host"), std::string::npos);
    }
    m_boxes.clear();
    // An unknown caller ends with exit code 2 and one box. None of the runs made since the fixture
    // was created reached the second copy or started the caller.
    EXPECT_EQ(Run({m_module.string(), Address(), Caller("evil.exe")}), 2);
    EXPECT_EQ(m_boxes.size(), 1u);
    EXPECT_TRUE(m_secondCopies.empty());
    EXPECT_TRUE(m_callerStarts.empty());
}

TEST_F(RelaunchTest, TheCallerIsRestartedOnlyAfterTheSecondCopyRan) {
    // A refused second copy gives a nonzero exit, no caller start and no box.
    m_secondCopy = [](const std::vector<std::string>&) {
        return SecondCopyRun{SecondCopyRun::Outcome::Refused, 126};
    };
    EXPECT_NE(Run({m_module.string(), Address(), Caller("KOV_FX.exe")}), 0);
    EXPECT_TRUE(m_callerStarts.empty());
    EXPECT_TRUE(m_boxes.empty());

    // Without elevation the box names pkexec, and the caller is not started either.
    m_secondCopy = [](const std::vector<std::string>&) {
        return SecondCopyRun{SecondCopyRun::Outcome::NoElevation, 0};
    };
    EXPECT_NE(Run({m_module.string(), Address(), Caller("KOV_FX.exe")}), 0);
    EXPECT_TRUE(m_callerStarts.empty());
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_NE(m_boxes[0].find("pkexec"), std::string::npos);

    // A failed update still restarts the caller, and its exit code is ours.
    m_boxes.clear();
    m_secondCopy = [](const std::vector<std::string>&) {
        return SecondCopyRun{SecondCopyRun::Outcome::Ended, 1};
    };
    EXPECT_EQ(Run({m_module.string(), Address(), Caller("KOV_STK.exe")}), 1);
    // The stocks caller is restarted as the main program with its edition token.
    EXPECT_EQ(m_callerStarts, std::vector<std::vector<std::string>>{
                                  Argv({(m_install / "KOV_Live").string(), "KOV_STK.exe"})});

    m_boxes.clear();
    m_callerFails = true;
    // The caller's start throws, which gives exit code 1 and a single box with the restart
    // failure.
    m_secondCopy = [](const std::vector<std::string>&) { return SecondCopyRun{}; };
    EXPECT_EQ(Run({m_module.string(), Address(), Caller("KOV_FX.exe")}), 1);
    EXPECT_EQ(m_boxes, std::vector<std::string>{"Update failed: Failed to re-start calling application"});
}

TEST_F(RelaunchTest, TheSecondCopyRunsFromItsArgumentVectorAndGivesItsExitCode) {
    // The script exits 3 only when it gets exactly one argument equal to the address with its
    // space, so the argument vector reaches it without being split by a shell.
    PutWithPermissions(m_install / "copy",
                       "#!/bin/sh\n[ \"$1\" = 'https://h/a b.cab' ] && [ $# -eq 1 ] && exit 3\nexit 9\n",
                       fs::perms(0755));
    const SecondCopyRun run =
        crateswap::RunSecondCopy({(m_install / "copy").string(), "https://h/a b.cab"}, m_install.Path());
    EXPECT_EQ(run.outcome, SecondCopyRun::Outcome::Ended);
    EXPECT_EQ(run.exitCode, 3);
}

// A pkexec early in PATH is never the one that asks for the user's password.
TEST_F(RelaunchTest, ElevationRunsPkexecByItsFullPathOnly) {
    testing_support::TestEnvironment environment;
    // A pkexec script first in PATH, which ElevatedCommand must pass over.
    PutWithPermissions(m_install / "pkexec", "#!/bin/sh\nexit 0\n", fs::perms(0755));
    environment.Set("PATH", m_install.Path().string() + ":/usr/bin:/bin");
    const std::vector<std::string> argv{(m_install / "Crateswap").string(), Address()};
    const std::optional<std::vector<std::string>> command = crateswap::ElevatedCommand(argv);
    // Without an executable kPkexec there is no elevated command at all.
    if (::access(crateswap::kPkexec, X_OK) != 0) {
        EXPECT_FALSE(command) << "no pkexec where the system keeps it: no elevation";
        return;
    }
    ASSERT_TRUE(command);
    // The command is /usr/bin/pkexec followed by the unchanged argument vector.
    std::vector<std::string> expected{"/usr/bin/pkexec"};
    expected.insert(expected.end(), argv.begin(), argv.end());
    EXPECT_EQ(*command, expected);
}

}  // namespace
