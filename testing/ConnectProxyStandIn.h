#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "testing/TcpStandIn.h"

namespace testing_support {

// A forwarding proxy on a free port of 127.0.0.1 for tests: it takes
// "CONNECT host:port" for loopback hosts only, answers 200 and relays the
// bytes both ways until either side closes. Every CONNECT target it was
// asked for is kept, in order.
class ConnectProxyStandIn {
public:
    ConnectProxyStandIn();
    ConnectProxyStandIn(const ConnectProxyStandIn&) = delete;
    ConnectProxyStandIn& operator=(const ConnectProxyStandIn&) = delete;

    uint16_t Port() const { return m_server.Port(); }
    std::vector<std::string> Targets() const;

private:
    void Serve(StandInConnection& client);

    mutable std::mutex m_mutex;
    std::vector<std::string> m_targets;
    // Last, so that its threads stop before the members they use go.
    TcpStandIn m_server;
};

}  // namespace testing_support
