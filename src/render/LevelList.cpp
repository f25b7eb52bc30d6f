/*
 * Splits a comma-separated list of level percentages into numbers, keeping each item's text as
 * written once its leading blanks are stripped.
 */
#include "render/LevelList.h"

#include <charconv>
#include <cmath>

namespace render {

std::vector<ListedLevel> ParseLevelList(std::string_view list) {
    std::vector<ListedLevel> values;
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        std::string_view item = list.substr(0, comma);
        // With no further comma the rest is the last item, so "40,50" still yields 50; a trailing
        // comma leaves an empty rest and ends the loop.
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        while (!item.empty() && item.front() == ' ') {
            item.remove_prefix(1);
        }
        double value = 0.0;
        const std::from_chars_result parsed = std::from_chars(item.data(), item.data() + item.size(), value);
        // from_chars reads a leading number and stops at anything after it, so " 40x" keeps 40
        // with the text "40x"; empty items, unreadable text and non-finite values are dropped.
        if (!item.empty() && parsed.ec == std::errc() && std::isfinite(value)) {
            values.push_back({value, std::string(item)});
        }
    }
    return values;
}

}  // namespace render
