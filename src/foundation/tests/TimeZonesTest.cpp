/*
 * Checks the time zone functions. They map a zone name or an IANA-style id to a registry zone name
 * and an IANA id, and find the date a rule names, such as the second Sunday of March. They also
 * convert between UTC and a zone's local time, using the bias in force on that date. The tests pin
 * down the hours around daylight-saving changes in both hemispheres, round trips over a year, null
 * and invalid dates, use from many threads, and reading the machine's zone from TZ. Bias is in
 * minutes, with UTC = local + bias.
 */
#include "foundation/TimeZones.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ctime>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "foundation/ZoneTable.h"
#include "testing/TestEnvironment.h"

namespace {

using plat::OleDate;

// One text form for every date these tests compare or print.
std::string Text(const OleDate& date) {
    return date.Format("%Y-%m-%d %H:%M:%S");
}

OleDate At(std::time_t seconds) {
    return OleDate::FromTimeTUtc(seconds);
}

// Unwraps with value(), so a date without a time_t result stops the test instead of yielding a
// number.
std::time_t Seconds(const OleDate& date) {
    return date.ToTimeTUtc().value();
}

std::string Upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        // The cast to unsigned char keeps toupper defined for bytes above 127.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return upper;
}

TEST(TimeZones, ZoneRegistryNameInAnyCase) {
    struct Case {
        const char* zone;
        const char* name;
    };
    // Ids match in any case and with a space in place of the underscore. Unknown names, UTC and
    // the empty string all give an empty result.
    const Case cases[] = {
        {"AMERICA/NEW_YORK", "Eastern Standard Time"},
        {"america/new_york", "Eastern Standard Time"},
        {"AMERICA/NEW YORK", "Eastern Standard Time"},
        {"Eastern Standard Time", "Eastern Standard Time"},
        {"EUROPE/LONDON", "GMT Standard Time"},
        {"Pacific/Auckland", "New Zealand Standard Time"},
        {"ASIA/KARACHI", "West Asia Standard Time"},
        {"GMT", "Greenwich Standard Time"},
        {"gmt standard time", "GMT STANDARD TIME"},  // names map to themselves in upper case
        {"Europe/Nowhere", ""},
        {"UTC", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZoneRegistryName(c.zone), c.name) << c.zone;
    }
}

TEST(TimeZones, EveryTableKeyHasDatabaseRules) {
    std::set<std::string> keys;
    for (const foundation::ZoneIdRow& row : foundation::ZoneIdRows()) {
        keys.insert(std::string(row.id));
    }
    for (const foundation::KnownZone& zone : foundation::KnownZones()) {
        keys.insert(Upper(zone.name));
    }
    // A count of 155 distinct keys means no id row and no known zone name collide after
    // upper-casing.
    EXPECT_EQ(keys.size(), 155u) << "keys must be distinct";
    // Each key is stored in upper case and resolves both to a registry name and to an IANA id.
    for (const std::string& key : keys) {
        EXPECT_EQ(key, Upper(key));
        EXPECT_NE(ZoneRegistryName(key), "") << key;
        EXPECT_NE(foundation::ZoneIanaId(key), "") << key;
    }
    // Zones Windows has renamed since, and a few ordinary ones.
    EXPECT_EQ(foundation::ZoneIanaId("Mexico Standard Time"), "America/Mexico_City");
    EXPECT_EQ(foundation::ZoneIanaId("AMERICA/CHIHUAHUA"), "America/Chihuahua");
    EXPECT_EQ(foundation::ZoneIanaId("ATLANTIC/SOUTH_GEORGIA"), "Etc/GMT+2");
    EXPECT_EQ(foundation::ZoneIanaId("AUSTRALIA/SYDNEY"), "Australia/Sydney");
    EXPECT_EQ(foundation::ZoneIanaId("Eastern Standard Time"), "America/New_York");
    EXPECT_EQ(foundation::ZoneIanaId("Europe/Nowhere"), "");
}

TEST(TimeZones, TransitionDate) {
    struct Case {
        int year, month, week, weekday;
        const char* date;
    };
    // Week n picks the nth given weekday of the month, where 0 is Sunday. March 2009 began on a
    // Sunday, so week 2 is the 8th. April 2009 began on a Wednesday, so week 4 with weekday 3 is
    // the 22nd.
    const Case cases[] = {
        {2009, 3, 2, 0, "2009-03-08"},
        {2009, 10, 5, 0, "2009-10-25"},
        {2009, 11, 1, 0, "2009-11-01"},
        {2009, 3, 0, 0, "2009-03-01"},  // week 0 counts as 1
        {2009, 4, 4, 3, "2009-04-22"},
        {2009, 12, 5, 4, "2009-12-31"},  // the last one, counted back from
                                         // January
        {2024, 2, 5, 4, "2024-02-29"},
        {2009, 2, -1, 6, "2009-02-28"},  // any other week is the last one too
        {2009, 2, 9, 6, "2009-02-28"},
    };
    for (const Case& c : cases) {
        const OleDate date = TransitionDate(c.year, c.month, c.week, c.weekday);
        EXPECT_EQ(date.Format("%Y-%m-%d %H:%M:%S"), std::string(c.date) + " 00:00:00")
            << c.year << " " << c.month << " " << c.week << " " << c.weekday;
    }
    // A weekday outside 0 to 6 or a month outside 1 to 12 gives an invalid date.
    EXPECT_FALSE(TransitionDate(2009, 3, 2, 7).IsValid());
    EXPECT_FALSE(TransitionDate(2009, 3, 2, -1).IsValid());
    EXPECT_FALSE(TransitionDate(2009, 0, 2, 0).IsValid());
    EXPECT_FALSE(TransitionDate(2009, 13, 2, 0).IsValid());
}

TEST(TimeZones, BiasAndLocalTimeOutsideTheChanges) {
    struct Case {
        const char* zone;
        OleDate utc;
        int bias;
        const char* local;
    };
    // Local time is UTC minus the bias: 12:00 UTC with bias 240 reads 08:00, and Tokyo's -540
    // reads 21:00.
    const Case cases[] = {
        {"Eastern Standard Time", OleDate(2009, 7, 15, 12, 0, 0), 240, "2009-07-15 08:00:00"},
        {"Eastern Standard Time", OleDate(2009, 1, 15, 12, 0, 0), 300, "2009-01-15 07:00:00"},
        // The rules of the year asked: daylight time began in April until 2006.
        {"AMERICA/NEW_YORK", OleDate(2006, 4, 1, 12, 0, 0), 300, "2006-04-01 07:00:00"},
        {"Tokyo Standard Time", OleDate(2009, 7, 15, 12, 0, 0), -540, "2009-07-15 21:00:00"},
        {"Tokyo Standard Time", OleDate(2009, 1, 15, 12, 0, 0), -540, "2009-01-15 21:00:00"},
        {"ASIA/CALCUTTA", OleDate(2009, 1, 15, 12, 0, 0), -330, "2009-01-15 17:30:00"},
        // Southern summers cross the new year.
        {"AUS Eastern Standard Time", OleDate(2024, 1, 15, 0, 0, 0), -660, "2024-01-15 11:00:00"},
        {"AUSTRALIA/SYDNEY", OleDate(2024, 7, 15, 0, 0, 0), -600, "2024-07-15 10:00:00"},
        {"New Zealand Standard Time", OleDate(2024, 1, 15, 0, 0, 0), -780, "2024-01-15 13:00:00"},
        {"AMERICA/SAO_PAULO", OleDate(2018, 12, 15, 12, 0, 0), 120, "2018-12-15 10:00:00"},
        {"AMERICA/SAO_PAULO", OleDate(2024, 1, 15, 12, 0, 0), 180, "2024-01-15 09:00:00"},
        {"Europe/Nowhere", OleDate(2024, 1, 15, 12, 0, 0), 0, "2024-01-15 12:00:00"},
    };
    // An unknown zone has bias 0 and leaves the time unchanged. Sao Paulo reads 120 in December
    // 2018 but 180 in January 2024, so the rules used depend on the year.
    for (const Case& c : cases) {
        EXPECT_EQ(GetTimeZoneBias(c.zone, c.utc), c.bias) << c.zone << " " << Text(c.utc);
        EXPECT_EQ(Text(UtcToZoneTime(c.utc, c.zone)), c.local) << c.zone << " " << Text(c.utc);
    }
}

// The bias one second before and at each change of four zones in 2024.
TEST(TimeZones, BiasOnBothSidesOfEachChange) {
    struct Case {
        const char* zone;
        OleDate change;  // UTC
        int before;
        int after;
    };
    // Each change is given in UTC: New York's 2024 spring change, at 02:00 local with bias 300,
    // falls at 07:00 UTC.
    const Case cases[] = {
        {"Eastern Standard Time", OleDate(2024, 3, 10, 7, 0, 0), 300, 240},
        {"Eastern Standard Time", OleDate(2024, 11, 3, 6, 0, 0), 240, 300},
        {"GMT Standard Time", OleDate(2024, 3, 31, 1, 0, 0), 0, -60},
        {"GMT Standard Time", OleDate(2024, 10, 27, 1, 0, 0), -60, 0},
        {"AUS Eastern Standard Time", OleDate(2024, 4, 6, 16, 0, 0), -660, -600},
        {"AUS Eastern Standard Time", OleDate(2024, 10, 5, 16, 0, 0), -600, -660},
        {"New Zealand Standard Time", OleDate(2024, 4, 6, 14, 0, 0), -780, -720},
        {"New Zealand Standard Time", OleDate(2024, 9, 28, 14, 0, 0), -720, -780},
    };
    for (const Case& c : cases) {
        // One second before the change must still use the old bias, and the change instant itself
        // the new one.
        const std::time_t change = Seconds(c.change);
        EXPECT_EQ(GetTimeZoneBias(c.zone, At(change - 1)), c.before) << c.zone << " " << Text(c.change);
        EXPECT_EQ(GetTimeZoneBias(c.zone, At(change)), c.after) << c.zone << " " << Text(c.change);
    }
}

// Local times next to, inside the skipped and inside the repeated hour.
TEST(TimeZones, ZoneTimeToUtcAroundEachChange) {
    struct Case {
        const char* zone;
        OleDate local;
        const char* utc;
    };
    // Times in a skipped or repeated hour are read with the bias in force before the change. New
    // York's skipped 02:30 uses 300 and gives 07:30, later than the 07:00 that 03:00 gives. Its
    // repeated 01:30 uses 240 and gives 05:30, the first pass.
    const Case cases[] = {
        {"Eastern Standard Time", OleDate(2024, 3, 10, 1, 59, 59), "2024-03-10 06:59:59"},
        {"Eastern Standard Time", OleDate(2024, 3, 10, 2, 30, 0), "2024-03-10 07:30:00"},  // skipped
        {"Eastern Standard Time", OleDate(2024, 3, 10, 3, 0, 0), "2024-03-10 07:00:00"},
        {"Eastern Standard Time", OleDate(2024, 11, 3, 0, 59, 59), "2024-11-03 04:59:59"},
        {"Eastern Standard Time", OleDate(2024, 11, 3, 1, 30, 0), "2024-11-03 05:30:00"},  // repeated
        {"Eastern Standard Time", OleDate(2024, 11, 3, 2, 0, 0), "2024-11-03 07:00:00"},
        {"GMT Standard Time", OleDate(2024, 3, 31, 0, 59, 59), "2024-03-31 00:59:59"},
        {"GMT Standard Time", OleDate(2024, 3, 31, 1, 30, 0), "2024-03-31 01:30:00"},
        {"GMT Standard Time", OleDate(2024, 3, 31, 2, 0, 0), "2024-03-31 01:00:00"},
        {"GMT Standard Time", OleDate(2024, 10, 27, 0, 59, 59), "2024-10-26 23:59:59"},
        {"GMT Standard Time", OleDate(2024, 10, 27, 1, 30, 0), "2024-10-27 00:30:00"},
        {"GMT Standard Time", OleDate(2024, 10, 27, 2, 0, 0), "2024-10-27 02:00:00"},
        {"AUS Eastern Standard Time", OleDate(2024, 4, 7, 1, 59, 59), "2024-04-06 14:59:59"},
        {"AUS Eastern Standard Time", OleDate(2024, 4, 7, 2, 30, 0), "2024-04-06 15:30:00"},
        {"AUS Eastern Standard Time", OleDate(2024, 4, 7, 3, 0, 0), "2024-04-06 17:00:00"},
        {"AUS Eastern Standard Time", OleDate(2024, 10, 6, 1, 59, 59), "2024-10-05 15:59:59"},
        {"AUS Eastern Standard Time", OleDate(2024, 10, 6, 2, 30, 0), "2024-10-05 16:30:00"},
        {"AUS Eastern Standard Time", OleDate(2024, 10, 6, 3, 0, 0), "2024-10-05 16:00:00"},
        {"New Zealand Standard Time", OleDate(2024, 4, 7, 2, 30, 0), "2024-04-06 13:30:00"},
        {"New Zealand Standard Time", OleDate(2024, 4, 7, 3, 0, 0), "2024-04-06 15:00:00"},
        {"New Zealand Standard Time", OleDate(2024, 9, 29, 1, 59, 59), "2024-09-28 13:59:59"},
        {"New Zealand Standard Time", OleDate(2024, 9, 29, 2, 30, 0), "2024-09-28 14:30:00"},
        {"New Zealand Standard Time", OleDate(2024, 9, 29, 3, 0, 0), "2024-09-28 14:00:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Text(ZoneTimeToUtc(c.local, c.zone)), c.utc) << c.zone << " " << Text(c.local);
    }
}

// Every half hour of a year both ways: only the second pass through a repeated
// hour and the skipped hour fail to come back, each in its own known way.
TEST(TimeZones, RoundTripsOverAYear) {
    struct Case {
        const char* zone;
        OleDate from;
    };
    const Case cases[] = {
        {"Eastern Standard Time", OleDate(2024, 1, 1, 0, 0, 0)},
        {"GMT Standard Time", OleDate(2024, 1, 1, 0, 0, 0)},
        {"AUS Eastern Standard Time", OleDate(2024, 1, 1, 0, 0, 0)},
        {"New Zealand Standard Time", OleDate(2024, 1, 1, 0, 0, 0)},
        {"E. South America Standard Time", OleDate(2018, 7, 1, 0, 0, 0)},
    };
    // Half-hour steps put two samples into each repeated hour and each skipped hour.
    constexpr std::time_t kStep = 30 * 60;
    constexpr std::time_t kHour = 60 * 60;
    for (const Case& c : cases) {
        int repeated = 0;
        int skipped = 0;
        const std::time_t start = Seconds(c.from);
        // 366 days from each start crosses one change each way in every zone listed, so each count
        // should come to exactly two.
        for (std::time_t t = start; t < start + 366 * 24 * kHour; t += kStep) {
            const OleDate local = UtcToZoneTime(At(t), c.zone);
            const std::time_t back = Seconds(ZoneTimeToUtc(local, c.zone));
            // An instant in the second pass of a repeated hour comes back an hour early, because
            // its local time is read with the earlier bias. It still shows the same local clock.
            if (back != t) {
                ++repeated;
                ASSERT_EQ(back, t - kHour) << c.zone << " " << Text(At(t));
                ASSERT_EQ(Text(UtcToZoneTime(At(back), c.zone)), Text(local));
            }
            // The same instants read as local clock times.
            const OleDate clock = At(t);
            // Here t is read as a local clock time. A reading in the skipped hour goes out with
            // the old bias and comes back an hour later.
            const std::time_t clockBack = Seconds(UtcToZoneTime(ZoneTimeToUtc(clock, c.zone), c.zone));
            if (clockBack != t) {
                ++skipped;
                ASSERT_EQ(clockBack, t + kHour) << c.zone << " " << Text(clock);
            }
        }
        EXPECT_EQ(repeated, 2) << c.zone;
        EXPECT_EQ(skipped, 2) << c.zone;
    }
}

TEST(TimeZones, DatesThatAreNotValidPassThroughAndTimesRoundToSeconds) {
    OleDate null;
    null.SetStatus(plat::OleStatus::Null);
    const OleDate invalid(0.0, plat::OleStatus::Invalid);
    for (const char* zone : {"Eastern Standard Time", "Europe/Nowhere"}) {
        EXPECT_EQ(UtcToZoneTime(null, zone).GetStatus(), plat::OleStatus::Null);
        EXPECT_EQ(ZoneTimeToUtc(null, zone).GetStatus(), plat::OleStatus::Null);
        EXPECT_EQ(UtcToZoneTime(invalid, zone).GetStatus(), plat::OleStatus::Invalid);
        EXPECT_EQ(ZoneTimeToUtc(invalid, zone).GetStatus(), plat::OleStatus::Invalid);
        EXPECT_EQ(GetTimeZoneBias(zone, invalid), 0);
    }
    // 11:59:59.6 rounds to noon before converting, so Eastern summer time gives exactly 08:00:00
    // and an unknown zone gives 12:00:00.
    const OleDate almostNoon(OleDate(2009, 7, 15, 11, 59, 59).Raw() + 0.6 / 86400.0);
    EXPECT_EQ(UtcToZoneTime(almostNoon, "Eastern Standard Time").Raw(), OleDate(2009, 7, 15, 8, 0, 0).Raw());
    EXPECT_EQ(ZoneTimeToUtc(almostNoon, "Europe/Nowhere").Raw(), OleDate(2009, 7, 15, 12, 0, 0).Raw());
    // Adding Tokyo's nine hours to the last hour of 9999 leaves the date range, so the result is
    // invalid.
    EXPECT_FALSE(UtcToZoneTime(OleDate(9999, 12, 31, 23, 0, 0), "Tokyo Standard Time").IsValid());
}

TEST(TimeZones, ConversionsFromManyThreadsAgree) {
    const char* const zones[] = {"Eastern Standard Time", "AUS Eastern Standard Time", "GMT Standard Time",
                                 "AMERICA/SAO_PAULO"};
    const std::time_t start = Seconds(OleDate(2018, 1, 1, 0, 0, 0));
    constexpr int kCount = 500;
    // A step of seven hours and 17 seconds spreads the samples over different times of day.
    constexpr std::time_t kStep = 7 * 3600 + 17;
    std::vector<int> expected;
    // Expected biases are computed on this thread before any other thread starts.
    for (int i = 0; i < kCount; ++i) {
        expected.push_back(GetTimeZoneBias(zones[i % 4], At(start + i * kStep)));
    }
    std::vector<int> mismatches(4, 0);
    {
        // The jthreads join when this block ends, so mismatches is read only after all four
        // finish. Each thread counts into its own slot.
        std::vector<std::jthread> threads;
        for (int thread = 0; thread < 4; ++thread) {
            threads.emplace_back([&, thread] {
                for (int i = 0; i < kCount; ++i) {
                    // Each thread starts at a different offset, so the threads ask about different
                    // instants and zones at the same moment.
                    const int index = (i + thread * 37) % kCount;
                    const OleDate utc = At(start + index * kStep);
                    const OleDate local = UtcToZoneTime(utc, zones[index % 4]);
                    if (GetTimeZoneBias(zones[index % 4], utc) != expected[static_cast<size_t>(index)] ||
                        Seconds(local) != Seconds(utc) - expected[static_cast<size_t>(index)] * 60) {
                        ++mismatches[static_cast<size_t>(thread)];
                    }
                }
            });
        }
    }
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

TEST(TimeZones, SystemTimeZoneNameFollowsTheMachineZone) {
    struct Case {
        const char* tz;
        const char* name;
    };
    const Case cases[] = {
        {"America/New_York", "Eastern Standard Time"},
        {"Australia/Sydney", "AUS Eastern Standard Time"},
        {"Europe/London", "GMT Standard Time"},
        {"UTC", "UTC"},
    };
    for (const Case& c : cases) {
        // Each case sets TZ through its own TestEnvironment before reading the name. UTC comes
        // back as UTC here, though ZoneRegistryName gives an empty result for it.
        testing_support::TestEnvironment environment;
        environment.Set("TZ", c.tz);
        EXPECT_EQ(foundation::SystemTimeZoneName(), c.name) << c.tz;
    }
}

}  // namespace
