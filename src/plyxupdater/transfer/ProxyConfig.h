#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/HttpClient.h"

namespace plat {
class Registry;
class SecretStore;
}  // namespace plat

namespace plyxupdater {

// Evaluates a proxy script for an address; without an evaluator a script
// gives no candidates.
class ProxyScriptEvaluator {
public:
    virtual ~ProxyScriptEvaluator() = default;
    // The script's answer for url and host, of the form
    // "PROXY host:port; DIRECT", or nullopt when it gives none. Called on a
    // worker thread; should give up soon after `stop` is set.
    virtual std::optional<std::string> FindProxy(const std::string& script, const std::string& url,
                                                 const std::string& host, const std::atomic<bool>& stop) = 0;
};

// The system's evaluator of proxy scripts (PacScriptEvaluator), one for the
// process.
std::shared_ptr<ProxyScriptEvaluator> SystemProxyScriptEvaluator();

// What the proxy configuration reaches outside the process through.
struct ProxyEnvironment {
    // null: scripts give no candidates
    std::shared_ptr<ProxyScriptEvaluator> evaluator = SystemProxyScriptEvaluator();
    // Looks for a proxy script's address on the network; null: none found.
    std::function<std::optional<std::string>()> detectScriptUrl;
    // Fetches a proxy script; null: over HttpClient, at most kMaxScriptBytes.
    std::function<std::optional<std::string>(const std::string& url)> fetchScript;
    // A script that has not answered by then gives no candidates.
    std::chrono::milliseconds evaluationLimit{30'000};
    const std::atomic<bool>* cancel = nullptr;  // stops a fetch or an evaluation
    // Holds the proxy password; null: the proxy is used without one.
    plat::SecretStore* secrets = nullptr;
};

// How the updater reaches its servers: direct, through a named proxy, through
// the candidates of a proxy script, or with the desktop's settings.
class CProxyConfig {
public:
    enum Mode : std::int32_t { kDirect = 1, kNamedProxy = 2, kScript = 3, kSystem = 4 };
    static constexpr std::size_t kMaxScriptBytes = 1024 * 1024;
    static constexpr const char* kRegistryKey = "SOFTWARE\\Stelmar\\ProxyServer";

    // The system settings, nothing else.
    CProxyConfig() = default;
    explicit CProxyConfig(ProxyEnvironment environment) : m_environment(std::move(environment)) {}
    // Copies everything but the fetched script and the candidate count, so
    // each copy fetches the script again.
    CProxyConfig(const CProxyConfig& other);
    CProxyConfig& operator=(const CProxyConfig&) = delete;
    virtual ~CProxyConfig() = default;

    // From the machine key the updater shares with the main program; the
    // default configuration when the key cannot be read. Never null. The
    // password is the secret store's for the key's user (service
    // kRegistryKey): the key lies in a file every user may read, so its
    // "ProxyPwd" value is not taken.
    static std::unique_ptr<CProxyConfig> FromRegistry(const plat::Registry& registry,
                                                      ProxyEnvironment environment = {});

    // Any value other than 1 to 3 acts as the system settings.
    std::int32_t GetMode() const { return m_mode; }
    void SetMode(std::int32_t mode) { m_mode = mode; }
    int GetCandidateCount() const { return m_count; }

    // "host:port"; empty: none.
    void SetNamedProxy(std::string hostPort) { m_namedProxy = std::move(hostPort); }
    const std::string& NamedProxy() const { return m_namedProxy; }
    void SetScriptUrl(std::string url) { m_scriptUrl = std::move(url); }
    const std::string& ScriptUrl() const { return m_scriptUrl; }
    // Given to every connection of every mode. The password is never logged.
    void SetCredentials(std::string user, std::string password);
    const std::string& ProxyUser() const { return m_user; }
    const std::string& ProxyPassword() const { return m_password; }

    // Evaluates the script for the url and sets the candidates; true.
    bool RunScript(const std::string& url);
    const std::optional<std::string>& CandidateList() const { return m_candidates; }
    bool IsDirect(int index) const;
    // The host:port of a proxy candidate; false for none.
    bool GetProxy(int index, std::string& hostPort) const;

private:
    std::optional<std::string> FetchScript() const;
    std::optional<std::string> Evaluate(const std::string& script, const std::string& url,
                                        const std::string& host) const;
    void CountCandidates();
    std::optional<std::string> GetEntry(int index) const;

    ProxyEnvironment m_environment;
    std::int32_t m_mode = kSystem;
    std::string m_namedProxy;
    std::string m_user;
    std::string m_password;
    std::string m_scriptUrl;
    std::optional<std::string> m_script;  // the fetched script, kept for the copy's life
    std::optional<std::string> m_candidates;
    int m_count = 0;
};

// "host:port" as a proxy of the HTTP client; nullopt when it is not one.
std::optional<plat::HttpProxy> ParseProxy(const std::string& hostPort);

// A configuration turned into the proxy of each connection attempt: for a
// script, one candidate after another, only forward.
class CHttpSessionHandle {
public:
    // Copies the configuration; the system settings when null.
    explicit CHttpSessionHandle(const CProxyConfig* config);

    // For a script, evaluates it for `url` first; then opens.
    bool OpenWithAgent(const std::string& agent, const std::string& url);
    bool Open();
    bool SetServer(const std::string& server, std::uint16_t port, const std::string& user,
                   const std::string& password);
    bool ConnectServer();
    // The next script candidate; false when there is none.
    bool NextProxy();
    void Close();

    bool IsOpen() const { return m_proxy.has_value(); }
    bool IsConnected() const { return m_connected; }
    const std::string& Agent() const { return m_agent; }
    const std::string& Server() const { return m_server; }
    std::uint16_t Port() const { return m_port; }
    const std::string& User() const { return m_user; }
    const std::string& Password() const { return m_password; }
    // The proxy of the current attempt, with the configuration's credentials.
    plat::HttpProxy Proxy() const;
    const CProxyConfig& Config() const { return *m_config; }
    int CandidateIndex() const { return m_index; }

private:
    std::unique_ptr<CProxyConfig> m_config;
    int m_index = 0;
    std::optional<plat::HttpProxy> m_proxy;  // set while open
    bool m_connected = false;
    std::string m_agent;
    std::string m_server;
    std::uint16_t m_port = 0;
    std::string m_user;
    std::string m_password;
};

}  // namespace plyxupdater
