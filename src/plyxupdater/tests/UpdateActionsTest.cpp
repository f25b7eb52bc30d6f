/*
 * Covers the update actions that a descriptor element or a saved registry record turns into work:
 * registry edits, option resets, file deletion, program runs, library and assembly steps, and the
 * action list that runs them in turn. The fixture loads one system whose key and install folder
 * bound what the actions may touch. Action builds an action from an XML element and resolves
 * placeholders such as %SYSKEY% and %COMPDIR% against the system component, and Run then executes
 * it. The engine keeps the last error code, number and text, and tests read them after a rejection
 * or failure. A last test pins how a command line is split into arguments.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "plyxupdater/UpdateActions.h"
#include "plyxupdater/UpdaterMessages.h"
#include "plyxupdater/tests/EngineFixture.h"

namespace plyx {
namespace {

namespace fs = std::filesystem;

class UpdateActionsTest : public EngineFixture {
protected:
    // A system whose key and install folder the actions may touch.
    void SetUp() override {
        // The component key %SYSKEY%\Sys and the install folder Inst() are what resolved actions
        // expand to, so every path in the tests below ends up under kSystemKey or the inst folder.
        ASSERT_TRUE(
            Load("<system name='NRD' key='" + std::string(kSystemKey) +
                 "'><component name='System' version='1.0.000000' key='%SYSKEY%\\Sys' installfolder='" +
                 Inst() + "'/></system>"));
    }

    // CreateActionFromXml returns nullptr when it rejects the element, and then the engine's error
    // code says why. Resolve runs only on an accepted action, so a rejected element never reaches
    // it.
    std::unique_ptr<IAction> Action(const std::string& element) {
        pugi::xml_document document;
        document.load_string(element.c_str());
        auto action = CreateActionFromXml(&Engine(), document.document_element());
        if (action) {
            action->Resolve(Engine().SystemComponent());
        }
        return action;
    }

    // Returns -1 when no action was built, which no test expects from Execute. This lets a
    // rejected element be told apart from a run that ends in kActionFailed.
    int Run(const std::string& element, std::string* text = nullptr) {
        auto action = Action(element);
        if (!action) {
            return -1;
        }
        std::string result;
        const int outcome = action->Execute(result);
        if (text != nullptr) {
            *text = result;
        }
        return outcome;
    }

    // A missing value comes back as std::nullopt, which AddKeyBinaryForms uses to show that a
    // failed add wrote nothing.
    std::optional<std::string> Binary(const std::string& name) {
        RegistryKey key(m_registry);
        key.OpenKeyByPath(std::string(kSystemKey) + "\\Opts");
        return key.QueryBinaryValue(name);
    }
};

// The cases pin the base rules: 0x means hex, a leading 0 means octal, parsing stops at the first
// non-digit ("12abc" gives 12), empty text gives 0, and a sign is kept. The stored DWORD is the
// parsed 16, while the result text repeats the value text as written.
TEST_F(UpdateActionsTest, AddKeyIntegersTakeTheirBaseFromTheirText) {
    const struct {
        const char* text;
        std::int32_t value;
    } cases[] = {{"0x10", 16}, {"010", 8}, {"12abc", 12}, {"", 0}, {"-5", -5}};
    for (const auto& c : cases) {
        EXPECT_EQ(ReadAutoBaseInteger(c.text), c.value) << c.text;
    }
    std::string text;
    ASSERT_EQ(
        Run("<addkey keyname='%SYSKEY%\\Opts' valuename='Port' value='0x10' valuetype='integer'/>", &text),
        kActionDone);
    RegistryKey key(m_registry);
    ASSERT_TRUE(key.OpenKeyByPath(std::string(kSystemKey) + "\\Opts"));
    EXPECT_EQ(key.QueryDWORDValue("Port", 0), 16u);
    EXPECT_EQ(text, "Add key action completed: Port = 0x10 added into " + std::string(kSystemKey) + "\\Opts");
}

// The hex: prefix matches in either case, with comma-separated bytes, and a bare "hex:" stores one
// zero byte. The "N,base64" form keeps the first N decoded bytes (3 of 4 here). A count beyond
// what decodes gives E110, and a missing or negative count gives E109. Every failure stores
// nothing and sets message 57392 naming the value.
TEST_F(UpdateActionsTest, AddKeyBinaryForms) {
    const struct {
        const char* value;
        std::optional<std::string> bytes;
        const char* code;
    } cases[] = {
        {"hex:01,ff,7", std::string("\x01\xFF\x07", 3), ""},
        {"HEX:01, ff,&#10;  7", std::string("\x01\xFF\x07", 3), ""},  // white space goes when resolved
        {"hex:", std::string("\0", 1), ""},
        {"4,AQIDBA==", std::string("\x01\x02\x03\x04", 4), ""},
        {"3,AQIDBA==", std::string("\x01\x02\x03", 3), ""},
        {"7,AQIDBA==", std::nullopt, "E110"},  // eight characters decode to six bytes
        {"AQIDBA==", std::nullopt, "E109"},
        {"-1,AQ==", std::nullopt, "E109"},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Each case writes its own value name (B0, B1, …), so a failed case can't read bytes left
        // by an earlier one.
        const std::string name = "B" + std::to_string(n++);
        const int result = Run("<addkey keyname='%SYSKEY%\\Opts' valuename='" + name + "' value='" + c.value +
                               "' valuetype='binary'/>");
        EXPECT_EQ(Binary(name), c.bytes) << c.value;
        if (c.bytes) {
            EXPECT_EQ(result, kActionDone) << c.value;
        } else {
            EXPECT_EQ(result, kActionFailed) << c.value;
            EXPECT_EQ(Engine().ErrorCode(), c.code) << c.value;
            EXPECT_EQ(Engine().ErrorText(), UpdaterMessage(57392, {name}));
        }
    }
}

// Each element lacks a required attribute or names an unknown value type. It must be refused at
// load with the listed code, before any Resolve or Execute.
TEST_F(UpdateActionsTest, ElementLoadErrors) {
    const struct {
        const char* element;
        const char* code;
    } cases[] = {
        {"<addkey keyname='k' valuename='v' value='' valuetype='string'/>", "E116"},
        {"<addkey keyname='k' valuename='v' value='1' valuetype='dword'/>", "E104"},
        {"<register/>", "E099"},
        {"<unregister filename=''/>", "E117"},
        {"<execute/>", "E112"},
        {"<deletefile/>", "E115"},
        {"<installAssembly/>", "E115"},
        {"<resetoption categoryname='c' valuename='v'/>", "E115"},
        {"<deletekey/>", "E116"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Action(c.element), nullptr) << c.element;
        EXPECT_EQ(Engine().ErrorCode(), c.code) << c.element;
    }
    // After the last case, deletekey with no key name, the text is message 57369 alone. A bad
    // value type instead appends a reason that quotes the type.
    EXPECT_EQ(Engine().ErrorText(), UpdaterMessage(57369));
    Action("<addkey keyname='k' valuename='v' value='1' valuetype='dword'/>");
    EXPECT_EQ(Engine().ErrorText(),
              "Invalid structure of descriptor file.\nReason: Invalid registry type \"dword\".");
    EXPECT_NE(Action("<deletekeyvalue/>"), nullptr);  // no checks
    EXPECT_NE(Action("<rebuildiconcache/>"), nullptr);
    // An unknown element name is refused as well, even with a file name present.
    EXPECT_EQ(Action("<unknownkind filename='x'/>"), nullptr);
}

// Save writes the already resolved action into a record, and a string value type is stored as 1.
TEST_F(UpdateActionsTest, RecordsRoundTripAndBadRecordsMakeNoAction) {
    auto action = Action("<addkey keyname='%SYSKEY%\\Opts' valuename='Name' value='v' valuetype='string'/>");
    RegistryKey record(m_registry);
    ASSERT_TRUE(record.CreateKeyByPath(std::string(kSystemKey) + "\\Update\\Sys\\Actions\\Action.001"));
    ASSERT_TRUE(action->Save(record));
    EXPECT_EQ(record.QueryDWORDValue("ValueType", 0), 1u);
    // The rebuilt action runs without Resolve, yet the value lands under kSystemKey\Opts. The
    // record therefore carries the resolved key path, not %SYSKEY%.
    auto again = CreateActionFromRegistry(&Engine(), record);
    ASSERT_NE(again, nullptr);
    std::string text;
    EXPECT_EQ(again->Execute(text), kActionDone);
    EXPECT_EQ(Value(std::string(kSystemKey) + "\\Opts", "Name"), "v");

    RegistryKey bad(m_registry);
    ASSERT_TRUE(bad.CreateKeyByPath(std::string(kSystemKey) + "\\Update\\Sys\\Actions\\Action.002"));
    bad.SetStringValue("Type", "installAssembly");
    // A record of type installAssembly with no file name is refused with E116, the same code the
    // XML form gives for a missing attribute.
    EXPECT_EQ(CreateActionFromRegistry(&Engine(), bad), nullptr);
    EXPECT_EQ(Engine().ErrorCode(), "E116");
    bad.SetStringValue("Type", "addkey");
    bad.SetStringValue("KeyName", "k");
    bad.SetStringValue("ValueName", "v");
    // ValueType 4 is not a type addkey accepts from a record, so loading fails with E105.
    bad.SetDWORDValue("ValueType", 4);
    EXPECT_EQ(CreateActionFromRegistry(&Engine(), bad), nullptr);
    EXPECT_EQ(Engine().ErrorCode(), "E105");
    bad.SetStringValue("Type", "nosuchkind");
    EXPECT_EQ(CreateActionFromRegistry(&Engine(), bad), nullptr);
}

// Each element aims outside the system key: the hive root, a sibling key, and a key whose name
// only begins with the system key's name. A plain text-prefix test would wrongly let that last one
// through. All must fail and leave the registry as it was.
TEST_F(UpdateActionsTest, RegistryActionsStayWithinTheSystemsKeys) {
    m_registry.CreateKey(plat::RegistryRoot::CurrentUser, "Software\\Other\\Deep");
    m_registry.SetString(plat::RegistryRoot::CurrentUser, "Software\\Other", "v", "1");
    for (const char* element :
         {"<deletekey keyname='HKCU Software'/>", "<deletekey keyname='HKCU Software\\Other'/>",
          "<deletekeyvalue keyname='HKCU Software\\Other' valuename='v'/>",
          "<addkey keyname='HKCU Software\\Other' valuename='x' value='1' valuetype='string'/>",
          "<addkey keyname='HKCU Software\\Stelmar\\ZNRD2X' valuename='x' value='1' valuetype='string'/>",
          "<resetoption rootkeyname='HKCU Software\\Other' valuename='v' categoryname='c'/>"}) {
        EXPECT_EQ(Run(element), kActionFailed) << element;
    }
    EXPECT_TRUE(KeyExists("HKCU Software\\Other\\Deep"));
    EXPECT_EQ(Value("HKCU Software\\Other", "v"), "1");
    EXPECT_FALSE(KeyExists("HKCU Software\\Stelmar\\ZNRD2X"));

    // Inside the system key, deletekey removes a key together with its subkeys. deletekeyvalue on
    // a missing key still counts as done, and only its text shows the key could not be opened.
    m_registry.CreateKey(plat::RegistryRoot::CurrentUser, "Software\\Stelmar\\ZNRD2\\Old\\Deeper");
    m_registry.SetString(plat::RegistryRoot::CurrentUser, "Software\\Stelmar\\ZNRD2\\Opts", "gone", "1");
    std::string text;
    EXPECT_EQ(Run("<deletekey keyname='%SYSKEY%\\Old'/>", &text), kActionDone);
    EXPECT_FALSE(KeyExists(std::string(kSystemKey) + "\\Old"));
    EXPECT_EQ(Run("<deletekeyvalue keyname='%SYSKEY%\\Opts' valuename='gone'/>", &text), kActionDone);
    EXPECT_EQ(text, "Delete value action: value gone deleted from " + std::string(kSystemKey) + "\\Opts");
    EXPECT_EQ(Run("<deletekeyvalue keyname='%SYSKEY%\\Missing' valuename='gone'/>", &text), kActionDone);
    EXPECT_EQ(text, "Delete value action: can not open key " + std::string(kSystemKey) + "\\Missing");
}

// Three nesting levels are made through Children subkeys. The reset must reach every level, delete
// only the named value in Data\<category> and leave Keep alone.
TEST_F(UpdateActionsTest, ResetOptionWalksTheWholeOptionTree) {
    const std::string root = "Software\\Stelmar\\ZNRD2\\Options";
    for (const std::string& node : {root, root + "\\Children\\A", root + "\\Children\\A\\Children\\B"}) {
        m_registry.SetString(plat::RegistryRoot::CurrentUser, node + "\\Data\\Chart", "Color", "red");
        m_registry.SetString(plat::RegistryRoot::CurrentUser, node + "\\Data\\Chart", "Keep", "1");
    }
    EXPECT_EQ(Run("<resetoption rootkeyname='%SYSKEY%\\Options' valuename='Color' categoryname='Chart'/>"),
              kActionDone);
    for (const std::string& node : {root, root + "\\Children\\A", root + "\\Children\\A\\Children\\B"}) {
        EXPECT_EQ(Value("HKCU " + node + "\\Data\\Chart", "Color"), "<none>") << node;
        EXPECT_EQ(Value("HKCU " + node + "\\Data\\Chart", "Keep"), "1") << node;
    }
}

// deletefile removes plain files and whole folders inside the install folder, and counts a missing
// file as done. A symlink is removed as a link, so its target outside the folder keeps its
// content.
TEST_F(UpdateActionsTest, DeleteFileStaysInTheInstallFolderAndNeverFollowsLinks) {
    const fs::path inst = m_dir / "inst";
    Write(inst / "old.so", "x");
    Write(inst / "plugins" / "a.so", "a");
    Write(inst / "plugins" / "deep" / "b.so", "b");
    Write(m_dir / "outside" / "keep.txt", "keep");
    // This directory link sits inside plugins and points outside. Deleting plugins must drop the
    // link without descending through it into the outside folder.
    fs::create_directory_symlink(m_dir / "outside", inst / "plugins" / "link");
    fs::create_symlink(m_dir / "outside" / "keep.txt", inst / "filelink");

    std::string text;
    EXPECT_EQ(Run("<deletefile filename='%COMPDIR%\\old.so'/>", &text), kActionDone);
    EXPECT_EQ(text, "Delete file action: File " + Inst() + "\\old.so deleted...");
    EXPECT_FALSE(fs::exists(inst / "old.so"));
    EXPECT_EQ(Run("<deletefile filename='%COMPDIR%\\old.so'/>", &text), kActionDone);
    EXPECT_EQ(text, "Delete file action: File " + Inst() + "\\old.so not found...");
    EXPECT_EQ(Run("<deletefile filename='%COMPDIR%\\plugins'/>", &text), kActionDone);
    EXPECT_FALSE(fs::exists(inst / "plugins"));
    EXPECT_EQ(Run("<deletefile filename='%COMPDIR%\\filelink'/>", &text), kActionDone);
    EXPECT_FALSE(fs::exists(fs::symlink_status(inst / "filelink")));
    EXPECT_EQ(Read(m_dir / "outside" / "keep.txt"), "keep");

    // Rejected names: an absolute path outside, a .. escape from the install folder, a bare
    // relative name, and the install folder itself. Each must give kActionFailed and delete
    // nothing.
    for (const std::string& hostile : {(m_dir / "outside" / "keep.txt").string(),
                                       Inst() + "\\..\\outside\\keep.txt", std::string("keep.txt"), Inst()}) {
        EXPECT_EQ(Run("<deletefile filename='" + hostile + "'/>"), kActionFailed) << hostile;
    }
    EXPECT_EQ(Read(m_dir / "outside" / "keep.txt"), "keep");
    EXPECT_TRUE(fs::exists(inst));
}

// The filename attribute is split into an argument vector, and &gt; becomes > when the XML is
// parsed, so the named shell does the redirect. A program that can't be started fails with E114,
// and the text quotes the whole command line.
TEST_F(UpdateActionsTest, ExecuteRunsAnArgumentVectorToItsEnd) {
    const fs::path marker = m_dir / "inst" / "ran";
    std::string text;
    EXPECT_EQ(Run("<execute filename='/bin/sh -c \"echo done &gt; " + marker.string() + "\"'/>", &text),
              kActionDone);
    EXPECT_EQ(Read(marker), "done\n");  // it returned only after the program ended
    EXPECT_EQ(Run("<execute filename='" + Inst() + "\\no-such-program --x'/>", &text), kActionFailed);
    EXPECT_EQ(Engine().ErrorCode(), "E114");
    EXPECT_EQ(text, "Execute action failed: Failed to execute command:\n" + Inst() + "\\no-such-program --x");
}

// With the run already cancelled, Execute must not wait out the program, or this test would take
// ten minutes. It returns kActionDone, not kActionFailed.
TEST_F(UpdateActionsTest, ExecuteStopsWaitingWhenTheUpdateIsCancelled) {
    Engine().Cancel();
    EXPECT_EQ(Run("<execute filename='/bin/sleep 600'/>"), kActionDone);
}

// register on a missing library fails with E101 and a text starting with the load failure.
// unregister on the same file counts as done but leaves E119 as the error code. A library outside
// the install folder is refused.
TEST_F(UpdateActionsTest, LibrariesAndAssemblies) {
    std::string text;
    const std::string missing = Inst() + "\\missing.so";
    EXPECT_EQ(Run("<register filename='%COMPDIR%\\missing.so'/>", &text), kActionFailed);
    EXPECT_EQ(Engine().ErrorCode(), "E101");
    EXPECT_EQ(text.rfind("Register action for " + missing + " failed: Failed to load library", 0), 0u)
        << text;
    EXPECT_EQ(Run("<unregister filename='%COMPDIR%\\missing.so'/>", &text), kActionDone);
    EXPECT_EQ(Engine().ErrorCode(), "E119");
    EXPECT_EQ(Run("<register filename='/usr/lib/x.so'/>", &text), kActionFailed);  // not an installed file

    // installAssembly fails here with HRESULT 0x80004005 in its text, code E117 and number 57451.
    EXPECT_EQ(Run("<installAssembly filename='%COMPDIR%\\a.dll'/>", &text), kActionFailed);
    EXPECT_EQ(text, "Failed to install assembly " + Inst() + "\\a.dll. Error: 0x80004005");
    EXPECT_EQ(Engine().ErrorCode(), "E117");
    EXPECT_EQ(Engine().ErrorNumber(), 57451);

    EXPECT_EQ(Run("<rebuildiconcache/>", &text), kActionDone);
    EXPECT_EQ(text, "Rebuilding Windows Icon Cache");
}

// Returns a fixed result and counts every Execute in the caller's counter, so a test can see how
// many actions a list ran.
class FakeAction : public IAction {
public:
    FakeAction(CUpdateProcess* engine, int result, int& runs)
        : IAction(engine), m_result(result), m_runs(runs) {}
    bool Save(RegistryKey&) override { return true; }
    int Execute(std::string& text) override {
        ++m_runs;
        text = "fake " + std::to_string(m_result);
        return m_result;
    }
    bool Resolve(const CComponent*) override { return true; }
    bool LoadFromXml(const pugi::xml_node&) override { return true; }
    bool LoadFromRegistry(const RegistryKey&) override { return true; }

private:
    int m_result;
    // A reference to the test's counter, which must outlive every FakeAction in the list.
    int& m_runs;
};

// When one action returns 4 among zeros, all three still run, ExecuteAll returns kActionReboot and
// the list is emptied. When one returns 2, the run stops after that second action, ExecuteAll
// returns kActionFailed and all three actions stay in the list.
TEST_F(UpdateActionsTest, ActionListResults) {
    int runs = 0;
    CActionList list(&Engine());
    for (const int result : {0, 4, 0}) {
        list.Add(std::make_unique<FakeAction>(&Engine(), result, runs));
    }
    EXPECT_EQ(list.ExecuteAll(), kActionReboot);
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_EQ(runs, 3);

    runs = 0;
    for (const int result : {0, 2, 0}) {
        list.Add(std::make_unique<FakeAction>(&Engine(), result, runs));
    }
    EXPECT_EQ(list.ExecuteAll(), kActionFailed);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(list.GetCount(), 3u);
}

// Spaces and tabs separate arguments and quotes group them. Backslashes are halved only before a
// quote, where an odd one escapes it: a\\"b c" gives a\b c, but f\g stays as written. A quoted
// empty string gives one empty argument, and an empty line gives none.
TEST(CommandLineTest, SplitsByTheDescriptorsRules) {
    const struct {
        const char* line;
        std::vector<std::string> args;
    } cases[] = {
        {"a b  c", {"a", "b", "c"}},
        {"\"C:\\Program Files\\x.exe\" /s", {"C:\\Program Files\\x.exe", "/s"}},
        {"a\\\\\"b c\"", {"a\\b c"}},
        {"a\\\"b", {"a\"b"}},
        {"\"\"", {""}},
        {"", {}},
        // The restart lines plyxupdater hands its satellite.
        {"\"/opt/fx/plyx updater\" /continue \"k\" /lng \"\"",
         {"/opt/fx/plyx updater", "/continue", "k", "/lng", ""}},
        {"  a\tb  ", {"a", "b"}},
        {"d\\\"e f\\g", {"d\"e", "f\\g"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitCommandLine(c.line), c.args) << c.line;
    }
}

}  // namespace
}  // namespace plyx
