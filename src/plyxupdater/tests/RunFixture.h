/*
 * Drives whole update runs of a CUpdateProcess against an HTTPS update server on loopback. The
 * registry, install folders, pending-moves journal and error dump all live under the test
 * environment's root. A test first serves a descriptor with ServeSystem or ServeVersion, which
 * also keep the component markup. It then calls RegisterSystem to install from a local script
 * built from that markup, and later Run calls update against whatever version is served. Each Run
 * builds a new engine from a copy of m_settings, and the helpers read back the files, registry
 * values and per-file entries of the Update key.
 */
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/MemorySecretStore.h"
#include "platform/Registry.h"
#include "platform/Sha256.h"
#include "plyxupdater/Crc32.h"
#include "plyxupdater/RegistryKey.h"
#include "plyxupdater/UpdateProcess.h"
#include "testing/Eventually.h"
#include "testing/TestEnvironment.h"
#include "testing/UpdateServerStandIn.h"

namespace plyx {

// Whole update runs against the update-server stand-in on loopback, into
// install folders and a registry of a temporary folder.
class RunFixture : public ::testing::Test {
protected:
    static constexpr const char* kSystemKey = "HKCU Software\\Stelmar\\ZNRD2";
    static constexpr const char* kUpdateKey = "HKCU Software\\Stelmar\\ZNRD2\\Update";
    static constexpr const char* kComponentKey = "HKCU Software\\Stelmar\\ZNRD2\\Components\\System";

    RunFixture() {
        // Blanks the proxy variables so they cannot send requests anywhere but the loopback
        // server.
        for (const char* name : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
            m_environment.Set(name, "");
        }
        // Serves one connection, Demo, marked active, which connectionName below selects.
        m_server.SetHostsPage(testing_support::UpdateServerStandIn::HostsDocument({{"Demo", "active", ""}}));
        m_settings.systemName = "Runtime";
        m_settings.downloadHost = m_server.HostAndPort();
        m_settings.hostsUrl = m_server.HostsUrl();
        m_settings.connectionName = "Demo";
        m_settings.folders = {Root() / "desktop", Root() / "menu", Root() / "sys", Root() / "opt"};
        m_settings.pendingMovesJournal = Root() / "state" / "pending-moves";
        m_settings.errorDump = Root() / "errdump.log";
        // Adds the server's certificate as trusted, so HTTPS to it can verify.
        m_settings.connection.transfer.extraTrustedCaPem = m_server.CertificatePem();
        m_settings.secrets = &m_secrets;
        // A restart continues the run with /continue and the key it is handed.
        m_settings.restartArguments = [](const std::string& key) {
            return std::vector<std::string>{"plyxupdater", "/continue", key};
        };
    }

    std::filesystem::path Root() const { return m_environment.Root(); }
    std::filesystem::path Installed(const std::string& name) const {
        return Root() / "opt" / "Runtime" / name;
    }

    static std::string Content(const std::string& name, const std::string& version) {
        return "the library " + name + " of " + version + "\n";
    }

    // A file element whose size, CRC-32 and SHA-256 match `content`, served with it.
    std::string ServedFile(const std::string& name, const std::string& version, const std::string& content,
                           testing_support::UpdateServerStandIn::Ranges ranges =
                               testing_support::UpdateServerStandIn::Ranges::Honour) {
        m_server.SetFile("runtime/" + name, content, ranges);
        char crc[16];
        // Formats eight uppercase hex digits with leading zeros; for example, a CRC of 0x1A2B
        // gives 00001A2B. The 16-byte buffer holds them and the terminator.
        std::snprintf(crc, sizeof crc, "%08X", CRC32::update(content.data(), content.size(), 0));
        return "<file name=\"" + name + "\" folder=\"%COMPDIR%\" version=\"" + version + "\" size=\"" +
               std::to_string(content.size()) + "\" crc=\"" + crc + "\" sha256=\"" +
               plat::Sha256Hex(content) + "\" servername=\"" + name + "\"/>";
    }

    // The system "Runtime" with one component "System" of these files and actions.
    void ServeSystem(const std::string& version, const std::string& files, const std::string& actions = {}) {
        // The component installs into %PFDIR%\Runtime and keeps its key below %SYSKEY%. Its
        // actions sit under a version element equal to the component version. The markup is kept
        // for RegisterSystem.
        m_components = "<component name=\"System\" version=\"" + version +
                       "\" key=\"%SYSKEY%\\Components\\System\" serverfolder=\"runtime\" "
                       "installfolder=\"%PFDIR%\\Runtime\"><files>" +
                       files + "</files><actions><version version=\"" + version + "\">" + actions +
                       "</version></actions></component>";
        m_server.SetDescriptorWithInclude("SLM/UpdaterDescriptor.xml", SystemAttributes(), m_components);
    }

    static std::string SystemAttributes() {
        return "name=\"Runtime\" key=\"" + std::string(kSystemKey) + "\"";
    }

    // Registers the system of the served descriptor from a local copy, as
    // its installer does; its files come with the first update.
    void RegisterSystem() {
        const std::filesystem::path script = Root() / "install.xml";
        std::ofstream(script) << "<?xml version=\"1.0\"?>\n<system " << SystemAttributes() << ">"
                              << m_components << "</system>\n";
        // The settings are copied before installScript is set and restored afterwards, so later
        // runs go without the install script.
        UpdateSettings settings = m_settings;
        m_settings.installScript = script.string();
        ASSERT_EQ(Run(), kResultDone) << m_engine->ErrorText() << LogText();
        m_settings = settings;
    }

    // The usual two files of a version.
    void ServeVersion(const std::string& version) {
        // charts.dll keeps one version while runtime.dll follows the served one, so between
        // versions only runtime.dll changes content.
        ServeSystem(version, ServedFile("runtime.dll", version, Content("runtime.dll", version)) +
                                 ServedFile("charts.dll", "1.4.081109", Content("charts.dll", "1.4.081109")));
    }

    CUpdateProcess& NewEngine(bool continued = false) {
        // The old engine is destroyed before the new one is built.
        m_engine.reset();
        UpdateSettings settings = m_settings;
        settings.continued = continued;
        // A continued run carries kSystemKey as its continue key; otherwise the key is empty.
        settings.continueKey = continued ? kSystemKey : "";
        m_engine = std::make_unique<CUpdateProcess>(m_registry, settings);
        m_engine->SetLogSink([this](int, const std::string& text) {
            // The lock keeps appends from the running engine apart from LogText reading the log.
            std::lock_guard lock(m_logLock);
            m_log.push_back(text);
        });
        return *m_engine;
    }

    int Run(bool continued = false) {
        CUpdateProcess& engine = NewEngine(continued);
        EXPECT_TRUE(engine.Start());
        // Wait returns the run's result code, such as kResultDone.
        return engine.Wait();
    }

    // The run's log, for failure messages.
    std::string LogText() {
        std::lock_guard lock(m_logLock);
        std::string text;
        for (const std::string& line : m_log) {
            text += line + "\n";
        }
        return text;
    }

    std::string Read(const std::filesystem::path& file) const {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::string Value(const std::string& keyPath, const std::string& name) const {
        RegistryKey key(m_registry);
        return key.OpenKeyByPath(keyPath) ? key.QueryStringValue(name, "<none>") : "<no key>";
    }

    std::uint32_t Number(const std::string& keyPath, const std::string& name) const {
        RegistryKey key(m_registry);
        // 999 marks a missing value and 998 a missing key, so a failed check tells the two apart.
        return key.OpenKeyByPath(keyPath) ? key.QueryDWORDValue(name, 999) : 998;
    }

    bool KeyExists(const std::string& keyPath) const {
        return RegistryKey(m_registry).OpenKeyByPath(keyPath);
    }

    // The file entry of the Update key whose LocalPath ends with `name`.
    std::string EntryOf(const std::string& name) const {
        const std::string files = std::string(kUpdateKey) + "\\System\\Files";
        RegistryKey key(m_registry);
        if (!key.OpenKeyByPath(files)) {
            return {};
        }
        std::string entry;
        // Subkeys are checked in enumeration order, and the first whose LocalPath ends with name
        // wins. It is an empty string when none does or the Files key is missing.
        for (std::uint32_t i = 0; key.EnumSubKey(i, entry) == kRegSuccess; ++i) {
            const std::string local = Value(files + "\\" + entry, "LocalPath");
            if (local.size() >= name.size() &&
                local.compare(local.size() - name.size(), name.size(), name) == 0) {
                return files + "\\" + entry;
            }
        }
        return {};
    }

    int Count(const std::vector<std::string>& paths, const std::string& path) const {
        return static_cast<int>(std::count(paths.begin(), paths.end(), path));
    }

    testing_support::TestEnvironment m_environment;
    plat::Registry m_registry;
    testing_support::UpdateServerStandIn m_server;
    plat::MemorySecretStore m_secrets;
    UpdateSettings m_settings;
    std::mutex m_logLock;
    std::vector<std::string> m_log;
    std::string m_components;
    std::unique_ptr<CUpdateProcess> m_engine;  // first to go: its run logs into the above
};

}  // namespace plyx
