#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace plat {

// The value of a desktop entry's Exec key that starts exactly this argument
// vector: each argument in double quotes with ", `, $ and \ escaped, "%"
// written "%%" (it starts a field code), then the escapes of a string value
// (a backslash doubled, line breaks, tabs and returns as \n, \t and \r).
std::string DesktopExecLine(const std::vector<std::string>& argv);

// Runs a program once at the user's next login, where the old system kept a
// "RunOnce" registry value: a desktop entry "<id>.desktop" in the user's
// autostart folder ($XDG_CONFIG_HOME/autostart), written atomically, whose
// command removes the entry and only then starts the program, so that it
// runs once even when it fails or never ends. A later call with the same id
// replaces the entry. Answers the entry's path; throws std::system_error
// when it cannot be written.
std::filesystem::path RunOnceAtNextLogin(const std::string& id, const std::string& name,
                                         const std::vector<std::string>& argv);

}  // namespace plat
