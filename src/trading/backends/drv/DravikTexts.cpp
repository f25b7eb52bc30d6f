/*
 * Turns the codes the broker library reports into display texts. Each text sits in a
 * function-local static table that is built on the first call and lives for the program's life, so
 * callers may keep the returned references. A code outside a table's range, or missing from it,
 * gets one of two shared constants instead: "Unknown" for session, account and security codes, and
 * an empty text for market sessions, order types and balance field names. BalanceFieldCount and
 * BalanceFieldName go together: the count is the bound of the indices the name lookup answers.
 */
#include "trading/backends/drv/DravikTexts.h"

#include <array>
#include <map>

namespace TRAPI::DRV {

namespace {

// A single shared empty string, so that a lookup that misses can still return a reference to an
// object that outlives the call, not to a temporary.
const std::string& Empty() {
    static const std::string empty;
    return empty;
}

// The shared fallback text, returned by reference for the same reason as Empty().
const std::string& Unknown() {
    static const std::string unknown = "Unknown";
    return unknown;
}

}  // namespace

const std::string& DescribeSessionStatus(std::int32_t code) {
    // Session codes start at 1, so code c reads texts[c - 1]. For example, 4 gives "Logged In",
    // while 0 and 14 both fall to "Unknown".
    static const std::array<std::string, 13> texts = {"Idle",
                                                      "Logging In",
                                                      "Login Failed",
                                                      "Logged In",
                                                      "Started Main Request",
                                                      "Running",
                                                      "Connection Died",
                                                      "Chunk Time Out",
                                                      "System Temporary Unavailable",
                                                      "Logout Failed",
                                                      "Logged Out",
                                                      "Keep Alive Valid",
                                                      "Keep Alive Invalied"};
    // The range test runs before the cast, so a negative code never turns into a huge size_t
    // index.
    return code >= 1 && code <= 13 ? texts[static_cast<std::size_t>(code - 1)] : Unknown();
}

const std::string& DescribeAccountType(std::int32_t code) {
    // Account codes start at 0 and index the table directly. Code 0 therefore answers the table's
    // own "Unknown" entry, the same text that 5 or -1 get as the fallback.
    static const std::array<std::string, 5> texts = {"Unknown", "Cash", "Margin", "Short",
                                                     "Dividend/Interest"};
    return code >= 0 && code <= 4 ? texts[static_cast<std::size_t>(code)] : Unknown();
}

const std::string& DescribeSecurityType(char letter) {
    // The lookup is an exact, case-sensitive match on the letter, so 'b' gives "Unknown".
    static const std::map<char, std::string> texts = {
        {'B', "Bond"}, {'E', "Equity or ETF"}, {'F', "Mutual Fund"}, {'O', "Option"}};
    const auto found = texts.find(letter);
    return found == texts.end() ? Unknown() : found->second;
}

const std::string& DescribeMarketSession(std::string text) {
    static const std::map<std::string, std::string> texts = {{"1", "Normal Market"},
                                                             {"2", "External Hours Market"},
                                                             {"4", "German Market"},
                                                             {"8", "AM Session"},
                                                             {"16", "Seamless Session"}};
    // The whole text must equal a key, so "01", " 1" or a value such as "3" that is none of the
    // five keys all give the empty text.
    const auto found = texts.find(text);
    return found == texts.end() ? Empty() : found->second;
}

const std::string& DescribeOrderType(int letter) {
    static const std::map<char, std::string> texts = {
        {'C', "Credit"}, {'D', "Debit"}, {'E', "Exercise Option"}, {'L', "Limit"},
        {'M', "Market"}, {'S', "Stop"},  {'T', "Trailing Stop"},   {'X', "Stop Limit"}};
    // The int is masked to its low byte before it narrows to char. For example, 0x14C (332) keeps
    // 0x4C, which is 'L', and gives "Limit".
    const auto found = texts.find(static_cast<char>(letter & 0xFF));
    return found == texts.end() ? Empty() : found->second;
}

// This returns the literal 56, not the array's size, so it has to stay equal to the length of the
// names table below. GetAcctTableRowCount uses it as the row count of table 0.
int BalanceFieldCount() {
    return 56;
}

const std::string& BalanceFieldName(int index) {
    static const std::array<std::string, 56> names = {"Account",
                                                      "Day Trader",
                                                      "Round Trips",
                                                      "Closing Transactions only",
                                                      "In Call",
                                                      "In Potential Call",
                                                      "Cash Balance",
                                                      "Cash Balance Change",
                                                      "Money Market Balance",
                                                      "Money Market Balance Change",
                                                      "Long Stock Value",
                                                      "Long Stock Value Change",
                                                      "Long Option Value",
                                                      "Long Option Value Change",
                                                      "Short Option Value",
                                                      "Short Option Value Change",
                                                      "Mutual Fund Value",
                                                      "Mutual Fund Value Change",
                                                      "Bond Value",
                                                      "Bond Value Change",
                                                      "Account Value",
                                                      "Account Value Change",
                                                      "Pending Deposits",
                                                      "Pending Deposits Change",
                                                      "Short Balance",
                                                      "Short Balance Change",
                                                      "Margin Balance",
                                                      "MarginBalance Change",
                                                      "Short Stock Value",
                                                      "Short Stock Value Change",
                                                      "Long Marginable Value",
                                                      "Long Marginable Value Change",
                                                      "Short Marginable Value",
                                                      "Short Marginable Value Change",
                                                      "Margin Equity",
                                                      "Margin Equity Change",
                                                      "Equity Percentage",
                                                      "Equity Percentage Change",
                                                      "Maintenance Requirement",
                                                      "Maintenance Requirement Change",
                                                      "Maintenance Call Value",
                                                      "Maintenance Call Value Change",
                                                      "Regulation T-Call Value",
                                                      "Regulation T-Call Value Change",
                                                      "Day Trading Call Value",
                                                      "Day Trading Call Value Change",
                                                      "Cash debit Call Value",
                                                      "Cash debit Call Value Change",
                                                      "Cash for Withdrawal",
                                                      "Unsettled Cash",
                                                      "Non-Marginable Funds",
                                                      "Day Equity Call Value",
                                                      "Option Buying Power",
                                                      "Stock Buying Power",
                                                      "Day Trading Buying Power",
                                                      "Available Funds for Trading"};
    // The bound 56 is written out again here, so the array size, this test and BalanceFieldCount
    // must change together.
    return index >= 0 && index < 56 ? names[static_cast<std::size_t>(index)] : Empty();
}

}  // namespace TRAPI::DRV
