// Where the main window opens on screens of every size, and the placement
// record it is remembered in.
#include "app/FramePlacement.h"

#include <gtest/gtest.h>

namespace {

TEST(FramePlacement, TheFirstPlaceIsNineTenthsBySevenTenthsOfTheAvailableAreaCentred) {
    struct Case {
        QRect available;
        QRect expected;
    };
    const Case cases[] = {
        {QRect(0, 0, 1920, 1080), QRect(96, 162, 1728, 756)},
        {QRect(0, 0, 1600, 1000), QRect(80, 150, 1440, 700)},
        // A panel along the top and a dock along the left take their part.
        {QRect(64, 27, 1856, 1053), QRect(64 + 93, 27 + 158, 1670, 737)},
        // The second screen of two, right of a 1920-wide one.
        {QRect(1920, 0, 1280, 1024), QRect(1920 + 64, 154, 1152, 716)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(app::InitialFramePlace(c.available), c.expected) << c.available.width();
        EXPECT_TRUE(c.available.contains(app::InitialFramePlace(c.available)));
    }
}

TEST(FramePlacement, ARememberedPlaceIsBroughtWithinTheAvailableArea) {
    const QRect screen(0, 27, 1600, 973);
    struct Case {
        const char* what;
        QRect remembered;
        QRect expected;
    };
    const Case cases[] = {
        {"inside stays", QRect(100, 100, 800, 600), QRect(100, 100, 800, 600)},
        {"off the right edge moves left", QRect(1200, 100, 800, 600), QRect(800, 100, 800, 600)},
        {"above the panel moves down", QRect(100, 0, 800, 600), QRect(100, 27, 800, 600)},
        {"left on a larger screen is cut", QRect(96, 162, 1728, 756), QRect(0, 162, 1600, 756)},
        {"larger both ways fills the area", QRect(-50, -50, 2560, 1440), screen},
        {"on a screen gone moves back", QRect(2400, 300, 640, 480), QRect(960, 300, 640, 480)},
    };
    for (const Case& c : cases) {
        const QRect fitted = app::FitFramePlace(c.remembered, screen);
        EXPECT_EQ(fitted, c.expected) << c.what;
        EXPECT_TRUE(screen.contains(fitted)) << c.what;
    }
}

TEST(FramePlacement, TheRecordHoldsTheNormalRectangleAndTheMaximisedState) {
    const app::FramePlacement placement{QRect(96, 162, 1728, 756), true};
    const app::PlacementRecord record = app::EncodePlacement(placement);
    // Length 44, show command 3 (maximised), right and bottom one past the rectangle.
    EXPECT_EQ(record[0], 44);
    EXPECT_EQ(record[8], 3);
    EXPECT_EQ(record[36] | record[37] << 8, 96 + 1728);
    EXPECT_EQ(record[40] | record[41] << 8, 162 + 756);
    const auto decoded = app::DecodePlacement(record);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->normal, placement.normal);
    EXPECT_TRUE(decoded->maximized);
    EXPECT_FALSE(app::DecodePlacement(app::EncodePlacement({QRect(0, 0, 800, 600), false}))->maximized);
}

TEST(FramePlacement, ARecordThatIsNoneIsIgnored) {
    EXPECT_FALSE(app::DecodePlacement(app::PlacementRecord{})) << "an absent setting reads all zeros";
    EXPECT_FALSE(app::DecodePlacement(app::EncodePlacement({QRect(10, 10, 0, 300), false})));
}

}  // namespace
