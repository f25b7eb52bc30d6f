// Lays out any cell text, as list cells show texts that brokers and the data
// service send: no code, however short or malformed, may read out of bounds
// or overflow.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "foundation/MarkupText.h"
#include "platform/FixedTextMetrics.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    foundation::MarkupCell cell{};
    cell.rect = RECT{0, 0, 200, 18};
    cell.font.lfHeight = 80;
    cell.textColor = RGB(0, 0, 0);
    plat::FixedTextMetrics metrics;
    foundation::LayoutMarkupText(foundation::ParseMarkupText(text), cell, metrics);
    return 0;
}
