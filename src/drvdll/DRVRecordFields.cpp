/*
 * Moves text between strings and the zero-filled fixed-width character fields of the host records,
 * cutting it to fit the field.
 */
#include "DRVRecordFields.h"

#include <algorithm>
#include <cstring>

namespace drv {

// Width 0 writes nothing. Otherwise the last byte always stays zero: width 8 with "ABCDEFGHIJ"
// keeps "ABCDEFG".
void CopyField(char* field, std::size_t width, std::string_view text) {
    std::memset(field, 0, width);
    if (width == 0 || text.empty()) {
        return;
    }
    std::memcpy(field, text.data(), std::min(text.size(), width - 1));
}

// Width 8 with "ABCDEFGHIJ" keeps "ABCDEFGH", with no zero left.
void CopyFieldUnterminated(char* field, std::size_t width, std::string_view text) {
    std::memset(field, 0, width);
    if (!text.empty()) {
        std::memcpy(field, text.data(), std::min(text.size(), width));
    }
}

// A field with no zero is read to its full width, which suits fields written by
// CopyFieldUnterminated.
std::string FieldText(const char* field, std::size_t width) {
    const void* zero = std::memchr(field, 0, width);
    const std::size_t length =
        zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - field) : width;
    return std::string(field, length);
}

}  // namespace drv
