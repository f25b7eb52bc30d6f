/*
 * Tests FindBrokerUpdater against a runtime laid out as its installer would leave it. The registry
 * entries name the runtime's program and core library in a test folder, and batch files in that
 * folder hold the START line that names the updater. The fixture writes these pieces. Each test
 * checks either the folder and arguments found, or that nothing is found when a piece is missing
 * or malformed. The last test checks the notice text with and without the administrator note.
 */
#include "app/login/BrokerUpdater.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/Registry.h"
#include "testing/TestEnvironment.h"

namespace {

// The runtime as its installer leaves it: its registry entries naming its
// core library in a folder, and that folder's batch files.
class BrokerUpdaterTest : public ::testing::Test {
protected:
    // Created at once so that WriteBatch can write into it.
    BrokerUpdaterTest() : m_folder(m_environment.Root() / "orvanta") {
        std::filesystem::create_directories(m_folder);
    }

    // Both file entries carry the data 4.1. Leaving out Version is enough to make
    // FindBrokerUpdater find nothing.
    void Register(const std::string& coreFileName, bool withVersion = true) const {
        if (withVersion) {
            m_registry.SetString(plat::RegistryRoot::LocalMachine, kBrokerRuntimeKey, "Version", "4.1");
        }
        m_registry.SetString(plat::RegistryRoot::LocalMachine, kBrokerRuntimeFilesKey,
                             (m_folder / "Orvanta.exe").string(), "4.1");
        m_registry.SetString(plat::RegistryRoot::LocalMachine, kBrokerRuntimeFilesKey,
                             (m_folder / coreFileName).string(), "4.1");
    }
    void WriteBatch(const std::string& name, const std::string& text) const {
        std::ofstream(m_folder / name, std::ios::binary) << text;
    }
    // An empty list stands for no updater found, so each test compares in one line.
    std::vector<std::string> Arguments() const {
        const std::optional<BrokerUpdaterStart> found = FindBrokerUpdater(m_registry);
        return found ? found->arguments : std::vector<std::string>{};
    }
    std::string Updater(const std::string& name) const { return (m_folder / name).string(); }

    // Declared before m_folder so that its root exists when the constructor builds the folder
    // path.
    testing_support::TestEnvironment m_environment;
    const plat::Registry m_registry;
    const std::filesystem::path m_folder;
};

TEST_F(BrokerUpdaterTest, TheUpdaterLineNamesTheProgramInTheRuntimesFolderAndItsParameters) {
    Register("tarnex.dll");  // the name is compared upper-cased
    WriteBatch("RunOrvanta.bat", "@echo off\r\nSTART PlyxUpdater /silent \"C:\\Program Files\\x\" -y\r\n");
    const std::optional<BrokerUpdaterStart> found = FindBrokerUpdater(m_registry);
    ASSERT_TRUE(found);
    // The folder comes back with a trailing separator, as m_folder / "" produces.
    EXPECT_EQ(found->folder.string(), (m_folder / "").string());
    // The program's name is joined to the folder. The quoted argument loses its quotes but keeps
    // its blank.
    EXPECT_EQ(found->arguments,
              (std::vector<std::string>{Updater("PlyxUpdater"), "/silent", "C:\\Program Files\\x", "-y"}));
}

TEST_F(BrokerUpdaterTest, TheRuntimesOwnBatchFileComesFirst) {
    Register("TARNEX.DLL");
    // Both files name the updater; the one whose name ends in RE wins, so its argument re is
    // returned.
    WriteBatch("RunOrvanta.bat", "start plyxupdater plain\n");
    WriteBatch("RunOrvantaRE.bat", "start plyxupdater re\n");
    EXPECT_EQ(Arguments(), (std::vector<std::string>{Updater("plyxupdater"), "re"}));
}

// What finds no updater: each missing piece, a line without the blank after
// the program's name, and a line beyond the reading's end.
TEST_F(BrokerUpdaterTest, AMissingPieceStartsNothing) {
    EXPECT_FALSE(FindBrokerUpdater(m_registry)) << "no runtime";

    Register("Tarnex.dll", false);
    WriteBatch("RunOrvanta.bat", "START PLYXUPDATER x\n");
    EXPECT_FALSE(FindBrokerUpdater(m_registry)) << "no version";

    Register("Tarnex.dll");
    std::filesystem::remove(m_folder / "RunOrvanta.bat");
    EXPECT_FALSE(FindBrokerUpdater(m_registry)) << "no batch file";

    // The first line ends at the updater's name with no blank after it, and the second starts
    // another program, so neither counts.
    WriteBatch("RunOrvanta.bat", "START PLYXUPDATER\nSTART OTHER x\n");
    EXPECT_FALSE(FindBrokerUpdater(m_registry)) << "no updater line";

    // A first line of 304 characters stops the reading, so the valid line after it is never
    // reached.
    WriteBatch("RunOrvanta.bat", "rem " + std::string(300, 'x') + "\nSTART PLYXUPDATER x\n");
    EXPECT_FALSE(FindBrokerUpdater(m_registry)) << "a line too long ends the reading";
}

TEST_F(BrokerUpdaterTest, ACoreLibraryOfAnotherNameIsNoRuntime) {
    // The core library's name must match apart from case, so an added suffix fails.
    Register("Tarnex.dll.old");
    WriteBatch("RunOrvanta.bat", "START PLYXUPDATER x\n");
    EXPECT_FALSE(FindBrokerUpdater(m_registry));
}

TEST_F(BrokerUpdaterTest, TheNoticeAsksAUserWhoIsNoAdministratorToAllowIt) {
    const std::string notice = BrokerUpdaterNotice(true);
    EXPECT_EQ(
        notice,
        "A NEW update of PLYX's PLYXOrvanta is now available.\nPLYX's automatic update utility will now "
        "begin.\n    1. The update will close Kovalis; do not interrupt.\n    2. You will need to re-start "
        "once again after the update.\n");
    // Passing false appends the administrator note to the same text.
    EXPECT_EQ(
        BrokerUpdaterNotice(false),
        notice +
            "\nNOTE: This utility requires administrative privileges to run properly.\nYou may be prompted "
            "for your administrator credentials.\nPlease \"allow\" and provide proper credentials as "
            "requested.\n");
}

}  // namespace
