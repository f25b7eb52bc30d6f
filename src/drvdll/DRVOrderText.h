#pragma once

#include <string>
#include <string_view>

// The order texts the host hands to the order commands: key=value fields
// joined by "~", several orders of one new-order command joined by "|".
// These helpers choose the trade service and build the request bodies; they
// hold no state.
namespace drv {

// Command kinds of an order command.
inline constexpr int kPlaceOrders = 1;
inline constexpr int kReviewConfirm = 2;
inline constexpr int kCancelOrders = 3;
inline constexpr int kEditOrder = 5;

// Security kinds: the character codes of "S" and "O".
inline constexpr int kEquity = 'S';
inline constexpr int kOption = 'O';

// True when a value may be written into an order text as one field: it
// holds none of the characters that end a field, start another field or
// another order ("~", "=", "|", "<"), no separator of a cancel list, and
// no control character. Values the library writes into texts of its own
// (symbols, accounts, order ids taken from replies) must pass it.
bool IsSafeOrderValue(std::string_view value);

// Like IsSafeOrderValue, and also free of the characters a cancel command
// splits its ids at, so that one id stays one id.
bool IsSafeOrderId(std::string_view id);

// Every "=+" written "=" (a leading "+" on a value carries no meaning).
std::string DropPlusSigns(std::string text);

// The trade service of a new-order text, or "" when the security kind is
// neither equity nor option (such a command is refused).
std::string TradeServiceFor(const std::string& text, int securityKind);

// True when the first 255 characters of the text (with "~" appended) hold
// the one-cancels-all ticket, which makes an edit a pair replacement.
bool CarriesOcaTicket(const std::string& text);

// Request bodies. Every value is form-encoded.
std::string NewOrdersBody(const std::string& source, const std::string& text);
std::string CancelBody(const std::string& source, const std::string& text);
std::string EditOrderBody(const std::string& source, const std::string& text);

// Body of a cancel through the older web-page interface.
std::string OldCancelBody(const std::string& text);

// Tabs and line breaks written as blanks, runs of blanks collapsed to one,
// leading and trailing blanks removed: the form every acknowledgement text
// is handed on in.
std::string TidyAckText(std::string_view text);

}  // namespace drv
