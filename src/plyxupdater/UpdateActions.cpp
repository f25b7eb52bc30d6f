/*
 * Implements the post-install actions that a component's descriptor or a saved record names, and
 * runs them as a list. MakeAction picks the class by kind name; LoadFromXml or LoadFromRegistry
 * fills it in, and Resolve expands macros in its stored path or command. Save writes the "Type"
 * and "Filename" strings back, and Execute returns kActionDone, kActionFailed or kActionReboot
 * with one line of text. CActionList::ExecuteAll runs the actions in order and stops at the first
 * failure. Register actions load a library and call an export; delete actions remove files or
 * whole folders, scheduling busy ones for removal after reboot; execute actions start a program
 * and poll until it ends or the update is stopped.
 */
#include "plyxupdater/UpdateActions.h"

#include <dlfcn.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/Process.h"
#include "plyxupdater/RegistryKey.h"
#include "plyxupdater/UpdateProcess.h"
#include "plyxupdater/UpdaterMessages.h"
#include "plyxupdater/XmlPreprocessor.h"

namespace plyx {

namespace fs = std::filesystem;

namespace {

// Printed with %X by CInstallAssemblyAction::Execute, so its failure text ends in "0x80004005".
constexpr std::uint32_t kEFail = 0x80004005;

// Writes the values in list order and stops at the first failed write; values written before it
// stay in the record. An empty list returns true.
bool SaveStrings(RegistryKey& record,
                 std::initializer_list<std::pair<const char*, const std::string*>> values) {
    for (const auto& [name, value] : values) {
        if (!record.SetStringValue(name, *value)) {
            return false;
        }
    }
    return true;
}

}  // namespace

// The error's number is 57358, while its text joins the texts of 57358 and 57361 with a line
// break.
void IAction::RecordEmptyAttribute(const std::string& code) const {
    m_engine->RecordError(UpdaterMessage(57358) + "\n" + UpdaterMessage(57361), 57358, code);
}

void IAction::RecordCorruptRecord(const std::string& code) const {
    m_engine->RecordError(UpdaterMessage(57369), 57369, code);
}

// --- register and unregister

bool CRegisterAction::LoadFromXml(const pugi::xml_node& element) {
    // The error code tells which kind failed: E099 for register, E117 for unregister.
    m_filename = getXmlAttribute(element, "filename");
    if (m_filename.empty()) {
        RecordEmptyAttribute(m_register ? "E099" : "E117");
        return false;
    }
    return true;
}

bool CRegisterAction::LoadFromRegistry(const RegistryKey& record) {
    m_filename = record.QueryStringValue("Filename");
    if (m_filename.empty()) {
        RecordCorruptRecord(m_register ? "E100" : "E118");
        return false;
    }
    return true;
}

// The "Type" string is what MakeAction reads back in CreateActionFromRegistry, so a saved register
// record reloads as CRegisterAction and an unregister record as CUnregisterAction.
bool CRegisterAction::Save(RegistryKey& record) {
    const std::string type = m_register ? "register" : "unregister";
    return SaveStrings(record, {{"Type", &type}, {"Filename", &m_filename}});
}

bool CRegisterAction::Resolve(const CComponent* component) {
    // Overwrites the stored name with its expansion, so a second call would expand the already
    // expanded name.
    m_filename = m_engine->ExpandMacros(m_filename, component);
    return true;
}

// Three failure paths set message and code: a file the engine does not allow (reported with EACCES
// as the reason), a library dlopen cannot load (reported with the dlerror text, or "?" when there
// is none), and a missing or failing export. RTLD_NOW makes an unresolvable symbol fail here
// rather than later inside the call.
int CRegisterAction::Execute(std::string& text) {
    const char* entryName = m_register ? "DllRegisterServer" : "DllUnregisterServer";
    std::string message;
    std::string code;
    if (!m_engine->IsAllowedFile(m_filename)) {
        message = UpdaterMessage(57395, {m_filename, std::to_string(EACCES)});
        code = m_register ? "E101" : "E119";
    } else if (void* library = ::dlopen(CUtil::toNativePath(m_filename).c_str(), RTLD_NOW | RTLD_LOCAL)) {
        using Entry = std::int32_t (*)();
        const auto entry = reinterpret_cast<Entry>(::dlsym(library, entryName));
        if (entry == nullptr) {
            message = UpdaterMessage(57396, {entryName, m_filename});
            code = m_register ? "E102" : "E120";
        } else if (entry() < 0) {
            message = UpdaterMessage(57397, {entryName, m_filename});
            code = m_register ? "E103" : "E121";
        }
        ::dlclose(library);
    } else {
        const char* reason = ::dlerror();
        message = UpdaterMessage(57395, {m_filename, reason != nullptr ? reason : "?"});
        code = m_register ? "E101" : "E119";
    }
    const std::string kind = m_register ? "Register" : "Unregister";
    if (code.empty()) {
        text = kind + " action for " + m_filename + " completed";
        return kActionDone;
    }
    // The number follows from the code. For example, "E120" (unregister, export missing) gives
    // 57396, and any code not listed gives 57397.
    const int number = code == "E101" || code == "E119"   ? 57395
                       : code == "E102" || code == "E120" ? 57396
                                                          : 57397;
    m_engine->RecordError(message, number, code);
    text = kind + " action for " + m_filename + " failed: " + message;
    // A failed unregister still returns kActionDone after recording its error, so ExecuteAll goes
    // on to the next action; only a failed register stops the list.
    return m_register ? kActionFailed : kActionDone;
}

// --- deletefile

bool CDeleteFileAction::LoadFromXml(const pugi::xml_node& element) {
    m_filename = getXmlAttribute(element, "filename");
    if (m_filename.empty()) {
        RecordEmptyAttribute("E115");
        return false;
    }
    return true;
}

bool CDeleteFileAction::LoadFromRegistry(const RegistryKey& record) {
    m_filename = record.QueryStringValue("Filename");
    if (m_filename.empty()) {
        RecordCorruptRecord("E116");
        return false;
    }
    return true;
}

bool CDeleteFileAction::Save(RegistryKey& record) {
    const std::string type = "deletefile";
    return SaveStrings(record, {{"Type", &type}, {"Filename", &m_filename}});
}

bool CDeleteFileAction::Resolve(const CComponent* component) {
    m_filename = m_engine->ExpandMacros(m_filename, component);
    return true;
}

int CDeleteFileAction::DeleteOneFile(const std::string& path) {
    const fs::path native = CUtil::toNativePath(path);
    if (::unlink(native.c_str()) == 0) {  // a link goes itself, never what it points at
        m_operationText = "File " + path + " deleted...";
        return kActionDone;
    }
    // errno is saved at once, before building any text can change it.
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) {
        m_operationText = "File " + path + " not found...";
        return kActionDone;
    }
    // Busy file: when the run is continued, it counts as done and the text is left as it was.
    // Otherwise a nonzero result from moveFileAfterReboot also ends as done with no reboot, and
    // zero schedules the file and asks for a reboot.
    if (error == EBUSY || error == ETXTBSY) {
        if (m_engine->Settings().continued) {
            return kActionDone;
        }
        if (CUtil::moveFileAfterReboot(m_engine->Pending(), native, {}, m_engine->LogSink()) != 0) {
            return kActionDone;
        }
        m_operationText = "File " + path + " will be deleted after reboot...";
        return kActionReboot;
    }
    // Any other errno ends as done with empty text, so a failed unlink never fails the action.
    m_operationText.clear();
    return kActionDone;
}

// The path stays in descriptor form with backslashes and is converted for each call. For example,
// "data\logs" becomes "data\logs\" and an entry "a.txt" becomes "data\logs\a.txt". A listing error
// ends the loop quietly. A reboot result from any child makes the whole folder's result a reboot.
int CDeleteFileAction::DeleteFolder(std::string path) {
    CUtil::appendSlash(path, '\\');
    const fs::path native = CUtil::toNativePath(path);
    int result = kActionDone;
    std::error_code error;
    for (fs::directory_iterator it(native, error), end; !error && it != end; it.increment(error)) {
        std::error_code entryError;
        const std::string entry = path + it->path().filename().string();
        // symlink_status means a link to a folder is unlinked as a file, not descended into. If
        // reading the status fails, the entry is handled as a file.
        const int r =
            fs::is_directory(it->symlink_status(entryError)) ? DeleteFolder(entry) : DeleteOneFile(entry);
        if (r == kActionFailed) {
            return r;
        }
        if (r == kActionReboot) {
            result = r;
        }
    }
    // rmdir fails while anything is left inside, such as files only scheduled for removal. In that
    // case the folder itself is scheduled too, or, when continued, the leftovers are ignored.
    if (::rmdir(native.c_str()) == 0) {
        return result;
    }
    if (m_engine->Settings().continued) {
        m_operationText = "Some errors are occured. They were ignored...";
        return kActionDone;
    }
    CUtil::moveFileAfterReboot(m_engine->Pending(), native, {}, m_engine->LogSink());
    m_operationText = "Folder " + path + " will be removed after reboot";
    return kActionReboot;
}

int CDeleteFileAction::Execute(std::string& text) {
    // A file the engine does not allow fails the action under E116, the same code as a corrupt
    // deletefile record.
    if (!m_engine->IsAllowedFile(m_filename)) {
        const std::string message = UpdaterMessage(57410, {m_filename});
        m_engine->RecordError(message, 57410, "E116");
        text = "Delete file action: " + message;
        return kActionFailed;
    }
    std::error_code error;
    // A status error makes folder false, so a missing path goes to DeleteOneFile, which reports it
    // as not found.
    const bool folder = fs::is_directory(fs::symlink_status(CUtil::toNativePath(m_filename), error));
    // Cleared here because the busy-and-continued path in DeleteOneFile leaves the text untouched;
    // that case then yields an empty line.
    m_operationText.clear();
    const int result = folder ? DeleteFolder(m_filename) : DeleteOneFile(m_filename);
    text = "Delete file action: " + m_operationText;
    return result;
}

// --- execute

bool CExecuteAction::LoadFromXml(const pugi::xml_node& element) {
    m_commandLine = getXmlAttribute(element, "filename");
    if (m_commandLine.empty()) {
        RecordEmptyAttribute("E112");
        return false;
    }
    return true;
}

bool CExecuteAction::LoadFromRegistry(const RegistryKey& record) {
    m_commandLine = record.QueryStringValue("Filename");
    if (m_commandLine.empty()) {
        RecordCorruptRecord("E113");
        return false;
    }
    return true;
}

bool CExecuteAction::Save(RegistryKey& record) {
    const std::string type = "execute";
    return SaveStrings(record, {{"Type", &type}, {"Filename", &m_commandLine}});
}

bool CExecuteAction::Resolve(const CComponent* component) {
    m_commandLine = m_engine->ExpandMacros(m_commandLine, component);
    return true;
}

int CExecuteAction::Execute(std::string& text) {
    // Only the program path is converted to native form; the other arguments pass as written.
    std::vector<std::string> argv = SplitCommandLine(m_commandLine);
    if (!argv.empty()) {
        argv[0] = CUtil::toNativePath(argv[0]).string();
    }
    try {
        // A blank command line throws, so it is recorded through the same E114 path as a program
        // that fails to start.
        if (argv.empty()) {
            throw std::invalid_argument("empty command line");
        }
        plat::Process process = plat::Process::Start(argv);
        text = "Execute action: " + m_commandLine;
        m_engine->SetDetailText(UpdaterMessage(57394));
        // Until the program ends or the update is stopped.
        while (!process.Wait(std::chrono::milliseconds(200)) && !m_engine->StopEvent().Lock(0)) {
        }
        m_engine->SetDetailText({});
        return kActionDone;
    } catch (const std::exception&) {
        const std::string message = UpdaterMessage(57393, {m_commandLine});
        m_engine->RecordError(message, 57393, "E114");
        text = "Execute action failed: " + message;
        return kActionFailed;
    }
}

// --- installAssembly

bool CInstallAssemblyAction::LoadFromXml(const pugi::xml_node& element) {
    m_filename = getXmlAttribute(element, "filename");
    if (m_filename.empty()) {
        RecordEmptyAttribute("E115");
        return false;
    }
    return true;
}

bool CInstallAssemblyAction::LoadFromRegistry(const RegistryKey& record) {
    // Unlike the other kinds, this one checks the record's type itself; a mismatch returns false
    // without recording an error.
    if (record.QueryStringValue("Type") != "installAssembly") {
        return false;
    }
    m_filename = record.QueryStringValue("Filename");
    if (m_filename.empty()) {
        RecordCorruptRecord("E116");
        return false;
    }
    return true;
}

bool CInstallAssemblyAction::Save(RegistryKey& record) {
    const std::string type = "installAssembly";
    return SaveStrings(record, {{"Type", &type}, {"Filename", &m_filename}});
}

bool CInstallAssemblyAction::Resolve(const CComponent* component) {
    m_filename = m_engine->ExpandMacros(m_filename, component);
    return true;
}

// Always fails. The text both describes the failure and serves as the recorded error message.
int CInstallAssemblyAction::Execute(std::string& text) {
    char code[16];
    std::snprintf(code, sizeof code, "%X", kEFail);
    text = "Failed to install assembly " + m_filename + ". Error: 0x" + code;
    m_engine->RecordError(text, 57451, "E117");
    return kActionFailed;
}

// --- rebuildiconcache

bool CRebuildIconCacheAction::Save(RegistryKey& record) {
    const std::string type = "rebuildiconcache";
    return SaveStrings(record, {{"Type", &type}});
}

int CRebuildIconCacheAction::Execute(std::string& text) {
    text = "Rebuilding Windows Icon Cache";
    return kActionDone;
}

// --- factories and the list

namespace {

// Names match exactly and are case-sensitive; an unknown name gives nullptr. "register" gets
// CRegisterAction with true, and "unregister" gets the subclass that passes false.
std::unique_ptr<IAction> MakeAction(CUpdateProcess* engine, const std::string& kind) {
    if (kind == "register") {
        return std::make_unique<CRegisterAction>(engine, true);
    }
    if (kind == "unregister") {
        return std::make_unique<CUnregisterAction>(engine);
    }
    if (kind == "addkey") {
        return std::make_unique<CAddKeyAction>(engine);
    }
    if (kind == "deletekey") {
        return std::make_unique<CDeleteKeyAction>(engine);
    }
    if (kind == "deletekeyvalue") {
        return std::make_unique<CDeleteValueAction>(engine);
    }
    if (kind == "deletefile") {
        return std::make_unique<CDeleteFileAction>(engine);
    }
    if (kind == "execute") {
        return std::make_unique<CExecuteAction>(engine);
    }
    if (kind == "installAssembly") {
        return std::make_unique<CInstallAssemblyAction>(engine);
    }
    if (kind == "rebuildiconcache") {
        return std::make_unique<CRebuildIconCacheAction>(engine);
    }
    if (kind == "resetoption") {
        return std::make_unique<CResetToDefaultOptionAction>(engine);
    }
    return nullptr;
}

}  // namespace

// Returns null both for an unknown element name and for a load failure, so callers cannot tell the
// two apart. A load failure has already recorded its error.
std::unique_ptr<IAction> CreateActionFromXml(CUpdateProcess* engine, const pugi::xml_node& element) {
    auto action = MakeAction(engine, element.name());
    if (action && !action->LoadFromXml(element)) {
        return nullptr;
    }
    return action;
}

std::unique_ptr<IAction> CreateActionFromRegistry(CUpdateProcess* engine, const RegistryKey& record) {
    auto action = MakeAction(engine, record.QueryStringValue("Type"));
    if (action && !action->LoadFromRegistry(record)) {
        return nullptr;
    }
    return action;
}

// Not loaded from anything and not yet resolved; the path is used as given until Resolve is
// called.
std::unique_ptr<IAction> CreateInstallAssemblyAction(CUpdateProcess* engine, const std::string& path) {
    return std::make_unique<CInstallAssemblyAction>(engine, path);
}

// Every action's text is logged, failures included. On failure the list is kept whole, including
// actions that already ran, so running it again repeats them. A single reboot result makes the
// final result a reboot.
int CActionList::ExecuteAll() {
    bool reboot = false;
    for (const auto& action : m_actions) {
        std::string text;
        const int result = action->Execute(text);
        m_engine->Log(kLogInfo, text);
        if (result == kActionFailed) {
            return kActionFailed;
        }
        if (result == kActionReboot) {
            reboot = true;
        }
    }
    m_actions.clear();
    return reboot ? kActionReboot : kActionDone;
}

// Splits the command line into arguments. For example, x\\"y z" has two backslashes before a
// quote; they become one backslash, and the quote opens a quoted part, so the result is the single
// argument x\y z.
std::vector<std::string> SplitCommandLine(const std::string& commandLine) {
    std::vector<std::string> args;
    std::string current;
    bool inArgument = false;
    bool quoted = false;
    for (std::size_t i = 0; i < commandLine.size();) {
        const char c = commandLine[i];
        if (c == '\\') {
            std::size_t count = 0;
            while (i < commandLine.size() && commandLine[i] == '\\') {
                ++count;
                ++i;
            }
            // Before a double quote, a run of backslashes is halved, and an odd count also yields
            // a literal quote, which is consumed. For example, d\"e gives d"e. Elsewhere,
            // backslashes are kept as they are.
            if (i < commandLine.size() && commandLine[i] == '"') {
                current.append(count / 2, '\\');
                if (count % 2 == 1) {
                    current += '"';
                    ++i;
                }
            } else {
                current.append(count, '\\');
            }
            inArgument = true;
        } else if (c == '"') {
            quoted = !quoted;
            inArgument = true;
            ++i;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inArgument) {
                args.push_back(current);
                current.clear();
                inArgument = false;
            }
            ++i;
        } else {
            current += c;
            inArgument = true;
            ++i;
        }
    }
    // An unclosed quote leaves the rest of the line, blanks included, in the last argument.
    if (inArgument) {
        args.push_back(current);
    }
    return args;
}

}  // namespace plyx
