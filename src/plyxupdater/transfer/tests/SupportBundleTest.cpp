/*
 * Tests the support bundle path. SendReport runs against a recording mail module and a fixture
 * folder that holds a log folder, program files and registry values. SendUpdateLogs then falls
 * back to a plain error prompt whenever a step of the bundle fails. FakeMailModule implements
 * MailModule by recording what is packed, listed and shown. It reads each attachment while the
 * dialog call is still running, because the bundle's files are gone afterwards. Each test builds
 * the fixture fresh in a temporary folder with its own registry files.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/Registry.h"
#include "plyxupdater/transfer/SupportBundle.h"
#include "testing/FileContents.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TempDir.h"

namespace plyxupdater {
namespace {

namespace fs = std::filesystem;
using plat::RegistryRoot;
using testing_support::ReadAll;

// Records what the program hands it; keeps a copy of every attached file.
class FakeMailModule : public MailModule {
public:
    // Only the all-logs message has text, and the first test reads it back as the cabinet
    // attachment's description.
    std::string Text(int id) override { return id == kMsgAllLogs ? "All the logs" : ""; }
    bool Pack(const fs::path& cabinet, const std::vector<MailAttachment>& files) override {
        packed = files;
        // A real file is written so the bundle has a cabinet to attach and later remove; packs
        // decides whether packing is reported as having worked.
        std::ofstream(cabinet) << "cabinet";
        return packs;
    }
    bool WriteEnvironment(const fs::path& file, const std::vector<fs::path>& list) override {
        modules = list;
        std::ofstream(file) << "environment";
        return true;
    }
    bool ShowReport(const ErrorReportInfo& shown, const MailMessage& message) override {
        report = shown;
        sent = message;
        for (const MailAttachment& attachment : message.attachments) {
            // Read inside the dialog call: the test later checks that these files no longer exist,
            // so their contents can only be captured here.
            contents[attachment.file.filename().string()] = ReadAll(attachment.file);
        }
        return userSends;
    }

    bool packs = true;
    bool userSends = true;
    std::vector<MailAttachment> packed;
    std::vector<fs::path> modules;
    ErrorReportInfo report;
    MailMessage sent;
    std::map<std::string, std::string> contents;
};

class SupportBundleTest : public ::testing::Test {
protected:
    SupportBundleTest() {
        // update.log is a folder here: the log folder the bundle collects from, holding one update
        // log and one error dump.
        fs::create_directories(m_logs);
        std::ofstream(m_logs / "update_12312008.log") << "INFO  (12/31/08 23:59:59) - x\n";
        std::ofstream(m_logs / "errdump_12312008.log") << "dump\n";
        // Two empty program files, one with a .dll extension and one without; the first test
        // expects only the .dll in the environment list.
        std::ofstream(m_folder / "runtime.dll") << "";
        std::ofstream(m_folder / "plyxupdater") << "";
        // Registry values the bundle reads or must leave out: a support address under the
        // component key for the NRD station, a binary password under the update key, and the proxy
        // key with a password string, an address and a port.
        m_registry.SetString(RegistryRoot::LocalMachine, "Software\\Stelmar\\ZNRD2\\Components\\NRDComponent",
                             "SupportEmail", "support@broker.example");
        m_registry.SetBinary(RegistryRoot::LocalMachine, "Software\\Stelmar\\Update", "Password",
                             "\x01\x02secret");
        m_registry.SetString(RegistryRoot::LocalMachine, "Software\\Stelmar\\ProxyServer", "ProxyPwd",
                             "hunter2");
        m_registry.SetString(RegistryRoot::LocalMachine, "Software\\Stelmar\\ProxyServer", "ProxyAddress",
                             "proxy");
        m_registry.SetDword(RegistryRoot::LocalMachine, "Software\\Stelmar\\ProxyServer", "ProxyPort", 8080);
    }

    // An error report for the given station kind; the default NRD is the kind whose support
    // address the fixture sets.
    ErrorReportInfo Report(std::string station = "NRD") const {
        ErrorReportInfo report;
        report.errorText = "E006: the file could not be got";
        report.stationKind = std::move(station);
        report.subject = "Relaypatcher error report";
        return report;
    }

    testing_support::TempDir m_folder;
    fs::path m_logs = m_folder / "update.log";
    // The registry is backed by two files in the temporary folder, one per root, so the tests read
    // and write only those files.
    plat::Registry m_registry{m_folder / "user", m_folder / "machine"};
};

TEST_F(SupportBundleTest, BundlesLogsEnvironmentAndRegistryWithoutPasswords) {
    FakeMailModule module;
    EXPECT_TRUE(SendReport(&module, Report(), m_registry, m_folder.Path()));
    // The recipient comes from the station's registry entry, and its display name is fixed.
    EXPECT_EQ(module.sent.recipient, "support@broker.example");
    EXPECT_EQ(module.sent.recipientName, "Production Support");
    // Both files of the log folder are packed into the cabinet, and three attachments go out: the
    // cabinet, the environment list and the registry export.
    ASSERT_EQ(module.packed.size(), 2u);
    EXPECT_EQ(module.packed[0].description, "A log of a single update.");
    ASSERT_EQ(module.sent.attachments.size(), 3u);
    EXPECT_EQ(module.sent.attachments[0].description, "All the logs");
    EXPECT_EQ(module.sent.attachments[2].description, "Contains registry info.");
    // Of the two program files only runtime.dll is listed for the environment file.
    EXPECT_EQ(module.modules, std::vector<fs::path>{m_folder / "runtime.dll"});

    const std::string exported = module.contents["reg.txt"];
    EXPECT_NE(exported.find("[HKEY_LOCAL_MACHINE\\Software\\Stelmar\\ProxyServer]"), std::string::npos);
    EXPECT_NE(exported.find("\"ProxyAddress\"=\"proxy\""), std::string::npos);
    // ProxyPort 8080 is exported as an eight-digit hex dword, 00001f90.
    EXPECT_NE(exported.find("\"ProxyPort\"=dword:00001f90"), std::string::npos);
    // Neither the proxy password string, nor any value named Password, nor that value's binary
    // content reaches the export.
    EXPECT_EQ(exported.find("hunter2"), std::string::npos);
    EXPECT_EQ(exported.find("Password"), std::string::npos);
    EXPECT_EQ(exported.find("secret"), std::string::npos);

    // The bundle's files go once the dialog has closed; the logs stay.
    EXPECT_FALSE(fs::exists(m_folder / "update_logs.cab"));
    EXPECT_FALSE(fs::exists(m_folder / "env.txt"));
    EXPECT_FALSE(fs::exists(m_folder / "reg.txt"));
    EXPECT_TRUE(fs::exists(m_logs / "update_12312008.log"));
}

// Each case breaks one step of the bundle, and every one must end in exactly one error prompt
// carrying the error text and the caption from the text lookup.
TEST_F(SupportBundleTest, FallsBackToTheErrorBox) {
    FakeMailModule module;
    module.userSends = false;
    FakeMailModule noPacking;
    noPacking.packs = false;
    FakeMailModule unused;
    testing_support::TempDir noLogs;
    // A file in the log folder's way: the logs went into the program folder,
    // where the bundle does not look.
    testing_support::TempDir blocked;
    std::ofstream(blocked / "update.log") << "in the way";
    std::ofstream(blocked / "update_12312008.log") << "INFO  (12/31/08 23:59:59) - x\n";
    struct Case {
        const char* what;
        MailModule* module;
        std::string station;
        fs::path program;
    };
    // The cases are: no module, an empty station kind, the MRQ kind whose address the registry
    // lacks, a program folder without logs, a blocked log folder, a module whose packing fails,
    // and a user who declines to send.
    const Case cases[] = {
        {"no module", nullptr, "NRD", m_folder.Path()},
        {"no station", &unused, "", m_folder.Path()},
        {"no address", &unused, "MRQ", m_folder.Path()},
        {"no logs", &unused, "NRD", noLogs.Path()},
        {"log folder blocked", &unused, "NRD", blocked.Path()},
        {"no cabinet", &noPacking, "NRD", m_folder.Path()},
        {"not sent", &module, "NRD", m_folder.Path()},
    };
    for (const Case& c : cases) {
        testing_support::ScriptedPrompter prompter;
        // One scripted OK answer for the single prompt each case is expected to show.
        prompter.Answer(IDOK);
        SendUpdateLogs(
            "E006: the file could not be got", c.station,
            [](int id) { return id == kMsgCaption ? std::string("FX Relaypatcher") : std::string(); },
            c.module, m_registry, c.program, prompter);
        ASSERT_EQ(prompter.Prompts().size(), 1u) << c.what;
        EXPECT_EQ(prompter.Prompts()[0].text, "E006: the file could not be got") << c.what;
        EXPECT_EQ(prompter.Prompts()[0].caption, "FX Relaypatcher") << c.what;
        EXPECT_EQ(prompter.Prompts()[0].icon, plat::PromptIcon::Error) << c.what;
    }
    // Every case using unused stops before a recipient is chosen or anything is packed.
    EXPECT_FALSE(unused.sent.recipient.size());
    EXPECT_TRUE(unused.packed.empty());
    // The fixture folder holds only empty files, and the test expects no mail module to load from
    // it.
    EXPECT_EQ(LoadMailModule(m_folder.Path()), nullptr);
}

}  // namespace
}  // namespace plyxupdater
