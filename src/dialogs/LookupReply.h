#pragma once

#include <string>
#include <vector>

class QMDReply;

// One match of a keyword lookup: the symbol (with the exchange suffix the
// data service's symbols carry outside the home exchanges, "XYZ-T"), the
// instrument's name and the exchange's name (empty for an unknown code).
struct LookupMatch {
    std::string symbol;
    std::string name;
    std::string exchange;
};

// What one lookup reply of the data service holds.
struct LookupReplyLines {
    std::vector<LookupMatch> matches;
    bool finished = false;  // no more replies follow, or this one holds no line
};

// The most answer lines a reply can hold: those that end before its
// more-to-come byte.
std::size_t MaxLookupLines();

// Reads a lookup reply. The count the peer gives is clamped to the lines that
// fit (a negative one reads none), and each line is read within its own 81
// bytes, ended by its first NUL or by its width. Lines without a blank are
// skipped.
LookupReplyLines ParseLookupReply(const QMDReply& reply);

// One answer line ("XYZ ACME CORP (T"): the symbol up to the first blank,
// the name after it up to the first "(", blanks trimmed, and the exchange of
// the code after the "("; false for a line without a blank.
bool ParseLookupLine(const std::string& line, LookupMatch& match);

// The exchange of a one-character code; empty for an unknown code.
std::string LookupExchangeName(char code);
