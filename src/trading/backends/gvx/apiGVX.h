#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/GDate.h"
#include "marketdata/DataServiceSettings.h"
#include "platform/OleDate.h"
#include "trading/Conn.h"
#include "trading/OrderRequestLeg.h"
#include "trading/TradingApi.h"
#include "trading/backends/gvx/GvxOrderRecords.h"
#include "trading/backends/gvx/GvxSymbolTable.h"
#include "trading/backends/gvx/api/GvxApi.h"

namespace plat {
class Dispatcher;
}

namespace TRAPI::GVX {

// The futures edition's trading back-end: the broker interface over the
// futures broker's API, and at the same time the sink of that API's events.
//
// The broker object is made on first use (EnsureComApi) and the sink advised
// with the event dispatcher, the GUI thread's: every broker event runs there,
// after the call that caused it has returned. The history requests of the
// trading core arrive on its worker pool and the data service's replies on
// its response worker; both reach the broker (which takes calls from any
// thread) and the data sets from there.
//
// Each map has a lock of its own (re-entrant: an operation that holds one may
// call another that takes it again). The order refresh takes m_ordersLock,
// then m_rejectedLock, then the trading core's orders lock, and
// m_orderTagsLock briefly inside them; m_historyLock is never taken while a
// data set's lock or the data lock is held. No message box is shown while a
// lock or a reference into the maps is held: what a question needs is copied
// first and looked up again after the answer.
//
// A failing broker call throws plat::ComError. The log-in, order sending and
// changing catch it themselves; every event handler catches it at the sink,
// so a failure ends the event's handling quietly and what was done before it
// stays. Other operations let it reach their caller.
//
// The operations are grouped by who builds them; each group is a marked
// section below with the file that holds its bodies.
class apiGVX : public TradingApi, public GVXAPICOM::CGVXAPIEvents {
public:
    using Lock = std::recursive_mutex;
    using Guard = std::lock_guard<std::recursive_mutex>;

    static constexpr int kTableCount = 7;
    static constexpr int kWorkingOrdersTable = 4;
    static constexpr int kOpenOrdersTable = 5;
    static constexpr int kClosedOrdersTable = 6;
    // The broker's port; the server host comes from the profile.
    static constexpr int kBrokerPort = 9200;
    // Intraday history requests served at one time; the others wait.
    static constexpr int kHistoryPlaces = 19;
    // The seconds of the live one-minute stream's start time, which is how
    // the stream is told from history subscriptions.
    static constexpr int kStreamMarkSecond = 42;
    // The broker's web pages and the program's number with the broker.
    static constexpr char kBrokerWebHost[] = "www.gravex.com";
    static constexpr char kWhiteLabel[] = "721";
    // The time stamps the depth and histogram posts start from.
    static const plat::OleDate kPostStart;
    // Log-in outcomes posted to the login window as RWM_API_RESPOND_LOGON.
    static constexpr int kLoginOk = 0;
    static constexpr int kLoginFailed = 500;  // plus the broker's reason code
    static constexpr int kConnectRefused = 666;
    static constexpr int kConnectTimedOut = 667;
    static constexpr int kConnectFailed = 668;
    // Online states this back-end sets.
    static constexpr int kDisconnected = 0;
    static constexpr int kConnected = 2;

    // One history request of the trading core: its bar length in minutes (0
    // ticks, 1 to 60 intraday, 1440 daily, 7200 weekly, 28800 monthly), the
    // program's symbol and the first date wanted.
    struct HistoryRequest {
        int minutes = 0;
        std::string symbol;
        plat::OleDate start;
    };

    // The minute of the last bar of a symbol's live stream and the
    // cumulative volume the broker reported for it.
    struct StreamBarState {
        plat::OleDate time;
        std::int32_t volume = 0;
    };

    // One option contract of an option chain: its first option value, a
    // second value that is always -1, and whether its second option value is
    // not zero.
    struct OptionEntry {
        double value = 0.0;
        double second = -1.0;
        bool flag = false;
    };

    // Where a depth subscription starts the symbol's highest and lowest
    // imbalance.
    static constexpr std::int32_t kHighestImbalanceReset = -2147483647;
    static constexpr std::int32_t kLowestImbalanceReset = 2147483647;

    // Where the events of broker objects made from now on run: the program
    // binds the GUI thread's dispatcher at start-up, a test its pumped loop.
    // Null unbinds.
    static void BindEventDispatcher(plat::Dispatcher* dispatcher);

    apiGVX(std::shared_ptr<Conn> conn, marketdata::DataServiceSettings settings);
    ~apiGVX() override;

    // ======================================================================
    // gvx-core: object, broker binding, log-in, connection events, market
    // data and history, registration, small operations.
    // apiGVX.cpp, apiGVX_Login.cpp, apiGVX_Events.cpp, apiGVX_MarketData.cpp,
    // apiGVX_History.cpp, apiGVX_Registration.cpp
    // ======================================================================

    // The broker's root object, made and advised on first use; null (after
    // one message per run) when the broker component is missing.
    std::shared_ptr<GVXAPICOM::GvxApi> EnsureComApi();

    std::string GetSettingsPrefix() const override;
    bool Login(HWND replyWindow) override;
    void Logout() override;
    bool IsBrokerAccount() override;
    bool HasStreamingData() override;
    std::string GetErrorText(int code) override;
    bool IsCredentialError(int code) override;
    std::string GetDataSourceName() override;
    std::string GetAccountKindText() override;
    std::string GetServerText() override;
    std::string GetVersionText() override;
    bool IsProductionServer() override;
    bool IsRealAccount() override;
    void GetReportURL() override;
    void OpenAccountManagement() override;
    // Opens the broker page with the profile's user and password posted as a
    // form (percent-encoded, HTTPS only); the "j_" field names with longForm.
    void OpenBrokerWebPage(const std::string& address, bool longForm);

    // The contract symbol the symbol table gives for the id, or empty.
    std::string GetContractName(int contractId) override;
    int GetContractId(const std::string& contractName) override;
    int GetAccountCount() override;
    const std::string& GetAccountId(int index) override;
    std::string GetSelectedAccountId() override;
    int GetWatchItemCount() override;
    std::string GetWatchItemCell(const std::string& symbol, int column) override;
    std::string GetWatchItemSymbol(int index) override;
    // Tables 4 to 6 are this back-end's, and table 2 gets four columns: the
    // trading core's tables carry the first four only.
    std::string GetAcctTableName(int table) override;
    std::string GetAcctTableColTitle(int table, int column) override;
    int GetAcctTableColWidth(int table, int column) override;
    int GetAcctTableColCount(int table) override;
    bool IsAcctTableRowMarked(int table, int row) override;
    // The slots of the order-kind questions: table 6 has a super header
    // (trailing stops for kind 6), tables 5 and 6 a footer (stop kinds 5
    // and 6), every column sorts (every duration allowed).
    bool HasAcctTableSuperHeader(int table) override;
    bool HasAcctTableFooter(int table) override;
    bool IsAcctTableColumnSortable(int table, int column) override;
    // The order-kind check (-1 below 3 and above 5, else 0) and the quantity
    // limit (13 for 3 and 4, 200 for 5, 8 for 6, else 65535).
    int GetAcctTableKeyColumn(int table) override;
    int GetAcctTableMenuFlags(int table) override;
    void OnAcctTableCommand(int table, int row, int value) override;
    // The loaded symbols that contain the filter (empty: all), in key order.
    std::vector<std::string> GetLoadedSymbolsContaining(const std::string& filter);
    void GetLoadedSymbols(std::vector<std::string>& symbols, int value) override;
    int GetLotSize() override;
    bool SetLocalOrderLimit(const std::string& id, double price) override;
    bool HasOrderOptions(const std::string& symbol) override;
    void GetQuote(const std::string& symbol, double& bid, double& ask, double& mid) override;
    int GetLocalOrdersTableIndex() override;
    // Table 2, rows 0 to 2, columns below 2: steps one profit display mode
    // and stores it.
    void SetPLDisplayMode(int table, int which, int mode) override;
    int GetChartPLMode() const { return m_chartPLMode; }
    int GetOpenPLMode() const { return m_openPLMode; }
    int GetRealizedPLMode() const { return m_realizedPLMode; }
    // The broker's missing daily bars of the loaded symbols that contain the
    // filter.
    void RequestMissingDailyBars(const std::string& filter);
    void RequestBrokerDaily(const std::string& filter) override { RequestMissingDailyBars(filter); }
    int GetRequestInterval(int minutes) const override;

    // Registration of the broker component: on this system only the settings
    // flags of the two scripts are recorded. True.
    bool RegisterBrokerApi();

    // Market data (apiGVX_MarketData.cpp).
    void SubscribeDepthAndHistory(const std::string& symbol) override;
    void UnsubscribeDepth() override;
    void UnsubscribeData(const std::string& symbol) override;
    // 0: no limit the interface sets (the broker's own is kept when subscribing).
    int GetSubscriptionLimit() override;
    bool GetNetChange(double& change, double& percent, const std::string& symbol, int priceField) override;
    const std::string& GetDomSymbol() const { return m_domSymbol; }

    // History (apiGVX_History.cpp).
    bool RequestHistory(const std::shared_ptr<BaseData>& set, int baseInterval,
                        const plat::OleDate& start) override;
    void SubscribeHistory(int minutes, const std::string& symbol, const plat::OleDate& start);
    void OnMarketDataResponse(const QMDReply& reply) override;
    // The year's daily bars of a symbol's futures history file.
    bool GetYearDailyBars(std::vector<DailyBarRecord>& days, const std::string& key) override;
    // Copies of the request lists, for the status window and tests.
    std::vector<HistoryRequest> GetActiveHistory() const;
    std::vector<HistoryRequest> GetQueuedHistory() const;

    // Events of the connection, market data and contracts (apiGVX_Events.cpp
    // dispatches every event; these are handled here).
    void OnConnectFailed(std::shared_ptr<GVXAPICOM::GvxErrorInfo> error) override;
    void OnLoginComplete() override;
    void OnLoginFailed(int reason) override;
    void OnDisconnected(int reason) override;
    void OnUserStatusChanged(std::shared_ptr<GVXAPICOM::GvxUserStatus> status) override;
    void OnDomUpdate(std::shared_ptr<GVXAPICOM::GvxContract> contract) override;
    void OnNewsMessage(const std::string& headline, const std::string& text) override;
    void OnTicksReceived(std::shared_ptr<GVXAPICOM::GvxSubscription> subscription,
                         std::shared_ptr<GVXAPICOM::GvxTicks> ticks) override;
    void OnHistoryReceived(std::shared_ptr<GVXAPICOM::GvxSubscription> subscription,
                           std::shared_ptr<std::vector<GVXAPICOM::GvxBar>> bars) override;
    void OnBarsReceived(std::shared_ptr<GVXAPICOM::GvxSubscription> subscription,
                        std::shared_ptr<std::vector<GVXAPICOM::GvxBar>> bars) override;
    void OnHistogramUpdate(std::shared_ptr<GVXAPICOM::GvxSubscription> subscription,
                           std::shared_ptr<GVXAPICOM::GvxHistogram> histogram) override;
    void OnContractsReceived(std::shared_ptr<GVXAPICOM::GvxBaseContract> base) override;
    // The order, position and account events run the gvx-orders handlers
    // below inside the same guard.
    void OnOrderChanged(std::shared_ptr<GVXAPICOM::GvxOrder> order) override;
    void OnOrderRejected(std::shared_ptr<GVXAPICOM::GvxOrder> order) override;
    void OnOrderFilled(std::shared_ptr<GVXAPICOM::GvxOrder> order) override;
    void OnOrderStateChanged(std::shared_ptr<GVXAPICOM::GvxOrder> order) override;
    void OnPositionClosed(std::shared_ptr<GVXAPICOM::GvxPosition> position) override;
    void OnAccountDataChanged(std::shared_ptr<GVXAPICOM::GvxAccount> account) override;
    void OnAccountBalanceChanged(std::shared_ptr<GVXAPICOM::GvxAccount> account) override;
    void OnPriceChanged(std::shared_ptr<GVXAPICOM::GvxContract> contract,
                        std::shared_ptr<GVXAPICOM::GvxPrice> price) override;

    // Read-outs for the login path and tests.
    int GetLoginCount() const { return m_loginCount; }
    const std::string& GetLoadableSymbols() const { return m_loadableSymbols; }
    std::map<std::string, std::map<std::string, std::vector<std::string>>> GetContractTree() const;
    std::map<std::int32_t, std::string> GetContractList() const;
    std::map<std::string, std::vector<OptionEntry>> GetOptionChains() const;

    // ======================================================================
    // gvx-broker: contract values, prices and trading hours.
    // apiGVX_ContractValues.cpp
    // ======================================================================

    double GetPipSize(const std::string& symbol) override;
    double GetMoveValue(const std::string& symbol);
    double GetPipCost(const std::string& symbol) override { return GetMoveValue(symbol); }
    double PriceDiffToMoney(const std::string& symbol, double difference);
    double PriceToMoney(const std::string& symbol, double difference) override {
        return PriceDiffToMoney(symbol, difference);
    }
    double MoneyToMoves(const std::string& symbol, double money);
    double MoneyToPoints(const std::string& symbol, double money) override {
        return MoneyToMoves(symbol, money);
    }
    double GetContractMaintenanceMargin(const std::string& symbol);
    double GetTickSize(const std::string& symbol) override { return GetContractMaintenanceMargin(symbol); }
    double GetContractInitialMargin(const std::string& symbol);
    double GetPointValue(const std::string& symbol) override { return GetContractInitialMargin(symbol); }
    double GetContractDayMargin(const std::string& symbol);
    double GetReturnBase(const std::string& symbol) override { return GetContractDayMargin(symbol); }
    plat::OleDate GetExpirationDate(const std::string& symbol) override;
    double OffsetPriceInFavour(const std::string& symbol, double price, int moves, bool side);
    double OffsetLimitPrice(const std::string& symbol, double price, int steps, bool buy) override {
        return OffsetPriceInFavour(symbol, price, steps, buy);
    }
    double OffsetPriceAgainst(const std::string& symbol, double price, int moves, bool side);
    double OffsetStopPrice(const std::string& symbol, double price, int steps, bool buy) override {
        return OffsetPriceAgainst(symbol, price, steps, buy);
    }
    double GetOpenProfit(const std::string& symbol, bool withFees);
    double GetInitialMargin(const std::string& symbol, int withFees) override {
        return GetOpenProfit(symbol, withFees != 0);
    }
    // A price with a fraction ("110'21" with denominator 32).
    static double ParsePriceText(const std::string& text, int denominator);
    double ParsePrice(const std::string& text, const std::string& symbol) override;
    std::string FormatPrice(const std::string& symbol, double price, int format) override;
    void GetSessionTimes(plat::OleDate& start, plat::OleDate& end, const std::string& symbol) override;
    void GetSessionHours(const std::string& symbol, int& start, int& end) override;
    void ToExchangeTime(const std::string& symbol, plat::OleDate& date) override;
    // Whether the contract's session crosses midnight (SessionCrossesMidnight).
    bool IsSymbolSubscribed(const std::string& symbol) override;
    bool IsMarketOpen(const std::string& symbol);
    // The same at a given local time of the computer and server clock.
    bool IsMarketOpenAt(const std::string& symbol, const plat::OleDate& localNow,
                        const plat::OleDate& serverNow);

    // ======================================================================
    // gvx-orders: order records and their translation, order and position
    // events, order operations, placement, changes, positions and exit-all.
    // apiGVX_OrderTranslation.cpp, apiGVX_OrderEvents.cpp,
    // apiGVX_OrderOperations.cpp, apiGVX_OrderPlacement.cpp,
    // apiGVX_OrderChanges.cpp, apiGVX_Positions.cpp
    // ======================================================================

    // Translation: rebuild the maps from the broker's objects.
    void RefreshOrders();
    void RefreshPositions();
    void RefreshClosedPositions();
    // Finds each root among the broker's base contracts and loads the found
    // ones through AddLoadableSymbol.
    void AddLoadableSymbolsByName(const std::vector<std::string>& roots);

    // Order and position events (called by the sink's handlers above).
    void HandleOrderChanged(const std::shared_ptr<GVXAPICOM::GvxOrder>& order);
    void HandleOrderRejected(const std::shared_ptr<GVXAPICOM::GvxOrder>& order);
    void HandleOrderFilled(const std::shared_ptr<GVXAPICOM::GvxOrder>& order);
    void HandleOrderStateChanged(const std::shared_ptr<GVXAPICOM::GvxOrder>& order);
    void HandlePositionClosed(const std::shared_ptr<GVXAPICOM::GvxPosition>& position);
    void HandleAccountDataChanged(const std::shared_ptr<GVXAPICOM::GvxAccount>& account);
    void HandlePriceChanged(const std::shared_ptr<GVXAPICOM::GvxContract>& contract,
                            const std::shared_ptr<GVXAPICOM::GvxPrice>& price);
    void RefreshQuote(const std::string& symbol);

    // Order operations.
    void ClosePosition(const std::string& id) override;
    void ClosePositions(const std::vector<std::string>& ids) override;
    void ReversePosition(const std::string& id) override;
    void ReversePositions(const std::vector<std::string>& ids) override;
    void UpdateTrailingOrders(bool force) override;
    bool SetLocalOrderBracket(const std::string& id, int trailKind, int timeFrame, double amount,
                              bool breakEven, int leg) override;
    bool RemoveStopLimit(const std::string& id, int which) override;
    bool DeleteOrder(const std::string& id, int flag) override;
    bool CancelOrder(const std::string& id) override;
    bool CountOrders(int& total, int& count) override;
    void ResendOrders() override;
    int CollectOrders(std::map<std::string, std::shared_ptr<Order>>& orders, const std::string& symbol,
                      int kindsMask) override;
    // The edit copy ("TEMP-" and the broker order's id) of a broker order.
    std::string CreateTempOrder(const std::string& id, const OrderPoint& point, int& mode);
    bool SetLocalOrderPoint(const std::string& id, const OrderPoint& point, int& mode);
    std::vector<OptionEntry> GetOptionEntries(const std::string& symbol);

    // Placement, changes, positions.
    void ExecuteOrder(Order_Local& order) override;
    bool ChangeOrder(const DrawnOrder& order, int value) override;
    std::string GetPositionCellText(int row, int column) override;
    // The trailing end of the symbol's stop orders (the trading core's
    // local-order update of the same slot).
    void StopTrailingOrders(const std::string& symbol) override;
    void ExitAll(const std::string& symbol, int mode) override;

    // What the order code asks of the program around it: playing one of its
    // sound events (4 "Order Filled") and the quantity of the active
    // document's trade box (none without a document). The program binds them
    // at start-up, a test its recorders; unbound, no sound plays and a new
    // exit pair takes the edited order's own quantity.
    struct ProgramHooks {
        std::function<void(int)> playSoundEvent;
        std::function<std::optional<int>()> tradeQuantity;
    };
    static void BindProgramHooks(ProgramHooks hooks);
    static constexpr int kOrderFilledSound = 4;

    // The broker's order number an id names: a whole decimal number only, so
    // that an empty or partly numeric id never becomes order 0.
    static std::optional<std::int32_t> BrokerOrderNumber(const std::string& id);
    // A price rounded down to the contract's minimum move (a negative move is
    // a denominator: -32 for 1/32); unchanged without a usable move.
    static double RoundDownToMove(double price, int decimals, double minimumMove);

    // Read-outs for the account tables' neighbours and tests.
    std::map<std::string, GVX_Order> GetRejectedOrders() const;
    std::optional<OrderRequestLeg> GetOrderTag(const std::string& tag) const;
    // The pending exit: its state (0 none) and symbol.
    std::pair<int, std::string> GetPendingExit() const;

    // ======================================================================
    // gvx-tables: symbol tables, lookup and lists, account tables, order
    // tables, order checks.
    // GvxSymbolTable.cpp, apiGVX_SymbolLookup.cpp, apiGVX_SymbolLists.cpp,
    // apiGVX_AccountTables.cpp, apiGVX_OrderTables.cpp, apiGVX_OrderChecks.cpp
    // ======================================================================

    // The broker account the adapter mirrors; null when there is none.
    std::shared_ptr<GVXAPICOM::GvxAccount> FindSelectedAccount();

    // Symbol lookup.
    int CheckSymbol(const std::string& symbol) override;
    int GetPriceDecimals(const std::string& symbol) override;
    std::string ToDataSymbol(const std::string& symbol);
    std::string ToBrokerSymbol(const std::string& symbol) override { return ToDataSymbol(symbol); }
    std::string GetContractInfoText(const std::string& symbol) override;
    std::string GetFirstExchange();
    std::string GetUserInfoText() override { return GetFirstExchange(); }
    std::string GetNextExchange();
    std::string GetAccountInfoText() override { return GetNextExchange(); }
    std::string GetFirstBaseSymbol(const std::string& exchange);
    std::string FirstGroupSymbol(const std::string& group) override { return GetFirstBaseSymbol(group); }
    std::string GetNextBaseSymbol(const std::string& exchange);
    std::string NextGroupSymbol(const std::string& group) override { return GetNextBaseSymbol(group); }
    std::map<int, std::string> GetContractMonthTexts(const std::string& exchange,
                                                     const std::string& baseSymbol) override;
    std::string GetContractSymbolByKey(int key) override;
    std::string GetFirstContractName(const std::string& exchange, const std::string& baseSymbol);
    std::string GetGroupSymbolValue(const std::string& group, const std::string& symbol) override {
        return GetFirstContractName(group, symbol);
    }
    std::string GetBaseContractName(const std::string& baseSymbol);
    std::string GetSymbolNameAndExchange(const std::string& symbol) override {
        return GetBaseContractName(symbol);
    }
    std::map<std::string, std::string> GetAvailableSymbols() override;
    void AddLoadableSymbol(const std::vector<std::string>& symbols) override;
    std::vector<std::string> GetExpirations(const std::string& root) override;
    std::vector<std::string> GetStrikes(const std::string& root) override;
    plat::OleDate GetSundayOpenTime(const std::string& symbol);
    double GetDayMargin(const std::string& symbol);
    std::string GetContractUnitsText(const std::string& symbol);
    std::string GetTickUnitsText(const std::string& symbol);
    int IsKnownBaseSymbol(const std::string& baseSymbol);

    // Symbol lists and account choice.
    void LoadSymbolList();
    void RemoveLoadableSymbol(const std::vector<std::string>& symbols) override;
    void SelectAccount(const std::string& accountId) override;
    std::string GetVenueText(const std::string& symbol) override;

    // The symbol table's translations for the futures history files.
    int FindRoot(std::string_view symbol, bool keepWhole) const override;
    std::string ExpandContractYear(std::string_view brokerSymbol) const override;
    std::string ServiceToBroker(std::string_view symbol, bool rootOnly) const override;
    int RootCodeOf(std::string_view serviceSymbol) const override;
    std::string BrokerToService(std::string_view brokerSymbol, bool rootOnly) const override;

    // Account tables and order tables.
    std::string GetAcctTableText(int table, int row, int column, const std::string& key) override;
    int GetAcctTableRowCount(int table) override;
    std::string GetAcctTableSuperHeader(int table, int column) override;
    std::string GetAcctTableFooter(int table, int column) override;

    // Order checks and account values.
    // Whether the broker order may be sent; a refusal has shown its message
    // and removed the local order of the id (none for an empty id).
    bool CheckBrokerOrder(const std::shared_ptr<GVXAPICOM::GvxOrderDraft>& draft,
                          const std::string& localOrderId);
    void AccumulatePositionTotals(const std::string& symbol, PositionTotals& totals) override;
    double GetUsableMargin(const std::string& accountId) override;
    std::string GetSymbolOfOrderId(const std::string& id);
    std::string GetOrderSymbol(const std::string& id) override { return GetSymbolOfOrderId(id); }
    std::vector<std::string> GetTableSymbols();
    std::vector<std::string> GetAcctTableFilters() override { return GetTableSymbols(); }

    // Base-contract indexes of the broker's collection whose base symbol the
    // symbol tables know, with that symbol; GetAvailableSymbols gives the
    // same with the index as decimal text.
    std::map<int, std::string> GetAvailableBaseSymbols();
    // Appends each base contract's symbol to the loadable list (not while the
    // list is replayed), asks the broker for its contracts and stores the
    // list; AddLoadableSymbol takes the indexes as decimal texts.
    void AddLoadableSymbolIndexes(const std::vector<int>& indexes);
    // The option values of a symbol: strikes (flag set) or expirations.
    std::vector<double> GetOptionValues(const std::string& symbol, bool strikes);
    // The totals and the quantities of the working buy and sell orders.
    void AccumulatePositionTotals(const std::string& symbol, PositionTotals& totals, double& workingBuy,
                                  double& workingSell);
    // "Order missing part:" with the part of each bit of the broker's mask.
    static std::string MissingPartsText(int mask);

protected:
    // --- gvx-tables helpers (apiGVX_SymbolLookup.cpp, apiGVX_AccountTables.cpp,
    // apiGVX_OrderTables.cpp, apiGVX_OrderChecks.cpp).

    // Places the tree walk on the exchange ("ALL": the first holding the base
    // symbol; with pastExchange one past it) and the base symbol; a copy of
    // its contract symbols, nothing when either is missing.
    std::optional<std::vector<std::string>> FindTreeContracts(const std::string& exchange,
                                                              const std::string& baseSymbol,
                                                              bool pastExchange);
    // A UTC time of day in the display zone, as the locale writes a time.
    std::string TimeOfDayText(const plat::OleDate& utcTime);
    std::vector<GVX_Position> CopyPositions() const;
    // The last price of the symbol's contract; nothing without a contract
    // or a price.
    std::optional<double> LastPriceOf(const std::string& symbol);
    // GainPerContract with the symbol's contract; nothing without one.
    std::optional<double> PositionGain(const std::string& symbol, double last, double average, bool buy);
    std::string OverviewCellText(int row, int column);
    std::string KeyInformationCellText(int row, int column, const std::string& symbol);
    std::string QuickKeyCellText(int row, int column, const std::string& symbol);
    int OrderTableRowCount(int table);
    std::string OrderTableCellText(int table, int row, int column);
    std::string LocalOrderCellText(int row, int column);
    std::string WorkingOrderCellText(int row, int column);
    std::string OpenPositionCellText(int row, int column);
    std::string ClosedOrderCellText(int row, int column);
    std::optional<Order_Local> LocalOrderAt(int row);
    // The broker's text of a price of the symbol's contract; empty without one.
    std::string PriceText(const std::string& symbol, double price);
    std::string ContractDescription(const std::string& symbol);
    std::string LastPriceText(const std::string& symbol);
    bool PassesTableFilter(const Order& record);
    std::string FilteredSymbolText(const std::string& symbol);
    std::string ClosedMarketText(const std::string& symbol, const std::string& name,
                                 const plat::OleDate& now);

public:
protected:
    // ======================================================================
    // gvx-core helpers.
    // ======================================================================

    // Posts to the main window, when there is one.
    void PostToMainWindow(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Posts to the login window of the latest log-in, when there is one.
    void PostToLoginWindow(int code);
    // Sets the online status and tells the main window.
    void SetConnectionStatus(int status);
    // A message box on the event thread, later when called off it.
    void QueueMessageBox(const std::string& text, const std::string& caption);
    // Runs an event handler, ending its handling quietly on a broker error.
    template <class Handler>
    void Guarded(const char* eventName, Handler&& handler);
    // The contract of a program symbol; null when the broker has none.
    std::shared_ptr<GVXAPICOM::GvxContract> FindContract(const std::string& symbol);
    // Frees the place of a finished history request of the symbol and time
    // frame and starts the oldest queued one.
    void FinishHistoryRequest(const std::string& symbol, int minutes);
    // A column this back-end adds to a table; null for the trading core's.
    const AcctTableColumn* ExtraColumn(int table, int column);
    // Handlers of the events this section takes (the sink dispatches to them).
    void HandleConnectFailed(const std::shared_ptr<GVXAPICOM::GvxErrorInfo>& error);
    void HandleLoginComplete();
    void HandleLoginFailed(int reason);
    void HandleDisconnected();
    void HandleUserStatusChanged(const std::shared_ptr<GVXAPICOM::GvxUserStatus>& status);
    void HandleDomUpdate(const std::shared_ptr<GVXAPICOM::GvxContract>& contract);
    void HandleHistogramUpdate(const std::shared_ptr<GVXAPICOM::GvxSubscription>& subscription,
                               const std::shared_ptr<GVXAPICOM::GvxHistogram>& histogram);
    void HandleContractsReceived(const std::shared_ptr<GVXAPICOM::GvxBaseContract>& base);
    void HandleNewsMessage(const std::string& text);
    void HandleTicksReceived(const std::shared_ptr<GVXAPICOM::GvxSubscription>& subscription,
                             const std::shared_ptr<GVXAPICOM::GvxTicks>& ticks);
    void HandleBarsReceived(const std::shared_ptr<GVXAPICOM::GvxSubscription>& subscription,
                            const std::shared_ptr<std::vector<GVXAPICOM::GvxBar>>& bars);
    // History: the stream mark, one request's start (a failure frees its
    // place), the futures history files, the open requests.
    static bool IsLiveStream(const GVXAPICOM::GvxSubscription& subscription);
    void StartHistoryRequest(const HistoryRequest& request);
    bool LoadHistoryFile(const std::string& symbol, int periodKind, const GDate& endDate);
    bool HasActiveHistory(const std::string& symbol, int minutes) const;

    // ======================================================================
    // Members. Each lock guards the member(s) named with it.
    // ======================================================================

    // --- gvx-core
    const std::shared_ptr<Conn_GVX> m_conn;
    mutable Lock m_apiLock;  // guards m_apiClass, m_api and the two flags
    std::shared_ptr<GVXAPICOM::GvxApiClass> m_apiClass;
    std::shared_ptr<GVXAPICOM::GvxApi> m_api;
    bool m_apiMissingReported = false;
    plat::Dispatcher* m_eventDispatcher = nullptr;
    HWND m_hLoginWnd{};
    std::atomic<int> m_loginCount{0};
    std::string m_accountIdText;  // what GetAccountId hands out
    std::map<int, std::string> m_tableTitles;
    std::map<int, std::vector<AcctTableColumn>> m_tableColumns;  // after the trading core's columns

    mutable Lock m_contractsLock;  // guards the contract tree, list, key and option chains
    std::map<std::string, std::map<std::string, std::vector<std::string>>> m_contractTree;
    std::map<std::int32_t, std::string> m_contractList;
    std::int32_t m_nextContractKey = 5;
    // The walk over the contract tree, held as keys so that emptying the
    // tree cannot leave them dangling.
    std::string m_treeExchangeIt;
    std::string m_treeBaseIt;
    std::map<std::string, std::vector<OptionEntry>> m_optionChains;

    // The depth itself goes into the symbol's data set.
    std::string m_domSymbol;
    plat::OleDate m_lastDomPost;
    plat::OleDate m_lastHistogramPost;
    mutable Lock m_depthLock;  // guards the three above

    mutable Lock m_historyLock;
    std::vector<HistoryRequest> m_activeHistory;
    std::vector<HistoryRequest> m_queuedHistory;
    std::map<std::string, StreamBarState> m_streamBars;
    std::mutex m_historyFilesLock;  // the futures history files are read and merged one at a time

    std::int32_t m_chartPLMode = 0;     // 0 money, 1 percent of margin, 2 points
    std::int32_t m_openPLMode = 0;      // 0 money, 1 percent of margin
    std::int32_t m_realizedPLMode = 0;  // 0 money, 1 percent of balance, 2 percent of margin

    // --- gvx-orders
    mutable Lock m_rejectedLock;
    std::map<std::string, GVX_Order> m_rejectedOrders;  // by order id
    mutable Lock m_ordersLock;
    std::map<std::string, GVX_Order> m_orders;  // working orders by order number
    mutable Lock m_positionsLock;
    std::map<std::string, GVX_Position> m_positions;
    mutable Lock m_closedLock;
    std::vector<std::pair<std::string, GVX_CPosition>> m_closedPositions;
    mutable Lock m_orderTagsLock;
    std::map<std::string, OrderRequestLeg> m_orderTags;  // the legs of the program's orders by tag
    std::int32_t m_exitState = 0;  // 0 none, 1 everything of the symbol, 2 positions only, 3 orders only
    std::string m_exitSymbol;
    std::map<std::string, std::int32_t> m_lastNetQty;
    std::vector<std::string> m_pendingQuotes;
    std::int32_t m_closedIdCounter = 0;

    // gvx-orders helpers.

    // The stop and limit orders that protect an order or position.
    struct LinkedOrders {
        std::string stopId;
        std::string limitId;
    };
    using ExitDraftMaker = std::function<std::shared_ptr<GVXAPICOM::GvxOrderDraft>(double, int, int)>;

    // The broker order of an id; null when the id is not a whole number or
    // the broker has no such order.
    std::shared_ptr<GVXAPICOM::GvxOrder> FindBrokerOrder(const std::string& id);
    // The program's tag of a broker order: its tag text up to the first ";".
    static std::string TagOf(const GVXAPICOM::GvxOrder& order);
    // The broker account whose name is the selected id; null when none is.
    std::shared_ptr<GVXAPICOM::GvxAccount> FindDraftAccount(GVXAPICOM::GvxApi& api);
    static std::optional<int> BrokerTypeOfKind(int kind);
    static OrderRequestLeg LegsOf(const Order& order);
    static OrderRequestLeg SecondLegTwice(const Order& order);
    static OrderRequestLeg DrawnLegsOf(const DrawnOrder& drawn);
    // Writes a fresh tag into the draft and keeps the legs under it.
    void TagDraft(GVXAPICOM::GvxOrderDraft& draft, const OrderRequestLeg& legs);
    void RewriteTagLegs(const GVXAPICOM::GvxOrder& order, const DrawnOrder& drawn);
    LinkedOrders LinkedOrdersOf(const std::string& id);
    // The drafts of a local order sent; nullopt when a check refused one
    // (it has removed the local order), else empty or the message of why
    // nothing went out.
    std::optional<std::string> SendToBroker(GVXAPICOM::GvxApi& api, const Order_Local& order);
    void ChangeBrokerOrders(const DrawnOrder& drawn, std::uint32_t flags, bool& result);
    // True when the broker took the pair.
    bool PlaceExitPair(GVXAPICOM::GvxApi& api, const DrawnOrder& drawn, double stopPrice, double limitPrice,
                       std::uint32_t flags, const ExitDraftMaker& newExitDraft);
    int CountWorkingOrders(const std::string& symbol);
    void NotifyAccountWindowIfListingOrders();
    // A Yes/No question; the caller holds no lock.
    int AskUser(const std::string& text, const std::string& caption);
    void ReportBrokerError(const std::string& what, const plat::ComError& error);
    void PlaySoundEvent(int event);
    std::optional<int> CurrentTradeQuantity();
    // The smallest drawn time frame of a data set, the one its Auto Pilot
    // entries are written to; 0 without a drawn series.
    static int SmallestDrawnInterval(const BaseData& set);

    // --- gvx-tables
    mutable Lock m_watchLock;
    std::map<std::string, std::int32_t> m_watchList;
    std::string m_selectedAccount;
    GvxSymbolTable m_symbols;
    std::string m_loadableSymbols;
    bool m_symbolsLoaded = true;
};

// The caption of the message box of a failed order operation.
inline constexpr const char* kOrderErrorCaption = "Order Error!";

// The back-end of a futures broker profile (0x30004).
std::shared_ptr<TradingApi> CreateApiGVX(const std::shared_ptr<Conn>& conn,
                                         marketdata::DataServiceSettings settings, std::string& error);

}  // namespace TRAPI::GVX
