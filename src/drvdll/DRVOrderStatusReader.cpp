/*
 * Reads an order-status XML reply into flat order records and fill records. ReadOrderStatusReply
 * checks the result and account elements. It then feeds each top-level "orderstatus" to
 * OrderParser, which writes one record per order and one per fill into the reply it was built
 * with. OrderParser recurses into "related-orders" so that related orders follow their parent.
 * FindOwn and TextOf read an order's own fields without descending into the related orders nested
 * inside it. ReadLastOrderStatus is a separate plain-text scan for the "<last>" value and account.
 */
#include "DRVOrderStatusReader.h"

#include <cctype>
#include <cmath>
#include <cstring>

#include "DRVRecordFields.h"
#include "DRVTextHelpers.h"
#include "TXMLThing.h"

namespace drv {
namespace {

// Reads a fixed-size text field. The text ends at the first NUL, or at the full array size when no
// NUL is present.
template <size_t N>
std::string Get(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

// The first element of that name inside `node`, its own element included,
// not looking into the orders listed under "related-orders".
TXMLThing* FindOwn(TXMLThing* node, const std::string& upperName) {
    // A null node gives null. This lets TextOf be called on an optional sub-element, such as a
    // missing time-in-force, and return "".
    if (!node)
        return nullptr;
    if (node->Name() == upperName)
        return node;
    // The search is depth first, in child order, and returns the first match. Names are compared
    // exactly as given, in upper case.
    for (size_t i = 0; i < node->ChildCount(); ++i) {
        TXMLThing& child = node->Child(i);
        // Nested orders are skipped, so fields like ORDER-NUMBER of a related order never leak
        // into its parent's record.
        if (child.Name() == "RELATED-ORDERS")
            continue;
        if (TXMLThing* found = FindOwn(&child, upperName))
            return found;
    }
    return nullptr;
}

std::string TextOf(TXMLThing* node, const char* upperName) {
    TXMLThing* found = FindOwn(node, upperName);
    return found ? found->Text() : std::string();
}

int32_t YesNo(const std::string& text) {
    // "true" in any letter case becomes -1; every other text, including empty, becomes 0.
    return UpperCase(text) == "TRUE" ? -1 : 0;
}

int32_t FirstCharacter(const std::string& text) {
    // The first byte as an unsigned value, so a letter such as "E" gives its character code; empty
    // text gives 0.
    return text.empty() ? 0 : static_cast<unsigned char>(text.front());
}

double Number(const std::string& text) {
    return GetDoubleVal(text, 0.0);
}

class OrderParser {
public:
    // m_account refers to the caller's string, so the parser must not outlive that string or the
    // reply it fills.
    OrderParser(const std::string& account, OrderStatusReply& reply) : m_account(account), m_reply(reply) {}

    void Parse(TXMLThing& status, const std::string& root, const std::string& parent) {
        OrderStatusRecord record{};
        // The record is zero-initialised, so any field not found stays empty or zero.
        CopyField(record.accountId, m_account);
        const std::string number = TextOf(&status, "ORDER-NUMBER");
        CopyField(record.orderNumber, number);
        CopyField(record.rootOrderNumber, root);
        CopyField(record.parentOrderNumber, parent);
        record.cancelable = YesNo(TextOf(&status, "CANCELABLE"));
        record.editable = YesNo(TextOf(&status, "EDITABLE"));
        record.complexOption = YesNo(TextOf(&status, "COMPLEX-OPTION"));
        record.enhancedOrder = YesNo(TextOf(&status, "ENHANCED-ORDER"));
        CopyField(record.enhancedType, TextOf(&status, "ENHANCED-TYPE"));
        CopyField(record.relationshipType, TextOf(&status, "RELATIONSHIP-TYPE"));
        CopyField(record.displayStatus, TextOf(&status, "DISPLAY-STATUS"));
        CopyField(record.orderRoutingStatus, TextOf(&status, "ORDER-ROUTING-STATUS"));
        CopyField(record.receivedDateTime, DateTimeDigits(TextOf(&status, "ORDER-RECEIVED-DATE-TIME")));
        CopyField(record.reportedTime, DateTimeDigits(TextOf(&status, "REPORTED-TIME")));
        CopyField(record.cancelDateTime, DateTimeDigits(TextOf(&status, "CANCEL-DATE-TIME")));
        record.remainingQuantity = Number(TextOf(&status, "REMAINING-QUANTITY"));

        // Order details sit in a nested "order" element. When it is absent, the symbol and action
        // stay empty, and so do the fills' symbol and action, which are copied from the record
        // below.
        TXMLThing* order = status.Find("order", 0, false);
        if (order) {
            CopyField(record.oeStrategy, TextOf(order, "OE-STRATEGY"));
            CopyField(record.orderType, TextOf(order, "ORDER-TYPE"));
            CopyField(record.symbol, TextOf(order, "SYMBOL"));
            CopyField(record.symbolWithTypePrefix, TextOf(order, "SYMBOL-WITH-TYPE-PREFIX"));
            CopyField(record.description, TextOf(order, "DESCRIPTION"));
            record.assetType = FirstCharacter(TextOf(order, "ASSET-TYPE"));
            CopyField(record.action, TextOf(order, "ACTION"));
            CopyField(record.tradeType, TextOf(order, "TRADE-TYPE"));
            record.quantity = Number(TextOf(order, "QUANTITY"));
            record.limitPrice = Number(TextOf(order, "LIMIT-PRICE"));
            record.stopPrice = Number(TextOf(order, "STOP-PRICE"));
            CopyField(record.specialConditions, TextOf(order, "SPECIAL-CONDITIONS"));
            TXMLThing* timeInForce = FindOwn(order, "TIME-IN-FORCE");
            CopyField(record.session, TextOf(timeInForce, "SESSION"));
            CopyField(record.expiration, TextOf(timeInForce, "EXPIRATION"));
            TXMLThing* requested = FindOwn(order, "REQUESTED-DESTINATION");
            CopyField(record.requestedRoutingMode, TextOf(requested, "ROUTING-MODE"));
            CopyField(record.requestedOptionExchange, TextOf(requested, "OPTION-EXCHANGE"));
            CopyField(record.requestedResponseDescription, TextOf(requested, "RESPONSE-DESCRIPTION"));
            TXMLThing* actual = FindOwn(order, "ACTUAL-DESTINATION");
            CopyField(record.actualRoutingMode, TextOf(actual, "ROUTING-MODE"));
            CopyField(record.actualOptionExchange, TextOf(actual, "OPTION-EXCHANGE"));
            CopyField(record.actualResponseDescription, TextOf(actual, "RESPONSE-DESCRIPTION"));
            const double displaySize = Number(TextOf(order, "ROUTING-DISPLAY-SIZE"));
            // Only finite sizes within int32 range are rounded. For example, 150.6 becomes 151,
            // while 3e9 or NaN gives 0.
            record.routingDisplaySize = std::isfinite(displaySize) && std::fabs(displaySize) < 2e9
                                            ? static_cast<int32_t>(std::lround(displaySize))
                                            : 0;
            record.putCall = FirstCharacter(TextOf(order, "PUT-CALL"));
            record.openClose = FirstCharacter(TextOf(order, "OPEN-CLOSE"));
            CopyField(record.trailingStopMethod, TextOf(order, "TRAILING-STOP-METHOD"));
        }

        double quantitySum = 0.0;
        double valueSum = 0.0;
        double commissionSum = 0.0;
        // Every "fills" element becomes a FillRecord tagged with this order's account, number,
        // symbol and action. It is appended to the reply in document order.
        for (int i = 0; TXMLThing* fills = status.Find("fills", i, false); ++i) {
            FillRecord fill{};
            CopyField(fill.accountId, m_account);
            CopyField(fill.orderNumber, number);
            // The whole arrays are copied, padding included. This works because fill and record
            // share the same field sizes for symbol and action.
            memcpy(fill.symbol, record.symbol, sizeof fill.symbol);
            memcpy(fill.action, record.action, sizeof fill.action);
            CopyField(fill.fillId, TextOf(fills, "FILL-ID"));
            fill.quantity = Number(TextOf(fills, "FILL-QUANTITY"));
            fill.price = Number(TextOf(fills, "FILL-PRICE"));
            fill.commission = Number(TextOf(fills, "COMMISSION"));
            const std::string executed = DateTimeDigits(TextOf(fills, "EXECUTION-REPORTED-DATE-TIME"));
            CopyField(fill.executionDateTime, executed);
            // Digit-only date-times of equal length compare in time order as strings, so the
            // latest execution time is kept.
            if (Get(record.lastExecutionDateTime).empty() || executed > Get(record.lastExecutionDateTime))
                CopyField(record.lastExecutionDateTime, executed);
            ++record.fillCount;
            valueSum += fill.quantity * fill.price;
            commissionSum += fill.commission;
            quantitySum += fill.quantity;
            m_reply.fills.push_back(fill);
        }
        // The average is quantity-weighted. For fills of 100 at 10 and 50 at 13, it is 1650 / 150
        // = 11. With no fills, or quantities summing to zero, it stays 0.
        if (quantitySum != 0.0)
            record.averageFillPrice = valueSum / quantitySum;
        record.totalCommission = commissionSum;
        record.filledQuantity = quantitySum;
        // The record is pushed before its related orders, which gives the depth-first order that
        // the reply's orders list documents.
        m_reply.orders.push_back(record);

        if (TXMLThing* related = status.Find("related-orders", 0, false)) {
            // Every order in one tree carries the top-level order's number as its root, and its
            // direct parent's number as its parent.
            const std::string treeRoot = root.empty() ? number : root;
            for (int i = 0; TXMLThing* child = related->Find("orderstatus", i, false); ++i)
                Parse(*child, treeRoot, number);
        }
    }

private:
    const std::string& m_account;
    OrderStatusReply& m_reply;
};

}  // namespace

std::string DateTimeDigits(const std::string& text) {
    std::string digits;
    for (char c : text) {
        // Blanks, "-", ":" and letters such as "T" are dropped; any other character is kept. For
        // example, "12:34:56" gives "123456".
        if (c == ' ' || c == '-' || c == ':' || std::isalpha(static_cast<unsigned char>(c)))
            continue;
        // Copying stops once 15 characters are kept, which caps the length of the record field.
        if (digits.size() == 15)
            break;
        digits += c;
    }
    return digits;
}

OrderStatusReply ReadOrderStatusReply(const std::string& text) {
    OrderStatusReply reply;
    TXMLThing root;
    root.ParseText(text);
    // Without a result element, the reply comes back with hasResult false, so Usable() rejects it.
    TXMLThing* result = root.Find("result");
    if (!result)
        return reply;
    reply.hasResult = true;
    if (result->Text() != "OK") {
        TXMLThing* error = root.Find("error");
        // A non-OK result is reported once as an error text, and no records are read.
        reply.error = "ERROR: ORDSTAT " + (error ? error->Text() : std::string("undefined error"));
        return reply;
    }
    TXMLThing* account = root.Find("account-id");
    if (!account)
        return reply;
    reply.hasAccount = true;
    reply.account = account->Text();
    if (TXMLThing* list = root.Find("orderstatus-list")) {
        // The parser refers to reply.account, which stays in place while orders and fills are
        // appended.
        OrderParser parser(reply.account, reply);
        for (int i = 0; TXMLThing* status = list->Find("orderstatus", i, false); ++i)
            parser.Parse(*status, "", "");
    }
    return reply;
}

std::string ReadLastOrderStatus(const std::string& reply, std::string& account) {
    // The account is cleared first, so on every "error" return it is either empty or the value
    // found in the reply.
    account.clear();
    if (reply.find("<result>OK") == std::string::npos)
        return "error";
    // Returns the text after the first occurrence of the marker, up to the next "<", or to the end
    // of the reply when no "<" follows.
    auto textAfter = [&](const std::string& marker) {
        const auto at = reply.find(marker);
        if (at == std::string::npos)
            return std::string();
        const auto from = at + marker.size();
        const auto end = reply.find('<', from);
        return reply.substr(from, end == std::string::npos ? std::string::npos : end - from);
    };
    if (reply.find("<account-id>") != std::string::npos)
        account = textAfter("<account-id>");
    // An OK reply without a time says nothing about the account's orders.
    if (reply.find("<last>") == std::string::npos)
        return "error";
    return DigitsOfDateTime(textAfter("<last>"));
}

}  // namespace drv
