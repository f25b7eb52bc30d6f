#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// Text helpers the stock broker's stand-in reads requests and writes replies
// with.
std::string Lower(std::string_view text);
std::string Upper(std::string_view text);
// A form or query text with "+" read as a blank and "%XX" as that byte.
std::string Decode(std::string_view text);
// The parts between the separators; an empty text is one empty part.
std::vector<std::string> Split(std::string_view text, char separator);
// <name>value</name>, the value escaped.
std::string Element(std::string_view name, std::string_view value);

}  // namespace testing_support
