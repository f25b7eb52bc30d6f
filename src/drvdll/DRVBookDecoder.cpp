/*
 * Turns book messages from a DRVFieldSource into lists of TAPIBookEntry. DecodeBook and
 * DecodeTotalView loop over field bytes until 255, and field 0 gives the symbol. The data fields
 * carry text that the Tokens class cuts into ';'-closed tokens for ParseBookText or
 * ParseTotalViewSide, and TotalView's field 4 carries a binary summary read by ReadSummary.
 * Nothing is returned without a nonempty symbol. A failure at a field byte drops the message,
 * while a failure inside a data field returns what was decoded so far.
 */
#include "DRVBookDecoder.h"

#include <cstring>

#include "DRVNumberText.h"
#include "DRVRecordFields.h"
#include "DRVTextHelpers.h"

namespace drv {

namespace {

// Tokens each closed by ";"; what follows the last ";" is no token.
class Tokens {
public:
    explicit Tokens(std::string_view text) : m_text(text) {}

    std::optional<std::string_view> Next() {
        // From 'a;b;c', Next gives 'a', then 'b', then nothing, because 'c' has no closing ';';
        // ';;' gives two empty tokens.
        const std::size_t end = m_text.find(';', m_position);
        if (end == std::string_view::npos) {
            return std::nullopt;
        }
        const std::string_view token = m_text.substr(m_position, end - m_position);
        m_position = end + 1;
        return token;
    }

private:
    std::string_view m_text;
    std::size_t m_position = 0;
};

TAPIBookEntry Entry(std::string_view id, double price, int32_t size, int32_t third) {
    TAPIBookEntry entry{};
    CopyFieldUnterminated(entry.participant, sizeof entry.participant, id);
    entry.price = price;
    entry.size = size;
    entry.third = third;
    return entry;
}

// One side: count, an unused token, then the entries. Stops where the tokens run out.
void ReadBookSide(Tokens& tokens, bool withIds, std::vector<TAPIBookEntry>& side) {
    // With ids, '2;x;A;10.5;100;B;10.4;200;' gives entry A at 10.5 for 100 and entry B at 10.4 for
    // 200; without ids, the A and B tokens are absent.
    const auto countToken = tokens.Next();
    if (!countToken || !tokens.Next()) {
        return;
    }
    const auto count = ParseWholeNumber(*countToken);
    if (!count) {
        return;
    }
    // A negative count reads no entries; entries read before a missing token are kept.
    for (int64_t i = 0; i < *count; ++i) {
        std::string_view id;
        if (withIds) {
            const auto idToken = tokens.Next();
            if (!idToken) {
                return;
            }
            id = *idToken;
        }
        const auto price = tokens.Next();
        const auto size = price ? tokens.Next() : std::nullopt;
        if (!size) {
            return;
        }
        side.push_back(Entry(id, GetDoubleVal(*price, 0), GetIntVal(*size, 0), 0));
    }
}

TAPIBookSummary ReadSummary(DRVFieldSource& source) {
    TAPIBookSummary summary{};
    // The eight values are read in this fixed order; moving one misreads every value after it.
    summary.value1 = source.ReadShort();
    summary.value2 = source.ReadInt();
    summary.value3 = source.ReadInt();
    summary.value4 = source.ReadShort();
    summary.value5 = source.ReadDouble();
    summary.value6 = source.ReadDouble();
    summary.value7 = source.ReadDouble();
    summary.value8 = source.ReadShort();
    return summary;
}

}  // namespace

void ParseBookText(std::string_view text, bool withIds, std::vector<TAPIBookEntry>& first,
                   std::vector<TAPIBookEntry>& second) {
    Tokens tokens(text);
    // Both sides share one token stream, so the second side starts where the first stopped
    // reading.
    ReadBookSide(tokens, withIds, first);
    ReadBookSide(tokens, withIds, second);
}

std::optional<BookMessage> DecodeBook(DRVFieldSource& source, char bookLetter) {
    BookMessage message;
    const auto delivered = [&message]() -> std::optional<BookMessage> {
        if (message.symbol.empty()) {
            return std::nullopt;
        }
        return std::move(message);
    };
    for (;;) {
        const uint8_t field = source.ReadByte();
        // A failure or stop at a field byte drops the whole message, symbol included.
        if (source.Failed() || source.Stopped()) {
            return std::nullopt;
        }
        switch (field) {
            case 0:
                message.symbol = source.ReadString();
                if (message.symbol.empty()) {
                    return std::nullopt;
                }
                break;
            case 1:
                source.ReadInt();
                break;
            case 2: {
                const uint16_t length = source.ReadShort();
                const std::string data = source.ReadBytes(length);
                if (source.Failed()) {
                    // A failed data read still returns the message if a symbol was read before it.
                    return delivered();  // what was read so far
                }
                // Clearing first makes a repeated field 2 replace both sides instead of adding to
                // them.
                message.first.clear();
                message.second.clear();
                // Books other than 'I' carry a participant id before each price.
                ParseBookText(InflateText(data), bookLetter != 'I', message.first, message.second);
                break;
            }
            case 255:
                source.ReadByte();
                return delivered();
            default:
                break;  // carries no value the decoder could skip
        }
    }
}

std::vector<TAPIBookEntry> ParseTotalViewSide(std::string_view text, bool secondSide,
                                              std::vector<std::string>& log) {
    std::vector<TAPIBookEntry> side;
    Tokens tokens(text);
    // The first token is skipped; the second is the level count, which is 0 when missing or
    // unreadable.
    if (!tokens.Next()) {
        return side;
    }
    const auto levelsToken = tokens.Next();
    const int64_t levels = levelsToken ? ParseWholeNumber(*levelsToken).value_or(0) : 0;
    // 'x;1;10.5;u;2;ABCDE;100;0;FGH;200;1;' gives two entries at 10.5: ABCD for 100 with third 0,
    // and FGH for 200 with third 1.
    for (int64_t level = 0; level < levels; ++level) {
        const auto price = tokens.Next();
        const auto unused = price ? tokens.Next() : std::nullopt;
        const auto entriesToken = unused ? tokens.Next() : std::nullopt;
        if (!entriesToken) {
            return side;
        }
        const double levelPrice = GetDoubleVal(*price, 0);
        const int64_t entries = ParseWholeNumber(*entriesToken).value_or(0);
        for (int64_t i = 0; i < entries; ++i) {
            const auto id = tokens.Next();
            const auto size = id ? tokens.Next() : std::nullopt;
            const auto third = size ? tokens.Next() : std::nullopt;
            if (!third) {
                return side;
            }
            const int32_t sizeValue = GetIntVal(*size, 0);
            // Ids are cut to four characters, so ABCDE is stored as ABCD.
            const std::string shortId(id->substr(0, 4));
            // Only the second side logs zero sizes, and the entry is still kept.
            if (secondSide && sizeValue == 0) {
                log.push_back("Bad SIZE=" + std::string(*size) + " " + shortId);
            }
            side.push_back(Entry(shortId, levelPrice, sizeValue, GetIntVal(*third, 0)));
        }
    }
    return side;
}

std::optional<TotalViewMessage> DecodeTotalView(DRVFieldSource& source) {
    TotalViewMessage message;
    bool named = false;
    const auto delivered = [&]() -> std::optional<TotalViewMessage> {
        if (!named) {
            return std::nullopt;
        }
        return std::move(message);
    };
    for (;;) {
        const uint8_t field = source.ReadByte();
        if (source.Failed() || source.Stopped()) {
            return std::nullopt;
        }
        switch (field) {
            case 0: {
                const std::string text = source.ReadString();
                // The last three characters are always cut. 'MSFT>L2' gives MSFT with levelTwo
                // true, 'ABCD' gives A with levelTwo false, and 'IBM' leaves an empty symbol,
                // which ends the message.
                const std::size_t cut = text.size() >= 3 ? text.size() - 3 : 0;
                message.symbol = text.substr(0, cut);
                message.levelTwo = text.substr(cut) == ">L2";
                if (message.symbol.empty()) {
                    return std::nullopt;
                }
                named = true;
                break;
            }
            case 1:
                source.ReadInt();
                break;
            case 2:
            case 3: {
                const uint16_t length = source.ReadShort();
                const std::string text = source.ReadBytes(length);
                if (source.Failed()) {
                    return delivered();
                }
                const bool second = field == 3;
                // The count always equals the stored side's size; a repeated side field replaces
                // both.
                std::vector<TAPIBookEntry> side = ParseTotalViewSide(text, second, message.log);
                (second ? message.secondCount : message.firstCount) = static_cast<int>(side.size());
                (second ? message.second : message.first) = std::move(side);
                break;
            }
            case 4: {
                const uint16_t length = source.ReadShort();
                // Only a length above 10 has a summary read after it.
                if (length > 10) {
                    const TAPIBookSummary summary = ReadSummary(source);
                    if (source.Failed()) {
                        return delivered();
                    }
                    // A zero first value clears any summary stored by an earlier field 4.
                    if (summary.value1 != 0) {
                        message.summary = summary;
                    } else {
                        message.summary.reset();
                    }
                }
                break;
            }
            case 255:
                source.ReadByte();
                return delivered();
            default:
                break;  // 5 to 254 carry no value the decoder could skip
        }
    }
}

}  // namespace drv
