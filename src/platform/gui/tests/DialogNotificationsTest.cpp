// Windows' notification rules, driven by control id as a user drives them.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "platform/gui/ComboBoxControl.h"
#include "platform/gui/DateTimePickerControl.h"
#include "platform/gui/DialogBuilder.h"
#include "platform/gui/ListBoxControl.h"
#include "platform/gui/SliderControl.h"
#include "platform/gui/TabControl.h"
#include "platform/gui/WindowText.h"
#include "platform/gui/tests/BuiltDialog.h"

namespace {

using gui_testing::Click;
using plat::Control;
using plat::Notify;
using plat::Style;

// Each control kind the tests drive gets its own id. Items marked Style::Group open a radio group,
// so 210–212 form group A and 220–221 form group B, and the Group mark on 230 ends group B. A
// newline-separated string in the last field gives the starting entries of a combo box, list box
// or tab.
constexpr plat::DialogItem kNotificationItems[] = {
    {200, Control::Edit, "start", {5, 5, 60, 12}},
    {201, Control::Edit, "", {70, 5, 60, 12}},
    {202, Control::ComboBox, "", {5, 20, 60, 60}, 0, "a\nb\nc"},
    {203, Control::ComboBox, "", {70, 20, 60, 60}, Style::DropDown, "x\ny"},
    {204, Control::AutoCheckBox, "Auto", {5, 36, 60, 10}},
    {205, Control::CheckBox, "Manual", {70, 36, 60, 10}},
    {206, Control::AutoThreeState, "Three", {135, 36, 60, 10}},
    {207, Control::PushButton, "Push", {135, 5, 50, 14}},
    {210, Control::AutoRadioButton, "A1", {5, 50, 40, 10}, Style::Group},
    {211, Control::AutoRadioButton, "A2", {5, 62, 40, 10}},
    {212, Control::AutoRadioButton, "A3", {5, 74, 40, 10}},
    {220, Control::AutoRadioButton, "B1", {70, 50, 40, 10}, Style::Group},
    {221, Control::RadioButton, "B2", {70, 62, 40, 10}},
    {230, Control::ListBox, "", {5, 90, 60, 40}, Style::Group, "one\ntwo\nthree"},
    {231, Control::ListView, "", {70, 90, 120, 80}},
    {232, Control::Slider, "", {5, 175, 80, 14}},
    {233, Control::Tab, "", {90, 175, 80, 14}, 0, "First\nSecond"},
    {234, Control::DateTimePicker, "", {5, 192, 70, 14}},
    {235, Control::Edit, "", {90, 192, 80, 24}, Style::MultiLine},
};
// The fields are an id, a caption, a size, an empty font, no dialog style flags and the items
// above, the same layout the child page template in DialogTest.cpp fills with a font and
// DialogStyle::Child.
constexpr plat::DialogTemplate kNotificationTemplate{2000, "Notifications",   {200, 220}, {},
                                                     0,    kNotificationItems};

// The fixture builds a fresh dialog for each test, so every test starts with an empty notification
// log and no handler.
class DialogNotificationsTest : public ::testing::Test {
protected:
    gui_testing::BuiltDialog m_dialog{kNotificationTemplate};

    // Count tallies the logged notifications that match both the id and the code, so each
    // assertion reads the total so far and not just the latest report.
    int Count(int id, Notify code) const { return m_dialog.Count(id, code); }
    template <typename Widget>
    Widget& Get(int id) {
        return m_dialog.Get<Widget>(id);
    }
};

// A program set reports EditChange even when the text does not change ("start" over "start" counts
// once). Each typed character reports once, so "ab" gives 2. The multi-line edit returns CR-LF
// text exactly as it was set.
TEST_F(DialogNotificationsTest, AnEditReportsEverySetOfItsTextAndEveryKeystrokeButNotItsBuilding) {
    EXPECT_FALSE(m_dialog.ReportedWhileBuilding());
    auto& edit = Get<QLineEdit>(200);
    plat::SetWindowText(edit, "start");  // the same text still reports, as WM_SETTEXT does
    EXPECT_EQ(Count(200, Notify::EditChange), 1);
    plat::SetWindowText(edit, "12");
    EXPECT_EQ(Count(200, Notify::EditChange), 2);
    QTest::keyClicks(&Get<QLineEdit>(201), "ab");
    EXPECT_EQ(Count(201, Notify::EditChange), 2);
    plat::SetWindowText(Get<QPlainTextEdit>(235), "line\r\nline");
    EXPECT_EQ(Count(235, Notify::EditChange), 1);
    EXPECT_EQ(plat::GetWindowText(Get<QPlainTextEdit>(235)), "line\r\nline");
    EXPECT_EQ(m_dialog.log.back().control, &Get<QPlainTextEdit>(235));
}

// The handler runs inside SetWindowText. Setting "0" records "0", and the handler's own set to "1"
// re-enters it and records "1" before that inner set returns. With "1" the condition fails, so the
// recursion stops after one level, and the outer set returns last.
TEST_F(DialogNotificationsTest, SettingTheTextInsideTheChangeHandlerRunsItAgainBeforeTheSetReturns) {
    auto& edit = Get<QLineEdit>(200);
    std::vector<std::string> seen;
    m_dialog.onNotify = [&](plat::Notification& n) {
        const std::string text = plat::GetWindowText(edit);
        seen.push_back(text);
        if (n.id == 200 && text == "0") {
            plat::SetWindowText(edit, "1");  // the period rule's put-back
            seen.push_back("set returned");
        }
    };
    plat::SetWindowText(edit, "0");
    seen.push_back("outer set returned");
    const std::vector<std::string> expected{"0", "1", "set returned", "outer set returned"};
    EXPECT_EQ(seen, expected);
}

// SetCurSel returns the new index, and SetWindowText selects the entry whose text matches without
// regard to case ("C" selects index 2) or returns false when none matches. None of these program
// calls logs anything.
TEST_F(DialogNotificationsTest, ComboBoxesReportTheUsersActsOnly) {
    auto& list = Get<plat::ComboBoxControl>(202);
    EXPECT_EQ(list.SetCurSel(1), 1);
    EXPECT_TRUE(plat::SetWindowText(list, "C"));
    EXPECT_EQ(list.GetCurSel(), 2);
    EXPECT_FALSE(plat::SetWindowText(list, "none"));
    EXPECT_TRUE(m_dialog.log.empty());

    // Key Up moves the selection from index 2 to 1 and reports a single SelChange.
    QTest::keyClick(&list, Qt::Key_Up);
    EXPECT_EQ(list.GetCurSel(), 1);
    EXPECT_EQ(Count(202, Notify::SelChange), 1);

    // Dropping the list reports first, so the handler may still fill it.
    m_dialog.onNotify = [&](plat::Notification& n) {
        if (n.code == Notify::DropDown) {
            EXPECT_FALSE(list.view()->isVisible());
            list.AddString("d");
        }
    };
    // DropDown is reported before the popup view is visible, so the entry the handler adds appears
    // in the list, giving 3 + 1 = 4 rows.
    list.showPopup();
    EXPECT_EQ(Count(202, Notify::DropDown), 1);
    EXPECT_EQ(list.view()->model()->rowCount(), 4);
    // Down and Return in the popup pick index 2, and the log ends with CloseUp followed by
    // SelChange.
    QTest::keyClick(list.view(), Qt::Key_Down);
    QTest::keyClick(list.view(), Qt::Key_Return);
    EXPECT_EQ(list.GetCurSel(), 2);
    ASSERT_GE(m_dialog.log.size(), 2u);
    EXPECT_EQ(m_dialog.log[m_dialog.log.size() - 2].code, Notify::CloseUp);
    EXPECT_EQ(m_dialog.log.back().code, Notify::SelChange);

    // For the editable combo box, a program set and SetCurSel report nothing, while each typed
    // character reports ComboEditChange, so "zz" gives 2.
    auto& editable = Get<plat::ComboBoxControl>(203);
    plat::SetWindowText(editable, "set");
    editable.SetCurSel(0);
    EXPECT_EQ(Count(203, Notify::ComboEditChange) + Count(203, Notify::SelChange), 0);
    QTest::keyClicks(editable.lineEdit(), "zz");
    EXPECT_EQ(Count(203, Notify::ComboEditChange), 2);

    // Enter on a typed text that names an entry is no pick of it.
    editable.lineEdit()->clear();
    // The typed "y" equals an entry, yet Return leaves SelChange at 0.
    QTest::keyClicks(editable.lineEdit(), "y");
    QTest::keyClick(editable.lineEdit(), Qt::Key_Return);
    EXPECT_EQ(Count(203, Notify::SelChange), 0);
}

// Each case lists the state after every click. The auto check box toggles, the plain check box
// stays unchecked because only the program changes it, and the auto three-state box cycles
// Checked, PartiallyChecked, Unchecked. Every click reports Clicked whether or not the state
// changed, so the count after click i is i + 1.
TEST_F(DialogNotificationsTest, ButtonsTakeTheStateOfTheirStyleThenReportTheClick) {
    struct Case {
        int id;
        std::vector<Qt::CheckState> afterEachClick;
    };
    const Case cases[] = {
        {204, {Qt::Checked, Qt::Unchecked}},
        {205, {Qt::Unchecked, Qt::Unchecked}},  // the program sets a plain check box
        {206, {Qt::Checked, Qt::PartiallyChecked, Qt::Unchecked}},
    };
    for (const Case& c : cases) {
        auto& box = Get<QCheckBox>(c.id);
        for (size_t i = 0; i < c.afterEachClick.size(); ++i) {
            Click(box);
            EXPECT_EQ(box.checkState(), c.afterEachClick[i]) << "control " << c.id << " click " << i;
            EXPECT_EQ(Count(c.id, Notify::Clicked), static_cast<int>(i) + 1);
        }
    }
    Click(Get<QAbstractButton>(207));
    EXPECT_EQ(Count(207, Notify::Clicked), 1);

    // The program's checks are silent.
    const size_t before = m_dialog.log.size();
    // setChecked and setCheckState are program changes, so the log size stays where it was before
    // them.
    Get<QCheckBox>(204).setChecked(true);
    Get<QCheckBox>(206).setCheckState(Qt::PartiallyChecked);
    EXPECT_EQ(m_dialog.log.size(), before);
}

// Group A and group B share a Qt parent. Clicking an auto radio button unchecks only the others in
// its own template group, and a plain radio button (221) only reports the click.
TEST_F(DialogNotificationsTest, RadioGroupsFollowTheTemplatesGroupMarksNotTheirParents) {
    const auto checked = [&](int id) { return Get<QAbstractButton>(id).isChecked(); };
    Get<QAbstractButton>(221).setChecked(true);  // group B, set by the program

    Click(Get<QAbstractButton>(210));
    Click(Get<QAbstractButton>(211));
    EXPECT_FALSE(checked(210));
    EXPECT_TRUE(checked(211));
    EXPECT_TRUE(checked(221)) << "another group under the same parent is left alone";

    Click(Get<QAbstractButton>(220));
    EXPECT_TRUE(checked(220));
    EXPECT_FALSE(checked(221));
    EXPECT_TRUE(checked(211));

    Click(Get<QAbstractButton>(221));  // a plain radio button: the click only reports
    EXPECT_FALSE(checked(221));
    EXPECT_TRUE(checked(220));
    EXPECT_EQ(Count(221, Notify::Clicked), 1);

    Click(Get<QAbstractButton>(211));  // clicking the checked one keeps it checked
    EXPECT_TRUE(checked(211));

    // A member moved under another Qt parent is still in its group.
    auto* frame = new QFrame(&m_dialog.Surface());
    frame->setGeometry(0, 0, 200, 200);
    auto& moved = Get<QAbstractButton>(212);
    moved.setParent(frame);
    frame->show();
    moved.show();
    Click(moved);
    EXPECT_TRUE(checked(212));
    EXPECT_FALSE(checked(211));
    EXPECT_TRUE(checked(220));
}

// GetCurSel returns LB_ERR before any selection. SetCurSel and AddString report nothing.
TEST_F(DialogNotificationsTest, AListBoxReportsTheUsersChoiceAndDoubleClicks) {
    auto& list = Get<plat::ListBoxControl>(230);
    EXPECT_EQ(list.GetCurSel(), LB_ERR);
    EXPECT_EQ(list.SetCurSel(1), 1);
    list.AddString("four");
    EXPECT_TRUE(m_dialog.log.empty());

    // A click on the third row reports SelChange with item 2. A double click on that same, already
    // selected row adds ListDoubleClick but no second SelChange.
    const QPoint third = list.visualItemRect(list.item(2)).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, third);
    EXPECT_EQ(list.GetCurSel(), 2);
    ASSERT_EQ(Count(230, Notify::SelChange), 1);
    EXPECT_EQ(m_dialog.log.back().item, 2);

    QTest::mouseDClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, third);
    EXPECT_EQ(Count(230, Notify::ListDoubleClick), 1);
    EXPECT_EQ(Count(230, Notify::SelChange), 1);
}

TEST_F(DialogNotificationsTest, AListViewReportsClicksWithTheirRowsAndEachRowsStateChange) {
    auto& view = Get<QTreeWidget>(231);
    view.setColumnCount(2);
    for (const char* name : {"ES", "NQ", "YM"}) {
        view.addTopLevelItem(new QTreeWidgetItem(QStringList{name, "1"}));
    }
    ASSERT_TRUE(m_dialog.log.empty());

    // Rows added by the program report nothing. A click on row 1, column 1 reports Click with item
    // 1 and subItem 1, and its point is mapped from the viewport into the view's coordinates, so
    // it includes the viewport's offset.
    const QRect cell = view.visualRect(view.model()->index(1, 1));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    ASSERT_FALSE(m_dialog.log.empty());
    const plat::Notification click = m_dialog.log.back();
    EXPECT_EQ(click.code, Notify::Click);
    EXPECT_EQ(click.item, 1);
    EXPECT_EQ(click.subItem, 1);
    const QPoint inControl = view.viewport()->mapTo(&view, cell.center());
    EXPECT_EQ(click.point.x, inControl.x());
    EXPECT_EQ(click.point.y, inControl.y());
    // Row 1 became selected and focused before the click was reported.
    UINT state = 0;
    // The loop keeps the last ItemChanged for row 1, which holds the row's final state.
    for (const plat::Notification& n : m_dialog.log) {
        if (n.code == Notify::ItemChanged && n.item == 1) {
            state = n.newState;
        }
    }
    EXPECT_EQ(state, LVIS_SELECTED | LVIS_FOCUSED);

    m_dialog.log.clear();
    // Every report here is ItemChanged. Row 1 drops SELECTED, and row 2's selection change carries
    // FOCUSED in its old state, so focus and selection reach row 2 in separate reports.
    view.setCurrentItem(view.topLevelItem(2));  // the program's change reports too
    std::vector<std::tuple<int, UINT, UINT>> changes;
    for (const plat::Notification& n : m_dialog.log) {
        ASSERT_EQ(n.code, Notify::ItemChanged);
        changes.emplace_back(n.item, n.oldState, n.newState);
    }
    EXPECT_NE(std::find(changes.begin(), changes.end(), std::tuple<int, UINT, UINT>{1, LVIS_SELECTED, 0}),
              changes.end());
    EXPECT_NE(std::find(changes.begin(), changes.end(),
                        std::tuple<int, UINT, UINT>{2, LVIS_FOCUSED, LVIS_FOCUSED | LVIS_SELECTED}),
              changes.end());

    m_dialog.log.clear();
    // The point lies 4 pixels below the bottom of the last row and is checked to be inside the
    // viewport. A right click there reports item -1, preceded by one ItemChanged that deselects
    // the row.
    const QPoint belowRows(5, view.visualRect(view.model()->index(2, 0)).bottom() + 4);
    ASSERT_LT(belowRows.y(), view.viewport()->height());
    QTest::mouseClick(view.viewport(), Qt::RightButton, Qt::NoModifier, belowRows);
    ASSERT_EQ(Count(231, Notify::RightClick), 1);
    EXPECT_EQ(m_dialog.log.back().item, -1);
    EXPECT_EQ(Count(231, Notify::ItemChanged), 1) << "the click off the rows deselects first";

    m_dialog.log.clear();
    // The double click reports DoubleClick once. Only the first press and release may report
    // Click.
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    EXPECT_EQ(Count(231, Notify::DoubleClick), 1);
    EXPECT_LE(Count(231, Notify::Click), 1) << "the release ending a double click is no click";
}

TEST_F(DialogNotificationsTest, EditsReportGainingAndLosingTheFocusAndTheEndOfAnEntry) {
    // Focus moves only within the active window, so the test activates the dialog and waits for
    // it.
    QApplication::setActiveWindow(&m_dialog.Surface());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_dialog.Surface()));
    Get<QLineEdit>(201).setFocus();
    m_dialog.log.clear();
    Get<QLineEdit>(200).setFocus();
    // Moving focus from 201 to 200 logs exactly three reports in order: KillFocus, then
    // EditFinished on the edit that lost focus, then SetFocus on the edit that gained it.
    ASSERT_EQ(m_dialog.log.size(), 3u);
    EXPECT_EQ(m_dialog.log[0].id, 201);
    EXPECT_EQ(m_dialog.log[0].code, Notify::KillFocus);
    EXPECT_EQ(m_dialog.log[1].id, 201);
    EXPECT_EQ(m_dialog.log[1].code, Notify::EditFinished) << "leaving an edit ends its entry";
    EXPECT_EQ(m_dialog.log[2].id, 200);
    EXPECT_EQ(m_dialog.log[2].code, Notify::SetFocus);

    m_dialog.log.clear();
    QTest::keyClicks(&Get<QLineEdit>(200), "7");
    EXPECT_EQ(Count(200, Notify::EditFinished), 0) << "typing goes on";
    // Return reports EditFinished while the edit keeps the focus, so no KillFocus follows.
    QTest::keyClick(&Get<QLineEdit>(200), Qt::Key_Return);
    EXPECT_EQ(Count(200, Notify::EditFinished), 1) << "Enter ends the entry";
    EXPECT_EQ(Count(200, Notify::KillFocus), 0);
}

TEST_F(DialogNotificationsTest, SlidersTabsAndDatePickersReportTheUsersMovesOnly) {
    auto& slider = Get<plat::SliderControl>(232);
    // setValue, SetCurSel (which returns the previous index, 0) and SetTime are program changes
    // and report nothing. GetTime gives a day of the week worked out from the date, not the 0
    // passed in.
    slider.setValue(30);
    auto& tabs = Get<plat::TabControl>(233);
    EXPECT_EQ(tabs.SetCurSel(1), 0);
    auto& picker = Get<plat::DateTimePickerControl>(234);
    picker.SetTime(SYSTEMTIME{2024, 3, 0, 15, 0, 0, 0, 0});
    EXPECT_EQ(picker.GetTime().wDayOfWeek, 5);  // a Friday
    EXPECT_TRUE(m_dialog.log.empty());

    std::vector<std::pair<int, int>> moves;  // code and the position the handler reads
    m_dialog.onNotify = [&](plat::Notification& n) {
        if (n.code == Notify::HScroll) {
            moves.emplace_back(n.scrollCode, slider.value());
        }
    };
    // Each key produces a move code and then TB_ENDTRACK, and the handler already reads the new
    // value. Right moves 30 to 31, and PageDown moves 31 to 31 + pageStep.
    QTest::keyClick(&slider, Qt::Key_Right);
    QTest::keyClick(&slider, Qt::Key_PageDown);
    const int paged = 31 + slider.pageStep();
    const std::vector<std::pair<int, int>> expected{
        {TB_LINEDOWN, 31}, {TB_ENDTRACK, 31}, {TB_PAGEDOWN, paged}, {TB_ENDTRACK, paged}};
    EXPECT_EQ(moves, expected);

    // A click on tab 0 while tab 1 is current reports TabSelChange with item 0. Key Up in the date
    // picker reports one DateTimeChange.
    QTest::mouseClick(&tabs, Qt::LeftButton, Qt::NoModifier, tabs.tabRect(0).center());
    ASSERT_EQ(Count(233, Notify::TabSelChange), 1);
    EXPECT_EQ(m_dialog.log.back().item, 0);

    QTest::keyClick(&picker, Qt::Key_Up);
    EXPECT_EQ(Count(234, Notify::DateTimeChange), 1);
}

}  // namespace
