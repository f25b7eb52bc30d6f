#include <cstdio>
#include <exception>

#include "trading/backends/gvx/apiGVX.h"

namespace TRAPI::GVX {

// The broker's events, one operation each, as the sink receives them on the
// event thread. A failure inside a handler ends that event's handling and
// goes no further: the broker's dispatch is not the place for it, and what
// the handler did before it stays done.
template <class Handler>
void apiGVX::Guarded(const char* eventName, Handler&& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "futures broker event %s: %s\n", eventName, error.what());
    }
}

void apiGVX::OnConnectFailed(std::shared_ptr<GVXAPICOM::GvxErrorInfo> error) {
    Guarded("connect failed", [&] { HandleConnectFailed(error); });
}

void apiGVX::OnLoginComplete() {
    Guarded("login complete", [&] { HandleLoginComplete(); });
}

void apiGVX::OnLoginFailed(int reason) {
    Guarded("login failed", [&] { HandleLoginFailed(reason); });
}

void apiGVX::OnDisconnected(int /*reason*/) {
    Guarded("disconnected", [&] { HandleDisconnected(); });
}

void apiGVX::OnOrderChanged(std::shared_ptr<GVXAPICOM::GvxOrder> order) {
    Guarded("order changed", [&] { HandleOrderChanged(order); });
}

void apiGVX::OnOrderRejected(std::shared_ptr<GVXAPICOM::GvxOrder> order) {
    Guarded("order rejected", [&] { HandleOrderRejected(order); });
}

void apiGVX::OnOrderFilled(std::shared_ptr<GVXAPICOM::GvxOrder> order) {
    Guarded("order filled", [&] { HandleOrderFilled(order); });
}

void apiGVX::OnOrderStateChanged(std::shared_ptr<GVXAPICOM::GvxOrder> order) {
    Guarded("order state changed", [&] { HandleOrderStateChanged(order); });
}

void apiGVX::OnPositionClosed(std::shared_ptr<GVXAPICOM::GvxPosition> position) {
    Guarded("position closed", [&] { HandlePositionClosed(position); });
}

void apiGVX::OnAccountDataChanged(std::shared_ptr<GVXAPICOM::GvxAccount> account) {
    Guarded("account data changed", [&] { HandleAccountDataChanged(account); });
}

// The broker's second account event is handled as the first.
void apiGVX::OnAccountBalanceChanged(std::shared_ptr<GVXAPICOM::GvxAccount> account) {
    Guarded("account balance changed", [&] { HandleAccountDataChanged(account); });
}

void apiGVX::OnPriceChanged(std::shared_ptr<GVXAPICOM::GvxContract> contract,
                            std::shared_ptr<GVXAPICOM::GvxPrice> price) {
    Guarded("price changed", [&] { HandlePriceChanged(contract, price); });
}

void apiGVX::OnDomUpdate(std::shared_ptr<GVXAPICOM::GvxContract> contract) {
    Guarded("depth update", [&] { HandleDomUpdate(contract); });
}

void apiGVX::OnUserStatusChanged(std::shared_ptr<GVXAPICOM::GvxUserStatus> status) {
    Guarded("user status changed", [&] { HandleUserStatusChanged(status); });
}

void apiGVX::OnNewsMessage(const std::string& /*headline*/, const std::string& text) {
    Guarded("news", [&] { HandleNewsMessage(text); });
}

void apiGVX::OnTicksReceived(std::shared_ptr<GVXAPICOM::GvxSubscription> subscription,
                             std::shared_ptr<GVXAPICOM::GvxTicks> ticks) {
    Guarded("ticks received", [&] { HandleTicksReceived(subscription, ticks); });
}

// The broker's history answer of its own kind carries nothing the program
// asked for: bar requests are answered through the bars event.
void apiGVX::OnHistoryReceived(std::shared_ptr<GVXAPICOM::GvxSubscription> /*subscription*/,
                               std::shared_ptr<std::vector<GVXAPICOM::GvxBar>> /*bars*/) {}

void apiGVX::OnBarsReceived(std::shared_ptr<GVXAPICOM::GvxSubscription> subscription,
                            std::shared_ptr<std::vector<GVXAPICOM::GvxBar>> bars) {
    Guarded("bars received", [&] { HandleBarsReceived(subscription, bars); });
}

void apiGVX::OnHistogramUpdate(std::shared_ptr<GVXAPICOM::GvxSubscription> subscription,
                               std::shared_ptr<GVXAPICOM::GvxHistogram> histogram) {
    Guarded("histogram update", [&] { HandleHistogramUpdate(subscription, histogram); });
}

void apiGVX::OnContractsReceived(std::shared_ptr<GVXAPICOM::GvxBaseContract> base) {
    Guarded("contracts received", [&] { HandleContractsReceived(base); });
}

}  // namespace TRAPI::GVX
