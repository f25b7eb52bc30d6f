/*
 * Ties one stock-broker library session to the trading program. OpenSession starts the worker
 * thread and the message sink, opens the session, enters the adapter in a process-wide map keyed
 * by session handle, and sets a free function for each callback slot. Each callback and each sink
 * message looks up its adapter by session handle in that map and forwards to it. Once a status
 * callback reports the log-in, the adapter sets up the accounts, answers the log-in window and
 * queues the periodic update task. That task's RWM_DRV_UPDATE comes back through the sink as an
 * account update request. Logout removes the adapter from the map before ending the session, and
 * account state is read and changed under m_accountsLock.
 */
#include "trading/backends/drv/Dravik.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "foundation/DebugTrace.h"
#include "foundation/RegisteredMessages.h"
#include "foundation/TimeZones.h"
#include "marketdata/BaseData.h"
#include "platform/MessageBus.h"
#include "trading/TradingSettings.h"
#include "trading/backends/BackEndFactory.h"
#include "trading/backends/drv/DRVLibrary.h"
#include "trading/backends/drv/DRVSessionSettings.h"
#include "trading/backends/drv/DravikTexts.h"

namespace TRAPI::DRV {

namespace {

// The adapters by library session handle, not owned: every callback and
// every handler of the adapter's messages finds its adapter here.
std::mutex& dravikRegistryLock() {
    // Function-local statics are built on first use, so a callback arriving on any thread finds
    // the lock and the map ready whatever the order of static initialization.
    static std::mutex lock;
    return lock;
}

std::map<std::int32_t, Dravik*>& dravikRegistry() {
    static std::map<std::int32_t, Dravik*> registry;
    return registry;
}

// The fields of a level-1 record whose change moves the data set: bid, ask,
// last, volume, trade and quote time and date.
constexpr std::uint64_t kQuoteChangeMask = (1ULL << DRV_L1_BID) | (1ULL << DRV_L1_ASK) |
                                           (1ULL << DRV_L1_LAST) | (1ULL << DRV_L1_VOLUME) |
                                           (1ULL << DRV_L1_TRADE_TIME) | (1ULL << DRV_L1_QUOTE_TIME) |
                                           (1ULL << DRV_L1_TRADE_DATE) | (1ULL << DRV_L1_QUOTE_DATE);
// Any change to the field constants that alters the mask stops the build here.
static_assert(kQuoteChangeMask == 3934215);

std::string TextOf(const char* text) {
    // Building a std::string from a null pointer is undefined, so null text from the library
    // becomes an empty string.
    return text ? std::string(text) : std::string();
}

// ---- Callback procedures: the first registration value is the session handle.

void OnStatusCallback(std::int32_t session, std::int32_t zero, std::int32_t oldStatus,
                      std::int32_t newStatus) {
    DebugTrace("session: %d, zero: %d, old status: %s, new status: %s\n", session, zero,
               DescribeSessionStatus(oldStatus).c_str(), DescribeSessionStatus(newStatus).c_str());
    // A session already erased by Logout finds no adapter, so late callbacks are dropped.
    if (Dravik* adapter = FindDravikByHandle(session)) {
        adapter->OnSessionStatus(oldStatus, newStatus);
    }
}

void OnBalancesCallback(std::int32_t session, std::int32_t /*zero*/, BalancesRecord record) {
    if (Dravik* adapter = FindDravikByHandle(session)) {
        adapter->OnBalances(record);
    }
}

void OnPositionsCallback(std::int32_t session, std::int32_t /*zero*/, std::int32_t count,
                         const PositionRecord* records) {
    if (Dravik* adapter = FindDravikByHandle(session)) {
        // A null array is forwarded with count 0, so the handler never reads through it.
        adapter->OnPositions(records ? count : 0, records);
    }
}

void OnOrderStatusCallback(std::int32_t session, std::int32_t /*zero*/, std::int32_t orderCount,
                           const OrderStatusRecord* orders, std::int32_t fillCount, const FillRecord* fills) {
    if (Dravik* adapter = FindDravikByHandle(session)) {
        // Each array is checked on its own; a null fills array with non-null orders still passes
        // the orders.
        adapter->OnOrderStatus(orders ? orderCount : 0, orders, fills ? fillCount : 0, fills);
    }
}

void OnBackfillCallback(std::int32_t session, std::int32_t /*zero*/, const char* symbol, std::int32_t count,
                        const TAPIBar* bars, const char* /*error*/) {
    if (Dravik* adapter = FindDravikByHandle(session)) {
        adapter->updateBackfill(TextOf(symbol), bars ? count : 0, bars);
    }
}

void OnHistBackfillCallback(std::int32_t session, std::int32_t /*zero*/, const char* symbol,
                            std::int32_t count, const TAPIHistBar* bars, const char* /*error*/) {
    if (Dravik* adapter = FindDravikByHandle(session)) {
        adapter->updateHistBackfill(TextOf(symbol), bars ? count : 0, bars);
    }
}

void OnL1QuoteCallback(std::int32_t session, std::int32_t /*zero*/, DRVL1Quote quote) {
    if (Dravik* adapter = FindDravikByHandle(session)) {
        adapter->OnL1Quote(quote);
    }
}

void OnLastOrderStatusCallback(std::int32_t session, std::int32_t /*zero*/, const char* accountId,
                               const char* status) {
    const std::string statusText = TextOf(status);
    // This reply is dropped before the lookup, so it is never stored as the last status and never
    // triggers a refresh.
    if (statusText == "No Orders") {
        return;
    }
    if (Dravik* adapter = FindDravikByHandle(session)) {
        adapter->OnLastOrderStatus(TextOf(accountId), statusText);
    }
}

void OnOrderAckCallback(std::int32_t session, std::int32_t /*zero*/, const char* kind, const char* text) {
    if (Dravik* adapter = FindDravikByHandle(session)) {
        adapter->OnOrderAck(TextOf(kind), TextOf(text), session);
    }
}

void OnIgnoredCallback(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                       std::int32_t) {}

void OnLevel2Callback(std::int32_t session, std::int32_t /*zero*/, const char* symbol,
                      std::int32_t firstCount, std::int32_t secondCount, const TAPIBookEntry* first,
                      const TAPIBookEntry* second, const TAPIBookSummary* /*summary*/) {
    // A null first array with count 4 passes 0 and clears that side; a count of -1 passes -1
    // whether the array is null or not, and OnLevel2 then leaves that side's levels as they are.
    if (Dravik* adapter = FindDravikByHandle(session)) {
        // A null side is empty; a negative count (a side the message does
        // not carry) stays as it is.
        adapter->OnLevel2(TextOf(symbol), first ? firstCount : std::min(firstCount, 0),
                          second ? secondCount : std::min(secondCount, 0), first, second);
    }
}

void OnMessageCallback(std::int32_t session, std::int32_t /*zero*/, const char* text) {
    if (Dravik* adapter = FindDravikByHandle(session)) {
        adapter->OnLibraryMessage(TextOf(text));
    }
}

template <class Procedure>
DRVCallbackProc AsCallback(Procedure procedure) {
    // One pointer type serves every slot of the table in OpenSession; the library must call each
    // slot with the arguments its procedure declares.
    return reinterpret_cast<DRVCallbackProc>(procedure);
}

}  // namespace

// Takes the adapter's own messages on the delivery thread and hands them to
// the adapter registered for the session handle in wParam.
class Dravik::DravikMessageSink : public plat::MessageReceiver {
public:
    // The returned handle is the target of PostToMainWindow's own messages; the destructor
    // unregisters it, so nothing reaches a destroyed sink.
    explicit DravikMessageSink(plat::Dispatcher& dispatcher)
        : m_handle(plat::MessageBus::Instance().Register(*this, dispatcher)) {}
    ~DravikMessageSink() override { plat::MessageBus::Instance().Unregister(m_handle); }
    // A copy would unregister the same handle twice.
    DravikMessageSink(const DravikMessageSink&) = delete;
    DravikMessageSink& operator=(const DravikMessageSink&) = delete;

    HWND Handle() const { return m_handle; }

    LRESULT OnMessage(plat::Message& message) override {
        // The adapter is looked up instead of stored, so a message still queued after Logout finds
        // none and is ignored.
        Dravik* adapter = FindDravikByHandle(static_cast<std::int32_t>(message.wParam));
        if (!adapter) {
            return 0;
        }
        if (message.message == RWM_DRV_UPDATE) {
            adapter->RequestAccountUpdate();
        } else if (message.message == RWM_DRV_UPDATE_TRANSACTIONS) {
            adapter->RequestOrderRefresh(std::string());
        } else if (message.message == RWM_DRV_NEXT_HISTORY_REQ) {
            adapter->startNextHistoryRequest();
        }
        return 0;
    }

private:
    HWND m_handle;
};

Dravik* FindDravikByHandle(std::int32_t sessionHandle) {
    // The pointer is returned after the lock is released; the map does not own it.
    std::lock_guard lock(dravikRegistryLock());
    const auto found = dravikRegistry().find(sessionHandle);
    return found == dravikRegistry().end() ? nullptr : found->second;
}

Dravik::Dravik(std::shared_ptr<Conn> conn, marketdata::DataServiceSettings settings,
               const DRVDLLBinding& library, ReportFunction reportError, ReportFunction notifyUser)
    : TradingApi(conn, kTableCount, std::move(settings)),
      m_drv(library),
      m_worker(reportError),
      m_reportError(std::move(reportError)),
      m_notifyUser(std::move(notifyUser)),
      m_connection(std::move(conn)) {
    // The session is opened first, so the session handle is set before anything else in the
    // constructor runs.
    OpenSession();

    std::string zone = GetDisplayTimeZone();
    DisplayTimeZoneSetting(GetSettingsPrefix()).ReadOver(zone);
    AcctTables().SetDisplayTimeZone(zone);

    SetUpAccountTables();

    const std::string prefix = GetSettingsPrefix();
    ProfitUnitSetting(prefix, ProfitRow::Chart).ReadOver(m_whichDisplayChartPL);
    ProfitUnitSetting(prefix, ProfitRow::Open).ReadOver(m_whichDisplayOpenPL);
    ProfitUnitSetting(prefix, ProfitRow::Realized).ReadOver(m_whichDisplayRelizedPL);
}

void Dravik::OpenSession() {
    // A fresh object brings a new queue and stop flag, so a flag left set by an earlier session's
    // Stop cannot end the new thread.
    m_worker = DRVWorkerThread(m_reportError);
    // The thread runs a copy that shares queue, lock and flag with m_worker, so addTask and Stop
    // on m_worker reach it.
    m_workerThread = std::thread(DRVWorkerThread(m_worker));
    // Without a dispatcher there is no sink, and PostToMainWindow returns false for the adapter's
    // own messages.
    if (plat::Dispatcher* dispatcher = DRVLibrary::DeliveryDispatcher()) {
        m_sink = std::make_unique<DravikMessageSink>(*dispatcher);
    }

    m_sessionHandle = m_drv.DRVInitSession(0);
    m_drv.DRVSetSourceApp(m_sessionHandle, kSourceApp);
    ApplySessionSettings(m_drv, m_sessionHandle);
    // The session handle is the first registration value, so each callback gets it as its first
    // argument and can find the adapter.
    m_subscriberId = m_drv.DRVRegisterSubscriber(m_sessionHandle, m_sessionHandle, 0);
    // Only a positive handle is entered; CreateDravik discards an adapter whose handle is 0 or
    // less.
    if (m_sessionHandle > 0) {
        std::lock_guard lock(dravikRegistryLock());
        dravikRegistry()[m_sessionHandle] = this;
    }
    const std::pair<std::int32_t, DRVCallbackProc> callbacks[] = {
        {DRV_CB_STATUS, AsCallback(&OnStatusCallback)},
        {DRV_CB_BALANCES, AsCallback(&OnBalancesCallback)},
        {DRV_CB_POSITIONS, AsCallback(&OnPositionsCallback)},
        {DRV_CB_ORDER_STATUS, AsCallback(&OnOrderStatusCallback)},
        {DRV_CB_BACKFILL, AsCallback(&OnBackfillCallback)},
        {DRV_CB_HIST_BACKFILL, AsCallback(&OnHistBackfillCallback)},
        {DRV_CB_L1_QUOTE, AsCallback(&OnL1QuoteCallback)},
        {DRV_CB_LAST_ORDER_STATUS, AsCallback(&OnLastOrderStatusCallback)},
        {DRV_CB_ORDER_ACK, AsCallback(&OnOrderAckCallback)},
        {DRV_CB_SLOT8, AsCallback(&OnIgnoredCallback)},
        {DRV_CB_LEVEL2, AsCallback(&OnLevel2Callback)},
        // Refusals of the library's requests reach the user through it.
        {DRV_CB_MESSAGE, AsCallback(&OnMessageCallback)},
    };
    // The adapter is already in the map, so a callback fired as soon as its slot is set finds it.
    for (const auto& [slot, procedure] : callbacks) {
        m_drv.DRVSetCallback(m_sessionHandle, m_subscriberId, slot, procedure);
    }

    // Reset so that a reopened session sets up its accounts and queues its update task again.
    m_accountsSetUp = false;
    m_loggedOut = false;
}

Dravik::~Dravik() {
    // Nothing may call into the adapter once it is gone: the worker's tasks,
    // the library's callbacks and the data service's threads.
    Logout();
    StopBackgroundWork();
}

void Dravik::Logout() {
    // Stopping comes before the flag test, so each call waits for the thread; a second call finds
    // it not joinable.
    StopWorker();
    // Only the first call unregisters and ends the session; the destructor's call after an
    // explicit Logout returns here.
    if (m_loggedOut.exchange(true)) {
        return;
    }
    {
        // Erased before the session ends, so callbacks arriving during the teardown find no
        // adapter.
        std::lock_guard lock(dravikRegistryLock());
        dravikRegistry().erase(m_sessionHandle);
    }
    m_sink.reset();
    m_drv.DRVUnregisterSubscriber(m_sessionHandle, m_subscriberId);
    m_drv.DRVTerminateSession(m_sessionHandle);
}

void Dravik::Report(const std::string& title, const std::string& text) {
    if (m_reportError) {
        m_reportError(kReportInformation, title, text);
    }
}

void Dravik::StopWorker() {
    m_worker.Stop();
    if (m_workerThread.joinable()) {
        m_workerThread.join();
    }
}

void Dravik::SetUpAccounts() {
    // The buffer is zero-filled and the library is given 64 of its 65 bytes, so the last byte
    // stays zero and the loop always meets a terminator. For "A1,B2" the ids are A1 and B2, a
    // leading comma adds an empty id, and a trailing comma adds none.
    std::array<char, 65> idText{};
    m_drv.DRVGetAccountIDs(m_sessionHandle, idText.data(), 64);
    std::vector<std::string> ids;
    std::string current;
    for (const char* c = idText.data(); *c != '\0'; ++c) {
        if (*c == ',') {
            ids.push_back(current);
            current.clear();
        } else {
            current += *c;
        }
    }
    if (!current.empty()) {
        ids.push_back(current);
    }

    Guard accountsGuard(m_accountsLock);
    for (const std::string& id : ids) {
        AccountInfoRecord record{};
        m_drv.DRVGetAccountInfo(m_sessionHandle, id.c_str(), &record);
        auto account = std::make_shared<DRVAccount>(record);
        m_accounts[id] = account;
        // The last associated account in id order becomes the selection; with none associated, the
        // earlier selection stays.
        if (account->IsAssociated()) {
            m_selectedAccountId = account->AccountId();
        }
    }
    // Account times are the exchange's: New York time, daylight saving
    // included.
    const plat::OleDate newYork = UtcToZoneTime(plat::OleDate::NowUtc(), "Eastern Standard Time");
    // Zeroed first, so a failed conversion leaves a zero tm. Each 1-based value of OleDate is
    // moved to tm's 0-based range, and the year becomes a count of years since 1900.
    m_sessionStartTime = std::tm{};
    if (newYork.IsValid()) {
        m_sessionStartTime.tm_year = newYork.GetYear() - 1900;
        m_sessionStartTime.tm_mon = newYork.GetMonth() - 1;
        m_sessionStartTime.tm_mday = newYork.GetDay();
        m_sessionStartTime.tm_hour = newYork.GetHour();
        m_sessionStartTime.tm_min = newYork.GetMinute();
        m_sessionStartTime.tm_sec = newYork.GetSecond();
        m_sessionStartTime.tm_wday = newYork.GetDayOfWeek() - 1;
        m_sessionStartTime.tm_yday = newYork.GetDayOfYear() - 1;
    }
    const std::string& selected = m_selectedAccountId;
    m_drv.DRVRequestBalancesAndPositions(m_sessionHandle, selected.c_str());
    // OnPositions takes these ids first in, first out, to name the account of an empty positions
    // reply.
    m_positionRequestAccounts.push_back(selected);
    m_drv.DRVRequestTransactions(m_sessionHandle, selected.c_str(), "type=all");
    // Only the first setup of a session queues the update task; a later log-in on the same session
    // adds no second one.
    if (!m_accountsSetUp.exchange(true)) {
        m_worker.addTask(std::make_shared<detail::DRVTaskUpdate>(this, kUpdateDelaySeconds));
    }
    m_drv.DRVRequestLastOrderStatus(m_sessionHandle, selected.c_str());
}

bool Dravik::PostToMainWindow(UINT message) {
    // The adapter's own messages go to the sink with the session handle in wParam. The result is
    // false when there is no sink or the post fails, and DRVTaskUpdate then retries sooner.
    if (message == RWM_DRV_UPDATE || message == RWM_DRV_UPDATE_TRANSACTIONS ||
        message == RWM_DRV_NEXT_HISTORY_REQ) {
        return m_sink &&
               plat::MessageBus::Instance().Post(
                   m_sink->Handle(), plat::Message{message, static_cast<WPARAM>(m_sessionHandle), 0, {}});
    }
    const HWND mainWindow = GetMainWindow();
    if (!mainWindow) {
        return false;
    }
    // This message carries 1 and an empty text payload instead of the session handle.
    if (message == RWM_API_ORDERS_CHANGED) {
        return plat::MessageBus::Instance().Post(
            mainWindow, plat::Message{message, 0, 1, plat::Payload::Of(foundation::MessageText{})});
    }
    return plat::MessageBus::Instance().Post(
        mainWindow, plat::Message{message, static_cast<WPARAM>(m_sessionHandle), 0, {}});
}

void Dravik::PostLogonReply(int code) {
    // Only one reply goes out per pending log-in; statuses that come later post nothing.
    if (!m_loginPending.exchange(false)) {
        return;
    }
    // The window is taken and cleared, so it is never posted to twice.
    const HWND window = std::exchange(m_replyWindow, HWND{});
    if (window) {
        plat::MessageBus::Instance().Post(
            window, plat::Message{RWM_API_RESPOND_LOGON, static_cast<WPARAM>(m_sessionHandle), code, {}});
    }
}

void Dravik::PostAccountingTableIfState(int state) {
    // The adapter's own state while connected counts as every state: the
    // tables are redrawn whenever what they show has changed.
    const int current = GetConnectionState();
    // OnPositions passes 5, for example: the tables are redrawn if the state is 5 or the adapter
    // is connected.
    if (current == state || current == kStateConnected) {
        NotifyAccountWindow();
    }
}

int Dravik::GetConnectionState() const {
    return m_connectionState.load();
}

void Dravik::SetConnectionState(int state) {
    m_connectionState.store(state);
    // Every change of state redraws the account window, even a change to the same value.
    NotifyAccountWindow();
}

void Dravik::OnSessionStatus(int /*oldStatus*/, int newStatus) {
    switch (newStatus) {
        case DRV_STATUS_LOGGED_IN:
            AfterLoggedIn();
            break;
        case DRV_STATUS_LOGIN_FAILED:
        case DRV_STATUS_CONNECTION_DIED:
        case DRV_STATUS_CHUNK_TIMEOUT:
        case DRV_STATUS_UNAVAILABLE:
        case DRV_STATUS_KEEPALIVE_INVALID:
            DebugTrace("DRV ERROR: ConnectionDied!!!\n");
            // While a log-in is pending, any of these statuses answers it. Otherwise a failed
            // log-in is ignored, and a lost connection is set only once, not on every repeat.
            if (m_loginPending) {
                AnswerFailedLogin(newStatus);
            } else if (newStatus != DRV_STATUS_LOGIN_FAILED && GetConnectionState() != kStateConnectionLost) {
                SetConnectionState(kStateConnectionLost);
            }
            break;
        case DRV_STATUS_RUNNING:
        case DRV_STATUS_KEEPALIVE_VALID:
            // Running or keep-alive restores the connection only after a loss; any other state
            // stays as it is.
            if (GetConnectionState() == kStateConnectionLost) {
                SetConnectionState(kStateConnected);
            }
            break;
        default:
            break;
    }
}

void Dravik::AfterLoggedIn() {
    if (GetConnectionState() != kStateConnected) {
        SetConnectionState(kStateConnected);
    }
    // Accounts are set up only when a log-in is pending, so a status after a reconnection sets up
    // nothing again.
    if (m_loginPending) {
        // The accounts exist before the log-in window closes.
        SetUpAccounts();
        PostLogonReply(0);
    }
    // History asked for before the log-in can go now.
    PostToMainWindow(RWM_DRV_NEXT_HISTORY_REQ);
}

void Dravik::AnswerFailedLogin(int newStatus) {
    // A failed log-in answers kLoginFailed; the other failure statuses answer
    // kLoginConnectionLost.
    PostLogonReply(newStatus == DRV_STATUS_LOGIN_FAILED ? kLoginFailed : kLoginConnectionLost);
}

void Dravik::OnBalances(const BalancesRecord& record) {
    {
        Guard accountsGuard(m_accountsLock);
        const auto found = m_accounts.find(FieldString(record.accountId));
        // Balances for an account not in the map are dropped, but the tables are still redrawn.
        if (found != m_accounts.end()) {
            found->second->AssignBalances(record);
        }
    }
    PostAccountingTableIfState(0);
}

void Dravik::OnPositions(int count, const PositionRecord* records) {
    {
        Guard accountsGuard(m_accountsLock);
        // A reply with no request outstanding returns from the function, with no redraw.
        if (m_positionRequestAccounts.empty()) {
            return;
        }
        std::string accountId = m_positionRequestAccounts.front();
        m_positionRequestAccounts.pop_front();
        // A non-empty reply names its own account. An empty reply goes to the queued account with
        // count 0.
        if (count > 0) {
            accountId = FieldString(records[0].accountId);
        }
        const auto found = m_accounts.find(accountId);
        if (found != m_accounts.end()) {
            found->second->SetPositions(count, records);
        }
    }
    PostAccountingTableIfState(5);
}

void Dravik::OnL1Quote(const DRVL1Quote& quote) {
    // A quote that changed none of the masked fields is neither stored nor posted.
    if ((quote.changedMask & kQuoteChangeMask) == 0) {
        return;
    }
    Guard quotesGuard(m_quotesLock);
    const std::string symbol = FieldString(quote.symbol);
    // The quote is stored before the data set is looked up, so it is kept even for a symbol with
    // no data set.
    m_quotes[symbol] = quote;
    // Out of the date range the time is invalid, never wrapped.
    const plat::OleDate time(plat::OleDate::kUnixEpoch + quote.tradeDate + quote.tradeTime / 86400.0);
    if (const std::shared_ptr<BaseData> set = FindSymbolData(symbol, true)) {
        const QuoteTick tick(time, quote.bid, quote.ask, quote.last, 0, 0, 0, 0.0);
        set->PostQuoteChanged(tick);
        set->UpdateDrawnSeries(tick);
    }
}

void Dravik::OnLastOrderStatus(const std::string& accountId, const std::string& status) {
    bool changed = false;
    {
        Guard accountsGuard(m_accountsLock);
        // The status is stored for any account, but only a different text for the selected account
        // asks for a refresh.
        changed = accountId == m_selectedAccountId && status != m_lastOrderStatus;
        m_lastOrderStatus = status;
    }
    if (changed) {
        PostToMainWindow(RWM_DRV_UPDATE_TRANSACTIONS);
    }
}

void Dravik::OnLevel2(const std::string& symbol, int firstCount, int secondCount, const TAPIBookEntry* first,
                      const TAPIBookEntry* second) {
    const std::shared_ptr<BaseData> set = FindSymbolData(symbol, true);
    if (!set) {
        return;
    }
    const auto levels = [](const TAPIBookEntry* entries, int count) {
        std::vector<PriceLevel> side;
        for (int i = 0; i < count; ++i) {
            side.push_back({entries[i].price, entries[i].size});
        }
        return side;
    };
    // The library's second array is the first side of the symbol's depth. A
    // TotalView message may carry one side only: the other keeps its levels.
    set->ChangeSymbolInfo([&](DataSetVectors& depth) {
        if (secondCount >= 0) {
            depth.asks = levels(second, secondCount);
        }
        if (firstCount >= 0) {
            depth.bids = levels(first, firstCount);
        }
        // The imbalance is cleared on every book update, whichever sides it carried.
        depth.imbalance = 0;
    });
    if (const HWND mainWindow = GetMainWindow()) {
        plat::MessageBus::Instance().Post(mainWindow, plat::Message{RWM_API_DOM_UPDATE, 0, 0, {}});
    }
}

std::shared_ptr<DRVAccount> Dravik::FindAccount(const std::string& accountId) {
    Guard accountsGuard(m_accountsLock);
    const auto found = m_accounts.find(accountId);
    return found == m_accounts.end() ? nullptr : found->second;
}

std::tm Dravik::GetSessionStartTime() {
    Guard accountsGuard(m_accountsLock);
    // The tm is copied out under the lock, so a concurrent SetUpAccounts cannot tear it.
    return m_sessionStartTime;
}

std::shared_ptr<TradingApi> CreateDravik(const std::shared_ptr<Conn>& conn,
                                         marketdata::DataServiceSettings settings, std::string& error) {
    // Both the type code and the dynamic type must match before the profile is used as a stock
    // broker profile.
    if (conn->GetTypeCode() != CONN_STOCKS_DRV || !dynamic_cast<const Conn_DRV*>(conn.get())) {
        error = "The connection profile " + ProfileCodeText(*conn) + " is not a stock broker profile.";
        return nullptr;
    }
    const DRVDLLBinding* library = DRVLibrary::Load(error);
    if (!library) {
        return nullptr;
    }
    // The default notification does nothing and returns 0; it is used when there is no delivery
    // dispatcher.
    TRAPI::detail::BackEndCallback notify = [](unsigned, const std::string&, const std::string&) {
        return 0;
    };
    if (plat::Dispatcher* dispatcher = DRVLibrary::DeliveryDispatcher()) {
        notify = TRAPI::detail::kovNotification(*dispatcher);
    }
    auto api = std::make_shared<Dravik>(conn, std::move(settings), *library, TRAPI::detail::kovError{},
                                        std::move(notify));
    // Returning null releases the adapter, and its destructor then stops the worker and
    // unregisters.
    if (api->GetSessionHandle() <= 0) {
        error = "The stock broker library could not open a session.";
        return nullptr;
    }
    return api;
}

}  // namespace TRAPI::DRV
