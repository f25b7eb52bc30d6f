#include "dialogs/TimeZonePicker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialogs/tests/DialogActs.h"
#include "platform/gui/ComboBoxControl.h"
#include "testing/ScopedServices.h"
#include "testing/TestEnvironment.h"
#include "ui/tests/UserActs.h"

namespace {

using dialog_testing::Drive;
using dialog_testing::Press;
using Strings = std::vector<std::string>;

// In the zone list's order, which is not the order of what they show; two
// of them show alike.
const std::vector<ZoneChoice> kZones = {
    {"(UTC-05:00) Eastern", "Eastern Standard Time"},    {"(UTC+01:00) Berlin", "W. Europe Standard Time"},
    {"(UTC-05:00) Indiana", "US Eastern Standard Time"}, {"(UTC+00:00) London", "GMT Standard Time"},
    {"(UTC-05:00) Eastern", "SA Pacific Standard Time"},
};

class TimeZonePickerTest : public ::testing::Test {
protected:
    // Runs the picker from the zone; picks the entry (by its place in the
    // list) unless -1 and answers the zone after OK, with what was preselected.
    static std::pair<std::string, std::string> Choose(const std::string& zone, int pick) {
        TimeZonePicker picker(kZones);
        picker.SetZone(zone);
        std::string preselected;
        auto driver = Drive<TimeZonePicker>([&](TimeZonePicker& shown) {
            plat::ComboBoxControl& combo = shown.Combo(IDC_TIME_ZONE);
            preselected = combo.GetLBText(combo.GetCurSel());
            if (pick >= 0) {
                ui_testing::PickEntry(combo, pick);
            }
            Press(shown, IDOK);
        });
        EXPECT_EQ(picker.DoModal(), IDOK);
        return {preselected, picker.Zone()};
    }

    testing_support::TestEnvironment m_environment;
    testing_support::ScopedServices m_services;
};

TEST_F(TimeZonePickerTest, TheListIsSortedByWhatItShowsAndTheChoiceIsMatchedByText) {
    struct Case {
        std::string zone;
        int pick;
        std::string preselected;
        std::string chosen;
    };
    // Sorted: London, Berlin, Eastern, Eastern, Indiana.
    const Case cases[] = {
        {"US Eastern Standard Time", -1, "(UTC-05:00) Indiana", "US Eastern Standard Time"},
        {"GMT Standard Time", 1, "(UTC+00:00) London", "W. Europe Standard Time"},
        // Of two zones shown alike the first of the zone list comes back.
        {"SA Pacific Standard Time", -1, "(UTC-05:00) Eastern", "Eastern Standard Time"},
        {"W. Europe Standard Time", 3, "(UTC+01:00) Berlin", "Eastern Standard Time"},
        // An unknown or empty zone: the search for an empty name starts after
        // the first entry, so the second is preselected.
        {"Mars Standard Time", -1, "(UTC+01:00) Berlin", "W. Europe Standard Time"},
        {"", 4, "(UTC+01:00) Berlin", "US Eastern Standard Time"},
        {"eastern standard time", -1, "(UTC+01:00) Berlin", "W. Europe Standard Time"},
    };
    for (const Case& c : cases) {
        const auto [preselected, chosen] = Choose(c.zone, c.pick);
        EXPECT_EQ(preselected, c.preselected) << c.zone;
        EXPECT_EQ(chosen, c.chosen) << c.zone;
    }
}

TEST_F(TimeZonePickerTest, CancelLeavesTheZone) {
    TimeZonePicker picker(kZones);
    picker.SetZone("GMT Standard Time");
    auto driver = Drive<TimeZonePicker>([](TimeZonePicker& shown) {
        ui_testing::PickEntry(shown.Combo(IDC_TIME_ZONE), 0);
        Press(shown, IDCANCEL);
    });
    EXPECT_EQ(picker.DoModal(), IDCANCEL);
    EXPECT_EQ(picker.Zone(), "GMT Standard Time");
}

TEST_F(TimeZonePickerTest, TheZonesComeFromTheZoneTable) {
    const std::vector<ZoneChoice> zones = KnownZoneChoices();
    ASSERT_EQ(zones.size(), 75u);
    const auto shown = [&](const std::string& name) {
        const auto found = std::find_if(zones.begin(), zones.end(),
                                        [&](const ZoneChoice& zone) { return zone.standardName == name; });
        return found == zones.end() ? std::string("(missing)") : found->display;
    };
    EXPECT_EQ(shown("Eastern Standard Time"), "(UTC-05:00) Eastern Standard Time (New York)");
    EXPECT_EQ(shown("AUS Eastern Standard Time"), "(UTC+10:00) AUS Eastern Standard Time (Sydney)");
    EXPECT_EQ(shown("India Standard Time"), "(UTC+05:30) India Standard Time (Calcutta)");

    TimeZonePicker picker;
    picker.SetZone("Tokyo Standard Time");
    auto driver = Drive<TimeZonePicker>([](TimeZonePicker& shown) {
        plat::ComboBoxControl& combo = shown.Combo(IDC_TIME_ZONE);
        EXPECT_EQ(combo.GetLBText(combo.GetCurSel()), "(UTC+09:00) Tokyo Standard Time (Tokyo)");
        dialog_testing::KeepPicture(shown, "time-zone-picker");
        Press(shown, IDOK);
    });
    EXPECT_EQ(picker.DoModal(), IDOK);
    EXPECT_EQ(picker.Zone(), "Tokyo Standard Time");
}

}  // namespace
