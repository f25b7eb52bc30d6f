/*
 * RequestOrderStatuses and RequestLastOrderStatus build GET paths on the trading host. Each either
 * queues its request for the worker, in m_orderStatusRequests or m_lastOrderStatusRequests, or
 * waits for it and reads the reply at once. ProcessOrderStatus reads an order status reply and
 * stores its orders and fills in the shared tables under m_tradingLock. It then routes the reply
 * by tag: to pair replacement steps, to profit-and-loss or liquidation copies, to the order status
 * callback, or to stored synchronous results. StoreLastOrderStatus records a last-status text on
 * one account.
 */
#include <cstring>
#include <exception>
#include <mutex>

#include "DRVAccountParams.h"
#include "DRVOrderStatusReader.h"
#include "DRVRecordBytes.h"
#include "DRVTextHelpers.h"
#include "TDRVAPI.h"
#include "THTTPRequest.h"
#include "THTTPStream.h"

// Order status and last order status: the account's orders with their fills,
// and the time of its latest order activity.

namespace {

bool StartsWith(const std::string& text, std::string_view prefix) {
    // A text shorter than the prefix is compared whole with it and never matches.
    return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

void TDRVAPI::RequestOrderStatuses(bool asynchronous, const std::string& accountId, const std::string& tag,
                                   int32_t& fillsResultId, int32_t& fillsCount, int32_t& ordersResultId,
                                   int32_t& ordersCount, const std::string& filter) {
    // Ids of -1 and counts of zero are what an asynchronous call, or one that stops early,
    // returns.
    ordersCount = 0;
    ordersResultId = -1;
    fillsCount = 0;
    fillsResultId = -1;
    try {
        if (InsideCallback())
            Log(1, "WARNING: ReqOrdStat is called from inside a callback!");
        EnsureInterfaceHost();
        if (!LoggedIn()) {
            Log(1, "ERROR: Ord Status Req: NOT LOGGED IN");
            return;
        }
        std::string path = "/apps/" + Settings().interfaceVersion + "/OrderStatus;jsessionid=" + SessionId() +
                           "?source=" + ::URLEncode(Settings().sourceApp);
        if (!accountId.empty())
            path += "&accountid=" + ::URLEncode(accountId);
        if (!filter.empty())
            path += "&" + filter;
        // An untagged filtered request is tagged FILTERED. An untagged unfiltered one keeps the
        // empty tag and goes on to the callback or the synchronous results.
        const std::string requestTag = tag.empty() && !filter.empty() ? "FILTERED" : tag;

        DRVPendingRequest pending;
        pending.buffer = std::make_shared<THTTPStream>();
        pending.tag = requestTag;
        pending.request = NewTradingRequest(false, "GET", path, "", requestTag, pending.buffer.get());
        Log(5, "Ord Status Req: BEFORE LOCK");
        if (asynchronous) {
            // The request is queued and started under the list lock, so the worker, holding that
            // lock, always finds it in m_orderStatusRequests.
            std::lock_guard lock(m_requestListLock);
            Log(5, "Ord Status Req: IN LOCK");
            Log(5, "Ord Status Req: CREATING REQUEST");
            if (LogLevel() >= 2)
                Log(2, "ReqTrans: " + pending.request->Describe());
            m_orderStatusRequests.push_back(pending);
            pending.request->Start();
            return;
        }
        if (LogLevel() >= 2)
            Log(2, "ReqTrans: " + pending.request->Describe());
        pending.request->Start();
        pending.request->WaitFinished();
        Log(5, "Got Synch Transaction Response");
        // On the synchronous path, the reply is taken whole and handled here with asynchronous
        // false, which fills the output ids and counts.
        const std::string reply = pending.buffer->TakeAll();
        pending.request.reset();
        ProcessOrderStatus(reply, false, requestTag, fillsResultId, fillsCount, ordersResultId, ordersCount);
    } catch (const std::exception& failure) {
        Log(1, std::string("EXCEPTION in TDRVAPI.RequestOrderStatuses ") + failure.what());
    } catch (...) {
        Log(1, "EXCEPTION in TDRVAPI.RequestOrderStatuses unknown failure");
    }
}

void TDRVAPI::ProcessOrderStatus(const std::string& reply, bool asynchronous, const std::string& tag,
                                 int32_t& fillsResultId, int32_t& fillsCount, int32_t& ordersResultId,
                                 int32_t& ordersCount) {
    // Counts of -1 and ids of 0 remain when the reply is unusable or is routed to a tagged step.
    ordersCount = -1;
    ordersResultId = 0;
    fillsCount = -1;
    fillsResultId = 0;
    try {
        drv::OrderStatusReply parsed = drv::ReadOrderStatusReply(reply);
        // The seven characters of "OCAMOD:" or "OCACAN:" are cut off below. What follows is the
        // modify text or the pending entry text.
        const bool ocaCheck = StartsWith(tag, "OCACAN:");
        if (!parsed.Usable()) {
            // Errors go to the message callback only for queued requests. A synchronous caller
            // sees the -1 counts instead.
            if (!parsed.error.empty() && asynchronous)
                CallMessageCallback(parsed.error);
            // A failed check of a pending pair replacement is tried again.
            if (ocaCheck)
                RearmOcaReplacement(tag.substr(7));
            return;
        }
        {
            // Every usable reply, tagged or not, replaces the shared orders and fills.
            std::lock_guard lock(m_tradingLock);
            EnsureAccountTables();
            *m_orders = parsed.orders;
            *m_fills = parsed.fills;
        }
        if (StartsWith(tag, "OCAMOD:")) {
            // After the prefix, the tag starts with "reqid=...", from which
            // ContinueOcaModification reads the subscriber.
            ContinueOcaModification(tag.substr(7), parsed.orders);
            return;
        }
        if (ocaCheck) {
            CheckOcaCancellation(tag.substr(7), parsed.orders);
            return;
        }
        if (tag == "PANDL" || tag == "LIQ") {
            StoreTransactionCopies(tag == "PANDL", parsed.account, parsed.orders, parsed.fills);
            return;
        }
        if (asynchronous) {
            CallOrderStatusCallback(static_cast<int32_t>(parsed.orders.size()), parsed.orders.data(),
                                    static_cast<int32_t>(parsed.fills.size()), parsed.fills.data());
            return;
        }
        ordersCount = static_cast<int32_t>(parsed.orders.size());
        fillsCount = static_cast<int32_t>(parsed.fills.size());
        // Synchronous results are stored as raw record bytes, and the returned ids identify them
        // to the caller.
        ordersResultId = StoreSyncResult(drv::BytesOf(parsed.orders));
        fillsResultId = StoreSyncResult(drv::BytesOf(parsed.fills));
    } catch (const std::exception& failure) {
        Log(1, std::string("EXCEPTION in TDRVAPI.ProcessOrderStatus ") + failure.what());
    } catch (...) {
        Log(1, "EXCEPTION in TDRVAPI.ProcessOrderStatus unknown failure");
    }
}

void TDRVAPI::RequestLastOrderStatus(bool asynchronous, const std::string& accountId, std::string& result,
                                     const std::string& tag) {
    // result stays "error" unless a synchronous reply is read, so queued calls leave it as
    // "error".
    result = "error";
    try {
        if (InsideCallback())
            Log(1, "WARNING: ReqLastOrderStatus is called from inside a callback!");
        EnsureInterfaceHost();
        if (!LoggedIn())
            return;
        std::string path = "/apps/" + Settings().interfaceVersion +
                           "/LastOrderStatus;jsessionid=" + SessionId() +
                           "?source=" + ::URLEncode(Settings().sourceApp);
        if (!accountId.empty())
            path += "&account=" + ::URLEncode(accountId);
        DRVPendingRequest pending;
        pending.buffer = std::make_shared<THTTPStream>();
        pending.tag = tag;
        pending.request = NewTradingRequest(false, "GET", path, "", tag, pending.buffer.get());
        if (LogLevel() >= 2)
            Log(2, "ReqLastOrderStatus: " + pending.request->Describe());
        if (asynchronous) {
            std::lock_guard lock(m_requestListLock);
            m_lastOrderStatusRequests.push_back(pending);
            pending.request->Start();
            return;
        }
        pending.request->Start();
        pending.request->WaitFinished();
        const std::string reply = pending.buffer->TakeAll();
        pending.request.reset();
        Log(5, "Sync LastOrderStatus Got: " + reply);
        std::string account;
        result = drv::ReadLastOrderStatus(reply, account);
        Log(5, "Sync LastOrderStatus Result: " + result);
    } catch (const std::exception& failure) {
        Log(1, std::string("EXCEPTION in TDRVAPI.RequestLastOrderStatus ") + failure.what());
    } catch (...) {
        Log(1, "EXCEPTION in TDRVAPI.RequestLastOrderStatus unknown failure");
    }
}

void TDRVAPI::StoreLastOrderStatus(int accountIndex, const std::string& status) {
    std::lock_guard lock(m_tradingLock);
    EnsureAccountTables();
    // An index outside the account table is ignored.
    if (accountIndex < 0 || accountIndex >= static_cast<int>(m_accountParams->size()))
        return;
    TAccountParams& account = (*m_accountParams)[accountIndex];
    account.lastOrderStatus = status;
    account.lastOrderStatusTime = ::NowUTC();
    // The latest account index and text are also kept apart from the per-account copy, whose time
    // is taken in UTC.
    m_lastOrderStatusAccountIndex = accountIndex;
    m_lastOrderStatusText = status;
}
