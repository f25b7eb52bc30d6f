#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "DRVMailbox.h"

class THTTPStream;

// One HTTP or HTTPS exchange in a thread of its own. The caller sets the
// fields, hands it a response buffer and starts it; the thread appends the
// reply body to the buffer as it arrives and sets the finished flag last.
// HTTPS is always verified (peer and host name) against the system's
// authorities, or against the CA file when one is set; redirects are followed
// only to HTTPS from a secure request.
//
// A host written "name:port" connects to that port whatever the port field says.
class THTTPRequest {
public:
    // Error codes of a finished request.
    enum ErrorCode : int {
        kOk = 0,
        kOffline = 1,
        kNoHost = 2,
        kCloseFailed = 4,
        kNoConnection = 5,
        kNoRequestHandle = 6,
        kSendTimeout = 7,
        kDataTimeout = 8,
        kReadTimeout = 9,
        kEmptyReply = 10,
    };
    // Results of a failed wait.
    enum WaitResult : int { kWaitOk = 0, kWaitTerminated = 1, kWaitTimedOut = 2, kWaitClosing = 3, kWaitException = 4 };

    static constexpr const char* kDefaultHeaders =
        "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\nAccept-Language: en-us\r\n"
        "Accept-Encoding: gzip\r\n";
    static constexpr const char* kAgent = "DRVComm/1.0";
    static constexpr int kMaxRequestId = 5000;

    THTTPRequest();
    THTTPRequest(const THTTPRequest&) = delete;
    THTTPRequest& operator=(const THTTPRequest&) = delete;
    // Terminates a running request and waits until its thread has finished.
    ~THTTPRequest();

    // Port 443 for true, 80 for false, when the flag changes.
    void SetSecure(bool secure);
    void SetHost(std::string host) { m_host = std::move(host); }
    void SetPath(std::string path) { m_path = std::move(path); }
    void SetPort(int port) { m_port = port; }
    void SetVerb(std::string verb) { m_verb = std::move(verb); }
    void SetBody(std::string body) { m_body = std::move(body); }
    void SetProxy(std::string host, int port, std::string user, std::string password);
    void SetUseSystemSettings(bool use) { m_useSystemSettings = use; }
    void SetHeaders(std::string headers) { m_headers = std::move(headers); }
    void SetResponseBuffer(THTTPStream* buffer) { m_response = buffer; }
    // The buffer the reply goes to: the one set, else one the request owns (made on first use).
    THTTPStream& ResponseBuffer();
    void SetTimeout(int seconds) { m_timeoutSeconds = seconds; }
    void SetTag(std::string tag) { m_tag = std::move(tag); }
    // PEM file of the authorities to trust instead of the system's; empty for the system's.
    void SetCaFile(std::string path) { m_caFile = std::move(path); }

    bool Secure() const { return m_secure; }
    const std::string& Host() const { return m_host; }
    const std::string& Path() const { return m_path; }
    int Port() const { return m_port; }
    const std::string& Body() const { return m_body; }
    const std::string& Headers() const { return m_headers; }
    int Timeout() const { return m_timeoutSeconds; }
    const std::string& Tag() const { return m_tag; }
    int RequestId() const { return m_requestId; }

    // Runs the request; a second call while it runs does nothing.
    void Start();
    // Asks a running request to stop; it finishes at its next check.
    void Terminate() { m_terminated.store(true); }
    bool Terminated() const { return m_terminated.load(); }
    // Waits until the finished flag is set (immediately when never started).
    void WaitFinished();

    bool Finished() const { return m_finished.load(std::memory_order_acquire); }
    int ErrorCode() const { return m_errorCode.load(); }
    int FailedWaitResult() const { return m_failedWaitResult.load(); }
    int HttpStatus() const { return m_httpStatus.load(); }
    // What the transport reported when the request failed, for the log.
    std::string TransportError() const;

    // "VERB https://host path[body] [PROXY] [USESOCKS] TO=n" for the session
    // log, which masks the session ids, tokens and passwords in it.
    std::string Describe() const;

    // The most HTTPS requests of the process that may hold a connection at
    // once; values below 4 become 4.
    static void SetSimultaneousLimit(int limit);
    static int SimultaneousLimit();
    static int SecureRequestsHeld();

private:
    void Execute();
    void Transfer();
    bool TakeSecureSlot();
    static void ReleaseSecureSlot();

    bool m_secure = false;
    std::string m_host;
    std::string m_path;
    int m_port = 80;
    THTTPStream* m_response = nullptr;
    std::shared_ptr<THTTPStream> m_ownResponse;
    std::string m_verb = "GET";
    std::string m_body;
    std::string m_proxyHost;
    int m_proxyPort = 0;
    std::string m_proxyUser;
    std::string m_proxyPassword;
    bool m_useSystemSettings = false;
    std::string m_headers = kDefaultHeaders;
    std::string m_caFile;
    int m_timeoutSeconds = 60;
    std::string m_tag;
    const int m_requestId;
    DRVThreadObject m_threadObject;  // a request is one of the library's thread objects

    std::atomic<bool> m_finished{false};
    std::atomic<bool> m_started{false};
    std::atomic<bool> m_terminated{false};
    std::atomic<int> m_errorCode{0};
    std::atomic<int> m_failedWaitResult{0};
    std::atomic<int> m_httpStatus{0};
    mutable std::mutex m_errorLock;
    std::string m_transportError;
    std::thread m_thread;
};

