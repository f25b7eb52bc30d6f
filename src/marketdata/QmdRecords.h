#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "marketdata/WireRecord.h"
#include "platform/Message.h"

// The fixed records of the market-data service: 512-byte requests and
// 1,172-byte replies, packed little-endian, texts in Windows-1252.

// Request kinds; replies carry the kind of the request they answer. Codes 17
// and 18 are not used.
enum class QMDRequestKind : std::int32_t {
    LOGON = 0,
    LOGOF = 1,
    WATCH = 2,
    DAILYHISTORY = 3,
    WEKlYHISTORY = 4,
    MTHLYHISTORY = 5,
    INTRAHISTORY = 6,
    SYMBOLSPEC = 7,
    LOOKUP = 8,
    QUOTE = 9,
    PULSE_STOCK = 10,
    PULSE_AVERAGES = 11,
    PULSE_STATISTICS = 12,
    PLYXDAILYHISTORY = 13,
    PLYXINTRAHISTORY = 14,
    PLYX_QUOTE = 15,
    NOOP = 16,
    FUTDAILYHISTORY = 19,
    FUTCOTHISTORY = 20,
};

// The name the request trace gives a kind code; "UNKNOWN" for codes with none.
const char* QMDRequestKindName(std::int32_t kind);

// Whether replies of the kind fill a symbol's price series (daily or intraday
// history), so that a lost request would leave the series waiting.
bool IsSeriesHistoryKind(std::int32_t kind);

enum class QMDStatus : std::int32_t {
    OK = 0,
    TryLater = 1,
    Disabled = 2,
    NotLoggedIn = 3,
    NotAuthorized = 4,
    Reset = 5,
    Later = 6,
    DuplicateUser = 7,
    NotFound = 404,
    InternalServerError = 500,
};

// The trace text of a status code ("(Error: OK) "...); empty for 6, which has none.
const char* QMDStatusText(std::int32_t status);

// One bar of a history reply, 52 bytes on the wire.
struct QMDHistoryRecord {
    static constexpr std::size_t kSize = 52;

    std::int16_t year = 0;  // four digits
    std::int16_t month = 0;
    std::int16_t day = 0;
    std::int16_t hour = 0;
    std::int16_t minute = 0;
    std::int16_t second = 0;
    double open = 0.0;
    double high = 0.0;
    double low = 0.0;
    double close = 0.0;
    std::int32_t volume = 0;
    std::int32_t openInterest = 0;

    static QMDHistoryRecord Read(std::span<const std::uint8_t, kSize> bytes);
    void Write(std::span<std::uint8_t, kSize> bytes) const;

    friend bool operator==(const QMDHistoryRecord&, const QMDHistoryRecord&) = default;
};

// The body of a quote reply, from reply offset 26. Offsets in the comments are
// from the block's start; fields the client only copies keep neutral names.
struct QMDQuoteBlock {
    static constexpr std::size_t kSize = 175;

    double open = 0.0;  // 0: the last trade's open, high, low and last price
    double high = 0.0;  // 8
    double low = 0.0;   // 16
    double last = 0.0;  // 24
    double value32 = 0.0;
    double bid = 0.0;                      // 40
    double ask = 0.0;                      // 48
    std::array<double, 4> values56{};      // 56, 64, 72, 80
    std::array<std::int32_t, 2> counts{};  // 88, 92: each times the multiplier
    std::int32_t unused96 = 0;
    std::int32_t bidSize = 0;                 // 100
    std::int32_t askSize = 0;                 // 104
    std::array<std::int32_t, 5> values108{};  // 108, 112, 120, 124, 128
    std::array<std::int16_t, 5> values134{};  // 134 .. 142
    std::int16_t multiplier = 0;              // 144
    std::int16_t bidAskHour = 0;              // 152
    std::int16_t bidAskMinute = 0;            // 154
    std::int16_t tradeHour = 0;               // 156
    std::int16_t tradeMinute = 0;             // 158
    std::array<std::uint8_t, 5> bytes170{};   // 170 .. 174; 172-174 year - 2000, month, day

    friend bool operator==(const QMDQuoteBlock&, const QMDQuoteBlock&) = default;
};

// A request. The wire record is the first 512 bytes; the reply window and the
// creation clock stay in memory.
class QMDRequest : public marketdata::WireRecord<512> {
public:
    static constexpr std::size_t kMarkerOffset = 0;
    static constexpr std::size_t kKindOffset = 2;
    static constexpr std::size_t kSymbolOffset = 6;
    static constexpr std::size_t kSymbolWidth = 16;
    static constexpr std::size_t kMaxSymbolChars = 13;
    static constexpr std::size_t kBodyOffset = 22;
    static constexpr std::size_t kRequestNumberOffset = 294;
    static constexpr std::size_t kUserIdOffset = 298;
    static constexpr std::size_t kSessionIdOffset = 302;
    // LOGON body.
    static constexpr std::size_t kUserNameOffset = 22;
    static constexpr std::size_t kUserNameWidth = 128;
    static constexpr std::size_t kPasswordDigestOffset = 150;
    static constexpr std::size_t kVersionOffset = 182;

    using SessionId = std::array<std::uint8_t, 16>;

    // Marker 1, kind LOGON, everything else zero.
    explicit QMDRequest(HWND replyWindow = {});
    // The record received by a server; the in-memory fields are empty.
    static QMDRequest FromWire(std::span<const std::uint8_t, kSize> bytes);

    std::uint16_t Marker() const { return UInt16At(kMarkerOffset); }
    std::int32_t Kind() const { return Int32At(kKindOffset); }
    void SetKind(QMDRequestKind kind) { SetInt32At(kKindOffset, static_cast<std::int32_t>(kind)); }
    std::string Symbol() const { return TextAt(kSymbolOffset, kSymbolWidth); }
    // False, changing nothing, for more than 13 characters.
    bool SetSymbol(std::string_view text);
    std::int32_t RequestNumber() const { return Int32At(kRequestNumberOffset); }
    void SetRequestNumber(std::int32_t number) { SetInt32At(kRequestNumberOffset, number); }
    std::int32_t UserId() const { return Int32At(kUserIdOffset); }
    void SetUserId(std::int32_t id) { SetInt32At(kUserIdOffset, id); }
    SessionId GetSessionId() const { return RawAt<16>(kSessionIdOffset); }
    void SetSessionId(const SessionId& id) { SetRawAt(kSessionIdOffset, id); }

    HWND ReplyWindow() const { return m_replyWindow; }
    // Milliseconds since the process started, when the request was built.
    std::int64_t CreatedClock() const { return m_createdClock; }

private:
    HWND m_replyWindow{};
    std::int64_t m_createdClock = 0;
};

// A reply. A fresh one has marker 1 and every other byte zero.
class QMDReply : public marketdata::WireRecord<1172> {
public:
    static constexpr std::size_t kMarkerOffset = 0;
    static constexpr std::size_t kKindOffset = 2;
    static constexpr std::size_t kStatusOffset = 6;
    static constexpr std::size_t kSymbolOffset = 10;
    static constexpr std::size_t kSymbolWidth = 16;
    static constexpr std::size_t kBodyOffset = 26;
    static constexpr std::size_t kRequestNumberOffset = 1147;
    // LOGON reply.
    static constexpr std::size_t kUpdateFlagOffset = 26;
    static constexpr std::size_t kSessionBlockOffset = 36;
    static constexpr std::size_t kUpdateOfferOffset = 68;
    static constexpr std::size_t kServerTimeOffset = 1020;
    static constexpr std::size_t kUserIdOffset = 1032;
    static constexpr std::size_t kSessionIdOffset = 1036;
    // History replies (kinds 3, 6, 13, 14).
    static constexpr std::size_t kHistoryCountOffset = 30;
    static constexpr std::size_t kHistoryRecordsOffset = 34;
    static constexpr std::size_t kMaxHistoryRecords = 21;
    static constexpr std::size_t kHistoryMoreOffset = 1126;
    // Futures replies and lookup replies keep their more-to-come byte elsewhere.
    static constexpr std::size_t kFuturesDailyMoreOffset = 1146;
    static constexpr std::size_t kFuturesCotMoreOffset = 990;
    static constexpr std::size_t kLookupCountOffset = 26;
    static constexpr std::size_t kLookupLinesOffset = 31;
    static constexpr std::size_t kLookupLineWidth = 81;
    static constexpr std::size_t kLookupMoreOffset = 840;

    using SessionBlock = std::array<std::uint8_t, 32>;
    using SessionId = std::array<std::uint8_t, 16>;

    QMDReply();
    explicit QMDReply(std::span<const std::uint8_t, kSize> bytes);

    std::int32_t Kind() const { return Int32At(kKindOffset); }
    void SetKind(std::int32_t kind) { SetInt32At(kKindOffset, kind); }
    std::int32_t Status() const { return Int32At(kStatusOffset); }
    void SetStatus(std::int32_t status) { SetInt32At(kStatusOffset, status); }
    std::string Symbol() const { return TextAt(kSymbolOffset, kSymbolWidth); }
    bool SetSymbol(std::string_view text) { return SetTextAt(kSymbolOffset, kSymbolWidth, text); }
    std::int32_t RequestNumber() const { return Int32At(kRequestNumberOffset); }
    void SetRequestNumber(std::int32_t number) { SetInt32At(kRequestNumberOffset, number); }

    // LOGON reply fields.
    std::int16_t UpdateFlag() const { return Int16At(kUpdateFlagOffset); }
    SessionBlock GetSessionBlock() const { return RawAt<32>(kSessionBlockOffset); }
    // Year, month, day, hour, minute, second.
    std::array<std::int16_t, 6> ServerTime() const;
    void SetServerTime(const std::array<std::int16_t, 6>& time);
    std::int32_t LogonUserId() const { return Int32At(kUserIdOffset); }
    SessionId LogonSessionId() const { return RawAt<16>(kSessionIdOffset); }

    // History replies. Throws std::runtime_error when the count lies outside
    // 0 .. 21, so a corrupt reply never reads beyond the records' room.
    std::vector<QMDHistoryRecord> HistoryRecords() const;
    // At most 21 records; throws std::length_error for more.
    void SetHistory(std::span<const QMDHistoryRecord> records, bool moreToCome);

    // The more-to-come byte of a multi-reply kind (history, futures, lookup);
    // false for every other kind.
    bool MoreToCome() const;
    void SetMoreToCome(bool more);

    QMDQuoteBlock Quote() const;
    void SetQuote(const QMDQuoteBlock& quote);

private:
    std::optional<std::size_t> MoreOffset() const;
};

namespace marketdata {

// The product code a LOGON request names, by the connection's market.
std::string_view ProductCodeOf(int market);

// The running program's packed version: major x 2^24 + minor x 2^16 + patch x 2^8.
std::uint32_t PackedProgramVersion();

// Request builders. Each answers nullopt when a text does not fit its field
// (a symbol over 13 characters, a user name over 127), so nothing is cut.

// The password digest covers the whole password, however long it is.
std::optional<QMDRequest> MakeLogonRequest(int market, std::string_view userName, std::string_view password,
                                           std::uint32_t version, HWND replyWindow = {});
std::optional<QMDRequest> MakeDailyHistoryRequest(std::string_view symbol, int year, int month, int day,
                                                  std::int32_t days);
std::optional<QMDRequest> MakeForexDailyHistoryRequest(std::string_view pair, int year, int month, int day,
                                                       int hour, int minute);
// Kind QUOTE or PLYX_QUOTE.
std::optional<QMDRequest> MakeQuoteRequest(QMDRequestKind kind, std::string_view symbol,
                                           HWND replyWindow = {});
std::optional<QMDRequest> MakeLookupRequest(std::string_view searchText, HWND replyWindow = {});
// Kind PULSE_STOCK, PULSE_AVERAGES or PULSE_STATISTICS.
std::optional<QMDRequest> MakePulseRequest(QMDRequestKind kind, std::string_view reportCode,
                                           HWND replyWindow = {});
// Kind FUTDAILYHISTORY or FUTCOTHISTORY.
std::optional<QMDRequest> MakeFuturesRequest(QMDRequestKind kind, std::string_view root, std::int32_t stamp);
QMDRequest MakeNoopRequest(HWND replyWindow);
QMDRequest MakeLogoffRequest();

}  // namespace marketdata
