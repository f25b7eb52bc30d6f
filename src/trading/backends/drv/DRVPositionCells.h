#pragma once

#include <string>

#include "drvdll/DRVAccountRecords.h"

namespace TRAPI::DRV {

// The text of column 0 to 10 of a position record: account id, symbol,
// symbol with type prefix, description, asset type text, CUSIP, account type
// text, close price, position type ("LONG"/"SHORT"), average price,
// quantity; numbers as a plain text stream writes them. Empty for any other
// column.
std::string PositionCellText(const PositionRecord& record, int column);

// Field by field, texts exactly, numbers as doubles.
bool PositionRecordEquals(const PositionRecord& a, const PositionRecord& b);

// +1 for a "LONG" position, -1 for any other type: the sign its profit
// follows.
int PositionSide(const PositionRecord& record);

}  // namespace TRAPI::DRV
