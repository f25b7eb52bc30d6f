#pragma once

#include <deque>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/FileChooser.h"

namespace testing_support {

// Records every file dialog and answers with the scripted choices in order;
// with none left the user cancels. Use from one thread at a time.
class RecordingFileChooser : public plat::FileChooser {
public:
    enum class Kind { Open, Save, Folder };
    struct Request {
        Kind kind = Kind::Open;
        plat::FileDialogOptions options{};
    };

    // The next dialog's choice: the files of an open dialog, or one path for
    // a save or folder dialog. An empty list is a cancel.
    void Choose(std::vector<std::filesystem::path> paths);

    std::optional<std::vector<std::filesystem::path>> Open(const plat::FileDialogOptions& options) override;
    std::optional<std::filesystem::path> Save(const plat::FileDialogOptions& options) override;
    std::optional<std::filesystem::path> ChooseFolder(const plat::FileDialogOptions& options) override;

    const std::vector<Request>& Requests() const { return m_requests; }

private:
    std::vector<std::filesystem::path> Next(Kind kind, const plat::FileDialogOptions& options);
    std::optional<std::filesystem::path> NextSingle(Kind kind, const plat::FileDialogOptions& options);

    std::deque<std::vector<std::filesystem::path>> m_choices;
    std::vector<Request> m_requests;
};

}  // namespace testing_support
