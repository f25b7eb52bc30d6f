#include "marketdata/TcpReader.h"

#include <algorithm>
#include <chrono>
#include <span>
#include <string>

#include "foundation/DebugTrace.h"
#include "foundation/RegisteredMessages.h"
#include "marketdata/QmdClient.h"
#include "marketdata/QmdConnection.h"
#include "marketdata/TradingInterface.h"
#include "platform/MessageBus.h"

namespace marketdata {
namespace {

// How long one wait of the reader for the next reply lasts before it looks
// again at what is outstanding.
constexpr std::chrono::milliseconds kWakeSlice{20};

void NotifyLogon(HWND window, std::int32_t status) {
    if (window) {
        plat::MessageBus::Instance().Post(window, plat::Message{RWM_QMD_RESPOND_LOGON, 0, status});
    }
}

}  // namespace

void TcpReader::Run() {
    DebugTrace("TCPReader started");
    QmdClient& client = m_connection.Client();
    plat::TcpClient& socket = m_connection.Socket();
    std::string buffer;
    buffer.reserve(QMDReply::kSize);
    // When the connection was first seen with nothing outstanding; kBusy while
    // it has work.
    constexpr auto kBusy = std::chrono::steady_clock::time_point::max();
    auto idleSince = kBusy;
    for (;;) {
        if (m_connection.StopRequested()) {
            return;
        }
        if (m_connection.ReplyOverdue()) {
            // A stalled service: the connection is given up like a lost one,
            // so its history requests go out again on a new one.
            DebugTrace("TCPReader: no history reply in time, closing the connection");
            m_connection.End();
            return;
        }
        if (buffer.empty()) {
            // Between replies the wait is cut into short slices: a request
            // sent meanwhile starts its reply time, and the erase of the last
            // pending entry the idle time, at once rather than after a whole
            // wait.
            const auto now = std::chrono::steady_clock::now();
            if (m_connection.HasOutstanding()) {
                idleSince = kBusy;
            } else if (idleSince == kBusy) {
                idleSince = now;
            } else if (now - idleSince >= client.Settings().idleTime) {
                if (m_connection.EndIfIdle()) {
                    DebugTrace("TCPReader: idle, closing the connection");
                    socket.Shutdown();
                    return;
                }
                idleSince = kBusy;
                continue;
            }
            const plat::TcpResult waited =
                socket.WaitReadable(std::min(client.Settings().receiveWait, kWakeSlice));
            if (waited.status == plat::TcpStatus::TimedOut) {
                continue;
            }
            // Data, the end of the connection or an error: the receive tells.
            idleSince = kBusy;
        }
        // A reply stalled half-way is noticed within the reply time too.
        const plat::TcpResult got = socket.ReceiveSome(
            QMDReply::kSize - buffer.size(),
            std::min(client.Settings().receiveWait, client.Settings().historyReplyTimeout));
        buffer += got.bytes;
        if (got.status == plat::TcpStatus::TimedOut) {
            continue;
        }
        if (!got.Ok()) {
            Lost(got.status == plat::TcpStatus::Closed ? "Server connection lost."
                                                       : "Server Error recv from server.");
            return;
        }
        if (buffer.size() < QMDReply::kSize) {
            continue;
        }
        const QMDReply reply(std::span<const std::uint8_t, QMDReply::kSize>(
            reinterpret_cast<const std::uint8_t*>(buffer.data()), QMDReply::kSize));
        buffer.clear();
        if (!Handle(reply)) {
            return;
        }
    }
}

void TcpReader::Lost(const char* why) {
    // A stop asked for by the client is no failure.
    if (m_connection.StopRequested()) {
        return;
    }
    DebugTrace("%s", why);
    m_connection.End();
    m_connection.Client().Trading().SetOnlineStatus(100);
}

void TcpReader::ApplyStatus(std::int32_t status) {
    int online = 0;
    switch (status) {
        case 2:
            online = 97;
            break;
        case 3:
            online = 100;
            break;
        case 5:
            online = 102;
            break;
        case 6:
            online = 99;
            break;
        case 7:
            online = 95;
            break;
        default:
            return;
    }
    m_connection.Client().Trading().SetOnlineStatus(online);
}

bool TcpReader::Handle(const QMDReply& reply) {
    const std::int32_t number = reply.RequestNumber();
    const std::optional<QMDRequest> request = m_connection.MatchReply(reply);
    const HWND window = request ? request->ReplyWindow() : HWND{};
    DebugTrace("TCPReader received %s #%d %s", QMDRequestKindName(reply.Kind()), number,
               QMDStatusText(reply.Status()));
    ApplyStatus(reply.Status());
    TradingInterface& trading = m_connection.Client().Trading();
    switch (static_cast<QMDRequestKind>(reply.Kind())) {
        case QMDRequestKind::LOGON:
            HandleLogon(reply, window);
            break;
        case QMDRequestKind::LOGOF:
            HandleLogoff(reply, window, request);
            m_connection.ErasePending(number);
            return false;
        case QMDRequestKind::LOOKUP:
            trading.OnSymbolLookupResponse(reply);
            break;
        case QMDRequestKind::PULSE_STOCK:
        case QMDRequestKind::PULSE_AVERAGES:
        case QMDRequestKind::PULSE_STATISTICS:
            trading.ForwardPulseReply(reply);
            break;
        case QMDRequestKind::NOOP:
            if (reply.Status() == 404) {
                trading.SetOnlineStatus(98);
            }
            break;
        default:
            // The response worker erases the pending entry where it is done.
            m_connection.Client().QueueReply({reply, request, m_connection.Serial()});
            return true;
    }
    m_connection.ErasePending(number);
    return true;
}

void TcpReader::HandleLogon(const QMDReply& reply, HWND window) {
    QmdClient& client = m_connection.Client();
    client.StoreCredentials({reply.LogonUserId(), reply.LogonSessionId()});
    client.SetSessionBlock(reply.GetSessionBlock());
    if (reply.Status() != 0) {
        NotifyLogon(window, reply.Status());
        return;
    }
    const std::array<std::int16_t, 6> time = reply.ServerTime();
    const plat::OleDate serverTime(time[0], time[1], time[2], time[3], time[4], time[5]);
    if (serverTime.IsValid()) {
        client.SetServerTime(serverTime);
    }
    if (reply.UpdateFlag() == 1) {
        client.Trading().SetOnlineStatus(103);
        client.Trading().OfferProgramUpdate(reply, window);
    } else {
        client.Trading().SetOnlineStatus(102);
    }
    NotifyLogon(window, 0);
}

void TcpReader::HandleLogoff(const QMDReply& reply, HWND window, const std::optional<QMDRequest>& request) {
    QmdClient& client = m_connection.Client();
    const std::int32_t status = reply.Status();
    int online = 100;
    switch (status) {
        case 0:
        case 7:
            online = 0;
            break;
        case 1:
        case 500:
            online = 99;
            break;
        case 2:
            online = 97;
            break;
        case 4:
            online = 96;
            break;
        case 404:
            online = 98;
            break;
        default:
            break;
    }
    if (status == 2 || status == 4) {
        client.StoreCredentials({});
    }
    if (online != 0) {
        client.Trading().SetOnlineStatus(online);
        if (request && request->Kind() == static_cast<std::int32_t>(QMDRequestKind::LOGON)) {
            NotifyLogon(window, status);
        }
    }
    m_connection.End();
}

}  // namespace marketdata
