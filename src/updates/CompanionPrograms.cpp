/*
 * Locates the updater programs in a given folder and starts them with argument vectors. The
 * cabinet updater is started detached so it keeps running on its own. The runtime updater is
 * returned as a Process the caller waits on, and RuntimeUpdaterFailure turns its exit code into a
 * user message. Absence or a start failure becomes text for the user instead of an exception.
 */
#include "updates/CompanionPrograms.h"

#include <unistd.h>

#include <exception>

#include "commandlines/CrateswapCommandLine.h"
#include "commandlines/UpdaterCommandLine.h"

namespace app {

std::optional<std::filesystem::path> FindCompanion(const std::filesystem::path& folder, const char* name) {
    const std::filesystem::path program = folder / name;
    std::error_code failure;
    // The error_code overload makes a missing or unreadable path answer false without throwing;
    // access with X_OK then requires the file to be executable by this process.
    if (std::filesystem::is_regular_file(program, failure) && ::access(program.c_str(), X_OK) == 0) {
        return program;
    }
    return std::nullopt;
}

CompanionStart StartCabinetUpdater(const std::filesystem::path& folder, const std::string& address,
                                   const std::string& caller) {
    const std::optional<std::filesystem::path> updater = FindCompanion(folder, companion::kCabinetUpdater);
    if (!updater) {
        return {false,
                "Program updates are not available: the updater " + std::string(companion::kCabinetUpdater) +
                    " is not installed beside Kovalis Live. The program goes on with the version you have."};
    }
    try {
        // Both launches run with the folder as working folder, and any exception from building the
        // arguments or starting is caught and turned into the message.
        plat::ProcessOptions options;
        options.workingFolder = folder;
        plat::StartDetached(crateswap::RelaunchArguments(*updater, address, folder / caller), options);
    } catch (const std::exception& error) {
        return {false, std::string("The updater could not be started: ") + error.what()};
    }
    return {true, {}};
}

std::optional<plat::Process> StartRuntimeUpdater(const std::filesystem::path& folder,
                                                 const std::filesystem::path& download,
                                                 std::string& message) {
    const std::optional<std::filesystem::path> updater = FindCompanion(folder, companion::kRuntimeUpdater);
    if (!updater) {
        message = "The broker runtime updater " + std::string(companion::kRuntimeUpdater) +
                  " is not installed beside Kovalis Live, so the verified download was not installed.";
        return std::nullopt;
    }
    try {
        plat::ProcessOptions options;
        options.workingFolder = folder;
        return plat::Process::Start(plyx::command_line::InstallArguments(*updater, download), options);
    } catch (const std::exception& error) {
        message = std::string("The broker runtime updater could not be started: ") + error.what();
        return std::nullopt;
    }
}

std::string RuntimeUpdaterFailure(const std::filesystem::path& folder, int exitCode) {
    switch (exitCode) {
        case plyx::kResultDone:
        case plyx::kResultNothingToUpdate:
        case plyx::kResultCancelled:
        case plyx::kResultSatellite:
        case plyx::kResultReboot:
            return {};
        default:
            break;
    }
    // An exit code above 128 is read as 128 plus a signal number, so 137 gives signal 9. Any code
    // not listed above gets a message pointing to update.log in the folder.
    const std::string how = exitCode > 128 ? "was ended by signal " + std::to_string(exitCode - 128)
                                           : "ended with exit code " + std::to_string(exitCode);
    return "The broker runtime was not installed: " + std::string(companion::kRuntimeUpdater) + " " + how +
           ". Its update log in " + (folder / "update.log").string() + " says why.";
}

}  // namespace app
