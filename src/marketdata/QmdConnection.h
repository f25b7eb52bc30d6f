#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "marketdata/QmdRecords.h"
#include "platform/TcpClient.h"

namespace marketdata {

class QmdClient;

// A request with the number of times it has been handed to a connection.
struct PostedRequest {
    QMDRequest request;
    int attempts = 1;
};

// One connection to the market-data service with its reader and writer
// threads (TcpReader, TcpWriter). Its pending map, from request number to
// the request sent, belongs to this connection alone: numbers restart at 1
// on every connection, so a reply of an old connection can never reach a
// request of a new one. When the connection ends, its series history
// requests that have not had their last reply (queued or pending) go back to
// the client to be sent again (QmdClient::TakeUnanswered).
//
// Lock: m_mutex guards the send queue, the pending map and the flags. It is
// held only for those accesses, never while waiting for the network or for a
// thread, and nothing else is taken under it.
class QmdConnection {
public:
    enum class ConnectResult { Connected, HostUnknown, Failed };

    QmdConnection(QmdClient& client, std::uint64_t serial);
    // Ends the connection and joins its threads; never run on one of them.
    ~QmdConnection();
    QmdConnection(const QmdConnection&) = delete;
    QmdConnection& operator=(const QmdConnection&) = delete;

    std::uint64_t Serial() const { return m_serial; }

    ConnectResult Connect(const std::string& host, std::uint16_t port, std::chrono::milliseconds timeout);
    void StartThreads();

    // Queues the request for the writer; false once the connection has ended.
    bool Post(const PostedRequest& posted);
    bool Ended() const;
    // Asks both threads to end quietly and wakes them; never waits, so it is
    // safe from any thread, the connection's own included.
    void RequestStop();
    bool StopRequested() const;
    // True once the writer has ended (after a LOGOF request or the end of the
    // connection), within the time limit.
    bool WaitWriterFinished(std::chrono::milliseconds timeout);
    // Joins both threads and closes the socket; not on one of the threads.
    void Join();
    bool IsOwnThread() const;

    // --- For the connection's own threads.

    plat::TcpClient& Socket() { return m_socket; }
    QmdClient& Client() { return m_client; }
    // The writer's next request, numbered and kept in the pending map; nullopt
    // once the connection has ended.
    std::optional<QMDRequest> NextToSend();
    void WriterFinished();
    std::optional<QMDRequest> FindPending(std::int32_t number) const;
    // The pending request the reply answers, as FindPending. A series history
    // request's reply time starts again, and its last reply marks it answered.
    std::optional<QMDRequest> MatchReply(const QMDReply& reply);
    // A series history request has waited longer than the reply time.
    bool ReplyOverdue() const;
    void ErasePending(std::int32_t number);
    // Something waits to be sent or for its reply.
    bool HasOutstanding() const;
    // A request sent waits for its reply.
    bool HasPending() const;
    // Ends the connection when nothing is outstanding; answers whether it did.
    bool EndIfIdle();
    // Ends the connection and wakes both threads (a lost connection, a
    // logoff reply, a failed send, an overdue reply). Its unanswered series
    // history requests go back to the client.
    void End();

private:
    struct Pending {
        PostedRequest posted;
        // Series history only: the reply is overdue after this.
        std::optional<std::chrono::steady_clock::time_point> replyDue;
        bool answered = false;
    };

    QmdClient& m_client;
    const std::uint64_t m_serial;
    plat::TcpClient m_socket;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<PostedRequest> m_queue;
    std::map<std::int32_t, Pending> m_pending;
    std::int32_t m_counter = 0;
    bool m_ended = false;
    bool m_stopRequested = false;
    bool m_writerFinished = false;

    std::thread m_reader;
    std::thread m_writer;
};

}  // namespace marketdata
