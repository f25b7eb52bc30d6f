#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// The argument vector a desktop entry's Exec value starts, read as a desktop
// reads it: the string escapes first, then quoted arguments with their
// escaped characters, and "%%" as "%".
std::vector<std::string> ReadDesktopExec(const std::string& value);

// The Exec value of a desktop entry file; empty when it has none.
std::string DesktopExecOf(const std::filesystem::path& entry);

// What a login does with the user's autostart folder
// ($XDG_CONFIG_HOME/autostart): runs the command of every entry, each to its
// end (within a minute). Answers how many it ran.
int RunAutostart();

}  // namespace testing_support
