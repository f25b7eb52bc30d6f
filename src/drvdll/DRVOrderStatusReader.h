#pragma once

#include <string>
#include <vector>

#include "DRVOrderRecords.h"

// Reading of order-status replies into order and fill records.
namespace drv {

struct OrderStatusReply {
    bool hasResult = false;   // without a result element the reply is ignored
    std::string error;        // "ERROR: ORDSTAT ..." when the result is not OK
    bool hasAccount = false;  // without an account id the reply is ignored
    std::string account;
    // Top-level orders each followed by the orders related to it, depth first.
    std::vector<OrderStatusRecord> orders;
    std::vector<FillRecord> fills;

    bool Usable() const { return hasResult && error.empty() && hasAccount; }
};

OrderStatusReply ReadOrderStatusReply(const std::string& reply);

// A date-time text as records keep it: blanks, "-", ":" and letters
// removed, at most 15 characters.
std::string DateTimeDigits(const std::string& text);

// The last order status of a reply: the value of its "<last>" element, in
// digits when written with "-" and ":"; "error" unless the reply says OK
// and holds that element.
// `account` is set from the reply's "<account-id>".
std::string ReadLastOrderStatus(const std::string& reply, std::string& account);

}  // namespace drv
