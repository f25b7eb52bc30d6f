/*
 * Tests how the engine reads a descriptor into components and files. It covers merging of
 * components with one name, attribute parsing, error codes and texts, install folder references,
 * path checks, the installed groups list, the update decision, init actions and macro expansion.
 * Each case loads XML through the fixture's Load and reads the model or the registry back.
 * InstallSystemTest instead runs InstallSystem on a script file, which records what is on disk.
 */
#include <gtest/gtest.h>

#include "plyxupdater/DescriptorModel.h"
#include "plyxupdater/UpdaterMessages.h"
#include "plyxupdater/tests/EngineFixture.h"

namespace plyx {
namespace {

namespace fs = std::filesystem;

class DescriptorModelTest : public EngineFixture {
protected:
    // extra lands inside the system tag as further attributes.
    std::string System(const std::string& body, const std::string& extra = {}) {
        return "<system name='NRD' key='" + std::string(kSystemKey) + "' " + extra + ">" + body + "</system>";
    }
    CComponent* Component(const std::string& name) { return Engine().FindComponent(name); }
};

TEST_F(DescriptorModelTest, ComponentsOfOneNameMergeAndRedefinitionsFail) {
    // The second Core, inside a group, adds its files to the first one instead of replacing it.
    ASSERT_TRUE(Load(System(
        "<component name='Core' version='1.0.000000' installfolder='" + Inst() +
        "'><files><file name='a.so' folder='%COMPDIR%' version='1.0.000000'/></files></component>"
        "<group><component name='Core' version='1.0.000000'><files>"
        "<file name='b.so' folder='%COMPDIR%\\lib' version='1.0.000000'/></files></component></group>")));
    CComponent* core = Component("Core");
    ASSERT_NE(core, nullptr);
    ASSERT_EQ(core->GetFileCount(), 2u);
    EXPECT_EQ(core->GetFile(0)->GetRelativePath(), Inst() + "\\a.so");
    // %COMPDIR% takes the install folder of the first definition, so b.so lands under Inst()\lib.
    EXPECT_EQ(core->GetFile(1)->GetRelativePath(), Inst() + "\\lib\\b.so");

    const struct {
        const char* second;
        const char* code;
        const char* attribute;
    } cases[] = {
        {"<component name='Core' key='HKCU k' serverfolder='data'/>", "E200", "version"},
        {"<component name='Core' version='1.0.000000' key='HKCU x' serverfolder='data'/>", "E201", "key"},
        {"<component name='Core' version='1.0.000000' key='HKCU k'/>", "E202", "serverfolder"},
    };
    // Each second definition differs from the first in one attribute. A missing version or
    // serverfolder counts as a redefinition just like a different key, and all three give E127.
    for (const auto& c : cases) {
        m_engine.reset();
        EXPECT_FALSE(
            Load(System("<component name='Core' version='1.0.000000' key='HKCU k' serverfolder='data'/>" +
                        std::string(c.second))));
        EXPECT_EQ(Engine().ErrorCode(), "E127");
        EXPECT_EQ(Engine().ErrorText(), "Error reading component 'Core': attribute '" +
                                            std::string(c.attribute) + "' was redefined.");
    }
    m_engine.reset();
    // Two files with one name in one component fail the same way.
    EXPECT_FALSE(
        Load(System("<component name='Core' version='1.0.000000'><files><file name='a' version='1'/>"
                    "<file name='a' version='2'/></files></component>")));
    EXPECT_EQ(Engine().ErrorText(), "Error reading component 'Core': file 'a' was redefined.");
}

TEST_F(DescriptorModelTest, AFailedComponentIsDroppedWholly) {
    EXPECT_FALSE(
        Load(System("<component name='System' version='1' key='%SYSKEY%\\Sys'/>"
                    "<component name='System' version='2'/>")));
    // The failing component leaves nothing behind: with no system component, %APPDIR% and %APPKEY%
    // expand to empty text.
    EXPECT_EQ(Engine().SystemComponent(), nullptr);
    EXPECT_EQ(Engine().FindComponent("System"), nullptr);
    EXPECT_EQ(Engine().ExpandMacros("%APPDIR%|%APPKEY%", nullptr), "|");
}

TEST_F(DescriptorModelTest, AttributeReadingRules) {
    ASSERT_TRUE(Load(System(
        "<component name='A' version='1.0.000000' serverfolder='data/updates' installfolder='" + Inst() +
        "'><files>"
        "<file name='x' folder='%COMPDIR%' version='1' crc='1a2B' size='abc' archive='TRUE' forced='yes'/>"
        "<file name='y' folder='%COMPDIR%' version='1' crc='12G4' size='42x' hasversion='True' "
        "installToGAC='true'/>"
        "</files></component>"
        "<component name='B' version='1.0.000000' serverfolder='up/'/><component name='C' "
        "version='1.0.000000'/>")));
    CComponent* a = Component("A");
    // A trailing slash is added to a non-empty server folder and is not doubled; an empty folder
    // stays empty.
    EXPECT_EQ(a->GetServerFolder(), "data/updates/");
    EXPECT_EQ(Component("B")->GetServerFolder(), "up/");
    EXPECT_EQ(Component("C")->GetServerFolder(), "");
    // The CRC reads as hex with other characters counted as zero, so 12G4 gives 0x1204.
    EXPECT_EQ(a->GetFile(0)->GetCRC(), 0x1A2Bu);
    EXPECT_EQ(a->GetFile(1)->GetCRC(), 0x1204u);
    // Size takes the leading digits: 'abc' gives 0 and '42x' gives 42.
    EXPECT_EQ(a->GetFile(0)->GetSize(), 0);
    EXPECT_EQ(a->GetFile(1)->GetSize(), 42);
    // 'true' is matched in any letter case; 'yes' does not count as true.
    EXPECT_TRUE(a->GetFile(0)->IsArchive());
    EXPECT_FALSE(a->GetFile(0)->IsForced());
    EXPECT_TRUE(a->GetFile(1)->HasVersion());
    EXPECT_TRUE(a->GetFile(1)->InstallToGAC());
}

TEST_F(DescriptorModelTest, StructureErrors) {
    const struct {
        std::string xml;
        const char* code;
        std::string text;
    } cases[] = {
        {"<systems name='NRD' key='HKCU x'/>", "E125", "Invalid structure of descriptor file."},
        {"<system name='NRD'/>", "E126", "Invalid structure of descriptor file."},
        {System("<component name='A'/>"), "E095",
         "Invalid structure of descriptor file.\nReason: Empty attribute value is invalid."},
        {System("<component name='A' version='1'><files><file name='x'/></files></component>"), "E096",
         "Invalid structure of descriptor file.\nReason: Empty attribute value is invalid."},
        {System("<component name='A' version='1'><files><file name='x' version='1' "
                "size='-1'/></files></component>"),
         "E097", "Invalid structure of descriptor file.\nReason: Invalid size is specified for file \"x\"."},
        {System("<component name='A' version='1'><actions><version/></actions></component>"), "E127",
         "Invalid structure of descriptor file.\nReason: Empty attribute value is invalid."},
    };
    // Each case runs on a fresh engine: wrong root gives E125, missing key E126, component without
    // version E095, file without folder E096, negative size E097, and an actions version without
    // its attribute E127.
    for (const auto& c : cases) {
        m_engine.reset();
        EXPECT_FALSE(Load(c.xml)) << c.xml;
        EXPECT_EQ(Engine().ErrorCode(), c.code) << c.xml;
        EXPECT_EQ(Engine().ErrorText(), c.text) << c.xml;
    }
}

TEST_F(DescriptorModelTest, InstallFolderReferences) {
    ASSERT_TRUE(
        Load(System("<component name='Plugins' version='1' installfolder='$Platform\\Plugins'/>"
                    "<component name='Platform' version='1' installfolder='" +
                    Inst() +
                    "'/>"
                    "<component name='Same' version='1' installfolder='$Platform'/>"
                    "<component name='Chained' version='1' installfolder='$Plugins\\x'/>")));
    // $Name\rest takes another component's install path. The reference works even when that
    // component comes later, and a chain through Plugins resolves too.
    EXPECT_EQ(Component("Plugins")->GetInstallPath(), Inst() + "\\Plugins");
    EXPECT_EQ(Component("Same")->GetInstallPath(), Inst());
    EXPECT_EQ(Component("Chained")->GetInstallPath(), Inst() + "\\Plugins\\x");

    // A reference to no component leaves no folder to install into.
    m_engine.reset();
    EXPECT_FALSE(Load(System("<component name='Lost' version='1' installfolder='$Missing\\x'/>")));
    EXPECT_EQ(Engine().ErrorCode(), "E127");
    EXPECT_EQ(Engine().ErrorText(), UpdaterMessage(57408, {"Lost"}));
    m_engine.reset();
    // Two components that name each other cannot both get a folder, so the load fails.
    EXPECT_FALSE(
        Load(System("<component name='A' version='1' installfolder='$B'/>"
                    "<component name='B' version='1' installfolder='$A'/>")));
}

TEST_F(DescriptorModelTest, FilesMustBeNamesInsideTheirComponentsFolder) {
    // Parent steps in the name or folder, an absolute folder, or no folder at all each leave
    // Inst(), and each is rejected as E096.
    for (const std::string file :
         {"<file name='../../etc/passwd' folder='%COMPDIR%' version='1'/>",
          "<file name='a\\..\\..\\x' folder='%COMPDIR%' version='1'/>",
          "<file name='passwd' folder='/etc' version='1'/>",
          "<file name='x' folder='%COMPDIR%\\..' version='1'/>", "<file name='x' version='1'/>"}) {
        m_engine.reset();
        EXPECT_FALSE(Load(System("<component name='A' version='1' installfolder='" + Inst() + "'><files>" +
                                 file + "</files></component>")))
            << file;
        EXPECT_EQ(Engine().ErrorCode(), "E096") << file;
    }
}

TEST_F(DescriptorModelTest, InstalledGroupsList) {
    RegistryKey groups(m_registry);
    ASSERT_TRUE(groups.CreateKeyByPath(std::string(kSystemKey) + "\\DynamicUpdates"));
    const struct {
        const char* stored;
        std::vector<std::string> names;
    } cases[] = {{"a,,b", {"a", "", "b"}}, {"a,b,", {"a", "b"}}, {"", {}}, {"solo", {"solo"}}};
    for (const auto& c : cases) {
        // Names are split at commas: an empty name in the middle is kept, a trailing comma adds
        // none, and an empty value gives an empty list.
        groups.SetStringValue("InstalledGroups", c.stored);
        ASSERT_TRUE(Load(System({})));
        EXPECT_EQ(Engine().Groups()->Names(), c.names) << c.stored;
    }
    // Loads 'solo', the value written last, then adds b and c; Save writes every name followed by
    // a comma.
    CGroups saved(&Engine(), std::string(kSystemKey) + "\\DynamicUpdates");
    saved.Load();
    saved.Add("b");
    saved.Add("c");
    saved.Save();
    EXPECT_EQ(Value(std::string(kSystemKey) + "\\DynamicUpdates", "InstalledGroups"), "solo,b,c,");
    EXPECT_EQ(Engine().DynamicKey(), std::string(kSystemKey) + "\\DynamicUpdates");
}

TEST_F(DescriptorModelTest, WhatNeedsAnUpdate) {
    ASSERT_TRUE(
        Load(System("<component name='New' version='1.0.000000' installfolder='" + Inst() +
                    "' key='%SYSKEY%\\New'><files><file name='a' folder='%COMPDIR%' version='1.0.000000'/>"
                    "</files></component>"
                    "<component name='Forced' version='1.0.000000' forced='true' installfolder='" +
                    Inst() +
                    "' key='%SYSKEY%\\Forced'><files><file name='f' folder='%COMPDIR%' version='1.0.000000'/>"
                    "</files></component>"
                    "<component name='Old' version='1.2.000000' key='%SYSKEY%\\Old' installfolder='" +
                    Inst() + "'/><component name='Same' version='1.2.000000' key='%SYSKEY%\\Same'/>")));
    RegistryKey key(m_registry);
    key.CreateKeyByPath(std::string(kSystemKey) + "\\Old");
    key.SetStringValue("Version", "1.1.000000");
    key.CreateKeyByPath(std::string(kSystemKey) + "\\Same");
    key.SetStringValue("Version", "1.2.000000");

    // A component that is neither installed nor forced gets no update. A forced one forces its
    // files too. An installed 1.1 below 1.2 needs an update, and an equal version does not.
    EXPECT_FALSE(Component("New")->NeedsUpdate());
    EXPECT_TRUE(Component("Forced")->NeedsUpdate());
    EXPECT_TRUE(Component("Forced")->GetNeedUpdate());
    EXPECT_TRUE(Component("Forced")->GetFile(0)->NeedsUpdate());
    EXPECT_TRUE(Component("Forced")->GetFile(0)->IsForced());
    EXPECT_TRUE(Component("Old")->NeedsUpdate());
    EXPECT_FALSE(Component("Same")->NeedsUpdate());
}

TEST_F(DescriptorModelTest, InitActionsRunForNewerVersionsOnly) {
    RegistryKey key(m_registry);
    key.CreateKeyByPath(std::string(kSystemKey) + "\\Sys");
    key.SetStringValue("Version", "1.2.000000");
    ASSERT_TRUE(Load(
        System("<component name='System' version='1.3.000000' key='%SYSKEY%\\Sys' installfolder='" + Inst() +
               "'/>"
               "<initactions>"
               "<version version='1.2.000000'><addkey keyname='%APPKEY%' valuename='equal' value='1' "
               "valuetype='string'/></version>"
               "<version version='1.3.000000'><addkey keyname='%APPKEY%' valuename='higher' value='1' "
               "valuetype='string'/>"
               "<!-- comments are skipped --><nosuchaction/></version>"
               "</initactions>")));
    // With 1.2 installed, the 1.2 block is skipped and only the higher 1.3 block runs. The comment
    // and the unknown element inside it cause no failure.
    EXPECT_EQ(Value(std::string(kSystemKey) + "\\Sys", "equal"), "<none>");
    EXPECT_EQ(Value(std::string(kSystemKey) + "\\Sys", "higher"), "1");

    m_engine.reset();
    // installAssembly inside an init action block that runs fails the load with E129.
    EXPECT_FALSE(
        Load(System("<component name='System' version='1' key='%SYSKEY%\\Sys'/><initactions>"
                    "<version version='9.9.999999'><installAssembly filename='x'/></version>"
                    "</initactions>")));
    EXPECT_EQ(Engine().ErrorCode(), "E129");
}

TEST_F(DescriptorModelTest, MacrosExpand) {
    ASSERT_TRUE(Load(
        System("<component name='system' version='1' key='%SYSKEY%\\Sys' installfolder='" + Inst() + "'/>")));
    const struct {
        const char* text;
        std::string expanded;
    } cases[] = {
        {"100%", "100%"},
        {"%SYSKEY%\\x", std::string(kSystemKey) + "\\x"},
        {"%APPDIR%/bin", Inst() + "/bin"},
        {"%APPKEY%", std::string(kSystemKey) + "\\Sys"},
        {"%PFDIR%|%SYSDIR%|%DESKTOP%|%MENUDIR%", (m_dir / "opt").string() + "|" + (m_dir / "sys").string() +
                                                     "|" + (m_dir / "desktop").string() + "|" +
                                                     (m_dir / "menu").string()},
        {"%COMPDIR%%COMPKEY%", ""},
        {"%syskey% %%SYSKEY%", "%syskey% %" + std::string(kSystemKey)},
    };
    // A lone '%' stays, and lower-case names are not macros. In '%%SYSKEY%' the first '%' stays
    // and the rest expands. Without a component, %COMPDIR% and %COMPKEY% give empty text.
    for (const auto& c : cases) {
        EXPECT_EQ(Engine().ExpandMacros(c.text, nullptr), c.expanded) << c.text;
    }
    // The component named 'system' is taken as the system component.
    EXPECT_EQ(Engine().SystemComponent(), Engine().FindComponent("system"));
}

class InstallSystemTest : public DescriptorModelTest {
protected:
    // Writes the script to disk, points installScript at it and starts a fresh engine, so includes
    // resolve against the script folder.
    int Install(const std::string& script) {
        Write(m_dir / "script" / "install.xml", script);
        m_settings.installScript = (m_dir / "script" / "install.xml").string();
        m_engine.reset();
        return Engine().InstallSystem();
    }
};

TEST_F(InstallSystemTest, RecordsWhatIsOnDisk) {
    Write(m_dir / "inst" / "a.so", "a");
    Write(m_dir / "script" / "more.xml",
          "<include><component name='Extra' version='2.0.000000' key='%SYSKEY%\\Extra'/></include>");
    const int result = Install(
        System("<component name='system' version='1.4.000000' key='%SYSKEY%\\Sys' installfolder='" + Inst() +
               "'><files>"
               "<file name='a.so' folder='%COMPDIR%' version='1.4.000001'/>"
               "<file name='b.so' folder='%COMPDIR%' version='1.4.000001'/>"
               "<file name='g.so' folder='%COMPDIR%' version='1.4.000001' groupid='pro'/>"
               "</files><actions><version version='1.0.000000'>"
               "<addkey keyname='%COMPKEY%' valuename='Installed' value='yes' "
               "valuetype='string'/></version></actions>"
               "</component><include URL='more.xml'/>"));
    ASSERT_EQ(result, kResultDone) << Engine().ErrorText();
    const std::string sys = std::string(kSystemKey) + "\\Sys";
    // Only a.so exists on disk, so only it gets a Files entry with its version.
    EXPECT_EQ(Value(sys + "\\Files", Inst() + "\\a.so"), "1.4.000001");
    EXPECT_EQ(Value(sys + "\\Files", Inst() + "\\b.so"), "<none>");
    EXPECT_EQ(Value(sys + "\\Files", Inst() + "\\g.so"), "<none>");  // its group is not installed
    EXPECT_EQ(Value(sys, "Version"), "00.00.000000");                // one file was missing
    // The action block for 1.0 ran and wrote Installed under the component key.
    EXPECT_EQ(Value(sys, "Installed"), "yes");
    EXPECT_FALSE(KeyExists(std::string(kSystemKey) + "\\Extra"));  // no install path: left out
}

TEST_F(InstallSystemTest, ScriptErrors) {
    EXPECT_EQ(Install("<systems/>"), kResultError);
    EXPECT_EQ(Engine().ErrorCode(), "E125");
    EXPECT_EQ(Engine().ErrorText(), "Invalid structure of descriptor file.");
    EXPECT_EQ(Install("<system>\n<oops></system>"), kResultError);
    EXPECT_EQ(Engine().ErrorCode(), "E083");
    EXPECT_EQ(Engine().ErrorText().rfind("Error occurred while parsing XML stream.\nReason: ", 0), 0u);
    EXPECT_NE(Engine().ErrorText().find("Position: (2,"), std::string::npos) << Engine().ErrorText();
    // The include is resolved in the script's folder, and the message carries that full path.
    EXPECT_EQ(Install(System("<include URL='absent.xml'/>")), kResultError);
    EXPECT_EQ(Engine().ErrorText(), UpdaterMessage(57428, {(m_dir / "script" / "absent.xml").string()}));
}

}  // namespace
}  // namespace plyx
