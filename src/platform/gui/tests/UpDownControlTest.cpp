/*
 * Tests of the up-down control placed next to an edit buddy by a dialog template: BuiltDialog
 * creates the controls and records their notifications in log. The tests set the range and
 * position through the control, type into the buddy, click the child buttons named "up" and "down"
 * or press arrow keys in the buddy. They then read back the buddy's text and the logged
 * notifications. Each test gets a fresh dialog from the fixture.
 */
#include "platform/gui/UpDownControl.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QToolButton>
#include <string>

#include "platform/gui/WindowText.h"
#include "platform/gui/tests/BuiltDialog.h"

namespace {

using plat::Control;
using plat::Notify;
using plat::Style;

constexpr int kPeriod = 300;
constexpr int kSpin = 301;
constexpr int kLevel = 302;
constexpr int kLevelSpin = 303;

// Coordinates are dialog units; kSpin has AutoBuddy and Right, so it takes kPeriod as buddy and
// moves into the right end of that rectangle, while kLevelSpin has no alignment and keeps its
// template place.
constexpr plat::DialogItem kSpinItems[] = {
    {kPeriod, Control::Edit, "", {10, 10, 50, 12}, Style::Number},
    {kSpin,
     Control::UpDown,
     "",
     {0, 0, 11, 12},
     Style::AutoBuddy | Style::SetBuddyInt | Style::Right | Style::ArrowKeys},
    {kLevel, Control::Edit, "", {10, 30, 50, 12}},
    {kLevelSpin, Control::UpDown, "", {62, 30, 11, 12}, Style::AutoBuddy | Style::SetBuddyInt | Style::Wrap},
};
constexpr plat::DialogTemplate kSpinTemplate{3000, "Spin", {100, 60}, {}, 0, kSpinItems};

class UpDownControlTest : public ::testing::Test {
protected:
    plat::UpDownControl& Spin() { return m_dialog.Get<plat::UpDownControl>(kSpin); }
    QLineEdit& Period() { return m_dialog.Get<QLineEdit>(kPeriod); }
    std::string PeriodText() { return plat::GetWindowText(Period()); }

    // The arrows are child tool buttons found by object name; a missing one fails the test and
    // returns without a click.
    void Arrow(plat::UpDownControl& spin, const char* which) {
        auto* arrow = spin.findChild<QToolButton*>(QString::fromLatin1(which));
        ASSERT_NE(arrow, nullptr);
        QTest::mouseClick(arrow, Qt::LeftButton);
    }

    gui_testing::BuiltDialog m_dialog{kSpinTemplate};
};

TEST_F(UpDownControlTest, SitsInsideItsBuddysPlaceWhenAligned) {
    const QRect period = m_dialog.Get<QWidget>(kPeriod).geometry();
    const QRect spin = Spin().geometry();
    // The control starts one pixel past the buddy's new right edge, so the two together fill the
    // buddy's template rectangle.
    EXPECT_EQ(spin.left(), period.right() + 1);
    EXPECT_EQ(spin.top(), period.top());
    EXPECT_EQ(spin.height(), period.height());
    const plat::DialogBaseUnits units = m_dialog.Controls().BaseUnits();
    // The template width of 50 dialog units, converted with the horizontal base unit as 50 * cx /
    // 4, is split between buddy and control.
    EXPECT_EQ(period.width() + spin.width(), MulDiv(50, units.cx, 4));
    EXPECT_EQ(Spin().GetBuddy(), &Period());
    // Without an alignment it stays where the template puts it.
    EXPECT_EQ(m_dialog.Get<QWidget>(kLevelSpin).geometry().left(), MulDiv(62, units.cx, 4));
}

TEST_F(UpDownControlTest, ANewControlCountsDownUntilTheProgramSetsARange) {
    // Lower above upper: the default range runs backwards, so the up arrow lowers the number, 50
    // to 49.
    EXPECT_EQ(Spin().GetRangeLower(), 100);
    EXPECT_EQ(Spin().GetRangeUpper(), 0);
    plat::SetWindowText(Period(), "50");
    Arrow(Spin(), "up");
    EXPECT_EQ(PeriodText(), "49");
}

TEST_F(UpDownControlTest, StepsFromTheTypedNumberWithinItsRangeWithoutClampingTyping) {
    struct Case {
        const char* typed;
        const char* arrow;
        const char* after;  // the buddy's text after the step
        int changes;        // change reports of the edit the step made
    };
    // Every case starts from range 1..500 and position 20; a stepped value is clamped into the
    // range, so 750 gives 500 either way and -5 up gives 1, and spaces around a number are
    // ignored.
    const Case cases[] = {
        {"14", "up", "15", 1},     {"14", "down", "13", 1},
        {"750", "up", "500", 1},  // typing beyond the range stays until an arrow is used
        {"750", "down", "500", 1}, {"500", "up", "500", 0},  // at the end nothing changes
        {"1", "down", "1", 0},     {" 7 ", "up", "8", 1},
        {"", "up", "21", 1},  // no number: steps from the position, 20
        {"-5", "up", "1", 1},
    };
    for (const Case& c : cases) {
        Spin().SetRange(1, 500);
        Spin().SetPos(20);
        plat::SetWindowText(Period(), c.typed);
        EXPECT_EQ(PeriodText(), c.typed);
        // Cleared so that only the notifications of this arrow click are counted.
        m_dialog.log.clear();
        Arrow(Spin(), c.arrow);
        EXPECT_EQ(PeriodText(), c.after) << "typed \"" << c.typed << "\", " << c.arrow;
        EXPECT_EQ(m_dialog.Count(kPeriod, Notify::EditChange), c.changes) << "typed \"" << c.typed << "\"";
    }
}

TEST_F(UpDownControlTest, ArrowKeysInTheBuddyStepAndWrapGoesRound) {
    Spin().SetRange(1, 500);
    plat::SetWindowText(Period(), "9");
    // ArrowKeys on kSpin lets Up and Down in the buddy step it: 9, 10, 11, then back to 10.
    QTest::keyClick(&Period(), Qt::Key_Up);
    QTest::keyClick(&Period(), Qt::Key_Up);
    QTest::keyClick(&Period(), Qt::Key_Down);
    EXPECT_EQ(PeriodText(), "10");

    auto& levelSpin = m_dialog.Get<plat::UpDownControl>(kLevelSpin);
    levelSpin.SetRange(0, 100);
    levelSpin.SetPos(100);
    EXPECT_EQ(plat::GetWindowText(m_dialog.Get<QLineEdit>(kLevel)), "100");
    // Wrap makes a step past 100 come round to 0, and a step down from 0 go back to 100.
    Arrow(levelSpin, "up");
    EXPECT_EQ(plat::GetWindowText(m_dialog.Get<QLineEdit>(kLevel)), "0");
    Arrow(levelSpin, "down");
    EXPECT_EQ(plat::GetWindowText(m_dialog.Get<QLineEdit>(kLevel)), "100");
}

TEST_F(UpDownControlTest, DeltaPosComesFirstWithTheStepAndCanRefuseIt) {
    Spin().SetRange(1, 500);
    plat::SetWindowText(Period(), "30");
    bool refuse = true;
    // DeltaPos is raised before the buddy changes, so the text is still 30 inside the handler; a
    // nonzero result cancels the step.
    m_dialog.onNotify = [&](plat::Notification& n) {
        if (n.code == Notify::DeltaPos) {
            EXPECT_EQ(PeriodText(), "30");
            n.result = refuse ? 1 : 0;
        }
    };
    m_dialog.log.clear();
    Arrow(Spin(), "down");
    // A refused step writes nothing, so the DeltaPos entry is the only one logged.
    ASSERT_EQ(m_dialog.log.size(), 1u);
    EXPECT_EQ(m_dialog.log[0].id, kSpin);
    EXPECT_EQ(m_dialog.log[0].pos, 30);
    // The down arrow reports delta -1 from the position read from the buddy, 30.
    EXPECT_EQ(m_dialog.log[0].delta, -1);
    EXPECT_EQ(PeriodText(), "30");

    refuse = false;
    Arrow(Spin(), "down");
    EXPECT_EQ(PeriodText(), "29");
}

TEST_F(UpDownControlTest, SetPosBringsThePositionIntoRangeAndGetPosReadsTheBuddy) {
    Spin().SetRange(1, 500);
    m_dialog.log.clear();
    // 900 is clamped to the upper end, 500, when written to the buddy.
    EXPECT_EQ(Spin().SetPos(900), 0);
    EXPECT_EQ(PeriodText(), "500");
    EXPECT_EQ(Spin().SetPos(500), 500);
    EXPECT_EQ(m_dialog.Count(kPeriod, Notify::EditChange), 2) << "each write reports, the same text too";
    // Setting the position from code raises no DeltaPos.
    EXPECT_EQ(m_dialog.Count(kSpin, Notify::DeltaPos), 0);

    plat::SetWindowText(Period(), "42");
    EXPECT_EQ(Spin().GetPos(), 42);
    // GetPos takes the buddy's number only when it parses and lies in range; otherwise it keeps
    // the last good value, 42.
    plat::SetWindowText(Period(), "750");  // out of range: the position stays
    EXPECT_EQ(Spin().GetPos(), 42);
    plat::SetWindowText(Period(), "x");
    EXPECT_EQ(Spin().GetPos(), 42);
}

}  // namespace
