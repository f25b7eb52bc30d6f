/*
 * Builds the tables API on a demo forex connection and gives tests helpers to seed its caches
 * directly or to attach a simulated runtime desk. The constructor replaces the settings prefix
 * source and keeps the old one, which the destructor restores after logging out any desk and
 * stopping background work. Recreate builds a fresh TablesApi on the same connection and main
 * window. The Add helpers write rows straight into m_Offers, m_OpenTrades, m_Orders and
 * m_ClosedTrades and return a reference to the stored copy, so a test can edit fields afterwards.
 * ConnectRuntime must run before OpenRuntimeTrade, which uses its runtime.
 */
#include "trading/backends/plyx/tests/PlyxTablesFixture.h"

#include <utility>

#include "foundation/LocaleDateText.h"
#include "foundation/TimeZones.h"

namespace plyx_test {

using namespace TRAPI::PLYX;

PlyxTablesFixture::PlyxTablesFixture() {
    m_previousPrefix = foundation::BindSettingsPrefixSource([] { return std::string("PLYX_"); });
    m_conn = std::make_shared<Conn_PLYX>(static_cast<std::int32_t>(TRAPI::CONN_FOREX_PLYX));
    m_conn->SetAccountType("Demo");
    Recreate();
    // The display zone is set only here; an API made by a later Recreate does not receive this
    // call again.
    Tables().SetDisplayTimeZone(kDisplayZone);
}

// Logs out only if the API still holds a desk, and stops background work before the API is
// released.
PlyxTablesFixture::~PlyxTablesFixture() {
    if (m_api && m_api->m_Desk) {
        m_api->m_Desk->Logout();
    }
    if (m_api) {
        m_api->StopBackgroundWork();
    }
    m_api.reset();
    foundation::BindSettingsPrefixSource(std::move(m_previousPrefix));
}

void PlyxTablesFixture::Recreate() {
    // The old API's background work is stopped before the API is released and replaced.
    if (m_api) {
        m_api->StopBackgroundWork();
    }
    m_api.reset();
    m_api = std::make_shared<TablesApi>(m_conn);
    m_api->SetMainWindow(m_mainWindow.Handle());
}

// Offer IDs are one more than the cache size before the insert, so distinct symbols get 1, 2, 3
// and so on, and re-adding a symbol replaces its offer under a new ID. Digits follow
// GetPriceDecimals for the exact spelling. PipCost 1 and MMR 25 are defaults a test may override
// through the returned reference.
PLYX_OfferRow& PlyxTablesFixture::AddOffer(const std::string& symbol, double bid, double ask) {
    PLYX_OfferRow offer;
    offer.OfferID = std::to_string(Tables().m_Offers.size() + 1);
    offer.Instrument = symbol;
    offer.Bid = bid;
    offer.Ask = ask;
    offer.Hi = ask;
    offer.Low = bid;
    offer.Digits = Tables().GetPriceDecimals(symbol);
    offer.PipCost = 1.0;
    offer.MMR = 25.0;
    offer.Time = plat::OleDate(2026, 1, 12, 10, 30, 0);
    // Map assignment returns the stored element, so the reference stays valid while the map keeps
    // that key.
    return Tables().m_Offers[symbol] = offer;
}

PLYX_Trade& PlyxTablesFixture::AddTrade(const std::string& id, const std::string& symbol, bool buy, int lots,
                                        double open, double grossPL) {
    PLYX_Trade trade;
    trade.TradeID = id;
    trade.Instrument = symbol;
    trade.BS = buy ? "B" : "S";
    trade.IsBuyColumn = buy;
    trade.Lot = lots;
    trade.Open = open;
    trade.Close = open;
    trade.GrossPL = grossPL;
    trade.Time = plat::OleDate(2026, 1, 12, 9, 15, 0);
    return Tables().m_OpenTrades[id] = trade;
}

PLYX_Order& PlyxTablesFixture::AddOrder(const std::string& id, const std::string& symbol, bool buy, int lots,
                                        double rate, bool stop) {
    PLYX_Order order;
    order.OrderID = id;
    order.Instrument = symbol;
    order.BS = buy ? "B" : "S";
    order.IsBuyColumn = buy;
    // A buy above the market (Side 1) is a stop, a buy below it a limit.
    order.Side = (buy == stop) ? 1 : -1;
    order.Lot = lots;
    order.Rate = rate;
    order.Time = plat::OleDate(2026, 1, 12, 8, 0, 0);
    return Tables().m_Orders[id] = order;
}

PLYX_CTrade& PlyxTablesFixture::AddClosedTrade(const std::string& id, const std::string& symbol, bool buy,
                                               int lots, double open, double close, double grossPL) {
    PLYX_CTrade trade;
    trade.TradeID = id;
    trade.Instrument = symbol;
    trade.BS = buy ? "B" : "S";
    trade.Lot = lots;
    trade.Open = open;
    trade.Close = close;
    trade.GrossPL = grossPL;
    trade.OpenTime = plat::OleDate(2026, 1, 5, 9, 0, 0);
    trade.CloseTime = plat::OleDate(2026, 1, 6, 17, 45, 0);
    // The close order ID is the trade ID with a "C" in front, so trade "42" gets "C42".
    trade.CloseOrderID = "C" + id;
    return Tables().m_ClosedTrades[id] = trade;
}

std::string PlyxTablesFixture::AddLocalOrder(const std::string& symbol, bool buy, TRAPI::OrderKind kind,
                                             double price, int quantity) {
    TRAPI::OrderPoint entry;
    entry.Set(plat::OleDate(2026, 1, 12, 7, 0, 0), price, quantity, 1);
    // Returns whatever ID text CreateLocalOrder gives for the new order; the entry carries the
    // price and quantity at a fixed time.
    return Tables().CreateLocalOrder(symbol, buy, kind, entry, 5, true);
}

PLYXRT::sim::SimulatedPlyxRuntime& PlyxTablesFixture::ConnectRuntime(PLYXRT::sim::SimulatedPlyxRuntimeConfig config,
                                                                     const std::string& user,
                                                                     const std::string& password,
                                                                     const std::string& kind) {
    // The simulated clock is fixed before the runtime is created, so every run sees the same
    // current time.
    config.now = plat::OleDate(2026, 1, 12, 12, 0, 0);
    m_runtime = PLYXRT::sim::SimulatedPlyxRuntime::Create(std::move(config));
    const std::shared_ptr<PLYXRT::PlyxDesk> desk = m_runtime->CreateEngine()->CreateDesk("trader");
    desk->Login(user, password, "https://trade.plyx.example/api", kind);
    Tables().m_Desk = desk;
    // The lot size is set directly rather than read at log-in, which matches the 10000 units per
    // lot that OpenRuntimeTrade sends.
    Tables().m_LotSize = 10000;
    return *m_runtime;
}

void PlyxTablesFixture::OpenRuntimeTrade(const std::string& accountId, const std::string& instrument, bool buy,
                                         int lots) {
    PLYXRT::PlyxCell orderId;
    PLYXRT::PlyxCell requestId;
    // A buy is priced at the ask and a sell at the bid, and lots are turned into units at 10000
    // each.
    Desk().CreateOrder(Desk().GetMarketKind(), "", buy ? m_runtime->Ask(instrument) : m_runtime->Bid(instrument),
                       0.0, "", accountId, instrument, buy, lots * 10000, "", orderId, requestId);
}

// Counts the messages with the given ID that the main window has received so far.
int PlyxTablesFixture::MainWindowCount(UINT message) const {
    int count = 0;
    for (const auto& received : m_mainWindow.Messages()) {
        count += received.message == message ? 1 : 0;
    }
    return count;
}

// Turns a UTC time into the display zone and formats it as locale date or time text, so a test can
// build the text it expects for that time.
std::string PlyxTablesFixture::ShownTime(const plat::OleDate& utc) {
    return foundation::FormatLocaleDateOrTime(UtcToZoneTime(utc, kDisplayZone));
}

}  // namespace plyx_test
