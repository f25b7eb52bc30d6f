/*
 * Loads the system descriptor into the update process and performs a first install from it.
 * LoadSystemDescriptor clears the previous components and allowed keys and folders, then reads the
 * system name and keys and loads each component element. It runs init actions against the system
 * component, validates the components and joins relative install folders through
 * ResolveInstallFolders. InstallSystem parses and preprocesses the local install script and loads
 * it. For each component, it records files and version in the registry and runs version actions
 * and assembly installs, stopping at the first failure.
 */
#include <filesystem>
#include <set>

#include "platform/StrFormat.h"
#include "plyxupdater/DescriptorModel.h"
#include "plyxupdater/RegistryKey.h"
#include "plyxupdater/UpdateProcess.h"
#include "plyxupdater/UpdaterMessages.h"

namespace plyx {

namespace {

bool IsSystemName(const std::string& name) {
    return plat::EqualsIgnoringCase(name, "system");
}

}  // namespace

// Joins the install folders that are relative to other components, parents
// first, so chains resolve; a reference to no loaded component (or a loop)
// leaves no folder to install into and fails the load.
bool CUpdateProcess::ResolveInstallFolders() {
    // Components without an install reference are already absolute and seed the set.
    std::set<std::string> resolved;
    for (const auto& component : m_components) {
        if (component->GetInstallRef().empty()) {
            resolved.insert(component->GetName());
        }
    }
    bool progress = true;
    // Each pass resolves the components whose parent is resolved, until a pass changes nothing.
    // With A absolute, B relative to A and C relative to B, B and then C get their folders, in one
    // or two passes depending on map order.
    while (progress) {
        progress = false;
        for (const auto& [parentName, component] : m_componentMap) {
            if (parentName.empty() || resolved.count(component->GetName()) != 0 ||
                resolved.count(parentName) == 0) {
                continue;
            }
            const CComponent* parent = FindComponent(parentName);
            // The parent's resolved install path is passed to PrefixInstallPath, and the component
            // is validated only after that; an invalid one fails the load at once.
            component->PrefixInstallPath(parent->GetInstallPath());
            if (!component->Validate()) {
                return false;
            }
            resolved.insert(component->GetName());
            progress = true;
        }
    }
    // Whatever is still unresolved refers to no loaded component or sits in a loop, such as A
    // relative to B and B relative to A.
    for (const auto& [parentName, component] : m_componentMap) {
        if (resolved.count(component->GetName()) == 0) {
            RecordError(UpdaterMessage(57408, {component->GetName()}), 57408, "E127");
            return false;
        }
    }
    return true;
}

bool CUpdateProcess::LoadSystemDescriptor(const pugi::xml_node& root) {
    // The root element name is compared exactly, so "System" is rejected.
    if (std::string_view(root.name()) != "system") {
        RecordError(UpdaterMessage(57358), 57358, "E125");
        return false;
    }
    // All earlier state is dropped first, so a second load does not mix with the first.
    m_components.clear();
    m_componentMap.clear();
    m_systemComponent = nullptr;
    m_allowedFolders.clear();
    m_allowedKeys.clear();

    const std::string name = getXmlAttribute(root, "name");
    const std::string key = ExpandMacros(getXmlAttribute(root, "key"), nullptr);
    if (name.empty() || key.empty()) {
        RecordError(UpdaterMessage(57358), 57358, "E126");
        return false;
    }
    m_systemName = name;
    m_systemKey = key;
    AllowKey(m_systemKey);
    // An update key path set earlier is kept; only an empty one defaults to the system key's
    // Update subkey.
    if (m_updateKeyPath.empty()) {
        m_updateKeyPath = m_systemKey + "\\Update";
    }
    m_dynamicKey = ExpandMacros(getXmlAttribute(root, "dynamickey"), nullptr);
    if (m_dynamicKey.empty()) {
        m_dynamicKey = ExpandMacros("%SYSKEY%\\DynamicUpdates", nullptr);
    }
    m_groups = std::make_unique<CGroups>(this, m_dynamicKey);

    const std::string updatesInfo = getXmlAttribute(root, "updatesInfo");
    // Updates info is fetched only when both the attribute and a fetch callback are present.
    if (!updatesInfo.empty() && m_serverFetch) {
        SetDetailText(UpdaterMessage(57435, {updatesInfo}));
        m_serverFetch(updatesInfo, m_updatesInfo);
    }

    for (const auto& element : DescendantElements(root, "component")) {
        const std::string componentName = getXmlAttribute(element, "name");
        CComponent* component = nullptr;
        // A component element whose name matches one already loaded loads into that same object
        // instead of adding a second.
        for (const auto& known : m_components) {
            if (known->GetName() == componentName) {
                component = known.get();
            }
        }
        if (component == nullptr) {
            m_components.push_back(std::make_unique<CComponent>(this));
            component = m_components.back().get();
        }
        if (!component->LoadFromXml(element)) {
            // A failed load removes the component, even one loaded by an earlier element. It also
            // clears the system pointer if it pointed there, so the pointer cannot dangle.
            if (m_systemComponent == component) {
                m_systemComponent = nullptr;
            }
            for (auto it = m_components.begin(); it != m_components.end(); ++it) {
                if (it->get() == component) {
                    m_components.erase(it);
                    break;
                }
            }
            SetErrorCode("E127");
            return false;
        }
        if (IsSystemName(component->GetName())) {
            m_systemComponent = component;
        }
    }
    for (const auto& component : m_components) {
        AllowKey(component->GetKey());
        // Only absolute install folders are allowed here; relative ones are allowed after
        // ResolveInstallFolders has joined them.
        if (component->GetInstallRef().empty()) {
            AllowFolder(component->GetInstallPath());
        }
    }

    // Init actions need the system component to run against; without one they are skipped.
    if (m_systemComponent != nullptr) {
        const auto initActions = DescendantElements(root, "initactions");
        for (const auto& element : initActions) {
            CInitActions actions(m_systemComponent);
            if (!actions.LoadFromXml(element)) {
                SetErrorCode("E128");
                return false;
            }
            std::string text;
            if (actions.Run(text) != kActionDone) {
                SetErrorCode("E129");
                return false;
            }
        }
        if (!initActions.empty()) {
            m_groups->Load();
        }
    }

    // Relative components are validated in ResolveInstallFolders after their paths are joined.
    for (const auto& component : m_components) {
        if (component->GetInstallRef().empty() && !component->Validate()) {
            return false;
        }
    }
    for (const auto& component : m_components) {
        // The map is keyed by install reference, with an empty key for absolute components.
        m_componentMap.emplace(component->GetInstallRef(), component.get());
    }
    if (!ResolveInstallFolders()) {
        return false;
    }
    for (const auto& component : m_components) {
        AllowFolder(component->GetInstallPath());
    }
    return true;
}

int CUpdateProcess::InstallSystem() {
    Log(kLogInfo, "---------- Installing system ----------");
    SetStatusText(UpdaterMessage(57407));
    Notify(kMsgRefresh, 0, 0);
    m_localDescriptors = true;

    std::string text;
    // An unreadable script leaves empty text, which then fails the check below and is reported
    // with its position.
    if (!GetLocalDescriptor(m_settings.installScript, text)) {
        text.clear();
    }
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size());
    if (!parsed || !document.document_element()) {
        const TextPosition at = PositionInText(text, parsed.offset);
        // A parse that succeeds without a root element still gets a description, and the byte
        // offset is turned into a line and position.
        RecordError(UpdaterMessage(57357, {parsed ? "no root element" : parsed.description(),
                                           std::to_string(at.line), std::to_string(at.position)}),
                    57357, "E083");
        return kResultError;
    }
    try {
        CXMLPreprocessor preprocessor(*this, CXMLPreprocessor::kMaxDepth);
        preprocessor.PreprocessElement(m_settings.installScript, document.document_element());
    } catch (const CPreprocessorException& error) {
        ReportPreprocessorError(error);
        return kResultError;
    }
    if (!LoadSystemDescriptor(document.document_element())) {
        return kResultError;
    }

    bool reboot = false;
    for (const auto& [parentName, component] : m_componentMap) {
        const std::string installPath = component->GetInstallPath();
        if (installPath.empty()) {
            continue;
        }
        RegistryKey key(m_registry);
        if (!key.CreateKeyByPath(component->GetKey())) {
            RecordError(UpdaterMessage(57366, {component->GetKey()}), 57366, "E085");
            return kResultError;
        }
        RegistryKey files(m_registry);
        if (!files.CreateKey(key, "Files")) {
            RecordError(UpdaterMessage(57366, {component->GetKey() + "\\Files"}), 57366, "E086");
            return kResultError;
        }
        bool incomplete = false;
        CActionList assemblies(this);
        for (std::size_t i = 0; i < component->GetFileCount(); ++i) {
            const CSystemFile* file = component->GetFile(i);
            // Files of a group that m_groups does not contain are skipped entirely.
            if (!file->GetGroupId().empty() && !m_groups->Contains(file->GetGroupId())) {
                continue;
            }
            const std::string path = file->GetRelativePath();
            std::error_code error;
            // A missing file is logged and marks the component incomplete. Its Version is then
            // written as 00.00.000000, the invalid number the log line says forces an update.
            if (!std::filesystem::exists(std::filesystem::symlink_status(CUtil::toNativePath(path), error))) {
                Log(kLogWarn,
                    "ERROR: Cannot find file " + path +
                        ". In order to force update the invalid version number assigned for component " +
                        component->GetName());
                incomplete = true;
                continue;
            }
            files.SetStringValue(path, file->GetVersion());
            if (file->InstallToGAC()) {
                assemblies.Add(CreateInstallAssemblyAction(this, path));
            }
        }
        key.SetStringValue("Version", incomplete ? "00.00.000000" : component->GetVersion());

        for (std::size_t v = 0; v < component->GetVersionCount(); ++v) {
            const CVersion* version = component->GetVersionAt(v);
            if (!version->GetGroupId().empty() && !m_groups->Contains(version->GetGroupId())) {
                continue;
            }
            for (std::size_t a = 0; a < version->GetActionCount(); ++a) {
                std::string result;
                // Actions run in order, and the first failure returns at once, leaving the
                // registry writes and actions already done in place.
                const int outcome = version->GetAction(a)->Execute(result);
                Log(kLogInfo, result);
                if (outcome == kActionFailed) {
                    return kResultError;
                }
                reboot = reboot || outcome == kActionReboot;
            }
        }
        // Assembly installs collected from the files run after all version actions of the same
        // component.
        const int outcome = assemblies.ExecuteAll();
        if (outcome == kActionFailed) {
            return kResultError;
        }
        reboot = reboot || outcome == kActionReboot;
    }
    // A reboot request from any action or assembly install is shown once, at the end, if a notice
    // callback is set.
    if (reboot && m_notice) {
        m_notice(UpdaterMessage(57412));
    }
    return kResultDone;
}

}  // namespace plyx
