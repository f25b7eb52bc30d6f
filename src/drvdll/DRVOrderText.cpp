/*
 * Helpers that check, classify and rewrite the tilde-separated order texts of the order commands.
 * The Safe checks decide whether a value can be embedded as a single field or id. TradeServiceFor
 * picks the trade service from the text and security kind. The Body builders turn a text into
 * form-encoded request bodies, one per command kind. TidyAckText normalises whitespace in
 * acknowledgement texts.
 */
#include "DRVOrderText.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "DRVTextHelpers.h"

namespace drv {
namespace {

bool Contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

// The match is case-sensitive on the text as given, unlike the lowercased strategy checks in
// TradeServiceFor.
bool HoldsOptionAction(const std::string& text) {
    return Contains(text, "buytoopen") || Contains(text, "buytoclose") || Contains(text, "selltoopen") ||
           Contains(text, "selltoclose");
}

}  // namespace

bool IsSafeOrderValue(std::string_view value) {
    for (unsigned char c : value) {
        // Rejects control characters, DEL, and the field and tag delimiters "~", "=", "|", "<" and
        // ">".
        if (c < 32 || c == 127 || c == '~' || c == '=' || c == '|' || c == '<' || c == '>')
            return false;
    }
    return true;
}

bool IsSafeOrderId(std::string_view id) {
    if (id.empty() || !IsSafeOrderValue(id))
        return false;
    // These are the separators CancelBody splits ids at, apart from "|" and "~", which
    // IsSafeOrderValue already rejects.
    return id.find_first_of(" &,-;\"'") == std::string_view::npos;
}

std::string DropPlusSigns(std::string text) {
    // For example, "quantity=+5" becomes "quantity=5".
    ReplaceAll(text, "=+", "=");
    return text;
}

std::string TradeServiceFor(const std::string& text, int securityKind) {
    if (securityKind == kOption)
        return "OptionTrade";
    if (securityKind != kEquity)
        return "";
    // The checks run in priority order: a conditional ticket wins over buy-write detection, which
    // wins over the strategy keywords.
    if (Contains(text, "ordticket"))
        return HoldsOptionAction(text) ? "ConditionalOptionTrade" : "ConditionalEquityTrade";
    // Appending "~" lets a "buy" or "sell" value in the last field match "=buy~" as well.
    const std::string closed = text + "~";
    if (Contains(text, "action=") && Contains(text, "action2=") &&
        (Contains(closed, "=buy~") || Contains(closed, "=sell~")) && HoldsOptionAction(text))
        return "BuyWriteOptionTrade";
    const std::string lower = LowerCase(text);
    if (Contains(lower, "strategy=buywrite"))
        return "BuyWriteOptionTrade";
    if (Contains(lower, "strategy=strangle"))
        return "StrangleOptionTrade";
    if (Contains(lower, "strategy=straddle"))
        return "StraddleOptionTrade";
    if (Contains(lower, "strategy=spread"))
        return "SpreadOptionTrade";
    if (Contains(lower, "strategy=combo"))
        return "ComboOptionTrade";
    return "EquityTrade";
}

bool CarriesOcaTicket(const std::string& text) {
    // Appending "~" makes "ordticket=oca" match as the last field, while a value such as "ocax"
    // still does not match.
    return Contains(text.substr(0, 255) + "~", "ordticket=oca~");
}

std::string NewOrdersBody(const std::string& source, const std::string& text) {
    std::string body = "source=" + URLEncode(source) + "&";
    size_t start = 0;
    while (true) {
        // Each "|"-separated order becomes its own orderstring parameter. Text with no "|" gives
        // one, and empty text gives one empty orderstring.
        const size_t bar = text.find('|', start);
        std::string orderString =
            text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        // Repeated replacement collapses any run of tildes, so "a~~~b" becomes "a~b".
        while (Contains(orderString, "~~"))
            ReplaceAll(orderString, "~~", "~");
        body += "orderstring=" + URLEncode(orderString) + "&";
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    return body;
}

std::string CancelBody(const std::string& source, const std::string& text) {
    std::vector<std::string> tokens;
    SplitFields(UpperCase(text), tokens, " &,-;|~", "\"'");
    std::string body;
    // Only the first ACCOUNTID= token becomes the account, and it is removed. For tokens
    // ACCOUNTID=7, 12 and 13, the body is "accountid=7&source=…&orderid=12&orderid=13".
    const auto account = std::find_if(tokens.begin(), tokens.end(), [](const std::string& token) {
        return token.compare(0, 10, "ACCOUNTID=") == 0;
    });
    if (account != tokens.end()) {
        body = "accountid=" + URLEncode(account->substr(10)) + "&";
        tokens.erase(account);
    }
    body += "source=" + URLEncode(source);
    for (const std::string& token : tokens)
        body += "&orderid=" + URLEncode(token);
    return body;
}

std::string EditOrderBody(const std::string& source, const std::string& text) {
    return "source=" + URLEncode(source) + "&orderstring=" + URLEncode(text);
}

std::string OldCancelBody(const std::string& text) {
    std::vector<std::string> tokens;
    SplitFields(UpperCase(text), tokens, " ,-;|", "\"'");
    std::string body = "pagehandler=PHConsolidatedOrderStatusReview&cancelreplacenow=";
    for (const std::string& token : tokens)
        body += URLEncode(token) + "|";
    return body + "&PROCEED=Y";
}

std::string TidyAckText(std::string_view text) {
    std::string tidy;
    tidy.reserve(text.size());
    for (char c : text) {
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
        // A blank is skipped at the start or after another blank. For example, "a\t\n b " becomes
        // "a b" once the trailing blank is dropped below.
        if (c == ' ' && (tidy.empty() || tidy.back() == ' '))
            continue;
        tidy += c;
    }
    if (!tidy.empty() && tidy.back() == ' ')
        tidy.pop_back();
    return tidy;
}

}  // namespace drv
