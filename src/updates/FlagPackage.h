#pragma once

#include <atomic>
#include <filesystem>
#include <string>
#include <string_view>

#include "verifieddownload/UpdateHost.h"

namespace app {

// The package of flag pictures: a gzip-compressed tar archive of plain files
// and folders, published on the update host and unpacked here into the data
// folder's "Flags" folder. It is never run.
namespace flag_package {

inline constexpr const char* kPath = "/updates/kov-qx/flags.exe";
inline constexpr const char* kFolderName = "Flags";
// The most the unpacked package may hold.
inline constexpr std::size_t kMaxUnpackedBytes = 64 * 1024 * 1024;

}  // namespace flag_package

struct FlagPackageResult {
    enum class Outcome {
        Present,      // the folder holds a file already: nothing fetched
        NoFolder,     // "Flags" could not be created: nothing fetched
        Unreachable,  // the host or its manifest could not be reached, or cancelled: a quiet failure
        NotVerified,  // no published digest, or the file did not match it: deleted (message says so)
        Refused,      // the archive is damaged or names a place outside the folder: nothing written
        WriteFailed,
        Unpacked,
    };
    Outcome outcome = Outcome::Unreachable;
    std::string message;
};

// Unpacks the archive's bytes into the folder. Every name is checked before
// anything is written: an absolute name, a ".." part, a backslash or control
// character, or an entry other than a file or folder (links, devices) refuses
// the whole package.
FlagPackageResult UnpackFlagPackage(std::string_view archive, const std::filesystem::path& folder);

// What the start-up's flag thread does: when the data folder's "Flags" holds
// no file, fetches the package through a verified download and unpacks it.
// Blocking; cancel stops a download in progress. The start-up reports only
// what is not a plain failure to reach the host.
FlagPackageResult FetchFlagPackage(const std::filesystem::path& dataFolder, const UpdateHostSettings& host,
                                   const std::atomic<bool>* cancel = nullptr);

}  // namespace app
