#include "trading/backends/drv/DRVPositionCells.h"

#include "trading/backends/drv/DRVRecordText.h"
#include "trading/backends/drv/DravikOrderText.h"
#include "trading/backends/drv/DravikTexts.h"

namespace TRAPI::DRV {

std::string PositionCellText(const PositionRecord& record, int column) {
    switch (column) {
        case 0:
            return RecordText(record.accountId);
        case 1:
            return RecordText(record.symbol);
        case 2:
            return RecordText(record.symbolWithTypePrefix);
        case 3:
            return RecordText(record.description);
        case 4:
            return DescribeSecurityType(static_cast<char>(record.assetType));
        case 5:
            return RecordText(record.cusip);
        case 6:
            return DescribeAccountType(record.accountType);
        case 7:
            return NumberText(record.closePrice);
        case 8:
            return RecordText(record.positionType);
        case 9:
            return NumberText(record.averagePrice);
        case 10:
            return NumberText(record.quantity);
        default:
            return {};
    }
}

bool PositionRecordEquals(const PositionRecord& a, const PositionRecord& b) {
    return RecordText(a.accountId) == RecordText(b.accountId) && RecordText(a.symbol) == RecordText(b.symbol) &&
           RecordText(a.symbolWithTypePrefix) == RecordText(b.symbolWithTypePrefix) &&
           RecordText(a.description) == RecordText(b.description) && a.assetType == b.assetType &&
           RecordText(a.cusip) == RecordText(b.cusip) && a.accountType == b.accountType &&
           a.closePrice == b.closePrice && RecordText(a.positionType) == RecordText(b.positionType) &&
           a.averagePrice == b.averagePrice && a.quantity == b.quantity;
}

int PositionSide(const PositionRecord& record) { return RecordText(record.positionType) == "LONG" ? 1 : -1; }

}  // namespace TRAPI::DRV
