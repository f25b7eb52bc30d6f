#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "marketdata/DataServiceSettings.h"
#include "platform/NamedEvent.h"
#include "platform/OleDate.h"
#include "platform/WinTypes.h"
#include "trading/Conn.h"
#include "trading/TradingApi.h"
#include "trading/backends/plyx/PlyxOrderRecords.h"
#include "trading/backends/plyx/PlyxTableRows.h"
#include "trading/backends/plyx/runtime/PlyxRuntime.h"

namespace plat {
class Dispatcher;
}

namespace TRAPI::PLYX {

// The default pairs, in their order: 25, and 5 more for a real account.
void PlyxPairList(std::vector<std::string>& list, bool real);
// The process-wide default pair list of real or demo accounts, built on
// first use; one list per kind, so that a demo log-in does not cut the pairs
// of a later real one.
const std::vector<std::string>& DefaultPairs(bool real);

// Whether the forex broker's runtime is installed, judged by the entries its
// installer writes in the machine registry. When the runtime's proxy key is
// missing the program's registration step writes it (see RuntimeHooks); the
// answer does not depend on it.
bool PlyxRuntimeUpdateCheck();

// The broker's name of a bar length: "t1", "m1", "m5", "m15", "m30", "H1",
// "W1", "M1", and "D1" for any other.
std::string PlyxPeriodCode(int minutes);

// The forex edition's trading back-end: the broker interface over the forex
// broker's trading runtime (runtime/PlyxRuntime.h), which it drives directly
// from every thread (the runtime takes calls from any thread).
//
// Threads: the caller's (the GUI and the trading core's workers: every
// interface operation, log-in and log-out), the log-in thread of the latest
// log-in, and the event thread that applies the runtime's table events to
// the caches. Both threads are joined: log-out ends the event thread, a new
// log-in or the destructor joins an ended log-in thread.
//
// Each of the seven table caches and the two pending maps has its own
// re-entrant lock guarding only it (m_AccountsLock also m_AccountId). Where
// two are held at once they are taken in log-out's order: offers, closed
// trades, open trades, orders, messages, summary, accounts; the trading
// core's orders lock (LocalOrders().Mutex()) comes after any of them, and
// m_TrailLock and m_PendingStopLimitLock after that. m_OffersLock is also a
// leaf: order placement takes it under the core's orders lock, so nothing
// else is taken while it is held. Nothing waits for the user while holding
// one: message boxes and work that needs other locks go to the GUI thread
// (QueueMessageBox, RunOnGuiThread).
//
// A failing runtime call throws plat::ComError; each operation catches it as
// its part says, the event thread per event.
//
// The operations are grouped by who builds them; each group is a marked
// section below with the files that hold its bodies.
class apiPLYX : public TradingApi {
public:
    using Lock = std::recursive_mutex;
    using Guard = std::lock_guard<std::recursive_mutex>;

    // Tables 0 to 3 are the trading core's; 4 "Working Orders", 5 "Open
    // Orders", 6 "Closed Orders", 7 "Offers".
    static constexpr int kTableCount = 8;
    static constexpr int kWorkingOrdersTable = 4;
    static constexpr int kOpenOrdersTable = 5;
    static constexpr int kClosedOrdersTable = 6;
    static constexpr int kOffersTable = 7;

    // Log-in outcomes posted to the login window as RWM_API_RESPOND_LOGON
    // (lParam; wParam is 0 but for a bad connection kind, -1).
    static constexpr int kLoginOk = 0;
    static constexpr int kLoginFailed = 500;
    static constexpr int kLoginBadUser = 501;
    static constexpr int kLoginTimedOut = 502;
    static constexpr int kLoginMarketClosed = 503;
    static constexpr int kLoginNewRuntime = 600;

    // Connection states the event thread sets from the runtime's status
    // events.
    static constexpr int kStatusUnknown = -1;
    static constexpr int kStatusDisconnected = 0;
    static constexpr int kStatusConnecting = 1;
    static constexpr int kStatusConnected = 2;
    static constexpr int kStatusReconnecting = 3;
    static constexpr int kStatusDisconnecting = 4;

    // What the log-in asks of the program around it: whether it was started
    // with "/apiupdate", the modal dialog that offers to install the runtime,
    // and the program's registration step ("/REGSERVER"), which writes the
    // runtime's proxy key. The program binds them at start-up, a test its
    // recorders; unbound, there is no switch, no dialog and no registration.
    struct RuntimeHooks {
        std::function<bool()> apiUpdateSwitch;
        std::function<void()> showMissingRuntimeDialog;
        std::function<void()> registerServer;
    };
    static void BindRuntimeHooks(RuntimeHooks hooks);
    static RuntimeHooks GetRuntimeHooks();
    // The thread message boxes are shown on (the GUI's); null unbinds, and
    // then no box is shown.
    static void BindGuiDispatcher(plat::Dispatcher* dispatcher);

    // What the event thread counts and collects over one batch of events for
    // the orders and trades handlers.
    struct EventBatch {
        int ordersEvents = 0;  // counted in the first pass
        int tradesEvents = 0;
        int ordersHandled = 0;  // handled so far in the second pass
        int tradesHandled = 0;
        std::map<std::string, bool> orderSymbols;  // every flag true
        std::map<std::string, bool> tradeSymbols;  // false when the last trades event of it was a change
    };

    explicit apiPLYX(std::shared_ptr<Conn_PLYX> conn,
                     marketdata::DataServiceSettings settings = marketdata::DataServiceSettings{});
    // Joins the threads; does not log out (the owner calls Logout first).
    ~apiPLYX() override;

    // ======================================================================
    // plyx-core: object, log-in and log-out, table fetch, runtime check,
    // event thread, history.
    // apiPLYX.cpp, apiPLYX_Login.cpp, apiPLYX_TableFetch.cpp,
    // apiPLYX_RuntimeCheck.cpp, apiPLYX_EventThread.cpp, apiPLYX_History.cpp
    // ======================================================================

    std::string GetSettingsPrefix() const override;
    std::string GetVenueText(const std::string& symbol) override;
    // The interface's slot of the tick value: the tick size of the symbol.
    double GetReturnBase(const std::string& symbol) override;
    double GetPointValue(const std::string& symbol) override;
    double GetPipSize(const std::string& symbol) override;
    int GetSymbolLimit() override;
    // The interface's slot of "can modify orders": the account's
    // first-in-first-out flag.
    bool IsStopLimitMarketOnly() override;
    bool IsRealAccount() override;
    // What every broker back-end answers: a broker account with live
    // prices, no subscription limit, no net change of its own, nothing to
    // resend.
    bool IsBrokerAccount() override;
    bool HasStreamingData() override;
    std::string GetDataSourceName() override;
    int GetSubscriptionLimit() override;
    bool GetNetChange(double& change, double& percent, const std::string& symbol, int priceField) override;
    void ResendOrders() override;

    // Posts RWM_API_ORDERS_CHANGED with a copy of the text and the flag (1 or
    // 0) to the main window; nothing without one.
    void DataChange(const std::string& text, bool flag);
    // A message box on the GUI thread, later; the caller may hold locks.
    void QueueMessageBox(const std::string& text, const std::string& caption);
    // Runs the work later on the GUI thread; dropped when none is bound.
    static void RunOnGuiThread(std::function<void()> work);

    // Log-in and log-out (apiPLYX_Login.cpp).
    bool Login(HWND replyWindow) override;
    void Logout() override;
    // Makes the engine and its "trader" desk; false when the runtime is
    // missing or refuses.
    bool InitPLYX();
    // The log-in thread's routine: at most two attempts, the outcome posted
    // to the login window.
    void PlyxLoginThread();

    // Table fetch (apiPLYX_TableFetch.cpp): each cache is rebuilt from its
    // table, under its lock.
    void PrefetchTables();
    void FetchOffers();
    void FetchAccounts();
    void FetchOpenOrders();
    void FetchOTrades();
    void FetchCTrades();

    // Event thread (apiPLYX_EventThread.cpp).
    void PlyxEventThread();

    // History (apiPLYX_History.cpp).
    int GetRequestInterval(int minutes) const override;
    bool RequestHistory(const std::shared_ptr<BaseData>& set, int baseInterval,
                        const plat::OleDate& start) override;

    // Read-outs for the program and tests.
    // The desk of the newest log-in, or null; a re-login replaces it while
    // the data and event threads may be reading it.
    std::shared_ptr<PLYXRT::PlyxDesk> GetDesk() const;
    bool IsFifo() const { return m_Fifo; }
    std::int32_t GetLotSizeValue() const { return m_LotSize; }
    int GetLoginCount() const { return m_LoginCount; }
    std::string GetAccountIdValue() const;
    // The broker's zone; read it through this, as the log-in thread writes it
    // while the event thread converts times.
    std::string GetBaseTimeZone() const;
    bool IsServerTimeUtc() const { return m_ServerTimeUtc; }
    bool IsEventThreadRunning() const;
    std::int32_t GetChartPLMode() const { return m_ChartPLMode; }
    std::int32_t GetOpenPLMode() const { return m_OpenPLMode; }
    std::int32_t GetRealizedPLMode() const { return m_RealizedPLMode; }
    std::map<std::string, PLYX_OfferRow> CopyOffers() const;
    std::map<std::string, PLYX_AccountRow> CopyAccounts() const;
    std::map<std::string, PLYX_MessageRow> CopyMessages() const;
    std::map<std::string, PLYX_SummaryRow> CopySummary() const;
    std::map<std::string, PLYX_Order> CopyOrders() const;
    std::map<std::string, PLYX_Trade> CopyOpenTrades() const;
    std::map<std::string, PLYX_CTrade> CopyClosedTrades() const;

protected:
    // Posts to the main window, when there is one.
    void PostToMainWindow(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Posts a new heap text holding the symbol to the symbol-list window,
    // when there is one.
    void PostToSymbolList(UINT message, const std::string& symbol, LPARAM lParam);
    // Posts the log-in outcome to the window of the latest log-in.
    void PostLoginResult(WPARAM wParam, LPARAM lParam);

    // One attempt of the log-in thread; throws the runtime's error.
    void LoginAttempt();
    // Starts the event thread on the opened table event; throws
    // plat::ComError when it cannot be started.
    void StartEventThread(std::shared_ptr<plat::NamedEvent> tableEvent);
    // Asks the running event thread to end and joins it; nothing when none
    // runs.
    void StopEventThread();
    void JoinLoginThread();

    // The event thread's parts: one batch (false when it ends the thread),
    // the connection status (true when it ends the thread) and the handlers
    // of the four tables mirrored here.
    struct EventTables;
    bool RunEventBatch(EventTables& tables);
    bool HandleStatusEvent(const std::string& statusText);
    void HandleAccountsEvent(PLYXRT::PlyxTable& table, const std::string& rowId);
    void HandleMessagesEvent(PLYXRT::PlyxTable& table, int kind, const std::string& rowId);
    void HandleSummaryEvent(PLYXRT::PlyxTable& table, int kind, const std::string& rowId);
    void HandleOffersEvent(PLYXRT::PlyxTable& table, int kind, const std::string& rowId);
    // An offer's new quote into its data set and, for the watched symbol, the
    // depth.
    void FeedQuote(BaseData& set, const PLYX_OfferRow& offer, bool watched);

    // History: the bars of one runtime answer into the set, newest last;
    // the oldest unconverted date when asked.
    int AddHistoryBars(PLYXRT::PlyxPriceHistory& history, BaseData& set, int interval, plat::OleDate* oldest);

public:
    // ======================================================================
    // Orders, closing, changes and their events
    // PlyxOrderRecords.cpp, apiPLYX_OrderPlacement.cpp, apiPLYX_Closing.cpp,
    // apiPLYX_OrderChanges.cpp, apiPLYX_OrderEvents.cpp
    // ======================================================================

    // The event thread hands each event of the "Orders", "Trades" and
    // "Closed Trades" tables to these, with the thread's own table object;
    // they catch the runtime's errors themselves.
    void HandleOrdersEvent(PLYXRT::PlyxTable& table, int kind, const std::string& rowId, EventBatch& batch);
    void HandleTradesEvent(PLYXRT::PlyxTable& table, int kind, const std::string& rowId, EventBatch& batch);
    void HandleClosedTradesEvent(PLYXRT::PlyxTable& table, int kind, const std::string& rowId);

    // Placement (apiPLYX_OrderPlacement.cpp). The order goes to the runtime;
    // its stop and limit are remembered for the event thread, or placed at
    // once as opposite entry orders on a first-in-first-out account.
    void ExecuteOrder(Order_Local& order) override;
    // Attaches a remembered stop (stop true) or limit to the order or trade
    // of the id; false after a refusal, which has been reported.
    bool AttachStopLimit(const std::string& symbol, bool stop, const std::string& id, double rate,
                         bool toTrade);

    // Closing and cancelling (apiPLYX_Closing.cpp).
    void ClosePosition(const std::string& id) override;
    void ClosePositions(const std::vector<std::string>& ids) override;
    void ReversePosition(const std::string& id) override;
    void ReversePositions(const std::vector<std::string>& ids) override;
    void ExitAll(const std::string& symbol, int mode) override;
    // A non-zero flag cancels the other member of an OCO pair too. False
    // when nothing was cancelled, also when the runtime refused.
    bool DeleteOrder(const std::string& id, int withPartner) override;
    // True when the close was sent; false when the trade is unknown or the
    // close was refused (and reported).
    bool CloseTrade(const std::string& id);
    // True when the reversing order was sent.
    bool ReverseTrade(const std::string& id);

    // Order changes (apiPLYX_OrderChanges.cpp). ChangeOrder answers true
    // when a stop, limit or leg of a working order or open trade was applied
    // (false for a change the trading core made to a local order).
    bool ChangeOrder(const DrawnOrder& drawn, int value) override;
    bool RemoveStopLimit(const std::string& id, int which) override;
    bool SetLocalOrderBracket(const std::string& id, int trailKind, int timeFrame, double amount,
                              bool breakEven, int leg) override;
    void UpdateTrailingOrders(bool force) override;
    // A local copy of a working order under "TEMP-" and its id, which no
    // change ever reaches the runtime from; the new id, empty when none.
    virtual std::string MakeTempLocalOrder(const std::string& id);

    // The exit orders placed for a trade on a first-in-first-out account.
    struct FifoExits {
        std::string stopId;
        std::string limitId;
    };
    // The exits recorded for the trades opened by an order (by its id).
    FifoExits GetFifoExits(const std::string& openOrderId) const;

protected:
    // What the runtime's OCO parts object failing to be made throws.
    struct OcoPartsError : std::runtime_error {
        OcoPartsError() : std::runtime_error("Cannot initialize OCO parts.") {}
    };

    // The logged-in desk; throws plat::ComError without one.
    std::shared_ptr<PLYXRT::PlyxDesk> Desk() const;
    // Lots in the runtime's units; nothing when the product is not a
    // positive 32-bit amount.
    std::optional<std::int32_t> UnitsOf(std::int64_t lots);
    // The smallest drawn time frame of the symbol's data set (made when
    // missing) when Auto Pilot trades the symbol; nothing otherwise.
    std::optional<int> AutoPilotMinutes(const std::string& symbol);
    // Exit-all of the symbol, once the caller's locks are released.
    void ExitAllLater(const std::string& symbol);
    // One order with the runtime on the selected account; its id.
    std::string PlaceOrder(PLYXRT::PlyxDesk& desk, std::int32_t code, double rate, const std::string& symbol,
                           bool buy, std::int32_t amount);
    // Throws OcoPartsError when the parts object cannot be made.
    void JoinOcoGroup(PLYXRT::PlyxDesk& desk, const std::string& limitId, const std::string& stopId);
    // Stores the legs under the order id unless an entry is there already.
    void StoreTrailRecord(const std::string& orderId, const TrailRecord& record);
    void SendMarketOrder(const std::string& symbol, bool buy, double price, std::int32_t quantity,
                         bool goodTillCancel);
    bool ChangeWorkingOrder(PLYX_Order& order, const DrawnOrder& drawn, std::uint32_t flags);
    bool ChangeTrade(PLYX_Trade& trade, const DrawnOrder& drawn, std::uint32_t flags);
    bool ChangeFifoTrade(PLYX_Trade& trade, const DrawnOrder& drawn, std::uint32_t flags);
    bool IsWorkingOrderId(const std::string& id) const;
    void ReportMoveError(const plat::ComError& error);
    // Removes the stop (which 1) or limit of a working order (of an open
    // trade); nothing when the id is not one, else whether it was removed.
    std::optional<bool> RemoveStopLimitOfOrder(const std::string& id, int which);
    std::optional<bool> RemoveStopLimitOfTrade(const std::string& id, int which);
    void ReportRemoveError(const plat::ComError& error, bool stop);
    // The event handlers' parts. Each answers the symbol of the record it
    // handled (empty when none); a failed runtime call throws.
    std::string AddOrder(PLYXRT::PlyxTable& table, const std::string& rowId);
    std::string ChangeCachedOrder(PLYXRT::PlyxTable& table, const std::string& rowId);
    // Folds an OCO member into the cached order of its group other than the
    // one under ownKey; false when there is none.
    bool FoldIntoPartner(const PLYX_Order& member, const std::string& ownKey);
    std::string RemoveCachedOrder(const std::string& rowId);
    PLYX_Trade& StoreTrade(PLYXRT::PlyxTable& table, const std::string& rowId, std::string& symbol);
    // An Auto Pilot line of a fill (offset: of a closing order): symbol,
    // order or trade id, side, lots, price and UTC time.
    struct FillLine {
        bool offset = false;
        std::string symbol;
        std::string id;
        bool buy = false;
        std::int32_t lots = 0;
        double price = 0.0;
        plat::OleDate time;
    };
    FillLine OnTradeAdded(PLYX_Trade& trade);
    // The runtime's units in lots (unchanged while the lot size is unknown).
    std::int32_t LotsOf(std::int32_t units);
    // Removes the local order that the first of the runtime's ids (known to
    // m_LocalOrderIds) replaced.
    void RemovePlaceholder(const std::vector<std::string>& runtimeIds);
    void ApplyTrailRecord(PLYX_Order& order, const std::string& id);
    // Written when Auto Pilot trades the symbol; the caller holds no cache lock.
    void AutoPilotFillLine(const FillLine& fill);
    void NotifyAccountWindowShowing(std::initializer_list<int> tables);

    // Guards m_LocalOrderIds, which placement writes on the caller's thread
    // and the event handlers erase; taken alone.
    mutable Lock m_LocalOrderIdsLock;
    mutable Lock m_FifoExitsLock;
    std::map<std::string, FifoExits> m_FifoExits;  // by the opening order's id

public:
    // ======================================================================
    // Account tables, order lists, positions, symbols, accounts, quick key
    // information
    // apiPLYX_OrderLists.cpp, apiPLYX_AccountTables.cpp,
    // apiPLYX_PositionCells.cpp, apiPLYX_Symbols.cpp, apiPLYX_Accounts.cpp,
    // apiPLYX_QuickKeyInfo.cpp
    // ======================================================================

    // The runtime's time to UTC (from the broker's zone unless the broker's
    // times are UTC and force is clear).
    void ConvertBrokerTime(plat::OleDate& time, bool force);
    // Watch-list columns, the account tables' titles and columns, and table
    // 4 shown; the constructor calls it.
    void SetUpAccountTables();

    // Symbols, quotes and sessions (apiPLYX_Symbols.cpp). Every answer about
    // a symbol comes from its cached offer; a symbol without one gets the
    // neutral answer (0, the amount unchanged, an empty text). Where the
    // interface's slot bears another name the comment gives what it answers.
    int CheckSymbol(const std::string& symbol) override;
    // The default pairs, keyed by their index as decimal text.
    std::map<std::string, std::string> GetAvailableSymbols() override;
    // The walk over the default pairs: the first, then each next one, an
    // empty text past the last.
    std::string FirstGroupSymbol(const std::string& group) override;
    std::string NextGroupSymbol(const std::string& group) override;
    // The symbol when it has an offer, else empty.
    std::string GetGroupSymbolValue(const std::string& group, const std::string& symbol) override;
    std::string GetSymbolNameAndExchange(const std::string& symbol) override;
    // Asks the runtime to stream (indexes into the default pairs, as decimal
    // texts) or to stop streaming (symbols) each offer; a refusal for one
    // does not stop the others, and the offers cache follows the runtime's
    // events.
    void AddLoadableSymbol(const std::vector<std::string>& indexes) override;
    void RemoveLoadableSymbol(const std::vector<std::string>& symbols) override;
    // The rows of the runtime's "Offers" table now; 0 when it cannot tell.
    int GetWatchItemCount() override;
    std::string GetWatchItemSymbol(int index) override;
    std::string GetWatchItemCell(const std::string& symbol, int column) override;
    // Remembers the symbol whose offer updates feed the depth of market.
    void SubscribeDepthAndHistory(const std::string& symbol) override;
    void UnsubscribeData(const std::string& symbol) override;
    int GetPriceDecimals(const std::string& symbol) override;
    void GetQuote(const std::string& symbol, double& bid, double& ask, double& mid) override;
    // The offer's margin requirement (MMR).
    double GetTickSize(const std::string& symbol) override;
    // The offer's pip cost.
    double GetPipCost(const std::string& symbol) override;
    // Money in pips: money / pip cost.
    double MoneyToPoints(const std::string& symbol, double money) override;
    // A price distance as money per lot: its pips times the pip cost.
    double PriceToMoney(const std::string& symbol, double priceDifference) override;
    // steps pips above the price for a buy (below for a sell), and the
    // other way round for the stop side.
    double OffsetLimitPrice(const std::string& symbol, double price, int steps, bool buy) override;
    double OffsetStopPrice(const std::string& symbol, double price, int steps, bool buy) override;
    int GetLotSize() override;
    std::string FormatPrice(const std::string& symbol, double price, int digits) override;
    double ParsePrice(const std::string& text, const std::string& symbol) override;
    // The order entry offers market, limit and stop orders only.
    bool IsOrderKindAllowed(OrderKind kind) override;
    // The interface's table slots carry the runtime's order-kind rules, the
    // table number read as an order kind and the column as a duration: stop
    // kinds (5, 6), trailing stop kinds (6, 7), and the durations a kind
    // allows (3 and 5: 1 or 2; 4 and 6: 0 or 1). So tables 5 and 6 have
    // footers, tables 6 and 7 super-headers, and the sortable columns of
    // tables 3 to 6 follow the durations.
    bool HasAcctTableFooter(int table) override;
    bool HasAcctTableSuperHeader(int table) override;
    bool IsAcctTableColumnSortable(int table, int column) override;
    // The broker's trading day, 15:00 to 14:59 Mountain time, in UTC.
    void GetSessionTimes(plat::OleDate& start, plat::OleDate& end, const std::string& symbol) override;
    void GetSessionHours(const std::string& symbol, int& start, int& end) override;
    void ToExchangeTime(const std::string& symbol, plat::OleDate& date) override;

    // Accounts and server information (apiPLYX_Accounts.cpp).
    int GetAccountCount() override;
    // The account at the index in id order; the selected one outside them.
    const std::string& GetAccountId(int index) override;
    // Selects a cached account; any other id leaves the selection.
    void SelectAccount(const std::string& accountId) override;
    std::string GetSelectedAccountId() override;
    // Asked live of the runtime's "Accounts" table; 0 when it cannot answer.
    double GetUsableMargin(const std::string& accountId) override;
    // The symbol of the open trade or order of a table's ticket ("-S" and
    // "-L" rows name their trade's); empty when none.
    std::string GetOrderSymbol(const std::string& ticket) override;
    std::string GetAccountKindText() override;
    std::string GetServerText() override;
    std::string GetVersionText() override;
    // Asks which statement, then opens its address in the browser.
    void GetReportURL() override;
    std::string GetErrorText(int code) override;
    // The statement the user asked for: from and to (zero: since the account
    // opened, now), format "PDF", "HTML" or "XLS" and language code.
    struct StatementRequest {
        plat::OleDate from{0.0};
        plat::OleDate to{0.0};
        std::string format;
        std::string language;
    };
    // The program binds its statement dialog, a test its answer; nothing
    // when the user cancels. Unbound, no statement is asked for.
    static void BindStatementDialog(std::function<std::optional<StatementRequest>()> dialog);

    // Account tables (apiPLYX_AccountTables.cpp).
    int GetLocalOrdersTableIndex() override;
    int GetAcctTableRowCount(int table) override;
    std::string GetAcctTableText(int table, int row, int column, const std::string& key) override;
    std::string GetAcctTableSuperHeader(int table, int column) override;
    // Money columns of tables 5 and 6: the sum of the cells shown.
    std::string GetAcctTableFooter(int table, int column) override;
    bool IsAcctTableRowMarked(int table, int row) override;
    // Marks the row's working order (table 4) or trade (table 5).
    void OnAcctTableCommand(int table, int row, int value) override;
    int GetAcctTableKeyColumn(int table) override;
    int GetAcctTableMenuFlags(int table) override;

    // Order lists (apiPLYX_OrderLists.cpp).
    int CollectOrders(std::map<std::string, std::shared_ptr<Order>>& orders, const std::string& symbol,
                      int kindsMask) override;
    bool CountOrders(int& total, int& count) override;
    // Ends the trailing of the symbol's stop orders and trades.
    void StopTrailingOrders(const std::string& symbol) override;
    // The symbols of the open (table 5 shown) or closed (table 6) trades.
    std::vector<std::string> GetAcctTableFilters() override;

    // Position cells and totals (apiPLYX_PositionCells.cpp).
    std::string GetPositionCellText(int row, int column) override;
    void AccumulatePositionTotals(const std::string& symbol, PositionTotals& totals) override;
    // Sets a local order's entry with its price cut to the pair's decimals;
    // false when there is no such order.
    virtual bool SetLocalOrderEntryTruncated(const std::string& id, const OrderPoint& point, int value);

    // Quick key information (apiPLYX_QuickKeyInfo.cpp): a click on a label
    // of table 2 steps that row's unit and stores it.
    void SetPLDisplayMode(int table, int which, int mode) override;

protected:
    static constexpr int kOverviewTable = 0;
    static constexpr int kQuickKeyTable = 2;
    static constexpr int kLocalOrdersTable = 3;
    static constexpr int kQuickKeyRows = 6;

    // A row of "Working Orders": a local order, a working order, or a row
    // that stands for a stop or limit (of an OCO order's pair, or of a trade).
    struct WorkingOrderRow {
        enum class Kind { Local, Order, OcoLeg, TradeLeg };
        Kind kind = Kind::Local;
        bool stopRow = false;
        std::optional<Order_Local> local;
        std::optional<PLYX_Order> order;
        std::optional<PLYX_Trade> trade;
    };

    // A copy of the symbol's cached offer.
    std::optional<PLYX_OfferRow> FindOffer(const std::string& symbol) const;
    // The offer's margin requirement (MMR); 0 for a symbol without an offer.
    // The interface's slots GetTickSize and GetReturnBase answer it.
    double MarginRequirement(const std::string& symbol) const;
    void SetOfferStatus(const std::string& symbol, bool enabled);
    double PipsAway(const std::string& symbol, double price, int pips, bool up);
    // The row of the runtime's "Accounts" table of the selected account (the
    // only row, or the last when none matches); null when the table is
    // empty. Throws the runtime's error.
    std::shared_ptr<PLYXRT::PlyxRow> FindAccountTableRow();
    int OfferDigits(const std::string& symbol) const;
    // A price with the digits of the symbol's offer (0 without one).
    std::string SymbolPriceText(const std::string& symbol, double price) const;
    // A UTC date-time in the display zone, as the user's locale writes it.
    std::string DisplayTimeText(const plat::OleDate& utc);
    bool PassesTableFilter(const Order& record);
    std::string FilteredSymbolText(const std::string& symbol);
    std::optional<Order_Local> LocalOrderAt(int row);
    int WorkingOrderRowCount();
    std::optional<WorkingOrderRow> WorkingOrderRowAt(int row);
    std::optional<PLYX_Trade> OpenTradeRowAt(int row);
    std::string LocalOrderCellText(int row, int column);
    std::string WorkingOrderCellText(int row, int column);
    std::string OpenOrderCellText(int row, int column);
    std::string ClosedOrderCellText(int row, int column);
    std::string OfferCellText(int row, int column);
    // A watch-list cell of the offer (a copy: no lock is held on it).
    std::string PositionCellText(const PLYX_OfferRow& offer, int column);
    std::string QuickKeyCellText(int row, int column, const std::string& chartSymbol);
    std::string QuickKeyValueText(int row, const std::string& chartSymbol, PLYXRT::PlyxRow& account);
    std::string RealizedPLText(PLYXRT::PlyxRow& account);
    // Entry lots of the buy (columns 0, 2) or sell (1, 3) trades, of the
    // chart's symbol for columns 0 and 1.
    std::int64_t LotCount(int column, const std::string& chartSymbol);
    // Pips of the open trades (of the symbol; all when empty) at the offers.
    double OpenTradePips(const std::string& chartSymbol);
    double MarginPerLot();

    std::string m_AccountIdText;  // what GetAccountId hands out

protected:
    // ======================================================================
    // Members, in the order of the adapter's design. Each lock guards the
    // member named before it.
    // ======================================================================

    std::map<std::string, PLYX_OfferRow> m_Offers;  // by Instrument
    mutable Lock m_OffersLock;
    std::map<std::string, PLYX_CTrade> m_ClosedTrades;  // by TradeID
    mutable Lock m_ClosedTradesLock;
    std::map<std::string, PLYX_Trade> m_OpenTrades;  // by TradeID
    mutable Lock m_OpenTradesLock;
    std::map<std::string, PLYX_Order> m_Orders;  // by OrderID
    mutable Lock m_OrdersLock;
    std::map<std::string, PLYX_MessageRow> m_Messages;  // by MsgID
    mutable Lock m_MessagesLock;
    std::map<std::string, PLYX_SummaryRow> m_Summary;  // by OfferID
    mutable Lock m_SummaryLock;
    std::map<std::string, PLYX_AccountRow> m_Accounts;  // by AccountID
    mutable Lock m_AccountsLock;                        // also m_AccountId
    std::shared_ptr<PLYXRT::PlyxEngine> m_Engine;
    std::shared_ptr<PLYXRT::PlyxDesk> m_Desk;  // under m_DeskLock
    mutable std::mutex m_DeskLock;
    std::unique_ptr<std::thread> m_EventThread;  // null when none was started since the last log-out
    std::shared_ptr<plat::NamedEvent> m_hTableEvent;
    // The auto-reset end event of the event thread.
    struct EndEvent {
        std::mutex mutex;
        bool signalled = false;
        void Set();
        // Answers and clears the signal.
        bool TakeSignal();
    } m_hEventEndThread;
    std::string m_AccountId;
    HWND m_LoginWnd{};
    std::atomic<std::int32_t> m_LotSize{1};
    std::string m_BaseTimeZone;  // under m_BaseTimeZoneLock
    std::atomic<bool> m_ServerTimeUtc{false};
    std::string m_WatchSymbol;     // under m_OffersLock
    std::size_t m_PairCursor = 0;  // index into DefaultPairs(m_IsReal)
    std::int32_t m_ChartPLMode = 0;
    std::int32_t m_OpenPLMode = 0;
    std::int32_t m_RealizedPLMode = 3;
    std::atomic<bool> m_IsReal{false};
    std::atomic<std::int32_t> m_LoginCount{0};
    std::atomic<bool> m_Fifo{false};
    const std::shared_ptr<Conn_PLYX> m_Conn;
    std::map<std::string, TrailRecord> m_TrailRecords;            // by order id
    std::map<std::string, PendingStopLimit> m_PendingStopLimits;  // by order id
    mutable Lock m_TrailLock;
    mutable Lock m_PendingStopLimitLock;
    std::map<std::string, std::string> m_LocalOrderIds;  // runtime order id -> local order id

    // --- Beyond the design's members.
    std::thread m_LoginThread;  // the latest log-in's, joined before the next
    std::atomic<bool> m_EventThreadActive{false};
    std::mutex m_ThreadsLock;  // guards m_EventThread and m_LoginThread
    mutable std::mutex m_BaseTimeZoneLock;
};

// The back-end of a forex broker profile (0x10002).
std::shared_ptr<TradingApi> CreateApiPLYX(const std::shared_ptr<Conn>& conn,
                                          marketdata::DataServiceSettings settings, std::string& error);

}  // namespace TRAPI::PLYX
