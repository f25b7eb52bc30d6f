#pragma once

#include "platform/Prompter.h"

namespace plat {

// Message boxes as QMessageBox, over the application's active window. Texts
// are plain text whatever they look like. On the GUI thread only: elsewhere
// Ask throws std::logic_error, as a widget there would crash.
class QtPrompter final : public Prompter {
public:
    int Ask(const PromptRequest& request) override;
    // The desktop's one beep, whatever the style.
    void Beep(UINT style) override;
};

}  // namespace plat
