/*
 * Drives the simulator and futures-broker logins on LoginFixture, which supplies m_settings, the
 * test market-data server m_server, and m_services, whose prompter records any dialog. Each test
 * calls LoginToSimulator or LoginToFuturesBroker with credentials, settings and a time bound. It
 * then checks either a result with an online api and an empty error, or no api and an exact error
 * text. Faults set up on the server select the error paths: a stalled log-on, refused connections,
 * or a port that never answers. Most tests end by checking that no prompt was raised.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "app/login/Futures_Login.h"
#include "app/login/Login.h"
#include "app/login/tests/LoginTestFixture.h"
#include "foundation/Edition.h"
#include "platform/gui/QtDispatcher.h"
#include "testing/Eventually.h"
#include "testing/TcpStandIn.h"
#include "trading/backends/gvx/apiGVX.h"

namespace {

using namespace std::chrono_literals;
using login_testing::kEmail;
using login_testing::kPassword;
using testing_support::kEventBound;

class SimulatorLoginTest : public login_testing::LoginFixture {};

TEST_F(SimulatorLoginTest, EachEditionLogsInToTheSimulatorOfItsMarketWithoutADialog) {
    // The type code each edition's simulator must report; SimulatorTypeCode and the logged-in
    // connection must agree on it.
    const struct {
        int edition;
        std::int32_t typeCode;
    } cases[] = {
        {foundation::kEditionFutures, 0x30001},
        {foundation::kEditionForex, 0x10001},
        {foundation::kEditionStocks, 0x20001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edition);
        EXPECT_EQ(SimulatorTypeCode(c.edition), c.typeCode);
        SimulatorLoginResult login =
            LoginToSimulator(c.edition, {kEmail, kPassword}, m_settings, kEventBound);
        // An assert, so a missing api stops this test here and prints the error given.
        ASSERT_TRUE(login.api) << login.error;
        EXPECT_EQ(login.error, "");
        EXPECT_EQ(login.api->GetConn()->GetTypeCode(), c.typeCode);
        EXPECT_TRUE(login.api->GetConn()->IsOnline());
        EXPECT_EQ(login.api->GetServerTime(), plat::OleDate(2024, 1, 10, 15, 0, 0));
        ExpectCleanExit(login.api);
    }
    // Checked once after all three editions: none of the logins opened a dialog.
    EXPECT_TRUE(m_services.Prompter().Prompts().empty());
}

TEST_F(SimulatorLoginTest, AFailedLoginSaysWhyAndKeepsNoTradingInterface) {
    // A wrong password gives no api, and the error begins with the Bad Credentials reason inside
    // the connection-failure header.
    SimulatorLoginResult refused =
        LoginToSimulator(foundation::kEditionStocks, {kEmail, "wrong"}, m_settings, kEventBound);
    EXPECT_FALSE(refused.api);
    EXPECT_EQ(refused.error.rfind(
                  "Could not connect to Talvo Software servers.\n\nServer Response: Bad Credentials\n", 0),
              0u)
        << refused.error;

    // The server withholds its answer to the log-on, so with a 300 ms bound the login gives up
    // with the time-allowed message.
    m_server.Service().ScriptStall(QMDRequestKind::LOGON);
    SimulatorLoginResult silent =
        LoginToSimulator(foundation::kEditionForex, {kEmail, kPassword}, m_settings, 300ms);
    EXPECT_FALSE(silent.api);
    EXPECT_EQ(silent.error, "No answer to the log-on within the time allowed.");

    m_server.Server().RefuseConnections();
    SimulatorLoginResult unreachable =
        LoginToSimulator(foundation::kEditionForex, {kEmail, kPassword}, m_settings, kEventBound);
    EXPECT_FALSE(unreachable.api);
    EXPECT_EQ(unreachable.error, "Could not reach the market-data service at 127.0.0.1:" +
                                     std::to_string(m_server.Port()) + ".");
    EXPECT_TRUE(m_services.Prompter().Prompts().empty());
}

TEST_F(SimulatorLoginTest, TheFuturesEditionLogsInToTheSimulatedFuturesBroker) {
    plat::QtDispatcher gui;
    // The simulated broker is set up on the GUI dispatcher, and the returned handle is held for
    // the rest of the test.
    const std::shared_ptr<void> broker = InstallSimulatedFuturesBroker(gui);
    SimulatorLoginResult login =
        LoginToFuturesBroker({kEmail, kPassword}, {"demo", "demo"}, m_settings, kEventBound);
    ASSERT_TRUE(login.api) << login.error;
    EXPECT_EQ(login.api->GetConn()->GetTypeCode(), TRAPI::CONN_FUTURES_GVX);
    EXPECT_EQ(login.api->GetSettingsPrefix(), "GVX_");
    EXPECT_EQ(login.api->GetBrokerConnectionStatus(), TRAPI::GVX::apiGVX::kConnected);
    EXPECT_TRUE(login.api->GetConn()->IsOnline());
    // The broker session is logged out before the exit check.
    login.api->Logout();
    ExpectCleanExit(login.api);

    SimulatorLoginResult refused =
        LoginToFuturesBroker({kEmail, kPassword}, {"demo", "wrong"}, m_settings, kEventBound);
    EXPECT_FALSE(refused.api);
    EXPECT_NE(refused.error.find("Invalid User ID or Password"), std::string::npos) << refused.error;
    // The refused password must not appear anywhere in the shown error.
    EXPECT_EQ(refused.error.find("wrong"), std::string::npos) << "the password is never shown";
    EXPECT_TRUE(m_services.Prompter().Prompts().empty());
}

// The connect runs on a worker: the time allowed ends a connect that gets no
// answer, and it is given up, its worker joined.
TEST_F(SimulatorLoginTest, TheTimeAllowedEndsAConnectThatGetsNoAnswer) {
    testing_support::UnansweredPort unanswered;
    // Both ports point at the unanswering port, so whichever one the forex login uses gets no
    // reply.
    m_settings.otherPort = unanswered.Port();
    m_settings.forexPort = unanswered.Port();
    // Longer than the test waits: a login that waited for the connect shows as late.
    m_settings.connectTimeout = 2 * kEventBound;
    const auto start = std::chrono::steady_clock::now();
    SimulatorLoginResult login =
        LoginToSimulator(foundation::kEditionForex, {kEmail, kPassword}, m_settings, 300ms);
    // Elapsed time under kEventBound, half the connect timeout, proves the 300 ms bound ended the
    // login rather than the connect timing out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, kEventBound);
    EXPECT_FALSE(login.api);
    EXPECT_EQ(login.error, "No answer to the log-on within the time allowed.");
}

}  // namespace
