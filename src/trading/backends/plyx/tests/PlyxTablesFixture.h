#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/CurrentBackEnd.h"
#include "platform/EventLoop.h"
#include "testing/RecordingSink.h"
#include "testing/ScopedServices.h"
#include "testing/TestEnvironment.h"
#include "trading/backends/plyx/apiPLYX.h"
#include "trading/backends/plyx/runtime/SimulatedPlyxRuntime.h"

namespace plyx_test {

// The forex back-end with its caches and flags open to the tests, so a
// table, cell or list can be shown with exactly the records a case needs.
class TablesApi : public TRAPI::PLYX::apiPLYX {
public:
    using apiPLYX::apiPLYX;
    using apiPLYX::LocalOrders;
    using apiPLYX::m_AccountId;
    using apiPLYX::m_BaseTimeZone;
    using apiPLYX::m_ChartPLMode;
    using apiPLYX::m_OpenPLMode;
    using apiPLYX::m_RealizedPLMode;
    using apiPLYX::m_ServerTimeUtc;
    using apiPLYX::m_Accounts;
    using apiPLYX::m_ClosedTrades;
    using apiPLYX::m_Desk;
    using apiPLYX::m_Fifo;
    using apiPLYX::m_IsReal;
    using apiPLYX::m_LotSize;
    using apiPLYX::m_Offers;
    using apiPLYX::m_OpenTrades;
    using apiPLYX::m_Orders;
    using apiPLYX::m_WatchSymbol;
};

// A TablesApi on a demo profile, not logged in, with settings in a
// temporary folder under the back-end's prefix, times shown in Tokyo (UTC+9
// all year) and a main window that records what the back-end posts it.
// The builders put records in the caches as the runtime's tables would.
class PlyxTablesFixture : public ::testing::Test {
protected:
    static constexpr char kDisplayZone[] = "Tokyo Standard Time";

    PlyxTablesFixture();
    ~PlyxTablesFixture() override;

    TablesApi& Tables() { return *m_api; }
    // Makes a new back-end on the same settings (what a restart reads).
    void Recreate();

    // An offer of five (three for yen pairs) digits, pip cost 1 and margin 25.
    TRAPI::PLYX::PLYX_OfferRow& AddOffer(const std::string& symbol, double bid, double ask);
    TRAPI::PLYX::PLYX_Trade& AddTrade(const std::string& id, const std::string& symbol, bool buy, int lots,
                                      double open, double grossPL = 0.0);
    TRAPI::PLYX::PLYX_Order& AddOrder(const std::string& id, const std::string& symbol, bool buy, int lots,
                                      double rate, bool stop);
    TRAPI::PLYX::PLYX_CTrade& AddClosedTrade(const std::string& id, const std::string& symbol, bool buy, int lots,
                                             double open, double close, double grossPL);
    // A waiting local order; its id.
    std::string AddLocalOrder(const std::string& symbol, bool buy, TRAPI::OrderKind kind, double price,
                              int quantity);

    // Gives the back-end a desk of our runtime, logged in as the user, so the
    // account figures come live from the runtime's "Accounts" table while
    // the caches stay the test's (no event thread runs). The runtime stands
    // at a Monday noon and moves only when stepped.
    PLYXRT::sim::SimulatedPlyxRuntime& ConnectRuntime(PLYXRT::sim::SimulatedPlyxRuntimeConfig config,
                                                       const std::string& user, const std::string& password,
                                                       const std::string& kind = "Demo");
    PLYXRT::sim::SimulatedPlyxRuntime& Runtime() { return *m_runtime; }
    PLYXRT::PlyxDesk& Desk() { return *Tables().m_Desk; }
    // A market order of the lots (10,000 units each) on the account, which
    // the runtime fills at once into a trade.
    void OpenRuntimeTrade(const std::string& accountId, const std::string& instrument, bool buy, int lots);

    // How many times the main window was sent the message.
    int MainWindowCount(UINT message) const;
    // A UTC time as the tables show it.
    static std::string ShownTime(const plat::OleDate& utc);

    testing_support::TestEnvironment m_environment;
    testing_support::ScopedServices m_services;
    plat::EventLoop m_loop;
    testing_support::RecordingSink m_mainWindow{m_loop};

private:
    foundation::SettingsPrefixSource m_previousPrefix;
    std::shared_ptr<TRAPI::PLYX::Conn_PLYX> m_conn;
    std::shared_ptr<TablesApi> m_api;
    std::shared_ptr<PLYXRT::sim::SimulatedPlyxRuntime> m_runtime;
};

}  // namespace plyx_test
