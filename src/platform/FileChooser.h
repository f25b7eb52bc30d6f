#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace plat {

// One line of a file dialog's type list: ("Bitmap files", {"*.bmp"}).
struct FileFilter {
    std::string description{};
    std::vector<std::string> patterns{};
};

struct FileDialogOptions {
    std::string title{};
    std::filesystem::path initialFolder{};  // empty: the user's documents (else home) folder
    std::string defaultName{};
    std::vector<FileFilter> filters{};  // the first is selected; empty shows every file
    // Added to a typed name that has no extension ("bmp", no dot); save only.
    std::string defaultExtension{};
    bool allowMultiple = false;    // open only
    bool confirmOverwrite = true;  // save only: ask before replacing a file
};

// The common open, save and folder dialogs. Each answers nullopt when the
// user cancels. Called on the GUI thread only.
class FileChooser {
public:
    virtual ~FileChooser() = default;

    // One or more existing files (several only with allowMultiple).
    virtual std::optional<std::vector<std::filesystem::path>> Open(const FileDialogOptions& options) = 0;
    virtual std::optional<std::filesystem::path> Save(const FileDialogOptions& options) = 0;
    // An existing folder; only title and initialFolder apply.
    virtual std::optional<std::filesystem::path> ChooseFolder(const FileDialogOptions& options) = 0;
};

}  // namespace plat
