#pragma once

#include <string_view>

namespace TRAPI {

// The amount a cell text ends in, for the footers' sums: every "," is
// dropped, then the longest run of digits, "." and "-" at the end is read as
// a decimal number ("Total: 1,234.50" gives 1234.5). 0.0 when the text ends
// in anything else or the run is no number.
double ParseTrailingNumber(std::string_view text);

}  // namespace TRAPI
