// News items of the stream and of the news history reply, byte for byte.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DRVNewsDecoder.h"
#include "DRVRecordFields.h"
#include "testing/stockbroker/StockBrokerPayloads.h"

namespace {

using namespace drv;
using testing_support::FieldPayload;
using testing_support::NewsHistoryReply;
using testing_support::NewsItems;
using testing_support::ZlibCompress;

// Wraps the payload in a span field source and decodes one frame from it, so each test reads its
// deliveries and log lines from the returned value.
NewsFrame DecodeFrame(const std::string& payload) {
    DRVSpanFieldSource source(payload);
    return DecodeNewsFrame(source);
}

TEST(NewsDecoder, FiveItemsFillTheRecordFromTheirPlaces) {
    // The items are placed out of order on purpose: the record takes text1 from item 4, text2 from
    // item 2, text3 from item 1 and text4 from item 3, and item 0 is never read.
    const std::string items =
        NewsItems({"zero", "Third+%26+text", "Second%20text", "Fourth%2Btext", "First"});
    FieldPayload p;
    // The news frame is three fields: field 0 the symbol, field 1 the time text and field 2 a zlib
    // block holding the separated items.
    p.Text(0, "MSFT").Text(1, "1765700000123").Block(2, ZlibCompress(items));
    const NewsFrame frame = DecodeFrame(p.End());
    ASSERT_EQ(frame.deliveries.size(), 1u);
    const NewsDelivery& news = frame.deliveries[0];
    EXPECT_EQ(news.symbol, "MSFT");
    EXPECT_EQ(FieldText(news.record.text1), "First");
    // The item texts are URL-decoded: "%20" and "+" become spaces, "%26" becomes "&", and "%2B"
    // becomes a literal "+".
    EXPECT_EQ(FieldText(news.record.text2), "Second text");
    EXPECT_EQ(FieldText(news.record.text3), "Third & text");
    EXPECT_EQ(FieldText(news.record.text4), "Fourth+text");
    // The number is the time text without its last three digits: "1765700000123" gives 1765700000.
    EXPECT_EQ(news.record.number, 1765700000);
    EXPECT_TRUE(frame.log.empty());
}

TEST(NewsDecoder, FrameEdges) {
    // Four items: delivered without being filled.
    FieldPayload four;
    four.Text(0, "IBM").Text(1, "5000").Block(2, ZlibCompress(NewsItems({"a", "b", "c", "d"})));
    // With fewer than five items the delivery still goes out, but its record stays zeroed, so the
    // texts are empty and the number is 0.
    NewsFrame frame = DecodeFrame(four.End());
    ASSERT_EQ(frame.deliveries.size(), 1u);
    EXPECT_EQ(FieldText(frame.deliveries[0].record.text1), "");
    EXPECT_EQ(frame.deliveries[0].record.number, 0);
    // No item separator at all: the field is ignored.
    FieldPayload plain;
    plain.Text(0, "IBM").Block(2, ZlibCompress("just text"));
    EXPECT_TRUE(DecodeFrame(plain.End()).deliveries.empty());
    // A time text that is no number keeps the number of the item before and is logged.
    FieldPayload badTime;
    const std::string five = ZlibCompress(NewsItems({"0", "1", "2", "3", "4"}));
    // A second time field of "x" followed by a second block yields a second delivery that reuses
    // the earlier "7000", which is 7 once its last three digits go.
    badTime.Text(0, "IBM").Text(1, "7000").Block(2, five).Text(1, "x").Block(2, five);
    frame = DecodeFrame(badTime.End());
    ASSERT_EQ(frame.deliveries.size(), 2u);
    EXPECT_EQ(frame.deliveries[1].record.number, 7);
    EXPECT_EQ(frame.log, std::vector<std::string>{"EXCEPTION in TDRVAPI.ProcessNews E=x"});
    // Items cut short in the stream: what was delivered before stays, nothing after.
    FieldPayload cut;
    // The raw tail begins a field that its bytes do not complete, so decoding stops after the
    // first full delivery.
    cut.Text(0, "IBM").Text(1, "1000").Block(2, five).Raw(std::string("\x02\x01\x00zz", 5));
    frame = DecodeFrame(cut.Bytes());
    EXPECT_EQ(frame.deliveries.size(), 1u);
}

TEST(NewsDecoder, HistoryGroupsStartAtEveryFourthItem) {
    const std::string items =
        NewsItems({"t1", "two", "1000000", "four", "t2", "six", "x", "eight", "t3", "ten"});
    const NewsHistory history = DecodeNewsHistory(NewsHistoryReply("MSFT", items));
    EXPECT_EQ(history.symbol, "MSFT");
    ASSERT_EQ(history.records.size(), 2u);  // items 0-4 and 4-8; 8-12 lacks its fifth item
    EXPECT_EQ(FieldText(history.records[0].text1), "t1");
    EXPECT_EQ(FieldText(history.records[0].text2), "two");
    EXPECT_EQ(history.records[0].number, 1000);
    EXPECT_EQ(FieldText(history.records[0].text3), "four");
    EXPECT_EQ(FieldText(history.records[0].text4), "t2");
    EXPECT_EQ(FieldText(history.records[1].text1), "t2");
    EXPECT_EQ(history.records[1].number, 1000);  // "x" is no number: the previous one stays
}

TEST(NewsDecoder, HistoryRepliesThatHoldNothing) {
    const std::string items = NewsItems({"a", "b", "1000", "d", "e"});
    const std::string good = NewsHistoryReply("MSFT", items);
    // Each reply should give no records: plain text, a reply tagged with another service, a header
    // cut at 12 bytes, a body missing its last 4 bytes, and an empty string.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"not available", "News is not available at this time"},
        {"other service", NewsHistoryReply("MSFT", items, "29")},
        {"cut header", good.substr(0, 12)},
        {"cut body", good.substr(0, good.size() - 4)},
        {"empty", ""},
    };
    for (const auto& [name, reply] : cases) {
        EXPECT_TRUE(DecodeNewsHistory(reply).records.empty()) << name;
    }
}

TEST(NewsDecoder, HistoryTimeIsLocalTimeRoundedToTheHour) {
    // This is 20000 whole days plus ten hours in seconds. A value 29:59 past the hour rounds down
    // and one 30:01 past rounds up, and the result is written in milliseconds by appending "000".
    const int64_t tenOClock = 20000LL * 86400 + 10 * 3600;
    EXPECT_EQ(NewsHistoryTime(tenOClock + 29 * 60 + 59), std::to_string(tenOClock) + "000");
    EXPECT_EQ(NewsHistoryTime(tenOClock + 30 * 60 + 1), std::to_string(tenOClock + 3600) + "000");
}

}  // namespace
