#pragma once

#include <string>

#include "drvdll/DRVAccountRecords.h"
#include "drvdll/DRVQuoteRecords.h"
#include "drvdll/DRVSessionRecords.h"
#include "foundation/StockBrokerServices.h"

// Cell texts of the stocks back-end's account tables and watch list, with
// the list-cell mark-up in front ("~$+~" amounts, "~R~" other values).
namespace TRAPI::DRV {

// Balance field 0 to 55 of the record, in the order of BalanceFieldName:
// the account id, the yes/no flags and the round-trip count, then the
// amounts with 2 decimals. Empty for any other code.
std::string BalanceFieldText(const BalancesRecord& balances, int code);

// The amount of balance field 6 to 55; 0.0 for any other code.
double BalanceAmount(const BalancesRecord& balances, int code);

// Field 0 to 19 of an account's information record; empty for any other.
std::string AccountInfoFieldText(const AccountInfoRecord& info, int code);

// The library's level-1 record as the watch-list texts take it.
L1QuoteRecord ToL1QuoteRecord(const DRVL1Quote& quote);

// Watch column 0 to 47 of a level-1 quote, prices with the quote's own
// decimals; empty for any other column.
std::string FormatMarkupAmount(const DRVL1Quote& quote, int column);

}  // namespace TRAPI::DRV
