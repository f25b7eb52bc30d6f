#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace crateswap {

// Crateswap's command line, an argument vector (never a line that is split):
//   Crateswap                               build mode
//   Crateswap URL                           the update, in a window
//   Crateswap URL /CALLER=<folder><token>   relaunch: the update as a second
//                                           copy with the rights it needs,
//                                           then the caller again
struct CrateswapArguments {
    enum class Mode { Build, Update, Relaunch, Invalid };
    Mode mode = Mode::Invalid;
    std::string source;
    std::string caller;  // relaunch: the text after "/CALLER="
    std::string error;   // Invalid: why
};

CrateswapArguments ParseCrateswapArguments(const std::vector<std::string>& argv);

// What a launcher token the shell passes as the caller starts: the program of
// our own folder with its arguments, and the edition whose settings name the
// update host.
struct CallerLaunch {
    std::vector<std::string> argv;
    int edition = 0;
};

// "KOV_FX.exe" starts the forex launcher KOVQX_FX; "KOV_STK.exe" and
// "KOV_FUT.exe" start KOV_Live with that edition token; "KOV_Live.exe" starts
// KOV_Live alone. The caller must name one of them in our own folder;
// anything else is nullopt.
std::optional<CallerLaunch> LaunchForCaller(const std::string& caller, const std::filesystem::path& ownFolder);

}  // namespace crateswap
