/*
 * Strips commas, scans back over the trailing digits, points and minus signs, and parses that run
 * with std::from_chars.
 */
#include "trading/ParseTrailingNumber.h"

#include <charconv>
#include <string>

namespace TRAPI {

double ParseTrailingNumber(std::string_view text) {
    std::string digits;
    digits.reserve(text.size());
    for (const char c : text) {
        if (c != ',') {
            digits += c;
        }
    }
    // E.g. "Total: 1234.50" stops at the space, leaving "1234.50"; a text ending in a letter
    // leaves an empty run, which from_chars refuses.
    std::size_t start = digits.size();
    while (start > 0) {
        const char c = digits[start - 1];
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-')) {
            break;
        }
        --start;
    }
    // Read as far as the run forms a number ("12-3" gives 12), in any locale.
    double value = 0.0;
    const char* first = digits.data() + start;
    const char* last = digits.data() + digits.size();
    if (std::from_chars(first, last, value).ec != std::errc()) {
        return 0.0;
    }
    return value;
}

}  // namespace TRAPI
