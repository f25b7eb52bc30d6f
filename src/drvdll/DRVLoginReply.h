#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Reading of the two log-in replies: the session with its accounts, then
// the streamer information.

// One account of the log-in reply, as the session keeps it.
struct TAccountInfo {
    std::string accountId;
    std::string description;
    bool associatedAccount = false;
    std::string company;
    std::string segment;
    bool unified = false;
    bool expressTrading = false;
    bool optionDirectRouting = false;
    bool stockDirectRouting = false;
    bool apex = false;
    bool level2 = false;
    bool stockTrading = false;
    bool marginTrading = false;
    bool optionTrading = false;
    bool streamingNews = false;
    bool streamer = false;
    int32_t timeout = 600;
    bool nyseQuotesDelayed = false;
    bool nasdaqQuotesDelayed = false;
    bool opraQuotesDelayed = false;
    bool amexQuotesDelayed = false;
    char exchangeStatus = 'N';
};

namespace drv {

struct LoginReply {
    // The session id element's text, when the reply has one (also when the
    // result is not OK: the log masks it either way).
    std::optional<std::string> sessionId;
    bool ok = false;                     // the result is OK and a session id is present
    int accountCount = 0;                // the "account" elements the reply counts
    std::vector<TAccountInfo> accounts;  // in reply order; OK replies only
    int associatedIndex = -1;            // the last associated account; -1 none
};

LoginReply ReadLoginReply(const std::string& reply);

// Values of the StreamerInfo reply.
struct StreamerValues {
    std::string url;
    std::string token;
    std::string cdDomainId;
    std::string userGroup;
    std::string accessLevel;
    std::string acl;
    std::string timestamp;
    std::string appId;
};

struct StreamerInfoReply {
    bool hasResult = false;  // without a result element the reply is ignored
    bool ok = false;         // the result is OK: the values and host are read
    std::string host;        // of the streamer URL: after the first "//", up to the first "/"
};

// Reads the reply from its "<DRVK" element (in any case) on, at most 65535
// bytes of it. When its result is OK, each value the reply holds replaces
// the one in `values`; a value it does not hold stays.
StreamerInfoReply ReadStreamerInfoReply(const std::string& reply, StreamerValues& values);

}  // namespace drv
