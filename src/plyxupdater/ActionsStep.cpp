/*
 * Runs the last stage of an update and then closes it out. ExecuteActions walks the "Actions"
 * records that analysis left under each component of the update key in m_updateKeyPath. A first
 * pass counts the records not yet marked Executed, and a second pass runs them through
 * ExecuteComponentActions. Each finished action is marked Executed=1 so a resumed run skips it,
 * while a reboot request leaves it unmarked and saves state 4. FinishUpdate copies the recorded
 * versions and paths into each product key and removes the update key. CheckFileVersion compares
 * version records to decide whether a replacement file should go in.
 */
#include <algorithm>

#include "platform/SecretStore.h"
#include "plyxupdater/DescriptorModel.h"
#include "plyxupdater/RegistryKey.h"
#include "plyxupdater/UpdateActions.h"
#include "plyxupdater/UpdateProcess.h"
#include "plyxupdater/UpdaterMessages.h"

namespace plyx {

namespace fs = std::filesystem;

namespace {

// Joins the names with "; " between entries and none at either end, e.g. two languages give "A; B"
// and an empty list gives an empty string.
std::string LanguageNames(const std::vector<std::uint16_t>& languages) {
    std::string text;
    for (const std::uint16_t language : languages) {
        text += (text.empty() ? "" : "; ") + CUtil::languageName(language);
    }
    return text;
}

// Keeps the high 16 bits of each translation entry, e.g. 0x12340000 becomes 0x1234, and carries
// over the order and duplicates of record.translations.
std::vector<std::uint16_t> Languages(const VersionRecord& record) {
    std::vector<std::uint16_t> languages;
    for (const std::uint32_t translation : record.translations) {
        languages.push_back(static_cast<std::uint16_t>(translation >> 16));
    }
    return languages;
}

// The languages of a that b lacks, in a's order.
std::vector<std::uint16_t> Missing(const std::vector<std::uint16_t>& a, const std::vector<std::uint16_t>& b) {
    std::vector<std::uint16_t> missing;
    for (const std::uint16_t language : a) {
        // Linear search of b for each entry, so an entry repeated in a appears in the result as
        // often as it occurs in a.
        if (std::find(b.begin(), b.end(), language) == b.end()) {
            missing.push_back(language);
        }
    }
    return missing;
}

}  // namespace

// Makes two passes over the same components: the first cannot be cancelled and only counts records
// whose Executed value is 0 or missing, and the second runs them. Returns kResultDone,
// kResultReboot after SaveState(4), or the first other result a component gives.
int CUpdateProcess::ExecuteActions() {
    Log(kLogInfo, "---------- Executing actions ----------");
    if (IsCancelled()) {
        return kResultCancelled;
    }
    SetShownStep(4);
    // The bar starts at 99 units, and each pending action later adds kOverallUnit / count, so it
    // ends near 100 units once everything has run.
    SetOverallPosition(99 * kOverallUnit);
    SetStatusText(UpdaterMessage(57348));
    SetDetailText("");
    SetSubRange(std::int32_t{0});
    Notify(kMsgRefresh, 0, 0);
    RegistryKey update(m_registry);
    if (!update.OpenKeyByPath(m_updateKeyPath)) {
        RecordError(UpdaterMessage(57366, {m_updateKeyPath}), 57366, "E070");
        return kResultError;
    }

    std::int64_t count = 0;
    const int counted = ForEachUpdateComponent(
        update, {.openErrorCode = "E071", .cancellable = false},
        [&](RegistryKey& component, const std::string& /*name*/) -> int {
            RegistryKey actions(m_registry);
            if (!actions.OpenKey(component, "Actions")) {
                return kResultDone;
            }
            std::string actionKey;
            for (std::uint32_t a = 0; actions.EnumSubKey(a, actionKey) == kRegSuccess; ++a) {
                RegistryKey record(m_registry);
                if (!record.OpenKey(actions, actionKey)) {
                    // A record that cannot be opened stops the count with E072 before any action
                    // runs.
                    RecordError(UpdaterMessage(57366, {"...\\" + actionKey}), 57366, "E072");
                    return kResultError;
                }
                count += record.QueryDWORDValue("Executed", 0) == 0 ? 1 : 0;
            }
            return kResultDone;
        });
    if (counted != kResultDone) {
        return counted;
    }
    // count is the total over all components and is passed to every ExecuteComponentActions call,
    // so each action gets the same share, e.g. 4 pending actions add kOverallUnit / 4 each.
    SetSubRange(static_cast<std::int32_t>(count));

    bool reboot = false;
    const int executed = ForEachUpdateComponent(
        update, {.openErrorCode = "E073"}, [&](RegistryKey& component, const std::string& /*name*/) -> int {
            const int result = ExecuteComponentActions(component, count);
            // A reboot request does not stop the remaining components; it is remembered and
            // reported once after all of them have run.
            if (result == kResultReboot) {
                reboot = true;
            } else if (result != kResultDone) {
                return result;
            }
            return kResultDone;
        });
    if (executed != kResultDone) {
        return executed;
    }
    if (reboot) {
        SaveState(4);
        return kResultReboot;
    }
    return kResultDone;
}

// Runs one component's unmarked actions in enumeration order. Returns kResultReboot if any action
// asked for a restart, kResultCancelled or kResultError at the first such event, and otherwise
// kResultDone; a component without an Actions key has nothing to do.
int CUpdateProcess::ExecuteComponentActions(RegistryKey& component, std::int64_t count) {
    RegistryKey actions(m_registry);
    if (!actions.OpenKey(component, "Actions")) {
        return kResultDone;
    }
    bool reboot = false;
    std::string actionKey;
    for (std::uint32_t a = 0; actions.EnumSubKey(a, actionKey) == kRegSuccess; ++a) {
        if (IsCancelled()) {
            return kResultCancelled;
        }
        RegistryKey record(m_registry);
        if (!record.OpenKey(actions, actionKey)) {
            RecordError(UpdaterMessage(57366, {"...\\" + actionKey}), 57366, "E074");
            return kResultError;
        }
        if (record.QueryDWORDValue("Executed", 0) != 0) {
            continue;
        }
        // If a record cannot be turned into an action, the whole Actions tree is dropped.
        // AnalyzeComponent keeps an existing Actions key as it is, so only dropping it makes the
        // next run record the list anew.
        std::unique_ptr<IAction> action = CreateActionFromRegistry(this, record);
        if (!action) {
            SetErrorCode("E075");
            WriteErrorDump();
            // Both handles into the tree are closed before DeleteSubKeyTree removes it.
            record.Close();
            actions.Close();
            component.DeleteSubKeyTree("Actions");
            return kResultError;
        }
        std::string text;
        const int result = action->Execute(text);
        Log(kLogInfo, text);
        if (IsCancelled()) {
            return kResultCancelled;  // not marked: it runs again when the update resumes
        }
        // Only kResultDone marks the record. Any result other than done, reboot or error leaves it
        // unmarked, but the progress below still advances.
        if (result == kResultDone) {
            record.SetDWORDValue("Executed", 1);
        } else if (result == kResultReboot) {
            reboot = true;  // runs again after the restart
        } else if (result == kResultError) {
            // Records already marked Executed go too, so the next analysis rebuilds the whole list
            // from the descriptor.
            WriteErrorDump();
            record.Close();
            actions.Close();
            component.DeleteSubKeyTree("Actions");
            return kResultError;
        }
        AdvanceSub(1);
        {
            updater::CSingleLock lock(&m_lock, true);
            // Written under m_lock, the same lock ReportPreprocessorError holds for the error
            // fields; a count of 0 adds nothing instead of dividing by zero.
            m_overallPos += count > 0 ? kOverallUnit / count : 0;
        }
        Notify(kMsgRefresh, 0, 0);
    }
    return reboot ? kResultReboot : kResultDone;
}

// Fills both bars and then handles each component subkey in turn. It deletes the component's temp
// folder and opens or creates the product key named by its Key value. It then writes one Files
// value per recorded file and the Version. Finally it removes the update key, records the install
// group and drops the stored password. Keys that fail to open skip the component without an error.
void CUpdateProcess::FinishUpdate() {
    SetDetailText(UpdaterMessage(57390));
    SetSubRange(1);
    AdvanceSub(1);
    SetOverallPosition(0x7FFFFFFF);
    Notify(kMsgRefresh, 0, 0);

    RegistryKey update(m_registry);
    if (update.OpenKeyByPath(m_updateKeyPath)) {
        // Reads the mode the data was recorded with, from the update key rather than m_settings.
        const int mode = ReadMode();
        std::vector<std::string> done;
        std::string name;
        // Names are collected in done and deleted only after the loop, because deleting during
        // index-based EnumSubKey would shift later subkeys down and skip them.
        for (std::uint32_t c = 0; update.EnumSubKey(c, name) == kRegSuccess; ++c) {
            RegistryKey component(m_registry);
            if (!component.OpenKey(update, name)) {
                continue;
            }
            done.push_back(name);
            const std::string tempFolder = component.QueryStringValue("TempFolder");
            if (!tempFolder.empty() && IsAllowedFile(tempFolder)) {
                CUtil::deleteFolder(CUtil::toNativePath(tempFolder));
            }
            const std::string keyPath = component.QueryStringValue("Key");
            const std::string installing = component.QueryStringValue("Installing");
            RegistryKey key(m_registry);
            // Without an Installing value the product key must already exist, or the component is
            // skipped. With one, as AnalyzeComponent writes for a forced install, the key is
            // created and given that folder as InstallPath.
            if (installing.empty()) {
                if (!key.OpenKeyByPath(keyPath)) {
                    continue;
                }
            } else {
                if (!key.CreateKeyByPath(keyPath)) {
                    continue;
                }
                key.SetStringValue("InstallPath", installing);
            }
            RegistryKey updateFiles(m_registry);
            if (updateFiles.OpenKey(component, "Files")) {
                RegistryKey installedFiles(m_registry);
                // If the product's Files key cannot be created, an update skips the component,
                // while an install still goes on to write its Version.
                if (!installedFiles.CreateKey(key, "Files")) {
                    if (installing.empty()) {
                        continue;
                    }
                } else {
                    std::string fileKey;
                    for (std::uint32_t f = 0; updateFiles.EnumSubKey(f, fileKey) == kRegSuccess; ++f) {
                        RegistryKey entry(m_registry);
                        if (entry.OpenKey(updateFiles, fileKey)) {
                            // Each recorded file becomes one value named by its LocalPath, holding
                            // its Version, e.g. "bin\a.dll" = "1.2".
                            installedFiles.SetStringValue(entry.QueryStringValue("LocalPath"),
                                                          entry.QueryStringValue("Version"));
                        }
                    }
                }
            }
            // In install-group mode the product Version is left as it is; otherwise an empty
            // recorded Version rewrites the value already present.
            if (mode != kModeInstallGroup) {
                const std::string version = component.QueryStringValue("Version");
                key.SetStringValue("Version", version.empty() ? key.QueryStringValue("Version") : version);
            }
        }
        for (const std::string& component : done) {
            update.DeleteSubKeyTree(component);
        }
        update.Close();
        // Removing the whole tree by path also clears subkeys that could not be opened, as well as
        // the key's own Mode, Group and Component values.
        DeleteKeyTreeByPath(m_registry, m_updateKeyPath);
    }
    if (m_settings.mode == kModeInstallGroup && m_groups) {
        m_groups->Add(m_settings.installGroup);
        m_groups->Save();
    }
    if (m_settings.secrets) {
        m_settings.secrets->Remove(kPasswordService, m_updateKeyPath);
    }
}

// Returns -1 when the update key is missing and kModeUpdate when the key has no Mode value.
int CUpdateProcess::ReadMode() {
    RegistryKey update(m_registry);
    if (!update.OpenKeyByPath(m_updateKeyPath)) {
        return -1;
    }
    return static_cast<int>(update.QueryDWORDValue("Mode", kModeUpdate));
}

// Sets answer to 1 when the installed file is missing or unversioned, when the replacement is
// newer, when only the installed file is a pre-release, or when the replacement adds languages
// without dropping any. Sets 0 in the mirror cases and 2 when version, pre-release flag and
// languages all match. Returns false, leaving answer untouched, only when the replacement has no
// readable version record.
bool CUpdateProcess::CheckFileVersion(const fs::path& installed, const fs::path& replacement, int& answer) {
    VersionRecord old;
    std::error_code error;
    if (!fs::exists(installed, error) || !CUtil::readVersionRecord(installed, old)) {
        answer = 1;
        return true;
    }
    VersionRecord fresh;
    if (!CUtil::readVersionRecord(replacement, fresh)) {
        RecordError(UpdaterMessage(57398, {replacement.string()}), 57398, "E120");
        return false;
    }
    const int order = CUtil::compareVersions(old.fileVersion, fresh.fileVersion);
    if (order > 0) {
        answer = 0;
        return true;
    }
    if (order < 0) {
        answer = 1;
        return true;
    }
    if (old.preRelease != fresh.preRelease) {
        answer = old.preRelease ? 1 : 0;
        return true;
    }
    // With equal versions and flags, languages decide by membership, so their order and any
    // duplicates do not matter.
    const std::vector<std::uint16_t> oldLanguages = Languages(old);
    const std::vector<std::uint16_t> newLanguages = Languages(fresh);
    const std::vector<std::uint16_t> onlyOld = Missing(oldLanguages, newLanguages);
    const std::vector<std::uint16_t> onlyNew = Missing(newLanguages, oldLanguages);
    if (onlyOld.empty()) {
        answer = onlyNew.empty() ? 2 : 1;
    } else if (onlyNew.empty()) {
        answer = 0;
    } else {
        // Each side has languages the other lacks, so m_question is asked; without a callback the
        // installed file is kept (0).
        const std::string question =
            UpdaterMessage(57399, {installed.string(), LanguageNames(onlyOld), LanguageNames(onlyNew)});
        answer = m_question && m_question(question) ? 1 : 0;
    }
    return true;
}

}  // namespace plyx
