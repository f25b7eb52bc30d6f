#pragma once

#include <cstdint>
#include <map>
#include <string_view>

namespace plyx {

// The updater's built-in texts (ids 57344 to 57481), UTF-8.
const std::map<std::uint16_t, std::string_view>& BuiltInMessages();

}  // namespace plyx
