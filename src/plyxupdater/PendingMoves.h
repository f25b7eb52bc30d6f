#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "plyxupdater/UpdateLog.h"

namespace plyx {

// The folder of the updater's own state, per user: the journal below and the
// lock of its single instance.
std::filesystem::path UpdaterStateFolder();

// Replacements and deletions that wait for the next run of the updater, the
// stand-in of the system's replace-at-restart list. One entry a line:
//   replace <TAB> source <TAB> target
//   delete <TAB> path
// kept in a file that is rewritten whole (temporary file and rename) under a
// lock, so two updaters never lose each other's entries.
class PendingMoves {
public:
    struct Entry {
        std::filesystem::path source;  // the file that goes; for a delete, the file deleted
        std::filesystem::path target;  // empty for a delete
    };

    explicit PendingMoves(std::filesystem::path journal) : m_journal(std::move(journal)) {}

    // The journal plyxupdater and its satellite keep: "pending-moves" in the
    // updater's state folder.
    static std::filesystem::path DefaultJournal();

    const std::filesystem::path& Journal() const { return m_journal; }

    // 0 when the entry is recorded, else an errno value (-1 for a path the
    // journal cannot hold: a line break or tab in it).
    int Add(const std::filesystem::path& source, const std::filesystem::path& target);
    std::vector<Entry> Entries() const;

    // Carries out every entry in order, a replacement from another file
    // system by a copy installed whole; an entry that cannot be carried out
    // for any reason but a missing source stays for the next run. Answers the
    // number of entries done.
    int ApplyAll(const UpdateLogSink& log = {});

private:
    void Save(const std::vector<Entry>& entries) const;

    std::filesystem::path m_journal;
};

}  // namespace plyx
