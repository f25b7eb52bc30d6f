/*
 * Downloads a file from the update host only after the host's digest manifest lists its path, and
 * returns it in a claimed private temporary folder. DownloadVerified checks the address, fetches
 * and parses the size-capped manifest, and looks up the path. It then removes folders that killed
 * runs left, makes and claims a new folder, downloads into it, and compares the file's SHA-256.
 * VerifiedFile owns that folder and its claim descriptor. Every return before success destroys the
 * VerifiedFile, which deletes the folder and any partial file.
 */
#include "verifieddownload/VerifiedDownload.h"

#include <unistd.h>

#include <system_error>
#include <utility>

#include "verifieddownload/DigestManifest.h"
#include "platform/Sha256.h"
#include "platform/TemporaryClaim.h"

namespace app {
namespace {

using Outcome = VerifiedDownloadResult::Outcome;

// 1 MiB limit on the manifest body.
constexpr std::uint64_t kMaxManifestBytes = 1024 * 1024;
// The private folders of downloads in the temporary folder: this, then six
// letters or digits.
constexpr std::string_view kFolderPrefix = "kov-download-";

// Builds a result with no file and the given outcome and message.
VerifiedDownloadResult Failure(Outcome outcome, std::string message) {
    VerifiedDownloadResult result;
    result.outcome = outcome;
    result.message = std::move(message);
    return result;
}

// The last part of the path, without a query: the downloaded file's name.
std::string FileNameOf(std::string_view path) {
    // For example, "/u/a.exe?x=1" gives "a.exe". "/" and "/.." fall back to "download" so the file
    // never names the folder itself or its parent.
    path = path.substr(0, path.find_first_of("?#"));
    std::string name(path.substr(path.rfind('/') + 1));
    return name.empty() || name == "." || name == ".." ? std::string("download") : name;
}

// A Completed reply that still failed has a status worth showing. Any other failure reports the
// transfer error, or a generic text when that error is empty.
std::string Describe(const plat::HttpResult& reply) {
    if (reply.outcome == plat::HttpOutcome::Completed) {
        return "the server answered " + std::to_string(reply.status);
    }
    return reply.error.empty() ? std::string("the transfer failed") : reply.error;
}

}  // namespace

// A moved-from object is left with an empty folder and claim -1, so its destructor removes
// nothing.
VerifiedFile::VerifiedFile(VerifiedFile&& other) noexcept
    : m_folder(std::exchange(other.m_folder, {})),
      m_claim(std::exchange(other.m_claim, -1)),
      m_file(std::exchange(other.m_file, {})) {}

// This object's own folder is removed before it takes over the other's.
VerifiedFile& VerifiedFile::operator=(VerifiedFile&& other) noexcept {
    if (this != &other) {
        Remove();
        m_folder = std::exchange(other.m_folder, {});
        m_claim = std::exchange(other.m_claim, -1);
        m_file = std::exchange(other.m_file, {});
    }
    return *this;
}

VerifiedFile::~VerifiedFile() {
    Remove();
}

// Removal errors are ignored because this runs from the destructor and must not throw.
void VerifiedFile::Remove() noexcept {
    if (!m_folder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    if (m_claim >= 0) {
        ::close(m_claim);  // after the removal: no other download takes the folder first
    }
}

VerifiedDownloadResult DownloadVerified(const UpdateHostSettings& host, std::string_view address,
                                        const DownloadControl& control) {
    // An empty path means the address is refused, and nothing is fetched.
    const std::string path = host.PathOnHost(address);
    if (path.empty()) {
        return Failure(Outcome::NotOnHost, "The address " + std::string(address) +
                                               " is not an https address on the update host " + host.host +
                                               "; nothing was downloaded.");
    }
    const std::string name = FileNameOf(path);

    // The manifest request uses the host's options plus the caller's cancel flag, with the body
    // capped.
    plat::HttpOptions options = host.Options();
    options.cancel = control.cancel;
    options.maxBodyBytes = kMaxManifestBytes;
    const plat::HttpResult listing =
        plat::HttpClient::Get(host.Url(UpdateHostSettings::kManifestPath), options);
    if (listing.outcome == plat::HttpOutcome::Cancelled) {
        return Failure(Outcome::Cancelled, "The download of " + name + " was cancelled.");
    }
    if (!listing.Ok()) {
        return Failure(Outcome::NoManifest, "The list of published digests could not be fetched (" +
                                                Describe(listing) + "), so " + name + " was not downloaded.");
    }
    std::string why;
    const std::optional<DigestManifest> manifest = DigestManifest::Parse(listing.body, &why);
    if (!manifest) {
        return Failure(Outcome::NoManifest, "The list of published digests is damaged (" + why + "), so " +
                                                name + " was not downloaded.");
    }
    // Paths must match exactly. An unlisted file is never fetched.
    const std::optional<std::string> expected = manifest->Find(path);
    if (!expected) {
        return Failure(Outcome::NotListed, "No digest is published for " + name +
                                               ", so it was not downloaded and nothing was run.");
    }

    const std::filesystem::path temporary = std::filesystem::temp_directory_path();
    // What downloads of killed runs left, which nobody claims any more.
    plat::RemoveUnclaimed(
        temporary, [](std::string_view entry) { return plat::IsTemporaryName(entry, kFolderPrefix, ""); });
    std::string folderName(kFolderPrefix);
    // After MakeClaimedFolder, pattern is used as the folder's path.
    folderName += "XXXXXX";
    std::string pattern = (temporary / folderName).string();
    int claim = -1;
    try {
        claim = plat::MakeClaimedFolder(pattern);
    } catch (const std::system_error& error) {
        return Failure(Outcome::DownloadFailed, "No private temporary folder could be made for " + name +
                                                    ": " + error.code().message() + ".");
    }
    // From here on, every return destroys file, which deletes the folder and whatever was
    // downloaded into it.
    VerifiedFile file(pattern, claim, std::filesystem::path(pattern) / name);

    // Restores the default body limit, since the manifest's 1 MiB cap would cut off larger files.
    options.maxBodyBytes = plat::HttpOptions().maxBodyBytes;
    options.progress = control.progress;
    const plat::HttpResult reply = plat::HttpClient::DownloadToFile(host.Url(path), file.Path(), options);
    if (reply.outcome == plat::HttpOutcome::Cancelled) {
        return Failure(Outcome::Cancelled, "The download of " + name + " was cancelled.");
    }
    if (!reply.saved) {
        return Failure(Outcome::DownloadFailed,
                       "The download of " + name + " failed: " + Describe(reply) + ".");
    }
    std::string actual;
    try {
        // Hashes the bytes as saved on disk, which are the bytes the caller will use.
        actual = plat::Sha256HexOfFile(file.Path());
    } catch (const std::exception& error) {
        return Failure(Outcome::DownloadFailed,
                       "The downloaded " + name + " could not be checked: " + error.what());
    }
    // Exact string comparison against the manifest's lower-cased digest.
    if (actual != *expected) {
        return Failure(Outcome::DigestMismatch,
                       "The downloaded " + name +
                           " does not match its published digest. It was deleted and "
                           "nothing was run.");
    }
    VerifiedDownloadResult result;
    result.outcome = Outcome::Verified;
    // Moved into the result so the folder survives this return.
    result.file.emplace(std::move(file));
    return result;
}

}  // namespace app
