/*
 * Builds and reads the service's fixed request and reply records, and names their kind and status
 * codes for the trace. Typed fields go through the WireRecord accessors at fixed offsets. The
 * history bars inside a reply are packed and unpacked through a copy by the little-endian Cursor
 * and Writer helpers. The Make builders start from a zeroed request with marker 1, set its kind,
 * and give up with nullopt before filling the body when a text is too long. The caller gets the
 * request back and numbers and sends it.
 */
#include "marketdata/QmdRecords.h"

#include <chrono>
#include <stdexcept>

#include "platform/CodePage.h"
#include "platform/Md5.h"
#include "platform/Version.h"

namespace {

constexpr std::size_t kQuoteOffset = QMDReply::kBodyOffset;

// The process clock of CreatedClock starts with the first request built,
// which is early in the process's life.
std::int64_t ProcessClockMs() {
    // A function-local static is initialised once, on the first call, and that initialisation is
    // thread-safe. The first request built therefore gets clock 0, and later ones get the
    // milliseconds elapsed since then.
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
        .count();
}

// A little-endian reader over a span, for the small records kept inside a reply.
class Cursor {
public:
    explicit Cursor(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
    // Checks against the space left rather than adding width to m_at, so a large width cannot wrap
    // around. m_at never passes the span's size, so the subtraction cannot underflow.
    std::uint64_t Take(std::size_t width) {
        if (width > m_bytes.size() - m_at) {
            throw std::out_of_range("record field beyond the record's end");
        }
        std::uint64_t value = 0;
        // Walks from the highest byte down, shifting each earlier value left, so the first byte
        // ends up least significant. For example, bytes {0x34, 0x12} give 0x12 and then 0x1234.
        for (std::size_t i = width; i-- > 0;) {
            value = (value << 8) | m_bytes[m_at + i];
        }
        m_at += width;
        return value;
    }
    std::int16_t Int16() { return static_cast<std::int16_t>(Take(2)); }
    std::int32_t Int32() { return static_cast<std::int32_t>(Take(4)); }
    // Moves the eight little-endian bytes into a double bit for bit, with no numeric conversion.
    double Double() { return std::bit_cast<double>(Take(8)); }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_at = 0;
};

class Writer {
public:
    explicit Writer(std::span<std::uint8_t> bytes) : m_bytes(bytes) {}
    // The mirror of Cursor::Take, with the same bounds check; it stores the low byte first.
    void Put(std::size_t width, std::uint64_t value) {
        if (width > m_bytes.size() - m_at) {
            throw std::out_of_range("record field beyond the record's end");
        }
        // For value 0x1234 and width 2, this writes 0x34 and then 0x12. Bits above width*8 are
        // dropped.
        for (std::size_t i = 0; i < width; ++i) {
            m_bytes[m_at + i] = static_cast<std::uint8_t>(value >> (8 * i));
        }
        m_at += width;
    }
    void Int16(std::int16_t value) { Put(2, static_cast<std::uint16_t>(value)); }
    void Int32(std::int32_t value) { Put(4, static_cast<std::uint32_t>(value)); }
    void Double(double value) { Put(8, std::bit_cast<std::uint64_t>(value)); }

private:
    std::span<std::uint8_t> m_bytes;
    std::size_t m_at = 0;
};

}  // namespace

// Any code without a case, including the unused 17 and 18, falls to the default name.
const char* QMDRequestKindName(std::int32_t kind) {
    switch (kind) {
        case 0:
            return "LOGON";
        case 1:
            return "LOGOF";
        case 2:
            return "WATCH";
        case 3:
            return "DAILYHISTORY";
        case 4:
            return "WEKlYHISTORY";
        case 5:
            return "MTHLYHISTORY";
        case 6:
            return "INTRAHISTORY";
        case 7:
            return "SYMBOLSPEC";
        case 8:
            return "LOOKUP";
        case 9:
            return "QUOTE";
        case 10:
            return "PULSE_STOCK";
        case 11:
            return "PULSE_AVERAGES";
        case 12:
            return "PULSE_STATISTICS";
        case 13:
            return "PLYXDAILYHISTORY";
        case 14:
            return "PLYXINTRAHISTORY";
        case 15:
            return "PLYX_QUOTE";
        case 16:
            return "NOOP";
        case 19:
            return "FUTDAILYHISTORY";
        case 20:
            return "FUTCOTHISTORY";
        default:
            return "UNKNOWN";
    }
}

// Casting any int32 to the enum is well defined because its underlying type is fixed. Codes that
// are not listed simply reach the default case.
bool IsSeriesHistoryKind(std::int32_t kind) {
    switch (static_cast<QMDRequestKind>(kind)) {
        case QMDRequestKind::DAILYHISTORY:
        case QMDRequestKind::PLYXDAILYHISTORY:
        case QMDRequestKind::INTRAHISTORY:
        case QMDRequestKind::PLYXINTRAHISTORY:
            return true;
        default:
            return false;
    }
}

const char* QMDStatusText(std::int32_t status) {
    // Each text ends in a space so that it can be put straight in front of a message; code 6
    // contributes nothing.
    switch (status) {
        case 0:
            return "(Error: OK) ";
        case 1:
            return "(Error: Try Later) ";
        case 2:
            return "(Error: Disabled) ";
        case 3:
            return "(Error: Not Logged In) ";
        case 4:
            return "(Error: Not Authorized) ";
        case 5:
            return "(Error: Reset) ";
        case 6:
            return "";
        case 7:
            return "(Error: Duplicate User) ";
        case 404:
            return "(Error: Not Found) ";
        case 500:
            return "(Error: Internal Server Error) ";
        default:
            return "(Error: Unknown) ";
    }
}

// Fields are read in wire order: six int16 date and time parts, four doubles, then two int32
// values. That makes 12 + 32 + 8 = 52 bytes, which is exactly kSize, so the Cursor never throws
// here.
QMDHistoryRecord QMDHistoryRecord::Read(std::span<const std::uint8_t, kSize> bytes) {
    Cursor in(bytes);
    QMDHistoryRecord record;
    record.year = in.Int16();
    record.month = in.Int16();
    record.day = in.Int16();
    record.hour = in.Int16();
    record.minute = in.Int16();
    record.second = in.Int16();
    record.open = in.Double();
    record.high = in.Double();
    record.low = in.Double();
    record.close = in.Double();
    record.volume = in.Int32();
    record.openInterest = in.Int32();
    return record;
}

// Writes the same order that Read reads, so Read(Write(r)) gives back r.
void QMDHistoryRecord::Write(std::span<std::uint8_t, kSize> bytes) const {
    Writer out(bytes);
    for (std::int16_t part : {year, month, day, hour, minute, second}) {
        out.Int16(part);
    }
    for (double price : {open, high, low, close}) {
        out.Double(price);
    }
    out.Int32(volume);
    out.Int32(openInterest);
}

QMDRequest::QMDRequest(HWND replyWindow) : m_replyWindow(replyWindow), m_createdClock(ProcessClockMs()) {
    // Every byte other than the marker stays zero until the builders set the kind and the body.
    SetUInt16At(kMarkerOffset, 1);
}

// The default constructor writes marker 1, but copying all 512 received bytes over offset 0
// replaces it and every other wire field.
QMDRequest QMDRequest::FromWire(std::span<const std::uint8_t, kSize> bytes) {
    QMDRequest request;
    request.SetRawAt(0, bytes);
    return request;
}

bool QMDRequest::SetSymbol(std::string_view text) {
    // The limit is checked on the length after conversion to single-byte Windows-1252, so a
    // character that takes two UTF-8 bytes counts once. The && means SetTextAt runs only when the
    // text fits, so a refused symbol leaves the record unchanged.
    return plat::Utf8ToCp1252(text).size() <= kMaxSymbolChars && SetTextAt(kSymbolOffset, kSymbolWidth, text);
}

QMDReply::QMDReply() {
    SetUInt16At(kMarkerOffset, 1);
}

QMDReply::QMDReply(std::span<const std::uint8_t, kSize> bytes) : WireRecord(bytes) {}

std::array<std::int16_t, 6> QMDReply::ServerTime() const {
    std::array<std::int16_t, 6> time{};
    for (std::size_t i = 0; i < time.size(); ++i) {
        // The six int16 parts sit back to back from offset 1020 to 1031, ending just before the
        // user id at 1032.
        time[i] = Int16At(kServerTimeOffset + 2 * i);
    }
    return time;
}

void QMDReply::SetServerTime(const std::array<std::int16_t, 6>& time) {
    for (std::size_t i = 0; i < time.size(); ++i) {
        SetInt16At(kServerTimeOffset + 2 * i, time[i]);
    }
}

std::vector<QMDHistoryRecord> QMDReply::HistoryRecords() const {
    const std::int32_t count = Int32At(kHistoryCountOffset);
    // Validating the count before the loop bounds every read. The 21th record, at most, starts at
    // 34 + 20*52 = 1074 and ends at 1126, which is where the more-to-come byte begins.
    if (count < 0 || static_cast<std::size_t>(count) > kMaxHistoryRecords) {
        throw std::runtime_error("history reply with " + std::to_string(count) + " records (at most " +
                                 std::to_string(kMaxHistoryRecords) + " fit)");
    }
    std::vector<QMDHistoryRecord> records;
    records.reserve(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
        const std::size_t at = kHistoryRecordsOffset + i * QMDHistoryRecord::kSize;
        records.push_back(QMDHistoryRecord::Read(Bytes().subspan(at).first<QMDHistoryRecord::kSize>()));
    }
    return records;
}

void QMDReply::SetHistory(std::span<const QMDHistoryRecord> records, bool moreToCome) {
    if (records.size() > kMaxHistoryRecords) {
        throw std::length_error("a history reply holds at most 21 records");
    }
    SetInt32At(kHistoryCountOffset, static_cast<std::int32_t>(records.size()));
    // One scratch buffer is reused for every record. Write fills all 52 of its bytes each time, so
    // nothing from the previous record is carried over.
    std::array<std::uint8_t, QMDHistoryRecord::kSize> raw{};
    for (std::size_t i = 0; i < records.size(); ++i) {
        records[i].Write(raw);
        SetRawAt(kHistoryRecordsOffset + i * QMDHistoryRecord::kSize, raw);
    }
    SetByteAt(kHistoryMoreOffset, moreToCome ? 1 : 0);
}

std::optional<std::size_t> QMDReply::MoreOffset() const {
    // Each multi-reply kind keeps its more-to-come byte at its own offset. Every other kind has
    // none, which makes MoreToCome false and SetMoreToCome do nothing.
    switch (static_cast<QMDRequestKind>(Kind())) {
        case QMDRequestKind::DAILYHISTORY:
        case QMDRequestKind::INTRAHISTORY:
        case QMDRequestKind::PLYXDAILYHISTORY:
        case QMDRequestKind::PLYXINTRAHISTORY:
            return kHistoryMoreOffset;
        case QMDRequestKind::FUTDAILYHISTORY:
            return kFuturesDailyMoreOffset;
        case QMDRequestKind::FUTCOTHISTORY:
            return kFuturesCotMoreOffset;
        case QMDRequestKind::LOOKUP:
            return kLookupMoreOffset;
        default:
            return std::nullopt;
    }
}

bool QMDReply::MoreToCome() const {
    const std::optional<std::size_t> offset = MoreOffset();
    return offset && ByteAt(*offset) != 0;
}

void QMDReply::SetMoreToCome(bool more) {
    if (const std::optional<std::size_t> offset = MoreOffset()) {
        SetByteAt(*offset, more ? 1 : 0);
    }
}

QMDQuoteBlock QMDReply::Quote() const {
    // Offsets below are from the block's start, which is reply offset 26.
    const std::size_t b = kQuoteOffset;
    QMDQuoteBlock quote;
    quote.open = DoubleAt(b + 0);
    quote.high = DoubleAt(b + 8);
    quote.low = DoubleAt(b + 16);
    quote.last = DoubleAt(b + 24);
    quote.value32 = DoubleAt(b + 32);
    quote.bid = DoubleAt(b + 40);
    quote.ask = DoubleAt(b + 48);
    for (std::size_t i = 0; i < 4; ++i) {
        quote.values56[i] = DoubleAt(b + 56 + 8 * i);
    }
    quote.counts = {Int32At(b + 88), Int32At(b + 92)};
    quote.unused96 = Int32At(b + 96);
    quote.bidSize = Int32At(b + 100);
    quote.askSize = Int32At(b + 104);
    // Offset 116 is skipped, so the five int32 values are not contiguous. SetQuote uses the same
    // table, so the two methods stay symmetric.
    constexpr std::size_t kValueOffsets[5] = {108, 112, 120, 124, 128};
    // One loop fills three parallel five-element arrays: int32 values at the table's offsets,
    // int16 values from 134 to 142, and single bytes from 170 to 174.
    for (std::size_t i = 0; i < 5; ++i) {
        quote.values108[i] = Int32At(b + kValueOffsets[i]);
        quote.values134[i] = Int16At(b + 134 + 2 * i);
        quote.bytes170[i] = ByteAt(b + 170 + i);
    }
    quote.multiplier = Int16At(b + 144);
    quote.bidAskHour = Int16At(b + 152);
    quote.bidAskMinute = Int16At(b + 154);
    quote.tradeHour = Int16At(b + 156);
    quote.tradeMinute = Int16At(b + 158);
    return quote;
}

// Writes each field at the same offset that Quote reads it from, so Quote(SetQuote(q)) gives back
// q.
void QMDReply::SetQuote(const QMDQuoteBlock& quote) {
    const std::size_t b = kQuoteOffset;
    SetDoubleAt(b + 0, quote.open);
    SetDoubleAt(b + 8, quote.high);
    SetDoubleAt(b + 16, quote.low);
    SetDoubleAt(b + 24, quote.last);
    SetDoubleAt(b + 32, quote.value32);
    SetDoubleAt(b + 40, quote.bid);
    SetDoubleAt(b + 48, quote.ask);
    for (std::size_t i = 0; i < 4; ++i) {
        SetDoubleAt(b + 56 + 8 * i, quote.values56[i]);
    }
    SetInt32At(b + 88, quote.counts[0]);
    SetInt32At(b + 92, quote.counts[1]);
    SetInt32At(b + 96, quote.unused96);
    SetInt32At(b + 100, quote.bidSize);
    SetInt32At(b + 104, quote.askSize);
    constexpr std::size_t kValueOffsets[5] = {108, 112, 120, 124, 128};
    for (std::size_t i = 0; i < 5; ++i) {
        SetInt32At(b + kValueOffsets[i], quote.values108[i]);
        SetInt16At(b + 134 + 2 * i, quote.values134[i]);
        SetByteAt(b + 170 + i, quote.bytes170[i]);
    }
    SetInt16At(b + 144, quote.multiplier);
    SetInt16At(b + 152, quote.bidAskHour);
    SetInt16At(b + 154, quote.bidAskMinute);
    SetInt16At(b + 156, quote.tradeHour);
    SetInt16At(b + 158, quote.tradeMinute);
}

namespace marketdata {

std::string_view ProductCodeOf(int market) {
    // Any market other than 1, 2 or 3, including 0 and negative values, gets the default code.
    switch (market) {
        case 1:
            return "KOVLIVE-FX";
        case 2:
            return "KOVQX-S";
        case 3:
            return "KOVLIVE-FUT";
        default:
            return "KOVQX";
    }
}

std::uint32_t PackedProgramVersion() {
    // The low byte is always zero. For example, version 2.5.1 packs to 0x02050100.
    return (static_cast<std::uint32_t>(plat::kVersionMajor) << 24) |
           (static_cast<std::uint32_t>(plat::kVersionMinor) << 16) |
           (static_cast<std::uint32_t>(plat::kVersionPatch) << 8);
}

std::optional<QMDRequest> MakeLogonRequest(int market, std::string_view userName, std::string_view password,
                                           std::uint32_t version, HWND replyWindow) {
    // The reply window is stored only in memory; it is not written to the wire.
    QMDRequest request(replyWindow);
    request.SetKind(QMDRequestKind::LOGON);
    // The product code goes in the symbol field. Either text failing to fit returns nullopt before
    // the digest is computed.
    if (!request.SetSymbol(ProductCodeOf(market)) ||
        !request.SetTextAt(QMDRequest::kUserNameOffset, QMDRequest::kUserNameWidth, userName)) {
        return std::nullopt;
    }
    // The digest of the whole password's single-byte characters: a longer
    // password is never cut to fit a buffer first.
    const std::string digest = plat::Md5Hex(plat::Utf8ToCp1252(password));
    // An MD5 hex digest is 32 characters long, so it fills offsets 150 to 181 and ends exactly
    // where the version field starts at 182.
    request.SetRawAt(QMDRequest::kPasswordDigestOffset,
                     std::span(reinterpret_cast<const std::uint8_t*>(digest.data()), digest.size()));
    request.SetUInt32At(QMDRequest::kVersionOffset, version);
    return request;
}

std::optional<QMDRequest> MakeDailyHistoryRequest(std::string_view symbol, int year, int month, int day,
                                                  std::int32_t days) {
    // History requests carry no reply window.
    QMDRequest request;
    request.SetKind(QMDRequestKind::DAILYHISTORY);
    if (!request.SetSymbol(symbol)) {
        return std::nullopt;
    }
    // Year, month and day are int16 values at body offsets 22, 24 and 26, and the day count is an
    // int32 at 28.
    request.SetInt16At(22, static_cast<std::int16_t>(year));
    request.SetInt16At(24, static_cast<std::int16_t>(month));
    request.SetInt16At(26, static_cast<std::int16_t>(day));
    request.SetInt32At(28, days);
    return request;
}

std::optional<QMDRequest> MakeForexDailyHistoryRequest(std::string_view pair, int year, int month, int day,
                                                       int hour, int minute) {
    QMDRequest request;
    request.SetKind(QMDRequestKind::PLYXDAILYHISTORY);
    if (!request.SetSymbol(pair)) {
        return std::nullopt;
    }
    const int parts[] = {year, month, day, hour, minute};
    for (std::size_t i = 0; i < 5; ++i) {
        // The five int16 parts land at offsets 22, 24, 26, 28 and 30.
        request.SetInt16At(22 + 2 * i, static_cast<std::int16_t>(parts[i]));
    }
    return request;
}

std::optional<QMDRequest> MakeQuoteRequest(QMDRequestKind kind, std::string_view symbol, HWND replyWindow) {
    QMDRequest request(replyWindow);
    request.SetKind(kind);
    if (!request.SetSymbol(symbol)) {
        return std::nullopt;
    }
    // Writes the int32 value 1 into the first body field.
    request.SetInt32At(22, 1);
    return request;
}

std::optional<QMDRequest> MakeLookupRequest(std::string_view searchText, HWND replyWindow) {
    // The search text takes the symbol field, so the same 13-character limit applies to it.
    QMDRequest request(replyWindow);
    request.SetKind(QMDRequestKind::LOOKUP);
    if (!request.SetSymbol(searchText)) {
        return std::nullopt;
    }
    return request;
}

std::optional<QMDRequest> MakePulseRequest(QMDRequestKind kind, std::string_view reportCode,
                                           HWND replyWindow) {
    QMDRequest request(replyWindow);
    request.SetKind(kind);
    if (!request.SetSymbol(reportCode)) {
        return std::nullopt;
    }
    return request;
}

std::optional<QMDRequest> MakeFuturesRequest(QMDRequestKind kind, std::string_view root, std::int32_t stamp) {
    QMDRequest request;
    request.SetKind(kind);
    if (!request.SetSymbol(root)) {
        return std::nullopt;
    }
    // The stamp is written as an int32 at the first body offset.
    request.SetInt32At(22, stamp);
    return request;
}

QMDRequest MakeNoopRequest(HWND replyWindow) {
    // Only the marker and the kind are set, so the symbol and the body stay zero.
    QMDRequest request(replyWindow);
    request.SetKind(QMDRequestKind::NOOP);
    return request;
}

QMDRequest MakeLogoffRequest() {
    // LOGOF carries neither a reply window nor a symbol.
    QMDRequest request;
    request.SetKind(QMDRequestKind::LOGOF);
    return request;
}

}  // namespace marketdata
