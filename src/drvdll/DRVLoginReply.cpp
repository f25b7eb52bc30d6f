/*
 * Reads the two log-in replies through TXMLThing. From the session reply it takes the session id
 * and, when the result is OK, one TAccountInfo per account element. From the streamer-information
 * reply it takes values that overwrite the caller's, and it derives the streamer host from the
 * URL. Session-wide settings, namely the timeout, exchange status and delayed-quote flags, are
 * read once and copied into every account.
 */
#include "DRVLoginReply.h"

#include "DRVTextHelpers.h"
#include "TXMLThing.h"

namespace drv {
namespace {

constexpr std::size_t kMaxStreamerReply = 65535;

// Case is ignored, so "true" and "True" both count; any other text, including an empty one, is
// false.
bool IsTrue(const std::string& text) {
    return UpperCase(text) == "TRUE";
}

// Keeps what follows the first "//" up to the next '/', so "x//h:1/p" gives "h:1" with the port;
// without "//" the text is just cut at its first '/'.
std::string StreamerHost(std::string url) {
    const std::size_t scheme = url.find("//");
    if (scheme != std::string::npos) {
        url.erase(0, scheme + 2);
    }
    const std::size_t slash = url.find('/');
    if (slash != std::string::npos) {
        url.erase(slash);
    }
    return url;
}

}  // namespace

LoginReply ReadLoginReply(const std::string& reply) {
    LoginReply read;
    TXMLThing root;
    root.ParseText(reply);
    const TXMLThing* sessionNode = root.Find("SESSION-ID");
    if (sessionNode != nullptr) {
        read.sessionId = sessionNode->Text();
    }
    const TXMLThing* result = root.Find("RESULT");
    // Without a result of exactly "OK" and a session id, the reply yields no accounts and ok stays
    // false.
    if (result == nullptr || result->Text() != "OK" || sessionNode == nullptr) {
        return read;
    }
    read.ok = true;

    TXMLThing* accountsNode = root.Find("accounts");
    read.accountCount = accountsNode != nullptr ? accountsNode->CountNodes("account", false) : 0;
    const std::string timeoutText = root.GetText("timeout");
    const int timeout = GetIntVal(timeoutText, 600);
    const std::string exchangeStatus = root.GetText("exchange-status");
    // "professional" gives 'P', "unknown" gives 'U', and any other text, including a missing
    // element, gives 'N'.
    const char exchange = exchangeStatus == "professional" ? 'P' : exchangeStatus == "unknown" ? 'U' : 'N';
    const bool nyse = root.GetText("nyse-quotes") == "delayed";
    const bool nasdaq = root.GetText("nasdaq-quotes") == "delayed";
    const bool opra = root.GetText("opra-quotes") == "delayed";
    const bool amex = root.GetText("amex-quotes") == "delayed";
    for (int i = 0; i < read.accountCount; ++i) {
        int index = i;
        TXMLThing* node = accountsNode->FindNode("account", index, true);
        // The loop stops at the first account node it cannot find, so accounts can be shorter than
        // accountCount.
        if (node == nullptr) {
            break;
        }
        TAccountInfo info;
        info.accountId = node->GetText("account-id");
        info.description = node->GetText("description");
        info.associatedAccount = IsTrue(node->GetText("associated-account"));
        info.company = node->GetText("company");
        info.segment = node->GetText("segment");
        info.unified = IsTrue(node->GetText("unified"));
        info.expressTrading = IsTrue(node->GetText("express-trading"));
        info.optionDirectRouting = IsTrue(node->GetText("option-direct-routing"));
        info.stockDirectRouting = IsTrue(node->GetText("stock-direct-routing"));
        info.apex = IsTrue(node->GetText("apex"));
        info.level2 = IsTrue(node->GetText("level2"));
        info.stockTrading = IsTrue(node->GetText("stock-trading"));
        info.marginTrading = IsTrue(node->GetText("margin-trading"));
        info.optionTrading = IsTrue(node->GetText("option-trading"));
        info.streamingNews = IsTrue(node->GetText("streaming-news"));
        info.streamer = IsTrue(node->GetText("streamer"));
        info.timeout = timeout;
        info.nyseQuotesDelayed = nyse;
        info.nasdaqQuotesDelayed = nasdaq;
        info.opraQuotesDelayed = opra;
        info.amexQuotesDelayed = amex;
        info.exchangeStatus = exchange;
        // Each later associated account overwrites the index, so it ends up naming the last one.
        if (info.associatedAccount) {
            read.associatedIndex = i;
        }
        read.accounts.push_back(std::move(info));
    }
    return read;
}

StreamerInfoReply ReadStreamerInfoReply(const std::string& reply, StreamerValues& values) {
    StreamerInfoReply read;
    // The start is searched for in an upper-cased copy so that "<drvk" also matches, and the
    // position found is then used in the original text.
    const std::size_t start = UpperCase(reply).find("<DRVK");
    if (start == std::string::npos) {
        return read;
    }
    TXMLThing root;
    root.ParseText(std::string_view(reply).substr(start, kMaxStreamerReply));
    const TXMLThing* result = root.Find("RESULT");
    if (result == nullptr) {
        return read;
    }
    read.hasResult = true;
    // A result other than OK still sets hasResult but leaves the values and the host untouched.
    if (result->Text() != "OK") {
        return read;
    }
    read.ok = true;
    const auto take = [&](const char* name, std::string& value) {
        if (const TXMLThing* node = root.Find(name)) {
            value = node->Text();
        }
    };
    take("STREAMER-URL", values.url);
    take("TOKEN", values.token);
    take("CD-DOMAIN-ID", values.cdDomainId);
    take("USERGROUP", values.userGroup);
    take("ACCESS-LEVEL", values.accessLevel);
    take("ACL", values.acl);
    take("TIMESTAMP", values.timestamp);
    take("APP-ID", values.appId);
    // Taken from values.url, which keeps its earlier value when this reply had no STREAMER-URL.
    read.host = StreamerHost(values.url);
    return read;
}

}  // namespace drv
