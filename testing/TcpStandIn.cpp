#include "testing/TcpStandIn.h"

#include <sys/socket.h>

#include <boost/asio/post.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include <array>
#include <future>
#include <string>

#include "testing/StandInFailures.h"

namespace testing_support {

namespace asio = boost::asio;
using asio::ip::tcp;

StandInConnection::StandInConnection(tcp::socket socket, size_t number)
    : m_socket(std::move(socket)), m_number(number) {}

std::string StandInConnection::ReadExactly(size_t count) {
    std::string bytes(count, '\0');
    boost::system::error_code error;
    asio::read(m_socket, asio::buffer(bytes), error);
    if (error) {
        throw Closed("stand-in read: " + error.message());
    }
    return bytes;
}

std::string StandInConnection::ReadSome(size_t maxCount) {
    std::string bytes(maxCount, '\0');
    boost::system::error_code error;
    const size_t count = m_socket.read_some(asio::buffer(bytes), error);
    if (error) {
        throw Closed("stand-in read: " + error.message());
    }
    bytes.resize(count);
    return bytes;
}

void StandInConnection::Write(std::string_view bytes) {
    boost::system::error_code error;
    asio::write(m_socket, asio::buffer(bytes.data(), bytes.size()), error);
    if (error) {
        throw Closed("stand-in write: " + error.message());
    }
}

void StandInConnection::Close() {
    std::lock_guard lock(m_mutex);
    if (!m_closed) {
        boost::system::error_code ignored;
        m_socket.close(ignored);
        m_closed = true;
    }
}

void StandInConnection::Stall() {
    std::array<char, 4096> sink;
    boost::system::error_code error;
    while (!error) {
        m_socket.read_some(asio::buffer(sink), error);
    }
}

void StandInConnection::Interrupt() {
    std::lock_guard lock(m_mutex);
    if (!m_closed) {
        // close() alone does not wake a thread blocked in recv() on POSIX.
        ::shutdown(m_socket.native_handle(), SHUT_RDWR);
    }
}

TcpStandIn::TcpStandIn(Script script)
    : m_script(std::move(script)), m_work(asio::make_work_guard(m_io)), m_acceptor(m_io) {
    Listen();
    m_port = m_acceptor.local_endpoint().port();
    AcceptNext();
    m_ioThread = std::thread([this] { m_io.run(); });
}

TcpStandIn::~TcpStandIn() {
    Stop();
}

void TcpStandIn::Listen() {
    const tcp::endpoint endpoint(asio::ip::make_address_v4("127.0.0.1"), m_port);
    m_acceptor.open(endpoint.protocol());
    m_acceptor.set_option(tcp::acceptor::reuse_address(true));
    m_acceptor.bind(endpoint);
    m_acceptor.listen();
}

void TcpStandIn::AcceptNext() {
    m_acceptor.async_accept([this](const boost::system::error_code& error, tcp::socket socket) {
        if (error) {
            return;  // the listener was closed
        }
        std::lock_guard lock(m_mutex);
        if (m_stopped) {
            return;
        }
        ++m_connectionCount;
        // Replies written in pieces must not wait for the client's delayed ACK.
        boost::system::error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        auto connection = std::make_unique<StandInConnection>(std::move(socket), m_connectionCount);
        StandInConnection& ref = *connection;
        m_sessions.push_back({std::move(connection), std::thread([this, &ref] { RunScript(ref); })});
        m_accepted.notify_all();
        AcceptNext();
    });
}

void TcpStandIn::RunScript(StandInConnection& connection) {
    try {
        m_script(connection);
    } catch (const StandInConnection::Closed&) {
        // The peer went away or the stand-in is stopping: the script is done.
    } catch (const std::exception& e) {
        ReportStandInFailure(std::string("TCP stand-in script failed: ") + e.what());
    }
    connection.Close();
    std::lock_guard lock(m_mutex);
    ++m_endedScripts;
    m_scriptEnded.notify_all();
}

void TcpStandIn::RunOnIoThread(std::function<void()> job) {
    std::packaged_task<void()> task(std::move(job));
    std::future<void> done = task.get_future();
    asio::post(m_io, [&task] { task(); });
    done.get();
}

size_t TcpStandIn::ConnectionCount() const {
    std::lock_guard lock(m_mutex);
    return m_connectionCount;
}

bool TcpStandIn::WaitForConnections(size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_mutex);
    return m_accepted.wait_for(lock, timeout, [&] { return m_connectionCount >= count; });
}

bool TcpStandIn::WaitUntilIdle(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    if (!m_scriptEnded.wait_for(lock, timeout, [&] { return m_endedScripts == m_sessions.size(); })) {
        return false;
    }
    // Each script has ended, so each thread is at most on its way out and
    // needs none of this lock: joined here, it is gone before the caller goes on.
    for (Session& session : m_sessions) {
        if (session.thread.joinable()) {
            session.thread.join();
        }
    }
    return true;
}

void TcpStandIn::CloseListener() {
    RunOnIoThread([this] {
        boost::system::error_code ignored;
        m_acceptor.close(ignored);
    });
}

bool TcpStandIn::Stopped() const {
    std::lock_guard lock(m_mutex);
    return m_stopped;
}

void TcpStandIn::RefuseConnections() {
    if (!Stopped()) {
        CloseListener();
    }
}

void TcpStandIn::AcceptConnections() {
    if (Stopped()) {
        return;
    }
    RunOnIoThread([this] {
        if (!m_acceptor.is_open()) {
            Listen();
            AcceptNext();
        }
    });
}

void TcpStandIn::Stop() {
    {
        std::lock_guard lock(m_mutex);
        if (m_stopped) {
            return;
        }
        m_stopped = true;
    }
    CloseListener();
    // No session is added once m_stopped is set, so the list is final. The I/O
    // thread runs on until the scripts are joined, since a script may still
    // ask it to refuse or accept connections.
    for (Session& session : m_sessions) {
        session.connection->Interrupt();
    }
    for (Session& session : m_sessions) {
        if (session.thread.joinable()) {
            session.thread.join();
        }
    }
    m_work.reset();
    m_io.stop();
    m_ioThread.join();
}

UnansweredPort::UnansweredPort() : m_listener(m_io), m_filler(m_io) {
    const tcp::endpoint endpoint(asio::ip::make_address_v4("127.0.0.1"), 0);
    m_listener.open(endpoint.protocol());
    m_listener.bind(endpoint);
    // With a backlog of 0 one connection fills the queue; Linux then drops
    // every further handshake instead of refusing it.
    m_listener.listen(0);
    m_filler.connect(m_listener.local_endpoint());
}

}  // namespace testing_support
