#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "companions/crateswap/StatusSink.h"
#include "verifieddownload/UpdateHost.h"

namespace crateswap {

// The points an update passes, where a test may end Crateswap as a crash would.
enum class UpdateStep {
    Staged,     // the new files are checked in the stage; nothing replaced
    Planned,    // the plan is written; nothing replaced yet
    Replaced,   // one more file is replaced
    Committed,  // every file is in and the plan is gone; the stage still there
};

struct UpdateJob {
    std::string source;  // the cabinet's address
    // Crateswap's own file; its folder is the one updated.
    std::filesystem::path modulePath;
    // The host the cabinet and the digest manifest that vouches for it come from.
    app::UpdateHostSettings host;
    // Each member's text stays this long, so the user can follow.
    std::chrono::milliseconds memberPause{1000};
    // Set from any thread: the update stops before it replaces anything.
    const std::atomic<bool>* cancel = nullptr;
    std::function<void(UpdateStep)> reached;
};

// The update host an address names: https, a valid host, nothing odd in it;
// nullopt for any other address.
std::optional<app::UpdateHostSettings> HostOfAddress(std::string_view address);

// The name a stored member name stands for ("s\\f.exe" is "s/f.exe"), when
// the update takes it: a file of the folder or of one subfolder, nothing that
// could leave the folder or lie in the update's own stage (kStagePrefix), in
// well-formed UTF-8 and with no part ending in a blank (which the maker's
// system drops, so that such a name stands beside the file it means); else
// nullopt.
std::optional<std::string> AcceptedMemberName(std::string_view stored);

// The update, one at a time per folder: first undoes an update a crash ended
// midway; lists the folder, downloads the cabinet and checks it against the
// host's digest manifest, refuses it whole for any member name it does not
// take (AcceptedMemberName) or that differs from an installed file or another
// member only by case, extracts every member whose digest differs from the
// installed file's into the stage (UpdateStage), checks each against the
// cabinet's "listing.txt", and only then renames each over its installed
// file, keeping the old ones until all are in place and putting them back
// when any step fails. Crateswap's own file stays beside the new one with
// ".old" appended. Reports through the sink and answers whether the folder
// was updated.
bool RunUpdate(const UpdateJob& job, StatusSink& sink);

}  // namespace crateswap
