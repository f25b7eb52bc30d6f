#pragma once

#include <string>

namespace crateswap {

// What the build and the update tell their user, called from their worker
// thread; the dialog shows it on the GUI thread, tests record it.
class StatusSink {
public:
    virtual ~StatusSink() = default;
    // A text of the work as it goes.
    virtual void Progress(const std::string& text) = 0;
    // The last text; the user may now close the window.
    virtual void Final(const std::string& text) = 0;
    // A message box with the error icon.
    virtual void ShowError(const std::string& text, const std::string& caption) = 0;
    // A message box with the warning icon, OK and Cancel: true for OK.
    virtual bool AskOkCancel(const std::string& text, const std::string& caption) = 0;
};

}  // namespace crateswap
