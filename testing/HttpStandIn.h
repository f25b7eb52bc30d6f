#pragma once

#include <boost/asio/ssl/context.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "testing/TcpStandIn.h"
#include "testing/TestCertificate.h"

namespace testing_support {

using StandInHeaders = std::vector<std::pair<std::string, std::string>>;

// A request as the HTTP stand-in received it.
struct StandInRequest {
    std::string method;
    std::string target;  // as sent: "/path?query", or "http://host/path" through a proxy
    std::string path;    // the target without scheme, host and query
    StandInHeaders headers;
    std::string body;

    // The first header of that name, compared without regard to case; "" when absent.
    std::string Header(std::string_view name) const;
};

struct StandInResponse {
    int status = 200;
    StandInHeaders headers;
    std::string body;  // Content-Length is added unless the headers carry one
};

// The entity tag served with `content`: another content, another tag.
std::string ContentETag(std::string_view content);

// The header that identifies what a server serves ("ETag" or
// "Last-Modified", and its value). Empty: the content's own tag.
using StandInValidator = std::pair<std::string, std::string>;

// The reply to a request for `content` that honours its "Range: bytes=N-"
// or "bytes=N-M": 206 with the part, 416 past the end, 200 without a range
// or when its If-Range is not the validator. Every reply carries the
// validator: the content's tag, or one given, as a server that keeps it
// while the content changes (a date kept by a copy, a constant tag).
StandInResponse RangeResponse(const std::string& content, const StandInRequest& request,
                              const StandInValidator& validator = {});

// The raw connection under a streaming route, for replies a well-formed
// response cannot give: a body cut short, a reply that never comes, a body
// that keeps coming. The connection is closed when the handler returns.
class StandInReplyStream {
public:
    StandInReplyStream(std::function<void(std::string_view)> write, std::function<void()> stall)
        : m_write(std::move(write)), m_stall(std::move(stall)) {}

    // The status line, the headers and the blank line after them.
    void WriteHead(int status, const StandInHeaders& headers);
    void Write(std::string_view bytes) { m_write(bytes); }
    // Holds the connection until the client closes it or the stand-in stops.
    void Stall() { m_stall(); }

private:
    std::function<void(std::string_view)> m_write;
    std::function<void()> m_stall;
};

// An HTTP/1.1 or HTTPS server on a free port of 127.0.0.1 for tests, with
// routes by method and path (unknown ones answer 404) and a record of every
// request it saw. HTTPS serves a certificate made for this stand-in alone;
// the client under test must be told to trust CertificatePem().
class HttpStandIn {
public:
    enum class Scheme { Http, Https };
    enum class Ranges { Honour, Ignore };
    using Handler = std::function<StandInResponse(const StandInRequest&)>;
    using StreamHandler = std::function<void(const StandInRequest&, StandInReplyStream&)>;

    explicit HttpStandIn(Scheme scheme = Scheme::Http);
    HttpStandIn(const HttpStandIn&) = delete;
    HttpStandIn& operator=(const HttpStandIn&) = delete;

    // Routes may be added or replaced while the stand-in runs.
    void Route(const std::string& method, const std::string& path, Handler handler);
    void Route(const std::string& method, const std::string& path, StandInResponse response);
    void StreamRoute(const std::string& method, const std::string& path, StreamHandler handler);
    // GET of `path` answers `content`; a "Range: bytes=N-" or "bytes=N-M"
    // request gets 206 (or 416 past the end) when ranges are honoured, and
    // the whole content with 200 when they are ignored.
    void ServeContent(const std::string& path, std::string content, Ranges ranges,
                      StandInValidator validator = {});

    uint16_t Port() const { return m_server.Port(); }
    // "http://127.0.0.1:<port>" or "https://..." followed by the path.
    std::string Url(std::string_view path) const;
    // HTTPS only: the certificate the client must trust.
    const std::string& CertificatePem() const { return m_certificate.certificatePem; }

    std::vector<StandInRequest> Requests() const;
    size_t ConnectionCount() const { return m_server.ConnectionCount(); }
    bool WaitUntilIdle(std::chrono::milliseconds timeout) { return m_server.WaitUntilIdle(timeout); }
    void Stop() { m_server.Stop(); }

private:
    using RouteAction = std::variant<Handler, StreamHandler>;

    void Serve(StandInConnection& connection);
    template <typename Stream>
    void ServeRequests(Stream& stream);
    std::pair<RouteAction, StandInRequest> Record(StandInRequest request);

    const Scheme m_scheme;
    TestCertificate m_certificate;
    std::unique_ptr<boost::asio::ssl::context> m_tls;

    mutable std::mutex m_mutex;
    std::map<std::pair<std::string, std::string>, RouteAction> m_routes;
    std::vector<StandInRequest> m_requests;

    // Last, so that its threads stop before the members they use go.
    TcpStandIn m_server;
};

}  // namespace testing_support
