/*
 * Pins the byte layout of the 512-byte QMDRequest and the 1172-byte QMDReply: little-endian
 * integers and doubles at fixed offsets, bounded single-byte text fields, the request builders,
 * history record packing, the kind-dependent more-to-come byte, the quote block, trace texts and
 * bounds checks. The helpers build the expected bytes by hand, independent of host byte order, and
 * AllZeroExcept confirms that nothing outside the named fields was written.
 */
#include "marketdata/QmdRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/Md5.h"

namespace {

// The record's bytes from offset, as text, for byte-for-byte comparisons.
template <typename Record>
std::string BytesAt(const Record& record, std::size_t offset, std::size_t count) {
    // Copies the bytes into a std::string, so EXPECT_EQ compares and prints them with embedded
    // NULs intact.
    return std::string(record.View().substr(offset, count));
}

// Low byte first: 0x0102 becomes the bytes 02 01.
std::string Le16(int value) {
    return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}
// Taking an int64 lets negative values through. For -2, the low half masks to 0xFFFE and the high
// half to 0xFFFF, giving FE FF FF FF.
std::string Le32(std::int64_t value) {
    return Le16(static_cast<int>(value & 0xFFFF)) + Le16(static_cast<int>((value >> 16) & 0xFFFF));
}
// memcpy reads the double's bit pattern without conversion, and the low 32 bits are written first.
std::string LeDouble(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, 8);
    return Le32(static_cast<std::int64_t>(bits & 0xFFFFFFFF)) + Le32(static_cast<std::int64_t>(bits >> 32));
}

// Ranges are (from, count) pairs and may overlap. Empty bytes always pass.
bool AllZeroExcept(std::string_view bytes,
                   std::initializer_list<std::pair<std::size_t, std::size_t>> ranges) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bool inside = false;
        for (const auto& [from, count] : ranges) {
            inside = inside || (i >= from && i < from + count);
        }
        if (!inside && bytes[i] != 0) {
            return false;
        }
    }
    return true;
}

// A fresh record holds 1 in its first two bytes and zeros elsewhere, so Kind reads 0.
TEST(QmdRecords, FreshRecordsHaveMarkerOneAndNothingElse) {
    const QMDRequest request;
    ASSERT_EQ(request.View().size(), 512u);
    EXPECT_EQ(BytesAt(request, 0, 2), Le16(1));
    EXPECT_TRUE(AllZeroExcept(request.View(), {{0, 2}}));
    EXPECT_EQ(request.Kind(), 0);

    const QMDReply reply;
    ASSERT_EQ(reply.View().size(), 1172u);
    EXPECT_EQ(BytesAt(reply, 0, 2), Le16(1));
    EXPECT_TRUE(AllZeroExcept(reply.View(), {{0, 2}}));
}

// Each field is set and then located: kind at 2, symbol in 16 bytes at 6, request number at 294,
// user id at 298 and session id at 302.
TEST(QmdRecords, RequestHeaderFieldsSitAtTheirOffsets) {
    QMDRequest request;
    request.SetKind(QMDRequestKind::FUTCOTHISTORY);
    ASSERT_TRUE(request.SetSymbol("ABCDEFGHIJKLM"));
    request.SetRequestNumber(0x01020304);
    request.SetUserId(-2);
    QMDRequest::SessionId session{};
    for (std::size_t i = 0; i < session.size(); ++i) {
        session[i] = static_cast<std::uint8_t>(0xF0 + i);
    }
    request.SetSessionId(session);

    EXPECT_EQ(BytesAt(request, 2, 4), Le32(20));
    // Thirteen characters plus three NUL bytes of padding fill the 16 bytes.
    EXPECT_EQ(BytesAt(request, 6, 16), std::string("ABCDEFGHIJKLM\0\0\0", 16));
    EXPECT_EQ(BytesAt(request, 294, 4), Le32(0x01020304));
    EXPECT_EQ(BytesAt(request, 298, 4), Le32(-2));
    EXPECT_EQ(BytesAt(request, 302, 16), std::string(session.begin(), session.end()));
    // Bytes 0–21 and 294–317 cover every field set here.
    EXPECT_TRUE(AllZeroExcept(request.View(), {{0, 22}, {294, 24}}));
}

TEST(QmdRecords, SymbolsAreBoundedSingleByteTexts) {
    QMDRequest request;
    ASSERT_TRUE(request.SetSymbol("OLD"));
    // Thirteen characters fit, as the previous test shows, and fourteen are refused.
    EXPECT_FALSE(request.SetSymbol("ABCDEFGHIJKLMN")) << "14 characters do not fit";
    EXPECT_EQ(request.Symbol(), "OLD") << "a refused text leaves the field alone";
    // UTF-8 input is stored as single Windows-1252 bytes and converted back to UTF-8 when read.
    ASSERT_TRUE(request.SetSymbol("\xC3\xA9t\xC3\xA9"));  // "été": three Windows-1252 bytes
    EXPECT_EQ(BytesAt(request, 6, 4), std::string("\xE9t\xE9\0", 4));
    EXPECT_EQ(request.Symbol(), "\xC3\xA9t\xC3\xA9");
    EXPECT_FALSE(marketdata::MakeLookupRequest("ABCDEFGHIJKLMN").has_value());
}

TEST(QmdRecords, LogonRequestLayout) {
    struct Case {
        int market;
        const char* product;
    };
    for (const Case& c :
         {Case{1, "KOVLIVE-FX"}, Case{2, "KOVQX-S"}, Case{3, "KOVLIVE-FUT"}, Case{0, "KOVQX"}}) {
        const auto request = marketdata::MakeLogonRequest(c.market, "trader", "secret", 0x01020304, HWND(7));
        ASSERT_TRUE(request);
        EXPECT_EQ(request->Kind(), 0);
        EXPECT_EQ(request->Symbol(), c.product);
        EXPECT_EQ(request->ReplyWindow(), HWND(7));
        // The user name sits at 22 and is NUL-terminated.
        EXPECT_EQ(BytesAt(*request, 22, 7), std::string("trader\0", 7));
        // The MD5 hex digest of the password fills exactly the 32 bytes at 150. The request number
        // follows at 182.
        EXPECT_EQ(BytesAt(*request, 150, 32), plat::Md5Hex("secret")) << "32 hex digits and no NUL";
        EXPECT_EQ(BytesAt(*request, 182, 4), Le32(0x01020304));
        EXPECT_TRUE(AllZeroExcept(request->View(), {{0, 22}, {22, 6}, {150, 36}}));
    }
}

TEST(QmdRecords, LogonDigestCoversTheWholePasswordAndNamesAreBounded) {
    const std::string longPassword(40, 'p');
    const auto request = marketdata::MakeLogonRequest(2, "u", longPassword, 0);
    ASSERT_TRUE(request);
    EXPECT_EQ(BytesAt(*request, 150, 32), plat::Md5Hex(longPassword));
    // The digest covers all 40 characters, not only the first 31.
    EXPECT_NE(BytesAt(*request, 150, 32), plat::Md5Hex(longPassword.substr(0, 31)));
    // Non-ASCII passwords are digested in their Windows-1252 form.
    EXPECT_EQ(BytesAt(*marketdata::MakeLogonRequest(2, "u", "\xC3\xA9", 0), 150, 32), plat::Md5Hex("\xE9"));

    // A 127-character user name is accepted and a 128-character one is refused.
    EXPECT_TRUE(marketdata::MakeLogonRequest(2, std::string(127, 'n'), "p", 0));
    EXPECT_FALSE(marketdata::MakeLogonRequest(2, std::string(128, 'n'), "p", 0));
}

TEST(QmdRecords, RequestBodies) {
    const auto daily = marketdata::MakeDailyHistoryRequest("IBM", 2024, 3, 15, -1);
    ASSERT_TRUE(daily);
    EXPECT_EQ(daily->Kind(), 3);
    // The date goes in as three 16-bit values, followed by a 32-bit value; -1 becomes FF FF FF FF.
    EXPECT_EQ(BytesAt(*daily, 22, 10), Le16(2024) + Le16(3) + Le16(15) + Le32(-1));

    const auto forex = marketdata::MakeForexDailyHistoryRequest("EURUSD", 2023, 12, 31, 23, 59);
    ASSERT_TRUE(forex);
    EXPECT_EQ(forex->Kind(), 13);
    // Forex history instead carries five 16-bit values: date, hour and minute.
    EXPECT_EQ(BytesAt(*forex, 22, 10), Le16(2023) + Le16(12) + Le16(31) + Le16(23) + Le16(59));

    const auto quote = marketdata::MakeQuoteRequest(QMDRequestKind::PLYX_QUOTE, "EURUSD");
    ASSERT_TRUE(quote);
    EXPECT_EQ(quote->Kind(), 15);
    // This quote kind writes a 32-bit 1 at 22.
    EXPECT_EQ(BytesAt(*quote, 22, 4), Le32(1));

    const auto futures = marketdata::MakeFuturesRequest(QMDRequestKind::FUTDAILYHISTORY, "+BP", 20240102);
    ASSERT_TRUE(futures);
    EXPECT_EQ(futures->Kind(), 19);
    EXPECT_EQ(BytesAt(*futures, 22, 4), Le32(20240102));

    const auto pulse = marketdata::MakePulseRequest(QMDRequestKind::PULSE_AVERAGES, "600");
    ASSERT_TRUE(pulse);
    EXPECT_EQ(pulse->Kind(), 11);
    // A pulse writes only the marker, its kind and the three symbol bytes, and leaves the body
    // empty.
    EXPECT_TRUE(AllZeroExcept(pulse->View(), {{0, 2}, {2, 4}, {6, 3}}));

    for (const QMDRequest& plain : {marketdata::MakeNoopRequest(HWND(3)), marketdata::MakeLogoffRequest()}) {
        EXPECT_TRUE(AllZeroExcept(plain.View(), {{0, 2}, {2, 4}}));
    }
    // A window of 3 leaves the bytes all zero, so the reply window is held outside the 512 wire
    // bytes.
    EXPECT_EQ(marketdata::MakeNoopRequest(HWND(3)).ReplyWindow(), HWND(3));
}

TEST(QmdRecords, ReplyHeaderAndLogonFields) {
    // The reply is built byte by byte at its offsets: kind 2, status 6, symbol 10, update flag 26,
    // session block 36, server time 1020, logon user id 1032, logon session 1036 and request
    // number 1147.
    std::string wire(1172, '\0');
    wire.replace(2, 4, Le32(0));
    wire.replace(6, 4, Le32(404));
    wire.replace(10, 5, std::string("ABCD\0", 5));
    wire.replace(26, 2, Le16(1));
    for (int i = 0; i < 32; ++i) {
        wire[36 + i] = static_cast<char>(i + 1);
    }
    wire.replace(1020, 12, Le16(2024) + Le16(2) + Le16(29) + Le16(13) + Le16(45) + Le16(30));
    wire.replace(1032, 4, Le32(4711));
    for (int i = 0; i < 16; ++i) {
        wire[1036 + i] = static_cast<char>(0x80 + i);
    }
    wire.replace(1147, 4, Le32(9));
    const QMDReply reply(
        std::span<const std::uint8_t, 1172>(reinterpret_cast<const std::uint8_t*>(wire.data()), 1172));

    EXPECT_EQ(reply.Kind(), 0);
    EXPECT_EQ(reply.Status(), 404);
    EXPECT_EQ(reply.Symbol(), "ABCD");
    EXPECT_EQ(reply.UpdateFlag(), 1);
    EXPECT_EQ(reply.GetSessionBlock()[0], 1);
    EXPECT_EQ(reply.GetSessionBlock()[31], 32);
    EXPECT_EQ(reply.ServerTime(), (std::array<std::int16_t, 6>{2024, 2, 29, 13, 45, 30}));
    EXPECT_EQ(reply.LogonUserId(), 4711);
    EXPECT_EQ(reply.LogonSessionId()[15], 0x8F);
    EXPECT_EQ(reply.RequestNumber(), 9);
    // Reading the fields does not change the bytes, which still equal the input.
    EXPECT_EQ(reply.View(), wire);
}

// Each field varies with i, and volume is negative for i below 5.
QMDHistoryRecord SampleBar(int i) {
    QMDHistoryRecord bar;
    bar.year = 2024;
    bar.month = 1;
    bar.day = static_cast<std::int16_t>(1 + i);
    bar.second = static_cast<std::int16_t>(i % 60);
    bar.open = 100.5 + i;
    bar.high = 101.25 + i;
    bar.low = 99.125 + i;
    bar.close = 100.0 + i;
    bar.volume = -5 + i;
    bar.openInterest = 70000 + i;
    return bar;
}

TEST(QmdRecords, HistoryRecordLayoutAndFullReply) {
    QMDReply reply;
    reply.SetKind(3);
    std::vector<QMDHistoryRecord> bars;
    for (int i = 0; i < 21; ++i) {
        bars.push_back(SampleBar(i));
    }
    // 21 records is the most that fits, and the flag asks for more to come.
    reply.SetHistory(bars, true);

    const std::string first = Le16(2024) + Le16(1) + Le16(1) + Le16(0) + Le16(0) + Le16(0) + LeDouble(100.5) +
                              LeDouble(101.25) + LeDouble(99.125) + LeDouble(100.0) + Le32(-5) + Le32(70000);
    // Six 16-bit values, four doubles and two 32-bit values make 12 + 32 + 8 = 52 bytes.
    ASSERT_EQ(first.size(), 52u);
    EXPECT_EQ(BytesAt(reply, 30, 4), Le32(21));
    EXPECT_EQ(BytesAt(reply, 34, 52), first);
    // The 21st record ends where the more-to-come byte sits.
    EXPECT_EQ(BytesAt(reply, 34 + 20 * 52 + 44, 8), Le32(15) + Le32(70020));
    EXPECT_EQ(34 + 21 * 52, 1126);
    EXPECT_EQ(reply.ByteAt(1126), 1);
    EXPECT_TRUE(reply.MoreToCome());
    EXPECT_EQ(reply.HistoryRecords(), bars);

    reply.SetHistory({}, false);
    EXPECT_TRUE(reply.HistoryRecords().empty());
    EXPECT_FALSE(reply.MoreToCome());
    // Twenty-two records would pass the more-to-come byte, so SetHistory throws length_error.
    EXPECT_THROW(reply.SetHistory(std::vector<QMDHistoryRecord>(22), false), std::length_error);
}

TEST(QmdRecords, HistoryCountsOutsideTheRoomAreRejected) {
    // A count read from the wire outside 0 to 21 throws rather than reading records beyond the
    // reply.
    for (std::int32_t count : {22, -1, 1000000, INT32_MIN}) {
        QMDReply reply;
        reply.SetKind(3);
        reply.SetInt32At(QMDReply::kHistoryCountOffset, count);
        EXPECT_THROW(reply.HistoryRecords(), std::runtime_error) << count;
    }
}

TEST(QmdRecords, MoreToComeByteDependsOnTheKind) {
    struct Case {
        QMDRequestKind kind;
        std::size_t offset;
    };
    // The flag's offset depends on the kind: 1126 for the four stock history kinds, 1146 for
    // futures daily, 990 for COT and 840 for lookup.
    const Case cases[] = {{QMDRequestKind::DAILYHISTORY, 1126},
                          {QMDRequestKind::PLYXDAILYHISTORY, 1126},
                          {QMDRequestKind::INTRAHISTORY, 1126},
                          {QMDRequestKind::PLYXINTRAHISTORY, 1126},
                          {QMDRequestKind::FUTDAILYHISTORY, 1146},
                          {QMDRequestKind::FUTCOTHISTORY, 990},
                          {QMDRequestKind::LOOKUP, 840}};
    for (const Case& c : cases) {
        QMDReply reply;
        reply.SetKind(static_cast<std::int32_t>(c.kind));
        reply.SetMoreToCome(true);
        EXPECT_EQ(reply.ByteAt(c.offset), 1) << static_cast<int>(c.kind);
        EXPECT_TRUE(reply.MoreToCome());
        // The other kinds' bytes say nothing for this one.
        QMDReply other;
        other.SetKind(static_cast<std::int32_t>(c.kind));
        // Setting the bytes at the other kinds' offsets must leave MoreToCome false.
        for (std::size_t offset : {840u, 990u, 1126u, 1146u}) {
            if (offset != c.offset) {
                other.SetByteAt(offset, 1);
            }
        }
        EXPECT_FALSE(other.MoreToCome()) << static_cast<int>(c.kind);
    }
    QMDReply quote;
    // A quote of kind 9 has no more-to-come byte, even at 1126.
    quote.SetKind(9);
    quote.SetByteAt(1126, 1);
    EXPECT_FALSE(quote.MoreToCome());
}

TEST(QmdRecords, QuoteBlockOffsets) {
    QMDQuoteBlock quote;
    quote.open = 1.5;
    quote.last = 4.5;
    quote.value32 = 5.5;
    quote.bid = 6.5;
    quote.ask = 7.5;
    quote.values56 = {8.5, 9.5, 10.5, 11.5};
    quote.counts = {120, -7};
    quote.bidSize = 33;
    quote.askSize = 44;
    quote.values108 = {108, 112, 120, 124, 128};
    quote.values134 = {134, 136, 138, 140, 142};
    quote.multiplier = 100;
    quote.bidAskHour = 9;
    quote.bidAskMinute = 31;
    quote.tradeHour = 15;
    quote.tradeMinute = 59;
    quote.bytes170 = {1, 2, 24, 12, 31};
    QMDReply reply;
    reply.SetQuote(quote);

    // The quote block starts at 26 in the reply, and every offset below is relative to it.
    const std::size_t b = 26;
    EXPECT_EQ(BytesAt(reply, b + 0, 8), LeDouble(1.5));
    EXPECT_EQ(BytesAt(reply, b + 24, 32), LeDouble(4.5) + LeDouble(5.5) + LeDouble(6.5) + LeDouble(7.5));
    EXPECT_EQ(BytesAt(reply, b + 80, 8), LeDouble(11.5));
    EXPECT_EQ(BytesAt(reply, b + 88, 8), Le32(120) + Le32(-7));
    EXPECT_EQ(BytesAt(reply, b + 100, 8), Le32(33) + Le32(44));
    EXPECT_EQ(BytesAt(reply, b + 108, 8), Le32(108) + Le32(112));
    EXPECT_EQ(BytesAt(reply, b + 116, 4), Le32(0)) << "116 is not one of the copied values";
    EXPECT_EQ(BytesAt(reply, b + 120, 12), Le32(120) + Le32(124) + Le32(128));
    EXPECT_EQ(BytesAt(reply, b + 134, 12),
              Le16(134) + Le16(136) + Le16(138) + Le16(140) + Le16(142) + Le16(100));
    EXPECT_EQ(BytesAt(reply, b + 152, 8), Le16(9) + Le16(31) + Le16(15) + Le16(59));
    // The five single bytes at 170 go in unchanged.
    EXPECT_EQ(BytesAt(reply, b + 170, 5), std::string("\x01\x02\x18\x0C\x1F", 5));
    EXPECT_EQ(reply.Quote(), quote);
}

TEST(QmdRecords, TraceNamesAndStatusTexts) {
    EXPECT_STREQ(QMDRequestKindName(4), "WEKlYHISTORY");
    EXPECT_STREQ(QMDRequestKindName(20), "FUTCOTHISTORY");
    // Kind 17 has no name and reads as UNKNOWN. Status 6 has an empty text, and the unmapped 8
    // gets the generic text.
    EXPECT_STREQ(QMDRequestKindName(17), "UNKNOWN");
    EXPECT_STREQ(QMDStatusText(1), "(Error: Try Later) ");
    EXPECT_STREQ(QMDStatusText(6), "");
    EXPECT_STREQ(QMDStatusText(500), "(Error: Internal Server Error) ");
    EXPECT_STREQ(QMDStatusText(8), "(Error: Unknown) ");
}

TEST(QmdRecords, OffsetsOutsideTheRecordThrow) {
    QMDReply reply;
    // Four bytes at 1170 would end at 1174, beyond the 1172-byte reply; 1168 ends exactly at 1172.
    // A double at 1165 would end at 1173.
    EXPECT_THROW(reply.Int32At(1170), std::out_of_range);
    EXPECT_THROW(reply.SetDoubleAt(1165, 1.0), std::out_of_range);
    EXPECT_NO_THROW(reply.Int32At(1168));
}

}  // namespace
