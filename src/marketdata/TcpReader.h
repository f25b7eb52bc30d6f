#pragma once

#include <cstdint>
#include <optional>

#include "marketdata/QmdRecords.h"

namespace marketdata {

class QmdConnection;

// The reader thread of a connection: receives whole 1,172-byte replies,
// matches each to its pending request by number, applies the status effects,
// handles logon, logoff, keep-alive, lookup and market-pulse replies itself
// and queues the rest for the response worker. Ends the connection after the
// idle time with nothing outstanding, on a logoff reply, when a history
// request has no reply within the reply time, or when the connection fails
// (online status 100).
class TcpReader {
public:
    explicit TcpReader(QmdConnection& connection) : m_connection(connection) {}
    void Run();

private:
    // False when the reply ends the connection.
    bool Handle(const QMDReply& reply);
    void HandleLogon(const QMDReply& reply, HWND window);
    void HandleLogoff(const QMDReply& reply, HWND window, const std::optional<QMDRequest>& request);
    void ApplyStatus(std::int32_t status);
    void Lost(const char* why);

    QmdConnection& m_connection;
};

}  // namespace marketdata
