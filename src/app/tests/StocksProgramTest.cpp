// The stocks edition of the whole program against the stock broker's
// stand-in servers: KOV_Live logs on to the broker from its command line, a
// daily chart fills with the broker's history, streamed quotes reach the
// chart's data, and an order sent from the program shows in the account
// tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/document/KOVDoc.h"
#include "app/tests/ProgramFixture.h"
#include "chart/CChart.h"
#include "marketdata/BaseData.h"
#include "testing/stockbroker/StockBrokerPayloads.h"
#include "testing/stockbroker/StockBrokerStandIn.h"
#include "trading/TradingApi.h"
#include "trading/backends/drv/DRVLibrary.h"
#include "trading/backends/drv/Dravik.h"

namespace {

using program_testing::ProgramFixture;
using program_testing::Within;

class StocksProgramTest : public ProgramFixture {
protected:
    StocksProgramTest() {
        m_broker.AddDemoData();
        std::ofstream(CaFile()) << m_broker.CertificatePem();
    }

    std::filesystem::path CaFile() const { return m_environment.Root() / "broker-ca.pem"; }

    // The broker switch as a user running the stand-in would write it.
    std::string BrokerSwitch(const std::string& user, const std::string& password) const {
        return "--stock-broker=" + user + ":" + password + "@" + m_broker.TradingHost() + "," +
               m_broker.StreamingHost() + "," + CaFile().string();
    }

    TRAPI::DRV::Dravik& Broker() {
        auto* api = dynamic_cast<TRAPI::DRV::Dravik*>(m_app->GetTradingApi().get());
        EXPECT_NE(api, nullptr);
        return *api;
    }

    testing_support::StockBrokerStandIn m_broker;
};

TEST_F(StocksProgramTest, TheStocksEditionLogsOnChartsHistoryFollowsQuotesAndTrades) {
    ASSERT_TRUE(Start({"KOV_STK.exe", "--simulator=demo:demo", BrokerSwitch("demo", "demo"),
                       "--drv-library=" DRVDLL_FILE, "--chart=IBM"})
                    .run);
    TRAPI::DRV::Dravik& broker = Broker();
    EXPECT_EQ(broker.GetSelectedAccountId(), "123456789");
    EXPECT_EQ(broker.GetAccountCount(), 2);

    // The chart's history comes from the broker.
    ASSERT_TRUE(Within([&] { return Frame().GetChartViewCore()->ChartsDrawnWithBars() > 0; }))
        << "no chart with bars was drawn";
    const std::shared_ptr<TRAPI::BaseData> set = broker.FindSymbolData("IBM", false);
    ASSERT_NE(set, nullptr);
    EXPECT_GT(set->GetBarCount(TRAPI::BaseData::DAILY), 10);

    // The chart subscribed the symbol's quotes: a streamed quote reaches its data.
    ASSERT_TRUE(Within([&] { return m_broker.OpenStreams() > 0; }));
    const int ticksBefore = set->GetTickCount();
    ASSERT_TRUE(Within([&] {
        m_broker.StreamWrite(testing_support::StreamFrame(1, testing_support::FieldPayload()
                                                                 .Text(0, "IBM")
                                                                 .Real(1, 142.5f)
                                                                 .Real(2, 142.75f)
                                                                 .Real(3, 142.6f)
                                                                 .End()));
        return Within([&] { return set->GetTickCount() > ticksBefore; }, std::chrono::milliseconds(300));
    }));
    double bid = 0, ask = 0, last = 0;
    broker.GetQuote("IBM", bid, ask, last);
    EXPECT_DOUBLE_EQ(bid, 142.5);
    EXPECT_NEAR(last, 142.6, 1e-4);

    // An order sent from the program reaches the broker and shows among the
    // working orders of the account tables.
    TRAPI::OrderPoint entry;
    entry.Set(plat::OleDate(), 100.0, 10, 0);
    const std::string id = broker.CreateLocalOrder("IBM", true, TRAPI::OrderKind::Limit, entry, 0, true);
    broker.SendLocalOrder(id);
    constexpr int kWorkingOrders = 4;
    ASSERT_TRUE(Within([&] { return broker.GetAcctTableRowCount(kWorkingOrders) == 1; }));
    EXPECT_EQ(broker.GetAcctTableText(kWorkingOrders, 0, 1, ""), "IBM");
    EXPECT_EQ(broker.GetAcctTableText(kWorkingOrders, 0, 4, ""), "Buy");
    const auto orders = m_broker.WithState([](testing_support::StockBrokerState& s) { return s.orders; });
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].accountId, "123456789");

    m_app->GetDocument()->SetModifiedFlag(false);
    EXPECT_TRUE(Frame().close());
}

TEST_F(StocksProgramTest, ARefusedBrokerLogOnEndsTheStartWithoutHanging) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Start({"KOV_STK.exe", "--simulator=demo:demo", BrokerSwitch("demo", "wrong"),
                        "--drv-library=" DRVDLL_FILE})
                     .run);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

}  // namespace
