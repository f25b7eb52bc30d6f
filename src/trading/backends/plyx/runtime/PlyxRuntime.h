#pragma once

// The forex broker's trading runtime as the adapter sees it: an engine that
// makes trade desks, the desk with its session, tables, pending events,
// orders, OCO groups and price history, and the OCO parts object, a second
// class of the runtime. Objects are handed out by shared pointer; every call
// that fails throws plat::ComError carrying the runtime's description.
//
// The runtime accepts calls from any thread without set-up of its own: the
// adapter calls one desk from the login window's thread, its log-in thread,
// its event thread and the history workers.
//
// Tables are live: a table's row count and its row collection read the
// table's current content at each call, while a row handed out is a snapshot
// of that row at the moment it was taken. Indexes are 1-based. Times are
// plat::OleDate in UTC (the trading setting "SERVER_TIME_UTC" says "Y").
// Amounts are in units of the base currency ("Lot" 20000 is two lots of
// 10000 when the trading setting "BASE_UNIT_SIZE" is "10000").

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <variant>

#include "platform/ComError.h"
#include "platform/OleDate.h"

namespace PLYXRT {

// ---------------------------------------------------------------------------
// Cells

// One value as the runtime delivers it: a cell, a trading setting or a result.
// std::monostate is the empty value (a null text reads as empty).
using PlyxCell = std::variant<std::monostate, std::string, std::int32_t, double, bool, plat::OleDate>;

// The readers take the member a field's type calls for. Where a cell holds
// another type they convert: numbers to each other (a double to an integer
// truncates toward zero), numbers to decimal text, anything non-zero to true;
// an empty cell reads as empty text, 0, false or the zero date. A text is
// never parsed into a number, nor a date turned into text.
inline std::string CellText(const PlyxCell& cell) {
    if (const auto* text = std::get_if<std::string>(&cell)) {
        return *text;
    }
    if (const auto* value = std::get_if<std::int32_t>(&cell)) {
        return std::to_string(*value);
    }
    if (const auto* value = std::get_if<double>(&cell)) {
        std::string text = std::to_string(*value);
        text.erase(text.find_last_not_of('0') + 1);
        if (!text.empty() && text.back() == '.') {
            text.pop_back();
        }
        return text;
    }
    if (const auto* value = std::get_if<bool>(&cell)) {
        return *value ? "1" : "0";
    }
    return {};
}

inline double CellDouble(const PlyxCell& cell) {
    if (const auto* value = std::get_if<double>(&cell)) {
        return *value;
    }
    if (const auto* value = std::get_if<std::int32_t>(&cell)) {
        return *value;
    }
    if (const auto* value = std::get_if<bool>(&cell)) {
        return *value ? 1.0 : 0.0;
    }
    return 0.0;
}

inline std::int32_t CellInt(const PlyxCell& cell) {
    if (const auto* value = std::get_if<std::int32_t>(&cell)) {
        return *value;
    }
    if (const auto* value = std::get_if<double>(&cell)) {
        // Out of range (or not a number) reads as 0 rather than undefined.
        if (!(*value > -2147483649.0 && *value < 2147483648.0)) {
            return 0;
        }
        return static_cast<std::int32_t>(*value);
    }
    if (const auto* value = std::get_if<bool>(&cell)) {
        return *value ? 1 : 0;
    }
    return 0;
}

inline bool CellBool(const PlyxCell& cell) {
    if (const auto* value = std::get_if<bool>(&cell)) {
        return *value;
    }
    return CellDouble(cell) != 0.0;
}

inline plat::OleDate CellDate(const PlyxCell& cell) {
    if (const auto* value = std::get_if<plat::OleDate>(&cell)) {
        return *value;
    }
    return plat::OleDate();
}

// ---------------------------------------------------------------------------
// Codes

// Kinds of a pending event.
inline constexpr std::int32_t kEventAdd = 1;
inline constexpr std::int32_t kEventChange = 2;
inline constexpr std::int32_t kEventRemove = 3;
inline constexpr std::int32_t kEventConnection = 4;

// Status texts of a connection event.
inline constexpr const char* kStatusDisconnected = "Disconnected";
inline constexpr const char* kStatusConnecting = "Connecting";
inline constexpr const char* kStatusConnected = "Connected";
inline constexpr const char* kStatusReconnecting = "Reconnecting";
inline constexpr const char* kStatusDisconnecting = "Disconnecting";

// The table names the desk knows.
inline constexpr const char* kTableAccounts = "Accounts";
inline constexpr const char* kTableOffers = "Offers";
inline constexpr const char* kTableOrders = "Orders";
inline constexpr const char* kTableTrades = "Trades";
inline constexpr const char* kTableClosedTrades = "Closed Trades";
inline constexpr const char* kTableSummary = "Summary";
inline constexpr const char* kTableMessages = "Messages";

// ---------------------------------------------------------------------------
// Tables

class PlyxRow {
public:
    virtual ~PlyxRow() = default;
    // The cell of the named column; an unknown column throws.
    virtual PlyxCell GetCell(const std::string& column) const = 0;
};

// A table's rows, read live: the count and the row at an index are those of
// the table at the moment of the call.
class PlyxRows {
public:
    virtual ~PlyxRows() = default;
    virtual std::int32_t GetCount() const = 0;
    // index 1 .. GetCount(); any other index throws.
    virtual std::shared_ptr<PlyxRow> GetItem(std::int32_t index) const = 0;
};

class PlyxTable {
public:
    virtual ~PlyxTable() = default;
    virtual std::shared_ptr<PlyxRows> GetRows() const = 0;
    virtual std::int32_t GetRowCount() const = 0;
    // The first row whose cell in the column equals the value (texts compared
    // exactly, numbers by value). Throws when no row matches, as it does for
    // the row of a remove event, which is gone from the table.
    virtual std::shared_ptr<PlyxRow> FindRow(const std::string& column, const PlyxCell& value) const = 0;
};

// ---------------------------------------------------------------------------
// Pending events

class PlyxPendingEvent {
public:
    virtual ~PlyxPendingEvent() = default;
    // kEventAdd, kEventChange, kEventRemove or kEventConnection.
    virtual std::int32_t Kind() const = 0;
    // The key of the row: OrderID, TradeID, OfferID, AccountID or MsgID
    // (empty for a connection event).
    virtual std::string RowID() const = 0;
    // The table's name as GetTable takes it (empty for a connection event).
    virtual std::string TableName() const = 0;
    // For a connection event one of the kStatus texts, else empty.
    virtual std::string StatusText() const = 0;
};

// The events queued when GetPendingEvents took them, oldest first.
class PlyxPendingEvents {
public:
    virtual ~PlyxPendingEvents() = default;
    virtual std::int32_t Count() const = 0;
    // index 1 .. Count(); any other index throws.
    virtual std::shared_ptr<PlyxPendingEvent> Item(std::int32_t index) const = 0;
};

// The four masks of GetEventKindMask: or-ed together they enable every kind.
struct PlyxEventKindMasks {
    std::int32_t add = 0;
    std::int32_t change = 0;
    std::int32_t remove = 0;
    std::int32_t connection = 0;
};

// ---------------------------------------------------------------------------
// Price history

// One bar: its start time and the bid and ask prices.
class PlyxPriceBar {
public:
    PlyxPriceBar() = default;
    PlyxPriceBar(plat::OleDate date, double bidOpen, double bidHigh, double bidLow, double bidClose,
                 double askOpen, double askHigh, double askLow, double askClose)
        : m_date(date),
          m_bid{bidOpen, bidHigh, bidLow, bidClose},
          m_ask{askOpen, askHigh, askLow, askClose} {}

    plat::OleDate GetDate() const { return m_date; }
    double GetBidOpen() const { return m_bid[0]; }
    double GetBidHigh() const { return m_bid[1]; }
    double GetBidLow() const { return m_bid[2]; }
    double GetBidClose() const { return m_bid[3]; }
    double GetAskOpen() const { return m_ask[0]; }
    double GetAskHigh() const { return m_ask[1]; }
    double GetAskLow() const { return m_ask[2]; }
    double GetAskClose() const { return m_ask[3]; }

private:
    plat::OleDate m_date;
    double m_bid[4] = {0.0, 0.0, 0.0, 0.0};
    double m_ask[4] = {0.0, 0.0, 0.0, 0.0};
};

// Bars oldest first.
class PlyxPriceHistory {
public:
    virtual ~PlyxPriceHistory() = default;
    virtual std::int32_t GetCount() const = 0;
    // index 1 .. GetCount(); any other index throws.
    virtual PlyxPriceBar GetItem(std::int32_t index) const = 0;
};

// ---------------------------------------------------------------------------
// Orders

// The members of an OCO group being formed (a second class of the runtime).
class PlyxOcoParts {
public:
    virtual ~PlyxOcoParts() = default;
    virtual void Add(const std::string& orderId) = 0;
};

// ---------------------------------------------------------------------------
// The desk and the engine

class PlyxDesk {
public:
    virtual ~PlyxDesk() = default;

    // Session -----------------------------------------------------------------
    // connection is "Real" or "Demo". A refusal throws with the runtime's
    // text, for example "Incorrect user name or password. Login failed." or
    // "There is a new version of PLYXOrvanta API, please run updater program.".
    virtual void Login(const std::string& user, const std::string& password, const std::string& url,
                       const std::string& connection) = 0;
    virtual void Logout() = 0;
    // The name of the system event (plat::NamedEvent) the runtime sets while
    // enabled table events are pending; unique to this desk.
    virtual std::string GetEventName() = 0;
    virtual PlyxEventKindMasks GetEventKindMask() = 0;
    // Queues events of the kinds in the mask from now on; 0 disables them and
    // drops what is queued.
    virtual void EnablePendingEvents(std::int32_t mask) = 0;
    // Takes every queued event; the next change queues into a new batch.
    virtual std::shared_ptr<PlyxPendingEvents> GetPendingEvents() = 0;
    // "TP_94", "TP_172" ("N" both on a first-in-first-out account),
    // "SERVER_TIME_UTC", "BASE_TIME_ZONE", "BASE_UNIT_SIZE" (texts); an
    // unknown name throws. Needs a logged-in desk.
    virtual PlyxCell GetTradingSetting(const std::string& name) = 0;
    virtual plat::OleDate GetServerTime() = 0;
    virtual std::string GetServerName() = 0;
    // The runtime's version text into version; detail gets the build's
    // description. hostsUrl names the broker's page that lists its hosts.
    virtual void GetVersion(const std::string& hostsUrl, const std::string& connection, std::string& version,
                            std::string& detail) = 0;
    // The address of an account statement. from and to of 0 mean since the
    // account opened and now; format is "PDF", "HTML" or "XLS".
    virtual std::string GetReportURL(const std::string& accountId, plat::OleDate from, plat::OleDate to,
                                     const std::string& format, const std::string& reportName,
                                     const std::string& language, std::int32_t reserved) = 0;

    // Tables ------------------------------------------------------------------
    // One of the kTable names (exact); any other name throws.
    virtual std::shared_ptr<PlyxTable> GetTable(const std::string& name) = 0;
    // "Enabled" adds the instrument to the "Offers" table and streams it,
    // "Disabled" removes it.
    virtual void SetOfferStatus(const std::string& instrument, const std::string& status) = 0;

    // Orders ------------------------------------------------------------------
    // The kind codes CreateOrder takes.
    virtual std::int32_t GetMarketKind() = 0;
    virtual std::int32_t GetLimitEntryKind() = 0;
    virtual std::int32_t GetStopEntryKind() = 0;
    // Places an order of amount units (a positive multiple of the base unit
    // size) on the account. A market order fills at once into a trade whose
    // "OpenOrderID" is the order's id; an entry order waits in "Orders" at the
    // rate until the price reaches it. orderId receives the new order's id
    // (text), requestId the request's id (text). The reserved arguments are
    // empty texts and 0.0.
    virtual void CreateOrder(std::int32_t kind, const std::string& reserved1, double rate, double reserved2,
                             const std::string& reserved3, const std::string& accountId,
                             const std::string& instrument, bool buy, std::int32_t amount,
                             const std::string& reserved4, PlyxCell& orderId, PlyxCell& requestId) = 0;
    // Moves a waiting entry order to a new rate. The runtime does not trail:
    // trailStep must be 0.
    virtual void ChangeOrderRate(const std::string& orderId, double rate, double trailStep) = 0;
    // Attaches (or moves) the stop (stop true) or limit of an entry order,
    // which its trade takes over when it fills, or of an open trade.
    virtual void SetOrderStopLimit(const std::string& orderId, double rate, bool stop, double trailStep) = 0;
    virtual void SetTradeStopLimit(const std::string& tradeId, double rate, bool stop, double trailStep) = 0;
    virtual void RemoveOrderStopLimit(const std::string& orderId, bool stop) = 0;
    virtual void RemoveTradeStopLimit(const std::string& tradeId, bool stop) = 0;
    // Cancels a waiting order; the other members of its OCO group stay.
    virtual void DeleteOrder(const std::string& orderId) = 0;
    // Closes amount units of an open trade at the market, when the market lies
    // within maxDeviation pips of rate. On a first-in-first-out account only
    // the oldest trade of the instrument may be closed. orderId receives the
    // closing order's id, requestId the request's id.
    virtual void CloseTrade(const std::string& tradeId, std::int32_t amount, double rate,
                            const std::string& offerId, std::int32_t maxDeviation, PlyxCell& orderId,
                            PlyxCell& requestId) = 0;
    // Joins the waiting entry orders of the parts in a new group: when one of
    // them fills, the runtime cancels the others.
    virtual void CreateOcoGroup(const std::shared_ptr<PlyxOcoParts>& parts) = 0;
    // Takes the order out of its group ("OCOBulkID" back to 0).
    virtual void RemoveFromOcoGroup(const std::string& orderId) = 0;

    // History -----------------------------------------------------------------
    // Bars of the period ("t1", "m1", "m5", "m15", "m30", "H1", "D1", "W1",
    // "M1") that start no later than to (0: now) and no earlier than from (0:
    // no bound), the newest count of them, oldest first. withBid and withAsk
    // choose which prices the bars carry (the others read 0).
    virtual std::shared_ptr<PlyxPriceHistory> GetPriceHistory(const std::string& instrument,
                                                              const std::string& period, plat::OleDate from,
                                                              plat::OleDate to, std::int32_t count,
                                                              bool withBid, bool withAsk) = 0;
};

class PlyxEngine {
public:
    virtual ~PlyxEngine() = default;
    // kind "trader"; any other kind throws.
    virtual std::shared_ptr<PlyxDesk> CreateDesk(const std::string& kind) = 0;
};

// ---------------------------------------------------------------------------
// The runtime's classes, as a registered component offers them

class PlyxRuntimeClasses {
public:
    virtual ~PlyxRuntimeClasses() = default;
    // Each answers null when the class cannot make the object.
    virtual std::shared_ptr<PlyxEngine> CreateEngine() = 0;
    virtual std::shared_ptr<PlyxOcoParts> CreateOcoParts() = 0;
};

// The process's way to the runtime: the program or a test installs the
// classes; while none are installed the runtime is missing and the makers
// below answer null.
inline std::shared_ptr<PlyxRuntimeClasses>& PlyxRuntimeClassesSlot() {
    static std::shared_ptr<PlyxRuntimeClasses> classes;
    return classes;
}
inline std::mutex& PlyxRuntimeClassesMutex() {
    static std::mutex mutex;
    return mutex;
}
// Installs the classes and answers the ones they replace.
inline std::shared_ptr<PlyxRuntimeClasses> InstallPlyxRuntime(std::shared_ptr<PlyxRuntimeClasses> classes) {
    std::lock_guard lock(PlyxRuntimeClassesMutex());
    return std::exchange(PlyxRuntimeClassesSlot(), std::move(classes));
}
inline std::shared_ptr<PlyxRuntimeClasses> InstalledPlyxRuntime() {
    std::lock_guard lock(PlyxRuntimeClassesMutex());
    return PlyxRuntimeClassesSlot();
}
// A new engine; null when the runtime is missing or refuses.
inline std::shared_ptr<PlyxEngine> CreatePlyxEngine() {
    std::shared_ptr<PlyxRuntimeClasses> classes = InstalledPlyxRuntime();
    return classes ? classes->CreateEngine() : nullptr;
}
// A new OCO parts object; null when the runtime is missing or refuses.
inline std::shared_ptr<PlyxOcoParts> CreatePlyxOcoParts() {
    std::shared_ptr<PlyxRuntimeClasses> classes = InstalledPlyxRuntime();
    return classes ? classes->CreateOcoParts() : nullptr;
}

}  // namespace PLYXRT
