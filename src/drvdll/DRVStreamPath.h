#pragma once

#include <string>
#include <string_view>
#include <vector>

// How subscribed symbols are written into the streaming request's path.

// Upper-cases a comma list and rewrites each symbol as the streaming service
// names it: "%" symbols dropped, "-" -> "p", a final "^" -> "r", a final "+"
// -> "/WS", one dot -> "/", an option "O.SYM.XX" loses its "O.", a "+"
// symbol becomes "SYM.XX"; then `suffix` is appended. Joined with "," again;
// a symbol with a blank, a comma or a double quote is put in double quotes.
std::string NormalizeStreamSymbols(std::string_view commaList, std::string_view suffix);

// The level II list split by where each symbol's book comes from.
struct DRVLevelTwoParts {
    std::vector<std::string> options;  // "O." or "+" symbols, or a dot followed by two final characters
    std::vector<std::string> shortSymbols;  // fewer than 4 characters, or a "/" among the first four
    std::vector<std::string> longSymbols;
};
DRVLevelTwoParts SplitLevelTwo(std::string_view upperCommaList);

// Joins symbols with "," (quoting as NormalizeStreamSymbols does).
std::string JoinSymbols(const std::vector<std::string>& symbols);

// A normalised list as the path carries it: the symbols joined by "%2B", each as it stands but
// for the bytes no request target may hold; a symbol holding "|", "&" or "=" is left out.
std::string PathSymbols(std::string_view normalizedList);
