#pragma once
// Builders of the broker's binary market-data forms: big-endian field writers, zlib bodies, the
// streamed and binary history replies, stream frames and their payloads (level 1, books,
// TotalView, most-active lists, news) and the news history reply. Tests and the stand-in use them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// Big-endian writer of the streams' fields.
class BigEndianWriter {
public:
    BigEndianWriter& Byte(uint8_t value);
    BigEndianWriter& Short(uint16_t value);
    BigEndianWriter& Int(int32_t value);
    BigEndianWriter& Int64(int64_t value);
    BigEndianWriter& Float(float value);
    BigEndianWriter& Double(double value);
    // A 2-byte length and the bytes.
    BigEndianWriter& Text(std::string_view text);
    BigEndianWriter& Raw(std::string_view bytes);

    const std::string& Bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

std::string ZlibCompress(std::string_view text);

// One record of a streamed history text: "x,minute,open,high,low,close,volume,x,date;".
struct StreamedBar {
    int32_t minuteIndex = 0;
    std::string open, high, low, close;
    int64_t volume = 0;
    int32_t date = 0;
};
std::string StreamedHistoryText(const std::vector<StreamedBar>& bars);
// The whole streamed reply; lengthSkew is added to the compressed-length field.
std::string StreamedHistoryReply(std::string_view symbol, std::string_view text, uint16_t status = 0,
                                 std::string_view sid = "83", int lengthSkew = 0);

// One bar of the binary PriceHistory reply.
struct WireBar {
    float close = 0, high = 0, low = 0, open = 0;
    float volumeHundreds = 0;
    int64_t utcMillis = 0;
};
std::string PriceHistoryReply(std::string_view symbol, const std::vector<WireBar>& bars);
std::string PriceHistoryErrorReply(std::string_view symbol, std::string_view message);

// An "S" frame of the stream around a payload (StockBrokerStandIn::ServiceFrame).
std::string StreamFrame(uint16_t sid, std::string_view payload);

// Field-by-field payload builder: field number, then the value in its wire form.
class FieldPayload {
public:
    FieldPayload& Real(uint8_t field, float value);
    FieldPayload& Int(uint8_t field, int32_t value);
    FieldPayload& Int64(uint8_t field, int64_t value);
    FieldPayload& Text(uint8_t field, std::string_view text);
    FieldPayload& Char(uint8_t field, char value);
    FieldPayload& Flag(uint8_t field, uint8_t value);
    // A 2-byte length and the bytes (zlib blocks, TotalView sides, summaries).
    FieldPayload& Block(uint8_t field, std::string_view bytes);
    FieldPayload& Raw(std::string_view bytes);
    // Field 255 and the byte after it.
    std::string End();

    const std::string& Bytes() const { return m_writer.Bytes(); }

private:
    BigEndianWriter m_writer;
};

// Book text of a zlib book: "count;x;id;price;size;...": ids empty for books without participants.
struct BookLevel {
    std::string id;
    std::string price;
    std::string size;
};
std::string BookText(const std::vector<BookLevel>& first, const std::vector<BookLevel>& second,
                     bool withIds = true);

// TotalView side text: levels of entries (id, size, third).
struct TotalViewEntry {
    std::string id;
    std::string size;
    std::string third;
};
struct TotalViewLevel {
    std::string price;
    std::vector<TotalViewEntry> entries;
};
std::string TotalViewSide(const std::vector<TotalViewLevel>& levels);
// The 38 bytes of a summary after its length.
std::string TotalViewSummary(uint16_t v1, int32_t v2, int32_t v3, uint16_t v4, double v5, double v6,
                             double v7, uint16_t v8);

// Body of a most-active message: field 0 list name, field 1 "h1;h2;h3;G;group;...", field 255.
struct ActivesEntryText {
    std::string symbol;
    std::string intValue;
    std::string realValue;
};
std::string ActivesGroup(const std::vector<ActivesEntryText>& entries);
std::string ActivesData(int headerValue, std::string_view text2, std::string_view text3,
                        const std::vector<std::string>& groups);
std::string ActivesBody(std::string_view listName, std::string_view data);

// Items joined by the character 2, as news texts carry them.
std::string NewsItems(const std::vector<std::string>& items);
// The one-shot news history reply with its header and zlib body.
std::string NewsHistoryReply(std::string_view symbol, std::string_view items, std::string_view sid = "28");

}  // namespace testing_support
