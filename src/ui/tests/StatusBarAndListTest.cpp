/*
 * Tests CExtStatusControlBar's pane controls and CExtendedListCtrl. The status bar cases build
 * bars with three indicator panes and check where a control given to a pane is placed for each
 * pane style, how it follows a resize, and which controls the bar deletes when it goes. The list
 * cases cover parsing of the "~W<n>~" span code and the cell rectangles it gives. They also cover
 * drawing, checked by grabbing the viewport and looking for dark pixels, Ctrl+C and Ctrl+A,
 * owner-data mode, and creation from a dialog template.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Dialog.h"
#include "testing/ScopedServices.h"
#include "ui/ComboControls.h"
#include "ui/ExtStatusControlBar.h"
#include "ui/ExtendedListCtrl.h"

namespace {

// Three panes: a stretching one, one of 80 pixels and one of 60 whose style
// each case sets; in a bar 400 wide the last pane starts at 336 (each pane
// has an edge of 2 on either side and 2 pixels between panes).
class StatusBarTest : public ::testing::Test {
protected:
    StatusBarTest() {
        constexpr UINT kIds[] = {100, 101, 102};
        m_window.resize(400, 60);
        m_bar = new CExtStatusControlBar(&m_window);
        m_bar->SetIndicators(kIds);
        m_bar->SetPaneInfo(1, 101, SBPS_NORMAL, 80);
        m_bar->SetPaneInfo(2, 102, SBPS_NORMAL, 60);
        // The bar keeps its own height and is placed across the window's full width.
        m_bar->setGeometry(0, 30, 400, m_bar->height());
        m_window.show();
    }

    QWidget m_window;
    // Being a child, the bar is deleted along with m_window.
    CExtStatusControlBar* m_bar;  // a child of the window
};

TEST_F(StatusBarTest, PaneControlsAreFittedToTheirPanesAndFollowTheBar) {
    const int height = m_bar->height();
    struct Case {
        UINT id;
        UINT style;  // of pane 102
        bool grip;
        QRect expected;
    };
    // Controls are inset 2 from the bar's top and bottom, or 1 with SBPS_NOBORDERS. Because the
    // first pane stretches, the bar growing by 100 shifts every control right by 100.
    const Case cases[] = {
        {101, SBPS_NORMAL, false, QRect(252, 2, 80, height - 4)},
        {102, SBPS_NORMAL, false, QRect(338, 2, 62, height - 4)},   // not stretching: 3 edges past its width
        {102, SBPS_STRETCH, false, QRect(338, 2, 60, height - 4)},  // to the bar's right edge, less an edge
        {102, SBPS_STRETCH, true, QRect(320, 2, 60, height - 4)},   // room for the size grip
        {102, SBPS_NOBORDERS, false, QRect(338, 1, 62, height - 2)},
    };
    for (const Case& c : cases) {
        // Each case builds its own bar so that style and grip start fresh; the label is declared
        // after it, so the label is destroyed first.
        CExtStatusControlBar bar(&m_window);
        constexpr UINT kIds[] = {100, 101, 102};
        bar.SetIndicators(kIds);
        bar.SetPaneInfo(1, 101, SBPS_NORMAL, 80);
        bar.SetPaneInfo(2, 102, c.style, 60);
        bar.SetSizeGrip(c.grip);
        bar.resize(400, height);
        bar.show();
        QLabel pane;
        // The false argument leaves the label's ownership with the test, so the bar must not
        // delete it.
        ASSERT_TRUE(bar.AddPaneControl(&pane, c.id, false));
        EXPECT_EQ(pane.parentWidget(), &bar);
        EXPECT_EQ(pane.geometry(), c.expected) << c.id << " style " << c.style << " grip " << c.grip;
        EXPECT_TRUE(pane.isVisibleTo(&bar));
        bar.resize(500, height);
        EXPECT_EQ(pane.geometry(), c.expected.translated(100, 0)) << "after the bar grew";
    }
    QLabel orphan;
    // An unknown pane ID is refused, and the control is not reparented.
    EXPECT_FALSE(m_bar->AddPaneControl(&orphan, 999, true)) << "no such pane";
    EXPECT_EQ(orphan.parentWidget(), nullptr);
}

TEST_F(StatusBarTest, GoingTheBarDestroysOnlyTheControlsGivenToIt) {
    auto bar = std::make_unique<CExtStatusControlBar>(&m_window);
    constexpr UINT kIds[] = {101, 102};
    bar->SetIndicators(kIds);
    auto given = std::make_unique<QLabel>();
    const QPointer<QLabel> owned = given.get();
    auto kept = std::make_unique<QLabel>();
    // Passing true hands ownership to the bar, which is why the unique_ptr is released; the
    // QPointer turns null once the label is deleted.
    ASSERT_TRUE(bar->AddPaneControl(given.release(), 101, true));
    ASSERT_TRUE(bar->AddPaneControl(kept.get(), 102, false));
    EXPECT_TRUE(kept->isVisibleTo(bar.get()));
    bar.reset();
    EXPECT_TRUE(owned.isNull());
    // A control passed with false is unparented and hidden when the bar is destroyed, but not
    // deleted.
    EXPECT_EQ(kept->parentWidget(), nullptr) << "handed back to its owner";
    EXPECT_TRUE(kept->isHidden());
}

class ExtendedListTest : public ::testing::Test {
protected:
    // A shown list of columns 60 pixels wide and rows "r<row>c<column>".
    std::unique_ptr<CExtendedListCtrl> MakeList(int columns, int rows) {
        auto list = std::make_unique<CExtendedListCtrl>();
        for (int column = 0; column < columns; ++column) {
            list->InsertColumn(column, "Col " + std::to_string(column), 60);
        }
        for (int row = 0; row < rows; ++row) {
            list->InsertItem(row, "r" + std::to_string(row) + "c0");
            for (int column = 1; column < columns; ++column) {
                list->SetItemText(row, column, "r" + std::to_string(row) + "c" + std::to_string(column));
            }
        }
        // The list is 40 pixels wider than its columns.
        list->resize(columns * 60 + 40, 200);
        list->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(list.get()));
        return list;
    }

    // Whether any pixel of the row's band between x0 and x1 is far from the background.
    static bool Inked(const QImage& image, const QRect& row, int x0, int x1) {
        for (int x = x0; x < x1; ++x) {
            for (int y = row.top(); y <= row.bottom(); ++y) {
                // A gray value below 128 counts as ink, which assumes a light background.
                if (qGray(image.pixel(x, y)) < 128) {
                    return true;
                }
            }
        }
        return false;
    }

    testing_support::ScopedServices m_services;
};

TEST_F(ExtendedListTest, TheSpanCodeWidensACellOverTheColumnsThatExist) {
    struct Case {
        const char* text;
        int span;
    };
    // SpanOf needs a leading "~", a "W" followed by digits and a closing "~". Other code letters
    // may come before the W, as in "~RW2~". A W code after the first "~...~" group, a missing
    // digit or a non-digit gives 0.
    for (const Case c : {Case{"~W3~abc", 3}, Case{"~RW2~x", 2}, Case{"W3", 0}, Case{"~W3", 0},
                         Case{"~B~W3", 0}, Case{"~W~", 0}, Case{"~Wx~", 0}, Case{"plain", 0}}) {
        EXPECT_EQ(CExtendedListCtrl::SpanOf(c.text), c.span) << c.text;
    }

    auto wide = MakeList(4, 3);
    const QRect own = wide->visualRect(wide->model()->index(1, 1));
    // A span of 3 from column 1 covers columns 1 to 3: 3 × 60 = 180 pixels.
    EXPECT_EQ(wide->CellRect(1, 1, 3), QRect(own.left(), own.top(), 180, own.height()));
    EXPECT_EQ(wide->CellRect(1, 0, 0), wide->visualRect(wide->model()->index(1, 0)));
    EXPECT_TRUE(wide->CellRect(7, 1, 3).isEmpty()) << "no such row";
    auto narrow = MakeList(2, 3);
    // With only two columns, a span of 3 from column 1 reaches no further than its own cell.
    EXPECT_EQ(narrow->CellRect(1, 1, 3), narrow->visualRect(narrow->model()->index(1, 1)))
        << "the missing columns stop the extension";
}

TEST_F(ExtendedListTest, CellsAreDrawnThroughTheMarkupWithTheirSpans) {
    auto list = MakeList(4, 3);
    // Long spanned text in row 0, whose covered cells are emptied so that only the span can ink
    // them; row 1 has a right-aligned "1" in column 0 and an empty span.
    list->SetItemText(0, 1, "~W3~MMMMMMMMMMMMMMMMMMMMMMMMM");
    list->SetItemText(0, 2, "");
    list->SetItemText(0, 3, "");
    list->SetItemText(1, 0, "~R~1");
    list->SetItemText(1, 1, "~W3~");
    list->SetItemText(1, 2, "");
    list->SetItemText(1, 3, "");
    list->SetItemText(2, 0, "~B");  // the only "~": codes and shown text at once
    // Clearing the selection and current index keeps highlight colours out of the grabbed image.
    list->clearSelection();
    list->setCurrentIndex(QModelIndex());
    const QImage image = list->viewport()->grab().toImage();
    const QRect row0 = list->visualRect(list->model()->index(0, 0));
    const QRect row1 = list->visualRect(list->model()->index(1, 0));
    EXPECT_TRUE(Inked(image, row0, 60, 120));
    EXPECT_TRUE(Inked(image, row0, 125, 175)) << "the span reaches column 2";
    EXPECT_TRUE(Inked(image, row0, 185, 235)) << "... and column 3";
    // The right-aligned "1" falls within 45 to 60, near column 0's right edge.
    EXPECT_TRUE(Inked(image, row1, 45, 60)) << "right-aligned by the mark-up";
    EXPECT_FALSE(Inked(image, row1, 0, 40));
    EXPECT_FALSE(Inked(image, row1, 60, 240)) << "a span of nothing draws nothing";
    EXPECT_TRUE(Inked(image, list->visualRect(list->model()->index(2, 0)), 0, 60));
}

// A column's alignment is its header's; its cells start at the left unless
// their mark-up says otherwise. The background fills the rows and the room
// below them.
TEST_F(ExtendedListTest, CellsStartLeftInAnyColumnOnTheListsBackground) {
    auto list = MakeList(2, 1);
    // Inserted at column 2 after two 60-pixel columns, so it covers x 120 to 180, with a
    // right-aligned header.
    list->InsertColumn(2, "Value", 60, DT_RIGHT);
    list->SetItemText(0, 2, "1");
    list->resize(260, 200);
    list->SetBkColor(RGB(255, 255, 200));
    list->clearSelection();
    list->setCurrentIndex(QModelIndex());
    // The header carries the DT_RIGHT alignment, yet the cell's "1" is inked at 120 to 140 and not
    // at 150 to 180, so the cell text starts at the left.
    EXPECT_TRUE(list->model()->headerData(2, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignRight);
    const QImage image = list->viewport()->grab().toImage();
    const QRect row = list->visualRect(list->model()->index(0, 2));
    EXPECT_TRUE(Inked(image, row, 120, 140));
    EXPECT_FALSE(Inked(image, row, 150, 180));
    // Taken 40 pixels below the only row, so the set background also fills the space with no rows.
    const QColor below = image.pixelColor(100, row.bottom() + 40);
    EXPECT_EQ(RGB(below.red(), below.green(), below.blue()), RGB(255, 255, 200));
    const QColor cell = image.pixelColor(175, row.center().y());
    EXPECT_EQ(RGB(cell.red(), cell.green(), cell.blue()), RGB(255, 255, 200));
}

TEST_F(ExtendedListTest, CtrlCCopiesTheSelectedRowsAndCtrlASelectsThemAll) {
    auto list = MakeList(3, 7);
    list->SetItemSelected(5, true);
    list->SetItemSelected(2, true);
    list->setFocus();
    QTest::keyClick(list.get(), Qt::Key_C, Qt::ControlModifier);
    // Rows are copied in row order, not in the order they were selected, with tabs between columns
    // and CRLF after every row, including the last.
    EXPECT_EQ(m_services.Clipboard().GetText(), "r2c0\tr2c1\tr2c2\r\nr5c0\tr5c1\tr5c2\r\n");

    QTest::keyClick(list.get(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(list->GetSelectedRows(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));

    // In owner-data mode, text comes from the callback: row * 10 + column.
    list->SetOwnerData([](int row, int column) { return std::to_string(row * 10 + column); });
    EXPECT_EQ(list->GetItemCount(), 0) << "owner data drops the rows held";
    // Inserting is refused in this mode, and the row count is set only through SetItemCount.
    EXPECT_EQ(list->InsertItem(0, "x"), -1);
    list->SetItemCount(4);
    list->SetItemSelected(3, true);
    QTest::keyClick(list.get(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(m_services.Clipboard().GetText(), "30\t31\t32\r\n");
    EXPECT_EQ(list->GetItemText(1, 2), "12");
    // Row 4 is past the count of 4, so there is no text.
    EXPECT_EQ(list->GetItemText(4, 0), "") << "no such row";
}

TEST_F(ExtendedListTest, ATemplatePlacesTheListByName) {
    // Registration comes before Create, so the template's kExtendedListControl entry is built as a
    // CExtendedListCtrl.
    RegisterComboControls();
    static constexpr plat::DialogItem kItems[] = {
        {1806, plat::CustomControl(kExtendedListControl), "", {5, 5, 150, 80}},
    };
    static constexpr plat::DialogTemplate kTemplate{1304,  "Keys", {160, 90}, {}, plat::DialogStyle::Visible,
                                                    kItems};
    plat::Dialog page(kTemplate);
    page.Create(nullptr);
    auto& list = page.Item<CExtendedListCtrl>(1806);
    // The default background matches the palette's Base colour, and the green and red colours have
    // fixed defaults.
    EXPECT_EQ(list.GetBkColor(),
              RGB(list.palette().color(QPalette::Base).red(), list.palette().color(QPalette::Base).green(),
                  list.palette().color(QPalette::Base).blue()));
    EXPECT_EQ(list.GreenColor(), RGB(0, 128, 0));
    EXPECT_EQ(list.RedColor(), RGB(175, 0, 0));
}

}  // namespace
