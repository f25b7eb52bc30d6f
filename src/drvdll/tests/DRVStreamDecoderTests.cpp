// Streamed market-data messages decoded from byte-exact payloads: level 1 field by field, the
// books, TotalView and the most-active lists; broken and hostile payloads refused.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DRVActivesDecoder.h"
#include "DRVBookDecoder.h"
#include "DRVLevel1Decoder.h"
#include "DRVRecordFields.h"
#include "testing/stockbroker/StockBrokerPayloads.h"

namespace {

using namespace drv;
using testing_support::ActivesBody;
using testing_support::ActivesData;
using testing_support::ActivesGroup;
using testing_support::BigEndianWriter;
using testing_support::BookText;
using testing_support::FieldPayload;
using testing_support::TotalViewSide;
using testing_support::TotalViewSummary;
using testing_support::ZlibCompress;

// Keeps the payload in a named string for the whole decode and reads it through a
// DRVSpanFieldSource. Returns the cache's record, or nullptr when the message is refused. The
// service picks the field table and defaults to stock.
DRVL1Quote* Decode(const std::string& payload, DRVL1QuoteCache& cache, L1Service service = L1Service::Stock) {
    const std::string sourceBytes = payload;
    DRVSpanFieldSource source(sourceBytes);
    return DecodeLevel1(source, cache, service);
}

TEST(Level1Decoder, StockFieldsLandInTheirPlacesWithTheirMaskBits) {
    FieldPayload p;
    // Each call adds a field number with a value of the named wire type, and End finishes the
    // message.
    p.Text(0, "MSFT").Real(1, 27.51f).Real(2, 27.52f).Real(3, 123456.7f).Int(4, 300).Int(5, 400);
    p.Char(6, 'Q').Char(7, 'P').Int64(8, 12'345'678'901LL).Int(9, 100).Int(10, 34200).Int(11, 34201);
    p.Real(12, 28).Real(13, 27).Char(14, 'U').Real(15, 27.25f).Char(16, 'N').Flag(17, 0).Flag(18, 1);
    p.Real(19, 27.5f).Real(20, 27.53f).Int64(21, 77).Int(22, 20650).Int(23, 20651).Real(24, 0.25f);
    p.Text(25, std::string(70, 'N')).Char(26, 'T').Int(27, 2).Real(28, 27.3f).Real(29, 0.26f).Real(30, 31);
    p.Real(31, 20).Real(32, 15.5f).Real(33, 0.52f).Real(34, 1.9f).Int(35, 5).Int(36, 6).Real(37, 0);
    p.Real(38, 1).Text(39, "NASDAQ GLOBAL SELECT MARKET").Text(40, "2026-08-19-extra");
    DRVL1QuoteCache cache;
    DRVL1Quote* quote = Decode(p.End(), cache);
    ASSERT_NE(quote, nullptr);
    EXPECT_EQ(FieldText(quote->symbol), "MSFT");
    const double bid = quote->bid, last = quote->last, yieldValue = quote->yield;
    // The float 27.51f reads back as exactly 27.51, so the decoder rounds a wire float instead of
    // just widening it.
    EXPECT_DOUBLE_EQ(bid, 27.51);
    EXPECT_DOUBLE_EQ(last, 123457);  // a wire float: rounded by its magnitude
    EXPECT_DOUBLE_EQ(yieldValue, 1.9);
    EXPECT_EQ(quote->bidSize, 300);
    EXPECT_EQ(quote->bidExchange, 'Q');
    const int64_t volume = quote->volume;  // packed: read by value
    EXPECT_EQ(volume, 12'345'678'901LL);
    EXPECT_EQ(quote->upOrDown, 'U');
    EXPECT_EQ(quote->marginable, -1);  // a 0 byte means yes
    // A 1 byte means no and gives 0.
    EXPECT_EQ(quote->shortable, 0);
    EXPECT_EQ(quote->quoteDate, 20650);
    EXPECT_EQ(quote->tradeDate, 20651);
    // Texts are cut to fit their record fields: the 70-character name keeps 63.
    EXPECT_EQ(FieldText(quote->name), std::string(63, 'N'));
    EXPECT_EQ(quote->digits, 2);
    // The exchange name keeps 19 characters, and the dividend date keeps 11.
    EXPECT_EQ(FieldText(quote->exchangeName), "NASDAQ GLOBAL SELEC");
    EXPECT_EQ(FieldText(quote->dividendDate), "2026-08-19-");
    // Every field of the stock table, and no other bit.
    uint64_t expected = 0;
    // Field 1 sets bit 0, as the next test shows, so fields 1 to 40 give bits 0 to 39 and the
    // symbol gives none.
    for (int bit = 0; bit <= 39; ++bit) {
        expected |= uint64_t{1} << bit;
    }
    EXPECT_EQ(quote->changedMask, expected);
}

// A second message for the same symbol updates the cached record in place. Only the fields it
// carries change, and the mask holds only their bits.
TEST(Level1Decoder, ALaterMessageChangesOnlyItsFieldsAndTheMask) {
    DRVL1QuoteCache cache;
    FieldPayload first;
    ASSERT_NE(Decode(first.Text(0, "IBM").Real(1, 10).Real(2, 11).Int(4, 5).End(), cache), nullptr);
    FieldPayload second;
    // Symbols are looked up without regard to case: the record is the same.
    DRVL1Quote* quote = Decode(second.Text(0, "ibm").Real(1, 10.5f).End(), cache);
    ASSERT_NE(quote, nullptr);
    EXPECT_EQ(cache.Size(), 1u);
    // The stored symbol takes the spelling of the latest message.
    EXPECT_EQ(FieldText(quote->symbol), "ibm");
    // The mask has only bit 0, for field 1. The ask and bid size keep the first message's values
    // without being marked.
    EXPECT_EQ(quote->changedMask, 1u);
    const double bid = quote->bid, ask = quote->ask;
    EXPECT_DOUBLE_EQ(bid, 10.5);
    EXPECT_DOUBLE_EQ(ask, 11);
    EXPECT_EQ(quote->bidSize, 5);
}

// The option table numbers fields differently from the stock one: field 1 is the name, 2 the bid,
// 9 open interest, 32 delta and 36 rho.
TEST(Level1Decoder, OptionFieldsAndTheirSymbolForm) {
    FieldPayload p;
    p.Text(0, "ABC.D").Text(1, "ABC Aug 30 Call").Real(2, 1.25f).Int64(8, 15).Int(9, 1200).Int(12, 40000);
    p.Real(19, 1.1f).Real(29, 0.35f).Real(32, 0.55f).Real(36, 0.02f);
    DRVL1QuoteCache cache;
    DRVL1Quote* quote = Decode(p.End(), cache, L1Service::Option);
    ASSERT_NE(quote, nullptr);
    // The option symbol gets a leading + and loses its dot, so ABC.D becomes +ABCD.
    EXPECT_EQ(FieldText(quote->symbol), "+ABCD");
    EXPECT_EQ(FieldText(quote->name), "ABC Aug 30 Call");
    EXPECT_EQ(quote->openInterest, 1200);
    EXPECT_EQ(quote->quoteTime, 40000);
    const double delta = quote->delta, rho = quote->rho, timeValue = quote->timeValue;
    EXPECT_DOUBLE_EQ(delta, 0.55);
    EXPECT_DOUBLE_EQ(rho, 0.02);
    EXPECT_DOUBLE_EQ(timeValue, 0.35);
    // The mask is built from the DRV_L1 constants, so each option field sets the bit of the record
    // field it fills, not a bit for its own number.
    EXPECT_EQ(quote->changedMask, (uint64_t{1} << DRV_L1_NAME) | (1u << DRV_L1_BID) | (1u << DRV_L1_VOLUME) |
                                      (uint64_t{1} << DRV_L1_OPEN_INTEREST) | (1u << DRV_L1_QUOTE_TIME) |
                                      (1u << DRV_L1_OPEN) | (uint64_t{1} << DRV_L1_TIME_VALUE) |
                                      (uint64_t{1} << DRV_L1_DELTA) | (uint64_t{1} << DRV_L1_RHO));
    // The cache files the record under the changed symbol and finds it without regard to case.
    EXPECT_EQ(cache.Find("+abcd"), quote);
}

// Each broken payload returns nullptr. Each is decoded into a fresh cache, so nothing carries over
// between cases.
TEST(Level1Decoder, BrokenMessagesAreNotDelivered) {
    const std::string good = FieldPayload().Text(0, "MSFT").Real(1, 1).End();
    BigEndianWriter longText;
    // Field 0 carries a 3001-byte text, one past the limit named in the case.
    longText.Byte(0).Short(3001).Raw(std::string(3001, 'A')).Byte(255).Byte(0);
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty symbol", FieldPayload().Text(0, "").Real(1, 1).End()},
        {"cut in a value", good.substr(0, good.size() - 4)},
        {"no end field", good.substr(0, good.size() - 2)},
        {"text over 3000 bytes", longText.Bytes()},
        {"nothing", ""},
    };
    for (const auto& [name, payload] : cases) {
        DRVL1QuoteCache cache;
        EXPECT_EQ(Decode(payload, cache), nullptr) << name;
    }
}

// Book text holds participant, price and size triples for two sides. It is zlib-compressed into
// field 2 and read as book N.
TEST(BookDecoder, ExchangeBookSidesAndParticipants) {
    const std::string text =
        BookText({{"MLCO", "27.5", "300"}, {"GSCOX", "27.49", "x"}}, {{"NITE", "27.52", "100"}});
    FieldPayload p;
    p.Text(0, "MSFT").Int(1, 9).Block(2, ZlibCompress(text));
    const std::string sourceBytes = p.End();
    DRVSpanFieldSource source(sourceBytes);
    const auto message = DecodeBook(source, 'N');
    ASSERT_TRUE(message);
    EXPECT_EQ(message->symbol, "MSFT");
    ASSERT_EQ(message->first.size(), 2u);
    ASSERT_EQ(message->second.size(), 1u);
    EXPECT_EQ(std::string(message->first[1].participant, 4), "GSCO");  // four characters, no terminator
    EXPECT_EQ(message->first[1].size, 0);                              // not a number
    const double price = message->second[0].price;
    EXPECT_DOUBLE_EQ(price, 27.52);
    // BookText writes only three values per entry, so the third value stays 0.
    EXPECT_EQ(message->second[0].third, 0);

    // Book "I" carries no participant ids.
    FieldPayload island;
    // The false leaves participants out of the book text, matching book I.
    island.Text(0, "MSFT").Block(2, ZlibCompress(BookText({{"", "27.5", "300"}}, {}, false)));
    const std::string islandSourceBytes = island.End();
    DRVSpanFieldSource islandSource(islandSourceBytes);
    const auto islandMessage = DecodeBook(islandSource, 'I');
    ASSERT_TRUE(islandMessage);
    ASSERT_EQ(islandMessage->first.size(), 1u);
    EXPECT_EQ(islandMessage->first[0].participant[0], '\0');
    EXPECT_EQ(islandMessage->first[0].size, 300);
}

TEST(BookDecoder, HostileCountsAndCutMessages) {
    // A count far above the tokens present reads what is there.
    std::vector<TAPIBookEntry> first, second;
    // A count of two billion with only one entry's tokens after it yields that one entry, and the
    // second side stays empty.
    ParseBookText("2000000000;0;A;1;2;B;3;", true, first, second);
    EXPECT_EQ(first.size(), 1u);
    EXPECT_TRUE(second.empty());
    // A negative count only has to be read without failing.
    ParseBookText("-5;0;1;1;", true, first, second);
    // The book data cut short: delivered with what was read before it.
    FieldPayload p;
    p.Text(0, "MSFT").Raw(std::string("\x02\x00\x40zz", 5));
    DRVSpanFieldSource cut(p.Bytes());
    const auto message = DecodeBook(cut, 'N');
    ASSERT_TRUE(message);
    EXPECT_TRUE(message->first.empty());
    // A field number that never came: nothing.
    const std::string noEndBytes = FieldPayload().Text(0, "MSFT").Bytes();
    DRVSpanFieldSource noEnd(noEndBytes);
    EXPECT_FALSE(DecodeBook(noEnd, 'N'));
    // Data that does not inflate gives empty sides.
    FieldPayload garbage;
    garbage.Text(0, "MSFT").Block(2, "not zlib");
    const std::string garbageSourceBytes = garbage.End();
    DRVSpanFieldSource garbageSource(garbageSourceBytes);
    const auto empty = DecodeBook(garbageSource, 'N');
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->first.empty() && empty->second.empty());
}

// The part after > in a TotalView symbol is split off as a marker, and >L2 sets levelTwo. Each
// participant under a price level becomes one entry with that level's price. So the bids hold
// three entries: two at 27.50 and one at 27.49.
TEST(TotalViewDecoder, SidesSummaryAndMarker) {
    const std::string bids = TotalViewSide(
        {{"27.50", {{"NSDQ", "100", "7"}, {"ARCAX", "200", "8"}}}, {"27.49", {{"EDGX", "300", "x"}}}});
    const std::string asks = TotalViewSide({{"27.52", {{"BATS", "0", "1"}}}});
    FieldPayload p;
    // Field 4 is written raw, with a length of 38, to carry the summary.
    p.Text(0, "MSFT>L2").Int(1, 0).Block(2, bids).Block(3, asks);
    p.Raw(
        BigEndianWriter().Byte(4).Short(38).Raw(TotalViewSummary(3, -4, 5, 65535, 1.5, 2.5, 3.5, 9)).Bytes());
    const std::string sourceBytes = p.End();
    DRVSpanFieldSource source(sourceBytes);
    const auto message = DecodeTotalView(source);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->symbol, "MSFT");
    EXPECT_TRUE(message->levelTwo);
    ASSERT_EQ(message->firstCount, 3);
    ASSERT_EQ(message->secondCount, 1);
    // ARCAX is cut to four characters with no terminator, as in the book test.
    EXPECT_EQ(std::string(message->first[1].participant, 4), "ARCA");
    const double levelPrice = message->first[2].price;
    EXPECT_DOUBLE_EQ(levelPrice, 27.49);
    EXPECT_EQ(message->first[0].third, 7);
    // A third value of x is not a number and reads as 0.
    EXPECT_EQ(message->first[2].third, 0);
    ASSERT_TRUE(message->summary);
    // The summary values -4 and 65535 come back unchanged.
    EXPECT_EQ(message->summary->value2, -4);
    EXPECT_EQ(message->summary->value4, 65535);
    const double v7 = message->summary->value7;
    EXPECT_DOUBLE_EQ(v7, 3.5);
    EXPECT_EQ(message->summary->value8, 9);
    // A zero size is logged with its participant, but the entry is still kept, so secondCount is
    // 1.
    EXPECT_EQ(message->log, std::vector<std::string>{"Bad SIZE=0 BATS"});
}

// >TV is split off as a marker too, but only >L2 sets levelTwo.
TEST(TotalViewDecoder, MissingSidesShortSummaryAndOtherMarkers) {
    FieldPayload p;
    p.Text(0, "MSFT>TV").Block(2, TotalViewSide({{"1", {{"A", "1", "1"}}}}));
    p.Raw(BigEndianWriter().Byte(4).Short(8).Bytes());
    const std::string sourceBytes = p.End();
    DRVSpanFieldSource source(sourceBytes);
    const auto message = DecodeTotalView(source);
    ASSERT_TRUE(message);
    EXPECT_FALSE(message->levelTwo);
    EXPECT_EQ(message->symbol, "MSFT");
    EXPECT_EQ(message->firstCount, 1);
    // A side that never came counts -1, not 0, so a missing side differs from an empty one.
    EXPECT_EQ(message->secondCount, -1);
    // A summary field of 8 bytes, against the 38 used above, gives no summary.
    EXPECT_FALSE(message->summary);
    // A summary whose first value is 0 is no summary.
    FieldPayload zero;
    zero.Text(0, "X>L2").Raw(
        BigEndianWriter().Byte(4).Short(38).Raw(TotalViewSummary(0, 1, 1, 1, 1, 1, 1, 1)).Bytes());
    const std::string zeroSourceBytes = zero.End();
    DRVSpanFieldSource zeroSource(zeroSourceBytes);
    const auto zeroMessage = DecodeTotalView(zeroSource);
    ASSERT_TRUE(zeroMessage);
    EXPECT_FALSE(zeroMessage->summary);
    // A marker alone names no symbol.
    const std::string bareBytes = FieldPayload().Text(0, ">L2").End();
    DRVSpanFieldSource bare(bareBytes);
    EXPECT_FALSE(DecodeTotalView(bare));
    // Hostile level and entry counts stop where the tokens end.
    std::vector<std::string> log;
    // Announced counts of 99999999999 and 99999999 still yield only the one entry the tokens hold.
    EXPECT_EQ(ParseTotalViewSide("0;99999999999;1;0;99999999;A;1;1;", false, log).size(), 1u);
}

// Entries lie in one flat array with DRV_ACTIVES_BLOCK_ENTRIES to a block, so entry i of block b
// sits at b * DRV_ACTIVES_BLOCK_ENTRIES + i.
const TAPIActivesEntry& EntryOf(const TAPIActives& record, int block, int i) {
    return record.entries[block * DRV_ACTIVES_BLOCK_ENTRIES + i];
}

// A block is empty when every entry in it matches a value-initialised entry byte for byte.
bool BlockEmpty(const TAPIActives& record, int block) {
    const TAPIActivesEntry zero{};
    for (int i = 0; i < DRV_ACTIVES_BLOCK_ENTRIES; ++i) {
        if (std::memcmp(&EntryOf(record, block, i), &zero, sizeof zero) != 0) {
            return false;
        }
    }
    return true;
}

TEST(ActivesDecoder, GroupsFillTheirBlocks) {
    const auto groupNamed = [](std::string symbol) { return ActivesGroup({{symbol, "12", "1.5"}}); };
    struct Case {
        int groups;
        std::vector<int> filled;  // blocks with an entry
    };
    // In each case the last two groups take blocks 4 and 5, and the groups before them fill blocks
    // from 0 upward, up to block 3. So two groups fill blocks 4 and 5, five fill 0 to 2 and then 4
    // and 5, and eight fill all six.
    const std::vector<Case> cases = {{2, {4, 5}}, {5, {0, 1, 2, 4, 5}}, {8, {0, 1, 2, 3, 4, 5}}};
    for (const Case& c : cases) {
        std::vector<std::string> groups;
        for (int k = 1; k <= c.groups; ++k) {
            groups.push_back(groupNamed("S" + std::to_string(k)));
        }
        const ActivesMessage message =
            DecodeActives(ActivesBody("NASDAQ-60", ActivesData(7, "09:30", "16:00", groups)));
        ASSERT_TRUE(message.deliver) << c.groups;
        EXPECT_EQ(FieldText(message.record.listName), "NASDAQ-60");
        EXPECT_EQ(message.record.headerValue, 7);
        for (int block = 0; block < DRV_ACTIVES_BLOCKS; ++block) {
            const bool filled = std::find(c.filled.begin(), c.filled.end(), block) != c.filled.end();
            EXPECT_EQ(!BlockEmpty(message.record, block), filled) << c.groups << " groups, block " << block;
        }
    }
    // Eight groups: groups 1 to 4 go to blocks 0 to 3, group 7 to block 4, group 8 to block 5.
    std::vector<std::string> eight;
    for (int k = 1; k <= 8; ++k) {
        eight.push_back(groupNamed("S" + std::to_string(k)));
    }
    const ActivesMessage message = DecodeActives(ActivesBody("L", ActivesData(1, "a", "b", eight)));
    EXPECT_EQ(std::string(EntryOf(message.record, 3, 0).symbol), "S4");
    EXPECT_EQ(std::string(EntryOf(message.record, 4, 0).symbol), "S7");
    EXPECT_EQ(std::string(EntryOf(message.record, 5, 0).symbol), "S8");
    const int64_t intValue = EntryOf(message.record, 5, 0).intValue;
    EXPECT_EQ(intValue, 12);
    const double real = EntryOf(message.record, 5, 0).realValue;
    EXPECT_DOUBLE_EQ(real, 1.5);
}

// Texts are cut to their record fields: the list name to 16 characters, the header text and each
// symbol to 12. Groups of twelve entries still reach entry 9 of block 5.
TEST(ActivesDecoder, LongTextsAndGroupsAreCutToTheRecord) {
    std::vector<testing_support::ActivesEntryText> twelve;
    for (int i = 0; i < 12; ++i) {
        twelve.push_back({"SYMBOL-WITH-LONG-NAME" + std::to_string(i), "1", "2"});
    }
    const ActivesMessage message = DecodeActives(ActivesBody(
        "A-LIST-NAME-OF-20-CH",
        ActivesData(1, "HEADER-TEXT-TOO-LONG", "x", {ActivesGroup(twelve), ActivesGroup(twelve)})));
    ASSERT_TRUE(message.deliver);
    EXPECT_EQ(std::string(message.record.listName, 16), "A-LIST-NAME-OF-2");
    EXPECT_EQ(std::string(message.record.headerText2, 12), "HEADER-TEXT-");
    EXPECT_EQ(std::string(EntryOf(message.record, 5, 9).symbol, 12), "SYMBOL-WITH-");
    // The message keeps the full list name beside the cut copy in the record.
    EXPECT_EQ(message.listName, "A-LIST-NAME-OF-20-CH");
}

// Every body here is refused. Where a log start is given, the last log line must begin with it,
// since rfind at position 0 tests a prefix.
TEST(ActivesDecoder, BadMessagesAreNotDelivered) {
    const std::string good = ActivesGroup({{"MSFT", "1", "2"}});
    // The data field comes before the name field.
    BigEndianWriter dataFirst;
    dataFirst.Byte(1).Text(ActivesData(1, "a", "b", {good, good})).Byte(255);
    BigEndianWriter badField;
    badField.Byte(0).Text("L").Byte(7).Byte(255);
    BigEndianWriter cut;
    // The length announces 500 bytes, but only seven follow.
    cut.Byte(0).Text("L").Byte(1).Short(500).Raw("1;a;b;2");
    struct Case {
        const char* name;
        std::string body;
        std::string logStart;
    };
    // With one group the message is refused and no log line is checked; two groups is the fewest
    // delivered in these tests.
    const std::vector<Case> cases = {
        {"one group", ActivesBody("L", ActivesData(1, "a", "b", {good})), ""},
        {"data before the name", dataFirst.Bytes(), "ACT ERROR Sym"},
        {"bad field", badField.Bytes(), "ACT ERROR bad field"},
        {"short group", ActivesBody("L", ActivesData(1, "a", "b", {good, "2:0:MSFT:1:2:0"})),
         "ACT ERROR W.Count=6 "},
        {"header not a number", ActivesBody("L", "x;a;b;2;" + good + ";" + good),
         "EXCEPTION in TDRVAPI.ProcessActives"},
        {"entry value not a number", ActivesBody("L", ActivesData(1, "a", "b", {good, "1:0:MSFT:x:2:0"})),
         "ACT ERROR "},
        {"more groups announced than sent", ActivesBody("L", "1;a;b;99999999999;" + good), "EXCEPTION"},
        {"cut body", cut.Bytes(), "ACT ERROR"},
    };
    for (const Case& c : cases) {
        const ActivesMessage message = DecodeActives(c.body);
        EXPECT_FALSE(message.deliver) << c.name;
        if (!c.logStart.empty()) {
            ASSERT_FALSE(message.log.empty()) << c.name;
            EXPECT_EQ(message.log.back().rfind(c.logStart, 0), 0u) << c.name << ": " << message.log.back();
        }
    }
}

}  // namespace
