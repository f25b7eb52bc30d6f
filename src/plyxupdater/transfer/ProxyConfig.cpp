/*
 * Turns the machine's proxy settings into the proxy that each connection attempt uses.
 * FromRegistry builds a CProxyConfig and picks its mode. For a script, RunScript fetches the
 * script once, evaluates it on a bounded worker thread and keeps its semicolon-separated answer.
 * CountCandidates, GetEntry, IsDirect and GetProxy then read candidates by index, with any named
 * proxy counted as the last one. CHttpSessionHandle works on its own copy: OpenWithAgent runs the
 * script, Open turns the candidate at the current index into a plat::HttpProxy, and NextProxy
 * moves that index forward.
 */
#include "plyxupdater/transfer/ProxyConfig.h"

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/Registry.h"
#include "platform/SecretStore.h"
#include "plyxupdater/transfer/UpdateLog.h"

namespace plyxupdater {
namespace {

// The registry texts and a candidate entry are read into buffers of this size.
constexpr std::size_t kTextBuffer = 260;

// A missing value and a text of kTextBuffer (260) characters or more both come back as nullopt, so
// an overlong value counts as unset.
std::optional<std::string> ReadText(const plat::Registry& registry, const char* name) {
    std::optional<std::string> text =
        registry.QueryString(plat::RegistryRoot::LocalMachine, CProxyConfig::kRegistryKey, name);
    if (!text || text->size() >= kTextBuffer) {
        return std::nullopt;
    }
    return text;
}

// The host of an address, or the whole text when it has no "scheme://host".
std::string HostOf(const std::string& url) {
    const std::size_t scheme = url.find("://");
    if (scheme == std::string::npos) {
        return url;
    }
    std::string host = url.substr(scheme + 3);
    host = host.substr(0, host.find_first_of("/?#"));
    const std::size_t at = host.rfind('@');
    if (at != std::string::npos) {
        host.erase(0, at + 1);
    }
    if (!host.empty() && host.front() == '[') {
        return host.substr(1, host.find(']') - 1);
    }
    return host.substr(0, host.find(':'));
}

}  // namespace

// m_script and m_count keep their defaults, so a copy counts no candidates until RunScript runs on
// it, although m_candidates is copied.
CProxyConfig::CProxyConfig(const CProxyConfig& other)
    : m_environment(other.m_environment),
      m_mode(other.m_mode),
      m_namedProxy(other.m_namedProxy),
      m_user(other.m_user),
      m_password(other.m_password),
      m_scriptUrl(other.m_scriptUrl),
      m_candidates(other.m_candidates) {}

std::unique_ptr<CProxyConfig> CProxyConfig::FromRegistry(const plat::Registry& registry,
                                                         ProxyEnvironment environment) {
    // Made before any read so that a missing key still yields the system mode, which is the
    // default m_mode, with the environment kept.
    auto config = std::make_unique<CProxyConfig>(std::move(environment));
    try {
        if (!registry.KeyExists(plat::RegistryRoot::LocalMachine, kRegistryKey)) {
            return config;
        }
        const bool autoDetect =
            registry.QueryDword(plat::RegistryRoot::LocalMachine, kRegistryKey, "ProxyAutoDetect") == 1u;
        const std::optional<std::string> address = ReadText(registry, "ProxyAddress");
        const std::optional<std::uint32_t> port =
            registry.QueryDword(plat::RegistryRoot::LocalMachine, kRegistryKey, "ProxyPort");
        if (address && !address->empty() && port && *port > 0) {
            config->m_namedProxy = *address + ":" + std::to_string(*port);
        }
        std::optional<std::string> scriptUrl;
        if (autoDetect && config->m_environment.detectScriptUrl) {
            scriptUrl = config->m_environment.detectScriptUrl();
        }
        // A detected address wins. "ProxyPACURL" is read only when detection is off, unavailable
        // or finds nothing.
        if (!scriptUrl || scriptUrl->empty()) {
            scriptUrl = ReadText(registry, "ProxyPACURL");
        }
        // A script address gives kScript even when a named proxy is set, and that proxy then
        // becomes the last candidate. With neither, the mode is kSystem, so kDirect is never
        // chosen here.
        if (scriptUrl && !scriptUrl->empty()) {
            config->m_scriptUrl = *scriptUrl;
            config->m_mode = kScript;
        } else {
            config->m_mode = config->m_namedProxy.empty() ? kSystem : kNamedProxy;
        }
        config->m_user = ReadText(registry, "ProxyUser").value_or("");
        if (config->m_environment.secrets && !config->m_user.empty()) {
            config->m_password =
                config->m_environment.secrets->Lookup(kRegistryKey, config->m_user).value_or("");
        }
    } catch (const plat::RegistryError& e) {
        WriteLog(std::string("Proxy settings cannot be read: ") + e.what(), kLogWarn);
        // Any registry error discards what was read so far, leaving only the environment and the
        // system mode.
        return std::make_unique<CProxyConfig>(config->m_environment);
    }
    return config;
}

void CProxyConfig::SetCredentials(std::string user, std::string password) {
    m_user = std::move(user);
    m_password = std::move(password);
}

std::optional<std::string> CProxyConfig::FetchScript() const {
    if (m_environment.fetchScript) {
        return m_environment.fetchScript(m_scriptUrl);
    }
    // Without an injected fetcher, the download is bounded by kMaxScriptBytes, by 30 seconds to
    // connect and 60 in all, and stops with the update's cancel flag.
    plat::HttpOptions options;
    options.maxBodyBytes = kMaxScriptBytes;
    options.cancel = m_environment.cancel;
    options.connectTimeout = std::chrono::seconds(30);
    options.totalTimeout = std::chrono::seconds(60);
    try {
        plat::HttpResult result = plat::HttpClient::Get(m_scriptUrl, options);
        if (result.Ok()) {
            return std::move(result.body);
        }
        WriteLog("Proxy script cannot be downloaded: " +
                     (result.error.empty() ? std::to_string(result.status) : result.error),
                 kLogWarn);
    } catch (const std::exception& e) {
        WriteLog(std::string("Proxy script cannot be downloaded: ") + e.what(), kLogWarn);
    }
    return std::nullopt;
}

// The evaluation runs on a thread of its own, bounded: a script that does not
// answer in time, or a cancelled update, gives no candidates.
std::optional<std::string> CProxyConfig::Evaluate(const std::string& script, const std::string& url,
                                                  const std::string& host) const {
    if (!m_environment.evaluator) {
        return std::nullopt;
    }
    // Held through a shared_ptr so that a worker still running after the deadline owns what it
    // writes to. The lambda copies script, url, host and the evaluator for the same reason.
    struct Shared {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        std::optional<std::string> answer;
        std::atomic<bool> stop{false};
    };
    auto shared = std::make_shared<Shared>();
    std::shared_ptr<ProxyScriptEvaluator> evaluator = m_environment.evaluator;
    std::thread worker([=] {
        std::optional<std::string> answer;
        try {
            answer = evaluator->FindProxy(script, url, host, shared->stop);
        } catch (const std::exception&) {
        }
        const std::lock_guard lock(shared->mutex);
        shared->answer = std::move(answer);
        shared->finished = true;
        shared->done.notify_all();
    });
    // Waits in 50 ms slices because the cancel flag is a plain atomic that never signals the
    // condition variable. Each slice re-checks the flag and the deadline.
    const auto deadline = std::chrono::steady_clock::now() + m_environment.evaluationLimit;
    std::unique_lock lock(shared->mutex);
    while (!shared->finished && std::chrono::steady_clock::now() < deadline &&
           !(m_environment.cancel && m_environment.cancel->load())) {
        shared->done.wait_for(lock, std::chrono::milliseconds(50));
    }
    if (!shared->finished) {
        WriteLog("Proxy script gave no answer in time", kLogWarn);
        // Asks the evaluator to give up. Whatever answer it writes later lands in state nobody
        // reads.
        shared->stop = true;
        lock.unlock();
        // A script engine may not stop inside a script that runs on: the
        // worker, which owns what it uses, is let go to end when it can.
        worker.detach();
        return std::nullopt;
    }
    lock.unlock();
    worker.join();
    return shared->answer;
}

bool CProxyConfig::RunScript(const std::string& url) {
    // Cleared first, so a failed evaluation leaves no candidates of an earlier url.
    m_candidates.reset();
    // Fetched once per object and reused for later urls. A failed fetch is tried again on the next
    // call.
    if (!m_script) {
        m_script = FetchScript();
    }
    const std::string host = HostOf(url);
    if (m_script) {
        m_candidates = Evaluate(*m_script, url, host);
    } else {
        m_candidates = "DIRECT";
    }
    CountCandidates();
    return true;
}

// Counts semicolons plus one, plus one for a named proxy. For "PROXY a:80; DIRECT" with a named
// proxy that is 1 + 1 + 1 = 3, and index 2 is the named proxy. Outside kScript the count is 0.
void CProxyConfig::CountCandidates() {
    if (m_mode != kScript) {
        m_count = 0;
        return;
    }
    const int named = m_namedProxy.empty() ? 0 : 1;
    if (!m_candidates || m_candidates->empty()) {
        m_count = named;
        return;
    }
    m_count = 1 + static_cast<int>(std::count(m_candidates->begin(), m_candidates->end(), ';')) + named;
}

// Skips `index` semicolons, then leading spaces and tabs, and takes the text up to the next ';'.
// For "PROXY a:80; DIRECT", index 1 gives "DIRECT" and index 2 gives an empty string. An entry of
// kTextBuffer characters or more gives nullopt.
std::optional<std::string> CProxyConfig::GetEntry(int index) const {
    if (!m_candidates || index < 0) {
        return std::nullopt;
    }
    std::size_t start = 0;
    for (int skipped = 0; skipped < index; ++skipped) {
        const std::size_t semicolon = m_candidates->find(';', start);
        if (semicolon == std::string::npos) {
            return std::string();
        }
        start = semicolon + 1;
    }
    while (start < m_candidates->size() &&
           ((*m_candidates)[start] == ' ' || (*m_candidates)[start] == '\t')) {
        ++start;
    }
    const std::size_t end = std::min(m_candidates->find(';', start), m_candidates->size());
    if (end - start >= kTextBuffer) {
        return std::nullopt;
    }
    return m_candidates->substr(start, end - start);
}

// With a named proxy set, the last index is that proxy. Otherwise an entry GetEntry cannot give
// counts as direct, as does "DIRECT" in any letter case. An empty entry does not.
bool CProxyConfig::IsDirect(int index) const {
    if (!m_namedProxy.empty() && index == m_count - 1) {
        return false;
    }
    const std::optional<std::string> entry = GetEntry(index);
    if (!entry) {
        return true;
    }
    return entry->size() == 6 && std::equal(entry->begin(), entry->end(), "DIRECT", [](char a, char b) {
               return std::toupper(static_cast<unsigned char>(a)) == b;
           });
}

bool CProxyConfig::GetProxy(int index, std::string& hostPort) const {
    if (m_mode != kScript) {
        return false;
    }
    if (!m_namedProxy.empty() && index == m_count - 1) {
        hostPort = m_namedProxy;
        return true;
    }
    const std::optional<std::string> entry = GetEntry(index);
    if (!entry || entry->size() <= 6) {
        return false;
    }
    // Drops the first six characters, the width of "PROXY ": "PROXY a:80" gives "a:80".
    hostPort = entry->substr(6);
    return true;
}

// Splits at the last ':' and trims trailing blanks from both parts. "proxy.example:8080 " gives
// port 8080. ":80", "a:0", "a:70000", "a:80x" and "a b:80" give nullopt, as does a blank after the
// colon, since from_chars accepts no leading blanks.
std::optional<plat::HttpProxy> ParseProxy(const std::string& hostPort) {
    const std::size_t colon = hostPort.rfind(':');
    if (colon == std::string::npos || colon == 0) {
        return std::nullopt;
    }
    std::string host = hostPort.substr(0, colon);
    while (!host.empty() && (host.back() == ' ' || host.back() == '\t')) {
        host.pop_back();
    }
    std::string_view portText(hostPort);
    portText.remove_prefix(colon + 1);
    while (!portText.empty() && (portText.back() == ' ' || portText.back() == '\t')) {
        portText.remove_suffix(1);
    }
    unsigned port = 0;
    const auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    if (error != std::errc() || end != portText.data() + portText.size() || port == 0 || port > 65535 ||
        host.empty() || host.find_first_of(" \t/@") != std::string::npos) {
        return std::nullopt;
    }
    plat::HttpProxy proxy;
    proxy.mode = plat::HttpProxy::Mode::Explicit;
    proxy.host = std::move(host);
    proxy.port = static_cast<std::uint16_t>(port);
    return proxy;
}

// A copy of its own, so the script's candidates and the index never change the caller's
// configuration.
CHttpSessionHandle::CHttpSessionHandle(const CProxyConfig* config)
    : m_config(config ? std::make_unique<CProxyConfig>(*config) : std::make_unique<CProxyConfig>()) {}

bool CHttpSessionHandle::OpenWithAgent(const std::string& agent, const std::string& url) {
    // With an empty url nothing is evaluated, and a fresh copy counts no candidates, so Open then
    // fails in script mode.
    if (m_config->GetMode() == CProxyConfig::kScript && !url.empty()) {
        m_config->RunScript(url);
    }
    m_agent = agent;
    return Open();
}

bool CHttpSessionHandle::Open() {
    // Cleared first, so a failed Open leaves the handle closed.
    m_proxy.reset();
    m_connected = false;
    plat::HttpProxy proxy;
    switch (m_config->GetMode()) {
        case CProxyConfig::kDirect:
            proxy.mode = plat::HttpProxy::Mode::None;
            break;
        case CProxyConfig::kNamedProxy: {
            std::optional<plat::HttpProxy> named = ParseProxy(m_config->NamedProxy());
            if (!named) {
                return false;
            }
            proxy = *named;
            break;
        }
        case CProxyConfig::kScript: {
            if (m_index >= m_config->GetCandidateCount()) {
                return false;
            }
            if (m_config->IsDirect(m_index)) {
                proxy.mode = plat::HttpProxy::Mode::None;
                break;
            }
            std::string text;
            std::optional<plat::HttpProxy> candidate;
            if (m_config->GetProxy(m_index, text)) {
                candidate = ParseProxy(text);
            }
            if (!candidate) {
                return false;
            }
            proxy = *candidate;
            break;
        }
        // kSystem and any other mode value use the desktop's settings.
        default:
            proxy.mode = plat::HttpProxy::Mode::System;
            break;
    }
    m_proxy = proxy;
    return true;
}

bool CHttpSessionHandle::SetServer(const std::string& server, std::uint16_t port, const std::string& user,
                                   const std::string& password) {
    if (!m_proxy) {
        return false;
    }
    m_server = server;
    m_port = port;
    m_user = user;
    m_password = password;
    return ConnectServer();
}

bool CHttpSessionHandle::ConnectServer() {
    // Sends nothing over the network: connected means only that a proxy is chosen and a server is
    // set.
    m_connected = m_proxy.has_value() && !m_server.empty();
    return m_connected;
}

bool CHttpSessionHandle::NextProxy() {
    if (m_config->GetMode() != CProxyConfig::kScript) {
        return false;
    }
    // Advances even past the end, so the index moves only forward.
    ++m_index;
    if (m_index >= m_config->GetCandidateCount()) {
        return false;
    }
    Close();
    return Open() && ConnectServer();
}

void CHttpSessionHandle::Close() {
    m_proxy.reset();
    m_connected = false;
}

plat::HttpProxy CHttpSessionHandle::Proxy() const {
    // A closed handle gives a default proxy. Credentials go only with an explicit proxy, not with
    // direct or system connections.
    plat::HttpProxy proxy = m_proxy.value_or(plat::HttpProxy{});
    if (proxy.mode == plat::HttpProxy::Mode::Explicit) {
        proxy.user = m_config->ProxyUser();
        proxy.password = m_config->ProxyPassword();
    }
    return proxy;
}

}  // namespace plyxupdater
