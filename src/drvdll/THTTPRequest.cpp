/*
 * Runs one HTTP or HTTPS request on its own thread with libcurl. Start launches Execute once;
 * Execute sends secure requests only while holding one of a process-wide number of slots, and
 * Transfer drives a multi handle so that termination and inactivity can be checked between 10 ms
 * polls. Header and body callbacks stream the reply into a THTTPStream, either one set from
 * outside or one the request creates and owns, and gzip bodies are decoded once complete. Results
 * go to the error code, wait result, HTTP status and a lock-guarded transport error text, and
 * m_finished is set last.
 */
#include "THTTPRequest.h"

#include <curl/curl.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <vector>

#include "DRVTextHelpers.h"
#include "THTTPStream.h"

namespace {

using Clock = std::chrono::steady_clock;

// Shared by every request in the process, so ids are unique across threads.
std::mutex g_idLock;
int g_lastRequestId = 0;

std::mutex g_slotLock;
std::condition_variable g_slotFreed;
// Number of secure transfers running right now across all requests; g_slotLimit caps it and never
// drops below 4.
int g_slotsHeld = 0;
int g_slotLimit = 4;

int NextRequestId() {
    std::lock_guard lock(g_idLock);
    // Counts 1, 2, … up to kMaxRequestId, then wraps back to 1; 0 is never handed out.
    g_lastRequestId = g_lastRequestId >= THTTPRequest::kMaxRequestId ? 1 : g_lastRequestId + 1;
    return g_lastRequestId;
}

void InitCurlOnce() {
    // A function-local static is initialized once even when several threads call this together, so
    // the global init runs once.
    static const bool done = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    (void)done;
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

// "name:port" at the end of a host gives that port; brackets keep IPv6 addresses whole.
void SplitHostPort(const std::string& text, std::string& host, int& port) {
    host = text;
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size()) {
        return;
    }
    if (text.find(':') != colon && text.front() != '[') {
        return;  // a bare IPv6 address
    }
    int value = 0;
    for (std::size_t i = colon + 1; i < text.size(); ++i) {
        // Stopping once the value passes 65535 keeps a long run of digits from overflowing int.
        if (text[i] < '0' || text[i] > '9' || value > 65535) {
            return;
        }
        value = value * 10 + (text[i] - '0');
    }
    if (value > 0 && value <= 65535) {
        host = text.substr(0, colon);
        port = value;
    }
}

// What one transfer collects from libcurl's callbacks.
struct TransferState {
    // Not owned; it points at the request's response stream.
    THTTPStream* response = nullptr;
    std::size_t bodyTotal = 0;
    bool headersDone = false;
    std::string rawHeaders;  // of the last response (after redirects)
    Clock::time_point lastData;
    std::string bodyCopy;  // only while the reply may be gzip
    bool gzip = false;
};

// Called for every header line, including the status line. Returning a count other than size*count
// would make libcurl abort the transfer.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* state = static_cast<TransferState*>(user);
    const std::string_view line(data, size * count);
    state->lastData = Clock::now();
    if (line.starts_with("HTTP/")) {
        state->rawHeaders.clear();  // a new response: an interim one or a redirect came before
        state->headersDone = false;
    }
    state->rawHeaders.append(line);
    // The blank line ends a response head, and gzip is detected case-insensitively from that
    // head's headers.
    if (line == "\r\n" || line == "\n") {
        state->headersDone = true;
        state->gzip = UpperCase(state->rawHeaders).find("CONTENT-ENCODING: GZIP") != std::string::npos;
    }
    return size * count;
}

// Every byte is counted in bodyTotal even when there is no stream to write to, and each call
// refreshes the inactivity clock.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* state = static_cast<TransferState*>(user);
    const size_t n = size * count;
    state->lastData = Clock::now();
    if (n == 0) {
        return 0;
    }
    if (state->response != nullptr) {
        state->response->Write(data, n);
    }
    state->bodyTotal += n;
    return n;
}

}  // namespace

THTTPRequest::THTTPRequest() : m_requestId(NextRequestId()) {}

// Terminate comes before the join, so the worker thread, which uses this object, is ended before
// the object goes away.
THTTPRequest::~THTTPRequest() {
    Terminate();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

// Switching schemes resets the port to 443 or 80, while setting the same value again keeps a
// custom port.
void THTTPRequest::SetSecure(bool secure) {
    if (secure == m_secure) {
        return;
    }
    m_port = secure ? 443 : 80;
    m_secure = secure;
}

// Creates and owns a stream only when none was set; otherwise the externally set one is used.
THTTPStream& THTTPRequest::ResponseBuffer() {
    if (m_response == nullptr) {
        m_ownResponse = std::make_shared<THTTPStream>();
        m_response = m_ownResponse.get();
    }
    return *m_response;
}

void THTTPRequest::SetProxy(std::string host, int port, std::string user, std::string password) {
    m_proxyHost = std::move(host);
    m_proxyPort = port;
    m_proxyUser = std::move(user);
    m_proxyPassword = std::move(password);
}

void THTTPRequest::Start() {
    bool expected = false;
    // Only the first call starts a thread; every later call is ignored, even after the request has
    // finished.
    if (!m_started.compare_exchange_strong(expected, true)) {
        return;
    }
    m_finished.store(false);
    // Ensures m_response is non-null before the thread reads it.
    ResponseBuffer();  // a reply always has somewhere to go
    m_thread = std::thread([this] { Execute(); });
}

void THTTPRequest::WaitFinished() {
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

std::string THTTPRequest::TransportError() const {
    std::lock_guard lock(m_errorLock);
    return m_transportError;
}

// For POST, the body is appended directly after the path, with no separator.
std::string THTTPRequest::Describe() const {
    std::string line = m_verb + " " + (m_secure ? "https://" : "http://") + m_host + " " + m_path;
    if (m_verb == "POST") {
        line += m_body;
    }
    if (!m_proxyHost.empty()) {
        line += " PROXY";
    }
    if (m_useSystemSettings) {
        line += " USESOCKS";
    }
    line += " TO=" + std::to_string(m_timeoutSeconds);
    return line;
}

void THTTPRequest::SetSimultaneousLimit(int limit) {
    {
        std::lock_guard lock(g_slotLock);
        // Values below 4 are raised to 4; notifying lets waiting requests recheck against the new
        // limit at once.
        g_slotLimit = limit < 4 ? 4 : limit;
    }
    g_slotFreed.notify_all();
}

int THTTPRequest::SimultaneousLimit() {
    std::lock_guard lock(g_slotLock);
    return g_slotLimit;
}

int THTTPRequest::SecureRequestsHeld() {
    std::lock_guard lock(g_slotLock);
    return g_slotsHeld;
}

// Waits in 100 ms steps so that termination is noticed without a notification. Returns false, and
// no transfer takes place, when the request is terminated while waiting.
bool THTTPRequest::TakeSecureSlot() {
    std::unique_lock lock(g_slotLock);
    while (!Terminated()) {
        if (g_slotsHeld < g_slotLimit) {
            ++g_slotsHeld;
            return true;
        }
        g_slotFreed.wait_for(lock, std::chrono::milliseconds(100));
    }
    return false;
}

void THTTPRequest::ReleaseSecureSlot() {
    {
        std::lock_guard lock(g_slotLock);
        --g_slotsHeld;
    }
    g_slotFreed.notify_all();
}

// An empty host only records kNoHost, and a request terminated before it starts does nothing. A
// secure request that gets no slot does nothing either. Exceptions become the transport error
// text, and m_finished is stored last with release ordering, after every other result.
void THTTPRequest::Execute() {
    try {
        if (m_response != nullptr) {
            m_response->Clear();
        }
        if (m_host.empty()) {
            m_errorCode.store(kNoHost);
        } else if (!Terminated()) {
            if (!m_secure) {
                Transfer();
            } else if (TakeSecureSlot()) {
                // The slot is released on both the throwing and the normal path, so a failed
                // transfer never keeps one.
                try {
                    Transfer();
                } catch (...) {
                    ReleaseSecureSlot();
                    throw;
                }
                ReleaseSecureSlot();
            }
        }
    } catch (const std::exception& e) {
        std::lock_guard lock(m_errorLock);
        m_transportError = e.what();
    } catch (...) {
        std::lock_guard lock(m_errorLock);
        m_transportError = "unknown failure";
    }
    m_finished.store(true, std::memory_order_release);
}

void THTTPRequest::Transfer() {
    InitCurlOnce();
    // Declared before the handles, so that they outlive them.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    TransferState state;
    std::unique_ptr<curl_slist, ListDeleter> headerList;
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    // A multi handle lets the loop below return between polls to check termination and inactivity,
    // which a blocking easy perform would not.
    std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    if (!easy || !multi) {
        m_errorCode.store(kNoConnection);
        m_failedWaitResult.store(kWaitException);
        return;
    }
    std::string host;
    int port = m_port;
    SplitHostPort(m_host, host, port);
    const std::string url =
        std::string(m_secure ? "https://" : "http://") + host + ":" + std::to_string(port) + m_path;
    state.response = m_response;
    CURL* e = easy.get();
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    // Sends the path exactly as given, without libcurl squashing "/../" or "/./" sequences.
    curl_easy_setopt(e, CURLOPT_PATH_AS_IS, 1L);
    // Keeps libcurl from using signals for timeouts, which matters when transfers run on many
    // threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, m_secure ? "https" : "http,https");
    // A secure request never falls back to plain HTTP.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, m_secure ? "https" : "http,https");
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!m_caFile.empty()) {
        curl_easy_setopt(e, CURLOPT_CAINFO, m_caFile.c_str());
        // With a CA file given, the default CA directory is switched off so only that file is
        // trusted.
        curl_easy_setopt(e, CURLOPT_CAPATH, nullptr);
    }
    // The connect limit is separate from the inactivity limit applied in the loop below.
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, 10L);
    curl_easy_setopt(e, CURLOPT_USERAGENT, kAgent);
    // No cookies: the cookie engine stays off, so none is kept or sent, not even across a redirect.
    std::string proxy;
    if (!m_proxyHost.empty()) {
        proxy = m_proxyHost + ":" + std::to_string(m_proxyPort);
        curl_easy_setopt(e, CURLOPT_PROXY, proxy.c_str());
        if (!m_proxyUser.empty()) {
            curl_easy_setopt(e, CURLOPT_PROXYUSERNAME, m_proxyUser.c_str());
            curl_easy_setopt(e, CURLOPT_PROXYPASSWORD, m_proxyPassword.c_str());
        }
    } else if (!m_useSystemSettings) {
        curl_easy_setopt(e, CURLOPT_PROXY, "");  // direct, whatever the environment says
    }

    // Extra headers, with the content type the verb needs unless it is there already.
    const std::string contentType = m_verb == "POST" ? "Content-Type: application/x-www-form-urlencoded"
                                                     : "Content-Type: text/html";
    std::string headers = m_headers;
    if (UpperCase(headers).find(UpperCase(contentType)) == std::string::npos) {
        headers += contentType + "\r\n";
    }
    auto addHeader = [&](const std::string& line) {
        curl_slist* grown = curl_slist_append(headerList.get(), line.c_str());
        if (grown != nullptr) {
            (void)headerList.release();
            headerList.reset(grown);
        }
    };
    // Splits on CRLF and skips empty lines; a last line without CRLF is still added.
    std::size_t at = 0;
    while (at < headers.size()) {
        std::size_t end = headers.find("\r\n", at);
        if (end == std::string::npos) {
            end = headers.size();
        }
        if (end > at) {
            addHeader(headers.substr(at, end - at));
        }
        at = end + 2;
    }
    addHeader("Expect:");  // no 100-continue round trip for larger bodies
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, headerList.get());
    // Only a GET with no body is a plain GET. Any other verb, or a GET with a body, sends m_body
    // as fields, with non-POST verbs named through CUSTOMREQUEST.
    if (m_verb == "GET" && m_body.empty()) {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else {
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, m_body.c_str());
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE, static_cast<long>(m_body.size()));
        if (m_verb != "POST") {
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, m_verb.c_str());
        }
    }
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &state);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &state);

    if (curl_multi_add_handle(multi.get(), e) != CURLM_OK) {
        m_errorCode.store(kNoConnection);
        m_failedWaitResult.store(kWaitException);
        return;
    }
    // The limit counts seconds without header or body data, not total time; a timeout of 0 or less
    // means 60 s.
    const auto limit = std::chrono::seconds(m_timeoutSeconds > 0 ? m_timeoutSeconds : 60);
    state.lastData = Clock::now();
    CURLcode outcome = CURLE_OK;
    bool done = false;
    bool terminated = false;
    bool timedOut = false;
    while (!done) {
        int running = 0;
        curl_multi_perform(multi.get(), &running);
        int queued = 0;
        // Drains every queued message; only CURLMSG_DONE ends the transfer.
        while (CURLMsg* message = curl_multi_info_read(multi.get(), &queued)) {
            if (message->msg == CURLMSG_DONE) {
                outcome = message->data.result;
                done = true;
            }
        }
        if (done || running == 0) {
            break;
        }
        if (Terminated()) {
            terminated = true;
            break;
        }
        if (Clock::now() - state.lastData >= limit) {
            timedOut = true;
            break;
        }
        // Waits up to 10 ms for socket activity before the next round of checks.
        curl_multi_poll(multi.get(), nullptr, 0, 10, nullptr);
    }
    // The easy handle is taken out of the multi handle before both are cleaned up when they leave
    // scope.
    curl_multi_remove_handle(multi.get(), e);

    long status = 0;
    // Stays 0 when no response status was received.
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
    m_httpStatus.store(static_cast<int>(status));
    if (outcome != CURLE_OK) {
        std::lock_guard lock(m_errorLock);
        // libcurl's detailed error buffer is preferred over the generic text for the result code.
        m_transportError = errorBuffer[0] != 0 ? errorBuffer : curl_easy_strerror(outcome);
    }
    if (terminated || timedOut) {
        // A wait that ended early: before the reply's head the send is unfinished, after it the data.
        m_errorCode.store(state.headersDone ? kDataTimeout : kSendTimeout);
        m_failedWaitResult.store(terminated ? kWaitTerminated : kWaitTimedOut);
        if (timedOut) {
            std::lock_guard lock(m_errorLock);
            // An inactivity timeout overwrites any libcurl message, for example with "no data
            // within 60 s".
            m_transportError = "no data within " + std::to_string(limit.count()) + " s";
        }
        return;
    }
    // A libcurl timeout before any complete response head, such as the 10 s connect limit, counts
    // as no connection.
    if (outcome == CURLE_OPERATION_TIMEDOUT && !state.headersDone) {
        m_errorCode.store(kNoConnection);
        m_failedWaitResult.store(kWaitTimedOut);
        return;
    }
    // Zero body bytes give kEmptyReply even when a status line arrived, and gzip decoding is not
    // attempted.
    if (state.bodyTotal == 0) {
        m_errorCode.store(kEmptyReply);
        return;
    }
    if (state.gzip && m_response != nullptr) {
        // The whole body is held: decode it in place; damaged data leave it empty.
        const std::string body = m_response->TakeAll();
        m_response->Write(GunzipText(body));
    }
}
