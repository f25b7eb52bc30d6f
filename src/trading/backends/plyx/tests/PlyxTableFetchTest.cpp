// The log-in's first reading of the runtime's tables into the caches, and the
// lot size it learns.

#include <gtest/gtest.h>

#include <string>

#include "trading/backends/plyx/tests/PlyxFixture.h"

namespace plyx_test {
namespace {

using TRAPI::PLYX::apiPLYX;

// Builds runtime state through a second desk before the API logs in, so the caches are filled from
// what the runtime already lists when LogInOk reads its tables.
class PlyxTableFetchTest : public PlyxFixture {
protected:
    // A second desk of the same user: what it does shows in every desk's
    // tables, as another terminal's orders would.
    PLYXRT::PlyxDesk& Terminal() {
        // The desk is made on first use, logged in as the demo user, and reused for the rest of
        // the test.
        if (!m_terminal) {
            m_terminal = Runtime().CreateEngine()->CreateDesk("trader");
            m_terminal->Login("demo", "demo", kServerUrl, "Demo");
        }
        return *m_terminal;
    }
    std::string Account() {
        // The first row of Accounts, fetched with GetItem(1), gives the account that every placed
        // order uses.
        const auto accounts = m_terminal ? m_terminal->GetTable("Accounts") : Terminal().GetTable("Accounts");
        return PLYXRT::CellText(accounts->GetRows()->GetItem(1)->GetCell("AccountID"));
    }
    // Places an order through the second desk and returns the order ID text the runtime hands
    // back; the rate defaults to 0 for market orders.
    std::string Place(std::int32_t kind, const std::string& instrument, bool buy, std::int32_t amount,
                      double rate = 0.0) {
        PLYXRT::PlyxCell orderId;
        PLYXRT::PlyxCell requestId;
        Terminal().CreateOrder(kind, "", rate, 0.0, "", Account(), instrument, buy, amount, "", orderId, requestId);
        return PLYXRT::CellText(orderId);
    }
    std::string PlaceMarket(const std::string& instrument, bool buy, std::int32_t amount) {
        return Place(Terminal().GetMarketKind(), instrument, buy, amount);
    }
    // A stop entry order far from the market, so it waits.
    std::string PlaceStopEntry(const std::string& instrument, std::int32_t amount) {
        // The stop is set 0.05 above the ask, on the side where a buy stop does not fill.
        return Place(Terminal().GetStopEntryKind(), instrument, true, amount, Runtime().Ask(instrument) + 0.05);
    }
    std::string PlaceLimitEntry(const std::string& instrument, std::int32_t amount) {
        // The limit is set 0.05 below the bid, so this buy entry also stays pending.
        return Place(Terminal().GetLimitEntryKind(), instrument, true, amount, Runtime().Bid(instrument) - 0.05);
    }

    std::shared_ptr<PLYXRT::PlyxDesk> m_terminal;
};

// Amounts are sent in units and cached in lots: with a lot size of 10000, 30000 becomes 3 lots and
// 20000 becomes 2. The pending stop lands in the orders cache and the market order among the open
// trades.
TEST_F(PlyxTableFetchTest, OffersAccountsOrdersAndTradesAreReadWithAmountsInLots) {
    const std::string order = PlaceStopEntry("EUR/USD", 30000);
    PlaceMarket("USD/JPY", true, 20000);
    // Both orders exist before the log-in, so these caches are filled by its first reading.
    LogInOk();

    const auto offers = Api().CopyOffers();
    ASSERT_EQ(offers.count("EUR/USD"), 1u);
    EXPECT_EQ(offers.at("EUR/USD").Instrument, "EUR/USD");
    EXPECT_GT(offers.at("EUR/USD").Bid, 0.0);
    EXPECT_EQ(Api().GetLotSizeValue(), 10000);

    const auto orders = Api().CopyOrders();
    ASSERT_EQ(orders.count(order), 1u);
    EXPECT_EQ(orders.at(order).Lot, 3);
    const auto trades = Api().CopyOpenTrades();
    ASSERT_EQ(trades.size(), 1u);
    EXPECT_EQ(trades.begin()->second.Instrument, "USD/JPY");
    EXPECT_EQ(trades.begin()->second.Lot, 2);
    EXPECT_EQ(trades.begin()->second.Time, kMonday) << "the broker's times are taken as UTC";
    EXPECT_FALSE(Api().CopyAccounts().empty());
}

// A stop and a limit joined in an OCO group are cached as one order under the stop's ID. The
// limit's ID goes into OcoLimitOrderID and its rate into Limit. The order outside the group stays
// separate, so three placed orders give two entries.
TEST_F(PlyxTableFetchTest, TheTwoOrdersOfAnOcoGroupAreCachedAsTheFirstOne) {
    const std::string stop = PlaceStopEntry("EUR/USD", 10000);
    const std::string limit = PlaceLimitEntry("EUR/USD", 10000);
    const std::string single = PlaceLimitEntry("GBP/USD", 10000);
    const std::shared_ptr<PLYXRT::PlyxOcoParts> parts = Runtime().CreateOcoParts();
    parts->Add(stop);
    parts->Add(limit);
    Terminal().CreateOcoGroup(parts);
    LogInOk();

    const auto orders = Api().CopyOrders();
    EXPECT_EQ(orders.size(), 2u);
    ASSERT_EQ(orders.count(stop), 1u);
    EXPECT_EQ(orders.count(limit), 0u) << "folded into its partner";
    EXPECT_EQ(orders.count(single), 1u);
    const TRAPI::PLYX::PLYX_Order& pair = orders.at(stop);
    EXPECT_EQ(pair.GetOrderKind(), static_cast<int>(TRAPI::OrderKind::Stop));
    EXPECT_EQ(pair.OcoLimitOrderID, limit);
    EXPECT_NEAR(pair.Limit, Runtime().Bid("EUR/USD") - 0.05, 1e-9);
}

// While the API is logged out, the second desk deletes the pending order and closes the trade. The
// next log-in drops both from the orders and open-trades caches and lists the trade among the
// closed trades.
TEST_F(PlyxTableFetchTest, ALogInAfterALogOutForgetsWhatTheRuntimeNoLongerLists) {
    const std::string order = PlaceStopEntry("EUR/USD", 10000);
    PlaceMarket("EUR/USD", false, 10000);
    LogInOk();
    ASSERT_EQ(Api().CopyOrders().count(order), 1u);
    ASSERT_EQ(Api().CopyOpenTrades().size(), 1u);
    Api().Logout();

    Terminal().DeleteOrder(order);
    // The trade ID and offer ID are taken from the API's caches, which still hold the first
    // log-in's rows after Logout.
    const std::string trade = Api().CopyOpenTrades().begin()->first;
    PLYXRT::PlyxCell closeId;
    PLYXRT::PlyxCell requestId;
    Terminal().CloseTrade(trade, 10000, Runtime().Ask("EUR/USD"), Api().CopyOffers().at("EUR/USD").OfferID, 10,
                          closeId, requestId);
    LogInOk();
    EXPECT_EQ(Api().CopyOrders().count(order), 0u);
    EXPECT_EQ(Api().CopyOpenTrades().count(trade), 0u);
    EXPECT_EQ(Api().CopyClosedTrades().count(trade), 1u);
}

// The runtime refuses one read of a Trades row. The fetch of trades stops there and keeps the one
// row read before it, while offers and accounts are still read.
TEST_F(PlyxTableFetchTest, ARowThatFailsEndsTheFetchOfItsTableOnly) {
    PlaceMarket("EUR/USD", true, 10000);
    PlaceMarket("GBP/USD", true, 10000);
    PlaceMarket("USD/JPY", true, 10000);
    Runtime().FailCall("Trades.Rows.GetItem", "row gone", 1, 1);
    LogInOk();
    EXPECT_EQ(Api().CopyOpenTrades().size(), 1u) << "the rows before the failing one stay";
    EXPECT_FALSE(Api().CopyOffers().empty());
    EXPECT_FALSE(Api().CopyAccounts().empty());
}

// The runtime's pairs with a contract size each; "AUD/CAD" sorts first.
void SetContractSizes(PLYXRT::sim::SimulatedPlyxRuntimeConfig& config, std::int32_t eurUsd, std::int32_t audCad) {
    // Starts from the default instrument list and changes only the two named pairs' contract
    // sizes.
    config.instruments = PLYXRT::sim::DefaultPlyxInstruments();
    for (PLYXRT::sim::PlyxInstrumentSetup& setup : config.instruments) {
        if (setup.instrument == "EUR/USD") {
            setup.contractSize = eurUsd;
        } else if (setup.instrument == "AUD/CAD") {
            setup.contractSize = audCad;
        }
    }
    // Only these two offers are enabled, so only they appear in the offers table the log-in reads.
    config.enabledOffers = {"EUR/USD", "AUD/CAD"};
}

// With the BASE_UNIT_SIZE setting refused, the lot size is the contract size of the offer that
// sorts first: AUD/CAD's 1000, not EUR/USD's 10000.
TEST_F(PlyxTableFetchTest, WithoutTheUnitSizeTheFirstOffersContractSizeIsTheLot) {
    SetContractSizes(RuntimeConfig(), 10000, 1000);
    Runtime().FailCall("GetTradingSetting.BASE_UNIT_SIZE", "unknown setting", 100);
    LogInOk();
    EXPECT_EQ(Api().GetLotSizeValue(), 1000);
}

// A unit size of "0", a negative one or a non-number falls back to AUD/CAD's contract size of
// 1000, while " 25000" with a leading space is read as 25000.
TEST_F(PlyxTableFetchTest, AUnitSizeThatIsNoPositiveNumberFallsBackToTheContractSize) {
    struct Case {
        const char* text;
        std::int32_t lotSize;
    };
    Api();  // installs the fixture's runtime, which each case replaces for its log-in
    for (const Case& c : {Case{"0", 1000}, Case{"-10000", 1000}, Case{"units", 1000}, Case{" 25000", 25000}}) {
        // A runtime of its own for each text; each log-in makes its desk
        // from the runtime installed then.
        PLYXRT::sim::SimulatedPlyxRuntimeConfig config = RuntimeConfig();
        SetContractSizes(config, 10000, 1000);
        config.tradingSettings["BASE_UNIT_SIZE"] = c.text;
        const std::shared_ptr<PLYXRT::sim::SimulatedPlyxRuntime> runtime =
            PLYXRT::sim::SimulatedPlyxRuntime::Create(config);
        // The runtime installed before is kept and put back at the end of each case, so the next
        // case and the fixture find it again.
        const std::shared_ptr<PLYXRT::PlyxRuntimeClasses> previous = PLYXRT::InstallPlyxRuntime(runtime);
        EXPECT_EQ(LogIn(), 0) << c.text;
        EXPECT_EQ(Api().GetLotSizeValue(), c.lotSize) << c.text;
        Api().Logout();
        PLYXRT::InstallPlyxRuntime(previous);
    }
}

// Every offer is disabled through the second desk and the unit-size setting is refused, so the
// log-in finds no contract size and the lot size becomes 1.
TEST_F(PlyxTableFetchTest, WithNoOffersAndNoUnitSizeTheLotSizeIsOne) {
    const std::shared_ptr<PLYXRT::PlyxTable> offers = Terminal().GetTable("Offers");
    // Disabling a pair takes its row out of the table, so the loop keeps reading row 1 until the
    // row count reaches 0.
    while (offers->GetRowCount() > 0) {
        Terminal().SetOfferStatus(PLYXRT::CellText(offers->GetRows()->GetItem(1)->GetCell("Instrument")),
                                  "Disabled");
    }
    Runtime().FailCall("GetTradingSetting.BASE_UNIT_SIZE", "unknown setting");
    LogInOk();
    EXPECT_TRUE(Api().CopyOffers().empty());
    EXPECT_EQ(Api().GetLotSizeValue(), 1);
}

}  // namespace
}  // namespace plyx_test
