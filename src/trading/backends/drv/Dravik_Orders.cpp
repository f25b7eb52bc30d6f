// Orders of the stocks back-end: local orders sent as the library's order
// texts, changes, cancels and closes of broker orders and positions, and the
// acknowledgements and order-status records that keep each account's
// transactions. A broker order enters an account only through an order-
// status record; sending one creates nothing locally.
//
// What the user must hear of: an order of a kind the broker does not take
// (never sent as another kind), a text the library refused to take, an
// acknowledgement that carries an error, and a replacement that was not
// placed because its cancel was not confirmed. Each reaches the user as an
// "Order Error!" box, and a local order that was not sent stays in the local
// orders.

#include <cmath>
#include <cstring>

#include "foundation/Formatting.h"
#include "foundation/RegisteredMessages.h"
#include "foundation/TimeZones.h"
#include "trading/DrawnOrder.h"
#include "trading/backends/drv/DRVPositionCells.h"
#include "trading/backends/drv/DRVTransaction.h"
#include "trading/backends/drv/Dravik.h"
#include "trading/backends/drv/DravikOrderText.h"

namespace TRAPI::DRV {

namespace {

constexpr unsigned kErrorBox = 0;  // error icon, OK button
constexpr const char* kOrderErrorCaption = "Order Error!";
constexpr int kCancelReplySize = 64;

bool StartsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// The order types of a status record that the program sends again as the
// same kind: market, limit and stop.
bool IsSendableOrderType(char letter) {
    return letter == 'M' || letter == 'L' || letter == 'S';
}

// The US Eastern time of day now, the clock the broker's transaction
// queries are in.
std::string TransactionsQueryNow() {
    const plat::OleDate eastern = ::UtcToZoneTime(plat::OleDate::NowUtc(), "America/New_York");
    if (!eastern.IsValid())
        return {};
    return TransactionsTimeQuery(eastern.GetHour(), eastern.GetMinute(), eastern.GetSecond());
}

}  // namespace

void Dravik::ReportOrderError(const std::string& text) {
    m_reportError(kReportInformation, "Dravik::ReportOrderError()", text);
    if (m_notifyUser)
        m_notifyUser(kErrorBox, kOrderErrorCaption, text);
}

std::string Dravik::FormatPrice(const std::string& /*symbol*/, double price, int digits) {
    return FormatPriceText(price, digits);
}

double Dravik::ParsePrice(const std::string& text, const std::string& /*symbol*/) {
    return ParsePriceText(text);
}

std::string Dravik::NumberText(double value) {
    return TRAPI::DRV::NumberText(value);
}

bool Dravik::IsOrderKindAllowed(OrderKind kind) {
    return IsBrokerOrderKind(static_cast<int>(kind));
}

void Dravik::ExecuteOrder(Order_Local& order) {
    const std::string id = order.GetId();
    if (!StartsWith(id, "LOCAL")) {
        TradingApi::ExecuteOrder(order);
        LocalOrders().Erase(id);
        return;
    }
    if (!IsBrokerOrderKind(order.GetOrderKind())) {
        // Never sent as another kind: the user changes it or deletes it.
        order.SetLocal(true);
        ReportOrderError("The stock broker takes market, limit and stop orders only: the " +
                         OrderKindText(order.GetOrderKind(), true) + " order for " + order.GetSymbol() +
                         " was not sent.");
        return;
    }
    const std::string account = GetSelectedAccountId();
    const std::optional<std::string> text = BuildOrderText(account, order, "-1");
    std::string failure;
    if (!text) {
        failure = "The order for \"" + order.GetSymbol() +
                  "\" cannot be sent: its symbol or account holds "
                  "characters the broker's order text does not take.";
    } else if (const int result = m_drv.DRVOrderCommand(m_sessionHandle, m_subscriberId, kEquitySecurity,
                                                        kPlaceCommand, text->c_str());
               result != 0) {
        failure = "The stock broker library did not take the order for " + order.GetSymbol() + " (result " +
                  std::to_string(result) + ").";
    }
    if (!failure.empty()) {
        // Kept, back among the orders not sent, so the user can send it again.
        order.SetLocal(true);
        ReportOrderError(failure);
        return;
    }
    TradingApi::ExecuteOrder(order);
    LocalOrders().Erase(id);  // `order` is gone from here on
}

// A broker order is changed here: true once every account that holds it took
// the change (an edit that changed nothing counts as done), so the order
// window closes on a change that went out; false for an order no account
// holds, or a change that could not be sent (the user was told why).
bool Dravik::ChangeOrder(const DrawnOrder& order, int value) {
    if (TradingApi::ChangeOrder(order, value))
        return true;
    Guard lock(m_accountsLock);
    const std::string id = order.GetOrderId();
    const std::uint32_t flags = order.GetChangeFlags();
    bool held = false;
    bool sent = true;
    for (const auto& [accountId, account] : m_accounts) {
        if (!account)
            continue;
        const auto found = account->transactions.find(id);
        if (found == account->transactions.end() || !found->second)
            continue;
        held = true;
        if (flags != 0)
            sent =
                SendTransactionChange(*found->second, flags, order.IsDrawnBuy(), order.GetDrawnEntryPoint(),
                                      order.GetDrawnStopPrice(), order.GetDrawnLimitPrice()) &&
                sent;
    }
    return held && sent;
}

bool Dravik::SendTransactionChange(const DRVTransaction& transaction, std::uint32_t flags, bool buy,
                                   const OrderPoint& entry, double stopPrice, double limitPrice) {
    if (flags == 0)
        return false;
    const OrderStatusRecord& record = transaction.Record();
    if (!IsSendableOrderType(record.orderType[0])) {
        // A trailing stop or a stop-limit order would go out again as a
        // market order and fill at once.
        ReportOrderError(
            "Order " + transaction.GetId() + " was not changed: the program sends market, limit " +
            "and stop orders only, and this one is of type " + FieldString(record.orderType) + ".");
        return false;
    }
    DRVTransaction copy(transaction);
    std::string id = "-1";
    int command = kReplaceCommand;
    if (record.enhancedOrder == -1 && record.fillCount == 0) {
        // A conditional ticket not yet executed is cancelled and placed anew;
        // the new ticket goes out only once the broker confirmed the cancel,
        // or both would work.
        if (flags & kChangedLimitPrice)
            copy.OverrideLimitPrice(limitPrice);
        if (flags & kChangedStopPrice)
            copy.OverrideStopPrice(stopPrice);
        std::string reply;
        if (!CancelAndWait(transaction, transaction.GetId(), reply)) {
            ReportOrderError("Order " + transaction.GetId() +
                             " was not changed: the broker did not confirm its cancel" +
                             (reply.empty() ? std::string(".") : " (" + reply + ")."));
            return false;
        }
        command = kPlaceCommand;
    } else {
        id = FieldString(record.orderNumber);
    }
    if (flags & kChangedBuy)
        copy.OverrideSide(buy);
    if (flags & kChangedEntryPoint)
        copy.OverrideEntryPoint(entry);
    const std::optional<std::string> text = BuildOrderText(FieldString(record.accountId), copy, id);
    if (!text) {
        ReportOrderError("Order " + transaction.GetId() +
                         " was not changed: its symbol, account or number "
                         "holds characters the broker's order text does not take.");
        return false;
    }
    const int result = m_drv.DRVOrderCommand(transaction.SessionHandle(), transaction.SubscriberId(),
                                             kEquitySecurity, command, text->c_str());
    if (result != 0) {
        ReportOrderError("The stock broker library did not take the change of order " + transaction.GetId() +
                         " (result " + std::to_string(result) + ").");
        return false;
    }
    return true;
}

bool Dravik::CancelAndWait(const DRVTransaction& transaction, const std::string& orderNumber,
                           std::string& reply) {
    char buffer[kCancelReplySize + 1] = {};
    const std::optional<std::string> text =
        BuildCancelText(FieldString(transaction.Record().accountId), orderNumber);
    if (!text)
        return false;
    m_drv.DRVOrderCommandX(transaction.SessionHandle(), kEquitySecurity, kCancelCommand, text->c_str(),
                           buffer, kCancelReplySize);
    reply = std::string(buffer, strnlen(buffer, sizeof buffer));
    // The synchronous answer is "<kind>|<text>"; only "cancel ok" confirms.
    return StartsWith(reply, "cancel ok|");
}

bool Dravik::DeleteOrder(const std::string& id, int /*flag*/) {
    if (TradingApi::DeleteOrder(id, 0))
        return true;
    const std::optional<std::string> text = BuildCancelText(GetSelectedAccountId(), id);
    if (!text)
        return false;
    return m_drv.DRVOrderCommand(m_sessionHandle, m_subscriberId, kEquitySecurity, kCancelCommand,
                                 text->c_str()) == 0;
}

bool Dravik::CancelOrder(const std::string& id) {
    if (TradingApi::CancelOrder(id))
        return true;
    // The ids alone: checked like those of a cancel text, sent unchanged.
    if (!BuildCancelText(std::string(), id))
        return false;
    return m_drv.DRVOrderCommand(m_sessionHandle, m_subscriberId, kEquitySecurity, kCancelCommand,
                                 id.c_str()) == 0;
}

void Dravik::ClosePosition(const std::string& symbol) {
    Guard lock(m_accountsLock);
    // The selected account first, then the others: the closing order goes to
    // the account that holds the position, never to another one.
    std::shared_ptr<DRVAccount> holder;
    const auto holds = [&](const std::shared_ptr<DRVAccount>& account) {
        return account && account->positions.count(symbol) != 0;
    };
    if (const std::shared_ptr<DRVAccount> selected = SelectedAccountLocked(); holds(selected))
        holder = selected;
    for (auto it = m_accounts.begin(); !holder && it != m_accounts.end(); ++it) {
        if (holds(it->second))
            holder = it->second;
    }
    if (!holder)
        return;
    const PositionRecord& position = holder->positions.at(symbol);
    const double quantity = std::trunc(std::abs(position.quantity));
    Order_Local order;
    order.SetSymbol(symbol);
    order.SetBuy(PositionSide(position) < 0);
    order.SetOrderKind(static_cast<int>(OrderKind::Market));
    OrderPoint entry;
    entry.Set(plat::OleDate(0.0, plat::OleStatus::Valid), position.averagePrice,
              quantity < 2147483647.0 ? static_cast<std::int32_t>(quantity) : 0, 1);
    order.SetEntryPoint(entry);
    const std::optional<std::string> text = BuildOrderText(holder->AccountId(), order, "-1");
    const int result = text ? m_drv.DRVOrderCommand(m_sessionHandle, m_subscriberId, kEquitySecurity,
                                                    kPlaceCommand, text->c_str())
                            : -3;
    if (result != 0)
        ReportOrderError("The position in " + symbol + " could not be closed (result " +
                         std::to_string(result) + ").");
}

void Dravik::ClosePositions(const std::vector<std::string>& symbols) {
    for (const std::string& symbol : symbols)
        ClosePosition(symbol);
}

void Dravik::ReversePosition(const std::string& /*symbol*/) {}

void Dravik::ReversePositions(const std::vector<std::string>& /*symbols*/) {}

// The lists are made under the accounts lock and acted on after it: closing
// and cancelling take the locks they need themselves, and the local-order
// book's lock is never taken inside the accounts lock.
void Dravik::ExitAll(const std::string& symbol, int mode) {
    const bool closePositions = mode == 0 || mode == 3;
    const bool deleteOrders = mode == 0 || mode == 2;
    if (!closePositions && !deleteOrders)
        return;
    std::vector<std::string> symbols;
    std::string ids;
    {
        Guard lock(m_accountsLock);
        const std::shared_ptr<DRVAccount> account = SelectedAccountLocked();
        if (!account)
            return;
        for (const auto& [key, position] : account->positions) {
            const std::string positionSymbol = PositionCellText(position, 1);
            if (closePositions && (symbol.empty() || positionSymbol == symbol))
                symbols.push_back(positionSymbol);
        }
        for (const auto& [key, transaction] : account->transactions) {
            if (deleteOrders && transaction && transaction->HasRemainingQuantity() &&
                (symbol.empty() || transaction->GetSymbol() == symbol))
                ids += (ids.empty() ? "" : ",") + transaction->GetId();
        }
    }
    ClosePositions(symbols);
    // Nothing to cancel: no command with an empty id list.
    if (!ids.empty())
        DeleteOrder(ids, 1);
}

int Dravik::CollectOrders(std::map<std::string, std::shared_ptr<Order>>& orders, const std::string& symbol,
                          int /*kindsMask*/) {
    orders.clear();
    {
        std::lock_guard localLock(LocalOrders().Mutex());
        LocalOrders().Walk(std::string(), [&](Order_Local& order) {
            if (symbol.empty() || strcasecmp(order.GetSymbol().c_str(), symbol.c_str()) == 0)
                orders[order.GetId()] = std::make_shared<Order_Local>(order);
        });
    }
    Guard lock(m_accountsLock);
    const std::shared_ptr<DRVAccount> account = SelectedAccountLocked();
    if (!account)
        return static_cast<int>(orders.size());
    {
        Guard data(account->dataLock);
        for (const auto& [key, transaction] : account->transactions) {
            if (transaction && transaction->HasRemainingQuantity() &&
                (symbol.empty() || strcasecmp(transaction->GetSymbol().c_str(), symbol.c_str()) == 0))
                orders[key] = transaction;
        }
    }
    Guard info(account->infoLock);
    for (const auto& [key, position] : account->positions) {
        if (FieldString(position.symbol) != symbol)
            continue;
        OrderStatusRecord record{};
        std::memcpy(record.accountId, position.accountId, sizeof record.accountId);
        record.accountId[sizeof record.accountId - 1] = '\0';
        record.assetType = position.assetType;
        SetFieldString(record.action, PositionSide(position) > 0 ? "B" : "S");
        const double quantity = std::trunc(std::abs(position.quantity));
        record.quantity = quantity;
        record.fillCount = quantity < 2147483647.0 ? static_cast<std::int32_t>(quantity) : 0;
        record.averageFillPrice = position.averagePrice;
        record.totalCommission = 0.0;
        SetFieldString(record.displayStatus, "FILLED");
        SetFieldString(record.symbol, symbol);
        orders[FieldString(position.symbol)] = std::make_shared<DRVTransaction>(
            m_sessionHandle, m_subscriberId, FieldString(position.cusip), record);
    }
    return static_cast<int>(orders.size());
}

std::string Dravik::GetOrderSymbol(const std::string& orderNumber) {
    Guard lock(m_accountsLock);
    std::string result;
    for (const auto& [accountId, account] : m_accounts) {
        if (!account)
            continue;
        const auto found = account->transactions.find(orderNumber);
        if (found != account->transactions.end() && found->second)
            result = found->second->GetSymbol();
    }
    return result;
}

void Dravik::OnOrderAck(const std::string& kind, const std::string& text, std::int32_t /*sessionHandle*/) {
    const OrderAck ack = ReadOrderAck(text);
    if (ack.rejected || kind.find("error") != std::string::npos) {
        ReportOrderError("The broker refused the order" +
                         (ack.orderId.empty() ? std::string() : " " + ack.orderId) + ": " +
                         (ack.reason.empty() ? text : ack.reason));
        return;
    }
    if (ack.hasReplacedOrderId && ack.replacedOrderId != ack.orderId)
        RequestOrderRefresh(ack.replacedOrderId);
    if (ack.hasOrderId)
        RequestOrderRefresh(ack.orderId);
}

void Dravik::OnLibraryMessage(const std::string& text) {
    m_reportError(kReportInformation, "Dravik::OnLibraryMessage()", text);
}

void Dravik::RequestOrderRefresh(const std::string& orderNumber) {
    const std::string account = GetSelectedAccountId();
    {
        Guard lock(m_accountsLock);
        m_drv.DRVRequestBalancesAndPositions(m_sessionHandle, account.c_str());
        m_positionRequestAccounts.push_back(account);
    }
    const std::string query = orderNumber.empty() ? m_transactionsQuery : "orderid=" + orderNumber;
    m_drv.DRVRequestTransactions(m_sessionHandle, account.c_str(), query.c_str());
}

void Dravik::RequestAccountUpdate() {
    const std::string account = GetSelectedAccountId();
    m_drv.DRVRequestLastOrderStatus(m_sessionHandle, account.c_str());
    Guard lock(m_accountsLock);
    m_drv.DRVRequestBalancesAndPositions(m_sessionHandle, account.c_str());
    m_positionRequestAccounts.push_back(account);
}

void Dravik::OnOrderStatus(int orderCount, const OrderStatusRecord* orders, int /*fillCount*/,
                           const FillRecord* /*fills*/) {
    if (orderCount <= 0 || orders == nullptr)
        return;
    if (std::string query = TransactionsQueryNow(); !query.empty())
        m_transactionsQuery = std::move(query);
    {
        Guard lock(m_accountsLock);
        const auto found = m_accounts.find(FieldString(orders[0].accountId));
        if (found == m_accounts.end() || !found->second)
            return;
        DRVAccount& account = *found->second;
        Guard data(account.dataLock);
        for (int i = 0; i < orderCount; ++i)
            ApplyOrderStatus(account, orders[i]);
    }
    // Told whatever the connection state: the tables show the change now.
    PostAccountingTableIfState(GetConnectionState());
    PostToMainWindow(RWM_API_ORDERS_CHANGED);
}

void Dravik::ApplyOrderStatus(DRVAccount& account, OrderStatusRecord record) {
    const std::string number = FieldString(record.orderNumber);
    const std::string status = FieldString(record.displayStatus);
    const std::string action = FieldString(record.action);
    if (status == "Canceled" || status == "Expired") {
        // Only the order itself: other numbers merely starting with the same
        // digits are other orders.
        account.transactions.erase(number);
        return;
    }
    const std::string root = FieldString(record.rootOrderNumber);
    if (record.enhancedOrder != 0 && !root.empty()) {
        // A leg of a conditional ticket: its number and price go to the
        // order that triggers it; the leg is not filed on its own.
        // The trigger is the root order itself, not every order whose number
        // starts with its digits.
        const auto found = account.transactions.find(root);
        if (found == account.transactions.end() || !found->second)
            return;
        DRVTransaction& trigger = *found->second;
        if (trigger.GetSymbol() != FieldString(record.symbol) ||
            (trigger.IsBuy() && StartsWith(action, "B")) ||
            (!trigger.IsBuy() && action.size() > 1 && action[1] == 'S'))
            return;
        if (record.orderType[0] == 'L')
            trigger.AttachLimitLeg(number, record.limitPrice);
        else if (record.orderType[0] == 'S')
            trigger.AttachStopLeg(number, record.stopPrice);
        return;
    }
    if (record.averageFillPrice == 0.0 && record.orderType[0] == 'M') {
        double bid = 0.0, ask = 0.0, last = 0.0;
        GetQuote(FieldString(record.symbol), bid, ask, last);
        record.averageFillPrice = last;
    }
    account.transactions[number] =
        std::make_shared<DRVTransaction>(m_sessionHandle, m_subscriberId, number, record);
}

}  // namespace TRAPI::DRV
