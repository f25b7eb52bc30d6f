#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "testing/HttpStandIn.h"
#include "testing/TcpStandIn.h"

namespace testing_support {

// An account of the stand-in broker, as the log-in reply lists it.
struct StockBrokerAccount {
    std::string accountId;
    std::string description;
    std::string company = "AMER";
    std::string segment = "ADVNCED";
    bool associated = false;
    bool unified = false;
    bool expressTrading = false;
    bool optionDirectRouting = false;
    bool stockDirectRouting = false;
    bool apex = false;
    bool level2 = true;
    bool stockTrading = true;
    bool marginTrading = true;
    bool optionTrading = true;
    bool streamingNews = true;
    bool streamer = true;
    // Balance values by reply element name ("cash-balance" -> "1000.00"); written by the trading routes.
    std::map<std::string, std::string> balances;
};

struct StockBrokerUser {
    std::string password;
    std::vector<std::string> accountIds;  // in reply order
};

// A symbol the broker quotes.
struct StockBrokerSymbol {
    std::string symbol;
    std::string description;
    double bid = 0;
    double ask = 0;
    double last = 0;
    double open = 0;
    double high = 0;
    double low = 0;
    double previousClose = 0;
    std::int64_t volume = 0;
    int bidSize = 0;
    int askSize = 0;
    int lastSize = 0;
    char exchange = 'Q';
};

struct StockBrokerPosition {
    std::string accountId;
    std::string symbol;
    double quantity = 0;  // negative for short
    double averagePrice = 0;
};

// An order the broker holds; the trading routes add and change them.
struct StockBrokerOrder {
    std::string orderId;
    std::string accountId;
    std::string symbol;
    std::string action;     // "buy", "sell", "sellshort", "buytocover"
    std::string orderType;  // "market", "limit", "stop", "stop_limit"
    std::string status;     // "Open", "Filled", "Canceled", ...
    std::string orderText;  // the order string as received
    double quantity = 0;
    double filledQuantity = 0;
    double limitPrice = 0;
    double stopPrice = 0;
    double fillPrice = 0;
    std::map<std::string, std::string> fields;  // anything else a route keeps
};

// Everything the stand-in broker knows; tests read and set it through
// StockBrokerStandIn::WithState.
struct StockBrokerState {
    std::map<std::string, StockBrokerUser> users;
    std::map<std::string, StockBrokerAccount> accounts;  // by account id
    std::map<std::string, StockBrokerSymbol> symbols;    // by upper-case symbol
    std::vector<StockBrokerPosition> positions;
    std::vector<StockBrokerOrder> orders;
    int nextOrderNumber = 1001;
    // Text of the login reply's whole-reply elements.
    std::string timeout = "600";
    std::string exchangeStatus = "non-professional";
    std::string nyseQuotes = "realtime";
    std::string nasdaqQuotes = "realtime";
    std::string opraQuotes = "realtime";
    std::string amexQuotes = "realtime";
    // StreamerInfo values; the streamer URL is made from the streaming port.
    std::string streamerResult = "OK";
    std::string token = "c0ffee1234token";
    std::string cdDomainId = "A000000012345678";
    std::string userGroup = "ACCT";
    std::string accessLevel = "ACCT";
    std::string acl = "ADAQC0DRESGKMAQSRFTLNSTOWSAR";
    std::string timestamp = "1765700000000";
    std::string appId = "KOVL";
};

// A scripted change to the next answers of one service.
struct StockBrokerScript {
    std::chrono::milliseconds delay{0};
    std::optional<int> status{};       // HTTP status instead of 200
    std::optional<std::string> body{}; // body instead of the normal answer
    std::string contentType = "text/xml";
    int times = 0;                     // answers it applies to; 0 for all
};

// What a request to a session service sees.
struct StockBrokerCall {
    const StandInRequest& request;
    std::string sessionId;
    std::string user;
    std::map<std::string, std::string> query;  // URL-decoded, keys lower-cased
    std::map<std::string, std::string> form;   // the same of a form body
    // The query value, else the form value, else "".
    std::string Value(const std::string& key) const;
};

// One item of a streaming request: "|S=QUOTE&C=SUBS&P=IBM+MSFT&T=0+1+2".
struct StockBrokerStreamItem {
    std::string service;
    std::string command;
    std::vector<std::string> symbols;  // P split at "+"
    std::string fields;
};

// A request the streaming service received, decoded.
struct StockBrokerStreamRequest {
    std::string path;                        // as received
    std::map<std::string, std::string> credentials;  // U, W, A's parts: "userid", "token", ...
    std::vector<StockBrokerStreamItem> items;
};

// The broker's servers on loopback for the library's tests and demos:
//
// - an HTTPS request server (the test certificate; the client must be told to
//   trust CertificatePem()) with the trading interface: POST
//   /apps/<version>/LogIn against the users of the state, and per issued
//   session id StreamerInfo, LogOut and KeepAlive, and the services the
//   market-data and trading sections add; gzip bodies when asked for, HTML
//   pages, delays and errors by script;
// - a plain-HTTP streaming service: a subscribing GET is held open and the
//   test writes frames into it (heartbeats, service frames, notifications,
//   messages), keeps silent or closes it; one-shot GETs ("C=GET") are
//   answered by the market-data section. Turned on, live prices of what the
//   stream subscribes are streamed into it too (StreamLivePrices).
class StockBrokerStandIn {
public:
    using ServiceHandler = std::function<StandInResponse(const StockBrokerCall&)>;
    using StreamGetHandler = std::function<std::string(const StockBrokerStreamRequest&, const StockBrokerStreamItem&)>;

    StockBrokerStandIn();
    ~StockBrokerStandIn();
    StockBrokerStandIn(const StockBrokerStandIn&) = delete;
    StockBrokerStandIn& operator=(const StockBrokerStandIn&) = delete;

    // "127.0.0.1:<port>" of each server, as the library takes hosts.
    std::string TradingHost() const;
    std::string StreamingHost() const;
    uint16_t TradingPort() const { return m_trading.Port(); }
    uint16_t StreamingPort() const { return m_streaming.Port(); }
    const std::string& CertificatePem() const { return m_trading.CertificatePem(); }
    const std::string& InterfaceVersion() const { return m_version; }

    // The state under the stand-in's lock: WithState([](StockBrokerState& s) { ... }).
    template <typename F>
    auto WithState(F&& f) {
        std::lock_guard lock(m_stateLock);
        return f(m_state);
    }
    // A user "demo"/"demo" with accounts "123456789" (associated) and "987654321", and a few symbols.
    void AddDemoData();
    void AddUser(const std::string& user, const std::string& password, std::vector<StockBrokerAccount> accounts);
    void SetSymbol(StockBrokerSymbol symbol);

    // Scripts by service name ("LogIn", "StreamerInfo", "LogOut", "KeepAlive", "Quote", ...).
    void Script(const std::string& service, StockBrokerScript script);
    void ClearScripts();
    // Answers with a gzip body (Content-Encoding: gzip) when the request accepts gzip.
    void SetGzip(bool gzip) { m_gzip.store(gzip); }

    // Session ids issued and still logged in.
    std::vector<std::string> LiveSessions() const;
    std::vector<StandInRequest> TradingRequests() const { return m_trading.Requests(); }

    // The streaming service.
    std::vector<StockBrokerStreamRequest> StreamRequests() const;
    std::size_t StreamConnectionCount() const { return m_streaming.ConnectionCount(); }
    // Streaming GETs held open now.
    std::size_t OpenStreams() const;
    // True once `count` subscribing GETs have been held open in all.
    bool WaitForStreams(std::size_t count, std::chrono::milliseconds timeout) const;
    // Writes to the newest open stream; false when none is open.
    bool StreamWrite(std::string_view bytes);
    // Closes the newest open stream.
    void StreamClose();
    // From now until the stand-in goes, every `period` the newest open stream gets a level-1
    // quote of each symbol its QUOTE item subscribes and a book of each symbol its book items
    // subscribe (NYSE_BOOK, TOTAL_VIEW, ADAP_ISLAND, ADAP_ARCA). The prices play the symbol's
    // walk on from the close its history ends at, so a chart goes on from its last bar. Off
    // unless called, for the tests write their own frames; a second call changes nothing.
    void StreamLivePrices(std::chrono::milliseconds period = std::chrono::seconds(1));

    // Frame builders of the streaming service.
    static std::string HeartbeatFrame();
    static std::string ServiceFrame(std::uint16_t serviceId, std::string_view payload);
    static std::string NotificationFrame(std::string_view text);  // 'N', text, 0xFF 0x0A
    static std::string MessageFrame(std::string_view text);       // 'M', length, text
    static std::string UnavailableFrame(std::uint16_t serviceId); // 'D'
    // Big-endian field writers for payloads.
    static void PutByte(std::string& out, std::uint8_t value);
    static void PutShort(std::string& out, std::uint16_t value);
    static void PutInt(std::string& out, std::int32_t value);
    static void PutInt64(std::string& out, std::int64_t value);
    static void PutFloat(std::string& out, float value);
    static void PutDouble(std::string& out, double value);
    static void PutString(std::string& out, std::string_view text);  // 2-byte length, bytes
    static std::string Deflate(std::string_view bytes);               // zlib stream
    static std::string Gzip(std::string_view bytes);

    // A session service under "/apps/<version>/<name>;jsessionid=<id>"
    // (`versioned` false: "/apps/<name>;jsessionid=<id>"). A request of a
    // session that is not logged in is answered with an error reply.
    void Service(const std::string& method, const std::string& name, ServiceHandler handler, bool versioned = true);
    // A route outside the sessions (the older web pages).
    void Page(const std::string& method, const std::string& path, HttpStandIn::Handler handler);
    // Answers of streaming one-shot GETs, by the item's service ("INDEX_CHART", "NEWS", ...).
    void StreamGet(const std::string& service, StreamGetHandler handler);

    // Parsing helpers for the sections.
    static std::map<std::string, std::string> ParseForm(std::string_view text);
    static std::string XmlEscape(std::string_view text);

private:
    struct OpenStream;

    void AddLoginRoutes();
    StandInResponse Answer(const std::string& service, const StandInRequest& request,
                           const std::function<StandInResponse()>& normal);
    void RouteSessionServices(const std::string& sessionId);
    void ServeStream(StandInConnection& connection);
    // The newest open stream, with the items it subscribes; null when none is open.
    std::shared_ptr<OpenStream> NewestStream(std::vector<StockBrokerStreamItem>& items) const;
    // False when the stream has closed.
    static bool WriteTo(OpenStream& stream, std::string_view bytes);
    StandInResponse LogIn(const StandInRequest& request);
    StandInResponse StreamerInfo(const StockBrokerCall& call);
    StandInResponse LogOut(const StockBrokerCall& call);
    StandInResponse KeepAlive(const StockBrokerCall& call);

    // ---- market data (drv-data): history, quotes, option chains, stream frames ----
    void AddMarketDataRoutes();
    // The live prices' rounds, on their own thread, until LiveWait says the stand-in is going.
    void RunLivePrices(std::chrono::milliseconds period);
    bool LiveWait(std::chrono::milliseconds period);
    // ---- end market data ----

    // ---- trading (drv-orders): trade services, cancels, order status, balances and positions ----
    // Orders are kept in the state: market orders fill at once at the quote, others stay "Open"
    // until a test changes them. Orders of a one-cancels-all ticket keep their partner in
    // fields["root"] (second leg) and fields["partner"]; fields["cancel"] = "refuse" makes the
    // current interface refuse to cancel an order, as the broker does with conditional orders.
    void AddTradingRoutes();
    StandInResponse PlaceOrders(const StockBrokerCall& call, const std::string& service);
    StandInResponse CancelOrders(const StockBrokerCall& call);
    StandInResponse EditOrder(const StockBrokerCall& call);
    StandInResponse OrderStatus(const StockBrokerCall& call);
    StandInResponse LastOrderStatus(const StockBrokerCall& call);
    StandInResponse BalancesAndPositions(const StockBrokerCall& call);
    StandInResponse OldCancelPage(const StandInRequest& request);
    // ---- end trading ----

    const std::string m_version = "100";
    mutable std::mutex m_stateLock;
    StockBrokerState m_state;

    mutable std::mutex m_lock;  // sessions, services, scripts, streams
    struct ServiceRoute {
        std::string method;
        std::string name;
        bool versioned = true;
        ServiceHandler handler;
    };
    std::vector<ServiceRoute> m_services;
    std::map<std::string, std::string> m_sessions;  // session id -> user
    std::set<std::string> m_loggedOut;
    int m_sessionCounter = 0;
    std::map<std::string, StockBrokerScript> m_scripts;
    std::map<std::string, StreamGetHandler> m_streamGets;
    std::vector<StockBrokerStreamRequest> m_streamRequests;
    std::vector<std::shared_ptr<OpenStream>> m_openStreams;
    std::size_t m_streamsOpened = 0;
    mutable std::condition_variable m_streamOpened;
    std::atomic<bool> m_gzip{false};

    std::mutex m_liveLock;
    std::condition_variable m_liveWake;
    bool m_liveStop = false;
    std::thread m_live;

    // Last, so that their threads stop before the members they use go.
    HttpStandIn m_trading{HttpStandIn::Scheme::Https};
    TcpStandIn m_streaming;
};

}  // namespace testing_support
