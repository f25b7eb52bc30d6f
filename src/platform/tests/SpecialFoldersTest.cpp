#include "platform/SpecialFolders.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <system_error>

#include "testing/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using plat::SpecialFolder;

TEST(SpecialFolders, MapToTheXdgFolders) {
    testing_support::TestEnvironment environment;
    const fs::path home = environment.Root() / "home";
    environment.Set("KOV_MACHINE_DATA", (environment.Root() / "machine-data").string());
    environment.Set("TMPDIR", (environment.Root() / "tmp").string());
    environment.Set("XDG_DOCUMENTS_DIR", "relative/docs");  // relative paths are ignored
    environment.Set("XDG_DESKTOP_DIR", (environment.Root() / "desk").string());

    const std::pair<SpecialFolder, fs::path> cases[] = {
        {SpecialFolder::AppData, environment.DataHome()},
        {SpecialFolder::LocalAppData, environment.DataHome()},
        {SpecialFolder::CommonAppData, environment.Root() / "machine-data"},
        {SpecialFolder::Documents, home / "Documents"},
        {SpecialFolder::Desktop, environment.Root() / "desk"},
        {SpecialFolder::Programs, environment.DataHome() / "applications"},
        {SpecialFolder::Config, environment.ConfigHome()},
        {SpecialFolder::Cache, environment.CacheHome()},
        {SpecialFolder::Temp, environment.Root() / "tmp"},
    };
    for (const auto& [folder, expected] : cases) {
        EXPECT_EQ(plat::GetSpecialFolder(folder), expected) << static_cast<int>(folder);
    }

    environment.Set("XDG_DATA_HOME", "");
    environment.Set("XDG_CACHE_HOME", "not/absolute");
    environment.Set("KOV_MACHINE_DATA", "");
    environment.Set("TMPDIR", "");
    EXPECT_EQ(plat::GetSpecialFolder(SpecialFolder::AppData), home / ".local/share");
    EXPECT_EQ(plat::GetSpecialFolder(SpecialFolder::Cache), home / ".cache");
    EXPECT_EQ(plat::GetSpecialFolder(SpecialFolder::CommonAppData), "/var/lib/kovalis");
    EXPECT_EQ(plat::GetSpecialFolder(SpecialFolder::Temp), "/tmp");
}

TEST(SpecialFolders, UserFoldersComeFromUserDirsDirs) {
    testing_support::TestEnvironment environment;
    const fs::path home = environment.Root() / "home";
    environment.Set("XDG_DESKTOP_DIR", "");
    environment.Set("XDG_DOCUMENTS_DIR", "");
    std::ofstream(environment.ConfigHome() / "user-dirs.dirs")
        << "# written by the desktop\n"
           "XDG_DOCUMENTS_DIR_OLD=\"/elsewhere\"\n"
           "XDG_DESKTOP_DIR=\"$HOME/My \\\"Desk\\\"\"\n"
           "XDG_DOCUMENTS_DIR=\"/srv/docs\"\n";
    EXPECT_EQ(plat::GetSpecialFolder(SpecialFolder::Desktop), home / "My \"Desk\"");
    EXPECT_EQ(plat::GetSpecialFolder(SpecialFolder::Documents), "/srv/docs");
}

TEST(SpecialFolders, EnsureFolderCreatesMissingParentsWithTheMode) {
    testing_support::TestEnvironment environment;
    const fs::path folder = environment.DataHome() / "Talvo Software" / "Kovalis Live" / "Flags";
    plat::EnsureFolder(folder);
    plat::EnsureFolder(folder);  // again: nothing to do
    for (const fs::path& created : {folder, folder.parent_path()}) {
        struct stat info {};
        ASSERT_EQ(::stat(created.c_str(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0700u) << created;
    }

    std::ofstream(environment.Root() / "file") << "x";
    EXPECT_THROW(plat::EnsureFolder(environment.Root() / "file"), std::system_error);
    EXPECT_THROW(plat::EnsureFolder(environment.Root() / "file" / "below"), std::system_error);
}

}  // namespace
