#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "testing/TestEnvironment.h"
#include "trading/Conn.h"
#include "trading/TradingApi.h"
#include "trading/tests/FakeBackEnd.h"

namespace chart::test {

// An empty settings file in a folder of the test's own, and a trading
// interface on a connection of the test's choice (none at first).
class ChartSettingsFixture : public ::testing::Test {
protected:
    // 0: no trading interface.
    void UseConnection(std::int32_t typeCode) {
        m_api = typeCode == 0 ? nullptr
                              : std::make_shared<trading_testing::FakeBackEnd>(TRAPI::CreateConn(typeCode));
    }

    // The connection's trading interface; null for none.
    const std::shared_ptr<TRAPI::TradingApi>& Api() const { return m_api; }

private:
    testing_support::TestEnvironment m_environment;
    std::shared_ptr<TRAPI::TradingApi> m_api;
};

}  // namespace chart::test
