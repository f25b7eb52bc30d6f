/*
 * Implements loading, validation and update decisions for descriptor files, versions, init actions
 * and installed groups. A file reads its attributes as text. Validate then binds the file to its
 * component, expands and terminates its folder, and rejects bad names, versions, sizes, SHA-256
 * text or paths outside the component's install folder, recording an error through the engine.
 * NeedsUpdate compares the installed version recorded in the registry with the descriptor's
 * version, filtered by group and update mode. Init actions load the version elements below their
 * element and resolve them against the system component. Run then executes the actions of
 * qualifying versions in order and stops at the first action that does not finish.
 */
#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "plyxupdater/Ciphers.h"
#include "plyxupdater/DescriptorModel.h"
#include "plyxupdater/RegistryKey.h"
#include "plyxupdater/UpdateProcess.h"
#include "plyxupdater/UpdaterMessages.h"
#include "plyxupdater/Util.h"
#include "plyxupdater/XmlPreprocessor.h"

namespace plyx {

namespace {

// A folder text ends with a separator when it is not empty.
void EndFolder(std::string& folder) {
    // Both separator kinds are accepted, so "bin/" stays as it is, while "bin" becomes "bin\".
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') {
        folder += '\\';
    }
}

// Leading digits (an optional sign first); none read as 0.
std::int32_t LeadingInteger(const std::string& text) {
    // strtol stops at the first non-digit: "12kb" gives 12, "x" gives 0, and "-5" gives -5, which
    // Validate then rejects.
    return static_cast<std::int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

}  // namespace

// --- CSystemFile

bool CSystemFile::LoadFromXml(const pugi::xml_node& element) {
    m_name = getXmlAttribute(element, "name");
    m_folder = getXmlAttribute(element, "folder");
    m_version = getXmlAttribute(element, "version");
    m_archive = XmlBool(getXmlAttribute(element, "archive"));
    m_hasVersion = XmlBool(getXmlAttribute(element, "hasversion"));
    m_forced = XmlBool(getXmlAttribute(element, "forced"));
    m_groupId = getXmlAttribute(element, "groupid");
    m_size = LeadingInteger(getXmlAttribute(element, "size"));
    m_serverName = getXmlAttribute(element, "servername");
    m_crc = HexToInt(getXmlAttribute(element, "crc"));
    m_sha256 = getXmlAttribute(element, "sha256");
    // Lower-casing here means a digest given in capitals passes the lower-case hexadecimal check
    // in Validate.
    std::transform(m_sha256.begin(), m_sha256.end(), m_sha256.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    m_installToGAC = XmlBool(getXmlAttribute(element, "installToGAC"));
    return true;
}

bool CSystemFile::Validate(CComponent* component) {
    m_component = component;
    CUpdateProcess* engine = component->GetEngine();
    // Macros are expanded before the separator is added, so the expanded text decides whether a
    // separator is needed.
    m_folder = engine->ExpandMacros(m_folder, component);
    EndFolder(m_folder);
    if (m_name.empty() || m_version.empty()) {
        engine->RecordError(UpdaterMessage(57358) + "\n" + UpdaterMessage(57361), 57358, "E096");
        return false;
    }
    if (m_size < 0) {
        engine->RecordError(UpdaterMessage(57358) + "\n" + UpdaterMessage(57360, {m_name}), 57358, "E097");
        return false;
    }
    // A missing digest is allowed. A digest that is given must be exactly 64 lower-case
    // hexadecimal characters.
    if (!m_sha256.empty() &&
        (m_sha256.size() != 64 || m_sha256.find_first_not_of("0123456789abcdef") != std::string::npos)) {
        engine->RecordError(UpdaterMessage(57358) + "\n" + m_name + ": sha256", 57358, "E097");
        return false;
    }
    // The file must be one name inside its component's folder, wherever the
    // folder is known.
    const std::string installPath = component->GetInstallPath();
    if (!CUtil::isPlainName(m_name) ||
        (!installPath.empty() && !CUtil::isInsideFolder(GetRelativePath(), installPath))) {
        engine->RecordError(UpdaterMessage(57358) + "\n" + UpdaterMessage(57426, {GetRelativePath()}), 57358,
                            "E096");
        return false;
    }
    return true;
}

void CSystemFile::SetFolder(const std::string& path) {
    m_folder = path;
    EndFolder(m_folder);
}

std::string CSystemFile::GetInstalledVersion() const {
    if (m_component == nullptr) {
        return {};
    }
    RegistryKey key(m_component->GetEngine()->Registry());
    if (!key.OpenKeyByPath(m_component->GetKey() + "\\Files")) {
        return {};
    }
    return key.QueryStringValue(GetRelativePath());
}

bool CSystemFile::NeedsUpdate() {
    CUpdateProcess* engine = m_component->GetEngine();
    const UpdateSettings& settings = engine->Settings();
    // Forcing sticks: once the component is flagged for update, the file stays forced on later
    // calls too.
    m_forced = m_forced || m_component->GetNeedUpdate();
    bool inGroup = false;
    // In install-group mode only files of exactly that group qualify, so an ungrouped file
    // qualifies only when the install group is empty as well. In other modes, ungrouped files and
    // files of an installed group qualify.
    if (settings.mode == kModeInstallGroup) {
        inGroup = settings.installGroup == m_groupId;
    } else {
        inGroup = m_groupId.empty() || (engine->Groups() != nullptr && engine->Groups()->Contains(m_groupId));
    }
    RegistryKey files(engine->Registry());
    // Without a Files key the component counts as not properly installed, and only forced files in
    // a qualifying group are taken.
    if (!files.OpenKeyByPath(m_component->GetKey() + "\\Files")) {
        const bool result = m_forced && inGroup;
        engine->Log(kLogInfo, std::string("Component not properly installed. Need to update - ") +
                                  (result ? "yes" : "no"));
        return result;
    }
    const std::string installed = files.QueryStringValue(GetRelativePath());
    // An empty value counts as not installed, so the file is fetched whenever its group qualifies,
    // whatever its version.
    if (installed.empty()) {
        engine->Log(kLogInfo,
                    std::string("File not installed. Need to install - ") + (inGroup ? "yes" : "no"));
        return inGroup;
    }
    // A forced file is updated even outside its group. Other files are updated only when
    // compareVersions ranks the installed version below the descriptor's version.
    const bool result = m_forced || (inGroup && CUtil::compareVersions(installed, m_version) < 0);
    engine->Log(kLogInfo, "File: server=" + m_version + ", local=" + installed + ". Need to update - " +
                              (result ? "yes" : "no"));
    return result;
}

// --- CVersion

bool CVersion::LoadFromXml(const pugi::xml_node& element) {
    m_version = getXmlAttribute(element, "version");
    // A version without a version attribute records an error and ends the load of its caller.
    if (m_version.empty()) {
        m_engine->RecordError(UpdaterMessage(57358) + "\n" + UpdaterMessage(57361), 57358, "E098");
        return false;
    }
    m_groupId = getXmlAttribute(element, "groupid");
    for (const pugi::xml_node& child : element.children()) {
        // Text and comment nodes are skipped. Each element child becomes an action, and a child
        // for which CreateActionFromXml returns null is dropped silently.
        if (child.type() != pugi::node_element) {
            continue;
        }
        if (auto action = CreateActionFromXml(m_engine, child)) {
            m_actions.push_back(std::move(action));
        }
    }
    return true;
}

bool CVersion::Resolve(const CComponent* component) {
    for (const auto& action : m_actions) {
        // Stops at the first action that fails to resolve and leaves the later actions unresolved.
        if (!action->Resolve(component)) {
            return false;
        }
    }
    return true;
}

// --- CInitActions

bool CInitActions::LoadFromXml(const pugi::xml_node& element) {
    CUpdateProcess* engine = m_system->GetEngine();
    // Version elements are taken at any depth in document order. One that fails to load ends the
    // load, but the versions loaded before it are kept.
    for (const auto& versionElement : DescendantElements(element, "version")) {
        auto version = std::make_unique<CVersion>(engine);
        if (!version->LoadFromXml(versionElement)) {
            return false;
        }
        m_versions.push_back(std::move(version));
    }
    for (const auto& version : m_versions) {
        // Resolution starts only after every version has loaded, and its result does not change
        // the return value.
        version->Resolve(m_system);
    }
    return true;
}

int CInitActions::Run(std::string& text) {
    CUpdateProcess* engine = m_system->GetEngine();
    const UpdateSettings& settings = engine->Settings();
    // Read once before any action runs, so actions that change the recorded version do not change
    // which later versions are chosen.
    const std::string installed = m_system->GetInstalledVersion();
    for (const auto& version : m_versions) {
        // In install-group mode the version test is skipped, and every version of exactly that
        // group runs.
        if (settings.mode == kModeInstallGroup) {
            if (version->GetGroupId() != settings.installGroup) {
                continue;
            }
        } else {
            if (!version->GetGroupId().empty() &&
                (engine->Groups() == nullptr || !engine->Groups()->Contains(version->GetGroupId()))) {
                continue;
            }
            // Only versions strictly newer than the installed one run; an equal version is
            // skipped.
            if (CUtil::compareVersions(version->GetVersion(), installed) <= 0) {
                continue;
            }
        }
        for (std::size_t i = 0; i < version->GetActionCount(); ++i) {
            const int result = version->GetAction(i)->Execute(text);
            // Any other result ends the whole run at once and is returned unchanged; later actions
            // and versions do not run.
            if (result != kActionDone) {
                return result;
            }
        }
    }
    return kActionDone;
}

// --- CGroups

CGroups::CGroups(CUpdateProcess* engine, std::string keyPath)
    : m_engine(engine), m_keyPath(std::move(keyPath)) {
    Load();
}

void CGroups::Load() {
    RegistryKey key(m_engine->Registry());
    if (!key.OpenKeyByPath(m_keyPath)) {
        return;
    }
    m_names.clear();
    const std::string stored = key.QueryStringValue("InstalledGroups");
    std::size_t start = 0;
    // Splits on commas. "a,b," gives a and b with no trailing empty name, while "a,,b" keeps an
    // empty name between them.
    for (auto comma = stored.find(','); comma != std::string::npos; comma = stored.find(',', start)) {
        m_names.push_back(stored.substr(start, comma - start));
        start = comma + 1;
    }
    // Text after the last comma is kept as well, so "a,b" also gives a and b.
    if (start < stored.size()) {
        m_names.push_back(stored.substr(start));
    }
}

void CGroups::Save() const {
    RegistryKey key(m_engine->Registry());
    // A key that cannot be opened means nothing is written and the stored value stays as it was.
    if (!key.OpenKeyByPath(m_keyPath)) {
        return;
    }
    std::string joined;
    for (const auto& name : m_names) {
        joined += name + ",";
    }
    key.SetStringValue("InstalledGroups", joined);
}

bool CGroups::Contains(const std::string& name) const {
    for (const auto& group : m_names) {
        if (group == name) {
            return true;
        }
    }
    return false;
}

void CGroups::Add(const std::string& name) {
    if (!Contains(name)) {
        m_names.push_back(name);
    }
}

}  // namespace plyx
