/*
 * Drives the date-and-time dialog through its calendar, its clock face and its time picker,
 * checking that each shows the dialog's value and moves it. The fixture finds controls by their
 * dialog ids, and DialPoint and HandPoint turn dial positions into widget points for mouse drags
 * on the clock. Each interactive test creates its driver before DoModal so the acts run once the
 * dialog is shown.
 */
#include "dialogs/DateTimePicker.h"

#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QTest>
#include <cmath>

#include "dialogs/tests/DialogActs.h"
#include "platform/gui/DateTimePickerControl.h"
#include "testing/Eventually.h"
#include "testing/ScopedServices.h"
#include "testing/TestEnvironment.h"
#include "ui/ClockCtrl.h"

namespace {

using dialog_testing::Drive;
using dialog_testing::Press;

class DateTimePickerTest : public ::testing::Test {
protected:
    static QCalendarWidget& Calendar(DLG_DateTimePicker& dialog) {
        return dialog.Item<QCalendarWidget>(IDC_DATE_CALENDAR);
    }
    static ClockCtrl& Clock(DLG_DateTimePicker& dialog) { return dialog.Item<ClockCtrl>(IDC_DATE_CLOCK); }
    static plat::DateTimePickerControl& Time(DLG_DateTimePicker& dialog) {
        return dialog.Item<plat::DateTimePickerControl>(IDC_DATE_TIME);
    }
    static std::string Shown(const plat::OleDate& date) { return date.Format("%Y-%m-%d %H:%M:%S"); }

    // The point of a dial position (minutes from twelve o'clock) at the
    // fraction of the clock's radius, inside the position's sector.
    static QPoint DialPoint(ClockCtrl& clock, int position, double fraction) {
        const POINT center = clock.Center();
        // Six degrees per dial position; subtracting 90 puts position 0 at twelve o'clock, and on
        // a y-down screen angles grow clockwise. The extra -3 degrees keeps the point off the
        // hand's line: position 10 gives 60 - 90 - 3 = -33 degrees.
        const double radians = (position * 6 - 90 - 3) * 3.141592653589793 / 180.0;
        const double length = clock.Radius() * fraction;
        return QPoint(center.x + static_cast<int>(std::lround(std::cos(radians) * length)),
                      center.y + static_cast<int>(std::lround(std::sin(radians) * length)));
    }

    // A point on the hand that points at the dial position.
    static QPoint HandPoint(ClockCtrl& clock, int position, double fraction) {
        const POINT center = clock.Center();
        // Without the offset the point lies on the hand itself: position 45 gives 270 - 90 = 180
        // degrees, left of the centre at nine o'clock.
        const double radians = (position * 6 - 90) * 3.141592653589793 / 180.0;
        const double length = clock.Radius() * fraction;
        return QPoint(center.x + static_cast<int>(std::lround(std::cos(radians) * length)),
                      center.y + static_cast<int>(std::lround(std::sin(radians) * length)));
    }

    testing_support::TestEnvironment m_environment;
    testing_support::ScopedServices m_services;
};

TEST_F(DateTimePickerTest, TheCalendarTheClockAndTheTimePickerShowTheValueAndMoveIt) {
    DLG_DateTimePicker dialog;
    // 15:30:20 shows as hour 3 on the twelve-hour clock.
    dialog.SetValue(plat::OleDate(2009, 3, 17, 15, 30, 20));
    auto driver = Drive<DLG_DateTimePicker>([](DLG_DateTimePicker& shown) {
        EXPECT_EQ(shown.windowTitle().toStdString(), "Set Date and Time");
        EXPECT_EQ(Calendar(shown).selectedDate(), QDate(2009, 3, 17));
        EXPECT_EQ(Clock(shown).Hour(), 3) << "a twelve-hour face";
        EXPECT_EQ(Clock(shown).Minute(), 30);
        EXPECT_EQ(Clock(shown).Second(), 20);
        EXPECT_EQ(Time(shown).time(), QTime(15, 30, 20));
        dialog_testing::KeepPicture(shown, "date-time-picker");

        // Another day keeps the time of day.
        Calendar(shown).setSelectedDate(QDate(2009, 3, 20));
        EXPECT_EQ(Shown(shown.Value()), "2009-03-20 15:30:20");
        EXPECT_EQ(Time(shown).date(), QDate(2009, 3, 20));

        // The time picker sets the time of day; the clock follows.
        Time(shown).setTime(QTime(16, 45, 10));
        EXPECT_EQ(Shown(shown.Value()), "2009-03-20 16:45:10");
        EXPECT_EQ(Clock(shown).Hour(), 4);
        EXPECT_EQ(Clock(shown).Minute(), 45);

        // Dragging the minute hand reports the clock's own hour: the value
        // moves to the same clock time before noon.
        ClockCtrl& clock = Clock(shown);
        clock.repaint();
        // Presses at 60% of the radius on the minute hand at 45, then drags to dial position 10.
        QTest::mousePress(&clock, Qt::LeftButton, {}, HandPoint(clock, 45, 0.6));
        QTest::mouseMove(&clock, DialPoint(clock, 10, 0.6));
        QTest::mouseRelease(&clock, Qt::LeftButton, {}, DialPoint(clock, 10, 0.6));
        // The value changes through the dialog's event handling, so the check waits, bounded by
        // kEventBound, for the minute to become 10.
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown.Value().GetMinute() == 10; },
                                    static_cast<int>(testing_support::kEventBound.count())));
        // The hour comes from the clock face, 4, so 16:45 becomes 04:10 and the seconds are kept.
        EXPECT_EQ(Shown(shown.Value()), "2009-03-20 04:10:10");
        EXPECT_EQ(Time(shown).time(), QTime(4, 10, 10));
        Press(shown, IDOK);
    });
    // DoModal returns once the driver presses OK, and the value keeps the result of the drag.
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(Shown(dialog.Value()), "2009-03-20 04:10:10");
}

TEST_F(DateTimePickerTest, PartsThatFormNoDateMakeTheValueInvalid) {
    DLG_DateTimePicker dialog;
    // February 2009 has 28 days, so day 30 forms no date.
    dialog.SetDateTime(2009, 2, 30, 10, 0, 0);
    EXPECT_FALSE(dialog.Value().IsValid());
    dialog.SetDateTime(2009, 2, 28, 10, 0, 0);
    EXPECT_EQ(Shown(dialog.Value()), "2009-02-28 10:00:00");
}

TEST_F(DateTimePickerTest, CancelEndsWithoutOk) {
    DLG_DateTimePicker dialog;
    dialog.SetValue(plat::OleDate(2009, 3, 17, 9, 0, 0));
    auto driver = Drive<DLG_DateTimePicker>([](DLG_DateTimePicker& shown) {
        Calendar(shown).setSelectedDate(QDate(2009, 3, 2));
        // Cancel ends the dialog with IDCANCEL even though the calendar was changed.
        Press(shown, IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

}  // namespace
