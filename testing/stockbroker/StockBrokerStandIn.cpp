/*
 * Plays the broker's servers on loopback for tests: an HTTP trading interface answering XML
 * services, and a raw streaming socket carrying framed binary market data. Logging in creates a
 * session and routes every registered service under a path holding that session's id. Every answer
 * passes through Answer, where scripts can replace, delay or restatus it and gzip may be applied.
 * A streaming connection either gets a one-shot GET reply or is held open and listed, so the test
 * or the live-price thread can write frames into it. m_stateLock guards users, accounts, symbols
 * and streamer settings, and m_lock guards sessions, routes, scripts and streams; LogIn, which
 * holds both, takes m_stateLock first.
 */
#include "testing/stockbroker/StockBrokerStandIn.h"

#include <zlib.h>

#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <stdexcept>
#include <thread>

#include "testing/stockbroker/StandInTexts.h"

namespace testing_support {

namespace http = boost::beast::http;

namespace {

// Returns -1 for anything that is not a hex digit, so Decode leaves a malformed escape as literal
// text.
int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

std::string Flag(bool value) {
    return value ? "true" : "false";
}

// windowBits picks the wrapper as zlib defines it: 15 gives a zlib header and trailer, 15 + 16 a
// gzip one. The output is sized by deflateBound, so one Z_FINISH call is expected to finish; any
// result other than Z_STREAM_END throws after the stream is freed.
std::string Compress(std::string_view bytes, int windowBits) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("zlib cannot compress");
    }
    std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    // total_out is what deflate actually wrote; the unused rest of the bound is cut off.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) {
        throw std::runtime_error("zlib cannot compress");
    }
    return out;
}

constexpr const char* kXmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>";

// Every XML answer has status 200 and the declaration prepended; a failure is reported in
// <result>, not in the HTTP status.
StandInResponse XmlReply(std::string body) {
    return {200, {{"Content-Type", "text/xml"}}, kXmlHead + std::move(body)};
}

}  // namespace

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

std::string Upper(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper;
}

// A '%' with two hex digits after it becomes one byte and both digits are skipped; any other '%'
// is kept as is. "a%2Bb+c" gives "a+b c".
std::string Decode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else if (text[i] == '+') {
            out += ' ';
        } else {
            out += text[i];
        }
    }
    return out;
}

// Always yields at least one part. Separators at the ends or side by side give empty parts, so
// "a,,b," gives "a", "", "b", "".
std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t at = 0;
    for (;;) {
        const std::size_t next = text.find(separator, at);
        parts.emplace_back(text.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at));
        if (next == std::string_view::npos) {
            return parts;
        }
        at = next + 1;
    }
}

std::string Element(std::string_view name, std::string_view value) {
    return "<" + std::string(name) + ">" + StockBrokerStandIn::XmlEscape(value) + "</" + std::string(name) + ">";
}

// A subscribing GET held open: the test writes into it from its own thread
// while the connection's thread waits for the client to go.
struct StockBrokerStandIn::OpenStream {
    std::mutex lock;
    // Points at the connection that ServeStream was handed. It is used only while closed is false,
    // and ServeStream sets closed under the lock before that connection's call ends.
    StandInConnection* connection = nullptr;
    bool closed = false;
    std::vector<StockBrokerStreamItem> items;  // what it subscribes, for the live prices
};

// Looks keys up lower-cased, matching the keys ParseForm stores. The query wins over the form, and
// a missing key gives an empty text.
std::string StockBrokerCall::Value(const std::string& key) const {
    const std::string lower = Lower(key);
    if (const auto found = query.find(lower); found != query.end()) {
        return found->second;
    }
    if (const auto found = form.find(lower); found != form.end()) {
        return found->second;
    }
    return "";
}

// The streaming server hands each StandInConnection to ServeStream; the trading routes are
// registered after that.
StockBrokerStandIn::StockBrokerStandIn() : m_streaming([this](StandInConnection& c) { ServeStream(c); }) {
    AddLoginRoutes();
    AddMarketDataRoutes();
    AddTradingRoutes();
}

// m_liveStop is set under m_liveLock before the notify, so LiveWait either sees it in its
// predicate or is woken. The live thread is joined only after the streams are stopped.
StockBrokerStandIn::~StockBrokerStandIn() {
    {
        std::lock_guard lock(m_liveLock);
        m_liveStop = true;
    }
    m_liveWake.notify_all();
    // Stopping the streams also wakes a live write that the client no longer reads.
    m_streaming.Stop();
    if (m_live.joinable()) {
        m_live.join();
    }
    m_trading.Stop();
}

std::string StockBrokerStandIn::TradingHost() const {
    return "127.0.0.1:" + std::to_string(TradingPort());
}

std::string StockBrokerStandIn::StreamingHost() const {
    return "127.0.0.1:" + std::to_string(StreamingPort());
}

// Replaces the user's password and account list. Accounts live in one table keyed by id, so
// reusing an id replaces that account for every user listing it.
void StockBrokerStandIn::AddUser(const std::string& user, const std::string& password,
                                 std::vector<StockBrokerAccount> accounts) {
    std::lock_guard lock(m_stateLock);
    StockBrokerUser& entry = m_state.users[user];
    entry.password = password;
    entry.accountIds.clear();
    for (StockBrokerAccount& account : accounts) {
        entry.accountIds.push_back(account.accountId);
        m_state.accounts[account.accountId] = std::move(account);
    }
}

// Symbols are keyed upper-cased, so "ibm" and "IBM" replace each other; the stored struct keeps
// its own spelling.
void StockBrokerStandIn::SetSymbol(StockBrokerSymbol symbol) {
    std::string key = symbol.symbol;
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::toupper(c); });
    std::lock_guard lock(m_stateLock);
    m_state.symbols[key] = std::move(symbol);
}

void StockBrokerStandIn::AddDemoData() {
    StockBrokerAccount main;
    main.accountId = "123456789";
    main.description = "Demo margin account";
    main.associated = true;
    main.balances = {{"cash-balance", "25000.00"}, {"buying-power", "50000.00"}};
    StockBrokerAccount second;
    second.accountId = "987654321";
    second.description = "Demo cash account";
    second.marginTrading = false;
    second.balances = {{"cash-balance", "1234567.89"}, {"buying-power", "1234567.89"}};
    AddUser("demo", "demo", {main, second});
    SetSymbol({"IBM", "International Business Machines", 141.25, 141.27, 141.26, 140.10, 142.00, 139.80, 140.00,
               3200000, 5, 7, 100, 'N'});
    SetSymbol({"MSFT", "Microsoft Corporation", 415.10, 415.12, 415.11, 413.00, 416.50, 412.75, 412.90, 18500000,
               12, 9, 200, 'Q'});
    SetSymbol({"AAPL", "Apple Inc", 189.98, 190.00, 189.99, 188.20, 190.40, 187.95, 188.00, 45000000, 20, 18, 300,
               'Q'});
}

// There is one script per service name; a new one replaces the old one along with its remaining
// count.
void StockBrokerStandIn::Script(const std::string& service, StockBrokerScript script) {
    std::lock_guard lock(m_lock);
    m_scripts[service] = std::move(script);
}

void StockBrokerStandIn::ClearScripts() {
    std::lock_guard lock(m_lock);
    m_scripts.clear();
}

// Logging out only marks a session, so the live ones are those in m_sessions that are not in
// m_loggedOut.
std::vector<std::string> StockBrokerStandIn::LiveSessions() const {
    std::lock_guard lock(m_lock);
    std::vector<std::string> live;
    for (const auto& [id, user] : m_sessions) {
        if (!m_loggedOut.contains(id)) {
            live.push_back(id);
        }
    }
    return live;
}

// Only '<' and '>' are replaced; every other character is copied unchanged.
std::string StockBrokerStandIn::XmlEscape(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Keys are decoded and lower-cased, values only decoded. A pair without '=' gets an empty value,
// and a later duplicate key replaces an earlier one: "A=1&b&A=2" gives a→"2" and b→"".
std::map<std::string, std::string> StockBrokerStandIn::ParseForm(std::string_view text) {
    std::map<std::string, std::string> values;
    if (text.empty()) {
        return values;
    }
    for (const std::string& pair : Split(text, '&')) {
        if (pair.empty()) {
            continue;
        }
        const std::size_t equals = pair.find('=');
        const std::string key = Lower(Decode(pair.substr(0, equals)));
        values[key] = equals == std::string::npos ? std::string() : Decode(pair.substr(equals + 1));
    }
    return values;
}

// ---- scripted answers ----

StandInResponse StockBrokerStandIn::Answer(const std::string& service, const StandInRequest& request,
                                           const std::function<StandInResponse()>& normal) {
    std::optional<StockBrokerScript> script;
    {
        std::lock_guard lock(m_lock);
        if (const auto found = m_scripts.find(service); found != m_scripts.end()) {
            // The script is copied so the delay and the normal handler run after m_lock is
            // released; several handlers lock m_lock themselves.
            script = found->second;
            // A count of 1 removes the script after this use and a count above 1 counts down; any
            // other count leaves it in place for every call.
            if (found->second.times == 1) {
                m_scripts.erase(found);
            } else if (found->second.times > 1) {
                --found->second.times;
            }
        }
    }
    StandInResponse response;
    if (script) {
        if (script->delay.count() > 0) {
            std::this_thread::sleep_for(script->delay);
        }
        // A scripted body replaces the handler's answer and its headers entirely. Without one the
        // normal handler still runs, so a script can change only the status or the delay.
        if (script->body) {
            response = {200, {{"Content-Type", script->contentType}}, *script->body};
        } else {
            response = normal();
        }
        if (script->status) {
            response.status = *script->status;
        }
    } else {
        response = normal();
    }
    // Gzip applies only when switched on, when the client's Accept-Encoding mentions gzip in any
    // letter case, and when there is a body; scripted bodies are compressed too.
    if (m_gzip.load() && Lower(request.Header("Accept-Encoding")).find("gzip") != std::string::npos &&
        !response.body.empty()) {
        response.body = Gzip(response.body);
        response.headers.emplace_back("Content-Encoding", "gzip");
    }
    return response;
}

// ---- the trading interface ----

void StockBrokerStandIn::AddLoginRoutes() {
    // LogIn is the only service at a fixed path. The others exist only per session, once
    // RouteSessionServices has added them.
    m_trading.Route("POST", "/apps/" + m_version + "/LogIn", [this](const StandInRequest& request) {
        return Answer("LogIn", request, [&] { return LogIn(request); });
    });
    Service("GET", "StreamerInfo", [this](const StockBrokerCall& call) { return StreamerInfo(call); });
    Service("GET", "LogOut", [this](const StockBrokerCall& call) { return LogOut(call); });
    // KeepAlive is routed without the version folder.
    Service("GET", "KeepAlive", [this](const StockBrokerCall& call) { return KeepAlive(call); }, false);
}

// Replaces any route with the same method and name, then re-routes every existing session so that
// sessions opened earlier reach the new handler too. The ids are copied first because
// RouteSessionServices takes m_lock itself.
void StockBrokerStandIn::Service(const std::string& method, const std::string& name, ServiceHandler handler,
                                 bool versioned) {
    std::vector<std::string> sessions;
    {
        std::lock_guard lock(m_lock);
        std::erase_if(m_services, [&](const ServiceRoute& route) { return route.method == method && route.name == name; });
        m_services.push_back({method, name, versioned, std::move(handler)});
        for (const auto& [id, user] : m_sessions) {
            sessions.push_back(id);
        }
    }
    for (const std::string& id : sessions) {
        RouteSessionServices(id);
    }
}

void StockBrokerStandIn::Page(const std::string& method, const std::string& path, HttpStandIn::Handler handler) {
    m_trading.Route(method, path, std::move(handler));
}

void StockBrokerStandIn::StreamGet(const std::string& service, StreamGetHandler handler) {
    std::lock_guard lock(m_lock);
    m_streamGets[service] = std::move(handler);
}

void StockBrokerStandIn::RouteSessionServices(const std::string& sessionId) {
    std::vector<ServiceRoute> services;
    {
        std::lock_guard lock(m_lock);
        services = m_services;
    }
    for (const ServiceRoute& route : services) {
        // For example, "/apps/<version>/StreamerInfo;jsessionid=<id>", or
        // "/apps/KeepAlive;jsessionid=<id>" for an unversioned service.
        const std::string path = "/apps/" + (route.versioned ? m_version + "/" : std::string()) + route.name +
                                 ";jsessionid=" + sessionId;
        // Route and session id are captured by value, and liveness is checked on each request. A
        // logged-out session therefore keeps its routes but gets the not-logged-on failure.
        m_trading.Route(route.method, path, [this, route, sessionId](const StandInRequest& request) {
            std::string user;
            bool live = false;
            {
                std::lock_guard lock(m_lock);
                const auto found = m_sessions.find(sessionId);
                live = found != m_sessions.end() && !m_loggedOut.contains(sessionId);
                user = found != m_sessions.end() ? found->second : std::string();
            }
            // The query is the part of the target after the first '?'; the body is parsed as a
            // form separately.
            const std::size_t question = request.target.find('?');
            StockBrokerCall call{request, sessionId, user,
                                 ParseForm(question == std::string::npos
                                               ? std::string_view()
                                               : std::string_view(request.target).substr(question + 1)),
                                 ParseForm(request.body)};
            return Answer(route.name, request, [&] {
                // KeepAlive passes even for dead sessions, so it can answer InvalidSession itself.
                if (!live && route.name != "KeepAlive") {
                    return XmlReply("<drvk><result>FAIL</result><error>Session is not logged on</error></drvk>");
                }
                return route.handler(call);
            });
        });
    }
}

StandInResponse StockBrokerStandIn::LogIn(const StandInRequest& request) {
    const auto form = ParseForm(request.body);
    // ParseForm lower-cases keys, so "userid" also matches a client's "UserId".
    const auto value = [&](const char* key) {
        const auto found = form.find(key);
        return found == form.end() ? std::string() : found->second;
    };
    const std::string user = value("userid");
    std::lock_guard stateLock(m_stateLock);
    const auto found = m_state.users.find(user);
    // The source is checked before the credentials, so a missing source fails even with a correct
    // password.
    if (value("source").empty()) {
        return XmlReply("<drvk><result>FAIL</result><error>Source application is missing</error></drvk>");
    }
    if (found == m_state.users.end() || found->second.password != value("password")) {
        return XmlReply("<drvk><result>FAIL</result><error>Invalid user id or password</error></drvk>");
    }
    std::string sessionId;
    {
        std::lock_guard lock(m_lock);
        const int number = ++m_sessionCounter;
        sessionId = "5E5510" + std::to_string(1000 + number) + "C0DE" + std::to_string(number * 7919);
        m_sessions[sessionId] = user;
    }
    std::string accounts;
    for (const std::string& id : found->second.accountIds) {
        const auto account = m_state.accounts.find(id);
        // An account id with no entry in the account table is left out of the reply.
        if (account == m_state.accounts.end()) {
            continue;
        }
        const StockBrokerAccount& a = account->second;
        accounts += "<account>" + Element("account-id", a.accountId) + Element("description", a.description) +
                    Element("associated-account", Flag(a.associated)) + Element("company", a.company) +
                    Element("segment", a.segment) + Element("unified", Flag(a.unified)) +
                    Element("express-trading", Flag(a.expressTrading)) +
                    Element("option-direct-routing", Flag(a.optionDirectRouting)) +
                    Element("stock-direct-routing", Flag(a.stockDirectRouting)) + Element("apex", Flag(a.apex)) +
                    Element("level2", Flag(a.level2)) + Element("stock-trading", Flag(a.stockTrading)) +
                    Element("margin-trading", Flag(a.marginTrading)) +
                    Element("option-trading", Flag(a.optionTrading)) +
                    Element("streaming-news", Flag(a.streamingNews)) + Element("streamer", Flag(a.streamer)) +
                    "</account>";
    }
    std::string body = "<drvk><result>OK</result><xml-log-in>" + Element("session-id", sessionId) +
                       Element("user-id", user) + Element("timeout", m_state.timeout) +
                       Element("exchange-status", m_state.exchangeStatus) +
                       Element("nyse-quotes", m_state.nyseQuotes) + Element("nasdaq-quotes", m_state.nasdaqQuotes) +
                       Element("opra-quotes", m_state.opraQuotes) + Element("amex-quotes", m_state.amexQuotes) +
                       "<accounts>" + accounts + "</accounts></xml-log-in></drvk>";
    // Routes are added before the reply goes out, so the client's first call on the new session
    // finds them.
    RouteSessionServices(sessionId);
    return XmlReply(std::move(body));
}

StandInResponse StockBrokerStandIn::StreamerInfo(const StockBrokerCall&) {
    std::lock_guard lock(m_stateLock);
    if (m_state.streamerResult != "OK") {
        return XmlReply("<drvk><result>" + XmlEscape(m_state.streamerResult) +
                        "</result><error>Streamer information is not available</error></drvk>");
    }
    return XmlReply("<drvk><result>OK</result><streamer-info>" +
                    Element("streamer-url", "http://" + StreamingHost() + "/") + Element("token", m_state.token) +
                    Element("timestamp", m_state.timestamp) + Element("cd-domain-id", m_state.cdDomainId) +
                    Element("usergroup", m_state.userGroup) + Element("access-level", m_state.accessLevel) +
                    Element("acl", m_state.acl) + Element("app-id", m_state.appId) + Element("authorized", "Y") +
                    "</streamer-info></drvk>");
}

// Only marks the session: it stays in m_sessions, so its routes keep answering, but with the
// not-logged-on failure.
StandInResponse StockBrokerStandIn::LogOut(const StockBrokerCall& call) {
    {
        std::lock_guard lock(m_lock);
        m_loggedOut.insert(call.sessionId);
    }
    return XmlReply("<drvk><result>LoggedOut</result></drvk>");
}

StandInResponse StockBrokerStandIn::KeepAlive(const StockBrokerCall& call) {
    bool live = false;
    {
        std::lock_guard lock(m_lock);
        live = m_sessions.contains(call.sessionId) && !m_loggedOut.contains(call.sessionId);
    }
    // The status is 200 either way; the state is carried only in the plain-text body.
    return {200, {{"Content-Type", "text/plain"}}, live ? "LoggedOn" : "InvalidSession"};
}

// ---- the streaming service ----

void StockBrokerStandIn::ServeStream(StandInConnection& connection) {
    boost::beast::flat_buffer buffer;
    http::request_parser<http::string_body> parser;
    boost::system::error_code error;
    // Reads one HTTP request head; on any read error the connection is dropped without an answer.
    http::read(connection.Socket(), buffer, parser, error);
    if (error) {
        return;
    }
    StockBrokerStreamRequest request;
    request.path = std::string(parser.get().target());
    // The target without its leading '/' is decoded once, then split at '|'. The first part holds
    // the credentials and each further part one item; "/!W=t&token=t|S=QUOTE&C=SUBS&P=IBM%2BMSFT"
    // gives credentials W and token and one item with symbols IBM and MSFT.
    const std::string decoded = Decode(request.path.substr(std::min<std::size_t>(1, request.path.size())));
    const std::vector<std::string> parts = Split(decoded, '|');
    // Split always returns at least one part, so front() exists even for an empty target.
    std::string credentials = parts.front();
    if (!credentials.empty() && credentials.front() == '!') {
        credentials.erase(0, 1);
    }
    for (const std::string& pair : Split(credentials, '&')) {
        const std::size_t equals = pair.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        std::string key = pair.substr(0, equals);
        std::string value = pair.substr(equals + 1);
        // A pair such as "A=token=xyz" is stored as token→"xyz"; later duplicates replace earlier
        // ones.
        if (key == "A" && value.find('=') != std::string::npos) {
            key = value.substr(0, value.find('='));
            value = value.substr(value.find('=') + 1);
        }
        request.credentials[key] = value;
    }
    for (std::size_t i = 1; i < parts.size(); ++i) {
        StockBrokerStreamItem item;
        // Within an item a pair without '=' gets an empty value, unknown keys are ignored, and
        // empty symbols from doubled '+' are dropped.
        for (const std::string& pair : Split(parts[i], '&')) {
            const std::size_t equals = pair.find('=');
            const std::string key = pair.substr(0, equals);
            const std::string value = equals == std::string::npos ? std::string() : pair.substr(equals + 1);
            if (key == "S") {
                item.service = value;
            } else if (key == "C") {
                item.command = value;
            } else if (key == "P") {
                // "%2B" joins the symbols: decoded once, a "+".
                for (std::string symbol : Split(value, '+')) {
                    if (!symbol.empty()) {
                        item.symbols.push_back(std::move(symbol));
                    }
                }
            } else if (key == "T") {
                item.fields = value;
            }
        }
        request.items.push_back(std::move(item));
    }
    std::string token;
    StreamGetHandler oneShot;
    const StockBrokerStreamItem* oneShotItem = nullptr;
    {
        std::lock_guard stateLock(m_stateLock);
        token = m_state.token;
    }
    {
        std::lock_guard lock(m_lock);
        // The request is recorded before the credential check, so rejected requests also show up
        // in StreamRequests.
        m_streamRequests.push_back(request);
        // Only the first GET item counts: the loop stops there whether or not a handler is
        // registered for its service.
        for (const StockBrokerStreamItem& item : request.items) {
            if (item.command == "GET") {
                const auto found = m_streamGets.find(item.service);
                if (found != m_streamGets.end()) {
                    oneShot = found->second;
                    // Points into request.items, which stays unchanged until the handler runs
                    // below.
                    oneShotItem = &item;
                }
                break;
            }
        }
    }
    // Both W and token must equal the state's token copied above.
    const auto credentialsOk = request.credentials["W"] == token && request.credentials["token"] == token;
    if (!credentialsOk) {
        connection.Write("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        return;
    }
    if (oneShotItem != nullptr) {
        const std::string body = oneShot(request, *oneShotItem);
        connection.Write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                         std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        return;
    }
    // A GET with no registered handler gets 404 rather than an open stream.
    if (std::any_of(request.items.begin(), request.items.end(),
                    [](const StockBrokerStreamItem& item) { return item.command == "GET"; })) {
        connection.Write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        return;
    }
    // No Content-Length is sent: the body is whatever frames are written later, until the
    // connection closes.
    connection.Write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n");
    auto stream = std::make_shared<OpenStream>();
    stream->connection = &connection;
    stream->items = request.items;
    {
        std::lock_guard lock(m_lock);
        m_openStreams.push_back(stream);
        // m_streamsOpened only grows, so WaitForStreams counts every stream ever opened, including
        // closed ones.
        ++m_streamsOpened;
    }
    m_streamOpened.notify_all();
    // Holds this connection's thread here while other threads write frames into the stream.
    connection.Stall();
    {
        // closed is set under the stream's lock before the entry leaves the list. A writer that
        // took the shared_ptr earlier sees it and does not touch the connection once this function
        // has returned.
        std::lock_guard streamLock(stream->lock);
        stream->closed = true;
    }
    std::lock_guard lock(m_lock);
    std::erase(m_openStreams, stream);
}

std::vector<StockBrokerStreamRequest> StockBrokerStandIn::StreamRequests() const {
    std::lock_guard lock(m_lock);
    // Returns a copy, so callers can read it while new connections arrive.
    return m_streamRequests;
}

std::size_t StockBrokerStandIn::OpenStreams() const {
    std::lock_guard lock(m_lock);
    return m_openStreams.size();
}

// Waits for the total ever opened to reach count. The predicate covers spurious wake-ups, and the
// result is false if the timeout passes first.
bool StockBrokerStandIn::WaitForStreams(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_lock);
    return m_streamOpened.wait_for(lock, timeout, [&] { return m_streamsOpened >= count; });
}

// Writes to the newest open stream. The shared_ptr keeps it alive after m_lock is released; the
// result is false when no stream is open or the newest one has closed.
bool StockBrokerStandIn::StreamWrite(std::string_view bytes) {
    std::shared_ptr<OpenStream> stream;
    {
        std::lock_guard lock(m_lock);
        if (m_openStreams.empty()) {
            return false;
        }
        stream = m_openStreams.back();
    }
    return WriteTo(*stream, bytes);
}

bool StockBrokerStandIn::WriteTo(OpenStream& stream, std::string_view bytes) {
    // One frame in one write under the stream's lock: frames of other writers never interleave.
    std::lock_guard streamLock(stream.lock);
    if (stream.closed) {
        return false;
    }
    try {
        stream.connection->Write(bytes);
    } catch (const StandInConnection::Closed&) {
        return false;
    }
    return true;
}

std::shared_ptr<StockBrokerStandIn::OpenStream> StockBrokerStandIn::NewestStream(
    std::vector<StockBrokerStreamItem>& items) const {
    // The items and the pointer are taken under one lock, so they belong to the same stream.
    std::lock_guard lock(m_lock);
    if (m_openStreams.empty()) {
        items.clear();
        return nullptr;
    }
    items = m_openStreams.back()->items;
    return m_openStreams.back();
}

void StockBrokerStandIn::StreamLivePrices(std::chrono::milliseconds period) {
    std::lock_guard lock(m_liveLock);
    // Starts at most one live thread, and none at all once a stop has been requested.
    if (m_live.joinable() || m_liveStop) {
        return;
    }
    m_live = std::thread([this, period] { RunLivePrices(period); });
}

bool StockBrokerStandIn::LiveWait(std::chrono::milliseconds period) {
    std::unique_lock lock(m_liveLock);
    // Sleeps up to period. It returns true when the period passed with no stop and false as soon
    // as m_liveStop is set.
    return !m_liveWake.wait_for(lock, period, [this] { return m_liveStop; });
}

void StockBrokerStandIn::StreamClose() {
    std::shared_ptr<OpenStream> stream;
    {
        std::lock_guard lock(m_lock);
        if (m_openStreams.empty()) {
            return;
        }
        stream = m_openStreams.back();
    }
    // Interrupts only the newest stream, and only while it is still open; checking closed under
    // its lock keeps a finished connection from being touched.
    std::lock_guard streamLock(stream->lock);
    if (!stream->closed) {
        stream->connection->Interrupt();
    }
}

// ---- frames ----

void StockBrokerStandIn::PutByte(std::string& out, std::uint8_t value) {
    out += static_cast<char>(value);
}

// Uses the same big-endian layout as BigEndianWriter, appending to the caller's string.
void StockBrokerStandIn::PutShort(std::string& out, std::uint16_t value) {
    out += static_cast<char>(value >> 8);
    out += static_cast<char>(value & 0xFF);
}

void StockBrokerStandIn::PutInt(std::string& out, std::int32_t value) {
    const auto raw = static_cast<std::uint32_t>(value);
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += static_cast<char>((raw >> shift) & 0xFF);
    }
}

void StockBrokerStandIn::PutInt64(std::string& out, std::int64_t value) {
    const auto raw = static_cast<std::uint64_t>(value);
    for (int shift = 56; shift >= 0; shift -= 8) {
        out += static_cast<char>((raw >> shift) & 0xFF);
    }
}

void StockBrokerStandIn::PutFloat(std::string& out, float value) {
    PutInt(out, static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(value)));
}

void StockBrokerStandIn::PutDouble(std::string& out, double value) {
    PutInt64(out, static_cast<std::int64_t>(std::bit_cast<std::uint64_t>(value)));
}

void StockBrokerStandIn::PutString(std::string& out, std::string_view text) {
    PutShort(out, static_cast<std::uint16_t>(text.size()));
    out += text;
}

// A heartbeat is the single byte "H", with no length or body.
std::string StockBrokerStandIn::HeartbeatFrame() {
    return "H";
}

// The head is 5 bytes: 'S', the payload length, then the service id. A 3-byte payload for service
// 1 begins 53 00 03 00 01.
std::string StockBrokerStandIn::ServiceFrame(std::uint16_t serviceId, std::string_view payload) {
    std::string frame = "S";
    PutShort(frame, static_cast<std::uint16_t>(payload.size()));
    PutShort(frame, serviceId);
    frame += payload;
    return frame;
}

// The length counts the text plus the trailing 0xFF 0x0A. "ab" gives "N" 00 04 00 00 'a' 'b' FF
// 0A.
std::string StockBrokerStandIn::NotificationFrame(std::string_view text) {
    std::string frame = "N";
    PutShort(frame, static_cast<std::uint16_t>(text.size() + 2));
    PutShort(frame, 0);
    frame += text;
    frame += "\xFF\x0A";
    return frame;
}

// The length adds 2 for the text's own length prefix. "ab" gives "M" 00 04 00 00 00 02 'a' 'b'.
std::string StockBrokerStandIn::MessageFrame(std::string_view text) {
    std::string frame = "M";
    PutShort(frame, static_cast<std::uint16_t>(text.size() + 2));
    PutShort(frame, 0);
    PutString(frame, text);
    return frame;
}

// 'D', a zero length and the service id, with no payload after it.
std::string StockBrokerStandIn::UnavailableFrame(std::uint16_t serviceId) {
    std::string frame = "D";
    PutShort(frame, 0);
    PutShort(frame, serviceId);
    return frame;
}

// Produces the zlib-wrapped form that the history and news replies carry.
std::string StockBrokerStandIn::Deflate(std::string_view bytes) {
    return Compress(bytes, 15);
}

// Produces the gzip-wrapped form that Answer sends with Content-Encoding gzip.
std::string StockBrokerStandIn::Gzip(std::string_view bytes) {
    return Compress(bytes, 15 + 16);
}

}  // namespace testing_support
