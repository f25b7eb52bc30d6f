/*
 * Starts the main program from its folder as the forex edition. LaunchMainProgram builds the
 * launch record and adds the API-update switch when the installed trading runtime reports a
 * version other than the expected one, or cannot answer. It then flattens the record into an
 * argument vector and hands it to a StartProgram, turning any std::exception from the start into a
 * false result and an error text.
 */
#include "companions/kovqx_fx/ForexLauncher.h"

#include <unistd.h>

#include <exception>
#include <memory>

#include "platform/ComError.h"
#include "platform/Process.h"
#include "trading/backends/plyx/runtime/PlyxRuntime.h"

namespace kovqx_fx {

// Reads the /proc/self/exe link; on failure the answer is an empty path.
std::filesystem::path GetModuleFolder() {
    std::error_code failure;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failure);
    return failure ? std::filesystem::path() : self.parent_path();
}

LaunchRecord MakeLaunchRecord(const std::filesystem::path& folder) {
    return {folder / kMainProgramName, {kForexEditionToken}, folder};
}

void AppendApiUpdateSwitch(LaunchRecord& record) {
    record.arguments.emplace_back(kApiUpdateSwitch);
}

bool RuntimeAsksForUpdate() {
    try {
        // A VNTNotInstalled or ComError from making the engine or the desk answers false, and the
        // throw below sends a null engine the same way.
        const std::shared_ptr<PLYXRT::PlyxEngine> engine = PLYXRT::CreatePlyxEngine();
        if (!engine) {
            throw VNTNotInstalled();
        }
        const std::shared_ptr<PLYXRT::PlyxDesk> desk = engine->CreateDesk("trader");
        if (!desk) {
            return false;  // a runtime without trade desks: nothing to check
        }
        // This catch takes any exception from the version query, ComError included, so a failed
        // query asks for the update instead of answering false.
        try {
            std::string version;
            std::string detail;
            desk->GetVersion(kHostListAddress, kVersionConnection, version, detail);
            return version != kExpectedRuntimeVersion;
        } catch (...) {
            return true;  // every failure of the question itself asks for the update
        }
    } catch (const VNTNotInstalled&) {
        return false;
    } catch (const plat::ComError&) {
        return false;
    }
}

bool LaunchMainProgram(const std::filesystem::path& folder, const StartProgram& start, std::string* error) {
    LaunchRecord record = MakeLaunchRecord(folder);
    if (RuntimeAsksForUpdate()) {
        AppendApiUpdateSwitch(record);
    }
    // For example {folder/kMainProgramName, kForexEditionToken, kApiUpdateSwitch} when the update
    // is asked for.
    std::vector<std::string> argv{record.file.string()};
    argv.insert(argv.end(), record.arguments.begin(), record.arguments.end());
    try {
        start(argv, record.folder);
    } catch (const std::exception& failure) {
        if (error) {
            *error = failure.what();
        }
        return false;
    }
    return true;
}

StartProgram DetachedStarter() {
    return [](const std::vector<std::string>& argv, const std::filesystem::path& workingFolder) {
        // A missing or non-executable program becomes an exception carrying its path, which
        // LaunchMainProgram reports through *error.
        if (::access(argv.front().c_str(), X_OK) != 0) {
            throw std::runtime_error(argv.front() + " is not there to be run");
        }
        plat::ProcessOptions options;
        options.workingFolder = workingFolder;
        plat::StartDetached(argv, options);
    };
}

}  // namespace kovqx_fx
