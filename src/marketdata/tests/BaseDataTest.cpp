/*
 * Exercises BaseData, the per-symbol market data set, by feeding it daily and minute bars, quotes,
 * ticks and COT records and checking bar counts, series states, drawn series and the messages it
 * posts. Fixture tests build the set with a fake trading interface that is also bound as the
 * series owner, and whose main window is a recording sink; posted messages only appear once the
 * fixture pumps its event loop. Free-standing tests cover the state texts and symbol
 * canonicalisation. The cache-file tests write through WriteCache to the path CacheFilePath gives,
 * read back with ReadCache, and check merging, damaged files and a failed write; a final test runs
 * writers and a reader on separate threads.
 */
#include "marketdata/BaseData.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "foundation/BrokerAndMarketCodes.h"
#include "foundation/MarketTraits.h"
#include "foundation/RegisteredMessages.h"
#include "marketdata/ServerCacheFile.h"
#include "marketdata/tests/DataSetTestSupport.h"
#include "platform/Archive.h"
#include "platform/AtomicFile.h"
#include "platform/EventLoop.h"
#include "testing/RecordingSink.h"
#include "testing/TestEnvironment.h"

namespace {

using TRAPI::BaseData;

// Sets all four trade prices to close, so the tests need only compare kTradeClose; the bar is
// dated by the OleDate's raw value.
PriceRecord Bar(const plat::OleDate& date, double close) {
    PriceRecord bar;
    bar.SetDate(date.Raw());
    bar.SetField(PriceField::kTradeOpen, close)
        .SetField(PriceField::kTradeHigh, close)
        .SetField(PriceField::kTradeLow, close)
        .SetField(PriceField::kTradeClose, close);
    return bar;
}

// A set with a fake owner whose main window is a recording sink on this
// thread's loop; pump the loop to receive what the set posted.
class DataSetFixture : public ::testing::Test {
protected:
    // Points the fake owner's window at the sink so whatever the set posts to its owner lands
    // there, and binds the fake as series owner, keeping the old owner for the destructor.
    DataSetFixture() {
        m_api->m_window = m_sink.Handle();
        m_previousOwner = marketdata::BindSeriesOwner(m_api);
    }
    // Restores the owner bound before this fixture, so the fake never outlives the test that
    // created it.
    ~DataSetFixture() override { marketdata::BindSeriesOwner(m_previousOwner); }

    // Pumps first, so messages still queued on the loop reach the sink. The sink keeps every
    // message it ever received, so counts add up across calls: a later call repeats earlier finds.
    std::vector<testing_support::RecordingSink::Received> Posted(UINT message) {
        m_loop.PumpPending();
        std::vector<testing_support::RecordingSink::Received> found;
        for (auto& received : m_sink.Messages()) {
            if (received.message == message) {
                found.push_back(received);
            }
        }
        return found;
    }
    static std::string SymbolOf(const testing_support::RecordingSink::Received& received) {
        const auto* text = received.payload->Get<foundation::MessageText>();
        return text ? text->text : "<none>";
    }

    // Declaration order matters: the loop must exist before the sink built on it, and m_api before
    // m_set, which takes its raw pointer. Destruction runs in reverse, so the set goes before the
    // fake owner.
    testing_support::TestEnvironment m_environment;
    plat::EventLoop m_loop;
    testing_support::RecordingSink m_sink{m_loop};
    std::shared_ptr<marketdata_test::FakeTradingInterface> m_api =
        std::make_shared<marketdata_test::FakeTradingInterface>();
    std::shared_ptr<marketdata::SeriesOwner> m_previousOwner;
    BaseData m_set{"ES", m_api.get()};
};

TEST_F(DataSetFixture, NewSetsTakeTheSymbolAndTheOwnersSession) {
    EXPECT_EQ(m_set.GetSymbol(), "ES");
    SymbolSpec symbolSpec;
    EXPECT_FALSE(m_set.GetSymbolSpec(symbolSpec));
    // The symbol is cut to its first 13 characters: "ABCDEFGHIJKLMNOP" (16) becomes
    // "ABCDEFGHIJKLM".
    const BaseData longName("ABCDEFGHIJKLMNOP", nullptr);
    EXPECT_EQ(longName.GetSymbol(), "ABCDEFGHIJKLM");

    symbolSpec.code = "ES";
    symbolSpec.description = "E-mini";
    symbolSpec.sessionStart = 930;
    m_set.SetSymbolSpec(symbolSpec);
    SymbolSpec read;
    ASSERT_TRUE(m_set.GetSymbolSpec(read));
    EXPECT_EQ(read, symbolSpec);
    // Defaults the other checks depend on: no exchange (-1) and a tick size of 0.01.
    EXPECT_EQ(SymbolSpec().exchangeCode, -1);
    EXPECT_EQ(SymbolSpec().tickSize, 0.01);
}

// Weekend dates map by market: market 2 puts Sunday on the preceding Friday bar (index 4), and
// markets 3 and 1 put it after the last bar (index 5, past the five weekday bars).
TEST_F(DataSetFixture, DrawnSeriesCountASundayByTheOwnersMarket) {
    struct Case {
        int market;
        int sundayIndex;  // of 2024-03-10, after the bars of Monday 03-04 to Friday 03-08
    };
    const Case cases[] = {
        {2, 4},  // stocks: the Friday before
        {3, 5},  // futures: the Monday after
        {1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.market);
        // Traits are set before the set is built, so each case gets a fresh set under its own
        // market.
        m_api->m_traits = foundation::MarketTraitsOf(c.market, foundation::kBrokerSimulator);
        BaseData set("IBM", m_api.get());
        TRAPI::DrawnData* daily = set.FindOrAddDrawnSeries(1440).first;
        for (int day = 4; day <= 8; ++day) {
            set.AddDailyBar(Bar(plat::OleDate(2024, 3, day), 1.0 + day));
        }
        // Completing the daily interval rebuilds the drawn daily series from the five bars.
        set.SetSeriesState(1440, BaseData::kStateComplete, plat::OleDate(2024, 3, 4));
        ASSERT_EQ(daily->GetBarCount(), 5);
        EXPECT_EQ(daily->GetBarIndex(plat::OleDate(2024, 3, 10)), c.sundayIndex);
        // A date after the last bar gives the bar count, 5, in every market.
        EXPECT_EQ(daily->GetBarIndex(plat::OleDate(2024, 3, 11)), 5) << "the Monday after";
    }
}

// A bar with an existing date replaces it: three adds on two dates leave 2 bars, and the last
// close is the later 3.0. Adding any bar marks the interval Receiving.
TEST_F(DataSetFixture, BarsReplaceTheirDateAndMarkTheSeriesReceiving) {
    PriceRecord last;
    EXPECT_FALSE(m_set.GetLastBar(1440, last));
    EXPECT_EQ(m_set.GetSeriesState(1440), BaseData::kStateNone);

    m_set.AddDailyBar(Bar(plat::OleDate(2024, 1, 3), 2.0));
    m_set.AddDailyBar(Bar(plat::OleDate(2024, 1, 2), 1.0));
    m_set.AddDailyBar(Bar(plat::OleDate(2024, 1, 3), 3.0));
    EXPECT_EQ(m_set.GetBarCount(1440), 2);
    ASSERT_TRUE(m_set.GetLastBar(1440, last));
    EXPECT_EQ(last.GetField(PriceField::kTradeClose), 3.0);
    EXPECT_EQ(m_set.GetSeriesState(1440), BaseData::kStateReceiving);
    EXPECT_FALSE(m_set.IsSeriesComplete(1440));

    // Clearing drops the series objects themselves, not just their bars, and resets states to
    // None.
    m_set.ClearSeries();
    EXPECT_EQ(m_set.GetBarCount(1440), 0);
    EXPECT_EQ(m_set.GetSeriesState(1440), BaseData::kStateNone);
    EXPECT_EQ(m_set.FindSeries(1440), nullptr);
    EXPECT_FALSE(m_set.GetLastBar(1440, last));
}

// With a drawn daily series, every 100th added bar posts progress: 250 daily bars post at 100 and
// 200, giving 2. Bars 300 to 500 come from minute bars, and no drawn series exists for that
// interval, so they post nothing.
TEST_F(DataSetFixture, EveryHundredthBarOfADrawnIntervalReportsProgress) {
    m_set.FindOrAddDrawnSeries(1440);
    for (int day = 0; day < 250; ++day) {
        m_set.AddDailyBar(Bar(plat::OleDate(2020, 1, 1) + plat::OleDateSpan(day), 1.0));
    }
    // The counter runs on, but the minute interval has no drawn series.
    for (int minute = 0; minute < 250; ++minute) {
        m_set.AddMinuteBar(Bar(plat::OleDate(2020, 1, 1) + plat::OleDateSpan(minute / 1440.0), 1.0));
    }
    const auto progress = Posted(RWM_QMDAPI_DRAWN_DATA_CHANGED);
    ASSERT_EQ(progress.size(), 2u);
    for (const auto& received : progress) {
        EXPECT_EQ(received.lParam, 1440);
        EXPECT_EQ(SymbolOf(received), "ES");
    }
}

// Drawn series of 1440, 7200 and 28800 minutes are rebuilt from the daily bars when the daily
// interval completes; the 60-minute one is not, since daily bars cannot build it.
TEST_F(DataSetFixture, CompletingRebuildsTheDrawnSeriesBuiltFromTheInterval) {
    for (const int minutes : {1440, 7200, 28800, 60}) {
        m_set.FindOrAddDrawnSeries(minutes);
    }
    for (int day = 0; day < 40; ++day) {
        m_set.AddDailyBar(Bar(plat::OleDate(2024, 1, 1) + plat::OleDateSpan(day), 100.0 + day));
    }
    // The 1970 date lies before every bar, so the rebuild covers all 40.
    m_set.SetSeriesState(1440, BaseData::kStateComplete, plat::OleDate(1970, 1, 1));

    EXPECT_TRUE(m_set.IsSeriesComplete(1440));
    EXPECT_EQ(m_set.FindDrawnSeries(1440)->GetBarCount(), 40);
    EXPECT_GT(m_set.FindDrawnSeries(7200)->GetBarCount(), 0);
    EXPECT_GT(m_set.FindDrawnSeries(28800)->GetBarCount(), 0);
    EXPECT_EQ(m_set.FindDrawnSeries(60)->GetBarCount(), 0);
    const auto rebuilt = Posted(RWM_REBUILT_CHART);
    // One rebuild message per rebuilt series, in ascending interval order, with the interval as
    // lParam.
    ASSERT_EQ(rebuilt.size(), 3u);
    EXPECT_EQ(rebuilt[0].lParam, 1440);
    EXPECT_EQ(rebuilt[1].lParam, 7200);
    EXPECT_EQ(rebuilt[2].lParam, 28800);
    EXPECT_EQ(SymbolOf(rebuilt[0]), "ES");

    // An interval without a series changes only its state.
    m_set.SetSeriesState(5, BaseData::kStateComplete, plat::OleDate());
    EXPECT_TRUE(m_set.IsSeriesComplete(5));
    // Cumulative count: still only the 3 rebuilds from above.
    EXPECT_TRUE(Posted(RWM_REBUILT_CHART).size() == 3u);
}

// Rebuilding and its message both need a bound series owner; the state still changes without one.
TEST_F(DataSetFixture, CompletingWithoutASeriesOwnerLeavesTheDrawnSeriesAndPostsNoRebuild) {
    TRAPI::DrawnData* daily = m_set.FindOrAddDrawnSeries(1440).first;
    for (int day = 0; day < 5; ++day) {
        m_set.AddDailyBar(Bar(plat::OleDate(2024, 1, 1) + plat::OleDateSpan(day), 100.0 + day));
    }
    m_set.SetSeriesState(1440, BaseData::kStateComplete, plat::OleDate(1970, 1, 1));
    ASSERT_EQ(daily->GetBarCount(), 5);
    ASSERT_EQ(Posted(RWM_REBUILT_CHART).size(), 1u);

    // Unbinding means the next completion updates only the state, and the sixth bar is not drawn.
    marketdata::BindSeriesOwner(nullptr);
    m_set.AddDailyBar(Bar(plat::OleDate(2024, 1, 6), 200.0));
    m_set.SetSeriesState(1440, BaseData::kStateComplete, plat::OleDate(2024, 1, 3));
    EXPECT_TRUE(m_set.IsSeriesComplete(1440));
    EXPECT_EQ(daily->GetBarCount(), 5) << "the drawn bars stay as they were";
    EXPECT_EQ(Posted(RWM_REBUILT_CHART).size(), 1u) << "nothing was rebuilt";

    // Rebinding and completing again rebuilds to 6 bars and posts a second rebuild.
    marketdata::BindSeriesOwner(m_api);
    m_set.SetSeriesState(1440, BaseData::kStateComplete, plat::OleDate(2024, 1, 3));
    EXPECT_EQ(daily->GetBarCount(), 6);
    EXPECT_EQ(Posted(RWM_REBUILT_CHART).size(), 2u);
}

// AssignFrom takes the owner, the symbol, bars of standard intervals and the last quote. It leaves
// series states, drawn series, COT records and ticks behind.
TEST_F(DataSetFixture, CopiesTakeSeriesSpecAndQuoteButNotStatesOrDrawnSeries) {
    m_set.AddDailyBar(Bar(plat::OleDate(2024, 1, 2), 1.0));
    m_set.AddBar(3, Bar(plat::OleDate(2024, 1, 2), 1.0));  // not a standard interval
    m_set.FindOrAddDrawnSeries(1440);
    MarketDataQuote quote;
    quote.last = 5.0;
    quote.quoteTime = plat::OleDate(2024, 1, 2, 10, 0, 0);
    m_set.AddQuote(quote);
    m_set.AddCotRecord(DataRecCOT{});
    m_set.PostQuoteChanged(QuoteTick());

    // A default-constructed set is the target, so everything it ends up with comes from
    // AssignFrom.
    BaseData copy;
    copy.AssignFrom(m_set);
    EXPECT_EQ(copy.GetOwner(), m_api.get());
    EXPECT_EQ(copy.GetSymbol(), "ES");
    EXPECT_EQ(copy.GetBarCount(1440), 1);
    EXPECT_EQ(copy.GetBarCount(3), 0);
    EXPECT_EQ(copy.GetSeriesState(1440), BaseData::kStateNone);
    EXPECT_TRUE(copy.GetDrawnIntervals().empty());
    EXPECT_TRUE(copy.GetCotRecords().empty());
    EXPECT_EQ(copy.GetTickCount(), 0);
    MarketDataQuote copied;
    ASSERT_TRUE(copy.GetLastQuote(copied));
    EXPECT_EQ(copied.last, 5.0);
}

// A second report for the same date still returns true, but the stored report keeps the first
// one's open interest of 1.
TEST_F(DataSetFixture, TheFirstReportOfADateIsKept) {
    DataRecCOT first;
    first.date = 20240102;
    first.futures.openInterest = 1;
    DataRecCOT second = first;
    second.futures.openInterest = 2;
    EXPECT_TRUE(m_set.AddCotRecord(first));
    EXPECT_TRUE(m_set.AddCotRecord(second));
    const auto reports = m_set.GetCotRecords();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports.begin()->second.futures.openInterest, 1);
}

// AddQuote always stores the quote and marks the daily interval complete; it only updates a bar
// when daily bars exist.
TEST_F(DataSetFixture, QuotesUpdateTheDayBarAndCompleteTheDailySeries) {
    MarketDataQuote quote;
    quote.tradeOpen = 10;
    quote.tradeHigh = 12;
    quote.tradeLow = 9;
    quote.bid = 11;
    quote.ask = 11.5;
    quote.volume = 500;
    quote.openInterest = 42.0f;
    quote.quoteTime = plat::OleDate(2024, 1, 3, 14, 32, 17);

    // Without daily bars: the quote is kept, no bar, the series complete.
    m_set.AddQuote(quote);
    MarketDataQuote last;
    ASSERT_TRUE(m_set.GetLastQuote(last));
    EXPECT_EQ(last.bid, 11);
    EXPECT_EQ(m_set.GetBarCount(1440), 0);
    EXPECT_TRUE(m_set.IsSeriesComplete(1440));

    // With history: the quote replaces today's bar, from bid and ask when it has no last.
    m_set.AddDailyBar(Bar(plat::OleDate(2024, 1, 2), 1.0));
    m_set.AddDailyBar(Bar(plat::OleDate(2024, 1, 3), 1.0));
    m_set.AddQuote(quote);
    quote.quoteTime = plat::OleDate(2024, 1, 3, 14, 35, 0);
    quote.ask = 12.5;
    m_set.AddQuote(quote);
    // Without a last price, the close is the bid/ask midpoint: (11 + 12.5) / 2 = 11.75. Volume and
    // open interest are copied straight from the quote.
    EXPECT_EQ(m_set.GetBarCount(1440), 2);
    PriceRecord bar;
    ASSERT_TRUE(m_set.GetLastBar(1440, bar));
    EXPECT_EQ(bar.GetDate(), plat::OleDate(2024, 1, 3).Raw());
    EXPECT_EQ(bar.GetField(PriceField::kTradeClose), 11.75);
    EXPECT_EQ(bar.GetField(PriceField::kBidClose), 11);
    EXPECT_EQ(bar.GetField(PriceField::kAskClose), 12.5);
    EXPECT_EQ(bar.GetField(PriceField::kAskHigh), 12);
    EXPECT_EQ(bar.GetVolume(), 500);
    EXPECT_EQ(bar.GetOpenInterest(), 42.0f);
    EXPECT_TRUE(m_set.IsSeriesComplete(1440));

    // A new day starts a new bar at the day's start; a trade price wins.
    quote.quoteTime = plat::OleDate(2024, 1, 4, 9, 31, 0);
    quote.last = 13;
    m_set.AddQuote(quote);
    ASSERT_TRUE(m_set.GetLastBar(1440, bar));
    EXPECT_EQ(m_set.GetBarCount(1440), 3);
    EXPECT_EQ(bar.GetDate(), plat::OleDate(2024, 1, 4).Raw());
    EXPECT_EQ(bar.GetField(PriceField::kTradeClose), 13);
    EXPECT_FALSE(bar.Has(PriceField::kBidClose));
}

TEST_F(DataSetFixture, TheTickQueueStaysBounded) {
    const plat::OleDate start(2024, 1, 3, 10, 0, 0);
    // Converts seconds to an OleDate offset as a fraction of a day (86400 seconds).
    const auto tickAt = [&](double seconds) {
        return QuoteTick(start + plat::OleDateSpan(seconds / 86400.0), 1.0, 1.1, -1.0, 0, 0, 0, 0.0);
    };
    // Ticks one second apart: the count is what bounds the queue.
    for (int i = 0; i < 301; ++i) {
        // 301 ticks, spaced half a second apart, span 0 to 150 seconds.
        m_set.PostQuoteChanged(tickAt(i * 0.5));
    }
    EXPECT_EQ(m_set.GetTickCount(), 301);
    // The 302nd tick pushes out the oldest, so the count stays 301 and the first kept tick is the
    // one at 0.5 seconds.
    m_set.PostQuoteChanged(tickAt(151));
    EXPECT_EQ(m_set.GetTickCount(), 301);
    EXPECT_EQ(m_set.GetTick(0).time, tickAt(0.5).time);

    // Ticks spanning far more than the window drop to the minimum kept.
    BaseData spread("NQ", m_api.get());
    // 200 ticks ten seconds apart plus one at 2000 seconds span far more than the window, so only
    // the newest 151 remain, the last at index 150.
    for (int i = 0; i < 200; ++i) {
        spread.PostQuoteChanged(tickAt(i * 10.0));
    }
    spread.PostQuoteChanged(tickAt(2000.0));
    EXPECT_EQ(spread.GetTickCount(), 151);
    EXPECT_EQ(spread.GetTick(150).time, tickAt(2000.0).time);

    // Out-of-range indexes on both sides give a default tick: raw time 0 (still valid) and zero
    // prices.
    const QuoteTick empty = spread.GetTick(-1);
    EXPECT_EQ(empty.time.Raw(), 0.0);
    EXPECT_TRUE(empty.time.IsValid());
    EXPECT_EQ(empty.bid, 0.0);
    EXPECT_EQ(spread.GetTick(151).ask, 0.0);
    // Each PostQuoteChanged posts one drawn-quote message, even when its tick is dropped: 302 on
    // m_set plus 201 on spread.
    EXPECT_EQ(Posted(RWM_QMDAPI_DRAWN_QUOTE_CHANGED).size(), 302u + 201u);
}

// The drawn daily series has a complete base interval; the 5-minute one does not, so a tick
// reaches only the daily series.
TEST_F(DataSetFixture, TicksFeedOnlyDrawnSeriesWhoseBaseIsComplete) {
    m_set.FindOrAddDrawnSeries(1440);
    m_set.FindOrAddDrawnSeries(5);
    m_set.AddDailyBar(Bar(plat::OleDate(2024, 1, 2), 1.0));
    m_set.SetSeriesState(1440, BaseData::kStateComplete, plat::OleDate(1970, 1, 1));
    // Called only to pump the loop; id 0 matches nothing of interest and the result is ignored.
    Posted(0);
    m_set.UpdateDrawnSeries(QuoteTick(plat::OleDate(2024, 1, 3, 10, 0, 0), 2.0, 2.2, -1.0, 0, 0, 0, 0.0));
    const auto changed = Posted(RWM_QMDAPI_DRAWN_DATA_CHANGED);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].lParam, 1440);

    // A tick days older than the current bar is dropped and redraws nothing.
    m_set.UpdateDrawnSeries(QuoteTick(plat::OleDate(2023, 12, 1, 10, 0, 0), 2.0, 2.2, -1.0, 0, 0, 0, 0.0));
    // Still the single change from before: the December tick reached no series.
    EXPECT_EQ(Posted(RWM_QMDAPI_DRAWN_DATA_CHANGED).size(), 1u);
}

TEST(BaseDataStates, EveryStateHasItsOwnText) {
    EXPECT_STREQ(BaseData::SeriesStateText(BaseData::kStateNone), "Not requested");
    EXPECT_STREQ(BaseData::SeriesStateText(BaseData::kStateReceiving), "Receiving");
    EXPECT_STREQ(BaseData::SeriesStateText(BaseData::kStateComplete), "Complete");
    EXPECT_STREQ(BaseData::SeriesStateText(BaseData::kStateFailed), "Failed");
    // A value that maps to no named state yields "Unknown".
    EXPECT_STREQ(BaseData::SeriesStateText(1), "Unknown");
}

// In forex mode, six letters gain a slash and are uppercased, and an existing slash is kept.
// Non-forex symbols, symbols with digits, other lengths and the empty string pass through
// unchanged. WireSymbol then drops the slash.
TEST(BaseDataSymbols, ForexPairsAreKeyedWithTheirSlash) {
    struct Case {
        const char* symbol;
        bool forex;
        const char* key;
        const char* wire;
    };
    const Case cases[] = {
        {"EURUSD", true, "EUR/USD", "EURUSD"},
        {"eur/usd", true, "EUR/USD", "EURUSD"},
        {"EUR/USD", true, "EUR/USD", "EURUSD"},
        {"EURUSD", false, "EURUSD", "EURUSD"},
        {"ESZ4", true, "ESZ4", "ESZ4"},
        {"EUR1SD", true, "EUR1SD", "EUR1SD"},
        {"", true, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BaseData::CanonicalSymbol(c.symbol, c.forex), c.key) << c.symbol;
        EXPECT_EQ(BaseData::WireSymbol(BaseData::CanonicalSymbol(c.symbol, c.forex)), c.wire) << c.symbol;
    }
}

TEST_F(DataSetFixture, CacheFilesRoundTripAndMerge) {
    for (int day = 0; day < 3; ++day) {
        m_set.AddDailyBar(Bar(plat::OleDate(2024, 1, 2) + plat::OleDateSpan(day), 1.0 + day));
    }
    // WriteCache's bytes must equal EncodeCacheFile of the same series, under a directory two
    // levels below the test environment's data home.
    ASSERT_TRUE(m_set.WriteCache(1440));
    const auto path = *marketdata::CacheFilePath("SIM_", "ES", 1440);
    EXPECT_EQ(path.parent_path().parent_path(), m_environment.DataHome() / "Talvo Software" / "Kovalis Live");
    EXPECT_EQ(plat::ReadFileBytes(path), marketdata::EncodeCacheFile(*m_set.FindSeries(1440)));

    BaseData fresh("ES", m_api.get());
    // The fresh set already holds 01-02 and the earlier 12-29. Reading merges by date: 12-29,
    // 01-02, 01-03 and 01-04 make 4 bars, and the last close comes from the file (3.0).
    fresh.AddDailyBar(Bar(plat::OleDate(2024, 1, 2), 9.0));
    fresh.AddDailyBar(Bar(plat::OleDate(2023, 12, 29), 0.5));
    ASSERT_TRUE(fresh.ReadCache(1440));
    EXPECT_EQ(fresh.GetBarCount(1440), 4);
    PriceRecord bar;
    ASSERT_TRUE(fresh.GetLastBar(1440, bar));
    EXPECT_EQ(bar.GetField(PriceField::kTradeClose), 3.0);
    EXPECT_EQ(fresh.GetSeriesState(1440), BaseData::kStateReceiving);

    // A missing file and an ownerless set both make reading fail, and an ownerless set makes
    // writing fail.
    EXPECT_FALSE(fresh.ReadCache(60));  // no file
    EXPECT_FALSE(BaseData("ES", nullptr).ReadCache(1440));
    EXPECT_FALSE(BaseData("ES", nullptr).WriteCache(1440));

    // A set without the interval writes the bare header.
    ASSERT_TRUE(m_set.WriteCache(30));
    EXPECT_EQ(std::filesystem::file_size(*marketdata::CacheFilePath("SIM_", "ES", 30)), 24u);
}

TEST_F(DataSetFixture, AnUnreadableCacheFileIsSetAsideAndLeavesTheSetAlone) {
    m_set.AddDailyBar(Bar(plat::OleDate(2024, 1, 2), 1.0));
    ASSERT_TRUE(m_set.WriteCache(1440));
    const auto path = *marketdata::CacheFilePath("SIM_", "ES", 1440);
    std::string bytes = plat::ReadFileBytes(path);
    // Cutting the last three bytes makes the single-bar daily file unreadable.
    const std::string cut = bytes.substr(0, bytes.size() - 3);
    plat::WriteFileAtomically(path, cut);

    BaseData fresh("ES", m_api.get());
    fresh.AddDailyBar(Bar(plat::OleDate(2023, 1, 2), 7.0));
    // The failed read leaves the fresh set's one bar and moves the file aside under a ".damaged"
    // suffix with its bytes unchanged.
    EXPECT_FALSE(fresh.ReadCache(1440));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(fresh.GetBarCount(1440), 1);
    auto aside = path;
    aside += ".damaged";
    EXPECT_EQ(plat::ReadFileBytes(aside), cut) << "kept whole beside the cache files";
}

// For the three-bar minute file, the same three-byte cut costs only the last bar: the read
// succeeds with 2 bars, and the file stays in place.
TEST_F(DataSetFixture, ACacheFileWithADamagedTailGivesItsCompleteBars) {
    for (int minute = 0; minute < 3; ++minute) {
        m_set.AddMinuteBar(Bar(plat::OleDate(2024, 1, 2, 9, 30 + minute, 0), 1.0 + minute));
    }
    ASSERT_TRUE(m_set.WriteCache(1));
    const auto path = *marketdata::CacheFilePath("SIM_", "ES", 1);
    const std::string bytes = plat::ReadFileBytes(path);
    plat::WriteFileAtomically(path, bytes.substr(0, bytes.size() - 3));

    BaseData fresh("ES", m_api.get());
    ASSERT_TRUE(fresh.ReadCache(1));
    EXPECT_EQ(fresh.GetBarCount(1), 2);
    PriceRecord last;
    ASSERT_TRUE(fresh.GetLastBar(1, last));
    EXPECT_EQ(last.GetField(PriceField::kTradeClose), 2.0);
    EXPECT_TRUE(std::filesystem::exists(path));
}

// The old file must survive a write that fails part way, and no other file may be left in its
// directory.
TEST_F(DataSetFixture, AFailedCacheWriteLeavesTheOldFile) {
    m_set.AddDailyBar(Bar(plat::OleDate(2024, 1, 2), 1.0));
    ASSERT_TRUE(m_set.WriteCache(1440));
    const auto path = *marketdata::CacheFilePath("SIM_", "ES", 1440);
    const std::string old = plat::ReadFileBytes(path);
    for (int day = 1; day < 100; ++day) {
        m_set.AddDailyBar(Bar(plat::OleDate(2024, 1, 2) + plat::OleDateSpan(day), 1.0));
    }

    // A file-size limit below the new file makes its write fail part way.
    const auto previousHandler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    ::getrlimit(RLIMIT_FSIZE, &previous);
    rlimit small = previous;
    // 1000 bytes is enough to fail the write of about 100 daily bars.
    small.rlim_cur = 1000;
    ::setrlimit(RLIMIT_FSIZE, &small);
    // The limit and the handler are restored right after the write and before any expectation, so
    // a failure cannot leave them on.
    const bool written = m_set.WriteCache(1440);
    ::setrlimit(RLIMIT_FSIZE, &previous);
    ::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(plat::ReadFileBytes(path), old);
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(path.parent_path())) {
        ++files;
    }
    // Exactly one file means the failed write left nothing behind besides the old cache file.
    EXPECT_EQ(files, 1u);
}

// Three writers each add 2000 minute bars at distinct minutes (writer * 2000 + i), so no bar
// replaces another and the final count is 6000. Each writer also posts a tick, all with one
// timestamp, so only the count bounds the tick queue.
TEST_F(DataSetFixture, ConcurrentWritersAndReadersKeepTheSetConsistent) {
    constexpr int kBarsPerWriter = 2000;
    std::atomic<bool> writing{true};
    std::vector<std::thread> threads;
    for (int writer = 0; writer < 3; ++writer) {
        threads.emplace_back([&, writer] {
            for (int i = 0; i < kBarsPerWriter; ++i) {
                m_set.AddMinuteBar(
                    Bar(plat::OleDate(2024, 1, 2) + plat::OleDateSpan((writer * kBarsPerWriter + i) / 1440.0),
                        1.0));
                m_set.PostQuoteChanged(QuoteTick(plat::OleDate(2024, 1, 2), 1, 1, 1, 0, 0, 0, 0));
            }
        });
    }
    threads.emplace_back([&] {
        PriceRecord bar;
        while (writing) {
            // Unlocked reads may see any count up to the total, so only upper bounds are checked.
            EXPECT_LE(m_set.GetBarCount(1), 3 * kBarsPerWriter);
            m_set.GetLastBar(1, bar);
            EXPECT_LE(m_set.GetTickCount(), BaseData::kMaxTicksKept + 1);
            // With the set's lock held for the rest of the iteration, the series size and
            // GetBarCount must agree.
            const auto lock = m_set.LockSet();
            if (const TRAPI::PriceSeries* series = m_set.FindSeries(1)) {
                EXPECT_EQ(static_cast<int>(series->size()), m_set.GetBarCount(1));
            }
        }
    });
    for (int i = 0; i < 3; ++i) {
        threads[static_cast<std::size_t>(i)].join();
    }
    // Writers are joined before the flag drops, so the reader keeps checking for the whole time
    // they run.
    writing = false;
    threads.back().join();
    EXPECT_EQ(m_set.GetBarCount(1), 3 * kBarsPerWriter);
    EXPECT_EQ(m_set.GetTickCount(), BaseData::kMaxTicksKept + 1);
}

}  // namespace
