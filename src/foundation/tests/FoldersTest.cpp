/*
 * Tests the folder, file-name, version and browser helpers against a real filesystem and process
 * environment. The data-folder tests build a TestEnvironment, which supplies the data home and a
 * root folder the test writes into and can redirect with Set. They check both the returned path
 * and the mode bits of what was created. The cache-path test swaps the settings-prefix source and
 * rebinds the previous one at the end, so later tests keep their binding. The browser test routes
 * openings through ScopedServices, whose UrlOpener records each address it is handed and can be
 * told to fail.
 */
#include "foundation/Folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <stdexcept>

#include "foundation/CurrentBackEnd.h"
#include "platform/Version.h"
#include "testing/ScopedServices.h"
#include "testing/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

// Keeps only the permission bits, since 07777 masks off the file-type bits of st_mode, so a folder
// made for the owner compares equal to 0700. A failed stat is reported with the path and yields 0
// from the zero-initialised struct.
mode_t ModeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// Asking for a data folder creates every missing level, the shared vendor parent included, with
// mode 0700. With the flag false the folder sits under the vendor folder; with it true the folder
// sits directly under the data home.
TEST(Folders, DataFoldersAreTheUsersOwnAndCreatedForTheOwnerOnly) {
    testing_support::TestEnvironment environment;
    const fs::path vendor = environment.DataHome() / "Talvo Software";
    EXPECT_EQ(GetDataFolder(false), vendor / "Kovalis Live");
    EXPECT_EQ(GetDataFolder(true), environment.DataHome() / "KOV-QX");
    for (const fs::path& folder : {vendor, vendor / "Kovalis Live", environment.DataHome() / "KOV-QX"}) {
        EXPECT_TRUE(fs::is_directory(folder)) << folder;
        EXPECT_EQ(ModeOf(folder), 0700u) << folder;
    }

    // An existing folder is left as the user set it.
    fs::permissions(vendor / "Kovalis Live",
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    // The second call finds the folder present and must not reset its mode, so the 0750 set just
    // above survives.
    GetDataFolder(false);
    EXPECT_EQ(ModeOf(vendor / "Kovalis Live"), 0750u);
}

// XDG_DATA_HOME points at a plain file, so no folder can be made beneath it. The path built from
// that setting is still returned, not an error or an empty result.
TEST(Folders, DataFolderPathIsAnsweredWhenItCannotBeCreated) {
    testing_support::TestEnvironment environment;
    std::ofstream(environment.Root() / "not-a-folder") << "x";
    environment.Set("XDG_DATA_HOME", (environment.Root() / "not-a-folder").string());
    EXPECT_EQ(GetDataFolder(true), environment.Root() / "not-a-folder" / "KOV-QX");
}

// With an empty source bound, GetCachePath throws std::logic_error, so a prefix must be bound
// first. The cache path is the prefix followed by "Cache": "GVX_" gives "GVX_Cache".
// BindSettingsPrefixSource returns the source it replaced, and that source is rebound at the end.
TEST(Folders, CachePathIsTheCurrentBackEndsPrefixAndCache) {
    foundation::SettingsPrefixSource previous = foundation::BindSettingsPrefixSource({});
    EXPECT_THROW(GetCachePath(), std::logic_error);
    foundation::BindSettingsPrefixSource([] { return std::string("GVX_"); });
    EXPECT_EQ(GetCachePath(), "GVX_Cache");
    foundation::BindSettingsPrefixSource(std::move(previous));
}

TEST(Folders, FileNameEscapesRoundTrip) {
    struct Case {
        const char* name;
        const char* escaped;
    };
    const Case cases[] = {
        {"EUR/USD", "EUR%2FUSD"},
        {"a\"b\\c*d?e<f>g|h:i", "a%22b%5Cc%2Ad%3Fe%3Cf%3Eg%7Ch%3Ai"},
        {"//", "%2F%2F"},
        {"ES 06-24", "ES 06-24"},
        {"100%", "100%"},  // "%" itself is not escaped
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string text = c.name;
        EscapeFileNameChars(text, true);
        EXPECT_EQ(text, c.escaped) << c.name;
        EscapeFileNameChars(text, false);
        EXPECT_EQ(text, c.name) << c.escaped;
    }

    struct Decoding {
        const char* escaped;
        const char* decoded;
    };
    const Decoding decodings[] = {
        {"A%3a", "A%3a"},  // codes are upper case only
        {"A%3A%3A", "A::"},
        {"A%2FB", "A/B"},  // a code that a name held before escaping decodes too
        {"%2", "%2"},
    };
    // On decoding alone, only a % followed by two upper-case hex digits is replaced, so lower-case
    // codes and a short "%2" at the end stay as they are. Because % is never escaped, a name that
    // already held "%2F" comes back as "/", so such names do not round-trip.
    for (const Decoding& d : decodings) {
        std::string text = d.escaped;
        EscapeFileNameChars(text, false);
        EXPECT_EQ(text, d.decoded) << d.escaped;
    }
}

// A version holds major, minor, build and revision in one byte each, from the high byte down. So
// 0x02010023 reads as 2, 1, 0 and 0x23 = 35.
TEST(Folders, VersionsPackOneBytePerPart) {
    EXPECT_EQ(FormatVersionText(0x02010023), "2.1.0.35");
    EXPECT_EQ(FormatVersionText(0), "0.0.0.0");
    BYTE major = 0;
    BYTE minor = 0;
    BYTE build = 0;
    BYTE revision = 0;
    UnpackVersion(0xFF7F0102, major, minor, build, revision);
    EXPECT_EQ((std::array<int, 4>{major, minor, build, revision}), (std::array<int, 4>{255, 127, 1, 2}));

    // The running program's version carries the build constants as major, minor and build, with a
    // zero revision. Reading /proc/self/exe gives the same number, while another executable such
    // as /bin/sh or a missing file gives 0.
    const std::uint32_t own = GetMyVersionInfo();
    UnpackVersion(own, major, minor, build, revision);
    EXPECT_EQ((std::array<int, 4>{major, minor, build, revision}),
              (std::array<int, 4>{plat::kVersionMajor, plat::kVersionMinor, plat::kVersionPatch, 0}));
    EXPECT_EQ(GetProgramVersionText(), std::string(plat::kVersionText) + ".0");
    EXPECT_EQ(GetMyVersionInfo("/proc/self/exe"), own);
    EXPECT_EQ(GetMyVersionInfo("/bin/sh"), 0u);
    EXPECT_EQ(GetMyVersionInfo("/no/such/file"), 0u);
}

// The module folder ends in '/' and, joined with the executable's file name, names the same file
// as /proc/self/exe. IsUserAdmin is true only when the effective user id is 0.
TEST(Folders, ModuleFolderHoldsTheRunningProgram) {
    const std::string folder = GetModuleFolder();
    ASSERT_TRUE(folder.ends_with('/'));
    EXPECT_TRUE(
        fs::equivalent(folder + fs::read_symlink("/proc/self/exe").filename().string(), "/proc/self/exe"));
    EXPECT_EQ(IsUserAdmin(), ::geteuid() == 0);
}

// Only http and https addresses, in any letter case, reach the opener, and success returns a value
// above 32. Each refused form below returns SE_ERR_ACCESSDENIED and never reaches the opener,
// which is why the recorded list holds just the two accepted addresses.
TEST(Folders, OnlyWebAddressesReachTheBrowser) {
    testing_support::ScopedServices services;
    EXPECT_GT(OpenUrlInBrowser("https://example.com/help?topic=1"), 32);
    EXPECT_GT(OpenUrlInBrowser("HTTP://example.com:8080/"), 32);
    for (const char* refused :
         {"file:///etc/passwd", "/tmp/page.htm", "C:\\page.htm", "javascript:alert(1)",
          "http://example.com/a b", "https://user@example.com/", "\"http://x\" --flag", ""}) {
        EXPECT_EQ(OpenUrlInBrowser(refused), SE_ERR_ACCESSDENIED) << refused;
    }
    EXPECT_EQ(services.UrlOpener().Urls(),
              (std::vector<std::string>{"https://example.com/help?topic=1", "HTTP://example.com:8080/"}));

    // When the opener reports failure, an accepted address returns SE_ERR_NOASSOC instead of a
    // success value.
    services.UrlOpener().SetResult(false);
    EXPECT_EQ(OpenUrlInBrowser("https://example.com/"), SE_ERR_NOASSOC);
}

}  // namespace
