/*
 * Implements a futures broker back end over the broker's COM API for the trading layer.
 * CreateApiGVX checks the connection profile and builds apiGVX. The constructor fills the watch
 * and account table column layouts from fixed tables and stored settings. EnsureComApi creates the
 * COM object on first use and reattaches the event sink under m_apiLock, and account and contract
 * queries go through it. Many table and capability queries return fixed answers. Dialogs are
 * deferred to the event dispatcher, and window notices go out on the message bus.
 */
#include "trading/backends/gvx/apiGVX.h"

#include <array>
#include <atomic>
#include <utility>

#include "foundation/RegisteredMessages.h"
#include "marketdata/BaseData.h"
#include "platform/Dispatcher.h"
#include "platform/MessageBus.h"
#include "platform/Services.h"
#include "platform/UrlOpener.h"
#include "trading/OrderCharts.h"
#include "trading/TradingSettings.h"
#include "trading/backends/BackEndFactory.h"

namespace TRAPI::GVX {

namespace {

// Process-wide dispatcher set by BindEventDispatcher; each apiGVX reads it once in its
// constructor, so binding it later does not reach instances that already exist.
std::atomic<plat::Dispatcher*> g_eventDispatcher{nullptr};

// The roots whose contracts are loaded until the user changes the list:
// every root of the broker's table but a few thinly traded ones.
constexpr char kDefaultLoadableSymbols[] =
    ",ZB,GCL,ES,6J,GRB,ZW,W,MWE,ZN,ZC,GSI,ZI,OJ-M,SB-M,DX-M,GNG,CC-M,6C,ZSP,SP,GE,ED,CT-M,TT,GPA,GPL,6B,GAL,"
    "6E,ZF,FV,TY,ZG,ZT,TU,US,6A,AD,BP,CD,KC-M,GHG,C,QM,ZDJ,DJ,NQ,ZE,EC,RY,RF,GF,FC,GPB,GGC,GHO,QG,JY,HE,LH,"
    "LE,LC,6M,MP,YC,YM,ZYG,YK,YW,ZND,ND,NE,NKD,NK,ZO,O,GLB,EM,LBS,ZR,RR,ZRL,ZMD,MD,ZL,BO,ZS,S,ZM,SM,6S,SF,"
    "RSM-M,RLM-M,RS-M,XC,YI,XB,XW,KE,M6E,FDAX,FESX,DA,";

// Watch list defaults: a title, default width and default position for each column; stored
// settings may replace the widths and positions.
constexpr int kWatchColumns = 8;
constexpr std::array<const char*, kWatchColumns> kWatchTitles = {"Symbol", "Position", "Profit", "Time",
                                                                 "Open",   "High",     "Low",    "Close"};
constexpr std::array<std::int32_t, kWatchColumns> kWatchWidths = {125, 65, 65, 140, 65, 65, 65, 65};

// One column of an account table; MakeColumns supplies its index from its place in the array.
struct ColumnLayout {
    const char* title;
    std::int32_t width;
};

constexpr ColumnLayout kWorkingOrderColumns[] = {
    {"Ticket", 65}, {"Symbol", 70}, {"Name", 80}, {"Date/Time", 140}, {"Buy/Sell", 65},
    {"Qty", 65},    {"Type", 65},   {"Rate", 65}, {"Current", 65},    {"Status", 85}};
constexpr ColumnLayout kOpenOrderColumns[] = {
    {"Ticket", 0}, {"Symbol", 60},  {"Name", 90}, {"Date/Time", 140},  {"Buy/Sell", 65}, {"Qty", 65},
    {"Paid", 65},  {"Current", 65}, {"Fees", 65}, {"Used Margin", 65}, {"Gain $", 65},   {"Total Gain", 65}};
constexpr ColumnLayout kClosedOrderColumns[] = {
    {"Symbol", 70}, {"Name", 80}, {"Qty", 60},        {"Date/Time", 140}, {"Ticket", 60},
    {"Rate", 60},   {"Type", 60}, {"Date/Time", 140}, {"Ticket", 60},     {"Rate", 60},
    {"Amount", 80}, {"Fees", 80}, {"Total", 80}};
constexpr ColumnLayout kQuickKeyColumns[] = {{"Field1", 50}, {"Field2", 50}, {"Field3", 50}, {"Field4", 50}};

// Builds columns in array order, and the third argument is the position: kQuickKeyColumns gives
// Field1..Field4 at indexes 0 to 3.
template <std::size_t N>
std::vector<AcctTableColumn> MakeColumns(const ColumnLayout (&layout)[N]) {
    std::vector<AcctTableColumn> columns;
    for (std::size_t i = 0; i < N; ++i) {
        columns.emplace_back(layout[i].title, layout[i].width, static_cast<std::int32_t>(i));
    }
    return columns;
}

}  // namespace

// Starting value for both the DOM and histogram last-post times.
const plat::OleDate apiGVX::kPostStart{2008, 7, 1};

// Only affects apiGVX instances built after this call.
void apiGVX::BindEventDispatcher(plat::Dispatcher* dispatcher) {
    g_eventDispatcher = dispatcher;
}

// Returns null and sets error when the profile is not a futures broker profile, and leaves error
// untouched on success; conn is dereferenced for the message, so it must not be null when the cast
// fails.
std::shared_ptr<TradingApi> CreateApiGVX(const std::shared_ptr<Conn>& conn,
                                         marketdata::DataServiceSettings settings, std::string& error) {
    if (!CastToConnGVX(conn)) {
        error = "The connection profile " + ProfileCodeText(*conn) + " is not a futures broker profile.";
        return nullptr;
    }
    return std::make_shared<apiGVX>(conn, std::move(settings));
}

// m_symbols holds a clock callback that captures this, so it must not outlive the object; the
// loadable list starts from the default roots.
apiGVX::apiGVX(std::shared_ptr<Conn> conn, marketdata::DataServiceSettings settings)
    : TradingApi(conn, kTableCount, std::move(settings)),
      m_conn(CastToConnGVX(conn)),
      m_eventDispatcher(g_eventDispatcher.load()),
      m_lastDomPost(kPostStart),
      m_lastHistogramPost(kPostStart),
      m_symbols([this] { return GetServerTime(); }),
      m_loadableSymbols(kDefaultLoadableSymbols) {
    AcctTables().Select(kWorkingOrdersTable);
    const std::string prefix = GetSettingsPrefix();

    // An empty stored zone keeps the table's own display zone.
    if (const std::string zone = DisplayTimeZoneSetting(prefix).Read(); !zone.empty()) {
        AcctTables().SetDisplayTimeZone(zone);
    }

    // Defaults first: widths from kWatchWidths and positions 0..7; ReadOver then replaces each
    // with its stored value where one exists.
    std::array<std::int32_t, kWatchColumns> widths = kWatchWidths;
    std::array<std::int32_t, kWatchColumns> order{};
    for (int i = 0; i < kWatchColumns; ++i) {
        order[static_cast<std::size_t>(i)] = i;
    }
    foundation::Setting<decltype(widths)>(WatchWidthsKey(prefix), widths).ReadOver(widths);
    foundation::Setting<decltype(order)>(WatchOrderKey(prefix), order).ReadOver(order);
    std::vector<AcctTableColumn> watch;
    // Column i takes title i, width i and stored position order[i], so a saved reorder moves
    // columns without changing their titles.
    for (std::size_t i = 0; i < kWatchColumns; ++i) {
        watch.emplace_back(kWatchTitles[i], widths[i], order[i]);
    }
    AcctTables().SetWatchColumns(std::move(watch));

    // Tables without a title here fall back to the base class name.
    m_tableTitles = {{kWorkingOrdersTable, "Working Orders"},
                     {kOpenOrdersTable, "Open Orders"},
                     {kClosedOrdersTable, "Closed Orders"}};
    // These columns are appended after the base class columns of each table; key 2 gets the quick
    // key layout.
    m_tableColumns = {{kWorkingOrdersTable, MakeColumns(kWorkingOrderColumns)},
                      {kClosedOrdersTable, MakeColumns(kClosedOrderColumns)},
                      {kOpenOrdersTable, MakeColumns(kOpenOrderColumns)},
                      {2, MakeColumns(kQuickKeyColumns)}};

    // Each profit row keeps its own unit mode, which SetPLDisplayMode cycles and writes back.
    m_chartPLMode = ProfitUnitSetting(prefix, ProfitRow::Chart).Read();
    m_openPLMode = ProfitUnitSetting(prefix, ProfitRow::Open).Read();
    m_realizedPLMode = ProfitUnitSetting(prefix, ProfitRow::Realized).Read();
}

apiGVX::~apiGVX() {
    // Events must stop before the maps they write go, and the history jobs
    // before the members they reach.
    DispEventUnadvise();
    StopBackgroundWork();
}

// Returns the shared COM API, creating it on first use, or null when the COM class cannot be made;
// everything that touches the broker goes through here.
std::shared_ptr<GVXAPICOM::GvxApi> apiGVX::EnsureComApi() {
    std::shared_ptr<GVXAPICOM::GvxApi> api;
    bool reportMissing = false;
    {
        Guard guard(m_apiLock);
        if (m_api) {
            // A log-out withdrew the sink; the next use brings it back.
            if (!IsAdvised() && m_eventDispatcher) {
                DispEventAdvise(m_api, *m_eventDispatcher);
            }
            return m_api;
        }
        // The class object is kept and reused; while creation fails it is retried on every call.
        if (!m_apiClass) {
            m_apiClass = GVXAPICOM::CreateGvxApiClass();
        }
        if (!m_apiClass) {
            // One message per run: every table cell asks for the broker, and a
            // box for each would bury the program.
            reportMissing = !std::exchange(m_apiMissingReported, true);
        } else {
            m_api = m_apiClass->GetApi(true);
            if (m_api) {
                if (m_eventDispatcher) {
                    DispEventAdvise(m_api, *m_eventDispatcher);
                }
                // Events are only switched on when they are off, so a second caller leaves them as
                // they are.
                if (!m_api->GetEventsEnabled()) {
                    m_api->SetEventsEnabled(true);
                }
            }
        }
        // The copy is taken under the lock so the caller keeps its own reference after the guard
        // is released.
        api = m_api;
    }
    // Reported after the guard is released, because QueueMessageBox takes m_apiLock itself.
    if (reportMissing) {
        QueueMessageBox("Cannot create GVX API COM instance", "Error Creating GVXAPICOM!");
    }
    return api;
}

std::string apiGVX::GetSettingsPrefix() const {
    return "GVX_";
}

bool apiGVX::IsBrokerAccount() {
    return true;
}

bool apiGVX::HasStreamingData() {
    return true;
}

std::string apiGVX::GetDataSourceName() {
    return "Gravex";
}

std::string apiGVX::GetAccountKindText() {
    return "Futures Gravex Account";
}

std::string apiGVX::GetServerText() {
    return IsProductionServer() ? "GVX Real Server" : "GVX Demo Server";
}

std::string apiGVX::GetVersionText() {
    std::string text = "API Version: ";
    std::shared_ptr<GVXAPICOM::GvxApiClass> apiClass;
    {
        Guard guard(m_apiLock);
        apiClass = m_apiClass;
    }
    if (!apiClass) {
        apiClass = GVXAPICOM::CreateGvxApiClass();
    }
    if (apiClass) {
        const GVXAPICOM::GvxVersion version = apiClass->Version();
        text += std::to_string(version.major) + "." + std::to_string(version.minor) + "." +
                std::to_string(version.build) + "." + std::to_string(version.revision);
    }
    return text;
}

// Production only when the server reference starts with "prod"; with no connection it counts as
// demo.
bool apiGVX::IsProductionServer() {
    return m_conn && m_conn->GetServerRef().compare(0, 4, "prod") == 0;
}

bool apiGVX::IsRealAccount() {
    return IsProductionServer();
}

std::string apiGVX::GetContractName(int contractId) {
    return m_symbols.GetBrokerRoot(contractId);
}

int apiGVX::GetContractId(const std::string& contractName) {
    return m_symbols.FindRoot(contractName, true);
}

// Reports one account when the API or its account list is not available.
int apiGVX::GetAccountCount() {
    const std::shared_ptr<GVXAPICOM::GvxApi> api = EnsureComApi();
    const std::shared_ptr<GVXAPICOM::GvxAccounts> accounts = api ? api->Accounts() : nullptr;
    return accounts ? accounts->Count() : 1;
}

// Returns a reference to m_accountIdText, which the next call overwrites; an invalid index or a
// missing account returns whatever name was stored last.
const std::string& apiGVX::GetAccountId(int index) {
    const std::shared_ptr<GVXAPICOM::GvxApi> api = EnsureComApi();
    const std::shared_ptr<GVXAPICOM::GvxAccounts> accounts = api ? api->Accounts() : nullptr;
    if (accounts && index >= 0 && index < accounts->Count()) {
        if (const std::shared_ptr<GVXAPICOM::GvxAccount> account = accounts->Item(index)) {
            m_accountIdText = account->Name();
        }
    }
    return m_accountIdText;
}

std::string apiGVX::GetSelectedAccountId() {
    return m_selectedAccount;
}

// Keeps symbols that contain filter as a case-sensitive substring; an empty filter keeps them all.
std::vector<std::string> apiGVX::GetLoadedSymbolsContaining(const std::string& filter) {
    std::vector<std::string> symbols;
    for (std::string& symbol : SymbolDataKeys()) {
        if (filter.empty() || symbol.find(filter) != std::string::npos) {
            symbols.push_back(std::move(symbol));
        }
    }
    return symbols;
}

void apiGVX::GetLoadedSymbols(std::vector<std::string>& symbols, int /*value*/) {
    symbols = GetLoadedSymbolsContaining(std::string());
}

// Rebuilds m_watchList on every call and clears it even when there are no charts;
// GetWatchItemSymbol and GetWatchItemCell index rows by this list's iteration order.
int apiGVX::GetWatchItemCount() {
    // The charts of the open document are the watch list: a symbol with a
    // loaded data set that the document shows a chart of.
    const std::shared_ptr<OrderCharts> charts = GetOrderCharts();
    Guard guard(m_watchLock);
    m_watchList.clear();
    if (!charts) {
        return 0;
    }
    for (const std::string& symbol : GetLoadedSymbolsContaining(std::string())) {
        if (charts->HasChart(symbol)) {
            m_watchList.emplace(symbol, 0);
        }
    }
    return static_cast<int>(m_watchList.size());
}

// Out-of-range indexes give an empty symbol; the lookup walks the list from its start.
std::string apiGVX::GetWatchItemSymbol(int index) {
    Guard guard(m_watchLock);
    if (index < 0 || index >= static_cast<int>(m_watchList.size())) {
        return std::string();
    }
    return std::next(m_watchList.begin(), index)->first;
}

// rowOf takes m_watchLock only for each lookup, so the lock is free when GetWatchItemCount takes
// it to recount.
std::string apiGVX::GetWatchItemCell(const std::string& symbol, int column) {
    const auto rowOf = [this, &symbol]() {
        Guard guard(m_watchLock);
        const auto found = m_watchList.find(symbol);
        return found == m_watchList.end() ? -1 : static_cast<int>(std::distance(m_watchList.begin(), found));
    };
    int row = rowOf();
    if (row < 0) {
        // The list holds the charts as last counted: a chart opened since
        // then is entered by counting again, so its cells are not left empty.
        GetWatchItemCount();
        row = rowOf();
    }
    // The row number is the symbol's place in the watch list, which GetPositionCellText receives
    // as its row.
    return row < 0 ? std::string() : GetPositionCellText(row, column);
}

std::string apiGVX::GetAcctTableName(int table) {
    const auto found = m_tableTitles.find(table);
    return found != m_tableTitles.end() ? found->second : TradingApi::GetAcctTableName(table);
}

// Maps a column past the base class columns onto this table's extras: with 5 base columns, working
// orders column 5 is "Ticket", column 14 is "Status", and 15 gives null.
const AcctTableColumn* apiGVX::ExtraColumn(int table, int column) {
    const auto found = m_tableColumns.find(table);
    if (found == m_tableColumns.end()) {
        return nullptr;
    }
    const int first = TradingApi::GetAcctTableColCount(table);
    const int index = column - first;
    if (index < 0 || index >= static_cast<int>(found->second.size())) {
        return nullptr;
    }
    return &found->second[static_cast<std::size_t>(index)];
}

std::string apiGVX::GetAcctTableColTitle(int table, int column) {
    if (const AcctTableColumn* extra = ExtraColumn(table, column)) {
        return extra->title;
    }
    return TradingApi::GetAcctTableColTitle(table, column);
}

int apiGVX::GetAcctTableColWidth(int table, int column) {
    if (const AcctTableColumn* extra = ExtraColumn(table, column)) {
        return extra->width;
    }
    return TradingApi::GetAcctTableColWidth(table, column);
}

// The count is the base columns plus any extra ones, which matches the range ExtraColumn accepts.
int apiGVX::GetAcctTableColCount(int table) {
    const auto found = m_tableColumns.find(table);
    const int extra = found != m_tableColumns.end() ? static_cast<int>(found->second.size()) : 0;
    return TradingApi::GetAcctTableColCount(table) + extra;
}

bool apiGVX::IsAcctTableRowMarked(int /*table*/, int /*row*/) {
    return false;
}

bool apiGVX::HasAcctTableSuperHeader(int table) {
    return table == 6;
}

bool apiGVX::HasAcctTableFooter(int table) {
    return table == 5 || table == 6;
}

bool apiGVX::IsAcctTableColumnSortable(int /*table*/, int /*column*/) {
    return true;
}

// Only tables 3 to 5 have a key column, and it is the first one.
int apiGVX::GetAcctTableKeyColumn(int table) {
    return table < 3 || table > 5 ? -1 : 0;
}

// Fixed menu flag sets for tables 3 to 6; every other table gets 65535.
int apiGVX::GetAcctTableMenuFlags(int table) {
    switch (table) {
        case 3:
        case 4:
            return 13;
        case 5:
            return 200;
        case 6:
            return 8;
        default:
            return 65535;
    }
}

void apiGVX::OnAcctTableCommand(int /*table*/, int /*row*/, int /*value*/) {}

int apiGVX::GetLotSize() {
    return 1;
}

bool apiGVX::SetLocalOrderLimit(const std::string& id, double price) {
    return TradingApi::SetLocalOrderLimit(id, price);
}

bool apiGVX::HasOrderOptions(const std::string& /*symbol*/) {
    return true;
}

void apiGVX::GetQuote(const std::string& /*symbol*/, double& /*bid*/, double& /*ask*/, double& /*mid*/) {}

int apiGVX::GetLocalOrdersTableIndex() {
    return kWorkingOrdersTable;
}

// Only acts for table 2 when mode is below 2; which picks the profit row and mode is not otherwise
// used. The stored mode advances by one and wraps: chart 2 becomes 0 with three modes, open 1
// becomes 0 with two.
void apiGVX::SetPLDisplayMode(int table, int which, int mode) {
    if (table != 2 || mode >= 2) {
        return;
    }
    std::int32_t* value = nullptr;
    int modes = 0;
    ProfitRow row = ProfitRow::Chart;
    switch (which) {
        case 0:
            value = &m_chartPLMode;
            modes = 3;
            row = ProfitRow::Chart;
            break;
        case 1:
            value = &m_openPLMode;
            modes = 2;
            row = ProfitRow::Open;
            break;
        case 2:
            value = &m_realizedPLMode;
            modes = 3;
            row = ProfitRow::Realized;
            break;
        default:
            return;
    }
    // A stored value outside the modes starts the cycle again.
    *value = *value >= 0 && *value + 1 < modes ? *value + 1 : 0;
    // The new mode is written back at once, so the constructor reads it on the next start.
    ProfitUnitSetting(GetSettingsPrefix(), row).Write(*value);
}

// Picks the largest listed interval that divides minutes evenly: 120 gives 60, 45 gives 15, 7
// gives 1, and zero or a negative value gives 0.
int apiGVX::GetRequestInterval(int minutes) const {
    if (minutes <= 0) {
        return 0;
    }
    for (const int interval : {28800, 7200, 1440, 60, 30, 15, 10, 5}) {
        if (minutes % interval == 0) {
            return interval;
        }
    }
    return 1;
}

void apiGVX::GetReportURL() {
    OpenBrokerWebPage(std::string("https://") + kBrokerWebHost + "/jsp/logon.do", false);
}

void apiGVX::OpenAccountManagement() {
    OpenBrokerWebPage(
        std::string("https://") + kBrokerWebHost + "/ibportal/myaccountmgm/index.cfm?WLID=" + kWhiteLabel,
        true);
}

void apiGVX::OpenBrokerWebPage(const std::string& address, bool /*longForm*/) {
    // The desktop browser takes no posted form, and the user's password is
    // never written to a file or put in an address for it: the page opens
    // over HTTPS and asks for the log-in itself.
    if (address.rfind("https://", 0) != 0) {
        return;
    }
    plat::OpenUrl(address);
}

// Nothing is posted when there is no main window.
void apiGVX::PostToMainWindow(UINT message, WPARAM wParam, LPARAM lParam) {
    if (const HWND window = GetMainWindow()) {
        plat::MessageBus::Instance().Post(window, plat::Message{message, wParam, lParam, {}});
    }
}

// The code goes out as the LPARAM of the logon response and is dropped when no login window is
// set.
void apiGVX::PostToLoginWindow(int code) {
    if (m_hLoginWnd) {
        plat::MessageBus::Instance().Post(
            m_hLoginWnd, plat::Message{RWM_API_RESPOND_LOGON, 0, static_cast<LPARAM>(code), {}});
    }
}

// The status is stored before the notice goes out, so the main window reads the new value when it
// handles it.
void apiGVX::SetConnectionStatus(int status) {
    SetBrokerConnectionStatus(status);
    PostToMainWindow(RWM_API_STATUS_CHANGED);
}

void apiGVX::QueueMessageBox(const std::string& text, const std::string& caption) {
    // Always later, from the event loop: the caller may hold a lock or a
    // reference into the maps, and a modal loop delivers broker events that
    // rebuild them.
    plat::Dispatcher* dispatcher = nullptr;
    {
        Guard guard(m_apiLock);
        dispatcher = m_eventDispatcher;
    }
    if (!dispatcher) {
        return;
    }
    // Without a dispatcher the message is dropped; text and caption are copied into the task
    // because it runs after this call returns.
    dispatcher->Post([text, caption] { plat::Services::GetPrompter().MessageBox(text, caption, MB_OK); });
}

// Null when the API, its contract list or the named contract is missing.
std::shared_ptr<GVXAPICOM::GvxContract> apiGVX::FindContract(const std::string& symbol) {
    const std::shared_ptr<GVXAPICOM::GvxApi> api = EnsureComApi();
    const std::shared_ptr<GVXAPICOM::GvxContracts> contracts = api ? api->Contracts() : nullptr;
    return contracts ? contracts->Item(symbol) : nullptr;
}

// Returns a copy taken under m_contractsLock, so callers read it without holding the lock.
std::map<std::string, std::map<std::string, std::vector<std::string>>> apiGVX::GetContractTree() const {
    Guard guard(m_contractsLock);
    return m_contractTree;
}

std::map<std::int32_t, std::string> apiGVX::GetContractList() const {
    Guard guard(m_contractsLock);
    return m_contractList;
}

std::map<std::string, std::vector<apiGVX::OptionEntry>> apiGVX::GetOptionChains() const {
    Guard guard(m_contractsLock);
    return m_optionChains;
}

}  // namespace TRAPI::GVX
