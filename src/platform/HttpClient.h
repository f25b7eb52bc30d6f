#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

struct HttpHeader {
    std::string name;
    std::string value;
};

// Which proxy a request goes through.
struct HttpProxy {
    enum class Mode {
        None,      // straight to the server, whatever the environment says
        System,    // the desktop's settings: http_proxy, https_proxy, all_proxy and no_proxy
        Explicit,  // host:port below
    };
    Mode mode = Mode::None;
    std::string host;
    uint16_t port = 0;
    std::string user;      // optional proxy credentials (Explicit only)
    std::string password;  // never logged
};

enum class HttpMethod { Get, Post };

struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url;          // http or https only
    std::string body;         // POST only; may be empty
    std::string contentType;  // POST only; no Content-Type header when empty
};

struct HttpOptions {
    std::vector<HttpHeader> headers;  // extra request headers
    std::string userAgent;            // no User-Agent header when empty
    bool reload = false;              // ask caches on the way for a fresh copy (no-cache)
    HttpProxy proxy;

    // Covers resolving the name, connecting and the TLS handshake.
    std::chrono::milliseconds connectTimeout{30'000};
    // Once the request is on its way, the transfer fails when no byte moves,
    // either way, for this long. Zero: no limit.
    std::chrono::milliseconds idleTimeout{60'000};
    // The whole exchange, redirects included. Zero: no limit.
    std::chrono::milliseconds totalTimeout{0};
    // 0 (or less): a redirect is returned as it is. Never more than
    // HttpClient::kMaxRedirects are followed.
    int maxRedirects = 5;

    // Certificates (PEM) trusted besides the system's, for a server with a
    // private authority and for tests. Certificate checks are always on.
    std::string extraTrustedCaPem;

    // Set to true from any thread to stop the transfer (within ~50 ms).
    // Must outlive the call.
    const std::atomic<bool>* cancel = nullptr;
    // Bytes received so far and expected in all (0 when unknown); for a
    // resumed download both count the bytes already in the file. Returning
    // false cancels. Runs on the calling thread.
    std::function<bool(uint64_t done, uint64_t total)> progress;
    // When set, the body of the final response goes here piece by piece as it
    // arrives instead of into HttpResult::body; returning false cancels.
    std::function<bool(std::string_view bytes)> onBody;
    // The most a body kept in HttpResult::body, or a file DownloadToFile
    // saves (resumed bytes included), may hold; beyond it the transfer fails.
    uint64_t maxBodyBytes = 32 * 1024 * 1024;

    // DownloadToFile only: continue a partial download left by an earlier
    // call instead of starting again (see DownloadToFile).
    bool resume = false;
    // DownloadToFile with resume only: the caller's check of a whole file
    // against a digest it holds (true: it matches; it must not throw). See
    // DownloadToFile for what it changes.
    std::function<bool(const std::filesystem::path& file)> checkResumed;
};

enum class HttpOutcome {
    Completed,  // a whole response arrived; its status may still be an error (404, 500...)
    Failed,     // no usable response: refused, name lookup, TLS, broken transfer, local file...
    TimedOut,   // the connect, idle or total limit passed
    Cancelled,  // by the cancel flag, the progress or the body callback
};

// The one result of every request: HTTP error statuses are results, not
// exceptions, and so are transport failures (with curl's message).
struct HttpResult {
    HttpOutcome outcome = HttpOutcome::Failed;
    // Status of the final response once its headers arrived (also when the
    // body then broke off); 0 when none arrived.
    int status = 0;
    std::vector<HttpHeader> headers;  // of the final response, in order
    std::string body;                 // empty when onBody took it; for downloads only an error reply's
    std::string error;                // why the outcome is not Completed

    // DownloadToFile only.
    bool saved = false;        // the target now holds the whole resource: the one success test
    uint64_t fileSize = 0;     // size of the saved file
    uint64_t resumedFrom = 0;  // bytes kept from an earlier partial download
    bool fileError = false;    // the local file could not be made, written or saved

    bool Ok() const { return outcome == HttpOutcome::Completed && status >= 200 && status < 300; }
    // The first header of that name, compared without regard to case.
    std::optional<std::string> Header(std::string_view name) const;
};

// HTTP and HTTPS requests over libcurl for every program of the system.
// Calls are synchronous on the calling thread, each with a connection of its
// own, so any number of threads may make requests at once. Redirects are
// followed up to HttpOptions::maxRedirects, and only where they keep what the
// request's scheme promised: to https from anywhere, to plain http only from
// a plain http address of the same host. A redirect elsewhere (an https
// request sent on in the clear, another scheme) fails the request. Invalid
// header names or values, and an explicit proxy without a valid host, are
// programming errors: std::invalid_argument.
class HttpClient {
public:
    static constexpr int kMaxRedirects = 10;

    static HttpResult Get(const std::string& url, const HttpOptions& options = {});
    static HttpResult Post(const std::string& url, std::string_view body, const std::string& contentType,
                           const HttpOptions& options = {});
    static HttpResult Send(const HttpRequest& request, const HttpOptions& options = {});

    // Saves the body of a 2xx reply as `target`. The bytes go to a temporary
    // file in the target's folder, which is renamed over the target only when
    // the whole body has arrived; otherwise the old target is untouched. A
    // body is refused, and its file removed, the moment it would pass
    // options.maxBodyBytes or the length its Content-Length announced (a
    // Content-Length beyond the limit is refused before the body).
    //
    // Without options.resume the temporary file "<target>.XXXXXX.part" is
    // claimed (TemporaryClaim.h) while it is written and removed on any
    // failure; such files that a killed call left, which nobody claims, are
    // removed by the next call for the same target. With resume the partial
    // file is "<target>.part" and is kept when the transfer breaks off or is
    // cancelled, together with what identifies the file it belongs to (the
    // first response's strong ETag, else, with options.checkResumed, its
    // Last-Modified) in "<target>.part.validator". A date proves less than a
    // tag: a file copied with its date, or changed twice within a second,
    // keeps it. So a partial file kept under a date resumes only when the
    // whole file is checked after, and a resumed file (a 206, or the 416
    // below) that fails options.checkResumed is dropped and downloaded once
    // more from the start. The next call asks for the rest with
    // "Range: bytes=<size>-" and that validator as "If-Range":
    //  - 206 from that offset appends (resumedFrom = the partial size);
    //  - 200 (the file changed, or the server ignored the range) starts the
    //    file again from zero;
    //  - 416 whose Content-Range names exactly the partial size means the
    //    file was already whole: it is saved, and the status stays 416;
    //  - a 416 of another size, or a 206 from another offset or naming
    //    another validator, means the partial file does not fit the
    //    resource: it is dropped and the download starts once more from zero.
    // A response with no such validator leaves nothing to resume: its
    // partial file is removed, and one found without a validator it may use
    // is started over.
    static HttpResult DownloadToFile(const std::string& url, const std::filesystem::path& target,
                                     const HttpOptions& options = {});
    static HttpResult DownloadToFile(const HttpRequest& request, const std::filesystem::path& target,
                                     const HttpOptions& options = {});
};

}  // namespace plat
