#include <gtest/gtest.h>

#include <fstream>

#include "platform/FileLock.h"
#include "platform/Process.h"
#include "platform/Registry.h"
#include "platform/SpecialFolders.h"
#include "plyxupdater/Crc32.h"
#include "plyxupdater/RegistryKey.h"
#include "testing/Eventually.h"
#include "testing/TestEnvironment.h"

namespace plyx {
namespace {

namespace fs = std::filesystem;

// plyxupdater and its satellite as installed programs: an update whose file
// is plyxupdater itself goes to the satellite, which replaces it once
// plyxupdater has ended and starts it again to finish the update.
TEST(SelfReplacementTest, TheSatelliteReplacesTheUpdaterAndTheRestartedUpdaterFinishes) {
    testing_support::TestEnvironment environment;
    environment.Set("QT_QPA_PLATFORM", "offscreen");
    const fs::path folder = environment.Root() / "opt" / "Runtime";
    fs::create_directories(folder / ".UpdateTemp");
    const fs::path program = folder / "plyxupdater";
    fs::copy_file(KOV_PLYXUPDATER, program);
    fs::copy_file(KOV_UPDATER_SATELLITE, folder / "updater.bin");
    // The new build: the same program with bytes after its end, which runs as well.
    const fs::path replacement = folder / ".UpdateTemp" / "Update1";
    fs::copy_file(KOV_PLYXUPDATER, replacement);
    std::ofstream(replacement, std::ios::app | std::ios::binary) << "\nthe next build\n";
    const auto size = static_cast<std::uint32_t>(fs::file_size(replacement));
    std::uint32_t crc = 0;
    ASSERT_TRUE(CRC32::getFromFile(replacement, crc));

    plat::Registry registry;
    const std::string update = "HKCU Software\\Stelmar\\ZNRD2\\Update";
    RegistryKey key(registry);
    ASSERT_TRUE(key.CreateKeyByPath("HKCU Software\\Stelmar\\ZNRD2\\Components\\System"));
    key.SetStringValue("InstallPath", folder.string());
    ASSERT_TRUE(key.CreateKeyByPath(update));
    key.SetDWORDValue("CurrentStep", 3);
    key.SetStringValue("Host", "127.0.0.1:1");
    ASSERT_TRUE(key.CreateKeyByPath(update + "\\System"));
    key.SetStringValue("Key", "HKCU Software\\Stelmar\\ZNRD2\\Components\\System");
    key.SetStringValue("Version", "1.4.090109");
    key.SetStringValue("InstallPath", folder.string());
    key.SetStringValue("TempFolder", (folder / ".UpdateTemp").string());
    ASSERT_TRUE(key.CreateKeyByPath(update + "\\System\\Files\\File.001"));
    key.SetStringValue("LocalPath", program.string());
    key.SetStringValue("RemotePath", "runtime/plyxupdater");
    key.SetStringValue("Version", "1.4.090109");
    key.SetStringValue("TempPath", replacement.string());
    key.SetDWORDValue("Status", 2);
    key.SetDWORDValue("Size", size);
    key.SetDWORDValue("CRC", crc);
    key.Close();

    plat::Process first = plat::Process::Start(
        {program.string(), "/continue", "HKCU Software\\Stelmar\\ZNRD2", "/dontshutdownsystem"});
    EXPECT_EQ(first.Wait(testing_support::kEventBound), 3) << "the satellite took over";
    // The restarted updater finishes the update and removes its state.
    EXPECT_TRUE(testing_support::Eventually([&] { return !RegistryKey(registry).OpenKeyByPath(update); }));
    std::ifstream installed(program, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(installed), std::istreambuf_iterator<char>()};
    EXPECT_EQ(bytes.size(), size);
    EXPECT_NE(bytes.find("the next build"), std::string::npos);
    RegistryKey component(registry);
    ASSERT_TRUE(component.OpenKeyByPath("HKCU Software\\Stelmar\\ZNRD2\\Components\\System\\Files"));
    EXPECT_EQ(component.QueryStringValue(program.string()), "1.4.090109");
    // The restarted updater ends and lets go of its single-instance lock.
    EXPECT_NO_THROW(plat::FileLock(
        plat::GetSpecialFolder(plat::SpecialFolder::AppData) / "kovalis" / "plyxupdater" / "instance.lock",
        testing_support::kEventBound));
}

}  // namespace
}  // namespace plyx
