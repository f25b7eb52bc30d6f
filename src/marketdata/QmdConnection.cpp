/*
 * Owns one socket to the service and, once started, a reader and a writer thread that share a
 * request queue and a map of sent requests waiting for replies. Post adds to the queue. NextToSend
 * numbers and moves a request into the pending map for the writer. MatchReply finds the request a
 * reply answers and extends its reply deadline. End or EndIfIdle closes the connection to further
 * posts. End also hands back unanswered series history requests to the client and shuts the socket
 * to unblock both threads.
 */
#include "marketdata/QmdConnection.h"

#include <boost/asio/ip/tcp.hpp>

#include <algorithm>
#include <vector>

#include "marketdata/QmdClient.h"
#include "marketdata/TcpReader.h"
#include "marketdata/TcpWriter.h"

namespace marketdata {

QmdConnection::QmdConnection(QmdClient& client, std::uint64_t serial) : m_client(client), m_serial(serial) {}

QmdConnection::~QmdConnection() {
    // The threads capture this, so they must be joined before the members go away.
    RequestStop();
    Join();
}

QmdConnection::ConnectResult QmdConnection::Connect(const std::string& host, std::uint16_t port,
                                                    std::chrono::milliseconds timeout) {
    // Resolve first: an unknown host leaves the online status alone, a refused
    // or unanswered connect does not.
    boost::asio::io_context io;
    boost::asio::ip::tcp::resolver resolver(io);
    boost::system::error_code error;
    const auto results = resolver.resolve(host, std::to_string(port), error);
    if (error || results.empty()) {
        return ConnectResult::HostUnknown;
    }
    // Only the first resolved address is tried.
    const std::string address = results.begin()->endpoint().address().to_string();
    return m_socket.Connect(address, port, timeout).Ok() ? ConnectResult::Connected : ConnectResult::Failed;
}

void QmdConnection::StartThreads() {
    m_reader = std::thread([this] { TcpReader(*this).Run(); });
    m_writer = std::thread([this] { TcpWriter(*this).Run(); });
}

bool QmdConnection::Post(const PostedRequest& posted) {
    {
        std::lock_guard lock(m_mutex);
        if (m_ended) {
            return false;
        }
        m_queue.push_back(posted);
    }
    m_changed.notify_all();
    return true;
}

bool QmdConnection::Ended() const {
    std::lock_guard lock(m_mutex);
    return m_ended;
}

void QmdConnection::RequestStop() {
    {
        std::lock_guard lock(m_mutex);
        // Kept apart from m_ended, so that StopRequested tells the threads the stop was asked for.
        m_stopRequested = true;
    }
    End();
}

bool QmdConnection::StopRequested() const {
    std::lock_guard lock(m_mutex);
    return m_stopRequested;
}

void QmdConnection::End() {
    std::vector<PostedRequest> unanswered;
    {
        std::lock_guard lock(m_mutex);
        m_ended = true;
        // Pending requests were sent before the queued ones: they go first.
        std::erase_if(m_pending, [&unanswered](const auto& entry) {
            const Pending& pending = entry.second;
            if (!pending.replyDue || pending.answered) {
                return false;
            }
            unanswered.push_back(pending.posted);
            return true;
        });
        for (PostedRequest& queued : m_queue) {
            if (IsSeriesHistoryKind(queued.request.Kind())) {
                unanswered.push_back(std::move(queued));
            }
        }
        // Queued requests of other kinds are dropped unsent.
        m_queue.clear();
    }
    m_changed.notify_all();
    // Wakes a reader blocked in a receive and a writer blocked in a send.
    m_socket.Shutdown();
    if (!unanswered.empty()) {
        // Called outside the connection's lock, since it takes the client's locks and wakes the
        // response worker.
        m_client.KeepUnanswered(std::move(unanswered));
    }
}

bool QmdConnection::WaitWriterFinished(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    // Also true when no writer thread was ever started.
    return m_changed.wait_for(lock, timeout, [this] { return m_writerFinished || !m_writer.joinable(); });
}

void QmdConnection::Join() {
    if (m_writer.joinable()) {
        m_writer.join();
    }
    if (m_reader.joinable()) {
        m_reader.join();
    }
    m_socket.Close();
}

bool QmdConnection::IsOwnThread() const {
    const std::thread::id self = std::this_thread::get_id();
    return self == m_reader.get_id() || self == m_writer.get_id();
}

std::optional<QMDRequest> QmdConnection::NextToSend() {
    std::unique_lock lock(m_mutex);
    // Once the connection has ended this returns nullopt, even if requests are still queued.
    m_changed.wait(lock, [this] { return m_ended || !m_queue.empty(); });
    if (m_ended) {
        return std::nullopt;
    }
    Pending pending{std::move(m_queue.front()), std::nullopt, false};
    m_queue.pop_front();
    QMDRequest& request = pending.posted.request;
    // Numbers start at 1 on each connection; the pending map is keyed by them.
    request.SetRequestNumber(++m_counter);
    // Setting a deadline marks the request for timeout tracking and for the resend on End.
    if (IsSeriesHistoryKind(request.Kind())) {
        pending.replyDue = std::chrono::steady_clock::now() + m_client.Settings().historyReplyTimeout;
    }
    // A copy is returned so the writer can send it without holding the lock.
    const QMDRequest sent = request;
    m_pending.insert_or_assign(sent.RequestNumber(), std::move(pending));
    return sent;
}

void QmdConnection::WriterFinished() {
    {
        std::lock_guard lock(m_mutex);
        m_writerFinished = true;
    }
    m_changed.notify_all();
}

std::optional<QMDRequest> QmdConnection::FindPending(std::int32_t number) const {
    std::lock_guard lock(m_mutex);
    const auto found = m_pending.find(number);
    return found == m_pending.end() ? std::nullopt : std::optional<QMDRequest>(found->second.posted.request);
}

std::optional<QMDRequest> QmdConnection::MatchReply(const QMDReply& reply) {
    std::lock_guard lock(m_mutex);
    const auto found = m_pending.find(reply.RequestNumber());
    if (found == m_pending.end()) {
        return std::nullopt;
    }
    Pending& pending = found->second;
    if (pending.replyDue) {
        // Every reply pushes the deadline out again: with a 30 s timeout, replies at 10 s and 35 s
        // keep the request alive. A final reply makes answered true, and it stays true.
        pending.replyDue = std::chrono::steady_clock::now() + m_client.Settings().historyReplyTimeout;
        pending.answered = pending.answered || !reply.MoreToCome();
    }
    return pending.posted.request;
}

bool QmdConnection::ReplyOverdue() const {
    // The clock is read before the lock is taken. Answered or untracked entries are never overdue.
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(m_mutex);
    return std::any_of(m_pending.begin(), m_pending.end(), [now](const auto& entry) {
        const Pending& pending = entry.second;
        return pending.replyDue && !pending.answered && *pending.replyDue < now;
    });
}

void QmdConnection::ErasePending(std::int32_t number) {
    std::lock_guard lock(m_mutex);
    m_pending.erase(number);
}

bool QmdConnection::HasOutstanding() const {
    std::lock_guard lock(m_mutex);
    return !m_queue.empty() || !m_pending.empty();
}

bool QmdConnection::HasPending() const {
    std::lock_guard lock(m_mutex);
    return !m_pending.empty();
}

bool QmdConnection::EndIfIdle() {
    {
        std::lock_guard lock(m_mutex);
        // Unlike End, nothing is handed back and the socket is not shut; the notify lets
        // NextToSend return nullopt to the writer.
        if (!m_queue.empty() || !m_pending.empty()) {
            return false;
        }
        m_ended = true;
    }
    m_changed.notify_all();
    return true;
}

}  // namespace marketdata
