/*
 * NewTradingRequest builds every HTTPS request of the trading services from one copy of the
 * session settings. OrderCommand maps a command kind to a service and a form body. It then either
 * queues a TAPIOrderRequest in m_orderRequests for the worker, or waits for it and hands the reply
 * to ProcessOrderResponse. ProcessOrderResponse turns a reply into acknowledgements and, for some
 * replies, into follow-up commands through OldOrderCommand. OldOrderCommand posts cancels and
 * review confirmations to the web trading host. An edit of a one-cancels-all pair is turned aside
 * into an open-order status request, whose reply continues the replacement.
 */
#include <exception>
#include <memory>
#include <mutex>

#include "DRVLog.h"
#include "DRVOrderReply.h"
#include "DRVOrderText.h"
#include "DRVTextHelpers.h"
#include "TDRVAPI.h"
#include "THTTPRequest.h"
#include "THTTPStream.h"

// Order commands: the request of each command kind, and the acknowledgements
// its reply gives.

std::shared_ptr<THTTPRequest> TDRVAPI::NewTradingRequest(bool webHost, const std::string& verb,
                                                         const std::string& path, const std::string& body,
                                                         const std::string& tag, THTTPStream* response) {
    // The settings are copied once, so every field of this request comes from the same settings.
    const DRVSessionSettings settings = Settings();
    auto request = std::make_shared<THTTPRequest>();
    request->SetSecure(true);
    request->SetHost(webHost ? settings.webTradingHost : settings.tradingHost);
    request->SetVerb(verb);
    request->SetPath(path);
    request->SetBody(body);
    // Only POST carries a form body, so only POST gets the form content type added to the default
    // headers.
    if (verb == "POST")
        request->SetHeaders(std::string(THTTPRequest::kDefaultHeaders) +
                            "Content-Type: application/x-www-form-urlencoded\r\n");
    request->SetProxy(settings.requestProxyHost, settings.requestProxyPort, settings.proxyUser,
                      settings.proxyPassword);
    request->SetUseSystemSettings(settings.useSystemSettings);
    request->SetTimeout(settings.httpTimeoutSeconds);
    request->SetCaFile(settings.caFile);
    request->SetTag(tag);
    request->SetResponseBuffer(response);
    return request;
}

void TDRVAPI::EnsureInterfaceHost() {
    // An empty trading host is filled with the default web trading host before any request is
    // built.
    if (Settings().tradingHost.empty())
        ChangeSettings(
            [](DRVSessionSettings& s) { s.tradingHost = DRVSessionSettings::kDefaultWebTradingHost; });
}

std::string TDRVAPI::ServicePath(const std::string& service) const {
    // For example, version v9 and service OrderCancel give
    // "/apps/v9/OrderCancel;jsessionid=<session>?".
    return "/apps/" + Settings().interfaceVersion + "/" + service + ";jsessionid=" + SessionId() + "?";
}

bool TDRVAPI::OrderCommand(bool asynchronous, int subscriberId, std::string& result, const std::string& tag,
                           const std::string& orderText, int32_t commandKind, int32_t securityKind) {
    using namespace drv;
    result.clear();
    try {
        if (InsideCallback())
            Log(1, "WARNING: OrdComm is called from inside a callback!");
        EnsureInterfaceHost();
        // Only asynchronous edits take this path. A synchronous edit of a pair goes to EditOrder
        // like any other edit.
        if (asynchronous && commandKind == kEditOrder && CarriesOcaTicket(orderText)) {
            // A pair is replaced, not edited: its open orders are looked up first.
            int32_t fillsId = 0, fillsCount = 0, ordersId = 0, ordersCount = 0;
            // The tag "OCAMOD:reqid=N~" plus the order text comes back to ProcessOrderStatus,
            // which strips the prefix and calls ContinueOcaModification with the open orders.
            // Returning true here means only that the lookup was queued.
            RequestOrderStatuses(true, GetTildeValue(orderText, "accountid"),
                                 "OCAMOD:reqid=" + std::to_string(subscriberId) + "~" + orderText, fillsId,
                                 fillsCount, ordersId, ordersCount, "type=open");
            return true;
        }
        // Unknown kinds, an empty text or no login return false with result empty and no callback.
        if (!LoggedIn() || orderText.empty() ||
            (commandKind != kPlaceOrders && commandKind != kReviewConfirm && commandKind != kCancelOrders &&
             commandKind != kEditOrder))
            return false;

        const std::string source = Settings().sourceApp;
        std::string service;
        std::string body;
        if (commandKind == kPlaceOrders) {
            // Plus signs are dropped before the trade service is chosen and the body is built. The
            // unchanged text is kept as command->orderText.
            const std::string text = DropPlusSigns(orderText);
            service = TradeServiceFor(text, securityKind);
            body = NewOrdersBody(source, text);
        } else if (commandKind == kCancelOrders) {
            service = "OrderCancel";
            body = CancelBody(source, orderText);
        } else if (commandKind == kEditOrder) {
            service = "EditOrder";
            body = EditOrderBody(source, orderText);
        }
        if (service.empty()) {
            // The current interface has no request for a review confirmation,
            // nor a service for other security kinds: nothing is sent.
            const std::string why = commandKind == kReviewConfirm
                                        ? "error=Review confirmations are not taken by this interface"
                                        : "error=Unknown security kind " + std::to_string(securityKind);
            Log(1, "OrdComm refused: " + why);
            // A refusal goes to the acknowledgement callback when the call is queued, or into
            // result as "error|..." when it is synchronous. Both return false.
            if (asynchronous)
                CallOrderAckCallback(subscriberId, "error", why);
            else
                result = "error|" + why;
            return false;
        }

        auto command = std::make_shared<TAPIOrderRequest>();
        command->buffer = std::make_shared<THTTPStream>();
        command->subscriberId = subscriberId;
        command->orderText = orderText;
        command->request =
            NewTradingRequest(false, "POST", ServicePath(service), body, tag, command->buffer.get());
        if (LogLevel() >= 2)
            Log(2, "ReqOrdComm: " + command->request->Describe());
        if (asynchronous) {
            // Queued and started under the list lock, so the worker finds the command in
            // m_orderRequests.
            std::lock_guard lock(m_requestListLock);
            m_orderRequests.push_back(command);
            command->request->Start();
            return true;
        }
        command->request->Start();
        command->request->WaitFinished();
        std::string reply = command->buffer->TakeAll();
        command->request.reset();
        // ProcessOrderResponse rewrites reply into its synchronous result, and that becomes
        // result. It is either the first acknowledgement as "kind|text" or the result of a
        // follow-up command.
        ProcessOrderResponse("", false, false, reply, orderText, subscriberId);
        result = reply;
        return true;
    } catch (const std::exception& failure) {
        Log(1, std::string("EXCEPTION in TDRVAPI.OrderCommand ") + failure.what());
    } catch (...) {
        Log(1, "EXCEPTION in TDRVAPI.OrderCommand unknown failure");
    }
    // After an exception, result is empty and false is returned.
    result.clear();
    return false;
}

bool TDRVAPI::OldOrderCommand(bool asynchronous, int subscriberId, std::string& result,
                              const std::string& orderText, int32_t commandKind, int32_t securityKind) {
    using namespace drv;
    result.clear();
    try {
        // Every call writes this line to the log, before any check.
        drvlog::WriteLogLine("ERROR!!! OLDORDERCOMMAND called");
        if (!LoggedIn() || orderText.empty() ||
            (commandKind != kPlaceOrders && commandKind != kReviewConfirm && commandKind != kCancelOrders &&
             commandKind != kEditOrder))
            return false;
        const std::string source = URLEncode(Settings().sourceApp);
        std::string path;
        std::string body;
        if (commandKind == kCancelOrders) {
            path = "/cgi-bin/apps/u/OrderStatusReview?source=" + source;
            body = OldCancelBody(orderText);
        } else if (commandKind == kReviewConfirm && (securityKind == kOption || securityKind == kEquity)) {
            const std::string cookie = URLEncode(SessionId());
            path = securityKind == kOption ? "/cgi-bin/apps/u/OptionTrade;DRVKTRADING=" + cookie +
                                                 "?pagehandler=PHOptionOrderReview"
                                           : "/cgi-bin/apps/u/EquityTrade;DRVKTRADING=" + cookie +
                                                 "?pagehandler=PHEquityOrderReview&snapid=CC";
            path += "&source=" + source + "&stateid=" + URLEncode(orderText);
        } else {
            return false;  // the older interface is used for cancels and confirmations only
        }

        auto command = std::make_shared<TAPIOrderRequest>();
        command->buffer = std::make_shared<THTTPStream>();
        command->subscriberId = subscriberId;
        command->orderText = orderText;
        command->viaOldInterface = true;
        // webHost true sends the request to webTradingHost, and no tag is set.
        command->request = NewTradingRequest(true, "POST", path, body, "", command->buffer.get());
        if (LogLevel() >= 2)
            Log(2, "OldOrd 1: " + command->request->Describe());
        if (asynchronous) {
            std::lock_guard lock(m_requestListLock);
            m_orderRequests.push_back(command);
            command->request->Start();
            return true;
        }
        command->request->Start();
        command->request->WaitFinished();
        std::string reply = command->buffer->TakeAll();
        command->request.reset();
        ProcessOrderResponse("", true, false, reply, orderText, subscriberId);
        result = reply;
        return true;
    } catch (const std::exception& failure) {
        Log(1, std::string("EXCEPTION in TDRVAPI.OldOrderCommand ") + failure.what());
    } catch (...) {
        Log(1, "EXCEPTION in TDRVAPI.OldOrderCommand unknown failure");
    }
    result.clear();
    return false;
}

bool TDRVAPI::ProcessOrderResponse(const std::string& oldOrderIds, bool viaOldInterface, bool asynchronous,
                                   std::string& reply, const std::string& orderText, int subscriberId) {
    using namespace drv;
    std::string syncResult;
    bool haveSyncResult = false;
    try {
        // The reading turns the reply into ordered steps. An Acknowledge step carries a kind and a
        // text; the other steps carry the text for a command on the older interface.
        const OrderReplyReading reading = ReadOrderReply(reply, orderText, oldOrderIds, viaOldInterface);
        if (reading.noReviewForm)
            Log(1, "<FORM NAME=\"PLACE\" not found!!!");
        for (const OrderReplyStep& step : reading.steps) {
            if (step.action == OrderReplyStep::Action::Acknowledge) {
                const std::string text = TidyAckText(step.text);
                const std::string kind = TidyAckText(step.kind);
                if (asynchronous) {
                    Log(1, "Order Callback: " + kind + " " + text);
                    CallOrderAckCallback(subscriberId, kind, text);
                } else if (!haveSyncResult) {
                    syncResult = kind + "|" + text;
                    haveSyncResult = true;
                }
                continue;
            }
            std::string oldResult;
            // Follow-ups run in the same mode as this call, so a synchronous reply can lead to a
            // nested blocking request.
            if (step.action == OrderReplyStep::Action::OldCancel)
                OldOrderCommand(asynchronous, subscriberId, oldResult, step.text, kCancelOrders, kEquity);
            else
                OldOrderCommand(asynchronous, subscriberId, oldResult, step.text, kReviewConfirm,
                                step.securityKind);
            if (!asynchronous && !haveSyncResult) {
                syncResult = oldResult;
                haveSyncResult = true;
            }
        }
    } catch (const std::exception& failure) {
        Log(1, std::string("EXCEPTION in TDRVAPI.ProcessOrderResponse ") + failure.what());
        syncResult.clear();
    } catch (...) {
        Log(1, "EXCEPTION in TDRVAPI.ProcessOrderResponse unknown failure");
        syncResult.clear();
    }
    // reply is overwritten: empty when asynchronous, otherwise the kept result, which is empty
    // after an exception. The method returns true in every case.
    reply = asynchronous ? std::string() : syncResult;
    return true;
}
