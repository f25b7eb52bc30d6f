/*
 * Simulates a stock broker's trading services over one shared in-memory book, `m_state`, and
 * answers each call with a `<drvk>` XML reply. AddTradingRoutes binds the service names to member
 * handlers. Each handler takes `m_stateLock` before it reads or changes the book, reads the order
 * strings ("key=value" joined by "~") from the form body or query, and checks that the calling
 * user owns the account. AddOrder validates and appends one order, and a market order is filled at
 * once through Fill, which moves the position and the cash balance. The two legs of an "oca"
 * ticket are linked by "partner" and "root" fields, which OrderStatus uses to nest the second leg
 * inside the first.
 */
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <set>

#include "testing/stockbroker/StandInTexts.h"
#include "testing/stockbroker/StockBrokerStandIn.h"

namespace testing_support {
namespace {

// ---- texts ----

// Every value of a key in a form body or query, in order (keys lower-cased).
std::vector<std::string> Values(std::string_view form, const std::string& key) {
    std::vector<std::string> values;
    // Each pair is split at its first '='. Both halves go through Decode, and only the key is
    // lower-cased, so callers must pass `key` in lower case. Pairs without '=' are skipped. For
    // example, "orderstring=a&OrderString=b" with key "orderstring" gives {"a", "b"}.
    for (const std::string& pair : Split(form, '&')) {
        const std::size_t equals = pair.find('=');
        if (equals != std::string::npos && Lower(Decode(pair.substr(0, equals))) == key) {
            values.push_back(Decode(pair.substr(equals + 1)));
        }
    }
    return values;
}

std::string QueryOf(const StandInRequest& request) {
    // Returns everything after the first '?', or an empty string when the target has none;
    // "/x?orderid=5" gives "orderid=5".
    const std::size_t question = request.target.find('?');
    return question == std::string::npos ? std::string() : request.target.substr(question + 1);
}

// The fields of one order string ("key=value" joined by "~").
std::map<std::string, std::string> OrderFields(const std::string& orderString) {
    std::map<std::string, std::string> fields;
    for (const std::string& field : Split(orderString, '~')) {
        const std::size_t equals = field.find('=');
        if (equals != std::string::npos) {
            // Keys are lower-cased and values kept as written. Because emplace does not overwrite,
            // the first of two duplicate keys wins. Fields without '=' are dropped.
            fields.emplace(Lower(field.substr(0, equals)), field.substr(equals + 1));
        }
    }
    return fields;
}

std::string Get(const std::map<std::string, std::string>& fields, const std::string& key) {
    // A missing key and an empty value both come back as an empty string, so callers cannot tell
    // the two apart.
    const auto found = fields.find(key);
    return found == fields.end() ? std::string() : found->second;
}

std::string Number(double value) {
    char text[64];
    // The value is printed with four decimals, then trailing zeros and a bare point are trimmed.
    // So 12.5 gives "12.5000" and then "12.5", 3.0 gives "3", and 0.00001 gives "0.0000", then
    // "0.", then "0".
    std::snprintf(text, sizeof text, "%.4f", value);
    std::string number = text;
    while (number.back() == '0') {
        number.pop_back();
    }
    if (number.back() == '.') {
        number.pop_back();
    }
    return number;
}

StandInResponse DrvkXml(std::string body) {
    // Every reply, failures included, is HTTP 200 with an XML body; success or failure is carried
    // only in `<result>`.
    return {200, {{"Content-Type", "text/xml"}}, "<drvk>" + body + "</drvk>"};
}

StandInResponse Failure(std::string_view error) {
    // An error reply is `<result>FAIL</result>` followed by the error text.
    return DrvkXml("<result>FAIL</result>" + Element("error", error));
}

std::string Now() {
    // Gives UTC as "YYYY-MM-DD HH:MM:SS". This fixed-width, zero-padded form sorts as text in time
    // order, and LastOrderStatus relies on that when it takes std::max of these strings.
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
    return text;
}

// ---- codes of the order records ----

std::string ActionCode(const std::string& action) {
    // The option-style actions fold onto the equity codes: buytoopen gives B, buytoclose gives BC,
    // selltoopen gives SS and selltoclose gives S. An unknown action gives an empty code, which
    // AddOrder rejects.
    static const std::map<std::string, std::string> codes = {
        {"buy", "B"},       {"sell", "S"},        {"sellshort", "SS"},  {"buytocover", "BC"},
        {"buytoopen", "B"}, {"buytoclose", "BC"}, {"selltoopen", "SS"}, {"selltoclose", "S"}};
    const auto found = codes.find(action);
    return found == codes.end() ? std::string() : found->second;
}

std::string OrderTypeCode(const std::string& type) {
    // "stop" and "stop_market" share S, and both trailing stops share T; OrderStatusElement
    // reports which trailing method in a separate element. An unknown type gives an empty code,
    // which AddOrder rejects.
    static const std::map<std::string, std::string> codes = {
        {"market", "M"},     {"limit", "L"},        {"stop_market", "S"}, {"stop", "S"},
        {"stop_limit", "X"}, {"tstoppercent", "T"}, {"tstopdollar", "T"}};
    const auto found = codes.find(type);
    return found == codes.end() ? std::string() : found->second;
}

std::string SessionCode(const std::string& expire) {
    static const std::map<std::string, std::string> codes = {
        {"day", "D"}, {"day_ext", "DX"}, {"gtc", "gtd"}, {"gtc_ext", "gtx"}};
    const auto found = codes.find(expire);
    // A missing or unknown expire value reports as the day session "D".
    return found == codes.end() ? std::string("D") : found->second;
}

std::string RoutingCode(const std::string& routing) {
    static const std::map<std::string, std::string> codes = {
        {"auto", "SMART"}, {"ecn_arca", "ECN"}, {"inet", "INET"}};
    const auto found = codes.find(routing);
    // A missing or unknown routing value reports as "SMART".
    return found == codes.end() ? std::string("SMART") : found->second;
}

std::string SpecialConditionsCode(const std::string& instructions) {
    static const std::map<std::string, std::string> codes = {
        {"fok", "FOK"}, {"aon", "AON"}, {"dnr", "DNR"}, {"aon_dnr", "AON_DNR"}};
    const auto found = codes.find(instructions);
    // An unknown or missing instruction gives an empty special-conditions element.
    return found == codes.end() ? std::string() : found->second;
}

bool IsBuy(const std::string& action) {
    // This decides the side of a fill: buys take the ask and add to the position, and every other
    // action takes the bid and subtracts from it.
    return action == "buy" || action == "buytocover" || action == "buytoopen" || action == "buytoclose";
}

bool IsWorking(const StockBrokerOrder& order) {
    // Only these three statuses can be cancelled or edited; "Filled" and "Canceled" cannot.
    return order.status == "Open" || order.status == "Working" || order.status == "Pending";
}

// ---- the book ----

bool OwnsAccount(const StockBrokerState& state, const std::string& user, const std::string& accountId) {
    // Returns false for a user not in `state.users` as well as for an account missing from that
    // user's list.
    const auto found = state.users.find(user);
    return found != state.users.end() &&
           std::find(found->second.accountIds.begin(), found->second.accountIds.end(), accountId) !=
               found->second.accountIds.end();
}

StockBrokerOrder* FindOrder(StockBrokerState& state, const std::string& orderId) {
    // This is a linear scan by id, and the pointer it returns points into `state.orders`. Callers
    // that append to the book between a lookup and its use look the order up again, as EditOrder
    // does.
    for (StockBrokerOrder& order : state.orders) {
        if (order.orderId == orderId) {
            return &order;
        }
    }
    return nullptr;
}

// A market order fills at once against the quote; the position and the cash follow.
void Fill(StockBrokerState& state, StockBrokerOrder& order) {
    const auto symbol = state.symbols.find(Upper(order.symbol));
    // With an unknown symbol nothing changes, and the order stays "Open" and unfilled.
    if (symbol == state.symbols.end()) {
        return;
    }
    const double price = IsBuy(order.action) ? symbol->second.ask : symbol->second.bid;
    // Example: a sell of 10 gives a signed quantity of -10 at the bid.
    const double signedQuantity = IsBuy(order.action) ? order.quantity : -order.quantity;
    order.status = "Filled";
    order.filledQuantity = order.quantity;
    order.fillPrice = price;
    order.fields["executed"] = Now();
    auto position =
        std::find_if(state.positions.begin(), state.positions.end(), [&](const StockBrokerPosition& p) {
            return p.accountId == order.accountId && Upper(p.symbol) == Upper(order.symbol);
        });
    // A first fill in this account and symbol opens a position at the fill price; the quantity is
    // negative for a sale, which makes the position short.
    if (position == state.positions.end()) {
        state.positions.push_back({order.accountId, Upper(order.symbol), signedQuantity, price});
    } else {
        const double quantity = position->quantity + signedQuantity;
        // A position that nets to exactly zero is removed from the book.
        if (quantity == 0) {
            state.positions.erase(position);
        } else {
            // Only a fill on the same side as the position re-averages its price. For example,
            // long 100 at 10 plus a buy of 50 at 13 gives (1000 + 650) / 150 = 11. A fill on the
            // opposite side changes only the quantity.
            if ((position->quantity > 0) == (signedQuantity > 0)) {
                position->averagePrice =
                    (position->averagePrice * position->quantity + price * signedQuantity) / quantity;
            }
            position->quantity = quantity;
        }
    }
    // operator[] creates the account entry when it is missing.
    auto& account = state.accounts[order.accountId];
    // The cash balance is stored as text and starts at 0 when absent. For example, cash "1000" and
    // a buy of 10 at 12.5 store "875".
    const double cash =
        account.balances.count("cash-balance") ? std::stod(account.balances["cash-balance"]) : 0.0;
    account.balances["cash-balance"] = Number(cash - signedQuantity * price);
}

// One order of an order string, or an error text.
std::string AddOrder(StockBrokerState& state, const std::string& user,
                     const std::map<std::string, std::string>& f, const std::string& leg,
                     const std::string& orderString, StockBrokerOrder& added) {
    // For leg "1", "symbol1" is read first and "symbol" is the fallback, so the two legs can share
    // the fields they have in common. With leg "" both lookups use the same key.
    auto value = [&](const std::string& key) {
        const std::string numbered = Get(f, key + leg);
        return numbered.empty() ? Get(f, key) : numbered;
    };
    StockBrokerOrder order;
    // The account is never numbered per leg, so both legs of a pair go to one account.
    order.accountId = Get(f, "accountid");
    order.symbol = Upper(value("symbol"));
    order.action = Lower(value("action"));
    order.orderType = Lower(value("ordtype"));
    order.orderText = orderString;
    // The checks run in order (account, symbol, action, type, quantity). The first failure returns
    // its text, and nothing is appended to the book.
    if (!OwnsAccount(state, user, order.accountId)) {
        return "Invalid account " + order.accountId;
    }
    // The symbol was upper-cased above, so keys in `state.symbols` must be upper case to match.
    if (!state.symbols.count(order.symbol)) {
        return "Invalid symbol " + order.symbol;
    }
    if (ActionCode(order.action).empty()) {
        return "Invalid action " + order.action;
    }
    if (OrderTypeCode(order.orderType).empty()) {
        return "Invalid order type " + order.orderType;
    }
    char* end = nullptr;
    const std::string quantity = value("quantity");
    order.quantity = std::strtod(quantity.c_str(), &end);
    // strtod must consume the whole text and give a value above zero. So "", "10x", "0" and "-5"
    // are rejected, and NaN also fails the `> 0` test.
    if (quantity.empty() || *end != '\0' || !(order.quantity > 0)) {
        return "Invalid quantity " + quantity;
    }
    // atof gives 0 for a missing or non-numeric price; prices are not checked.
    order.limitPrice = std::atof(value("price").c_str());
    order.stopPrice = std::atof(value("actprice").c_str());
    // For the trailing-stop types, "tsparam" replaces "actprice" as the stop value.
    if (order.orderType.rfind("tstop", 0) == 0) {
        order.stopPrice = std::atof(value("tsparam").c_str());
    }
    order.fields["expire"] = value("expire");
    order.fields["routing"] = value("routing");
    order.fields["spinstructions"] = value("spinstructions");
    order.fields["displaysize"] = value("displaysize");
    order.fields["exday"] = value("exday");
    order.fields["exmonth"] = value("exmonth");
    order.fields["exyear"] = value("exyear");
    order.fields["clientorderid"] = Get(f, "clientorderid");
    order.fields["received"] = Now();
    // Ids are consecutive decimal numbers taken from `nextOrderNumber`.
    order.orderId = std::to_string(state.nextOrderNumber++);
    order.status = "Open";
    state.orders.push_back(order);
    // `placed` refers to the stored copy, so Fill updates the book itself. `added` is copied only
    // after the fill, so the reply shows the filled state.
    StockBrokerOrder& placed = state.orders.back();
    if (placed.orderType == "market") {
        Fill(state, placed);
    }
    added = placed;
    // An empty string means the order was accepted.
    return "";
}

std::string OrderWrapper(const std::string& clientId, const std::vector<StockBrokerOrder>& orders,
                         const std::string& error) {
    // One wrapper is written per order string. When `error` is set, the wrapper holds only the
    // client id and the error, with no orders.
    std::string wrapper = "<order-wrapper>" + Element("client-order-id", clientId);
    if (!error.empty()) {
        return wrapper + Element("error", error) + "</order-wrapper>";
    }
    for (const StockBrokerOrder& order : orders) {
        wrapper += "<order>" + Element("order-id", order.orderId) + Element("account-id", order.accountId) +
                   Element("symbol", order.symbol) + Element("action", order.action) +
                   Element("quantity", Number(order.quantity)) + "</order>";
    }
    return wrapper + "</order-wrapper>";
}

std::string OrderStatusElement(const StockBrokerState& state, const StockBrokerOrder& order,
                               const std::vector<const StockBrokerOrder*>& listed) {
    const bool working = IsWorking(order);
    const auto symbol = state.symbols.find(order.symbol);
    // The expiration is "20" followed by exyear, exmonth and exday, joined exactly as stored with
    // no padding. Without exyear it is empty.
    const std::string expiration =
        Get(order.fields, "exyear").empty()
            ? std::string()
            : "20" + Get(order.fields, "exyear") + Get(order.fields, "exmonth") + Get(order.fields, "exday");
    // "cancelable" and "editable" both follow IsWorking. An order marked enhanced with type "OCO"
    // is one that has a "partner" field.
    std::string xml =
        "<orderstatus>" + Element("order-number", order.orderId) +
        Element("cancelable", working ? "true" : "false") + Element("editable", working ? "true" : "false") +
        Element("complex-option", "false") +
        Element("enhanced-order", Get(order.fields, "partner").empty() ? "false" : "true") +
        Element("enhanced-type", Get(order.fields, "partner").empty() ? "" : "OCO") +
        Element("display-status", order.status) + Element("order-routing-status", order.status) +
        Element("order-received-date-time", Get(order.fields, "received")) +
        Element("reported-time", Get(order.fields, "received")) +
        Element("cancel-date-time", Get(order.fields, "canceled")) +
        Element("remaining-quantity", Number(order.quantity - order.filledQuantity)) + "<order>" +
        Element("order-id", order.orderId) + Element("account-id", order.accountId) +
        Element("symbol", order.symbol) + Element("symbol-with-type-prefix", order.symbol) +
        Element("description", symbol == state.symbols.end() ? "" : symbol->second.description) +
        Element("asset-type", "E") + Element("action", ActionCode(order.action)) +
        Element("order-type", OrderTypeCode(order.orderType)) + Element("quantity", Number(order.quantity)) +
        Element("limit-price", Number(order.limitPrice)) + Element("stop-price", Number(order.stopPrice)) +
        Element("special-conditions", SpecialConditionsCode(Get(order.fields, "spinstructions"))) +
        "<time-in-force>" + Element("session", SessionCode(Get(order.fields, "expire"))) +
        Element("expiration", expiration) + "</time-in-force><requested-destination>" +
        Element("routing-mode", RoutingCode(Get(order.fields, "routing"))) + "</requested-destination>" +
        Element("routing-display-size",
                Get(order.fields, "displaysize").empty() ? "0" : Get(order.fields, "displaysize")) +
        Element("trailing-stop-method", order.orderType == "tstoppercent"  ? "PERCENT"
                                        : order.orderType == "tstopdollar" ? "DOLLAR"
                                                                           : "") +
        "</order>";
    // Fill always fills the whole quantity at once, so there is a fills block with a single fill,
    // id "<orderId>-1", whenever anything is filled.
    if (order.filledQuantity > 0) {
        xml += "<fills>" + Element("fill-id", order.orderId + "-1") +
               Element("fill-quantity", Number(order.filledQuantity)) +
               Element("fill-price", Number(order.fillPrice)) +
               Element("commission",
                       Get(order.fields, "commission").empty() ? "0" : Get(order.fields, "commission")) +
               Element("execution-reported-date-time", Get(order.fields, "executed")) + "</fills>";
    }
    std::string related;
    // Orders in `listed` whose "root" is this order are nested by recursion. For example, with a
    // pair 7 and 8 where 8 has root 7, order 8 appears inside 7's related-orders. Orders that were
    // filtered out of `listed` are never nested.
    for (const StockBrokerOrder* child : listed) {
        if (Get(child->fields, "root") == order.orderId) {
            related += OrderStatusElement(state, *child, listed);
        }
    }
    if (!related.empty()) {
        xml += "<related-orders>" + related + "</related-orders>";
    }
    return xml + "</orderstatus>";
}

std::string PositionElement(const StockBrokerState& state, const StockBrokerPosition& position) {
    const auto symbol = state.symbols.find(Upper(position.symbol));
    // A negative quantity reports as SHORT and anything else as LONG. The cusip and account-type
    // values are fixed.
    return "<position>" + Element("symbol", position.symbol) +
           Element("symbol-with-type-prefix", position.symbol) +
           Element("description", symbol == state.symbols.end() ? "" : symbol->second.description) +
           Element("asset-type", "E") + Element("cusip", "000000000") + Element("account-type", "2") +
           Element("close-price",
                   Number(symbol == state.symbols.end() ? 0.0 : symbol->second.previousClose)) +
           Element("position-type", position.quantity < 0 ? "SHORT" : "LONG") +
           Element("average-price", Number(position.averagePrice)) +
           Element("quantity", Number(position.quantity)) + "</position>";
}

const std::set<std::string>& BalancePairs() {
    // Balances named here are written as a current/change pair by BalancesAndPositions; all other
    // balance names are written as plain elements. The set is built once, on first use.
    static const std::set<std::string> pairs = {"cash-balance",
                                                "money-market-balance",
                                                "long-stock-value",
                                                "long-option-value",
                                                "short-option-value",
                                                "mutual-fund-value",
                                                "bond-value",
                                                "account-value",
                                                "pending-deposits",
                                                "short-balance",
                                                "margin-balance",
                                                "short-stock-value",
                                                "long-marginable-value",
                                                "short-marginable-value",
                                                "margin-equity",
                                                "equity-percentage",
                                                "maintenance-requirement",
                                                "maintenance-call-value",
                                                "regulation-t-call-value",
                                                "day-trading-call-value",
                                                "cash-debit-call-value"};
    return pairs;
}

}  // namespace

void StockBrokerStandIn::AddTradingRoutes() {
    // All nine trade services share PlaceOrders. The name is captured by value so that each
    // handler keeps its own service name, which PlaceOrders needs for its conditional-order check.
    for (const char* service : {"EquityTrade", "OptionTrade", "ConditionalEquityTrade",
                                "ConditionalOptionTrade", "BuyWriteOptionTrade", "StrangleOptionTrade",
                                "StraddleOptionTrade", "SpreadOptionTrade", "ComboOptionTrade"}) {
        const std::string name = service;
        Service("POST", name, [this, name](const StockBrokerCall& call) { return PlaceOrders(call, name); });
    }
    Service("POST", "OrderCancel", [this](const StockBrokerCall& call) { return CancelOrders(call); });
    Service("POST", "EditOrder", [this](const StockBrokerCall& call) { return EditOrder(call); });
    Service("GET", "OrderStatus", [this](const StockBrokerCall& call) { return OrderStatus(call); });
    Service("GET", "LastOrderStatus", [this](const StockBrokerCall& call) { return LastOrderStatus(call); });
    Service("GET", "BalancesAndPositions",
            [this](const StockBrokerCall& call) { return BalancesAndPositions(call); });
    // This is the only route that answers with an HTML page rather than XML.
    Page("POST", "/cgi-bin/apps/u/OrderStatusReview",
         [this](const StandInRequest& request) { return OldCancelPage(request); });
}

StandInResponse StockBrokerStandIn::PlaceOrders(const StockBrokerCall& call, const std::string& service) {
    // Each "orderstring" in the body is placed on its own and gets its own wrapper in the reply.
    const std::vector<std::string> orderStrings = Values(call.request.body, "orderstring");
    if (orderStrings.empty()) {
        // Only a body with no order string at all produces FAIL; errors in single orders are
        // reported inside an OK reply.
        return Failure("No order string");
    }
    std::string wrappers;
    // The lock is held across the whole batch, so no other call can change the book between its
    // orders.
    std::lock_guard lock(m_stateLock);
    for (const std::string& orderString : orderStrings) {
        const auto fields = OrderFields(orderString);
        const std::string clientId = Get(fields, "clientorderid");
        std::vector<StockBrokerOrder> placed;
        std::string error;
        // An "oca" ticket places two legs from fields suffixed "1" and "2".
        if (Get(fields, "ordticket") == "oca") {
            // Setting the error before the loop means that neither leg is tried.
            if (service != "ConditionalEquityTrade" && service != "ConditionalOptionTrade") {
                error = "Conditional orders go to the conditional trade services";
            }
            for (const char* leg : {"1", "2"}) {
                StockBrokerOrder order;
                // Once a leg fails, the legs after it are not tried.
                if (error.empty()) {
                    error = AddOrder(m_state, call.user, fields, leg, orderString, order);
                }
                if (error.empty()) {
                    placed.push_back(order);
                }
            }
            // `placed` holds two orders only when both legs were accepted.
            if (error.empty() && placed.size() == 2) {
                // Both legs point at each other through "partner", and the second also gets "root"
                // set to the first, so OrderStatus nests it. The stored orders are changed through
                // FindOrder because `placed` holds copies.
                FindOrder(m_state, placed[0].orderId)->fields["partner"] = placed[1].orderId;
                StockBrokerOrder* second = FindOrder(m_state, placed[1].orderId);
                second->fields["partner"] = placed[0].orderId;
                second->fields["root"] = placed[0].orderId;
            }
        } else {
            StockBrokerOrder order;
            error = AddOrder(m_state, call.user, fields, "", orderString, order);
            if (error.empty()) {
                placed.push_back(order);
            }
        }
        wrappers += OrderWrapper(clientId, placed, error);
    }
    return DrvkXml("<result>OK</result>" + wrappers);
}

StandInResponse StockBrokerStandIn::CancelOrders(const StockBrokerCall& call) {
    const std::string accountId = call.Value("accountid");
    const std::vector<std::string> ids = Values(call.request.body, "orderid");
    std::lock_guard lock(m_stateLock);
    // "accountid" is optional. When it is given, the caller must own it, and only orders of that
    // account can be cancelled.
    if (!accountId.empty() && !OwnsAccount(m_state, call.user, accountId)) {
        return Failure("Invalid account " + accountId);
    }
    std::string messages;
    std::string replyAccount = accountId;
    for (const std::string& id : ids) {
        StockBrokerOrder* order = FindOrder(m_state, id);
        // The reply's error element is "false" on success and holds the error text otherwise.
        std::string error = "false";
        std::string message;
        // Orders of other users, and orders of other accounts when an account is named, are
        // reported as not found.
        if (!order || !OwnsAccount(m_state, call.user, order->accountId) ||
            (!accountId.empty() && order->accountId != accountId)) {
            error = "Order " + id + " was not found";
        } else if (Get(order->fields, "cancel") == "refuse") {
            error = "Conditional orders cannot be cancelled through this interface";
        } else if (!IsWorking(*order)) {
            error = "Order " + id + " cannot be cancelled";
            // The message gives the current status, for example "It is Filled".
            message = "It is " + order->status;
        } else {
            order->status = "Canceled";
            // The timestamp feeds cancel-date-time and LastOrderStatus.
            order->fields["canceled"] = Now();
            message = "Cancel request for order " + id + " sent";
        }
        // When no account was named, the reply's account-id is taken from the first order that was
        // found.
        if (replyAccount.empty() && order) {
            replyAccount = order->accountId;
        }
        messages += "<order>" + Element("order-id", id) + Element("error", error) +
                    Element("message", message) + "</order>";
    }
    return DrvkXml("<result>OK</result><cancel-order-messages>" + Element("account-id", replyAccount) +
                   messages + "</cancel-order-messages>");
}

StandInResponse StockBrokerStandIn::EditOrder(const StockBrokerCall& call) {
    const std::vector<std::string> orderStrings = Values(call.request.body, "orderstring");
    // Anything other than exactly one order string fails the whole call.
    if (orderStrings.size() != 1) {
        return Failure("One order string is edited at a time");
    }
    const std::string& orderString = orderStrings.front();
    auto fields = OrderFields(orderString);
    std::lock_guard lock(m_stateLock);
    // The order to replace is named by the "orderid" field inside the order string.
    StockBrokerOrder* old = FindOrder(m_state, Get(fields, "orderid"));
    const std::string clientId = Get(fields, "clientorderid");
    std::string error;
    std::vector<StockBrokerOrder> placed;
    if (!old || !OwnsAccount(m_state, call.user, old->accountId)) {
        error = "Order " + Get(fields, "orderid") + " was not found";
    } else if (!IsWorking(*old)) {
        error = "Order " + old->orderId + " cannot be changed";
    } else {
        // What the edit leaves out stays as the old order had it.
        std::map<std::string, std::string> merged = {{"accountid", old->accountId},
                                                     {"symbol", old->symbol},
                                                     {"action", old->action},
                                                     {"ordtype", old->orderType},
                                                     {"quantity", Number(old->quantity)},
                                                     {"price", Number(old->limitPrice)},
                                                     {"actprice", Number(old->stopPrice)},
                                                     {"expire", Get(old->fields, "expire")}};
        // The edit's own keys, such as "orderid" and "clientorderid", are copied into `merged` as
        // well; AddOrder reads only the keys it needs.
        for (const auto& [key, value] : fields) {
            merged[key] = value;
        }
        StockBrokerOrder order;
        // The edit is placed as a new order with a new id, and it goes through every check in
        // AddOrder. A market edit fills at once.
        error = AddOrder(m_state, call.user, merged, "", orderString, order);
        if (error.empty()) {
            // The old order is cancelled only after the replacement was accepted. It is looked up
            // again because AddOrder has appended to the book.
            old = FindOrder(m_state, Get(fields, "orderid"));
            old->status = "Canceled";
            old->fields["canceled"] = Now();
            placed.push_back(order);
        }
    }
    // The broker echoes the order string it was given.
    return DrvkXml("<result>OK</result>" + Element("orderstring", orderString) +
                   OrderWrapper(clientId, placed, error));
}

StandInResponse StockBrokerStandIn::OrderStatus(const StockBrokerCall& call) {
    const std::string query = QueryOf(call.request);
    // Order ids are read from the query string only, never from a body.
    const std::vector<std::string> ids = Values(query, "orderid");
    const std::string type = call.Value("type");
    std::lock_guard lock(m_stateLock);
    std::string accountId = call.Value("accountid");
    // Without "accountid", the user's first account is used. A user with no accounts then fails
    // the ownership check below.
    if (accountId.empty()) {
        const auto user = m_state.users.find(call.user);
        if (user != m_state.users.end() && !user->second.accountIds.empty()) {
            accountId = user->second.accountIds.front();
        }
    }
    if (!OwnsAccount(m_state, call.user, accountId)) {
        return Failure("Invalid account " + accountId);
    }
    std::vector<const StockBrokerOrder*> listed;
    for (const StockBrokerOrder& order : m_state.orders) {
        if (order.accountId != accountId) {
            continue;
        }
        // An empty id list lists every order of the account.
        if (!ids.empty() && std::find(ids.begin(), ids.end(), order.orderId) == ids.end()) {
            continue;
        }
        // Open orders come with the rest of their one-cancels-all pair.
        if (type == "open" && !IsWorking(order)) {
            // A finished leg stays in the list while its partner still works. An order with no
            // partner that is not working is dropped.
            const StockBrokerOrder* partner = FindOrder(m_state, Get(order.fields, "partner"));
            if (!partner || !IsWorking(*partner)) {
                continue;
            }
        }
        listed.push_back(&order);
    }
    std::string statuses;
    // An order whose root is also listed is skipped here, because OrderStatusElement nests it
    // under that root. If its root was filtered out, it appears at the top level.
    for (const StockBrokerOrder* order : listed) {
        const std::string root = Get(order->fields, "root");
        const bool nested = std::any_of(listed.begin(), listed.end(), [&](const StockBrokerOrder* other) {
            return other->orderId == root;
        });
        if (!nested) {
            statuses += OrderStatusElement(m_state, *order, listed);
        }
    }
    return DrvkXml("<result>OK</result><orderstatus-list>" + Element("error", "") +
                   Element("account-id", accountId) + statuses + "</orderstatus-list>");
}

StandInResponse StockBrokerStandIn::LastOrderStatus(const StockBrokerCall& call) {
    // This service reads the account from "account", not from "accountid".
    const std::string accountId = call.Value("account");
    std::lock_guard lock(m_stateLock);
    if (!OwnsAccount(m_state, call.user, accountId)) {
        return Failure("Invalid account " + accountId);
    }
    std::string last;
    for (const StockBrokerOrder& order : m_state.orders) {
        if (order.accountId != accountId) {
            continue;
        }
        for (const char* key : {"received", "executed", "canceled"}) {
            // The timestamps share Now's sortable format, so std::max of the strings gives the
            // latest one. Missing fields are empty and never win.
            last = std::max(last, Get(order.fields, key));
        }
    }
    return DrvkXml("<result>OK</result>" + Element("account-id", accountId) +
                   Element("last", last.empty() ? "2000-01-01 00:00:00" : last));
}

StandInResponse StockBrokerStandIn::BalancesAndPositions(const StockBrokerCall& call) {
    const std::string accountId = call.Value("accountid");
    std::lock_guard lock(m_stateLock);
    if (!OwnsAccount(m_state, call.user, accountId)) {
        return Failure("Invalid account " + accountId);
    }
    // operator[] inserts an empty account when none is stored yet, and its balances are then
    // empty.
    const StockBrokerAccount& account = m_state.accounts[accountId];
    std::string balance = Element("account-id", accountId);
    for (const auto& [name, value] : account.balances) {
        if (name.find('.') != std::string::npos) {
            continue;  // "<name>.change" goes with its pair
        }
        // For example, cash-balance "875" with cash-balance.change "-125" becomes
        // `<cash-balance><current>875</current><change>-125</change></cash-balance>`. A missing
        // change is sent as "0".
        if (BalancePairs().count(name)) {
            const auto change = account.balances.find(name + ".change");
            balance += "<" + name + ">" + Element("current", value) +
                       Element("change", change == account.balances.end() ? "0" : change->second) + "</" +
                       name + ">";
        } else {
            balance += Element(name, value);
        }
    }
    std::string positions;
    // Only the stocks section is written, holding every position of the account.
    for (const StockBrokerPosition& position : m_state.positions) {
        if (position.accountId == accountId) {
            positions += PositionElement(m_state, position);
        }
    }
    return DrvkXml("<result>OK</result><balance>" + balance + "</balance><positions><stocks>" + positions +
                   "</stocks></positions>");
}

StandInResponse StockBrokerStandIn::OldCancelPage(const StandInRequest& request) {
    std::string message;
    {
        // The lock is scoped to this block, so it is released before the page is built.
        std::lock_guard lock(m_stateLock);
        // Each value is a list of ids separated by '|'. For example, "12|13|" gives 12 and 13, and
        // the empty piece is skipped.
        for (const std::string& ids : Values(request.body, "cancelreplacenow")) {
            for (const std::string& id : Split(ids, '|')) {
                if (id.empty()) {
                    continue;
                }
                StockBrokerOrder* order = FindOrder(m_state, id);
                if (order && IsWorking(*order)) {
                    order->status = "Canceled";
                    order->fields["canceled"] = Now();
                    message += "Order " + id + " was cancelled. ";
                } else {
                    // Orders that exist but are no longer working get the same "could not be
                    // found" message.
                    message += "Order " + id + " could not be found. ";
                }
            }
        }
    }
    return {200,
            {{"Content-Type", "text/html"}},
            "<html><body><div class=\"boxSystemAlertText\">" + XmlEscape(message) + "</div></body></html>"};
}

}  // namespace testing_support
