#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "plyxupdater/UpdateProcess.h"

namespace plat {
class FileLock;
class Registry;
class SecretStore;
}  // namespace plat

namespace plyx {

// What the program makes of its command line, the settings a resumed run
// keeps in its Update key, and the command lines it builds. No window: the
// program binds one to the engine it makes.
class CUpdaterApp {
public:
    CUpdaterApp(const plat::Registry& registry, plat::SecretStore* secrets);
    ~CUpdaterApp();
    CUpdaterApp(const CUpdaterApp&) = delete;
    CUpdaterApp& operator=(const CUpdaterApp&) = delete;

    // The language switch's value, read before every other switch; empty when none.
    static std::string FindLanguage(const std::vector<std::string>& arguments);
    // Applies the switches (the program's name not included); false when the
    // usage text must be shown instead of an update.
    bool ParseCommandLine(const std::vector<std::string>& arguments);
    // Takes one updater at a time: false when another one runs.
    bool TakeSingleInstance(const std::filesystem::path& lockFile);
    // The settings a resumed run kept: from the Update key, the password from
    // the secret store. Nothing when the key cannot be opened.
    void LoadStoredSettings();
    // After the stored settings: false when there is nothing to update from.
    bool HasSomethingToDo() const;

    std::string GetUpdateKeyPath() const;
    // <program> /continue <key> /updateKey <path>[ /lng <language>]
    std::vector<std::string> BuildRestartArguments(const std::string& continueKey) const;
    // The same as one line: "<program>" /continue "<key>" /updateKey "<path>"[ /lng "<language>"]
    std::string BuildRestartCommandLine(const std::string& continueKey) const;
    // The system's application with the terminal, user and password
    // arguments; false with the error text (E130, E131) recorded in `error`.
    bool BuildRunCommandLine(std::vector<std::string>& argv, std::filesystem::path& folder,
                             std::string& error) const;

    // The engine's settings, complete once the command line and the stored
    // settings are read; the program adds its own paths and bindings.
    UpdateSettings& Settings() { return m_settings; }
    const UpdateSettings& Settings() const { return m_settings; }
    bool IsInstall() const { return !m_settings.installScript.empty(); }

    static std::string UsageText();

private:
    const plat::Registry& m_registry;
    plat::SecretStore* m_secrets;
    UpdateSettings m_settings;
    std::unique_ptr<plat::FileLock> m_instance;
};

}  // namespace plyx
