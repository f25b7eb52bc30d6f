#pragma once

#include <filesystem>
#include <functional>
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
    // Replaces target by source at plyxupdater's next start; false when it cannot.
    virtual bool ScheduleReplacement(const std::filesystem::path& source,
                                     const std::filesystem::path& target) = 0;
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

// The points a replacement passes, where a test may end the satellite as a
// crash would.
enum class ReplaceStep {
    Recorded,       // the record of the replacement is written, nothing backed up yet
    BackedUp,       // every existing target has its backup
    Copied,         // one more target holds its new file
    BackupDropped,  // the record is gone, and one more backup
    Done,           // record and backups removed, marked
};
using ReplaceHook = std::function<void(ReplaceStep)>;

// Replaces the targets after plyxupdater has ended. First undoes what a
// satellite ended midway left (the record in the targets' folder); then
// records the replacement, backs the targets up, writes each new file whole
// beside its target and renames it over it, removes the record and then the
// backups, marks the Update key and restarts plyxupdater; or puts the backups
// back, schedules the replacement for plyxupdater's next start, leaves the
// autostart entry that starts it again at the next login with the restart
// arguments, and offers a reboot. Answers the exit code.
int ReplaceFiles(const plyxupdater::HandoverBlock& block, const std::vector<std::string>& restart,
                 const plat::Registry& registry, SatelliteSystem& system, const ReplaceHook& reached = {});

// Sets Status of the Files key's entries whose LocalPath is a target: 4 when
// lazy, else 3. A key that cannot be opened marks nothing.
void MarkFilesStatus(const std::vector<std::string>& targets, const std::string& filesKey,
                     const plat::Registry& registry, bool lazy);

}  // namespace updater
