/*
 * Sends a connection's requests one at a time as NextToSend hands them out, until it gives none.
 * Each request first gets user and session ids: a LOGON carries empty ones and any other request
 * the client's stored credentials. A failed send ends the connection; a LOGOF ends the loop once
 * it is sent.
 */
#include "marketdata/TcpWriter.h"

#include "foundation/DebugTrace.h"
#include "marketdata/QmdClient.h"
#include "marketdata/QmdConnection.h"

namespace marketdata {

void TcpWriter::Run() {
    DebugTrace("TCPWriter started");
    QmdClient& client = m_connection.Client();
    while (std::optional<QMDRequest> request = m_connection.NextToSend()) {
        const bool logon = request->Kind() == static_cast<std::int32_t>(QMDRequestKind::LOGON);
        // The logon reply is what stores the credentials, so a logon has none yet to carry.
        const QmdClient::Credentials credentials = logon ? QmdClient::Credentials{} : client.GetCredentials();
        request->SetUserId(credentials.userId);
        request->SetSessionId(credentials.sessionId);
        const plat::TcpResult sent =
            m_connection.Socket().SendAll(request->View(), client.Settings().sendTimeout);
        DebugTrace("TCPWriter sent %s #%d", QMDRequestKindName(request->Kind()), request->RequestNumber());
        if (!sent.Ok()) {
            DebugTrace("TCPWriter send failed: %s", sent.error.c_str());
            m_connection.End();
            break;
        }
        if (request->Kind() == static_cast<std::int32_t>(QMDRequestKind::LOGOF)) {
            break;
        }
    }
    // Reached on each way out of the loop: nothing more to send, a failed send or a sent LOGOF.
    m_connection.WriterFinished();
}

}  // namespace marketdata
