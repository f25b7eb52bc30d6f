#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "DRVDLL.h"
#include "DRVLoginReply.h"
#include "DRVMailbox.h"
#include "DRVStreamReader.h"
#include "DRVSubscribers.h"
#include "THTTPRequest.h"
#include "THTTPStream.h"

// Types of the other sections, held through shared_ptr so that this header needs only their names;
// a section may include its own header here and hold its members by value instead.
class THTTPRequest;
class THTTPStream;
class TXMLThing;
struct TAccountParams;
struct DRVL1Quote;
struct TAPIBar;
struct TAPIHistBar;
struct TAPIChainEntry;
struct TAPIBookEntry;
struct TAPIBookSummary;
struct TAPIActives;
struct TAPINews;
struct OrderStatusRecord;
struct FillRecord;
struct PositionRecord;

// Where a service is reached. A host text may carry ":port"; the port is then taken from it.
struct DRVHostPort {
    std::string host;
    int port = 0;
};
DRVHostPort ParseHostPort(std::string_view text, int defaultPort);

// Settings of a session. Read with TDRVAPI::Settings (a copy) and changed with
// TDRVAPI::ChangeSettings, both under the settings lock, so a worker never reads a half-written text.
struct DRVSessionSettings {
    static constexpr const char* kDefaultL1Fields =
        "0+1+2+3+4+5+6+7+8+9+10+11+12+13+14+15+16+17+18+19+20+21+22+23+24+25+26+27+28+29+30+31+32+33+34+"
        "35+36+37+38+39+40";
    // The broker's fixed hosts; every one can be replaced, with its port, per session.
    static constexpr const char* kDefaultTradingHost = "trading.drv-broker.example";
    static constexpr const char* kDefaultWebTradingHost = "web.drv-broker.example";
    static constexpr int kTradingPort = 443;
    static constexpr int kStreamingPort = 80;

    std::string userName;
    std::string password;
    std::string l1Fields = kDefaultL1Fields;
    std::string tradingHost = kDefaultTradingHost;       // "host" or "host:port"
    std::string webTradingHost = kDefaultWebTradingHost; // "host" or "host:port"
    std::vector<std::string> streamingSites = {"stream1.drv-broker.example", "stream2.drv-broker.example",
                                               "stream3.drv-broker.example", "stream4.drv-broker.example"};
    std::string streamingSite = streamingSites.front(); // current one; "host" or "host:port"
    std::string interfaceVersion = "100";
    std::string sourceApp;
    std::string streamingProxyHost;
    int32_t streamingProxyPort = 80;
    std::string requestProxyHost;
    int32_t requestProxyPort = 80;
    std::string proxyUser;
    std::string proxyPassword;
    bool useSystemSettings = false;
    int32_t httpTimeoutSeconds = 90;
    std::string caFile; // PEM bundle trusted for TLS; empty: the system's store
};

// Limits and pauses of the worker loop; tests shorten them.
struct DRVWorkerLimits {
    int framesPerBatch = 100;
    std::chrono::milliseconds silenceLimit{25'000};
    std::chrono::milliseconds ocaArmDelay{2'000};
    std::chrono::milliseconds heldIdleSleep{100};
    std::chrono::milliseconds reconnectPause{500};
    std::chrono::milliseconds loggedOutSleep{100};
    std::chrono::milliseconds emptyStreamSleep{100};
    std::chrono::milliseconds passSleep{1};
    std::chrono::milliseconds terminateWait{4'000};
};

// Entries of the pending-request lists: a running or finished request with its reply buffer.
// Request starters append them under the request-list lock; the worker takes the finished ones.
// The buffer comes first in every record so that the request, which writes into it from its own
// thread, is destroyed (and its thread ended) before the buffer.
struct DRVPendingRequest {
    std::shared_ptr<THTTPStream> buffer; // null: the request's own buffer
    std::shared_ptr<THTTPRequest> request;
    std::string tag;
};

// An order command on its way (also a cancel or a review confirmation of the older interface).
struct TAPIOrderRequest {
    int subscriberId = 0;
    std::string orderText;
    bool viaOldInterface = false;
    std::shared_ptr<THTTPStream> buffer;
    std::shared_ptr<THTTPRequest> request;
};

// A price history request: up to two requests with their buffers, and what was asked.
struct TAPIBFRequest {
    int subscriberId = 0;
    std::string symbol;
    int32_t days = 0;
    int32_t interval = 0;
    std::string periodKind;
    int32_t startDay = 0;
    int32_t endDay = 0;
    std::shared_ptr<THTTPStream> buffer1;
    std::shared_ptr<THTTPStream> buffer2;
    std::shared_ptr<THTTPRequest> request1;
    std::shared_ptr<THTTPRequest> request2;
};

// A snapshot quote request.
struct DRVQuoteRequest {
    int subscriberId = 0;
    std::shared_ptr<THTTPStream> buffer;
    std::shared_ptr<THTTPRequest> request;
};

// An option chain request with the entries built from its reply.
struct TAPIChainRequest {
    int subscriberId = 0;
    std::string symbol;
    std::shared_ptr<THTTPStream> buffer;
    std::shared_ptr<THTTPRequest> request;
    std::shared_ptr<std::vector<TAPIChainEntry>> items;
};

// A news history request.
struct TAPINewsRequest {
    int subscriberId = 0;
    std::string symbol;
    std::shared_ptr<THTTPStream> buffer;
    std::shared_ptr<THTTPRequest> request;
};

// One broker session: its settings, state, lists and worker thread.
class TDRVAPI {
public:
    TDRVAPI();
    ~TDRVAPI(); // Destroy
    TDRVAPI(const TDRVAPI&) = delete;
    TDRVAPI& operator=(const TDRVAPI&) = delete;

    // ---- Session core: lifecycle, status, settings, log, results (drv-core) ----

    void GO();
    void STOP();
    void SetStatus(int newStatus);
    int Status() const { return m_status.load(); }
    static const char* StatusText(int status);
    static bool IsLostConnection(int status) { return status == 3 || status == 7 || status == 8 || status == 9; }

    void SetFName(const std::string& name);
    void SetFPass(const std::string& password);
    void SetStreamingSite(const std::string& site);
    void SetSourceApp(const std::string& sourceApp);
    void SetTradingHost(const std::string& host);
    void SetWebTradingHost(const std::string& host);
    void SetL1Fields(const std::string& fields);
    void SetHttpTimeout(int32_t seconds);
    void SetCAFile(const std::string& path);
    void SetProxy(const char* streamingHost, int32_t streamingPort, const char* requestHost, int32_t requestPort,
                  const char* user, const char* password, int32_t useSystemSettings);
    DRVSessionSettings Settings() const;
    void ChangeSettings(const std::function<void(DRVSessionSettings&)>& change);

    // Session id of the log-in; remembered as a secret of the log.
    std::string SessionId() const;
    void SetSessionId(const std::string& sessionId);

    // Hours between UTC and the exchange's time on a day counted from 1970-01-01: 4 or 5.
    static int EasternUTCOffset(int32_t dayNumber);

    int LogLevel() const { return m_logLevel.load(); }
    void SetLogLevel(int level) { m_logLevel.store(level); }
    // LogSession: the line is written when the session's log level is at least level.
    void Log(int level, std::string_view text) const;
    // "EXCEPTION in TDRVAPI.<operation> <message>" at level 1.
    void LogException(std::string_view operation, std::string_view message) const;

    // Synchronous results: stored blocks keyed by ids unique for the session's life.
    int32_t StoreSyncResult(std::vector<uint8_t> block);
    // Copies the block into buffer (when not null) and removes it; false when no block has the id.
    bool TakeSyncResult(int32_t resultId, void* buffer);

    // Accounts of the log-in, copied out under their lock.
    std::vector<TAccountInfo> Accounts() const;
    void SetAccounts(std::vector<TAccountInfo> accounts);
    // Index of the account (ids compared without regard to case), or -1.
    int FindAccountNoCase(std::string_view accountId) const;

    // ---- Subscribers and callbacks (drv-core) ----

    int RegisterSubscriber(int32_t value1, int32_t value2);
    int UnRegisterSubscriber(int subscriberId);
    void SetCallbackEvent(int subscriberId, int slot, DRVCallbackProc procedure);
    DRVSubscriberTable& Subscribers() { return m_subscribers; }
    bool InsideCallback() const { return m_insideCallback.load(); }

    // Dispatchers: each runs the host's procedures on the delivery thread and waits for them. A
    // failing procedure is logged; the dispatchers named so go on with the next subscriber.
    void CallStatusCallback(int previousStatus, int newStatus);
    void CallPingCallback(char ping);
    void CallMessageCallback(const std::string& text);
    void CallLastOrderStatusCallback(const std::string& accountId, const std::string& status);
    void CallOrderAckCallback(int subscriberId, std::string kind, std::string text);
    void CallPandLCallback(const std::string& accountId, double total, double realised, double unrealised);
    void CallBackfillCallback(int subscriberId, const std::string& symbol, int32_t count, const TAPIBar* bars,
                              const char* error);
    void CallHistBackfillCallback(int subscriberId, const std::string& symbol, int32_t count,
                                  const TAPIHistBar* bars, const char* error);
    void CallSnapQouteCallback(int subscriberId, const DRVL1Quote& quote);
    void CallChainCallback(int subscriberId, const std::string& symbol, int32_t count, const TAPIChainEntry* entries);
    void CallL1Callback(int subscriberId, const DRVL1Quote& quote);
    void CallL1PtrCallback(int subscriberId, const DRVL1Quote* quote);
    void CallActCallback(int subscriberId, const std::string& listName, const TAPIActives& actives);
    void CallActPtrCallback(int subscriberId, const std::string& listName, const TAPIActives* actives);
    void CallL2TVCallback(int subscriberId, const std::string& symbol, int32_t count1, int32_t count2,
                          const TAPIBookEntry* entries1, const TAPIBookEntry* entries2, const TAPIBookSummary* summary);
    void CallNewsCallback(const std::string& symbol, const TAPINews& news);
    // Every subscriber gets its own copy of the records, freed when its procedure returned.
    void CallPositionsCallback(int32_t count, const PositionRecord* positions);
    void CallOrderStatusCallback(int32_t ordersCount, const OrderStatusRecord* orders, int32_t fillsCount,
                                 const FillRecord* fills);
    // Balances of an account: slot 2 with a copy of its first 772 bytes, then slot 14 with the pointer.
    void CallBalancesCallback(const TAccountParams& account);

    // Runs one delivery on the delivery thread with the inside-callback flag set; false when it was
    // withdrawn because the session is ending.
    bool Deliver(const std::function<void()>& procedure);

    // ---- Worker (drv-core) ----

    // Thread flags: termination is final; the worker suspends itself at the top of a pass.
    bool Terminated() const { return m_terminated.load(); }
    void Terminate();
    bool Suspended() const;
    void Resume();
    bool WorkerEnded() const { return m_workerEnded.load(); }
    DRVWorkerLimits& Limits() { return m_limits; }
    double ChunkTimeoutSeconds() const { return m_chunkTimeoutSeconds.load(); }
    void SetChunkTimeoutSeconds(double seconds) { m_chunkTimeoutSeconds.store(seconds); }
    bool StopRequested() const { return m_stopRequested.load(); }
    bool StreamingWanted() const { return m_streamingWanted.load(); }
    bool LoggedIn() const { return m_loggedIn.load(); }
    void SetLoggedIn(bool loggedIn) { m_loggedIn.store(loggedIn); }
    // Time of the last streamed bytes (days since 1899-12-30, local time), 0 when none.
    double LastDataTime() const { return m_lastDataTime.load(); }
    void SetLastDataTime(double time);
    void LockStreaming() { m_streamingLock.lock(); }
    void UnlockStreaming() { m_streamingLock.unlock(); }

    // ---- Streaming, HTTP, XML, log-in (drv-net) ----

    void FLogin();
    void RestartMain();
    int32_t RequestLogout(bool asynchronous);
    int32_t RequestKeepAlive(bool asynchronous);
    int32_t Subscribe(int subscriberId, const std::string& symbols, int32_t service);
    int32_t UnsubscribeSelected(int subscriberId, const std::string& symbols, int32_t service);
    int32_t Unsubscribe(int subscriberId);
    std::string FGetSubList(int32_t service);
    // Reads one frame of the stream; false ends the worker's read batch.
    bool ReadFrame();
    bool WaitForStream(int byteCount);
    uint8_t ReadByte();
    uint16_t ReadShort();
    int32_t ReadInt();
    int64_t ReadInt64();
    float ReadFloat();
    double ReadDouble();
    std::string ReadString();
    std::string ReadUntil(const std::string& delimiter, int maximum);
    // The streaming credentials text ("!U=...&appid=..."), not yet URL-encoded: the start of the
    // streaming request's path and of the streamed history and news requests. Empty when the
    // log-in gave no account to stream for.
    std::string StreamingCredentials() const;
    bool CanStream() const { return m_canStream.load(); }
    // A request to the trading host (or the web trading host) over HTTPS with the session's CA
    // file, request proxy and HTTP time-out; starting one clears the stream's read-failure flag.
    std::shared_ptr<THTTPRequest> NewTradingRequest(const std::string& verb, const std::string& path,
                                                    bool webHost = false);

    // ---- History, quotes, chains, stream decoders, news (drv-data) ----

    int32_t StartBF(int subscriberId, const std::string& symbol, int32_t days, int32_t interval, bool asynchronous,
                    int32_t& count);
    int32_t StartBFForDates(int subscriberId, const std::string& symbol, const std::string& startDate,
                            const std::string& endDate, int32_t interval, bool asynchronous, int32_t& count);
    int32_t ProcessBackfillData(const std::string& firstReply, const std::string& secondReply, int32_t& count,
                                bool asynchronous, int secondHttpStatus);
    int32_t StartXMLQuotes(int subscriberId, const std::string& symbols, const std::string& tag, bool asynchronous,
                           int32_t& count);
    int32_t StartChainRequest(int subscriberId, const std::string& symbol, const std::string& extra,
                              bool asynchronous, int32_t& count);
    // The reply processors get their request entry itself (a list position would move while
    // request starters append to the list).
    int32_t ProcessSnapQuoteData(const DRVQuoteRequest& entry, const std::string& reply, const std::string& tag,
                                 int32_t& count, bool asynchronous);
    int32_t ProcessChainData(TAPIChainRequest& entry, const std::string& reply, const std::string& tag,
                             int32_t& count, bool asynchronous, const std::string& symbol);
    void ProcessL1Quote();
    void ProcessL1OptionQuote();
    void ProcessL2(char bookLetter);
    void ProcessL2TV();
    void ProcessActives(const std::string& body);
    void GetNewsHistory(int subscriberId, const std::string& symbol);
    void ProcessNews();
    void ProcessNewsHistData(const TAPINewsRequest& entry, const std::string& reply);

    // ---- Orders, order status, balances, profit and loss, OCA (drv-orders) ----

    bool OrderCommand(bool asynchronous, int subscriberId, std::string& result, const std::string& tag,
                      const std::string& orderText, int32_t commandKind, int32_t securityKind);
    bool OldOrderCommand(bool asynchronous, int subscriberId, std::string& result, const std::string& orderText,
                         int32_t commandKind, int32_t securityKind);
    bool ProcessOrderResponse(const std::string& oldOrderIds, bool viaOldInterface, bool asynchronous,
                              std::string& reply, const std::string& orderText, int subscriberId);
    void RequestOrderStatuses(bool asynchronous, const std::string& accountId, const std::string& tag,
                              int32_t& fillsResultId, int32_t& fillsCount, int32_t& ordersResultId,
                              int32_t& ordersCount, const std::string& filter);
    void ProcessOrderStatus(const std::string& reply, bool asynchronous, const std::string& tag,
                            int32_t& fillsResultId, int32_t& fillsCount, int32_t& ordersResultId,
                            int32_t& ordersCount);
    void RequestLastOrderStatus(bool asynchronous, const std::string& accountId, std::string& result,
                                const std::string& tag);
    // Keeps an account's last order status and its time (worker, last order status replies).
    void StoreLastOrderStatus(int accountIndex, const std::string& status);
    int32_t RequestBalancesAndPositions(const std::string& accountId, bool asynchronous, const std::string& tag,
                                        int32_t& positionsCount);
    int32_t ProcessPosBal(const std::string& reply, const std::string& tag, int32_t& positionsCount,
                          bool asynchronous);
    // Copies the first 772 bytes of the account's balances into buffer; false for an unknown account.
    bool CopyBalances(const std::string& accountId, void* buffer772);
    void RequestPandL(const std::string& accountId);
    void RequestLiquidation(int subscriberId, const std::string& accountId, const std::string& kinds);
    // Worker, once per pass: profit and loss states (which also look after pending one-cancels-all
    // replacements whose checks were lost or that waited too long), then liquidations.
    void ProcessPandLStates();
    void ProcessLiquidations();
    // A snapshot quote asked for the profit and loss of an account (quote replies tagged "PANDL:" and
    // the account index): kept in the session's profit and loss quote table, and the symbol's marker
    // taken out of that account's state.
    void StorePandLQuote(int accountIndex, const std::string& symbol, double last, double base,
                         const std::string& tradeTime);
    // Tests shorten these.
    void SetOcaReplacementLimits(std::chrono::milliseconds giveUpAfter, std::chrono::milliseconds checkLostAfter);
    void SetLiquidationPause(std::chrono::milliseconds pausePerOrder) { m_liquidationPause = pausePerOrder; }

private:
    void WorkerThread();
    void Execute();
    void SuspendSelf();
    // Steps of a worker pass.
    bool CarryOutStop();
    void CheckDeadConnection();
    void ReadBatch(int& step);
    bool StreamingRequestDone();
    bool SilentTooLong() const;
    void TakeBalanceReply();
    void TakeLogoutReply();
    void TakeKeepAliveReply();
    void TakeBackfillReply();
    void TakeQuoteReply();
    void TakeChainReply();
    void TakeNewsReply();
    void TakeOrderReplies();
    void TakeOrderStatusReply();
    void TakeLastOrderStatusReply();
    void ArmPendingOcaReplacements();
    void TraceStop(const char* label) const;

    // ---- Session core state (drv-core) ----
    DRVThreadObject m_threadObject;
    DRVSubscriberTable m_subscribers;
    mutable std::mutex m_settingsLock;
    DRVSessionSettings m_settings;
    std::string m_sessionId;
    std::atomic<int> m_logLevel{0};
    std::atomic<int> m_status{1};
    std::atomic<int> m_previousStatus{0};
    std::atomic<bool> m_insideCallback{false};
    std::atomic<bool> m_loggedIn{false};
    std::atomic<bool> m_canStream{false};
    std::atomic<double> m_lastDataTime{0.0};
    std::atomic<std::chrono::steady_clock::rep> m_lastDataTick{0}; // the same moment on the steady clock
    std::atomic<double> m_chunkTimeoutSeconds{1000.0};
    std::atomic<char> m_lastPing{0};
    std::atomic<bool> m_stopRequested{false};
    std::atomic<bool> m_streamingWanted{false};
    std::atomic<bool> m_reconnect{false};
    std::atomic<bool> m_streamingSiteChanged{false};
    std::atomic<bool> m_subscriptionChanged[4] = {false, false, false, false};
    std::atomic<bool> m_readFailure{false};
    std::string m_lastMessageText; // worker only
    std::recursive_mutex m_streamingLock;
    std::recursive_mutex m_requestListLock;
    mutable std::mutex m_resultLock;
    int32_t m_nextSyncResultId = 1;
    std::map<int32_t, std::vector<uint8_t>> m_syncResults;
    mutable std::mutex m_accountsLock;
    std::vector<TAccountInfo> m_accounts;
    DRVWorkerLimits m_limits;
    // Pending replies the worker takes (filled by the request starters under m_requestListLock).
    std::vector<DRVPendingRequest> m_balanceRequests;
    std::vector<DRVPendingRequest> m_logoutRequests;
    std::vector<DRVPendingRequest> m_keepAliveRequests;
    std::vector<DRVPendingRequest> m_lastOrderStatusRequests;
    std::vector<DRVPendingRequest> m_orderStatusRequests;
    std::vector<std::shared_ptr<TAPIOrderRequest>> m_orderRequests;
    std::vector<std::shared_ptr<TAPIBFRequest>> m_backfillRequests;
    std::vector<std::shared_ptr<DRVQuoteRequest>> m_quoteRequests;
    std::vector<std::shared_ptr<TAPIChainRequest>> m_chainRequests;
    std::vector<std::shared_ptr<TAPINewsRequest>> m_newsRequests;
    // Worker thread and its cooperative suspension.
    mutable std::mutex m_gateLock;
    std::condition_variable m_gateChanged;
    int m_suspendCount = 1; // created suspended
    std::atomic<bool> m_terminated{false};
    std::atomic<bool> m_workerEnded{true};

    // ---- Streaming, HTTP, XML, log-in state (drv-net) ----
    std::recursive_mutex m_subscriptionLock;
    // Eight subscription lists, one per service code: m_subscriptionLists[service - 1].
    static constexpr int kNewsService = 5;
    struct SubscriptionEntry {
        std::string symbol;
        int subscriberId = 0;
    };
    std::vector<SubscriptionEntry> m_subscriptionLists[8];
    std::shared_ptr<THTTPStream> m_stream = std::make_shared<THTTPStream>();
    std::shared_ptr<THTTPRequest> m_streamingRequest;
    std::string m_associatedAccountId;
    int m_associatedAccountIndex = 0;
    DRVStreamReader m_reader{*m_stream, m_readFailure, [this] { return ChunkTimeoutSeconds(); },
                             [this] { return Terminated(); }};
    mutable std::mutex m_streamerLock; // the streamer values and the associated account
    drv::StreamerValues m_streamer;
    void FLoginSteps();
    // Empties and sizes the per-account state of a log-in to `count` accounts.
    void ResetAccountState(int count);
    int32_t SendLogoutOrKeepAlive(bool logout, bool asynchronous);
    bool WaitForRequest(THTTPRequest& request, const char* terminatedLine);

    // ---- History, quotes, chains, decoders, news state (drv-data) ----
    // The level-1 cache and the most-active record of the stream decoders; made on first use.
    struct MarketDataState;
    std::shared_ptr<MarketDataState> m_marketData;
    std::mutex m_marketDataLock; // guards the making of m_marketData only
    MarketDataState& MarketData();
    // The history request whose replies were taken last (under m_marketDataLock). Synchronous
    // requests on host threads and the worker decode their own record, never each other's.
    std::shared_ptr<TAPIBFRequest> m_currentBackfill;
    int32_t DecodeBackfill(const TAPIBFRequest& record, const std::string& firstReply,
                           const std::string& secondReply, int32_t& count, bool asynchronous, int secondHttpStatus);
    // A copy of the service's subscription list (service codes 1 to 8), taken under its lock.
    std::vector<SubscriptionEntry> SubscriptionsOf(int service);
    // Callbacks of the stream decoders, run after the receivers were noted from copies of the lists.
    void DispatchLevel1(const DRVL1Quote& quote);
    void DispatchBook(int service, const std::string& symbol, bool plusForm, int32_t count1, int32_t count2,
                      const TAPIBookEntry* entries1, const TAPIBookEntry* entries2, const TAPIBookSummary* summary);
    // History requests: sending their parts and finishing them.
    void SendStreamedHistory(TAPIBFRequest& record, const std::string& range, const char* logPrefix);
    void SendPriceHistory(TAPIBFRequest& record, const std::string& startDate, const std::string& endDate,
                          const char* logPrefix);
    void SendDailyQuote(TAPIBFRequest& record, const char* logPrefix);
    int32_t FinishBackfill(const std::shared_ptr<TAPIBFRequest>& record, bool asynchronous, int32_t& count);
    // A one-shot GET of the streaming site: the credentials, then the encoded command.
    std::shared_ptr<THTTPRequest> StreamingGetRequest(const std::string& command);
    // Waits for a request of a synchronous call; false when the session ended meanwhile.
    bool WaitForReply(THTTPRequest& request);

    // ---- Orders, balances, profit and loss state (drv-orders) ----
    std::shared_ptr<std::vector<OrderStatusRecord>> m_orders;
    std::shared_ptr<std::vector<FillRecord>> m_fills;
    std::shared_ptr<std::vector<TAccountParams>> m_accountParams; // one entry at first
    std::vector<std::string> m_pandLStates;
    std::vector<std::string> m_liquidationStates;
    int m_currentAccountIndex = 0;
    double m_pandLTotal = 0;
    double m_pandLRealised = 0;
    double m_pandLUnrealised = 0;
    // Pending one-cancels-all replacements, under m_requestListLock; the worker sends their checks.
    struct PendingOcaReplacement {
        std::string text;
        int armSecondOfDay = -1; // seconds after local midnight; -1: not armed
        // The one order a single replacement waits for; empty for a pair.
        std::string replacedId;
        std::chrono::steady_clock::time_point created;
        // Since when the entry has been waiting for the reply of its check.
        std::chrono::steady_clock::time_point disarmedSince;
        bool disarmedSeen = false;
    };
    std::vector<PendingOcaReplacement> m_pendingOcaReplacements;
    std::chrono::milliseconds m_ocaGiveUpAfter{60'000};
    std::chrono::milliseconds m_ocaCheckLost{30'000};
    std::chrono::milliseconds m_liquidationPause{100};
    // Guards the order and fill arrays, the account table, the profit and loss and liquidation
    // states and the quote table: the worker and synchronous requests on host threads both write
    // them. No callback is made while it is held.
    mutable std::recursive_mutex m_tradingLock;
    struct PandLQuoteBook;
    std::shared_ptr<PandLQuoteBook> m_pandLQuotes;

    std::shared_ptr<THTTPRequest> NewTradingRequest(bool webHost, const std::string& verb, const std::string& path,
                                                    const std::string& body, const std::string& tag,
                                                    THTTPStream* response);
    void EnsureInterfaceHost();
    std::string ServicePath(const std::string& service) const;
    void EnsureAccountTables();
    int AccountIndexExact(const std::string& accountId) const;
    static void RemoveMarker(std::string& state, const std::string& marker);
    void StoreTransactionCopies(bool forPandL, const std::string& accountId,
                                const std::vector<OrderStatusRecord>& orders, const std::vector<FillRecord>& fills);
    void ComputePandL(int accountIndex);
    void ContinueOcaModification(const std::string& modifyText, const std::vector<OrderStatusRecord>& orders);
    void CheckOcaCancellation(const std::string& entryText, const std::vector<OrderStatusRecord>& orders);
    void RearmOcaReplacement(const std::string& entryText);
    void LookAfterOcaReplacements();
    std::string m_lastOrderStatusAccountId;
    int m_lastOrderStatusAccountIndex = -1;
    std::string m_lastOrderStatusText;

    // The worker thread is started last, so that it never sees a half-built session.
    std::thread m_thread;
};
