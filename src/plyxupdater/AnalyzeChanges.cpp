/*
 * Builds the update plan before anything is fetched or copied. DownloadDescriptors runs a
 * CXMLPreprocessor with this process as its host over the descriptor path. GetData supplies
 * descriptor text from the server callback, or from local files when m_localDescriptors is set.
 * AnalyzeChanges then walks m_componentMap from the top-level components down. For each component
 * that needs work, AnalyzeComponent writes a subkey under m_updateKeyPath holding its version,
 * paths, File entries and a numbered Action list for ExecuteActions. Data from an unfinished
 * earlier run is reused unless the mode, group, component or component version changed.
 */
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/StrFormat.h"
#include "plyxupdater/DescriptorModel.h"
#include "plyxupdater/RegistryKey.h"
#include "plyxupdater/UpdateProcess.h"
#include "plyxupdater/UpdaterMessages.h"

namespace plyx {

// Maps preprocessor codes 0 to 4 through kMessages, e.g. code 3 selects 57428; code 2 is formatted
// without the exception text. Codes above 4 record an empty error under the current ErrorCode().
void CUpdateProcess::ReportPreprocessorError(const CPreprocessorException& error) {
    static const int kMessages[] = {57427, 57429, 57430, 57428, 57431};
    if (error.code > 4) {
        RecordError({}, 0, ErrorCode());
        return;
    }
    const int number = kMessages[error.code];
    const std::string text = error.code == 2
                                 ? UpdaterMessage(static_cast<std::uint16_t>(number))
                                 : UpdaterMessage(static_cast<std::uint16_t>(number), {error.text});
    // The error text and number are set together under m_lock, and AddErrorAdvice runs for the
    // same number.
    updater::CSingleLock lock(&m_lock, true);
    m_errorText = text;
    m_errorNumber = number;
    AddErrorAdvice(number);
    Log(kLogError, text);
}

int CUpdateProcess::DownloadDescriptors() {
    Log(kLogInfo, "---------- Downloading update descriptors ----------");
    // Cleared so GetData reads from the server during this load.
    m_localDescriptors = false;
    std::unique_ptr<pugi::xml_document> document;
    try {
        CXMLPreprocessor preprocessor(*this, CXMLPreprocessor::kMaxDepth);
        document = preprocessor.Load(m_settings.descriptorPath);
    } catch (const CPreprocessorException& error) {
        // A cancel during preprocessing arrives as an exception and is reported as
        // kResultCancelled, not as a preprocessing error.
        if (IsCancelled()) {
            return kResultCancelled;
        }
        ReportPreprocessorError(error);
        return kResultError;
    }
    return LoadSystemDescriptor(document->document_element()) ? kResultDone : kResultError;
}

std::string CUpdateProcess::GetData(const std::string& name) {
    std::string text;
    // A failed read and an empty descriptor both yield an empty string.
    const bool got = m_localDescriptors ? GetLocalDescriptor(name, text) : GetServerDescriptor(name, text);
    return got ? text : std::string();
}

bool CUpdateProcess::GetServerDescriptor(const std::string& name, std::string& text) {
    // Names containing a scheme are refused, so only names without one reach m_serverFetch, and
    // without that callback the read fails.
    if (name.find("://") != std::string::npos) {
        return false;
    }
    Log(kLogInfo, "Downloading server-side descriptor: " + name);
    if (IsCancelled()) {
        return false;
    }
    // The status line changes to the preprocessing text only for descriptors other than the main
    // one.
    if (name != m_settings.descriptorPath) {
        SetStatusText(UpdaterMessage(57425));
    }
    SetDetailText(UpdaterMessage(57352, {name}));
    return m_serverFetch && m_serverFetch(name, text);
}

bool CUpdateProcess::GetLocalDescriptor(const std::string& path, std::string& text) {
    Log(kLogInfo, "Reading local descriptor: " + path);
    if (IsCancelled()) {
        return false;
    }
    if (path != m_settings.installScript) {
        SetStatusText(UpdaterMessage(57425));
    }
    SetDetailText(UpdaterMessage(57352, {path}));
    SetSubRange(0, 0);
    std::ifstream in(CUtil::toNativePath(path));
    if (!in) {
        return false;
    }
    // Appends the whole file, byte for byte, to whatever text already holds; the zero sub range
    // above means no progress is shown.
    text.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// True when the stored data was recorded for another mode, group or component, or when a reset is
// requested; a missing update key counts as unchanged.
bool CUpdateProcess::IsModeChanged() {
    RegistryKey update(m_registry);
    bool changed = false;
    if (update.OpenKeyByPath(m_updateKeyPath)) {
        const auto stored = static_cast<int>(update.QueryDWORDValue("Mode", kModeUpdate));
        if (stored != m_settings.mode) {
            changed = true;
        } else if (stored == kModeInstallGroup) {
            changed = update.QueryStringValue("Group") != m_settings.installGroup;
        } else if (stored == kModeInstallComponent) {
            changed = update.QueryStringValue("Component") != m_settings.installComponent;
        }
    }
    return changed || m_settings.reset;
}

int CUpdateProcess::AnalyzeChanges() {
    Log(kLogInfo, "---------- Analyzing changes ----------");
    if (IsCancelled()) {
        return kResultCancelled;
    }
    SetDetailText(UpdaterMessage(57356));
    SetSubRange(0, 0);
    if (IsModeChanged()) {
        ResetUpdateData();
    }
    std::int64_t total = 0;
    // Totals the files of every component. AnalyzeComponent advances by one per file, or by the
    // whole count when a component needs nothing, so the bar ends full either way.
    for (const auto& [parent, component] : m_componentMap) {
        total += static_cast<std::int64_t>(component->GetFileCount());
    }
    SetSubRange(0, total);
    return AnalyzeComponentTree({});
}

// m_componentMap maps a parent name to its children, and an empty name selects the top level. Each
// child is analyzed before its own subtree. Returns kResultDone if anything below needs work,
// kResultNothingToUpdate if nothing does, or the first other result at once.
int CUpdateProcess::AnalyzeComponentTree(const std::string& parent) {
    bool somethingToDo = false;
    const auto [first, last] = m_componentMap.equal_range(parent);
    for (auto it = first; it != last; ++it) {
        for (const bool children : {false, true}) {
            const int result = children ? AnalyzeComponentTree(it->second->GetName())
                                        : AnalyzeComponent(*it->second, somethingToDo);
            if (result == kResultDone) {
                somethingToDo = true;
            } else if (result != kResultNothingToUpdate) {
                return result;
            }
        }
    }
    return somethingToDo ? kResultDone : kResultNothingToUpdate;
}

// Names the record with three zero-padded digits, e.g. 7 gives "Action.007", so names keep the
// same width up to 999. Fails with E013 when the key cannot be created and E014 when the action
// cannot save itself.
bool CUpdateProcess::SaveAction(IAction& action, RegistryKey& actions, int number) {
    char name[32];
    std::snprintf(name, sizeof name, "Action.%03d", number);
    RegistryKey record(m_registry);
    if (!record.CreateKey(actions, name)) {
        RecordError(UpdaterMessage(57366, {name}), 57366, "E013");
        return false;
    }
    if (!action.Save(record)) {
        SetErrorCode("E014");
        return false;
    }
    return true;
}

// Returns kResultNothingToUpdate without touching the registry when NeedsUpdate is false;
// otherwise it records the component and returns kResultDone unless a step fails or is cancelled.
int CUpdateProcess::AnalyzeComponent(CComponent& component, bool& somethingToDo) {
    Log(kLogInfo, "Component " + component.GetName() + ": server=" + component.GetVersion() +
                      ", local=" + component.GetInstalledVersion());
    if (!component.NeedsUpdate()) {
        AdvanceSub(static_cast<std::int64_t>(component.GetFileCount()));
        return kResultNothingToUpdate;
    }
    if (component.GetNeedUpdate()) {
        Log(kLogInfo, UpdaterMessage(57419, {component.GetName()}));
    }
    somethingToDo = true;

    RegistryKey update(m_registry);
    // Mode and group or component are rewritten for each component so IsModeChanged can compare
    // them on the next run.
    if (update.CreateKeyByPath(m_updateKeyPath)) {
        update.SetDWORDValue("Mode", static_cast<std::uint32_t>(m_settings.mode));
        if (m_settings.mode == kModeInstallGroup) {
            update.SetStringValue("Group", m_settings.installGroup);
        } else if (m_settings.mode == kModeInstallComponent) {
            update.SetStringValue("Component", m_settings.installComponent);
        }
    }
    const std::string componentPath = m_updateKeyPath + "\\" + component.GetName();
    RegistryKey subkey(m_registry);
    // The component name becomes a registry path segment, so a name CUtil::isPlainName rejects
    // fails with E008, just like a key that cannot be created.
    if (!CUtil::isPlainName(component.GetName()) || !subkey.CreateKeyByPath(componentPath)) {
        RecordError(UpdaterMessage(57366, {componentPath}), 57366, "E008");
        return kResultError;
    }

    const std::string recorded = subkey.QueryStringValue("Version");
    if (recorded.empty()) {
        subkey.SetStringValue("Version", component.GetVersion());
    } else if (CUtil::compareVersions(recorded, component.GetVersion()) != 0) {
        Log(kLogWarn, "Component's version was changed between updates => drop previous update");
        SetStatusText(StatusText() + UpdaterMessage(57367));
        const std::string temp = subkey.QueryStringValue("TempFolder");
        if (!temp.empty() && IsAllowedFile(temp)) {
            CUtil::deleteFolder(CUtil::toNativePath(temp));
        }
        subkey.DeleteValue("TempFolder");
        std::string name;
        // Always enumerates index 0, since each deletion shifts the rest down; it stops at the
        // first subkey that cannot be deleted instead of retrying it forever.
        while (subkey.EnumSubKey(0, name) == kRegSuccess) {
            if (subkey.DeleteSubKeyTree(name) != kRegSuccess) {
                break;
            }
        }
        subkey.SetStringValue("Version", component.GetVersion());
    }
    subkey.SetStringValue("Key", component.GetKey());
    subkey.SetStringValue("InstallPath", component.GetInstallPath());

    if (component.GetNeedUpdate()) {
        // With no install folder known, m_folderQuestion asks for one. An empty answer or a
        // missing callback cancels, and a chosen folder is passed to AllowFolder.
        if (component.GetInstallFolder().empty()) {
            Log(kLogDebug, UpdaterMessage(57420, {component.GetName()}));
            const std::string answer =
                m_folderQuestion ? m_folderQuestion(component.GetName()) : std::string();
            if (answer.empty()) {
                Log(kLogError, UpdaterMessage(57421, {component.GetName()}));
                return kResultCancelled;
            }
            component.SetInstallPath(answer);
            AllowFolder(answer);
        }
        subkey.SetStringValue("Installing", component.GetInstallFolder());
    }

    RegistryKey files(m_registry);
    if (!files.CreateKey(subkey, "Files")) {
        RecordError(UpdaterMessage(57366, {componentPath + "\\Files"}), 57366, "E009");
        return kResultError;
    }
    CActionList assemblies(this);
    const std::string installPath = component.GetInstallPath();
    for (std::size_t i = 0; i < component.GetFileCount(); ++i) {
        if (IsCancelled()) {
            return kResultCancelled;
        }
        CSystemFile& file = *component.GetFile(i);
        Log(kLogInfo, "Analyze component " + component.GetName() + " and file " + file.GetName());
        if (file.NeedsUpdate()) {
            const std::string target = file.GetRelativePath();
            // The target must be a plain name inside the install path, or the step fails with
            // E096.
            if (!CUtil::isPlainName(file.GetName()) || !CUtil::isInsideFolder(target, installPath)) {
                RecordError(UpdaterMessage(57358) + "\n" + UpdaterMessage(57426, {target}), 57358, "E096");
                return kResultError;
            }
            RegistryKey entry(m_registry);
            bool found = false;
            int largest = 0;
            std::string name;
            // Looks for an earlier entry with the same LocalPath, ignoring case, among subkeys
            // starting with "File.". Meanwhile it tracks the largest number after the prefix, e.g.
            // File.003 and File.012 give 12, and a non-numeric tail counts as 0.
            for (std::uint32_t index = 0; files.EnumSubKey(index, name) == kRegSuccess; ++index) {
                if (name.size() < 5 ||
                    !plat::EqualsIgnoringCase(std::string_view(name).substr(0, 5), "File.")) {
                    continue;
                }
                if (!entry.OpenKey(files, name)) {
                    RecordError(UpdaterMessage(57366, {name}), 57366, "E010");
                    return kResultError;
                }
                if (plat::EqualsIgnoringCase(entry.QueryStringValue("LocalPath"), target)) {
                    Log(kLogTrace, "...create key " + name);
                    found = true;
                    break;
                }
                largest = std::max(largest, std::atoi(name.c_str() + 5));
            }
            if (!found) {
                char entryName[32];
                // largest is only used here, when no match ended the scan early, so every entry
                // was counted; after File.012 the new name is File.013.
                std::snprintf(entryName, sizeof entryName, "File.%03d", largest + 1);
                if (!entry.CreateKey(files, entryName)) {
                    RecordError(UpdaterMessage(57366, {entryName}), 57366, "E011");
                    return kResultError;
                }
                entry.SetStringValue("LocalPath", target);
                entry.SetStringValue("RemotePath", component.GetServerFolder() + file.GetServerName());
            }
            if (entry.QueryStringValue("Version").empty()) {
                entry.SetStringValue("Version", file.GetVersion());
            }
            // A nonzero Status from an earlier run keeps that entry's size and hashes. Only
            // unstarted entries get Status 1 plus the descriptor data, and a zero CRC or empty
            // SHA256 is not written.
            if (entry.QueryDWORDValue("Status", 0) == 0) {
                entry.SetDWORDValue("Status", 1);
                entry.SetDWORDValue("Size", static_cast<std::uint32_t>(file.GetSize()));
                if (file.GetCRC() != 0) {
                    entry.SetDWORDValue("CRC", file.GetCRC());
                }
                if (!file.GetSha256().empty()) {
                    entry.SetStringValue("SHA256", file.GetSha256());
                }
                if (file.IsArchive()) {
                    entry.SetDWORDValue("Archive", 1);
                }
                if (file.HasVersion()) {
                    entry.SetDWORDValue("HasVersion", 1);
                }
            }
            // Assembly installs are collected and saved after all version actions, so they take
            // the highest numbers.
            if (file.InstallToGAC()) {
                assemblies.Add(CreateInstallAssemblyAction(this, target));
            }
        }
        AdvanceSub(1);
    }
    std::string anyEntry;
    // A Files key with no entries is removed, and FinishUpdate then writes no file versions for
    // this component.
    if (files.EnumSubKey(0, anyEntry) != kRegSuccess) {
        files.Close();
        subkey.DeleteSubKeyTree("Files");
    }

    RegistryKey actions(m_registry);
    // An existing list is kept whole so its Executed marks survive; ExecuteComponentActions
    // deletes it on error so it is rebuilt here.
    if (actions.OpenKey(subkey, "Actions")) {
        return kResultDone;  // recorded by an earlier run
    }
    if (!actions.CreateKey(subkey, "Actions")) {
        RecordError(UpdaterMessage(57366, {componentPath + "\\Actions"}), 57366, "E012");
        return kResultError;
    }
    const std::string installed = component.GetInstalledVersion();
    int number = 1;
    // Install-group mode takes only versions of that group. Otherwise a version counts when it has
    // no group or one in m_groups, and compareVersions ranks it above the installed version.
    // Numbers run on across versions, starting at 1.
    for (std::size_t v = 0; v < component.GetVersionCount(); ++v) {
        const CVersion& version = *component.GetVersionAt(v);
        if (m_settings.mode == kModeInstallGroup) {
            if (version.GetGroupId() != m_settings.installGroup) {
                continue;
            }
        } else {
            if (!version.GetGroupId().empty() && !m_groups->Contains(version.GetGroupId())) {
                continue;
            }
            if (CUtil::compareVersions(version.GetVersion(), installed) <= 0) {
                continue;
            }
        }
        for (std::size_t a = 0; a < version.GetActionCount(); ++a) {
            if (!SaveAction(*version.GetAction(a), actions, number)) {
                // The next run would keep a partial list as it is, so the Actions key is removed
                // at the first save failure.
                actions.Close();
                subkey.DeleteSubKeyTree("Actions");
                return kResultError;
            }
            ++number;
        }
    }
    for (std::size_t a = 0; a < assemblies.GetCount(); ++a) {
        SaveAction(*assemblies.GetAt(a), actions, number++);
    }
    return kResultDone;
}

}  // namespace plyx
