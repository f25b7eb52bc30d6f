#pragma once

#include <chrono>
#include <cstdint>

#include <string>

#include "testing/Eventually.h"
#include "testing/FuturesDataHost.h"
#include "testing/TcpStandIn.h"
#include "tools/market-data-stand-in/MarketDataService.h"

namespace testing_support {

// The market-data service on a free loopback port for tests: the service's
// behaviour (MarketDataService, shared with the kov-market-data program) on a
// TcpStandIn, which can also refuse connections, and the futures data host
// serving the service's futures files on another.
//
//   MarketDataStandIn server;
//   server.Service().ScriptStatus(QMDRequestKind::NOOP, 404);
//   settings.hosts = {"127.0.0.1", "127.0.0.1"}; settings.otherPort = server.Port();
class MarketDataStandIn {
public:
    MarketDataStandIn();
    explicit MarketDataStandIn(MarketDataService::Options options);

    uint16_t Port() const { return m_server.Port(); }
    MarketDataService& Service() { return m_service; }
    TcpStandIn& Server() { return m_server; }
    FuturesDataHost& FuturesHost() { return m_futuresHost; }
    // The futures data host's base address ("http://127.0.0.1:<port>/kov5/data/").
    std::string FuturesDataUrl() const { return m_futuresHost.BaseUrl(); }
    size_t ConnectionCount() const { return m_server.ConnectionCount(); }
    // True once `count` requests have arrived, over all connections.
    bool WaitForRequests(size_t count, std::chrono::milliseconds timeout = kEventBound) const;

private:
    MarketDataService m_service;
    TcpStandIn m_server;
    FuturesDataHost m_futuresHost;
};

}  // namespace testing_support
