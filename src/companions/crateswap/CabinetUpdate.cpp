/*
 * Applies an update, downloaded as a cabinet, to the folder of the running module. RunUpdate holds
 * the folder lock, recovers interrupted updates, lists the folder, then downloads the cabinet and
 * checks every member name before anything is written. It stages only members that are not
 * current, checks the staged ones against the cabinet's listing, and then plans, puts and commits
 * them through UpdateStage, reporting each step to the job's callback. Cancellation is polled
 * between members and during each pause. Every return is preceded by one Final message, and only
 * success returns true.
 */
#include "companions/crateswap/CabinetUpdate.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include "companions/crateswap/BuildRelease.h"
#include "companions/crateswap/FileList.h"
#include "companions/crateswap/FolderListing.h"
#include "companions/crateswap/UpdateStage.h"
#include "platform/CodePage.h"
#include "platform/Md5.h"
#include "platform/cabinet/Cabinet.h"
#include "verifieddownload/VerifiedDownload.h"

namespace crateswap {
namespace {

namespace fs = std::filesystem;

// Raised for a failure of the extraction, shown after "Extract ERROR: ...".
class ExtractError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Derived from std::exception directly, so the ExtractError handler lets it pass and RunUpdate
// reports it as a cancellation.
class Cancelled : public std::exception {};

// The step callback is optional; an empty one is skipped.
void Reach(const UpdateJob& job, UpdateStep step) {
    if (job.reached) {
        job.reached(step);
    }
}

// A job without a cancel flag is never cancelled.
void CheckCancel(const UpdateJob& job) {
    if (job.cancel && job.cancel->load()) {
        throw Cancelled();
    }
}

// Sleeps in slices of at most 50 ms and checks for cancellation before each slice and once more at
// the end. A 120 ms pause, for example, sleeps about 50, 50 and 20 ms. A zero pause still checks
// once.
void Pause(const UpdateJob& job) {
    const auto until = std::chrono::steady_clock::now() + job.memberPause;
    while (std::chrono::steady_clock::now() < until) {
        CheckCancel(job);
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
            std::chrono::milliseconds(50), until - std::chrono::steady_clock::now()));
    }
    CheckCancel(job);
}

// The names of the folder and of the cabinet, and of their folders, as they
// differ only by case: a member that differs from an installed file or
// another member only by case would be written as a second file beside it,
// where the program never looks.
class CaseVariants {
public:
    // Installed names are noted first, so each member is compared against them as well as against
    // earlier members. The answer is ignored here, so installed names that clash with each other
    // are not reported.
    explicit CaseVariants(const CFileList& installed) {
        for (const FileListEntry& entry : installed.Entries()) {
            Take(entry.name);
        }
    }

    // Notes a name and its folder; answers a noted name that differs from
    // either only by case.
    std::optional<std::string> Take(const std::string& name) {
        // The folder is the part before the first slash; a name without a slash is noted twice,
        // harmlessly. For example, after "Data/File.txt", the name "data/x" answers "Data".
        const std::size_t slash = name.find('/');
        for (const std::string& part : {name.substr(0, slash), name}) {
            const auto [noted, added] = m_byFolded.emplace(Folded(part), part);
            // An exact repeat of a noted name is not a variant; duplicate members are rejected
            // separately in RunUpdate.
            if (!added && noted->second != part) {
                return noted->second;
            }
        }
        return std::nullopt;
    }

private:
    // Folds only ASCII A to Z. Every other byte, including those of UTF-8 sequences, is kept, so
    // non-ASCII letters that differ by case are not matched.
    static std::string Folded(std::string text) {
        std::transform(text.begin(), text.end(), text.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
        return text;
    }

    std::map<std::string, std::string> m_byFolded;
};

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

// Backslashes become slashes first, so "Data\a.dll" is checked as "Data/a.dll". A name is refused
// when it is unsafe to SafeMemberPath or has more than one slash, so at most one folder level is
// allowed. It is also refused when it starts with the stage prefix, is not valid UTF-8, or ends
// its folder or itself with a space.
std::optional<std::string> AcceptedMemberName(std::string_view stored) {
    std::string name(stored);
    std::replace(name.begin(), name.end(), '\\', '/');
    const std::size_t slash = name.find('/');
    if (!plat::SafeMemberPath(name) ||
        (slash != std::string::npos && name.find('/', slash + 1) != std::string::npos) ||
        name.starts_with(kStagePrefix) || !plat::IsWellFormedUtf8(name) || name.ends_with(' ') ||
        (slash != std::string::npos && name[slash - 1] == ' ')) {
        return std::nullopt;
    }
    return name;
}

bool RunUpdate(const UpdateJob& job, StatusSink& sink) {
    // The target is the module's own folder. The module's file name is later passed to Commit.
    const fs::path target = job.modulePath.parent_path();
    const std::string ownName = job.modulePath.filename().string();
    try {
        // The lock covers recovery, listing, download and replacement, and is released when the
        // try block is left, whether by return or by exception.
        const FolderUpdateLock lock(target);
        RecoverInterruptedUpdates(target);
        CFileList local;
        BuildFolderListing(target, local);

        // The case-sensitive "http" test comes after the lock, the recovery and the listing, so
        // those run even for a rejected source.
        if (job.source.compare(0, 4, "http") != 0) {
            sink.Final("Source argument did not start with http:\n" + job.source);
            return false;
        }

        std::vector<StagedMember> staged;
        std::optional<UpdateStage> stage;
        try {
            // When the job has no cancel flag, the download gets a local flag that is never set.
            const std::atomic<bool> never{false};
            const app::VerifiedDownloadResult download =
                app::DownloadVerified(job.host, job.source, {job.cancel ? job.cancel : &never, {}});
            if (download.outcome == app::VerifiedDownloadResult::Outcome::Cancelled) {
                throw Cancelled();
            }
            if (!download.Ok()) {
                throw ExtractError(download.message);
            }
            // Held in an optional, so a failure to open the cabinet can be turned into an
            // ExtractError inside the try block.
            std::optional<plat::CabinetReader> cabinet;
            try {
                cabinet.emplace(download.file->Path());
            } catch (const plat::CabinetError& error) {
                throw ExtractError(error.what());
            }
            std::vector<std::string> names;
            CaseVariants variants(local);
            // Every name is checked before the stage exists, so one bad, duplicate or
            // case-clashing member rejects the whole cabinet before any file is written.
            for (const plat::CabinetMember& member : cabinet->Members()) {
                const std::optional<std::string> name = AcceptedMemberName(member.name);
                if (!name) {
                    throw ExtractError("The cabinet holds the member \"" + member.name +
                                       "\", which is no file the update may write in the program's "
                                       "folder. Nothing was replaced.");
                }
                if (std::find(names.begin(), names.end(), *name) != names.end()) {
                    throw ExtractError("The cabinet holds " + *name + " twice. Nothing was replaced.");
                }
                if (const std::optional<std::string> other = variants.Take(*name)) {
                    throw ExtractError("The cabinet's " + *name + " differs from " + *other +
                                       " only by case. Nothing was replaced.");
                }
                names.push_back(*name);
            }

            stage.emplace(target);
            CFileList listed;
            for (std::size_t i = 0; i < cabinet->Members().size(); ++i) {
                CheckCancel(job);
                const std::string& name = names[i];
                // The listing starts empty and fills only when listing.txt is extracted. Members
                // ahead of it in cabinet order are therefore always staged. After it, a member is
                // skipped only when the listing and the installed list give it the same digest.
                const bool current = listed.Contains(name) && local.Contains(name) &&
                                     listed.Get(name).digest == local.Get(name).digest;
                if (!current) {
                    // Staged files are keyed by member index; the digest check below reopens them
                    // by the same index.
                    const fs::path file = stage->NewFile(i);
                    try {
                        cabinet->ExtractTo(i, file);
                    } catch (const plat::CabinetError& error) {
                        throw ExtractError(error.what());
                    }
                    // Only the first listing is read; duplicates were already rejected, so a
                    // cabinet has at most one listing.txt.
                    if (listed.Empty() && name == kListingName) {
                        std::ifstream in(file);
                        try {
                            listed.Read(in);
                        } catch (const std::runtime_error& error) {
                            throw ExtractError(error.what());
                        }
                    }
                    staged.push_back({name, i});
                }
                sink.Progress((current ? "Current " : "Updating ") + name);
                Pause(job);
            }
            // With a listing every other member must be in it and match it; a
            // cabinet without one is vouched for by its own digest alone.
            for (const StagedMember& member : staged) {
                // The listing itself is never checked against a digest. Members skipped as current
                // were never staged, so they are not checked here either.
                if (member.name == kListingName || !listed.Contains(member.name)) {
                    if (!listed.Empty() && member.name != kListingName) {
                        throw ExtractError(member.name +
                                           " is not in the cabinet's listing. Nothing was replaced.");
                    }
                    continue;
                }
                const FileListEntry& entry = listed.Get(member.name);
                const fs::path file = stage->NewFile(member.n);
                // The staged file must match both the size and the MD5 digest recorded for it in
                // the listing.
                if (static_cast<std::int64_t>(fs::file_size(file)) != entry.size ||
                    plat::Md5HexOfFile(file) != entry.digest) {
                    throw ExtractError(
                        member.name +
                        " does not match its digest in the cabinet's listing. Nothing was replaced.");
                }
            }
            CheckCancel(job);
            // This is the last cancellation check: once the members are staged, Plan, every Put
            // and Commit run without checking for cancellation.
            Reach(job, UpdateStep::Staged);

            // The order is fixed: Plan over all staged members, then one Put per member, each
            // reported as Replaced, and then Commit.
            stage->Plan(staged);
            Reach(job, UpdateStep::Planned);
            for (std::size_t i = 0; i < staged.size(); ++i) {
                stage->Put(i);
                Reach(job, UpdateStep::Replaced);
            }
            stage->Commit(ownName);
            Reach(job, UpdateStep::Committed);
        } catch (const ExtractError& error) {
            // The extraction message gets the "Extract ERROR" prefix here and is then caught by
            // the outer handler, so it ends up after "Exception extracting:".
            throw std::runtime_error(
                std::string("Extract ERROR: Not all inital files could be extracted:\n") + error.what());
        }
    } catch (const Cancelled&) {
        // Reached from a cancelled download, from a check between members, or from a pause.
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
