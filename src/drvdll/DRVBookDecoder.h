#pragma once
// Books of the stream: the zlib books of the exchanges (field 2 a compressed token text) and the
// TotalView book (two plain token texts and a summary). Pure decoding into entry lists.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "DRVFieldSource.h"
#include "DRVQuoteRecords.h"

namespace drv {

struct BookMessage {
    std::string symbol;
    std::vector<TAPIBookEntry> first;
    std::vector<TAPIBookEntry> second;
};

// One book message; book letter "I" has no participant ids. None when the message is not to be
// delivered (no symbol, or a read failure where a field number was due).
std::optional<BookMessage> DecodeBook(DRVFieldSource& source, char bookLetter);

// The inflated token text of a book into its two sides.
void ParseBookText(std::string_view text, bool withIds, std::vector<TAPIBookEntry>& first,
                   std::vector<TAPIBookEntry>& second);

struct TotalViewMessage {
    std::string symbol;     // marker removed
    bool levelTwo = false;  // the marker was ">L2"
    int firstCount = -1;    // -1: the message had no such side
    int secondCount = -1;
    std::vector<TAPIBookEntry> first;
    std::vector<TAPIBookEntry> second;
    std::optional<TAPIBookSummary> summary;  // none unless value 1 is not 0
    std::vector<std::string> log;            // lines for the session log (level 1)
};

std::optional<TotalViewMessage> DecodeTotalView(DRVFieldSource& source);

// One TotalView side text; sizes of 0 on the second side are logged.
std::vector<TAPIBookEntry> ParseTotalViewSide(std::string_view text, bool secondSide,
                                              std::vector<std::string>& log);

}  // namespace drv
