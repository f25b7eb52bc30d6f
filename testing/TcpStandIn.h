#pragma once

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace testing_support {

// One accepted connection as the stand-in's script sees it. The script runs on
// a thread of its own and may block in any call: stopping the stand-in wakes it.
class StandInConnection {
public:
    // Raised by reads and writes once the peer has gone or the stand-in is
    // stopping; the stand-in catches it, so scripts need not.
    class Closed : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    StandInConnection(boost::asio::ip::tcp::socket socket, size_t number);
    StandInConnection(const StandInConnection&) = delete;
    StandInConnection& operator=(const StandInConnection&) = delete;

    // 1 for the first connection the stand-in accepted, 2 for the next...
    size_t Number() const { return m_number; }

    std::string ReadExactly(size_t count);
    // Waits for at least one byte and returns what has arrived, up to maxCount.
    std::string ReadSome(size_t maxCount);
    void Write(std::string_view bytes);
    // Ends the connection; a reply cut short by it is how a dropped transfer looks.
    void Close();
    // Holds the connection without answering, reading and dropping whatever
    // comes, until the peer closes it or the stand-in stops.
    void Stall();

    // For protocol layers built on this stand-in (TLS, HTTP).
    boost::asio::ip::tcp::socket& Socket() { return m_socket; }

    // Called by the stand-in from another thread when it stops.
    void Interrupt();

private:
    boost::asio::ip::tcp::socket m_socket;
    const size_t m_number;
    std::mutex m_mutex;  // Close against Interrupt, so no reused descriptor is shut down
    bool m_closed = false;
};

// A TCP server on a free port of 127.0.0.1 for tests. Every connection it
// accepts runs the script on its own thread; when the script returns, the
// connection is closed.
//
//   TcpStandIn server([&](StandInConnection& c) { c.ReadExactly(512); c.Write(reply); });
//   client.Connect("127.0.0.1", server.Port(), 1s);
class TcpStandIn {
public:
    using Script = std::function<void(StandInConnection&)>;

    explicit TcpStandIn(Script script);
    ~TcpStandIn();
    TcpStandIn(const TcpStandIn&) = delete;
    TcpStandIn& operator=(const TcpStandIn&) = delete;

    uint16_t Port() const { return m_port; }
    size_t ConnectionCount() const;
    // True once at least `count` connections have been accepted.
    bool WaitForConnections(size_t count, std::chrono::milliseconds timeout) const;
    // True once every connection accepted so far has ended its script and its
    // thread. A test that forks waits for this first: a session thread at
    // work (even one exiting) can hold a lock of the allocator, which the
    // child, a copy of the process, then waits for forever.
    bool WaitUntilIdle(std::chrono::milliseconds timeout);

    // Closes the listener, so that connects are refused, and listens on the
    // same port again. Connections already accepted go on.
    void RefuseConnections();
    void AcceptConnections();

    // Ends every connection, wakes blocked scripts and joins all threads.
    void Stop();

private:
    struct Session {
        std::unique_ptr<StandInConnection> connection;
        std::thread thread;
    };

    void Listen();
    void CloseListener();
    bool Stopped() const;
    void AcceptNext();
    void RunOnIoThread(std::function<void()> job);
    void RunScript(StandInConnection& connection);

    Script m_script;
    boost::asio::io_context m_io;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> m_work;
    boost::asio::ip::tcp::acceptor m_acceptor;
    uint16_t m_port = 0;
    std::thread m_ioThread;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_accepted;
    size_t m_connectionCount = 0;
    std::condition_variable m_scriptEnded;
    size_t m_endedScripts = 0;
    bool m_stopped = false;
    std::vector<Session> m_sessions;
};

// A loopback port whose connects never complete: it listens with a full
// backlog and accepts nothing, so the kernel drops further handshakes. Used
// for connect time-outs without leaving the machine.
class UnansweredPort {
public:
    UnansweredPort();
    UnansweredPort(const UnansweredPort&) = delete;
    UnansweredPort& operator=(const UnansweredPort&) = delete;

    uint16_t Port() const { return m_listener.local_endpoint().port(); }

private:
    boost::asio::io_context m_io;
    boost::asio::ip::tcp::acceptor m_listener;
    boost::asio::ip::tcp::socket m_filler;
};

}  // namespace testing_support
