#pragma once

#include <filesystem>

namespace app {

// The desktop's knowledge of the program, for the user: a desktop entry that
// opens a workspace file with the program, and the MIME type of ".kovlv"
// files that points at it. Both live in the user's XDG data folder:
//   applications/kovalis-live.desktop
//   mime/packages/kovalis-live.xml
struct DesktopFiles {
    std::filesystem::path desktopEntry;
    std::filesystem::path mimePackage;
};

DesktopFiles DesktopFilesIn(const std::filesystem::path& dataHome);

// Writes the two files (by temporary file and rename) when they are missing
// or name another program path, and answers whether anything was written.
// Throws std::system_error when a folder or file cannot be written.
bool InstallDesktopFiles(const std::filesystem::path& dataHome, const std::filesystem::path& program);

}  // namespace app
