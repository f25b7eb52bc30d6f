#pragma once

#include <filesystem>
#include <string>

#include "companions/crateswap/StatusSink.h"

namespace crateswap {

inline constexpr const char* kListingName = "listing.txt";

struct BuildResult {
    bool built = false;
    std::filesystem::path cabinet;
    // The cabinet's line for the update host's digest manifest:
    // "<SHA-256>  <cabinet name>"; the maker puts the host's path in front
    // of the name.
    std::string manifestLine;
};

// The name of the release's cabinet: the first listed name up to its last
// "." (nothing when it has none), followed by ".cab".
std::string CabinetNameFor(const std::string& firstListedName);

// Build mode: lists the folder, writes its "listing.txt" and packs the
// listing and every listed file, in list order, into one MSZIP cabinet
// beside them, asking before replacing the outputs of an earlier build.
BuildResult BuildRelease(const std::filesystem::path& folder, StatusSink& sink);

}  // namespace crateswap
