/*
 * Checks the Auto Pilot note texts: the start note built from a description and the end note from
 * a symbol and its minutes, each stamped with the server time shown in a named display zone.
 */
#include "marketdata/AutopilotNotes.h"

#include <gtest/gtest.h>

namespace {

// Every expected time below is this one instant shown in the case's zone.
const plat::OleDate kServerTime(2024, 3, 15, 14, 30, 5);  // UTC

TEST(AutopilotNotesTest, NotesCarryTheServerTimeInTheDisplayZone) {
    struct Case {
        const char* zone;
        const char* time;
    };
    // Eastern is 14:30:05 less four hours, 10:30:05 AM; UTC and an unknown zone both keep 2:30:05
    // PM.
    const Case cases[] = {
        {"Eastern Standard Time", "3/15/24, 10:30:05 AM"},  // daylight time already: UTC-4
        {"UTC", "3/15/24, 2:30:05 PM"},
        {"No Such Zone", "3/15/24, 2:30:05 PM"},  // an unknown zone leaves the time as it is
    };
    for (const Case& c : cases) {
        EXPECT_EQ(marketdata::AutopilotStartText(kServerTime, c.zone, "MA cross", "en_US"),
                  std::string("~igiXbF0F0F0~Start ") + c.time + ": MA cross")
            << c.zone;
        EXPECT_EQ(marketdata::AutopilotEndText("ES", 15, kServerTime, c.zone, "en_US"),
                  std::string("~iri~End Autopilot - ES - 15 min End Time: ") + c.time)
            << c.zone;
    }
}

TEST(AutopilotNotesTest, NoDescriptionNoStartNoteAndPercentSignsStayText) {
    // An empty description gives no start note at all, while the symbol "%s%n" reaches the end
    // note unchanged.
    EXPECT_EQ(marketdata::AutopilotStartText(kServerTime, "UTC", "", "en_US"), "");
    EXPECT_EQ(marketdata::AutopilotEndText("%s%n", 1, kServerTime, "UTC", "en_US"),
              "~iri~End Autopilot - %s%n - 1 min End Time: 3/15/24, 2:30:05 PM");
}

}  // namespace
