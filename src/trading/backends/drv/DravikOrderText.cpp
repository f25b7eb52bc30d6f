/*
 * Builds and reads the texts the broker library takes for orders: "key=value" fields joined by
 * "~", with numbered legs for bracket tickets. Before it is put into an order or cancel text, the
 * account, order id and symbol text given by the caller must pass IsSafeOrderValue.
 * Acknowledgements are read back by key into an OrderAck. Prices and numbers are written and
 * parsed in the classic locale, so the texts do not depend on the user's locale.
 */
#include "trading/backends/drv/DravikOrderText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <locale>
#include <sstream>

#include "trading/Order.h"

namespace TRAPI::DRV {

namespace {

// Returns the value of key: in "orderid=12~error=bad" the key "error" gives "bad". The field must
// start with the key and have "=" right after it, so "oldorderid=5" never matches "orderid".
std::string FieldValue(std::string_view text, std::string_view key, bool& found) {
    // A field starts at the text's start or right after a "~".
    std::size_t at = 0;
    // The "<=" also visits an empty last field. Once no "~" is left, end is the text's size, and
    // at moves past it to stop the loop.
    while (at <= text.size()) {
        const std::size_t end = std::min(text.find('~', at), text.size());
        const std::string_view field = text.substr(at, end - at);
        if (field.size() > key.size() && field.substr(0, key.size()) == key && field[key.size()] == '=') {
            found = true;
            return std::string(field.substr(key.size() + 1));
        }
        at = end + 1;
    }
    found = false;
    return {};
}

// "123 abc" gives "123". A value not starting with a digit gives an empty text.
std::string LeadingDigits(const std::string& value) {
    std::size_t n = 0;
    while (n < value.size() && value[n] >= '0' && value[n] <= '9')
        ++n;
    return value.substr(0, n);
}

}  // namespace

// Rejects the separators of the order and cancel texts and control characters. A value therefore
// cannot start a field of its own or split an id list.
bool IsSafeOrderValue(std::string_view value) {
    return std::none_of(value.begin(), value.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return c == '~' || c == '=' || c == '|' || c == '<' || c == ',' || u < 0x20 || u == 0x7f;
    });
}

// The kinds BuildOrderLeg writes: 0 market, 4 limit, 5 stop.
bool IsBrokerOrderKind(int kind) {
    return kind == 0 || kind == 4 || kind == 5;
}

std::string OrderPriceText(double price) {
    // Prices under 1.0 get four decimals: 0.5 gives "0.5000" and 12.3 gives "12.30".
    return FormatPriceText(price, price < 1.0 ? 4 : 2);
}

// The suffix numbers the leg inside a ticket. A buy limit of 100 XYZ at 10 with suffix "1" gives
// "~action1=buy~expire1=gtc~ordtype1=limit~price1=10.00~quantity1=100~symbol1=XYZ". Limit and stop
// legs are good until cancelled, and market legs are day orders.
std::string BuildOrderLeg(bool buy, int kind, int quantity, const std::string& symbol, double price,
                          const std::string& suffix) {
    std::string leg = "~action" + suffix + "=" + (buy ? "buy" : "sell");
    leg += "~expire" + suffix + "=";
    if (kind == 4)
        leg += "gtc~ordtype" + suffix + "=limit~price" + suffix + "=" + OrderPriceText(price);
    else if (kind == 5)
        leg += "gtc~ordtype" + suffix + "=stop_market~actprice" + suffix + "=" + OrderPriceText(price);
    else if (kind == 0)
        leg += "day~ordtype" + suffix + "=market";
    leg += "~quantity" + suffix + "=" + std::to_string(quantity);
    leg += "~symbol" + suffix + "=" + symbol;
    return leg;
}

std::optional<std::string> BuildOrderText(const std::string& accountId, const Order& order,
                                          const std::string& orderId) {
    const std::string symbol = order.GetSymbol();
    if (!IsBrokerOrderKind(order.GetOrderKind()))
        return std::nullopt;
    if (!IsSafeOrderValue(accountId) || !IsSafeOrderValue(orderId) || !IsSafeOrderValue(symbol))
        return std::nullopt;

    std::string text = "accountid=" + accountId;
    // "-1" stands for no order id, so no orderid field is written.
    if (orderId != "-1")
        text += "~orderid=" + orderId;

    const OrderPoint entry = order.GetEntryPoint();
    const bool buy = order.IsBuy();
    const int kind = order.GetOrderKind();
    const double limit = order.GetLimitPrice();
    const double stop = order.GetStopPrice();
    const int quantity = entry.quantity;
    // With both exits set, the ticket has three legs: the entry, then a stop and a limit on the
    // opposite side. With only one exit, it has two legs. Without exits, it is a single leg with
    // no suffix.
    if (limit > 0.0 && stop > 0.0) {
        text += "~ordticket=otoca~totlegs=3";
        text += BuildOrderLeg(buy, kind, quantity, symbol, entry.price, "1");
        text += BuildOrderLeg(!buy, 5, quantity, symbol, stop, "2");
        text += BuildOrderLeg(!buy, 4, quantity, symbol, limit, "3");
    } else if (limit > 0.0) {
        text += "~ordticket=ota~totlegs=2";
        text += BuildOrderLeg(buy, kind, quantity, symbol, entry.price, "1");
        text += BuildOrderLeg(!buy, 4, quantity, symbol, limit, "2");
    } else if (stop > 0.0) {
        text += "~ordticket=ota~totlegs=2";
        text += BuildOrderLeg(buy, kind, quantity, symbol, entry.price, "1");
        text += BuildOrderLeg(!buy, 5, quantity, symbol, stop, "2");
    } else {
        text += BuildOrderLeg(buy, kind, quantity, symbol, entry.price, "");
    }
    return text;
}

// ids is a comma-separated list, and every entry must be non-empty and pass IsSafeOrderValue. An
// empty list, "1,,2" or a trailing comma gives nullopt. When the list passes, it is appended
// verbatim after the account field.
std::optional<std::string> BuildCancelText(const std::string& accountId, const std::string& ids) {
    if (!IsSafeOrderValue(accountId))
        return std::nullopt;
    std::size_t at = 0;
    while (at <= ids.size()) {
        const std::size_t end = std::min(ids.find(',', at), ids.size());
        const std::string_view id = std::string_view(ids).substr(at, end - at);
        if (id.empty() || !IsSafeOrderValue(id))
            return std::nullopt;
        at = end + 1;
    }
    return "accountid=" + accountId + "~" + ids;
}

// rejected is set when an error field is present, with its text as the reason. Both order ids keep
// only their leading digits.
OrderAck ReadOrderAck(std::string_view text) {
    OrderAck ack;
    ack.reason = FieldValue(text, "error", ack.rejected);
    ack.replacedOrderId = LeadingDigits(FieldValue(text, "oldorderid", ack.hasReplacedOrderId));
    ack.orderId = LeadingDigits(FieldValue(text, "orderid", ack.hasOrderId));
    return ack;
}

// Keeps only digits and dots, so "$1,234.50" reads 1234.5. A "-" seen before any digit makes the
// value negative. Text with no number, or a value that is not finite, gives 0.0.
double ParsePriceText(std::string_view text) {
    std::string kept;
    bool negative = false;
    for (char c : text) {
        if ((c >= '0' && c <= '9') || c == '.')
            kept += c;
        else if (c == '-' && kept.empty())
            negative = true;
    }
    std::istringstream stream(kept);
    stream.imbue(std::locale::classic());
    double value = 0.0;
    if (!(stream >> value) || !std::isfinite(value))
        return 0.0;
    return negative ? -value : value;
}

std::string FormatPriceText(double value, int decimals) {
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    stream.setf(std::ios::fixed, std::ios::floatfield);
    // showpoint makes 0 decimals print "5.", so the trailing dot is removed below. 5.0 with 0
    // decimals gives "5".
    stream.setf(std::ios::showpoint);
    stream.precision(std::clamp(decimals, 0, 20));
    stream << value;
    std::string text = stream.str();
    if (decimals <= 0 && !text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}

// Default stream precision of six significant digits: 1234567.0 gives "1.23457e+06".
std::string NumberText(double value) {
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    stream << value;
    return stream.str();
}

std::string TransactionsTimeQuery(int hour, int minute, int second) {
    char buffer[32];
    // %.2d pads each part to two digits: 9, 5, 0 gives "time=09:05:00".
    std::snprintf(buffer, sizeof buffer, "time=%.2d:%.2d:%.2d", hour, minute, second);
    return buffer;
}

}  // namespace TRAPI::DRV
