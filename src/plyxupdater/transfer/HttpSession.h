#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "plyxupdater/transfer/ProxyConfig.h"

namespace plyxupdater {

// What the engine hears of a transfer, on the thread that makes it.
class IHttpCallback {
public:
    // Bytes just received; false cancels the read.
    virtual bool OnData(std::int32_t bytes) {
        (void)bytes;
        return true;
    }

protected:
    ~IHttpCallback() = default;
};

// Settings every request of a session shares.
struct TransferSettings {
    // Certificates (PEM) trusted besides the system's: a private authority,
    // or the test's. Certificates are always checked.
    std::string extraTrustedCaPem;
    const std::atomic<bool>* cancel = nullptr;  // set from any thread to stop a transfer
    std::chrono::milliseconds connectTimeout{300'000};
    // A transfer in which no byte moves for this long fails.
    std::chrono::milliseconds idleTimeout{300'000};
    // The most a body read into memory may hold.
    std::uint64_t maxBodyBytes = 16 * 1024 * 1024;
};

class CHttpSession;

// One exchange with the server. The body is read while the request is sent:
// into memory (CHttpSession::Request) or into a file (CHttpSession::RequestFile),
// and the callback given with the request hears of every chunk.
class CHttpRequest {
public:
    virtual ~CHttpRequest() = default;

    // 200 when the server answered 200 (or 206 for a resumed file), -1 when
    // no request could be made or every proxy candidate failed, which
    // includes every other answer of the server, other successes too.
    std::int32_t GetStatus() const { return m_status; }
    // The server's own status code of the last attempt, 0 when none came: for logs.
    int HttpStatus() const { return m_httpStatus; }
    // The Content-Length header, -1 when none.
    std::int32_t GetContentLength() const { return m_contentLength; }
    // The body's bytes, or -1 (read error), -2 (cancelled); for a file the
    // bytes in the file, or -1, -2, -3 (the file cannot be opened or written).
    std::int32_t ReadAll() const { return m_size; }
    std::int32_t ReadToFile() const { return m_size; }
    std::int32_t GetSize() const { return m_size; }
    // The body after a successful read into memory; empty otherwise.
    const std::string& GetData() const { return m_data; }
    // The address of the last attempt, for logs.
    const std::string& Url() const { return m_url; }
    // Why the request failed, for logs.
    const std::string& Error() const { return m_error; }

private:
    friend class CHttpSession;

    std::int32_t m_status = -1;
    int m_httpStatus = 0;
    std::int32_t m_contentLength = -1;
    std::int32_t m_size = -1;
    std::string m_data;
    std::string m_url;
    std::string m_error;
};

// The updater's HTTPS client: one server, one proxy configuration. Every
// request is a POST whose address carries a cache-defeating id. Plain http
// servers are refused.
class CHttpSession {
public:
    static constexpr std::uint16_t kDefaultPort = 443;
    // Addresses longer than this are refused.
    static constexpr std::size_t kMaxUrlLength = 8192;

    CHttpSession() = default;
    explicit CHttpSession(TransferSettings settings) : m_settings(std::move(settings)) {}
    virtual ~CHttpSession() = default;
    CHttpSession(const CHttpSession&) = delete;
    CHttpSession& operator=(const CHttpSession&) = delete;

    // Makes the connection handle over a copy of the configuration (the
    // system settings when null).
    bool Init(const std::string& agent, const CProxyConfig* config);
    // Picks the first proxy candidate for the host and keeps host and port.
    bool Connect(const std::string& host, std::uint16_t port, const std::string& user,
                 const std::string& password);
    void SetPage(std::string page) { m_page = std::move(page); }
    const std::string& Page() const { return m_page; }
    void Disconnect() { m_handle.reset(); }
    bool IsConnected() const { return m_handle && m_handle->IsConnected(); }
    const CHttpSessionHandle* Handle() const { return m_handle.get(); }
    TransferSettings& Settings() { return m_settings; }

    // Sends and reads the body into memory. Null without a connection.
    std::unique_ptr<CHttpRequest> Request(const std::string& path, const std::string& verb,
                                          std::string_view body, IHttpCallback* callback = nullptr);
    // Sends and reads the body into `file`. With resume a partial download
    // left by an earlier call is continued; a server that ignores the offset
    // sends everything again, and the file starts again from byte 0. Without
    // resume nothing is left behind on failure. `checkResumed`, the caller's
    // check of the whole file against a digest it holds, lets more partial
    // files resume and fetches a resumed file that fails it once more
    // (plat::HttpOptions::checkResumed). Null without a connection.
    std::unique_ptr<CHttpRequest> RequestFile(
        const std::string& path, const std::string& verb, const std::filesystem::path& file, bool resume,
        IHttpCallback* callback = nullptr,
        std::function<bool(const std::filesystem::path&)> checkResumed = {});

    // "https://host[:port]/page?file=<path>&id=<id>", or ".../path?id=<id>"
    // without a page; the path percent-encoded. Empty when too long.
    std::string BuildUrl(const std::string& path, std::uint32_t id) const;

protected:
    virtual std::unique_ptr<CHttpRequest> CreateRequest() { return std::make_unique<CHttpRequest>(); }

private:
    template <typename Transfer>
    std::unique_ptr<CHttpRequest> Exchange(const std::string& path, const std::string& verb,
                                           std::string_view body, IHttpCallback* callback,
                                           Transfer&& transfer);

    TransferSettings m_settings;
    std::unique_ptr<CHttpSessionHandle> m_handle;
    std::string m_agent;
    std::string m_page;
};

// The "scheme://host[:port]" part of a download host, checked: https only
// (a text without a scheme is taken as https), a host name, a port 1-65535
// (443 when none). False for anything else, plain http included.
bool ParseHostUrl(const std::string& text, std::string& host, std::uint16_t& port);

// Percent-encodes what may not stand in a URL path or query as it is.
std::string EncodeUrlText(std::string_view text, bool query);

}  // namespace plyxupdater
