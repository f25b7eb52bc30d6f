#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "marketdata/DataServiceSettings.h"
#include "marketdata/QmdConnection.h"
#include "marketdata/QmdRecords.h"
#include "marketdata/ServerSync.h"
#include "platform/OleDate.h"

namespace marketdata {

class TradingInterface;

// A reply for the response worker, with a copy of the request it answers as
// it was pending when the reply arrived (none when the number was not
// pending) and the connection it came on.
struct QueuedReply {
    QMDReply reply;
    std::optional<QMDRequest> request;
    std::uint64_t connection = 0;
};

// The client of the market-data service, owned by the trading interface. It
// keeps no permanent connection: the first request posted while none is open
// connects and starts the connection's reader and writer (and, once, the
// clock thread); the connection ends on a logoff reply, when it fails, when
// the client logs off, or after the idle time with nothing outstanding.
//
// A series history request is never dropped without a word: when its
// connection ends before the last reply (lost, dropped mid-reply, logged off,
// or no reply within the reply time) it is kept for TakeUnanswered, and the
// response worker sends it again or fails its series.
//
// Locks, in this order: m_postMutex (posting, connecting, stopping; held while
// an old connection's threads are joined, which never take it), then
// m_currentMutex (the current and the connecting connection's pointers and
// the shut-down flag), the credentials', the
// unanswered list's, the queue's and the connection's own locks, each held
// for one access only.
class QmdClient {
public:
    struct Credentials {
        std::int32_t userId = 0;
        QMDRequest::SessionId sessionId{};
    };

    QmdClient(TradingInterface& trading, DataServiceSettings settings);
    // Shuts down: LOGOF, reader, clock.
    ~QmdClient();
    QmdClient(const QmdClient&) = delete;
    QmdClient& operator=(const QmdClient&) = delete;

    // Host mode 0 or 1 (a negative mode is read as 1 when a request is posted).
    void SetHostMode(int mode);
    int GetHostMode() const;

    // Hands the request to the writer, connecting first when no connection is
    // open. False when the host is unknown, the connect is refused or not
    // answered in time (online status 100), the connection has ended, or the
    // client has been shut down (then nothing connects).
    bool PostQMDRequest(const QMDRequest& request);
    // Posts an unanswered request again, counting the attempt.
    bool ResendQMDRequest(const PostedRequest& unanswered);
    // Ends the connection: reader and writer stop and are joined. Called on
    // one of the connection's own threads it only asks them to end.
    void StopQMDThreads();
    // Logs off (a LOGOF request, sent within the grace time), ends the
    // connection and stops the clock thread. Final: later posts are refused,
    // so nothing connects again or restarts the clock. A connect in progress
    // on another thread is given up at once, so this never waits for it.
    void Shutdown();
    bool IsConnected() const;

    plat::OleDate GetServerTime() const;
    QMDReply::SessionBlock GetSessionBlock() const;

    // --- The reply queue, for the response worker.

    // Waits for the queue event (auto-reset); false when the time passed.
    bool WaitForReplies(std::chrono::milliseconds timeout);
    // Sets the queue event, to wake the worker (for instance to stop it).
    void WakeReplyWaiter();
    // Every queued reply, oldest first, in one step.
    std::deque<QueuedReply> TakeReplies();
    // Forgets a pending request of the given connection; a connection that
    // has ended keeps nothing, so a stale erase touches nothing.
    void ErasePending(std::uint64_t connection, std::int32_t number);
    // The pending request of that number on that connection, if it is current.
    std::optional<QMDRequest> FindPending(std::uint64_t connection, std::int32_t number) const;
    // Whether the current connection has a request waiting for its reply.
    bool HasPending() const;
    // Ends that connection, if it is current, when nothing waits to be sent
    // or for its reply; a request posted meanwhile keeps it open.
    void StopIfIdle(std::uint64_t connection);
    // The series history requests whose connections ended before their last
    // reply, oldest first, in one step. Wakes the reply waiter when some come.
    std::vector<PostedRequest> TakeUnanswered();

    // --- For the connection's threads.

    TradingInterface& Trading() { return m_trading; }
    const DataServiceSettings& Settings() const { return m_settings; }
    // The credentials of the current session: kept in memory, and in the
    // desktop's secret store (never the settings file) so they survive a
    // restart.
    Credentials GetCredentials();
    void StoreCredentials(const Credentials& credentials);
    void SetSessionBlock(const QMDReply::SessionBlock& block);
    void SetServerTime(const plat::OleDate& time);
    void QueueReply(QueuedReply reply);
    // Keeps an ended connection's unanswered requests; after shut-down they
    // are dropped, as nothing may be sent any more.
    void KeepUnanswered(std::vector<PostedRequest> requests);

private:
    bool Post(const PostedRequest& posted);
    std::shared_ptr<QmdConnection> Current() const;
    void SetCurrent(std::shared_ptr<QmdConnection> connection);
    // Ends a connection; joins it unless called on one of its threads, in
    // which case it is kept to be joined later.
    void Retire(std::shared_ptr<QmdConnection> connection);

    TradingInterface& m_trading;
    const DataServiceSettings m_settings;
    ServerSync m_clock;

    mutable std::recursive_mutex m_postMutex;
    int m_hostMode = 0;
    std::atomic<bool> m_shutDown = false;  // set under m_currentMutex, read also without it
    std::uint64_t m_serial = 0;
    std::vector<std::shared_ptr<QmdConnection>> m_retired;

    mutable std::mutex m_currentMutex;
    std::shared_ptr<QmdConnection> m_current;
    std::shared_ptr<QmdConnection> m_connecting;  // while a post connects it

    std::mutex m_unansweredMutex;
    std::vector<PostedRequest> m_unanswered;

    mutable std::mutex m_credentialsMutex;
    std::optional<Credentials> m_credentials;  // loaded from the secret store on first use
    QMDReply::SessionBlock m_sessionBlock{};

    std::mutex m_queueMutex;
    std::condition_variable m_queueEvent;
    bool m_queueSignalled = false;
    std::deque<QueuedReply> m_queue;
};

}  // namespace marketdata
