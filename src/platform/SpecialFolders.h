#pragma once

#include <sys/types.h>

#include <filesystem>

namespace plat {

// The Windows special folders, mapped to the XDG base and user folders. Each
// is read from the environment on every call; an XDG variable that holds a
// relative path is ignored, as the XDG rules ask.
enum class SpecialFolder {
    AppData,        // per-user application data: $XDG_DATA_HOME or ~/.local/share
    LocalAppData,   // the same folder: Linux has no roaming profiles
    CommonAppData,  // machine-wide data of the system: $KOV_MACHINE_DATA or /var/lib/kovalis
    Documents,      // $XDG_DOCUMENTS_DIR, or as set in user-dirs.dirs, or ~/Documents
    Desktop,        // $XDG_DESKTOP_DIR, or as set in user-dirs.dirs, or ~/Desktop
    Programs,       // the start menu: the "applications" folder under AppData
    Config,         // $XDG_CONFIG_HOME or ~/.config
    Cache,          // $XDG_CACHE_HOME or ~/.cache
    Temp,           // $TMPDIR or /tmp
};

// The folder's path; it need not exist. Unlike the other per-user folders,
// CommonAppData is the system's own folder, not the parent of every
// program's: only root creates folders under /var/lib.
std::filesystem::path GetSpecialFolder(SpecialFolder folder);

// Creates the folder and any missing parents, each with the given mode
// (less the umask); folders that exist are left as they are. Throws
// std::system_error when it cannot, or when the path names something else.
void EnsureFolder(const std::filesystem::path& folder, mode_t mode = 0700);

}  // namespace plat
