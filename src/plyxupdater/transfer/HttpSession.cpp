/*
 * Builds the session's HTTPS addresses and carries out each exchange with the server. Request and
 * RequestFile both go through the Exchange template, which is handed a transfer object whose call
 * operator, Size and LocalFailure decide whether the body goes into memory or into a file.
 * Exchange retries over the handle's proxy candidates until an answer, a cancel, a local file
 * failure or the last candidate ends it. A connected handle is needed; Connect makes one through
 * Init when Init was not called first.
 */
#include "plyxupdater/transfer/HttpSession.h"

#include <charconv>
#include <climits>
#include <ctime>

#include "plyxupdater/transfer/UpdateLog.h"

namespace plyxupdater {
namespace {

// Saturates rather than wraps, so a size reported as int32 never turns negative: 3,000,000,000
// gives 2147483647.
std::int32_t Clamp32(std::uint64_t value) {
    return value > static_cast<std::uint64_t>(INT32_MAX) ? INT32_MAX : static_cast<std::int32_t>(value);
}

// Only letters, digits, '-' and '.', so user info, brackets and underscores make a host invalid.
bool IsHostCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Hands the transfer's progress to the engine as the bytes of each chunk.
struct ProgressBridge {
    IHttpCallback* callback = nullptr;
    std::uint64_t reported = 0;

    // The transfer reports a running total; this turns it into the bytes added since the last
    // report. Totals 1000 then 2500 give OnData(1000) then OnData(1500), and a total that does not
    // grow is not passed on. Without a callback the transfer is never cancelled here.
    bool operator()(std::uint64_t done, std::uint64_t) {
        if (done <= reported) {
            return true;
        }
        const std::uint64_t bytes = done - reported;
        reported = done;
        return !callback || callback->OnData(Clamp32(bytes));
    }
};

}  // namespace

// Keeps unreserved characters and '/' and writes every other byte as uppercase %XX. In a path a
// backslash becomes '/', while in a query it is encoded: "dir\\a b" gives "dir/a%20b" as a path
// and "dir%5Ca%20b" as a query.
std::string EncodeUrlText(std::string_view text, bool query) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' || c == '~' ||
                           c == '/';
        if (plain) {
            encoded += c;
        } else if (c == '\\' && !query) {
            encoded += '/';
        } else {
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0x0F];
        }
    }
    return encoded;
}

bool ParseHostUrl(const std::string& text, std::string& host, std::uint16_t& port) {
    std::string_view rest(text);
    const std::size_t scheme = rest.find("://");
    if (scheme != std::string_view::npos) {
        std::string name(rest.substr(0, scheme));
        for (char& c : name) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        if (name != "https") {
            return false;
        }
        rest.remove_prefix(scheme + 3);
    }
    // Path, query and fragment are cut off, so only host and port remain.
    rest = rest.substr(0, rest.find_first_of("/?#"));
    std::string_view name = rest;
    // The port is written before the checks below, so it can change even when false is returned;
    // the host is set only on success.
    port = CHttpSession::kDefaultPort;
    const std::size_t colon = rest.find(':');
    if (colon != std::string_view::npos) {
        name = rest.substr(0, colon);
        const std::string_view portText = rest.substr(colon + 1);
        unsigned number = 0;
        const auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), number);
        // The whole port text must be a number from 1 to 65535; "host:" and "host:0" both fail.
        if (error != std::errc() || end != portText.data() + portText.size() || number == 0 ||
            number > 65535) {
            return false;
        }
        port = static_cast<std::uint16_t>(number);
    }
    // 253 characters is the longest DNS name.
    if (name.empty() || name.size() > 253) {
        return false;
    }
    for (const char c : name) {
        if (!IsHostCharacter(c)) {
            return false;
        }
    }
    host = std::string(name);
    return true;
}

// Replaces any earlier handle, dropping its connection; it always returns true.
bool CHttpSession::Init(const std::string& agent, const CProxyConfig* config) {
    m_handle = std::make_unique<CHttpSessionHandle>(config);
    m_agent = agent;
    return true;
}

bool CHttpSession::Connect(const std::string& host, std::uint16_t port, const std::string& user,
                           const std::string& password) {
    if (!m_handle) {
        // Connecting without Init falls back to a default agent and the system settings.
        Init("no name agent", nullptr);
    }
    // The host is the address a proxy script is asked about.
    if (!m_handle->OpenWithAgent(m_agent, host)) {
        return false;
    }
    return m_handle->SetServer(host, port, user, password);
}

std::string CHttpSession::BuildUrl(const std::string& path, std::uint32_t id) const {
    if (!m_handle) {
        return {};
    }
    std::string url = "https://" + m_handle->Server();
    if (m_handle->Port() != kDefaultPort) {
        url += ":" + std::to_string(m_handle->Port());
    }
    // The id is printed as a signed 32-bit number, so a value above INT32_MAX comes out negative.
    const std::string idText = std::to_string(static_cast<std::int32_t>(id));
    const auto absolute = [](const std::string& text) {
        const std::string encoded = EncodeUrlText(text, false);
        return !encoded.empty() && encoded.front() == '/' ? encoded : "/" + encoded;
    };
    if (!m_page.empty()) {
        url += absolute(m_page) + "?file=" + EncodeUrlText(path, true) + "&id=" + idText;
    } else {
        url += absolute(path) + "?id=" + idText;
    }
    return url.size() > kMaxUrlLength ? std::string() : url;
}

template <typename Transfer>
std::unique_ptr<CHttpRequest> CHttpSession::Exchange(const std::string& path, const std::string& verb,
                                                     std::string_view body, IHttpCallback* callback,
                                                     Transfer&& transfer) {
    if (!m_handle || !m_handle->IsConnected()) {
        return nullptr;
    }
    std::unique_ptr<CHttpRequest> request = CreateRequest();
    // The id is the current time in seconds, which makes each address differ so caches pass it on.
    request->m_url = BuildUrl(path, static_cast<std::uint32_t>(std::time(nullptr)));
    if (request->m_url.empty()) {
        request->m_error = "the address is too long";
        return request;
    }
    WriteLog("Request URL: " + request->m_url, kLogTrace);
    // An unknown verb is refused only after the address is built and logged; its request keeps
    // status -1.
    if (verb != "POST" && verb != "GET") {
        request->m_error = "unknown verb " + verb;
        return request;
    }
    // One attempt per proxy candidate, as long as the server gives no answer
    // we can use and another candidate is left.
    for (;;) {
        // The options are rebuilt on every attempt because the proxy of the handle changes between
        // attempts.
        plat::HttpOptions options;
        options.userAgent = m_handle->Agent();
        options.reload = true;
        options.headers.push_back({"Pragma", "no-cache"});
        options.proxy = m_handle->Proxy();
        options.connectTimeout = m_settings.connectTimeout;
        options.idleTimeout = m_settings.idleTimeout;
        // Redirects are not followed, so a 3xx counts as no answer and moves on to the next proxy.
        options.maxRedirects = 0;
        options.extraTrustedCaPem = m_settings.extraTrustedCaPem;
        options.cancel = m_settings.cancel;
        options.maxBodyBytes = m_settings.maxBodyBytes;
        // Each attempt reports its progress from zero again.
        ProgressBridge progress{callback, 0};
        options.progress = [&progress](std::uint64_t done, std::uint64_t total) {
            return progress(done, total);
        };
        const plat::HttpRequest httpRequest{verb == "POST" ? plat::HttpMethod::Post : plat::HttpMethod::Get,
                                            request->m_url,
                                            std::string(body),
                                            {}};
        plat::HttpResult result;
        // An exception from the transfer becomes a failed result, so the other candidates are
        // still tried.
        try {
            result = transfer(httpRequest, options);
        } catch (const std::exception& e) {
            result.outcome = plat::HttpOutcome::Failed;
            result.error = e.what();
        }
        request->m_httpStatus = result.status;
        request->m_error = result.error;
        // Only a 200 is an answer, or the 206 of a resumed file; a resumed
        // file that was already whole is saved on the server's 416.
        const bool answered = result.status == 200 || result.status == 206 || result.saved;
        if (result.outcome == plat::HttpOutcome::Cancelled) {
            // A cancel ends every retry; status 200 is kept when an answer had already come, and
            // the size is -2.
            request->m_status = answered ? 200 : -1;
            request->m_size = -2;
            return request;
        }
        if (answered) {
            request->m_status = 200;
            if (const std::optional<std::string> length = result.Header("Content-Length")) {
                std::int64_t number = -1;
                // A header that does not parse leaves number at -1, and out-of-range values also
                // give -1.
                std::from_chars(length->data(), length->data() + length->size(), number);
                request->m_contentLength =
                    number >= 0 && number <= INT32_MAX ? static_cast<std::int32_t>(number) : -1;
            }
            // The body is moved in only when the transfer's size is not negative, so a failed read
            // leaves GetData empty.
            request->m_size = transfer.Size(result);
            if (request->m_size >= 0) {
                request->m_data = std::move(result.body);
            }
            return request;
        }
        // A local file failure would repeat with any proxy, so it ends the exchange with size -3.
        if (transfer.LocalFailure(result)) {
            request->m_status = -1;
            request->m_size = -3;
            return request;
        }
        WriteLog("Request failed (" + std::to_string(result.status) + "): " + result.error, kLogDebug);
        // When no candidate is left the request keeps status -1 and the default size -1.
        if (!m_handle->NextProxy()) {
            request->m_status = -1;
            return request;
        }
    }
}

namespace {

struct MemoryTransfer {
    plat::HttpResult operator()(const plat::HttpRequest& request, const plat::HttpOptions& options) const {
        return plat::HttpClient::Send(request, options);
    }
    // -1 for an incomplete transfer or a body too large for int32; it never reports a local
    // failure.
    std::int32_t Size(const plat::HttpResult& result) const {
        if (result.outcome != plat::HttpOutcome::Completed || result.body.size() > INT32_MAX) {
            return -1;
        }
        return static_cast<std::int32_t>(result.body.size());
    }
    bool LocalFailure(const plat::HttpResult&) const { return false; }
};

struct FileTransfer {
    std::filesystem::path file;
    bool resume = false;
    std::function<bool(const std::filesystem::path&)> checkResumed;

    // The options are taken by value, so the resume settings added here stay with this attempt.
    plat::HttpResult operator()(const plat::HttpRequest& request, plat::HttpOptions options) const {
        options.resume = resume;
        options.checkResumed = checkResumed;
        plat::HttpResult result = plat::HttpClient::DownloadToFile(request, file, options);
        result.body.clear();  // an error reply's text, not the file
        return result;
    }
    // The saved file's size, clamped; otherwise -3 when the file could not be opened or written,
    // else -1.
    std::int32_t Size(const plat::HttpResult& result) const {
        if (result.saved) {
            return Clamp32(result.fileSize);
        }
        return result.fileError ? -3 : -1;
    }
    bool LocalFailure(const plat::HttpResult& result) const { return result.fileError; }
};

}  // namespace

std::unique_ptr<CHttpRequest> CHttpSession::Request(const std::string& path, const std::string& verb,
                                                    std::string_view body, IHttpCallback* callback) {
    return Exchange(path, verb, body, callback, MemoryTransfer{});
}

std::unique_ptr<CHttpRequest> CHttpSession::RequestFile(
    const std::string& path, const std::string& verb, const std::filesystem::path& file, bool resume,
    IHttpCallback* callback, std::function<bool(const std::filesystem::path&)> checkResumed) {
    return Exchange(path, verb, {}, callback, FileTransfer{file, resume, std::move(checkResumed)});
}

}  // namespace plyxupdater
