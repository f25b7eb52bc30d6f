#pragma once

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kovqx_fx {

// The forex trading object could not be made: the broker's runtime is not
// installed, or it refused to run.
class VNTNotInstalled : public std::runtime_error {
public:
    VNTNotInstalled() : std::runtime_error("Cannot initialize Trading Engine.") {}
};

// The runtime version KOV_Live's forex back-end is built against.
inline constexpr const char* kExpectedRuntimeVersion = "01.04.081109";
// The connection name and the broker's host-list page the version query takes.
inline constexpr const char* kVersionConnection = "Demo";
inline constexpr const char* kHostListAddress = "https://www.plyx.com/Hosts.jsp";
// The edition token that makes KOV_Live the forex edition, and the switch
// that makes its forex login offer the runtime's installer.
inline constexpr const char* kForexEditionToken = "KOV_FX.exe";
inline constexpr const char* kApiUpdateSwitch = "/apiupdate";
inline constexpr const char* kMainProgramName = "KOV_Live";

// How KOV_Live is started: the program, its arguments after the program
// itself, and the working folder.
struct LaunchRecord {
    std::filesystem::path file;
    std::vector<std::string> arguments;
    std::filesystem::path folder;
};

// Starts a program from an argument vector (argv[0] the program) in a working
// folder; throws when it cannot.
using StartProgram =
    std::function<void(const std::vector<std::string>& argv, const std::filesystem::path& workingFolder)>;

// The folder of the running program.
std::filesystem::path GetModuleFolder();

// KOV_Live in the folder, started there as the forex edition.
LaunchRecord MakeLaunchRecord(const std::filesystem::path& folder);

void AppendApiUpdateSwitch(LaunchRecord& record);

// Asks the installed forex runtime for its version, in the runtime's call
// order: engine, "trader" desk, version query. True when KOV_Live must offer
// the runtime's update: the query failed or answered another version. A
// missing runtime, a refused desk or a runtime without desks answers false.
bool RuntimeAsksForUpdate();

// The whole launch: the version question, then KOV_Live from the folder.
// Answers whether KOV_Live was started; why not goes to *error.
bool LaunchMainProgram(const std::filesystem::path& folder, const StartProgram& start, std::string* error);

// The process starter of the program: a detached child that outlives us.
StartProgram DetachedStarter();

}  // namespace kovqx_fx
