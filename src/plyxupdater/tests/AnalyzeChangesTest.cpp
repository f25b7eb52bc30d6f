/*
 * Tests AnalyzeChanges of the update engine. Each case serves a descriptor from an in-memory map,
 * writes an installed state into the fixture's registry, downloads and analyses, then reads what
 * was recorded under the Update key. Analyze drops the previous engine first and logs every
 * requested name, so a case can run it more than once and can check which names were fetched.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "plyxupdater/DescriptorModel.h"
#include "plyxupdater/UpdaterMessages.h"
#include "plyxupdater/tests/EngineFixture.h"

namespace plyx {
namespace {

namespace fs = std::filesystem;

class AnalyzeChangesTest : public EngineFixture {
protected:
    static constexpr const char* kUpdate = "HKCU Software\\Stelmar\\ZNRD2\\Update";

    // The download host's files.
    void Serve(const std::string& name, const std::string& text) { m_server[name] = text; }

    // Returns the download result when it is not kResultDone, so AnalyzeChanges runs only on
    // descriptors that came through.
    int Analyze(const std::string& components) {
        Serve("SLM/UpdaterDescriptor.xml",
              "<system name='NRD' key='" + std::string(kSystemKey) + "'>" + components + "</system>");
        m_engine.reset();
        // An unknown name answers false, which the engine sees as a document that is not
        // available.
        Engine().SetServerFetch([this](const std::string& name, std::string& text) {
            m_requests.push_back(name);
            const auto found = m_server.find(name);
            if (found == m_server.end()) {
                return false;
            }
            text = found->second;
            return true;
        });
        const int downloaded = Engine().DownloadDescriptors();
        return downloaded != kResultDone ? downloaded : Engine().AnalyzeChanges();
    }

    // Builds a component 'Core' under the system key, fetched from serverfolder core and installed
    // in Inst(); files and actions are placed as given.
    std::string Core(const std::string& version, const std::string& files, const std::string& actions = {}) {
        return "<component name='Core' version='" + version +
               "' key='%SYSKEY%\\Core' serverfolder='core' "
               "installfolder='" +
               Inst() + "'><files>" + files + "</files><actions>" + actions + "</actions></component>";
    }

    // Writes the installed state: a Core key with its version and path, and an empty Files list,
    // so no file counts as recorded.
    void Installed(const std::string& version) {
        RegistryKey key(m_registry);
        key.CreateKeyByPath(std::string(kSystemKey) + "\\Core");
        key.SetStringValue("Version", version);
        key.SetStringValue("InstallPath", Inst());
        key.CreateKeyByPath(std::string(kSystemKey) + "\\Core\\Files");
    }

    std::string Entry(const std::string& name, const std::string& value) {
        return Value(std::string(kUpdate) + "\\Core\\Files\\" + name, value);
    }
    // 999 marks a missing value, since no case writes that number.
    std::uint32_t EntryNumber(const std::string& name, const std::string& value) {
        RegistryKey key(m_registry);
        key.OpenKeyByPath(std::string(kUpdate) + "\\Core\\Files\\" + name);
        return key.QueryDWORDValue(value, 999);
    }

    std::map<std::string, std::string> m_server;
    std::vector<std::string> m_requests;
};

// a.so is an archive with size, CRC and version 1.1; b.so has no CRC and version 1.0.
constexpr const char* kTwoFiles =
    "<file name='a.so' folder='%COMPDIR%' version='1.1.000000' servername='a.cab' size='10' crc='FF' "
    "archive='true'/>"
    "<file name='b.so' folder='%COMPDIR%' version='1.0.000000' servername='b.so' size='20'/>";

// The installed version and both recorded file versions match the server, so nothing is written.
// The progress still ends at its high mark of 2.
TEST_F(AnalyzeChangesTest, NothingToDoWritesNothing) {
    Installed("1.1.000000");
    RegistryKey files(m_registry);
    files.OpenKeyByPath(std::string(kSystemKey) + "\\Core\\Files");
    files.SetStringValue(Inst() + "\\a.so", "1.1.000000");
    files.SetStringValue(Inst() + "\\b.so", "1.0.000000");
    EXPECT_EQ(Analyze(Core("1.1.000000", kTwoFiles)), kResultNothingToUpdate);
    EXPECT_FALSE(KeyExists(kUpdate));
    EXPECT_EQ(Engine().SubPosition(), 2);
    EXPECT_EQ(Engine().SubHigh(), 2);
}

TEST_F(AnalyzeChangesTest, RecordsFilesAndActionsOfAnUpdate) {
    Installed("1.0.000000");
    const int result =
        Analyze(Core("1.1.000000", kTwoFiles,
                     "<version version='1.0.000000'><deletefile filename='%COMPDIR%\\x'/></version>"
                     "<version version='1.1.000000'><deletefile filename='%COMPDIR%\\old.so'/>"
                     "<rebuildiconcache/></version>"));
    ASSERT_EQ(result, kResultDone) << Engine().ErrorText();
    const std::string core = std::string(kUpdate) + "\\Core";
    EXPECT_EQ(Value(core, "Version"), "1.1.000000");
    EXPECT_EQ(Value(core, "InstallPath"), Inst());
    EXPECT_EQ(Entry("File.001", "LocalPath"), Inst() + "\\a.so");
    // The remote path joins the server folder and the servername, giving core/a.cab.
    EXPECT_EQ(Entry("File.001", "RemotePath"), "core/a.cab");
    EXPECT_EQ(EntryNumber("File.001", "Status"), 1u);
    EXPECT_EQ(EntryNumber("File.001", "Size"), 10u);
    EXPECT_EQ(EntryNumber("File.001", "CRC"), 0xFFu);
    EXPECT_EQ(EntryNumber("File.001", "Archive"), 1u);
    EXPECT_EQ(Entry("File.002", "LocalPath"), Inst() + "\\b.so");
    EXPECT_EQ(EntryNumber("File.002", "CRC"), 999u);  // none declared
    EXPECT_EQ(Value(core + "\\Actions\\Action.001", "Type"), "deletefile");
    EXPECT_EQ(Value(core + "\\Actions\\Action.001", "Filename"), Inst() + "\\old.so");
    EXPECT_EQ(Value(core + "\\Actions\\Action.002", "Type"), "rebuildiconcache");
    EXPECT_FALSE(KeyExists(core + "\\Actions\\Action.003"));
    RegistryKey update(m_registry);
    update.OpenKeyByPath(kUpdate);
    EXPECT_EQ(update.QueryDWORDValue("Mode", 0), 1u);
}

TEST_F(AnalyzeChangesTest, ExistingEntriesKeepTheirStateAndNumbersGrow) {
    Installed("1.0.000000");
    const std::string files = std::string(kUpdate) + "\\Core\\Files";
    RegistryKey entry(m_registry);
    entry.CreateKeyByPath(std::string(kUpdate) + "\\Core");
    entry.SetStringValue("Version", "1.1.000000");
    entry.CreateKeyByPath(files + "\\File.001");
    // Matched to a.so despite the different case, so the entry keeps its Status 2 and Size 77
    // instead of being rewritten.
    entry.SetStringValue("LocalPath", Inst() + "\\A.SO");  // the same file in another case
    entry.SetDWORDValue("Status", 2);
    entry.SetDWORDValue("Size", 77);
    entry.CreateKeyByPath(files + "\\File.003");
    entry.SetStringValue("LocalPath", Inst() + "\\other.so");
    entry.CreateKeyByPath(std::string(kUpdate) + "\\Core\\Actions");
    ASSERT_EQ(
        Analyze(Core("1.1.000000", kTwoFiles, "<version version='1.1.000000'><rebuildiconcache/></version>")),
        kResultDone);
    EXPECT_EQ(EntryNumber("File.001", "Status"), 2u);
    EXPECT_EQ(EntryNumber("File.001", "Size"), 77u);
    // New numbers start after the highest one, 003, so b.so takes File.004 and the gap at 002
    // stays.
    EXPECT_EQ(Entry("File.004", "LocalPath"), Inst() + "\\b.so");
    // An Actions key that is already present means the actions are not recorded again.
    EXPECT_FALSE(KeyExists(std::string(kUpdate) + "\\Core\\Actions\\Action.001"));  // recorded before
}

TEST_F(AnalyzeChangesTest, AChangedServerVersionDropsThePreviousUpdate) {
    Installed("1.0.000000");
    fs::path temp;
    ASSERT_TRUE(CUtil::createTempFolder(m_dir / "inst", temp));
    Write(temp / "half.cab", "x");
    RegistryKey old(m_registry);
    old.CreateKeyByPath(std::string(kUpdate) + "\\Core");
    // The stored server version 1.05 differs from the served 1.1. So the old temp folder, its
    // entries and TempFolder are dropped, and the list is built anew.
    old.SetStringValue("Version", "1.05.000000");
    old.SetStringValue("TempFolder", temp.string());
    old.CreateKeyByPath(std::string(kUpdate) + "\\Core\\Files\\File.007");
    old.SetStringValue("LocalPath", Inst() + "\\gone.so");
    ASSERT_EQ(Analyze(Core("1.1.000000", kTwoFiles)), kResultDone);
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_FALSE(KeyExists(std::string(kUpdate) + "\\Core\\Files\\File.007"));
    EXPECT_EQ(Entry("File.001", "LocalPath"), Inst() + "\\a.so");
    EXPECT_EQ(Value(std::string(kUpdate) + "\\Core", "TempFolder"), "<none>");
}

TEST_F(AnalyzeChangesTest, GroupModeTakesOnlyItsGroup) {
    Installed("1.0.000000");
    m_settings.mode = kModeInstallGroup;
    m_settings.installGroup = "pro";
    // Only the 'pro' file and action are taken. The pro action is recorded even though its version
    // 0.1 is below the installed 1.0, and the chosen group is stored as Group.
    ASSERT_EQ(
        Analyze(Core("1.0.000000",
                     "<file name='p.so' folder='%COMPDIR%' version='1.0.000000' groupid='pro'/>"
                     "<file name='q.so' folder='%COMPDIR%' version='1.0.000000' groupid='lite'/>",
                     "<version version='0.1.000000' groupid='pro'><rebuildiconcache/></version>"
                     "<version version='9.0.000000' groupid='lite'><deletefile filename='%COMPDIR%\\x'/>"
                     "</version>")),
        kResultDone);
    EXPECT_EQ(Entry("File.001", "LocalPath"), Inst() + "\\p.so");
    EXPECT_FALSE(KeyExists(std::string(kUpdate) + "\\Core\\Files\\File.002"));
    EXPECT_EQ(Value(std::string(kUpdate) + "\\Core\\Actions\\Action.001", "Type"), "rebuildiconcache");
    EXPECT_FALSE(KeyExists(std::string(kUpdate) + "\\Core\\Actions\\Action.002"));
    EXPECT_EQ(Value(kUpdate, "Group"), "pro");
}

TEST_F(AnalyzeChangesTest, ANewComponentAsksForItsFolder) {
    const std::string chosen = (m_dir / "chosen").string();
    const std::string component =
        "<component name='Fresh' version='1.0.000000' forced='true' key='%SYSKEY%\\Fresh'><files>"
        "<file name='f.so' folder='%COMPDIR%\\sub' version='1.0.000000'/></files></component>";
    // A new forced component with no installed key needs a folder; with no folder question set,
    // the analysis ends as cancelled.
    EXPECT_EQ(Analyze(component), kResultCancelled);  // nobody answered
    const int downloaded = [&] {
        Serve("SLM/UpdaterDescriptor.xml",
              "<system name='NRD' key='" + std::string(kSystemKey) + "'>" + component + "</system>");
        m_engine.reset();
        Engine().SetServerFetch([this](const std::string& name, std::string& text) {
            // m_server[name] adds an empty entry for an unknown name, and an empty text counts as
            // not found.
            text = m_server[name];
            return !text.empty();
        });
        // Answers only for 'Fresh'. The chosen folder is stored as Installing, and the file path
        // is built from it.
        Engine().SetFolderQuestion([&](const std::string& name) { return name == "Fresh" ? chosen : ""; });
        return Engine().DownloadDescriptors();
    }();
    ASSERT_EQ(downloaded, kResultDone);
    ASSERT_EQ(Engine().AnalyzeChanges(), kResultDone) << Engine().ErrorText();
    EXPECT_EQ(Value(std::string(kUpdate) + "\\Fresh", "Installing"), chosen);
    EXPECT_EQ(Value(std::string(kUpdate) + "\\Fresh\\Files\\File.001", "LocalPath"), chosen + "\\f.so");
}

TEST_F(AnalyzeChangesTest, DescriptorFailuresBecomeMessages) {
    // parts.xml is resolved next to the descriptor, giving SLM/parts.xml, and its absence becomes
    // message 57428 with that name.
    EXPECT_EQ(Analyze("<include URL='parts.xml'/>"), kResultError);
    EXPECT_EQ(Engine().ErrorText(), UpdaterMessage(57428, {"SLM/parts.xml"}));
    Serve("SLM/parts.xml", "<include><include URL='http://elsewhere/x.xml'/></include>");
    // A URL holding "://" is taken as it stands; the count below shows it never reached the fetch
    // callback.
    EXPECT_EQ(Analyze("<include URL='parts.xml'/>"), kResultError);
    EXPECT_EQ(Engine().ErrorText(), UpdaterMessage(57428, {"http://elsewhere/x.xml"}));
    EXPECT_EQ(std::count(m_requests.begin(), m_requests.end(), "http://elsewhere/x.xml"), 0);
    // An include without a URL fails with the include-syntax text.
    Serve("SLM/parts.xml", "<include><include/></include>");
    EXPECT_EQ(Analyze("<include URL='parts.xml'/>"), kResultError);
    EXPECT_EQ(Engine().ErrorText(),
              "Failed to preprocess descriptor file SLM/parts.xml.\nInclude syntax is incorrect.");
}

}  // namespace
}  // namespace plyx
