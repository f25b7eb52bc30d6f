// The seasonal study's daily history comes over the data service on the
// source's own thread: the GUI's question is answered at once, with what is
// there, and the history is there on a later question.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "workspace/DailyHistorySource.h"
#include "marketdata/SeriesOwner.h"
#include "platform/MemorySecretStore.h"
#include "platform/Services.h"
#include "testing/Eventually.h"
#include "testing/MarketDataStandIn.h"
#include "testing/TestEnvironment.h"
#include "trading/Conn.h"
#include "trading/backends/simulator/Simulator.h"

namespace {

using namespace std::chrono_literals;
using testing_support::Eventually;

class StoppingSimulator : public TRAPI::SIM::Simulator {
public:
    using Simulator::Simulator;
    ~StoppingSimulator() override { StopBackgroundWork(); }
};

class DailyHistorySourceTest : public ::testing::Test {
protected:
    DailyHistorySourceTest() : m_previousStore(plat::Services::BindSecretStore(&m_secrets)) {
        marketdata::DataServiceSettings settings;
        settings.otherPort = m_server.Port();
        settings.forexPort = m_server.Port();
        settings.logoffGrace = 200ms;
        m_api = std::make_shared<StoppingSimulator>(TRAPI::CreateConn(0x20001), settings);
        m_previousOwner = marketdata::BindSeriesOwner(m_api);
    }
    ~DailyHistorySourceTest() override {
        marketdata::BindSeriesOwner(m_previousOwner);
        // Stopped here, as the application does, not by the last release: a
        // reply being applied may still hold the simulator as series owner,
        // and a release falling to the response worker would join it on itself.
        m_api->StopBackgroundWork();
        m_api.reset();
        plat::Services::BindSecretStore(m_previousStore);
    }

    testing_support::TestEnvironment m_environment;
    plat::MemorySecretStore m_secrets;
    plat::SecretStore* m_previousStore;
    testing_support::MarketDataStandIn m_server;
    std::shared_ptr<StoppingSimulator> m_api;
    std::shared_ptr<marketdata::SeriesOwner> m_previousOwner;
};

TEST_F(DailyHistorySourceTest, AFirstQuestionStartsTheFetchAndALaterOneHasTheYear) {
    workspace::DailyHistorySource source(m_api, [](std::uint32_t id) { return id == 3 ? "MSFT" : ""; });
    EXPECT_EQ(source.ChartSymbol(3), "MSFT");
    EXPECT_EQ(source.ChartSymbol(4), "");
    EXPECT_TRUE(source.Traits() == m_api->Traits());

    std::vector<DailyBarRecord> records;
    EXPECT_FALSE(source.GetDailyHistory(records, "MSFT2005")) << "nothing is fetched on the asking thread";
    EXPECT_TRUE(records.empty());
    ASSERT_TRUE(Eventually([&] { return source.Idle(); }));
    ASSERT_TRUE(source.GetDailyHistory(records, "MSFT2005"));
    EXPECT_GT(records.size(), 200u) << "a year of trading days";
}

TEST_F(DailyHistorySourceTest, ANameThatIsNoYearOfASymbolHasNoHistoryAndAskingAgainFetchesNothingMore) {
    workspace::DailyHistorySource source(m_api, {});
    std::vector<DailyBarRecord> records;
    EXPECT_FALSE(source.GetDailyHistory(records, "ESZ"));
    ASSERT_TRUE(Eventually([&] { return source.Idle(); }));
    EXPECT_FALSE(source.GetDailyHistory(records, "ESZ"));
    EXPECT_TRUE(source.Idle()) << "the empty answer is kept";
    EXPECT_EQ(source.ChartSymbol(1), "");
}

TEST_F(DailyHistorySourceTest, DestroyingTheSourceWhileAFetchWaitsJoinsItsThread) {
    m_server.Service().ScriptStall(QMDRequestKind::DAILYHISTORY);
    const auto start = std::chrono::steady_clock::now();
    {
        // Its wait is longer than the test's: only the join ends it in time.
        workspace::DailyHistorySource source(m_api, {}, 2 * testing_support::kEventBound);
        std::vector<DailyBarRecord> records;
        source.GetDailyHistory(records, "IBM2004");
        ASSERT_TRUE(Eventually([&] { return m_server.WaitForRequests(1, 10ms); }));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, testing_support::kEventBound);
}

}  // namespace
