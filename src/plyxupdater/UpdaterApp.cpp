/*
 * Turns the updater's command line into UpdateSettings and can overlay them with values stored in
 * an Update registry key when a run is resumed. It also holds a single-instance file lock and
 * builds the command lines used to restart the updater or launch the installed program. The
 * constructor points the settings' restart builder back at this object, so the update process can
 * ask for restart arguments with its own system key. LoadStoredSettings relies on the continue and
 * update-key paths that parsing sets.
 */
#include "plyxupdater/UpdaterApp.h"

#include <strings.h>

#include <functional>

#include "commandlines/UpdaterCommandLine.h"
#include "platform/FileLock.h"
#include "platform/SecretStore.h"
#include "plyxupdater/RegistryKey.h"
#include "plyxupdater/UpdaterMessages.h"

namespace plyx {

namespace {

// A switch starts with / or - and has at least one more character, so a lone - is an ordinary
// argument.
bool IsSwitch(const std::string& argument) {
    return argument.size() > 1 && (argument[0] == '/' || argument[0] == '-');
}

bool SameName(const std::string& name, const char* wanted) {
    return ::strcasecmp(name.c_str(), wanted) == 0;
}

}  // namespace

CUpdaterApp::CUpdaterApp(const plat::Registry& registry, plat::SecretStore* secrets)
    : m_registry(registry), m_secrets(secrets) {
    m_settings.secrets = secrets;
    m_settings.restartArguments = [this](const std::string& key) { return BuildRestartArguments(key); };
}

CUpdaterApp::~CUpdaterApp() = default;

std::string CUpdaterApp::UsageText() {
    return UpdaterMessage(57449);
}

// Scans for the language switch before full parsing. A language switch that is the last argument
// has no value and is ignored.
std::string CUpdaterApp::FindLanguage(const std::vector<std::string>& arguments) {
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
        if (IsSwitch(arguments[i]) && SameName(arguments[i].substr(1), command_line::kLanguage)) {
            return arguments[i + 1];
        }
    }
    return {};
}

// Arguments that are not switches and switch names it does not know are skipped. A help switch, or
// a valued switch with no following argument, makes it return false. Names match without regard to
// case.
bool CUpdaterApp::ParseCommandLine(const std::vector<std::string>& arguments) {
    UpdateSettings& s = m_settings;
    // Cleared so a repeated parse does not keep an earlier path.
    s.descriptorPath.clear();
    bool checkVersionGiven = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (!IsSwitch(arguments[i])) {
            continue;
        }
        const std::string name = arguments[i].substr(1);
        if (name == "?" || SameName(name, "help")) {
            return false;
        }
        struct Valued {
            const char* name;
            std::function<void(const std::string&)> take;
        };
        const Valued valued[] = {
            {"host",
             [&](const std::string& v) {
                 s.downloadHost = v;
                 // Host fills hostsUrl only when it is still empty. With -hostsjsp X -host Y,
                 // hostsUrl stays X. With -host Y -hostsjsp X, the later X replaces Y.
                 if (s.hostsUrl.empty()) {
                     s.hostsUrl = v;
                 }
             }},
            {"system", [&](const std::string& v) { s.systemName = v; }},
            {"path", [&](const std::string& v) { s.descriptorPath = v; }},
            {command_line::kInstall, [&](const std::string& v) { s.installScript = v; }},
            {"profile", [&](const std::string& v) { s.terminalName = v; }},
            {"user", [&](const std::string& v) { s.userName = v; }},
            {"password", [&](const std::string& v) { s.password = v; }},
            {"CheckSystemVersion",
             [&](const std::string& v) {
                 s.expectedSystemVersion = v;
                 checkVersionGiven = true;
             }},
            {"hostsjsp", [&](const std::string& v) { s.hostsUrl = v; }},
            {"connection", [&](const std::string& v) { s.connectionName = v; }},
            {command_line::kContinue,
             [&](const std::string& v) {
                 s.continued = true;
                 s.continueKey = v;
             }},
            {command_line::kUpdateKey, [&](const std::string& v) { s.updateKeyPath = v; }},
            {"installgroup",
             [&](const std::string& v) {
                 s.installGroup = v;
                 s.mode = kModeInstallGroup;
             }},
            {"installcomp",
             [&](const std::string& v) {
                 s.installComponent = v;
                 s.mode = kModeInstallComponent;
             }},
            {"compdir", [&](const std::string& v) { s.componentFolder = v; }},
            {"downloadPage", [&](const std::string& v) { s.downloadPage = v; }},
            {command_line::kLanguage, [&](const std::string& v) { s.language = v; }},
        };
        bool known = false;
        for (const Valued& option : valued) {
            if (SameName(name, option.name)) {
                if (i + 1 >= arguments.size()) {
                    return false;
                }
                option.take(arguments[++i]);
                known = true;
                break;
            }
        }
        if (known) {
            continue;
        }
        if (SameName(name, "run")) {
            s.runApp = true;
        } else if (SameName(name, "reset")) {
            s.reset = true;
        } else if (SameName(name, "dontshutdownsystem")) {
            s.shutDownSystem = false;
        }
    }
    s.descriptorPath = plyxupdater::DescriptorPath(s.descriptorPath);
    // A continued run skips validation and never resets, since its settings come from the stored
    // key.
    if (s.continued) {
        s.reset = false;
        return true;
    }
    const bool install = !s.installScript.empty();
    // A fresh run needs a system name, a host or an install script. Run and CheckSystemVersion
    // both also need a system name.
    if (s.systemName.empty() && s.downloadHost.empty() && !install) {
        return false;
    }
    if ((s.runApp || checkVersionGiven) && s.systemName.empty()) {
        return false;
    }
    return true;
}

// Errors from creating the folder are ignored and show up as a lock failure. The zero timeout
// makes a held lock fail at once, and the lock lasts as long as m_instance does.
bool CUpdaterApp::TakeSingleInstance(const std::filesystem::path& lockFile) {
    std::error_code error;
    std::filesystem::create_directories(lockFile.parent_path(), error);
    try {
        m_instance = std::make_unique<plat::FileLock>(lockFile, std::chrono::milliseconds(0));
    } catch (const plat::FileLockError&) {
        return false;
    }
    return true;
}

std::string CUpdaterApp::GetUpdateKeyPath() const {
    if (!m_settings.updateKeyPath.empty()) {
        return m_settings.updateKeyPath;
    }
    return m_settings.continueKey.empty() ? std::string() : m_settings.continueKey + "\\Update";
}

// Stored values replace parsed ones. The continue key is filled only if the command line gave
// none. The password is looked up in the secret store only when none was given.
void CUpdaterApp::LoadStoredSettings() {
    const std::string path = GetUpdateKeyPath();
    RegistryKey update(m_registry);
    if (path.empty() || !update.OpenKeyByPath(path)) {
        return;
    }
    UpdateSettings& s = m_settings;
    // The key's values replace the command line's; a value it lacks reads as empty.
    const auto take = [&](const char* name, std::string& field) { field = update.QueryStringValue(name); };
    take("Host", s.downloadHost);
    take("SystemName", s.systemName);
    take("DescriptorPath", s.descriptorPath);
    s.descriptorPath = plyxupdater::DescriptorPath(s.descriptorPath);
    s.runApp = update.QueryDWORDValue("RunApp", 0) == 1;
    take("UserName", s.userName);
    take("TerminalName", s.terminalName);
    take("ExpectedSystemVersion", s.expectedSystemVersion);
    take("RootSystemKey", s.rootSystemKey);
    s.stationId = update.QueryDWORDValue("StationID", 0);
    if (s.continueKey.empty()) {
        take("SystemKey", s.continueKey);
    }
    take("DownloadPage", s.downloadPage);
    if (s.hostsUrl.empty()) {
        s.hostsUrl = s.downloadHost;
    }
    if (m_secrets && s.password.empty()) {
        s.password = m_secrets->Lookup(kPasswordService, path).value_or("");
    }
}

bool CUpdaterApp::HasSomethingToDo() const {
    return !m_settings.downloadHost.empty() || IsInstall();
}

std::vector<std::string> CUpdaterApp::BuildRestartArguments(const std::string& continueKey) const {
    return command_line::RestartArguments(m_settings.program, continueKey, m_settings.updateKeyPath,
                                          m_settings.language);
}

std::string CUpdaterApp::BuildRestartCommandLine(const std::string& continueKey) const {
    return command_line::RestartCommandLine(BuildRestartArguments(continueKey));
}

// Reads InstallPath and Run from the root system key. Run is joined to InstallPath unless
// InstallPath is empty. If the joined path cannot be canonicalized, the program element is an
// empty string and the method still returns true. Profile, user and password arguments are added
// only when a terminal name is set.
bool CUpdaterApp::BuildRunCommandLine(std::vector<std::string>& argv, std::filesystem::path& folder,
                                      std::string& error) const {
    RegistryKey root(m_registry);
    if (!root.OpenKeyByPath(m_settings.rootSystemKey)) {
        error = UpdaterMessage(57366, {m_settings.rootSystemKey});
        plyxupdater::WriteLog("Error E130: " + error, kLogError);
        return false;
    }
    const std::string installPath = root.QueryStringValue("InstallPath");
    const std::string run = root.QueryStringValue("Run");
    if (run.empty()) {
        error = UpdaterMessage(57405);
        plyxupdater::WriteLog("Error E131: " + error, kLogError);
        return false;
    }
    folder = CUtil::toNativePath(installPath);
    std::error_code unknown;
    const std::filesystem::path program = std::filesystem::canonical(
        CUtil::toNativePath(installPath.empty() ? run : installPath + "\\" + run), unknown);
    argv = {unknown ? std::string() : program.string()};
    if (!m_settings.terminalName.empty()) {
        argv.push_back("Profile:" + m_settings.terminalName);
        argv.push_back("UserName:" + m_settings.userName);
        argv.push_back("Password:" + m_settings.password);
    }
    return true;
}

}  // namespace plyx
