/*
 * Runs the update with the rights the folder needs, then restarts the launcher that asked for it.
 * Relaunch first checks the caller and the address, then hands the run to services.runSecondCopy
 * and, once it has ended, calls services.startCaller. RunSecondCopy decides whether to go through
 * pkexec by testing write access, and ElevatedCommand puts the pkexec path in front of the
 * argument vector.
 */
#include "companions/crateswap/Relaunch.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <exception>

#include "platform/Process.h"

namespace crateswap {
namespace {

// pkexec's exit codes when the user refused or could not authenticate.
constexpr int kPkexecNotAuthorised = 126;
constexpr int kPkexecNoAuthentication = 127;

}  // namespace

int Relaunch(const CrateswapArguments& arguments, const std::filesystem::path& modulePath,
             const std::function<app::UpdateHostSettings(int edition)>& configuredHost,
             const RelaunchServices& services) {
    const std::filesystem::path folder = modulePath.parent_path();
    const std::optional<CallerLaunch> caller = LaunchForCaller(arguments.caller, folder);
    if (!caller) {
        services.showError(
            "Crateswap restarts only a launcher of its own folder, not " + arguments.caller + ".",
            "Update failed");
        // 2 means the arguments were refused before anything ran; 1 means the copy or the restart
        // failed.
        return 2;
    }
    // The address is checked against the configured host of the caller's edition, never a host
    // taken from the address; an empty path on that host means it is refused.
    if (configuredHost(caller->edition).PathOnHost(arguments.source).empty()) {
        services.showError("The update address " + arguments.source +
                               " is not an https address on the configured update host; nothing was updated.",
                           "Update failed");
        return 2;
    }

    // The copy gets only the module path and the address, so it parses as Update mode and runs in
    // its own window.
    const SecondCopyRun run = services.runSecondCopy({modulePath.string(), arguments.source}, folder);
    switch (run.outcome) {
        case SecondCopyRun::Outcome::Refused:
            // Refused and NoElevation both return without restarting the caller.
            return 1;
        case SecondCopyRun::Outcome::NoElevation:
            services.showError("Crateswap may not write " + folder.string() +
                                   ", and pkexec, which would ask for the rights, is not installed.",
                               "Update failed");
            return 1;
        case SecondCopyRun::Outcome::Ended:
            break;
    }
    try {
        services.startCaller(caller->argv, folder);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "Crateswap: %s\n", error.what());
        // A restart that fails gives 1 even when the update itself went well.
        services.showError("Failed to re-start calling application", "Update failed");
        return 1;
    }
    // Otherwise the copy's own exit code is passed on; the caller is restarted whether or not the
    // update succeeded.
    return run.exitCode;
}

std::optional<std::vector<std::string>> ElevatedCommand(const std::vector<std::string>& argv) {
    // X_OK is checked on the fixed path only.
    if (::access(kPkexec, X_OK) != 0) {
        return std::nullopt;
    }
    std::vector<std::string> command{kPkexec};
    command.insert(command.end(), argv.begin(), argv.end());
    return command;
}

SecondCopyRun RunSecondCopy(const std::vector<std::string>& argv, const std::filesystem::path& folder) {
    std::vector<std::string> command = argv;
    // Elevation is used when either the folder or the program's own file is not writable by this
    // process.
    const bool elevate = ::access(folder.c_str(), W_OK) != 0 || ::access(argv.front().c_str(), W_OK) != 0;
    if (elevate) {
        std::optional<std::vector<std::string>> elevated = ElevatedCommand(argv);
        if (!elevated) {
            return {SecondCopyRun::Outcome::NoElevation, 0};
        }
        command = std::move(*elevated);
    }
    plat::ProcessOptions options;
    options.workingFolder = folder;
    std::optional<int> code;
    try {
        plat::Process copy = plat::Process::Start(command, options);
        // The copy ends when its user closes its window: no bound but theirs.
        while (!code) {
            // The wait is repeated in spans of an hour until Wait gives a code.
            code = copy.Wait(std::chrono::hours(1));
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "Crateswap: %s\n", error.what());
        // A copy that cannot be started or waited for is reported as Refused, with the code 0.
        return {SecondCopyRun::Outcome::Refused, 0};
    }
    // 126 and 127 are read as a refusal only when pkexec ran; a direct copy that ends with them
    // counts as Ended.
    if (elevate && (*code == kPkexecNotAuthorised || *code == kPkexecNoAuthentication)) {
        return {SecondCopyRun::Outcome::Refused, *code};
    }
    return {SecondCopyRun::Outcome::Ended, *code};
}

}  // namespace crateswap
