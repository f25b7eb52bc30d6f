/*
 * Tests of CUpdaterApp: command-line parsing, settings loaded for a resumed run, the restart and
 * run command lines, and the single-instance lock. Each test uses a registry rooted in a temporary
 * folder and an in-memory secret store. ParseCommandLine fills Settings, and for a resumed run
 * LoadStoredSettings then replaces them with what the update key recorded, taking the password
 * from the secret store. Restart lines the app builds are split and parsed again, so the writing
 * and reading sides are checked against each other.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "commandlines/UpdaterCommandLine.h"
#include "platform/FileLock.h"
#include "platform/MemorySecretStore.h"
#include "platform/Registry.h"
#include "plyxupdater/RegistryKey.h"
#include "plyxupdater/UpdateActions.h"
#include "plyxupdater/UpdaterApp.h"
#include "testing/TempDir.h"

namespace plyx {
namespace {

class UpdaterAppTest : public ::testing::Test {
protected:
    testing_support::TempDir m_dir;
    // User and machine hives live under the temporary folder, so the tests never touch the real
    // registry.
    plat::Registry m_registry{m_dir / "user", m_dir / "machine"};
    plat::MemorySecretStore m_secrets;
    CUpdaterApp m_app{m_registry, &m_secrets};
};

TEST_F(UpdaterAppTest, SwitchesAreReadAsTheTableSays) {
    struct Case {
        std::vector<std::string> arguments;
        bool parsed;
        std::string host, hostsUrl, system;
    };
    // Switch names ignore case and accept / or -. hostsUrl follows the host unless /hostsjsp sets
    // it, in either order. /run or /CheckSystemVersion with only a host is refused, but stray
    // words and unknown switches are passed over once a system is given. A switch without its
    // value, /? and /Help are all refused.
    const std::vector<Case> cases = {
        {{}, false, "", "", ""},
        {{"/host", "h"}, true, "h", "h", ""},
        {{"-HOST", "h"}, true, "h", "h", ""},
        {{"/host", "h", "/hostsjsp", "u"}, true, "h", "u", ""},
        {{"/hostsjsp", "u", "/host", "h"}, true, "h", "u", ""},
        {{"/system", "NRD"}, true, "", "", "NRD"},
        {{"/run", "/host", "h"}, false, "h", "h", ""},
        {{"/CheckSystemVersion", "1.0.000000", "/host", "h"}, false, "h", "h", ""},
        {{"/host", "h", "/run", "/system", "NRD", "stray", "/unknown"}, true, "h", "h", "NRD"},
        {{"/host"}, false, "", "", ""},
        {{"/?"}, false, "", "", ""},
        {{"/Help", "/host", "h"}, false, "", "", ""},
        {{"/install", "local.xml"}, true, "", "", ""},
        // A switch's value is the next argument, whatever it holds.
        {{"/system", "/host", "/host", "h"}, true, "h", "h", "/host"},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& argument : c.arguments) {
            line += argument + " ";
        }
        SCOPED_TRACE(line);
        // A fresh app for each case keeps settings from one line out of the next.
        CUpdaterApp app(m_registry, nullptr);
        EXPECT_EQ(app.ParseCommandLine(c.arguments), c.parsed);
        if (c.parsed) {
            EXPECT_EQ(app.Settings().downloadHost, c.host);
            EXPECT_EQ(app.Settings().hostsUrl, c.hostsUrl);
            EXPECT_EQ(app.Settings().systemName, c.system);
        }
    }
}

TEST_F(UpdaterAppTest, TheInstallArgumentsOthersWriteAreReadAsInstallMode) {
    const std::vector<std::string> argv =
        command_line::InstallArguments("/opt/kov/plyxupdater", "/tmp/d/runtime.EXE");
    // Skips argv[0], the program path.
    ASSERT_TRUE(m_app.ParseCommandLine({argv.begin() + 1, argv.end()}));
    EXPECT_TRUE(m_app.IsInstall());
    EXPECT_EQ(m_app.Settings().installScript, "/tmp/d/runtime.EXE");
}

TEST_F(UpdaterAppTest, ModesAndFlagsComeFromTheirSwitches) {
    ASSERT_TRUE(m_app.ParseCommandLine({"/host", "h", "/installgroup", "pro", "/dontshutdownsystem", "/reset",
                                        "/lng", "de.lng", "/downloadPage", "/servlet/Download"}));
    const UpdateSettings& s = m_app.Settings();
    EXPECT_EQ(s.mode, kModeInstallGroup);
    EXPECT_EQ(s.installGroup, "pro");
    EXPECT_FALSE(s.shutDownSystem);
    EXPECT_TRUE(s.reset);
    EXPECT_EQ(s.language, "de.lng");
    EXPECT_EQ(s.downloadPage, "/servlet/Download");
    EXPECT_EQ(s.descriptorPath, "SLM/UpdaterDescriptor.xml");
    EXPECT_EQ(CUpdaterApp::FindLanguage({"/host", "h", "-LNG", "fr.lng"}), "fr.lng");
    // /lng without a value yields an empty language.
    EXPECT_EQ(CUpdaterApp::FindLanguage({"/lng"}), "");

    CUpdaterApp resumed(m_registry, nullptr);
    ASSERT_TRUE(resumed.ParseCommandLine({"/continue", "HKCU Software\\S", "/reset"}));
    EXPECT_FALSE(resumed.Settings().reset) << "a resumed run never discards its own state";
    // The update key path is the continued key with \Update appended.
    EXPECT_EQ(resumed.GetUpdateKeyPath(), "HKCU Software\\S\\Update");
}

TEST_F(UpdaterAppTest, AResumedRunTakesItsSettingsFromTheKeyAndThePasswordFromTheSecretStore) {
    const std::string update = "HKCU Software\\Stelmar\\ZNRD2\\Update";
    RegistryKey key(m_registry);
    ASSERT_TRUE(key.CreateKeyByPath(update));
    key.SetStringValue("Host", "updates.example:8443");
    key.SetStringValue("SystemName", "NRD");
    key.SetDWORDValue("RunApp", 1);
    key.SetStringValue("UserName", "trader");
    key.SetStringValue("TerminalName", "Main");
    key.SetDWORDValue("StationID", 7);
    key.SetStringValue("RootSystemKey", "HKCU Software\\Stelmar\\ZNRD2");
    // A password an older release left in the registry is not taken.
    key.SetStringValue("Password", "from-the-registry");
    m_secrets.Store(kPasswordService, update, "s3cret");

    ASSERT_TRUE(m_app.ParseCommandLine({"/continue", "HKCU Software\\Stelmar\\ZNRD2"}));
    // Before LoadStoredSettings the resumed run has no host, so there is nothing to do yet.
    EXPECT_FALSE(m_app.HasSomethingToDo());
    m_app.LoadStoredSettings();
    EXPECT_TRUE(m_app.HasSomethingToDo());
    const UpdateSettings& s = m_app.Settings();
    EXPECT_EQ(s.downloadHost, "updates.example:8443");
    // With no stored hosts URL, it follows the stored host.
    EXPECT_EQ(s.hostsUrl, "updates.example:8443");
    EXPECT_EQ(s.systemName, "NRD");
    EXPECT_TRUE(s.runApp);
    EXPECT_EQ(s.userName, "trader");
    EXPECT_EQ(s.stationId, 7u);
    EXPECT_EQ(s.password, "s3cret");
}

TEST_F(UpdaterAppTest, AResumedRunReadsWhatTheKeyLacksAsEmpty) {
    const std::string update = "HKCU Software\\Stelmar\\ZNRD2\\Update";
    RegistryKey key(m_registry);
    ASSERT_TRUE(key.CreateKeyByPath(update));
    key.SetStringValue("Host", "updates.example");
    // Switches typed on a resumed line do not count. Values the key lacks read as empty, and the
    // descriptor path returns to its default.
    ASSERT_TRUE(m_app.ParseCommandLine({"/continue", "HKCU Software\\Stelmar\\ZNRD2", "/user", "typed",
                                        "/path", "SLM/Other.xml", "/run", "/system", "NRD"}));
    m_app.LoadStoredSettings();
    const UpdateSettings& s = m_app.Settings();
    EXPECT_EQ(s.downloadHost, "updates.example");
    EXPECT_EQ(s.userName, "");
    EXPECT_EQ(s.systemName, "");
    EXPECT_FALSE(s.runApp);
    EXPECT_EQ(s.descriptorPath, "SLM/UpdaterDescriptor.xml");

    // Without a host of its own the key leaves nothing to update from.
    key.DeleteValue("Host");
    // A typed host does not stand in for the missing stored one.
    ASSERT_TRUE(
        m_app.ParseCommandLine({"/continue", "HKCU Software\\Stelmar\\ZNRD2", "/host", "typed.example"}));
    m_app.LoadStoredSettings();
    EXPECT_FALSE(m_app.HasSomethingToDo());
}

TEST_F(UpdaterAppTest, TheRestartLineSplitsBackIntoTheSwitchesThatResume) {
    m_app.Settings().program = "/opt/Runtime/plyxupdater";
    // The program and both key paths are quoted, and an unset update key path is written as "".
    EXPECT_EQ(m_app.BuildRestartCommandLine("HKCU Software\\S"),
              "\"/opt/Runtime/plyxupdater\" /continue \"HKCU Software\\S\" /updateKey \"\"");
    m_app.Settings().language = "de.lng";
    m_app.Settings().updateKeyPath = "HKCU Software\\S\\Update";
    // Splitting the line must give the same vector that BuildRestartArguments returns.
    const std::vector<std::string> argv = SplitCommandLine(m_app.BuildRestartCommandLine("HKCU Software\\S"));
    EXPECT_EQ(argv, m_app.BuildRestartArguments("HKCU Software\\S")) << "the line and the vector agree";
    // The program plus three switch-and-value pairs.
    ASSERT_EQ(argv.size(), 7u);
    EXPECT_EQ(argv[0], "/opt/Runtime/plyxupdater");
    CUpdaterApp restarted(m_registry, nullptr);
    ASSERT_TRUE(restarted.ParseCommandLine({argv.begin() + 1, argv.end()}));
    EXPECT_TRUE(restarted.Settings().continued);
    EXPECT_EQ(restarted.Settings().continueKey, "HKCU Software\\S");
    EXPECT_EQ(restarted.GetUpdateKeyPath(), "HKCU Software\\S\\Update");
    EXPECT_EQ(restarted.Settings().language, "de.lng");
}

TEST_F(UpdaterAppTest, TheApplicationIsStartedWithItsArgumentsAsAVector) {
    std::filesystem::create_directories(m_dir / "Runtime");
    std::ofstream(m_dir / "Runtime" / "station") << "#!/bin/sh\n";
    RegistryKey key(m_registry);
    ASSERT_TRUE(key.CreateKeyByPath("HKCU Software\\S"));
    key.SetStringValue("InstallPath", (m_dir / "Runtime").string());
    m_app.Settings().rootSystemKey = "HKCU Software\\S";
    m_app.Settings().terminalName = "Main Desk";
    m_app.Settings().userName = "trader";
    m_app.Settings().password = "a b\"c";
    std::vector<std::string> argv;
    std::filesystem::path folder;
    std::string error;
    // Without a Run value under the system key, the run line cannot be built.
    EXPECT_FALSE(m_app.BuildRunCommandLine(argv, folder, error));
    EXPECT_EQ(error, "Executable module is not specified for this system. Cannot run application.");
    key.SetStringValue("Run", "station");
    ASSERT_TRUE(m_app.BuildRunCommandLine(argv, folder, error));
    // The executable path is canonical. The password, with its space and quote, stays one element
    // because arguments go as a vector and not a quoted line.
    EXPECT_EQ(argv,
              (std::vector<std::string>{std::filesystem::canonical(m_dir / "Runtime" / "station").string(),
                                        "Profile:Main Desk", "UserName:trader", "Password:a b\"c"}));
    EXPECT_EQ(folder, m_dir / "Runtime");
}

TEST_F(UpdaterAppTest, OnlyOneUpdaterRunsAtATime) {
    const std::filesystem::path lock = m_dir / "state" / "instance.lock";
    // A second app asking for the same lock path is then turned away.
    ASSERT_TRUE(m_app.TakeSingleInstance(lock));
    CUpdaterApp second(m_registry, nullptr);
    EXPECT_FALSE(second.TakeSingleInstance(lock));
}

}  // namespace
}  // namespace plyx
