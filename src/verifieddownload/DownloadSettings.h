#pragma once

// The verified downloads' keys.

#include <string>

#include "foundation/Setting.h"
#include "verifieddownload/UpdateHost.h"

namespace app {

// The update host, "name" or "name:port"; the default for one that is not.
inline const foundation::Setting<std::string> kUpdateHostSetting{"UPDATE_HOST",
                                                                 UpdateHostSettings::kDefaultHost};

}  // namespace app
