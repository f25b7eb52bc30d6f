/*
 * Picks the trading back-end for a connection profile by its broker code. Only a simulator profile
 * whose market is 1 to 3 yields an object, built from the profile and the data-service settings.
 * Each other case answers null and puts a message in error that names the profile's type code in
 * hexadecimal.
 */
#include "trading/CreateTradingApi.h"

#include <utility>

#include "platform/StrFormat.h"
#include "trading/Simulator.h"

namespace TRAPI {

namespace {

constexpr int kSimulatorBroker = 1;
constexpr int kForexBroker = 2;
constexpr int kStockBroker = 3;
constexpr int kFuturesBroker = 4;

// The type code printed as lowercase hexadecimal with a 0x prefix, e.g. 31 becomes "0x1f".
std::string TypeCodeText(const Conn& conn) {
    return plat::StrFormat("0x%x", static_cast<unsigned>(conn.GetTypeCode()));
}

}  // namespace

std::shared_ptr<TradingApi> CreateTradingApi(const std::shared_ptr<Conn>& conn,
                                             marketdata::DataServiceSettings settings, std::string& error) {
    // Cleared first, so a successful call leaves error empty.
    error.clear();
    if (!conn) {
        error = "No connection profile to create a trading back-end for.";
        return nullptr;
    }
    switch (conn->GetBroker()) {
        case kSimulatorBroker: {
            const int market = conn->GetMarket();
            if (market >= 1 && market <= 3) {
                // The settings were taken by value, so they are moved into the simulator rather
                // than copied again.
                return std::make_shared<SIM::Simulator>(conn, std::move(settings));
            }
            error = "The simulator profile " + TypeCodeText(*conn) + " names no market.";
            return nullptr;
        }
        case kForexBroker:
        case kStockBroker:
        case kFuturesBroker:
            error = "The broker of the connection profile " + TypeCodeText(*conn) +
                    " is not available in this build; use a simulator profile.";
            return nullptr;
        default:
            error = "The connection profile " + TypeCodeText(*conn) + " names no known broker.";
            return nullptr;
    }
}

}  // namespace TRAPI
