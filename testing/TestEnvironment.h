#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "testing/TempDir.h"

namespace testing_support {

// Points every folder the system writes to (XDG data, config, cache and
// runtime folders, the machine-wide registry and data) into one temporary folder,
// and puts the old environment back on destruction.
class TestEnvironment {
public:
    TestEnvironment();
    ~TestEnvironment();
    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;

    const std::filesystem::path& Root() const { return m_dir.Path(); }
    std::filesystem::path DataHome() const { return Root() / "data"; }
    std::filesystem::path ConfigHome() const { return Root() / "config"; }
    std::filesystem::path CacheHome() const { return Root() / "cache"; }
    std::filesystem::path MachineRegistry() const { return Root() / "machine"; }
    std::filesystem::path MachineData() const { return Root() / "machine-data"; }

    // Sets a variable for the lifetime of this object.
    void Set(const std::string& name, const std::string& value);

private:
    TempDir m_dir;
    std::map<std::string, std::optional<std::string>> m_saved;
};

}  // namespace testing_support
