/*
 * Scripts file dialogs for tests. Choose queues answers, and Open, Save and ChooseFolder each log
 * the request and take the next answer through Next, so answers go to dialogs in call order
 * whatever their kind.
 */
#include "testing/RecordingFileChooser.h"

#include <gtest/gtest.h>

namespace testing_support {

void RecordingFileChooser::Choose(std::vector<std::filesystem::path> paths) {
    m_choices.push_back(std::move(paths));
}

std::optional<std::vector<std::filesystem::path>> RecordingFileChooser::Open(
    const plat::FileDialogOptions& options) {
    // An empty queue and a queued empty list both read as a cancel.
    std::vector<std::filesystem::path> paths = Next(Kind::Open, options);
    if (paths.empty()) {
        return std::nullopt;
    }
    // More than one file for a single-file dialog fails the test, but all the files are still
    // returned.
    EXPECT_TRUE(options.allowMultiple || paths.size() == 1)
        << "several files chosen in a single-file dialog \"" << options.title << "\"";
    return paths;
}

std::optional<std::filesystem::path> RecordingFileChooser::Save(const plat::FileDialogOptions& options) {
    return NextSingle(Kind::Save, options);
}

std::optional<std::filesystem::path> RecordingFileChooser::ChooseFolder(
    const plat::FileDialogOptions& options) {
    return NextSingle(Kind::Folder, options);
}

std::vector<std::filesystem::path> RecordingFileChooser::Next(Kind kind,
                                                              const plat::FileDialogOptions& options) {
    // The request is logged even when no answer is left.
    m_requests.push_back(Request{kind, options});
    if (m_choices.empty()) {
        return {};
    }
    std::vector<std::filesystem::path> paths = std::move(m_choices.front());
    m_choices.pop_front();
    return paths;
}

std::optional<std::filesystem::path> RecordingFileChooser::NextSingle(
    Kind kind, const plat::FileDialogOptions& options) {
    std::vector<std::filesystem::path> paths = Next(kind, options);
    if (paths.empty()) {
        return std::nullopt;
    }
    // Save and folder dialogs take one path. Extra paths fail the test, and only the first is
    // returned.
    EXPECT_EQ(paths.size(), 1u) << "several paths chosen in the dialog \"" << options.title << "\"";
    return paths.front();
}

}  // namespace testing_support
