/*
 * Supplies the simulated broker's built-in tables: eight futures base contracts and two practice
 * accounts. It also holds the helpers that derive a price-walk profile from a base contract, an
 * expiration date from a contract month, and a symbol such as ESH9 from a root, year and month.
 * Session times are minutes after midnight.
 */
#include <cstdio>

#include "trading/backends/gvx/api/SimulatedGvxBrokerConfig.h"

namespace GVXAPICOM::sim {

namespace {

// Copies the arguments, in their order, into a setup. Every entry in DefaultBaseContracts passes
// all fourteen, so a field of the setup not listed here keeps its default.
GvxBaseContractSetup Base(std::string symbol, std::string name, double tick, double size, int decimals,
                          double initial, double maintenance, int startMinutes, int endMinutes,
                          std::string exchange, std::string months, double startPrice, double volatility,
                          double volume) {
    GvxBaseContractSetup setup;
    setup.baseSymbol = std::move(symbol);
    setup.name = std::move(name);
    setup.tickSize = tick;
    setup.contractSize = size;
    setup.decimals = decimals;
    setup.initialMargin = initial;
    setup.maintenanceMargin = maintenance;
    setup.sessionStartMinutes = startMinutes;
    setup.sessionEndMinutes = endMinutes;
    setup.exchange = std::move(exchange);
    setup.months = std::move(months);
    setup.startPrice = startPrice;
    setup.dailyVolatility = volatility;
    setup.dailyVolume = volume;
    return setup;
}

}  // namespace

std::vector<GvxBaseContractSetup> DefaultBaseContracts() {
    // Minutes after midnight: 1020 for 17:00 and 960 for 16:00. A start later than the end runs
    // over midnight.
    constexpr int k1700 = 17 * 60;
    constexpr int k1600 = 16 * 60;
    // The months strings use MonthLetter's letters, so ES lists March, June, September and
    // December and CL every month. ZB's decimals of -32 go with prices shown in thirty-seconds,
    // which the broker tests check as 118.65625 reading 118'21 (0.65625 × 32 = 21).
    return {
        Base("ES", "E-mini S&P 500", 0.25, 50.0, 2, 12650.0, 11500.0, k1700, k1600, "CME", "HMUZ", 4500.0,
             0.011, 1'500'000.0),
        Base("NQ", "E-mini Nasdaq-100", 0.25, 20.0, 2, 18700.0, 17000.0, k1700, k1600, "CME", "HMUZ", 15800.0,
             0.014, 600'000.0),
        Base("YM", "E-mini Dow ($5)", 1.0, 5.0, 0, 9350.0, 8500.0, k1700, k1600, "CBOT", "HMUZ", 35000.0,
             0.010, 150'000.0),
        Base("CL", "Crude Oil", 0.01, 1000.0, 2, 6600.0, 6000.0, k1700, k1600, "NYMEX", "FGHJKMNQUVXZ", 75.0,
             0.022, 400'000.0),
        Base("GC", "Gold", 0.1, 100.0, 1, 9350.0, 8500.0, k1700, k1600, "COMEX", "GJMQVZ", 1950.0, 0.010,
             200'000.0),
        Base("6E", "Euro FX", 0.00005, 125000.0, 5, 2750.0, 2500.0, k1700, k1600, "CME", "HMUZ", 1.085, 0.005,
             180'000.0),
        Base("ZB", "U.S. Treasury Bond", 0.03125, 1000.0, -32, 4400.0, 4000.0, 19 * 60, k1600, "CBOT", "HMUZ",
             118.0, 0.007, 300'000.0),
        Base("ZC", "Corn", 0.25, 50.0, 2, 1430.0, 1300.0, 19 * 60, 13 * 60 + 20, "CBOT", "HKNUZ", 480.0,
             0.013, 250'000.0),
    };
}

// Two accounts of 50,000 and 25,000; the first is what Accounts()->First() gives in the tests.
std::vector<GvxAccountSetup> DefaultAccounts() {
    GvxAccountSetup first;
    first.name = "GVX10021";
    first.displayName = "Demo Trader";
    first.number = "10021";
    first.balance = 50000.0;
    GvxAccountSetup second;
    second.name = "GVX10022";
    second.displayName = "Demo Trader (2)";
    second.number = "10022";
    second.balance = 25000.0;
    return {first, second};
}

// Takes only the fields a price walk needs, named by the base symbol.
marketdata::WalkProfile WalkProfileOf(const GvxBaseContractSetup& setup) {
    marketdata::WalkProfile profile;
    profile.name = setup.baseSymbol;
    profile.startPrice = setup.startPrice;
    // A negative minimum move is a denominator: -32 is 1/32.
    profile.tick = setup.tickSize < 0.0 ? 1.0 / -setup.tickSize : setup.tickSize;
    profile.dailyVolatility = setup.dailyVolatility;
    profile.sessionOpenMinutes = setup.sessionStartMinutes;
    profile.sessionCloseMinutes = setup.sessionEndMinutes;
    profile.dailyVolume = setup.dailyVolume;
    return profile;
}

// A contract month expires on its third Friday at 16:00.
plat::OleDate ContractExpiration(int year, int month) {
    const plat::OleDate first(year, month, 1);
    // Days from the 1st to the first Friday, day value 6. March 2009 starts on a Sunday (1), so (6
    // - 1 + 7) % 7 = 5 and the first Friday is the 6th.
    const int firstFriday = 1 + (6 - first.GetDayOfWeek() + 7) % 7;  // 1 Sunday .. 7 Saturday
    // Two weeks on is the third Friday: 6 + 14 = 20 March 2009. December 2009 starts on a Tuesday,
    // so it gives 4 + 14 = 18.
    return plat::OleDate(year, month, firstFriday + 14, 16, 0, 0);
}

char MonthLetter(int month) {
    static const char kLetters[] = "FGHJKMNQUVXZ";
    // Months outside 1 to 12 give a space rather than reading outside the table.
    if (month < 1 || month > 12) {
        return ' ';
    }
    return kLetters[month - 1];
}

// Root, month letter and the year's last digit: ES, 2009, 3 gives ESH9.
std::string ContractSymbol(const std::string& root, int year, int month) {
    // Only the last digit is kept, so 2009 and 2019 give the same name. Adding 10 keeps the digit
    // in 0 to 9 for a negative year, where % gives a negative remainder.
    const int digit = ((year % 10) + 10) % 10;
    return root + MonthLetter(month) + static_cast<char>('0' + digit);
}

}  // namespace GVXAPICOM::sim
