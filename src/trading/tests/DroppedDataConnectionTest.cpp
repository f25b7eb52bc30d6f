// The data-service connection ends while history jobs of new charts are
// queued or their requests are on the way: by the service cutting a reply
// short, by the program ending the connection, or by the program shutting
// down. Nothing may crash, hang or race, and shutting down joins every job.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "marketdata/BaseData.h"
#include "marketdata/DrawnData.h"
#include "marketdata/QmdClient.h"
#include "marketdata/QmdRecords.h"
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
using testing_support::MarketDataStandIn;
using TRAPI::BaseData;

const std::vector<std::string> kSymbols{"MSFT", "IBM", "ORCL", "INTC", "AAPL", "CSCO", "AMD", "HPQ"};
// Charts opened after the connection ended, while the first jobs still run.
const std::vector<std::string> kLateSymbols{"TXN", "QCOM"};
constexpr int kDrawRounds = 20;

class EndableSimulator : public TRAPI::SIM::Simulator {
public:
    using Simulator::GetQmdClient;
    using Simulator::Simulator;
    // As every back-end does: the jobs make virtual calls, so they stop
    // before this type's part of the object goes.
    ~EndableSimulator() override { StopBackgroundWork(); }
};

enum class Ending {
    kServiceCutsReply,  // the first history reply is cut short and the connection closes
    kProgramEndsIt,     // the first request is never answered and the program ends the connection
    kShutdownOnly,      // the program shuts down with the jobs still queued
};

struct Case {
    const char* name;
    Ending ending;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class DroppedDataConnectionTest : public ::testing::TestWithParam<Case> {
protected:
    DroppedDataConnectionTest() : m_previousStore(plat::Services::BindSecretStore(&m_secrets)) {
        marketdata::DataServiceSettings settings;
        settings.otherPort = m_server.Port();
        settings.forexPort = m_server.Port();
        settings.receiveWait = 100ms;
        settings.logoffGrace = 200ms;
        m_api = std::make_shared<EndableSimulator>(TRAPI::CreateConn(0x20001), settings);
        m_previousOwner = marketdata::BindSeriesOwner(m_api);
    }
    ~DroppedDataConnectionTest() override {
        marketdata::BindSeriesOwner(m_previousOwner);
        if (m_api) {
            // Stopped before the last release, as the application does: a job
            // or reply may still hold the simulator as series owner, and the
            // release must not fall to one of its own threads.
            m_api->StopBackgroundWork();
        }
        m_api.reset();
        plat::Services::BindSecretStore(m_previousStore);
    }

    // A daily chart of each symbol: its history job goes to the daily pool.
    void OpenCharts(const std::vector<std::string>& symbols) {
        for (const std::string& symbol : symbols) {
            m_api->GetBarSeries(symbol, 1440);
            m_sets.push_back(m_api->FindSymbolData(symbol, false));
        }
    }

    // What the charts draw meanwhile: every opened series' bars, in order.
    void DrawCharts() {
        for (const auto& set : m_sets) {
            const TRAPI::LockedBars bars = m_api->GetBarSeries(set->GetSymbol(), 1440)->LockBars();
            for (std::size_t i = 1; i < bars.size(); ++i) {
                ASSERT_LT(bars[i - 1].GetDate(), bars[i].GetDate()) << set->GetSymbol();
            }
        }
    }

    bool HistoryAsked() {
        for (const QMDRequest& request : m_server.Service().Requests()) {
            if (request.Kind() == static_cast<std::int32_t>(QMDRequestKind::DAILYHISTORY)) {
                return true;
            }
        }
        return false;
    }

    testing_support::TestEnvironment m_environment;
    plat::MemorySecretStore m_secrets;
    plat::SecretStore* m_previousStore;
    MarketDataStandIn m_server;
    std::shared_ptr<EndableSimulator> m_api;
    std::shared_ptr<marketdata::SeriesOwner> m_previousOwner;
    std::vector<std::shared_ptr<BaseData>> m_sets;
};

TEST_P(DroppedDataConnectionTest, ShutdownJoinsEveryJobAndLeavesNoSetInUse) {
    const Ending ending = GetParam().ending;
    if (ending == Ending::kServiceCutsReply) {
        m_server.Service().ScriptDropMidReply(QMDRequestKind::DAILYHISTORY);
    } else if (ending == Ending::kProgramEndsIt) {
        m_server.Service().ScriptStall(QMDRequestKind::DAILYHISTORY);
    }
    OpenCharts(kSymbols);
    if (ending != Ending::kShutdownOnly) {
        ASSERT_TRUE(Eventually([&] { return HistoryAsked(); }));
        if (ending == Ending::kProgramEndsIt) {
            m_api->GetQmdClient().StopQMDThreads();
        }
        OpenCharts(kLateSymbols);
    }
    for (const auto& set : m_sets) {
        ASSERT_NE(set, nullptr);
    }
    for (int round = 0; round < kDrawRounds; ++round) {
        DrawCharts();
    }

    // Shutting down stops the worker, the pools and the client; afterwards
    // no job or reply may still hold a set, whatever state its series is in.
    marketdata::BindSeriesOwner(m_previousOwner);
    const auto started = std::chrono::steady_clock::now();
    m_api->StopBackgroundWork();
    m_api.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - started, testing_support::kEventBound);
    for (const auto& set : m_sets) {
        EXPECT_EQ(set.use_count(), 1) << set->GetSymbol();
    }
}

INSTANTIATE_TEST_SUITE_P(Endings, DroppedDataConnectionTest,
                         ::testing::Values(Case{"ServiceCutsReply", Ending::kServiceCutsReply},
                                           Case{"ProgramEndsIt", Ending::kProgramEndsIt},
                                           Case{"ShutdownOnly", Ending::kShutdownOnly}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
