/*
 * Holds the forex back-end's process-wide state: the default pair lists, the runtime hooks and the
 * GUI dispatcher, each set once and readable from any thread. It also holds the factory,
 * construction, the fixed answers, and the posts that carry results to windows and the GUI thread.
 * Each post does nothing when its window or dispatcher is absent, so no caller ever waits on the
 * GUI.
 */
#include "trading/backends/plyx/apiPLYX.h"

#include <atomic>
#include <utility>

#include "foundation/RegisteredMessages.h"
#include "platform/Dispatcher.h"
#include "platform/MessageBus.h"
#include "platform/Prompter.h"
#include "platform/Services.h"
#include "trading/TradingSettings.h"
#include "trading/backends/BackEndFactory.h"

namespace TRAPI::PLYX {

namespace {

// Real-only pairs are appended after these 25, so an index means the same pair in the demo and the
// real list.
constexpr const char* kDemoPairs[] = {
    "AUD/CAD", "AUD/CHF", "AUD/JPY", "AUD/NZD", "AUD/USD", "CAD/JPY", "CHF/JPY", "EUR/AUD", "EUR/CAD",
    "EUR/CHF", "EUR/GBP", "EUR/JPY", "EUR/NZD", "EUR/USD", "GBP/AUD", "GBP/CHF", "GBP/JPY", "GBP/USD",
    "NZD/JPY", "NZD/USD", "USD/CAD", "USD/CHF", "USD/JPY", "USD/ZAR", "USD/TRY"};
constexpr const char* kRealOnlyPairs[] = {"GBP/CAD", "GBP/NZD", "USD/SGD", "USD/HKD", "EUR/TRY"};

// Guards g_hooks only.
std::mutex g_hooksLock;
apiPLYX::RuntimeHooks g_hooks;
// Atomic, so any thread can read the pointer while the GUI binds or unbinds it. While it is null,
// boxes and work are dropped.
std::atomic<plat::Dispatcher*> g_guiDispatcher{nullptr};

}  // namespace

void PlyxPairList(std::vector<std::string>& list, bool real) {
    // A list that already has entries is left as it is, so a second call never appends the pairs
    // again.
    if (!list.empty()) {
        return;
    }
    list.assign(std::begin(kDemoPairs), std::end(kDemoPairs));
    if (real) {
        list.insert(list.end(), std::begin(kRealOnlyPairs), std::end(kRealOnlyPairs));
    }
}

const std::vector<std::string>& DefaultPairs(bool real) {
    // Function statics: built once each, safely from any thread.
    static const std::vector<std::string> demo = [] {
        std::vector<std::string> list;
        PlyxPairList(list, false);
        return list;
    }();
    static const std::vector<std::string> realList = [] {
        std::vector<std::string> list;
        PlyxPairList(list, true);
        return list;
    }();
    // Two separate statics: a real account sees 30 pairs and a demo account 25, whichever kind is
    // asked for first.
    return real ? realList : demo;
}

void apiPLYX::BindRuntimeHooks(RuntimeHooks hooks) {
    std::lock_guard lock(g_hooksLock);
    g_hooks = std::move(hooks);
}

apiPLYX::RuntimeHooks apiPLYX::GetRuntimeHooks() {
    std::lock_guard lock(g_hooksLock);
    // Returns a copy, so the caller can run the hooks after the lock is released.
    return g_hooks;
}

void apiPLYX::BindGuiDispatcher(plat::Dispatcher* dispatcher) {
    g_guiDispatcher = dispatcher;
}

std::shared_ptr<TradingApi> CreateApiPLYX(const std::shared_ptr<Conn>& conn,
                                          marketdata::DataServiceSettings settings, std::string& error) {
    std::shared_ptr<Conn_PLYX> forex = CastToConnPLYX(conn);
    // For a profile of another connection kind, the error names its code and no back-end is made.
    if (!forex) {
        error = "The connection profile " + ProfileCodeText(*conn) + " is not a forex broker profile.";
        return nullptr;
    }
    return std::make_shared<apiPLYX>(std::move(forex), std::move(settings));
}

apiPLYX::apiPLYX(std::shared_ptr<Conn_PLYX> conn, marketdata::DataServiceSettings settings)
    : TradingApi(conn, kTableCount, std::move(settings)), m_Conn(std::move(conn)) {
    const std::string prefix = GetSettingsPrefix();
    // An empty stored zone keeps the tables' default display zone.
    if (const std::string zone = DisplayTimeZoneSetting(prefix).Read(); !zone.empty()) {
        AcctTables().SetDisplayTimeZone(zone);
    }
    // The table layout comes first; then the three profit units are read from the settings over
    // their member defaults of 0, 0 and 3.
    SetUpAccountTables();
    m_LotSize = 1;
    ProfitUnitSetting(prefix, ProfitRow::Chart).ReadOver(m_ChartPLMode);
    ProfitUnitSetting(prefix, ProfitRow::Open).ReadOver(m_OpenPLMode);
    ProfitUnitSetting(prefix, ProfitRow::Realized).ReadOver(m_RealizedPLMode);
}

apiPLYX::~apiPLYX() {
    // The owner logs out first; what still runs here would outlive the
    // members it uses.
    StopEventThread();
    JoinLoginThread();
    StopBackgroundWork();
}

std::string apiPLYX::GetSettingsPrefix() const {
    return "PLYX_";
}

std::string apiPLYX::GetVenueText(const std::string& /*symbol*/) {
    return {};
}

// The cached offer's margin requirement, or 0 for a pair without an offer. GetPointValue answers
// the same number.
double apiPLYX::GetReturnBase(const std::string& symbol) {
    return MarginRequirement(symbol);
}

double apiPLYX::GetPointValue(const std::string& symbol) {
    return GetReturnBase(symbol);
}

// Any symbol that contains JPY: USD/JPY gives 0.01, EUR/USD gives 0.0001.
double apiPLYX::GetPipSize(const std::string& symbol) {
    return symbol.find("JPY") != std::string::npos ? 0.01 : 0.0001;
}

int apiPLYX::GetSymbolLimit() {
    return 12;
}

bool apiPLYX::IsStopLimitMarketOnly() {
    return m_Fifo;
}

bool apiPLYX::IsRealAccount() {
    return m_IsReal;
}

bool apiPLYX::IsBrokerAccount() {
    return true;
}

bool apiPLYX::HasStreamingData() {
    return true;
}

std::string apiPLYX::GetDataSourceName() {
    return "Live Streaming Data";
}

int apiPLYX::GetSubscriptionLimit() {
    return 0;
}

bool apiPLYX::GetNetChange(double& /*change*/, double& /*percent*/, const std::string& /*symbol*/,
                           int /*priceField*/) {
    return false;
}

void apiPLYX::ResendOrders() {}

// The flag becomes lParam 1 or 0. The text travels as a copy in the payload, so the caller's
// string may go away after the post.
void apiPLYX::DataChange(const std::string& text, bool flag) {
    if (const HWND window = GetMainWindow()) {
        plat::MessageBus::Instance().Post(window,
                                          plat::Message{RWM_API_ORDERS_CHANGED, 0, flag ? 1 : 0,
                                                        plat::Payload::Of(foundation::MessageText{text})});
    }
}

void apiPLYX::QueueMessageBox(const std::string& text, const std::string& caption) {
    // Always later, on the GUI thread: callers run on the event thread or
    // hold cache locks that the GUI's table painting takes.
    if (plat::Dispatcher* dispatcher = g_guiDispatcher.load()) {
        // Text and caption are captured by value, because the box runs after this call returns.
        dispatcher->Post([text, caption] { plat::Services::GetPrompter().MessageBox(text, caption, MB_OK); });
    }
}

// With no dispatcher bound, the work is dropped without running.
void apiPLYX::RunOnGuiThread(std::function<void()> work) {
    if (plat::Dispatcher* dispatcher = g_guiDispatcher.load()) {
        dispatcher->Post(std::move(work));
    }
}

void apiPLYX::PostToMainWindow(UINT message, WPARAM wParam, LPARAM lParam) {
    if (const HWND window = GetMainWindow()) {
        plat::MessageBus::Instance().Post(window, plat::Message{message, wParam, lParam, {}});
    }
}

// wParam is always 0; the symbol rides in the payload and lParam passes through unchanged.
void apiPLYX::PostToSymbolList(UINT message, const std::string& symbol, LPARAM lParam) {
    if (const HWND window = GetSymbolListWindow()) {
        plat::MessageBus::Instance().Post(
            window, plat::Message{message, 0, lParam, plat::Payload::Of(foundation::MessageText{symbol})});
    }
}

std::string apiPLYX::GetAccountIdValue() const {
    Guard guard(m_AccountsLock);
    return m_AccountId;
}

std::string apiPLYX::GetBaseTimeZone() const {
    std::lock_guard lock(m_BaseTimeZoneLock);
    return m_BaseTimeZone;
}

// Each Copy method copies the whole map under that cache's own lock. The snapshot does not follow
// later events.
std::map<std::string, PLYX_OfferRow> apiPLYX::CopyOffers() const {
    Guard guard(m_OffersLock);
    return m_Offers;
}

std::map<std::string, PLYX_AccountRow> apiPLYX::CopyAccounts() const {
    Guard guard(m_AccountsLock);
    return m_Accounts;
}

std::map<std::string, PLYX_MessageRow> apiPLYX::CopyMessages() const {
    Guard guard(m_MessagesLock);
    return m_Messages;
}

std::map<std::string, PLYX_SummaryRow> apiPLYX::CopySummary() const {
    Guard guard(m_SummaryLock);
    return m_Summary;
}

std::map<std::string, PLYX_Order> apiPLYX::CopyOrders() const {
    Guard guard(m_OrdersLock);
    return m_Orders;
}

std::map<std::string, PLYX_Trade> apiPLYX::CopyOpenTrades() const {
    Guard guard(m_OpenTradesLock);
    return m_OpenTrades;
}

std::map<std::string, PLYX_CTrade> apiPLYX::CopyClosedTrades() const {
    Guard guard(m_ClosedTradesLock);
    return m_ClosedTrades;
}

}  // namespace TRAPI::PLYX
