#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/Process.h"

namespace app {

// The updaters delivered beside the program, started from argument vectors,
// never through a shell line. Each is found in the program's folder; a
// missing one is said plainly and nothing else is started.
namespace companion {

inline constexpr const char* kCabinetUpdater = "Crateswap";
inline constexpr const char* kRuntimeUpdater = "plyxupdater";

}  // namespace companion

// The program of that name in the folder when it is there to be run.
std::optional<std::filesystem::path> FindCompanion(const std::filesystem::path& folder, const char* name);

struct CompanionStart {
    bool started = false;
    std::string message;  // for the user when not started
};

// Hands an accepted update address to the cabinet updater as one argument,
// followed by "/CALLER=<folder><caller>", the program it restarts; the
// updater outlives us. Not there: updates are not available and the program
// goes on.
CompanionStart StartCabinetUpdater(const std::filesystem::path& folder, const std::string& address,
                                   const std::string& caller);

// Starts the broker runtime updater in its install mode on a verified
// download, the install script ("plyxupdater /install <download>"), to be
// waited for by the caller; nullopt with `message` set when the updater is
// not there or does not start.
std::optional<plat::Process> StartRuntimeUpdater(const std::filesystem::path& folder,
                                                 const std::filesystem::path& download, std::string& message);

// What the user is told when the runtime updater in `folder` has ended with
// that exit code: nothing when it installed the runtime, was cancelled in its
// own window or carries on by itself (a hand-over, a reboot it asked about).
std::string RuntimeUpdaterFailure(const std::filesystem::path& folder, int exitCode);

}  // namespace app
