#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "plyxupdater/transfer/HandoverBlock.h"

namespace plat {
class Registry;
}

namespace updater {

// Exit codes of the satellite.
inline constexpr int kReplaced = 0;
inline constexpr int kFailed = -1;
inline constexpr int kScheduled = -2;

// The satellite's texts, by their ids.
enum class SatelliteMessage {
    Caption = 1,            // "FX Relaypatcher"
    RecoveryFailed = 2,     // error, OK
    RebootQuestion = 3,     // question, Yes and No
    RestartFailed = 4,      // error, OK
    SystemFilesFailed = 5,  // error, OK
};
std::string MessageText(SatelliteMessage id);

// What the satellite reaches outside its files: the user, the machine's
// restart and the replacement of files at the next start.
class SatelliteSystem {
public:
    virtual ~SatelliteSystem() = default;
    // Shows a message box; answers true for Yes (and for OK).
    virtual bool Show(SatelliteMessage message) = 0;
    virtual void Reboot() = 0;
    // Replaces target by source at the next start; false when it cannot.
    virtual bool ScheduleReplacement(const std::filesystem::path& source, const std::filesystem::path& target) = 0;
    // Starts a program from an argument vector, not waiting for it; false
    // when it cannot be started.
    virtual bool Start(const std::vector<std::string>& argv) = 0;
};

// The checks a hand-over must pass before the satellite touches anything:
// every target lies in the satellite's own folder and is no link, every
// source is an ordinary file, and the restart command line starts one of the
// targets. The argument vector of the restart, or empty with `error` set.
std::vector<std::string> CheckHandover(const plyxupdater::HandoverBlock& block,
                                       const std::filesystem::path& ownFolder, std::string& error);

// A command line split as the system the restart lines come from splits it:
// blanks separate, double quotes group, backslashes escape quotes only.
std::vector<std::string> SplitCommandLine(const std::string& line);

// Replaces the targets after plyxupdater has ended: backups, copy, marks in
// the Update key, restart, or the replacement at the next start. Answers the
// exit code.
int ReplaceFiles(const plyxupdater::HandoverBlock& block, const std::vector<std::string>& restart,
                 const plat::Registry& registry, SatelliteSystem& system);

// Sets Status of the Files key's entries whose LocalPath is a target: 4 when
// lazy, else 3. A key that cannot be opened marks nothing.
void MarkFilesStatus(const std::vector<std::string>& targets, const std::string& filesKey,
                     const plat::Registry& registry, bool lazy);

}  // namespace updater
