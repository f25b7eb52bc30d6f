/*
 * Keeps the last text set in memory, and setting always succeeds.
 */
#include "testing/FakeClipboard.h"

namespace testing_support {

bool FakeClipboard::SetText(std::string_view text) {
    m_text = std::string(text);
    return true;
}

}  // namespace testing_support
