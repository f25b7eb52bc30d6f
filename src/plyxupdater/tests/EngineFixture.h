/*
 * Builds a CUpdateProcess over a registry kept in files under the fixture's temporary folder, with
 * settings that point its four folders and its pending-moves journal there too. Tests call
 * Engine() to get the lazily built engine, whose log lines collect in m_log. The Read, Write,
 * Value and KeyExists helpers then check the files and registry values the engine left.
 */
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "plyxupdater/RegistryKey.h"
#include "plyxupdater/UpdateProcess.h"
#include "testing/TempDir.h"

namespace plyx {

// An engine over a registry and folders of its own in a temporary folder.
class EngineFixture : public ::testing::Test {
protected:
    static constexpr const char* kSystemKey = "HKCU Software\\Stelmar\\ZNRD2";

    EngineFixture() {
        std::filesystem::create_directories(m_dir / "inst");
        m_settings.systemName = "NRD";
        m_settings.folders = {m_dir / "desktop", m_dir / "menu", m_dir / "sys", m_dir / "opt"};
        m_settings.pendingMovesJournal = m_dir / "state" / "pending-moves";
    }

    // The engine is built on the first call, so a test can change m_settings before that call.
    // After it, m_engine has to be reset for changed settings to take effect.
    CUpdateProcess& Engine() {
        if (!m_engine) {
            m_engine = std::make_unique<CUpdateProcess>(m_registry, m_settings);
            m_engine->SetLogSink([this](int, const std::string& text) { m_log.push_back(text); });
        }
        return *m_engine;
    }

    bool Load(const std::string& xml) {
        // The parse result is not checked. m_document is a member, so the parsed tree outlives
        // this call.
        m_document.load_string(xml.c_str());
        return Engine().LoadSystemDescriptor(m_document.document_element());
    }

    std::string Inst() const { return (m_dir / "inst").string(); }

    std::string Read(const std::filesystem::path& file) const {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    void Write(const std::filesystem::path& file, const std::string& bytes) const {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }

    std::string Value(const std::string& keyPath, const std::string& name) const {
        RegistryKey key(m_registry);
        return key.OpenKeyByPath(keyPath) ? key.QueryStringValue(name, "<none>") : "<no key>";
    }

    bool KeyExists(const std::string& keyPath) const {
        return RegistryKey(m_registry).OpenKeyByPath(keyPath);
    }

    testing_support::TempDir m_dir;
    // This needs m_dir to be declared first, since members are constructed in declaration order.
    plat::Registry m_registry{m_dir / "user", m_dir / "machine"};
    UpdateSettings m_settings;
    std::unique_ptr<CUpdateProcess> m_engine;
    pugi::xml_document m_document;
    std::vector<std::string> m_log;
};

}  // namespace plyx
