#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

namespace plat {

enum class TcpStatus {
    Ok,
    Closed,    // the peer closed the connection, or Shutdown() ended it
    TimedOut,  // the time limit passed first
    Error,     // refused, unreachable, reset, not connected...; see the error text
};

// The outcome of one TcpClient call. A receive that stops early keeps the
// bytes that did arrive, so a caller can tell how far a message got.
struct TcpResult {
    TcpStatus status = TcpStatus::Ok;
    std::string bytes;  // received bytes (receives only)
    std::string error;  // what went wrong, for logs; empty on success

    bool Ok() const { return status == TcpStatus::Ok; }
};

// A TCP client connection with synchronous calls on the caller's thread, each
// bounded by a time limit.
//
// Threads: one thread may receive (Receive*, WaitReadable) while another sends
// (SendAll), and any thread may call Shutdown() at any time, which wakes both
// at once. Connect() and Close() belong to the owner and must not run while
// another call on this object is in progress.
class TcpClient {
public:
    // For a wait with no limit (Shutdown() still ends it).
    static constexpr std::chrono::milliseconds kNoTimeout = std::chrono::milliseconds::max();

    TcpClient();
    ~TcpClient();
    TcpClient(const TcpClient&) = delete;
    TcpClient& operator=(const TcpClient&) = delete;

    // Resolves the host and connects to the first address that answers, all
    // addresses within one time limit. An open connection is closed first.
    // Name lookup itself is bounded by the system resolver's own limits; a
    // numeric address needs no lookup. Closed when Shutdown() came first or
    // during the connect.
    TcpResult Connect(const std::string& host, uint16_t port, std::chrono::milliseconds timeout);
    bool IsOpen() const;

    // Sends every byte, or reports why not.
    TcpResult SendAll(std::string_view bytes, std::chrono::milliseconds timeout = kNoTimeout);
    // Returns exactly `count` bytes, or the status that stopped it with the
    // bytes that had arrived. The limit covers the whole call.
    TcpResult ReceiveExactly(size_t count, std::chrono::milliseconds timeout);
    // Waits for at least one byte and returns what is there, up to maxCount.
    TcpResult ReceiveSome(size_t maxCount, std::chrono::milliseconds timeout);
    // Ok when a receive would not block (bytes are waiting, or the peer closed).
    TcpResult WaitReadable(std::chrono::milliseconds timeout);

    // Ends the connection in both directions and wakes any thread blocked in a
    // call on it, a Connect() too; those calls, and any later ones, return
    // Closed until Close(). Safe from any thread; the socket itself stays open
    // until Close() or the next Connect().
    void Shutdown();
    // Closes the socket and forgets a Shutdown(), so the client may connect again.
    void Close();

private:
    int Handle();
    void CloseSocket();
    std::string ClosedText() const;
    TcpResult Receive(size_t count, bool exact, std::chrono::milliseconds timeout);

    boost::asio::io_context m_io;
    boost::asio::ip::tcp::socket m_socket;
    // Guards the socket's opening and closing against Shutdown() from another
    // thread; reads and writes do not take it.
    mutable std::mutex m_mutex;
    std::atomic<bool> m_shutDown{false};
};

}  // namespace plat
