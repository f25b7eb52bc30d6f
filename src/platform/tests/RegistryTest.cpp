#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/Archive.h"
#include "platform/AtomicFile.h"
#include "platform/tests/ChildProcess.h"
#include "testing/TempDir.h"
#include "testing/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using plat::Registry;
using plat::RegistryRoot;
using plat::RegistryType;
using plat::RegistryValue;
using Strings = std::vector<std::string>;

constexpr RegistryRoot kUser = RegistryRoot::CurrentUser;
constexpr RegistryRoot kMachine = RegistryRoot::LocalMachine;

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directory(m_dir / "user"); }

    testing_support::TempDir m_dir;
    Registry m_registry{m_dir / "user", m_dir / "machine"};
};

TEST_F(RegistryTest, ValuesKeepTheirTypesAndNamesIgnoreCase) {
    const char* key = "Software\\Talvo Software\\KOV_LIVE";
    m_registry.SetString(kUser, key, "Name", "Kovalis \u00E9");
    m_registry.SetDword(kUser, key, "Count", 180000);
    m_registry.SetBinary(kUser, key, "TOOLBARSTATE_1", std::string("\0\x01\xff", 3));
    m_registry.SetValue(kUser, key, {"Path", RegistryType::ExpandString, "%SYSDIR%\\x"});
    m_registry.SetString(kUser, key, "", "the default");

    const char* other = "\\software\\\\TALVO SOFTWARE\\kov_live\\";  // empty names are skipped
    EXPECT_TRUE(m_registry.KeyExists(kUser, other));
    EXPECT_EQ(m_registry.QueryString(kUser, other, "NAME"), "Kovalis \u00E9");
    EXPECT_EQ(m_registry.QueryDword(kUser, other, "count"), 180000u);
    EXPECT_EQ(m_registry.QueryValue(kUser, other, "toolbarstate_1"),
              (RegistryValue{"TOOLBARSTATE_1", RegistryType::Binary, std::string("\0\x01\xff", 3)}));
    EXPECT_EQ(m_registry.QueryString(kUser, other, "path"), "%SYSDIR%\\x") << "kept unexpanded";
    EXPECT_EQ(m_registry.QueryString(kUser, other, ""), "the default");

    // A value read as another type is missing, as the callers' defaults expect.
    EXPECT_EQ(m_registry.QueryString(kUser, key, "Count"), std::nullopt);
    EXPECT_EQ(m_registry.QueryDword(kUser, key, "Name"), std::nullopt);
    EXPECT_EQ(m_registry.QueryString(kUser, key, "Missing"), std::nullopt);
    EXPECT_EQ(m_registry.QueryString(kUser, "Software\\Missing", "Name"), std::nullopt);
    EXPECT_EQ(m_registry.QueryString(kMachine, key, "Name"), std::nullopt) << "roots are separate";

    EXPECT_THROW(m_registry.SetValue(kUser, key, {"Bad", RegistryType::Dword, "12"}), std::invalid_argument);
}

TEST_F(RegistryTest, SubkeysEnumerateInWindowsOrderAndValuesInCreationOrder) {
    for (const char* name : {"beta", "Alpha", "_under", "Zeta", "gamma"}) {
        m_registry.CreateKey(kUser, std::string("Keys\\") + name + "\\Child");
    }
    // Windows compares upper-case forms, so "_" comes after the letters.
    EXPECT_EQ(m_registry.EnumSubKeys(kUser, "keys"), (Strings{"Alpha", "beta", "gamma", "Zeta", "_under"}));
    EXPECT_EQ(m_registry.EnumSubKeys(kUser, "Keys\\Missing"), Strings{});

    m_registry.SetString(kUser, "Keys", "b", "1");
    m_registry.SetString(kUser, "Keys", "a", "2");
    m_registry.SetString(kUser, "Keys", "c", "3");
    m_registry.SetDword(kUser, "Keys", "B", 4);  // replaces "b" in its place, under its first name
    const std::vector<RegistryValue> values = m_registry.EnumValues(kUser, "Keys");
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0].name, "b");
    EXPECT_EQ(values[0].type, RegistryType::Dword);
    EXPECT_EQ(values[1].name, "a");
    EXPECT_EQ(values[2].name, "c");
}

TEST_F(RegistryTest, DeletesValuesAndWholeTrees) {
    m_registry.SetString(kUser, "A\\B\\C", "v", "1");
    m_registry.SetString(kUser, "A\\B", "v", "2");
    m_registry.CreateKey(kUser, "A\\Other");

    EXPECT_TRUE(m_registry.DeleteValue(kUser, "a\\b", "V"));
    EXPECT_FALSE(m_registry.DeleteValue(kUser, "A\\B", "v"));
    EXPECT_FALSE(m_registry.DeleteValue(kUser, "A\\Missing", "v"));
    EXPECT_TRUE(m_registry.KeyExists(kUser, "A\\B")) << "a key without values stays";

    EXPECT_TRUE(m_registry.DeleteTree(kUser, "a\\B"));
    EXPECT_FALSE(m_registry.KeyExists(kUser, "A\\B\\C"));
    EXPECT_FALSE(m_registry.KeyExists(kUser, "A\\B"));
    EXPECT_EQ(m_registry.EnumSubKeys(kUser, "A"), Strings{"Other"});
    EXPECT_FALSE(m_registry.DeleteTree(kUser, "A\\B"));
    EXPECT_THROW(m_registry.DeleteTree(kUser, "\\"), std::invalid_argument);
}

TEST_F(RegistryTest, RootsMapToTheirStores) {
    m_registry.SetString(RegistryRoot::ClassesRoot, ".htm", "", "htmlfile");
    EXPECT_EQ(m_registry.QueryString(kMachine, "Software\\Classes\\.htm", ""), "htmlfile");
    m_registry.SetString(RegistryRoot::Users, ".DEFAULT", "x", "1");
    EXPECT_FALSE(m_registry.KeyExists(kMachine, ".DEFAULT"));
    EXPECT_EQ(m_registry.StoreFile(kUser), m_dir / "user" / "user.reg");
    EXPECT_EQ(m_registry.StoreFile(RegistryRoot::ClassesRoot), m_dir / "machine" / "machine.reg");
    EXPECT_EQ(m_registry.StoreFile(RegistryRoot::Users), m_dir / "machine" / "users.reg");

    testing_support::TestEnvironment environment;
    const Registry fromEnvironment;
    EXPECT_EQ(fromEnvironment.StoreFile(kUser),
              environment.ConfigHome() / "kovalis" / "registry" / "user.reg");
    EXPECT_EQ(fromEnvironment.StoreFile(kMachine), environment.MachineRegistry() / "machine.reg");
}

TEST_F(RegistryTest, TheStoreIsAStableTextFormat) {
    m_registry.SetString(kMachine, "Software\\Stelmar\\ProxyServer", "HostsPath", "Hosts.jsp");
    m_registry.SetDword(kMachine, "Software\\Stelmar\\ProxyServer", "TCPTimeOut", 180000);
    m_registry.SetString(kMachine, "Software\\Stelmar\\ProxyServer", "ProxyPwd", "");
    m_registry.SetBinary(kMachine, "Software\\Stelmar\\ProxyServer", "Blob", "\x0a\xff");
    m_registry.SetValue(kMachine, "Software",
                        {"quote\"back\\slash\nline", RegistryType::ExpandString, "%X%"});
    m_registry.CreateKey(kMachine, "Software\\Empty");
    EXPECT_EQ(plat::ReadFileBytes(m_registry.StoreFile(kMachine)),
              "kovalis-registry 1\n"
              "key \"Software\"\n"
              "value \"quote\\\"back\\\\slash\\x0aline\" expand \"%X%\"\n"
              "key \"Software\" \"Empty\"\n"
              "key \"Software\" \"Stelmar\"\n"
              "key \"Software\" \"Stelmar\" \"ProxyServer\"\n"
              "value \"HostsPath\" string \"Hosts.jsp\"\n"
              "value \"TCPTimeOut\" dword 180000\n"
              "value \"ProxyPwd\" string \"\"\n"
              "value \"Blob\" binary \"0aff\"\n");
    struct stat info {};
    ASSERT_EQ(::stat(m_registry.StoreFile(kMachine).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u) << "every user reads the machine's keys";

    // Written by hand: comments, blank lines, a key whose parents are not listed.
    plat::WriteFileAtomically(m_registry.StoreFile(kUser),
                              "kovalis-registry 1\n"
                              "# toolbar state\n"
                              "\n"
                              "key \"A\" \"B\"\n"
                              "value \"n\"   dword   7\n");
    EXPECT_EQ(m_registry.QueryDword(kUser, "A\\B", "n"), 7u);
    EXPECT_EQ(m_registry.EnumSubKeys(kUser, "A"), Strings{"B"});
}

TEST_F(RegistryTest, ACorruptStoreIsNeitherReadNorOverwritten) {
    const std::pair<const char*, const char*> cases[] = {
        {"key \"A\"\n", "line 1"},  // no header
        {"kovalis-registry 1\nkey \"A\nvalue \"x\" string \"y\"\n", "line 2: a quoted text does not end"},
        {"kovalis-registry 1\nkey \"A\"\nvalue \"x\" dword 4294967296\n", "line 3"},
        {"kovalis-registry 1\nvalue \"x\" dword 12z\n", "not a 32-bit number"},
        {"kovalis-registry 1\nvalue \"x\" binary \"abc\"\n", "odd number"},
        {"kovalis-registry 1\nvalue \"x\" binary \"zz\"\n", "hexadecimal"},
        {"kovalis-registry 1\nvalue \"x\" float \"1\"\n", "unknown value type"},
        {"kovalis-registry 1\nvalue \"x\" string \"1\"\nvalue \"X\" string \"2\"\n", "appears twice"},
        {"kovalis-registry 1\nvalue \"x\" string \"\\q\"\n", "unknown escape"},
        {"kovalis-registry 1\nkey \"A\" \"\"\n", "empty"},
        {"kovalis-registry 1\nkeys \"A\"\n", "unknown line"},
        {"kovalis-registry 1\nkey \"A\" junk\n", "quoted text is missing"},
    };
    for (const auto& [text, problem] : cases) {
        plat::WriteFileAtomically(m_registry.StoreFile(kUser), text);
        try {
            m_registry.QueryString(kUser, "A", "x");
            ADD_FAILURE() << "read " << text;
        } catch (const plat::RegistryError& error) {
            EXPECT_NE(std::string(error.what()).find(problem), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find("user.reg"), std::string::npos) << error.what();
        }
        EXPECT_THROW(m_registry.SetString(kUser, "A", "x", "1"), plat::RegistryError);
        EXPECT_EQ(plat::ReadFileBytes(m_registry.StoreFile(kUser)), text);
    }
}

TEST_F(RegistryTest, OnlyRootWritesTheMachineRoot) {
    m_registry.SetString(kMachine, "Software\\Stelmar\\PLYXOrvanta", "Version", "5.1");
    const fs::path machineFile = m_registry.StoreFile(kMachine);
    const std::string before = plat::ReadFileBytes(machineFile);

    const auto tryAsUser = [&] {
        try {
            m_registry.SetString(kMachine, "Software\\Stelmar\\PLYXOrvanta", "Version", "6.0");
            return false;
        } catch (const plat::RegistryError& error) {
            return std::string(error.what()).find("only its owner (root) may") != std::string::npos &&
                   m_registry.QueryString(kMachine, "Software\\Stelmar\\PLYXOrvanta", "Version") == "5.1";
        }
    };
    if (::geteuid() == 0) {
        // Let an unprivileged child reach the folders, as a user reaches /var/lib.
        fs::permissions(m_dir.Path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        const pid_t child = platform_tests::StartChild(
            [&] { return ::setgid(65534) == 0 && ::setuid(65534) == 0 && tryAsUser(); });
        EXPECT_EQ(platform_tests::WaitChild(child), 0);
    } else {
        fs::permissions(m_dir / "machine", fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_TRUE(tryAsUser());
        fs::permissions(m_dir / "machine", fs::perms::owner_all);
    }
    EXPECT_EQ(plat::ReadFileBytes(machineFile), before);
}

TEST_F(RegistryTest, AStaleTemporaryFileDoesNotDisturbTheStore) {
    m_registry.SetString(kUser, "K", "v", "old");
    std::ofstream(m_registry.StoreFile(kUser).string() + ".tmp-XyZ789")
        << "kovalis-registry 1\nkey \"K\"\nval";
    EXPECT_EQ(m_registry.QueryString(kUser, "K", "v"), "old");
    m_registry.SetString(kUser, "K", "w", "new");
    EXPECT_EQ(m_registry.EnumValues(kUser, "K").size(), 2u);
}

TEST_F(RegistryTest, ConcurrentWritersInThreadsAndProcessesLoseNothing) {
    constexpr int kWrites = 15;
    const auto writeValues = [&](const std::string& who) {
        for (int i = 0; i < kWrites; ++i) {
            m_registry.SetDword(kUser, "Update\\" + who, "File" + std::to_string(i),
                                static_cast<std::uint32_t>(i));
        }
        return true;
    };
    std::vector<pid_t> children;
    for (const char* who : {"processA", "processB"}) {
        children.push_back(platform_tests::StartChild([&, who] { return writeValues(who); }));
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) {
        threads.emplace_back([&, t] { writeValues("thread" + std::to_string(t)); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (pid_t child : children) {
        EXPECT_EQ(platform_tests::WaitChild(child), 0);
    }

    EXPECT_EQ(m_registry.EnumSubKeys(kUser, "Update"),
              (Strings{"processA", "processB", "thread0", "thread1", "thread2"}));
    for (const std::string who : {"processA", "processB", "thread0", "thread1", "thread2"}) {
        for (int i = 0; i < kWrites; ++i) {
            EXPECT_EQ(m_registry.QueryDword(kUser, "Update\\" + who, "File" + std::to_string(i)),
                      static_cast<std::uint32_t>(i))
                << who << " " << i;
        }
    }
}

}  // namespace
