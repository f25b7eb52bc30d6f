#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/OleDate.h"

namespace PLYXRT::sim {

// One currency pair the runtime can offer.
struct PlyxInstrumentSetup {
    std::string instrument;   // "EUR/USD"
    double startBid = 1.0;    // the level the prices wander around
    double spreadPips = 2.0;  // ask = bid + spread
    double mmr = 50.0;        // margin per lot of the base unit size, in USD
    double buyInterest = 0.0;
    double sellInterest = 0.0;
    // The offer's "ContractSize"; 0: the base unit size.
    std::int32_t contractSize = 0;
};

struct PlyxAccountSetup {
    std::string accountId;  // "5521001"
    std::string name;
    double balance = 50000.0;
    std::string kind = "32";  // "32", "36" or "40"
};

struct PlyxUserSetup {
    std::string user;
    std::string password;
    std::string connection = "Demo";  // "Real" or "Demo": the only kind the user logs in with
    // First-in-first-out: opposite fills close the oldest trades, only the
    // oldest trade of a pair may be closed, no hedging.
    bool fifo = false;
    std::vector<PlyxAccountSetup> accounts;
};

struct SimulatedPlyxRuntimeConfig {
    // Empty: DefaultPlyxUsers().
    std::vector<PlyxUserSetup> users;
    // Empty: DefaultPlyxInstruments().
    std::vector<PlyxInstrumentSetup> instruments;
    // The instruments the "Offers" table holds at start; empty: the first
    // eight of the instruments.
    std::vector<std::string> enabledOffers;
    std::int32_t baseUnitSize = 10000;  // the trading setting "BASE_UNIT_SIZE"
    std::string baseTimeZone = "Eastern Standard Time";
    // Texts answered for these trading settings instead of the runtime's own
    // (the runtime itself keeps working with baseUnitSize).
    std::map<std::string, std::string> tradingSettings;
    // The runtime's clock (UTC). Valid: it stands at this time and moves only
    // by Step. Invalid: the computer's clock.
    plat::OleDate now{0.0, plat::OleStatus::Invalid};
    std::uint32_t seed = 1;
    // A thread moves the prices this often; 0 for none (tests call Step).
    std::chrono::milliseconds stepInterval{0};
    // The version the forex launcher expects: a runtime the program
    // registered starts the forex edition without the runtime update offer.
    std::string version = "01.04.081109";
    std::string serverName = "Orvanta Trading Server";
    std::string reportHost = "https://statements.plyx.example";
    // Every log-in is refused: a newer runtime must be installed first.
    bool newerRuntimeExists = false;
    // Where the accounts, orders and trades are kept between runs; empty:
    // nowhere, each runtime starts afresh.
    std::filesystem::path storeFile;
    // Hears what went wrong with the store file (on the runtime's thread of
    // the moment, its lock held; the text is for the user).
    std::function<void(const std::string&)> storeTrouble;
};

// One order call a desk received, as tests read them back.
struct PlyxDeskCall {
    std::string call;       // "CreateOrder", "ChangeOrderRate", "SetOrderStopLimit", ... "RemoveFromOcoGroup"
    std::string id;         // the order's or trade's id; CreateOrder: the new order's (empty when refused)
    std::int32_t kind = 0;  // CreateOrder's kind code
    double rate = 0.0;
    bool flag = false;  // CreateOrder: buy; the stop-limit calls: stop
    std::int32_t amount = 0;
    std::string account;
    std::string instrument;
    std::vector<std::string> members;  // CreateOcoGroup: the parts' order ids
    std::string error;                 // the refusal's text; empty when the desk accepted the call
};

// A demo user "demo" (password "demo") with one account, a first-in-first-out
// demo user "fifo" ("fifo") and a real user "real" ("real") with two accounts.
std::vector<PlyxUserSetup> DefaultPlyxUsers();
// The thirty pairs of the broker's list, with their usual levels.
std::vector<PlyxInstrumentSetup> DefaultPlyxInstruments();

}  // namespace PLYXRT::sim
