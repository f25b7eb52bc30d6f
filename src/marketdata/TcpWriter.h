#pragma once

namespace marketdata {

class QmdConnection;

// The writer thread of a connection: numbers each posted request, keeps it in
// the connection's pending map, adds the session credentials and sends its
// 512 bytes. A send that does not complete ends the connection, so a partial
// record never leaves the stream out of step. Ends after a LOGOF request or
// with the connection.
class TcpWriter {
public:
    explicit TcpWriter(QmdConnection& connection) : m_connection(connection) {}
    void Run();

private:
    QmdConnection& m_connection;
};

}  // namespace marketdata
