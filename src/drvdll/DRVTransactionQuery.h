#pragma once

#include <string>

// The "time=" value of a transactions query, as the exports pass it on.
namespace drv {

// The asynchronous form: the time of day read leniently ("0930PM",
// "235959", "9:30 AM"), one second earlier, written "hh:mm:ss".
std::string RewriteTransactionsTime(const std::string& query);

// The synchronous form: six bare digits get their colons, nothing else.
std::string ReformatTransactionsTime(const std::string& query);

}  // namespace drv
