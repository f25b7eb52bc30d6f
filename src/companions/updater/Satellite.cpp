#include "companions/updater/Satellite.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <system_error>

#include "commandlines/UpdaterCommandLine.h"
#include "platform/AtomicFile.h"
#include "platform/DesktopEntry.h"
#include "platform/Registry.h"
#include "platform/StrFormat.h"
#include "plyxupdater/RegistryKey.h"
#include "plyxupdater/UpdateActions.h"
#include "plyxupdater/transfer/ReplacementRecord.h"

namespace updater {
namespace {

namespace fs = std::filesystem;

void Reach(const ReplaceHook& reached, ReplaceStep step) {
    if (reached) {
        reached(step);
    }
}

// The backups of one replacement: a hard link to each installed target (a
// copy where the file system has no links), so the target stays in place
// while its new content is written beside it and renamed over it.
class Backups {
public:
    explicit Backups(fs::path folder) : m_folder(std::move(folder)) {}

    // Records the replacement, then backs up each existing target; false at
    // the first that cannot be backed up (those before stay remembered).
    // Every target is recorded, so that the next start also removes what a
    // copy ended midway left beside one that did not exist before.
    bool Make(const std::vector<std::string>& paths, const ReplaceHook& reached) {
        std::vector<std::string> existing;
        std::vector<mode_t> modes;
        for (const std::string& path : paths) {
            struct stat info {};
            if (::lstat(path.c_str(), &info) == 0) {
                existing.push_back(path);
                modes.push_back(info.st_mode & 07777);
                std::error_code error;
                fs::remove(plyxupdater::BackupOf(path), error);  // an older backup, read-only or not
            }
        }
        try {
            m_record.emplace(m_folder, paths);
        } catch (const std::system_error&) {
            return false;
        }
        Reach(reached, ReplaceStep::Recorded);
        for (std::size_t i = 0; i < existing.size(); ++i) {
            const std::string& path = existing[i];
            const fs::path backup = plyxupdater::BackupOf(path);
            if (::link(path.c_str(), backup.c_str()) != 0) {
                try {
                    plat::CopyFileAtomically(path, backup, modes[i]);
                } catch (const std::system_error&) {
                    return false;
                }
            }
            m_targets.emplace_back(path);
        }
        plat::SyncFolder(m_folder);
        Reach(reached, ReplaceStep::BackedUp);
        return true;
    }

    // Puts every backup back; the record goes once all are back, else it
    // stays for the next start to try again.
    bool Restore() {
        bool restored = true;
        for (const fs::path& target : m_targets) {
            restored = plyxupdater::RestoreBackup(target) && restored;
        }
        plat::SyncFolder(m_folder);
        if (restored && m_record) {
            m_record->Remove();
        }
        return restored;
    }

    // The replacement is complete: the record goes, then the backups. In
    // this order a crash between the two leaves backups that nothing puts
    // back, never a record that would put back only some of the files.
    void Delete(const ReplaceHook& reached) {
        if (m_record) {
            m_record->Remove();
        }
        for (const fs::path& target : m_targets) {
            std::error_code error;
            fs::remove(plyxupdater::BackupOf(target), error);
            Reach(reached, ReplaceStep::BackupDropped);
        }
        plat::SyncFolder(m_folder);
    }

private:
    fs::path m_folder;
    std::optional<plyxupdater::ReplacementRecord> m_record;
    std::vector<fs::path> m_targets;  // the targets whose backup exists, in order
};

// Writes each new file whole and flushed beside its target and renames it
// over the target: a target is the old file or the whole new one at every
// moment. A new file takes the mode of the one it replaces, else is a program.
bool CopySourcesToTargets(const plyxupdater::HandoverBlock& block, const ReplaceHook& reached) {
    for (std::size_t i = 0; i < block.sources.size(); ++i) {
        try {
            plat::CopyFileAtomically(block.sources[i], block.targets[i], 0755);
        } catch (const std::system_error&) {
            return false;
        }
        Reach(reached, ReplaceStep::Copied);
    }
    return true;
}

}  // namespace

std::string MessageText(SatelliteMessage id) {
    switch (id) {
        case SatelliteMessage::Caption:
            return "FX Relaypatcher";
        case SatelliteMessage::RecoveryFailed:
            return "Fatal error occurred while updating files. Recovering is unable.\n"
                   "You should reinstall updater component.";
        case SatelliteMessage::RebootQuestion:
            return "You should reboot your computer to continue update.\nWould you like to do it just now?";
        case SatelliteMessage::RestartFailed:
            return "Failed to restart updater application.";
        case SatelliteMessage::SystemFilesFailed:
            return "Updater has failed to update some system files.\n"
                   "Please login as administrator and start update again.";
    }
    return {};
}

std::vector<std::string> CheckHandover(const plyxupdater::HandoverBlock& block, const fs::path& ownFolder,
                                       std::string& error) {
    std::error_code ignored;
    const fs::path folder = fs::weakly_canonical(ownFolder, ignored);
    for (const std::string& target : block.targets) {
        const fs::path path(target);
        if (!path.is_absolute() || path.filename().empty() || path.filename() == "." ||
            path.filename() == ".." || fs::weakly_canonical(path.parent_path(), ignored) != folder) {
            error = "the target " + target + " is not a file of the updater's folder";
            return {};
        }
        struct stat info {};
        if (::lstat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
            error = "the target " + target + " is not an ordinary file";
            return {};
        }
    }
    for (const std::string& source : block.sources) {
        struct stat info {};
        if (!fs::path(source).is_absolute() || ::lstat(source.c_str(), &info) != 0 ||
            !S_ISREG(info.st_mode)) {
            error = "the source " + source + " is not an ordinary file";
            return {};
        }
    }
    std::vector<std::string> restart = plyx::SplitCommandLine(block.restartCommandLine);
    if (restart.empty() ||
        std::find(block.targets.begin(), block.targets.end(), restart.front()) == block.targets.end()) {
        error = "the restart command line does not start the updater";
        return {};
    }
    return restart;
}

void MarkFilesStatus(const std::vector<std::string>& targets, const std::string& filesKey,
                     const plat::Registry& registry, bool lazy) {
    const auto [root, key] = plyx::ParseRootKey(filesKey);
    try {
        if (!registry.KeyExists(root, key)) {
            return;
        }
        const std::vector<std::string> entries = registry.EnumSubKeys(root, key);
        for (const std::string& target : targets) {
            for (const std::string& entry : entries) {
                const std::string entryKey = key + "\\" + entry;
                const std::optional<plat::RegistryValue> localPath =
                    registry.QueryValue(root, entryKey, "LocalPath");
                if (localPath && localPath->type == plat::RegistryType::String &&
                    plat::EqualsIgnoringCase(localPath->data, target)) {
                    registry.SetDword(root, entryKey, "Status", lazy ? 4 : 3);
                    break;
                }
            }
        }
    } catch (const plat::RegistryError&) {
        // The marks are lost; the restarted updater checks the files again.
    }
}

int ReplaceFiles(const plyxupdater::HandoverBlock& block, const std::vector<std::string>& restart,
                 const plat::Registry& registry, SatelliteSystem& system, const ReplaceHook& reached) {
    const fs::path folder = fs::path(block.targets.front()).parent_path();
    std::string detail;
    if (plyxupdater::RecoverInterruptedReplacement(folder, detail) == plyxupdater::Recovery::Failed) {
        std::fprintf(stderr, "updater: an earlier replacement cannot be undone: %s\n", detail.c_str());
        system.Show(SatelliteMessage::RecoveryFailed);
        return kFailed;
    }
    Backups backups(folder);
    if (backups.Make(block.targets, reached)) {
        if (CopySourcesToTargets(block, reached)) {
            // The way back goes before the marks: a crash between them leaves
            // the new files unmarked, which the restarted updater checks again,
            // never the old files put back under marks that say replaced.
            backups.Delete(reached);
            MarkFilesStatus(block.targets, block.filesKey, registry, false);
            Reach(reached, ReplaceStep::Done);
            if (!system.Start(restart)) {
                system.Show(SatelliteMessage::RestartFailed);
            }
            return kReplaced;
        }
        if (!backups.Restore()) {
            system.Show(SatelliteMessage::RecoveryFailed);
            return kFailed;
        }
        if (block.isContinuation) {
            system.Show(SatelliteMessage::SystemFilesFailed);
            return kFailed;
        }
    } else {
        backups.Restore();
    }
    bool scheduled = true;
    for (std::size_t i = 0; i < block.sources.size(); ++i) {
        scheduled = system.ScheduleReplacement(block.sources[i], block.targets[i]) && scheduled;
    }
    // A reboot is offered only when plyxupdater, started at the next login,
    // will make the replacements and resume the update.
    bool resumes = false;
    if (scheduled) {
        MarkFilesStatus(block.targets, block.filesKey, registry, true);
        try {
            plat::RunOnceAtNextLogin(plyx::command_line::kRestartEntryId,
                                     plyx::command_line::kRestartEntryName, restart);
            resumes = true;
        } catch (const std::system_error& error) {
            std::fprintf(stderr, "updater: %s\n", error.what());
        }
    }
    if (!resumes) {
        system.Show(SatelliteMessage::RestartFailed);
        return kFailed;
    }
    if (system.Show(SatelliteMessage::RebootQuestion)) {
        system.Reboot();
    }
    return kScheduled;
}

}  // namespace updater
