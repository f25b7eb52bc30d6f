/*
 * Rewrites comma lists of subscribed symbols into the forms the streaming request uses. Lists are
 * split by SplitFields with comma separators and double quotes, and rebuilt by JoinSymbols, which
 * doubles embedded quotes the way SplitFields reads them back, so quoted symbols come back from a
 * later split as they were. NormalizeStreamSymbols produces such a list, SplitLevelTwo sorts an
 * upper-case list into three groups, and PathSymbols turns a normalised list into the request path
 * text.
 */
#include "DRVStreamPath.h"

#include <algorithm>

#include "DRVTextHelpers.h"

namespace {

// SplitFields drops empty unquoted entries, so "A,,B" gives two symbols; a quoted empty entry is
// kept.
std::vector<std::string> SplitCommas(std::string_view list) {
    std::vector<std::string> symbols;
    SplitFields(list, symbols, ",", "\"");
    return symbols;
}

}  // namespace

std::string JoinSymbols(const std::vector<std::string>& symbols) {
    std::string joined;
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        if (i > 0) {
            joined += ',';
        }
        const std::string& symbol = symbols[i];
        // A symbol is quoted only when it holds a blank, comma or double quote; inside, each
        // double quote is written twice, so A"B is written as "A""B".
        if (symbol.find_first_of(" ,\"") == std::string::npos) {
            joined += symbol;
            continue;
        }
        joined += '"';
        for (char c : symbol) {
            joined += c;
            if (c == '"') {
                joined += '"';
            }
        }
        joined += '"';
    }
    return joined;
}

std::string NormalizeStreamSymbols(std::string_view commaList, std::string_view suffix) {
    std::vector<std::string> result;
    for (std::string symbol : SplitCommas(UpperCase(commaList))) {
        if (symbol.find('%') != std::string::npos) {
            continue;
        }
        std::replace(symbol.begin(), symbol.end(), '-', 'p');
        if (!symbol.empty() && symbol.back() == '^') {
            symbol.back() = 'r';
        }
        if (!symbol.empty() && symbol.back() == '+') {
            symbol.pop_back();
            symbol += "/WS";
        }
        // Symbols starting with "^" or "$" keep their dots. Traced: "IBM.A" has one dot and
        // becomes "IBM/A"; "O.MSFT.AB" has two, the first at position 1, so it drops its "O." and
        // gives "MSFT.AB".
        if (!symbol.empty() && symbol.front() != '^' && symbol.front() != '$') {
            const auto dots = std::count(symbol.begin(), symbol.end(), '.');
            if (dots == 1) {
                symbol[symbol.find('.')] = '/';
            } else if (dots == 2 && symbol.find('.') == 1 && symbol.front() == 'O') {
                symbol.erase(0, 2);
            }
        }
        // Traced: "+SPYAB" loses its "+", and a dot goes before the last two characters, giving
        // "SPY.AB".
        if (symbol.size() >= 3 && symbol.front() == '+') {
            symbol = symbol.substr(1, symbol.size() - 3) + "." + symbol.substr(symbol.size() - 2);
        }
        symbol += suffix;
        result.push_back(std::move(symbol));
    }
    return JoinSymbols(result);
}

// The "O." test is case-sensitive, so the list must already be upper case. Traced: "SPY.AB" is an
// option (one dot, two characters after it), "IBM" and "BRK/A" are short, and "MSFT" is long.
DRVLevelTwoParts SplitLevelTwo(std::string_view upperCommaList) {
    DRVLevelTwoParts parts;
    for (std::string& symbol : SplitCommas(upperCommaList)) {
        const std::size_t dot = symbol.find('.');
        const bool option = symbol.starts_with("O.") || symbol.starts_with("+") ||
                            (dot != std::string::npos && symbol.size() - dot - 1 == 2 &&
                             symbol.find('.', dot + 1) == std::string::npos);
        if (option) {
            parts.options.push_back(std::move(symbol));
        } else if (symbol.size() < 4 || symbol.substr(0, 4).find('/') != std::string::npos) {
            parts.shortSymbols.push_back(std::move(symbol));
        } else {
            parts.longSymbols.push_back(std::move(symbol));
        }
    }
    return parts;
}

std::string PathSymbols(std::string_view normalizedList) {
    std::string path;
    for (const std::string& symbol : SplitCommas(normalizedList)) {
        // The service reads the path decoded: a symbol holding its item or field delimiters would
        // add items or fields of its own, whatever its encoding.
        if (symbol.find_first_of("|&=") != std::string::npos) {
            continue;
        }
        if (!path.empty()) {
            // The separator is "+" written percent-encoded.
            path += "%2B";
        }
        for (const char c : symbol) {
            const auto byte = static_cast<unsigned char>(c);
            // Written as they stand, but for what no request target may hold.
            if (byte <= ' ' || byte >= 0x7F || c == '#' || c == '?' || c == '"') {
                // URLEncode writes such a byte as "%" and two upper-case hex digits, so "#"
                // becomes "%23".
                path += URLEncode(std::string_view(&c, 1));
            } else {
                path += c;
            }
        }
    }
    return path;
}
