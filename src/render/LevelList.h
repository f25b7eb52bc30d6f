#pragma once

// The user's lists of level percentages ("20.3,40,50,"), as the pitchfork
// and the 1-2-3 pattern tools store them: each value written with a comma
// after it.

#include <string>
#include <string_view>
#include <vector>

namespace render {

struct ListedLevel {
    double value;
    // The item as written, without blanks before it.
    std::string text;
};

// Every value of the list in order, the last one also when no comma
// follows it; empty items and text that is not a number are passed over.
std::vector<ListedLevel> ParseLevelList(std::string_view list);

}  // namespace render
