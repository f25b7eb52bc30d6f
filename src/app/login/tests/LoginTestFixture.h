#pragma once

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <string>

#include "marketdata/DataServiceSettings.h"
#include "marketdata/QmdRecords.h"
#include "platform/MemorySecretStore.h"
#include "platform/Services.h"
#include "testing/Eventually.h"
#include "testing/MarketDataStandIn.h"
#include "testing/ScopedServices.h"
#include "testing/TestEnvironment.h"
#include "trading/TradingApi.h"

namespace login_testing {

inline constexpr char kEmail[] = "trader@example.com";
inline constexpr char kPassword[] = "trader's password";

// A Wednesday afternoon: no weekend notice.
inline constexpr std::array<std::int16_t, 6> kWeekday{2024, 1, 10, 15, 0, 0};
// Saturday noon in Mountain time.
inline constexpr std::array<std::int16_t, 6> kSaturday{2024, 1, 6, 19, 0, 0};

// The program's services as fakes, a secret store in memory and the market-
// data stand-in with one account, its settings pointing at it.
class LoginFixture : public ::testing::Test {
protected:
    explicit LoginFixture(std::array<std::int16_t, 6> serverTime = kWeekday)
        : m_previousStore(plat::Services::BindSecretStore(&m_secrets)), m_server(Options(serverTime)) {
        using namespace std::chrono_literals;
        m_settings.otherPort = m_server.Port();
        m_settings.forexPort = m_server.Port();
        m_settings.receiveWait = 100ms;
        m_settings.logoffGrace = 500ms;
    }
    ~LoginFixture() override { plat::Services::BindSecretStore(m_previousStore); }

    static testing_support::MarketDataService::Options Options(std::array<std::int16_t, 6> serverTime) {
        testing_support::MarketDataService::Options options;
        options.users = {{kEmail, {kPassword, 4711}}};
        options.serverTime = serverTime;
        return options;
    }

    // Releases the last reference: the back-end stops and joins its threads,
    // and the data service sees it log off.
    void ExpectCleanExit(std::shared_ptr<TRAPI::TradingApi>& api) {
        ASSERT_EQ(api.use_count(), 1);
        api.reset();
        EXPECT_TRUE(testing_support::Eventually(
            [&] { return !m_server.Service().Requests(QMDRequestKind::LOGOF).empty(); }));
    }

    testing_support::TestEnvironment m_environment;
    testing_support::ScopedServices m_services;
    plat::MemorySecretStore m_secrets;
    plat::SecretStore* m_previousStore;
    testing_support::MarketDataStandIn m_server;
    marketdata::DataServiceSettings m_settings;
};

}  // namespace login_testing
