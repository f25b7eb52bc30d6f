#pragma once

#include <chrono>
#include <cstdint>

#include "tools/market-data-stand-in/MarketDataService.h"
#include "testing/TcpStandIn.h"

namespace testing_support {

// The market-data service on a free loopback port for tests: the service's
// behaviour (MarketDataService, shared with the kov-market-data program) on a
// TcpStandIn, which can also refuse connections.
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
    size_t ConnectionCount() const { return m_server.ConnectionCount(); }
    // True once `count` requests have arrived, over all connections.
    bool WaitForRequests(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;

private:
    MarketDataService m_service;
    TcpStandIn m_server;
};

}  // namespace testing_support
