/*
 * Keeps a line-based journal of file replacements and deletions and carries them out on a later
 * run. Add and ApplyAll each lock a companion file, read the whole journal with ReadEntries,
 * change the list in memory and rewrite it whole with Save. Because of this, neither one loses the
 * other's finished work. ApplyAll writes back only the entries that failed, so the journal shrinks
 * as its moves succeed.
 */
#include "plyxupdater/PendingMoves.h"

#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/AtomicFile.h"
#include "platform/FileLock.h"
#include "platform/SpecialFolders.h"

namespace plyx {

namespace fs = std::filesystem;

namespace {

// The lock is a separate file, so it stays in place while Save replaces the journal itself:
// "pending-moves" is locked through "pending-moves.lock".
fs::path LockFileOf(const fs::path& journal) {
    return fs::path(journal.string() + ".lock");
}

// A tab or line break would split a journal line into the wrong fields, so such paths are never
// written.
bool Storable(const fs::path& path) {
    return path.string().find_first_of("\t\n\r") == std::string::npos;
}

// A missing or unreadable journal gives an empty list. A line with an unknown kind or a missing
// path is dropped, and the target takes the rest of the line after the second tab.
std::vector<PendingMoves::Entry> ReadEntries(const fs::path& journal) {
    std::vector<PendingMoves::Entry> entries;
    std::ifstream in(journal);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string kind;
        std::string first;
        std::string second;
        std::getline(fields, kind, '\t');
        std::getline(fields, first, '\t');
        std::getline(fields, second);
        if (kind == "replace" && !first.empty() && !second.empty()) {
            entries.push_back({first, second});
        } else if (kind == "delete" && !first.empty()) {
            entries.push_back({first, {}});
        }
    }
    return entries;
}

}  // namespace

fs::path UpdaterStateFolder() {
    return plat::GetSpecialFolder(plat::SpecialFolder::AppData) / "kovalis" / "plyxupdater";
}

fs::path PendingMoves::DefaultJournal() {
    return UpdaterStateFolder() / "pending-moves";
}

// An entry with an empty target is written as a delete, which is how ReadEntries reads it back; an
// empty list writes an empty journal.
void PendingMoves::Save(const std::vector<Entry>& entries) const {
    std::string text;
    for (const auto& entry : entries) {
        text += entry.target.empty()
                    ? "delete\t" + entry.source.string() + "\n"
                    : "replace\t" + entry.source.string() + "\t" + entry.target.string() + "\n";
    }
    plat::WriteFileAtomically(m_journal, text);
}

int PendingMoves::Add(const fs::path& source, const fs::path& target) {
    if (source.empty() || !Storable(source) || !Storable(target)) {
        return -1;
    }
    try {
        // An empty target records a delete of source. The folder is created first because the lock
        // file lives in it too.
        fs::create_directories(m_journal.parent_path());
        plat::FileLock lock(LockFileOf(m_journal));
        std::vector<Entry> entries = ReadEntries(m_journal);
        entries.push_back({source, target});
        Save(entries);
        return 0;
    } catch (const std::system_error& error) {
        // A system error whose code is 0 still reports failure as -1, never as the 0 of success.
        return error.code().value() != 0 ? error.code().value() : -1;
    } catch (const std::exception&) {
        return -1;
    }
}

std::vector<PendingMoves::Entry> PendingMoves::Entries() const {
    return ReadEntries(m_journal);
}

int PendingMoves::ApplyAll(const UpdateLogSink& log) {
    if (!fs::exists(m_journal)) {
        return 0;
    }
    // Reading and rewriting happen under one lock, so an Add from another updater waits and is not
    // overwritten by the rewrite.
    plat::FileLock lock(LockFileOf(m_journal));
    std::vector<Entry> left;
    int done = 0;
    for (const auto& entry : ReadEntries(m_journal)) {
        std::error_code error;
        // symlink_status checks the source itself, so a link whose target is gone still counts as
        // present. A missing source drops the entry without counting it as done.
        const auto status = fs::symlink_status(entry.source, error);
        if (!fs::exists(status)) {
            continue;  // nothing left to move or delete
        }
        if (entry.target.empty()) {
            fs::remove(entry.source, error);  // a link goes itself; a folder only when empty
        } else {
            fs::rename(entry.source, entry.target, error);
            if (error == std::errc::cross_device_link) {
                error.clear();
                try {
                    struct stat installed {};
                    plat::CopyFileAtomically(
                        entry.source, entry.target,
                        ::stat(entry.source.c_str(), &installed) == 0 ? installed.st_mode & 07777 : 0644);
                    fs::remove(entry.source, error);
                } catch (const std::system_error& failure) {
                    error = failure.code();
                }
            }
        }
        if (error) {
            if (log) {
                log(kLogError, "Pending " +
                                   std::string(entry.target.empty() ? "deletion of " : "replacement by ") +
                                   entry.source.string() + " failed: " + error.message());
            }
            left.push_back(entry);
        } else {
            ++done;
        }
    }
    Save(left);
    return done;
}

}  // namespace plyx
