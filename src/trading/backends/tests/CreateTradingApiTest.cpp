/*
 * Builds trading back-ends from connections and checks each result. Each table row gives a type
 * code, whether a back-end must come back, and otherwise a text the error must contain. A back-end
 * that is made must clear the error, use the "SIM_" settings prefix and keep the connection's
 * code. Two connections from CreateConn must get their own prefixes, and a null connection must
 * give null with an error.
 */
#include "trading/backends/CreateTradingApi.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "testing/TestEnvironment.h"
#include "trading/Conn.h"

namespace {

TEST(CreateTradingApiTest, SimulatorProfilesOfAKnownMarketAndBrokerProfilesGetABackEnd) {
    testing_support::TestEnvironment environment;
    const struct {
        std::int32_t typeCode;
        bool made;
        const char* errorPart;
    } cases[] = {
        {0x10001, true, ""},
        {0x20001, true, ""},
        {0x30001, true, ""},
        {0x00001, false, "names no market"},
        {0x40001, false, "names no market"},
        {0x10002, false, "not a forex broker profile"},
        {0x20003, false, "not a stock broker profile"},
        {0x30004, false, "not a futures broker profile"},
        {0x10009, false, "no known broker"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typeCode);
        // Starting from "stale" shows that a success empties the error rather than leaving what
        // was there.
        std::string error = "stale";
        const std::shared_ptr<TRAPI::TradingApi> api =
            TRAPI::CreateTradingApi(std::make_shared<TRAPI::Conn>(c.typeCode), {}, error);
        EXPECT_EQ(api != nullptr, c.made);
        if (c.made) {
            EXPECT_EQ(error, "");
            EXPECT_EQ(api->GetSettingsPrefix(), "SIM_");
            EXPECT_EQ(api->GetConn()->GetTypeCode(), c.typeCode);
        } else {
            // Only part of the message is matched, so the wording around that part may change.
            EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
        }
    }
    std::string error;
    const std::shared_ptr<TRAPI::TradingApi> futures =
        TRAPI::CreateTradingApi(TRAPI::CreateConn(TRAPI::CONN_FUTURES_GVX), {}, error);
    ASSERT_NE(futures, nullptr) << error;
    EXPECT_EQ(futures->GetSettingsPrefix(), "GVX_");
    const std::shared_ptr<TRAPI::TradingApi> forex =
        TRAPI::CreateTradingApi(TRAPI::CreateConn(TRAPI::CONN_FOREX_PLYX), {}, error);
    ASSERT_NE(forex, nullptr) << error;
    EXPECT_EQ(forex->GetSettingsPrefix(), "PLYX_");
    // The error string is reused from the successful calls above, so only a non-empty result shows
    // that the null connection wrote it.
    EXPECT_EQ(TRAPI::CreateTradingApi(nullptr, {}, error), nullptr);
    EXPECT_FALSE(error.empty());
}

}  // namespace
