/*
 * Chooses the trading back-end for a connection profile. A fixed table maps each broker code to
 * its factory, and FindBackEnd scans it in order. CreateTradingApi reports a missing profile, an
 * unknown broker or a null factory in error, and otherwise hands the profile, the settings and
 * error to the factory, which may still refuse.
 */
#include "trading/backends/CreateTradingApi.h"

#include <utility>

#include "foundation/BrokerAndMarketCodes.h"
#include "trading/backends/BackEndFactory.h"
#include "trading/backends/gvx/apiGVX.h"
#include "trading/backends/plyx/apiPLYX.h"
#include "trading/backends/drv/Dravik.h"
#include "trading/backends/simulator/Simulator.h"

namespace TRAPI {

namespace {

struct BackEnd {
    int broker;
    // Null for a broker without a back-end: its profiles are refused.
    BackEndFactory create;
};

constexpr BackEnd kBackEnds[] = {
    {foundation::kBrokerSimulator, &SIM::CreateSimulator},
    {foundation::kBrokerForex, &PLYX::CreateApiPLYX},
    {foundation::kBrokerStocks, &DRV::CreateDravik},
    {foundation::kBrokerFutures, &GVX::CreateApiGVX},
};

// The first match wins, so a broker code listed twice would only ever reach its first entry.
const BackEnd* FindBackEnd(int broker) {
    for (const BackEnd& backEnd : kBackEnds) {
        if (backEnd.broker == broker) {
            return &backEnd;
        }
    }
    return nullptr;
}

}  // namespace

std::shared_ptr<TradingApi> CreateTradingApi(const std::shared_ptr<Conn>& conn,
                                             marketdata::DataServiceSettings settings, std::string& error) {
    // Cleared first so that no reason from an earlier call is left behind when nothing here or in
    // the factory writes one.
    error.clear();
    if (!conn) {
        error = "No connection profile to create a trading back-end for.";
        return nullptr;
    }
    const BackEnd* backEnd = FindBackEnd(conn->GetBroker());
    if (!backEnd) {
        error = "The connection profile " + ProfileCodeText(*conn) + " names no known broker.";
        return nullptr;
    }
    if (!backEnd->create) {
        error = "The broker of the connection profile " + ProfileCodeText(*conn) +
                " is not available in this build; use a simulator profile.";
        return nullptr;
    }
    return backEnd->create(conn, std::move(settings), error);
}

}  // namespace TRAPI
