/*
 * Runs the thread that keeps the caches in step with the broker runtime. StartEventThread launches
 * it; the thread waits on a named event the runtime signals, takes each batch of pending events
 * from the desk and passes every event to the handler of its table. Account, message, summary and
 * offer caches are each updated under their own lock. Offer changes also feed quotes into the
 * symbol's market data and post window messages. StopEventThread sets the end flag, wakes the wait
 * and joins; a lost connection or unreadable tables end the thread by itself, and every exit
 * clears m_EventThreadActive.
 */
#include "trading/backends/plyx/apiPLYX.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <string>
#include <system_error>
#include <utility>

#include "foundation/RegisteredMessages.h"
#include "marketdata/BaseData.h"
#include "marketdata/QuoteTick.h"

namespace TRAPI::PLYX {

namespace {

// The wait is woken by the runtime's event and by log-out; the bound only
// keeps a lost wake-up from stalling the thread for good.
constexpr auto kWaitBound = std::chrono::seconds(1);

std::string LowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

int StatusOfText(const std::string& text) {
    if (text == PLYXRT::kStatusConnecting) {
        return apiPLYX::kStatusConnecting;
    }
    if (text == PLYXRT::kStatusConnected) {
        return apiPLYX::kStatusConnected;
    }
    if (text == PLYXRT::kStatusReconnecting) {
        return apiPLYX::kStatusReconnecting;
    }
    if (text == PLYXRT::kStatusDisconnecting) {
        return apiPLYX::kStatusDisconnecting;
    }
    return apiPLYX::kStatusUnknown;
}

}  // namespace

// The desk and its tables, fetched once when the thread starts and reused for every batch.
struct apiPLYX::EventTables {
    std::shared_ptr<PLYXRT::PlyxDesk> desk;
    std::shared_ptr<PLYXRT::PlyxTable> accounts;
    std::shared_ptr<PLYXRT::PlyxTable> messages;
    std::shared_ptr<PLYXRT::PlyxTable> offers;
    std::shared_ptr<PLYXRT::PlyxTable> orders;
    std::shared_ptr<PLYXRT::PlyxTable> trades;
    std::shared_ptr<PLYXRT::PlyxTable> closedTrades;
    std::shared_ptr<PLYXRT::PlyxTable> summary;
};

// A flag under a mutex. TakeSignal reads and clears it in one step, so each Set is seen by only
// one TakeSignal.
void apiPLYX::EndEvent::Set() {
    std::lock_guard lock(mutex);
    signalled = true;
}

bool apiPLYX::EndEvent::TakeSignal() {
    std::lock_guard lock(mutex);
    return std::exchange(signalled, false);
}

// m_EventThreadActive is set before the thread exists, so IsEventThreadRunning is true at once. A
// failed launch resets it and throws ComError.
void apiPLYX::StartEventThread(std::shared_ptr<plat::NamedEvent> tableEvent) {
    std::lock_guard lock(m_ThreadsLock);
    m_hTableEvent = std::move(tableEvent);
    // A signal that an ended thread never took must not end the new one.
    m_hEventEndThread.TakeSignal();
    try {
        m_EventThreadActive = true;
        m_EventThread = std::make_unique<std::thread>([this] { PlyxEventThread(); });
    } catch (const std::system_error&) {
        m_EventThreadActive = false;
        throw plat::ComError("Unable to start the PLYX Event Thread");
    }
}

// The thread is taken out under m_ThreadsLock but joined outside it. The thread itself takes that
// lock when it starts, so joining while holding it could wait forever. A second call finds no
// thread and returns.
void apiPLYX::StopEventThread() {
    std::unique_ptr<std::thread> thread;
    std::shared_ptr<plat::NamedEvent> tableEvent;
    {
        std::lock_guard lock(m_ThreadsLock);
        thread = std::move(m_EventThread);
        tableEvent = m_hTableEvent;
    }
    if (!thread) {
        return;
    }
    m_hEventEndThread.Set();
    if (tableEvent) {
        // Wakes a thread blocked on the table event, so it sees the end flag now rather than after
        // the wait bound.
        tableEvent->Set();
    }
    if (thread->joinable()) {
        thread->join();
    }
}

bool apiPLYX::IsEventThreadRunning() const {
    return m_EventThreadActive;
}

void apiPLYX::PlyxEventThread() {
    std::shared_ptr<plat::NamedEvent> tableEvent;
    {
        std::lock_guard lock(m_ThreadsLock);
        tableEvent = m_hTableEvent;
    }
    // The desk of the log-in that started the thread, for its whole life.
    const std::shared_ptr<PLYXRT::PlyxDesk> deskHeld = GetDesk();
    EventTables tables;
    tables.desk = deskHeld;
    try {
        if (!deskHeld) {
            throw plat::ComError("There is no trade desk.");
        }
        PLYXRT::PlyxDesk& desk = *deskHeld;
        tables.accounts = desk.GetTable(PLYXRT::kTableAccounts);
        tables.messages = desk.GetTable(PLYXRT::kTableMessages);
        tables.offers = desk.GetTable(PLYXRT::kTableOffers);
        tables.orders = desk.GetTable(PLYXRT::kTableOrders);
        tables.trades = desk.GetTable(PLYXRT::kTableTrades);
        tables.closedTrades = desk.GetTable(PLYXRT::kTableClosedTrades);
        tables.summary = desk.GetTable(PLYXRT::kTableSummary);
    } catch (const plat::ComError&) {
        // Without its tables the thread cannot apply an event.
        m_EventThreadActive = false;
        return;
    }
    while (true) {
        const bool signalled = tableEvent && tableEvent->WaitFor(kWaitBound);
        // The end flag is checked after every wait, signalled or timed out, and it wins over a
        // signalled event.
        if (m_hEventEndThread.TakeSignal()) {
            break;
        }
        if (!signalled) {
            continue;
        }
        // One wake-up takes every event queued until the batch is taken.
        tableEvent->Reset();
        if (!RunEventBatch(tables)) {
            break;
        }
    }
    m_EventThreadActive = false;
}

// Returns false only when a status event reports a lost connection. Every other outcome, a runtime
// error included, keeps the thread going.
bool apiPLYX::RunEventBatch(EventTables& tables) {
    EventBatch batch;
    try {
        const std::shared_ptr<PLYXRT::PlyxPendingEvents> events = tables.desk->GetPendingEvents();
        if (!events) {
            return true;
        }
        // The first pass handles status events and counts order and trade events, so the counts
        // are in the batch before any order or trade event is applied.
        for (std::int32_t i = 1; i <= events->Count(); ++i) {
            const std::shared_ptr<PLYXRT::PlyxPendingEvent> event = events->Item(i);
            if (event->Kind() == PLYXRT::kEventConnection) {
                if (HandleStatusEvent(event->StatusText())) {
                    // A lost connection ends the thread before any table
                    // event of the batch is applied.
                    return false;
                }
                continue;
            }
            // Table names are compared in lower case, so "Orders" and "orders" match alike.
            const std::string table = LowerCase(event->TableName());
            if (table == "orders") {
                ++batch.ordersEvents;
            } else if (table == "trades") {
                ++batch.tradesEvents;
            }
        }
        // The second pass gives each event to its table's handler; table names not listed here are
        // ignored.
        for (std::int32_t i = 1; i <= events->Count(); ++i) {
            const std::shared_ptr<PLYXRT::PlyxPendingEvent> event = events->Item(i);
            const std::string table = LowerCase(event->TableName());
            const int kind = event->Kind();
            const std::string rowId = event->RowID();
            if (table == "accounts") {
                HandleAccountsEvent(*tables.accounts, rowId);
            } else if (table == "messages") {
                HandleMessagesEvent(*tables.messages, kind, rowId);
            } else if (table == "offers") {
                HandleOffersEvent(*tables.offers, kind, rowId);
            } else if (table == "orders") {
                HandleOrdersEvent(*tables.orders, kind, rowId, batch);
            } else if (table == "trades") {
                HandleTradesEvent(*tables.trades, kind, rowId, batch);
            } else if (table == "closed trades") {
                HandleClosedTradesEvent(*tables.closedTrades, kind, rowId);
            } else if (table == "summary") {
                HandleSummaryEvent(*tables.summary, kind, rowId);
            }
        }
    } catch (const plat::ComError&) {
        // The batch or an event's kind or table could not be read: the rest
        // of the batch is dropped.
    }
    return true;
}

bool apiPLYX::HandleStatusEvent(const std::string& statusText) {
    // A "connecting" status after at least one log-in counts as a lost connection, like
    // "disconnected". Both set the disconnected status and end the thread.
    const bool disconnected = statusText == PLYXRT::kStatusDisconnected ||
                              (statusText == PLYXRT::kStatusConnecting && m_LoginCount >= 1);
    if (disconnected) {
        SetBrokerConnectionStatus(kStatusDisconnected);
        PostToMainWindow(RWM_API_STATUS_CHANGED);
        return true;
    }
    const int status = StatusOfText(statusText);
    SetBrokerConnectionStatus(status);
    // Reaching the connected status also asks the main window to request its data again.
    if (status == kStatusConnected) {
        PostToMainWindow(RWM_API_RE_REQUEST);
    }
    PostToMainWindow(RWM_API_STATUS_CHANGED);
    return false;
}

void apiPLYX::HandleAccountsEvent(PLYXRT::PlyxTable& table, const std::string& rowId) {
    Guard guard(m_AccountsLock);
    try {
        // An id with no row leaves the cache untouched. A found row creates or refreshes the cache
        // entry for that id.
        if (const std::shared_ptr<PLYXRT::PlyxRow> row = table.FindRow("AccountID", rowId)) {
            m_Accounts[rowId].ReadRow(row);
        }
    } catch (const plat::ComError&) {
    }
}

void apiPLYX::HandleMessagesEvent(PLYXRT::PlyxTable& table, int kind, const std::string& rowId) {
    Guard guard(m_MessagesLock);
    try {
        const auto cached = m_Messages.find(rowId);
        // Add and change are handled alike. A new row is cached under its own MsgID, a cached one
        // is read again, and in both cases the time is converted.
        if (kind == PLYXRT::kEventAdd || kind == PLYXRT::kEventChange) {
            const std::shared_ptr<PLYXRT::PlyxRow> row = table.FindRow("MsgID", rowId);
            if (cached == m_Messages.end()) {
                PLYX_MessageRow message(row);
                ConvertBrokerTime(message.Time, false);
                m_Messages[message.MsgID] = message;
            } else {
                cached->second.ReadRow(row);
                ConvertBrokerTime(cached->second.Time, false);
            }
        } else if (kind == PLYXRT::kEventRemove && cached != m_Messages.end()) {
            m_Messages.erase(cached);
        }
    } catch (const plat::ComError&) {
    }
}

void apiPLYX::HandleSummaryEvent(PLYXRT::PlyxTable& table, int kind, const std::string& rowId) {
    Guard guard(m_SummaryLock);
    try {
        // Add and change read the row into the entry for that id. Any other kind removes the first
        // cached entry whose OfferID matches.
        if (kind == PLYXRT::kEventAdd || kind == PLYXRT::kEventChange) {
            const std::shared_ptr<PLYXRT::PlyxRow> row = table.FindRow("OfferID", rowId);
            if (row) {
                m_Summary[rowId].ReadRow(row);
            }
            return;
        }
        const auto first = std::find_if(m_Summary.begin(), m_Summary.end(),
                                        [&rowId](const auto& entry) { return entry.second.OfferID == rowId; });
        if (first != m_Summary.end()) {
            m_Summary.erase(first);
        }
    } catch (const plat::ComError&) {
    }
}

void apiPLYX::HandleOffersEvent(PLYXRT::PlyxTable& table, int kind, const std::string& rowId) {
    if (kind == PLYXRT::kEventRemove) {
        // The removed row is usually gone from the table already: the cached
        // offer of that OfferID says which symbol went. Only that one goes.
        std::string symbol;
        try {
            if (const std::shared_ptr<PLYXRT::PlyxRow> row = table.FindRow("OfferID", rowId)) {
                // Reads the symbol while the row still exists; when it does not, the cache is
                // searched below.
                ReadCell(*row, "Instrument", symbol);
            }
        } catch (const plat::ComError&) {
        }
        Guard guard(m_OffersLock);
        if (symbol.empty()) {
            const auto cached = std::find_if(m_Offers.begin(), m_Offers.end(),
                                             [&rowId](const auto& entry) { return entry.second.OfferID == rowId; });
            if (cached != m_Offers.end()) {
                symbol = cached->first;
            }
        }
        if (!symbol.empty()) {
            m_Offers.erase(symbol);
            PostToSymbolList(RWM_API_SYMBOLS_LIST, symbol, 1);
        }
        return;
    }

    PLYX_OfferRow offer;
    try {
        // A row that cannot be read drops the event without touching the cache.
        offer.ReadRow(table.FindRow("OfferID", rowId));
        ConvertBrokerTime(offer.Time, false);
    } catch (const plat::ComError&) {
        return;
    }
    const std::string& symbol = offer.Instrument;
    std::string watched;
    {
        Guard guard(m_OffersLock);
        m_Offers[symbol] = offer;
        // The watched symbol is read under the same lock as the cache write, and the quote is fed
        // only after the lock is released.
        watched = m_WatchSymbol;
    }
    // Only a symbol with market data loaded gets the quote and the window messages. The symbol
    // list hears of every added offer, with 0 here and 1 on removal.
    if (const std::shared_ptr<BaseData> set = FindSymbolData(symbol, false)) {
        FeedQuote(*set, offer, symbol == watched);
        PostToMainWindow(RWM_API_CHECK_LOCAL_ORDERS);
        if (symbol == watched) {
            PostToMainWindow(RWM_API_DOM_UPDATE);
        }
    }
    if (kind == PLYXRT::kEventAdd) {
        PostToSymbolList(RWM_API_SYMBOLS_LIST, symbol, 0);
    }
}

void apiPLYX::FeedQuote(BaseData& set, const PLYX_OfferRow& offer, bool watched) {
    // Live forex prices reach the market data here: the bid and ask, no
    // trade price.
    const QuoteTick tick(offer.Time, offer.Bid, offer.Ask, -1.0, 0, 0, 0, 0.0);
    // The same tick goes to the quote listeners and to the drawn series.
    set.PostQuoteChanged(tick);
    set.UpdateDrawnSeries(tick);
    if (watched) {
        // The runtime gives no depth: the watched pair's ladder shows its
        // ask and its bid as one level each, without sizes.
        set.ChangeSymbolInfo([&tick](DataSetVectors& depth) {
            depth.asks.assign(1, {tick.ask, 0});
            depth.bids.assign(1, {tick.bid, 0});
            depth.imbalance = 0;
        });
    }
}

}  // namespace TRAPI::PLYX
