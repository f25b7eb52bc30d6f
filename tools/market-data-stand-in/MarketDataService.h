#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "marketdata/QmdRecords.h"

namespace testing_support {

// One accepted connection as the service sees it. Reads and writes throw once
// the peer has gone or the server is stopping; the server catches that.
class ServiceChannel {
public:
    virtual ~ServiceChannel() = default;
    virtual std::string ReadExactly(std::size_t count) = 0;
    virtual void Write(std::string_view bytes) = 0;
    virtual void Close() = 0;
    // Holds the connection without answering until the peer or the server ends it.
    virtual void Stall() = 0;
};

// The market-data service's behaviour, apart from any transport: it reads
// 512-byte requests and answers with 1,172-byte replies, echoing each
// request's number. It logs users on against a table (name and the MD5 digest
// of the password), answers daily history split over replies of 21 records
// with the more-to-come byte, quotes, NOOP, LOGOF, LOOKUP, the pulse reports
// and the futures updates, and can be scripted to answer any status, drop the
// connection part way through a reply or stall.
//
// History is generated: a seeded random walk per symbol from 2000-01-03 with
// open, high, low, close, volume and open interest, weekends skipped, so the
// same symbol always has the same bars.
//
// The test stand-in (MarketDataStandIn) and the kov-market-data program
// share it; it does not depend on the test framework.
class MarketDataService {
public:
    struct User {
        std::string password;
        std::int32_t userId = 0;
    };
    struct Options {
        std::map<std::string, User> users{{"demo", {"demo", 1001}}};
        // Year, month, day, hour, minute, second sent in logon replies and
        // the last day of generated history; empty for the machine's UTC time.
        std::optional<std::array<std::int16_t, 6>> serverTime;
        std::uint32_t seed = 1;
    };
    // What a scripted kind does instead of its normal answer.
    enum class Action { Status, DropMidReply, Stall };

    MarketDataService();
    explicit MarketDataService(Options options);

    // Answers every request of the kind with the status (and no body).
    void ScriptStatus(QMDRequestKind kind, std::int32_t status);
    // Answers LOGON requests with a logoff reply of this status.
    void ScriptLogonLogoff(std::int32_t status);
    // The next `times` requests of the kind get their replies but the last,
    // and half of that one; then the connection closes.
    void ScriptDropMidReply(QMDRequestKind kind, int times = 1);
    // The next `times` requests of the kind are never answered: the
    // connection stalls.
    void ScriptStall(QMDRequestKind kind, int times = 1);
    // Logon replies offer a program update.
    void ScriptUpdateOffer(bool offer);
    void ClearScripts();

    // Runs one connection until the peer closes it or a LOGOF is answered.
    void Serve(ServiceChannel& channel);

    // Every request received, in order; those of one kind.
    std::vector<QMDRequest> Requests() const;
    std::vector<QMDRequest> Requests(QMDRequestKind kind) const;

    std::array<std::int16_t, 6> ServerTime() const;
    // Moves the service's clock, and with it the last day of history and the
    // quotes' day, as days pass for a long-running test.
    void SetServerTime(const std::array<std::int16_t, 6>& time);
    // The generated daily bars of a symbol from `first` to `last` (yyyy, mm, dd) inclusive.
    std::vector<QMDHistoryRecord> DailyBars(std::string_view symbol, int firstYmd, int lastYmd) const;

private:
    struct Script {
        Action action = Action::Status;
        std::int32_t status = 0;
        int remaining = 0;  // requests it still applies to; 0 for every one
    };

    std::optional<Script> TakeScript(std::int32_t kind);
    std::vector<QMDReply> Answer(const QMDRequest& request);
    std::vector<QMDReply> Logon(const QMDRequest& request, QMDReply reply);
    std::vector<QMDReply> History(const QMDRequest& request, QMDReply reply);
    QMDReply Quote(const QMDRequest& request, QMDReply reply);
    std::vector<QMDReply> Lookup(const QMDRequest& request, QMDReply reply);
    std::vector<QMDReply> Futures(const QMDRequest& request, QMDReply reply);

    const Options m_options;
    mutable std::mutex m_mutex;
    std::map<std::int32_t, Script> m_scripts;
    std::optional<std::int32_t> m_logonLogoff;
    std::optional<std::array<std::int16_t, 6>> m_serverTime;  // from the options, or set
    bool m_updateOffer = false;
    std::int32_t m_sessions = 0;
    std::vector<QMDRequest> m_requests;
};

}  // namespace testing_support
