/*
 * Holds one component of the update descriptor. LoadFromXml fills it from one or more component
 * elements, merging their attributes so that later elements must agree with the first, and
 * collects the file and version children. Validate checks the name, the version and each file and
 * version. NeedsUpdate decides participation from the settings' mode, the version stored under the
 * registry key m_key, and the forced flag. The installed version and path are read from that key,
 * so LoadFromXml must run first. CUpdateProcess supplies settings, macro expansion, logging and
 * error recording to every step.
 */
#include <string_view>

#include "platform/StrFormat.h"
#include "plyxupdater/DescriptorModel.h"
#include "plyxupdater/RegistryKey.h"
#include "plyxupdater/UpdateProcess.h"
#include "plyxupdater/UpdaterMessages.h"
#include "plyxupdater/Util.h"
#include "plyxupdater/XmlPreprocessor.h"

namespace plyx {

// Collects every element with this name below node, at any depth, in document order; node itself
// is not visited. pugixml's traverse is not const, hence the copy in start.
std::vector<pugi::xml_node> DescendantElements(const pugi::xml_node& node, const char* name) {
    std::vector<pugi::xml_node> found;
    struct Walker : pugi::xml_tree_walker {
        const char* name;
        std::vector<pugi::xml_node>* found;
        bool for_each(pugi::xml_node& n) override {
            if (n.type() == pugi::node_element && std::string_view(n.name()) == name) {
                found->push_back(n);
            }
            return true;
        }
    } walker;
    walker.name = name;
    walker.found = &found;
    pugi::xml_node start = node;
    start.traverse(walker);
    return found;
}

// Matches "true" case-insensitively only: "TRUE" is true, while "yes" or "1" are false.
bool XmlBool(const std::string& text) {
    return plat::EqualsIgnoringCase(text, "true");
}

CComponent::CComponent(CUpdateProcess* engine) : m_engine(engine) {
    Clear();
}

CComponent::~CComponent() = default;

// m_installRef and m_installFolder are left as they are.
void CComponent::Clear() {
    m_name.clear();
    m_key.clear();
    m_version.clear();
    m_serverFolder.clear();
    m_forced = false;
    m_needUpdate = false;
    m_files.clear();
    m_versions.clear();
}

// The first value wins. An empty field takes the value and an equal value passes; anything else
// records error 57433 with code and fails. Once the field is set, a later element that omits the
// attribute brings an empty value and so also conflicts.
bool CComponent::TakeAttribute(std::string& field, const std::string& value, const char* attribute,
                               const char* code) {
    if (field.empty()) {
        field = value;
        return true;
    }
    if (field == value) {
        return true;
    }
    m_engine->RecordError(UpdaterMessage(57433, {m_name, attribute}), 57433, code);
    return false;
}

bool CComponent::LoadFromXml(const pugi::xml_node& element) {
    // Only the first element names the component; name attributes on later elements are ignored.
    if (m_name.empty()) {
        m_name = getXmlAttribute(element, "name");
    }
    if (!TakeAttribute(m_version, getXmlAttribute(element, "version"), "version", "E200")) {
        return false;
    }
    // The key is macro-expanded before the comparison, so two spellings that expand alike agree.
    if (!TakeAttribute(m_key, m_engine->ExpandMacros(getXmlAttribute(element, "key"), nullptr), "key",
                       "E201")) {
        return false;
    }
    std::string serverFolder = getXmlAttribute(element, "serverfolder");
    // Passed through appendSlash before the comparison, so each element's folder is compared in
    // that form.
    CUtil::appendSlash(serverFolder, '/');
    if (!TakeAttribute(m_serverFolder, serverFolder, "serverfolder", "E202")) {
        return false;
    }
    const std::string forced = getXmlAttribute(element, "forced");
    // An absent attribute keeps the earlier value, while a later forced="false" turns it off
    // again.
    if (!forced.empty()) {
        m_forced = XmlBool(forced);
        if (m_forced) {
            m_engine->Log(kLogWarn, "The component " + m_name + " is marked as forced");
        }
    }
    const std::string installFolder = getXmlAttribute(element, "installfolder");
    if (!installFolder.empty()) {
        std::string name;
        std::string rest;
        // Result 1 splits a reference name from the rest. Result 2 keeps the whole text,
        // macro-expanded. Any other result keeps only rest, with no reference.
        switch (CUtil::splitInstallPath(installFolder, name, rest)) {
            case 1:
                m_installRef = name;
                m_installFolder = rest;
                break;
            case 2:
                m_installRef.clear();
                m_installFolder = m_engine->ExpandMacros(installFolder, nullptr);
                break;
            default:
                m_installRef.clear();
                m_installFolder = rest;
                break;
        }
    }
    // Duplicates are checked against all of m_files, including files from earlier elements. A file
    // element under nested files elements is found once per ancestor and so is reported as a
    // duplicate.
    for (const auto& files : DescendantElements(element, "files")) {
        for (const auto& fileElement : DescendantElements(files, "file")) {
            auto file = std::make_unique<CSystemFile>();
            file->LoadFromXml(fileElement);
            if (FindFile(file->GetName()) != nullptr) {
                m_engine->RecordError(UpdaterMessage(57434, {m_name, file->GetName()}), 57434, "E203");
                return false;
            }
            m_files.push_back(std::move(file));
        }
    }
    for (const auto& actions : DescendantElements(element, "actions")) {
        for (const auto& versionElement : DescendantElements(actions, "version")) {
            auto version = std::make_unique<CVersion>(m_engine);
            // A failing version aborts the load; parts already added stay in place.
            if (!version->LoadFromXml(versionElement)) {
                return false;
            }
            m_versions.push_back(std::move(version));
        }
    }
    // Only the component named like the configured system passes its key to the engine as the root
    // system key.
    if (m_name == m_engine->Settings().systemName && !m_key.empty()) {
        m_engine->SetRootSystemKey(m_key);
    }
    return true;
}

// Name and version must be non-empty once all elements are loaded. The check stops at the first
// file or version that fails.
bool CComponent::Validate() {
    if (m_name.empty() || m_version.empty()) {
        m_engine->RecordError(UpdaterMessage(57358) + "\n" + UpdaterMessage(57361), 57358, "E095");
        return false;
    }
    for (const auto& file : m_files) {
        if (!file->Validate(this)) {
            return false;
        }
    }
    for (const auto& version : m_versions) {
        if (!version->Resolve(this)) {
            return false;
        }
    }
    return true;
}

bool CComponent::NeedsUpdate() {
    const UpdateSettings& settings = m_engine->Settings();
    bool groupHit = false;
    if (settings.mode == kModeInstallGroup) {
        m_engine->Log(kLogInfo, "We are going to install a group " + settings.installGroup +
                                    ". Check files and actions for the group in this component");
        for (const auto& file : m_files) {
            // file->NeedsUpdate() comes first so that every file is asked, not only those before
            // the first hit. The version loop stops comparing once groupHit is true.
            groupHit = file->NeedsUpdate() || groupHit;
        }
        for (const auto& version : m_versions) {
            groupHit = groupHit || version->GetGroupId() == settings.installGroup;
        }
    } else if (settings.mode == kModeInstallComponent) {
        // In component mode only the named component is taken, whatever its installed version;
        // this branch returns before the registry is read.
        const bool result = m_name == settings.installComponent;
        m_engine->Log(kLogInfo, "We are going to install a component " + settings.installComponent +
                                    ". Need to update - " + (result ? "yes" : "no"));
        if (result) {
            m_needUpdate = true;
        }
        return result;
    }
    const std::string installed = GetInstalledVersion();
    // A component that is not installed is taken only when forced.
    if (installed.empty()) {
        m_engine->Log(kLogInfo, std::string("The component not installed. Need to update - ") +
                                    (m_forced ? "yes" : "no"));
        m_needUpdate = m_forced;
        return m_forced;
    }
    // Otherwise the component updates when forced, on a group hit, or when
    // compareVersions(installed, m_version) is negative.
    const bool result = m_forced || groupHit || CUtil::compareVersions(installed, m_version) < 0;
    m_engine->Log(kLogInfo, std::string("Need to update - ") + (result ? "yes" : "no") + " " +
                                (m_forced ? "(forced)" : ""));
    return result;
}

// Empty when the key cannot be opened or has no Version value; NeedsUpdate treats that as not
// installed.
std::string CComponent::GetInstalledVersion() const {
    RegistryKey key(m_engine->Registry());
    if (!key.OpenKeyByPath(m_key)) {
        return {};
    }
    return key.QueryStringValue("Version");
}

std::string CComponent::GetInstallPath() const {
    RegistryKey key(m_engine->Registry());
    if (key.OpenKeyByPath(m_key)) {
        std::string path = key.QueryStringValue("InstallPath");
        if (!path.empty()) {
            // One trailing separator is dropped: "C:\Apps\" becomes "C:\Apps", while a lone "/"
            // stays.
            if (path.back() == '\\' || (path.size() > 1 && path.back() == '/')) {
                path.pop_back();
            }
            return path;
        }
    }
    // Falls back to the command-line folder when this very component is being installed, and
    // otherwise to the descriptor's folder.
    const UpdateSettings& settings = m_engine->Settings();
    if (settings.mode == kModeInstallComponent && settings.installComponent == m_name) {
        return settings.componentFolder;
    }
    return m_installFolder;
}

// Unlike PrefixInstallPath, this also moves each file's folder.
void CComponent::SetInstallPath(const std::string& path) {
    m_installFolder = path;
    for (const auto& file : m_files) {
        file->SetFolder(path);
    }
}

void CComponent::PrefixInstallPath(const std::string& folder) {
    m_installFolder = folder + m_installFolder;
}

// A linear, case-sensitive search that returns the first match.
CSystemFile* CComponent::FindFile(const std::string& name) const {
    for (const auto& file : m_files) {
        if (file->GetName() == name) {
            return file.get();
        }
    }
    return nullptr;
}

}  // namespace plyx
