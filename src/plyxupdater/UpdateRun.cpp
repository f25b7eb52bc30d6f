/*
 * Runs one update pass on a worker thread and reports its progress and outcome to registered
 * listeners. Start launches Run, which drives RunSteps through loading state, the server check,
 * connecting, downloading descriptors, analysis, file download, copy and actions, then records the
 * result that Wait returns. The current step, progress and message texts are shared with other
 * threads under m_lock, and the listener list under m_listenersLock. Resume data lives in an
 * Update registry key that SaveState writes and LoadState reads back, while the password is kept
 * in a secret store.
 */
#include <system_error>

#include "commandlines/UpdaterCommandLine.h"
#include "platform/DesktopEntry.h"
#include "platform/SecretStore.h"
#include "platform/SpecialFolders.h"
#include "plyxupdater/DescriptorModel.h"
#include "plyxupdater/RegistryKey.h"
#include "plyxupdater/UpdateProcess.h"
#include "plyxupdater/UpdaterMessages.h"

namespace plyx {

namespace {

// Renders a registry key and all its subkeys as text, values first and then each subkey after a
// blank line. A subkey that fails to open adds a warning and an empty section. For example, a
// dword of 255 prints as dword:000000ff (255), and 0xFFFFFFFF prints as dword:ffffffff (-1)
// because of the signed cast.
std::string DumpRegistryKey(const plat::Registry& registry, const std::string& path,
                            const UpdateLogSink& log) {
    RegistryKey key(registry);
    if (!key.OpenKeyByPath(path)) {
        if (log) {
            log(kLogWarn, "Failed to open a regkey [" + path + "]");
        }
        return {};
    }
    std::string text = "[" + path + "]\n";
    std::string name;
    int kind = 0;
    // Enumeration stops at the first index that does not return kRegSuccess, so values are listed
    // in the key's own order.
    for (std::uint32_t index = 0; key.EnumValue(index, name, kind) == kRegSuccess; ++index) {
        text += "\"" + name + "\"=";
        if (kind == 1) {
            text += "\"" + key.QueryStringValue(name) + "\"";
        } else if (kind == 2) {
            const std::uint32_t value = key.QueryDWORDValue(name, 0x34343434);
            char number[48];
            std::snprintf(number, sizeof number, "dword:%08x (%d)", value, static_cast<int>(value));
            text += number;
        } else {
            text += "<unsupported type>";
        }
        text += "\n";
    }
    for (std::uint32_t index = 0; key.EnumSubKey(index, name) == kRegSuccess; ++index) {
        text += "\n" + DumpRegistryKey(registry, path + "\\" + name, log);
    }
    return text;
}

}  // namespace

// Maps a status constant to a display name and returns <Unknown> for any other value.
const char* StatusName(std::uint32_t status) {
    switch (status) {
        case kStatusDummy:
            return "Dummy";
        case kStatusAnalyzed:
            return "Analyzed";
        case kStatusDownloaded:
            return "Downloaded";
        case kStatusUpdated:
            return "Updated";
        case kStatusLazyUpdating:
            return "LazyUpdating";
        case kStatusDownloading:
            return "Downloading";
        default:
            return "<Unknown>";
    }
}

// Cancel and join any earlier worker before the stop event and flag are cleared. Clearing them
// first would let a still-running worker miss its cancellation. A thread that cannot be created is
// recorded as an error and Start returns false.
bool CUpdateProcess::Start() {
    Cancel();
    if (m_worker.joinable()) {
        m_worker.join();
    }
    m_stopEvent.ResetEvent();
    m_cancelFlag = false;
    try {
        m_worker = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        RecordError(UpdaterMessage(57349), 57349, "");
        return false;
    }
    return true;
}

// Blocks until the worker ends and returns the result that NotifyFinished stored. Without a
// started worker it returns whatever m_result already holds.
int CUpdateProcess::Wait() {
    if (m_worker.joinable()) {
        m_worker.join();
    }
    return m_result.load();
}

// Sets both the event and the atomic flag, and wakes the speed thread so it does not sleep through
// the cancellation.
void CUpdateProcess::Cancel() {
    m_stopEvent.SetEvent();
    m_cancelFlag = true;
    m_speedWake.notify_all();
}

bool CUpdateProcess::IsCancelled() const {
    return m_cancelFlag.load();
}

void CUpdateProcess::AddListener(IUpdateMessageListener* listener) {
    std::lock_guard lock(m_listenersLock);
    m_listeners.push_back(listener);
}

void CUpdateProcess::RemoveListener(IUpdateMessageListener* listener) {
    std::lock_guard lock(m_listenersLock);
    std::erase(m_listeners, listener);
}

// Listeners are called on the notifying thread while the list lock is held.
void CUpdateProcess::Notify(int message, std::int64_t value1, std::int64_t value2) {
    std::lock_guard lock(m_listenersLock);
    for (IUpdateMessageListener* listener : m_listeners) {
        listener->OnMessage(message, value1, value2);
    }
}

// The speed thread is stopped and the result stored before listeners hear kMsgFinished, so a
// listener that calls Wait sees the final value.
void CUpdateProcess::NotifyFinished(int result) {
    StopSpeedThread();
    m_result = result;
    Notify(kMsgFinished, result, 0);
}

int CUpdateProcess::CurrentStep() const {
    updater::CSingleLock lock(&m_lock, true);
    return m_currentStep;
}

int CUpdateProcess::ShownStep() const {
    updater::CSingleLock lock(&m_lock, true);
    return m_shownStep;
}

void CUpdateProcess::SetShownStep(int step) {
    updater::CSingleLock lock(&m_lock, true);
    m_shownStep = step;
}

void CUpdateProcess::SetOverallPosition(std::int64_t position) {
    updater::CSingleLock lock(&m_lock, true);
    m_overallPos = position;
}

void CUpdateProcess::SetDownloadPage(const std::string& page) {
    m_downloadPage = page;
}

// RunSteps returns kResultNothingToUpdate both when analysis found nothing and when step 4
// completed. Both paths run FinishUpdate, and only the first is then reported as kResultDone. A
// reboot result registers a restart at the next login.
void CUpdateProcess::Run() {
    bool nothingToUpdate = false;
    int result = RunSteps(nothingToUpdate);
    if (m_session) {
        m_session->Disconnect();
    }
    if (result == kResultNothingToUpdate) {
        FinishUpdate();
    } else if (result == kResultReboot) {
        RegisterRestart();
    }
    if (result == kResultNothingToUpdate && nothingToUpdate) {
        result = kResultDone;
    }
    Log(kLogInfo, "Update result: " + std::to_string(result));
    NotifyFinished(result);
}

// Starts at CurrentStep, which is 1 on a fresh run or the stored step on a resumed one, and falls
// through each later step. A nonempty install script takes the separate InstallSystem path
// instead. Steps outside 1 to 4 do nothing and return kResultDone.
int CUpdateProcess::RunSteps(bool& nothingToUpdate) {
    Log(kLogInfo, "========== Begin update process ==========");
    if (!LoadState()) {
        return kResultError;
    }
    Log(kLogTrace, "---------- Dumping of Update key ----------");
    DumpUpdateKey(m_updateKeyPath);
    if (!m_settings.installScript.empty()) {
        return InstallSystem();
    }
    int result = kResultDone;
    const int step = CurrentStep();
    if (step == 1 || step == 2) {
        result = plyxupdater::CheckServersMaintenance(*this, m_settings.connection, m_settings.hostsUrl,
                                                      m_settings.connectionName);
        if (result != kResultDone) {
            return result;
        }
    }
    switch (step) {
        case 1:
            // Each pass connects and fetches descriptors. On failure it retries once without the
            // download page, then moves to the next proxy mode until none is left or the run is
            // cancelled.
            for (;;) {
                result = ConnectToHost();
                if (result != kResultDone) {
                    return result;
                }
                plyxupdater::LogProxyMode(m_proxyMode);
                result = DownloadDescriptors();
                if (result != kResultDone && !m_downloadPage.empty() && !IsCancelled()) {
                    // Some hosts serve descriptors only at their own paths.
                    m_downloadPage.clear();
                    m_session->SetPage("");
                    result = DownloadDescriptors();
                }
                if (result == kResultDone) {
                    break;
                }
                if (IsCancelled()) {
                    return kResultCancelled;
                }
                if (!plyxupdater::NextProxyMode(m_session, m_proxyMode, m_settings.connection)) {
                    return result;
                }
                // Forces step 2 to reconnect if the loop ends here in a later pass.
                m_connected = false;
            }
            result = AnalyzeChanges();
            if (result != kResultDone) {
                nothingToUpdate = result == kResultNothingToUpdate;
                return result;
            }
            [[fallthrough]];
        case 2:
            // A run resumed at step 2 has no connection yet. After step 1 succeeds, the connection
            // is reused.
            if (!m_connected) {
                result = ConnectToHost();
                if (result != kResultDone) {
                    return result;
                }
            }
            result = DownloadFiles();
            if (result != kResultDone) {
                return result;
            }
            [[fallthrough]];
        case 3:
            result = CopyFiles();
            if (result != kResultDone) {
                return result;
            }
            [[fallthrough]];
        case 4:
            result = ExecuteActions();
            return result == kResultDone ? kResultNothingToUpdate : result;
        default:
            return kResultDone;
    }
}

// The session is created only once per proxy mode. m_serverFetch dereferences m_session when it is
// called, so it uses whatever session is current at that time.
int CUpdateProcess::ConnectToHost() {
    if (!m_session) {
        m_session = plyxupdater::SessionForProxyMode(m_proxyMode, m_settings.connection);
    }
    if (!m_session) {
        RecordError(UpdaterMessage(57351), 57351, "E001");
        return kResultError;
    }
    const int result = plyxupdater::Connect(*this, *m_session, m_downloadHost, m_downloadPage);
    m_connected = result == kResultDone;
    m_serverFetch = [this](const std::string& name, std::string& text) {
        return plyxupdater::PostDownload(*this, *m_session, 57352, {name}, name, text);
    };
    return result;
}

// Resets progress and message state and starts at step 1. It then fills connection defaults that
// were not supplied and links the cancel flag into transfers, so Cancel can stop a download. The
// Update key path is the explicit setting, or else continueKey plus \Update. For example, Sys\A
// gives Sys\A\Update. Only a continued run reads CurrentStep from that key, with 1 passed as the
// fallback. A key that cannot be opened is an error.
bool CUpdateProcess::LoadState() {
    {
        updater::CSingleLock lock(&m_lock, true);
        m_subLow = m_subHigh = m_subPos = 0;
        m_overallPos = 0;
        m_shownStep = 0;
        m_errorText.clear();
        m_errorCode.clear();
        m_errorNumber = 0;
        m_detailText.clear();
        m_statusText.clear();
        m_currentStep = 1;
    }
    m_waitForBusyFiles = true;
    // Advice is enabled only for normal updates, not for install-script runs.
    m_withAdvice = m_settings.installScript.empty();
    m_downloadHost = m_settings.downloadHost;
    if (m_downloadPage.empty()) {
        m_downloadPage = m_settings.downloadPage;
    }
    m_settings.connection.transfer.cancel = &m_cancelFlag;
    if (!m_settings.connection.registry) {
        m_settings.connection.registry = &m_registry;
    }
    if (!m_settings.connection.proxyEnvironment.secrets) {
        m_settings.connection.proxyEnvironment.secrets = m_settings.secrets;
    }
    if (!m_versionCheck) {
        // CheckFileVersion's failure is reported as -1; otherwise its answer is returned.
        m_versionCheck = [this](const std::filesystem::path& installed,
                                const std::filesystem::path& replacement) {
            int answer = 0;
            return CheckFileVersion(installed, replacement, answer) ? answer : -1;
        };
    }
    Notify(kMsgTotalRange, 0, 0x7FFFFFFF);

    m_updateKeyPath = m_settings.updateKeyPath;
    if (m_updateKeyPath.empty() && !m_settings.continueKey.empty()) {
        m_updateKeyPath = m_settings.continueKey + "\\Update";
    }
    if (!m_settings.continued) {
        return true;
    }
    m_systemKey = m_settings.continueKey;
    if (m_updateKeyPath.empty()) {
        m_updateKeyPath = m_systemKey + "\\Update";
    }
    RegistryKey update(m_registry);
    if (!update.OpenKeyByPath(m_updateKeyPath)) {
        RecordError(UpdaterMessage(57366, {m_updateKeyPath}), 57366, "E003");
        return false;
    }
    const int step = static_cast<int>(update.QueryDWORDValue("CurrentStep", 1));
    {
        updater::CSingleLock lock(&m_lock, true);
        m_currentStep = step;
    }
    m_settings.resumedStep = step;
    if (m_rootSystemKey.empty()) {
        m_rootSystemKey = m_settings.rootSystemKey;
    }
    // A resumed run works from the Update key alone: its actions may touch
    // only the folders and keys the analysis recorded there.
    AllowKey(m_systemKey);
    AllowRecordedFolders(update);
    Log(kLogInfo, "Continuing update at step #" + std::to_string(step));
    return true;
}

// Each component subkey of the Update key grants its InstallPath and Installing folders and its
// Key to the resumed run. Subkeys that fail to open are skipped.
void CUpdateProcess::AllowRecordedFolders(const RegistryKey& update) {
    std::string name;
    for (std::uint32_t index = 0; update.EnumSubKey(index, name) == kRegSuccess; ++index) {
        RegistryKey component(m_registry);
        if (!component.OpenKey(update, name)) {
            continue;
        }
        AllowFolder(component.QueryStringValue("InstallPath"));
        AllowFolder(component.QueryStringValue("Installing"));
        AllowKey(component.QueryStringValue("Key"));
    }
}

// Writes the data a resumed run needs into the existing Update key. Every write is attempted, and
// any single failure makes the result false. Password handling only logs a warning and does not
// change the result. An empty password removes any stored secret.
bool CUpdateProcess::SaveState(int step) {
    RegistryKey update(m_registry);
    if (!update.OpenKeyByPath(m_updateKeyPath)) {
        return false;
    }
    bool saved = update.SetDWORDValue("CurrentStep", static_cast<std::uint32_t>(step));
    if (!m_downloadHost.empty()) {
        saved &= update.SetStringValue("Host", m_downloadHost);
    }
    saved &= update.SetStringValue("SystemName", m_settings.systemName);
    saved &= update.SetDWORDValue("StationID", m_settings.stationId);
    if (!m_settings.descriptorPath.empty()) {
        saved &= update.SetStringValue("DescriptorPath", m_settings.descriptorPath);
    }
    saved &= update.SetDWORDValue("RunApp", m_settings.runApp ? 1 : 0);
    saved &= update.SetStringValue("TerminalName", m_settings.terminalName);
    saved &= update.SetStringValue("UserName", m_settings.userName);
    saved &= update.SetStringValue("ExpectedSystemVersion", m_settings.expectedSystemVersion);
    saved &= update.SetStringValue("RootSystemKey", m_rootSystemKey);
    saved &= update.SetStringValue("SystemKey", m_systemKey);
    saved &= update.SetStringValue("DownloadPage", m_downloadPage);
    // The password goes to the user's secret store, never into the registry,
    // which every local user may read.
    update.DeleteValue("Password");
    if (m_settings.secrets) {
        if (m_settings.password.empty()) {
            m_settings.secrets->Remove(kPasswordService, m_updateKeyPath);
        } else if (!m_settings.secrets->Store(kPasswordService, m_updateKeyPath, m_settings.password)) {
            Log(kLogWarn, "The password could not be kept for the resumed update");
        }
    }
    return saved;
}

void CUpdateProcess::DumpUpdateKey(const std::string& keyPath) {
    Log(kLogTrace, "\n" + DumpRegistryKey(m_registry, keyPath, m_log) + "\n");
}

// The restart at the next login: an autostart entry that runs once.
void CUpdateProcess::RegisterRestart() {
    std::filesystem::path entry = plat::GetSpecialFolder(plat::SpecialFolder::Config) / "autostart";
    if (m_settings.restartArguments) {
        try {
            entry = plat::RunOnceAtNextLogin(command_line::kRestartEntryId, command_line::kRestartEntryName,
                                             m_settings.restartArguments(m_systemKey));
            m_restartRegistered = true;
            return;
        } catch (const std::system_error& error) {
            Log(kLogError,
                std::string("The restart at the next login cannot be registered: ") + error.what());
        }
    }
    RecordError(UpdaterMessage(57391, {command_line::kRestartEntryName, entry.string()}), 57391, "E107");
}

// --- what the server check and the connection reach

void CUpdateProcess::SetStatus(int messageId, int step) {
    SetStatusText(UpdaterMessage(static_cast<std::uint16_t>(messageId)));
    SetShownStep(step);
    Notify(kMsgRefresh, 0, 0);
}

// Clears the sub-range so a new detail starts with an empty progress bar.
void CUpdateProcess::SetDetail(int messageId, const std::vector<std::string>& arguments) {
    SetDetailText(UpdaterMessage(static_cast<std::uint16_t>(messageId), arguments));
    SetSubRange(0, 0);
    Notify(kMsgRefresh, 0, 0);
}

void CUpdateProcess::SetSubRange(std::int32_t range) {
    SetSubRange(0, range);
}

void CUpdateProcess::RecordError(int messageId, const std::vector<std::string>& arguments,
                                 const std::string& code) {
    RecordError(UpdaterMessage(static_cast<std::uint16_t>(messageId), arguments), messageId, code);
}

// Empty server text falls back to the inactive-server message. The code is cleared so the text is
// shown without an error code.
void CUpdateProcess::SetServerText(const std::string& text) {
    std::string shown = text.empty() ? UpdaterMessage(plyxupdater::kMsgServerInactive) : text;
    updater::CSingleLock lock(&m_lock, true);
    m_errorText = std::move(shown);
    m_errorCode.clear();
}

}  // namespace plyx
