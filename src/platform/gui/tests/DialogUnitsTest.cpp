#include "platform/gui/DialogUnits.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>

namespace {

TEST(DialogUnits, TheDialogFontsBaseUnitsAreWindowsAverageOfTheAlphabet) {
    const QFont font = plat::DialogFontOf(plat::DialogFont{"MS Shell Dlg", 8});
    EXPECT_EQ(font.pixelSize(), 11);  // 8 points at 96 dots per inch, rounded
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Liberation Sans"));

    const QFontMetrics metrics(font);
    const int alphabet =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    const plat::DialogBaseUnits units = plat::BaseUnitsOf(font);
    EXPECT_EQ(units.cx, (alphabet / 26 + 1) / 2);
    EXPECT_EQ(units.cy, metrics.height());
    // The metric-compatible face gives the sizes of a Windows dialog font.
    EXPECT_GE(units.cx, 5);
    EXPECT_LE(units.cx, 7);
    EXPECT_GE(units.cy, 12);
    EXPECT_LE(units.cy, 14);
}

TEST(DialogUnits, EachCoordinateRoundsAsMulDiv) {
    const plat::DialogBaseUnits units{7, 13};
    struct Case {
        RECT units;
        RECT pixels;
    };
    const Case cases[] = {
        {{0, 0, 4, 8}, {0, 0, 7, 13}},
        {{3, 4, 2, 12}, {5, 7, 4, 20}},    // 5.25 -> 5, 6.5 -> 7, 3.5 -> 4, 19.5 -> 20
        {{-2, -4, 1, 1}, {-4, -7, 2, 2}},  // halves round away from zero
        {{186, 506, 190, 507}, {326, 822, 333, 824}},
    };
    for (const Case& c : cases) {
        const RECT mapped = plat::MapDialogRect(c.units, units);
        EXPECT_TRUE(EqualRect(&mapped, &c.pixels))
            << c.units.left << "," << c.units.top << " -> " << mapped.left << "," << mapped.top << ","
            << mapped.right << "," << mapped.bottom;
    }
    // A place converts its size on its own, not through its right edge.
    EXPECT_EQ(plat::DialogRectToPixels({3, 4, 3, 4}, units), QRect(5, 7, 5, 7));
    EXPECT_EQ(plat::DialogSizeToPixels({201, 109}, units), QSize(352, 177));
}

}  // namespace
