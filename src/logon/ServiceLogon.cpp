/*
 * Runs the data-service logon on a worker thread that posts RWM_SERVICE_LOGON_SENT with the send
 * result; Finish joins it and releases the interface, and Stop shuts the data service first so the
 * join does not wait out a connect.
 */
#include "logon/ServiceLogon.h"

ServiceLogon::~ServiceLogon() {
    Stop();
}

void ServiceLogon::Start(std::shared_ptr<TRAPI::TradingApi> api, bool alternateHost, HWND replyWindow) {
    Finish();
    m_api = std::move(api);
    // The worker gets a raw pointer, not a share, so the interface is released only in Finish on
    // the calling thread.
    m_worker = std::thread([api = m_api.get(), alternateHost, replyWindow] {
        const bool posted = api->SendQMDLogon(alternateHost, replyWindow);
        plat::MessageBus::Instance().Post(replyWindow,
                                          plat::Message{RWM_SERVICE_LOGON_SENT, posted ? 1u : 0u});
    });
}

void ServiceLogon::Finish() {
    if (m_worker.joinable()) {
        m_worker.join();
    }
    m_api.reset();
}

void ServiceLogon::Stop() {
    if (m_worker.joinable()) {
        m_api->ShutDownDataService();
    }
    Finish();
}
