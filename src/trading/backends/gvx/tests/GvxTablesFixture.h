#pragma once

#include <memory>
#include <string>

#include "marketdata/QmdClient.h"
#include "trading/backends/gvx/tests/GvxFixture.h"

namespace gvx_test {

// The futures back-end with its record maps and table helpers open to the
// tests, so a table can be shown with exactly the records a case needs.
class TablesApi : public TRAPI::GVX::apiGVX {
public:
    using apiGVX::apiGVX;
    using apiGVX::ClosedMarketText;
    using apiGVX::LocalOrders;
    using apiGVX::m_closedPositions;
    using apiGVX::m_contractList;
    using apiGVX::m_contractTree;
    using apiGVX::m_optionChains;
    using apiGVX::m_orders;
    using apiGVX::m_positions;
    using apiGVX::m_rejectedOrders;
    using apiGVX::m_selectedAccount;

    void SetServerTime(const plat::OleDate& time) { GetQmdClient().SetServerTime(time); }
};

// GvxFixture with a TablesApi in place of the plain back-end. The broker's
// contract months lie ahead of 15 May 2009, and the back-end's server clock
// reads that day, so ES trades ESM9, ESU9 and ESZ9.
class GvxTablesFixture : public GvxFixture {
protected:
    GvxTablesFixture();
    ~GvxTablesFixture() override;

    TablesApi& Tables();
    GVXAPICOM::sim::SimulatedGvxBroker& SimBroker();
    // Logs in and pumps until the contracts of the loadable roots are in;
    // the login window's code (0 logged in), -1 when none came in time.
    int LogInTables();

    // Records as the translation would store them.
    static TRAPI::GVX::GVX_Position Position(const std::string& symbol, bool buy, int quantity, double price,
                                             double fees = 0.0, double usedMargin = 0.0);
    static TRAPI::GVX::GVX_Order WorkingOrder(const std::string& id, const std::string& symbol, bool buy,
                                              TRAPI::OrderKind kind, int quantity, double price,
                                              int state = 4);

private:
    std::shared_ptr<TablesApi> m_tables;
};

}  // namespace gvx_test
