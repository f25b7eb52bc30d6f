#pragma once

#include <string>
#include <system_error>

namespace plat {

// The system's text for an errno value.
inline std::string SystemMessage(int error) {
    return std::system_category().message(error);
}

}  // namespace plat
