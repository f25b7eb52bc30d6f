#pragma once

#include <memory>
#include <thread>

#include "platform/MessageBus.h"
#include "trading/TradingApi.h"

// Posted to the reply window of a ServiceLogon once the logon has been handed
// to the data-service client (wParam 1) or could not be (wParam 0).
inline const UINT RWM_SERVICE_LOGON_SENT = plat::RegisterWindowMessage("RWM_SERVICE_LOGON_SENT-login");

// The data-service logon of a trading interface (TradingApi::SendQMDLogon)
// sent on a worker thread, as its connect may wait up to the connect time and
// the GUI thread must not. The service's reply may reach the reply window
// before RWM_SERVICE_LOGON_SENT does. Used on the GUI thread only; the worker
// never outlives this object, and the interface is never released on it.
class ServiceLogon {
public:
    ServiceLogon() = default;
    // Stops a logon still in progress.
    ~ServiceLogon();
    ServiceLogon(const ServiceLogon&) = delete;
    ServiceLogon& operator=(const ServiceLogon&) = delete;

    void Start(std::shared_ptr<TRAPI::TradingApi> api, bool alternateHost, HWND replyWindow);
    // Started, and neither finished nor stopped.
    bool InProgress() const { return m_worker.joinable(); }
    // On RWM_SERVICE_LOGON_SENT: joins the worker, which has ended.
    void Finish();
    // Gives the logon up with its trading interface: the interface's data-
    // service client is shut down for good, which ends a connect in progress
    // at once, and the worker is joined.
    void Stop();

private:
    std::shared_ptr<TRAPI::TradingApi> m_api;
    std::thread m_worker;
};
