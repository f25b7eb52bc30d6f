/*
 * Exercises the symbol side of the tables API: which pairs are known, the walk over the default
 * pairs, quotes and money conversions read from cached offers, pip offsets, price texts,
 * order-entry rules, session hours, broker-time conversion and watch cells. Most tests seed the
 * offer cache directly with AddOffer and query Tables() with no runtime. The last test connects a
 * simulated runtime, so loading and removing symbols goes through the runtime's calls. TEST_F
 * builds a new fixture for each test, so cached offers and flags such as m_IsReal never carry from
 * one test into the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "trading/backends/plyx/tests/PlyxTablesFixture.h"

namespace {

using plyx_test::PlyxTablesFixture;

using SymbolsTest = PlyxTablesFixture;

// CheckSymbol gives 3 only when the exact-case text is one of the account's default pairs and an
// offer for it is cached. Each of these gives 0: a missing offer, a pair outside the list, a
// lower-case spelling, or a pair that only the longer real list holds.
TEST_F(SymbolsTest, ASymbolIsKnownWhenItIsADefaultPairWithAnOffer) {
    AddOffer("EUR/USD", 1.3, 1.3002);
    AddOffer("EUR/TRY", 3.1, 3.2);
    AddOffer("XAU/USD", 1900.0, 1901.0);
    EXPECT_EQ(Tables().CheckSymbol("EUR/USD"), 3);
    EXPECT_EQ(Tables().CheckSymbol("USD/JPY"), 0);  // no offer
    EXPECT_EQ(Tables().CheckSymbol("XAU/USD"), 0);  // no default pair
    EXPECT_EQ(Tables().CheckSymbol("eur/usd"), 0);
    // A demo account has the 25 pairs only.
    EXPECT_EQ(Tables().CheckSymbol("EUR/TRY"), 0);
}

// The real list is the 25 demo pairs followed by five more, so its keys run from "0" to "29" with
// EUR/TRY last. Asking for the demo list first must not fix the list once m_IsReal is switched on.
TEST_F(SymbolsTest, ARealAccountHasItsFivePairsMoreAlsoAfterADemoOneUsedTheList) {
    AddOffer("EUR/TRY", 3.1, 3.2);
    ASSERT_EQ(Tables().GetAvailableSymbols().size(), 25u);
    ASSERT_EQ(Tables().CheckSymbol("EUR/TRY"), 0);

    Tables().m_IsReal = true;
    const std::map<std::string, std::string> symbols = Tables().GetAvailableSymbols();
    ASSERT_EQ(symbols.size(), 30u);
    EXPECT_EQ(symbols.at("0"), "AUD/CAD");
    EXPECT_EQ(symbols.at("13"), "EUR/USD");
    EXPECT_EQ(symbols.at("29"), "EUR/TRY");
    EXPECT_EQ(Tables().CheckSymbol("EUR/TRY"), 3);
}

// FirstGroupSymbol starts a walk and NextGroupSymbol steps it, with the group text empty
// throughout. The position lives inside Tables, so calls past the end keep giving empty text until
// FirstGroupSymbol restarts the walk.
TEST_F(SymbolsTest, ThePairWalkYieldsEveryDefaultPairOnceThenEmptyTexts) {
    std::vector<std::string> walked{Tables().FirstGroupSymbol("")};
    for (std::string pair = Tables().NextGroupSymbol(""); !pair.empty(); pair = Tables().NextGroupSymbol("")) {
        walked.push_back(pair);
    }
    ASSERT_EQ(walked.size(), 25u);
    EXPECT_EQ(walked.front(), "AUD/CAD");
    EXPECT_EQ(walked.back(), "USD/TRY");
    // A call after the end gives empty text again rather than wrapping round to the first pair.
    EXPECT_EQ(Tables().NextGroupSymbol(""), "");
    // A new walk starts over.
    EXPECT_EQ(Tables().FirstGroupSymbol(""), "AUD/CAD");
    EXPECT_EQ(Tables().NextGroupSymbol(""), "AUD/CHF");
}

// Group values need a cached offer, but GetSymbolNameAndExchange echoes the symbol even without
// one. The mid is the average of bid and ask: (1.3 + 1.3004) / 2 = 1.3002.
TEST_F(SymbolsTest, NamesAndQuotesComeFromTheOfferAndAMissingOneAddsNoEntry) {
    AddOffer("EUR/USD", 1.3, 1.3004);
    EXPECT_EQ(Tables().GetGroupSymbolValue("", "EUR/USD"), "EUR/USD");
    EXPECT_EQ(Tables().GetGroupSymbolValue("", "USD/JPY"), "");
    EXPECT_EQ(Tables().GetSymbolNameAndExchange("USD/JPY"), "USD/JPY");

    // Starting each output at -1 shows that GetQuote writes all three, also the zeros it gives for
    // the symbol with no offer below.
    double bid = -1.0;
    double ask = -1.0;
    double mid = -1.0;
    Tables().GetQuote("EUR/USD", bid, ask, mid);
    EXPECT_DOUBLE_EQ(bid, 1.3);
    EXPECT_DOUBLE_EQ(ask, 1.3004);
    EXPECT_DOUBLE_EQ(mid, 1.3002);
    Tables().GetQuote("USD/JPY", bid, ask, mid);
    EXPECT_EQ(bid, 0.0);
    EXPECT_EQ(ask, 0.0);
    EXPECT_EQ(mid, 0.0);
    // Watch items index the cached offers; with one offer only index 0 is in range, and 1 or -1
    // give empty text.
    EXPECT_EQ(Tables().GetWatchItemSymbol(0), "EUR/USD");
    EXPECT_EQ(Tables().GetWatchItemSymbol(1), "");
    EXPECT_EQ(Tables().GetWatchItemSymbol(-1), "");
}

// With MMR 50 and PipCost 10, the tick size, return base and point value all read the MMR. The
// conversions use the pip cost: with a pip of 0.0001, a move of 0.0010 is 10 pips, worth 10 × 10 =
// 100, and 100 in money is 100 / 10 = 10 points.
TEST_F(SymbolsTest, MarginPipCostAndMoneyConversionsUseTheOffer) {
    auto& offer = AddOffer("EUR/USD", 1.3, 1.3002);
    offer.PipCost = 10.0;
    offer.MMR = 50.0;
    EXPECT_DOUBLE_EQ(Tables().GetTickSize("EUR/USD"), 50.0);
    EXPECT_DOUBLE_EQ(Tables().GetReturnBase("EUR/USD"), 50.0);
    EXPECT_DOUBLE_EQ(Tables().GetPointValue("EUR/USD"), 50.0);
    EXPECT_DOUBLE_EQ(Tables().GetPipCost("EUR/USD"), 10.0);
    EXPECT_NEAR(Tables().PriceToMoney("EUR/USD", 0.0010), 100.0, 1e-9);
    EXPECT_DOUBLE_EQ(Tables().MoneyToPoints("EUR/USD", 100.0), 10.0);

    // Without an offer each reader gives 0, except MoneyToPoints, which returns its input
    // unchanged (100 in, 100 out).
    EXPECT_EQ(Tables().GetTickSize("USD/JPY"), 0.0);
    EXPECT_EQ(Tables().GetPipCost("USD/JPY"), 0.0);
    EXPECT_EQ(Tables().PriceToMoney("USD/JPY", 0.5), 0.0);
    EXPECT_EQ(Tables().MoneyToPoints("USD/JPY", 100.0), 100.0);
}

// No offer is seeded, so the pip size comes from the symbol alone: 0.0001 for EUR/USD and 0.01 for
// USD/JPY. Twenty pips therefore move 1.3 to 1.3020 or 1.2980, and 100.0 to 100.20 or 99.80. With
// the flag true the limit lies above the price and the stop below; with it false the two sides
// swap.
TEST_F(SymbolsTest, PricesMoveByWholePipsToEitherSide) {
    EXPECT_NEAR(Tables().OffsetLimitPrice("EUR/USD", 1.3, 20, true), 1.3020, 1e-12);
    EXPECT_NEAR(Tables().OffsetStopPrice("EUR/USD", 1.3, 20, true), 1.2980, 1e-12);
    EXPECT_NEAR(Tables().OffsetLimitPrice("EUR/USD", 1.3, 20, false), 1.2980, 1e-12);
    EXPECT_NEAR(Tables().OffsetStopPrice("EUR/USD", 1.3, 20, false), 1.3020, 1e-12);
    EXPECT_NEAR(Tables().OffsetLimitPrice("USD/JPY", 100.0, 20, true), 100.20, 1e-9);
    EXPECT_NEAR(Tables().OffsetStopPrice("USD/JPY", 100.0, 20, true), 99.80, 1e-9);
}

// FormatPrice rounds to the decimals it is given (1.23456 to 4 decimals gives 1.2346), and 0
// decimals prints no point. ParsePrice skips leading spaces, reads the sign and the exponent, and
// stops at trailing text, so "  -1.5e2 pips" gives -150. GetPriceDecimals matches case: USD/JPY
// has 3, while the lower-case spelling falls to 5.
TEST_F(SymbolsTest, PriceTextsAreFixedPointAndReadBackWithTheirSign) {
    EXPECT_EQ(Tables().FormatPrice("EUR/USD", 1.23456, 4), "1.2346");
    EXPECT_EQ(Tables().FormatPrice("", 110.5, 3), "110.500");
    EXPECT_EQ(Tables().FormatPrice("", 2.0, 0), "2");
    EXPECT_DOUBLE_EQ(Tables().ParsePrice("1.2346", ""), 1.2346);
    EXPECT_DOUBLE_EQ(Tables().ParsePrice("  -1.5e2 pips", ""), -150.0);
    EXPECT_EQ(Tables().GetPriceDecimals("USD/JPY"), 3);
    EXPECT_EQ(Tables().GetPriceDecimals("usd/jpy"), 5);
}

// Only market, limit and stop orders are allowed. Of the account-table kinds 0 to 8, only 5 and 6
// have a footer and only 6 and 7 a super-header. The case table below shows which second values
// each kind allows: kind 3 allows 1 and 2 but not 0, and kind 4 allows 0 and 1 but not 2.
TEST_F(SymbolsTest, OrderEntryRules) {
    using TRAPI::OrderKind;
    EXPECT_TRUE(Tables().IsOrderKindAllowed(OrderKind::Market));
    EXPECT_TRUE(Tables().IsOrderKindAllowed(OrderKind::Limit));
    EXPECT_TRUE(Tables().IsOrderKindAllowed(OrderKind::Stop));
    EXPECT_FALSE(Tables().IsOrderKindAllowed(OrderKind::MarketOnOpen));
    EXPECT_FALSE(Tables().IsOrderKindAllowed(OrderKind::MarketIfTouched));

    for (int kind = 0; kind <= 8; ++kind) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(Tables().HasAcctTableFooter(kind), kind == 5 || kind == 6);
        EXPECT_EQ(Tables().HasAcctTableSuperHeader(kind), kind == 6 || kind == 7);
    }
    const struct {
        int kind;
        int duration;
        bool allowed;
    } durations[] = {{3, 1, true},  {3, 2, true},  {3, 0, false}, {5, 2, true},  {5, 0, false},
                     {4, 0, true},  {4, 1, true},  {4, 2, false}, {6, 0, true},  {6, 2, false},
                     {0, 1, false}, {7, 1, false}};
    for (const auto& c : durations) {
        EXPECT_EQ(Tables().IsAcctTableColumnSortable(c.kind, c.duration), c.allowed) << c.kind << "," << c.duration;
    }
}

// Either pair of hours is accepted, so the test holds in both seasons; in each pair the day ends
// one minute before the next one starts.
TEST_F(SymbolsTest, SessionHoursAreTheTradingDayOfThisSeason) {
    int start = 0;
    int end = 0;
    Tables().GetSessionHours("EUR/USD", start, end);
    EXPECT_TRUE((start == 2200 && end == 2159) || (start == 2100 && end == 2059)) << start << " " << end;
}

// With m_BaseTimeZone set, ConvertBrokerTime moves a broker time to UTC, so 10:00 becomes 15:00,
// five hours later. Once m_ServerTimeUtc is set, a false second argument leaves the time as it is,
// while true still shifts it from the zone.
TEST_F(SymbolsTest, BrokerTimesComeFromTheBrokersZoneUntilTheyAreTakenAsUtc) {
    Tables().m_BaseTimeZone = "Eastern Standard Time";
    plat::OleDate time(2026, 1, 10, 10, 0, 0);
    Tables().ConvertBrokerTime(time, false);
    EXPECT_EQ(time, plat::OleDate(2026, 1, 10, 15, 0, 0));

    Tables().m_ServerTimeUtc = true;
    time = plat::OleDate(2026, 1, 10, 10, 0, 0);
    Tables().ConvertBrokerTime(time, false);
    EXPECT_EQ(time, plat::OleDate(2026, 1, 10, 10, 0, 0));
    Tables().ConvertBrokerTime(time, true);
    EXPECT_EQ(time, plat::OleDate(2026, 1, 10, 15, 0, 0));
}

// Column 0 of a watch cell shows the symbol, and any other column equals the position cell in row
// 1 with the same column number. A symbol with no cached offer gives empty text.
TEST_F(SymbolsTest, WatchCellsAskThePositionCellOfTheOffersRow) {
    AddOffer("EUR/USD", 1.3, 1.3002);
    AddOffer("AUD/USD", 0.7, 0.7003);
    EXPECT_EQ(Tables().GetWatchItemCell("EUR/USD", 0), "EUR/USD");
    EXPECT_EQ(Tables().GetWatchItemCell("EUR/USD", 9), Tables().GetPositionCellText(1, 9));
    EXPECT_EQ(Tables().GetWatchItemCell("USD/JPY", 0), "");

    // SubscribeDepthAndHistory records the symbol it is given in m_WatchSymbol.
    Tables().SubscribeDepthAndHistory("AUD/USD");
    EXPECT_EQ(Tables().m_WatchSymbol, "AUD/USD");
}

// With no desk the watch count is 0. Loading and removing then leave the offer cache empty,
// whatever texts they are given.
TEST_F(SymbolsTest, LoggedOutTheWatchCountIsZeroAndLoadingSymbolsChangesNothing) {
    EXPECT_EQ(Tables().GetWatchItemCount(), 0);
    Tables().AddLoadableSymbol({"13", "x", "-1", "99"});
    Tables().RemoveLoadableSymbol({"EUR/USD"});
    EXPECT_TRUE(Tables().m_Offers.empty());
}

TEST_F(SymbolsTest, LoadingSymbolsAsksTheRuntimeToStreamThemOneByOne) {
    ConnectRuntime({}, "demo", "demo");
    // The demo log-in streams 8 offers, which is the base for the counts below.
    ASSERT_EQ(Tables().GetWatchItemCount(), 8);
    const std::map<std::string, std::string> pairs = Tables().GetAvailableSymbols();
    // Keys 24 and 23 are checked first, so the pairs the load below names are known.
    ASSERT_EQ(pairs.at("24"), "USD/TRY");
    ASSERT_EQ(pairs.at("23"), "USD/ZAR");
    // A refusal for one symbol does not stop the next; texts that are no
    // index of the list are skipped.
    Runtime().FailCall("SetOfferStatus", "Offer not available", 1);
    // "99" and "x" are skipped. The first SetOfferStatus call, for USD/TRY, is refused, so only
    // USD/ZAR is added and the count goes from 8 to 9.
    Tables().AddLoadableSymbol({"24", "99", "x", "23"});
    EXPECT_EQ(Tables().GetWatchItemCount(), 9);
    // The cache follows the runtime's events, not the call.
    EXPECT_TRUE(Tables().m_Offers.empty());

    // Removing two streamed pairs takes the count from 9 to 7, and the text that names no pair is
    // passed over.
    Tables().RemoveLoadableSymbol({"USD/ZAR", "EUR/USD", "NOT/APAIR"});
    EXPECT_EQ(Tables().GetWatchItemCount(), 7);
    // When the runtime refuses the row-count call, the watch count reads as 0.
    Runtime().FailCall("Offers.Rows.GetCount", "Table not ready", 1);
    EXPECT_EQ(Tables().GetWatchItemCount(), 0);
}

}  // namespace
