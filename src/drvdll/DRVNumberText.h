#pragma once
// Numbers of reply texts that must be numbers: none when they are not, so that the caller can
// refuse what holds them. Reals are read as doubles.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace drv {

// A whole decimal number (sign allowed, thousands commas dropped, blanks trimmed); none when the
// text is empty, holds anything else or does not fit 64 bits.
std::optional<int64_t> ParseWholeNumber(std::string_view text);
// A decimal real, same rules; none for "nan" and "inf" as well.
std::optional<double> ParseRealNumber(std::string_view text);

}  // namespace drv
