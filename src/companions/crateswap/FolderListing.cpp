/*
 * Builds the listing of an installed folder that the update compares with a release. The directory
 * is read once into files and subfolders. The files are then fed to the list in passes by
 * extension, and the top level recurses into each subfolder, using its name as the prefix.
 */
#include "companions/crateswap/FolderListing.h"

#include <stdexcept>
#include <vector>

#include "platform/Md5.h"

namespace crateswap {
namespace {

std::string ExtensionOf(const std::string& name) {
    // The extension is what follows the last dot, with its case kept: "A.EXE" gives "EXE" and is
    // listed in the last pass, and a name without a dot gives "" and is listed there too.
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

}  // namespace

void BuildFolderListing(const std::filesystem::path& folder, CFileList& list,
                        const std::optional<std::string>& subfolder) {
    const std::filesystem::path listed = subfolder ? folder / *subfolder : folder;
    const std::string prefix = subfolder ? *subfolder + "/" : std::string();

    std::vector<std::filesystem::directory_entry> files;
    std::vector<std::string> folders;
    std::error_code failure;
    for (std::filesystem::directory_iterator it(listed, failure), end; !failure && it != end; it.increment(failure)) {
        // symlink_status does not follow links, so a link is neither a regular file nor a
        // directory here and is skipped.
        const std::filesystem::file_status status = it->symlink_status();
        const std::string name = it->path().filename().string();
        if (std::filesystem::is_regular_file(status)) {
            files.push_back(*it);
        } else if (std::filesystem::is_directory(status) && name.rfind(kStagePrefix, 0) != 0) {
            folders.push_back(name);
        }
    }
    // A failure while iterating ends the loop and is thrown here, before any file has been added
    // to the list.
    if (failure) {
        throw std::runtime_error("The folder " + listed.string() + " cannot be listed: " + failure.message());
    }

    auto take = [&](const std::filesystem::directory_entry& file) {
        const std::string name = file.path().filename().string();
        // file_size throws std::filesystem::filesystem_error, which is a std::runtime_error, for a
        // file that cannot be read.
        const auto size = static_cast<std::int64_t>(std::filesystem::file_size(file.path()));
        list.Set({prefix + name, plat::Md5HexOfFile(file.path()), size});
    };
    for (const char* pass : {"exe", "dll"}) {
        for (const auto& file : files) {
            if (ExtensionOf(file.path().filename().string()) == pass) {
                take(file);
            }
        }
    }
    for (const auto& file : files) {
        const std::string extension = ExtensionOf(file.path().filename().string());
        if (extension != "exe" && extension != "dll" && extension != "cab" && extension != "old") {
            take(file);
        }
    }
    // Only the top call recurses, so "s/t/f" under a second level is never listed.
    if (!subfolder) {
        for (const std::string& name : folders) {
            BuildFolderListing(folder, list, name);
        }
    }
}

}  // namespace crateswap
