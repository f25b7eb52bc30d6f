#include "companions/crateswap/CabinetUpdate.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <algorithm>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include "app/updates/VerifiedDownload.h"
#include "companions/crateswap/BuildRelease.h"
#include "companions/crateswap/FileList.h"
#include "companions/crateswap/FolderListing.h"
#include "platform/Cabinet.h"
#include "platform/Md5.h"

namespace crateswap {
namespace {

namespace fs = std::filesystem;

// Raised for a failure of the extraction, shown after "Extract ERROR: ...".
class ExtractError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Cancelled : public std::exception {};

std::string SystemText(const std::string& what, const fs::path& path) {
    return what + " " + path.string() + ": " + std::generic_category().message(errno);
}

// A private folder inside the updated one (so renames never cross file
// systems), removed with whatever is left in it.
class StageFolder {
public:
    explicit StageFolder(const fs::path& target) {
        std::string pattern = (target / (std::string(kStagePrefix) + "XXXXXX")).string();
        if (!::mkdtemp(pattern.data())) {
            throw std::runtime_error(SystemText("Cannot make a folder to stage the update in", target));
        }
        m_path = pattern;
    }
    ~StageFolder() {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    StageFolder(const StageFolder&) = delete;
    StageFolder& operator=(const StageFolder&) = delete;
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

struct StagedMember {
    std::string name;
    fs::path staged;
};

// The renames of one update, undone in reverse order when a later one fails.
class Replacement {
public:
    explicit Replacement(fs::path target, fs::path backups, std::string ownName)
        : m_target(std::move(target)), m_backups(std::move(backups)), m_ownName(std::move(ownName)) {}

    ~Replacement() {
        if (!m_committed) {
            RollBack();
        }
    }

    void Put(const StagedMember& member) {
        const fs::path destination = m_target / member.name;
        const std::size_t slash = member.name.find('/');
        if (slash != std::string::npos) {
            MakeFolder(m_target / member.name.substr(0, slash));
        }
        struct stat existing {};
        const bool exists = ::lstat(destination.c_str(), &existing) == 0;
        if (!exists && errno != ENOENT) {
            throw std::runtime_error(SystemText("Cannot look at", destination));
        }
        if (exists && !S_ISREG(existing.st_mode)) {
            throw std::runtime_error("Will not replace " + destination.string() + ": it is not a plain file.");
        }
        // The new file takes the rights of the one it replaces.
        const mode_t mode = exists ? (existing.st_mode & 07777) : 0644;
        if (::chmod(member.staged.c_str(), mode) != 0) {
            throw std::runtime_error(SystemText("Cannot set the rights of", member.staged));
        }
        Step step{destination, {}};
        if (exists) {
            step.backup = member.name == m_ownName ? fs::path(destination.string() + ".old")
                                                   : m_backups / std::to_string(m_steps.size());
            if (::rename(destination.c_str(), step.backup.c_str()) != 0) {
                throw std::runtime_error(SystemText("Cannot move aside", destination));
            }
        }
        if (::rename(member.staged.c_str(), destination.c_str()) != 0) {
            const std::string why = SystemText("Cannot put in place", destination);
            if (exists) {
                ::rename(step.backup.c_str(), destination.c_str());
            }
            throw std::runtime_error(why);
        }
        m_steps.push_back(std::move(step));
    }

    void Commit() { m_committed = true; }

private:
    struct Step {
        fs::path destination;
        fs::path backup;  // empty: the file is new
    };

    void MakeFolder(const fs::path& folder) {
        struct stat existing {};
        if (::lstat(folder.c_str(), &existing) == 0) {
            if (!S_ISDIR(existing.st_mode)) {
                throw std::runtime_error("Will not write into " + folder.string() + ": it is not a plain folder.");
            }
            return;
        }
        if (::mkdir(folder.c_str(), 0755) != 0) {
            throw std::runtime_error(SystemText("Cannot make the folder", folder));
        }
        m_madeFolders.push_back(folder);
    }

    void RollBack() noexcept {
        for (auto step = m_steps.rbegin(); step != m_steps.rend(); ++step) {
            if (step->backup.empty()) {
                ::unlink(step->destination.c_str());
            } else {
                ::rename(step->backup.c_str(), step->destination.c_str());
            }
        }
        for (auto folder = m_madeFolders.rbegin(); folder != m_madeFolders.rend(); ++folder) {
            ::rmdir(folder->c_str());
        }
    }

    fs::path m_target;
    fs::path m_backups;
    std::string m_ownName;
    std::vector<Step> m_steps;
    std::vector<fs::path> m_madeFolders;
    bool m_committed = false;
};

void CheckCancel(const UpdateJob& job) {
    if (job.cancel && job.cancel->load()) {
        throw Cancelled();
    }
}

void Pause(const UpdateJob& job) {
    const auto until = std::chrono::steady_clock::now() + job.memberPause;
    while (std::chrono::steady_clock::now() < until) {
        CheckCancel(job);
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
            std::chrono::milliseconds(50), until - std::chrono::steady_clock::now()));
    }
    CheckCancel(job);
}

}  // namespace

std::optional<app::UpdateHostSettings> HostOfAddress(std::string_view address) {
    constexpr std::string_view kScheme = "https://";
    if (address.substr(0, kScheme.size()) != kScheme) {
        return std::nullopt;
    }
    const std::string_view rest = address.substr(kScheme.size());
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos || !app::UpdateHostSettings::IsValidHost(rest.substr(0, slash))) {
        return std::nullopt;
    }
    app::UpdateHostSettings settings;
    settings.host = std::string(rest.substr(0, slash));
    if (settings.PathOnHost(address).empty()) {
        return std::nullopt;
    }
    return settings;
}

std::optional<std::string> AcceptedMemberName(std::string_view stored) {
    std::string name(stored);
    std::replace(name.begin(), name.end(), '\\', '/');
    const std::size_t slash = name.find('/');
    if (!plat::SafeMemberPath(name) || (slash != std::string::npos && name.find('/', slash + 1) != std::string::npos)) {
        return std::nullopt;
    }
    return name;
}

bool RunUpdate(const UpdateJob& job, StatusSink& sink) {
    const fs::path target = job.modulePath.parent_path();
    const std::string ownName = job.modulePath.filename().string();
    try {
        CFileList local;
        BuildFolderListing(target, local);

        if (job.source.compare(0, 4, "http") != 0) {
            sink.Final("Source argument did not start with http:\n" + job.source);
            return false;
        }

        std::vector<StagedMember> staged;
        std::optional<StageFolder> stage;
        try {
            const std::atomic<bool> never{false};
            const app::VerifiedDownloadResult download =
                app::DownloadVerified(job.host, job.source, {job.cancel ? job.cancel : &never, {}});
            if (download.outcome == app::VerifiedDownloadResult::Outcome::Cancelled) {
                throw Cancelled();
            }
            if (!download.Ok()) {
                throw ExtractError(download.message);
            }
            std::optional<plat::CabinetReader> cabinet;
            try {
                cabinet.emplace(download.file->Path());
            } catch (const plat::CabinetError& error) {
                throw ExtractError(error.what());
            }
            std::vector<std::string> names;
            for (const plat::CabinetMember& member : cabinet->Members()) {
                const std::optional<std::string> name = AcceptedMemberName(member.name);
                if (!name) {
                    throw ExtractError("The cabinet holds the member \"" + member.name +
                                       "\", which would leave the program's folder. Nothing was replaced.");
                }
                if (std::find(names.begin(), names.end(), *name) != names.end()) {
                    throw ExtractError("The cabinet holds " + *name + " twice. Nothing was replaced.");
                }
                names.push_back(*name);
            }

            stage.emplace(target);
            const fs::path files = stage->Path() / "new";
            const fs::path backups = stage->Path() / "old";
            if (::mkdir(files.c_str(), 0700) != 0 || ::mkdir(backups.c_str(), 0700) != 0) {
                throw std::runtime_error(SystemText("Cannot prepare", stage->Path()));
            }
            CFileList listed;
            for (std::size_t i = 0; i < cabinet->Members().size(); ++i) {
                CheckCancel(job);
                const std::string& name = names[i];
                const bool current = listed.Contains(name) && local.Contains(name) &&
                                     listed.Get(name).digest == local.Get(name).digest;
                if (!current) {
                    const fs::path file = files / std::to_string(i);
                    try {
                        cabinet->ExtractTo(i, file);
                    } catch (const plat::CabinetError& error) {
                        throw ExtractError(error.what());
                    }
                    if (listed.Empty() && name == kListingName) {
                        std::ifstream in(file);
                        try {
                            listed.Read(in);
                        } catch (const std::runtime_error& error) {
                            throw ExtractError(error.what());
                        }
                    }
                    staged.push_back({name, file});
                }
                sink.Progress((current ? "Current " : "Updating ") + name);
                Pause(job);
            }
            // With a listing every other member must be in it and match it; a
            // cabinet without one is vouched for by its own digest alone.
            for (const StagedMember& member : staged) {
                if (member.name == kListingName || !listed.Contains(member.name)) {
                    if (!listed.Empty() && member.name != kListingName) {
                        throw ExtractError(member.name + " is not in the cabinet's listing. Nothing was replaced.");
                    }
                    continue;
                }
                const FileListEntry& entry = listed.Get(member.name);
                if (static_cast<std::int64_t>(fs::file_size(member.staged)) != entry.size ||
                    plat::Md5HexOfFile(member.staged) != entry.digest) {
                    throw ExtractError(member.name +
                                       " does not match its digest in the cabinet's listing. Nothing was replaced.");
                }
            }
            CheckCancel(job);

            Replacement replacement(target, backups, ownName);
            for (const StagedMember& member : staged) {
                replacement.Put(member);
            }
            replacement.Commit();
        } catch (const ExtractError& error) {
            throw std::runtime_error(std::string("Extract ERROR: Not all inital files could be extracted:\n") +
                                     error.what());
        }
    } catch (const Cancelled&) {
        sink.Final("Cancelled. Nothing was replaced.");
        return false;
    } catch (const std::exception& error) {
        sink.Final(std::string("Exception extracting:\n") + error.what());
        return false;
    }
    sink.Final("Finished.");
    return true;
}

}  // namespace crateswap
