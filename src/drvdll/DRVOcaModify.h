#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "DRVOrderRecords.h"

// The replacement of a one-cancels-all pair: the text of the new pair (or
// of a single order, when the partner can no longer be cancelled) built
// from the requested changes and the two live orders.
namespace drv {

// Order-record codes written as order-text values; unknown codes give "".
std::string MapAction(const std::string& code);
std::string MapOrderType(const std::string& code, const std::string& trailingStopMethod);
std::string MapSession(const std::string& code);
std::string MapRouting(const std::string& code);
std::string MapSpecialConditions(const std::string& code);

// A record field up to its first zero byte, trimmed.
template <size_t N>
std::string ReadFixedText(const char (&field)[N]) {
    std::string text(field, strnlen(field, N));
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Builds the replacement of the pair (a, b) named by the modify text.
// Returns the new order text (it holds "~"), or an error text without "~":
// "Order cannot be replaced" or "Order cannot be canceled". `replacedId`
// is set when only the named order is replaced.
std::string BuildOcaModifyText(const std::string& a, const std::string& b, const std::string& modifyText,
                               const std::vector<OrderStatusRecord>& orders, std::string& replacedId);

}  // namespace drv
