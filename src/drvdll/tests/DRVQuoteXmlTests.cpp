// Quote and option chain replies read into their records.

#include <gtest/gtest.h>

#include <string>

#include "DRVQuoteXml.h"
#include "DRVRecordFields.h"
#include "TXMLThing.h"

namespace {

using namespace drv;

// Parses the reply text into a TXMLThing tree and returns what ReadSnapshotQuotes reads from it,
// so each test only has to write the reply.
std::vector<DRVL1Quote> Quotes(const std::string& reply) {
    TXMLThing root;
    root.ParseText(reply);
    return ReadSnapshotQuotes(root);
}

// One quote carrying every tag the reader maps: prices with six digits before the point, an
// escaped ampersand in the description, an upper-case X between bid and ask size, a zone after the
// trade time, and one tag the record has no place for.
const std::string kQuote =
    "<quote><error></error><symbol>BRK</symbol><description>Holding &amp; Co</description>"
    "<bid>612345.67</bid><ask>612345.89</ask><last>612345.78</last><open>610000.5</open><high>613000</high>"
    "<low>609999.99</low><close>611111.11</close><change>1234.67</change><year-high>700000</year-high>"
    "<year-low>500000.01</year-low><volume>12345678901</volume><bid-ask-size>100X200</bid-ask-size>"
    "<last-trade-size>7</last-trade-size><last-trade-date>2009-05-01 15:59:59 EDT</last-trade-date>"
    "<implied-volatility>0.25</implied-volatility><open-interest>1500</open-interest><nav>0</nav>"
    "<time-value>1.5</time-value><delta>0.5</delta><gamma>0.1</gamma><theta>-0.2</theta><vega>0.3</vega>"
    "<rho>0.04</rho><unknown>9</unknown></quote>";

TEST(SnapshotQuoteReply, FillsEveryFieldAndKeepsTheCents) {
    // The quote sits inside a drvk root with an OK result and a quote-list, the shape
    // ReadSnapshotQuotes reads.
    const auto records = Quotes("<?xml version=\"1.0\"?><drvk><result>OK</result><quote-list>" + kQuote +
                                "</quote-list></drvk>");
    ASSERT_EQ(records.size(), 1u);
    const DRVL1Quote& q = records[0];
    EXPECT_EQ(FieldText(q.symbol), "BRK");
    EXPECT_EQ(FieldText(q.name), "Holding &amp; Co");  // only &lt; and &gt; are entities here
    // Fields are copied into locals by value before the checks, as the stream decoder tests do for
    // the packed record. Near 612345 a float steps by 0.0625, so any price that went through
    // single precision would lose its cents and fail EXPECT_DOUBLE_EQ.
    const double bid = q.bid, ask = q.ask, last = q.last, low = q.low, prevClose = q.prevClose,
                 change = q.change;
    EXPECT_DOUBLE_EQ(bid, 612345.67);  // no trip through single precision
    EXPECT_DOUBLE_EQ(ask, 612345.89);
    EXPECT_DOUBLE_EQ(last, 612345.78);
    EXPECT_DOUBLE_EQ(low, 609999.99);
    EXPECT_DOUBLE_EQ(prevClose, 611111.11);
    EXPECT_DOUBLE_EQ(change, 1234.67);
    const int64_t volume = q.volume;
    EXPECT_EQ(volume, 12345678901LL);
    EXPECT_EQ(q.bidSize, 100);
    EXPECT_EQ(q.askSize, 200);
    EXPECT_EQ(q.lastSize, 7);
    EXPECT_EQ(q.tradeDate, 14365);  // 2009-05-01
    // Seconds after midnight as written: 15*3600 + 59*60 + 59 = 57599, so the EDT suffix does not
    // shift the time.
    EXPECT_EQ(q.tradeTime, 57599);
    EXPECT_EQ(q.openInterest, 1500);
    const double rho = q.rho, theta = q.theta;
    EXPECT_DOUBLE_EQ(rho, 0.04);
    EXPECT_DOUBLE_EQ(theta, -0.2);
    // A snapshot read sets no change bits.
    EXPECT_EQ(q.changedMask, 0u);
}

TEST(SnapshotQuoteReply, QuotesInReplyOrderAndTheirEdges) {
    const auto records = Quotes(
        "<drvk><result>OK</result><quote-list>"
        "<quote><error></error><symbol>A</symbol><bid-ask-size>100x200</bid-ask-size>"
        "<last-trade-date>2009-05-01 15:59:59</last-trade-date><bid>x</bid></quote>"
        "<quote><error>Invalid symbol</error><symbol>ZZZZ</symbol><bid>5</bid></quote>"
        "<quote><error></error><symbol>C</symbol><last-trade-date>2009-02-30 10:00:00 EST</last-trade-date>"
        "</quote></quote-list></drvk>");
    // Every quote element gives a record, the error quote included, in the order of the reply.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(FieldText(records[0].symbol), "A");
    EXPECT_EQ(records[0].bidSize, 0);  // a lower-case x sets neither size
    EXPECT_EQ(records[0].askSize, 0);
    EXPECT_EQ(records[0].tradeDate, 14365);
    EXPECT_EQ(records[0].tradeTime, 0);  // nothing after the seconds
    const double bid0 = records[0].bid, bid1 = records[1].bid;
    // A bid that is not a number reads as 0 rather than refusing the reply, unlike the volume in
    // the next test.
    EXPECT_DOUBLE_EQ(bid0, 0);
    EXPECT_EQ(FieldText(records[1].symbol), "ZZZZ");  // an error quote holds its symbol only
    EXPECT_DOUBLE_EQ(bid1, 0);
    EXPECT_EQ(records[2].tradeDate, 0);  // no such day
    // The time is still read though the day is refused: 10*3600 = 36000.
    EXPECT_EQ(records[2].tradeTime, 36000);
}

// A volume that is not a number throws std::runtime_error out of the whole read; a FAIL reply
// instead yields its error text through ReplyError and no records, without throwing.
TEST(SnapshotQuoteReply, AVolumeThatIsNoNumberRefusesTheReply) {
    EXPECT_THROW(Quotes("<drvk><result>OK</result><quote-list><quote><error></error><symbol>A</symbol>"
                        "<volume>12x</volume></quote></quote-list></drvk>"),
                 std::runtime_error);
    TXMLThing failed;
    failed.ParseText("<drvk><result>FAIL</result><error>Session expired</error></drvk>");
    EXPECT_EQ(ReplyError(failed), "Session expired");
    EXPECT_TRUE(ReadSnapshotQuotes(failed).empty());
}

TEST(OptionChainReply, CallsBeforePutsAndMissingFields) {
    TXMLThing root;
    root.ParseText(
        "<drvk><result>OK</result><option-chain-results><symbol>MSFT</symbol>"
        "<option-date><date>2026-12-18</date><expiration-type>Regular</expiration-type>"
        "<days-to-expiration>4</days-to-expiration>"
        "<option-strike><strike-price>410</strike-price><standard-option>true</standard-option>"
        "<call>MSFLA</call><put>MSFXA</put></option-strike>"
        "<option-strike><strike-price>415.5</strike-price><standard-option>TRUE</standard-option>"
        "<call></call><put>MSFXB-TOO-LONG</put></option-strike></option-date>"
        "<option-date><date>next</date><option-strike><call>C1</call></option-strike></option-date>"
        "</option-chain-results></drvk>");
    const std::vector<TAPIChainEntry> entries = ReadOptionChain(root);
    // Two entries come from the first strike and one from the second, whose call is empty, so only
    // its put counts. The lone call under the second date makes four.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(FieldText(entries[0].symbol), "MSFLA");
    EXPECT_EQ(FieldText(entries[0].kind), "C");
    EXPECT_EQ(FieldText(entries[0].expiration), "2026-12-18");
    EXPECT_EQ(entries[0].daysToExpiration, 4);
    // Only the first letter of the expiration type is kept.
    EXPECT_EQ(FieldText(entries[0].expirationType), "R");
    // The text "true" gives the two-letter code ST, and any other spelling gives NS.
    EXPECT_EQ(FieldText(entries[0].standard), "ST");
    EXPECT_EQ(FieldText(entries[1].kind), "P");
    EXPECT_EQ(FieldText(entries[2].symbol), "MSFXB-T");  // seven characters
    EXPECT_EQ(FieldText(entries[2].standard), "NS");     // only "true" is standard
    const double strike = entries[2].strike;
    EXPECT_DOUBLE_EQ(strike, 415.5);
    // The second date carries no days-to-expiration and no type, which read as 0 and an empty
    // text.
    EXPECT_EQ(entries[3].daysToExpiration, 0);
    EXPECT_EQ(FieldText(entries[3].expirationType), "");
}

// ReadDailyQuote reads the first quote into a DailyQuote: the last price becomes close, and the
// trade date becomes a count of days.
TEST(DailyQuoteReply, ReadsTheQuoteOfTheFirstReply) {
    TXMLThing root;
    root.ParseText(
        "<drvk><result>OK</result><quote-list><quote><error></error><symbol>BRK</symbol>"
        "<last>612345.78</last><open>610000.5</open><high>613000</high><low>609999.99</low>"
        "<volume>1234</volume><last-trade-date>2026-12-11 16:00:00 EST</last-trade-date>"
        "</quote></quote-list></drvk>");
    const DailyQuote quote = ReadDailyQuote(root);
    EXPECT_DOUBLE_EQ(quote.close, 612345.78);
    EXPECT_DOUBLE_EQ(quote.open, 610000.5);
    EXPECT_EQ(quote.volume, 1234);
    EXPECT_EQ(quote.date, 20798);  // 2026-12-11
    TXMLThing error;
    error.ParseText(
        "<drvk><result>OK</result><quote-list><quote><error>Bad</error><last>1</last></quote>"
        "</quote-list></drvk>");
    // A quote with an error text yields open -1 rather than its prices.
    EXPECT_EQ(ReadDailyQuote(error).open, -1);
}

}  // namespace
