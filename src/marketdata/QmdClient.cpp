/*
 * Keeps at most one current connection to the market-data service and makes a new one whenever a
 * post finds none usable. m_postMutex serialises posting, connecting and retiring connections;
 * m_currentMutex guards only the pointers and the shut-down handshake with Shutdown. Connections
 * hand back their ended requests through KeepUnanswered and their replies through QueueReply. The
 * response worker drains both lists with TakeUnanswered and TakeReplies after WaitForReplies wakes
 * it. Each new connection gets a larger serial, so pending lookups, erases and idle stops naming
 * an older connection touch nothing.
 */
#include "marketdata/QmdClient.h"

#include <charconv>
#include <string>
#include <utility>

#include "foundation/DebugTrace.h"
#include "foundation/SettingsStore.h"
#include "marketdata/QmdConnection.h"
#include "marketdata/TradingInterface.h"

namespace marketdata {
namespace {

constexpr const char* kSessionIdKey = "TOKEN_SESSION_ID_PART";
constexpr const char* kUserIdKey = "TOKEN_USER_ID_PART";

// Two lower-case digits per byte, high nibble first: a byte of 0x3A (58) becomes "3a", since 58 >>
// 4 is 3 and 58 & 0xF is 10.
std::string ToHex(const QMDRequest::SessionId& id) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (std::uint8_t byte : id) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xF];
    }
    return text;
}

// Accepts only text of exactly two hex digits per byte; each pair must be consumed whole, so a
// pair such as "3g" yields nullopt.
std::optional<QMDRequest::SessionId> FromHex(const std::string& text) {
    QMDRequest::SessionId id{};
    if (text.size() != 2 * id.size()) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < id.size(); ++i) {
        const char* first = text.data() + 2 * i;
        if (std::from_chars(first, first + 2, id[i], 16).ptr != first + 2) {
            return std::nullopt;
        }
    }
    return id;
}

// Read from the secret store on first use; a stored session that does not parse falls back to a
// value-initialised SessionId.
QmdClient::Credentials LoadCredentials() {
    QmdClient::Credentials credentials;
    std::string text;
    if (foundation::ReadSecretSetting(kSessionIdKey, text)) {
        credentials.sessionId = FromHex(text).value_or(QMDRequest::SessionId{});
    }
    text.clear();
    if (foundation::ReadSecretSetting(kUserIdKey, text)) {
        // The result is ignored: text that does not start with a number leaves userId at 0, and
        // "12ab" reads as 12.
        std::from_chars(text.data(), text.data() + text.size(), credentials.userId);
    }
    return credentials;
}

}  // namespace

// m_settings is declared before m_clock, so the clock is built from the already moved-in settings.
QmdClient::QmdClient(TradingInterface& trading, DataServiceSettings settings)
    : m_trading(trading), m_settings(std::move(settings)), m_clock(m_settings.clockMinute) {}

QmdClient::~QmdClient() {
    Shutdown();
}

void QmdClient::SetHostMode(int mode) {
    // Taken under the post lock, so a post in progress keeps the mode it read.
    std::lock_guard lock(m_postMutex);
    m_hostMode = mode;
}

int QmdClient::GetHostMode() const {
    std::lock_guard lock(m_postMutex);
    return m_hostMode;
}

std::shared_ptr<QmdConnection> QmdClient::Current() const {
    std::lock_guard lock(m_currentMutex);
    return m_current;
}

void QmdClient::SetCurrent(std::shared_ptr<QmdConnection> connection) {
    std::lock_guard lock(m_currentMutex);
    m_current = std::move(connection);
}

// The connection is asked to stop first so its threads can leave their loops. A thread cannot join
// itself, so one called from its own reader or writer is parked in m_retired. Otherwise it is
// joined, and the same sweep joins every parked connection that does not belong to the calling
// thread.
void QmdClient::Retire(std::shared_ptr<QmdConnection> connection) {
    connection->RequestStop();
    if (connection->IsOwnThread()) {
        m_retired.push_back(std::move(connection));
        return;
    }
    connection->Join();
    std::erase_if(m_retired, [](const std::shared_ptr<QmdConnection>& old) {
        if (old->IsOwnThread()) {
            return false;
        }
        old->Join();
        return true;
    });
}

bool QmdClient::PostQMDRequest(const QMDRequest& request) {
    return Post({request, 1});
}

bool QmdClient::ResendQMDRequest(const PostedRequest& unanswered) {
    // A request sent twice before, with attempts 2, goes out with attempts 3.
    return Post({unanswered.request, unanswered.attempts + 1});
}

bool QmdClient::Post(const PostedRequest& posted) {
    std::lock_guard lock(m_postMutex);
    if (m_shutDown) {
        DebugTrace("Data service client shut down: request refused");
        return false;
    }
    // A negative mode is overwritten for good, so later GetHostMode calls return 1.
    if (m_hostMode < 0) {
        m_hostMode = 1;
    }
    std::shared_ptr<QmdConnection> connection = Current();
    if (connection && connection->Post(posted)) {
        return true;
    }
    // A connection that refused the post has ended: it is dropped as current and joined before a
    // new one is made.
    if (connection) {
        SetCurrent(nullptr);
        Retire(std::move(connection));
    }
    const std::optional<std::string> host = m_settings.HostOf(m_hostMode);
    if (!host) {
        return false;
    }
    // The serial counts up from 1, one per connect attempt, including attempts that fail.
    auto fresh = std::make_shared<QmdConnection>(*this, ++m_serial);
    {
        std::lock_guard currentLock(m_currentMutex);
        if (m_shutDown) {
            return false;
        }
        // Published under the same lock that Shutdown uses to read it. Either Shutdown sees this
        // connection and stops it, or this post saw the flag just above.
        m_connecting = fresh;
    }
    const QmdConnection::ConnectResult connected =
        fresh->Connect(*host, m_settings.PortOf(m_trading.Traits().currencyPairs), m_settings.connectTimeout);
    {
        std::lock_guard currentLock(m_currentMutex);
        m_connecting.reset();
    }
    switch (connected) {
        case QmdConnection::ConnectResult::HostUnknown:
            DebugTrace("Data service host not found");
            return false;
        case QmdConnection::ConnectResult::Failed:
            // Only a refused or unanswered connect changes the online status; an unknown host does
            // not.
            m_trading.RecordOnlineStatus(100);
            return false;
        case QmdConnection::ConnectResult::Connected:
            break;
    }
    // Queued before the threads start: a reader that found the new connection
    // empty would end it as idle before the request it was made for.
    const bool queued = fresh->Post(posted);
    m_clock.Start();
    fresh->StartThreads();
    SetCurrent(fresh);
    return queued;
}

void QmdClient::StopQMDThreads() {
    std::shared_ptr<QmdConnection> connection = Current();
    if (!connection) {
        return;
    }
    if (connection->IsOwnThread()) {
        // The poster may hold m_postMutex while it joins this very thread, so
        // this thread only asks; the connection is joined by the next post or stop.
        connection->RequestStop();
        return;
    }
    std::lock_guard lock(m_postMutex);
    // Read again under the lock, as another post or stop may have replaced or retired the
    // connection meanwhile.
    connection = Current();
    if (connection) {
        SetCurrent(nullptr);
        Retire(std::move(connection));
    }
}

void QmdClient::Shutdown() {
    std::shared_ptr<QmdConnection> connecting;
    {
        // Set before the post lock is taken: a post either finished before
        // (its clock start is undone below), sees the flag, or is connecting
        // and is given up here, as its connect holds the post lock for up to
        // the connect time.
        std::lock_guard lock(m_currentMutex);
        m_shutDown = true;
        connecting = m_connecting;
    }
    if (connecting) {
        connecting->RequestStop();
    }
    {
        std::lock_guard lock(m_postMutex);
        if (std::shared_ptr<QmdConnection> connection = Current(); connection && !connection->IsOwnThread()) {
            // The logoff is only attempted from outside the connection's own threads, because
            // waiting for the writer from inside one of them could wait on itself.
            if (connection->Post({MakeLogoffRequest()})) {
                connection->WaitWriterFinished(m_settings.logoffGrace);
            }
            SetCurrent(nullptr);
            Retire(std::move(connection));
        }
        // Runs with the post lock held, so no new post can retire another connection while this
        // loop joins them.
        for (const std::shared_ptr<QmdConnection>& old : m_retired) {
            old->Join();
        }
        m_retired.clear();
    }
    m_clock.Stop();
}

bool QmdClient::IsConnected() const {
    const std::shared_ptr<QmdConnection> connection = Current();
    // An ended connection can stay current until the next post or stop replaces it, so the pointer
    // alone is not enough.
    return connection && !connection->Ended();
}

plat::OleDate QmdClient::GetServerTime() const {
    return m_clock.GetServerTime();
}

QMDReply::SessionBlock QmdClient::GetSessionBlock() const {
    std::lock_guard lock(m_credentialsMutex);
    return m_sessionBlock;
}

bool QmdClient::WaitForReplies(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_queueMutex);
    // The predicate absorbs spurious wakeups. Clearing the flag makes each signal wake a single
    // wait, and several signals before a wait count as one.
    if (!m_queueEvent.wait_for(lock, timeout, [this] { return m_queueSignalled; })) {
        return false;
    }
    m_queueSignalled = false;
    return true;
}

void QmdClient::WakeReplyWaiter() {
    {
        std::lock_guard lock(m_queueMutex);
        m_queueSignalled = true;
    }
    m_queueEvent.notify_all();
}

std::deque<QueuedReply> QmdClient::TakeReplies() {
    std::lock_guard lock(m_queueMutex);
    // Swaps the queue for an empty one under a single lock, so a reply queued meanwhile lands in
    // the next batch and none is lost.
    return std::exchange(m_queue, {});
}

void QmdClient::QueueReply(QueuedReply reply) {
    {
        std::lock_guard lock(m_queueMutex);
        m_queue.push_back(std::move(reply));
        m_queueSignalled = true;
    }
    m_queueEvent.notify_all();
}

void QmdClient::ErasePending(std::uint64_t connection, std::int32_t number) {
    const std::shared_ptr<QmdConnection> current = Current();
    // The serial check stops a late reply from an ended connection from erasing a request that has
    // the same number on the new one.
    if (current && current->Serial() == connection) {
        current->ErasePending(number);
    }
}

std::optional<QMDRequest> QmdClient::FindPending(std::uint64_t connection, std::int32_t number) const {
    const std::shared_ptr<QmdConnection> current = Current();
    if (!current || current->Serial() != connection) {
        return std::nullopt;
    }
    return current->FindPending(number);
}

bool QmdClient::HasPending() const {
    const std::shared_ptr<QmdConnection> current = Current();
    return current && current->HasPending();
}

void QmdClient::StopIfIdle(std::uint64_t connection) {
    // The post lock keeps Current from being replaced between the serial check and the retire.
    std::lock_guard lock(m_postMutex);
    std::shared_ptr<QmdConnection> current = Current();
    // EndIfIdle checks and ends in one step, so a post cannot slip in between.
    if (!current || current->Serial() != connection || !current->EndIfIdle()) {
        return;
    }
    SetCurrent(nullptr);
    Retire(std::move(current));
}

std::vector<PostedRequest> QmdClient::TakeUnanswered() {
    std::lock_guard lock(m_unansweredMutex);
    return std::exchange(m_unanswered, {});
}

void QmdClient::KeepUnanswered(std::vector<PostedRequest> requests) {
    if (m_shutDown) {
        return;
    }
    {
        std::lock_guard lock(m_unansweredMutex);
        m_unanswered.insert(m_unanswered.end(), std::make_move_iterator(requests.begin()),
                            std::make_move_iterator(requests.end()));
    }
    // The worker is woken so it can resend or fail these requests without waiting for a reply.
    WakeReplyWaiter();
}

QmdClient::Credentials QmdClient::GetCredentials() {
    std::lock_guard lock(m_credentialsMutex);
    // Loaded only once; later calls return the copy in memory, even if the secret store changes.
    if (!m_credentials) {
        m_credentials = LoadCredentials();
    }
    return *m_credentials;
}

void QmdClient::StoreCredentials(const Credentials& credentials) {
    {
        std::lock_guard lock(m_credentialsMutex);
        m_credentials = credentials;
    }
    // An all-zero session is no secret to keep: forget the stored one.
    const bool none = credentials.userId == 0 && credentials.sessionId == QMDRequest::SessionId{};
    // Both keys are rewritten on each store, outside the credentials lock.
    foundation::WriteSecretSetting(kSessionIdKey, none ? std::string() : ToHex(credentials.sessionId));
    foundation::WriteSecretSetting(kUserIdKey, none ? std::string() : std::to_string(credentials.userId));
}

void QmdClient::SetSessionBlock(const QMDReply::SessionBlock& block) {
    std::lock_guard lock(m_credentialsMutex);
    m_sessionBlock = block;
}

void QmdClient::SetServerTime(const plat::OleDate& time) {
    m_clock.SetServerTime(time);
}

}  // namespace marketdata
