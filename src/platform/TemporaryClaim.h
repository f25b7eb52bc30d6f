#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace plat {

// Temporary files and folders (of downloads, and of AtomicFile's writes) are
// claimed with a lock (flock on the entry itself) by the process that uses
// them, for as long as it does. The kernel drops the locks of a process that
// ends, killed or not, so what a killed process left behind is exactly what
// nobody claims: neither its age nor a process id decides, and a live
// temporary file is never taken away.
//
// Names prove nothing: a user may keep "photo.jpg.tmp-2024v2" beside
// "photo.jpg". So each entry made here also carries a mark of ours (an
// extended attribute), and only a marked entry is ever taken for a leftover.
// On a file system without extended attributes nothing is marked, and what a
// killed process left there stays.

// Makes a new file from a mkostemps pattern ("...XXXXXX" followed by
// `suffixLength` fixed characters; the name made is written back) and claims
// it. Answers its descriptor, open for reading and writing; the claim lasts
// until every descriptor of it is closed. Throws std::system_error.
int MakeClaimedFile(std::string& pattern, int suffixLength);

// A claimed file about to be renamed to its final name: it loses the mark,
// so that neither it nor a copy of it is ever taken for a leftover.
void UnmarkClaimedFile(int fd);

// Makes a new folder (mode 0700) from a mkdtemp pattern ("...XXXXXX"; the
// name made is written back) and claims it. Answers a descriptor of the
// folder that holds the claim until it is closed. Throws std::system_error.
int MakeClaimedFolder(std::string& pattern);

// Removes the files and folders directly in `folder` whose names `ours`
// accepts, that carry our mark, belong to this user and that no process
// claims. Links are never followed and nothing else is touched; what cannot
// be removed stays.
void RemoveUnclaimed(const std::filesystem::path& folder,
                     const std::function<bool(std::string_view name)>& ours);

// Whether `name` is `prefix`, six letters or digits (what the patterns'
// "XXXXXX" becomes) and `suffix`.
bool IsTemporaryName(std::string_view name, std::string_view prefix, std::string_view suffix);

}  // namespace plat
