#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <pugixml.hpp>

#include "commandlines/UpdaterCommandLine.h"
#include "platform/Registry.h"
#include "plyxupdater/CabinetSource.h"
#include "plyxupdater/PendingMoves.h"
#include "plyxupdater/TradingStations.h"
#include "plyxupdater/UpdateLog.h"
#include "plyxupdater/UpdaterLocks.h"
#include "plyxupdater/Util.h"
#include "plyxupdater/XmlPreprocessor.h"
#include "plyxupdater/transfer/HttpSession.h"
#include "plyxupdater/transfer/ServerCheck.h"

namespace plat {
class SecretStore;
}

namespace plyx {

class CComponent;
class CGroups;
class RegistryKey;

// The run's mode, as recorded in the Update key's Mode value.
enum InstallMode : int {
    kModeUpdate = 1,
    kModeInstallGroup = 2,
    kModeInstallComponent = 3,
};

// The messages with which the engine drives the progress window.
enum UpdateMessage : int {
    kMsgSubRange = 0x8001,    // the sub bar's range: low, high
    kMsgTotalRange = 0x8002,  // the total bar's range: low, high
    kMsgRefresh = 0x8003,     // read the progress state again
    kMsgFinished = 0x8004,    // the run ended with this result
};

// Hears the engine's messages, on the thread that sends them.
class IUpdateMessageListener {
public:
    virtual void OnMessage(int message, std::int64_t value1, std::int64_t value2) = 0;

protected:
    ~IUpdateMessageListener() = default;
};

// File states of the Update key's entries.
enum FileStatus : std::uint32_t {
    kStatusDummy = 0,
    kStatusAnalyzed = 1,
    kStatusDownloaded = 2,
    kStatusUpdated = 3,
    kStatusLazyUpdating = 4,
    kStatusDownloading = 5,
};
const char* StatusName(std::uint32_t status);

// One unit of the total bar, which runs from 0 to 0x7FFFFFFF.
inline constexpr std::int64_t kOverallUnit = 0x7FFFFFFF / 100;

// What the command line and the program give the engine.
struct UpdateSettings {
    std::string systemName;  // "system": the system this run updates
    int mode = kModeUpdate;
    std::string installGroup;                                  // "installgroup"
    std::string installComponent;                              // "installcomp"
    std::string componentFolder;                               // "compdir"
    std::string descriptorPath = "SLM/UpdaterDescriptor.xml";  // "path"
    std::string installScript;  // "install": the local descriptor of install mode
    std::string updateKeyPath;  // "updateKey"; empty: the system key's Update
    bool reset = false;         // "reset"
    bool continued = false;     // "continue": this run resumes an earlier one
    int resumedStep = 0;        // the CurrentStep it resumed at
    SystemFolders folders = SystemFolders::Defaults();
    std::filesystem::path pendingMovesJournal;  // replacements waiting for the next run

    // --- what a run needs besides the descriptor
    std::string downloadHost;           // "host": name[:port]
    std::string hostsUrl;               // "hostsjsp"
    std::string connectionName;         // "connection"
    std::string downloadPage;           // "downloadPage"
    std::string continueKey;            // "continue": the system key of the run resumed
    bool runApp = false;                // "run"
    std::string terminalName;           // "profile"
    std::string userName;               // "user"
    std::string password;               // "password"; kept in the secret store, never in the registry
    std::string expectedSystemVersion;  // "CheckSystemVersion"
    std::string rootSystemKey;
    std::uint32_t stationId = 0;
    bool shutDownSystem = true;       // cleared by "dontshutdownsystem"
    std::string language;             // "lng"
    std::filesystem::path program;    // the updater's own executable
    std::filesystem::path satellite;  // "updater.bin" beside it
    std::filesystem::path errorDump;  // the error dump file; none: no dump
    plat::SecretStore* secrets = nullptr;
    TradingStations* stations = nullptr;  // none: no station runs
    plyxupdater::ConnectionSettings connection;
    // The argument vector that restarts the updater at a continue key.
    std::function<std::vector<std::string>(const std::string& continueKey)> restartArguments;
};

// The secret store's service and account of the password of an Update key.
inline constexpr const char* kPasswordService = "plyxupdater";

// The update engine: one per run. This part holds the model of a loaded
// descriptor, the variables, error and progress records, and the steps that
// read descriptors, analyse changes, install a system and install one file.
class CUpdateProcess : public IXMLDataAccessor,
                       public CabinetCallback,
                       public plyxupdater::TransferEngine,
                       public plyxupdater::IHttpCallback {
public:
    // Fetches a file of the download host; false when it cannot be had.
    using ServerFetch = std::function<bool(const std::string& name, std::string& text)>;
    // Asks the user for the folder of a new component; empty: cancelled.
    using FolderQuestion = std::function<std::string(const std::string& componentName)>;
    // Compares an installed file with its replacement (the version check of
    // the actions step): -1 failure (recorded), 0 keep the installed file,
    // 1 replace, 2 replace, same version and languages.
    using VersionCheck =
        std::function<int(const std::filesystem::path& target, const std::filesystem::path& source)>;

    CUpdateProcess(const plat::Registry& registry, UpdateSettings settings);
    ~CUpdateProcess() override;
    CUpdateProcess(const CUpdateProcess&) = delete;
    CUpdateProcess& operator=(const CUpdateProcess&) = delete;

    void SetLogSink(UpdateLogSink sink) { m_log = std::move(sink); }
    void SetServerFetch(ServerFetch fetch) { m_serverFetch = std::move(fetch); }
    void SetFolderQuestion(FolderQuestion question) { m_folderQuestion = std::move(question); }
    void SetVersionCheck(VersionCheck check) { m_versionCheck = std::move(check); }
    void SetCabinetSource(std::unique_ptr<CabinetSource> source) { m_cabinets = std::move(source); }
    // The pause between two attempts at a busy file (a second by default).
    void SetBusyWait(std::function<void()> wait) { m_busyWait = std::move(wait); }
    // Whether a target is held by a running program. Files on this system
    // are replaced by rename whatever holds them, so only a folder we cannot
    // write makes a target busy unless this says so.
    void SetBusyProbe(std::function<bool(const std::filesystem::path&)> probe) {
        m_busyProbe = std::move(probe);
    }
    // Shows the user a notice and waits until it is closed.
    void SetNotice(std::function<void(const std::string&)> notice) { m_notice = std::move(notice); }

    // --- the run: a worker thread through the four steps
    // Starts the run; false (57349 recorded) when the thread cannot be made.
    bool Start();
    // Waits until the run has ended; its result.
    int Wait();
    int Result() const { return m_result.load(); }
    void AddListener(IUpdateMessageListener* listener);
    void RemoveListener(IUpdateMessageListener* listener);
    void Notify(int message, std::int64_t value1, std::int64_t value2);
    bool LoadState();
    bool SaveState(int step);
    void DumpUpdateKey(const std::string& keyPath);
    int CurrentStep() const;
    int ShownStep() const;
    void SetDownloadPage(const std::string& page);

    // --- the steps
    int DownloadFiles();
    bool OnData(std::int32_t bytes) override;
    int CopyFiles();
    int PrepareCopy(RegistryKey& update);
    // How a step walks the Update key's components.
    struct ComponentWalk {
        const char* openErrorCode;  // recorded when a component's key does not open
        bool cancellable = true;    // a cancel ends the walk before the next component
        bool logEach = false;       // "Processing component" in the debug log
    };
    // Opens each component of the open Update key in turn and hands it to `visit`; a key that does not
    // open is recorded as an error. The walk ends at the first answer other than kResultDone.
    int ForEachUpdateComponent(
        RegistryKey& update, const ComponentWalk& walk,
        const std::function<int(RegistryKey& component, const std::string& name)>& visit);
    int StartSatellite(const std::string& source, const std::string& target, const std::string& filesKey);
    int ExecuteActions();
    void FinishUpdate();
    int ReadMode();
    bool CheckFileVersion(const std::filesystem::path& installed, const std::filesystem::path& replacement,
                          int& answer);
    // Asks the user a yes-or-no question and waits for the answer.
    void SetQuestion(std::function<bool(const std::string&)> ask) { m_question = std::move(ask); }

    // --- errors, stations and reset
    void AddErrorAdvice(int messageNumber);
    void WriteErrorDump(const std::filesystem::path& file = {});
    int CloseRunningStations();
    void ResetUpdateData();

    // --- what the server check and the connection reach
    void SetStatus(int messageId, int step) override;
    void SetDetail(int messageId, const std::vector<std::string>& arguments) override;
    void SetSubRange(std::int32_t range) override;
    void RecordError(int messageId, const std::vector<std::string>& arguments,
                     const std::string& code) override;
    void SetServerText(const std::string& text) override;
    plyxupdater::IHttpCallback& RequestCallback() override { return *this; }

    // --- descriptors and analysis
    int DownloadDescriptors();
    std::string GetData(const std::string& name) override;
    bool GetServerDescriptor(const std::string& name, std::string& text);
    bool GetLocalDescriptor(const std::string& path, std::string& text);
    std::string ExpandMacros(const std::string& text, const CComponent* component) const;
    int AnalyzeChanges();
    bool IsModeChanged();
    CComponent* FindComponent(const std::string& name) const;

    // --- system descriptor and install mode
    bool LoadSystemDescriptor(const pugi::xml_node& root);
    int InstallSystem();

    // --- one file
    int CopyDownloadedFile(const std::string& source, const std::string& target,
                           const std::string& installFolder, bool checkVersion);
    int InstallArchivedFile(const std::string& cabinet, const std::string& target,
                            const std::string& installFolder, const std::string& componentTempFolder,
                            RegistryKey& fileEntry, bool checkVersion);
    int ExtractArchive(const std::string& cabinet, const std::string& target);
    bool CanCopyLazily();
    void SetCurrentFileName(const std::string& name) { m_currentFileName = name; }
    void SetQuietExtraction(bool quiet) { m_quietExtraction = quiet; }
    std::uint64_t LastMemberSize() const { return m_lastMemberSize; }

    // The cabinet extractor's notifications.
    bool OnExtractFile(const std::string& memberName, std::uint64_t size) override;
    void OnExtractProgress(std::uint64_t bytesWritten) override;
    bool OnArchiveError(const std::string& text) override;

    // --- what the model and the actions reach through the engine
    void Log(int level, const std::string& text) const;
    const UpdateLogSink& LogSink() const { return m_log; }
    // Records the run's last error: text, message number and code ("E097").
    void RecordError(const std::string& text, int messageNumber, const std::string& code);
    void SetErrorCode(const std::string& code);
    std::string ErrorText() const;
    int ErrorNumber() const;
    std::string ErrorCode() const;

    const plat::Registry& Registry() const { return m_registry; }
    const UpdateSettings& Settings() const { return m_settings; }
    PendingMoves& Pending() { return m_pending; }
    bool IsCancelled() const override;
    // Asks the run to stop; it stops at its next check, and every wait of
    // the run ends with it.
    void Cancel();
    updater::CEvent& StopEvent() { return m_stopEvent; }

    // Where actions may write and delete: inside a known install folder,
    // at or below the system key or a component's key.
    void AllowFolder(const std::string& folder);
    void AllowKey(const std::string& keyPath);
    bool IsAllowedFile(const std::string& path) const;
    bool IsAllowedKey(const std::string& keyPath) const;

    // Progress as the dialog follows it.
    void SetStatusText(const std::string& text);
    std::string StatusText() const;
    void SetDetailText(const std::string& text);
    std::string DetailText() const;
    // The sub bar's range, its position at `low`; the window hears of it (0x8001).
    void SetSubRange(std::int64_t low, std::int64_t high);
    void AdvanceSub(std::int64_t by);
    std::int64_t SubPosition() const;
    std::int64_t SubHigh() const;
    void AdvanceOverallByBytes(std::int64_t bytes);
    std::int64_t OverallPosition() const;
    void SetOverallPosition(std::int64_t position);
    void SetShownStep(int step);
    void SetCopyByteTotal(std::int64_t total) { m_copyByteTotal = total; }
    void SetWaitForBusyFiles(bool wait) { m_waitForBusyFiles = wait; }

    // The loaded descriptor.
    const std::string& SystemName() const { return m_systemName; }
    const std::string& SystemKey() const { return m_systemKey; }
    const std::string& UpdateKeyPath() const { return m_updateKeyPath; }
    const std::string& RootSystemKey() const { return m_rootSystemKey; }
    // Leaves the autostart entry that resumes the update at the next login
    // (a run that needs a restart does it); records E107 when it cannot.
    void RegisterRestart();
    // Whether the entry is there: without it, a reboot continues nothing.
    bool RestartRegistered() const { return m_restartRegistered; }
    void SetRootSystemKey(const std::string& key) { m_rootSystemKey = key; }
    const std::string& DynamicKey() const { return m_dynamicKey; }
    const std::string& UpdatesInfo() const { return m_updatesInfo; }
    CGroups* Groups() const { return m_groups.get(); }
    CComponent* SystemComponent() const { return m_systemComponent; }
    const std::vector<std::unique_ptr<CComponent>>& Components() const { return m_components; }
    // Components by the name their install folder is relative to.
    const std::multimap<std::string, CComponent*>& ComponentMap() const { return m_componentMap; }

private:
    void Run();
    int RunSteps(bool& nothingToUpdate);
    int ConnectToHost();
    void NotifyFinished(int result);
    void AllowRecordedFolders(const RegistryKey& update);
    int DownloadComponentFiles(RegistryKey& component, const std::string& name);
    int DownloadEntry(RegistryKey& entry, const std::string& tempFolder);
    int CheckDownloadedFile(RegistryKey& entry, const std::string& file, std::int64_t size,
                            const std::string& what);
    void StartSpeedThread();
    void StopSpeedThread();
    void UpdateDownloadTexts();
    int CopyComponentFiles(RegistryKey& component, const std::string& name, bool& reboot);
    int ExecuteComponentActions(RegistryKey& component, std::int64_t count);
    void WriteDump(std::FILE* out);
    int AnalyzeComponentTree(const std::string& parent);
    int AnalyzeComponent(CComponent& component, bool& somethingToDo);
    bool SaveAction(class IAction& action, RegistryKey& actions, int number);
    void ReportPreprocessorError(const CPreprocessorException& error);
    bool AttemptCreate(const std::filesystem::path& target, int& error) const;
    int OpenTempBeside(const std::filesystem::path& target, std::filesystem::path& temp) const;
    int ScheduleReplacement(const std::filesystem::path& source, const std::filesystem::path& target);
    void RewriteEntry(RegistryKey& entry, const std::string& extracted);
    bool ResolveInstallFolders();
    void WaitForBusyTarget(const std::filesystem::path& target, bool& busy);
    int CopyInto(int sourceFd, int targetFd);

    const plat::Registry& m_registry;
    UpdateSettings m_settings;
    PendingMoves m_pending;
    UpdateLogSink m_log;
    ServerFetch m_serverFetch;
    FolderQuestion m_folderQuestion;
    VersionCheck m_versionCheck;
    std::unique_ptr<CabinetSource> m_cabinets;
    std::function<void()> m_busyWait;
    std::function<bool(const std::filesystem::path&)> m_busyProbe;
    std::function<void(const std::string&)> m_notice;
    std::function<bool(const std::string&)> m_question;
    NoTradingStations m_noStations;

    std::thread m_worker;
    std::atomic<bool> m_cancelFlag{false};
    std::atomic<bool> m_restartRegistered{false};
    std::atomic<int> m_result{kResultError};
    std::mutex m_listenersLock;
    std::vector<IUpdateMessageListener*> m_listeners;
    std::unique_ptr<plyxupdater::CHttpSession> m_session;
    int m_proxyMode = 0;
    bool m_connected = false;
    bool m_withAdvice = false;
    int m_currentStep = 1;
    int m_shownStep = 0;
    std::string m_downloadPage;
    std::string m_downloadHost;

    // The download step's figures, under the engine lock.
    std::string m_currentComponent;
    std::int64_t m_byteTotal = 0;
    std::int64_t m_fileCount = 0;
    std::int64_t m_fileIndex = 0;
    std::int64_t m_fileSize = 0;
    std::int64_t m_fileBytes = 0;
    std::int64_t m_stepBytes = 0;
    std::int64_t m_speed = 0;
    std::string m_elapsedText;
    std::string m_expectedText;
    std::thread m_speedThread;
    std::mutex m_speedLock;
    std::condition_variable m_speedWake;
    bool m_speedStop = false;

    mutable updater::CCriticalSection m_lock;
    mutable updater::CEvent m_stopEvent{false, true};
    std::string m_errorText;
    int m_errorNumber = 0;
    std::string m_errorCode;
    std::string m_statusText;
    std::string m_detailText;
    std::int64_t m_subLow = 0;
    std::int64_t m_subHigh = 0;
    std::int64_t m_subPos = 0;
    std::int64_t m_overallPos = 0;
    std::int64_t m_copyByteTotal = 0;
    bool m_waitForBusyFiles = true;
    bool m_localDescriptors = false;
    std::vector<char> m_copyBuffer;
    std::string m_currentFileName;
    bool m_quietExtraction = false;
    std::uint64_t m_lastMemberSize = 0;
    int m_membersExtracted = 0;

    std::string m_systemName;
    std::string m_systemKey;
    std::string m_updateKeyPath;
    std::string m_rootSystemKey;
    std::string m_dynamicKey;
    std::string m_updatesInfo;
    std::unique_ptr<CGroups> m_groups;
    CComponent* m_systemComponent = nullptr;
    std::vector<std::unique_ptr<CComponent>> m_components;
    std::multimap<std::string, CComponent*> m_componentMap;
    std::vector<std::string> m_allowedFolders;
    std::vector<std::string> m_allowedKeys;
};

}  // namespace plyx
