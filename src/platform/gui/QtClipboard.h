#pragma once

#include "platform/Clipboard.h"

namespace plat {

// The desktop clipboard through QClipboard; it cannot be had off the GUI
// thread (SetText answers false, GetText nullopt).
class QtClipboard final : public Clipboard {
public:
    bool SetText(std::string_view text) override;
    std::optional<std::string> GetText() override;
};

}  // namespace plat
