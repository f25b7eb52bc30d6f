/*
 * Installs downloaded files and archive members over installed files. Each copy goes into a hidden
 * temporary file beside the target, gets the target's mode and is synced, then is renamed over the
 * target. When no file can be created beside the target, the code retries for a while; if the
 * target stays busy, it schedules a replacement after reboot, first copying the data beside the
 * target when it lies on another device. Archived files are extracted through m_cabinets, whose
 * callbacks report progress and member size, and the file's registry entry is rewritten to
 * describe the extracted member. Errors go through RecordError with a message number and an error
 * code.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/AtomicFile.h"
#include "platform/Sha256.h"
#include "plyxupdater/Crc32.h"
#include "plyxupdater/RegistryKey.h"
#include "plyxupdater/UpdateProcess.h"
#include "plyxupdater/UpdaterMessages.h"

namespace plyx {

namespace fs = std::filesystem;

namespace {

// Bytes read per copy step. Progress advances once per block, so with full reads a 150000-byte
// file advances by 65536, 65536, then 18928.
constexpr std::size_t kCopyBlock = 65536;

// A temporary file of a unique name in the target's folder, so that the
// finished copy replaces the target by a rename and a failure never leaves
// the target half written.
int CreateTempBeside(const fs::path& target, fs::path& temp) {
    // For /opt/app/lib.so this gives /opt/app/.lib.so.UpdateXXXXXX, and mkostemp replaces the six
    // X's in place. On failure temp is left unchanged, and -1 is returned with errno set.
    std::string pattern =
        (target.parent_path() / ("." + target.filename().string() + ".UpdateXXXXXX")).string();
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd >= 0) {
        temp = pattern;
    }
    return fd;
}

// False when either stat fails or the devices differ. Used to decide whether a file can be handed
// straight to the after-reboot replacement or must first be copied beside the target.
bool SameDevice(const fs::path& a, const fs::path& b) {
    struct stat sa {};
    struct stat sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev;
}

// The mode a replacement gets: the installed file's, else plain or executable as its source.
mode_t ModeFor(const fs::path& target, int sourceFd) {
    struct stat st {};
    // lstat does not follow links, so a symlink target is not treated as a regular file and gets a
    // mode from the source. 07777 keeps the permission bits and the setuid, setgid and sticky
    // bits.
    if (::lstat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        return st.st_mode & 07777;
    }
    struct stat source {};
    ::fstat(sourceFd, &source);
    // Any execute bit on the source gives 0755, otherwise 0644. If fstat fails, source stays
    // zeroed and the result is 0644.
    return (source.st_mode & 0111) != 0 ? 0755 : 0644;
}

}  // namespace

// Refuses a deferred replacement when the run is a continuation resumed at step 3, recording
// message 57381 with the current error code. Otherwise allows it.
bool CUpdateProcess::CanCopyLazily() {
    if (m_settings.continued && m_settings.resumedStep == 3) {
        RecordError(UpdaterMessage(57381), 57381, ErrorCode());
        return false;
    }
    return true;
}

// When m_busyProbe is set and reports the target busy, the call fails with errno EBUSY, as if the
// temp file could not be created. On success the caller owns the returned descriptor and the temp
// file.
int CUpdateProcess::OpenTempBeside(const fs::path& target, fs::path& temp) const {
    if (m_busyProbe && m_busyProbe(target)) {
        errno = EBUSY;
        return -1;
    }
    return CreateTempBeside(target, temp);
}

// Tests whether a file can be created beside target and removes the temp file at once. On failure,
// error holds errno, read before any other call can change it.
bool CUpdateProcess::AttemptCreate(const fs::path& target, int& error) const {
    fs::path temp;
    const int fd = OpenTempBeside(target, temp);
    if (fd < 0) {
        error = errno;
        return false;
    }
    ::close(fd);
    ::unlink(temp.c_str());
    return true;
}

int CUpdateProcess::ScheduleReplacement(const fs::path& source, const fs::path& target) {
    // A non-zero code from moveFileAfterReboot is recorded as an error. Success returns
    // kResultReboot: the target changes only after a restart.
    const int code = CUtil::moveFileAfterReboot(m_pending, source, target, m_log);
    if (code != 0) {
        RecordError(UpdaterMessage(57416, {std::to_string(code)}), 57416, "E134");
        return kResultError;
    }
    return kResultReboot;
}

// After a first failed attempt at the target: shows that the file is busy
// and tries again once a second, ten times at most while the run allows.
// busy stays true when the target could not be written.
void CUpdateProcess::WaitForBusyTarget(const fs::path& target, bool& busy) {
    // busy is set first, so when waiting is disabled and the loop never runs, the target is
    // reported busy. The sub-range 0..10 advances one step per attempt.
    busy = true;
    SetDetailText(UpdaterMessage(57409, {m_currentFileName}));
    SetSubRange(0, 10);
    Notify(kMsgRefresh, 0, 0);
    // m_waitForBusyFiles is checked before each try, so clearing it stops the wait. m_busyWait,
    // when set, replaces the one-second sleep. Each failed attempt records message 57422 again, so
    // the last errno is the one kept.
    for (int waited = 0; m_waitForBusyFiles && waited < 10; ++waited) {
        AdvanceSub(1);
        if (m_busyWait) {
            m_busyWait();
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        }
        int error = 0;
        if (AttemptCreate(target, error)) {
            busy = false;
            return;
        }
        RecordError(UpdaterMessage(57422, {target.string(), std::to_string(error)}), 57422, "E139");
    }
}

// Reads in blocks until end of file, retrying reads and writes interrupted by a signal. A short
// write loops until the whole block is written, and a write returning 0 counts as an error so the
// loop cannot spin. Progress advances once per block read.
int CUpdateProcess::CopyInto(int sourceFd, int targetFd) {
    m_copyBuffer.resize(kCopyBlock);
    for (;;) {
        const ssize_t got = ::read(sourceFd, m_copyBuffer.data(), m_copyBuffer.size());
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            RecordError(UpdaterMessage(57388), 57388, "E048");
            return kResultError;
        }
        if (got == 0) {
            return kResultDone;
        }
        ssize_t written = 0;
        while (written < got) {
            const ssize_t n =
                ::write(targetFd, m_copyBuffer.data() + written, static_cast<std::size_t>(got - written));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                RecordError(UpdaterMessage(57389), 57389, "E049");
                return kResultError;
            }
            written += n;
        }
        AdvanceSub(got);
        AdvanceOverallByBytes(got);
    }
}

// Returns kResultDone, kResultError or, when scheduled, kResultReboot. A target outside
// installFolder is refused with EACCES before anything is opened.
int CUpdateProcess::CopyDownloadedFile(const std::string& source, const std::string& target,
                                       const std::string& installFolder, bool checkVersion) {
    const fs::path sourcePath = CUtil::toNativePath(source);
    const fs::path targetPath = CUtil::toNativePath(target);
    if (!CUtil::isInsideFolder(target, installFolder)) {
        RecordError(UpdaterMessage(57422, {target, std::to_string(EACCES)}), 57422, "E047");
        return kResultError;
    }
    int answer = 1;
    // The answer of m_versionCheck decides the path: negative aborts, zero means no copy is
    // needed, and 2 lets a busy target be left alone as done. Other positive values copy. Without
    // a check the answer stays 1.
    if (checkVersion && m_versionCheck) {
        answer = m_versionCheck(targetPath, sourcePath);
        if (answer < 0) {
            return kResultError;
        }
        if (answer == 0) {
            return kResultDone;
        }
    }
    const int sourceFd = ::open(sourcePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (sourceFd < 0) {
        RecordError(UpdaterMessage(57387, {source, std::to_string(errno)}), 57387, "E044");
        return kResultError;
    }
    struct stat sourceInfo {};
    ::fstat(sourceFd, &sourceInfo);
    const std::int64_t size = sourceInfo.st_size;

    fs::path temp;
    int tempFd = OpenTempBeside(targetPath, temp);
    bool lazy = false;
    if (tempFd < 0) {
        const int error = errno;
        RecordError(UpdaterMessage(57422, {target, std::to_string(error)}), 57422, "E139");
        if (answer == 2) {
            ::close(sourceFd);
            return kResultDone;  // the same file in use is left alone
        }
        bool busy = true;
        WaitForBusyTarget(targetPath, busy);
        if (!busy) {
            tempFd = OpenTempBeside(targetPath, temp);
        }
        if (tempFd < 0) {
            // After the wait, falls back to replacement at reboot. If the source is on the same
            // device as the target's folder, it is scheduled directly, and overall progress
            // advances by the whole size, since no bytes are copied.
            if (!CanCopyLazily()) {
                ::close(sourceFd);
                SetErrorCode("E045");
                return kResultError;
            }
            if (SameDevice(sourcePath, targetPath.parent_path())) {
                ::close(sourceFd);
                const int result = ScheduleReplacement(sourcePath, targetPath);
                if (result == kResultReboot) {
                    AdvanceOverallByBytes(size);
                }
                return result;
            }
            // Otherwise the source is copied beside the target first. This call skips m_busyProbe,
            // so it can succeed where the probe reported the target busy.
            tempFd = CreateTempBeside(targetPath, temp);
            if (tempFd < 0) {
                RecordError(UpdaterMessage(57387, {temp.string(), std::to_string(errno)}), 57387, "E047");
                ::close(sourceFd);
                return kResultError;
            }
            lazy = true;
        }
    }

    SetDetailText(UpdaterMessage(57379, {m_currentFileName}));
    SetSubRange(0, size);
    int result = CopyInto(sourceFd, tempFd);
    // The mode is read before the source is closed, because ModeFor may fstat the source
    // descriptor.
    const mode_t mode = ModeFor(targetPath, sourceFd);
    ::close(sourceFd);
    // fchmod and fsync come before the rename, so the replacement has the right permissions and
    // its data is on disk before it appears under the target's name.
    if (result == kResultDone && (::fchmod(tempFd, mode) != 0 || ::fsync(tempFd) != 0)) {
        RecordError(UpdaterMessage(57389), 57389, "E049");
        result = kResultError;
    }
    ::close(tempFd);
    if (result != kResultDone) {
        ::unlink(temp.c_str());
        return result;
    }
    // A deferred copy is handed to the reboot replacement, and the temp file is removed unless
    // scheduling succeeded.
    if (lazy) {
        result = ScheduleReplacement(temp, targetPath);
        if (result != kResultReboot) {
            ::unlink(temp.c_str());
        }
        return result;
    }
    // rename replaces the target in one step; SyncFolder then makes the new directory entry
    // durable.
    if (::rename(temp.c_str(), targetPath.c_str()) != 0) {
        RecordError(UpdaterMessage(57389), 57389, "E049");
        ::unlink(temp.c_str());
        return kResultError;
    }
    plat::SyncFolder(targetPath.parent_path());
    return kResultDone;
}

// Points the file's registry entry at the extracted member. TempPath is set to the extracted file,
// Archive to 0, and Size to the last size from OnExtractFile, cut to 32 bits. CRC is recomputed,
// or removed when the file cannot be read. SHA256 is rewritten only when already present and is
// removed if hashing throws.
void CUpdateProcess::RewriteEntry(RegistryKey& entry, const std::string& extracted) {
    entry.SetStringValue("TempPath", extracted);
    entry.SetDWORDValue("Archive", 0);
    entry.SetDWORDValue("Size", static_cast<std::uint32_t>(m_lastMemberSize));
    std::uint32_t crc = 0;
    if (CRC32::getFromFile(CUtil::toNativePath(extracted), crc)) {
        entry.SetDWORDValue("CRC", crc);
    } else {
        entry.DeleteValue("CRC");
    }
    // The digest the descriptor gave was the cabinet's; the entry now names the member.
    if (!entry.QueryStringValue("SHA256").empty()) {
        try {
            entry.SetStringValue("SHA256", plat::Sha256HexOfFile(CUtil::toNativePath(extracted)));
        } catch (const std::exception&) {
            entry.DeleteValue("SHA256");
        }
    }
}

// With version checking, the member is extracted into a fresh temp folder under
// componentTempFolder and passed to CopyDownloadedFile, which compares versions and copies.
// Without it, the member is extracted straight over the target when a file can be created beside
// it. If the target is still busy after waiting, the member goes into a temp folder and replaces
// the target after reboot.
int CUpdateProcess::InstallArchivedFile(const std::string& cabinet, const std::string& target,
                                        const std::string& installFolder,
                                        const std::string& componentTempFolder, RegistryKey& fileEntry,
                                        bool checkVersion) {
    const fs::path targetPath = CUtil::toNativePath(target);
    if (!CUtil::isInsideFolder(target, installFolder)) {
        RecordError(UpdaterMessage(57422, {target, std::to_string(EACCES)}), 57422, "E047");
        return kResultError;
    }
    // Builds the extraction path as a new temp folder plus the target's file name, so the member
    // keeps the name ExtractArchive looks up. code tells the calling path apart in the recorded
    // error.
    const auto extractionIn = [&](const std::string& code, std::string& extraction) {
        fs::path folder;
        if (!CUtil::createTempFolder(CUtil::toNativePath(componentTempFolder), folder)) {
            RecordError(UpdaterMessage(57371, {"CUtil::createTempFolder"}), 57371, code);
            return false;
        }
        extraction = (folder / targetPath.filename()).string();
        return true;
    };
    if (checkVersion) {
        std::string extraction;
        if (!extractionIn("E051", extraction)) {
            return kResultError;
        }
        if (const int result = ExtractArchive(cabinet, extraction); result != kResultDone) {
            return result;
        }
        RewriteEntry(fileEntry, extraction);
        return CopyDownloadedFile(extraction, target, installFolder, true);
    }

    bool busy = false;
    if (int error = 0; !AttemptCreate(targetPath, error)) {
        RecordError(UpdaterMessage(57422, {target, std::to_string(error)}), 57422, "E139");
        WaitForBusyTarget(targetPath, busy);
    }
    std::string extraction = target;
    if (busy) {
        if (!extractionIn("E052", extraction)) {
            return kResultError;
        }
    }
    // When the target is not busy, extraction is the target path itself, so the archive writes
    // directly over the installed file.
    if (const int result = ExtractArchive(cabinet, extraction); result != kResultDone) {
        return result;
    }
    if (!busy) {
        return kResultDone;
    }
    RewriteEntry(fileEntry, extraction);
    if (!CanCopyLazily()) {
        SetErrorCode("E053");
        return kResultError;
    }
    const fs::path extracted = CUtil::toNativePath(extraction);
    // A member on the target's device is scheduled directly. Otherwise it is first copied into a
    // temp file beside the target, which is removed if the copy fails.
    if (SameDevice(extracted, targetPath.parent_path())) {
        return ScheduleReplacement(extracted, targetPath);
    }
    fs::path copy;
    const int fd = CreateTempBeside(targetPath, copy);
    if (fd < 0) {
        RecordError(UpdaterMessage(57371, {"GetTempFileName"}), 57371, "E054");
        return kResultError;
    }
    ::close(fd);
    std::error_code error;
    fs::copy_file(extracted, copy, fs::copy_options::overwrite_existing, error);
    if (error) {
        ::unlink(copy.c_str());
        RecordError(UpdaterMessage(57371, {"CopyFile"}), 57371, "E055");
        return kResultError;
    }
    return ScheduleReplacement(copy, targetPath);
}

// Extracts the one member whose name matches the target's file name. The error state is reset to
// code E090 beforehand, so text recorded by OnArchiveError during this call can be told apart from
// none. m_membersExtracted is counted by the progress callback: success with no progress counted
// means the member was not found.
int CUpdateProcess::ExtractArchive(const std::string& cabinet, const std::string& target) {
    m_quietExtraction = false;
    m_membersExtracted = 0;
    const fs::path targetPath = CUtil::toNativePath(target);
    {
        updater::CSingleLock lock(&m_lock, true);
        m_errorText.clear();
        m_errorCode = "E090";
    }
    std::string reason;
    const bool extracted = m_cabinets->ExtractMember(
        CUtil::toNativePath(cabinet), targetPath.filename().string(), targetPath, *this, reason);
    if (!extracted || m_membersExtracted == 0) {
        // Records an error only when the callbacks recorded no text. When extraction reported
        // success but nothing matched, reason becomes, for example, "lib.so is not in pkg.cab".
        // The error code is forced to E050 in every failing case.
        if (ErrorText().empty()) {
            if (extracted) {
                reason = targetPath.filename().string() + " is not in " + cabinet;
            }
            RecordError(UpdaterMessage(57385, {reason}), 57385, "E050");
        }
        SetErrorCode("E050");
        return kResultError;
    }
    return kResultDone;
}

// Stores the member size for RewriteEntry first, so it is kept even when m_quietExtraction makes
// this return false. Otherwise shows the extraction text and sets the sub-range to the member's
// size.
bool CUpdateProcess::OnExtractFile(const std::string&, std::uint64_t size) {
    m_lastMemberSize = size;
    if (m_quietExtraction) {
        return false;
    }
    SetDetailText(UpdaterMessage(57386, {m_currentFileName}));
    SetSubRange(0, static_cast<std::int64_t>(size));
    return true;
}

// Counts progress calls, not members; ExtractArchive only tests the count against zero.
void CUpdateProcess::OnExtractProgress(std::uint64_t bytesWritten) {
    ++m_membersExtracted;
    AdvanceSub(static_cast<std::int64_t>(bytesWritten));
    AdvanceOverallByBytes(static_cast<std::int64_t>(bytesWritten));
}

// Replaces the error text and number under the lock, appends the advice for 57385 when advice is
// enabled, and always returns false.
bool CUpdateProcess::OnArchiveError(const std::string& text) {
    updater::CSingleLock lock(&m_lock, true);
    m_errorText = UpdaterMessage(57385, {text});
    m_errorNumber = 57385;
    AddErrorAdvice(57385);
    return false;
}

}  // namespace plyx
