/*
 * Tests the typed Setting wrapper over the settings file. Each value type goes to its own section
 * in a fixed text form and reads back, in one case rounded. A missing or out-of-range stored value
 * makes Read return the default, while ReadOver leaves the caller's variable unchanged. A whole
 * BOOL flag counts only its low byte, and a failed write returns false. The fixture reaches the
 * file directly under mapped keys to check the stored text or to plant any text.
 */
#include "foundation/Setting.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "foundation/Edition.h"
#include "platform/Profile.h"
#include "testing/TestEnvironment.h"

namespace {

using foundation::Setting;

class SettingTest : public ::testing::Test {
protected:
    // The edition picks the name of the settings file, so it is fixed before any test touches the
    // store.
    SettingTest() { SetEdition(foundation::kEditionFutures); }

    // The text under a key as the caller names it, plus a suffix the store appends.
    static std::string Stored(const char* section, std::string_view key, std::string_view suffix = "") {
        // Keys sit in the file only after MapSettingKey, so the lookup maps the caller's key the
        // same way; the "<missing>" default tells an absent key apart from an empty value.
        return plat::GetProfileString(GetSettingsFilePath(), section,
                                      MapSettingKey(key) + std::string(suffix), "<missing>");
    }

    // Puts the text under the key as a user's editor would leave it; nullopt removes the key.
    static void Store(const char* section, std::string_view key, std::optional<std::string_view> text) {
        ASSERT_TRUE(plat::WriteProfileString(GetSettingsFilePath(), section, MapSettingKey(key), text));
    }

    // A folder where the settings file belongs: every write fails.
    static void BlockTheFile() { std::filesystem::create_directories(GetSettingsFilePath()); }

    // Supplies the data folder that holds the settings file; the tests expect each to start with
    // no settings file.
    testing_support::TestEnvironment m_environment;
};

TEST_F(SettingTest, ValuesGoToTheirTypesSectionAndComeBack) {
    const Setting<std::int32_t> count{"OCO_PRESET_COUNT", 0};
    const Setting<double> change{"VAL_OVERLAY_ZZ_CHANGE", 5.0};
    const Setting<bool> shown{"BOOL_OVERLAY_SHOW_KLT", false};
    const Setting<COLORREF> arrow{"COLOR_INDICATOR_ARROW_PPO", RGB(1, 2, 3)};
    const Setting<LOGPEN> pen{"LOGPEN_INDICATOR_PPO", LOGPEN{}};
    const Setting<std::string> host{"QMD_HOST_0", "127.0.0.1"};
    // An int array is stored one key per element, under the key plus "_" and the element's index.
    const Setting<std::array<std::int32_t, 4>> kinds{"VAL_INDICATOR_PorV_THRESH_PPO", {1, 1, 1, 1}};

    EXPECT_TRUE(count.Write(7));
    EXPECT_TRUE(change.Write(1234567.0));
    EXPECT_TRUE(shown.Write(true));
    EXPECT_TRUE(arrow.Write(RGB(10, 20, 30)));
    EXPECT_TRUE(pen.Write(LOGPEN{PS_DASH, {3, 3}, RGB(9, 8, 7)}));
    EXPECT_TRUE(host.Write("quotes.example"));
    EXPECT_TRUE(kinds.Write({0, 1, 0, 1}));

    EXPECT_EQ(Stored("INTS", count.Key()), "7");
    // Doubles are written with six significant digits and a three-digit exponent, which is why
    // 1234567 reads back below as 1234570.
    EXPECT_EQ(Stored("DOUBLES", change.Key()), "1.23457e+006");
    EXPECT_EQ(Stored("LITTLE_BOOLS", shown.Key()), "1");
    // A colour is written in hex, red byte first: RGB(10, 20, 30) becomes 0a141e.
    EXPECT_EQ(Stored("COLORREFS", arrow.Key()), "0a141e");
    // A pen is written as colour, style, width: PS_DASH is 1 and the x width is 3.
    EXPECT_EQ(Stored("LOGPENS", pen.Key()), "090807,1,3");
    EXPECT_EQ(Stored("STRINGS", host.Key()), "quotes.example");
    // Element 3 of {0, 1, 0, 1} sits under the key plus "_3" and holds 1.
    EXPECT_EQ(Stored("INT ARRAYS", kinds.Key(), "_3"), "1");

    EXPECT_EQ(count.Read(), 7);
    EXPECT_EQ(change.Read(), 1234570.0);
    EXPECT_TRUE(shown.Read());
    EXPECT_EQ(arrow.Read(), RGB(10, 20, 30));
    EXPECT_EQ(pen.Read().lopnColor, RGB(9, 8, 7));
    EXPECT_EQ(host.Read(), "quotes.example");
    EXPECT_EQ(kinds.Read(), (std::array<std::int32_t, 4>{0, 1, 0, 1}));
}

TEST_F(SettingTest, AMissingKeyGivesTheDefaultOrLeavesTheValue) {
    const Setting<std::int32_t> slot{"OCO_PRESET_DEFAULT", -1};
    EXPECT_EQ(slot.Read(), -1);
    std::int32_t value = 12;
    // With no key stored, ReadOver leaves the caller's 12 as it was instead of writing the default
    // -1.
    slot.ReadOver(value);
    EXPECT_EQ(value, 12);
    EXPECT_EQ(Setting<std::string>("OCO_PRESET_3", "none").Read(), "none");
}

TEST_F(SettingTest, AWholeBoolFlagCountsOnlyItsLowByte) {
    // The second template argument sends this bool to the BOOLS section, where a plain bool
    // Setting uses LITTLE_BOOLS.
    const Setting<bool, SettingType::Bools> flag{"VAL_OVERLAY_ZZ_SHOW_TEXT", true};
    EXPECT_TRUE(flag.Write(true));
    EXPECT_EQ(Stored("BOOLS", flag.Key()), "1");
    struct Case {
        const char* stored;
        bool read;
    };
    // Only the low byte decides: 256 is 0x100 with low byte 0, so false; 257 and 3 have nonzero
    // low bytes, so true.
    const Case cases[] = {{"0", false}, {"1", true}, {"3", true}, {"256", false}, {"257", true}};
    for (const Case& c : cases) {
        ASSERT_TRUE(
            plat::WriteProfileString(GetSettingsFilePath(), "BOOLS", MapSettingKey(flag.Key()), c.stored));
        EXPECT_EQ(flag.Read(), c.read) << c.stored;
    }
}

// A stored value outside the range reads as the default, and ReadOver keeps
// the caller's value; both ends belong to the range.
TEST_F(SettingTest, AValueOutsideTheRangeIsNotTaken) {
    // Both ends of the range are accepted: 1 and 65535 read as stored.
    const Setting<std::int32_t> port{"QMD_PORT", 60190, {1, 65535}};
    const Setting<double> factor{"VAL_OVERLAY_ZZ_CHANGE", 5.0, {0.5, 100.0}};
    struct Case {
        std::optional<std::string_view> stored;  // nullopt: the key is missing
        std::int32_t port;
        double factor;
    };
    const Case cases[] = {
        {std::nullopt, 60190, 5.0},
        {"-1", 60190, 5.0},         // below
        {"0.4", 60190, 5.0},        // below (the port reads 0)
        {"1", 1, 1.0},              // the port's low end
        {"0.5", 60190, 0.5},        // the factor's low end (the port reads 0)
        {"100", 100, 100.0},        // the factor's high end
        {"65535", 65535, 5.0},      // the port's high end, the factor above
        {"65536", 60190, 5.0},      // above both
        {"nan", 60190, 5.0},        // NaN lies in no range (the port reads 0)
    };
    for (const Case& c : cases) {
        Store("INTS", port.Key(), c.stored);
        Store("DOUBLES", factor.Key(), c.stored);
        EXPECT_EQ(port.Read(), c.port) << c.stored.value_or("missing");
        EXPECT_EQ(factor.Read(), c.factor) << c.stored.value_or("missing");
        std::int32_t own = 7;
        port.ReadOver(own);
        // ReadOver writes only when Read took the stored value; every row whose port falls back to
        // 60190 must leave own at 7.
        EXPECT_EQ(own, c.port == 60190 ? 7 : c.port) << c.stored.value_or("missing");
    }
}

TEST_F(SettingTest, TheFiniteRangeRefusesOnlyInfinitiesAndNaN) {
    // kFiniteRange rejects only infinities and NaN, so any finite stored number passes.
    const Setting<double> balance{"VAL_CHART_TRADE_ANANLYSIS_INITBAL", 10000.0, foundation::kFiniteRange};
    struct Case {
        const char* stored;
        double read;
    };
    // Even -2.5e300 is accepted, because the range bounds no finite magnitude.
    const Case cases[] = {{"-2.5e+300", -2.5e300}, {"0", 0.0}, {"inf", 10000.0}, {"-inf", 10000.0}, {"nan", 10000.0}};
    for (const Case& c : cases) {
        Store("DOUBLES", balance.Key(), c.stored);
        EXPECT_EQ(balance.Read(), c.read) << c.stored;
    }
}

TEST_F(SettingTest, AWriteTheFileDoesNotTakeIsReported) {
    // A folder at the file's path makes each write fail, so the return values can be checked.
    BlockTheFile();
    EXPECT_FALSE((Setting<std::int32_t>{"AP_STRATEGY_COUNT", 0}.Write(1)));
    EXPECT_FALSE((Setting<std::string>{"AP_STRATEGY_0", ""}.Write("Swing")));
    EXPECT_FALSE((Setting<bool, SettingType::Bools>{"VAL_OVERLAY_ZZ_SHOW_TEXT", true}.Write(false)));
    // {true} fills the first element and leaves the rest false, so the array write must also
    // report its failure.
    EXPECT_FALSE((Setting<std::array<bool, 4>>{"VAL_INDICATOR_SHOW_THRESH_PPO", {}}.Write({true})));
    const std::int32_t value = 1;
    // The untyped WriteSetting reports the same failure as the typed wrappers.
    EXPECT_FALSE(WriteSetting("AP_STRATEGY_COUNT", &value, sizeof value, SettingType::Ints, 1));
    // Nothing reached the file, so the read falls back to the default 4.
    EXPECT_EQ((Setting<std::int32_t>{"AP_STRATEGY_COUNT", 4}.Read()), 4);
}

}  // namespace
