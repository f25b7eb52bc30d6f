#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "testing/TestEnvironment.h"
#include "trading/ApplicationTradingApi.h"
#include "trading/Conn.h"
#include "trading/TradingApi.h"
#include "trading/tests/FakeBackEnd.h"

namespace chart::test {

// An empty settings file in a folder of the test's own, and the
// application's trading interface bound to a connection of the test's choice
// (none at first), put back afterwards.
class ChartSettingsFixture : public ::testing::Test {
protected:
    ChartSettingsFixture() : m_previousApi(TRAPI::BindApplicationTradingApi(nullptr)) {}
    ~ChartSettingsFixture() override { TRAPI::BindApplicationTradingApi(m_previousApi); }

    // 0 unbinds the trading interface.
    void UseConnection(std::int32_t typeCode) {
        m_api = typeCode == 0 ? nullptr
                              : std::make_shared<trading_testing::FakeBackEnd>(TRAPI::CreateConn(typeCode));
        TRAPI::BindApplicationTradingApi(m_api);
    }

private:
    testing_support::TestEnvironment m_environment;
    std::shared_ptr<TRAPI::TradingApi> m_previousApi;
    std::shared_ptr<TRAPI::TradingApi> m_api;
};

}  // namespace chart::test
