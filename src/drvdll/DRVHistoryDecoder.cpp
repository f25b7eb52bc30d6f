/*
 * Turns the two replies of a history request into bars. DecodeBackfillReplies is the entry point:
 * for intraday requests it decodes the streamed first reply. It then reads the second reply
 * through ReadSecondReply, which tells broker error text and readable pages from binary
 * PriceHistory bars, and merges the two sets, or folds the daily quote into daily bars. Intraday
 * bars are then trimmed and aggregated, and any error text ends the path with no bars. ReplyCursor
 * and BigEndian16 do the big-endian reads over the raw bytes; times are seconds after midnight
 * Eastern, dates days since 1970-01-01.
 */
#include "DRVHistoryDecoder.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <limits>

#include "DRVHistoryPlan.h"
#include "DRVNumberText.h"
#include "DRVTextHelpers.h"

namespace drv {

namespace {

constexpr int64_t kMillisPerDay = 86'400'000;
// 08:00 in seconds after midnight, the origin of minuteIndex.
constexpr int32_t kEightOClock = 28'800;
// Five 4-byte floats and one 8-byte millisecond stamp per PriceHistory bar.
constexpr std::size_t kPriceHistoryBarBytes = 28;

// Big-endian reads over a reply; a read past the end leaves ok false.
class ReplyCursor {
public:
    explicit ReplyCursor(std::string_view bytes) : m_bytes(bytes) {}

    // Reads width bytes (up to 8) as one big-endian number. The check is a subtraction, which
    // cannot wrap because the position never passes the end. Once a read fails, ok stays false and
    // every later read gives 0 or an empty view without moving, so callers can read several fields
    // and test ok once.
    uint64_t Number(std::size_t width) {
        if (!ok || m_bytes.size() - m_position < width) {
            ok = false;
            return 0;
        }
        uint64_t value = 0;
        for (std::size_t i = 0; i < width; ++i) {
            value = (value << 8) | static_cast<uint8_t>(m_bytes[m_position + i]);
        }
        m_position += width;
        return value;
    }
    // The returned view points into the reply's bytes and lives only as long as they do.
    std::string_view Bytes(std::size_t n) {
        if (!ok || m_bytes.size() - m_position < n) {
            ok = false;
            return {};
        }
        const std::string_view out = m_bytes.substr(m_position, n);
        m_position += n;
        return out;
    }
    std::size_t Remaining() const { return m_bytes.size() - m_position; }

    bool ok = true;

private:
    std::string_view m_bytes;
    std::size_t m_position = 0;
};

// No bounds check: callers must first make sure that at + 1 lies inside the bytes.
uint16_t BigEndian16(std::string_view bytes, std::size_t at) {
    return static_cast<uint16_t>((static_cast<uint8_t>(bytes[at]) << 8) |
                                 static_cast<uint8_t>(bytes[at + 1]));
}

int32_t ClampToInt32(int64_t value) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Hundreds of shares, as a wire float, into shares; what no 32-bit count can hold is clamped.
int32_t VolumeFromHundreds(float hundreds) {
    // Example: 12.5 hundreds gives 1250 shares. A NaN or infinite product gives 0.
    const double shares = std::nearbyint(static_cast<double>(hundreds) * 100.0);
    if (!std::isfinite(shares)) {
        return 0;
    }
    if (shares >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    if (shares <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(shares);
}

// Example: 07:59:30 (28,770) gives 0 rather than -1, 07:59:00 (28,740) gives -1, and midnight
// gives -480.
int32_t MinuteIndexOf(int32_t time) {
    return (time - kEightOClock) / 60;  // towards zero, as the broker counts
}

bool IsAbsent(std::string_view reply) {
    return reply.empty() || reply == "-";
}

// Each char goes to tolower as unsigned char, since tolower is undefined for negative values other
// than EOF.
std::string ToLower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Keeps the last bar of the date before the streamed bars' last date and everything after it;
// the PriceHistory bars of that last date give way to the streamed ones.
std::vector<TAPIBar> MergeReplies(std::vector<TAPIBar> older, const std::vector<TAPIBar>& streamed) {
    // With no streamed bars, the older reply is used unchanged.
    if (streamed.empty()) {
        return older;
    }
    const int32_t lastDate = streamed.back().date;
    std::size_t keepFrom = 0;
    // Relies on streamed being in time order, so that its last bar carries its latest date. If
    // every streamed bar has lastDate, keepFrom stays 0 and all of them are kept. Example:
    // streamed dates D1, D1, D2, D2 give keepFrom 1. Older then loses all its D2 bars and its D1
    // bar at that kept bar's time, and streamed bars 1 to 3 are appended.
    for (std::size_t i = streamed.size(); i-- > 0;) {
        if (streamed[i].date != lastDate) {
            keepFrom = i;
            break;
        }
    }
    const TAPIBar& firstKept = streamed[keepFrom];
    const int32_t keptDate = firstKept.date;
    const int32_t keptTime = firstKept.time;
    // The kept bar of the day before also stands in for the older reply's bar of that minute, so
    // that no minute is there twice (and counted twice when bars are merged).
    std::erase_if(older, [&](const TAPIBar& bar) {
        return bar.date == lastDate || (keptDate != lastDate && bar.date == keptDate && bar.time == keptTime);
    });
    older.insert(older.end(), streamed.begin() + static_cast<std::ptrdiff_t>(keepFrom), streamed.end());
    return older;
}

// A bar already on the quote's date keeps its open and takes the quote's high, low, close and
// volume. Otherwise a new bar at time 0 (minuteIndex -480) is appended. The volume is clamped to
// 32 bits in both cases.
void MergeDailyQuote(std::vector<TAPIBar>& bars, const DailyQuote& quote) {
    const int32_t volume = ClampToInt32(quote.volume);
    if (!bars.empty() && bars.back().date == quote.date) {
        TAPIBar& bar = bars.back();
        bar.volume = volume;
        bar.high = quote.high;
        bar.low = quote.low;
        bar.close = quote.close;
        return;
    }
    TAPIBar bar{};
    bar.open = quote.open;
    bar.high = quote.high;
    bar.low = quote.low;
    bar.close = quote.close;
    bar.volume = volume;
    bar.time = 0;
    bar.minuteIndex = MinuteIndexOf(0);
    bar.date = quote.date;
    bars.push_back(bar);
}

// The second reply: an error text of the broker, an HTML page, or the binary bars.
std::string ReadSecondReply(std::string_view reply, int status, const EasternOffsetFn& easternOffset,
                            bool intraday, std::vector<TAPIBar>& bars, bool& decoded) {
    decoded = false;
    // A non-200 status or a reply under 30 bytes is taken as error text, trimmed after its first
    // two bytes (empty for two bytes or fewer). This guard also keeps the byte scan below, which
    // reads up to index 29, in range.
    if (status != 200 || reply.size() < 30) {
        return std::string(TrimText(reply.size() > 2 ? reply.substr(2) : std::string_view()));
    }
    // The match ignores case, and the returned message is cut to 400 characters.
    if (ToLower(reply).find("service failed") != std::string::npos) {
        return std::string(TrimText(reply).substr(0, 400));
    }
    int unprintable = 0;
    // Counts bytes 1 to 29 that fall outside 32..160. Fewer than two such bytes means readable
    // text, which is returned from its second byte on as the error. Two or more means binary bars.
    for (std::size_t i = 1; i < 30; ++i) {
        const auto byte = static_cast<uint8_t>(reply[i]);
        if (byte < 32 || byte > 160) {
            ++unprintable;
        }
    }
    if (unprintable < 2) {
        return std::string(reply.substr(1));
    }
    // decoded is true only when the binary decode gave no error. The text branches above always
    // leave it false, even when their text is empty.
    std::string error = DecodePriceHistory(reply, easternOffset, bars, intraday);
    decoded = error.empty();
    return error;
}

}  // namespace

std::string DecodeStreamedHistory(std::string_view reply, std::string_view requestSymbol, bool checkSymbol,
                                  std::vector<TAPIBar>& bars) {
    // Layout: 'N', a 2-byte record length that must be 2, a 2-character SID, bytes up to offset 10
    // that are not read, a 2-byte symbol length at 11, the symbol, a 2-byte status, a 4-byte
    // compressed length, the zlib data and two trailing bytes.
    if (reply.empty() || reply[0] != 'N') {
        return "no header " + std::string(reply);
    }
    // At most 100 bytes of the reply, made printable, go into the error texts.
    const std::string shown = PrintableText(reply.substr(0, 100));
    if (reply.size() < 7) {
        return "response too short " + shown;
    }
    if (BigEndian16(reply, 1) != 2) {
        return "no match on record length " + shown;
    }
    const std::string_view sid = reply.substr(3, 2);
    if (sid != "82" && sid != "83" && sid != "85") {
        return "no match on SID " + shown;
    }
    if (reply.size() < 13) {  // the symbol length is not even there
        return "response too short " + shown;
    }
    // When the reply is shorter than the symbol length says, substr gives fewer bytes, and the
    // symbol check or the header check below refuses the reply.
    const std::size_t symbolLength = BigEndian16(reply, 11);
    const std::string_view symbol = reply.substr(13, symbolLength);
    if (checkSymbol && symbol != requestSymbol) {
        return "symbol does not match - " + std::string(symbol) + " <> " + std::string(requestSymbol);
    }
    // Example: a symbol length of 4 puts the status at 17, the compressed length at 19 and the
    // data at 23.
    const std::size_t header = 13 + symbolLength + 6;
    if (reply.size() < header) {
        return "response too short";
    }
    const uint16_t status = BigEndian16(reply, 13 + symbolLength);
    if (status != 0) {
        return "status #" + std::to_string(status);
    }
    // A separate cursor over just the four length bytes, which the header check above keeps in
    // range.
    ReplyCursor lengthField(reply.substr(15 + symbolLength, 4));
    const uint64_t compressedLength = lengthField.Number(4);
    // Exactly two bytes must follow the compressed data; any other total refuses the reply.
    // reply.size() >= header holds here, so the subtraction cannot wrap.
    if (reply.size() - header != compressedLength + 2) {
        return "compressed data length mismatch";
    }
    const std::string text = InflateText(reply.substr(header, compressedLength));
    if (text.empty()) {
        return "problem inflating data";
    }
    // A text of nothing but ';' separators holds no records.
    if (text.find_first_not_of(';') == std::string::npos) {
        return "Bad Symbol";
    }
    std::size_t position = 0;
    // Records end in ';' and hold comma fields. Fields 1 to 6 are the minute index, open, high,
    // low, close and volume, and field 8 is the date; fields 0 and 7 are not read. Empty records
    // are skipped.
    while (position < text.size()) {
        const std::size_t end = text.find(';', position);
        if (end == std::string::npos) {
            break;  // a record without its closing separator ends the list
        }
        const std::string_view record = std::string_view(text).substr(position, end - position);
        position = end + 1;
        if (record.empty()) {
            continue;
        }
        std::vector<std::string_view> fields;
        std::size_t start = 0;
        // At most nine fields are split off, and text after the ninth field's comma is ignored. A
        // record with fewer than nine fields ends the whole list and keeps the bars already
        // appended.
        while (fields.size() < 9) {
            const std::size_t comma = record.find(',', start);
            if (comma == std::string_view::npos) {
                fields.push_back(record.substr(start));
                break;
            }
            fields.push_back(record.substr(start, comma - start));
            start = comma + 1;
        }
        if (fields.size() < 9) {
            break;
        }
        TAPIBar bar{};
        bar.minuteIndex = GetIntVal(fields[1], 0);
        bar.open = GetDoubleVal(fields[2], 0);
        bar.high = GetDoubleVal(fields[3], 0);
        bar.low = GetDoubleVal(fields[4], 0);
        bar.close = GetDoubleVal(fields[5], 0);
        bar.volume = GetIntVal(fields[6], 0);
        bar.date = GetIntVal(fields[8], 0);
        // Example: minute index 90 gives 90 * 60 + 28,800 = 34,200, which is 09:30. The 64-bit
        // product is clamped, so a huge index cannot overflow.
        bar.time = ClampToInt32(static_cast<int64_t>(bar.minuteIndex) * 60 + kEightOClock);
        bars.push_back(bar);
    }
    return {};
}

std::string DecodePriceHistory(std::string_view reply, const EasternOffsetFn& easternOffset,
                               std::vector<TAPIBar>& bars, bool intraday) {
    // Layout: a 4-byte symbol count, a 2-byte symbol length and the symbol, a 1-byte error flag.
    // Then comes either a 2-byte message length and the message, or a 4-byte bar count and the
    // bars.
    ReplyCursor cursor(reply);
    cursor.Number(4);  // symbol count, not used
    const auto symbolLength = static_cast<std::size_t>(cursor.Number(2));
    cursor.Bytes(symbolLength);
    const auto errorFlag = cursor.Number(1);
    if (!cursor.ok) {
        return "truncated price history reply";
    }
    if (errorFlag == 1) {
        const auto messageLength = static_cast<std::size_t>(cursor.Number(2));
        // A message length beyond the reply is cut to what remains instead of failing.
        const std::string_view message = cursor.Bytes(std::min(messageLength, cursor.Remaining()));
        return message.empty() ? std::string("price history error") : std::string(message);
    }
    // The count is read as signed, so a value of 2^31 or more is refused as negative. Checking the
    // size before any bar is read means no read inside the loop can fail, so cursor.ok is not
    // tested there.
    const auto count = static_cast<int32_t>(static_cast<uint32_t>(cursor.Number(4)));
    if (!cursor.ok || count < 0 ||
        static_cast<uint64_t>(count) * kPriceHistoryBarBytes > cursor.Remaining()) {
        return "truncated price history reply";
    }
    std::vector<TAPIBar> decoded;
    decoded.reserve(static_cast<std::size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const auto readFloat = [&cursor] {
            return std::bit_cast<float>(static_cast<uint32_t>(cursor.Number(4)));
        };
        TAPIBar bar{};
        bar.close = RoundByMagnitude(readFloat());
        bar.high = RoundByMagnitude(readFloat());
        bar.low = RoundByMagnitude(readFloat());
        bar.open = RoundByMagnitude(readFloat());
        bar.volume = VolumeFromHundreds(readFloat());
        // Milliseconds since 1970-01-01 UTC, split with floor semantics: a stamp of -1 gives day
        // -1 and millis 86,399,999.
        const auto stamp = static_cast<int64_t>(cursor.Number(8));
        int64_t day = stamp / kMillisPerDay;
        int64_t millis = stamp % kMillisPerDay;
        if (millis < 0) {
            millis += kMillisPerDay;
            --day;
        }
        // Records whose day falls outside 0..INT32_MAX-1 are skipped, and the rest of the reply is
        // still decoded.
        if (day < 0 || day > std::numeric_limits<int32_t>::max() - 1) {
            continue;  // no calendar day the record can hold
        }
        // The offset is picked by the UTC day. Example: 13:30 UTC in summer (offset 4) gives
        // 48,600 - 14,400 = 34,200, which is 09:30 Eastern.
        const int hours = easternOffset(static_cast<int32_t>(day));
        int32_t time = static_cast<int32_t>(millis / 1000) - hours * 3600;
        // Evening bars of extended hours fall after midnight UTC: they belong to the Eastern day before.
        if (intraday && time < 0) {
            // Example: 00:30 UTC with offset 4 gives 1,800 - 14,400 = -12,600, which becomes
            // 73,800 (20:30) of the day before. Non-intraday bars keep a negative time and their
            // UTC day.
            time += kSecondsPerDay;
            --day;
        }
        bar.time = time;
        bar.date = static_cast<int32_t>(day);
        bar.minuteIndex = MinuteIndexOf(time);
        decoded.push_back(bar);
    }
    // Bars go out only after the whole reply has decoded, and they are appended after any bars the
    // vector already holds.
    bars.insert(bars.end(), decoded.begin(), decoded.end());
    return {};
}

BackfillOutcome DecodeBackfillReplies(const BackfillRequest& request, std::string_view firstReply,
                                      std::string_view secondReply, int secondStatus, const DailyQuote& quote,
                                      const EasternOffsetFn& easternOffset) {
    BackfillOutcome outcome;
    // Both replies together being six bytes or fewer is refused, and both are shown in the error.
    if (firstReply.size() + secondReply.size() <= 6) {
        outcome.error =
            "response too short " + PrintableText(std::string(firstReply) + " - " + std::string(secondReply));
        return outcome;
    }
    std::vector<TAPIBar> streamed;
    // Only intraday requests decode the first reply, and asynchronous requests also check its
    // symbol. An error here means the second reply is never read.
    if (!IsAbsent(firstReply) && request.Intraday()) {
        outcome.error = DecodeStreamedHistory(firstReply, request.symbol, request.asynchronous, streamed);
    }
    std::vector<TAPIBar> bars = streamed;
    if (outcome.error.empty() && !IsAbsent(secondReply)) {
        if (!request.Intraday()) {
            bars.clear();
        }
        std::vector<TAPIBar> older;
        bool decoded = false;
        // An empty text with decoded false, such as a non-200 reply with nothing after its first
        // two bytes, leaves bars as set above: the streamed bars for intraday requests, none
        // otherwise.
        outcome.error =
            ReadSecondReply(secondReply, secondStatus, easternOffset, request.Intraday(), older, decoded);
        if (decoded) {
            if (request.Intraday()) {
                bars = MergeReplies(std::move(older), streamed);
            } else {
                bars = std::move(older);
                // Only kinds starting with 'D' take the quote, and only when the first reply gave
                // one (open above -1).
                if (!request.periodKind.empty() && request.periodKind[0] == 'D' && quote.open > -1) {
                    MergeDailyQuote(bars, quote);
                }
            }
        }
    }
    // Any error returns no bars at all, streamed ones included.
    if (!outcome.error.empty()) {
        return outcome;
    }
    // Only intraday bars are trimmed and aggregated. days takes precedence over dates, and a date
    // trim needs both ends set.
    if (request.Intraday()) {
        if (request.days > 0) {
            TrimToLastDays(bars, request.days);
        } else if (request.startDay != 0 && request.endDay != 0) {
            TrimToDates(bars, request.startDay, request.endDay);
        }
        if (request.interval > 1) {
            bars = AggregateBars(bars, request.interval);
        }
    }
    outcome.bars = std::move(bars);
    return outcome;
}

void TrimToLastDays(std::vector<TAPIBar>& bars, int32_t days) {
    if (bars.empty() || days <= 0) {
        return;
    }
    // Counts date changes between neighbours from the end, so bars must be grouped by date.
    // Example: dates 1,1,2,3,3 with days 2: the change from 1 to 2 makes seen 3, so keepFrom is 2
    // and the bars dated 2,3,3 remain. With fewer dates than days, keepFrom stays 0 and every bar
    // remains.
    int32_t seen = 1;
    std::size_t keepFrom = 0;
    for (std::size_t i = bars.size() - 1; i > 0; --i) {
        if (bars[i - 1].date != bars[i].date) {
            if (++seen > days) {
                keepFrom = i;
                break;
            }
        }
    }
    bars.erase(bars.begin(), bars.begin() + static_cast<std::ptrdiff_t>(keepFrom));
}

void TrimToDates(std::vector<TAPIBar>& bars, int32_t startDay, int32_t endDay) {
    // Both ends are inclusive.
    std::erase_if(bars, [=](const TAPIBar& bar) { return bar.date < startDay || bar.date > endDay; });
}

std::vector<TAPIBar> AggregateBars(const std::vector<TAPIBar>& bars, int32_t interval) {
    std::vector<TAPIBar> out;
    if (interval <= 1) {
        return bars;
    }
    // Buckets are interval minutes long and aligned to midnight, not to the first bar or to 08:00.
    // A bar joins the last bucket only on the same date and inside its span, so a date change or
    // an earlier time starts a new bucket.
    const int64_t span = static_cast<int64_t>(interval) * 60;
    int64_t bucketStart = 0;
    int64_t volume = 0;
    for (const TAPIBar& bar : bars) {
        const bool inBucket = !out.empty() && out.back().date == bar.date && bar.time >= bucketStart &&
                              bar.time <= bucketStart + span - 1;
        if (!inBucket) {
            // Floor division: bars before midnight's bucket still land in a bucket of their own.
            bucketStart =
                (bar.time >= 0 ? bar.time / span : -((-static_cast<int64_t>(bar.time) + span - 1) / span)) *
                span;
            // Example: interval 5 and time 34,260 (09:31) give bucket 34,200 and minuteIndex 570 -
            // 480 = 90, while time -100 gives bucket -300. The first bar of a bucket supplies its
            // open and date.
            TAPIBar merged = bar;
            merged.time = ClampToInt32(bucketStart);
            merged.minuteIndex = ClampToInt32(bucketStart / 60 - 480);
            out.push_back(merged);
            volume = bar.volume;
            continue;
        }
        TAPIBar& merged = out.back();
        // Packed fields: compare copies, never references into the records.
        const double high = bar.high, low = bar.low;
        if (high > merged.high) {
            merged.high = high;
        }
        if (low < merged.low) {
            merged.low = low;
        }
        merged.close = bar.close;
        // Volume is summed in 64 bits and clamped to 32 bits at each step.
        volume += bar.volume;
        merged.volume = ClampToInt32(volume);
    }
    return out;
}

// Drops minuteIndex and time, and widens volume to 64 bits.
std::vector<TAPIHistBar> ToHistBars(const std::vector<TAPIBar>& bars) {
    std::vector<TAPIHistBar> out;
    out.reserve(bars.size());
    for (const TAPIBar& bar : bars) {
        TAPIHistBar hist{};
        hist.open = bar.open;
        hist.high = bar.high;
        hist.low = bar.low;
        hist.close = bar.close;
        hist.volume = bar.volume;
        hist.date = bar.date;
        out.push_back(hist);
    }
    return out;
}

int UsEasternUtcOffset(int32_t day) {
    using namespace std::chrono;
    // Compares whole days, so each changeover Sunday falls wholly on its new side: the second
    // Sunday of March already gives 4, and the first Sunday of November already gives 5.
    const sys_days date{days{day}};
    const year y = year_month_day{date}.year();
    const sys_days start = sys_days{y / March / Sunday[2]};
    const sys_days end = sys_days{y / November / Sunday[1]};
    return date >= start && date < end ? 4 : 5;
}

}  // namespace drv
