/*
 * Runs the download step of an update in two passes over the pending components in the registry.
 * The survey pass counts what is still to fetch and repairs stale state. The transfer pass fetches
 * each file into a per-component temporary folder and verifies it. Each file entry's Status and
 * TempPath values persist between runs, so an interrupted download can continue. Entries that were
 * downloading keep their partial file, finished ones are skipped, and all others get a new
 * temporary file. Progress counters and texts shared with the display and with a once-a-second
 * speed thread are guarded by the engine lock. Each download is checked against the size, CRC-32
 * and optional SHA-256 the entry declares, and an entry that fails is deleted so that a new
 * analysis writes it again.
 */
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <functional>

#include "platform/Sha256.h"
#include "plyxupdater/Crc32.h"
#include "plyxupdater/RegistryKey.h"
#include "plyxupdater/UpdateProcess.h"
#include "plyxupdater/UpdaterMessages.h"

namespace plyx {

namespace fs = std::filesystem;

namespace {

// "a of b" in kilobytes, or in megabytes from a megabyte of b on; the unit follows b.
void FormatAmounts(std::int64_t a, std::int64_t b, std::string& first, std::string& second,
                   std::string& unit) {
    char text[64];
    // The unit depends on b alone. With b = 2,097,152 both amounts show as megabytes, "2.00" of
    // "2.00". With b = 500,000 they show as truncated kilobytes, so a = 300,000 shows 292 of 488.
    if (b / 1024 > 1023) {
        std::snprintf(text, sizeof text, "%.2f", static_cast<double>(a) / 1048576.0);
        first = text;
        // b is truncated to whole kilobytes before the division, but a is not.
        std::snprintf(text, sizeof text, "%.2f", static_cast<double>(b / 1024) / 1024.0);
        second = text;
        unit = UpdaterMessage(57437);
    } else {
        first = std::to_string(a / 1024);
        second = std::to_string(b / 1024);
        unit = UpdaterMessage(57438);
    }
}

void FormatSpeed(std::int64_t speed, std::string& text, std::string& unit) {
    // Uses the same threshold as FormatAmounts: 1,048,576 bytes per second and above shows as
    // megabytes.
    if (speed / 1024 > 1023) {
        char number[64];
        std::snprintf(number, sizeof number, "%.2f", static_cast<double>(speed / 1024) / 1024.0);
        text = number;
        unit = UpdaterMessage(57440);
    } else {
        text = std::to_string(speed / 1024);
        unit = UpdaterMessage(57439);
    }
}

std::string FormatSeconds(std::int64_t seconds) {
    char text[32];
    // Hours are not wrapped: 90,061 seconds gives "25:01:01".
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(seconds / 3600),
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    return text;
}

// What an entry declares of its file, as a download must match it.
struct DeclaredFile {
    std::int64_t size = 0;
    std::uint32_t crc = 0;  // 0: none declared
    std::string sha256;     // empty: none declared

    explicit DeclaredFile(const RegistryKey& entry)
        : size(static_cast<std::int32_t>(entry.QueryDWORDValue("Size", 0xFFFFFFFF))),
          crc(entry.QueryDWORDValue("CRC", 0)),
          sha256(entry.QueryStringValue("SHA256")) {}

    // Because a CRC of 0 is read as none declared, an entry that declares only a zero CRC has no
    // digest.
    bool HasDigest() const { return crc != 0 || !sha256.empty(); }
};

enum class FileFault { None, Size, CrcUnread, Crc, DigestUnread, Digest };

// Checks run from cheapest to costliest: size, then CRC-32, then SHA-256. The first fault is
// returned, so a file is read only after the cheaper checks pass.
FileFault CheckFile(const DeclaredFile& declared, const fs::path& file, std::int64_t size) {
    if (size != declared.size) {
        return FileFault::Size;
    }
    if (declared.crc != 0) {
        std::uint32_t crc = 0;
        if (!CRC32::getFromFile(file, crc)) {
            return FileFault::CrcUnread;
        }
        if (crc != declared.crc) {
            return FileFault::Crc;
        }
    }
    if (!declared.sha256.empty()) {
        std::string digest;
        try {
            // An exception while hashing counts as an unreadable file, not as a mismatch.
            digest = plat::Sha256HexOfFile(file);
        } catch (const std::exception&) {
            return FileFault::DigestUnread;
        }
        if (digest != declared.sha256) {
            return FileFault::Digest;
        }
    }
    return FileFault::None;
}

bool IsExistingFile(const std::string& path) {
    std::error_code error;
    // The error_code overload reports a failed lookup as false instead of throwing, and an empty
    // path is rejected before any lookup.
    return !path.empty() && fs::is_regular_file(CUtil::toNativePath(path), error);
}

}  // namespace

// The survey pass counts the bytes and files still to fetch and resets entries whose temporary
// file is gone. The transfer pass then downloads each component's files. The first result of
// either pass that is not kResultDone is returned.
int CUpdateProcess::DownloadFiles() {
    Log(kLogInfo, "---------- Downloading files ----------");
    if (IsCancelled()) {
        return kResultCancelled;
    }
    // Step 2 is the value that OnData and the speed thread test to know that the download is the
    // step being shown.
    SetShownStep(2);
    SetStatusText(UpdaterMessage(57346));
    Notify(kMsgRefresh, 0, 0);
    RegistryKey update(m_registry);
    if (!update.OpenKeyByPath(m_updateKeyPath)) {
        RecordError(UpdaterMessage(57366, {m_updateKeyPath}), 57366, "E015");
        return kResultError;
    }

    // Survey: what is left to fetch, and how much.
    {
        // The totals are reset under the lock because the display and the speed thread read them.
        updater::CSingleLock lock(&m_lock, true);
        m_byteTotal = 0;
        m_fileCount = 0;
    }
    SetDetail(57368, {});
    const int surveyed = ForEachUpdateComponent(
        update, {.openErrorCode = "E016", .logEach = true},
        [&](RegistryKey& component, const std::string& name) -> int {
            RegistryKey files(m_registry);
            if (!files.OpenKey(component, "Files")) {
                return kResultDone;
            }
            std::string tempFolder = component.QueryStringValue("TempFolder");
            std::error_code error;
            // A recorded temporary folder that no longer exists as a directory is forgotten, and a
            // new one is made below the install path.
            if (!tempFolder.empty() && !fs::is_directory(CUtil::toNativePath(tempFolder), error)) {
                component.DeleteValue("TempFolder");
                tempFolder.clear();
            }
            if (tempFolder.empty()) {
                const std::string installPath = component.QueryStringValue("InstallPath");
                if (installPath.empty()) {
                    RecordError(UpdaterMessage(57370, {name}), 57370, "E017");
                    return kResultError;
                }
                fs::path folder;
                // The install folder is created first because the temporary folder is made inside
                // it. Its path is stored so the transfer pass and later runs reuse it.
                if (!CUtil::createDirectories(CUtil::toNativePath(installPath)) ||
                    !CUtil::createTempFolder(CUtil::toNativePath(installPath), folder)) {
                    RecordError(UpdaterMessage(57371, {"CUtil::createTempFolder"}), 57371, "E018");
                    return kResultError;
                }
                component.SetStringValue("TempFolder", folder.string());
            }
            std::string fileKey;
            // Enumeration ends at the first index that does not return kRegSuccess.
            for (std::uint32_t f = 0; files.EnumSubKey(f, fileKey) == kRegSuccess; ++f) {
                if (IsCancelled()) {
                    return kResultCancelled;
                }
                Log(kLogDebug, "Processing file with key " + fileKey);
                RegistryKey entry(m_registry);
                if (!entry.OpenKey(files, fileKey)) {
                    RecordError(UpdaterMessage(57366, {"...\\" + fileKey}), 57366, "E019");
                    return kResultError;
                }
                // A missing Size reads as -1, and any stored value of 2^31 or more also turns
                // negative. In both cases the entry is deleted and the step fails.
                const std::int64_t size =
                    static_cast<std::int32_t>(entry.QueryDWORDValue("Size", 0xFFFFFFFF));
                if (size < 0) {
                    entry.Close();
                    files.DeleteSubKeyTree(fileKey);
                    RecordError(UpdaterMessage(57369), 57369, "E020");
                    return kResultError;
                }
                const std::uint32_t status = entry.QueryDWORDValue("Status", kStatusDummy);
                const std::string localPath = entry.QueryStringValue("LocalPath");
                Log(kLogInfo, "File (" + localPath + ") status: " + StatusName(status));
                bool count = true;
                // Only entries still to fetch are counted. Updated ones are never counted.
                // Downloaded or lazily-updating ones are not counted while their temporary file
                // still exists, and lazily-updating ones are not counted at all when the run is
                // continued. Entries whose temporary file is gone fall back to analyzed without a
                // TempPath, so the transfer pass starts them afresh.
                switch (status) {
                    case kStatusDummy:
                        entry.Close();
                        files.DeleteSubKeyTree(fileKey);
                        RecordError(UpdaterMessage(57369), 57369, "E021");
                        return kResultError;
                    case kStatusUpdated:
                        count = false;
                        break;
                    case kStatusLazyUpdating:
                    case kStatusDownloaded:
                        if (status == kStatusLazyUpdating && m_settings.continued) {
                            count = false;
                        } else if (IsExistingFile(entry.QueryStringValue("TempPath"))) {
                            count = false;
                        } else {
                            entry.SetDWORDValue("Status", kStatusAnalyzed);
                            entry.DeleteValue("TempPath");
                        }
                        break;
                    // A downloading entry is always counted. If its partial file is gone, it
                    // restarts from analyzed.
                    case kStatusDownloading:
                        if (!IsExistingFile(entry.QueryStringValue("TempPath"))) {
                            entry.SetDWORDValue("Status", kStatusAnalyzed);
                            entry.DeleteValue("TempPath");
                        }
                        break;
                    default:
                        break;
                }
                if (!count) {
                    continue;
                }
                // This check is made only for counted entries, so skipped entries with empty paths
                // pass.
                if (entry.QueryStringValue("RemotePath").empty() || localPath.empty()) {
                    entry.Close();
                    files.DeleteSubKeyTree(fileKey);
                    RecordError(UpdaterMessage(57369), 57369, "E022");
                    return kResultError;
                }
                updater::CSingleLock lock(&m_lock, true);
                m_byteTotal += size;
                m_fileCount += 1;
            }
            return kResultDone;
        });
    if (surveyed != kResultDone) {
        return surveyed;
    }

    {
        updater::CSingleLock lock(&m_lock, true);
        m_fileIndex = 0;
        m_stepBytes = 0;
        m_currentFileName.clear();
        m_fileBytes = 0;
        m_fileSize = 0;
        m_speed = 0;
        // Elapsed and expected times show the same placeholder message until the speed thread's
        // first tick.
        m_elapsedText = m_expectedText = UpdaterMessage(57378);
    }
    // Started after the survey, so the speed thread's remaining-time estimate uses the totals just
    // counted.
    StartSpeedThread();

    // Transfer.
    const int transferred = ForEachUpdateComponent(
        update, {.openErrorCode = "E023"}, [&](RegistryKey& component, const std::string& name) -> int {
            {
                updater::CSingleLock lock(&m_lock, true);
                // Recorded for the status text that UpdateDownloadTexts builds.
                m_currentComponent = name;
            }
            const int result = DownloadComponentFiles(component, name);
            if (result != kResultDone) {
                return result;
            }
            return kResultDone;
        });
    if (transferred != kResultDone) {
        return transferred;
    }
    StopSpeedThread();
    return kResultDone;
}

// Walks one component's file entries and downloads each one in order. A component without a Files
// key has nothing to do.
int CUpdateProcess::DownloadComponentFiles(RegistryKey& component, const std::string& name) {
    RegistryKey files(m_registry);
    if (!files.OpenKey(component, "Files")) {
        return kResultDone;
    }
    const std::string tempFolder = component.QueryStringValue("TempFolder");
    // An empty TempFolder at this point also resets the update data before the step fails.
    if (tempFolder.empty()) {
        RecordError(UpdaterMessage(57369), 57369, "E024");
        ResetUpdateData();
        return kResultError;
    }
    std::string fileKey;
    for (std::uint32_t f = 0; files.EnumSubKey(f, fileKey) == kRegSuccess; ++f) {
        if (IsCancelled()) {
            return kResultCancelled;
        }
        RegistryKey entry(m_registry);
        if (!entry.OpenKey(files, fileKey)) {
            RecordError(UpdaterMessage(57366, {"...\\" + fileKey}), 57366, "E025");
            return kResultError;
        }
        const int result = DownloadEntry(entry, tempFolder);
        if (result == kResultNothingToUpdate) {
            // The entry was refused and is gone: a new analysis writes it again.
            entry.Close();
            files.DeleteSubKeyTree(fileKey);
            // The step fails after the deletion, so the remaining entries of this component are
            // not attempted.
            return kResultError;
        }
        if (result != kResultDone) {
            return result;
        }
    }
    (void)name;
    return kResultDone;
}

// kResultNothingToUpdate stands for an error whose entry must go.
int CUpdateProcess::DownloadEntry(RegistryKey& entry, const std::string& tempFolder) {
    // Status decides the path taken. A missing Status fails and resets the update data.
    // Downloaded, updated or lazily-updating entries return at once. A downloading entry reuses
    // its TempPath, and any other entry gets a new temporary file.
    const std::uint32_t status = entry.QueryDWORDValue("Status", kStatusDummy);
    if (status == kStatusDummy) {
        RecordError(UpdaterMessage(57369), 57369, "E026");
        ResetUpdateData();
        return kResultError;
    }
    if (status == kStatusDownloaded || status == kStatusUpdated || status == kStatusLazyUpdating) {
        return kResultDone;
    }
    // Uses the same signed reading as the survey, so a missing Size gives -1.
    const std::int64_t size = static_cast<std::int32_t>(entry.QueryDWORDValue("Size", 0xFFFFFFFF));
    if (size < 0) {
        RecordError(UpdaterMessage(57369), 57369, "E027");
        ResetUpdateData();
        return kResultError;
    }
    const std::string remotePath = entry.QueryStringValue("RemotePath");
    if (remotePath.empty()) {
        RecordError(UpdaterMessage(57369), 57369, "E028");
        ResetUpdateData();
        return kResultError;
    }
    // The display name is the part after the last slash, or the whole path if there is none:
    // "pkg/bin/a.dll" shows as "a.dll".
    const std::size_t slash = remotePath.rfind('/');
    {
        updater::CSingleLock lock(&m_lock, true);
        m_currentFileName = slash == std::string::npos ? remotePath : remotePath.substr(slash + 1);
        m_fileIndex += 1;
        m_fileBytes = 0;
        m_fileSize = size;
    }
    SetDetailText("");
    // The sub-progress spans the declared size of this file.
    SetSubRange(0, size);
    UpdateDownloadTexts();

    std::string tempPath;
    if (status == kStatusDownloading) {
        tempPath = entry.QueryStringValue("TempPath");
        if (tempPath.empty()) {
            RecordError(UpdaterMessage(57369), 57369, "E029");
            ResetUpdateData();
            return kResultError;
        }
    } else {
        // mkstemp replaces the six X characters with a unique suffix and creates the file. The
        // descriptor is closed at once because only the name is kept.
        std::string pattern = (CUtil::toNativePath(tempFolder) / "UpdateXXXXXX").string();
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0) {
            RecordError(UpdaterMessage(57371, {"GetTempFileName"}), 57371, "E030");
            return kResultError;
        }
        ::close(fd);
        tempPath = pattern;
    }
    const fs::path tempFile = CUtil::toNativePath(tempPath);
    std::error_code error;

    Log(kLogInfo, "Downloading " + m_currentFileName + " from " + remotePath);
    // Status and TempPath are written before the transfer, so an interrupted run finds a
    // downloading entry with its partial file and continues it.
    if (status != kStatusDownloading) {
        entry.SetDWORDValue("Status", kStatusDownloading);
        entry.SetStringValue("TempPath", tempPath);
    }
    if (IsCancelled()) {
        return kResultCancelled;
    }
    // A partial file of an earlier run is continued; the client reports its
    // bytes once, as the transfer starts. A resumed file must match the
    // entry's checksums, else it is fetched again from the start.
    const DeclaredFile declared(entry);
    std::function<bool(const fs::path&)> checkResumed;
    // Without a CRC or SHA-256, checkResumed stays empty. With one, a resumed file must match the
    // declared size and digests.
    if (declared.HasDigest()) {
        // The declared values are copied into the lambda, so the check does not depend on entry
        // staying open.
        checkResumed = [declared](const fs::path& file) {
            std::error_code unknown;
            const auto size = static_cast<std::int64_t>(fs::file_size(file, unknown));
            return !unknown && CheckFile(declared, file, size) == FileFault::None;
        };
    }
    const std::unique_ptr<plyxupdater::CHttpRequest> request =
        m_session ? m_session->RequestFile(remotePath, "POST", tempFile, true, this, std::move(checkResumed))
                  : nullptr;
    if (IsCancelled()) {
        return kResultCancelled;
    }
    // A missing session or request, or any status other than 200, returns kResultNothingToUpdate,
    // so the caller deletes the entry. Without a request, the message shows -1 as the code.
    if (!request || request->GetStatus() != 200) {
        const std::string code = request ? std::to_string(request->HttpStatus()) : "-1";
        RecordError(UpdaterMessage(57353, {m_currentFileName, code}), 57353, "E031");
        return kResultNothingToUpdate;
    }
    const std::int32_t got = request->ReadToFile();
    // -3 and -2 are told apart from other negative counts: -2 cancels without recording an error,
    // and -3 gets its own message.
    if (got == -3) {
        RecordError(UpdaterMessage(57443), 57443, "E032");
        return kResultError;
    }
    if (got == -2) {
        return kResultCancelled;
    }
    if (got < 0) {
        RecordError(UpdaterMessage(57354, {m_currentFileName}), 57354, "E032");
        return kResultError;
    }
    // The size check uses the byte count that ReadToFile returned, not the size of the file on
    // disk.
    const int checked = CheckDownloadedFile(entry, tempPath, got, remotePath);
    if (checked != kResultDone) {
        // The temporary file is removed on any fault, and the caller then deletes the entry.
        fs::remove(tempFile, error);
        return checked;
    }
    // Only a file that passed every declared check is marked downloaded.
    entry.SetDWORDValue("Status", kStatusDownloaded);
    return kResultDone;
}

// Size, CRC-32 and, when the descriptor gave one, SHA-256 of a file as the
// entry declares them. kResultNothingToUpdate: refused, the entry must go.
int CUpdateProcess::CheckDownloadedFile(RegistryKey& entry, const std::string& file, std::int64_t size,
                                        const std::string& what) {
    // Every fault records an error and returns the same kResultNothingToUpdate, so the caller
    // deletes the entry whatever the fault was.
    switch (CheckFile(DeclaredFile(entry), CUtil::toNativePath(file), size)) {
        case FileFault::None:
            return kResultDone;
        case FileFault::Size:
            RecordError(UpdaterMessage(57376, {what}), 57376, "E033");
            break;
        case FileFault::CrcUnread:
            RecordError(UpdaterMessage(57371, {"CRC32::getFromFile"}), 57371, "E034");
            break;
        case FileFault::DigestUnread:
            RecordError(UpdaterMessage(57371, {"SHA-256"}), 57371, "E034");
            break;
        case FileFault::Crc:
        case FileFault::Digest:
            RecordError(UpdaterMessage(57377, {what}), 57377, "E035");
            break;
    }
    return kResultNothingToUpdate;
}

// Advances the sub-progress in every step, but updates the download counters and texts only while
// step 2 is shown. Returns false once the update is cancelled.
bool CUpdateProcess::OnData(std::int32_t bytes) {
    AdvanceSub(bytes);
    if (ShownStep() == 2) {
        {
            updater::CSingleLock lock(&m_lock, true);
            if (m_byteTotal > 0) {
                // The download's share of the overall position is kOverallUnit * 90 spread over
                // the byte total. The zero check avoids dividing when no bytes were counted.
                m_overallPos += bytes * (kOverallUnit * 90 / m_byteTotal);
            }
            m_stepBytes += bytes;
            m_fileBytes += bytes;
        }
        UpdateDownloadTexts();
    }
    Notify(kMsgRefresh, 0, 0);
    return !IsCancelled();
}

void CUpdateProcess::UpdateDownloadTexts() {
    // The engine lock is held while both texts are built, so the counters they read are consistent
    // with one another.
    updater::CSingleLock lock(&m_lock, true);
    std::string done, total, unit, speed, speedUnit;
    FormatAmounts(m_stepBytes, m_byteTotal, done, total, unit);
    FormatSpeed(m_speed, speed, speedUnit);
    m_statusText =
        UpdaterMessage(57346) +
        UpdaterMessage(57372, {m_currentComponent, std::to_string(m_fileIndex), std::to_string(m_fileCount),
                               done, total, unit, speed, speedUnit, m_elapsedText, m_expectedText});
    std::string fileDone, fileTotal, fileUnit;
    FormatAmounts(m_fileBytes, m_fileSize, fileDone, fileTotal, fileUnit);
    m_detailText = UpdaterMessage(57375, {m_currentFileName, fileDone, fileTotal, fileUnit});
    // The sub position follows the bytes of the current file.
    m_subPos = m_fileBytes;
}

void CUpdateProcess::StartSpeedThread() {
    // A thread left from an earlier start is stopped first, before the stop flag is cleared again.
    StopSpeedThread();
    {
        std::lock_guard lock(m_speedLock);
        m_speedStop = false;
    }
    m_speedThread = std::thread([this] {
        const auto start = std::chrono::steady_clock::now();
        std::unique_lock lock(m_speedLock);
        for (;;) {
            // Waits up to one second. With a predicate, wait_for returns true only when a stop was
            // requested or the update was cancelled, and that ends the thread.
            if (m_speedWake.wait_for(lock, std::chrono::seconds(1),
                                     [this] { return m_speedStop || IsCancelled(); })) {
                return;
            }
            // The speed lock is released while the engine lock is taken and the texts are
            // refreshed, so StopSpeedThread can set the flag meanwhile. The predicate sees the
            // flag at the next wait.
            lock.unlock();
            {
                updater::CSingleLock engineLock(&m_lock, true);
                // The thread ends by itself once another step is shown.
                if (m_shownStep != 2) {
                    return;
                }
                const std::int64_t elapsed =
                    std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start)
                        .count();
                if (elapsed > 0) {
                    // The speed is the average since the thread started: 5,242,880 bytes after 10
                    // seconds gives 524,288 bytes per second.
                    m_speed = m_stepBytes / elapsed;
                }
                m_elapsedText = FormatSeconds(elapsed);
                // The expected total time is the elapsed time plus the remaining bytes at that
                // speed: 10 + (10,485,760 - 5,242,880) / 524,288 = 20 seconds, shown as
                // "00:00:20".
                m_expectedText = m_speed > 0 ? FormatSeconds(elapsed + (m_byteTotal - m_stepBytes) / m_speed)
                                             : UpdaterMessage(57378);
            }
            UpdateDownloadTexts();
            Notify(kMsgRefresh, 0, 0);
            lock.lock();
        }
    });
}

void CUpdateProcess::StopSpeedThread() {
    {
        std::lock_guard lock(m_speedLock);
        m_speedStop = true;
    }
    m_speedWake.notify_all();
    // The join is skipped when this is called from the speed thread itself, because a thread
    // joining itself throws.
    if (m_speedThread.joinable() && m_speedThread.get_id() != std::this_thread::get_id()) {
        m_speedThread.join();
    }
}

}  // namespace plyx
