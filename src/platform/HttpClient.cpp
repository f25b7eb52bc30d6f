#include "platform/HttpClient.h"

#include <curl/curl.h>
#include <errno.h>
#include <fcntl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <stdlib.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "platform/SystemMessage.h"
#include "platform/TemporaryClaim.h"
#include "platform/TrimBlanks.h"

namespace plat {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How long a transfer waits on its sockets before it looks at the idle limit
// again and libcurl calls the progress callback, which checks the cancel flag.
constexpr int kPollIntervalMs = 50;
constexpr size_t kMaxHeaderBytes = 256 * 1024;
// A download keeps this much of an error reply's body for the caller to show.
constexpr size_t kMaxErrorBodyBytes = 64 * 1024;
// The most an entity tag or date kept to resume a download may hold.
constexpr size_t kMaxValidatorBytes = 1024;

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            throw std::runtime_error("libcurl cannot be initialised");
        }
    });
}

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct BioDeleter {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
struct X509Deleter {
    void operator()(X509* cert) const { X509_free(cert); }
};

// Keeps an easy handle in a multi handle for a scope: libcurl wants it
// removed before either is cleaned up.
class AddedHandle {
public:
    AddedHandle(CURLM* multi, CURL* easy) : m_multi(multi), m_easy(easy) {
        if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
            throw std::runtime_error("libcurl cannot start a transfer");
        }
    }
    ~AddedHandle() { curl_multi_remove_handle(m_multi, m_easy); }
    AddedHandle(const AddedHandle&) = delete;
    AddedHandle& operator=(const AddedHandle&) = delete;

private:
    CURLM* m_multi;
    CURL* m_easy;
};

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

std::optional<std::string> FindHeader(const std::vector<HttpHeader>& headers, std::string_view name) {
    for (const HttpHeader& header : headers) {
        if (SameName(header.name, name)) {
            return header.value;
        }
    }
    return std::nullopt;
}

std::optional<uint64_t> ParseNumber(std::string_view text) {
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Content-Range "bytes A-B/N" gives A; "bytes */N" gives nothing.
std::optional<uint64_t> ContentRangeStart(const std::vector<HttpHeader>& headers) {
    const auto range = FindHeader(headers, "Content-Range");
    if (!range || range->rfind("bytes ", 0) != 0) {
        return std::nullopt;
    }
    const std::string_view byteRange = std::string_view(*range).substr(6);
    return ParseNumber(byteRange.substr(0, byteRange.find('-')));
}

// Content-Range "bytes */N" (or "bytes A-B/N") gives N.
std::optional<uint64_t> ContentRangeTotal(const std::vector<HttpHeader>& headers) {
    const auto range = FindHeader(headers, "Content-Range");
    if (!range || range->rfind("bytes ", 0) != 0) {
        return std::nullopt;
    }
    const size_t slash = range->find('/');
    return slash == std::string::npos ? std::nullopt
                                      : ParseNumber(std::string_view(*range).substr(slash + 1));
}

bool IsToken(std::string_view text) {
    constexpr std::string_view kSymbols = "!#$%&'*+-.^_`|~";
    if (text.empty()) {
        return false;
    }
    for (const char c : text) {
        const bool alphanumeric = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!alphanumeric && kSymbols.find(c) == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

// Refuses what would let a caller's text split the request into extra lines.
void CheckHeader(const HttpHeader& header) {
    if (!IsToken(header.name)) {
        throw std::invalid_argument("invalid HTTP header name \"" + header.name + "\"");
    }
    if (header.value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
        throw std::invalid_argument("invalid value for HTTP header " + header.name);
    }
}

std::string ProxyAddress(const HttpProxy& proxy) {
    constexpr std::string_view kHostSymbols = ".-_:[]";
    bool valid = !proxy.host.empty() && proxy.port != 0;
    for (const char c : proxy.host) {
        const bool alphanumeric = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        valid = valid && (alphanumeric || kHostSymbols.find(c) != std::string_view::npos);
    }
    if (!valid) {
        throw std::invalid_argument("invalid proxy host or port");
    }
    const bool bareIpv6 = proxy.host.find(':') != std::string::npos && proxy.host.front() != '[';
    const std::string host = bareIpv6 ? "[" + proxy.host + "]" : proxy.host;
    return "http://" + host + ":" + std::to_string(proxy.port);
}

// Where the body of the final response goes. Begin runs once, when that
// response's headers are complete. A thrown exception ends the transfer with
// its message as the error; false from Write cancels it.
class BodyReceiver {
public:
    virtual ~BodyReceiver() = default;
    virtual void Begin(int status, const std::vector<HttpHeader>& headers) = 0;
    virtual bool Write(std::string_view bytes) = 0;
    // Bytes the progress report adds to what this transfer received.
    virtual uint64_t ProgressBase() const { return 0; }
};

class MemoryReceiver : public BodyReceiver {
public:
    MemoryReceiver(std::string& body, uint64_t limit) : m_body(body), m_limit(limit) {}
    void Begin(int, const std::vector<HttpHeader>&) override { m_body.clear(); }
    bool Write(std::string_view bytes) override {
        if (bytes.size() > m_limit - m_body.size()) {
            throw std::runtime_error("response body larger than " + std::to_string(m_limit) + " bytes");
        }
        m_body.append(bytes);
        return true;
    }

private:
    std::string& m_body;
    const uint64_t m_limit;
};

class CallbackReceiver : public BodyReceiver {
public:
    explicit CallbackReceiver(const std::function<bool(std::string_view)>& onBody) : m_onBody(onBody) {}
    void Begin(int, const std::vector<HttpHeader>&) override {}
    bool Write(std::string_view bytes) override { return m_onBody(bytes); }

private:
    const std::function<bool(std::string_view)>& m_onBody;
};

// One exchange on an easy handle of its own, driven through a multi handle of
// its own so that the idle limit is looked at, and libcurl calls the progress
// callback (which checks the cancel flag), even while nothing arrives.
class Transfer {
public:
    Transfer(const HttpRequest& request, const HttpOptions& options, BodyReceiver& receiver,
             std::vector<std::string> extraHeaders)
        : m_request(request),
          m_options(options),
          m_receiver(receiver),
          m_extraHeaders(std::move(extraHeaders)) {}

    HttpResult Run();

private:
    template <typename Value>
    void Set(CURLoption option, Value value);
    void Configure();
    void Drive(CURLM* multi);
    void Classify(CURLcode code);
    bool Cancelled() const;
    uint64_t BytesMoved() const;
    bool RequestSent() const;
    void HeaderLine(std::string_view line);
    int RedirectLimit() const;
    bool IsFollowedRedirect() const;
    void CheckRedirect() const;

    static size_t OnHeader(char* data, size_t size, size_t count, void* self);
    static size_t OnWrite(char* data, size_t size, size_t count, void* self);
    static int OnProgress(void* self, curl_off_t downloadTotal, curl_off_t downloadNow, curl_off_t,
                          curl_off_t);
    static CURLcode OnSslContext(CURL*, void* sslContext, void* self);

    const HttpRequest& m_request;
    const HttpOptions& m_options;
    BodyReceiver& m_receiver;
    const std::vector<std::string> m_extraHeaders;

    std::unique_ptr<CURL, EasyDeleter> m_easy;
    std::unique_ptr<curl_slist, ListDeleter> m_headerList;
    char m_errorBuffer[CURL_ERROR_SIZE] = {};

    // The response whose headers are being read; redirects and interim
    // replies come before the final one.
    int m_status = 0;
    std::vector<HttpHeader> m_headers;
    size_t m_headerBytes = 0;
    bool m_final = false;

    uint64_t m_bytesReceived = 0;
    std::pair<uint64_t, uint64_t> m_lastProgress{~uint64_t{0}, 0};
    std::string m_callbackError;
    bool m_callbackCancelled = false;
    HttpResult m_result;
};

template <typename Value>
void Transfer::Set(CURLoption option, Value value) {
    const CURLcode code = curl_easy_setopt(m_easy.get(), option, value);
    if (code != CURLE_OK) {
        throw std::runtime_error(std::string("libcurl option not available: ") + curl_easy_strerror(code));
    }
}

HttpResult Transfer::Run() {
    if (Cancelled()) {
        m_result.outcome = HttpOutcome::Cancelled;
        m_result.error = "cancelled";
        return std::move(m_result);
    }
    try {
        InitCurlOnce();
        m_easy.reset(curl_easy_init());
        if (!m_easy) {
            throw std::runtime_error("libcurl cannot make a request handle");
        }
        Configure();
        std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
        if (!multi) {
            throw std::runtime_error("libcurl cannot start a transfer");
        }
        const AddedHandle added(multi.get(), m_easy.get());
        Drive(multi.get());
    } catch (const std::runtime_error& e) {
        m_result.outcome = HttpOutcome::Failed;
        m_result.error = e.what();
    }
    return std::move(m_result);
}

void Transfer::Configure() {
    Set(CURLOPT_URL, m_request.url.c_str());
    Set(CURLOPT_PROTOCOLS_STR, "http,https");
    Set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    Set(CURLOPT_NOSIGNAL, 1L);  // no SIGALRM in a program with threads
    Set(CURLOPT_ERRORBUFFER, m_errorBuffer);
    Set(CURLOPT_FOLLOWLOCATION, RedirectLimit() > 0 ? 1L : 0L);
    Set(CURLOPT_MAXREDIRS, static_cast<long>(RedirectLimit()));
    Set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_options.connectTimeout.count()));
    if (m_options.totalTimeout > milliseconds(0)) {
        Set(CURLOPT_TIMEOUT_MS, static_cast<long>(m_options.totalTimeout.count()));
    }
    Set(CURLOPT_SSL_VERIFYPEER, 1L);
    Set(CURLOPT_SSL_VERIFYHOST, 2L);
    if (!m_options.extraTrustedCaPem.empty()) {
        Set(CURLOPT_SSL_CTX_FUNCTION, &Transfer::OnSslContext);
        Set(CURLOPT_SSL_CTX_DATA, this);
    }
    if (!m_options.userAgent.empty()) {
        CheckHeader({"User-Agent", m_options.userAgent});
        Set(CURLOPT_USERAGENT, m_options.userAgent.c_str());
    }

    switch (m_options.proxy.mode) {
        case HttpProxy::Mode::None:
            Set(CURLOPT_PROXY, "");  // "" also overrides the proxy variables of the environment
            break;
        case HttpProxy::Mode::System:
            break;  // libcurl reads the environment itself
        case HttpProxy::Mode::Explicit:
            Set(CURLOPT_PROXY, ProxyAddress(m_options.proxy).c_str());
            if (!m_options.proxy.user.empty()) {
                Set(CURLOPT_PROXYUSERNAME, m_options.proxy.user.c_str());
                Set(CURLOPT_PROXYPASSWORD, m_options.proxy.password.c_str());
            }
            break;
    }
    // The proxy's answer to CONNECT is no part of the server's response.
    Set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);

    std::vector<std::string> lines;
    for (const HttpHeader& header : m_options.headers) {
        CheckHeader(header);
        lines.push_back(header.name + ": " + header.value);
    }
    if (m_options.reload) {
        lines.emplace_back("Cache-Control: no-cache");
        lines.emplace_back("Pragma: no-cache");
    }
    // libcurl would otherwise wait for "100 Continue" before sending a larger body.
    lines.emplace_back("Expect:");
    if (m_request.method == HttpMethod::Post) {
        CheckHeader({"Content-Type", m_request.contentType});
        // "Content-Type:" with no value stops libcurl adding its form type.
        lines.push_back("Content-Type:" + (m_request.contentType.empty() ? "" : " " + m_request.contentType));
    }
    lines.insert(lines.end(), m_extraHeaders.begin(), m_extraHeaders.end());
    for (const std::string& line : lines) {
        curl_slist* appended = curl_slist_append(m_headerList.get(), line.c_str());
        if (!appended) {
            throw std::runtime_error("out of memory for request headers");
        }
        static_cast<void>(m_headerList.release());  // the same list, one entry longer
        m_headerList.reset(appended);
    }
    Set(CURLOPT_HTTPHEADER, m_headerList.get());

    if (m_request.method == HttpMethod::Post) {
        Set(CURLOPT_POST, 1L);
        Set(CURLOPT_POSTFIELDS, m_request.body.data());
        Set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m_request.body.size()));
    } else {
        Set(CURLOPT_HTTPGET, 1L);
    }

    Set(CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
    Set(CURLOPT_HEADERDATA, this);
    Set(CURLOPT_WRITEFUNCTION, &Transfer::OnWrite);
    Set(CURLOPT_WRITEDATA, this);
    Set(CURLOPT_XFERINFOFUNCTION, &Transfer::OnProgress);
    Set(CURLOPT_XFERINFODATA, this);
    Set(CURLOPT_NOPROGRESS, 0L);
}

void Transfer::Drive(CURLM* multi) {
    const bool idleLimit = m_options.idleTimeout > milliseconds(0);
    uint64_t lastMoved = BytesMoved();
    Clock::time_point lastActivity = Clock::now();
    for (;;) {
        int running = 0;
        CURLMcode multiCode = curl_multi_perform(multi, &running);
        if (multiCode != CURLM_OK) {
            throw std::runtime_error(curl_multi_strerror(multiCode));
        }
        if (running == 0) {
            break;
        }
        const uint64_t moved = BytesMoved();
        const Clock::time_point now = Clock::now();
        // Setting up the connection, TLS included, is bounded by the connect limit.
        if (moved != lastMoved || !RequestSent()) {
            lastMoved = moved;
            lastActivity = now;
        } else if (idleLimit && now - lastActivity >= m_options.idleTimeout) {
            m_result.outcome = HttpOutcome::TimedOut;
            m_result.error = "no data moved for " + std::to_string(m_options.idleTimeout.count()) + " ms";
            return;
        }
        multiCode = curl_multi_poll(multi, nullptr, 0, kPollIntervalMs, nullptr);
        if (multiCode != CURLM_OK) {
            throw std::runtime_error(curl_multi_strerror(multiCode));
        }
    }
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
        if (message->msg == CURLMSG_DONE) {
            Classify(message->data.result);
            return;
        }
    }
    throw std::runtime_error("libcurl ended the transfer without a result");
}

void Transfer::Classify(CURLcode code) {
    if (code == CURLE_OK) {
        m_result.outcome = HttpOutcome::Completed;
        return;
    }
    if (!m_callbackError.empty()) {
        m_result.outcome = HttpOutcome::Failed;
        m_result.error = m_callbackError;
    } else if (m_callbackCancelled || code == CURLE_ABORTED_BY_CALLBACK) {
        m_result.outcome = HttpOutcome::Cancelled;
        m_result.error = "cancelled";
    } else {
        m_result.outcome = code == CURLE_OPERATION_TIMEDOUT ? HttpOutcome::TimedOut : HttpOutcome::Failed;
        m_result.error = m_errorBuffer[0] != '\0' ? m_errorBuffer : curl_easy_strerror(code);
    }
}

bool Transfer::Cancelled() const {
    return m_callbackCancelled || (m_options.cancel && m_options.cancel->load());
}

uint64_t Transfer::BytesMoved() const {
    curl_off_t uploaded = 0;
    curl_easy_getinfo(m_easy.get(), CURLINFO_SIZE_UPLOAD_T, &uploaded);
    return m_bytesReceived + static_cast<uint64_t>(uploaded);
}

bool Transfer::RequestSent() const {
    curl_off_t pretransfer = 0;
    curl_easy_getinfo(m_easy.get(), CURLINFO_PRETRANSFER_TIME_T, &pretransfer);
    return pretransfer > 0;
}

int Transfer::RedirectLimit() const {
    return std::clamp(m_options.maxRedirects, 0, HttpClient::kMaxRedirects);
}

bool Transfer::IsFollowedRedirect() const {
    const bool redirect =
        m_status == 301 || m_status == 302 || m_status == 303 || m_status == 307 || m_status == 308;
    return redirect && RedirectLimit() > 0 && FindHeader(m_headers, "Location");
}

// The one redirect policy (see HttpClient), applied to a redirect's headers
// before libcurl follows it: the address it names is resolved against the
// current one as libcurl resolves it.
void Transfer::CheckRedirect() const {
    char* current = nullptr;
    curl_easy_getinfo(m_easy.get(), CURLINFO_EFFECTIVE_URL, &current);
    const std::string location = FindHeader(m_headers, "Location").value_or("");
    const std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
    const auto part = [&url](CURLUPart which) {
        char* text = nullptr;
        std::string value;
        if (curl_url_get(url.get(), which, &text, 0) == CURLUE_OK) {
            value = text;
        }
        curl_free(text);
        return value;
    };
    if (!url || !current || curl_url_set(url.get(), CURLUPART_URL, current, 0) != CURLUE_OK) {
        throw std::runtime_error("cannot follow a redirect: the current address is unknown");
    }
    const std::string fromScheme = part(CURLUPART_SCHEME);
    const std::string fromHost = part(CURLUPART_HOST);
    if (curl_url_set(url.get(), CURLUPART_URL, location.c_str(),
                     CURLU_NON_SUPPORT_SCHEME | CURLU_URLENCODE | CURLU_ALLOW_SPACE) != CURLUE_OK) {
        throw std::runtime_error("the server redirected to an unusable address");
    }
    const std::string toScheme = part(CURLUPART_SCHEME);
    const bool followed = toScheme == "https" || (toScheme == "http" && fromScheme == "http" &&
                                                  SameName(part(CURLUPART_HOST), fromHost));
    if (!followed) {
        throw std::runtime_error("refused a redirect from " + std::string(current) + " to " +
                                 part(CURLUPART_URL));
    }
}

void Transfer::HeaderLine(std::string_view line) {
    m_headerBytes += line.size();
    if (m_headerBytes > kMaxHeaderBytes) {
        throw std::runtime_error("response headers larger than " + std::to_string(kMaxHeaderBytes) +
                                 " bytes");
    }
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.remove_suffix(1);
    }
    if (line.rfind("HTTP/", 0) == 0) {
        // A new response: an interim one, a redirect's, or the final one.
        const size_t space = line.find(' ');
        const auto status =
            space == std::string_view::npos ? std::nullopt : ParseNumber(line.substr(space + 1, 3));
        if (!status || *status < 100 || *status > 999) {
            throw std::runtime_error("malformed status line from the server");
        }
        m_status = static_cast<int>(*status);
        m_headers.clear();
        m_final = false;
        return;
    }
    if (m_final) {
        return;  // trailers after a chunked body
    }
    if (line.empty()) {
        if (m_status >= 200 && IsFollowedRedirect()) {
            CheckRedirect();
        } else if (m_status >= 200) {
            m_final = true;
            m_result.status = m_status;
            m_result.headers = m_headers;
            m_receiver.Begin(m_status, m_headers);
        }
        return;
    }
    if ((line.front() == ' ' || line.front() == '\t') && !m_headers.empty()) {
        m_headers.back().value += " " + std::string(TrimBlanks(line));  // folded continuation
        return;
    }
    const size_t colon = line.find(':');
    if (colon != std::string_view::npos) {
        m_headers.push_back({std::string(TrimBlanks(line.substr(0, colon))),
                             std::string(TrimBlanks(line.substr(colon + 1)))});
    }
}

size_t Transfer::OnHeader(char* data, size_t size, size_t count, void* self) {
    auto& transfer = *static_cast<Transfer*>(self);
    const size_t length = size * count;
    transfer.m_bytesReceived += length;
    try {
        transfer.HeaderLine(std::string_view(data, length));
    } catch (const std::exception& e) {
        transfer.m_callbackError = e.what();
        return 0;
    }
    return length;
}

size_t Transfer::OnWrite(char* data, size_t size, size_t count, void* self) {
    auto& transfer = *static_cast<Transfer*>(self);
    const size_t length = size * count;
    transfer.m_bytesReceived += length;
    if (!transfer.m_final) {
        return length;  // the body of a redirect being followed
    }
    try {
        if (!transfer.m_receiver.Write(std::string_view(data, length))) {
            transfer.m_callbackCancelled = true;
            return 0;
        }
    } catch (const std::exception& e) {
        transfer.m_callbackError = e.what();
        return 0;
    }
    return length;
}

int Transfer::OnProgress(void* self, curl_off_t downloadTotal, curl_off_t downloadNow, curl_off_t,
                         curl_off_t) {
    auto& transfer = *static_cast<Transfer*>(self);
    if (transfer.Cancelled()) {
        return 1;
    }
    if (!transfer.m_options.progress) {
        return 0;
    }
    const uint64_t base = transfer.m_receiver.ProgressBase();
    const uint64_t done = base + static_cast<uint64_t>(downloadNow);
    const uint64_t total = downloadTotal > 0 ? base + static_cast<uint64_t>(downloadTotal) : 0;
    if (std::make_pair(done, total) == transfer.m_lastProgress) {
        return 0;  // libcurl calls often; report changes only
    }
    transfer.m_lastProgress = {done, total};
    try {
        if (!transfer.m_options.progress(done, total)) {
            transfer.m_callbackCancelled = true;
            return 1;
        }
    } catch (const std::exception& e) {
        transfer.m_callbackError = e.what();
        return 1;
    }
    return 0;
}

// Adds the extra certificates to the store libcurl has already filled with the
// system's, so that they are trusted besides those, not instead.
CURLcode Transfer::OnSslContext(CURL*, void* sslContext, void* self) {
    const std::string& pem = static_cast<Transfer*>(self)->m_options.extraTrustedCaPem;
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
    std::unique_ptr<BIO, BioDeleter> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    int added = 0;
    while (bio) {
        std::unique_ptr<X509, X509Deleter> cert(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
        if (!cert || X509_STORE_add_cert(store, cert.get()) != 1) {
            break;
        }
        ++added;
    }
    ERR_clear_error();  // the read past the last certificate leaves an error behind
    return added > 0 ? CURLE_OK : CURLE_SSL_CACERT_BADFILE;
}

// What may go back to the server as If-Range: short, with no control
// characters (it comes from a response, or from the file kept beside a
// partial download), and no weak tag, which cannot ask for a range.
bool IsUsableValidator(std::string_view text) {
    return !text.empty() && text.size() <= kMaxValidatorBytes && !text.starts_with("W/") &&
           std::none_of(text.begin(), text.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; });
}

// A strong entity tag; anything else kept is a date.
bool IsTag(std::string_view validator) {
    return validator.starts_with('"');
}

// The response's strong entity tag, else, when dates may serve, its date of
// last change: what proves that a later range belongs to the same file.
// Empty when it has neither (a weak tag cannot ask for a range).
std::string ValidatorOf(const std::vector<HttpHeader>& headers, bool datesServe) {
    if (const auto tag = FindHeader(headers, "ETag"); tag && IsTag(*tag) && IsUsableValidator(*tag)) {
        return *tag;
    }
    if (const auto date = FindHeader(headers, "Last-Modified");
        datesServe && date && IsUsableValidator(*date)) {
        return *date;
    }
    return {};
}

// Writes a download into a temporary file beside the target; see
// HttpClient::DownloadToFile for the rules.
class FileReceiver : public BodyReceiver {
public:
    FileReceiver(const std::filesystem::path& target, const HttpOptions& options, std::string& errorBody)
        : m_target(target),
          m_resume(options.resume),
          m_checkResumed(options.checkResumed),
          m_limit(options.maxBodyBytes),
          m_errorBody(errorBody) {
        if (m_resume) {
            m_temp = target.string() + ".part";
            m_validatorFile = target.string() + ".part.validator";
            m_handle = ::open(m_temp.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
            if (m_handle < 0) {
                throw std::runtime_error("cannot create " + m_temp.string() + ": " + SystemMessage(errno));
            }
        } else {
            std::string pattern = target.string() + ".XXXXXX.part";
            try {
                m_handle = MakeClaimedFile(pattern, 5);
            } catch (const std::system_error& e) {
                throw std::runtime_error(e.what());
            }
            m_temp = pattern;
            ::fchmod(m_handle, 0644);  // mkostemps makes 0600; a download is an ordinary file
        }
        m_partial = FileSize();
        if (m_partial > 0) {
            m_validator = ReadValidator();
        }
        if (m_partial > 0 && m_validator.empty()) {
            // Nothing proves that the rest on the server belongs to these bytes.
            if (::ftruncate(m_handle, 0) != 0) {
                FileFailure("cannot empty " + m_temp.string() + ": " + SystemMessage(errno));
            }
            m_partial = 0;
        }
    }

    ~FileReceiver() override {
        if (m_handle >= 0) {
            ::close(m_handle);
        }
    }

    // The bytes to ask the rest for with Validator() as If-Range; 0: the whole file.
    uint64_t PartialSize() const { return m_partial; }
    const std::string& Validator() const { return m_validator; }
    bool PartialUnusable() const { return m_unusable; }

    void Begin(int status, const std::vector<HttpHeader>& headers) override {
        if (status == 206 && m_partial > 0) {
            if (ContentRangeStart(headers) != m_partial) {
                m_unusable = true;
                throw std::runtime_error("the server resumed at another offset than " +
                                         std::to_string(m_partial));
            }
            if (!SameResource(headers)) {
                m_unusable = true;
                throw std::runtime_error("the file changed on the server since the partial download");
            }
            TakeDeclaredLength(headers, m_partial);
            if (::lseek(m_handle, 0, SEEK_END) < 0) {
                FileFailure("cannot seek in " + m_temp.string() + ": " + SystemMessage(errno));
            }
            m_resumedFrom = m_partial;
            m_writing = true;
        } else if (status >= 200 && status < 300) {
            // Also a 200 to a range request: the server sends everything again,
            // as it does when the file changed. Nothing has moved the file
            // offset from 0 yet.
            TakeDeclaredLength(headers, 0);
            if (::ftruncate(m_handle, 0) != 0) {
                FileFailure("cannot empty " + m_temp.string() + ": " + SystemMessage(errno));
            }
            if (m_resume) {
                SaveValidator(ValidatorOf(headers, DatesServe()));
            }
            m_writing = true;
        } else if (status == 416 && m_partial > 0) {
            m_alreadyWhole = ContentRangeTotal(headers) == m_partial && SameResource(headers);
            m_unusable = !m_alreadyWhole;
            if (m_alreadyWhole && m_partial > m_limit) {
                Refuse("the file is larger than " + std::to_string(m_limit) + " bytes");
            }
        }
    }

    bool Write(std::string_view bytes) override {
        if (!m_writing) {
            m_errorBody.append(
                bytes.substr(0, kMaxErrorBodyBytes - std::min(kMaxErrorBodyBytes, m_errorBody.size())));
            return true;
        }
        // Checked before a byte is written: a body that does not end fills no disk.
        if (m_declared && bytes.size() > *m_declared - m_received) {
            Refuse("the server sent more than the " + std::to_string(*m_declared) + " bytes it announced");
        }
        if (bytes.size() > m_limit - std::min(m_limit, m_resumedFrom + m_received)) {
            Refuse("the file would be larger than " + std::to_string(m_limit) + " bytes");
        }
        m_received += bytes.size();
        while (!bytes.empty()) {
            const ssize_t written = ::write(m_handle, bytes.data(), bytes.size());
            if (written < 0 && errno == EINTR) {
                continue;
            }
            if (written <= 0) {
                FileFailure("cannot write " + m_temp.string() + ": " + SystemMessage(errno));
            }
            bytes.remove_prefix(static_cast<size_t>(written));
        }
        return true;
    }

    uint64_t ProgressBase() const override { return m_resumedFrom; }

    // Renames the temporary file over the target when the download is whole,
    // else removes it or, when resuming, keeps what can be continued.
    void Finish(HttpResult& result) {
        result.resumedFrom = m_alreadyWhole ? m_partial : m_resumedFrom;
        if (result.outcome == HttpOutcome::Completed && m_writing && m_declared &&
            m_received != *m_declared) {
            result.outcome = HttpOutcome::Failed;
            result.error = "the body ended after " + std::to_string(m_received) + " of the " +
                           std::to_string(*m_declared) + " bytes announced";
        }
        if (result.outcome == HttpOutcome::Completed && (m_writing || m_alreadyWhole) &&
            !ResumedFileChecks()) {
            m_unusable = true;
            result.outcome = HttpOutcome::Failed;
            result.error = "the resumed file does not match its digest";
        }
        bool keep = m_resume && !m_unusable && !m_refused && !m_validator.empty();
        if (result.outcome == HttpOutcome::Completed && (m_writing || m_alreadyWhole)) {
            const uint64_t size = FileSize();
            std::string failure;
            if (::fsync(m_handle) != 0) {
                failure = "cannot save " + m_temp.string() + ": " + SystemMessage(errno);
            }
            UnmarkClaimedFile(m_handle);
            if (::close(std::exchange(m_handle, -1)) != 0 && failure.empty()) {
                failure = "cannot save " + m_temp.string() + ": " + SystemMessage(errno);
            }
            if (failure.empty() && ::rename(m_temp.c_str(), m_target.c_str()) != 0) {
                failure = "cannot rename " + m_temp.string() + " to " + m_target.string() + ": " +
                          SystemMessage(errno);
            }
            if (failure.empty()) {
                RemoveValidator();
                result.saved = true;
                result.fileSize = size;
                return;
            }
            result.outcome = HttpOutcome::Failed;
            result.error = failure;
            result.fileError = true;
            keep = false;
        }
        result.fileError = result.fileError || m_fileFailed;
        if (!keep || FileSize() == 0) {
            ::unlink(m_temp.c_str());
            RemoveValidator();
        }
    }

private:
    [[noreturn]] void FileFailure(const std::string& text) {
        m_fileFailed = true;
        throw std::runtime_error(text);
    }

    // Ends the transfer for a body beyond its limit or its announced length;
    // Finish then removes the file, a partial one too.
    [[noreturn]] void Refuse(const std::string& text) {
        m_refused = true;
        throw std::runtime_error(text);
    }

    // A response announcing more than the limit allows is refused before its
    // body; its Content-Length then bounds what Write takes.
    void TakeDeclaredLength(const std::vector<HttpHeader>& headers, uint64_t kept) {
        const auto length = FindHeader(headers, "Content-Length");
        m_declared = length ? ParseNumber(*length) : std::nullopt;
        if (m_declared && *m_declared > m_limit - std::min(m_limit, kept)) {
            Refuse("the file would be larger than " + std::to_string(m_limit) + " bytes");
        }
    }

    // A server that ignores If-Range could still answer with a range of a
    // changed file: what it says about the file must match the kept validator,
    // and a range that names none proves nothing.
    bool SameResource(const std::vector<HttpHeader>& headers) const {
        const auto said = FindHeader(headers, IsTag(m_validator) ? "ETag" : "Last-Modified");
        return said && *said == m_validator;
    }

    // A date identifies a file only when the caller checks the whole file.
    bool DatesServe() const { return static_cast<bool>(m_checkResumed); }

    // False when a file made of kept and new bytes fails the caller's check.
    bool ResumedFileChecks() const {
        if (!m_checkResumed || (m_resumedFrom == 0 && !m_alreadyWhole)) {
            return true;
        }
        try {
            return m_checkResumed(m_temp);
        } catch (const std::exception&) {
            return false;
        }
    }

    std::string ReadValidator() const {
        const int fd = ::open(m_validatorFile.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) {
            return {};
        }
        std::string text(kMaxValidatorBytes + 1, '\0');
        const ssize_t read = ::read(fd, text.data(), text.size());
        ::close(fd);
        text.resize(read > 0 ? static_cast<size_t>(read) : 0);
        return IsUsableValidator(text) && (IsTag(text) || DatesServe()) ? text : std::string();
    }

    // Kept beside the partial file, written before its first byte, so that a
    // partial file left by a killed run still names the file it belongs to.
    void SaveValidator(const std::string& validator) {
        m_validator.clear();
        RemoveValidator();
        if (validator.empty()) {
            return;
        }
        const int fd =
            ::open(m_validatorFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        const bool saved = fd >= 0 && ::write(fd, validator.data(), validator.size()) ==
                                          static_cast<ssize_t>(validator.size());
        if (fd >= 0 && ::close(fd) == 0 && saved) {
            m_validator = validator;
        } else {
            RemoveValidator();  // the download goes on; only a break in it starts over
        }
    }

    void RemoveValidator() const {
        if (!m_validatorFile.empty()) {
            ::unlink(m_validatorFile.c_str());
        }
    }

    // 0 once the file is closed or cannot be examined.
    uint64_t FileSize() const {
        struct stat status {};
        return m_handle >= 0 && ::fstat(m_handle, &status) == 0 ? static_cast<uint64_t>(status.st_size) : 0;
    }

    const std::filesystem::path m_target;
    const bool m_resume;
    const std::function<bool(const std::filesystem::path&)>& m_checkResumed;
    const uint64_t m_limit;
    std::string& m_errorBody;
    std::filesystem::path m_temp;
    std::filesystem::path m_validatorFile;  // resuming only
    int m_handle = -1;
    uint64_t m_partial = 0;
    std::string m_validator;
    uint64_t m_resumedFrom = 0;
    std::optional<uint64_t> m_declared;  // the final response's Content-Length
    uint64_t m_received = 0;             // of the final response's body
    bool m_writing = false;
    bool m_alreadyWhole = false;
    bool m_unusable = false;
    bool m_refused = false;
    bool m_fileFailed = false;
};

}  // namespace

std::optional<std::string> HttpResult::Header(std::string_view name) const {
    return FindHeader(headers, name);
}

HttpResult HttpClient::Get(const std::string& url, const HttpOptions& options) {
    return Send({HttpMethod::Get, url, {}, {}}, options);
}

HttpResult HttpClient::Post(const std::string& url, std::string_view body, const std::string& contentType,
                            const HttpOptions& options) {
    return Send({HttpMethod::Post, url, std::string(body), contentType}, options);
}

HttpResult HttpClient::Send(const HttpRequest& request, const HttpOptions& options) {
    if (options.onBody) {
        CallbackReceiver receiver(options.onBody);
        return Transfer(request, options, receiver, {}).Run();
    }
    std::string body;
    MemoryReceiver receiver(body, options.maxBodyBytes);
    HttpResult result = Transfer(request, options, receiver, {}).Run();
    result.body = std::move(body);
    return result;
}

HttpResult HttpClient::DownloadToFile(const std::string& url, const std::filesystem::path& target,
                                      const HttpOptions& options) {
    return DownloadToFile(HttpRequest{HttpMethod::Get, url, {}, {}}, target, options);
}

HttpResult HttpClient::DownloadToFile(const HttpRequest& request, const std::filesystem::path& target,
                                      const HttpOptions& options) {
    // Temporary files of this target that a killed download left behind.
    const std::string stem = target.filename().string() + ".";
    RemoveUnclaimed(target.has_parent_path() ? target.parent_path() : std::filesystem::path("."),
                    [&stem](std::string_view name) { return IsTemporaryName(name, stem, ".part"); });
    // A partial file that does not fit the resource, or a resumed file that
    // fails its check, is dropped, and the download starts once more from zero.
    for (int attempt = 0;; ++attempt) {
        std::string errorBody;
        std::unique_ptr<FileReceiver> file;
        try {
            file = std::make_unique<FileReceiver>(target, options, errorBody);
        } catch (const std::runtime_error& e) {
            HttpResult result;
            result.error = e.what();
            result.fileError = true;
            return result;
        }
        std::vector<std::string> range;
        if (file->PartialSize() > 0) {
            range.push_back("Range: bytes=" + std::to_string(file->PartialSize()) + "-");
            range.push_back("If-Range: " + file->Validator());
        }
        HttpResult result = Transfer(request, options, *file, std::move(range)).Run();
        file->Finish(result);
        result.body = std::move(errorBody);
        if (!file->PartialUnusable() || attempt > 0 || result.saved) {
            return result;
        }
    }
}

}  // namespace plat
