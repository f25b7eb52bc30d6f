#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "verifieddownload/UpdateHost.h"

namespace app {

// A downloaded file whose SHA-256 matched the update host's manifest. It lies
// alone in a private temporary folder (mode 0700) that is removed, with the
// file, when the object goes. The folder is claimed (platform/TemporaryClaim.h)
// while the object lives, so that a later download removes it only when the
// process that made it was killed.
class VerifiedFile {
public:
    // Takes `claim`, the descriptor that holds the folder's claim.
    VerifiedFile(std::filesystem::path folder, int claim, std::filesystem::path file)
        : m_folder(std::move(folder)), m_claim(claim), m_file(std::move(file)) {}
    VerifiedFile(VerifiedFile&& other) noexcept;
    VerifiedFile& operator=(VerifiedFile&& other) noexcept;
    ~VerifiedFile();

    const std::filesystem::path& Path() const { return m_file; }

private:
    void Remove() noexcept;

    std::filesystem::path m_folder;
    int m_claim = -1;
    std::filesystem::path m_file;
};

struct VerifiedDownloadResult {
    enum class Outcome {
        Verified,
        NotOnHost,   // not an https address on the configured update host
        NoManifest,  // the digest manifest could not be fetched or read
        NotListed,   // the manifest lists no digest for the file
        DownloadFailed,
        Cancelled,
        DigestMismatch,  // the file arrived but is not the one the manifest names
    };
    Outcome outcome = Outcome::DownloadFailed;
    // What the user is told when the outcome is not Verified.
    std::string message;
    std::optional<VerifiedFile> file;  // Verified only

    bool Ok() const { return outcome == Outcome::Verified; }
};

struct DownloadControl {
    const std::atomic<bool>* cancel = nullptr;  // set from any thread to stop
    // Bytes so far and in all (0 when unknown); false cancels. Runs on the
    // downloading thread.
    std::function<bool(std::uint64_t done, std::uint64_t total)> progress;
};

// Fetches an address of the update host into a private temporary file and
// checks it against the digest that the host's manifest, fetched over HTTPS
// at the same time, lists for its path. Nothing but a Verified result leaves
// a file behind. Blocking; runs on the caller's thread.
VerifiedDownloadResult DownloadVerified(const UpdateHostSettings& host, std::string_view address,
                                        const DownloadControl& control = {});

}  // namespace app
