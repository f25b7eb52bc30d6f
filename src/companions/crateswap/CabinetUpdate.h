#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app/updates/UpdateHost.h"
#include "companions/crateswap/StatusSink.h"

namespace crateswap {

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
};

// The update host an address names: https, a valid host, nothing odd in it;
// nullopt for any other address.
std::optional<app::UpdateHostSettings> HostOfAddress(std::string_view address);

// The name a stored member name stands for ("s\\f.exe" is "s/f.exe"), when
// the update takes it: a file of the folder or of one subfolder, nothing that
// could leave the folder; else nullopt.
std::optional<std::string> AcceptedMemberName(std::string_view stored);

// The update: lists the folder, downloads the cabinet and checks it against
// the host's digest manifest, refuses it whole for any member name that could
// leave the folder, extracts every member whose digest differs from the
// installed file's into a private folder inside the updated one, checks each
// against the cabinet's "listing.txt", and only then renames them over the
// installed files, keeping the old ones until all are in place and putting
// them back when any step fails. Crateswap's own file stays beside the new
// one with ".old" appended. Reports through the sink and answers whether the
// folder was updated.
bool RunUpdate(const UpdateJob& job, StatusSink& sink);

}  // namespace crateswap
