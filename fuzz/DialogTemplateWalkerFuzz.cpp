// Walks any bytes as a dialog template and checks the rules callers rely on:
// a malformed template fails with DialogTemplateError only, and every item
// found starts on a 4-byte boundary after the one before it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "ui/DialogTemplateWalker.h"

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(data), size);
    try {
        const bool extended = IsExtendedDlgTemplate(bytes);
        const int count = DlgItemCount(bytes);
        std::size_t item = FindFirstDlgItem(bytes);
        for (int i = 0; i < count; ++i) {
            Check(item % 4 == 0);
            const std::size_t next = FindNextDlgItem(bytes, item, extended);
            Check(next > item && next <= size + 3);
            item = next;
        }
    } catch (const DialogTemplateError&) {
    }
    return 0;
}
