/*
 * Exercises CheckListCtrl inside a plat::Dialog built from a template. The fixture registers the
 * custom control, then creates and shows the dialog, waits for it to appear and fills a single
 * column with four rows. GetCheck reads -1 for a row without a box, 0 for an unticked box and 1
 * for a ticked one. The tests set boxes through the API, insert rows and columns, and let the user
 * toggle boxes by clicking the indicator or pressing Space.
 */
#include "ui/CheckListCtrl.h"

#include <gtest/gtest.h>

#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <vector>

#include "platform/gui/Dialog.h"

namespace {

using plat::Control;

constexpr int IDC_COLUMNS = 1936;

constexpr plat::DialogItem kColumnItems[] = {
    {IDC_COLUMNS, plat::CustomControl(kCheckListControl), "", {7, 7, 271, 185}, plat::Style::SingleSel},
    {IDOK, Control::DefPushButton, "OK", {228, 201, 50, 14}},
};
constexpr plat::DialogTemplate kColumnTemplate{
    1600, "Column Setup", {285, 222}, {}, plat::DialogStyle::Visible, kColumnItems};

class CheckListCtrlTest : public ::testing::Test {
protected:
    CheckListCtrlTest() {
        // Registration comes before Create, which builds the custom control listed in
        // kColumnItems.
        RegisterCheckListControl();
        m_dialog.Create(nullptr);
        m_dialog.show();
        // Waits for the window to be exposed so that later clicks land on a visible, laid-out
        // list.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_dialog));
        List().InsertColumn(0, "Column", 200);
        for (const char* text : {" No. RT Trades", " Repeated Wins", " Repeated Losses", " Max Draw ($)"}) {
            List().InsertItem(List().GetItemCount(), text);
        }
    }

    CheckListCtrl& List() { return m_dialog.Item<CheckListCtrl>(IDC_COLUMNS); }

    std::vector<int> Checks() {
        std::vector<int> checks;
        for (int row = 0; row < List().GetItemCount(); ++row) {
            checks.push_back(List().GetCheck(row));
        }
        return checks;
    }

    // Where the row's box is drawn.
    QPoint CheckBoxOf(int row) {
        // Builds the style option the view uses for this row, so the style itself reports where
        // the check indicator lies, whatever style is active.
        QStyleOptionViewItem option;
        option.initFrom(List().viewport());
        option.rect = List().visualItemRect(List().topLevelItem(row));
        option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        option.text = List().topLevelItem(row)->text(0);
        option.widget = &List();
        return List()
            .style()
            ->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &List())
            .center();
    }

    plat::Dialog m_dialog{kColumnTemplate};
};

TEST_F(CheckListCtrlTest, RowsReadAsTheirBoxesWereSet) {
    // Every row starts without a box.
    EXPECT_EQ(Checks(), (std::vector<int>{-1, -1, -1, -1})) << "no box until one is set";
    EXPECT_TRUE(List().SetCheck(0, true));
    EXPECT_TRUE(List().SetCheck(2, false));
    EXPECT_TRUE(List().SetCheck(3, true));
    EXPECT_TRUE(List().SetCheck(3, false));
    EXPECT_EQ(Checks(), (std::vector<int>{1, -1, 0, 0}));
    // Only rows 0 to 3 exist, so row 4 and row -1 are refused and read as -1.
    EXPECT_FALSE(List().SetCheck(4, true));
    EXPECT_EQ(List().GetCheck(4), -1);
    EXPECT_EQ(List().GetCheck(-1), -1);

    // InsertItem returns the new row's index. An index past the end appends the row (at 5, after
    // the row inserted at 1), and -1 is refused.
    EXPECT_EQ(List().InsertItem(1, " Biggest Win"), 1);
    EXPECT_EQ(List().InsertItem(99, " Total P/L ($)"), 5);
    EXPECT_EQ(List().InsertItem(-1, "nowhere"), -1);
    EXPECT_EQ(List().GetItemText(1, 0), " Biggest Win");
    EXPECT_EQ(List().GetItemText(0, 1), "");
    // The new box-less row at 1 pushes {1, -1, 0, 0} down to {1, -1, -1, 0, 0}, and the appended
    // row adds a final -1.
    EXPECT_EQ(Checks(), (std::vector<int>{1, -1, -1, 0, 0, -1})) << "the boxes stay with their rows";

    // Inserting at column 0 shifts the existing texts into column 1.
    EXPECT_EQ(List().InsertColumn(0, "Shown", 40), 0);
    EXPECT_EQ(List().GetItemText(1, 1), " Biggest Win") << "texts move with their column";
    EXPECT_EQ(List().GetItemText(1, 0), "");
}

TEST_F(CheckListCtrlTest, TheUserTicksABoxByClickOrSpace) {
    // Rows 0 to 2 become 0, 1, 0, and row 3 keeps no box.
    for (int row = 0; row < 3; ++row) {
        List().SetCheck(row, row == 1);
    }
    // A click on a ticked or unticked box flips it: row 0 goes from 0 to 1, then row 1 goes from 1
    // to 0.
    QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, CheckBoxOf(0));
    EXPECT_EQ(Checks(), (std::vector<int>{1, 1, 0, -1}));
    QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, CheckBoxOf(1));
    EXPECT_EQ(Checks(), (std::vector<int>{1, 0, 0, -1}));

    List().setFocus();
    List().setCurrentItem(List().topLevelItem(2));
    QTest::keyClick(&List(), Qt::Key_Space);
    EXPECT_EQ(Checks(), (std::vector<int>{1, 0, 1, -1}));

    // Neither a click nor Space gives row 3 a box.
    QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, CheckBoxOf(3));
    List().setCurrentItem(List().topLevelItem(3));
    QTest::keyClick(&List(), Qt::Key_Space);
    EXPECT_EQ(List().GetCheck(3), -1) << "a row without a box gets none from the user";
}

}  // namespace
