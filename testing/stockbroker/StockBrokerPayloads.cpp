#include "testing/stockbroker/StockBrokerPayloads.h"

#include "testing/stockbroker/StockBrokerStandIn.h"

#include <bit>

namespace testing_support {

BigEndianWriter& BigEndianWriter::Byte(uint8_t value) {
    m_bytes += static_cast<char>(value);
    return *this;
}

// High byte first: 0x1234 is written as 0x12 then 0x34; each cast to uint8_t keeps only the low
// eight bits of its shifted value.
BigEndianWriter& BigEndianWriter::Short(uint16_t value) {
    Byte(static_cast<uint8_t>(value >> 8));
    return Byte(static_cast<uint8_t>(value));
}

// The signed value is reinterpreted as unsigned bits before shifting, so -1 goes out as four 0xFF
// bytes.
BigEndianWriter& BigEndianWriter::Int(int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    for (int shift = 24; shift >= 0; shift -= 8) {
        Byte(static_cast<uint8_t>(bits >> shift));
    }
    return *this;
}

BigEndianWriter& BigEndianWriter::Int64(int64_t value) {
    const auto bits = static_cast<uint64_t>(value);
    for (int shift = 56; shift >= 0; shift -= 8) {
        Byte(static_cast<uint8_t>(bits >> shift));
    }
    return *this;
}

// The float's IEEE bit pattern goes out as a big-endian int: 1.0f is written as 3F 80 00 00.
BigEndianWriter& BigEndianWriter::Float(float value) {
    return Int(static_cast<int32_t>(std::bit_cast<uint32_t>(value)));
}

BigEndianWriter& BigEndianWriter::Double(double value) {
    return Int64(static_cast<int64_t>(std::bit_cast<uint64_t>(value)));
}

// The length prefix counts bytes, not characters: "IBM" gives 00 03 49 42 4D.
BigEndianWriter& BigEndianWriter::Text(std::string_view text) {
    Short(static_cast<uint16_t>(text.size()));
    return Raw(text);
}

BigEndianWriter& BigEndianWriter::Raw(std::string_view bytes) {
    m_bytes.append(bytes);
    return *this;
}

std::string ZlibCompress(std::string_view text) {
    return StockBrokerStandIn::Deflate(text);
}

// Each bar becomes one ';'-terminated record. The first and eighth values are always 0, and the
// prices are inserted as given text so a test controls their formatting.
std::string StreamedHistoryText(const std::vector<StreamedBar>& bars) {
    std::string text;
    for (const StreamedBar& bar : bars) {
        text += "0," + std::to_string(bar.minuteIndex) + "," + bar.open + "," + bar.high + "," + bar.low +
                "," + bar.close + "," + std::to_string(bar.volume) + ",0," + std::to_string(bar.date) + ";";
    }
    return text;
}

// Layout: "N", the short 2, the first two characters of sid, six zero bytes, the symbol as
// length-prefixed text, the status, the compressed length plus lengthSkew, the zlib body and two
// zero bytes. A nonzero skew makes the announced length differ from the bytes sent.
std::string StreamedHistoryReply(std::string_view symbol, std::string_view text, uint16_t status,
                                 std::string_view sid, int lengthSkew) {
    const std::string data = ZlibCompress(text);
    BigEndianWriter w;
    w.Raw("N").Short(2).Raw(sid.substr(0, 2)).Raw(std::string(6, '\0')).Text(symbol).Short(status);
    w.Int(static_cast<int32_t>(data.size()) + lengthSkew).Raw(data).Raw(std::string(2, '\0'));
    return w.Bytes();
}

// Layout: int 1, the symbol, flag byte 0, the bar count, then per bar five floats in the order
// close, high, low, open, volume and the time as 64-bit milliseconds, 28 bytes a bar.
std::string PriceHistoryReply(std::string_view symbol, const std::vector<WireBar>& bars) {
    BigEndianWriter w;
    w.Int(1).Text(symbol).Byte(0).Int(static_cast<int32_t>(bars.size()));
    for (const WireBar& bar : bars) {
        w.Float(bar.close).Float(bar.high).Float(bar.low).Float(bar.open).Float(bar.volumeHundreds);
        w.Int64(bar.utcMillis);
    }
    return w.Bytes();
}

// Same head as PriceHistoryReply, but flag byte 1 is followed by a length-prefixed message instead
// of a count and bars.
std::string PriceHistoryErrorReply(std::string_view symbol, std::string_view message) {
    BigEndianWriter w;
    w.Int(1).Text(symbol).Byte(1).Text(message);
    return w.Bytes();
}

std::string StreamFrame(uint16_t sid, std::string_view payload) {
    return StockBrokerStandIn::ServiceFrame(sid, payload);
}

FieldPayload& FieldPayload::Real(uint8_t field, float value) {
    m_writer.Byte(field).Float(value);
    return *this;
}

FieldPayload& FieldPayload::Int(uint8_t field, int32_t value) {
    m_writer.Byte(field).Int(value);
    return *this;
}

FieldPayload& FieldPayload::Int64(uint8_t field, int64_t value) {
    m_writer.Byte(field).Int64(value);
    return *this;
}

FieldPayload& FieldPayload::Text(uint8_t field, std::string_view text) {
    m_writer.Byte(field).Text(text);
    return *this;
}

// A char takes two bytes after the field number: a zero high byte, then the character.
FieldPayload& FieldPayload::Char(uint8_t field, char value) {
    m_writer.Byte(field).Byte(0).Byte(static_cast<uint8_t>(value));
    return *this;
}

FieldPayload& FieldPayload::Flag(uint8_t field, uint8_t value) {
    m_writer.Byte(field).Byte(value);
    return *this;
}

// Same wire form as Text; the separate name marks binary bodies such as compressed blocks.
FieldPayload& FieldPayload::Block(uint8_t field, std::string_view bytes) {
    m_writer.Byte(field).Text(bytes);
    return *this;
}

FieldPayload& FieldPayload::Raw(std::string_view bytes) {
    m_writer.Raw(bytes);
    return *this;
}

// Each call appends the terminator again, so a payload is ended once, after its last field.
std::string FieldPayload::End() {
    m_writer.Byte(255).Byte(10);
    return m_writer.Bytes();
}

namespace {

// A side is its level count, a fixed 0, then per level an optional id, the price and the size,
// each ending in ';'. One level {"A","10.5","100"} gives "1;0;A;10.5;100;" with ids and
// "1;0;10.5;100;" without them.
void AppendBookSide(std::string& text, const std::vector<BookLevel>& side, bool withIds) {
    text += std::to_string(side.size()) + ";0;";
    for (const BookLevel& level : side) {
        if (withIds) {
            text += level.id + ";";
        }
        text += level.price + ";" + level.size + ";";
    }
}

}  // namespace

// The two sides are simply concatenated; each side's trailing ';' separates them.
std::string BookText(const std::vector<BookLevel>& first, const std::vector<BookLevel>& second,
                     bool withIds) {
    std::string text;
    AppendBookSide(text, first, withIds);
    AppendBookSide(text, second, withIds);
    return text;
}

// A side opens with 0 and the level count. Each level then gives its price, a 0 and its entry
// count, followed by each entry's id, size and third value. One level "5" holding {"X","100","1"}
// gives "0;1;5;0;1;X;100;1;".
std::string TotalViewSide(const std::vector<TotalViewLevel>& levels) {
    std::string text = "0;" + std::to_string(levels.size()) + ";";
    for (const TotalViewLevel& level : levels) {
        text += level.price + ";0;" + std::to_string(level.entries.size()) + ";";
        for (const TotalViewEntry& entry : level.entries) {
            text += entry.id + ";" + entry.size + ";" + entry.third + ";";
        }
    }
    return text;
}

// The widths are 2+4+4+2+8+8+8+2, which is 38 bytes.
std::string TotalViewSummary(uint16_t v1, int32_t v2, int32_t v3, uint16_t v4, double v5, double v6,
                             double v7, uint16_t v8) {
    BigEndianWriter w;
    w.Short(v1).Int(v2).Int(v3).Short(v4).Double(v5).Double(v6).Double(v7).Short(v8);
    return w.Bytes();
}

// The count, then ":0", then three ':'-joined values per entry, then the closing ":0". Two entries
// give "2:0:A:1:1.5:B:2:2.5:0".
std::string ActivesGroup(const std::vector<ActivesEntryText>& entries) {
    std::string text = std::to_string(entries.size()) + ":0";
    for (const ActivesEntryText& entry : entries) {
        text += ":" + entry.symbol + ":" + entry.intValue + ":" + entry.realValue;
    }
    return text + ":0";  // the broker closes a group with one more item
}

// The header value, the two texts and the group count, then each group after its own ';'.
std::string ActivesData(int headerValue, std::string_view text2, std::string_view text3,
                        const std::vector<std::string>& groups) {
    std::string text = std::to_string(headerValue) + ";" + std::string(text2) + ";" + std::string(text3) +
                       ";" + std::to_string(groups.size());
    for (const std::string& group : groups) {
        text += ";" + group;
    }
    return text;
}

// Field 0 carries the list name and field 1 the data, both length-prefixed. A lone 255 ends the
// body, without the extra byte that FieldPayload::End adds.
std::string ActivesBody(std::string_view listName, std::string_view data) {
    BigEndianWriter w;
    w.Byte(0).Text(listName).Byte(1).Text(data).Byte(255);
    return w.Bytes();
}

// Byte 2 goes between items, never after the last one; an empty list gives an empty text.
std::string NewsItems(const std::vector<std::string>& items) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) {
            text += '\x02';
        }
        text += items[i];
    }
    return text;
}

// Unlike the streamed history reply, the whole sid is written as length-prefixed text and four
// zero bytes follow the symbol. The zlib body has no length field and no trailer.
std::string NewsHistoryReply(std::string_view symbol, std::string_view items, std::string_view sid) {
    BigEndianWriter w;
    w.Raw("N").Text(sid).Raw(std::string(6, '\0')).Text(symbol).Raw(std::string(4, '\0'));
    w.Raw(ZlibCompress(items));
    return w.Bytes();
}

}  // namespace testing_support
