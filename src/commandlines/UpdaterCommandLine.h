#pragma once

#include <filesystem>
#include <string>
#include <vector>

// plyxupdater's command line as its parser (CUpdaterApp::ParseCommandLine)
// reads it and as the programs that start it write it: KOV_Live's broker
// runtime download, the satellite and the restart at the next login; and the
// exit code they read. Header only, so that a program may start plyxupdater
// without linking it.
namespace plyx {

// Update results, also the program's exit code.
enum UpdateResult : int {
    kResultDone = 0,
    kResultCancelled = 1,
    kResultError = 2,
    kResultSatellite = 3,
    kResultReboot = 4,
    kResultNothingToUpdate = 5,
};

}  // namespace plyx

namespace plyx::command_line {

// The switch names the writers use; a switch is written with a leading "/".
inline constexpr const char* kInstall = "install";
inline constexpr const char* kContinue = "continue";
inline constexpr const char* kUpdateKey = "updateKey";
inline constexpr const char* kLanguage = "lng";

inline std::string Switch(const char* name) {
    return std::string("/") + name;
}

// Install mode on a local install script: "<program> /install <script>".
inline std::vector<std::string> InstallArguments(const std::filesystem::path& program,
                                                 const std::filesystem::path& script) {
    return {program.string(), Switch(kInstall), script.string()};
}

// The restart that resumes an update:
// "<program> /continue <key> /updateKey <path>[ /lng <language>]".
inline std::vector<std::string> RestartArguments(const std::filesystem::path& program,
                                                 const std::string& continueKey,
                                                 const std::string& updateKeyPath,
                                                 const std::string& language) {
    std::vector<std::string> argv{program.string(), Switch(kContinue), continueKey, Switch(kUpdateKey),
                                  updateKeyPath};
    if (!language.empty()) {
        argv.insert(argv.end(), {Switch(kLanguage), language});
    }
    return argv;
}

// The restart as one line, the form the hand-over block carries: the
// program and every value in double quotes, each switch before its value.
inline std::string RestartCommandLine(const std::vector<std::string>& argv) {
    std::string line = argv.empty() ? std::string() : "\"" + argv.front() + "\"";
    for (std::size_t i = 1; i + 1 < argv.size(); i += 2) {
        line += " " + argv[i] + " \"" + argv[i + 1] + "\"";
    }
    return line;
}

// The autostart entry that resumes an update at the next login, in place of
// the old RunOnce value of that name.
inline constexpr const char* kRestartEntryId = "kovalis-plyxupdater-restart";
inline constexpr const char* kRestartEntryName = "FX Relaypatcher";

}  // namespace plyx::command_line
