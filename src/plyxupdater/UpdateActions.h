#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

namespace plyx {

class CComponent;
class CUpdateProcess;
class RegistryKey;

// Results of IAction::Execute.
enum ActionResult : int {
    kActionDone = 0,
    kActionFailed = 2,
    kActionReboot = 4,
};

// A post-install action. Load (or create), Resolve once with the owning
// component, then Save into a record or Execute.
class IAction {
public:
    explicit IAction(CUpdateProcess* engine) : m_engine(engine) {}
    virtual ~IAction() = default;

    // Writes the record; true when every value was written.
    virtual bool Save(RegistryKey& record) = 0;
    // Carries the action out; text gets one line on what happened.
    virtual int Execute(std::string& text) = 0;
    // Expands the engine's variables for the component; always true.
    virtual bool Resolve(const CComponent* component) = 0;

    virtual bool LoadFromXml(const pugi::xml_node& element) = 0;
    virtual bool LoadFromRegistry(const RegistryKey& record) = 0;

protected:
    // 57358, a line break and 57361 under the code.
    void RecordEmptyAttribute(const std::string& code) const;
    // 57369 under the code.
    void RecordCorruptRecord(const std::string& code) const;

    CUpdateProcess* m_engine;
};

// "register" and "unregister": a library's DllRegisterServer or
// DllUnregisterServer export, called in-process.
class CRegisterAction : public IAction {
public:
    CRegisterAction(CUpdateProcess* engine, bool registering) : IAction(engine), m_register(registering) {}
    bool Save(RegistryKey& record) override;
    int Execute(std::string& text) override;
    bool Resolve(const CComponent* component) override;
    bool LoadFromXml(const pugi::xml_node& element) override;
    bool LoadFromRegistry(const RegistryKey& record) override;

private:
    bool m_register;
    std::string m_filename;
};

class CUnregisterAction : public CRegisterAction {
public:
    explicit CUnregisterAction(CUpdateProcess* engine) : CRegisterAction(engine, false) {}
};

class CAddKeyAction : public IAction {
public:
    using IAction::IAction;
    bool Save(RegistryKey& record) override;
    int Execute(std::string& text) override;
    bool Resolve(const CComponent* component) override;
    bool LoadFromXml(const pugi::xml_node& element) override;
    bool LoadFromRegistry(const RegistryKey& record) override;

private:
    int WriteValue(const RegistryKey& key, std::string& message);

    std::string m_keyName;
    std::string m_valueName;
    std::string m_value;
    int m_valueType = 0;  // 1 string, 2 integer, 3 binary
};

class CDeleteKeyAction : public IAction {
public:
    using IAction::IAction;
    bool Save(RegistryKey& record) override;
    int Execute(std::string& text) override;
    bool Resolve(const CComponent* component) override;
    bool LoadFromXml(const pugi::xml_node& element) override;
    bool LoadFromRegistry(const RegistryKey& record) override;

private:
    std::string m_keyName;
};

class CDeleteValueAction : public IAction {
public:
    using IAction::IAction;
    bool Save(RegistryKey& record) override;
    int Execute(std::string& text) override;
    bool Resolve(const CComponent* component) override;
    bool LoadFromXml(const pugi::xml_node& element) override;
    bool LoadFromRegistry(const RegistryKey& record) override;

private:
    std::string m_keyName;
    std::string m_valueName;
};

class CDeleteFileAction : public IAction {
public:
    using IAction::IAction;
    bool Save(RegistryKey& record) override;
    int Execute(std::string& text) override;
    bool Resolve(const CComponent* component) override;
    bool LoadFromXml(const pugi::xml_node& element) override;
    bool LoadFromRegistry(const RegistryKey& record) override;

private:
    int DeleteOneFile(const std::string& path);
    int DeleteFolder(std::string path);

    std::string m_filename;
    std::string m_operationText;
};

class CExecuteAction : public IAction {
public:
    using IAction::IAction;
    bool Save(RegistryKey& record) override;
    int Execute(std::string& text) override;
    bool Resolve(const CComponent* component) override;
    bool LoadFromXml(const pugi::xml_node& element) override;
    bool LoadFromRegistry(const RegistryKey& record) override;

private:
    std::string m_commandLine;
};

// This system has no assembly cache: installing into it always fails.
class CInstallAssemblyAction : public IAction {
public:
    using IAction::IAction;
    CInstallAssemblyAction(CUpdateProcess* engine, std::string filename)
        : IAction(engine), m_filename(std::move(filename)) {}
    bool Save(RegistryKey& record) override;
    int Execute(std::string& text) override;
    bool Resolve(const CComponent* component) override;
    bool LoadFromXml(const pugi::xml_node& element) override;
    bool LoadFromRegistry(const RegistryKey& record) override;

private:
    std::string m_filename;
};

// The desktop rebuilds its icon cache itself: nothing to do.
class CRebuildIconCacheAction : public IAction {
public:
    using IAction::IAction;
    bool Save(RegistryKey& record) override;
    int Execute(std::string& text) override;
    bool Resolve(const CComponent*) override { return true; }
    bool LoadFromXml(const pugi::xml_node&) override { return true; }
    bool LoadFromRegistry(const RegistryKey&) override { return true; }
};

class CResetToDefaultOptionAction : public IAction {
public:
    using IAction::IAction;
    bool Save(RegistryKey& record) override;
    int Execute(std::string& text) override;
    bool Resolve(const CComponent* component) override;
    bool LoadFromXml(const pugi::xml_node& element) override;
    bool LoadFromRegistry(const RegistryKey& record) override;

private:
    void ResetNode(const std::string& nodePath, int depth);

    std::string m_rootKeyName;
    std::string m_valueName;
    std::string m_categoryName;
};

std::unique_ptr<IAction> CreateActionFromXml(CUpdateProcess* engine, const pugi::xml_node& element);
std::unique_ptr<IAction> CreateActionFromRegistry(CUpdateProcess* engine, const RegistryKey& record);
std::unique_ptr<IAction> CreateInstallAssemblyAction(CUpdateProcess* engine, const std::string& path);

class CActionList {
public:
    explicit CActionList(CUpdateProcess* engine) : m_engine(engine) {}

    void Add(std::unique_ptr<IAction> action) { m_actions.push_back(std::move(action)); }
    std::size_t GetCount() const { return m_actions.size(); }
    IAction* GetAt(std::size_t index) const { return m_actions[index].get(); }
    void RemoveAll() { m_actions.clear(); }
    // 0, 2 (the actions stay) or 4; after a full run the list is empty.
    int ExecuteAll();

private:
    CUpdateProcess* m_engine;
    std::vector<std::unique_ptr<IAction>> m_actions;
};

// A command line split into arguments by the rules of the system the
// descriptors were written for: blanks separate, double quotes group, and
// backslashes escape only a double quote.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

// The integer of an addkey value: decimal, "0x" hexadecimal or "0" octal,
// read up to the first character that does not fit.
std::int32_t ReadAutoBaseInteger(const std::string& text);

}  // namespace plyx
