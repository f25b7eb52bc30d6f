#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace plat {
class Registry;
}

// Where the forex broker's runtime installer registers itself: its version
// and, under "Files", one value named by the path of each runtime file.
inline constexpr const char* kBrokerRuntimeKey = "SOFTWARE\\Stelmar\\PLYXOrvanta";
inline constexpr const char* kBrokerRuntimeFilesKey = "SOFTWARE\\Stelmar\\PLYXOrvanta\\Files";

// The forex broker's own updater, which its runtime names in its batch file
// on the line "START PLYXUPDATER <parameters>"; the login starts it when the
// broker says a newer runtime exists.
struct BrokerUpdaterStart {
    std::filesystem::path folder;        // the runtime's folder, the updater's working folder
    std::vector<std::string> arguments;  // the updater in that folder, then its parameters
};

// The notice the login shows before it starts the updater; a user who is not
// an administrator is told that the updater asks for administrator rights.
std::string BrokerUpdaterNotice(bool administrator);

// The runtime's folder from the machine registry (the installer's "Files"
// entry of its core library, "TARNEX.DLL" in any letter case), its batch
// file ("RunOrvantaRE.bat", else "RunOrvanta.bat") and the updater's line
// in it (its first blank-ended word "START PLYXUPDATER" in any letter case;
// the program keeps the line's letter case). The program is always the
// updater in the runtime's folder: nothing else of the line is run, and its
// parameters are arguments, blank-separated, double quotes grouping.
// nullopt when any of these is missing.
std::optional<BrokerUpdaterStart> FindBrokerUpdater(const plat::Registry& registry);

// Starts it detached (it closes and replaces the runtime while we end);
// false with the reason in `why` when there is none or it does not start.
bool StartBrokerUpdater(const plat::Registry& registry, std::string& why);
