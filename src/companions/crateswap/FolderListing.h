#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "companions/crateswap/FileList.h"

namespace crateswap {

// Where the update stages its files inside the folder while it runs; a
// leftover one is not part of the release.
inline constexpr const char* kStagePrefix = ".crateswap-";

// Lists the folder, or one subfolder of it, into the list: first the files
// whose extension is "exe", then those of "dll", then every other file but
// "cab" and "old" ones (extensions compared exactly, in the order the folder
// gives its entries), each with its MD5 and size under "subfolder/name".
// The top level then lists each of its subfolders the same way, one level
// deep. Links are not followed. Throws std::runtime_error for a file or
// folder that cannot be read.
void BuildFolderListing(const std::filesystem::path& folder, CFileList& list,
                        const std::optional<std::string>& subfolder = std::nullopt);

}  // namespace crateswap
