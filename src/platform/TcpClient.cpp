/*
 * A TCP client that blocks its caller with time limits, built on a non-blocking socket. Boost.Asio
 * resolves the host and owns the socket, while connect, send, recv and poll run on its native
 * handle. Each operation makes its own Deadline, shared by all its retries and poll waits.
 * Shutdown, callable from another thread, sets m_shutDown and shuts the socket down so that a
 * blocked poll or recv returns. Only Close clears the flag, so after Shutdown every Connect that
 * gets to try an address answers Closed until Close is called.
 */
#include "platform/TcpClient.h"

#include <errno.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <climits>
#include <system_error>

#include "platform/SystemMessage.h"

namespace plat {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// One time limit over several waits. Limits of a year or more count as none.
class Deadline {
public:
    // Timeouts of 365 days or more become unlimited; negative ones count as zero, so the first
    // poll returns at once.
    explicit Deadline(milliseconds timeout) : m_unlimited(timeout >= std::chrono::hours(24 * 365)) {
        if (!m_unlimited) {
            m_end = Clock::now() + std::max(timeout, milliseconds(0));
        }
    }

    // For poll(): -1 waits without limit; long limits are waited in steps.
    int PollMilliseconds() const {
        if (m_unlimited) {
            return -1;
        }
        // Rounding up means 0.4 ms left waits 1 ms instead of polling at zero. The clamp caps one
        // wait at INT_MAX ms (about 24.8 days), and WaitFor polls again until Passed.
        const auto left = std::chrono::ceil<milliseconds>(m_end - Clock::now()).count();
        return static_cast<int>(std::clamp<long long>(left, 0, INT_MAX));
    }
    bool Passed() const { return !m_unlimited && Clock::now() >= m_end; }

private:
    bool m_unlimited;
    Clock::time_point m_end;
};

enum class Wait { Ready, TimedOut, Failed };

// Ready also when the socket has an error or hang-up pending: the next call
// on it reports that.
Wait WaitFor(int handle, short events, const Deadline& deadline, std::string& error) {
    // EINTR retries with the time that is left. A zero return before the deadline comes from a
    // capped step, and the loop polls again.
    for (;;) {
        pollfd entry{handle, events, 0};
        const int ready = ::poll(&entry, 1, deadline.PollMilliseconds());
        if (ready > 0) {
            return Wait::Ready;
        }
        if (ready < 0 && errno != EINTR) {
            error = "poll: " + SystemMessage(errno);
            return Wait::Failed;
        }
        if (ready == 0 && deadline.Passed()) {
            return Wait::TimedOut;
        }
    }
}

TcpResult Failure(TcpStatus status, std::string error) {
    // A failure carries no bytes.
    return {status, {}, std::move(error)};
}

}  // namespace

TcpClient::TcpClient() : m_socket(m_io) {}

TcpClient::~TcpClient() {
    Close();
}

// No lock is taken; -1 stands for a closed socket.
int TcpClient::Handle() {
    return m_socket.is_open() ? m_socket.native_handle() : -1;
}

bool TcpClient::IsOpen() const {
    std::lock_guard lock(m_mutex);
    return m_socket.is_open();
}

std::string TcpClient::ClosedText() const {
    // After Shutdown, a Closed result blames the shutdown rather than the peer.
    return m_shutDown ? "connection shut down" : "connection closed by the peer";
}

TcpResult TcpClient::Connect(const std::string& host, uint16_t port, milliseconds timeout) {
    // Closes any previous socket, then tries the resolved addresses in order under one deadline
    // for all of them; the first connection returns the default result, {}.
    CloseSocket();
    const Deadline deadline(timeout);
    const std::string where = host + ":" + std::to_string(port);

    boost::asio::ip::tcp::resolver resolver(m_io);
    boost::system::error_code error;
    const auto endpoints =
        resolver.resolve(host, std::to_string(port), boost::asio::ip::tcp::resolver::numeric_service, error);
    if (error) {
        return Failure(TcpStatus::Error, "cannot resolve " + host + ": " + error.message());
    }

    const TcpResult shutDown = Failure(TcpStatus::Closed, "connect to " + where + " shut down");
    // "no address" is reported only when the resolver gave no endpoints.
    std::string lastError = "no address";
    for (const auto& entry : endpoints) {
        const boost::asio::ip::tcp::endpoint endpoint = entry.endpoint();
        {
            // Opening under the lock orders this with Shutdown: either the flag is already set and
            // the connect stops here, or Shutdown finds the socket open and shuts it down, which
            // wakes the wait below.
            std::lock_guard lock(m_mutex);
            if (m_shutDown) {
                return shutDown;
            }
            m_socket.open(endpoint.protocol(), error);
            if (!error) {
                // Non-blocking for good: every wait below goes through poll() with a limit.
                m_socket.native_non_blocking(true, error);
            }
            if (!error) {
                // Requests are small and answered one by one; do not hold them back.
                m_socket.set_option(boost::asio::ip::tcp::no_delay(true), error);
            }
        }
        // A failure to open or configure the socket moves on to the next address.
        if (error) {
            lastError = error.message();
            CloseSocket();
            continue;
        }
        const int handle = Handle();
        // A non-blocking connect usually fails with EINPROGRESS; success at once, as can happen on
        // loopback, reaches the return {} below.
        if (::connect(handle, endpoint.data(), endpoint.size()) != 0) {
            // After EINTR the connection still proceeds in the background, so it is waited for
            // like EINPROGRESS.
            if (errno != EINPROGRESS && errno != EINTR) {
                lastError = SystemMessage(errno);
                CloseSocket();
                continue;
            }
            std::string waitError;
            // A Shutdown() during the wait wakes it, as it hangs up the socket.
            const Wait wait = m_shutDown ? Wait::Ready : WaitFor(handle, POLLOUT, deadline, waitError);
            if (m_shutDown) {
                CloseSocket();
                return shutDown;
            }
            if (wait == Wait::TimedOut) {
                CloseSocket();
                return Failure(TcpStatus::TimedOut, "connect to " + where + " timed out after " +
                                                        std::to_string(timeout.count()) + " ms");
            }
            // After POLLOUT, or an error or hang-up, SO_ERROR gives the outcome of the connect;
            // zero means connected.
            int socketError = 0;
            socklen_t length = sizeof socketError;
            // A failed poll also moves on to the next address.
            if (wait == Wait::Failed) {
                lastError = waitError;
            } else if (::getsockopt(handle, SOL_SOCKET, SO_ERROR, &socketError, &length) != 0) {
                lastError = SystemMessage(errno);
            } else if (socketError != 0) {
                lastError = SystemMessage(socketError);
            } else {
                return {};
            }
            CloseSocket();
            continue;
        }
        return {};
    }
    return Failure(TcpStatus::Error, "cannot connect to " + where + ": " + lastError);
}

TcpResult TcpClient::SendAll(std::string_view bytes, milliseconds timeout) {
    // Empty bytes give Ok without any system call. Partial sends advance sent, and one deadline
    // covers the whole message.
    const int handle = Handle();
    if (handle < 0) {
        return Failure(TcpStatus::Error, "not connected");
    }
    const Deadline deadline(timeout);
    size_t sent = 0;
    while (sent < bytes.size()) {
        // The flag is checked on every pass. A Shutdown during the wait makes the next send fail,
        // and that failure is reported as Closed below.
        if (m_shutDown) {
            return Failure(TcpStatus::Closed, ClosedText());
        }
        // MSG_NOSIGNAL: a peer that went away is an error result, not SIGPIPE.
        const ssize_t count = ::send(handle, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (count >= 0) {
            sent += static_cast<size_t>(count);
            continue;
        }
        const int sendError = errno;
        if (sendError == EINTR) {
            continue;
        }
        const std::string progress =
            " after " + std::to_string(sent) + " of " + std::to_string(bytes.size()) + " bytes";
        if (sendError != EAGAIN && sendError != EWOULDBLOCK) {
            return Failure(m_shutDown ? TcpStatus::Closed : TcpStatus::Error,
                           "send failed" + progress + ": " + SystemMessage(sendError));
        }
        std::string waitError;
        // EAGAIN means the send buffer is full; the wait is for room in it.
        const Wait wait = WaitFor(handle, POLLOUT, deadline, waitError);
        if (wait == Wait::TimedOut) {
            return Failure(TcpStatus::TimedOut, "send timed out" + progress);
        }
        if (wait == Wait::Failed) {
            return Failure(TcpStatus::Error, waitError);
        }
    }
    return {};
}

TcpResult TcpClient::ReceiveExactly(size_t count, milliseconds timeout) {
    return Receive(count, true, timeout);
}

TcpResult TcpClient::ReceiveSome(size_t maxCount, milliseconds timeout) {
    return Receive(maxCount, false, timeout);
}

// The buffer is sized to count up front. exact loops until count bytes have arrived, while not
// exact returns after the first recv that gets data. A count of 0 gives Ok with no bytes. Bytes
// received before a failure are still returned.
TcpResult TcpClient::Receive(size_t count, bool exact, milliseconds timeout) {
    const int handle = Handle();
    if (handle < 0) {
        return Failure(TcpStatus::Error, "not connected");
    }
    const Deadline deadline(timeout);
    TcpResult result;
    std::string buffer(count, '\0');
    size_t received = 0;
    while (received < count) {
        const ssize_t got = ::recv(handle, buffer.data() + received, count - received, 0);
        if (got > 0) {
            received += static_cast<size_t>(got);
            if (!exact) {
                break;
            }
            continue;
        }
        // recv answers 0 on an orderly close, including after Shutdown's SHUT_RDWR; ClosedText
        // chooses the wording.
        if (got == 0) {
            result.status = TcpStatus::Closed;
            result.error = ClosedText();
            break;
        }
        const int receiveError = errno;
        if (receiveError == EINTR) {
            continue;
        }
        if (receiveError != EAGAIN && receiveError != EWOULDBLOCK) {
            result.status = TcpStatus::Error;
            result.error = "receive failed: " + SystemMessage(receiveError);
            break;
        }
        std::string waitError;
        const Wait wait = WaitFor(handle, POLLIN, deadline, waitError);
        if (wait == Wait::TimedOut) {
            result.status = TcpStatus::TimedOut;
            // The text names the whole timeout, because one deadline covered every wait.
            result.error = "no data within " + std::to_string(timeout.count()) + " ms";
            break;
        }
        if (wait == Wait::Failed) {
            result.status = TcpStatus::Error;
            result.error = waitError;
            break;
        }
    }
    // Example: exact with count 10, and the peer closes after 4 bytes, gives "connection closed by
    // the peer (4 of 10 bytes received)".
    if (result.status != TcpStatus::Ok && exact) {
        result.error += " (" + std::to_string(received) + " of " + std::to_string(count) + " bytes received)";
    }
    buffer.resize(received);
    result.bytes = std::move(buffer);
    return result;
}

TcpResult TcpClient::WaitReadable(milliseconds timeout) {
    const int handle = Handle();
    if (handle < 0) {
        return Failure(TcpStatus::Error, "not connected");
    }
    std::string waitError;
    // A single wait with its own deadline; readiness that comes from an error or hang-up is
    // reported by the next Receive.
    switch (WaitFor(handle, POLLIN, Deadline(timeout), waitError)) {
        case Wait::Ready:
            return {};
        case Wait::TimedOut:
            return Failure(TcpStatus::TimedOut,
                           "nothing to read within " + std::to_string(timeout.count()) + " ms");
        case Wait::Failed:
            // Failed leaves the switch, and its poll error is returned below.
            break;
    }
    return Failure(TcpStatus::Error, waitError);
}

void TcpClient::Shutdown() {
    std::lock_guard lock(m_mutex);
    // The flag is set even with no socket open, so a Connect still working through its addresses
    // returns at its next check.
    m_shutDown = true;
    if (m_socket.is_open()) {
        // close() alone would not wake a thread blocked in poll() or recv() on POSIX.
        ::shutdown(m_socket.native_handle(), SHUT_RDWR);
    }
}

void TcpClient::Close() {
    CloseSocket();
    // Clearing the flag after closing makes the client usable for a new Connect; the destructor
    // also calls Close.
    m_shutDown = false;
}

void TcpClient::CloseSocket() {
    std::lock_guard lock(m_mutex);
    boost::system::error_code ignored;
    m_socket.close(ignored);
}

}  // namespace plat
