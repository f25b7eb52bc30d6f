#pragma once

// The numbering styles of point labels (multi-line, 1-2-3 pattern, trend
// fan, Elliott wave).

#include <string>

namespace render {

// The label of point k (from 1) in a numbering style: 0 numbers, 2 small
// and 4 capital Roman numerals, 6 small and 8 capital letters (wrapping
// after z); each odd style is the one before it in parentheses. Another
// style gives an empty text.
std::string WaveLabelText(int style, int k);

}  // namespace render
