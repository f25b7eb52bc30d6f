#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "marketdata/PriceWalk.h"
#include "platform/OleDate.h"
#include "trading/backends/gvx/api/GvxApi.h"

namespace GVXAPICOM::sim {

// One base contract of the simulated broker's table.
struct GvxBaseContractSetup {
    std::string baseSymbol;  // "ES"
    std::string name;        // "E-mini S&P 500"
    double tickSize = 0.25;
    double contractSize = 50.0;
    int decimals = 2;  // negative: a fraction denominator (-32)
    double initialMargin = 0.0;
    double maintenanceMargin = 0.0;
    int sessionStartMinutes = 17 * 60;  // time of day the session opens
    int sessionEndMinutes = 16 * 60;    // and closes (before the start: across midnight)
    std::string exchange = "CME";
    std::string currency = "USD";
    int venue = kVenueElectronic;
    std::string months = "HMUZ";  // month letters it trades
    double startPrice = 100.0;
    double feePerLot = 2.5;          // each side
    double dailyVolatility = 0.012;  // of its prices' walk, a fraction a day
    double dailyVolume = 200'000.0;  // a typical day's lots
};

struct GvxAccountSetup {
    std::string name;  // the id text the program selects by
    std::string displayName;
    std::string number;
    int kind = kAccountCustomer;
    std::string clearingFirm = "Gravex Clearing";
    double balance = 50000.0;
};

struct GvxUserSetup {
    std::string user;
    std::string password;
    // Log-in of this user fails with this reason code when not 0 (2 .. 7).
    int failReason = 0;
};

// A position the account holds from an earlier session: its one fill has a
// summary and no execution.
struct GvxCarriedPosition {
    std::string account;
    std::string contract;  // ESH9
    int volume = 0;        // positive long, negative short
    double price = 0.0;
};

struct SimulatedGvxBrokerConfig {
    std::vector<GvxUserSetup> users;
    // Empty: the built-in table (DefaultBaseContracts) or accounts.
    std::vector<GvxBaseContractSetup> baseContracts;
    std::vector<GvxAccountSetup> accounts;
    std::vector<GvxCarriedPosition> carriedPositions;
    // Contract months are those ahead of this date; invalid: today.
    plat::OleDate today{0.0, plat::OleStatus::Invalid};
    int monthsAhead = 3;  // contract months per base contract
    std::uint32_t seed = 1;
    // A thread steps every price this often; 0 for none (tests call Step).
    std::chrono::milliseconds stepInterval{0};
    GvxVersion version{3, 4, 0, 21};
    // Where the accounts, orders and positions are kept between runs; empty:
    // nowhere, each broker starts afresh.
    std::filesystem::path storeFile;
    // Hears what went wrong with the store file (on the broker's thread of
    // the moment; the text is for the user).
    std::function<void(const std::string&)> storeTrouble;
};

// ES, NQ, YM, CL, GC, 6E, ZB, ZC.
std::vector<GvxBaseContractSetup> DefaultBaseContracts();
// Two customer accounts.
std::vector<GvxAccountSetup> DefaultAccounts();

// The walk the base contract's prices follow: the broker's quotes and
// history and the data host's history files of its contracts all come from
// it, so they meet.
marketdata::WalkProfile WalkProfileOf(const GvxBaseContractSetup& setup);
// When a contract month expires: its third Friday, 16:00.
plat::OleDate ContractExpiration(int year, int month);

// The month letters F G H J K M N Q U V X Z of January to December.
char MonthLetter(int month);
// The contract symbol of a root and month: root + month letter + last digit
// of the year (ES, 2009-03 gives ESH9).
std::string ContractSymbol(const std::string& root, int year, int month);

}  // namespace GVXAPICOM::sim
