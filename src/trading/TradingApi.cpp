/*
 * Gives the base trading interface its construction and shutdown, the constant defaults a back-end
 * may replace, and the plumbing that hands data-service replies and notices to the program's
 * windows. The constructor wires up the data-service client, the history requests with their two
 * job pools, and the response worker, which starts at once; StopBackgroundWork stops whatever
 * posts requests before it stops the client they post to. Window handles and the order charts sit
 * behind their own mutexes, and the status and settings fields are atomics, so any thread may read
 * them while the GUI thread sets them.
 */
#include "trading/TradingApi.h"

#include <stdexcept>
#include <utility>

#include "foundation/RegisteredMessages.h"
#include "marketdata/BackEndCallbacks.h"
#include "marketdata/BaseData.h"
#include "marketdata/HistoryRequests.h"
#include "marketdata/QMDRespondWorker.h"
#include "marketdata/QmdClient.h"
#include "marketdata/QmdRecords.h"
#include "platform/MessageBus.h"
#include "trading/ProgramUpdateOffer.h"
#include "trading/TradingSettings.h"

namespace TRAPI {

namespace {

// The member initialisers read m_conn straight after this, so a null profile must be refused
// before m_traits is built.
std::shared_ptr<Conn> CheckedConn(std::shared_ptr<Conn> conn) {
    if (!conn) {
        throw std::invalid_argument("TradingApi needs a connection profile");
    }
    return conn;
}

}  // namespace

std::string MakeOrderTag() {
    return marketdata::NextIdText();
}

// Members start in declaration order, so m_traits can already read m_conn; the client gets *this
// while the object is still being built, and at that point a virtual call would reach TradingApi's
// own bodies, not the back-end's.
TradingApi::TradingApi(std::shared_ptr<Conn> conn, int tableCount, marketdata::DataServiceSettings settings)
    : m_conn(CheckedConn(std::move(conn))),
      m_traits(foundation::MarketTraitsOf(m_conn->GetMarket(), m_conn->GetBroker())),
      m_acctTables(tableCount),
      m_qmdClient(std::make_unique<marketdata::QmdClient>(*this, std::move(settings))) {
    // Any non-zero stored setting turns dynamic indicator updates on; SetDynamicIndicatorUpdates
    // can change it later.
    m_dynamicIndicatorUpdates = kDynamicIndicatorUpdatesSetting.Read() != 0;

    // Until the data service gives its clock, the machine's stands in.
    m_qmdClient->SetServerTime(plat::OleDate::NowUtc());

    // The first scheduler hands jobs to the one-worker daily pool, where they run strictly in
    // turn; the second hands them to the five-worker intraday pool, where they run in parallel.
    m_historyRequests = std::make_unique<marketdata::HistoryRequests>(
        *m_qmdClient, *this, [this](std::function<void()> job) { m_dailyPool.Schedule(std::move(job)); },
        [this](std::function<void()> job) { m_intradayPool.Schedule(std::move(job)); });
    m_respondWorker = std::make_unique<marketdata::QMDRespondWorker>(*m_qmdClient, *this);
    // Started last, once everything the constructor builds is in place.
    m_respondWorker->Start();
}

TradingApi::~TradingApi() {
    // Runs only for the base part; when the back-end's destructor has already called it, as the
    // class requires, this is a second call.
    StopBackgroundWork();
}

void TradingApi::StopBackgroundWork() {
    // An update question holds the data-service reader until it is settled.
    if (const std::shared_ptr<ProgramUpdateOffer> offer = BoundProgramUpdateOffer()) {
        offer->Cancel();
    }
    // What posts requests first (the history jobs, the worker's quote request
    // after a completed history), so none is refused half-way by the client's
    // shutdown. Replies still queued for the stopped worker go with the client.
    m_respondWorker->Stop();
    // Each pool's Stop joins its workers and drops queued jobs, so once both return no history job
    // can post, and only then does Shutdown end the client.
    m_dailyPool.Stop();
    m_intradayPool.Stop();
    m_qmdClient->Shutdown();
}

// --- Session and identity; symbols, quotes and sessions.

void TradingApi::SubscribeQuotes(const std::string& /*symbol*/) {}

// Both outputs keep whatever the caller put in them.
void TradingApi::GetSessionTimes(plat::OleDate& /*start*/, plat::OleDate& /*end*/,
                                 const std::string& /*symbol*/) {}

SymbolSpec TradingApi::GetSymbolInfo(const std::string& symbol) {
    SymbolSpec symbolSpec;
    // With create set, a missing set is made, so the default SymbolSpec comes back only when no
    // set could be found or made.
    if (const std::shared_ptr<BaseData> set = FindSymbolData(symbol, true)) {
        set->GetSymbolSpec(symbolSpec);
    }
    return symbolSpec;
}

void TradingApi::UnsubscribeDepth() {}

std::string TradingApi::GetContractName(int /*contractId*/) {
    return std::string();
}

int TradingApi::GetContractId(const std::string& /*contractName*/) {
    return -1;
}

std::string TradingApi::ToBrokerSymbol(const std::string& symbol) {
    return symbol;
}

int TradingApi::GetSubscriptionLimit() {
    // A back-end without its own limit is held to 20 streaming subscriptions.
    return 20;
}

void TradingApi::GetLoadedSymbols(std::vector<std::string>& symbols, int /*value*/) {
    // The list is emptied even though the base adds nothing, so a caller never keeps symbols from
    // an earlier call.
    symbols.clear();
}

// --- Positions and orders: the constant defaults.

int TradingApi::GetLotSize() {
    return 1;
}

void TradingApi::ExecuteOrder(Order_Local& order) {
    // The count is what makes later submission passes skip the order, so even the base body keeps
    // an order from being executed twice.
    order.CountExecution();
}

std::string TradingApi::GetOrderSymbol(const std::string& /*id*/) {
    return std::string();
}

bool TradingApi::IsOrderKindAllowed(OrderKind /*kind*/) {
    return true;
}

double TradingApi::GetUsableMargin(const std::string& /*accountId*/) {
    return 0.0;
}

double TradingApi::GetPipCost(const std::string& /*symbol*/) {
    return 0.0;
}

bool TradingApi::HasOrderOptions(const std::string& /*symbol*/) {
    return false;
}

void TradingApi::SerializeAccount(plat::ArchiveWriter& /*archive*/, std::uint8_t /*version*/) {}

// --- Texts, time zone and display.

std::string TradingApi::GetErrorText(int code) {
    // E.g. code 42 gives "Unknown error code (42)".
    return "Unknown error code (" + std::to_string(code) + ")";
}

bool TradingApi::IsCredentialError(int /*code*/) {
    return false;
}

std::string TradingApi::GetContractInfoText(const std::string& /*symbol*/) {
    return std::string();
}

plat::OleDate TradingApi::GetExpirationDate(const std::string& /*symbol*/) {
    return plat::OleDate(0.0);
}

bool TradingApi::IsProductionServer() {
    return false;
}

void TradingApi::GetReportURL() {}

void TradingApi::OpenAccountManagement() {}

std::string TradingApi::GetUserInfoText() {
    return std::string();
}

std::string TradingApi::GetAccountInfoText() {
    return std::string();
}

std::string TradingApi::FirstGroupSymbol(const std::string& /*group*/) {
    return std::string();
}

std::string TradingApi::NextGroupSymbol(const std::string& /*group*/) {
    return std::string();
}

std::vector<std::string> TradingApi::GetSymbolGroups() {
    return {};
}

std::map<int, std::string> TradingApi::GetContractMonthTexts(const std::string& /*exchange*/,
                                                             const std::string& /*baseSymbol*/) {
    return {};
}

std::string TradingApi::GetContractSymbolByKey(int /*key*/) {
    return std::string();
}

std::string TradingApi::GetSessionInfoText(const std::string& /*symbol*/) {
    return std::string();
}

std::string TradingApi::GetGroupSymbolValue(const std::string& /*group*/, const std::string& /*symbol*/) {
    return std::string();
}

std::string TradingApi::GetSymbolNameAndExchange(const std::string& /*symbol*/) {
    return std::string();
}

std::map<std::string, std::string> TradingApi::GetAvailableSymbols() {
    return {};
}

double TradingApi::GetInitialMargin(const std::string& /*symbol*/, int /*value*/) {
    return 0.0;
}

double TradingApi::GetTickSize(const std::string& /*symbol*/) {
    return 0.0;
}

double TradingApi::GetReturnBase(const std::string& /*symbol*/) {
    return 0.0;
}

double TradingApi::GetPointValue(const std::string& /*symbol*/) {
    return 0.0;
}

double TradingApi::GetPipSize(const std::string& /*symbol*/) {
    // 0 makes NormalisedPipStep answer 0, so with the base the ladder lists only its centre.
    return 0.0;
}

void TradingApi::AddLoadableSymbol(const std::vector<std::string>& /*symbols*/) {}

void TradingApi::RemoveLoadableSymbol(const std::vector<std::string>& /*symbols*/) {}

int TradingApi::GetSymbolLimit() {
    return -1;
}

double TradingApi::OffsetStopPrice(const std::string& /*symbol*/, double /*price*/, int /*steps*/,
                                   bool /*buy*/) {
    // 0.0 leaves a quick order without a stop leg, because CreateQuickOrder sets only positive
    // prices.
    return 0.0;
}

double TradingApi::OffsetLimitPrice(const std::string& /*symbol*/, double /*price*/, int /*steps*/,
                                    bool /*buy*/) {
    // Likewise, 0.0 sets no limit leg.
    return 0.0;
}

double TradingApi::MoneyToPoints(const std::string& /*symbol*/, double money) {
    // The identity: 12.5 in money comes back as 12.5 points.
    return money;
}

double TradingApi::PriceToMoney(const std::string& /*symbol*/, double priceDifference) {
    return priceDifference;
}

bool TradingApi::IsSymbolSubscribed(const std::string& /*symbol*/) {
    // False here reaches callers through SessionCrossesMidnight: by default no session crosses
    // midnight.
    return false;
}

void TradingApi::SetPLDisplayMode(int /*table*/, int /*which*/, int /*mode*/) {}

std::vector<std::string> TradingApi::GetExpirations(const std::string& /*root*/) {
    return {};
}

std::vector<std::string> TradingApi::GetStrikes(const std::string& /*root*/) {
    return {};
}

void TradingApi::RequestBrokerDaily(const std::string& /*symbol*/) {}

bool TradingApi::IsStopLimitMarketOnly() {
    return true;
}

bool TradingApi::RequestHistory(const std::shared_ptr<BaseData>& /*set*/, int /*baseInterval*/,
                                const plat::OleDate& /*start*/) {
    return false;
}

void TradingApi::OnMarketDataResponse(const QMDReply& /*reply*/) {}

// --- The interface's own members.

plat::OleDate TradingApi::GetServerTime() const {
    return m_qmdClient->GetServerTime();
}

void TradingApi::PostPulseReply(const QMDReply& reply) {
    const HWND window = GetMainWindow();
    // Without a main window, before the shell sets one, the pulse is dropped.
    if (!window) {
        return;
    }
    plat::MessageBus::Instance().Post(window,
                                      plat::Message{RWM_QMD_RESPOND_PULSE, 0, 0, plat::Payload::Of(reply)});
}

void TradingApi::StopDataServiceThreads() {
    m_qmdClient->StopQMDThreads();
}

void TradingApi::ShutDownDataService() {
    m_qmdClient->Shutdown();
}

bool TradingApi::PostQMDRequest(const QMDRequest& request) {
    return m_qmdClient->PostQMDRequest(request);
}

bool TradingApi::SendQMDLogon(bool alternateHost, HWND replyWindow) {
    // The flag becomes the client's mode number: 1 for the alternate host and 0 otherwise.
    return marketdata::SendQMDLogon(*m_qmdClient, alternateHost ? 1 : 0, replyWindow,
                                    m_conn->GetUserNameRef(), m_conn->GetPasswordRef());
}

void TradingApi::SetMainWindow(HWND window) {
    // Each handle access takes m_windowsLock, because the shell sets the handles while
    // data-service and worker threads read them.
    std::lock_guard lock(m_windowsLock);
    m_mainWindow = window;
}

HWND TradingApi::GetMainWindow() const {
    std::lock_guard lock(m_windowsLock);
    return m_mainWindow;
}

void TradingApi::SetAccountWindow(HWND window) {
    std::lock_guard lock(m_windowsLock);
    m_accountWindow = window;
}

HWND TradingApi::GetAccountWindow() const {
    std::lock_guard lock(m_windowsLock);
    return m_accountWindow;
}

void TradingApi::SetSymbolListWindow(HWND window) {
    std::lock_guard lock(m_windowsLock);
    m_symbolListWindow = window;
}

HWND TradingApi::GetSymbolListWindow() const {
    std::lock_guard lock(m_windowsLock);
    return m_symbolListWindow;
}

std::shared_ptr<OrderCharts> TradingApi::SetOrderCharts(std::shared_ptr<OrderCharts> charts) {
    std::lock_guard lock(m_orderChartsLock);
    // Swapping under the lock hands the previous charts back, so the caller releases them outside
    // the lock.
    std::swap(m_orderCharts, charts);
    return charts;
}

std::shared_ptr<OrderCharts> TradingApi::GetOrderCharts() const {
    std::lock_guard lock(m_orderChartsLock);
    // A copy of the pointer, so the caller keeps the charts alive even if SetOrderCharts replaces
    // them meanwhile.
    return m_orderCharts;
}

int TradingApi::GetBrokerConnectionStatus() const {
    // An atomic read, without a lock.
    return m_brokerConnectionStatus;
}

void TradingApi::SetBrokerConnectionStatus(int status) {
    m_brokerConnectionStatus = status;
}

void TradingApi::SetDynamicIndicatorUpdates(bool dynamic) {
    m_dynamicIndicatorUpdates = dynamic;
}

int TradingApi::GetHistoryRequestSize() const {
    return m_historyRequestSize;
}

void TradingApi::SetHistoryRequestSize(int bars) {
    m_historyRequestSize = bars;
}

void TradingApi::NotifyAccountWindow() {
    if (const HWND window = GetAccountWindow()) {
        // No payload: the message only tells the account window that its tables changed.
        plat::MessageBus::Instance().Post(window, plat::Message{RWM_QMDAPI_ACCOUNTING_TABLE_MSG, 0, 0, {}});
    }
}

void TradingApi::NotifyOrdersChanged(const std::string& text) {
    if (const HWND window = GetMainWindow()) {
        plat::MessageBus::Instance().Post(
            window,
            plat::Message{RWM_API_ORDERS_CHANGED, 0, 1, plat::Payload::Of(foundation::MessageText{text})});
    }
}

// --- marketdata interfaces: the parts that are this file's members.

int TradingApi::GetMarket() const {
    return m_conn->GetMarket();
}

void TradingApi::OnSymbolLookupResponse(const QMDReply& reply) {
    // The main window hands it on to the open lookup dialog, on the GUI thread.
    const HWND window = GetMainWindow();
    // Without a main window the reply is dropped; the base keeps nothing to hand on later.
    if (window) {
        plat::MessageBus::Instance().Post(
            window, plat::Message{RWM_QMD_RESPOND_SYMBOLLOOKUP, 0, 0, plat::Payload::Of(reply)});
    }
}

void TradingApi::ForwardPulseReply(const QMDReply& reply) {
    // The marketdata side's pulse replies take the same path as PostPulseReply.
    PostPulseReply(reply);
}

bool TradingApi::DynamicIndicatorUpdates() {
    return m_dynamicIndicatorUpdates;
}

}  // namespace TRAPI
