#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "DRVDLLHeaders.h"
#include "marketdata/BackEndCallbacks.h"
#include "marketdata/DataServiceSettings.h"
#include "platform/Message.h"
#include "platform/OleDate.h"
#include "trading/Conn.h"
#include "trading/TradingApi.h"
#include "trading/backends/drv/DRVAccount.h"
#include "trading/backends/drv/DRVWorkerThread.h"

namespace TRAPI {
class DrawnOrder;
}

namespace TRAPI::DRV {

class DRVTransaction;

// The stocks edition's trading back-end over the stock broker library
// (libDRVDLL.so, bound at run time by DRVLibrary). It opens one library
// session, registers one subscriber with its callback procedures, logs in,
// subscribes what charts and lists need, feeds quotes, books and history into
// the data sets, sends the program's orders as the library's order texts and
// keeps the broker's accounts, positions and transactions for the account
// tables.
//
// Threads: the library calls the callback procedures on its delivery thread,
// the thread that made the adapter (the GUI thread; it pumps the library's
// mailbox through the dispatcher bound with DRVLibrary). Every operation runs
// there too, except RequestHistory, which the trading core calls on its
// worker pool. The adapter's own worker thread only posts messages; it is
// stopped and joined by Logout and by the destructor.
//
// Locks, all re-entrant: m_accountsLock before an account's infoLock or
// dataLock, before m_quotesLock; m_accountsLock is taken outside the trading
// core's orders lock. m_historyLock is never held while bars go into a data
// set. The registry of adapters by session handle has a lock of its own.
//
// Messages: the log-in outcome goes to the window Login was given
// (RWM_API_RESPOND_LOGON, lParam 0 logged in, else a failure code that
// GetErrorText explains); RWM_DRV_UPDATE, RWM_DRV_UPDATE_TRANSACTIONS and
// RWM_DRV_NEXT_HISTORY_REQ come back to the adapter through its own receiver
// on the delivery dispatcher, found again by the session handle in wParam;
// the others go to the main and account windows.
class Dravik : public TradingApi {
public:
    using Lock = std::recursive_mutex;
    using Guard = std::lock_guard<std::recursive_mutex>;
    using ReportFunction = TRAPI::detail::BackEndCallback;

    static constexpr int kTableCount = 7;
    static constexpr int kLocalOrdersTable = 3;
    static constexpr int kWorkingOrdersTable = 4;
    static constexpr int kOpenOrdersTable = 5;
    static constexpr int kClosedOrdersTable = 6;
    static constexpr int kWatchColumnCount = 48;
    // Row commands of the working orders: "Edit Order", "Delete Order" and
    // "Properties" (TradingApi::GetAcctTableMenuFlags).
    static constexpr int kWorkingOrderCommands = 0x1 | 0x4 | 0x8;
    // The program's source-application id with the broker.
    static constexpr char kSourceApp[] = "MIRSA";
    // The code of the information reports through the error-report function.
    static constexpr unsigned kReportInformation = 7;
    // Seconds between two account updates of the worker task.
    static constexpr unsigned kUpdateDelaySeconds = 60;
    // Days of intraday history asked for.
    static constexpr int kIntradayHistoryDays = 180;
    // How long a history request may wait for its bars before it is given up.
    static constexpr std::chrono::seconds kDefaultHistoryTimeout{120};
    // Session hours of the stock market, hhmm.
    static constexpr int kSessionOpen = 930;
    static constexpr int kSessionClose = 1615;

    // Codes of RWM_API_RESPOND_LOGON besides 0 (logged in).
    static constexpr int kLoginFailed = 3;          // the broker refused the log-in
    static constexpr int kLoginConnectionLost = 7;  // the session died before it was logged in
    static constexpr int kLoginNoSession = 20;      // the library gave no session
    // The connection state: 3 as the adapter starts and while logged in, 7
    // after the library reported the connection lost.
    static constexpr int kStateConnected = 3;
    static constexpr int kStateConnectionLost = 7;

    // One history request of the trading core.
    struct HistoryRequest {
        std::string symbol;
        int minutes = 0;
        plat::OleDate start;
    };

    // The library must be bound (DRVLibrary::Load); the adapter opens its
    // session, registers itself and installs its callbacks at once, so it is
    // made on the thread that pumps the library's deliveries.
    Dravik(std::shared_ptr<Conn> conn, marketdata::DataServiceSettings settings, const DRVDLLBinding& library,
           ReportFunction reportError, ReportFunction notifyUser);
    ~Dravik() override;

    // ======================================================================
    // dravik-core: object, session set-up, callbacks, worker, session,
    // symbol, quote and subscription operations, history.
    // Dravik.cpp, Dravik_Session.cpp, Dravik_History.cpp
    // ======================================================================

    // --- Construction, registry and callbacks (Dravik.cpp).

    // Reads the accounts of the logged-in session, selects the associated
    // one, asks for its balances, positions, transactions and last order
    // status and starts the periodic update task. Runs on the first log-in
    // reply; the log-in dialog may call it again.
    void SetUpAccounts();
    // Posts the message to the main window (RWM_API_ORDERS_CHANGED with an
    // empty text, others with the session handle); the adapter's own
    // messages go to its receiver. False when there is nowhere to post.
    bool PostToMainWindow(UINT message);
    // Answers the log-in window with the code, once per Login.
    void PostLogonReply(int code = 0);
    // Tells the account window to redraw when the connection state is state.
    void PostAccountingTableIfState(int state);
    int GetConnectionState() const;
    // Stores the state and tells the account window.
    void SetConnectionState(int state);

    // What the callbacks hand over, on the delivery thread.
    void OnSessionStatus(int oldStatus, int newStatus);
    void OnBalances(const BalancesRecord& record);
    void OnPositions(int count, const PositionRecord* records);
    void OnL1Quote(const DRVL1Quote& quote);
    void OnLastOrderStatus(const std::string& accountId, const std::string& status);
    void OnLevel2(const std::string& symbol, int firstCount, int secondCount, const TAPIBookEntry* first,
                  const TAPIBookEntry* second);

    std::int32_t GetSessionHandle() const { return m_sessionHandle; }
    std::int32_t GetSubscriberId() const { return m_subscriberId; }
    const DRVDLLBinding& Library() const { return m_drv; }
    std::shared_ptr<DRVAccount> FindAccount(const std::string& accountId);
    std::tm GetSessionStartTime();
    int GetWhichDisplayChartPL() const { return m_whichDisplayChartPL; }
    int GetWhichDisplayOpenPL() const { return m_whichDisplayOpenPL; }

    // --- Session, symbols, quotes, subscriptions (Dravik_Session.cpp).

    std::string GetSettingsPrefix() const override;
    // Hands the profile's user and password to the library and starts its
    // session (a new one after a log-out); the outcome comes to the window as
    // RWM_API_RESPOND_LOGON. False, with nothing posted, when the library gave
    // no session.
    bool Login(HWND replyWindow) override;
    // Stops and joins the worker, leaves the registry and ends the library
    // session; callbacks for it find no adapter from then on. Idempotent.
    void Logout() override;
    bool IsBrokerAccount() override;
    bool HasStreamingData() override;
    // 2 and the symbol's snapshot kept as its quote, 0 for an unknown
    // symbol, the library's negative result unchanged.
    int CheckSymbol(const std::string& symbol) override;
    void SubscribeQuotes(const std::string& symbol) override;
    int GetPriceDecimals(const std::string& symbol) override;
    void GetSessionHours(const std::string& symbol, int& start, int& end) override;
    void ToExchangeTime(const std::string& symbol, plat::OleDate& date) override;
    void SubscribeDepthAndHistory(const std::string& symbol) override;
    void UnsubscribeDepth() override;
    int GetAccountCount() override;
    const std::string& GetAccountId(int index) override;
    void SelectAccount(const std::string& accountId) override;
    std::string GetSelectedAccountId() override;
    void UnsubscribeData(const std::string& symbol) override;
    int GetSubscriptionLimit() override;
    bool GetNetChange(double& change, double& percent, const std::string& symbol, int priceField) override;
    int GetWatchItemCount() override;
    int GetLocalOrdersTableIndex() override;
    bool IsAcctTableRowMarked(int table, int row) override;
    void OnAcctTableCommand(int table, int row, int value) override;
    void ResendOrders() override;
    void GetQuote(const std::string& symbol, double& bid, double& ask, double& last) override;
    std::string GetDataSourceName() override;
    std::string GetAccountKindText() override;
    std::string GetServerText() override;
    std::string GetVersionText() override;
    std::string GetErrorText(int code) override;
    bool IsCredentialError(int code) override;
    void GetReportURL() override;
    void AccumulatePositionTotals(const std::string& symbol, PositionTotals& totals) override;
    std::string GetVenueText(const std::string& symbol) override;
    double GetPipSize(const std::string& symbol) override;
    bool IsRealAccount() override;

    // --- History (Dravik_History.cpp).

    // Queues the request and asks for the next one to be sent; always true.
    bool RequestHistory(const std::shared_ptr<BaseData>& set, int baseInterval,
                        const plat::OleDate& start) override;
    // Sends the front request unless one is in flight; a request in flight
    // past its time-out is given up first (its series marked failed).
    void startNextHistoryRequest();
    void updateBackfill(const std::string& symbol, int count, const TAPIBar* bars);
    void updateHistBackfill(const std::string& symbol, int count, const TAPIHistBar* bars);
    void SetHistoryTimeout(std::chrono::milliseconds timeout);
    std::size_t GetQueuedHistoryCount();
    bool IsHistoryInFlight();

    // ======================================================================
    // dravik-trade: account tables, table text, transactions, order texts,
    // order operations and order updates.
    // Dravik_AccountTables.cpp, Dravik_TableText.cpp, Dravik_Orders.cpp
    // (DRVTransaction.*, DravikOrderText.* beside them)
    // ======================================================================

    // --- Account tables: layout, rows, watch list (Dravik_AccountTables.cpp).

    // Watch columns, key-information titles, table titles; once, from the
    // constructor.
    void SetUpAccountTables();
    // Rebuilds m_closedTradeIds; the number of rows of the closed-orders table.
    int BuildClosedTrades();
    int GetAcctTableRowCount(int table) override;
    std::string GetAcctTableSuperHeader(int table, int column) override;
    std::string GetAcctTableFooter(int table, int column) override;
    bool HasAcctTableSuperHeader(int table) override;
    bool HasAcctTableFooter(int table) override;
    bool IsAcctTableColumnSortable(int table, int column) override;
    int GetAcctTableKeyColumn(int table) override;
    int GetAcctTableMenuFlags(int table) override;
    std::string GetWatchItemSymbol(int index) override;
    std::string GetPositionCellText(int row, int column) override;
    std::string GetWatchItemCell(const std::string& symbol, int column) override;

    // --- Table text (Dravik_TableText.cpp).

    std::string GetAcctTableText(int table, int row, int column, const std::string& symbol) override;

    // --- Orders and order updates (Dravik_Orders.cpp).

    // Sends a local order of a kind the broker takes; any other kind is
    // refused with the user told and the order kept among the orders not
    // sent.
    void ExecuteOrder(Order_Local& order) override;
    // Market, limit and stop: the kinds the broker's order string has.
    bool IsOrderKindAllowed(OrderKind kind) override;
    bool ChangeOrder(const DrawnOrder& order, int value) override;
    bool DeleteOrder(const std::string& id, int flag) override;
    bool CancelOrder(const std::string& id) override;
    void ClosePosition(const std::string& symbol) override;
    void ClosePositions(const std::vector<std::string>& symbols) override;
    void ReversePosition(const std::string& symbol) override;
    void ReversePositions(const std::vector<std::string>& symbols) override;
    void ExitAll(const std::string& symbol, int mode) override;
    int CollectOrders(std::map<std::string, std::shared_ptr<Order>>& orders, const std::string& symbol,
                      int kindsMask) override;
    // The symbol of the broker order of that number in any account; empty
    // when none holds it.
    std::string GetOrderSymbol(const std::string& orderNumber) override;
    std::string FormatPrice(const std::string& symbol, double price, int digits) override;
    double ParsePrice(const std::string& text, const std::string& symbol) override;
    // A number in the ordinary stream form (6 significant digits).
    static std::string NumberText(double value);
    // Callback slot 9: the library's acknowledgement of an order command.
    void OnOrderAck(const std::string& kind, const std::string& text, std::int32_t sessionHandle);
    // Callback slot 6: order-status records of the selected account.
    void OnOrderStatus(int orderCount, const OrderStatusRecord* orders, int fillCount,
                       const FillRecord* fills);
    // Callback slot 3: a message of the library (refused requests and the like).
    void OnLibraryMessage(const std::string& text);
    // Balances and transactions after an order event; an empty number asks for
    // the changes since the last request.
    void RequestOrderRefresh(const std::string& orderNumber);
    // Last order status, balances and positions of the selected account.
    void RequestAccountUpdate();

    // Table titles and columns the set-up adds or changes (tables 0, 2, 4,
    // 5, 6); the others are the base's.
    std::string GetAcctTableName(int table) override;
    std::string GetAcctTableColTitle(int table, int column) override;
    int GetAcctTableColWidth(int table, int column) override;
    int GetAcctTableColCount(int table) override;

    // Sends the flagged changes of a drawn order (kChangedBuy, EntryPoint,
    // StopPrice, LimitPrice) for the transaction: a conditional ticket not
    // yet executed is cancelled and, once the broker confirmed the cancel,
    // placed anew; any other order is replaced in place. False, with the
    // user told, when nothing was sent.
    bool SendTransactionChange(const DRVTransaction& transaction, std::uint32_t flags, bool buy,
                               const OrderPoint& entry, double stopPrice, double limitPrice);
    // Cancels the order synchronously; true when the broker confirmed it.
    // The library's answer is left in reply.
    bool CancelAndWait(const DRVTransaction& transaction, const std::string& orderNumber, std::string& reply);

private:
    // A row of the closed-orders table: the opening transaction's key, or
    // the index of the opening position when opensByPosition, and the key of
    // the closing transaction.
    struct ClosedTrade {
        std::string openingReference;
        std::string closingKey;
        bool opensByPosition = false;
    };
    // The figures of a closed trade, read from its transactions.
    struct ClosedTradeFigures {
        std::shared_ptr<DRVTransaction> closing;
        std::shared_ptr<DRVTransaction> opening;  // null when a position opened it
        PositionRecord openingPosition{};
        int side = 1;  // +1 opened by a buy, -1 by a sale
        double openPrice = 0.0;
        double openFees = 0.0;
        double quantity = 0.0;
        double closePrice = 0.0;
        double closeFees = 0.0;
        double Amount() const { return side * (closePrice - openPrice) * quantity; }
        double Total() const { return Amount() - (openFees + closeFees); }
    };

    // Under m_accountsLock: the selected account, or null.
    std::shared_ptr<DRVAccount> SelectedAccountLocked();
    // The symbol's last price; 0.0, with its quote subscribed, when it has none.
    double LastPriceOrSubscribe(const std::string& symbol, bool postUpdate);
    void SubscribeMissingQuote(const std::string& symbol, bool postUpdate);
    // Null when a transaction or the opening position of the trade is gone.
    std::optional<ClosedTradeFigures> ReadClosedTrade(const DRVAccount& account,
                                                      const ClosedTrade& trade) const;
    std::string OverviewText(int row, int column);
    std::string KeyInfoText(int row, int column, const std::string& symbol);
    std::string QuickKeyInfoText(int row, int column, const std::string& symbol);
    // Shares of the selected account's done buys (sales) in the symbol, or
    // in every symbol when it is empty.
    int DoneQuantity(bool buys, const std::string& symbol);
    std::string LocalOrderText(int row, int column);
    std::string WorkingOrderText(int row, int column);
    std::string OpenOrderText(int row, int column);
    std::string ClosedOrderText(int row, int column);
    void ApplyOrderStatus(DRVAccount& account, OrderStatusRecord record);
    // Traces the text and shows it in an "Order Error!" box.
    void ReportOrderError(const std::string& text);

    std::map<int, std::string> m_tableTitles;
    std::map<int, std::vector<AcctTableColumn>> m_tableColumns;
    std::vector<ClosedTrade> m_closedTrades;
    std::set<std::string> m_missingQuoteRequests;

public:
    // ======================================================================
    // Members. dravik-core owns the session, registry, worker, quote and
    // history members; the account tables and orders read and fill the
    // account members and own m_keyInfoRowTitles, m_closedTradeIds and
    // m_transactionsQuery.
    // ======================================================================
private:
    friend class DravikMessageSink;
    class DravikMessageSink;

    // Sends a history request to the library; false when none was sent.
    bool SendHistoryRequest(const HistoryRequest& request, std::string& report);
    // Adds the bars to the symbol's data set between the receiving and the
    // complete state.
    template <class Bar>
    void AddBars(const std::string& symbol, int count, const Bar* bars, bool intraday);
    // Takes the front request when the bars are its answer and came in time;
    // false otherwise.
    bool TakeHistoryAnswer(const std::string& symbol, int& minutes);
    void AfterLoggedIn();
    void AnswerFailedLogin(int newStatus);
    void StopWorker();
    // Opens a library session with its subscriber and callbacks, and starts
    // the worker: at construction, and for a log-in after a log-out.
    void OpenSession();
    // An information report through the error-report function.
    void Report(const std::string& title, const std::string& text);

    const DRVDLLBinding& m_drv;
    HWND m_replyWindow{};
    std::int32_t m_sessionHandle = -1;
    std::int32_t m_subscriberId = -1;
    DRVWorkerThread m_worker;
    std::thread m_workerThread;
    ReportFunction m_reportError;
    ReportFunction m_notifyUser;

    Lock m_accountsLock;
    std::map<std::string, std::shared_ptr<DRVAccount>> m_accounts;
    std::string m_selectedAccountId;
    std::string m_lastOrderStatus;
    std::deque<std::string> m_positionRequestAccounts;
    // Texts GetAccountId hands out, kept for the adapter's life.
    std::deque<std::string> m_accountIdTexts;

    Lock m_quotesLock;
    std::map<std::string, DRVL1Quote> m_quotes;

    std::vector<std::string> m_keyInfoRowTitles;

    Lock m_historyLock;
    std::deque<HistoryRequest> m_historyQueue;
    bool m_historyInFlight = false;
    std::chrono::steady_clock::time_point m_historyDeadline{};
    std::chrono::milliseconds m_historyTimeout{kDefaultHistoryTimeout};

    std::vector<std::string> m_closedTradeIds;
    std::shared_ptr<Conn> m_connection;
    std::int32_t m_whichDisplayChartPL = 0;
    std::int32_t m_whichDisplayOpenPL = 0;
    std::int32_t m_whichDisplayRelizedPL = 0;
    std::tm m_sessionStartTime{};
    std::string m_transactionsQuery;

    std::atomic<int> m_connectionState{kStateConnected};
    // Set by Login until the log-in window has its answer.
    std::atomic<bool> m_loginPending{false};
    std::atomic<bool> m_accountsSetUp{false};
    std::atomic<bool> m_loggedOut{false};
    std::unique_ptr<DravikMessageSink> m_sink;
};

// The adapter registered for the library session handle, or null.
Dravik* FindDravikByHandle(std::int32_t sessionHandle);

// The back-end of a stock broker profile (0x20003): binds the library first;
// null, with the reason, when it cannot be loaded.
std::shared_ptr<TradingApi> CreateDravik(const std::shared_ptr<Conn>& conn,
                                         marketdata::DataServiceSettings settings, std::string& error);

}  // namespace TRAPI::DRV
