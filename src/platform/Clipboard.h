#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace plat {

// The desktop clipboard's text (UTF-8). Called on the GUI thread.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    // False when the clipboard cannot be had.
    virtual bool SetText(std::string_view text) = 0;
    // nullopt when the clipboard holds no text.
    virtual std::optional<std::string> GetText() = 0;
};

}  // namespace plat
