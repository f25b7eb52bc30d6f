#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/Clipboard.h"

namespace testing_support {

// A clipboard of this process only. Use from one thread at a time.
class FakeClipboard : public plat::Clipboard {
public:
    bool SetText(std::string_view text) override;
    std::optional<std::string> GetText() override { return m_text; }

private:
    std::optional<std::string> m_text;
};

}  // namespace testing_support
