/*
 * Tests the path-based registry helpers over a plat::Registry kept in files under a temporary
 * folder. It covers how a key path picks its root and subkey, and when one key lies at or below
 * another. It also covers how RegistryKey opens, creates, reads, enumerates and deletes keys,
 * including on a damaged store.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "plyxupdater/RegistryKey.h"
#include "testing/TempDir.h"

namespace plyx {
namespace {

using plat::RegistryRoot;

class RegistryKeyTest : public ::testing::Test {
protected:
    testing_support::TempDir m_dir;
    plat::Registry m_registry{m_dir / "user", m_dir / "machine"};
};

TEST(KeyPathTest, PrefixChoosesTheRootAndOneCharacterIsSkipped) {
    // A known prefix picks the root, and the one character after it, a space or a backslash, is
    // dropped. Without a recognised prefix the root is LocalMachine and the whole path becomes the
    // subkey, which is why lowercase hklm stays in it.
    const struct {
        const char* path;
        RegistryRoot root;
        const char* subkey;
    } cases[] = {
        {"HKCU Software\\X", RegistryRoot::CurrentUser, "Software\\X"},
        {"HKCU\\Software\\X", RegistryRoot::CurrentUser, "Software\\X"},
        {"HKLM Software\\X", RegistryRoot::LocalMachine, "Software\\X"},
        {"HKCR .x", RegistryRoot::ClassesRoot, ".x"},
        {"HKUS S-1", RegistryRoot::Users, "S-1"},
        {"hklm Software\\X", RegistryRoot::LocalMachine, "hklm Software\\X"},  // prefixes are case-sensitive
        {"Software\\X", RegistryRoot::LocalMachine, "Software\\X"},
        {"HKCU", RegistryRoot::CurrentUser, ""},
    };
    for (const auto& c : cases) {
        const RootAndPath parsed = ParseRootKey(c.path);
        EXPECT_EQ(parsed.root, c.root) << c.path;
        EXPECT_EQ(parsed.subkey, c.subkey) << c.path;
    }
}

TEST(KeyPathTest, KeysAtOrBelowABase) {
    // The comparison ignores case, treats the space after the root like a backslash, ignores a
    // trailing backslash, and matches whole components only, so StelmarX is not below Stelmar.
    EXPECT_TRUE(IsKeyAtOrBelow("HKCU Software\\Stelmar\\X", "HKCU Software\\Stelmar"));
    EXPECT_TRUE(IsKeyAtOrBelow("HKCU\\software\\STELMAR", "HKCU Software\\Stelmar\\"));
    EXPECT_FALSE(IsKeyAtOrBelow("HKCU Software", "HKCU Software\\Stelmar"));
    EXPECT_FALSE(IsKeyAtOrBelow("HKCU Software\\StelmarX", "HKCU Software\\Stelmar"));
    EXPECT_FALSE(IsKeyAtOrBelow("HKLM Software\\Stelmar", "HKCU Software\\Stelmar"));
    // HKCR keys count as lying below HKLM Software\Classes.
    EXPECT_TRUE(IsKeyAtOrBelow("HKCR x", "HKLM Software\\Classes"));
    EXPECT_FALSE(IsKeyAtOrBelow("HKCU Software", "HKCU"));  // a root is never a base
}

TEST_F(RegistryKeyTest, OpensCreatesReadsAndWrites) {
    RegistryKey key(m_registry);
    EXPECT_FALSE(key.OpenKeyByPath(""));
    EXPECT_FALSE(key.CreateKeyByPath(""));
    EXPECT_FALSE(key.OpenKeyByPath("HKCU Software\\X"));
    ASSERT_TRUE(key.CreateKeyByPath("HKCU Software\\X\\Y"));
    EXPECT_TRUE(m_registry.KeyExists(RegistryRoot::CurrentUser, "Software\\X\\Y"));

    // A 5000-character string must come back whole.
    const std::string big(5000, 'z');
    EXPECT_TRUE(key.SetStringValue("Big", big));
    EXPECT_TRUE(key.SetDWORDValue("Number", 7));
    EXPECT_EQ(key.QueryStringValue("Big"), big);
    EXPECT_EQ(key.QueryStringValue("Number", "default"), "default");  // a number is no string
    EXPECT_EQ(key.QueryDWORDValue("Big", 3), 3u);                     // and a string no number
    EXPECT_EQ(key.QueryDWORDValue("Number", 3), 7u);
    EXPECT_EQ(key.QueryStringValue("Missing", "d"), "d");

    std::string name;
    int kind = -1;
    // Values enumerate in the order they were set, so index 1 is Number, which reports kind 2.
    ASSERT_EQ(key.EnumValue(1, name, kind), kRegSuccess);
    EXPECT_EQ(name, "Number");
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(key.EnumValue(2, name, kind), kRegNoMoreItems);

    RegistryKey parent(m_registry);
    // The backslash form of the root opens the same key that the space form created.
    ASSERT_TRUE(parent.OpenKeyByPath("HKCU\\Software\\X"));
    ASSERT_EQ(parent.EnumSubKey(0, name), kRegSuccess);
    EXPECT_EQ(name, "Y");
    EXPECT_EQ(parent.EnumSubKey(1, name), kRegNoMoreItems);
}

TEST_F(RegistryKeyTest, FailedOpenKeepsTheKeyHeld) {
    RegistryKey key(m_registry);
    ASSERT_TRUE(key.CreateKeyByPath("HKCU A"));
    // A failed open leaves the earlier key held, so the write still lands in A.
    EXPECT_FALSE(key.OpenKeyByPath("HKCU Missing"));
    EXPECT_TRUE(key.SetStringValue("v", "1"));
    EXPECT_EQ(m_registry.QueryString(RegistryRoot::CurrentUser, "A", "v"), "1");
}

TEST_F(RegistryKeyTest, DeletesTreesButNeverARoot) {
    m_registry.CreateKey(RegistryRoot::CurrentUser, "Software\\T\\A\\B\\C");
    m_registry.CreateKey(RegistryRoot::CurrentUser, "Software\\Keep");
    EXPECT_TRUE(DeleteKeyTreeByPath(m_registry, "HKCU Software\\T"));
    EXPECT_FALSE(m_registry.KeyExists(RegistryRoot::CurrentUser, "Software\\T"));
    EXPECT_TRUE(m_registry.KeyExists(RegistryRoot::CurrentUser, "Software\\Keep"));
    EXPECT_FALSE(DeleteKeyTreeByPath(m_registry, "HKCU Software\\T"));
    // A bare root, or a root followed only by separators, is refused, and everything under it
    // stays.
    EXPECT_FALSE(DeleteKeyTreeByPath(m_registry, "HKCU"));
    EXPECT_FALSE(DeleteKeyTreeByPath(m_registry, "HKCU \\\\"));
    EXPECT_TRUE(m_registry.KeyExists(RegistryRoot::CurrentUser, "Software\\Keep"));
}

TEST_F(RegistryKeyTest, ADamagedStoreReadsAsDefaultsAndRefusesWrites) {
    std::filesystem::create_directories(m_dir / "user");
    RegistryKey key(m_registry);
    ASSERT_TRUE(key.CreateKeyByPath("HKCU A"));
    // The store file is overwritten with plain text after the key is open, so it no longer reads
    // as a registry.
    std::ofstream(m_registry.StoreFile(RegistryRoot::CurrentUser), std::ios::trunc) << "not a registry\n";
    EXPECT_EQ(key.QueryStringValue("v", "d"), "d");
    EXPECT_FALSE(key.SetStringValue("v", "1"));
    EXPECT_FALSE(key.OpenKeyByPath("HKCU A"));
}

}  // namespace
}  // namespace plyx
