#pragma once

#include <cstdint>
#include <string>

#include "foundation/StockBrokerServices.h"

// Texts of the codes the stock broker library reports, for the stock
// back-end's traces and account tables. Each answers a constant text kept
// for the program's life. The direction and yes/no cell texts are
// FormatUpDownCell and FormatYesNoCell of the watch-list texts.
namespace TRAPI::DRV {

// Session status 1 to 13, else "Unknown".
const std::string& DescribeSessionStatus(std::int32_t code);
// Account type 0 to 4, else "Unknown".
const std::string& DescribeAccountType(std::int32_t code);
// B, E, F or O, else "Unknown".
const std::string& DescribeSecurityType(char letter);
// "1", "2", "4", "8" or "16" exactly, else empty.
const std::string& DescribeMarketSession(std::string text);
// Only the low 8 bits of the letter count; an unknown letter gives empty.
const std::string& DescribeOrderType(int letter);

// The 56 leading fields of the balances record by name, index 0 first.
int BalanceFieldCount();
// Empty outside 0 .. 55.
const std::string& BalanceFieldName(int index);

}  // namespace TRAPI::DRV
