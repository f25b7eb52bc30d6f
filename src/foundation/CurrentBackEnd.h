#pragma once

#include <functional>
#include <string>

namespace foundation {

// What the foundation needs of the application's current trading back-end:
// its prefix of settings keys ("SIM_", "PLYX_", "DRV_" or "GVX_"). The
// application shell binds a source once the login has created the back-end;
// tests bind their own.
using SettingsPrefixSource = std::function<std::string()>;

// Replaces the source (an empty one unbinds) and answers the previous one,
// to be put back later.
SettingsPrefixSource BindSettingsPrefixSource(SettingsPrefixSource source);

// The current back-end's prefix. Throws std::logic_error when no source is
// bound: asking before a back-end exists is a wiring fault, and a guessed
// prefix would name another back-end's folder.
std::string CurrentSettingsPrefix();

}  // namespace foundation
