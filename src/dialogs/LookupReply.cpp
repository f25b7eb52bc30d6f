/*
 * Turns the data service's keyword-lookup replies into matches. ParseLookupReply reads each
 * fixed-width line of a reply, and ParseLookupLine splits one line into a symbol, a name and an
 * exchange code. LookupExchangeName maps the code through a fixed table. A symbol gets "-" and its
 * code appended unless that suffix appears in kUnsuffixed.
 */
#include "dialogs/LookupReply.h"

#include <algorithm>
#include <string_view>

#include "marketdata/QmdRecords.h"

namespace {

struct Exchange {
    char code;
    const char* name;
};

constexpr Exchange kExchanges[] = {
    {'!', "LONDON AUTOQUOTE OPTIONS"},
    {'0', "MATIF"},
    {'1', "MEFF RV (SPANISH)"},
    {'2', "MILAN"},
    {'3', "IBIS (GERMANY)"},
    {'4', "AMSTERDAM"},
    {'5', "MEXICO"},
    {'7', "JASDAQ (JAPAN)"},
    {'8', "OTC BULLETIN BOARD"},
    {'9', "HONG KONG"},
    {'@', "TRACK DATA"},
    {'A', "AMEX"},
    {'B', "BOSTON"},
    {'D', "OTC NON-NASDAQ"},
    {'E', "ALBERTA"},
    {'F', "PARIS"},
    {'G', "BROKER TO BROKER (JAPAN)"},
    {'H', "CBOE"},
    {'I', "INSTINET"},
    {'J', "TOKYO"},
    {'K', "OSAKA"},
    {'L', "LONDON"},
    {'M', "MIDWEST"},
    {'N', "NEW YORK"},
    {'O', "MONTREAL"},
    {'P', "PACIFIC"},
    {'Q', "SEAQ LEVEL 1"},
    {'R', "FRANKFURT"},
    {'S', "NASD"},
    {'T', "TORONTO"},
    {'U', "EOE"},
    {'V', "VANCOUVER"},
    {'W', "SWEDISH"},
    {'X', "PHILADELPHIA"},
    {'Z', "SWISS STK EX"},
};

// The home exchanges, whose symbols the data service writes without a suffix.
constexpr std::string_view kUnsuffixed = "-H-A-X-N-B-M-S---8";

// Only spaces are trimmed; text made of nothing but spaces gives an empty string.
std::string Trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace

std::size_t MaxLookupLines() {
    // Integer division counts whole lines only, so a partial line before the more-to-come byte is
    // not read.
    return (QMDReply::kLookupMoreOffset - QMDReply::kLookupLinesOffset) / QMDReply::kLookupLineWidth;
}

std::string LookupExchangeName(char code) {
    // Linear search of the table; the first entry with the code wins.
    for (const Exchange& exchange : kExchanges) {
        if (exchange.code == code) {
            return exchange.name;
        }
    }
    return {};
}

bool ParseLookupLine(const std::string& line, LookupMatch& match) {
    const std::size_t blank = line.find(' ');
    if (blank == std::string::npos) {
        return false;
    }
    std::string_view text = line;
    std::string suffix;
    match.exchange.clear();
    if (const std::size_t open = text.find('('); open != std::string_view::npos) {
        // A "(" at the very end leaves the code NUL, which names no exchange and adds no suffix.
        const char code = open + 1 < text.size() ? text[open + 1] : '\0';
        suffix = std::string("-") + code;
        match.exchange = LookupExchangeName(code);
        text = text.substr(0, open);
    }
    // Example "XYZ ACME CORP (T": the blank is at 3 and "(" at 14, and code 'T' gives exchange
    // TORONTO and suffix "-T". The text becomes "XYZ ACME CORP ", so the symbol is "XYZ", which
    // becomes "XYZ-T" because "-T" is not in kUnsuffixed, and the name is "ACME CORP". With code
    // 'N', "-N" is found and the symbol stays "XYZ".
    match.symbol = std::string(text.substr(0, std::min(blank, text.size())));
    if (!suffix.empty() && suffix.back() != '\0' && kUnsuffixed.find(suffix) == std::string_view::npos) {
        match.symbol += suffix;
    }
    match.name = blank < text.size() ? Trim(text.substr(blank + 1)) : std::string();
    return true;
}

LookupReplyLines ParseLookupReply(const QMDReply& reply) {
    LookupReplyLines lines;
    const std::int32_t count = reply.Int32At(QMDReply::kLookupCountOffset);
    // A zero or negative count reads no line, and a count larger than fits stops at
    // MaxLookupLines.
    const std::size_t read = count <= 0 ? 0 : std::min(static_cast<std::size_t>(count), MaxLookupLines());
    for (std::size_t i = 0; i < read; ++i) {
        LookupMatch match;
        const std::string line = reply.TextAt(QMDReply::kLookupLinesOffset + QMDReply::kLookupLineWidth * i,
                                              QMDReply::kLookupLineWidth);
        if (ParseLookupLine(line, match)) {
            lines.matches.push_back(std::move(match));
        }
    }
    // A reply with no line ends the lookup even when it says more is to come.
    lines.finished = !reply.MoreToCome() || read == 0;
    return lines;
}
