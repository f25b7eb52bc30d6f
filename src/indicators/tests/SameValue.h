#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

namespace indicators::test {

// Equal, or both no value (not a number), as where a kernel has nothing to
// average.
inline bool SameValue(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

inline bool SameValues(const std::vector<double>& a, const std::vector<double>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), SameValue);
}

}  // namespace indicators::test
