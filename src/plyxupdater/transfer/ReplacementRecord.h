#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace plyxupdater {

// The backup the satellite keeps of a file it replaces: the file's path with
// ".bak" appended, in the same folder.
std::filesystem::path BackupOf(const std::filesystem::path& target);

// Puts the backup of a target back in its place by one rename, so the target
// is never missing, and removes what is left of the backup. True when the
// target holds its backup's content, or when it has no backup.
bool RestoreBackup(const std::filesystem::path& target);

// The satellite's record of a replacement under way in its folder
// ("updater.bin.backups" there): the targets it replaces, written
// and flushed before the first backup and removed once the replacement is
// complete or undone. Its writer holds a lock on it for as long as it lives,
// so a record whose lock can be taken was left by a satellite ended midway.
class ReplacementRecord {
public:
    static constexpr const char* kFileName = "updater.bin.backups";

    // Throws std::system_error when it cannot be written, also when another
    // record is there.
    ReplacementRecord(const std::filesystem::path& folder, const std::vector<std::string>& targets);
    // Lets go of the lock; the record stays unless it was removed.
    ~ReplacementRecord();
    ReplacementRecord(const ReplacementRecord&) = delete;
    ReplacementRecord& operator=(const ReplacementRecord&) = delete;

    // The replacement is complete or undone.
    void Remove();

private:
    std::filesystem::path m_path;
    int m_fd = -1;
};

enum class Recovery {
    Nothing,  // no record, or its satellite still runs
    Undone,   // every recorded target has its backup back; the record went
    Failed,   // a backup could not go back: the record stays for the next start
};

// Undoes the replacement of a satellite that was ended midway (killed, or the
// machine went down): each recorded target that has a backup gets it back,
// so the files are as they were before it began, and the updater hands the
// files over again; the temporary files of its copies go (AtomicFile).
// `detail` names what failed.
Recovery RecoverInterruptedReplacement(const std::filesystem::path& folder, std::string& detail);

}  // namespace plyxupdater
