/*
 * Turns the broker's news data into TAPINews records: a streamed frame read field by field from a
 * DRVFieldSource, and a one-shot history reply parsed from a byte string. Both inflate their item
 * text, split it on the item separator and fill a record through FillTexts, taking the record
 * number from a time text via NewsNumber. Within a frame the symbol and time text persist across
 * fields, so an item field uses whichever symbol and time were read before it.
 */
#include "DRVNewsDecoder.h"

#include "DRVNumberText.h"
#include "DRVRecordFields.h"
#include "DRVTextHelpers.h"

namespace drv {

namespace {

constexpr std::string_view kItemSeparator = "\x02";

// The number of an item: its text without the last three characters.
std::optional<int32_t> NewsNumber(std::string_view text) {
    // For example "1234567000" gives 1234567; "123" leaves an empty text, which ParseWholeNumber
    // refuses.
    if (text.size() < 3) {
        return std::nullopt;
    }
    const auto number = ParseWholeNumber(text.substr(0, text.size() - 3));
    // The 64-bit result is narrowed to the record's 32-bit field only when it fits; a larger
    // number counts as unreadable rather than wrapping.
    if (!number || *number < INT32_MIN || *number > INT32_MAX) {
        return std::nullopt;
    }
    return static_cast<int32_t>(*number);
}

void FillTexts(TAPINews& record, std::string_view first, std::string_view second, std::string_view third,
               std::string_view fourth) {
    // The first text is copied as it stands and the other three are URL-decoded; the parameters
    // are record positions, and each caller passes its items in its own order.
    CopyField(record.text1, first);
    CopyField(record.text2, URLDecode(second));
    CopyField(record.text3, URLDecode(third));
    CopyField(record.text4, URLDecode(fourth));
}

}  // namespace

NewsFrame DecodeNewsFrame(DRVFieldSource& source) {
    // record lives across loop turns, so an item field whose text splits into fewer than five
    // items is delivered with the texts and number of the previous item field, or zeros for the
    // first.
    NewsFrame frame;
    TAPINews record{};
    std::string symbol;
    std::string timeText;
    for (;;) {
        const uint8_t field = source.ReadByte();
        // A failed or stopped source ends decoding at once, returning the deliveries collected so
        // far.
        if (source.Failed() || source.Stopped()) {
            return frame;
        }
        switch (field) {
            case 0:
                symbol = source.ReadString();
                break;
            case 1:
                timeText = source.ReadString();
                break;
            case 2: {
                // An item field is a 16-bit length followed by that many compressed bytes.
                const uint16_t length = source.ReadShort();
                const std::string data = source.ReadBytes(length);
                if (source.Failed()) {
                    return frame;
                }
                const std::string text = InflateText(data);
                // Inflated text without any separator produces no delivery at all.
                if (text.find('\x02') == std::string::npos) {
                    break;
                }
                std::vector<std::string> items;
                SplitFields(text, items, kItemSeparator, "");
                if (items.size() >= 5) {
                    // Item 4 becomes the first text and items 2, 1 and 3 fill texts two to four;
                    // item 0 is not used.
                    FillTexts(record, items[4], items[2], items[1], items[3]);
                    // An unreadable time text leaves the previous number in the record and is
                    // logged; the delivery still goes out.
                    if (const auto number = NewsNumber(timeText)) {
                        record.number = *number;
                    } else {
                        frame.log.push_back("EXCEPTION in TDRVAPI.ProcessNews E=" + timeText);
                    }
                }
                // One delivery per item field holding a separator, even when it split into fewer
                // than five items.
                frame.deliveries.push_back({symbol, record});
                break;
            }
            case 255:
                // Field 255 ends the frame; the byte after it is read and discarded.
                source.ReadByte();
                return frame;
            default:
                break;  // carries no value the decoder could skip
        }
    }
}

NewsHistory DecodeNewsHistory(std::string_view reply) {
    NewsHistory history;
    // The broker's no-news text anywhere in the reply means an empty history, not a parse failure.
    if (reply.find("not available at this time") != std::string_view::npos) {
        return history;
    }
    std::size_t position = 1;  // the first byte is not read
    const auto take = [&](std::size_t n) -> std::optional<std::string_view> {
        // Refuses a read past the end; comparing size with position first keeps the unsigned
        // subtraction from wrapping.
        if (reply.size() < position || reply.size() - position < n) {
            return std::nullopt;
        }
        const std::string_view out = reply.substr(position, n);
        position += n;
        return out;
    };
    const auto takeLength = [&]() -> std::optional<std::size_t> {
        const auto bytes = take(2);
        if (!bytes) {
            return std::nullopt;
        }
        // Lengths are two bytes, high byte first: bytes 0x01 0x02 give 258.
        return (static_cast<uint8_t>((*bytes)[0]) << 8) | static_cast<uint8_t>((*bytes)[1]);
    };
    const auto sidLength = takeLength();
    const auto sid = sidLength ? take(*sidLength) : std::nullopt;
    // The header must be a length-prefixed id equal to "28" followed by six further bytes; any
    // other id, or a reply too short, yields no records.
    if (!sid || *sid != "28" || !take(6)) {
        return history;
    }
    const auto symbolLength = takeLength();
    const auto symbol = symbolLength ? take(*symbolLength) : std::nullopt;
    // The symbol is length-prefixed too and followed by four more bytes; everything after them is
    // the compressed item text.
    if (!symbol || !take(4)) {
        return history;
    }
    history.symbol = std::string(*symbol);
    const std::string text = InflateText(reply.substr(position));
    std::vector<std::string> items;
    SplitFields(text, items, kItemSeparator, "");
    // Groups start at every fourth item, so the last item of one is the first text of the next.
    int32_t number = 0;
    // Group k uses items k to k+4. With 13 items groups start at 0, 4 and 8 (8 + 4 = 12 < 13),
    // giving three records; with 12 items only two.
    for (std::size_t k = 0; k + 4 < items.size(); k += 4) {
        TAPINews record{};
        FillTexts(record, items[k], items[k + 1], items[k + 3], items[k + 4]);
        // number carries over between groups, so a group with an unreadable number reuses the last
        // good one, or 0 before any.
        if (const auto parsed = NewsNumber(items[k + 2])) {
            number = *parsed;
        }
        record.number = number;
        history.records.push_back(record);
    }
    return history;
}

std::string NewsHistoryTime(int64_t localSecondsSince1970) {
    // Adding half an hour before the integer division rounds a non-negative time to the nearest
    // hour: 5400 seconds gives 2 hours, so the text is "7200000".
    const int64_t hours = (localSecondsSince1970 + 1800) / 3600;  // to the nearest hour
    return std::to_string(hours * 3600) + "000";
}

}  // namespace drv
