#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "verifieddownload/UpdateHost.h"
#include "companions/crateswap/CrateswapArguments.h"

namespace crateswap {

// How the second copy ran.
struct SecondCopyRun {
    enum class Outcome {
        Ended,       // it ran to its end with exitCode
        Refused,     // the user did not grant the rights
        NoElevation  // the rights are needed and nothing here can ask for them
    };
    Outcome outcome = Outcome::Ended;
    int exitCode = 0;
};

struct RelaunchServices {
    // Runs the second copy (argv, in the folder) and waits for its end: with
    // our rights when we may write the folder, else elevated.
    std::function<SecondCopyRun(const std::vector<std::string>& argv, const std::filesystem::path& folder)>
        runSecondCopy;
    // Starts the caller, which outlives us; throws when it cannot.
    std::function<void(const std::vector<std::string>& argv, const std::filesystem::path& folder)>
        startCaller;
    // A message box with the error icon.
    std::function<void(const std::string& text, const std::string& caption)> showError;
};

// The relaunch: accepts only an update address on the configured update host
// and a known launcher of our own folder as the caller, runs the update as a
// second copy that takes the address alone, and once it has ended starts the
// caller again. Answers the exit code: 0 when the update and the restart
// went well.
int Relaunch(const CrateswapArguments& arguments, const std::filesystem::path& modulePath,
             const std::function<app::UpdateHostSettings(int edition)>& configuredHost,
             const RelaunchServices& services);

// The program that asks for the rights, by its full path: a search of PATH
// would run whatever a folder early in it holds with the user's password.
inline constexpr const char* kPkexec = "/usr/bin/pkexec";

// argv run through pkexec; nullopt when it is not installed.
std::optional<std::vector<std::string>> ElevatedCommand(const std::vector<std::string>& argv);

// The second copy as the program runs it: directly when the folder is
// writable, else through pkexec when it is installed.
SecondCopyRun RunSecondCopy(const std::vector<std::string>& argv, const std::filesystem::path& folder);

}  // namespace crateswap
