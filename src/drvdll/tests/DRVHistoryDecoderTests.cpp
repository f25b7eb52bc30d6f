// Decoding of price history replies: both reply forms byte for byte, their refusal of truncated
// and hostile input, the merge of the two replies, the trim and the aggregation.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "DRVHistoryDecoder.h"
#include "DRVHistoryPlan.h"
#include "testing/stockbroker/StockBrokerPayloads.h"

namespace {

using namespace drv;
using testing_support::PriceHistoryErrorReply;
using testing_support::PriceHistoryReply;
using testing_support::StreamedBar;
using testing_support::StreamedHistoryReply;
using testing_support::StreamedHistoryText;
using testing_support::WireBar;

// Days since 1970-01-01, the numbering the bars' date field uses; in it 2009-05-01 is day 14365,
// as checked at the end of this file.
int32_t Day(int y, unsigned m, unsigned d) {
    using namespace std::chrono;
    return static_cast<int32_t>(sys_days{year{y} / month{m} / day{d}}.time_since_epoch().count());
}

// Milliseconds since the epoch of a UTC clock time on a given day, the form the PriceHistory wire
// bars carry their time in.
int64_t UtcMillis(int32_t day, int hours, int minutes) {
    return (static_cast<int64_t>(day) * 86400 + hours * 3600 + minutes * 60) * 1000;
}

const EasternOffsetFn kEastern = UsEasternUtcOffset;

// A streamed bar whose four prices are equal; the minute index comes first, then the prices,
// volume and date.
StreamedBar Minute(int32_t date, int minuteIndex, std::string price, int64_t volume = 100) {
    return StreamedBar{minuteIndex, price, price, price, price, volume, date};
}

TEST(StreamedHistoryReply, DecodesRecordsAndStopsAtARecordWithoutItsSeparator) {
    const int32_t date = Day(2026, 7, 14);
    // Each record holds a 0, the minute index, open, high, low, close, volume, a 0 and the date,
    // and ends in ';'. The empty record between ";;" is skipped, and the last record, lacking its
    // ';', is dropped.
    std::string text = "0,90,10.5,11.25,10.25,11,1200,0," + std::to_string(date) + ";;" +  // double separator
                       "0,91,123456.78,123456.79,123456.77,123456.78,5,0," + std::to_string(date) + ";" +
                       "0,92,1,1,1,1,1,0," + std::to_string(date);  // no closing separator
    std::vector<TAPIBar> bars;
    EXPECT_EQ(DecodeStreamedHistory(StreamedHistoryReply("MSFT", text), "MSFT", true, bars), "");
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0].minuteIndex, 90);
    // time is seconds after midnight: 90 × 60 + 28800 = 34200, which is 09:30, so minute index 0
    // is 08:00.
    EXPECT_EQ(bars[0].time, 90 * 60 + 28800);  // 09:30
    EXPECT_EQ(bars[0].date, date);
    EXPECT_DOUBLE_EQ(bars[0].open, 10.5);
    EXPECT_DOUBLE_EQ(bars[0].high, 11.25);
    EXPECT_DOUBLE_EQ(bars[0].low, 10.25);
    EXPECT_DOUBLE_EQ(bars[0].close, 11.0);
    EXPECT_EQ(bars[0].volume, 1200);
    // Read as doubles: single precision would have made this 123457.
    EXPECT_DOUBLE_EQ(bars[1].open, 123456.78);
    EXPECT_DOUBLE_EQ(bars[1].high, 123456.79);
}

TEST(StreamedHistoryReply, RefusesBrokenReplies) {
    const std::string good = StreamedHistoryReply("MSFT", StreamedHistoryText({Minute(20000, 90, "1")}));
    std::string badRecordLength = good;
    // Byte 2 holds the record length the decoder checks.
    badRecordLength[2] = 3;
    // Cut 14 bytes in, inside the symbol; this case is run with the symbol check off.
    std::string cutInSymbol = good.substr(0, 14);
    struct Case {
        const char* name;
        std::string reply;
        bool checkSymbol;
        std::string errorStart;
    };
    // errorStart is matched as a prefix, so whatever follows it, such as the mismatching value, is
    // free. A length field off by a huge amount must be refused like one off by one.
    const std::vector<Case> cases = {
        {"no N", "X" + good.substr(1), true, "no header X"},
        {"six bytes", good.substr(0, 6), true, "response too short N"},
        {"record length", badRecordLength, true, "no match on record length "},
        {"service id", StreamedHistoryReply("MSFT", "a;", 0, "84"), true, "no match on SID "},
        {"symbol length missing", good.substr(0, 12), true, "response too short "},
        {"symbol cut", cutInSymbol, false, "response too short"},
        {"other symbol", StreamedHistoryReply("IBM", "a;"), true, "symbol does not match - IBM <> MSFT"},
        {"status", StreamedHistoryReply("MSFT", "a;", 7), true, "status #7"},
        {"length one more", StreamedHistoryReply("MSFT", "a;", 0, "83", 1), true,
         "compressed data length mismatch"},
        {"length one less", StreamedHistoryReply("MSFT", "a;", 0, "83", -1), true,
         "compressed data length mismatch"},
        {"length huge", StreamedHistoryReply("MSFT", "a;", 0, "83", 0x7fff0000), true,
         "compressed data length mismatch"},
        {"only separators", StreamedHistoryReply("MSFT", ";;;"), true, "Bad Symbol"},
    };
    for (const Case& c : cases) {
        std::vector<TAPIBar> bars;
        const std::string error = DecodeStreamedHistory(c.reply, "MSFT", c.checkSymbol, bars);
        EXPECT_EQ(error.rfind(c.errorStart, 0), 0u) << c.name << ": " << error;
        // No refused reply yields any bars.
        EXPECT_TRUE(bars.empty()) << c.name;
    }
    // The symbol check belongs to the asynchronous form only.
    std::vector<TAPIBar> bars;
    EXPECT_EQ(
        DecodeStreamedHistory(StreamedHistoryReply("IBM", StreamedHistoryText({Minute(20000, 90, "1")})),
                              "MSFT", false, bars),
        "");
    EXPECT_EQ(bars.size(), 1u);
}

TEST(StreamedHistoryReply, CorruptZlibDataIsAnInflationProblem) {
    std::string reply = StreamedHistoryReply("MSFT", "0,90,1,1,1,1,1,0,20000;");
    // Flipping bits at byte 24, inside the zlib stream, must make inflation fail rather than give
    // wrong bars.
    reply[24] ^= 0x55;  // inside the compressed data
    std::vector<TAPIBar> bars;
    EXPECT_EQ(DecodeStreamedHistory(reply, "MSFT", true, bars), "problem inflating data");
}

TEST(PriceHistoryReply, TimesFollowEasternTimeOfTheBarsDay) {
    const int32_t july = Day(2026, 7, 15);
    const int32_t january = Day(2026, 1, 15);
    const int32_t marchSwitch = Day(2026, 3, 8);  // second Sunday of March
    // The Eastern offset is taken for each bar's own day. 14:30 UTC is 10:30 on daylight days
    // (July and the March switch day) and 09:30 on standard days (January and the day before the
    // switch).
    const std::vector<WireBar> wire = {
        {10.25f, 10.5f, 10.0f, 10.125f, 12.5f, UtcMillis(july, 14, 30)},
        {10.25f, 10.5f, 10.0f, 10.125f, 3.0f, UtcMillis(january, 14, 30)},
        {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, UtcMillis(marchSwitch, 14, 30)},
        {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, UtcMillis(marchSwitch - 1, 14, 30)},
        // 19:59 Eastern in summer is 23:59 UTC; 20:00 Eastern would be the next UTC day.
        {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, UtcMillis(july + 1, 0, 0)},
    };
    std::vector<TAPIBar> bars;
    ASSERT_EQ(DecodePriceHistory(PriceHistoryReply("MSFT", wire), kEastern, bars), "");
    ASSERT_EQ(bars.size(), 5u);
    // 37800 s is 10:30, and minute index 150 is (37800 − 28800) / 60.
    EXPECT_EQ(bars[0].time, 37800);  // 10:30
    EXPECT_EQ(bars[0].minuteIndex, 150);
    EXPECT_EQ(bars[0].date, july);
    // The wire floats come in another order than TAPIBar's fields: the first lands in close, the
    // fourth in open.
    EXPECT_DOUBLE_EQ(bars[0].close, 10.25);
    EXPECT_DOUBLE_EQ(bars[0].open, 10.125);
    // The wire volume is scaled by 100: 12.5 gives 1250.
    EXPECT_EQ(bars[0].volume, 1250);
    EXPECT_EQ(bars[1].time, 34200);  // 09:30
    EXPECT_EQ(bars[1].minuteIndex, 90);
    EXPECT_EQ(bars[2].time, 37800);
    EXPECT_EQ(bars[3].time, 34200);
    // The evening bar belongs to the Eastern day, not to the UTC day after it.
    EXPECT_EQ(bars[4].date, july);
    // UTC midnight after July 15 is 20:00 Eastern on July 15, 72000 s.
    EXPECT_EQ(bars[4].time, 20 * 3600);
}

// Floats such as 12.34f are not exact, so each is rounded to the decimals its magnitude allows and
// the doubles match the written values. The wire order is close, high, low, open, volume; volume
// 0.01 × 100 gives 1.
TEST(PriceHistoryReply, WireFloatsAreRoundedToTheirMagnitude) {
    std::vector<TAPIBar> bars;
    ASSERT_EQ(DecodePriceHistory(PriceHistoryReply("X", {{0.05f, 12.34f, 1234.56f, 99999.9f, 0.01f, 0}}),
                                 kEastern, bars),
              "");
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_DOUBLE_EQ(bars[0].close, 0.05);
    EXPECT_DOUBLE_EQ(bars[0].high, 12.34);
    EXPECT_DOUBLE_EQ(bars[0].low, 1234.56);
    EXPECT_DOUBLE_EQ(bars[0].open, 99999.9);
    EXPECT_EQ(bars[0].volume, 1);
}

TEST(PriceHistoryReply, RefusesTruncatedAndHostileReplies) {
    const std::string good = PriceHistoryReply("MSFT", {{1, 1, 1, 1, 1, UtcMillis(20000, 14, 30)}});
    std::string hugeCount = good;
    // Offset 11 is the high byte of the big-endian bar count, so 0x7f makes it 0x7f000001 and 0xff
    // makes it negative. Both must be reported as truncated.
    hugeCount[4 + 2 + 4 + 1] = 0x7f;  // bar count 0x7f000001
    std::string negativeCount = good;
    negativeCount[4 + 2 + 4 + 1] = static_cast<char>(0xff);
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"cut in count", good.substr(0, 3)},
        {"cut in symbol", good.substr(0, 8)},
        {"cut in last bar", good.substr(0, good.size() - 1)},
        {"huge count", hugeCount},
        {"negative count", negativeCount},
    };
    for (const auto& [name, reply] : cases) {
        std::vector<TAPIBar> bars;
        EXPECT_EQ(DecodePriceHistory(reply, kEastern, bars), "truncated price history reply") << name;
        EXPECT_TRUE(bars.empty()) << name;
    }
    std::vector<TAPIBar> bars;
    EXPECT_EQ(DecodePriceHistory(PriceHistoryErrorReply("MSFT", "Invalid symbol"), kEastern, bars),
              "Invalid symbol");
    // An error text longer than the reply gives what is there.
    std::string cutError = PriceHistoryErrorReply("MSFT", "Invalid symbol");
    EXPECT_EQ(DecodePriceHistory(cutError.substr(0, cutError.size() - 3), kEastern, bars), "Invalid sym");
    // Hostile volumes do not overflow the 32-bit field.
    ASSERT_EQ(
        DecodePriceHistory(PriceHistoryReply("X", {{1, 1, 1, 1, 1e30f, 0},
                                                   {1, 1, 1, 1, -1e30f, 0},
                                                   {1, 1, 1, 1, std::numeric_limits<float>::quiet_NaN(), 0}}),
                           kEastern, bars),
        "");
    ASSERT_EQ(bars.size(), 3u);
    // 1e30 and −1e30 are clamped to the int32 limits, and NaN becomes 0.
    EXPECT_EQ(bars[0].volume, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(bars[1].volume, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(bars[2].volume, 0);
}

// An intraday request for the last `days` days. interval is the bar length in minutes: 5 makes
// five-minute buckets in the aggregation test.
BackfillRequest Intraday(int32_t days, int32_t interval = 1) {
    BackfillRequest request;
    request.symbol = "MSFT";
    request.days = days;
    request.interval = interval;
    return request;
}

TEST(BackfillReplies, MergeKeepsTheLastBarBeforeTheStreamedDayAndDropsOlderBarsOfThatDay) {
    const int32_t d1 = Day(2026, 7, 13), d2 = Day(2026, 7, 14), d3 = Day(2026, 7, 15);
    const std::string streamed =
        StreamedHistoryReply("MSFT", StreamedHistoryText({Minute(d2, 100, "2"), Minute(d2, 101, "3"),
                                                          Minute(d3, 90, "4"), Minute(d3, 91, "5")}));
    // The older reply has d2's minute 101 (09:41 Eastern, 13:41 UTC in July) as well: it is there once.
    const std::string older = PriceHistoryReply("MSFT", {{1, 1, 1, 1, 1, UtcMillis(d1, 14, 30)},
                                                         {7, 7, 7, 7, 1, UtcMillis(d2, 13, 40)},
                                                         {8, 8, 8, 8, 1, UtcMillis(d2, 13, 41)},
                                                         {6, 6, 6, 6, 1, UtcMillis(d3, 13, 30)}});
    // Traced: the older reply gives d1 and d2 minute 100 (close 7). Its d2 minute 101 (close 8)
    // and its d3 bar are dropped. Of the streamed reply only d2's last bar, minute 101 (close 3),
    // and all of d3 stay, so streamed minute 100 (close 2) is dropped.
    const BackfillOutcome outcome = DecodeBackfillReplies(Intraday(5), streamed, older, 200, {}, kEastern);
    ASSERT_EQ(outcome.error, "");
    ASSERT_EQ(outcome.bars.size(), 5u);
    EXPECT_EQ(outcome.bars[0].date, d1);
    EXPECT_DOUBLE_EQ(outcome.bars[1].close, 7);
    EXPECT_DOUBLE_EQ(outcome.bars[2].close, 3);  // last streamed bar of the day before
    EXPECT_EQ(outcome.bars[2].time, 101 * 60 + 28800);
    EXPECT_DOUBLE_EQ(outcome.bars[3].close, 4);
    EXPECT_DOUBLE_EQ(outcome.bars[4].close, 5);
}

TEST(BackfillReplies, SecondReplyErrorsAndPages) {
    const std::string page = "<html><body>Service unavailable, try again in a while</body></html>";
    const std::string failed = "  xx The Service Failed to answer   ";
    struct Case {
        const char* name;
        std::string reply;
        int status;
        std::string error;
    };
    // The error is taken from the second reply's body with its blanks cut; under status 500 the
    // body "abError text  " is reported as "Error text".
    const std::vector<Case> cases = {
        {"status 500", "abError text  ", 500, "Error text"},
        {"short", "ab short", 200, "short"},
        {"html page", page, 200, page.substr(1)},
        {"service failed", failed + std::string(30, ' '), 200, "xx The Service Failed to answer"},
        {"broker error", PriceHistoryErrorReply("MSFT", "No data for this symbol, sorry"), 200,
         "No data for this symbol, sorry"},
    };
    for (const Case& c : cases) {
        const BackfillOutcome outcome =
            DecodeBackfillReplies(Intraday(0), "-", c.reply, c.status, {}, kEastern);
        EXPECT_EQ(outcome.error, c.error) << c.name;
        EXPECT_TRUE(outcome.bars.empty()) << c.name;
    }
    const BackfillOutcome tooShort = DecodeBackfillReplies(Intraday(0), "-", "a\nb", 200, {}, kEastern);
    // In a too-short report, bytes such as '-', the blank and the line feed are written as their
    // two hex digits in braces.
    EXPECT_EQ(tooShort.error, "response too short {2D}{20}{2D}{20}a{0A}b");
}

TEST(BackfillReplies, DailyQuoteUpdatesTheBarOfItsDateOrAddsOne) {
    const int32_t d1 = Day(2026, 7, 14), d2 = Day(2026, 7, 15);
    BackfillRequest daily;
    daily.symbol = "MSFT";
    daily.periodKind = "DAILY";
    const std::string older = PriceHistoryReply(
        "MSFT", {{10, 12, 9, 11, 1, UtcMillis(d1, 0, 0)}, {20, 22, 19, 21, 1, UtcMillis(d2, 0, 0)}});
    // 30.5 is the open and 31.25 the close. The volume, 5e9, does not fit in int32.
    DailyQuote quote{30.5, 33, 29, 31.25, 5'000'000'000LL, d2};
    // A quote dated d2 updates the older reply's d2 bar in place: the bar keeps its open (21, from
    // the wire), while close and volume come from the quote, the volume clamped to the int32
    // maximum.
    BackfillOutcome outcome = DecodeBackfillReplies(daily, "<xml/>", older, 200, quote, kEastern);
    ASSERT_EQ(outcome.bars.size(), 2u);
    // A daily bar stamped at midnight UTC names its UTC day.
    EXPECT_EQ(outcome.bars[1].date, d2);
    EXPECT_DOUBLE_EQ(outcome.bars[1].open, 21);  // the open stays
    EXPECT_DOUBLE_EQ(outcome.bars[1].close, 31.25);
    EXPECT_EQ(outcome.bars[1].volume, std::numeric_limits<int32_t>::max());
    // Three days later there is no bar of that date, so the quote is appended as a third bar with
    // its own open.
    quote.date = d2 + 3;
    outcome = DecodeBackfillReplies(daily, "<xml/>", older, 200, quote, kEastern);
    ASSERT_EQ(outcome.bars.size(), 3u);
    EXPECT_DOUBLE_EQ(outcome.bars[2].open, 30.5);
    // Weekly requests take no quote; and without a decoded PriceHistory reply the quote adds nothing.
    daily.periodKind = "WEEKLY";
    EXPECT_EQ(DecodeBackfillReplies(daily, "<xml/>", older, 200, quote, kEastern).bars.size(), 2u);
    daily.periodKind = "DAILY";
    EXPECT_TRUE(DecodeBackfillReplies(daily, "<xml/>", "-", 0, quote, kEastern).bars.empty());
}

TEST(BackfillReplies, TrimsToTheAskedDaysOrDates) {
    std::vector<StreamedBar> minutes;
    // Four days, 20000 to 20003, with two bars each.
    for (int32_t d = 20000; d < 20004; ++d) {
        minutes.push_back(Minute(d, 90, "1"));
        minutes.push_back(Minute(d, 91, "1"));
    }
    const std::string reply = StreamedHistoryReply("MSFT", StreamedHistoryText(minutes));
    // Asking for 2 days keeps the last two dates, 20002 and 20003: 4 of the 8 bars.
    BackfillOutcome outcome = DecodeBackfillReplies(Intraday(2), reply, "-", 0, {}, kEastern);
    ASSERT_EQ(outcome.bars.size(), 4u);
    EXPECT_EQ(outcome.bars.front().date, 20002);
    // With days 0, startDay and endDay bound the dates, both ends included.
    BackfillRequest dated = Intraday(0);
    dated.startDay = 20001;
    dated.endDay = 20002;
    outcome = DecodeBackfillReplies(dated, reply, "-", 0, {}, kEastern);
    ASSERT_EQ(outcome.bars.size(), 4u);
    EXPECT_EQ(outcome.bars.front().date, 20001);
    EXPECT_EQ(outcome.bars.back().date, 20002);
}

TEST(BackfillReplies, AggregatesIntoBucketsOfTheInterval) {
    const int32_t d = Day(2026, 7, 15);
    std::vector<StreamedBar> minutes;
    // Minutes 90 to 94 have opens 10 to 14, highs falling from 20 and lows rising from 5. So the
    // first bucket takes its open 10, high 20 and low 5 from its first bar and its close 14 from
    // its last.
    for (int i = 0; i < 5; ++i) {
        StreamedBar bar = Minute(d, 90 + i, std::to_string(10 + i), 100 + i);
        bar.high = std::to_string(20 - i);
        bar.low = std::to_string(5 + i);
        minutes.push_back(bar);
    }
    // Minute 95 starts the second bucket, 34500 s (09:35).
    minutes.push_back(Minute(d, 95, "30"));
    // The same clock time on the next day is another bar, never merged across dates.
    minutes.push_back(Minute(d + 1, 96, "40"));
    minutes.push_back(Minute(d + 2, 97, "50"));
    const BackfillOutcome outcome = DecodeBackfillReplies(
        Intraday(0, 5), StreamedHistoryReply("MSFT", StreamedHistoryText(minutes)), "-", 0, {}, kEastern);
    ASSERT_EQ(outcome.bars.size(), 4u);
    const TAPIBar& first = outcome.bars[0];
    EXPECT_EQ(first.time, 34200);
    EXPECT_EQ(first.minuteIndex, 90);
    EXPECT_DOUBLE_EQ(first.open, 10);
    EXPECT_DOUBLE_EQ(first.high, 20);
    EXPECT_DOUBLE_EQ(first.low, 5);
    EXPECT_DOUBLE_EQ(first.close, 14);
    // Volumes add: 100 + 101 + 102 + 103 + 104 = 510.
    EXPECT_EQ(first.volume, 100 + 101 + 102 + 103 + 104);
    EXPECT_EQ(outcome.bars[1].time, 34500);
    EXPECT_EQ(outcome.bars[2].date, d + 1);
    // Minute 96 on the next day falls in the 95 to 99 bucket, so its bar is stamped 34500 as well.
    EXPECT_EQ(outcome.bars[2].time, 34500);
    EXPECT_EQ(outcome.bars[3].date, d + 2);
}

TEST(BackfillReplies, HistBarsCarryTheWorkingBarsFields) {
    TAPIBar bar{};
    bar.open = 1.5;
    bar.high = 2.5;
    bar.low = 0.5;
    bar.close = 2;
    // The negative volume is expected to come through as -7.
    bar.volume = -7;
    bar.date = 20000;
    const std::vector<TAPIHistBar> hist = ToHistBars({bar});
    ASSERT_EQ(hist.size(), 1u);
    EXPECT_EQ(hist[0].volume, -7);
    EXPECT_EQ(hist[0].date, 20000);
    EXPECT_DOUBLE_EQ(hist[0].close, 2);
}

}  // namespace

namespace {

using namespace drv;

TEST(HistoryPlan, DaysSplitBetweenTheStreamedAndThePriceHistoryRequest) {
    const int32_t today = 20000;
    struct Case {
        int32_t days;
        int32_t streamed;
        int32_t priceHistoryDays;
        int32_t startDay;
    };
    // Up to 3 days come from the streamed request alone. Beyond that the streamed part stays at 3,
    // and the older request, ending yesterday, asks for 3 days when 4 are wanted, 9 for 6 or 10,
    // and 19 for 20.
    const std::vector<Case> cases = {
        {3, 3, 0, 0},           {4, 3, 3, today - 5},    {6, 3, 9, today - 13},
        {10, 3, 9, today - 13}, {20, 3, 19, today - 27},
    };
    for (const Case& c : cases) {
        const DaysPlan plan = PlanLastDays(c.days, today);
        EXPECT_EQ(plan.streamedDays, c.streamed) << c.days;
        EXPECT_EQ(plan.priceHistoryDays, c.priceHistoryDays) << c.days;
        if (c.priceHistoryDays > 0) {
            EXPECT_EQ(plan.startDay, c.startDay) << c.days;
            EXPECT_EQ(plan.endDay, today - 1) << c.days;
        }
    }
}

TEST(HistoryPlan, ChartKindOfASymbol) {
    // Symbols starting with $ or ^ get index charts, and those with / or & go to NYSE_CHART even
    // at five characters.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"$SPX", "INDEX_CHART"}, {"^DJI", "INDEX_CHART"},  {"IBM", "NYSE_CHART"},     {"BRK/B", "NYSE_CHART"},
        {"AT&TX", "NYSE_CHART"}, {"MSFT", "NASDAQ_CHART"}, {"GOOGL", "NASDAQ_CHART"},
    };
    for (const auto& [symbol, kind] : cases) {
        EXPECT_EQ(ChartKind(symbol), kind) << symbol;
    }
    // The chart kind goes in S, and the symbol and the span text go in P.
    EXPECT_EQ(StreamedHistoryCommand("IBM", "3d,1m"), "|S=NYSE_CHART&C=GET&P=IBM,0,610,3d,1m");
}

TEST(HistoryPlan, DatedRequestsAskWhatTheirDatesNeed) {
    // now is seconds since the epoch: day 20000 at 15:00 UTC.
    const int64_t now = 20000LL * 86400 + 15 * 3600;  // 15:00 UTC of day 20000
    const int32_t today = 20000;
    struct Case {
        const char* kind;
        int32_t start;
        int32_t end;
        FirstRequest first;
        bool priceHistory;
        std::string endText;
    };
    const std::vector<Case> cases = {
        // Ending before yesterday: the older history alone.
        {"", today - 10, today - 2, FirstRequest::None, true, DayText(today - 2)},
        // Today or yesterday alone: the streamed request alone.
        {"", today - 1, today, FirstRequest::Streamed, false, DayText(today - 1)},
        // A daily request for today: the quote alone.
        {"DAILY", today, today, FirstRequest::DailyQuote, false, DayText(today - 1)},
        // A week up to today: the quote and the older history ending at the last closed day (now - 29 h).
        {"DAILY", today - 7, today, FirstRequest::DailyQuote, true, DayText(today - 1)},
        {"WEEKLY", today - 7, today, FirstRequest::None, true, DayText(today - 1)},
    };
    for (const Case& c : cases) {
        const DatesPlan plan = PlanDates(c.kind, c.start, c.end, DayText(c.end), now);
        EXPECT_EQ(plan.first, c.first) << c.kind << " " << c.start;
        EXPECT_EQ(plan.priceHistory, c.priceHistory) << c.kind << " " << c.start;
        EXPECT_EQ(plan.endDateText, c.endText) << c.kind << " " << c.start;
    }
    // Before 05:00 UTC the last closed day is two days back.
    EXPECT_EQ(PlanDates("", today - 10, today, DayText(today), 20000LL * 86400 + 4 * 3600).endDateText,
              DayText(today - 2));
    // 2009-05-01 is day 14365. An impossible date, or any other text form, gives no value.
    EXPECT_EQ(DayFromText("20090501"), 14365);
    EXPECT_FALSE(DayFromText("20090230"));
    EXPECT_FALSE(DayFromText("2009-05-01"));
    // Only some period kinds add the intervaltype parameter: MONTHLY does, and QUARTERLY gives an
    // empty string.
    EXPECT_EQ(IntervalTypeQuery("MONTHLY"), "&intervaltype=MONTHLY");
    EXPECT_EQ(IntervalTypeQuery("QUARTERLY"), "");
}

}  // namespace
