/*
 * Runs the copy phase of an update from registry state written by earlier phases. CopyFiles opens
 * the update key, and PrepareCopy checks every downloaded file entry against its declaration and
 * totals the bytes to install. CopyComponentFiles then installs each component's files and records
 * each entry's Status. A busy target is marked LazyUpdating, which ends the phase with
 * kResultReboot after the state is saved. The updater's own program is handed to a satellite
 * process by StartSatellite, which writes a hand-over block and saves state before starting it.
 * m_lock guards the counters and the component name shared with other threads.
 */
#include <fcntl.h>
#include <unistd.h>

#include "plyxupdater/Crc32.h"
#include "plyxupdater/RegistryKey.h"
#include "plyxupdater/UpdateProcess.h"
#include "commandlines/UpdaterCommandLine.h"
#include "plyxupdater/UpdaterMessages.h"
#include "plyxupdater/transfer/HandoverBlock.h"

namespace plyx {

namespace fs = std::filesystem;

namespace {

// Takes the part after the last separator of either kind: "a\\b/c.dll" gives "c.dll". FolderOf
// gives "a\\b", or "" when there is no separator.
std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

int CUpdateProcess::CopyFiles() {
    Log(kLogInfo, "----------- Copying files ----------");
    // Cancellation is checked before the running stations are closed and again after.
    if (IsCancelled()) {
        return kResultCancelled;
    }
    SetShownStep(3);
    SetOverallPosition(90 * kOverallUnit);
    if (m_settings.shutDownSystem && CloseRunningStations() != 0) {
        CloseRunningStations();
    }
    if (IsCancelled()) {
        return kResultCancelled;
    }
    SetStatusText(UpdaterMessage(57347));
    SetDetail(57383, {});
    RegistryKey update(m_registry);
    if (!update.OpenKeyByPath(m_updateKeyPath)) {
        RecordError(UpdaterMessage(57366, {m_updateKeyPath}), 57366, "E036");
        return kResultError;
    }
    // PrepareCopy runs over all components before any file is installed, so a bad entry stops the
    // phase with nothing copied.
    if (const int result = PrepareCopy(update); result != kResultDone) {
        return result;
    }
    SetDetailText("");
    Notify(kMsgRefresh, 0, 0);

    bool reboot = false;
    // reboot is shared by every component's call, so one lazy file anywhere makes the whole phase
    // return kResultReboot.
    const int result = ForEachUpdateComponent(update, {.openErrorCode = "E037", .logEach = true},
                                              [&](RegistryKey& component, const std::string& name) -> int {
                                                  return CopyComponentFiles(component, name, reboot);
                                              });
    if (result != kResultDone) {
        return result;
    }
    if (reboot) {
        Log(kLogWarn, "Rebooting is required");
        // The restarted updater resumes from this state: without it, no hand-over.
        if (!SaveState(3)) {
            RecordError(UpdaterMessage(57366, {m_updateKeyPath}), 57366, "E065");
            return kResultError;
        }
        return kResultReboot;
    }
    return kResultDone;
}

int CUpdateProcess::CopyComponentFiles(RegistryKey& component, const std::string& name, bool& reboot) {
    RegistryKey files(m_registry);
    // A component without a Files subkey has nothing to copy.
    if (!files.OpenKey(component, "Files")) {
        return kResultDone;
    }
    const std::string tempFolder = component.QueryStringValue("TempFolder");
    const std::string installPath = component.QueryStringValue("InstallPath");
    // Without TempFolder, the Files key is closed and the component's whole update subkey is
    // deleted before the error is returned.
    if (tempFolder.empty()) {
        files.Close();
        RecordError(UpdaterMessage(57369), 57369, "E038");
        RegistryKey update(m_registry);
        if (update.OpenKeyByPath(m_updateKeyPath)) {
            update.DeleteSubKeyTree(name);
        }
        return kResultError;
    }
    {
        // m_currentComponent is shared with other threads, so it is written under m_lock.
        updater::CSingleLock lock(&m_lock, true);
        m_currentComponent = name;
    }
    std::string fileKey;
    for (std::uint32_t f = 0; files.EnumSubKey(f, fileKey) == kRegSuccess; ++f) {
        if (IsCancelled()) {
            return kResultCancelled;
        }
        Log(kLogDebug, "Processing file with key " + fileKey);
        RegistryKey entry(m_registry);
        if (!entry.OpenKey(files, fileKey)) {
            RecordError(UpdaterMessage(57366, {"...\\" + fileKey}), 57366, "E039");
            return kResultError;
        }
        // A missing Status reads as kStatusDummy and is treated as corrupt update data, which
        // resets the update.
        const std::uint32_t status = entry.QueryDWORDValue("Status", kStatusDummy);
        const std::string localPath = entry.QueryStringValue("LocalPath");
        Log(kLogInfo, "File (" + localPath + ") status: " + StatusName(status));
        if (status == kStatusDummy) {
            RecordError(UpdaterMessage(57369), 57369, "E040");
            ResetUpdateData();
            return kResultError;
        }
        // A file left busy by an earlier run still waits for the reboot, so only the flag is set.
        if (status == kStatusLazyUpdating) {
            reboot = true;
            continue;
        }
        // Only downloaded files are installed; Updated entries and every other status are skipped.
        if (status != kStatusDownloaded) {
            continue;
        }
        const std::string tempPath = entry.QueryStringValue("TempPath");
        if (tempPath.empty()) {
            entry.Close();
            files.DeleteSubKeyTree(fileKey);
            RecordError(UpdaterMessage(57369), 57369, "E041");
            return kResultError;
        }
        Log(kLogInfo, "Copying file " + localPath);
        // The temporary file is removed as well, since it has no target.
        if (localPath.empty()) {
            entry.Close();
            files.DeleteSubKeyTree(fileKey);
            std::error_code error;
            fs::remove(CUtil::toNativePath(tempPath), error);
            RecordError(UpdaterMessage(57369), 57369, "E042");
            return kResultError;
        }
        SetCurrentFileName(FileNameOf(localPath));
        // Folders are created only when the local path lies inside the component's install path.
        if (const std::string folder = FolderOf(localPath);
            !folder.empty() && CUtil::isInsideFolder(localPath, installPath)) {
            CUtil::createDirectories(CUtil::toNativePath(folder));
        }
        const bool archive = entry.QueryDWORDValue("Archive", 0) != 0;
        const bool hasVersion = entry.QueryDWORDValue("HasVersion", 0) != 0;

        // isSamePath reports a match as 0.
        const bool ownProgram = !m_settings.program.empty() &&
                                CUtil::isSamePath(CUtil::toNativePath(localPath), m_settings.program) == 0;
        if (!ownProgram) {
            int result = kResultDone;
            if (archive) {
                Log(kLogDebug, "Decompressing the file");
                result = InstallArchivedFile(tempPath, localPath, installPath, tempFolder, entry, hasVersion);
            } else {
                Log(kLogDebug, "Copying the file");
                result = CopyDownloadedFile(tempPath, localPath, installPath, hasVersion);
            }
            // kResultReboot from an install means the target is busy. The entry becomes
            // LazyUpdating and the process stops waiting for busy files.
            if (result == kResultDone) {
                entry.SetDWORDValue("Status", kStatusUpdated);
            } else if (result == kResultReboot) {
                entry.SetDWORDValue("Status", kStatusLazyUpdating);
                m_waitForBusyFiles = false;
                reboot = true;
            } else {
                return result;
            }
            continue;
        }

        // Our own program: the satellite replaces it once we have ended.
        if (!CUtil::isInsideFolder(localPath, installPath)) {
            // Our own program outside the install path is refused, with EACCES as the reported
            // code.
            RecordError(UpdaterMessage(57422, {localPath, std::to_string(EACCES)}), 57422, "E047");
            return kResultError;
        }
        std::string replacement = tempPath;
        if (archive) {
            // An archived replacement is extracted into a new folder under TempFolder, and the
            // entry is rewritten to point at it before the satellite gets that path.
            fs::path folder;
            if (!CUtil::createTempFolder(CUtil::toNativePath(tempFolder), folder)) {
                RecordError(UpdaterMessage(57371, {"CUtil::createTempFolder"}), 57371, "E043");
                return kResultError;
            }
            replacement = (folder / FileNameOf(localPath)).string();
            if (const int result = ExtractArchive(tempPath, replacement); result != kResultDone) {
                if (result == kResultError) {
                    ResetUpdateData();
                }
                return result;
            }
            RewriteEntry(entry, replacement);
        }
        if (hasVersion) {
            int answer = 0;
            if (!CheckFileVersion(CUtil::toNativePath(localPath), CUtil::toNativePath(replacement), answer)) {
                Log(kLogError, "The version of the updater's replacement could not be compared");
                return kResultError;
            }
            // An answer of 0 from CheckFileVersion means no replacement is needed, so the entry is
            // marked Updated without a satellite.
            if (answer == 0) {
                entry.SetDWORDValue("Status", kStatusUpdated);
                continue;
            }
        }
        Log(kLogDebug, "Copying ourselves");
        // Returns at once, so files enumerated after this one are not handled by this call.
        return StartSatellite(replacement, localPath, m_updateKeyPath + "\\" + name + "\\Files");
    }
    return kResultDone;
}

int CUpdateProcess::PrepareCopy(RegistryKey& update) {
    {
        // Counters start at zero under m_lock. byteTotal is summed locally and published only
        // after every entry has passed.
        updater::CSingleLock lock(&m_lock, true);
        m_byteTotal = 0;
        m_fileCount = 0;
    }
    std::int64_t byteTotal = 0;
    const int prepared = ForEachUpdateComponent(
        update, {.openErrorCode = "E056"}, [&](RegistryKey& component, const std::string& /*name*/) -> int {
            RegistryKey files(m_registry);
            if (!files.OpenKey(component, "Files")) {
                return kResultDone;
            }
            std::string fileKey;
            for (std::uint32_t f = 0; files.EnumSubKey(f, fileKey) == kRegSuccess; ++f) {
                RegistryKey entry(m_registry);
                if (!entry.OpenKey(files, fileKey)) {
                    RecordError(UpdaterMessage(57366, {"...\\" + fileKey}), 57366, "E057");
                    return kResultError;
                }
                // Refusing closes the entry before deleting its subtree, logs the reason and
                // records 57369 under the given code.
                const auto refuse = [&](const char* code, const std::string& line) {
                    entry.Close();
                    files.DeleteSubKeyTree(fileKey);
                    Log(kLogError, line);
                    RecordError(UpdaterMessage(57369), 57369, code);
                    return kResultError;
                };
                // Size is read as a signed 32-bit value. The default 0xFFFFFFFF becomes -1, so a
                // missing Size is refused, as is any size of 2^31 bytes or more.
                const std::int64_t size =
                    static_cast<std::int32_t>(entry.QueryDWORDValue("Size", 0xFFFFFFFF));
                if (size < 0) {
                    return refuse("E058", "File size for " + fileKey + " is invalid");
                }
                const std::string tempPath = entry.QueryStringValue("TempPath");
                const std::string localPath = entry.QueryStringValue("LocalPath");
                std::uint32_t status = entry.QueryDWORDValue("Status", kStatusDummy);
                // An empty TempPath is accepted only for entries already Updated or Analyzed.
                if (tempPath.empty() && status != kStatusUpdated && status != kStatusAnalyzed) {
                    return refuse("E059", "Temp path for " + fileKey + " is invalid");
                }
                if (localPath.empty()) {
                    return refuse("E060", "LocalPath for " + fileKey + " is invalid");
                }
                if (status == kStatusDummy) {
                    RecordError(UpdaterMessage(57369), 57369, "E061");
                    ResetUpdateData();
                    return kResultError;
                }
                if (status == kStatusLazyUpdating) {
                    // Lazy entries are checked only in a continued run; in a first run they stay
                    // lazy.
                    if (!m_settings.continued) {
                        continue;
                    }
                    // Did the replacement scheduled for this start take place?
                    bool replaced = true;
                    const fs::path target = CUtil::toNativePath(localPath);
                    std::error_code error;
                    // A scheduled replacement counts as done when the target exists with the
                    // declared size. If a non-zero CRC is declared and the file's CRC can be
                    // computed, that CRC must match too.
                    const std::uintmax_t actual = fs::file_size(target, error);
                    if (error) {
                        RecordError(UpdaterMessage(57417, {localPath, std::to_string(error.value())}), 57417,
                                    "E135");
                        replaced = false;
                    } else if (static_cast<std::int64_t>(actual) != size) {
                        replaced = false;
                    }
                    const std::uint32_t declaredCrc = entry.QueryDWORDValue("CRC", 0);
                    std::uint32_t crc = 0;
                    if (replaced && declaredCrc != 0 && CRC32::getFromFile(target, crc) &&
                        crc != declaredCrc) {
                        // These errors are recorded, but the run goes on: the entry falls back to
                        // Downloaded and is installed again.
                        RecordError(
                            UpdaterMessage(57418, {localPath, std::to_string(static_cast<std::int32_t>(crc)),
                                                   std::to_string(static_cast<std::int32_t>(declaredCrc))}),
                            57418, "E136");
                        replaced = false;
                    }
                    if (replaced) {
                        entry.SetDWORDValue("Status", kStatusUpdated);
                        continue;
                    }
                    // Falling back to Downloaded lets the checks below run on the temporary file,
                    // as for any other download.
                    entry.SetDWORDValue("Status", kStatusDownloaded);
                    status = kStatusDownloaded;
                }
                if (status != kStatusDownloaded) {
                    continue;
                }
                std::error_code error;
                // A missing temporary file invalidates the whole update data.
                if (!fs::is_regular_file(CUtil::toNativePath(tempPath), error)) {
                    RecordError(UpdaterMessage(57384), 57384, "E062");
                    ResetUpdateData();
                    return kResultError;
                }
                // Nothing is installed before every file is as the descriptor
                // declared it: a file changed since its download is refused.
                const std::int64_t onDisk =
                    static_cast<std::int64_t>(fs::file_size(CUtil::toNativePath(tempPath), error));
                if (CheckDownloadedFile(entry, tempPath, onDisk, entry.QueryStringValue("RemotePath")) !=
                    kResultDone) {
                    ResetUpdateData();
                    return kResultError;
                }
                const bool hasVersion = entry.QueryDWORDValue("HasVersion", 0) != 0;
                if (entry.QueryDWORDValue("Archive", 0) != 0) {
                    // m_quietExtraction is set only around this call. m_errorText is cleared and
                    // m_errorCode preset to E091 before it; ErrorText is read below, and the final
                    // clear removes the preset.
                    m_quietExtraction = true;
                    m_lastMemberSize = UINT64_MAX;
                    {
                        updater::CSingleLock lock(&m_lock, true);
                        m_errorText.clear();
                        m_errorCode = "E091";
                    }
                    std::string reason;
                    const fs::path target = CUtil::toNativePath(localPath);
                    m_cabinets->ExtractMember(CUtil::toNativePath(tempPath), target.filename().string(),
                                              target, *this, reason);
                    m_quietExtraction = false;
                    // ExtractMember's result is not used. The member counts as found only when
                    // m_lastMemberSize no longer holds the UINT64_MAX set above. An error already
                    // recorded is kept; otherwise 57385 names the reason, or the local path when
                    // there is none.
                    if (m_lastMemberSize == UINT64_MAX) {
                        if (ErrorText().empty()) {
                            RecordError(UpdaterMessage(57385, {reason.empty() ? localPath : reason}), 57385,
                                        "E064");
                        }
                        SetErrorCode("E064");
                        ResetUpdateData();
                        return kResultError;
                    }
                    // Versioned files count twice: a 1000-byte member with HasVersion adds 2000, a
                    // plain one 1000. Non-archived files add their declared Size.
                    byteTotal += static_cast<std::int64_t>(m_lastMemberSize) * (hasVersion ? 2 : 1);
                } else {
                    byteTotal += size;
                }
                updater::CSingleLock lock(&m_lock, true);
                // Only Downloaded entries that passed every check are counted.
                m_fileCount += 1;
            }
            return kResultDone;
        });
    if (prepared != kResultDone) {
        return prepared;
    }
    {
        updater::CSingleLock lock(&m_lock, true);
        // Published only when every component passed, and the E091 preset of m_errorCode is
        // cleared here.
        m_byteTotal = byteTotal;
        m_errorCode.clear();
    }
    SetCopyByteTotal(byteTotal);
    return kResultDone;
}

int CUpdateProcess::StartSatellite(const std::string& source, const std::string& target,
                                   const std::string& filesKey) {
    plyxupdater::HandoverBlock block;
    block.filesKey = filesKey;
    // Empty when no restart arguments are configured; otherwise built from the arguments for
    // m_systemKey.
    block.restartCommandLine =
        m_settings.restartArguments
            ? command_line::RestartCommandLine(m_settings.restartArguments(m_systemKey))
            : "";
    block.isContinuation = m_settings.continued;
    // One source and one target: the satellite replaces only this program.
    block.sources = {CUtil::toNativePath(source).string()};
    block.targets = {CUtil::toNativePath(target).string()};
    try {
        // Refused before anything is saved when a field does not fit.
        plyxupdater::WriteHandoverBlock(block);
    } catch (const plyxupdater::HandoverError& error) {
        Log(kLogError, std::string("Hand-over block: ") + error.what());
        RecordError(UpdaterMessage(57371, {"CreateFileMapping"}), 57371, "E065");
        return kResultError;
    }
    // Without a configured satellite, updater.bin beside the target program is used.
    const fs::path satellite = m_settings.satellite.empty()
                                   ? CUtil::toNativePath(target).parent_path() / "updater.bin"
                                   : m_settings.satellite;
    // The restarted updater resumes from this state: without it, no hand-over.
    if (!SaveState(3)) {
        RecordError(UpdaterMessage(57366, {m_updateKeyPath}), 57366, "E065");
        return kResultError;
    }
    const plyxupdater::SatelliteStartResult started =
        plyxupdater::StartSatellite(satellite, std::move(block), &m_cancelFlag);
    // Cancelled counts as a user cancel only when IsCancelled agrees; otherwise it is reported as
    // the satellite not starting in time.
    switch (started.outcome) {
        case plyxupdater::SatelliteStart::Started:
            return kResultSatellite;
        case plyxupdater::SatelliteStart::Cancelled:
            if (IsCancelled()) {
                return kResultCancelled;
            }
            Log(kLogError, "The satellite did not start in time: " + started.error);
            RecordError(UpdaterMessage(57380), 57380, "E070");
            return kResultError;
        case plyxupdater::SatelliteStart::EndedEarly:
            Log(kLogError, "The satellite ended early: " + started.error);
            RecordError(UpdaterMessage(57380), 57380, "E070");
            return kResultError;
        case plyxupdater::SatelliteStart::CannotStart:
        default:
            Log(kLogError, "The satellite could not start: " + started.error);
            RecordError(UpdaterMessage(57380), 57380, "E068");
            return kResultError;
    }
}

}  // namespace plyx
