#pragma once

#include "platform/FileChooser.h"

namespace plat {

// The open, save and folder dialogs as QFileDialog (the desktop's own dialog
// where Qt has one), over the application's active window.
class QtFileChooser final : public FileChooser {
public:
    std::optional<std::vector<std::filesystem::path>> Open(const FileDialogOptions& options) override;
    std::optional<std::filesystem::path> Save(const FileDialogOptions& options) override;
    std::optional<std::filesystem::path> ChooseFolder(const FileDialogOptions& options) override;
};

}  // namespace plat
