// The steps of start-up that stand apart from the windows: the broker proxy
// defaults of the register switch, the desktop entry and MIME type, the
// licence's acceptance.
#include <gtest/gtest.h>

#include <QApplication>
#include <QRadioButton>
#include <QTimer>
#include <chrono>
#include <fstream>
#include <sstream>

#include "app/DLG_EULA.h"
#include "app/DesktopIntegration.h"
#include "app/ProxyDefaults.h"
#include "platform/Registry.h"
#include "testing/Autostart.h"
#include "testing/Eventually.h"
#include "testing/ScopedServices.h"
#include "testing/TestEnvironment.h"

namespace {

using namespace std::chrono_literals;
using plat::RegistryRoot;
using testing_support::Eventually;

// This key's presence stands for an installed broker runtime, and WriteBrokerProxyDefaults writes
// nothing without it.
constexpr const char* kRuntimeKey = "SOFTWARE\\Stelmar\\PLYXOrvanta";
constexpr const char* kProxyKey = "SOFTWARE\\Stelmar\\ProxyServer";

// Reads the whole file into a string. A file that cannot be opened gives an empty string, so the
// find checks below then fail.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class StartupStepsTest : public ::testing::Test {
protected:
    // Declared first so it is built before m_registry, which lives in its folders, and destroyed
    // after it.
    testing_support::TestEnvironment m_environment;
    testing_support::ScopedServices m_services;
    plat::Registry m_registry;  // in the folders of the test environment
};

TEST_F(StartupStepsTest, TheRegisterSwitchWritesTheSevenProxyDefaultsOnceAndOnlyForAnAdministrator) {
    // The runtime check comes before the administrator check: even with administrator rights,
    // nothing is written until the runtime key exists.
    EXPECT_FALSE(app::WriteBrokerProxyDefaults(m_registry, true)) << "no broker runtime installed";
    m_registry.CreateKey(RegistryRoot::LocalMachine, kRuntimeKey);
    // With the runtime present but no administrator rights, the call returns false and the proxy
    // key is not even created.
    EXPECT_FALSE(app::WriteBrokerProxyDefaults(m_registry, false));
    EXPECT_FALSE(m_registry.KeyExists(RegistryRoot::LocalMachine, kProxyKey));

    ASSERT_TRUE(app::WriteBrokerProxyDefaults(m_registry, true));
    const std::vector<plat::RegistryValue> values =
        m_registry.EnumValues(RegistryRoot::LocalMachine, kProxyKey);
    ASSERT_EQ(values.size(), 7u);
    EXPECT_EQ(m_registry.QueryString(RegistryRoot::LocalMachine, kProxyKey, "HostsPath"), "Hosts.jsp");
    EXPECT_EQ(m_registry.QueryDword(RegistryRoot::LocalMachine, kProxyKey, "TCPTimeOut"), 180000u);
    EXPECT_EQ(m_registry.QueryDword(RegistryRoot::LocalMachine, kProxyKey, "ConnectAsync"), 1u);
    EXPECT_EQ(m_registry.QueryString(RegistryRoot::LocalMachine, kProxyKey, "ProxyAddress"), "");
    EXPECT_EQ(m_registry.QueryDword(RegistryRoot::LocalMachine, kProxyKey, "ProxyPort"), 0u);
    EXPECT_EQ(m_registry.QueryString(RegistryRoot::LocalMachine, kProxyKey, "ProxyPwd"), "");
    EXPECT_EQ(m_registry.QueryString(RegistryRoot::LocalMachine, kProxyKey, "ProxyUser"), "");

    // Changes a value first, so the test can tell whether the second call rewrote the key.
    m_registry.SetDword(RegistryRoot::LocalMachine, kProxyKey, "TCPTimeOut", 5);
    EXPECT_FALSE(app::WriteBrokerProxyDefaults(m_registry, true)) << "an existing key is left as it is";
    EXPECT_EQ(m_registry.QueryDword(RegistryRoot::LocalMachine, kProxyKey, "TCPTimeOut"), 5u);
}

TEST_F(StartupStepsTest, TheDesktopEntryAndMimeTypeAreWrittenOnceAndFollowTheProgram) {
    const std::filesystem::path dataHome = m_environment.DataHome();
    // The program path holds a space and a dollar sign, and the Exec line must quote it so that it
    // parses back as one argument.
    ASSERT_TRUE(app::InstallDesktopFiles(dataHome, "/opt/kov $dir/KOV_Live"));
    const app::DesktopFiles files = app::DesktopFilesIn(dataHome);
    EXPECT_EQ(files.desktopEntry, dataHome / "applications" / "kovalis-live.desktop");
    const std::string entry = ReadFile(files.desktopEntry);
    EXPECT_EQ(testing_support::ReadDesktopExec(testing_support::DesktopExecOf(files.desktopEntry)),
              (std::vector<std::string>{"/opt/kov $dir/KOV_Live", "/dde", "%f"}))
        << entry;
    EXPECT_NE(entry.find("MimeType=application/x-kovalis-workspace;\n"), std::string::npos);
    const std::string mime = ReadFile(files.mimePackage);
    EXPECT_NE(mime.find("<glob pattern=\"*.kovlv\"/>"), std::string::npos) << mime;
    EXPECT_NE(mime.find("type=\"application/x-kovalis-workspace\""), std::string::npos);

    // Returns false when the files already match what would be written, and true when it writes
    // them, as for a moved program.
    EXPECT_FALSE(app::InstallDesktopFiles(dataHome, "/opt/kov $dir/KOV_Live")) << "nothing changed";
    EXPECT_TRUE(app::InstallDesktopFiles(dataHome, "/usr/bin/KOV_Live"));
    EXPECT_NE(ReadFile(files.desktopEntry).find("Exec=\"/usr/bin/KOV_Live\" /dde %f"), std::string::npos);
}

// Answers the licence dialog that is about to show: the choice, then OK.
void AnswerLicence(int choice) {
    QTimer::singleShot(0, [choice] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* dialog = dynamic_cast<DLG_EULA*>(window);
            if (dialog && dialog->isVisible()) {
                if (choice != 0) {
                    dialog->Item<QRadioButton>(choice).click();
                }
                dialog->SendCommand(IDC_EULA_OK);
            }
        }
    });
}

TEST_F(StartupStepsTest, TheLicenceCountsAsAcceptedOnlyAfterTheUserChoseIAccept) {
    EXPECT_FALSE(DLG_EULA::WasAccepted());
    {
        DLG_EULA dialog(false);
        AnswerLicence(0);
        // Pressing OK with the default selection still ends in IDCANCEL.
        EXPECT_EQ(dialog.DoModal(), IDCANCEL) << "\"I don't accept\" is chosen at first";
    }
    {
        DLG_EULA dialog(false);
        AnswerLicence(IDC_EULA_ACCEPT);
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_TRUE(dialog.Accepted());
    }
    // A dialog's acceptance is kept only on that dialog; the stored flag changes only through
    // RememberAcceptance.
    EXPECT_FALSE(DLG_EULA::WasAccepted()) << "start-up remembers it, not the dialog";
    ASSERT_TRUE(DLG_EULA::RememberAcceptance());
    EXPECT_TRUE(DLG_EULA::WasAccepted());
    {
        // Built in view-only form, where OK closes it with IDOK whatever is selected.
        DLG_EULA dialog(true);
        AnswerLicence(0);
        EXPECT_EQ(dialog.DoModal(), IDOK) << "the view-only form just closes";
    }
}

}  // namespace
