/*
 * Tests the back-end's contract arithmetic (tick sizes, move values, margins, price parsing and
 * formatting, session hours, exchange days, market-open checks and open profit) against the
 * simulated broker dated 10 February 2009. The fixture adds base contracts with fractional ticks,
 * a day session and one market without a Sunday opening. A ScopedZone member holds the computer's
 * zone at UTC, so session hours read as UTC unless a test sets another zone. SetUp logs in after
 * the constructor has configured the broker.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>

#include "foundation/TimeZones.h"
#include "trading/backends/gvx/tests/GvxFixture.h"

namespace {

using GVXAPICOM::sim::GvxBaseContractSetup;
using TRAPI::GVX::apiGVX;
using TRAPI::GVX::GVX_Position;

// The open positions, which the position refresh keeps, set by hand.
struct PositionsAccess : apiGVX {
    static std::map<std::string, GVX_Position>& Of(apiGVX& api) {
        // Naming m_positions through the derived struct makes the protected member reachable. The
        // pointer to member then applies to any apiGVX, and the result is a reference to the live
        // map.
        return api.*(&PositionsAccess::m_positions);
    }
};

// The computer's zone for the length of a test.
class ScopedZone {
public:
    explicit ScopedZone(const char* zone) {
        // The previous TZ is saved only when one was set, so the destructor can tell whether to
        // restore it or remove it.
        if (const char* old = std::getenv("TZ")) {
            m_old = old;
            m_had = true;
        }
        setenv("TZ", zone, 1);
        // tzset makes the C library's local-time functions read the new TZ value.
        tzset();
    }
    ~ScopedZone() {
        if (m_had) {
            setenv("TZ", m_old.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    std::string m_old;
    bool m_had = false;
};

// Margins and start price are the same for every added contract. Session start and end are minutes
// after midnight, and the name is the symbol itself.
GvxBaseContractSetup Base(const char* symbol, double tick, double size, int decimals, int start, int end) {
    GvxBaseContractSetup setup;
    setup.baseSymbol = symbol;
    setup.name = symbol;
    setup.tickSize = tick;
    setup.contractSize = size;
    setup.decimals = decimals;
    setup.initialMargin = 1000.0;
    setup.maintenanceMargin = 800.0;
    setup.sessionStartMinutes = start;
    setup.sessionEndMinutes = end;
    setup.startPrice = 100.0;
    return setup;
}

class ContractValuesTest : public gvx_test::GvxFixture {
protected:
    ContractValuesTest() {
        // The broker's date is set before SetUp logs in, so the contracts it lists lie ahead of
        // February 2009 and the H9 contracts exist.
        BrokerConfig().today = plat::OleDate(2009, 2, 10, 10, 0, 0);
        BrokerConfig().baseContracts = GVXAPICOM::sim::DefaultBaseContracts();
        // Notes moving 1/128, notes whose move the broker writes as -32, and
        // a day session.
        BrokerConfig().baseContracts.push_back(Base("ZN", 1.0 / 128.0, 1000.0, -32, 19 * 60, 16 * 60));
        // A tick size of -32 is the broker's way of writing a move of 1/32.
        BrokerConfig().baseContracts.push_back(Base("ZF", -32.0, 1000.0, -32, 19 * 60, 16 * 60));
        BrokerConfig().baseContracts.push_back(Base("DY", 0.5, 10.0, 1, 8 * 60 + 30, 15 * 60 + 15));
        // A market the symbol tables know no Sunday opening of.
        BrokerConfig().baseContracts.push_back(Base("BO", 0.01, 600.0, 2, 19 * 60, 13 * 60 + 20));
    }
    // This runs after the constructor, so the broker configuration and the UTC zone are already in
    // place when logging in.
    void SetUp() override { ASSERT_EQ(LogIn(), 0); }

    // Members are set up before the constructor body runs, so the zone is UTC from the start and
    // is restored after the test.
    ScopedZone m_zone{"UTC"};
};

plat::OleDate At(int year, int month, int day, int hour, int minute) {
    return plat::OleDate(year, month, day, hour, minute, 0);
}

TEST_F(ContractValuesTest, ValuesOfKnownAndUnknownSymbols) {
    apiGVX& api = Api();
    // With a tick of 0.25 worth 12.5, a point is worth 50. So 2.0 points become 100 and 25 money
    // becomes 2 moves.
    EXPECT_DOUBLE_EQ(api.GetPipSize("ESH9"), 0.25);
    EXPECT_DOUBLE_EQ(api.GetMoveValue("ESH9"), 12.5);
    EXPECT_DOUBLE_EQ(api.PriceDiffToMoney("ESH9", 2.0), 100.0);
    EXPECT_DOUBLE_EQ(api.MoneyToMoves("ESH9", 25.0), 2.0);
    EXPECT_DOUBLE_EQ(api.GetContractInitialMargin("ESH9"), 12650.0);
    EXPECT_DOUBLE_EQ(api.GetContractMaintenanceMargin("ESH9"), 11500.0);
    const plat::OleDate expiration = api.GetExpirationDate("ESH9");
    EXPECT_TRUE(expiration.IsValid());
    EXPECT_EQ(expiration.GetMonth(), 3);
    EXPECT_EQ(expiration.GetDay(), 20);

    // A move written as a denominator is worth its reciprocal.
    EXPECT_DOUBLE_EQ(api.GetPipSize("ZFH9"), -32.0);
    // The pip size keeps the broker's -32, and a move is worth the contract size divided by 32:
    // 1000 / 32 = 31.25.
    EXPECT_DOUBLE_EQ(api.GetMoveValue("ZFH9"), 1000.0 / 32.0);

    // Unknown symbols.
    EXPECT_DOUBLE_EQ(api.GetPipSize("XXH9"), 0.25);
    EXPECT_DOUBLE_EQ(api.GetMoveValue("XXH9"), 0.0);
    EXPECT_DOUBLE_EQ(api.PriceDiffToMoney("XXH9", 2.0), 2.0);
    EXPECT_DOUBLE_EQ(api.MoneyToMoves("XXH9", 25.0), 0.0) << "no division by a zero move value";
    EXPECT_DOUBLE_EQ(api.GetContractInitialMargin("XXH9"), 0.0);
    EXPECT_DOUBLE_EQ(api.GetContractMaintenanceMargin("XXH9"), 0.0);
    EXPECT_DOUBLE_EQ(api.GetContractDayMargin("XXH9"), 0.0);
    EXPECT_TRUE(api.GetExpirationDate("XXH9").IsValid());
    EXPECT_DOUBLE_EQ(api.GetExpirationDate("XXH9").Raw(), 0.0);
}

TEST_F(ContractValuesTest, OffsetsMoveInFavourAndAgainstBySide) {
    apiGVX& api = Api();
    // Two ticks of 0.25 make 0.5. In favour of a buy is above the price, and in favour of a sell
    // is below it; Against swaps the two.
    EXPECT_DOUBLE_EQ(api.OffsetPriceInFavour("ESH9", 4500.0, 2, true), 4500.5);
    EXPECT_DOUBLE_EQ(api.OffsetPriceInFavour("ESH9", 4500.0, 2, false), 4499.5);
    EXPECT_DOUBLE_EQ(api.OffsetPriceAgainst("ESH9", 4500.0, 2, true), 4499.5);
    EXPECT_DOUBLE_EQ(api.OffsetPriceAgainst("ESH9", 4500.0, 2, false), 4500.5);
    EXPECT_DOUBLE_EQ(api.OffsetPriceInFavour("ZFH9", 110.0, 1, true), 110.0 + 1.0 / 32.0);
    EXPECT_DOUBLE_EQ(api.OffsetPriceAgainst("ZFH9", 110.0, 3, true), 110.0 - 3.0 / 32.0);
}

TEST_F(ContractValuesTest, PricesWithFractionsAreReadAndWritten) {
    struct Parse {
        const char* text;
        int denominator;
        double value;
    };
    // After the separator the text counts 32nds (21/32 = 0.65625), and a leading minus applies to
    // the whole value. A denominator of -32 reads the same way as 32 (8/32 = 0.25). A decimal text
    // is read as it stands.
    const Parse parses[] = {
        {"110'21", 32, 110.65625},
        {"-97-16", 32, -97.5},
        {"1.2345", 32, 1.2345},
        {"97~8", -32, 97.25},
        {"110'21", 0, 110.0},  // no denominator: the whole part, not a division by
                               // 0
        {"abc", 32, 0.0},
        {"", 8, 0.0},
    };
    for (const Parse& p : parses) {
        EXPECT_DOUBLE_EQ(apiGVX::ParsePriceText(p.text, p.denominator), p.value)
            << p.text << " / " << p.denominator;
    }
    apiGVX& api = Api();
    // ParsePrice takes the denominator from the symbol, so 16 is read as 16/32 on ZB.
    EXPECT_DOUBLE_EQ(api.ParsePrice("118'16", "ZBH9"), 118.5);
    EXPECT_DOUBLE_EQ(api.ParsePrice("4500.25", "ESH9"), 4500.25);

    struct Format {
        const char* symbol;  // its minimum move decides the fraction form
        double price;
        int format;
        const char* text;
    };
    // ZN moves 1/128, so the 32nds are rounded to quarters: 21.62 gives 21.50 and 21.63 gives
    // 21.75. A value of 31.95 rounds up to 32, which carries into the whole part. A NaN price
    // gives an empty text.
    const Format formats[] = {
        {"ZNH9", 110.671875, -32, "110-21.50"},  // moves of 1/128: quarters of a 32nd
        {"ZNH9", 110.0 + 21.62 / 32, -32, "110-21.50"},
        {"ZNH9", 110.0 + 21.63 / 32, -32, "110-21.75"},
        {"ZNH9", 110.0 + 31.95 / 32, -32, "111-00.00"},  // a rounded-up fraction carries
        {"ZBH9", 97.15625, -32, "97-05/32"},             // moves of 1/32
        {"ZCH9", -350.75, -8, "-350-6/8"},               // moves of 1/4
        {"ESH9", 4500.5, 2, "4500.50"},
        {"ESH9", std::nan(""), 2, ""},
    };
    for (const Format& f : formats) {
        EXPECT_EQ(api.FormatPrice(f.symbol, f.price, f.format), f.text) << f.symbol << " " << f.price;
    }
}

TEST_F(ContractValuesTest, SessionsInUtcAndTheirExchangeDays) {
    apiGVX& api = Api();
    struct Hours {
        const char* symbol;
        int start;
        int end;
        bool crosses;
    };
    // Hours are HHMM in the computer's zone, here UTC. A session whose end is before its start
    // crosses midnight, and an unknown symbol reads as 0 to 0.
    const Hours hours[] = {{"ESH9", 1700, 1600, true},
                           {"ZCH9", 1900, 1320, true},
                           {"DYH9", 830, 1515, false},
                           {"XXH9", 0, 0, false}};
    for (const Hours& h : hours) {
        int start = -1;
        int end = -1;
        api.GetSessionHours(h.symbol, start, end);
        EXPECT_EQ(start, h.start) << h.symbol;
        EXPECT_EQ(end, h.end) << h.symbol;
        EXPECT_EQ(api.SessionCrossesMidnight(h.symbol), h.crosses) << h.symbol;
    }
    plat::OleDate start(5.0);
    plat::OleDate end(6.0);
    api.GetSessionTimes(start, end, "XXH9");
    // An unknown symbol writes nothing, so the preset outputs show through.
    EXPECT_DOUBLE_EQ(start.Raw(), 5.0) << "an unknown symbol leaves the outputs";
    EXPECT_DOUBLE_EQ(end.Raw(), 6.0);

    struct Exchange {
        const char* symbol;
        plat::OleDate in;
        plat::OleDate out;
    };
    // ES runs from 17:00 to 16:00. A time up to and including 16:00 belongs to the session that
    // opened at 17:00 the day before, and 16:30 belongs to that evening's session. DY, a day
    // session, maps 20:00 to its own 08:30 start.
    const Exchange days[] = {
        // Up to the end: the session that opened the evening before, as the
        // history files stamp that session's daily bar.
        {"ESH9", At(2009, 2, 10, 15, 0), At(2009, 2, 9, 17, 0)},
        {"ESH9", At(2009, 2, 10, 16, 0), At(2009, 2, 9, 17, 0)},
        {"ESH9", At(2009, 2, 10, 16, 30), At(2009, 2, 10, 17, 0)},
        {"DYH9", At(2009, 2, 10, 20, 0), At(2009, 2, 10, 8, 30)},
    };
    for (const Exchange& d : days) {
        plat::OleDate date = d.in;
        api.ToExchangeTime(d.symbol, date);
        EXPECT_NEAR(date.Raw(), d.out.Raw(), 1e-9) << d.symbol << " " << d.in.Format("%c");
    }
}

TEST_F(ContractValuesTest, SessionTimesAreTakenInTheComputersZone) {
    ScopedZone denver("America/Denver");
    // The bias is in minutes: 420 under standard time and 360 under daylight time. It is taken for
    // the current moment, so the expected hours depend on the day the test runs.
    const int bias = GetTimeZoneBias(foundation::SystemTimeZoneName(), plat::OleDate::NowUtc());
    ASSERT_TRUE(bias == 420 || bias == 360) << foundation::SystemTimeZoneName();
    int start = 0;
    int end = 0;
    Api().GetSessionHours("DYH9", start, end);
    // 08:30 to 15:15 Mountain time is 15:30 to 22:15 UTC (an hour earlier in summer).
    EXPECT_EQ(start, bias == 420 ? 1530 : 1430);
    EXPECT_EQ(end, bias == 420 ? 2215 : 2115);
}

TEST_F(ContractValuesTest, MarketOpenFollowsTheSessionAndTheMountainTimeBreak) {
    apiGVX& api = Api();
    const plat::OleDate tuesday = At(2009, 2, 10, 0, 0);
    struct Case {
        const char* symbol;
        int hour;
        int minute;
        bool open;
    };
    // The "ES" symbols close from 15:30 to 16:00 Mountain time: 22:30 to
    // 23:00 UTC in February. The others follow the contract's session.
    const Case cases[] = {
        {"CLH9", 16, 0, true},  {"CLH9", 17, 0, true},   {"CLH9", 16, 30, false}, {"CLH9", 3, 0, true},
        {"DYH9", 8, 29, false}, {"DYH9", 8, 30, true},   {"DYH9", 15, 15, true},  {"DYH9", 15, 16, false},
        {"ESH9", 22, 29, true}, {"ESH9", 22, 45, false}, {"ESH9", 23, 0, true},   {"ESH9", 16, 30, true},
        {"XXH9", 12, 0, false},
    };
    for (const Case& c : cases) {
        // An OleDate counts days, so the minutes after midnight are added as a fraction of 1440.
        const plat::OleDate now(tuesday.Raw() + (c.hour * 60 + c.minute) / 1440.0);
        // The session end is inclusive, so CL is open at 16:00 and DY at 15:15, and the ES break
        // is open again at 23:00.
        EXPECT_EQ(api.IsMarketOpenAt(c.symbol, now, now), c.open)
            << c.symbol << " " << c.hour << ":" << c.minute;
    }

    // On a Sunday (by the server's clock) a market without a Sunday opening
    // is closed even inside its session; one with an opening follows it.
    ASSERT_EQ(api.GetSundayOpenTime("BOH9").GetStatus(), plat::OleStatus::Null);
    // 8 February 2009 is a Sunday, and 20:00 lies inside the session that starts at 19:00.
    const plat::OleDate sunday = At(2009, 2, 8, 20, 0);
    const plat::OleDate monday = At(2009, 2, 9, 20, 0);
    EXPECT_FALSE(api.IsMarketOpenAt("BOH9", sunday, sunday));
    EXPECT_TRUE(api.IsMarketOpenAt("BOH9", monday, monday));
    // ZC has a Sunday opening, so it is open at the same hour on the same day.
    EXPECT_TRUE(api.IsMarketOpenAt("ZCH9", sunday, sunday));
}

TEST_F(ContractValuesTest, OpenProfitOfTheSymbolsPositions) {
    apiGVX& api = Api();
    Broker().SetPrice("ESH9", 4505.0);
    Broker().SetPrice("CLH9", 75.0);
    auto& positions = PositionsAccess::Of(api);
    auto position = [](const char* symbol, bool buy, double price, int quantity, double fees) {
        GVX_Position p;
        p.symbol = symbol;
        p.buy = buy;
        p.price = price;
        p.quantity = quantity;
        p.fees = fees;
        return p;
    };
    positions["1"] = position("ESH9", true, 4500.0, 2, 5.0);
    positions["2"] = position("ESH9", false, 4510.0, 1, 2.5);
    positions["3"] = position("CLH9", true, 74.0, 1, 2.5);
    positions["4"] = position("XXH9", true, 1.0, 1, 2.5);  // no contract: no profit to tell

    // With ES at 4505, the long 2 at 4500 gains 5 × 50 × 2 = 500 and the short 1 at 4510 gains
    // 250. Passing true subtracts the fees, 5 + 2.5. An empty symbol adds every symbol's
    // positions: CL gains 1 point, which makes 1000, and XX adds nothing.
    EXPECT_DOUBLE_EQ(api.GetOpenProfit("ESH9", false), 5.0 * 50 * 2 + 5.0 * 50);
    EXPECT_DOUBLE_EQ(api.GetOpenProfit("ESH9", true), 750.0 - 7.5);
    EXPECT_DOUBLE_EQ(api.GetOpenProfit("", false), 750.0 + 1000.0);
    EXPECT_DOUBLE_EQ(api.GetOpenProfit("NQH9", true), 0.0);
    // The hand-set records are removed so they do not stay in the back-end after the test.
    positions.clear();
}

}  // namespace
