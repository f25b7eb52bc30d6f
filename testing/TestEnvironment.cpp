/*
 * Saves and overrides environment variables so that every user and machine folder lands in one
 * temporary folder, then creates those subfolders. Each saved variable is restored on destruction.
 */
#include "testing/TestEnvironment.h"

#include <stdlib.h>

namespace testing_support {

TestEnvironment::TestEnvironment() {
    Set("XDG_DATA_HOME", DataHome().string());
    Set("XDG_CONFIG_HOME", ConfigHome().string());
    Set("XDG_CACHE_HOME", CacheHome().string());
    Set("XDG_RUNTIME_DIR", (Root() / "run").string());
    Set("KOV_MACHINE_REGISTRY", MachineRegistry().string());
    Set("KOV_MACHINE_DATA", MachineData().string());
    Set("HOME", (Root() / "home").string());
    // The root already exists, since m_dir is constructed before this body runs.
    for (const char* sub : {"data", "config", "cache", "run", "machine", "machine-data", "home"}) {
        std::filesystem::create_directories(Root() / sub);
    }
}

TestEnvironment::~TestEnvironment() {
    for (const auto& [name, value] : m_saved) {
        if (value) {
            setenv(name.c_str(), value->c_str(), 1);
        } else {
            unsetenv(name.c_str());
        }
    }
}

void TestEnvironment::Set(const std::string& name, const std::string& value) {
    // Only the first Set of a name saves its prior value, so after several Sets the destructor
    // restores the value from before this object.
    if (!m_saved.contains(name)) {
        const char* old = getenv(name.c_str());
        m_saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    setenv(name.c_str(), value.c_str(), 1);
}

}  // namespace testing_support
