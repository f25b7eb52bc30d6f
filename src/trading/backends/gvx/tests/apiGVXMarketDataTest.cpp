/*
 * Exercises the GVX market-data back end against the simulated broker of GvxFixture: history
 * requests with their limited active places and waiting queue, the live stream, depth of market,
 * the volume histogram and the contract lists. The made-up contract, base and subscription classes
 * hand shaped data straight to the apiGVX callbacks (OnDomUpdate, OnHistogramUpdate,
 * OnContractsReceived), bypassing the broker. GvxMarketDataTest logs in during SetUp and collects
 * the broker's contract names, which tests pick by position. Broker events come from
 * Broker().Step() and reach the data sets only after Pump or PumpUntil runs the event queue, so
 * most checks follow a pump.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "foundation/RegisteredMessages.h"
#include "marketdata/BaseData.h"
#include "marketdata/FuturesFiles.h"
#include "marketdata/QuoteTick.h"
#include "testing/FixedClock.h"
#include "trading/backends/gvx/tests/GvxFixture.h"
#include "trading/backends/tests/DailyChartHours.h"

namespace {

using gvx_test::GvxFixture;
using GVXAPICOM::GvxBaseContract;
using GVXAPICOM::GvxContract;
using GVXAPICOM::GvxSubscription;
using TRAPI::BaseData;
using TRAPI::GVX::apiGVX;

// A contract as a test makes it up: name, description, option values and
// depth lists of any shape.
class MadeUpContract : public GvxContract {
public:
    // The exchange defaults to CME; the contract-tree test passes its own exchange so its
    // contracts land in a branch of their own.
    MadeUpContract(std::string name, std::string description, std::string exchange = "CME")
        : m_name(std::move(name)), m_description(std::move(description)), m_exchange(std::move(exchange)) {}

    std::string Name() const override { return m_name; }
    std::string Description() const override { return m_description; }
    // The first two characters of the name, so "ZBH9" gives "ZB", the key the contract-tree test
    // expects under its exchange.
    std::string BaseSymbol() const override { return m_name.substr(0, 2); }
    std::shared_ptr<GvxBaseContract> BaseContract() const override { return nullptr; }
    double TickSize() const override { return 0.25; }
    double ContractSize() const override { return 50.0; }
    int Decimals() const override { return 2; }
    plat::OleDate Expiration() const override { return plat::OleDate(); }
    plat::OleDate SessionStart() const override { return plat::OleDate(); }
    plat::OleDate SessionEnd() const override { return plat::OleDate(); }
    int Venue() const override { return GVXAPICOM::kVenueElectronic; }
    bool IsOption() const override { return option; }
    double OptionValue1() const override { return optionValue1; }
    double OptionValue2() const override { return optionValue2; }
    std::string Currency() const override { return "USD"; }
    std::string Exchange() const override { return m_exchange; }
    std::shared_ptr<GVXAPICOM::GvxPrice> CurrentPrice() const override { return nullptr; }
    // Returns the public depth field as it stands at each call, so a test can reshape or clear it
    // between OnDomUpdate calls.
    GVXAPICOM::GvxDepth Depth() const override { return depth; }
    std::string PriceToText(double price) const override { return std::to_string(price); }

    // Public so a test sets option data and depth after construction, before handing the contract
    // to the back end.
    bool option = false;
    double optionValue1 = 0.0;
    double optionValue2 = 0.0;
    GVXAPICOM::GvxDepth depth;

private:
    std::string m_name;
    std::string m_description;
    std::string m_exchange;
};

// Returns exactly the contracts it was built with, letting a test mix outrights, spreads and
// options in one OnContractsReceived call.
class MadeUpBase : public GvxBaseContract {
public:
    explicit MadeUpBase(std::vector<std::shared_ptr<GvxContract>> contracts)
        : m_contracts(std::move(contracts)) {}
    std::string BaseSymbol() const override { return "ES"; }
    std::string Name() const override { return "E-mini"; }
    std::vector<std::shared_ptr<GvxContract>> Contracts() const override { return m_contracts; }
    double InitialMargin() const override { return 0.0; }
    double MaintenanceMargin() const override { return 0.0; }

private:
    std::vector<std::shared_ptr<GvxContract>> m_contracts;
};

// An always-active histogram subscription for one given contract, used to call OnHistogramUpdate
// without the broker.
class MadeUpSubscription : public GvxSubscription {
public:
    explicit MadeUpSubscription(std::shared_ptr<GvxContract> contract) : m_contract(std::move(contract)) {}
    std::shared_ptr<GvxContract> Contract() const override { return m_contract; }
    int Kind() const override { return GVXAPICOM::kSubscriptionHistogram; }
    bool Active() const override { return true; }
    int BarMinutes() const override { return 0; }
    plat::OleDate Start() const override { return plat::OleDate(); }

private:
    std::shared_ptr<GvxContract> m_contract;
};

class GvxMarketDataTest : public GvxFixture {
protected:
    // Every test in this fixture starts logged in; a failing ASSERT here ends the test before its
    // body runs.
    void SetUp() override {
        ASSERT_EQ(LogIn(), apiGVX::kLoginOk);
        const std::shared_ptr<GVXAPICOM::GvxContracts> contracts = Broker().Contracts();
        for (int i = 0; i < contracts->Count(); ++i) {
            m_symbols.push_back(contracts->ItemAt(i)->Name());
        }
        // Tests use m_symbols[0] to m_symbols[3], so at least four broker contracts are needed.
        ASSERT_GE(m_symbols.size(), 4u);
    }

    // Returns the symbol's data set; tests also call it for XXZ9 and ESZ9, which the broker lacks,
    // and still query the returned set.
    std::shared_ptr<BaseData> Set(const std::string& symbol) { return Api().FindSymbolData(symbol, true); }

    // A week back from the broker's clock, so that whole days of bars come.
    plat::OleDate WeekAgo() { return plat::OleDate(Api().GetServerTime().Raw() - 7.0); }

    // Counts the broker's current subscriptions for this contract name and kind; a subscription
    // without a contract adds nothing.
    int Subscriptions(const std::string& symbol, int kind) {
        const std::shared_ptr<GVXAPICOM::GvxSubscriptions> subscriptions = Broker().Subscriptions();
        int count = 0;
        for (int i = 0; i < subscriptions->Count(); ++i) {
            const std::shared_ptr<GvxSubscription> subscription = subscriptions->Item(i);
            const std::shared_ptr<GvxContract> contract = subscription->Contract();
            count += contract && contract->Name() == symbol && subscription->Kind() == kind ? 1 : 0;
        }
        return count;
    }

    // True only when no history request holds an active place and none waits in the queue.
    bool AllDone() { return Api().GetActiveHistory().empty() && Api().GetQueuedHistory().empty(); }

    std::vector<std::string> m_symbols;
};

// --- History.

TEST_F(GvxMarketDataTest, IntradayBarsFillTheSeriesInBatchesAndFreeTheirPlace) {
    const std::string symbol = m_symbols[0];
    // The trading core asks from its worker pool.
    std::thread worker([&] { EXPECT_TRUE(Api().RequestHistory(Set(symbol), 1, WeekAgo())); });
    worker.join();
    // The request holds its active place as soon as RequestHistory returns on the worker, before
    // any pump.
    ASSERT_EQ(Api().GetActiveHistory().size(), 1u);
    ASSERT_TRUE(PumpUntil([&] { return Set(symbol)->IsSeriesComplete(1); }));
    EXPECT_GT(Set(symbol)->GetBarCount(1), 1440);  // more than one batch came
    // Completing the series released the request's place.
    EXPECT_TRUE(AllDone());
    SymbolSpec symbolInfo;
    ASSERT_TRUE(Set(symbol)->GetSymbolSpec(symbolInfo));
    EXPECT_EQ(symbolInfo.code, symbol);
    EXPECT_DOUBLE_EQ(symbolInfo.tickSize, Broker().Contracts()->Item(symbol)->TickSize());

    // The live stream and the quotes were opened once, and stay once.
    EXPECT_EQ(Subscriptions(symbol, GVXAPICOM::kSubscriptionQuotes), 1);
    // A second bar length for the same symbol must reuse the quote subscription and live stream
    // opened by the first.
    EXPECT_TRUE(Api().RequestHistory(Set(symbol), 5, WeekAgo()));
    ASSERT_TRUE(PumpUntil([&] { return Set(symbol)->IsSeriesComplete(5); }));
    EXPECT_EQ(Subscriptions(symbol, GVXAPICOM::kSubscriptionQuotes), 1);
    // Bar subscriptions starting on kStreamMarkSecond are the live stream; after two lengths of
    // history there must still be exactly one for the symbol.
    int streams = 0;
    const std::shared_ptr<GVXAPICOM::GvxSubscriptions> subscriptions = Broker().Subscriptions();
    for (int i = 0; i < subscriptions->Count(); ++i) {
        const std::shared_ptr<GvxSubscription> subscription = subscriptions->Item(i);
        streams += subscription->Contract()->Name() == symbol &&
                           subscription->Kind() == GVXAPICOM::kSubscriptionBars &&
                           subscription->Start().GetSecond() == apiGVX::kStreamMarkSecond
                       ? 1
                       : 0;
    }
    EXPECT_EQ(streams, 1);
}

TEST_F(GvxMarketDataTest, TicksAndDailyBarsReachTheirSeries) {
    const std::string symbol = m_symbols[1];
    // Length 0 asks for ticks over three days and 1440 for daily bars over sixty days, both from
    // the server clock.
    EXPECT_TRUE(Api().RequestHistory(Set(symbol), 0, plat::OleDate(Api().GetServerTime().Raw() - 3.0)));
    EXPECT_TRUE(Api().RequestHistory(Set(symbol), 1440, plat::OleDate(Api().GetServerTime().Raw() - 60.0)));
    const bool done =
        PumpUntil([&] { return Set(symbol)->IsSeriesComplete(0) && Set(symbol)->IsSeriesComplete(1440); });
    // On timeout the message prints both series states and bar counts.
    ASSERT_TRUE(done) << Set(symbol)->GetSeriesState(0) << " " << Set(symbol)->GetSeriesState(1440) << " "
                      << Set(symbol)->GetBarCount(0) << " " << Set(symbol)->GetBarCount(1440);
    EXPECT_GT(Set(symbol)->GetBarCount(0), 0);
    // Sixty days back gives more than twenty daily bars.
    EXPECT_GT(Set(symbol)->GetBarCount(1440), 20);
    EXPECT_TRUE(AllDone());
}

TEST_F(GvxMarketDataTest, TheTwentiethIntradayRequestWaitsForAPlace) {
    // Six lengths for each of at least four symbols gives 24 or more candidate requests; the loop
    // stops at 20.
    const int minutes[] = {1, 5, 10, 15, 30, 60};
    int made = 0;
    for (const std::string& symbol : m_symbols) {
        for (const int length : minutes) {
            if (made < 20) {
                Api().RequestHistory(Set(symbol), length, WeekAgo());
                ++made;
            }
        }
    }
    ASSERT_EQ(made, 20);
    // Nineteen requests fill the active places and the twentieth waits.
    EXPECT_EQ(Api().GetActiveHistory().size(), 19u);
    ASSERT_EQ(Api().GetQueuedHistory().size(), 1u);
    // Copied before pumping, because the queue empties once the waiting request is started.
    const apiGVX::HistoryRequest waiting = Api().GetQueuedHistory()[0];
    ASSERT_TRUE(PumpUntil([&] { return AllDone(); }));
    // The waiting request was started once a place freed and ran to completion.
    EXPECT_TRUE(Set(waiting.symbol)->IsSeriesComplete(waiting.minutes));
}

TEST_F(GvxMarketDataTest, ARequestTheBrokerRefusesFreesItsPlace) {
    const std::string symbol = m_symbols[2];
    // Makes the broker refuse SubscribeBars with this text.
    Broker().FailCall("SubscribeBars", "too many subscriptions");
    EXPECT_TRUE(Api().RequestHistory(Set(symbol), 15, WeekAgo()));
    // RequestHistory still returns true, but the refused request leaves no active or queued entry
    // behind.
    EXPECT_TRUE(AllDone());
    EXPECT_EQ(Set(symbol)->GetSeriesState(15), BaseData::kStateFailed);

    // A refused request that waited in the queue passes its place on too.
    const int minutes[] = {1, 5, 10, 15, 30, 60};
    int made = 0;
    for (const std::string& other : m_symbols) {
        for (const int length : minutes) {
            if (made < 19) {
                Api().RequestHistory(Set(other), length, WeekAgo());
                ++made;
            }
        }
    }
    // All nineteen places are taken, so both tick requests below go to the queue.
    ASSERT_EQ(Api().GetActiveHistory().size(), 19u);
    // The tick request that starts first out of the queue is refused.
    Broker().FailCall("SubscribeTicks", "no ticks today");
    Api().RequestHistory(Set(m_symbols[0]), 0, WeekAgo());
    Api().RequestHistory(Set(m_symbols[1]), 0, WeekAgo());
    ASSERT_EQ(Api().GetQueuedHistory().size(), 2u);
    ASSERT_TRUE(PumpUntil([&] { return AllDone(); }));
    // Only the first waiting request ended failed; the second still got the place it freed and
    // completed.
    EXPECT_EQ(Set(m_symbols[0])->GetSeriesState(0), BaseData::kStateFailed);
    EXPECT_TRUE(Set(m_symbols[1])->IsSeriesComplete(0));
}

TEST_F(GvxMarketDataTest, ARequestWithNothingToSendCompletesAndFreesItsPlace) {
    const std::string symbol = m_symbols[3];
    // From tomorrow on there are no bars: the broker answers an empty batch.
    EXPECT_TRUE(Api().RequestHistory(Set(symbol), 30, plat::OleDate(Api().GetServerTime().Raw() + 1.0)));
    ASSERT_TRUE(PumpUntil([&] { return Set(symbol)->IsSeriesComplete(30); }));
    EXPECT_EQ(Set(symbol)->GetBarCount(30), 0);
    EXPECT_TRUE(AllDone());
    EXPECT_EQ(Subscriptions(symbol, GVXAPICOM::kSubscriptionBars), 1);  // the live stream alone
}

TEST_F(GvxMarketDataTest, AnUnknownContractIsTakenAsHandledAndAsksNothing) {
    // XXZ9 is not among the broker's contracts: RequestHistory returns true, holds no place and
    // subscribes to nothing.
    EXPECT_TRUE(Api().RequestHistory(Set("XXZ9"), 1, WeekAgo()));
    EXPECT_TRUE(AllDone());
    EXPECT_EQ(Subscriptions("XXZ9", GVXAPICOM::kSubscriptionQuotes), 0);
}

TEST_F(GvxMarketDataTest, TheLiveStreamFeedsTheDrawnSeriesAndTheLocalOrderCheck) {
    const std::string symbol = m_symbols[0];
    Api().RequestHistory(Set(symbol), 1, WeekAgo());
    ASSERT_TRUE(PumpUntil([&] { return Set(symbol)->IsSeriesComplete(1); }));
    // Baseline count of local-order checks, taken after the history has completed.
    const int checks = MainWindowCount(RWM_API_CHECK_LOCAL_ORDERS);
    // Each step lets the broker send live-stream updates for the subscribed symbol.
    for (int i = 0; i < 5; ++i) {
        Broker().Step();
    }
    // At least one live update asked the main window to check local orders.
    ASSERT_TRUE(PumpUntil([&] { return MainWindowCount(RWM_API_CHECK_LOCAL_ORDERS) > checks; }));
    EXPECT_TRUE(Set(symbol)->IsSeriesComplete(1));  // the stream did not restart the series
}

TEST_F(GvxMarketDataTest, AHistoryStartingOnTheLiveStreamsMarkSecondIsStillHistory) {
    const std::string symbol = m_symbols[0];
    const plat::OleDate weekAgo = WeekAgo();
    // Same minute as a week ago but on kStreamMarkSecond, the second that marks the live stream;
    // the request must still be served as history and fill bars.
    const plat::OleDate onTheMark(weekAgo.GetYear(), weekAgo.GetMonth(), weekAgo.GetDay(), weekAgo.GetHour(),
                                  weekAgo.GetMinute(), apiGVX::kStreamMarkSecond);
    Api().RequestHistory(Set(symbol), 1, onTheMark);
    ASSERT_TRUE(PumpUntil([&] { return Set(symbol)->IsSeriesComplete(1); }));
    EXPECT_GT(Set(symbol)->GetBarCount(1), 0);
}

// A futures daily chart follows the quotes at every hour of the day: the
// live bar of a quote is the bar of the session the quote trades in, dated as
// the history files date that session's bar (the evening it opened), so the
// chart redraws for every quote and shows the session's trading day.
TEST_F(GvxMarketDataTest, TheDailyChartFollowsTheQuotesAtEveryHourOfTheTradingDay) {
    // The clock is fixed at noon so the session arithmetic below has known hours.
    const testing_support::FixedClock clock(plat::OleDate(2026, 12, 16, 12, 0, 0));
    // Takes the first broker symbol beginning with "ES".
    const auto emini = std::find_if(m_symbols.begin(), m_symbols.end(),
                                    [](const std::string& symbol) { return symbol.rfind("ES", 0) == 0; });
    ASSERT_NE(emini, m_symbols.end());
    plat::OleDate open;
    plat::OleDate close;
    Api().GetSessionTimes(open, close, *emini);
    ASSERT_EQ(open.GetHour(), 17);  // 17:00 to 16:00, in UTC on the tests' clock
    ASSERT_EQ(close.GetHour(), 16);
    // Tuesday's trading day, as its history file has it.
    marketdata::FuturesDailyRecord tuesday;
    // The file record for the trading day before the clock's day, with every price equal.
    tuesday.date = 20261215;
    tuesday.open = tuesday.high = tuesday.low = tuesday.close = 4500.0f;
    // ToPriceRecord turns the file record into a bar using the session open and close; an empty
    // result fails the test.
    const std::optional<PriceRecord> lastHistoryBar = tuesday.ToPriceRecord(open, close);
    ASSERT_TRUE(lastHistoryBar);

    // The session that opened at 17:00 the evening before the clock's day, whose bar is dated the
    // clock's day.
    const backend_test::LiveDailyBar wednesdays{plat::OleDate(2026, 12, 15, 17, 0, 0),
                                                plat::OleDate(2026, 12, 16)};
    // The session opening at 17:00 on the clock's day, dated the following day.
    const backend_test::LiveDailyBar thursdays{plat::OleDate(2026, 12, 16, 17, 0, 0),
                                               plat::OleDate(2026, 12, 17)};
    // For each hour the lambda picks the live bar a quote should land in: hours below 16 expect
    // the first session, 16 and later the next; the other callbacks count drawn-data messages and
    // pump.
    backend_test::ExpectDailyChartFollowsEveryHour(
        SharedApi(), *emini, *lastHistoryBar, plat::OleDate(2026, 12, 16),
        [&](int hour) { return hour < 16 ? wednesdays : thursdays; },
        [this] { return MainWindowCount(RWM_QMDAPI_DRAWN_DATA_CHANGED); }, [this] { Pump(); });
}

// --- Depth of market and histogram.

TEST_F(GvxMarketDataTest, DepthFollowsOneSymbolAndAnOldSymbolsNextUpdateCancelsIt) {
    const std::string first = m_symbols[0];
    const std::string second = m_symbols[1];
    Api().SubscribeDepthAndHistory(first);
    // Subscribing the same symbol again keeps a single depth subscription.
    Api().SubscribeDepthAndHistory(first);
    EXPECT_EQ(Subscriptions(first, GVXAPICOM::kSubscriptionDepth), 1);
    // One broker step delivers a depth update, which the pump applies to the data set.
    Broker().Step();
    Pump();
    // The depth goes into the symbol's data set, where the ladder reads it.
    const DataSetVectors book = Set(first)->GetSymbolInfo();
    EXPECT_FALSE(book.asks.empty());
    EXPECT_FALSE(book.bids.empty());
    EXPECT_FALSE(book.volumes.empty());
    // The best ask sits above the best bid.
    EXPECT_GT(book.asks.front().price, book.bids.front().price);

    Api().SubscribeDepthAndHistory(second);
    EXPECT_EQ(Api().GetDomSymbol(), second);
    // Switching symbols leaves the old depth subscription in place for now.
    EXPECT_EQ(Subscriptions(first, GVXAPICOM::kSubscriptionDepth), 1);
    Broker().Step();
    Pump();
    // The old symbol's next update, delivered by this step, cancelled its subscription.
    EXPECT_EQ(Subscriptions(first, GVXAPICOM::kSubscriptionDepth), 0);
    EXPECT_EQ(Subscriptions(second, GVXAPICOM::kSubscriptionDepth), 1);

    Api().SubscribeDepthAndHistory("XXZ9");  // no contract: nothing changes
    EXPECT_EQ(Api().GetDomSymbol(), second);
    // The cancellation shows only after the broker's next step and a pump.
    Api().UnsubscribeDepth();
    Broker().Step();
    Pump();
    EXPECT_EQ(Subscriptions(second, GVXAPICOM::kSubscriptionDepth), 0);
}

TEST_F(GvxMarketDataTest, DepthListsOfUnequalLengthAreReadAsFarAsBothGo) {
    auto contract = std::make_shared<MadeUpContract>("ESZ9", "E-mini Dec 2019");
    contract->depth.askSizes = {5, 6, 7};
    contract->depth.askPrices = {100.25f};
    contract->depth.bidSizes = {4};
    contract->depth.bidPrices = {100.0f, 99.75f};
    Api().SubscribeDepthAndHistory("ESZ9");  // unknown to the broker: not followed
    // Calling the depth callback directly, as the broker's event would.
    Api().OnDomUpdate(contract);
    DataSetVectors book = Set("ESZ9")->GetSymbolInfo();
    // Each side is read as far as the shorter of its price and size lists: one ask price against
    // three sizes and two bid prices against one size each give one level.
    EXPECT_EQ(book.asks, (std::vector<PriceLevel>{{100.25, 5}}));
    EXPECT_EQ(book.bids, (std::vector<PriceLevel>{{100.0, 4}}));
    EXPECT_EQ(book.imbalance, 1);
    EXPECT_EQ(book.highestImbalance, 1);

    // Empty lists: the imbalance and its extremes come to 0.
    contract->depth = {};
    Api().OnDomUpdate(contract);
    book = Set("ESZ9")->GetSymbolInfo();
    EXPECT_TRUE(book.asks.empty());
    EXPECT_EQ(book.imbalance, 0);
    EXPECT_EQ(book.lowestImbalance, 0);
    // The highest imbalance keeps its earlier value while the current and lowest fall to 0.
    EXPECT_EQ(book.highestImbalance, 1);
    // A set without quote records never tells the main window; one with
    // records tells it once per new newest record.
    Pump();
    // No quote has been posted to the set, so the depth updates above sent no message.
    EXPECT_EQ(MainWindowCount(RWM_API_DOM_UPDATE), 0);
    // Posts a quote tick at the given time, making it the set's newest quote record.
    const auto quote = [&](const plat::OleDate& time) {
        Set("ESZ9")->PostQuoteChanged(QuoteTick(time, 99.75, 100.0, 100.0, 1, 1, 1, 0.0));
    };
    quote(plat::OleDate(2019, 11, 4, 9, 30));
    Api().OnDomUpdate(contract);
    // Two depth updates under the same newest quote give one message.
    Api().OnDomUpdate(contract);
    Pump();
    EXPECT_EQ(MainWindowCount(RWM_API_DOM_UPDATE), 1);
    // A quote one second later is a new newest record, so the next depth update tells the main
    // window again.
    quote(plat::OleDate(2019, 11, 4, 9, 30, 1));
    Api().OnDomUpdate(contract);
    Pump();
    EXPECT_EQ(MainWindowCount(RWM_API_DOM_UPDATE), 2);
}

TEST_F(GvxMarketDataTest, AnEmptyHistogramKeepsItsExtremesAtTheirStart) {
    auto contract = std::make_shared<MadeUpContract>("ESZ9", "E-mini Dec 2019");
    contract->depth.askSizes = {5};
    contract->depth.askPrices = {100.25f};
    // Depth is written first so the test can check afterwards that the histogram leaves it
    // untouched.
    Api().OnDomUpdate(contract);
    auto subscription = std::make_shared<MadeUpSubscription>(contract);
    Api().OnHistogramUpdate(subscription, std::make_shared<GVXAPICOM::GvxHistogram>(
                                              0, std::vector<float>{}, std::vector<std::int32_t>{}));
    DataSetVectors book = Set("ESZ9")->GetSymbolInfo();
    // The extremes start at the lowest and highest doubles so any first level replaces both; an
    // empty histogram leaves them there.
    EXPECT_EQ(book.volumeHigh, std::numeric_limits<double>::lowest());
    EXPECT_EQ(book.volumeLow, std::numeric_limits<double>::max());

    // Two levels at 10.5 and 9.0 with volumes 10 and 20 and a total of 30; high and low come from
    // the prices.
    Api().OnHistogramUpdate(subscription,
                            std::make_shared<GVXAPICOM::GvxHistogram>(30, std::vector<float>{10.5f, 9.0f},
                                                                      std::vector<std::int32_t>{10, 20}));
    book = Set("ESZ9")->GetSymbolInfo();
    EXPECT_EQ(book.volumeTotal, 30);
    EXPECT_EQ(book.volumeHigh, 10.5);
    EXPECT_EQ(book.volumeLow, 9.0);
    // Levels keep the order the histogram gave them.
    EXPECT_EQ(book.volumes, (std::vector<PriceLevel>{{10.5, 10}, {9.0, 20}}));
    // The histogram leaves the depth as the depth event wrote it.
    EXPECT_EQ(book.asks, (std::vector<PriceLevel>{{100.25, 5}}));
}

TEST_F(GvxMarketDataTest, UnsubscribingNoSymbolCancelsEverySubscription) {
    Api().RequestHistory(Set(m_symbols[0]), 1, WeekAgo());
    Api().SubscribeDepthAndHistory(m_symbols[1]);
    ASSERT_TRUE(PumpUntil([&] { return AllDone(); }));
    ASSERT_GT(Broker().Subscriptions()->Count(), 0);
    // Naming a symbol cancels only that symbol's subscriptions; the other symbol's depth stays.
    Api().UnsubscribeData(m_symbols[0]);
    EXPECT_EQ(Subscriptions(m_symbols[0], GVXAPICOM::kSubscriptionQuotes), 0);
    EXPECT_EQ(Subscriptions(m_symbols[1], GVXAPICOM::kSubscriptionDepth), 1);
    // An empty symbol cancels every subscription, depth included.
    Api().UnsubscribeData("");
    EXPECT_EQ(Broker().Subscriptions()->Count(), 0);
}

// --- Contracts of a base contract.

TEST_F(GvxMarketDataTest, ContractsFillTheTreeWithoutSpreadsAndOptionsFillTheirChains) {
    // Builds contracts on exchange TESTX, optionally as options with their two option values.
    auto make = [](const char* name, const char* description, bool option = false, double value = 0.0,
                   double second = 0.0) {
        auto contract = std::make_shared<MadeUpContract>(name, description, "TESTX");
        contract->option = option;
        contract->optionValue1 = value;
        contract->optionValue2 = second;
        return std::shared_ptr<GvxContract>(contract);
    };
    // Taken before the event so the growth of the list can be counted.
    const std::map<std::int32_t, std::string> before = Api().GetContractList();
    Api().OnContractsReceived(std::make_shared<MadeUpBase>(std::vector<std::shared_ptr<GvxContract>>{
        make("ZBH9", "Bond Mar 2009"),
        make("ZBM9", "Bond Jun 2009"),
        make("ZBH9-ZBM9", "Bond Calendar Spread"),
        make("ZBU9", "Bond spread lower case"),  // the test is case-sensitive
        make("OZBH9 P1200", "Put", true, 120.0, 0.0),
        make("OZBH9 C1250", "Call", true, 125.0, 1.0),
        make("OZBM9 P1100", "Put", true, 110.0, 0.0),
    }));
    const auto tree = Api().GetContractTree();
    ASSERT_EQ(tree.count("TESTX"), 1u);
    // The calendar spread is left out, while ZBU9, whose description has "spread" only in lower
    // case, stays; the rest keep their arrival order.
    EXPECT_EQ(tree.at("TESTX").at("ZB"), (std::vector<std::string>{"ZBH9", "ZBM9", "ZBU9"}));
    const std::map<std::int32_t, std::string> after = Api().GetContractList();
    // Only the three outrights join the contract list; neither the spread nor the options do.
    EXPECT_EQ(after.size(), before.size() + 3);
    const auto chains = Api().GetOptionChains();
    // Options are grouped by the part of the name before the space, so both OZBH9 contracts share
    // one chain.
    ASSERT_EQ(chains.count("OZBH9"), 1u);
    ASSERT_EQ(chains.at("OZBH9").size(), 2u);
    // Index 1 is the call, the second OZBH9 contract given, so the chain keeps arrival order.
    EXPECT_EQ(chains.at("OZBH9")[1].value, 125.0);
    EXPECT_EQ(chains.at("OZBH9")[1].second, -1.0);
    EXPECT_TRUE(chains.at("OZBH9")[1].flag);
    ASSERT_EQ(chains.count("OZBM9"), 1u);
    EXPECT_EQ(chains.at("OZBM9").size(), 1u);
}

}  // namespace
