/*
 * Runs the MarketDataService over a TcpStandIn and publishes the service's futures files on a
 * FuturesDataHost. Each connection is wrapped in a StandInChannel and handed to the service's
 * Serve, so the service reaches the socket only through that interface.
 */
#include "testing/MarketDataStandIn.h"

#include <thread>

namespace testing_support {
namespace {

// Forwards each ServiceChannel call to the connection by reference, so it must not outlive the
// connection callback that made it.
class StandInChannel : public ServiceChannel {
public:
    explicit StandInChannel(StandInConnection& connection) : m_connection(connection) {}
    std::string ReadExactly(std::size_t count) override { return m_connection.ReadExactly(count); }
    void Write(std::string_view bytes) override { m_connection.Write(bytes); }
    void Close() override { m_connection.Close(); }
    void Stall() override { m_connection.Stall(); }

private:
    StandInConnection& m_connection;
};

}  // namespace

MarketDataStandIn::MarketDataStandIn() : MarketDataStandIn(MarketDataService::Options{}) {}

// The service is declared before the server, so it already exists when the connection callback
// first runs.
MarketDataStandIn::MarketDataStandIn(MarketDataService::Options options)
    : m_service(std::move(options)), m_server([this](StandInConnection& connection) {
          StandInChannel channel(connection);
          m_service.Serve(channel);
      }) {
    // Each file's content is asked of the service on every fetch, so later changes show up. A file
    // the service no longer has is served empty.
    for (const std::string& name : m_service.FuturesFileNames()) {
        m_futuresHost.Serve(name,
                            [this, name] { return m_service.FuturesFile(name).value_or(std::string()); });
    }
}

// Polls every 2 ms. The count is checked before the deadline, so a zero timeout still succeeds
// when the requests are already in.
bool MarketDataStandIn::WaitForRequests(size_t count, std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (m_service.Requests().size() < count) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace testing_support
