#include "updates/gui/RuntimeDownloadDialog.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QProgressBar>
#include <QTest>
#include <fstream>
#include <iterator>
#include <string>

#include "testing/UpdateHostStandIn.h"
#include "platform/Registry.h"
#include "platform/gui/tests/BuiltDialog.h"
#include "platform/gui/tests/ModalDriver.h"
#include "testing/ScopedServices.h"
#include "testing/TempDir.h"
#include "testing/TestEnvironment.h"

namespace {

using Listing = updates_testing::UpdateHostStandIn::Listing;
using Dialog = app::DLG_MissingPLYXRuntime;

// Each status is {bytes so far, total bytes, status code}. Codes 4, 5 and 10 show a size text:
// 12288 of 32768 is 37.5%, shown truncated as 37%, and 12288/1024 gives 12.000 Kb. A percentage
// below ten is padded to two places, as " 0%" shows. When the bytes equal the total, or the total
// is 0, only the byte count in Kb is shown. Codes 2 and 11 have their own words, and any other
// code reads as Working; all three have an empty size text.
TEST(RuntimeStatusTexts, SizesAndWordsByStatusCode) {
    const struct {
        app::RuntimeDownloadStatus status;
        const char* word;
        const char* size;
    } cases[] = {
        {{12288, 32768, 5}, "Downloading", "37% (12.000 of 32.000 Kb)"},
        {{0, 32768, 4}, "Downloading", " 0% (0.000 of 32.000 Kb)"},
        {{32768, 32768, 5}, "Downloading", "32.000 Kb"},
        {{2048, 4096, 10}, "Using cached copy.", "50% (2.000 of 4.000 Kb)"},
        {{2048, 0, 5}, "Downloading", "2.000 Kb"},  // no size known: no percentage of nothing
        {{0, 0, 2}, "Connecting", ""},
        {{5, 9, 11}, "Sending request", ""},
        {{5, 9, 42}, "Working", ""},
    };
    for (const auto& c : cases) {
        const app::RuntimeStatusTexts texts = app::StatusTexts(c.status);
        // The status code is streamed into the failure message so that a failing row can be told
        // apart from the others.
        EXPECT_EQ(texts.status, c.word) << c.status.statusCode;
        EXPECT_EQ(texts.size, c.size) << c.status.statusCode;
    }
}

// If the file cannot be opened, the stream iterator ends at once, so the result is an empty string
// rather than an error.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class RuntimeDownloadDialogTest : public ::testing::Test {
protected:
    // TMPDIR is set in the constructor body, after every member exists, so each later Run
    // downloads into m_temp, and the IsEmptyFolder checks on it show that the download was
    // removed.
    RuntimeDownloadDialogTest() { m_environment.Set("TMPDIR", m_temp.Path().string()); }

    // The broker runtime updater's stand-in: takes the install switch and
    // keeps a copy of the script it was given, as it finds it while it runs;
    // then ends as told.
    void InstallUpdaterStub(const std::string& ending = "exit 0") {
        // If the first argument is not /install, the script exits 9 before copying, so a wrong
        // call shows up as a missing Installed() file. The copy's target path is fixed into the
        // script text when it is written.
        const std::filesystem::path program = m_programFolder / "plyxupdater";
        std::ofstream(program) << "#!/bin/sh\n[ \"$1\" = /install ] || exit 9\ncp \"$2\" '"
                               << Installed().string() << "'\n"
                               << ending << "\n";
        // owner_all gives the owner read, write and execute; without the execute bit the script
        // could not be run as a program.
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    }
    std::filesystem::path Installed() const { return m_programFolder / "installed.bin"; }

    // Runs the dialog, pressing OK as soon as it shows, then whatever follows.
    int Run(std::function<void(Dialog&)> after = {}, const std::filesystem::path& programFolder = {}) {
        // An empty programFolder means the fixture's own folder, where InstallUpdaterStub puts the
        // stub; a test passes another folder to use a real updater instead.
        Dialog dialog(m_host.Settings(), programFolder.empty() ? m_programFolder.Path() : programFolder);
        // The callback checks the starting texts and hidden progress bar, presses OK, and expects
        // OK to be disabled and the progress bar shown before handing over to the test's own
        // steps.
        gui_testing::ModalDriver<QDialog> driver([&after](QDialog& shown) {
            auto& runtime = dynamic_cast<Dialog&>(shown);
            EXPECT_EQ(runtime.windowTitle().toStdString(), "Update PLYX Runtime");
            EXPECT_EQ(runtime.GetDlgItemText(app::IDC_RUNTIME_STATUS),
                      "The latest PLYX Orvanta runtime is not installed.");
            EXPECT_FALSE(runtime.GetDlgItem(app::IDC_RUNTIME_PROGRESS)->isVisible());
            gui_testing::Click(runtime.Item<QAbstractButton>(IDOK));
            EXPECT_FALSE(runtime.GetDlgItem(IDOK)->isEnabled());
            EXPECT_TRUE(runtime.GetDlgItem(app::IDC_RUNTIME_PROGRESS)->isVisible());
            if (after) {
                after(runtime);
            }
        });
        // DoModal blocks until the dialog closes, and the driver acts during that call, which is
        // why it is built first.
        return dialog.DoModal();
    }

    // Its Root() gives a folder for test files, and Set changes environment variables for the code
    // under test.
    testing_support::TestEnvironment m_environment;
    // Supplies the Prompter, whose recorded prompts and queued answers the tests check.
    testing_support::ScopedServices m_services;
    testing_support::TempDir m_temp;
    testing_support::TempDir m_programFolder;
    // Serves published files with their digests; Settings() tells the dialog where to fetch from.
    updates_testing::UpdateHostStandIn m_host;
};

TEST_F(RuntimeDownloadDialogTest, TheUpdaterRunsOnTheInstallerOnlyAfterAGoodDigest) {
    const std::string installer = "runtime installer " + std::string(80000, 'i');
    // A Publish without a listing argument gives a digest the dialog accepts, as this test's
    // successful install shows.
    m_host.Publish(Dialog::kInstallerPath, installer);
    InstallUpdaterStub();
    EXPECT_EQ(Run(), IDCANCEL) << "the dialog always ends with Cancel";
    EXPECT_EQ(ReadAll(Installed()), installer)
        << "the updater got the verified file, still there while it ran";
    // A successful install raises no message box at all.
    EXPECT_TRUE(m_services.Prompter().Prompts().empty());
    EXPECT_TRUE(updates_testing::IsEmptyFolder(m_temp.Path())) << "the download goes with the dialog";
}

TEST_F(RuntimeDownloadDialogTest, AnUpdaterThatFailsIsSaid) {
    const struct {
        const char* ending;
        const char* said;
    } cases[] = {{"exit 2", "plyxupdater ended with exit code 2"},
                 {"kill -KILL $$", "plyxupdater was ended by signal 9"}};
    // The fixture is reused for both endings, so the stub is rewritten and the file republished
    // each time. The prompt count is compared with the count before this run, not with zero.
    for (const auto& c : cases) {
        m_host.Publish(Dialog::kInstallerPath, "an install script");
        InstallUpdaterStub(c.ending);
        // An answer is queued so that the failure message box returns at once instead of waiting
        // modally.
        m_services.Prompter().Answer(IDOK);
        const std::size_t before = m_services.Prompter().Prompts().size();
        EXPECT_EQ(Run(), IDCANCEL);
        EXPECT_EQ(ReadAll(Installed()), "an install script") << "the updater ran on the verified file";
        ASSERT_EQ(m_services.Prompter().Prompts().size(), before + 1);
        const std::string& text = m_services.Prompter().Prompts().back().text;
        // The text is checked in two parts: a fixed lead-in, then the ending. This is how kill
        // -KILL on the script's own shell comes to read as signal 9.
        EXPECT_NE(text.find("The broker runtime was not installed: "), std::string::npos) << text;
        EXPECT_NE(text.find(c.said), std::string::npos) << text;
        EXPECT_TRUE(updates_testing::IsEmptyFolder(m_temp.Path()));
    }
}

// The program's own updater, built beside KOV_Live: the dialog hands the
// verified download to it as its install script, and it records the runtime
// the script describes.
TEST_F(RuntimeDownloadDialogTest, TheUpdaterBuiltBesideTheProgramInstallsTheRuntimeFromTheDownload) {
    // The updater's windows keep their runtime files where the desktop says.
    const std::filesystem::path desktopRuntime = m_environment.Root() / "desktop-runtime";
    // Qt expects the folder named by XDG_RUNTIME_DIR to exist with owner-only permissions, so it
    // is made and restricted before being named.
    std::filesystem::create_directory(desktopRuntime);
    std::filesystem::permissions(desktopRuntime, std::filesystem::perms::owner_all);
    m_environment.Set("XDG_RUNTIME_DIR", desktopRuntime.string());
    const std::filesystem::path runtime = m_environment.Root() / "Orvanta";
    std::filesystem::create_directories(runtime);
    std::ofstream(runtime / "runtime.dll") << "the runtime";
    // In the published install script, %SYSKEY% and %COMPDIR% are replaced by the system key and
    // the component's install folder. The registry checks below show this: the version lands under
    // the key plus \System, and each file's version lands under System\Files, named by its full
    // path joined with a backslash.
    const std::string key = "HKCU Software\\Stelmar\\Orvanta";
    m_host.Publish(
        Dialog::kInstallerPath,
        "<system name='Orvanta' key='" + key +
            "'><component name='System' version='01.04.081109' key='%SYSKEY%\\System' installfolder='" +
            runtime.string() +
            "'><files><file name='runtime.dll' folder='%COMPDIR%' version='01.04.081109'/></files>"
            "</component></system>");
    // KOV_PROGRAM_FOLDER names the folder of the real built program, so the real updater runs here
    // instead of the stub.
    EXPECT_EQ(Run({}, KOV_PROGRAM_FOLDER), IDCANCEL);
    EXPECT_TRUE(m_services.Prompter().Prompts().empty()) << m_services.Prompter().Prompts().front().text;
    plat::Registry registry;
    EXPECT_EQ(registry.QueryString(plat::RegistryRoot::CurrentUser, "Software\\Stelmar\\Orvanta\\System",
                                   "Version"),
              "01.04.081109");
    EXPECT_EQ(
        registry.QueryString(plat::RegistryRoot::CurrentUser, "Software\\Stelmar\\Orvanta\\System\\Files",
                             runtime.string() + "\\runtime.dll"),
        "01.04.081109");
    EXPECT_TRUE(updates_testing::IsEmptyFolder(m_temp.Path()));
}

// Whether the digest is wrong or missing, the dialog must refuse before running the stub, so
// Installed() must never appear.
TEST_F(RuntimeDownloadDialogTest, AFileThatFailsItsCheckRunsNothingAndIsSaid) {
    InstallUpdaterStub();
    const struct {
        Listing listing;
        const char* said;
    } cases[] = {{Listing::Wrong, "does not match its published digest"},
                 {Listing::Missing, "No digest is published"}};
    for (const auto& c : cases) {
        m_host.Publish(Dialog::kInstallerPath, "an installer", c.listing);
        m_services.Prompter().Answer(IDOK);
        EXPECT_EQ(Run(), IDCANCEL);
        ASSERT_FALSE(m_services.Prompter().Prompts().empty());
        EXPECT_NE(m_services.Prompter().Prompts().back().text.find(c.said), std::string::npos)
            << m_services.Prompter().Prompts().back().text;
        EXPECT_FALSE(std::filesystem::exists(Installed()));
        EXPECT_TRUE(updates_testing::IsEmptyFolder(m_temp.Path()));
    }
}

TEST_F(RuntimeDownloadDialogTest, AMissingUpdaterIsSaidPlainly) {
    // No stub is installed, so the program folder is empty. The only prompt is the missing-updater
    // message, and the download is still removed.
    m_host.Publish(Dialog::kInstallerPath, "an installer");
    m_services.Prompter().Answer(IDOK);
    EXPECT_EQ(Run(), IDCANCEL);
    ASSERT_EQ(m_services.Prompter().Prompts().size(), 1u);
    EXPECT_NE(m_services.Prompter().Prompts()[0].text.find("plyxupdater is not installed"),
              std::string::npos);
    EXPECT_TRUE(updates_testing::IsEmptyFolder(m_temp.Path()));
}

TEST_F(RuntimeDownloadDialogTest, CancelMidwayStopsTheDownloadAndClosesWithoutRunningAnything) {
    // The host sends the first kilobyte and then holds the transfer, so the dialog is caught
    // midway in a known state.
    m_host.PublishStalling(Dialog::kInstallerPath);
    InstallUpdaterStub();
    const int result = Run([](Dialog& dialog) {
        // The first kilobyte arrives, then the server holds the transfer.
        const bool moving = QTest::qWaitFor(
            [&] { return dialog.GetDlgItemText(app::IDC_RUNTIME_SIZE) == " 1% (1.000 of 97.656 Kb)"; },
            static_cast<int>(testing_support::kEventBound.count()));
        EXPECT_TRUE(moving) << dialog.GetDlgItemText(app::IDC_RUNTIME_SIZE);
        EXPECT_EQ(dialog.GetDlgItemText(app::IDC_RUNTIME_STATUS), "Downloading");
        // The progress bar counts bytes, not percent: its maximum is the total of 100000 and its
        // value is the 1024 bytes received.
        EXPECT_EQ(dialog.Item<QProgressBar>(app::IDC_RUNTIME_PROGRESS).maximum(), 100000);
        EXPECT_EQ(dialog.Item<QProgressBar>(app::IDC_RUNTIME_PROGRESS).value(), 1024);
        // Pressing Cancel first turns the button into a disabled Canceling state; the dialog
        // closes later, and DoModal then returns IDCANCEL.
        gui_testing::Click(dialog.Item<QAbstractButton>(IDCANCEL));
        EXPECT_EQ(dialog.GetDlgItemText(IDCANCEL), "Canceling");
        EXPECT_FALSE(dialog.GetDlgItem(IDCANCEL)->isEnabled());
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_FALSE(std::filesystem::exists(Installed()));
    EXPECT_TRUE(m_services.Prompter().Prompts().empty()) << "a cancel is no failure to report";
    EXPECT_TRUE(updates_testing::IsEmptyFolder(m_temp.Path()));
}

}  // namespace
