/*
 * Builders for the raw library records the tests feed into the adapter: order-status and position
 * records filled field by field, plus the table numbers and report times the tests share.
 */
#pragma once

#include <string>

#include "drvdll/DRVAccountRecords.h"
#include "drvdll/DRVOrderRecords.h"
#include "trading/backends/drv/DRVAccount.h"

namespace drv_test {

// The back-end's account tables by number.
inline constexpr int kOverview = 0, kKeyInfo = 1, kQuickKeyInfo = 2, kLocal = 3, kWorking = 4, kOpen = 5,
                     kClosed = 6;

// Reported times before and after any session of the tests.
inline constexpr char kBeforeSession[] = "20000103120000";
inline constexpr char kAfterSession[] = "20991231120000";

// An order-status record of the account as the library delivers it.
inline OrderStatusRecord MakeStatus(const std::string& account, const std::string& number,
                                    const std::string& symbol, const std::string& action, double quantity,
                                    double remaining, double fillPrice,
                                    const std::string& reported = kAfterSession,
                                    const std::string& type = "M", const std::string& status = "FILLED") {
    // Value-initialized, so every field not set below is zero or empty.
    OrderStatusRecord r{};
    TRAPI::DRV::SetFieldString(r.accountId, account);
    TRAPI::DRV::SetFieldString(r.orderNumber, number);
    TRAPI::DRV::SetFieldString(r.symbol, symbol);
    TRAPI::DRV::SetFieldString(r.action, action);
    TRAPI::DRV::SetFieldString(r.orderType, type);
    TRAPI::DRV::SetFieldString(r.displayStatus, status);
    TRAPI::DRV::SetFieldString(r.reportedTime, reported);
    // The received time is the same fixed string in every record.
    TRAPI::DRV::SetFieldString(r.receivedDateTime, "20091022093015");
    r.quantity = quantity;
    r.remainingQuantity = remaining;
    r.averageFillPrice = fillPrice;
    // The price goes to the field matching the type: for example type "L" with 100 sets limitPrice
    // 100 and stopPrice 0, and "S" sets only stopPrice. The default "M" sets neither, leaving only
    // averageFillPrice.
    r.limitPrice = type == "L" ? fillPrice : 0.0;
    r.stopPrice = type == "S" ? fillPrice : 0.0;
    return r;
}

// Description and CUSIP are derived from the symbol: "MSFT" gives "MSFT Corp" and "CMSFT". The
// quantity's sign is left as given, with the side in `type`.
inline PositionRecord MakePosition(const std::string& account, const std::string& symbol,
                                   const std::string& type, double quantity, double averagePrice) {
    PositionRecord p{};
    TRAPI::DRV::SetFieldString(p.accountId, account);
    TRAPI::DRV::SetFieldString(p.symbol, symbol);
    TRAPI::DRV::SetFieldString(p.description, symbol + " Corp");
    TRAPI::DRV::SetFieldString(p.cusip, "C" + symbol);
    TRAPI::DRV::SetFieldString(p.positionType, type);
    p.assetType = 'E';
    p.quantity = quantity;
    p.averagePrice = averagePrice;
    return p;
}

}  // namespace drv_test
