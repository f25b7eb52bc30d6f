/*
 * Turns a broker position record into table cell text, compares two records field by field, and
 * gives a position's sign from its type. Fixed-width text fields go through FieldString, so bytes
 * after the first zero are ignored both when displaying and when comparing.
 */
#include "trading/backends/drv/DRVPositionCells.h"

#include "trading/backends/drv/DRVAccount.h"
#include "trading/backends/drv/DravikOrderText.h"
#include "trading/backends/drv/DravikTexts.h"

namespace TRAPI::DRV {

std::string PositionCellText(const PositionRecord& record, int column) {
    switch (column) {
        case 0:
            return FieldString(record.accountId);
        case 1:
            return FieldString(record.symbol);
        case 2:
            return FieldString(record.symbolWithTypePrefix);
        case 3:
            return FieldString(record.description);
        case 4:
            return DescribeSecurityType(static_cast<char>(record.assetType));
        case 5:
            return FieldString(record.cusip);
        case 6:
            return DescribeAccountType(record.accountType);
        case 7:
            return NumberText(record.closePrice);
        case 8:
            return FieldString(record.positionType);
        case 9:
            return NumberText(record.averagePrice);
        case 10:
            return NumberText(record.quantity);
        default:
            return {};
    }
}

bool PositionRecordEquals(const PositionRecord& a, const PositionRecord& b) {
    // Text fields are compared through FieldString, so bytes after the terminating zero never make
    // two records differ. Prices and quantity are compared with exact ==, so 1.0 and 1.0000001
    // count as different.
    return FieldString(a.accountId) == FieldString(b.accountId) &&
           FieldString(a.symbol) == FieldString(b.symbol) &&
           FieldString(a.symbolWithTypePrefix) == FieldString(b.symbolWithTypePrefix) &&
           FieldString(a.description) == FieldString(b.description) && a.assetType == b.assetType &&
           FieldString(a.cusip) == FieldString(b.cusip) && a.accountType == b.accountType &&
           a.closePrice == b.closePrice && FieldString(a.positionType) == FieldString(b.positionType) &&
           a.averagePrice == b.averagePrice && a.quantity == b.quantity;
}

int PositionSide(const PositionRecord& record) {
    // Exact, case-sensitive match: "long", "SHORT" and an empty type all give -1.
    return FieldString(record.positionType) == "LONG" ? 1 : -1;
}

}  // namespace TRAPI::DRV
