/*
 * Implements part of the update engine: its setup and teardown, the error and progress records
 * shared with the progress window, the allow-lists that confine actions, macro expansion, the walk
 * over the Update key's components, and the reset of update data. The worker writes the error,
 * text and bar fields under m_lock, and the window's thread reads them back through the matching
 * getters. SetSubRange also notifies listeners so the window rebuilds its bar. The allow-lists
 * start empty, so IsAllowedFile and IsAllowedKey refuse everything until AllowFolder and AllowKey
 * have been called. ResetUpdateData deletes temporary folders only where IsAllowedFile agrees.
 */
#include "plyxupdater/UpdateProcess.h"

#include <optional>

#include "plyxupdater/DescriptorModel.h"
#include "plyxupdater/RegistryKey.h"
#include "plyxupdater/UpdaterMessages.h"

namespace plyx {

CUpdateProcess::CUpdateProcess(const plat::Registry& registry, UpdateSettings settings)
    : m_registry(registry),
      m_settings(std::move(settings)),
      m_pending(m_settings.pendingMovesJournal.empty() ? PendingMoves::DefaultJournal()
                                                       : m_settings.pendingMovesJournal),
      m_cabinets(std::make_unique<PlatformCabinetSource>()),
      m_updateKeyPath(m_settings.updateKeyPath) {}

CUpdateProcess::~CUpdateProcess() {
    // Cancel comes first so the worker leaves its waits and the join can end. The speed thread is
    // stopped only after the worker is gone.
    Cancel();
    if (m_worker.joinable()) {
        m_worker.join();
    }
    StopSpeedThread();
}

void CUpdateProcess::Log(int level, const std::string& text) const {
    if (m_log) {
        m_log(level, text);
    }
}

void CUpdateProcess::RecordError(const std::string& text, int messageNumber, const std::string& code) {
    // All four error fields, plus any advice, change under one lock, so a reader never sees text
    // from one error with the code of another. The log line and error dump follow while the lock
    // is still held.
    updater::CSingleLock lock(&m_lock, true);
    m_errorText = text;
    m_errorNumber = messageNumber;
    m_errorCode = code;
    if (m_withAdvice) {
        AddErrorAdvice(messageNumber);
    }
    Log(kLogError, code + ": " + text);
    if (!m_settings.errorDump.empty()) {
        WriteErrorDump();
    }
}

void CUpdateProcess::SetErrorCode(const std::string& code) {
    updater::CSingleLock lock(&m_lock, true);
    m_errorCode = code;
}

std::string CUpdateProcess::ErrorText() const {
    updater::CSingleLock lock(&m_lock, true);
    return m_errorText;
}

int CUpdateProcess::ErrorNumber() const {
    updater::CSingleLock lock(&m_lock, true);
    return m_errorNumber;
}

std::string CUpdateProcess::ErrorCode() const {
    updater::CSingleLock lock(&m_lock, true);
    return m_errorCode;
}

void CUpdateProcess::AllowFolder(const std::string& folder) {
    // Empty and relative folders are silently ignored, so only absolute paths ever enter the list.
    if (!folder.empty() && CUtil::toNativePath(folder).is_absolute()) {
        m_allowedFolders.push_back(folder);
    }
}

void CUpdateProcess::AllowKey(const std::string& keyPath) {
    if (!keyPath.empty()) {
        m_allowedKeys.push_back(keyPath);
    }
}

bool CUpdateProcess::IsAllowedFile(const std::string& path) const {
    // A path is allowed if it lies inside any one of the listed folders. With an empty list,
    // nothing is allowed.
    for (const auto& folder : m_allowedFolders) {
        if (CUtil::isInsideFolder(path, folder)) {
            return true;
        }
    }
    return false;
}

bool CUpdateProcess::IsAllowedKey(const std::string& keyPath) const {
    for (const auto& base : m_allowedKeys) {
        if (IsKeyAtOrBelow(keyPath, base)) {
            return true;
        }
    }
    return false;
}

std::string CUpdateProcess::ExpandMacros(const std::string& text, const CComponent* component) const {
    const SystemFolders& folders = m_settings.folders;
    // Each of the nine names in kNames has a branch here, so the optional dereferenced below is
    // always set. Names that depend on a component, or on the system component, expand to an empty
    // string when there is none.
    const auto replacement = [&](std::string_view name) -> std::optional<std::string> {
        if (name == "%SYSKEY%") {
            return m_systemKey;
        }
        if (name == "%COMPKEY%") {
            return component != nullptr ? component->GetKey() : std::string();
        }
        if (name == "%DESKTOP%") {
            return folders.desktop.string();
        }
        if (name == "%MENUDIR%") {
            return folders.menu.string();
        }
        if (name == "%SYSDIR%") {
            return folders.system.string();
        }
        if (name == "%COMPDIR%") {
            return component != nullptr ? component->GetInstallPath() : std::string();
        }
        if (name == "%PFDIR%") {
            return folders.programFiles.string();
        }
        if (name == "%APPDIR%") {
            return m_systemComponent != nullptr ? m_systemComponent->GetInstallPath() : std::string();
        }
        if (name == "%APPKEY%") {
            return m_systemComponent != nullptr ? m_systemComponent->GetKey() : std::string();
        }
        return std::nullopt;
    };
    static constexpr std::string_view kNames[] = {"%SYSKEY%",  "%COMPKEY%", "%DESKTOP%",
                                                  "%MENUDIR%", "%SYSDIR%",  "%COMPDIR%",
                                                  "%PFDIR%",   "%APPDIR%",  "%APPKEY%"};
    std::string out;
    std::size_t at = 0;
    // The text is scanned from '%' to '%'. For example, "%PFDIR%\App 50%" becomes the program
    // files folder, then "\App 50%": the last '%' matches no name, so it is copied as is and
    // scanning resumes one character later. Matching requires the closing '%', so "%SYSKEY"
    // without it is copied unchanged.
    for (auto percent = text.find('%'); percent != std::string::npos; percent = text.find('%', at)) {
        out += text.substr(at, percent - at);
        bool matched = false;
        for (const auto name : kNames) {
            if (std::string_view(text).substr(percent, name.size()) == name) {
                out += *replacement(name);
                at = percent + name.size();
                matched = true;
                break;
            }
        }
        if (!matched) {
            out += '%';
            at = percent + 1;
        }
    }
    // The tail after the last match or '%' is appended. With no '%' at all, the whole text is
    // copied.
    out += text.substr(at);
    return out;
}

void CUpdateProcess::SetStatusText(const std::string& text) {
    updater::CSingleLock lock(&m_lock, true);
    m_statusText = text;
}

std::string CUpdateProcess::StatusText() const {
    updater::CSingleLock lock(&m_lock, true);
    return m_statusText;
}

void CUpdateProcess::SetDetailText(const std::string& text) {
    updater::CSingleLock lock(&m_lock, true);
    m_detailText = text;
}

std::string CUpdateProcess::DetailText() const {
    updater::CSingleLock lock(&m_lock, true);
    return m_detailText;
}

void CUpdateProcess::SetSubRange(std::int64_t low, std::int64_t high) {
    {
        updater::CSingleLock lock(&m_lock, true);
        m_subLow = low;
        m_subHigh = high;
        m_subPos = low;
    }
    Notify(kMsgSubRange, low, high);
}

void CUpdateProcess::AdvanceSub(std::int64_t by) {
    updater::CSingleLock lock(&m_lock, true);
    m_subPos += by;
}

std::int64_t CUpdateProcess::SubPosition() const {
    updater::CSingleLock lock(&m_lock, true);
    return m_subPos;
}

std::int64_t CUpdateProcess::SubHigh() const {
    updater::CSingleLock lock(&m_lock, true);
    return m_subHigh;
}

void CUpdateProcess::AdvanceOverallByBytes(std::int64_t bytes) {
    // With no byte total set, the overall bar does not move.
    if (m_copyByteTotal == 0) {
        return;
    }
    const std::int64_t unit = 0x7FFFFFFF / 100;
    updater::CSingleLock lock(&m_lock, true);
    // The whole copy spans nine of the bar's hundred units. For example, with a 1,000,000-byte
    // total, each byte is worth 21474836 × 9 / 1,000,000 = 193 positions, so 1,000 bytes advance
    // the bar by 193,000. The division truncates, so the sum can fall slightly short of nine
    // units.
    m_overallPos += bytes * (unit * 9 / m_copyByteTotal);
}

std::int64_t CUpdateProcess::OverallPosition() const {
    updater::CSingleLock lock(&m_lock, true);
    return m_overallPos;
}

CComponent* CUpdateProcess::FindComponent(const std::string& name) const {
    // This is a linear search by component name, not by the map's key. The first match in key
    // order wins, and the result is null if there is none.
    for (const auto& [parent, component] : m_componentMap) {
        if (component->GetName() == name) {
            return component;
        }
    }
    return nullptr;
}

int CUpdateProcess::ForEachUpdateComponent(
    RegistryKey& update, const ComponentWalk& walk,
    const std::function<int(RegistryKey& component, const std::string& name)>& visit) {
    std::string name;
    // Subkeys are enumerated by index until the first result other than success. A cancel is
    // checked before each component is opened, not while it is being visited.
    for (std::uint32_t c = 0; update.EnumSubKey(c, name) == kRegSuccess; ++c) {
        if (walk.cancellable && IsCancelled()) {
            return kResultCancelled;
        }
        if (walk.logEach) {
            Log(kLogDebug, "Processing component " + name);
        }
        RegistryKey component(m_registry);
        if (!component.OpenKey(update, name)) {
            RecordError(UpdaterMessage(57366, {"...\\" + name}), 57366, walk.openErrorCode);
            return kResultError;
        }
        if (const int result = visit(component, name); result != kResultDone) {
            return result;
        }
    }
    return kResultDone;
}

void CUpdateProcess::ResetUpdateData() {
    Log(kLogWarn, "---------- Resetting update data ----------");
    RegistryKey update(m_registry);
    if (!update.OpenKeyByPath(m_updateKeyPath)) {
        return;
    }
    std::string name;
    for (std::uint32_t index = 0; update.EnumSubKey(index, name) == kRegSuccess; ++index) {
        RegistryKey component(m_registry);
        if (!component.OpenKey(update, name)) {
            continue;
        }
        const std::string temp = component.QueryStringValue("TempFolder");
        // Only a temporary folder of ours inside a known install folder.
        std::filesystem::path folder = CUtil::toNativePath(temp).lexically_normal();
        if (!folder.has_filename()) {
            folder = folder.parent_path();
        }
        if (!temp.empty() && IsAllowedFile(temp) && folder.filename().string().rfind(".Update", 0) == 0) {
            CUtil::deleteFolder(folder);
        }
    }
    // The Update key is closed before its tree is deleted, and the whole tree goes even if some
    // folders were kept.
    update.Close();
    DeleteKeyTreeByPath(m_registry, m_updateKeyPath);
}

}  // namespace plyx
