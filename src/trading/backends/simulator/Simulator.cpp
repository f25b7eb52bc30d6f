/*
 * The simulator back-end, which has no broker behind it. Login posts an immediate logon reply, and
 * the account side answers one fixed account and a placeholder overview table. Symbols are checked
 * against a fixed list of 32 pairs, written with no slash. Quotes, watch items, positions and
 * order collection come back empty or zero. Local orders live in the base TradingApi. ExecuteOrder
 * refuses every order sent: it erases the order and, if a GUI dispatcher has been bound, posts a
 * warning box to that loop. The constructor selects the local-orders table, and the destructor
 * stops background work while the object is still whole.
 */
#include "trading/backends/simulator/Simulator.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "foundation/BrokerAndMarketCodes.h"
#include "foundation/DebugTrace.h"
#include "foundation/Formatting.h"
#include "foundation/RegisteredMessages.h"
#include "marketdata/BaseData.h"
#include "platform/MessageBus.h"
#include "platform/Prompter.h"
#include "platform/Services.h"
#include "platform/StrFormat.h"
#include "trading/Order_Local.h"
#include "trading/backends/BackEndFactory.h"

namespace TRAPI::SIM {

namespace {

// The index that the constructor selects and that GetLocalOrdersTableIndex returns.
constexpr int kLocalOrdersTable = 3;
// Table 0 is the only table with a layout: this many rows and two columns of kOverviewColumnWidth
// each.
constexpr int kOverviewRows = 12;
constexpr int kOverviewColumnWidth = 100;
// Returned as the menu flags of every table: 65535, with all of the low 16 bits set.
constexpr int kAllRowCommands = 65535;

// GetAccountId returns a reference to this one object, so every index yields the same address.
const std::string kAccountId = "SIMULATOR";
const std::string kUnknownTable = "Unknown Table";

// The pair as the list writes it: a chart's "EUR/USD" is the list's "EURUSD".
std::string ListedForm(const std::string& symbol) {
    // CheckSymbol and GetPriceDecimals compare this form against Symbols(). For example, "EUR/USD"
    // becomes "EURUSD", and that form is found in the list.
    return BaseData::WireSymbol(symbol);
}

// The dispatcher is held in an atomic, so a bind and a read done on different threads do not race.
// A null value means refusals are only traced.
std::atomic<plat::Dispatcher*> g_guiDispatcher{nullptr};

}  // namespace

void Simulator::BindGuiDispatcher(plat::Dispatcher* dispatcher) {
    g_guiDispatcher.store(dispatcher);
}

void Simulator::ExecuteOrder(Order_Local& order) {
    // The text is built first, while `order` is still valid. Erase below destroys it, so its
    // symbol and kind can't be read afterward.
    const std::string text = "The simulator does not trade: the " +
                             OrderKindText(order.GetOrderKind(), true) + " order to " +
                             (order.IsBuy() ? "buy " : "sell ") + order.GetSymbol() +
                             " was not placed. Log in to a broker to trade.";
    DebugTrace("Simulator::ExecuteOrder() - %s\n", text.c_str());
    LocalOrders().Erase(order.GetId());  // `order` is gone from here on
    // The lambda captures `text` by value because it runs later, on the GUI loop, after this call
    // and the order are gone. Per the header, this call runs under the local orders' lock, so the
    // box must not be shown from here.
    if (plat::Dispatcher* dispatcher = g_guiDispatcher.load()) {
        dispatcher->Post([text] {
            plat::Services::GetPrompter().MessageBox(text, "Order Not Placed", MB_OK | MB_ICONWARNING);
        });
    }
}

const std::vector<std::string>& Simulator::Symbols() {
    // A function-local static, built once on first use with thread-safe initialization.
    // CheckSymbol matches against it exactly, so each entry must be in its no-slash, upper-case
    // form.
    static const std::vector<std::string> symbols = {
        "AUDCAD", "AUDJPY", "AUDNZD", "AUDUSD", "CADJPY", "CHFJPY", "EURAUD", "EURCAD",
        "EURCHF", "EURGBP", "EURJPY", "EURNZD", "EURUSD", "GBPAUD", "GBPCHF", "GBPJPY",
        "GBPUSD", "NZDJPY", "NZDUSD", "USDCAD", "USDCHF", "USDJPY", "USDSEK", "USDDKK",
        "EURSEK", "EURNOK", "USDNOK", "USDMXN", "USDZAR", "USDSGD", "USDHKD", "EURDKK"};
    return symbols;
}

std::shared_ptr<TradingApi> CreateSimulator(const std::shared_ptr<Conn>& conn,
                                            marketdata::DataServiceSettings settings, std::string& error) {
    const int market = conn->GetMarket();
    // Any market code outside kMarketForex..kMarketFutures (inclusive) is rejected. The caller
    // gets null and a reason that names the profile.
    if (market < foundation::kMarketForex || market > foundation::kMarketFutures) {
        error = "The simulator profile " + ProfileCodeText(*conn) + " names no market.";
        return nullptr;
    }
    return std::make_shared<Simulator>(conn, std::move(settings));
}

Simulator::Simulator(std::shared_ptr<Conn> conn, marketdata::DataServiceSettings settings)
    : TradingApi(std::move(conn), kTableCount, std::move(settings)) {
    // The base is given kTableCount tables, but only the local-orders table is selected here.
    AcctTables().Select(kLocalOrdersTable);
}

Simulator::~Simulator() {
    StopBackgroundWork();
}

std::string Simulator::GetSettingsPrefix() const {
    return "SIM_";
}

bool Simulator::Login(HWND replyWindow) {
    // The reply is posted, so the window receives RWM_API_RESPOND_LOGON (wParam 0, lParam 0) from
    // its own loop after Login has already returned true.
    plat::MessageBus::Instance().Post(replyWindow, plat::Message{RWM_API_RESPOND_LOGON, 0, 0, {}});
    return true;
}

void Simulator::Logout() {}

bool Simulator::IsBrokerAccount() {
    return false;
}

bool Simulator::HasStreamingData() {
    return false;
}

int Simulator::CheckSymbol(const std::string& symbol) {
    const std::vector<std::string>& symbols = Symbols();
    // The match is exact after the slash is dropped: "EUR/USD" gives 2, but "eurusd", "EURUSD "
    // and "USDEUR" give 0.
    return std::find(symbols.begin(), symbols.end(), ListedForm(symbol)) != symbols.end() ? 2 : 0;
}

int Simulator::GetPriceDecimals(const std::string& symbol) {
    const std::string listed = ListedForm(symbol);
    // CheckSymbol applies ListedForm once more, to an already listed form. Anything not in the
    // list, such as "MSFT", gets 2 decimals.
    if (CheckSymbol(listed) == 0) {
        return 2;
    }
    // For example, "USDJPY" gets 3 decimals and "EURUSD" gets 5.
    return listed.ends_with("JPY") ? 3 : 5;
}

void Simulator::GetSessionHours(const std::string& /*symbol*/, int& start, int& end) {
    // Any other market takes the default branch, which writes nothing, so the caller's start and
    // end keep the values they had.
    switch (GetMarket()) {
        case foundation::kMarketForex:
            start = 0;
            end = 1615;
            break;
        case foundation::kMarketStocks:
            start = 930;
            end = 1615;
            break;
        default:
            break;
    }
}

void Simulator::ToExchangeTime(const std::string& /*symbol*/, plat::OleDate& /*date*/) {}

int Simulator::GetAccountCount() {
    return 1;
}

const std::string& Simulator::GetAccountId(int /*index*/) {
    return kAccountId;
}

void Simulator::SelectAccount(const std::string& /*accountId*/) {}

std::string Simulator::GetSelectedAccountId() {
    return kAccountId;
}

void Simulator::UnsubscribeData(const std::string& /*symbol*/) {}

void Simulator::SubscribeDepthAndHistory(const std::string& /*symbol*/) {}

bool Simulator::GetNetChange(double& /*change*/, double& /*percent*/, const std::string& /*symbol*/,
                             int /*priceField*/) {
    return false;
}

int Simulator::GetWatchItemCount() {
    return 0;
}

std::string Simulator::GetWatchItemCell(const std::string& /*symbol*/, int /*column*/) {
    return std::string();
}

std::string Simulator::GetPositionCellText(int /*row*/, int /*column*/) {
    return std::string();
}

std::string Simulator::GetWatchItemSymbol(int /*index*/) {
    return std::string();
}

// The count reports zero tables, even though the table 0 methods below answer a two-column,
// twelve-row layout.
int Simulator::GetAcctTableCount() {
    return 0;
}

int Simulator::GetLocalOrdersTableIndex() {
    return kLocalOrdersTable;
}

std::string Simulator::GetAcctTableName(int /*table*/) {
    return kUnknownTable;
}

// The row and key are ignored. Only table 0 has cell text, and every cell in one of its columns
// shows that column's label.
std::string Simulator::GetAcctTableText(int table, int /*row*/, int column, const std::string& /*key*/) {
    if (table != 0) {
        return kUnknownTable;
    }
    switch (column) {
        case 0:
            return "Label";
        case 1:
            return "Value";
        default:
            return "Unknown Column";
    }
}

bool Simulator::IsAcctTableRowMarked(int /*table*/, int /*row*/) {
    return false;
}

std::string Simulator::GetAcctTableSuperHeader(int /*table*/, int /*column*/) {
    return "SUPER";
}

std::string Simulator::GetAcctTableFooter(int /*table*/, int /*column*/) {
    return "FOOTER";
}

bool Simulator::HasAcctTableSuperHeader(int /*table*/) {
    return true;
}

bool Simulator::HasAcctTableFooter(int /*table*/) {
    return true;
}

bool Simulator::IsAcctTableColumnSortable(int /*table*/, int /*column*/) {
    return true;
}

std::string Simulator::GetAcctTableColTitle(int table, int column) {
    if (table != 0) {
        return kUnknownTable;
    }
    switch (column) {
        case 0:
            return "Field";
        case 1:
            return "Value";
        default:
            return std::string();
    }
}

int Simulator::GetAcctTableColWidth(int table, int column) {
    // Only table 0's two columns are 100 wide; every other cell answers 0.
    return table == 0 && (column == 0 || column == 1) ? kOverviewColumnWidth : 0;
}

int Simulator::GetAcctTableColCount(int table) {
    return table == 0 ? 2 : 0;
}

int Simulator::GetAcctTableRowCount(int table) {
    return table == 0 ? kOverviewRows : 0;
}

void Simulator::OnAcctTableCommand(int /*table*/, int /*row*/, int /*value*/) {}

void Simulator::ClosePosition(const std::string& /*id*/) {}

void Simulator::ClosePositions(const std::vector<std::string>& /*ids*/) {}

void Simulator::ReversePosition(const std::string& /*id*/) {}

void Simulator::ReversePositions(const std::vector<std::string>& /*ids*/) {}

void Simulator::ExitAll(const std::string& /*symbol*/, int /*mode*/) {}

int Simulator::GetAcctTableKeyColumn(int /*table*/) {
    return -1;
}

int Simulator::GetAcctTableMenuFlags(int /*table*/) {
    return kAllRowCommands;
}

void Simulator::ResendOrders() {}

int Simulator::CollectOrders(std::map<std::string, std::shared_ptr<Order>>& orders,
                             const std::string& /*symbol*/, int /*kindsMask*/) {
    // The map is emptied so that a caller reusing it sees no orders left from an earlier call.
    orders.clear();
    return 0;
}

void Simulator::GetQuote(const std::string& /*symbol*/, double& bid, double& ask, double& mid) {
    // All three outputs are written, so the caller's earlier values never survive the call.
    bid = 0.0;
    ask = 0.0;
    mid = 0.0;
}

std::string Simulator::GetDataSourceName() {
    return "Simulated Data";
}

std::string Simulator::GetAccountKindText() {
    return "Simulator";
}

std::string Simulator::GetServerText() {
    return "Simulator";
}

std::string Simulator::GetVersionText() {
    return "Simulator";
}

std::string Simulator::GetErrorText(int code) {
    return "error(" + std::to_string(code) + ")";
}

void Simulator::AccumulatePositionTotals(const std::string& /*symbol*/, PositionTotals& /*totals*/) {}

std::string Simulator::GetVenueText(const std::string& /*symbol*/) {
    return std::string();
}

std::string Simulator::FormatPrice(const std::string& symbol, double price, int digits) {
    constexpr int kMaxDigits = 10;
    // A negative count takes the symbol's decimals, and any other count is capped at 10. For
    // example, ("EURUSD", 1.234567, -1) uses 5 decimals and gives "1.23457", while ("MSFT", 410.5,
    // 0) gives "410".
    const int decimals = digits < 0 ? GetPriceDecimals(symbol) : std::min(digits, kMaxDigits);
    return plat::StrFormat("%.*f", decimals, price);
}

double Simulator::ParsePrice(const std::string& text, const std::string& /*symbol*/) {
    // Text that does not parse gives 0.0, the same value as the text "0".
    return plat::ParseDouble(text).value_or(0.0);
}

bool Simulator::IsRealAccount() {
    return false;
}

}  // namespace TRAPI::SIM
