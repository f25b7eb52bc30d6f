/*
 * Wraps one order-status record from the stock broker library as a transaction. The constructor
 * derives the side, fill state, cancel time and an entry point from the record, and FieldText
 * later reads the record back as table cells. Stop and limit legs are attached afterwards by order
 * number and price. Live prices come from the Dravik adapter found by the session handle, so cells
 * that need one stay empty when no adapter has that handle.
 */
#include "trading/backends/drv/DRVTransaction.h"

#include <strings.h>

#include <utility>

#include "trading/backends/drv/DRVAccount.h"
#include "trading/backends/drv/DRVCompactDateTime.h"
#include "trading/backends/drv/Dravik.h"
#include "trading/backends/drv/DravikOrderText.h"
#include "trading/backends/drv/DravikTexts.h"

namespace TRAPI::DRV {

namespace {

constexpr const char* kAmountMarkup = "~$+~";

// Reads only the first byte; an empty field gives '\0', which matches none of the letters tested.
char FirstLetter(const char* field) {
    return field[0];
}

}  // namespace

DRVTransaction::DRVTransaction(int sessionHandle, int subscriberId, std::string key,
                               const OrderStatusRecord& record)
    : m_orderKey(std::move(key)),
      m_record(record),
      m_sessionHandle(sessionHandle),
      m_subscriberId(subscriberId) {
    // Only an action starting with 'B' is a buy; any other action, an empty one included, is not.
    m_isBuy = FirstLetter(m_record.action) == 'B';
    // An exact match on "FILLED", whereas IsCanceled ignores case.
    m_isFilled = FieldString(m_record.displayStatus) == "FILLED";
    // An empty cancel date-time parses to the 1970-01-01 00:00:00 default, not to an empty date.
    m_cancelTime = ParseCompactDateTime(FieldString(m_record.cancelDateTime));

    // The limit price for an 'L' type, the stop price for 'S', 'T' and 'X', and the average fill
    // price for any other type.
    double price = m_record.averageFillPrice;
    switch (FirstLetter(m_record.orderType)) {
        case 'L':
            price = m_record.limitPrice;
            break;
        case 'S':
        case 'T':
        case 'X':
            price = m_record.stopPrice;
            break;
        default:
            break;
    }
    // Truncated, and kept inside the int range a quantity is carried in.
    const double quantity = m_record.quantity;
    // Example: 150.7 becomes 150 and -3.2 becomes -3, while 3e9 or NaN fail the range test and
    // give 0.
    const std::int32_t wholeQuantity =
        quantity > -2147483648.0 && quantity < 2147483648.0 ? static_cast<std::int32_t>(quantity) : 0;
    m_entryPoint.Set(ParseCompactDateTime(FieldString(m_record.receivedDateTime)), price, wholeQuantity, 3);
    // The exit point starts as a copy of the entry point.
    m_exitPoint = m_entryPoint;
}

int DRVTransaction::GetOrderKind() const {
    // Only 'L' and 'S' map to kinds 4 and 5; 'T', 'X' and market orders give 0, even though the
    // constructor prices 'T' and 'X' from the stop.
    switch (FirstLetter(m_record.orderType)) {
        case 'L':
            return 4;
        case 'S':
            return 5;
        default:
            return 0;
    }
}

std::string DRVTransaction::GetSymbol() const {
    return FieldString(m_record.symbol);
}

bool DRVTransaction::IsCanceled() const {
    // Case-insensitive, so "CANCELED" and "Canceled" both count, while "CANCELLED" does not.
    return strcasecmp(FieldString(m_record.displayStatus).c_str(), "Canceled") == 0;
}

std::string DRVTransaction::GetReportedTime() const {
    return FieldString(m_record.reportedTime);
}

void DRVTransaction::AttachStopLeg(const std::string& orderNumber, double price) {
    m_stopOrderNumber = orderNumber;
    m_stopPrice = price;
}

void DRVTransaction::AttachLimitLeg(const std::string& orderNumber, double price) {
    m_limitOrderNumber = orderNumber;
    m_limitPrice = price;
}

bool DRVTransaction::FindLastPrice(double& last) const {
    // The adapter is looked up on every call; when none has this handle the result is false and
    // last is left unchanged.
    Dravik* const adapter = FindDravikByHandle(m_sessionHandle);
    if (!adapter)
        return false;
    double bid = 0.0, ask = 0.0;
    adapter->GetQuote(GetSymbol(), bid, ask, last);
    return true;
}

std::string DRVTransaction::FieldText(int code) const {
    const OrderStatusRecord& r = m_record;
    // A price cell is kAmountMarkup followed by the number, e.g. "~$+~12.5" for 12.5.
    const auto amount = [](double value) { return kAmountMarkup + NumberText(value); };
    switch (code) {
        case 0:
            return FieldString(r.symbol);
        case 1:
            return FormatCompactDateTime(FieldString(r.receivedDateTime));
        case 2:
            return DescribeOrderType(FirstLetter(r.orderType));
        case 3:
            return NumberText(r.remainingQuantity);
        case 4: {
            // The price column depends on the order type: the limit price for 'L', the stop price
            // for 'S', the live last price for 'M', and empty for any other type or when no
            // adapter is found.
            const char letter = FirstLetter(r.orderType);
            if (letter == 'L')
                return amount(r.limitPrice);
            if (letter == 'S')
                return amount(r.stopPrice);
            double last = 0.0;
            if (letter == 'M' && FindLastPrice(last))
                return amount(last);
            return {};
        }
        case 5: {
            double last = 0.0;
            // The last price without the amount prefix; empty when no adapter is found.
            return FindLastPrice(last) ? NumberText(last) : std::string();
        }
        case 6:
            return FieldString(r.displayStatus);
        case 7:
            return FieldString(r.accountId);
        case 8:
            return m_orderKey;
        case 9:
            return FieldString(r.rootOrderNumber);
        case 10:
            return FieldString(r.parentOrderNumber);
        case 11:
            return FormatYesNoCell(r.cancelable);
        case 12:
            return FormatYesNoCell(r.editable);
        case 13:
            return FormatYesNoCell(r.complexOption);
        case 14:
            return FormatYesNoCell(r.enhancedOrder);
        case 15:
            return FieldString(r.enhancedType);
        case 16:
            return FieldString(r.relationshipType);
        case 17:
            return FieldString(r.oeStrategy);
        case 18:
            return FieldString(r.symbolWithTypePrefix);
        case 19:
            return FieldString(r.description);
        case 20:
            return DescribeSecurityType(static_cast<char>(r.assetType));
        case 21:
            return FieldString(r.action);
        case 22:
            return DescribeMarketSession(FieldString(r.tradeType));
        case 23:
            return NumberText(r.quantity);
        case 24:
            return amount(r.limitPrice);
        case 25:
            return amount(r.stopPrice);
        case 26:
            return FieldString(r.specialConditions);
        case 27:
            return FieldString(r.session);
        case 28:
            return FieldString(r.expiration);
        case 29:
            return FieldString(r.orderRoutingStatus);
        case 30:
            return FieldString(r.reportedTime);
        case 31:
            return FieldString(r.cancelDateTime);
        case 32:
            return FieldString(r.requestedRoutingMode);
        case 33:
            return FieldString(r.requestedOptionExchange);
        case 34:
            return FieldString(r.requestedResponseDescription);
        case 35:
            return FieldString(r.actualRoutingMode);
        case 36:
            return FieldString(r.actualOptionExchange);
        case 37:
            return FieldString(r.actualResponseDescription);
        case 38:
            return std::to_string(r.routingDisplaySize);
        case 39:
            return std::to_string(r.fillCount);
        case 40:
            return amount(r.averageFillPrice);
        case 41:
            return amount(r.totalCommission);
        case 42:
            return FieldString(r.lastExecutionDateTime);
        case 43:
            return std::to_string(r.putCall);
        case 44:
            return std::to_string(r.openClose);
        case 45:
            return FieldString(r.trailingStopMethod);
        default:
            return {};
    }
}

}  // namespace TRAPI::DRV
