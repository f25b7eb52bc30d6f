#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "plyxupdater/PendingMoves.h"
#include "plyxupdater/UpdateLog.h"

namespace plyx {

// What stands for a file's version resource: a record beside the file,
// "<file>.version", of "name=value" lines:
//   FileVersion=1.4.081109        the version text
//   Translation=040904b0 04070000 language and code page pairs, hexadecimal
//   PreRelease=1                  a pre-release build
struct VersionRecord {
    std::string fileVersion;
    std::vector<std::uint32_t> translations;
    bool preRelease = false;
};

// The folders behind the descriptor's folder variables.
struct SystemFolders {
    std::filesystem::path desktop;       // %DESKTOP%: the user's desktop folder
    std::filesystem::path menu;          // %MENUDIR%: the user's applications menu folder
    std::filesystem::path system;        // %SYSDIR%: /usr/lib, where shared libraries live
    std::filesystem::path programFiles;  // %PFDIR%: /opt, where add-on programs are installed

    static SystemFolders Defaults();
};

class CUtil {
public:
    // 0 when recorded for the next run, else a failure code. With a new file
    // the existing file replaces it then; without, the existing file goes.
    static int moveFileAfterReboot(PendingMoves& pending, const std::filesystem::path& existing,
                                   const std::filesystem::path& newFile, const UpdateLogSink& log);

    // False when the file has no version record.
    static bool readVersionRecord(const std::filesystem::path& file, VersionRecord& record);
    // The record's FileVersion, or "??????" without a record, a translation or that text.
    static std::string getFileVersionText(const std::filesystem::path& file);

    // The name of a language identifier of a version record's translation
    // table (its primary language); "0x%04X" for one this table lacks.
    static std::string languageName(std::uint16_t language);

    // "%d.%d.%02d%02d%02d"; all five set to 0 first, true when all five were read.
    static bool parseVersion(std::string_view text, int fields[5]);
    // -1, 0 or 1; an unreadable a is lower than anything, an unreadable b lower than a.
    static int compareVersions(std::string_view a, std::string_view b);

    // A new hidden folder of a unique name ("." "Update" and six random characters).
    static bool createTempFolder(const std::filesystem::path& parent, std::filesystem::path& folder);
    // Deletes the folder's content and the folder, never following a link:
    // a link is removed itself. What cannot be deleted stays.
    static void deleteFolder(const std::filesystem::path& folder);
    static bool createDirectories(const std::filesystem::path& folder);
    static void appendSlash(std::string& path, char separator);

    // 1: "$name[\rest]", name and rest filled; 2: "%..."; 0: anything else, rest = path.
    static int splitInstallPath(std::string_view path, std::string& name, std::string& rest);

    // 0 when both name the same existing file (device and inode); two paths of
    // which one does not exist are the same only when their absolute forms are.
    static int isSamePath(const std::filesystem::path& a, const std::filesystem::path& b);

    // The program's folder with a trailing slash.
    static std::string getModuleFolder();
    // "NRD", "MRQ" or empty, from the Update key path.
    static std::string getStationKind(std::string_view updateKeyPath);

    // A descriptor's path text (backslashes or slashes) as a path of this system.
    static std::filesystem::path toNativePath(std::string_view text);
    // Whether the path text names something strictly inside the folder: both
    // absolute, neither with a ".." or "." component.
    static bool isInsideFolder(std::string_view path, std::string_view folder);
    // Whether a file name is one plain name (no separator, not "." or "..").
    static bool isPlainName(std::string_view name);
};

}  // namespace plyx
