/*
 * Declares the in-memory model of an update descriptor. A component owns its files and its
 * versions, each version owns the actions it loaded, and the init actions hold versions of the
 * system component. Every class first loads from a pugixml element. Each file is then validated
 * against its owning component, which binds the file to the component's engine and expands its
 * folder. Versions resolve their actions against a component. Installed group names are read from
 * a registry key path, filter which files and versions apply, and are written back to the same
 * path.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "plyxupdater/UpdateActions.h"

namespace plyx {

class CComponent;
class CUpdateProcess;

// The elements named name at any depth below node, in document order.
std::vector<pugi::xml_node> DescendantElements(const pugi::xml_node& node, const char* name);
// "true" in any letter case.
bool XmlBool(const std::string& text);

// One file of a component.
class CSystemFile {
public:
    virtual ~CSystemFile() = default;

    // Reads every attribute as text and always returns true. The SHA-256 text is lower-cased here,
    // so Validate only has to accept lower-case hexadecimal digits.
    bool LoadFromXml(const pugi::xml_node& element);
    // Expands the folder for the component; E096 without name or version,
    // E097 for a negative size.
    bool Validate(CComponent* component);
    // Validate must have run first, because this dereferences the owning component without a null
    // check.
    bool NeedsUpdate();
    // Empty until Validate has set the component, and also empty when the component's Files key
    // cannot be opened.
    std::string GetInstalledVersion() const;
    // After Validate or SetFolder the folder already ends with a separator, so "bin\" and "a.dll"
    // join as "bin\a.dll".
    std::string GetRelativePath() const { return m_folder + m_name; }
    void SetFolder(const std::string& path);

    const std::string& GetName() const { return m_name; }
    const std::string& GetFolder() const { return m_folder; }
    const std::string& GetVersion() const { return m_version; }
    const std::string& GetServerName() const { return m_serverName; }
    std::int32_t GetSize() const { return m_size; }
    std::uint32_t GetCRC() const { return m_crc; }
    // The file's SHA-256 in lower-case hexadecimal; empty when the descriptor gives none.
    const std::string& GetSha256() const { return m_sha256; }
    bool IsArchive() const { return m_archive; }
    bool HasVersion() const { return m_hasVersion; }
    bool IsForced() const { return m_forced; }
    bool InstallToGAC() const { return m_installToGAC; }
    const std::string& GetGroupId() const { return m_groupId; }

private:
    // Set by Validate and null before it, which decides whether GetInstalledVersion can read
    // anything.
    CComponent* m_component = nullptr;
    std::string m_name;
    std::string m_folder;
    std::string m_version;
    bool m_archive = false;
    // Signed, so Validate can reject a negative size from the descriptor.
    std::int32_t m_size = 0;
    // Parsed from the hexadecimal text of the crc attribute.
    std::uint32_t m_crc = 0;
    std::string m_sha256;
    // Taken from the hasversion attribute; only "true" in any letter case sets it.
    bool m_hasVersion = false;
    bool m_forced = false;
    std::string m_groupId;
    bool m_installToGAC = false;
    std::string m_serverName;
};

// The actions of one component version.
class CVersion {
public:
    explicit CVersion(CUpdateProcess* engine) : m_engine(engine) {}
    virtual ~CVersion() = default;

    bool LoadFromXml(const pugi::xml_node& element);
    bool Resolve(const CComponent* component);

    const std::string& GetVersion() const { return m_version; }
    const std::string& GetGroupId() const { return m_groupId; }
    std::size_t GetActionCount() const { return m_actions.size(); }
    // No bounds check is made, so index must be below GetActionCount().
    IAction* GetAction(std::size_t index) const { return m_actions[index].get(); }

private:
    CUpdateProcess* m_engine;
    std::string m_version;
    std::vector<std::unique_ptr<IAction>> m_actions;
    std::string m_groupId;
};

class CComponent {
public:
    explicit CComponent(CUpdateProcess* engine);
    virtual ~CComponent();

    bool LoadFromXml(const pugi::xml_node& element);
    bool Validate();
    void Clear();
    bool NeedsUpdate();
    std::string GetInstalledVersion() const;
    std::string GetInstallPath() const;
    void SetInstallPath(const std::string& path);
    void PrefixInstallPath(const std::string& folder);
    CSystemFile* FindFile(const std::string& name) const;

    const std::string& GetName() const { return m_name; }
    const std::string& GetKey() const { return m_key; }
    const std::string& GetVersion() const { return m_version; }
    const std::string& GetServerFolder() const { return m_serverFolder; }
    const std::string& GetInstallFolder() const { return m_installFolder; }
    const std::string& GetInstallRef() const { return m_installRef; }
    bool IsForced() const { return m_forced; }
    std::size_t GetFileCount() const { return m_files.size(); }
    // No bounds check is made, so index must be below GetFileCount().
    CSystemFile* GetFile(std::size_t index) const { return m_files[index].get(); }
    std::size_t GetVersionCount() const { return m_versions.size(); }
    // No bounds check is made, so index must be below GetVersionCount().
    CVersion* GetVersionAt(std::size_t index) const { return m_versions[index].get(); }
    bool GetNeedUpdate() const { return m_needUpdate; }
    void SetNeedUpdate(bool needUpdate) { m_needUpdate = needUpdate; }
    CUpdateProcess* GetEngine() const { return m_engine; }

private:
    bool TakeAttribute(std::string& field, const std::string& value, const char* attribute, const char* code);

    CUpdateProcess* m_engine;
    std::string m_name;
    std::string m_key;
    std::string m_version;
    std::vector<std::unique_ptr<CSystemFile>> m_files;
    std::vector<std::unique_ptr<CVersion>> m_versions;
    std::string m_serverFolder;
    std::string m_installRef;
    std::string m_installFolder;
    bool m_forced = false;
    // When set, CSystemFile::NeedsUpdate treats every file of this component as forced.
    bool m_needUpdate = false;
};

// The init actions of the system component, loaded and run once.
class CInitActions {
public:
    explicit CInitActions(CComponent* systemComponent) : m_system(systemComponent) {}
    virtual ~CInitActions() = default;

    bool LoadFromXml(const pugi::xml_node& element);
    // Executes the chosen versions' actions in order. It returns the first result other than
    // kActionDone, or kActionDone when every action finished.
    int Run(std::string& text);

private:
    CComponent* m_system;
    // Kept in document order; Run walks them in that order.
    std::vector<std::unique_ptr<CVersion>> m_versions;
};

// The installed groups, kept as "a,b," in the value InstalledGroups.
class CGroups {
public:
    // The constructor loads the stored names at once, so Names is filled before any caller uses
    // the object.
    CGroups(CUpdateProcess* engine, std::string keyPath);
    virtual ~CGroups() = default;

    // A key that cannot be opened leaves the current list as it was.
    void Load();
    // Writes every name followed by a comma, the form that Load splits again.
    void Save() const;
    bool Contains(const std::string& name) const;
    // A name that is already present is not added a second time.
    void Add(const std::string& name);

    const std::vector<std::string>& Names() const { return m_names; }
    const std::string& KeyPath() const { return m_keyPath; }

private:
    CUpdateProcess* m_engine;
    std::vector<std::string> m_names;
    std::string m_keyPath;
};

}  // namespace plyx
