/*
 * Turns Crateswap's argument vector into a mode with its address and caller, and maps a caller
 * path to the launcher it restarts. ParseCrateswapArguments decides by the count of arguments
 * alone and checks only the switch. LaunchForCaller is what the relaunch uses to check that the
 * caller names a known launcher in the program's own folder, and to pick the edition whose host
 * settings apply.
 */
#include "companions/crateswap/CrateswapArguments.h"

#include <string_view>

#include "commandlines/CrateswapCommandLine.h"
#include "foundation/Edition.h"

namespace crateswap {

CrateswapArguments ParseCrateswapArguments(const std::vector<std::string>& argv) {
    CrateswapArguments arguments;
    // The count includes the program's own name at argv[0], so two entries are one address and
    // three are an address and the switch; an empty vector also means build mode.
    switch (argv.size()) {
        case 0:
        case 1:
            arguments.mode = CrateswapArguments::Mode::Build;
            break;
        case 2:
            arguments.mode = CrateswapArguments::Mode::Update;
            arguments.source = argv[1];
            break;
        case 3:
            // The compare runs from position 0 over the switch's length, so "/CALLER=" must open
            // the last argument exactly, case included: "/caller=x" gives Invalid.
            if (argv[2].compare(0, kCallerSwitch.size(), kCallerSwitch) != 0) {
                arguments.error = "The program to restart must follow /CALLER= in the last argument.";
                break;
            }
            arguments.mode = CrateswapArguments::Mode::Relaunch;
            arguments.source = argv[1];
            arguments.caller = argv[2].substr(kCallerSwitch.size());
            break;
        default:
            arguments.error =
                "Crateswap takes an update address and /CALLER=<program>, an address, or nothing.";
            break;
    }
    return arguments;
}

std::optional<CallerLaunch> LaunchForCaller(const std::string& caller,
                                            const std::filesystem::path& ownFolder) {
    const std::filesystem::path path(caller);
    std::error_code failure;
    // Refused when the path has no folder, when that folder is not the same one as ownFolder once
    // links and ".." are resolved by equivalent, or when the two cannot be compared, for example
    // because one does not exist.
    if (!path.has_parent_path() || !std::filesystem::equivalent(path.parent_path(), ownFolder, failure) ||
        failure) {
        return std::nullopt;
    }
    const std::string token = path.filename().string();
    const std::string kovLive = (ownFolder / "KOV_Live").string();
    // Only the file name picks the launcher, and names are compared exactly.
    if (token == "KOV_FX.exe") {
        return CallerLaunch{{(ownFolder / "KOVQX_FX").string()}, foundation::kEditionForex};
    }
    if (token == "KOV_STK.exe") {
        return CallerLaunch{{kovLive, token}, foundation::kEditionStocks};
    }
    if (token == "KOV_FUT.exe") {
        return CallerLaunch{{kovLive, token}, foundation::kEditionFutures};
    }
    if (token == "KOV_Live.exe") {
        return CallerLaunch{{kovLive}, foundation::kEditionFutures};
    }
    return std::nullopt;
}

}  // namespace crateswap
