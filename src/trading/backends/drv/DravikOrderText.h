#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace TRAPI {
class Order;
}

// The texts the stocks back-end writes for the broker library's order and
// transaction requests, and its readers of what comes back. The library
// splits order texts at "~" (fields), "=" (key and value) and "|" (orders),
// so a value holding one of them would add fields or whole orders: such
// values are refused before a text is built. Numbers are written and read in
// the "C" form whatever the process locale.
namespace TRAPI::DRV {

// Constants of every order command of this back-end.
inline constexpr int kEquitySecurity = 83;  // 'S'
inline constexpr int kPlaceCommand = 1;
inline constexpr int kCancelCommand = 3;
inline constexpr int kReplaceCommand = 5;

// True when the value may stand as one field value of an order text: no
// "~", "=", "|", "<", "," and no control character.
bool IsSafeOrderValue(std::string_view value);

// True for the order kinds the broker's order string has a type for: 0
// market, 4 limit and 5 stop. Market-on-open, market-on-close and
// market-if-touched have none, and sending them as plain market orders would
// fill them at once.
bool IsBrokerOrderKind(int kind);

// A price as an order leg writes it: fixed, 4 decimals below 1.0, else 2.
std::string OrderPriceText(double price);

// One leg: action, expire (with order type and price by kind: 0 day market,
// 4 gtc limit, 5 gtc stop, any other kind an empty expire and no type),
// quantity and symbol, each key followed by the suffix.
std::string BuildOrderLeg(bool buy, int kind, int quantity, const std::string& symbol, double price,
                          const std::string& suffix);

// The whole order text of an order for the account: a single leg, or the
// two- or three-leg ticket when the order carries a stop and/or a limit
// price. orderId "-1" writes no "orderid" field. Nothing when the order's
// kind is not one the broker takes, or when the account, the order id or the
// symbol holds a character that would split the text.
std::optional<std::string> BuildOrderText(const std::string& accountId, const Order& order,
                                          const std::string& orderId);

// "accountid=<account>~<ids>" for a cancel command; ids are joined by ",".
// Nothing when the account or an id is unsafe (an id may not be empty).
std::optional<std::string> BuildCancelText(const std::string& accountId, const std::string& ids);

// What an order acknowledgement says. Fields are read only where they
// start (at the text's start or after a "~"), so "clientorderid=" is not
// "orderid=".
struct OrderAck {
    bool rejected = false;        // it carries an "error" field
    std::string reason;           // the value of that field
    std::string orderId;          // digits after the first "orderid="
    std::string replacedOrderId;  // digits after "oldorderid="
    bool hasOrderId = false;
    bool hasReplacedOrderId = false;
};
OrderAck ReadOrderAck(std::string_view text);

// The price reader of the stocks back-end: keeps the digits, "." and a minus
// sign that comes before the first digit (mark-up, currency signs, commas
// and blanks are dropped), then reads the longest number at the start of
// the rest. 0.0 when there is none.
double ParsePriceText(std::string_view text);

// Fixed notation with the given decimals (0 to 20).
std::string FormatPriceText(double value, int decimals);

// A number as a plain text stream writes it: 6 significant digits, no fixed
// notation (100, 12.25, 1e+07).
std::string NumberText(double value);

// "time=hh:mm:ss", the transactions since that moment.
std::string TransactionsTimeQuery(int hour, int minute, int second);

}  // namespace TRAPI::DRV
