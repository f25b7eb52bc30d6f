/*
 * Turns a commitments-of-traders report into the text of the data page's table cells. CotColumns
 * gives the eleven column titles and widths, and CotCellText maps a column index to the matching
 * field of the report's position group. Any index outside 0 to 10 gives an empty cell.
 */
#include "controlpanel/CotTable.h"

#include "marketdata/CotRecord.h"
#include "platform/StrFormat.h"

namespace {

std::string Count(std::int32_t value) {
    return plat::StrFormat("%d", value);
}

std::string Bullish(std::int32_t longs, std::int32_t shorts) {
    // The sum is taken in double so two large int32 counts cannot overflow; e.g. 300 long and 100
    // short give "75.00%".
    const double total = static_cast<double>(longs) + static_cast<double>(shorts);
    if (total == 0.0) {
        return {};
    }
    return plat::StrFormat("%.2f%%", 100.0 * static_cast<double>(longs) / total);
}

}  // namespace

const std::vector<CotColumn>& CotColumns() {
    static const std::vector<CotColumn> columns = {{"Date", 75},       {"C. Long", 60}, {"C. Short", 60},
                                                   {"C. Bullish", 55}, {"L. Long", 60}, {"L. Short", 60},
                                                   {"L. Bullish", 54}, {"S. Long", 60}, {"S. Short", 60},
                                                   {"S. Bullish", 55}, {"OI", 50}};
    return columns;
}

std::string CotCellText(const DataRecCOT& report, bool includeOptions, int column) {
    // The group with or without options is picked once, and every count and share of the row comes
    // from it.
    const DataRecCOT::Positions& group = report.Group(includeOptions);
    switch (column) {
        case 0:
            return report.GetDate().Format(1);
        case 1:
            return Count(group.commercialLong);
        case 2:
            return Count(group.commercialShort);
        case 3:
            return Bullish(group.commercialLong, group.commercialShort);
        case 4:
            return Count(group.nonCommercialLong);
        case 5:
            return Count(group.nonCommercialShort);
        case 6:
            return Bullish(group.nonCommercialLong, group.nonCommercialShort);
        case 7:
            return Count(group.smallTradersLong);
        case 8:
            return Count(group.smallTradersShort);
        case 9:
            return Bullish(group.smallTradersLong, group.smallTradersShort);
        case 10:
            return Count(group.openInterest);
        default:
            return {};
    }
}
