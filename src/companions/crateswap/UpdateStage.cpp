/*
 * Carries out an update's file replacement so that a crash at any point can be undone. An
 * UpdateStage makes a private folder inside the updated folder, with "new" for the extracted files
 * and "old" for hard-linked backups. Plan flushes the new files, writes the plan atomically and
 * makes missing subfolders; Put replaces one file at a time; Commit syncs and deletes the plan.
 * Until the plan is gone, the destructor, or RecoverInterruptedUpdates at the next start, rolls
 * back from what is on disk. FolderUpdateLock keeps two updates of one folder apart.
 */
#include "companions/crateswap/UpdateStage.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fstream>
#include <set>
#include <stdexcept>
#include <system_error>

#include "companions/crateswap/CabinetUpdate.h"
#include "companions/crateswap/FolderListing.h"
#include "platform/AtomicFile.h"

namespace crateswap {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPlanName = "plan";

std::string SystemText(const std::string& what, const fs::path& path) {
    // errno is read here, so this must be called right after the failing call, before anything
    // else can set it.
    return what + " " + path.string() + ": " + std::generic_category().message(errno);
}

struct StagePlan {
    std::vector<std::string> folders;  // made by the update, in order
    std::vector<StagedMember> files;   // in the order they are replaced
};

// One line a folder or file: "folder\t<name>" or "file\t<n>\t<name>".
std::string PlanText(const StagePlan& plan) {
    // For example, the folder "s" and file 3 "s/f.exe" give "folder\ts\nfile\t3\ts/f.exe\n".
    std::string text;
    for (const std::string& folder : plan.folders) {
        text += "folder\t" + folder + "\n";
    }
    for (const StagedMember& file : plan.files) {
        text += "file\t" + std::to_string(file.n) + "\t" + file.name + "\n";
    }
    return text;
}

// A plan names only places an update may touch: a name that does not pass
// as a member's is not followed, whoever wrote it.
StagePlan ReadPlan(const fs::path& path) {
    StagePlan plan;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t tab = line.find('\t');
        // A line without a tab becomes its own kind with an empty rest, and so matches neither
        // branch.
        const std::string kind = line.substr(0, tab);
        const std::string rest = tab == std::string::npos ? std::string() : line.substr(tab + 1);
        // The name must already be in its accepted form, so "s\\f.exe", which is accepted as
        // "s/f.exe", is dropped; a folder must also be a single level.
        if (kind == "folder" && AcceptedMemberName(rest) == rest && rest.find('/') == std::string::npos) {
            plan.folders.push_back(rest);
        } else if (kind == "file") {
            const std::size_t second = rest.find('\t');
            StagedMember file;
            // from_chars reads only up to the second tab, and n must fill that span exactly, so
            // "3x\tname" is dropped.
            const auto [end, error] =
                std::from_chars(rest.data(), rest.data() + std::min(second, rest.size()), file.n);
            if (second != std::string::npos && error == std::errc() && end == rest.data() + second) {
                file.name = rest.substr(second + 1);
                if (AcceptedMemberName(file.name) == file.name) {
                    plan.files.push_back(std::move(file));
                }
            }
        }
    }
    return plan;
}

bool Exists(const fs::path& path) {
    // lstat does not follow a link, so a link counts as existing.
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// Puts the folder back as it was before the plan's first replacement, from
// what is on disk: a file with a backup gets it back, a new file that is in
// goes, a file not reached is left. True when every file is back.
bool RollBack(const fs::path& folder, const fs::path& stage, const StagePlan& plan) {
    bool whole = true;
    // The files are walked backwards, so the last replacement is undone first.
    for (auto file = plan.files.rbegin(); file != plan.files.rend(); ++file) {
        const fs::path destination = folder / file->name;
        const fs::path backup = stage / "old" / std::to_string(file->n);
        // A backup exists only when the file had an old version that Put linked, so renaming it
        // back restores the old content whether or not the new file got in.
        if (Exists(backup)) {
            // A backup still linked to its file leaves both names: what stays goes.
            if (::rename(backup.c_str(), destination.c_str()) != 0) {
                whole = false;
                continue;
            }
            ::unlink(backup.c_str());
        } else if (!Exists(stage / "new" / std::to_string(file->n))) {
            if (::unlink(destination.c_str()) != 0 && errno != ENOENT) {
                whole = false;
            }
        }
    }
    // A made folder that still holds files stays in place, and the roll-back still answers true.
    for (auto made = plan.folders.rbegin(); made != plan.folders.rend(); ++made) {
        ::rmdir((folder / *made).c_str());  // only when empty
    }
    plat::SyncFolder(folder);
    return whole;
}

void RemoveStage(const fs::path& stage) {
    std::error_code ignored;
    // Errors are ignored: a stage that cannot be removed is found again at the next start, and
    // without its plan it is simply removed then.
    fs::remove_all(stage, ignored);
    plat::SyncFolder(stage.parent_path());
}

void FlushFile(const fs::path& path) {
    // The staged file's data reaches the disk before the plan names it, so a roll-back never meets
    // a half-written new file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        const std::string why = SystemText("Cannot flush", path);
        if (fd >= 0) {
            ::close(fd);
        }
        throw std::runtime_error(why);
    }
    ::close(fd);
}

}  // namespace

UpdateStage::UpdateStage(fs::path folder) : m_folder(std::move(folder)) {
    // mkdtemp replaces the XXXXXX with unique characters and makes the folder with mode 0700.
    std::string pattern = (m_folder / (std::string(kStagePrefix) + "XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) {
        throw std::runtime_error(SystemText("Cannot make a folder to stage the update in", m_folder));
    }
    m_path = pattern;
    // The stage is removed before throwing, because the destructor does not run for a constructor
    // that throws.
    if (::mkdir((m_path / "new").c_str(), 0700) != 0 || ::mkdir((m_path / "old").c_str(), 0700) != 0) {
        const std::string why = SystemText("Cannot prepare", m_path);
        RemoveStage(m_path);
        throw std::runtime_error(why);
    }
}

UpdateStage::~UpdateStage() {
    // Before the plan is written nothing outside the stage has changed, and after Commit nothing
    // needs undoing; in both cases only the stage goes.
    if (m_planWritten && !m_committed) {
        if (!RollBack(m_folder, m_path, {m_madeFolders, m_planned})) {
            return;  // the backups stay in the stage for the next start
        }
    }
    RemoveStage(m_path);
}

fs::path UpdateStage::NewFile(std::size_t n) const {
    return m_path / "new" / std::to_string(n);
}

// Every member's file must already be extracted into NewFile(n) before this is called, and no Put
// may come before it; the order of members here is the order of Put(i).
void UpdateStage::Plan(const std::vector<StagedMember>& members) {
    StagePlan plan;
    std::set<std::string> folders;
    for (std::size_t i = 0; i < members.size(); ++i) {
        const std::string& name = members[i].name;
        // The plan is split by lines and tabs, so such a name would break its line.
        if (name.find_first_of("\t\n\r") != std::string::npos) {
            throw std::runtime_error("The member name \"" + name +
                                     "\" holds a control character. Nothing was replaced.");
        }
        const std::size_t slash = name.find('/');
        if (slash != std::string::npos) {
            const std::string folder = name.substr(0, slash);
            struct stat existing {};
            const fs::path path = m_folder / folder;
            // An existing folder is used as it is, while a link or file at that name refuses the
            // whole update. A missing folder is planned once, however many members it holds.
            if (::lstat(path.c_str(), &existing) == 0) {
                if (!S_ISDIR(existing.st_mode)) {
                    throw std::runtime_error("Will not write into " + path.string() +
                                             ": it is not a plain folder.");
                }
            } else if (folders.insert(folder).second) {
                plan.folders.push_back(folder);
            }
        }
        FlushFile(NewFile(members[i].n));
        plan.files.push_back(members[i]);
    }
    // The plan is written before any folder is made, so a crash after a mkdir still finds that
    // folder in the plan.
    plat::WriteFileAtomically(m_path / kPlanName, PlanText(plan));
    m_planned = plan.files;
    // This is set before the folders are made; if a mkdir fails, the destructor's roll-back
    // removes only the folders in m_madeFolders, which were really made.
    m_planWritten = true;
    for (const std::string& folder : plan.folders) {
        if (::mkdir((m_folder / folder).c_str(), 0755) != 0) {
            throw std::runtime_error(SystemText("Cannot make the folder", m_folder / folder));
        }
        m_madeFolders.push_back(folder);
    }
}

void UpdateStage::Put(std::size_t i) {
    // at throws std::out_of_range for an index beyond the plan.
    const StagedMember& planned = m_planned.at(i);
    const fs::path destination = m_folder / planned.name;
    const fs::path staged = NewFile(planned.n);
    struct stat existing {};
    const bool exists = ::lstat(destination.c_str(), &existing) == 0;
    // errno comes from lstat only when lstat failed.
    if (!exists && errno != ENOENT) {
        throw std::runtime_error(SystemText("Cannot look at", destination));
    }
    // Links, folders and devices are refused, so the rename never replaces anything but a plain
    // file.
    if (exists && !S_ISREG(existing.st_mode)) {
        throw std::runtime_error("Will not replace " + destination.string() + ": it is not a plain file.");
    }
    // The new file takes the rights of the one it replaces.
    if (::chmod(staged.c_str(), exists ? (existing.st_mode & 07777) : 0644) != 0) {
        throw std::runtime_error(SystemText("Cannot set the rights of", staged));
    }
    if (exists) {
        const fs::path backup = m_path / "old" / std::to_string(planned.n);
        // The hard link keeps the old file under the backup name without a copy, and the sync
        // makes the backup durable before the rename takes the destination name.
        if (::link(destination.c_str(), backup.c_str()) != 0) {
            throw std::runtime_error(SystemText("Cannot keep the old", destination));
        }
        plat::SyncFolder(backup.parent_path());
    }
    if (::rename(staged.c_str(), destination.c_str()) != 0) {
        throw std::runtime_error(SystemText("Cannot put in place", destination));
    }
}

void UpdateStage::Commit(const std::string& ownName) {
    // The top folder and the parent of every replaced file are synced, so that every rename is on
    // disk before the plan goes.
    std::set<fs::path> changed{m_folder};
    for (const StagedMember& planned : m_planned) {
        changed.insert((m_folder / planned.name).parent_path());
    }
    for (const fs::path& folder : changed) {
        plat::SyncFolder(folder);
    }
    // Removing the plan is the commit point: if a crash comes while the plan exists, a restart
    // rolls back; once it is gone, the new files stay.
    if (::unlink((m_path / kPlanName).c_str()) != 0) {
        throw std::runtime_error(SystemText("Cannot finish the update in", m_path));
    }
    plat::SyncFolder(m_path);
    m_committed = true;
    // Only once the plan is gone: a backup taken out of the stage before
    // would make a crash's roll-back take the new Crateswap for an added file.
    for (const StagedMember& planned : m_planned) {
        const fs::path backup = m_path / "old" / std::to_string(planned.n);
        // Only Crateswap's own backup is kept, for example "crateswap" becomes "crateswap.old",
        // replacing any earlier one; the other backups go when the stage is removed.
        if (planned.name == ownName && Exists(backup)) {
            ::rename(backup.c_str(), (m_folder / (ownName + ".old")).c_str());
        }
    }
}

void RecoverInterruptedUpdates(const fs::path& folder) {
    std::vector<fs::path> stages;
    std::error_code failure;
    for (fs::directory_iterator it(folder, failure), end; !failure && it != end; it.increment(failure)) {
        // A stage must start with the prefix and be a real folder, not a link.
        if (it->path().filename().string().rfind(kStagePrefix, 0) == 0 && it->is_directory(failure) &&
            !it->is_symlink(failure)) {
            stages.push_back(it->path());
        }
    }
    for (const fs::path& stage : stages) {
        // A stage without a plan was left before its plan was written or after its commit, and is
        // just removed. A roll-back that cannot restore every file throws and keeps this stage and
        // any later ones.
        if (Exists(stage / kPlanName) && !RollBack(folder, stage, ReadPlan(stage / kPlanName))) {
            throw std::runtime_error("An update of " + folder.string() +
                                     " that was ended midway cannot be undone: its files are kept in " +
                                     stage.string() + ".");
        }
        RemoveStage(stage);
    }
}

FolderUpdateLock::FolderUpdateLock(const fs::path& folder) {
    // The folder is opened read-only, only so that it can carry the lock.
    m_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0) {
        throw std::runtime_error(SystemText("Cannot open", folder));
    }
    // LOCK_NB makes a second update fail at once instead of waiting; the lock is released when the
    // descriptor closes, in the destructor or when the process ends.
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(m_fd);
        throw std::runtime_error("Another update of " + folder.string() + " is under way.");
    }
}

FolderUpdateLock::~FolderUpdateLock() {
    ::close(m_fd);
}

}  // namespace crateswap
