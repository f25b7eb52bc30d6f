/*
 * Serves HTTP/1.1 for tests over a TcpStandIn, either plain or behind TLS. Each accepted
 * connection runs Serve, which does the TLS handshake for HTTPS and passes the stream to
 * ServeRequests. That loop reads one request at a time with Beast, turns it into a StandInRequest
 * and hands it to Record, which logs it and looks up its route under the mutex. A plain handler's
 * StandInResponse is written as a Beast response, and the loop goes on while keep-alive holds. A
 * stream handler instead writes raw bytes and ends the connection; RangeResponse builds the
 * byte-range replies behind ServeContent.
 */
#include "testing/HttpStandIn.h"

#include <strings.h>

#include <boost/asio/ssl/stream.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>

#include <array>
#include <charconv>
#include <cstdio>
#include <functional>
#include <optional>

namespace testing_support {

namespace asio = boost::asio;
namespace http = boost::beast::http;

namespace {

// Above Beast's default of 1 MB, for tests that post large bodies.
constexpr uint64_t kMaxRequestBody = 64 * 1024 * 1024;

// Compares header names without regard to case. The size check comes first, so strncasecmp never
// reads past the shorter name.
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// Lets ServeRequests leave a handler's own Content-Length or Connection header as given instead of
// setting its own.
bool HasHeader(const StandInHeaders& headers, std::string_view name) {
    for (const auto& [key, value] : headers) {
        if (SameName(key, name)) {
            return true;
        }
    }
    return false;
}

std::string PathOf(std::string_view target) {
    const size_t scheme = target.find("://");
    if (scheme != std::string_view::npos && target.find('/') > scheme) {
        const size_t slash = target.find('/', scheme + 3);
        target = slash == std::string_view::npos ? std::string_view("/") : target.substr(slash);
    }
    return std::string(target.substr(0, target.find('?')));
}

// The reason phrase Beast has for the code, used in WriteHead's hand-built status line.
std::string ReasonOf(int status) {
    return std::string(http::obsolete_reason(http::int_to_status(static_cast<unsigned>(status))));
}

// Only a whole string of decimal digits passes. "", "12a", a sign, or a value past uint64_t all
// give nullopt.
std::optional<uint64_t> ParseNumber(std::string_view text) {
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

// "bytes=N-" or "bytes=N-M"; anything else is not a range we serve.
std::optional<std::pair<uint64_t, std::optional<uint64_t>>> ParseRange(std::string_view header) {
    constexpr std::string_view kPrefix = "bytes=";
    if (header.substr(0, kPrefix.size()) != kPrefix) {
        return std::nullopt;
    }
    header.remove_prefix(kPrefix.size());
    const size_t dash = header.find('-');
    if (dash == std::string_view::npos) {
        return std::nullopt;
    }
    // A suffix range "bytes=-5" has no first number, and a list "bytes=0-1,4-5" fails on its last
    // number, so both fall back to the whole-content reply.
    const auto first = ParseNumber(header.substr(0, dash));
    const std::string_view lastText = header.substr(dash + 1);
    const auto last = lastText.empty() ? std::nullopt : ParseNumber(lastText);
    // An open end stays nullopt, and a reversed range such as "bytes=5-3" is refused.
    if (!first || (!lastText.empty() && (!last || *last < *first))) {
        return std::nullopt;
    }
    return std::make_pair(*first, last);
}

template <typename Stream>
void Drain(Stream& stream) {
    std::array<char, 4096> sink;
    boost::system::error_code error;
    while (!error) {
        stream.read_some(asio::buffer(sink), error);
    }
}

// The server's TLS context, made before the server's thread starts so every
// connection sees it whole.
std::unique_ptr<asio::ssl::context> ServerTls(const TestCertificate& certificate) {
    auto tls = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
    tls->use_certificate_chain(asio::buffer(certificate.certificatePem));
    tls->use_private_key(asio::buffer(certificate.privateKeyPem), asio::ssl::context::pem);
    return tls;
}

}  // namespace

// Sixteen hex digits of the content's std::hash, in quotes, so the same content gives the same tag
// within a run.
std::string ContentETag(std::string_view content) {
    char hex[17] = {};
    std::snprintf(hex, sizeof hex, "%016zx", std::hash<std::string_view>{}(content));
    return "\"" + std::string(hex) + "\"";
}

StandInResponse RangeResponse(const std::string& content, const StandInRequest& request,
                              const StandInValidator& validator) {
    const StandInValidator served =
        validator.first.empty() ? StandInValidator{"ETag", ContentETag(content)} : validator;
    const auto range = ParseRange(request.Header("Range"));
    const std::string ifRange = request.Header("If-Range");
    // An If-Range naming a different validator means the client's copy is stale, so it gets the
    // whole content with 200.
    if (!range || (!ifRange.empty() && ifRange != served.second)) {
        return {200, {{"Accept-Ranges", "bytes"}, served}, content};
    }
    const uint64_t size = content.size();
    if (range->first >= size) {
        return {416, {{"Content-Range", "bytes */" + std::to_string(size)}, served}, ""};
    }
    // An end past the content, or no end at all, is clamped to the last byte.
    const uint64_t last = std::min(range->second.value_or(size - 1), size - 1);
    return {206,
            {{"Accept-Ranges", "bytes"},
             served,
             {"Content-Range", "bytes " + std::to_string(range->first) + "-" + std::to_string(last) + "/" +
                                   std::to_string(size)}},
            content.substr(range->first, last - range->first + 1)};
}

std::string StandInRequest::Header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (SameName(key, name)) {
            return value;
        }
    }
    return "";
}

void StandInReplyStream::WriteHead(int status, const StandInHeaders& headers) {
    std::string head = "HTTP/1.1 " + std::to_string(status) + " " + ReasonOf(status) + "\r\n";
    for (const auto& [name, value] : headers) {
        head += name + ": " + value + "\r\n";
    }
    head += "\r\n";
    Write(head);
}

// Members are built in declaration order: the certificate before the TLS context made from it, and
// m_server, whose callback reaches the rest, last.
HttpStandIn::HttpStandIn(Scheme scheme)
    : m_scheme(scheme),
      m_certificate(scheme == Scheme::Https ? TestCertificate::Generate() : TestCertificate{}),
      m_tls(scheme == Scheme::Https ? ServerTls(m_certificate) : nullptr),
      m_server([this](StandInConnection& connection) { Serve(connection); }) {}

// A second route for the same method and path replaces the first. The mutex keeps a connection
// thread from reading m_routes meanwhile.
void HttpStandIn::Route(const std::string& method, const std::string& path, Handler handler) {
    std::lock_guard lock(m_mutex);
    m_routes.insert_or_assign({method, path}, std::move(handler));
}

void HttpStandIn::Route(const std::string& method, const std::string& path, StandInResponse response) {
    // The fixed response is kept inside the handler and copied out for each request.
    Route(method, path, [response = std::move(response)](const StandInRequest&) { return response; });
}

// Shares the map with plain routes, so a StreamRoute replaces a Route with the same method and
// path, and the reverse.
void HttpStandIn::StreamRoute(const std::string& method, const std::string& path, StreamHandler handler) {
    std::lock_guard lock(m_mutex);
    m_routes.insert_or_assign({method, path}, std::move(handler));
}

// The content is held by the handler, so every GET serves the same bytes. An empty validator makes
// RangeResponse use the content's own tag.
void HttpStandIn::ServeContent(const std::string& path, std::string content, Ranges ranges,
                               StandInValidator validator) {
    Route("GET", path,
          [content = std::move(content), ranges,
           validator = std::move(validator)](const StandInRequest& request) {
              return ranges == Ranges::Honour ? RangeResponse(content, request, validator)
                                              : StandInResponse{200, {}, content};
          });
}

std::string HttpStandIn::Url(std::string_view path) const {
    return std::string(m_scheme == Scheme::Https ? "https" : "http") +
           "://127.0.0.1:" + std::to_string(Port()) + std::string(path);
}

// Returns a copy, so a test can inspect it while connections keep adding requests.
std::vector<StandInRequest> HttpStandIn::Requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

// Every request is logged before routing, 404s included. The handler is copied out under the lock
// and run after the lock is released, so a slow handler blocks neither other connections nor a
// test calling Route.
std::pair<HttpStandIn::RouteAction, StandInRequest> HttpStandIn::Record(StandInRequest request) {
    std::lock_guard lock(m_mutex);
    m_requests.push_back(request);
    const auto route = m_routes.find({request.method, request.path});
    if (route == m_routes.end()) {
        return {Handler([](const StandInRequest&) {
                    return StandInResponse{404, {}, "not found"};
                }),
                std::move(request)};
    }
    return {route->second, std::move(request)};
}

// A failed TLS handshake ends the connection without recording anything.
void HttpStandIn::Serve(StandInConnection& connection) {
    if (m_scheme == Scheme::Http) {
        ServeRequests(connection.Socket());
        return;
    }
    asio::ssl::stream<asio::ip::tcp::socket&> tls(connection.Socket(), *m_tls);
    boost::system::error_code error;
    tls.handshake(asio::ssl::stream_base::server, error);
    if (!error) {
        ServeRequests(tls);
    }
}

template <typename Stream>
void HttpStandIn::ServeRequests(Stream& stream) {
    // The buffer outlives each request, so bytes read past the end of one request serve the next.
    // The parser is made new each time because a Beast parser reads a single message.
    boost::beast::flat_buffer buffer;
    for (;;) {
        http::request_parser<http::string_body> parser;
        parser.body_limit(kMaxRequestBody);
        boost::system::error_code error;
        http::read(stream, buffer, parser, error);
        // A client close, a malformed request or a body over kMaxRequestBody each end the
        // connection.
        if (error) {
            return;
        }
        http::request<http::string_body> message = parser.release();
        StandInRequest request;
        request.method = std::string(message.method_string());
        request.target = std::string(message.target());
        request.path = PathOf(request.target);
        for (const auto& field : message) {
            request.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
        }
        request.body = std::move(message.body());
        auto [action, recorded] = Record(std::move(request));

        // A stream handler owns the rest of the connection. A failed write throws
        // StandInConnection::Closed, and the connection ends once the handler returns.
        if (const auto* streamHandler = std::get_if<StreamHandler>(&action)) {
            StandInReplyStream reply(
                [&](std::string_view bytes) {
                    boost::system::error_code writeError;
                    asio::write(stream, asio::buffer(bytes.data(), bytes.size()), writeError);
                    if (writeError) {
                        throw StandInConnection::Closed("stand-in write: " + writeError.message());
                    }
                },
                [&] { Drain(stream); });
            (*streamHandler)(recorded, reply);
            return;
        }

        const StandInResponse response = std::get<Handler>(action)(recorded);
        http::response<http::string_body> reply;
        reply.version(11);
        reply.result(static_cast<unsigned>(response.status));
        for (const auto& [name, value] : response.headers) {
            reply.insert(name, value);
        }
        reply.body() = response.body;
        // A handler's own Content-Length is kept even if it does not match the body. Otherwise
        // Beast sets it from the body.
        if (!HasHeader(response.headers, "Content-Length")) {
            reply.prepare_payload();
        }
        // Without a Connection header, the reply follows the request's keep-alive. A handler's
        // "Connection: close" ends the loop after the write.
        if (!HasHeader(response.headers, "Connection")) {
            reply.keep_alive(message.keep_alive());
        }
        http::write(stream, reply, error);
        if (error || !reply.keep_alive()) {
            return;
        }
    }
}

}  // namespace testing_support
