/*
 * Decodes streamed level 1, book and most-active messages and hands each one to the subscribers of
 * the matching service. The Process methods read fields from m_reader through a field source that
 * stops once the session is terminated or the chunk timeout is 0. Each decoder returns nothing
 * when there is nothing to deliver. Each dispatcher first copies the service's subscription list
 * through SubscriptionsOf and notes the matching subscribers, then runs the callbacks, so the
 * subscription lock is never held during a callback. Decoder state shared between messages lives
 * in the lazily created MarketDataState.
 */
#include <string>
#include <vector>

#include "DRVActivesDecoder.h"
#include "DRVBookDecoder.h"
#include "DRVExportFrame.h"
#include "DRVLevel1Decoder.h"
#include "DRVRecordFields.h"
#include "DRVSessionFieldSource.h"
#include "TDRVAPI.h"

using drvexport::GuardOperation;

// Per-session decoder state kept between messages: the level 1 quote cache and the single
// most-active record.
struct TDRVAPI::MarketDataState {
    drv::DRVL1QuoteCache quotes;
    TAPIActives actives{};  // reused for every most-active message
};

// The state is created on first use under m_marketDataLock. The returned reference is used after
// the lock is released, and it stays valid while m_marketData keeps the object.
TDRVAPI::MarketDataState& TDRVAPI::MarketData() {
    std::lock_guard lock(m_marketDataLock);
    if (!m_marketData) {
        m_marketData = std::make_shared<MarketDataState>();
    }
    return *m_marketData;
}

std::vector<TDRVAPI::SubscriptionEntry> TDRVAPI::SubscriptionsOf(int service) {
    // Services run from 1 to 8 and map to m_subscriptionLists[service - 1]. Any other number gives
    // an empty list, so nothing is dispatched.
    if (service < 1 || service > 8) {
        return {};
    }
    std::lock_guard lock(m_subscriptionLock);
    // A copy is returned so callers can run callbacks without holding m_subscriptionLock.
    return m_subscriptionLists[service - 1];
}

// ---- level 1 ----

void TDRVAPI::DispatchLevel1(const DRVL1Quote& quote) {
    GuardOperation(*this, "ProcessL1Quote", [&] {
        const std::string symbol = drv::FieldText(quote.symbol);
        struct Noted {
            int subscriberId;
            bool byPointer;
        };
        std::vector<Noted> noted;
        for (const SubscriptionEntry& entry : SubscriptionsOf(1)) {
            // Matching is exact and case-sensitive against the symbol decoded from the quote.
            if (entry.symbol != symbol) {
                continue;
            }
            // A subscriber registered for both forms is noted twice and gets the by-value call
            // before the by-pointer one.
            if (m_subscribers.Find(entry.subscriberId, DRV_CB_L1_QUOTE)) {
                noted.push_back({entry.subscriberId, false});
            }
            if (m_subscribers.Find(entry.subscriberId, DRV_CB_L1_QUOTE_PTR)) {
                noted.push_back({entry.subscriberId, true});
            }
        }
        for (const Noted& call : noted) {
            if (call.byPointer) {
                CallL1PtrCallback(call.subscriberId, &quote);
            } else {
                CallL1Callback(call.subscriberId, quote);
            }
        }
    });
}

void TDRVAPI::ProcessL1Quote() {
    drv::DRVSessionFieldSource source(m_reader,
                                      [this] { return Terminated() || ChunkTimeoutSeconds() == 0; });
    // Stocks and options share one quote cache and differ only in the service passed to the
    // decoder. A null result means there is nothing to deliver.
    if (const DRVL1Quote* quote = drv::DecodeLevel1(source, MarketData().quotes, drv::L1Service::Stock)) {
        DispatchLevel1(*quote);
    }
}

void TDRVAPI::ProcessL1OptionQuote() {
    drv::DRVSessionFieldSource source(m_reader,
                                      [this] { return Terminated() || ChunkTimeoutSeconds() == 0; });
    if (const DRVL1Quote* quote = drv::DecodeLevel1(source, MarketData().quotes, drv::L1Service::Option)) {
        DispatchLevel1(*quote);
    }
}

// ---- books ----

void TDRVAPI::DispatchBook(int service, const std::string& symbol, bool plusForm, int32_t count1,
                           int32_t count2, const TAPIBookEntry* entries1, const TAPIBookEntry* entries2,
                           const TAPIBookSummary* summary) {
    // A book of "ABC.D" also reaches the subscriptions of its option form "+ABCD".
    const std::string plus = plusForm ? drv::OptionSymbolKey(symbol) : symbol;
    struct Noted {
        int subscriberId;
        // The subscriber's own symbol form is kept, so the callback receives the name that
        // subscriber subscribed with.
        std::string symbol;
    };
    std::vector<Noted> noted;
    for (const SubscriptionEntry& entry : SubscriptionsOf(service)) {
        if ((entry.symbol == symbol || entry.symbol == plus) &&
            m_subscribers.Find(entry.subscriberId, DRV_CB_LEVEL2)) {
            noted.push_back({entry.subscriberId, entry.symbol});
        }
    }
    for (const Noted& call : noted) {
        CallL2TVCallback(call.subscriberId, call.symbol, count1, count2, entries1, entries2, summary);
    }
}

void TDRVAPI::ProcessL2(char bookLetter) {
    GuardOperation(*this, "ProcessL2", [&] {
        drv::DRVSessionFieldSource source(m_reader,
                                          [this] { return Terminated() || ChunkTimeoutSeconds() == 0; });
        const auto message = drv::DecodeBook(source, bookLetter);
        if (!message) {
            return;
        }
        // 'I' maps to service 3, 'A' to service 4, and every other letter to service 7.
        const int service = bookLetter == 'I' ? 3 : bookLetter == 'A' ? 4 : 7;
        // These books carry no summary, and the plus form of the symbol is also matched.
        DispatchBook(service, message->symbol, true, static_cast<int32_t>(message->first.size()),
                     static_cast<int32_t>(message->second.size()), message->first.data(),
                     message->second.data(), nullptr);
    });
}

void TDRVAPI::ProcessL2TV() {
    GuardOperation(*this, "ProcessL2TV", [&] {
        drv::DRVSessionFieldSource source(m_reader,
                                          [this] { return Terminated() || ChunkTimeoutSeconds() == 0; });
        const auto message = drv::DecodeTotalView(source);
        if (!message) {
            return;
        }
        for (const std::string& line : message->log) {
            Log(1, line);
        }
        // TotalView messages go to service 7 when marked level two and to service 8 otherwise.
        // Their symbol is matched only as decoded.
        DispatchBook(message->levelTwo ? 7 : 8, message->symbol, false, message->firstCount,
                     message->secondCount, message->first.data(), message->second.data(),
                     message->summary ? &*message->summary : nullptr);
    });
}

// ---- most-active lists ----

void TDRVAPI::ProcessActives(const std::string& body) {
    GuardOperation(*this, "ProcessActives", [&] {
        drv::ActivesMessage message = drv::DecodeActives(body);
        for (const std::string& line : message.log) {
            Log(1, line);
        }
        // Log lines are written even when the message is not delivered.
        if (!message.deliver) {
            return;
        }
        // The shared record is overwritten by every delivered message. The pointer passed to
        // by-pointer callbacks therefore refers to data that the next message replaces.
        TAPIActives& record = MarketData().actives;
        record = message.record;
        std::vector<int> byValue;
        std::vector<int> byPointer;
        for (const SubscriptionEntry& entry : SubscriptionsOf(6)) {
            // Service 6 subscriptions hold list names, so the match is on the message's list name.
            if (entry.symbol != message.listName) {
                continue;
            }
            if (m_subscribers.Find(entry.subscriberId, DRV_CB_ACTIVES)) {
                byValue.push_back(entry.subscriberId);
            }
            if (m_subscribers.Find(entry.subscriberId, DRV_CB_ACTIVES_PTR)) {
                byPointer.push_back(entry.subscriberId);
            }
        }
        // All by-value callbacks run before any by-pointer callback, unlike level 1, where the two
        // forms alternate per subscriber.
        for (const int subscriberId : byValue) {
            CallActCallback(subscriberId, message.listName, record);
        }
        for (const int subscriberId : byPointer) {
            CallActPtrCallback(subscriberId, message.listName, &record);
        }
    });
}
