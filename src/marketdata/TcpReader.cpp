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

// How long the reader waits for the next reply before looking again whether
// anything is still outstanding.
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
    for (;;) {
        if (m_connection.StopRequested()) {
            return;
        }
        if (buffer.empty() && !m_connection.HasOutstanding()) {
            const plat::TcpResult waited = socket.WaitReadable(client.Settings().idleTime);
            if (waited.status == plat::TcpStatus::TimedOut) {
                if (m_connection.EndIfIdle()) {
                    DebugTrace("TCPReader: idle, closing the connection");
                    socket.Shutdown();
                    return;
                }
                continue;
            }
            if (!waited.Ok()) {
                Lost("Server Error recv from server.");
                return;
            }
        }
        if (buffer.empty()) {
            // Between replies the wait is cut into short slices, so that the
            // erase of the last pending entry starts the idle wait at once
            // instead of after the whole receive wait.
            const plat::TcpResult waited =
                socket.WaitReadable(std::min(client.Settings().receiveWait, kWakeSlice));
            if (waited.status == plat::TcpStatus::TimedOut) {
                continue;
            }
        }
        const plat::TcpResult got =
            socket.ReceiveSome(QMDReply::kSize - buffer.size(), client.Settings().receiveWait);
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
    const std::optional<QMDRequest> request = m_connection.FindPending(number);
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
