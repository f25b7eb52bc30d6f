/*
 * Turns the fields of one back-test trade row into the prices, fees, shading and exit texts its
 * columns show.
 */
#include "foundation/AutoPilotTrade.h"

#include <algorithm>

#include "foundation/Formatting.h"
#include "platform/StrFormat.h"

std::string Auto_Pilot_Trade::PriceText(double price, int decimals) {
    return plat::StrFormat("%.*f", std::clamp(decimals, 0, foundation::kMaxPriceDecimals), price);
}

double Auto_Pilot_Trade::Fees(double feePerContract) const {
    // A closed trade of 3 contracts at a fee of 2.5 pays 2 x 2.5 x 3 = 15; an open one pays 7.5.
    return (openFlag ? 1.0 : 2.0) * feePerContract * quantity;
}

const char* Auto_Pilot_Trade::RowShadeCode() const {
    return rowShade ? "XbFFFFFF" : "XbF0F0F0";
}

std::string Auto_Pilot_Trade::ExitTypeColumnText() const {
    return marginFlag ? std::string("Margined") : exitTypeText;
}

bool Auto_Pilot_Trade::IsMarginCallRow() const {
    return marginFlag && entryTime == 0.0;
}
