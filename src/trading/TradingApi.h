#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/MarketTraits.h"
#include "marketdata/DataServiceSettings.h"
#include "marketdata/DataSetRecords.h"
#include "marketdata/FuturesServices.h"
#include "marketdata/QuoteTick.h"
#include "marketdata/SeriesOwner.h"
#include "marketdata/TradingDataServices.h"
#include "marketdata/TradingInterface.h"
#include "platform/Message.h"
#include "platform/OleDate.h"
#include "trading/AccountTables.h"
#include "trading/AcctTableRecords.h"
#include "trading/Conn.h"
#include "trading/LocalOrderBook.h"
#include "trading/OnlineStatus.h"
#include "trading/Order.h"
#include "trading/OrderRequestLeg.h"
#include "trading/Order_Local.h"
#include "trading/SimpleThreadPool.h"
#include "trading/TradingLog.h"
#include "trading/TradingSettings.h"

class QMDReply;
class QMDRequest;

namespace plat {
class ArchiveWriter;
}

namespace marketdata {
class HistoryRequests;
class QMDRespondWorker;
class QmdClient;
}  // namespace marketdata

namespace TRAPI {

class BaseData;
class DrawnData;
class DrawnOrder;
class OrderCharts;

// The next text of the process-wide order tag counter ("0", "1", ...): the
// futures back-end tags the orders it sends with it. It is the counter of
// marketdata::NextIdText, so tags never repeat a local order's number either.
std::string MakeOrderTag();

// The one interface through which the program reaches a broker, and the base
// of the back-ends (each in its own folder under backends/). The state the
// back-ends share lives in parts the base owns, each usable and testable on
// its own:
//   AccountTables    table titles and columns, selection, filter, watch-list
//                    columns, display time zone
//   LocalOrderBook   the program's own orders and the orders lock
//   OnlineStatus     the data-service status and its change event
//   TradingLog       the Auto Pilot lines, run times and start times per
//                    symbol
// beside the per-symbol data sets, the history pools and the data-service
// client. A back-end reaches the first two through AcctTables() and
// LocalOrders().
//
// The virtual operations keep one fixed order (back-ends repeat it and add
// their own after the last). Pure ones every back-end answers; the others
// have a default a back-end may replace. Bodies live by topic:
//   TradingApi.cpp                 session, identity, texts, price arithmetic
//                                  and the other constant defaults, the data-
//                                  service plumbing, construction
//   TradingApi_AccountTables.cpp   account tables, watch list, display zone
//   TradingApi_SymbolData.cpp      data sets, bar series, history, the data-
//                                  service and futures services callbacks
//   TradingApi_LocalOrders.cpp     local orders and the order operations
//   TradingApi_Trailing.cpp        one trailing step of an order
//   TradingApi_TradingLog.cpp      Auto Pilot entries of the trading log
//   TradingApi_OnlineStatus.cpp    recording, waiting for and posting the
//                                  online status
//
// Threads: the GUI thread calls almost everything; the data-service threads,
// the history jobs and back-end workers call in too. The local-order book's
// lock guards the book and every back-end's order and position maps;
// m_symbolDataLock guards the symbol-data map only (a set locks itself and
// stays alive through its shared pointer while a job uses it).
//
// A back-end's destructor must call StopBackgroundWork() first: the data-
// service threads and the history jobs call virtual operations, which must
// not run while the back-end is being destroyed.
class TradingApi : public marketdata::TradingInterface,
                   public marketdata::SeriesOwner,
                   public marketdata::TradingDataServices,
                   public marketdata::FuturesServices,
                   public std::enable_shared_from_this<TradingApi> {
public:
    // The base titles and fills tables 0 to 3; tableCount is at least 4.
    TradingApi(std::shared_ptr<Conn> conn, int tableCount, marketdata::DataServiceSettings settings);
    ~TradingApi() override;
    TradingApi(const TradingApi&) = delete;
    TradingApi& operator=(const TradingApi&) = delete;

    // --- Session and identity; symbols, quotes and sessions.

    // "SIM_", "PLYX_", "DRV_" or "GVX_": every per-broker setting key starts
    // with it.
    std::string GetSettingsPrefix() const override = 0;
    // Starts the broker log-on; the outcome arrives as RWM_API_RESPOND_LOGON
    // posted to the reply window (lParam 0 success, else a back-end code).
    virtual bool Login(HWND replyWindow) = 0;
    virtual void Logout() = 0;
    virtual bool IsBrokerAccount() = 0;
    virtual bool HasStreamingData() = 0;
    // 0 unknown, 2 known with a quote, 3 known in the broker's symbol list.
    virtual int CheckSymbol(const std::string& symbol) = 0;
    virtual void SubscribeQuotes(const std::string& symbol);
    virtual int GetPriceDecimals(const std::string& symbol) = 0;
    // The base leaves both unchanged.
    virtual void GetSessionTimes(plat::OleDate& start, plat::OleDate& end, const std::string& symbol);
    // hhmm numbers.
    void GetSessionHours(const std::string& symbol, int& start, int& end) override = 0;
    void ToExchangeTime(const std::string& symbol, plat::OleDate& date) override = 0;
    // A copy of the symbol specification kept in the symbol's data set (made when
    // missing).
    virtual SymbolSpec GetSymbolInfo(const std::string& symbol);
    // Asks the broker for the symbol's depth of market (and volume at price
    // where it has one); the back-end records it in the symbol's data set and
    // posts RWM_API_DOM_UPDATE. Each back-end answers it itself (one without
    // depth says so), so no back-end leaves the ladder empty by a default.
    virtual void SubscribeDepthAndHistory(const std::string& symbol) = 0;
    virtual void UnsubscribeDepth();
    virtual std::string GetContractName(int contractId);
    // -1 unknown.
    virtual int GetContractId(const std::string& contractName);
    virtual int GetAccountCount() = 0;
    // A text the back-end keeps for its life.
    virtual const std::string& GetAccountId(int index) = 0;
    virtual void SelectAccount(const std::string& accountId) = 0;
    virtual std::string GetSelectedAccountId() = 0;
    virtual std::string ToBrokerSymbol(const std::string& symbol);

    // --- Symbol data (TradingApi_SymbolData.cpp).

    // The last year of the key's daily series; false, days left empty, when
    // the symbol has no daily series.
    virtual bool GetYearDailyBars(std::vector<DailyBarRecord>& days, const std::string& key);
    // The symbol's series of the time frame, created and its history
    // scheduled when missing; never null. It keeps its data set alive.
    virtual std::shared_ptr<DrawnData> GetBarSeries(const std::string& symbol, int minutes);
    // The same, its history also scheduled again when it failed: a chart
    // opening the series asks again, a draw or a lookup does not.
    virtual std::shared_ptr<DrawnData> OpenBarSeries(const std::string& symbol, int minutes);
    // Ends the symbol's subscriptions, empties its series and drops its set.
    virtual void ReleaseSymbolData(const std::string& symbol);
    virtual void UnsubscribeData(const std::string& symbol) = 0;
    // The largest number of streaming subscriptions; 0 no limit.
    virtual int GetSubscriptionLimit();
    // Futures: the net change of the last record and its percent of the close
    // named by the price field.
    virtual bool GetNetChange(double& change, double& percent, const std::string& symbol, int priceField) = 0;

    // --- Account tables and watch list (TradingApi_AccountTables.cpp).

    virtual int GetWatchItemCount() = 0;
    virtual std::string GetWatchItemCell(const std::string& symbol, int column) = 0;
    virtual std::string GetPositionCellText(int row, int column) = 0;
    virtual std::string GetWatchItemSymbol(int index) = 0;
    virtual std::vector<std::string> GetAcctTableFilters();
    virtual void SetAcctTableFilter(const std::string& filter);
    virtual std::string GetAcctTableFilter();
    virtual int GetAcctTableCount();
    virtual int GetOverviewTableIndex();
    virtual int GetKeyInfoTableIndex();
    virtual int GetQuickKeyInfoTableIndex();
    virtual int GetLocalOrdersTableIndex() = 0;
    // Throws std::invalid_argument for a table outside the titles.
    virtual std::string GetAcctTableName(int table);
    virtual std::string GetAcctTableText(int table, int row, int column, const std::string& key) = 0;
    virtual bool IsAcctTableRowMarked(int table, int row) = 0;
    virtual std::string GetAcctTableSuperHeader(int table, int column) = 0;
    virtual std::string GetAcctTableFooter(int table, int column) = 0;
    virtual bool HasAcctTableSuperHeader(int table) = 0;
    virtual bool HasAcctTableFooter(int table) = 0;
    virtual bool IsAcctTableColumnSortable(int table, int column) = 0;
    virtual std::string GetAcctTableColTitle(int table, int column);
    virtual int GetAcctTableColWidth(int table, int column);
    virtual int GetAcctTableColCount(int table);
    virtual int GetAcctTableRowCount(int table) = 0;
    virtual void OnAcctTableCommand(int table, int row, int value) = 0;

    // The symbol's data set, made when missing if create is set; null when
    // there is none (TradingApi_SymbolData.cpp).
    std::shared_ptr<BaseData> FindSymbolData(const std::string& symbol, bool create) override;
    // Fills the list (emptied first) with symbols of the loaded data sets; the
    // base loads none.
    virtual void GetLoadedSymbols(std::vector<std::string>& symbols, int value);
    virtual int GetSelectedAcctTable();
    virtual void SelectAcctTable(int table);

    // --- Positions and orders (TradingApi_LocalOrders.cpp unless a constant).

    virtual int GetLotSize();
    virtual void ClosePosition(const std::string& id) = 0;
    virtual void ClosePositions(const std::vector<std::string>& ids) = 0;
    virtual void ReversePosition(const std::string& id) = 0;
    virtual void ReversePositions(const std::vector<std::string>& ids) = 0;
    // Mode 0 or 2 drops the symbol's local orders (all when empty); 1 keeps them.
    virtual void ExitAll(const std::string& symbol, int mode);
    // -1 when the table has no row menu.
    virtual int GetAcctTableKeyColumn(int table) = 0;
    virtual int GetAcctTableMenuFlags(int table) = 0;
    // Applies the drawn order's flagged changes to the order of its id; false
    // when there is none.
    virtual bool ChangeOrder(const DrawnOrder& order, int value);
    // The new order's id.
    virtual std::string CreateLocalOrder(const std::string& symbol, bool buy, OrderKind kind,
                                         const OrderPoint& entry, int timeFrame, bool goodTillCancel);
    virtual void SendLocalOrder(const std::string& id);
    // Runs the order's triggers; under the orders lock.
    virtual void SubmitLocalOrder(const std::string& id);
    virtual void UpdateTrailingOrders(bool force);
    // Places the order at the broker; the base counts the execution. Called
    // under the orders lock with the order in the local-order book.
    virtual void ExecuteOrder(Order_Local& order);
    virtual bool SetLocalOrderHeld(const std::string& id, bool held);
    virtual bool SetLocalOrderLimit(const std::string& id, double price);
    // Leg -1 sets leg 0's kind and the stop price to amount; 0 or 1 that leg.
    virtual bool SetLocalOrderBracket(const std::string& id, int trailKind, int timeFrame, double amount,
                                      bool breakEven, int leg);
    virtual bool SetLocalOrderTrailing(const std::string& id, bool trailing);
    // which 1 removes the stop, any other value the limit.
    virtual bool RemoveStopLimit(const std::string& id, int which);
    virtual bool DeleteOrder(const std::string& id, int flag);
    virtual void DeleteOrders(const std::vector<std::string>& ids, int flag);
    virtual bool CancelOrder(const std::string& id);
    virtual void CancelOrders(const std::vector<std::string>& ids);
    virtual std::string GetOrderSymbol(const std::string& id);
    virtual bool IsOrderKindAllowed(OrderKind kind);
    virtual double GetUsableMargin(const std::string& accountId);
    // Money value of one pip (forex) or point (futures) per unit.
    virtual double GetPipCost(const std::string& symbol);
    virtual bool HasOrderOptions(const std::string& symbol);
    // total = the number of local orders; false when none, else count grows
    // by the orders that trail.
    virtual bool CountOrders(int& total, int& count);
    virtual void SendLocalOrders(const std::string& symbol);
    virtual void ResendOrders() = 0;
    // One trailing step of the order (TradingApi_Trailing.cpp); the new
    // prices go back by id through ChangeOrder.
    virtual void MoveTrailingOrders(std::shared_ptr<Order> order, bool force);
    // Empties the map and adds copies of the symbol's records of the kinds in
    // the mask (1 all, 4 local, 8 working, 0x10 open, 0x20 closed); the count.
    virtual int CollectOrders(std::map<std::string, std::shared_ptr<Order>>& orders,
                              const std::string& symbol, int kindsMask) = 0;
    // The document's "<Account>" section; the base writes nothing.
    virtual void SerializeAccount(plat::ArchiveWriter& archive, std::uint8_t version);
    virtual void GetQuote(const std::string& symbol, double& bid, double& ask, double& mid) = 0;
    // The latest tick of the symbol's data set; false when it has none.
    virtual bool GetLastPrice(const std::string& symbol, QuoteTick& tick);
    virtual bool HasTrailingOrders(const std::string& symbol);
    virtual bool HasLocalOrders(const std::string& symbol);
    virtual void StopTrailingOrders(const std::string& symbol);
    virtual void DeleteLocalOrders(const std::string& symbol);

    // --- Texts, time zone and display.

    virtual std::string GetDataSourceName() = 0;
    virtual std::string GetAccountKindText() = 0;
    virtual std::string GetServerText() = 0;
    virtual std::string GetVersionText() = 0;
    // "Unknown error code (<code>)"; back-ends map their own codes first.
    virtual std::string GetErrorText(int code);
    // Whether a failed log-on's code means the broker refused the user or
    // password, so that logging on again cannot help; the base knows no such
    // code.
    virtual bool IsCredentialError(int code);
    virtual std::string GetContractInfoText(const std::string& symbol);
    // The base answers the zero date-time (valid).
    virtual plat::OleDate GetExpirationDate(const std::string& symbol);
    virtual std::string GetDisplayTimeZone();
    // Stores, saves under the prefix and "DISPLAY_TIMEZONE", and tells the
    // account window (TradingApi_AccountTables.cpp).
    virtual void SetDisplayTimeZone(const std::string& zone);
    virtual bool SetLocalOrderEntry(const std::string& id, const OrderPoint& entry, int value);
    virtual bool IsProductionServer();
    // Opens the broker's account statement in the browser.
    virtual void GetReportURL();
    virtual void OpenAccountManagement();
    virtual void AccumulatePositionTotals(const std::string& symbol, PositionTotals& totals) = 0;
    virtual std::string GetUserInfoText();
    virtual std::string GetAccountInfoText();
    // Iterates a watched-symbols group ("ALL" every group); empty at the end.
    virtual std::string FirstGroupSymbol(const std::string& group);
    virtual std::string NextGroupSymbol(const std::string& group);
    virtual std::vector<std::string> GetSymbolGroups();
    // Futures: the month texts of a base symbol's contracts on an exchange,
    // by contract key, and the contract symbol of a key; the base knows no
    // contracts (an empty map, an empty text).
    virtual std::map<int, std::string> GetContractMonthTexts(const std::string& exchange,
                                                             const std::string& baseSymbol);
    virtual std::string GetContractSymbolByKey(int key);
    virtual std::string GetSessionInfoText(const std::string& symbol);
    virtual std::string GetVenueText(const std::string& symbol) = 0;
    virtual std::string GetGroupSymbolValue(const std::string& group, const std::string& symbol);
    virtual std::string GetSymbolNameAndExchange(const std::string& symbol);
    virtual std::map<std::string, std::string> GetAvailableSymbols();
    virtual double GetInitialMargin(const std::string& symbol, int value);
    virtual double GetTickSize(const std::string& symbol);
    virtual double GetReturnBase(const std::string& symbol);
    virtual double GetPointValue(const std::string& symbol);
    // The price step; negative for the reciprocal of its magnitude, 0 unknown.
    double GetPipSize(const std::string& symbol) override;
    virtual std::string FormatPrice(const std::string& symbol, double price, int digits) = 0;
    virtual double ParsePrice(const std::string& text, const std::string& symbol) = 0;
    virtual void AddLoadableSymbol(const std::vector<std::string>& symbols);
    virtual void RemoveLoadableSymbol(const std::vector<std::string>& symbols);
    // -1 no limit.
    virtual int GetSymbolLimit();
    // The price moved steps pips or ticks to the stop (limit) side; the base
    // answers 0.0.
    virtual double OffsetStopPrice(const std::string& symbol, double price, int steps, bool buy);
    virtual double OffsetLimitPrice(const std::string& symbol, double price, int steps, bool buy);
    // The base answers the value unchanged.
    virtual double MoneyToPoints(const std::string& symbol, double money);
    virtual double PriceToMoney(const std::string& symbol, double priceDifference);
    // The slot keeps the interface's name; what back-ends answer in it is
    // whether the symbol's session crosses midnight. Callers ask
    // SessionCrossesMidnight, which says so.
    virtual bool IsSymbolSubscribed(const std::string& symbol);
    // Whether the symbol's trading session crosses midnight, so a daily bar
    // belongs to the next day; the base answers false.
    bool SessionCrossesMidnight(const std::string& symbol) { return IsSymbolSubscribed(symbol); }
    virtual void SetPLDisplayMode(int table, int which, int mode);
    virtual std::vector<std::string> GetExpirations(const std::string& root);
    virtual std::vector<std::string> GetStrikes(const std::string& root);
    // Futures: the symbol's daily bars from the broker since the last stored one.
    virtual void RequestBrokerDaily(const std::string& symbol);
    virtual bool IsStopLimitMarketOnly();
    virtual bool IsRealAccount() = 0;
    // The raw series a time frame is built from (TradingApi_SymbolData.cpp).
    int GetRequestInterval(int minutes) const override;
    // True when the back-end fetches the series' history itself; the base
    // leaves it to the data service.
    bool RequestHistory(const std::shared_ptr<BaseData>& set, int baseInterval,
                        const plat::OleDate& start) override;
    void OnMarketDataResponse(const QMDReply& reply) override;

    // --- Not virtual in the interface's own right.

    // The server clock; invalid when it holds an impossible time.
    plat::OleDate GetServerTime() const;
    // Posts RWM_QMD_RESPOND_PULSE with a copy of the reply as the payload to
    // the main window; nothing without one.
    void PostPulseReply(const QMDReply& reply);
    // Ends the data-service connection (reader and writer). From one of its
    // own threads it only asks them to end.
    void StopDataServiceThreads();
    // Shuts the data-service client down for good (QmdClient::Shutdown), for
    // an interface being given up; a connect in progress ends at once.
    void ShutDownDataService();
    // Stops what calls back into the back-end: the data-service connection,
    // the response worker and the history pools. Idempotent. The owner of the
    // interface calls it before letting go, so that no worker thread holds
    // the last reference and ends up destroying the interface from within.
    void StopBackgroundWork();
    // Hands the request to the data-service client; false when not taken.
    bool PostQMDRequest(const QMDRequest& request) override;
    // Logs the profile's data-service user on, to the alternate host (mode
    // 1) when asked; the reply comes to replyWindow as RWM_QMD_RESPOND_LOGON
    // with the status in lParam. False when the request was not posted (the
    // user name does not fit, or the service cannot be reached).
    bool SendQMDLogon(bool alternateHost, HWND replyWindow);

    // The window the program's notices go to; set by the shell.
    void SetMainWindow(HWND window);
    HWND GetMainWindow() const override;
    // The account frame, told of table changes; empty while it does not exist.
    void SetAccountWindow(HWND window);
    HWND GetAccountWindow() const;
    // The charts page of the control panel, told of symbols added to or
    // removed from the broker's list; empty while it does not exist.
    void SetSymbolListWindow(HWND window);
    HWND GetSymbolListWindow() const;
    // The workspace's answers to the order logic (OrderCharts): the program
    // sets the charts of the document that shows this interface's orders
    // while it is open; without them, held stops that wait for a bar's
    // close keep waiting and no order trails. Any thread reads them and
    // asks its own copy, without the lock held. SetOrderCharts replaces them
    // (null clears them) and answers the previous ones.
    std::shared_ptr<OrderCharts> SetOrderCharts(std::shared_ptr<OrderCharts> charts);
    std::shared_ptr<OrderCharts> GetOrderCharts() const;
    const std::shared_ptr<Conn>& GetConn() const { return m_conn; }
    // What the connection's market and broker decide, built once from its
    // profile; every layer reads these instead of the codes.
    const foundation::MarketTraits& Traits() const override { return m_traits; }
    // The lock of every back-end's orders: code outside the back-ends that
    // reads order fields (the chart's order layers) holds it meanwhile.
    std::recursive_mutex& OrdersMutex() const { return m_localOrders.Mutex(); }
    // Forex back-end: 0 disconnected, 1 connecting, 2 connected, 3
    // reconnecting, 4 disconnecting; -1 before any.
    int GetBrokerConnectionStatus() const;
    void SetDynamicIndicatorUpdates(bool dynamic);
    // Intraday bars the forex back-end asks for per history request.
    int GetHistoryRequestSize() const;
    void SetHistoryRequestSize(int bars);
    // Watch-list columns (TradingApi_AccountTables.cpp): a column outside the
    // list answers an empty title and 0. The setters change the columns the
    // values reach and store all the values under the prefix followed by
    // "WATCH_COL_ORD" or "WATCH_COL_WID".
    int GetWatchColumnCount() const;
    std::string GetWatchColumnTitle(int column);
    int GetWatchColumnWidth(int column) const;
    int GetWatchColumnOrder(int column) const;
    void SetWatchColumnOrder(std::span<const std::int32_t> values);
    void SetWatchColumnWidths(std::span<const std::int32_t> values);

    // Trading log (TradingApi_TradingLog.cpp). Each line is appended to the symbol's log,
    // to the signal log of its series, and the main window is told.
    void AddAutopilotText(const std::string& symbol, int minutes, const std::string& text);
    void AddAutopilotSignal(const std::string& symbol, int minutes, const std::string& text);
    void AddAutopilotOrderText(const std::string& symbol, int minutes, const std::string& text);
    std::vector<std::string> GetTradingLogLines(const std::string& symbol) const;
    // The whole log, symbol after symbol in order (the Auto Pilot window's log page).
    std::vector<std::string> GetAllTradingLogLines() const;
    // The server times at which Auto Pilot started trading a series of the
    // symbol, oldest first (the chart's start marker draws the first).
    std::vector<plat::OleDate> GetAutopilotStartTimes(const std::string& symbol) const;
    // Online status (TradingApi_OnlineStatus.cpp).
    int GetOnlineStatus() const;
    // Waits until the online status changes or the timeout passes; true on a change.
    bool WaitForOnlineStatusChange(std::chrono::milliseconds timeout);

    // --- marketdata::TradingInterface.
    int GetMarket() const override;
    void AddAutopilotStartText(const std::string& symbol, int minutes) override;
    void AddAutopilotEndText(const std::string& symbol, int minutes) override;
    void SetOnlineStatus(int code) override;
    void RecordOnlineStatus(int code) override;
    // Lookup replies are the lookup window's; the base keeps none.
    void OnSymbolLookupResponse(const QMDReply& reply) override;
    void ForwardPulseReply(const QMDReply& reply) override;
    void OfferProgramUpdate(const QMDReply& reply, HWND replyWindow) override;

    // --- marketdata::SeriesOwner.
    bool DynamicIndicatorUpdates() override;

    // --- marketdata::TradingDataServices.
    void ApplySymbolSpecReply(const QMDReply& reply) override;

    // --- marketdata::FuturesServices; only the futures back-end has a symbol
    // table to answer them (TradingApi_SymbolData.cpp).
    int FindRoot(std::string_view symbol, bool keepWhole) const override;
    std::string ExpandContractYear(std::string_view brokerSymbol) const override;
    std::string ServiceToBroker(std::string_view symbol, bool rootOnly) const override;
    int RootCodeOf(std::string_view serviceSymbol) const override;
    std::string BrokerToService(std::string_view brokerSymbol, bool rootOnly) const override;

protected:
    marketdata::QmdClient& GetQmdClient() { return *m_qmdClient; }
    void SetBrokerConnectionStatus(int status);
    // Posts RWM_QMDAPI_ACCOUNTING_TABLE_MSG to the account window, when there is one.
    void NotifyAccountWindow();
    // Posts RWM_API_ORDERS_CHANGED with the text to the main window.
    void NotifyOrdersChanged(const std::string& text);
    // The sum of a column's numbers as its rows show them, so a footer
    // follows the table's filter and the rows' rounding.
    double SumOfShownColumn(int table, int column);

    // The symbols of the data sets, in key order.
    std::vector<std::string> SymbolDataKeys() const;

    // The parts a back-end fills and reads.
    AccountTables& AcctTables() { return m_acctTables; }
    LocalOrderBook& LocalOrders() { return m_localOrders; }
    const LocalOrderBook& LocalOrders() const { return m_localOrders; }

private:
    // GetBarSeries, and OpenBarSeries with askAgainIfFailed.
    std::shared_ptr<DrawnData> BarSeries(const std::string& symbol, int minutes, bool askAgainIfFailed);

    const std::shared_ptr<Conn> m_conn;
    const foundation::MarketTraits m_traits;
    AccountTables m_acctTables;
    LocalOrderBook m_localOrders;
    mutable std::mutex m_windowsLock;
    HWND m_mainWindow{};
    HWND m_accountWindow{};
    HWND m_symbolListWindow{};
    // The GUI thread sets the charts while the trading threads read them.
    mutable std::mutex m_orderChartsLock;
    std::shared_ptr<OrderCharts> m_orderCharts;

    mutable std::mutex m_symbolDataLock;
    std::map<std::string, std::shared_ptr<BaseData>> m_symbolData;

    std::atomic<int> m_brokerConnectionStatus{-1};
    std::atomic<bool> m_dynamicIndicatorUpdates{false};
    std::atomic<int> m_historyRequestSize{kHistoryRequestSizeSetting.Default()};

    OnlineStatus m_onlineStatus;
    TradingLog m_tradingLog;

    // Destroyed in reverse: the worker and the pools stop before the history
    // requests and the client they use go.
    std::unique_ptr<marketdata::QmdClient> m_qmdClient;
    std::unique_ptr<marketdata::HistoryRequests> m_historyRequests;
    SimpleThreadPool m_intradayPool{5};
    SimpleThreadPool m_dailyPool{1};
    std::unique_ptr<marketdata::QMDRespondWorker> m_respondWorker;
};

}  // namespace TRAPI
