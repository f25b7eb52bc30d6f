/*
 * Delivers session events to the host procedures registered per slot in m_subscribers. Each Call*
 * method picks its receivers, either every subscriber of a slot or one subscriber by id.
 * DeliverToEach then runs them inside a single DRVMailbox delivery. Deliver marks m_insideCallback
 * for that time, which RequestBalancesAndPositions checks to warn about re-entrant calls. Host
 * exceptions are caught and logged. OnFailure decides whether the remaining receivers of that
 * delivery still run.
 */
#include <algorithm>
#include <cstring>
#include <exception>
#include <vector>

#include "DRVAccountParams.h"
#include "DRVQuoteRecords.h"
#include "TDRVAPI.h"

namespace {

// Record sizes of the slots that pass arrays; each subscriber gets its own copy of the bytes.
constexpr std::size_t kPositionRecordSize = 256;
constexpr std::size_t kOrderStatusRecordSize = 768;
constexpr std::size_t kFillRecordSize = 172;

// NextSubscriber goes on to the next receiver after a failure; StopDelivery skips all receivers
// left in the delivery.
enum class OnFailure { NextSubscriber, StopDelivery };

// Returns an empty vector for a null pointer or a count of zero or less; callers then pass nullptr
// to the host.
std::vector<unsigned char> CopyOf(const void* records, int32_t count, std::size_t recordSize) {
    if (records == nullptr || count <= 0)
        return {};
    std::vector<unsigned char> bytes(static_cast<std::size_t>(count) * recordSize);
    std::memcpy(bytes.data(), records, bytes.size());
    return bytes;
}

// Trims spaces only, not tabs or newlines. For example, "  ab " gives first 2 and last 3, so the
// result is "ab"; an all-space text gives "".
std::string Trimmed(std::string text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

}  // namespace

bool TDRVAPI::Deliver(const std::function<void()>& procedure) {
    return DRVMailbox::Instance().Deliver(
        [&] {
            // The previous flag is saved and restored, also when the procedure throws, so a nested
            // delivery does not clear the outer one's mark.
            const bool outer = m_insideCallback.exchange(true);
            try {
                procedure();
            } catch (...) {
                m_insideCallback.store(outer);
                throw;
            }
            m_insideCallback.store(outer);
        },
        [this] { return Terminated(); });
}

namespace {

// Runs call(receiver) for every receiver inside one delivery, catching the host's failures.
template <class Call>
void DeliverToEach(TDRVAPI& session, const char* name, bool logEntry,
                   const std::vector<DRVSubscriberTable::Receiver>& receivers, OnFailure onFailure, Call call,
                   const char* separator = " ") {
    // The entry line belongs to the dispatcher, which runs also when nobody receives its call.
    if (receivers.empty()) {
        // With no receivers, no delivery is made, but the entry line is still logged.
        if (logEntry)
            session.Log(1, std::string("-> ") + name);
        return;
    }
    session.Deliver([&] {
        if (logEntry)
            session.Log(1, std::string("-> ") + name);
        for (const auto& receiver : receivers) {
            std::string message;
            try {
                // After a successful call, continue skips the exception log below.
                call(receiver);
                continue;
            } catch (const std::exception& failure) {
                message = failure.what();
            } catch (...) {
                message = "unknown failure";
            }
            // The separator goes between the method name and the failure text; the
            // last-order-status caller passes "" to join them directly.
            session.Log(1, std::string("EXCEPTION in TDRVAPI.") + name + separator + message);
            if (onFailure == OnFailure::StopDelivery)
                return;
        }
    });
}

// Returns no receivers when the id has no procedure in that slot, so DeliverToEach only logs the
// entry line.
std::vector<DRVSubscriberTable::Receiver> One(const DRVSubscriberTable& table, int subscriberId, int slot) {
    if (auto receiver = table.Find(subscriberId, slot))
        return {*receiver};
    return {};
}

}  // namespace

// Each status subscriber gets its own delivery, so StopDelivery never skips another subscriber.
// With no subscribers, not even the entry line is logged.
void TDRVAPI::CallStatusCallback(int previousStatus, int newStatus) {
    // One delivery per subscriber, in id order.
    for (const auto& receiver : m_subscribers.WithSlot(DRV_CB_STATUS))
        DeliverToEach(
            *this, "CallStatusCallback", true, {receiver}, OnFailure::StopDelivery, [&](const auto& r) {
                reinterpret_cast<DRVStatusProc>(r.procedure)(r.value1, r.value2, previousStatus, newStatus);
            });
}

void TDRVAPI::CallPingCallback(char ping) {
    // The last ping is recorded even when nobody subscribes.
    m_lastPing.store(ping);
    DeliverToEach(*this, "CallPingCallback", false, m_subscribers.WithSlot(DRV_CB_PING),
                  OnFailure::NextSubscriber, [&](const auto& r) {
                      reinterpret_cast<DRVPingProc>(r.procedure)(r.value1, r.value2,
                                                                 static_cast<unsigned char>(ping));
                  });
}

void TDRVAPI::CallMessageCallback(const std::string& text) {
    DeliverToEach(*this, "CallMessageCallback", true, m_subscribers.WithSlot(DRV_CB_MESSAGE),
                  OnFailure::NextSubscriber, [&](const auto& r) {
                      reinterpret_cast<DRVMessageProc>(r.procedure)(r.value1, r.value2, text.c_str());
                  });
}

void TDRVAPI::CallLastOrderStatusCallback(const std::string& accountId, const std::string& status) {
    DeliverToEach(
        *this, "CallLastOrderStatusCallback", true, m_subscribers.WithSlot(DRV_CB_LAST_ORDER_STATUS),
        OnFailure::NextSubscriber,
        [&](const auto& r) {
            reinterpret_cast<DRVLastOrderStatusProc>(r.procedure)(r.value1, r.value2, accountId.c_str(),
                                                                  status.c_str());
        },
        "");
}

void TDRVAPI::CallOrderAckCallback(int subscriberId, std::string kind, std::string text) {
    // Both texts are trimmed before delivery and before they go into the closing log line.
    kind = Trimmed(std::move(kind));
    text = Trimmed(std::move(text));
    try {
        DeliverToEach(*this, "CallOrderAckCallback", true, One(m_subscribers, subscriberId, DRV_CB_ORDER_ACK),
                      OnFailure::StopDelivery, [&](const auto& r) {
                          reinterpret_cast<DRVOrderAckProc>(r.procedure)(r.value1, r.value2, kind.c_str(),
                                                                         text.c_str());
                      });
    } catch (...) {
        // The closing line is logged whether delivery ends normally or by an exception, which is
        // then rethrown.
        Log(1, "CALLING ORDERACK CALLBACK: " + kind + " " + text + " ENDED");
        throw;
    }
    Log(1, "CALLING ORDERACK CALLBACK: " + kind + " " + text + " ENDED");
}

void TDRVAPI::CallPandLCallback(const std::string& accountId, double total, double realised,
                                double unrealised) {
    DeliverToEach(*this, "CallPandLCallback", true, m_subscribers.WithSlot(DRV_CB_PANDL),
                  OnFailure::StopDelivery, [&](const auto& r) {
                      reinterpret_cast<DRVPandLProc>(r.procedure)(r.value1, r.value2, accountId.c_str(),
                                                                  total, realised, unrealised);
                  });
}

void TDRVAPI::CallBackfillCallback(int subscriberId, const std::string& symbol, int32_t count,
                                   const TAPIBar* bars, const char* error) {
    using Proc = void (*)(int32_t, int32_t, const char*, int32_t, const TAPIBar*, const char*);
    DeliverToEach(*this, "CallBackfillCallback", true, One(m_subscribers, subscriberId, DRV_CB_BACKFILL),
                  OnFailure::StopDelivery, [&](const auto& r) {
                      // A count of zero or less sends nullptr, whatever bars points at; the same
                      // rule applies to the chain and book arrays below.
                      reinterpret_cast<Proc>(r.procedure)(r.value1, r.value2, symbol.c_str(), count,
                                                          count > 0 ? bars : nullptr, error);
                  });
}

void TDRVAPI::CallHistBackfillCallback(int subscriberId, const std::string& symbol, int32_t count,
                                       const TAPIHistBar* bars, const char* error) {
    using Proc = void (*)(int32_t, int32_t, const char*, int32_t, const TAPIHistBar*, const char*);
    DeliverToEach(*this, "CallHistBackfillCallback", true,
                  One(m_subscribers, subscriberId, DRV_CB_HIST_BACKFILL), OnFailure::StopDelivery,
                  [&](const auto& r) {
                      reinterpret_cast<Proc>(r.procedure)(r.value1, r.value2, symbol.c_str(), count,
                                                          count > 0 ? bars : nullptr, error);
                  });
}

void TDRVAPI::CallSnapQouteCallback(int subscriberId, const DRVL1Quote& quote) {
    using Proc = void (*)(int32_t, int32_t, const DRVL1Quote*);
    DeliverToEach(*this, "CallSnapQouteCallback", true, One(m_subscribers, subscriberId, DRV_CB_SNAP_QUOTE),
                  OnFailure::StopDelivery,
                  [&](const auto& r) { reinterpret_cast<Proc>(r.procedure)(r.value1, r.value2, &quote); });
}

void TDRVAPI::CallChainCallback(int subscriberId, const std::string& symbol, int32_t count,
                                const TAPIChainEntry* entries) {
    using Proc = void (*)(int32_t, int32_t, const char*, int32_t, const TAPIChainEntry*);
    // The symbol is cut to at most 31 characters before it reaches the host.
    const std::string shortSymbol = symbol.substr(0, 31);
    DeliverToEach(*this, "CallChainCallback", true, One(m_subscribers, subscriberId, DRV_CB_CHAIN),
                  OnFailure::StopDelivery, [&](const auto& r) {
                      reinterpret_cast<Proc>(r.procedure)(r.value1, r.value2, shortSymbol.c_str(), count,
                                                          count > 0 ? entries : nullptr);
                  });
}

void TDRVAPI::CallL1PtrCallback(int subscriberId, const DRVL1Quote* quote) {
    using Proc = void (*)(int32_t, int32_t, const DRVL1Quote*);
    DeliverToEach(*this, "CallL1PtrCallback", false, One(m_subscribers, subscriberId, DRV_CB_L1_QUOTE_PTR),
                  OnFailure::StopDelivery,
                  [&](const auto& r) { reinterpret_cast<Proc>(r.procedure)(r.value1, r.value2, quote); });
}

void TDRVAPI::CallActPtrCallback(int subscriberId, const std::string& listName, const TAPIActives* actives) {
    using Proc = void (*)(int32_t, int32_t, const char*, const TAPIActives*);
    DeliverToEach(*this, "CallActPtrCallback", false, One(m_subscribers, subscriberId, DRV_CB_ACTIVES_PTR),
                  OnFailure::StopDelivery, [&](const auto& r) {
                      reinterpret_cast<Proc>(r.procedure)(r.value1, r.value2, listName.c_str(), actives);
                  });
}

void TDRVAPI::CallL2TVCallback(int subscriberId, const std::string& symbol, int32_t count1, int32_t count2,
                               const TAPIBookEntry* entries1, const TAPIBookEntry* entries2,
                               const TAPIBookSummary* summary) {
    using Proc = void (*)(int32_t, int32_t, const char*, int32_t, int32_t, const TAPIBookEntry*,
                          const TAPIBookEntry*, const TAPIBookSummary*);
    DeliverToEach(*this, "CallL2TVCallback", false, One(m_subscribers, subscriberId, DRV_CB_LEVEL2),
                  OnFailure::StopDelivery, [&](const auto& r) {
                      reinterpret_cast<Proc>(r.procedure)(r.value1, r.value2, symbol.c_str(), count1, count2,
                                                          count1 > 0 ? entries1 : nullptr,
                                                          count2 > 0 ? entries2 : nullptr, summary);
                  });
}

void TDRVAPI::CallPositionsCallback(int32_t count, const PositionRecord* positions) {
    using Proc = void (*)(int32_t, int32_t, int32_t, const PositionRecord*);
    DeliverToEach(*this, "CallPositionsCallback", true, m_subscribers.WithSlot(DRV_CB_POSITIONS),
                  OnFailure::StopDelivery, [&](const auto& r) {
                      // Each subscriber gets a fresh copy of count × 256 bytes, so changes one
                      // host makes to its array never reach the next host.
                      const auto copy = CopyOf(positions, count, kPositionRecordSize);
                      reinterpret_cast<Proc>(r.procedure)(
                          r.value1, r.value2, count,
                          copy.empty() ? nullptr : reinterpret_cast<const PositionRecord*>(copy.data()));
                  });
}

void TDRVAPI::CallOrderStatusCallback(int32_t ordersCount, const OrderStatusRecord* orders,
                                      int32_t fillsCount, const FillRecord* fills) {
    using Proc = void (*)(int32_t, int32_t, int32_t, const OrderStatusRecord*, int32_t, const FillRecord*);
    DeliverToEach(
        *this, "CallOrderStatusCallback", true, m_subscribers.WithSlot(DRV_CB_ORDER_STATUS),
        OnFailure::StopDelivery, [&](const auto& r) {
            // Orders and fills are copied separately per subscriber, at 768 and 172 bytes per
            // record.
            const auto orderCopy = CopyOf(orders, ordersCount, kOrderStatusRecordSize);
            const auto fillCopy = CopyOf(fills, fillsCount, kFillRecordSize);
            reinterpret_cast<Proc>(r.procedure)(
                r.value1, r.value2, ordersCount,
                orderCopy.empty() ? nullptr : reinterpret_cast<const OrderStatusRecord*>(orderCopy.data()),
                fillsCount,
                fillCopy.empty() ? nullptr : reinterpret_cast<const FillRecord*>(fillCopy.data()));
        });
}

// Unlike CallL1PtrCallback, the quote is passed by value, so the host gets its own copy.
void TDRVAPI::CallL1Callback(int subscriberId, const DRVL1Quote& quote) {
    using Proc = void (*)(int32_t, int32_t, DRVL1Quote);
    DeliverToEach(*this, "CallL1Callback", false, One(m_subscribers, subscriberId, DRV_CB_L1_QUOTE),
                  OnFailure::StopDelivery,
                  [&](const auto& r) { reinterpret_cast<Proc>(r.procedure)(r.value1, r.value2, quote); });
}

void TDRVAPI::CallActCallback(int subscriberId, const std::string& listName, const TAPIActives& actives) {
    using Proc = void (*)(int32_t, int32_t, const char*, TAPIActives);
    DeliverToEach(*this, "CallActCallback", false, One(m_subscribers, subscriberId, DRV_CB_ACTIVES),
                  OnFailure::StopDelivery, [&](const auto& r) {
                      reinterpret_cast<Proc>(r.procedure)(r.value1, r.value2, listName.c_str(), actives);
                  });
}

void TDRVAPI::CallNewsCallback(const std::string& symbol, const TAPINews& news) {
    // Subscribers of the symbol's news and of "*ALL*", each once, in list order.
    std::vector<DRVSubscriberTable::Receiver> receivers;
    {
        // Receivers are gathered under m_subscriptionLock and called only after it is released.
        std::lock_guard guard(m_subscriptionLock);
        // The subscription lists are indexed by service number minus one.
        for (const SubscriptionEntry& entry : m_subscriptionLists[kNewsService - 1]) {
            if (entry.symbol != "*ALL*" && entry.symbol != symbol)
                continue;
            // A subscriber on both the symbol and "*ALL*" is served once, at its first matching
            // entry.
            const bool served = std::any_of(receivers.begin(), receivers.end(),
                                            [&](const auto& r) { return r.id == entry.subscriberId; });
            if (served)
                continue;
            if (auto receiver = m_subscribers.Find(entry.subscriberId, DRV_CB_NEWS))
                receivers.push_back(*receiver);
        }
    }
    using Proc = void (*)(int32_t, int32_t, const char*, int32_t, const TAPINews*, int32_t);
    // All news receivers share one delivery, and a failure stops the rest.
    DeliverToEach(*this, "CallNewsCallback", false, receivers, OnFailure::StopDelivery, [&](const auto& r) {
        reinterpret_cast<Proc>(r.procedure)(r.value1, r.value2, symbol.c_str(), 1, &news, 0);
    });
}

// Balances go to two slots. Slot 2 gets a copy of the BalancesRecord by value. Slot 14 gets a
// pointer to the whole TAccountParams snapshot.
void TDRVAPI::CallBalancesCallback(const TAccountParams& account) {
    using ByValue = void (*)(int32_t, int32_t, BalancesRecord);
    // The header names no type for slot 14's record, so a host can only take
    // it as an untyped pointer: it is called through that type.
    using ByPointer = void (*)(int32_t, int32_t, const void*);
    // For each subscriber in id order: slot 2 with a copy of the balances, then slot 14.
    struct Call {
        DRVSubscriberTable::Receiver receiver;
        bool byValue;
    };
    std::vector<Call> calls;
    for (const auto& r : m_subscribers.WithSlot(DRV_CB_BALANCES))
        calls.push_back({r, true});
    for (const auto& r : m_subscribers.WithSlot(DRV_CB_BALANCES2))
        calls.push_back({r, false});
    // The stable sort keeps slot 2 ahead of slot 14 for the same id, because slot-2 entries were
    // pushed first. For example, id 3 in both slots and id 1 in slot 14 gives the order 1/14, 3/2,
    // 3/14.
    std::stable_sort(calls.begin(), calls.end(),
                     [](const Call& a, const Call& b) { return a.receiver.id < b.receiver.id; });
    if (calls.empty()) {
        Log(1, "-> CallBalancesCallback");
        return;
    }
    Deliver([&] {
        Log(1, "-> CallBalancesCallback");
        // The try block covers the whole loop, so the first host exception ends the delivery for
        // every receiver left.
        try {
            for (const Call& call : calls) {
                const auto& r = call.receiver;
                if (call.byValue) {
                    // A fresh copy per call keeps one host's changes away from the next.
                    const BalancesRecord copy = account.balances;
                    reinterpret_cast<ByValue>(r.procedure)(r.value1, r.value2, copy);
                } else {
                    reinterpret_cast<ByPointer>(r.procedure)(r.value1, r.value2,
                                                             static_cast<const void*>(&account));
                }
            }
        } catch (const std::exception& failure) {
            LogException("CallBalancesCallback", failure.what());
        } catch (...) {
            LogException("CallBalancesCallback", "unknown failure");
        }
    });
}
