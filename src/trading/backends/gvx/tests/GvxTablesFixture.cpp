/*
 * Sets up a futures back-end, opened to tests as TablesApi, over the simulated broker, with both
 * clocks on 15 May 2009. Tables creates the back-end lazily on first use, and SimBroker and
 * LogInTables go through it, so the back-end's broker connection and login come from that one
 * instance. The destructor logs it out only if it was made. Position and WorkingOrder build
 * records with fixed times for tests to place in the record maps.
 */
#include "trading/backends/gvx/tests/GvxTablesFixture.h"

#include <stdexcept>

namespace gvx_test {

GvxTablesFixture::GvxTablesFixture() {
    // Set in the constructor, so the broker's date is in place before any test body creates the
    // back-end or logs in.
    BrokerConfig().today = plat::OleDate(2009, 5, 15, 12, 0, 0);
}

GvxTablesFixture::~GvxTablesFixture() {
    // Tests that never call Tables create no back-end, and so have nothing to log out.
    if (m_tables) {
        m_tables->Logout();
        m_tables.reset();
    }
}

TablesApi& GvxTablesFixture::Tables() {
    if (!m_tables) {
        const std::shared_ptr<TRAPI::Conn> profile = TRAPI::CreateConn(TRAPI::CONN_FUTURES_GVX);
        const std::shared_ptr<TRAPI::GVX::Conn_GVX> futures = TRAPI::CastToConnGVX(profile);
        // The credentials go on the GVX view of the same profile object that the back-end is built
        // from.
        futures->SetUser(kUser);
        futures->SetPassword(kPassword);
        futures->SetServer(kServer);
        m_tables = std::make_shared<TablesApi>(profile, marketdata::DataServiceSettings{});
        m_tables->SetMainWindow(m_mainWindow.Handle());
        // The server clock matches the broker's date, so one-digit contract years expand the same
        // way on both sides.
        m_tables->SetServerTime(plat::OleDate(2009, 5, 15, 12, 0, 0));
    }
    return *m_tables;
}

GVXAPICOM::sim::SimulatedGvxBroker& GvxTablesFixture::SimBroker() {
    const auto broker =
        std::dynamic_pointer_cast<GVXAPICOM::sim::SimulatedGvxBroker>(Tables().EnsureComApi());
    if (!broker) {
        // A reference cannot be null, so a back-end whose broker is not the simulated one ends the
        // test with an exception.
        throw std::logic_error("the simulated broker was not made");
    }
    return *broker;
}

int GvxTablesFixture::LogInTables() {
    const std::size_t before = m_loginWindow.Count();
    Tables().Login(m_loginWindow.Handle());
    // Login is taken to have answered when a new message reaches the login window. When none comes
    // in time, the result is -1.
    if (!PumpUntil([&] { return m_loginWindow.Count() > before; })) {
        return -1;
    }
    // Whether the contract list fills in time is not checked, so a login that loads no contracts
    // still returns its code. The final Pump handles the messages that are left.
    PumpUntil([&] { return !Tables().GetContractList().empty(); });
    Pump();
    // The message at index before is the first one that arrived after the login call, and its
    // lParam is the login code.
    return static_cast<int>(m_loginWindow.Messages()[before].lParam);
}

TRAPI::GVX::GVX_Position GvxTablesFixture::Position(const std::string& symbol, bool buy, int quantity,
                                                    double price, double fees, double usedMargin) {
    TRAPI::GVX::GVX_Position position;
    // The id is built from the symbol and side, so a long and a short position on one symbol have
    // distinct keys.
    position.id = symbol + (buy ? "-long" : "-short");
    position.symbol = symbol;
    position.buy = buy;
    position.quantity = quantity;
    position.price = price;
    position.fees = fees;
    position.usedMargin = usedMargin;
    position.time = plat::OleDate(2009, 5, 15, 14, 30, 0);
    return position;
}

TRAPI::GVX::GVX_Order GvxTablesFixture::WorkingOrder(const std::string& id, const std::string& symbol,
                                                     bool buy, TRAPI::OrderKind kind, int quantity,
                                                     double price, int state) {
    TRAPI::GVX::GVX_Order order;
    order.id = id;
    order.symbol = symbol;
    order.buy = buy;
    order.kind = static_cast<int>(kind);
    order.quantity = quantity;
    order.entryPrice = price;
    order.brokerState = state;
    order.entryTime = plat::OleDate(2009, 5, 15, 14, 30, 0);
    return order;
}

}  // namespace gvx_test
