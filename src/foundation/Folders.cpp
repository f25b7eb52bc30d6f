/*
 * Finds the program and data folders, names the current back-end's cache folder, escapes file-name
 * characters, packs and prints the program version, and opens web addresses. Each of these is a
 * thin layer over the platform helpers. GetDataFolder creates its folder on demand. GetCachePath
 * throws unless a prefix source is bound.
 */
#include "foundation/Folders.h"

#include <sys/stat.h>

#include <array>
#include <system_error>
#include <utility>

#include "foundation/CurrentBackEnd.h"
#include "foundation/DebugTrace.h"
#include "platform/Process.h"
#include "platform/SpecialFolders.h"
#include "platform/StrFormat.h"
#include "platform/UrlOpener.h"
#include "platform/Version.h"

namespace {

// On Linux this link resolves to the running program's own file; both the folder lookup and the
// version lookup use it.
constexpr const char* kOwnExecutable = "/proc/self/exe";
// The shell's open verb answers a value above 32 on success.
constexpr int kOpened = 33;

// Decoding walks this same table in the same order, turning each code back into its character.
constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kFileNameEscapes{{
    {"/", "%2F"},
    {"\"", "%22"},
    {"\\", "%5C"},
    {"*", "%2A"},
    {"?", "%3F"},
    {"<", "%3C"},
    {">", "%3E"},
    {"|", "%7C"},
    {":", "%3A"},
}};

// Builds a new string only when something matched; text with no match is left untouched. from must
// not be empty, or the search would never advance.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    std::string result;
    std::size_t pos = 0;
    for (std::size_t found = text.find(from); found != std::string::npos; found = text.find(from, pos)) {
        result.append(text, pos, found - pos).append(to);
        pos = found + from.size();
    }
    if (pos == 0) {
        return;
    }
    result.append(text, pos);
    text = std::move(result);
}

// stat follows links, so a link to a folder counts as a folder; any stat failure answers false.
bool IsFolder(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string GetModuleFolder() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink(kOwnExecutable, error);
    // read_symlink gives an absolute path here, so "/opt/app/bin/prog" gives "/opt/app/bin/".
    if (error || !program.has_parent_path()) {
        return {};
    }
    std::string folder = program.parent_path().string();
    if (!folder.ends_with('/')) {
        folder += '/';
    }
    return folder;
}

std::filesystem::path GetDataFolder(bool legacyLoginFolder) {
    const std::filesystem::path base = plat::GetSpecialFolder(plat::SpecialFolder::AppData);
    std::filesystem::path folder =
        legacyLoginFolder ? base / "KOV-QX" : base / "Talvo Software" / "Kovalis Live";
    // Every settings access asks for the folder: one stat when it exists.
    if (!IsFolder(folder)) {
        try {
            // A failed creation is only traced, so the caller always gets the path.
            plat::EnsureFolder(folder, 0700);
        } catch (const std::system_error&) {
            DebugTrace("Unable to create the data folder %s\n", folder.c_str());
        }
    }
    return folder;
}

std::string GetCachePath() {
    return foundation::CurrentSettingsPrefix() + "Cache";
}

void EscapeFileNameChars(std::string& text, bool encode) {
    for (const auto& [character, code] : kFileNameEscapes) {
        if (encode) {
            ReplaceAll(text, character, code);
        } else {
            ReplaceAll(text, code, character);
        }
    }
}

std::uint32_t GetMyVersionInfo() {
    // Added, not or-ed, as the packed form is defined; each part is below 256.
    return static_cast<std::uint32_t>(plat::kVersionMajor) * 0x1000000u +
           static_cast<std::uint32_t>(plat::kVersionMinor) * 0x10000u +
           static_cast<std::uint32_t>(plat::kVersionPatch) * 0x100u;
}

std::uint32_t GetMyVersionInfo(const std::filesystem::path& file) {
    std::error_code error;
    // A file that cannot be compared, such as a missing one, sets the error and gets 0.
    if (std::filesystem::equivalent(file, kOwnExecutable, error) && !error) {
        return GetMyVersionInfo();
    }
    DebugTrace("GetMyVersionInfo():  No Version Information available for %s\n", file.c_str());
    return 0;
}

void UnpackVersion(std::uint32_t packed, BYTE& major, BYTE& minor, BYTE& build, BYTE& revision) {
    // Each cast keeps the low eight bits of the shifted value, giving one byte per part.
    major = static_cast<BYTE>(packed >> 24);
    minor = static_cast<BYTE>(packed >> 16);
    build = static_cast<BYTE>(packed >> 8);
    revision = static_cast<BYTE>(packed);
}

std::string FormatVersionText(std::uint32_t packed) {
    BYTE major = 0;
    BYTE minor = 0;
    BYTE build = 0;
    BYTE revision = 0;
    UnpackVersion(packed, major, minor, build, revision);
    return plat::StrFormat("%u.%u.%u.%u", unsigned{major}, unsigned{minor}, unsigned{build},
                           unsigned{revision});
}

std::string GetProgramVersionText() {
    return FormatVersionText(GetMyVersionInfo());
}

bool IsUserAdmin() {
    return plat::IsAdministrator();
}

int OpenUrlInBrowser(std::string_view address) {
    // The address is checked before the browser is asked, so a refused address is never handed on.
    if (!plat::IsOpenableUrl(address)) {
        return SE_ERR_ACCESSDENIED;
    }
    return plat::OpenUrl(address) ? kOpened : SE_ERR_NOASSOC;
}
