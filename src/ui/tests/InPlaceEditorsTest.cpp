/*
 * Exercises in-place editing in CListCtrlEX. A click on a cell of the already focused row asks the
 * owner through the begin-edit handler, which picks an edit box, a drop-down list or nothing, and
 * the open editor is reached through Editor(). SpreadsPage records each request's sub-item and
 * each end-edit report, so the tests can tell whether the list or its owner handled the end of an
 * edit. Ended editors delete themselves later, so the tests call Settle before checking that
 * Editor() is null. The later tests build CInEdit directly to check how the opening key sets text
 * and caret, and when arrow keys end editing.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>
#include <string>
#include <vector>

#include "platform/gui/Dialog.h"
#include "ui/CInEdit.h"
#include "ui/CInList.h"
#include "ui/CListCtrlEX.h"
#include "ui/ListControls.h"

namespace {

constexpr int IDC_SPREADS = 1565;

constexpr plat::DialogItem kSpreadItems[] = {
    {IDC_SPREADS, plat::CustomControl(kListCtrlExControl), "", {7, 7, 200, 120}},
    {IDOK, plat::Control::DefPushButton, "OK", {150, 135, 50, 14}},
};
constexpr plat::DialogTemplate kSpreadTemplate{
    1444, "Pip Spreads", {215, 155}, {}, plat::DialogStyle::Visible, kSpreadItems};

// A page like the pip spreads dialog: column 1 is edited in an edit box,
// column 2 (added by the tests that need it) by a drop-down list.
class SpreadsPage : public plat::Dialog {
public:
    SpreadsPage() : Dialog(kSpreadTemplate) {}

    CListCtrlEX& List() { return Item<CListCtrlEX>(IDC_SPREADS); }

    bool OnInitDialog() override {
        CListCtrlEX& list = List();
        list.setColumnCount(3);
        list.setHeaderLabels({"Symbol", "Spread", "Level"});
        for (const char* symbol : {"EUR/USD", "GBP/USD", "USD/JPY"}) {
            list.addTopLevelItem(new QTreeWidgetItem(QStringList{symbol, "2.0", "Medium"}));
        }
        list.SetEditLabels(true);
        // The handler returns false when it chose no editor, which is the case for column 0. The
        // choices are given unsorted, and the drop-down is expected to show them sorted as high,
        // Low, Medium.
        list.SetBeginLabelEditHandler([this](LabelEditBegin& begin) {
            requests.push_back(begin.subItem);
            if (begin.subItem == 1) {
                begin.editor = kLabelEditBox;
            } else if (begin.subItem == 2) {
                begin.editor = kLabelEditList;
                begin.choices = {"Medium", "high", "Low"};
            }
            return begin.editor != kLabelEditNone;
        });
        list.SetEndLabelEditHandler([this](const LabelEditEnd& end) { ends.push_back(end); });
        return Dialog::OnInitDialog();
    }

    std::vector<int> requests;  // the sub-items the list asked about
    std::vector<LabelEditEnd> ends;
};

class InPlaceEditorsTest : public ::testing::Test {
protected:
    InPlaceEditorsTest() {
        RegisterListControls();
        m_page.Create(nullptr);
        m_page.show();
        // Making the page the active window lets key presses and focus reach its widgets, which
        // the hasFocus checks depend on.
        QApplication::setActiveWindow(&m_page);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&m_page));
    }

    CListCtrlEX& List() { return m_page.List(); }
    // visualRect is in viewport coordinates, which is what a click sent to the viewport needs.
    QPoint CellCentre(int row, int column) {
        return List().visualRect(List().model()->index(row, column)).center();
    }
    void Click(int row, int column) {
        QTest::mouseClick(List().viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(row, column));
    }
    std::string Cell(int row, int column) { return List().topLevelItem(row)->text(column).toStdString(); }
    // dynamic_cast yields null when no editor is open or when the open editor is the other kind.
    CInEdit* EditBox() { return dynamic_cast<CInEdit*>(List().Editor()); }
    CInList* DropList() { return dynamic_cast<CInList*>(List().Editor()); }
    // Lets the editor that deleted itself go.
    void Settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    SpreadsPage m_page;
};

TEST_F(InPlaceEditorsTest, SecondClickOnTheFocusedRowAsksTheOwner) {
    // The first click on a row only selects it; only a later click on the now focused row asks the
    // owner.
    Click(1, 1);
    EXPECT_TRUE(m_page.requests.empty()) << "the first click only selects";
    EXPECT_EQ(List().currentIndex().row(), 1);
    EXPECT_EQ(List().Editor(), nullptr);

    Click(1, 0);
    EXPECT_EQ(m_page.requests, std::vector<int>{0});
    EXPECT_EQ(List().Editor(), nullptr) << "the owner opens nothing on column 0";

    Click(1, 1);
    ASSERT_NE(EditBox(), nullptr);
    EXPECT_EQ(EditBox()->Id(), CListCtrlEX::kEditorId);
    EXPECT_EQ(EditBox()->text().toStdString(), "2.0");
    // Key 1 stands for opening by a click, which puts the caret after the three characters of
    // "2.0".
    EXPECT_EQ(EditBox()->cursorPosition(), 3) << "opened with key 1: the caret after the text";
    EXPECT_TRUE(EditBox()->hasFocus());
    const QRect cell = List().visualRect(List().model()->index(1, 1));
    // The box is expected 4 pixels in from the cell's left edge and 3 pixels narrower than the
    // column; a 100-pixel section, for example, gives a 97-pixel box.
    EXPECT_EQ(EditBox()->geometry().left(), cell.left() + 4);
    EXPECT_EQ(EditBox()->geometry().width(), List().header()->sectionSize(1) - 3);
}

TEST_F(InPlaceEditorsTest, EndingTheEditBoxWritesTheCellUnlessEscaped) {
    struct Case {
        Qt::Key key;
        const char* expectedCell;
    };
    // The typed ".5" goes after the caret at the end, so Return and Tab write "2.0.5" while Escape
    // keeps "2.0".
    const Case cases[] = {{Qt::Key_Return, "2.0.5"}, {Qt::Key_Tab, "2.0.5"}, {Qt::Key_Escape, "2.0"}};
    Click(0, 1);  // the row keeps the focus from here on
    for (const Case& c : cases) {
        // The cell is reset on each round so that every key starts from "2.0".
        List().topLevelItem(0)->setText(1, "2.0");
        Click(0, 1);
        ASSERT_NE(EditBox(), nullptr);
        QTest::keyClicks(EditBox(), ".5");
        QTest::keyClick(EditBox(), c.key);
        Settle();
        EXPECT_EQ(List().Editor(), nullptr);
        EXPECT_EQ(Cell(0, 1), c.expectedCell) << "key " << c.key;
        EXPECT_TRUE(List().hasFocus()) << "the focus goes back to the list";
    }
    EXPECT_TRUE(m_page.ends.empty()) << "a list that keeps its rows handles the end itself";
    EXPECT_TRUE(m_page.isVisible()) << "Enter and Escape never reach the dialog's buttons";
}

TEST_F(InPlaceEditorsTest, AnOwnerDataListLeavesTheEndToTheOwner) {
    // With owner data the list leaves the cell alone and reports item 2, sub-item 1, the text
    // "2.01" and the key to the end handler.
    List().SetOwnerData(true);
    // The first click focuses row 2 and the second click opens the box.
    Click(2, 1);
    Click(2, 1);
    ASSERT_NE(EditBox(), nullptr);
    QTest::keyClicks(EditBox(), "1");
    QTest::keyClick(EditBox(), Qt::Key_Return);
    ASSERT_EQ(m_page.ends.size(), 1u);
    EXPECT_EQ(m_page.ends[0].item, 2);
    EXPECT_EQ(m_page.ends[0].subItem, 1);
    EXPECT_EQ(m_page.ends[0].text, "2.01");
    EXPECT_EQ(m_page.ends[0].key, Qt::Key_Return);
    EXPECT_EQ(Cell(2, 1), "2.0");
}

TEST_F(InPlaceEditorsTest, TypingPastTheBoxWidensItUpToTheListsEdge) {
    // Columns of 60 and 40 pixels leave a narrow box, so six typed digits already force it to grow
    // while 80 more reach the viewport's last pixel.
    List().header()->resizeSection(0, 60);
    List().header()->resizeSection(1, 40);
    Click(0, 1);
    Click(0, 1);
    ASSERT_NE(EditBox(), nullptr);
    const int startWidth = EditBox()->width();
    QTest::keyClicks(EditBox(), "123456");
    EXPECT_GT(EditBox()->width(), startWidth);
    EXPECT_LT(EditBox()->geometry().right(), List().viewport()->width() - 1);

    QTest::keyClicks(EditBox(), QString(80, QLatin1Char('9')));
    EXPECT_EQ(EditBox()->geometry().right(), List().viewport()->width() - 1) << "no further than the list";
}

TEST_F(InPlaceEditorsTest, ACellScrolledOutOfViewIsScrolledIntoViewFirst) {
    // Without a stretched last section, a 500-pixel first column pushes column 1 past the
    // viewport, so editing that cell has to scroll right.
    List().header()->setStretchLastSection(false);
    List().header()->resizeSection(0, 500);
    List().header()->resizeSection(1, 80);
    QCoreApplication::processEvents();
    ASSERT_EQ(List().horizontalScrollBar()->value(), 0);

    // EditSubLabel opens an editor without any clicks and returns it, or null when it cannot open
    // one.
    ASSERT_NE(List().EditSubLabel(0, 1), nullptr);
    EXPECT_GT(List().horizontalScrollBar()->value(), 0);
    EXPECT_GE(EditBox()->x(), 0);
    EXPECT_LT(EditBox()->x(), List().viewport()->width());
    EXPECT_EQ(EditBox()->x(), List().visualRect(List().model()->index(0, 1)).left() + 4);

    QTest::keyClick(EditBox(), Qt::Key_Escape);
    Settle();

    // Row 2's column 0 starts at x 0, so the scroll returns to 0 and the box lands at 0 + 4.
    ASSERT_NE(List().EditSubLabel(2, 0), nullptr);
    EXPECT_EQ(List().horizontalScrollBar()->value(), 0) << "back to a column off the left edge";
    EXPECT_EQ(EditBox()->x(), 4);

    // The list has only columns 0 to 2 and rows 0 to 2.
    EXPECT_EQ(List().EditSubLabel(0, 3), nullptr) << "no such column";
    EXPECT_EQ(List().EditSubLabel(3, 1), nullptr) << "no such row";
}

TEST_F(InPlaceEditorsTest, TheDropDownListChoosesByPrefixAndEscapeLeavesTheCell) {
    struct Case {
        const char* cell;
        const char* chosen;  // the choice selected on opening
    };
    // Sorted: high, Low, Medium; the search starts at the second choice and wraps.
    Click(0, 0);  // the row keeps the focus from here on
    // Matching ignores case, so "H" finds high. An empty cell matches the first choice tried,
    // which is Low, and "x" matches none, leaving no current text.
    for (const Case& c : {Case{"me", "Medium"}, Case{"H", "high"}, Case{"", "Low"}, Case{"x", ""}}) {
        List().topLevelItem(0)->setText(2, c.cell);
        Click(0, 2);
        ASSERT_NE(DropList(), nullptr);
        EXPECT_EQ(DropList()->count(), 3);
        EXPECT_EQ(DropList()->itemText(0).toStdString(), "high");
        EXPECT_EQ(DropList()->currentText().toStdString(), c.chosen) << "cell " << c.cell;
        QTest::keyClick(DropList(), Qt::Key_Escape);
        Settle();
        // Escape leaves each cell exactly as it was, including an unmatched "x".
        EXPECT_EQ(Cell(0, 2), c.cell);
    }

    List().topLevelItem(0)->setText(2, "me");
    Click(0, 2);
    ASSERT_NE(DropList(), nullptr);
    // In sorted order index 1 is Low, and Return writes it into the cell.
    DropList()->setCurrentIndex(1);
    QTest::keyClick(DropList(), Qt::Key_Return);
    Settle();
    EXPECT_EQ(Cell(0, 2), "Low");
    EXPECT_TRUE(m_page.isVisible());

    // Closing the dropped part ends editing with the choice made in it.
    Click(0, 2);
    ASSERT_NE(DropList(), nullptr);
    DropList()->setCurrentIndex(0);
    DropList()->hidePopup();
    // Hiding the popup ends editing through the event queue, so events are processed before Settle
    // deletes the editor.
    QCoreApplication::processEvents();
    Settle();
    EXPECT_EQ(List().Editor(), nullptr);
    EXPECT_EQ(Cell(0, 2), "high");
}

TEST_F(InPlaceEditorsTest, TheInitialKeyPlacesTheCaretOrTypes) {
    struct Case {
        int key;
        const char* text;
        bool allSelected;
        bool openedByTyping;
    };
    // Key 1 keeps the text with the caret at its end. Return keeps the text, Backspace removes its
    // last character, and Home or Down select all of it, each marking the box as opened by typing.
    // A printable '7' replaces the text.
    const Case cases[] = {
        {1, "2.0", false, false},
        {Qt::Key_Return, "2.0", false, true},
        {Qt::Key_Backspace, "2.", false, true},
        {Qt::Key_Home, "2.0", true, true},
        {Qt::Key_Down, "2.0", true, true},
        {'7', "7", false, true},
    };
    for (const Case& c : cases) {
        // The editor is built on the stack with no end callback and is checked only as it opens.
        CInEdit edit(List(), QRect(0, 0, 60, 18), Qt::AlignLeft, CListCtrlEX::kEditorId, 0, 1, "2.0", c.key,
                     {});
        EXPECT_EQ(edit.text().toStdString(), c.text) << "key " << c.key;
        EXPECT_EQ(edit.hasSelectedText(), c.allSelected) << "key " << c.key;
        EXPECT_EQ(edit.OpenedByTyping(), c.openedByTyping) << "key " << c.key;
    }
}

TEST_F(InPlaceEditorsTest, ArrowsEndEditingOnlyWhenOpenedByTypingOrWithCtrl) {
    std::vector<LabelEditEnd> ends;
    // Editors are created with new because an ended editor deletes itself, which Settle then lets
    // happen.
    auto open = [&](int key) {
        return new CInEdit(List(), QRect(0, 0, 60, 18), Qt::AlignLeft, CListCtrlEX::kEditorId, 0, 1, "2.0",
                           key, [&](const LabelEditEnd& end) { ends.push_back(end); });
    };
    CInEdit* edit = open(1);
    // In a box opened by a click, Left only moves the caret from 3 to 2.
    QTest::keyClick(edit, Qt::Key_Left);
    EXPECT_TRUE(ends.empty()) << "the arrow moves the caret";
    EXPECT_EQ(edit->cursorPosition(), 2);
    QTest::keyClick(edit, Qt::Key_X, Qt::AltModifier);
    EXPECT_EQ(edit->text().toStdString(), "2.0") << "Alt characters are swallowed";
    // Holding Ctrl turns the arrow into a key that ends editing even in a box opened by a click.
    QTest::keyClick(edit, Qt::Key_Down, Qt::ControlModifier);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].key, Qt::Key_Down);
    Settle();

    // A box opened by typing '5' holds "5", and a plain PageUp ends it with that text.
    edit = open('5');
    QTest::keyClick(edit, Qt::Key_PageUp);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[1].key, Qt::Key_PageUp);
    EXPECT_EQ(ends[1].text, "5");
    Settle();
}

TEST_F(InPlaceEditorsTest, TheOwnerMayForbidResizingAColumn) {
    std::vector<int> asked;
    bool forbid = true;
    // The handler receives the index of the column about to be resized, and it forbids the resize
    // by returning true.
    List().SetTrackHandler([&](int column) {
        asked.push_back(column);
        return forbid;
    });
    QHeaderView& header = *List().header();
    const int width = header.sectionSize(0);
    // The press lands on the last pixel of section 0, at half the header's height, and the drag
    // moves it 30 pixels to the right.
    const QPoint divider(header.sectionViewportPosition(0) + width - 1, header.height() / 2);
    auto drag = [&] {
        QTest::mousePress(header.viewport(), Qt::LeftButton, Qt::NoModifier, divider);
        QTest::mouseMove(header.viewport(), divider + QPoint(30, 0));
        QTest::mouseRelease(header.viewport(), Qt::LeftButton, Qt::NoModifier, divider + QPoint(30, 0));
    };
    drag();
    EXPECT_EQ(asked, std::vector<int>{0});
    // A forbidden drag leaves the width unchanged; once allowed, the same drag adds exactly 30
    // pixels.
    EXPECT_EQ(header.sectionSize(0), width);

    forbid = false;
    drag();
    EXPECT_EQ(header.sectionSize(0), width + 30);
}

}  // namespace
