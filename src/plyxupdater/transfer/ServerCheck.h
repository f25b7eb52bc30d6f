#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "plyxupdater/transfer/HttpSession.h"
#include "plyxupdater/transfer/ProxyConfig.h"

namespace plat {
class Registry;
}

namespace plyxupdater {

// The updater's message ids the server check and the connection use.
inline constexpr int kMsgConnecting = 57350;       // "Connecting to server..."
inline constexpr int kMsgNoConnection = 57351;     // "Unable to establish connection with server."
inline constexpr int kMsgFileNotGot = 57353;       // the file could not be got: {0} path, {1} status
inline constexpr int kMsgDownloadFailed = 57354;   // the download failed: {0} path
inline constexpr int kMsgPreparing = 57432;        // "Preparing to update\n\n"
inline constexpr int kMsgDownloadingFile = 57441;  // "Downloading file {0}..."
inline constexpr int kMsgServerInactive = 57442;   // "Server is inactive. Try to login later."

// The agent text of every session.
inline constexpr const char* kAgent = "FX Relaypatcher";

// What the server check and the connection need of the update engine.
class TransferEngine {
public:
    virtual bool IsCancelled() const = 0;
    // The main status text, by message id; the window shows `step`.
    virtual void SetStatus(int messageId, int step) = 0;
    // The detail text, by message id with its arguments; sub range 0 to 0.
    virtual void SetDetail(int messageId, const std::vector<std::string>& arguments) = 0;
    virtual void SetSubRange(std::int32_t range) = 0;
    // Records an error under the engine lock: text, advice, code, dump.
    virtual void RecordError(int messageId, const std::vector<std::string>& arguments,
                             const std::string& code) = 0;
    // The error text of a closed server, without a code: the page's own
    // text, or message 57442 when the page gives none (`text` empty).
    virtual void SetServerText(const std::string& text) = 0;
    // Hears of every chunk of every request; its OnData answers false once
    // the update is cancelled.
    virtual IHttpCallback& RequestCallback() = 0;

protected:
    ~TransferEngine() = default;
};

// How sessions reach the network: the shared registry (stored proxy
// settings), what proxy scripts need, and the transfer settings.
struct ConnectionSettings {
    const plat::Registry* registry = nullptr;
    ProxyEnvironment proxyEnvironment;
    TransferSettings transfer;
};

// Proxy modes, tried in this order and never back: 0 the stored settings,
// 1 the desktop's settings, 2 direct.
std::unique_ptr<CHttpSession> SessionForProxyMode(int mode, const ConnectionSettings& settings);
void LogProxyMode(int mode);
// The session of the next mode; false when the mode was already direct.
bool NextProxyMode(std::unique_ptr<CHttpSession>& session, int& mode, const ConnectionSettings& settings);

// What the host-status page says of a connection.
struct HostsStatus {
    enum class Kind {
        Active,
        Inactive,
        NotParsed,
        BadRoot,
        HostMissing,
        StatusMissing
    } kind = Kind::NotParsed;
    std::string inactiveText;  // Inactive: the page's text, may be empty
    std::string detail;        // the parser's reason, or the bad root's name
};
// Reads a host-status page: the root "hosts" (any case), the "host" element
// whose name attribute equals the connection name, and its status.
HostsStatus ParseHostsDocument(std::string_view text, const std::string& connectionName);

// Asks the host-status page whether the trading servers are open: 0 go on
// (also when the page cannot be read or understood: that is only logged),
// 1 cancelled, 2 the server is closed (its text set as the error text).
int CheckServersMaintenance(TransferEngine& engine, const ConnectionSettings& settings,
                            const std::string& hostsUrl, const std::string& connectionName);

// One POST for a path, the body read as text. False when cancelled or
// failed (the error recorded, "E006" or "E007").
bool PostDownload(TransferEngine& engine, CHttpSession& session, int detailMessage,
                  const std::vector<std::string>& detailArguments, const std::string& path,
                  std::string& text);

// Connects the session to the download host ("name[:port]", https only):
// 0 connected, 1 cancelled, 2 "E001" recorded.
int Connect(TransferEngine& engine, CHttpSession& session, const std::string& downloadHost,
            const std::string& page);

// The descriptor path of the settings, or the default one.
std::string DescriptorPath(const std::string& configured);

}  // namespace plyxupdater
