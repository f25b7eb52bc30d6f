/*
 * Exercises CColumnTreeWnd as the charts page uses it. ChartsPage's OnInitDialog sets four columns
 * and inserts two symbols whose children are charts carrying the chart id as item data. It then
 * expands everything, marks which chart ids are in the grid, and installs a header handler that
 * records each change and can refuse it. The tests cover tab-separated texts split into per-column
 * texts, blank cells painted with the background, row heights, the fixed first column, the click
 * rules for symbols and charts, and column fitting.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QTest>
#include <algorithm>
#include <string>
#include <vector>

#include "platform/gui/Dialog.h"
#include "ui/CColumnTreeWnd.h"
#include "ui/ListControls.h"

namespace {

constexpr int IDC_CHARTS = 1737;

constexpr plat::DialogItem kChartsItems[] = {
    {IDC_CHARTS, plat::CustomControl(kColumnTreeControl), "", {5, 5, 300, 150}},
};
constexpr plat::DialogTemplate kChartsTemplate{
    1410, "Charts", {310, 160}, {}, plat::DialogStyle::Visible, kChartsItems};

// The charts tab's use: symbols with their charts (item data the chart id).
class ChartsPage : public plat::Dialog {
public:
    ChartsPage() : Dialog(kChartsTemplate) {}

    CColumnTreeWnd& Tree() { return Item<CColumnTreeWnd>(IDC_CHARTS); }

    bool OnInitDialog() override {
        CColumnTreeWnd& tree = Tree();
        // Column names with their starting widths, in the same order.
        tree.SetColumns({"Symbol", "Chart", "Bars", "Auto"}, {90, 80, 60, 60});
        // Tabs separate the columns, so this symbol has an empty text in each of the other three.
        QTreeWidgetItem* es = tree.InsertItem("ES\t\t\t");
        // The third argument is the item data, here chart id 11.
        tree.InsertItem("Daily\tES Daily\t250\tOff", es, 11);
        tree.InsertItem("5 Min\tES 5 Min\t80", es, 12);
        QTreeWidgetItem* nq = tree.InsertItem("NQ");
        tree.InsertItem("Weekly\tNQ Weekly", nq, 21);
        tree.expandAll();
        // Chart 12 is reported as outside the grid, and clicks on it do not select it.
        tree.SetChartInGrid([](std::uint32_t id) { return id != 12; });
        // A nonzero return refuses the change. Either way the change and its column are recorded
        // first.
        tree.SetHeaderHandler([this](CColumnTreeWnd::HeaderChange change, int column) -> LRESULT {
            headerChanges.emplace_back(change, column);
            return refuseHeaderChanges ? 1 : 0;
        });
        return Dialog::OnInitDialog();
    }

    std::vector<std::pair<CColumnTreeWnd::HeaderChange, int>> headerChanges;
    bool refuseHeaderChanges = false;
};

class ColumnTreeTest : public ::testing::Test {
protected:
    ColumnTreeTest() {
        RegisterListControls();
        m_page.Create(nullptr);
        m_page.show();
        // Waits for the page to become active, not merely exposed, before any test sends input.
        QApplication::setActiveWindow(&m_page);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&m_page));
    }

    CColumnTreeWnd& Tree() { return m_page.Tree(); }
    QTreeWidgetItem& Symbol(int index) { return *Tree().topLevelItem(index); }
    // A point 10 pixels right and 4 pixels down from the row's top-left corner, inside its label.
    QPoint LabelPoint(QTreeWidgetItem& item) {
        return Tree().visualItemRect(&item).topLeft() + QPoint(10, 4);
    }
    void Click(const QPoint& point) {
        QTest::mouseClick(Tree().viewport(), Qt::LeftButton, Qt::NoModifier, point);
    }
    // Drags a column's header by the mouse and drops it over another's place.
    void DragColumn(int fromVisual, int toVisual) {
        QHeaderView& header = *Tree().header();
        QWidget* port = header.viewport();
        // For a section 80 wide at position 90, a fraction of 4 gives x = 130, its middle.
        auto at = [&](int visual, int fraction) {  // in eighths of the section's width
            const int logical = header.logicalIndex(visual);
            return QPoint(
                header.sectionViewportPosition(logical) + header.sectionSize(logical) * fraction / 8,
                header.height() / 2);
        };
        const QPoint from = at(fromVisual, 4);
        // The drop point is 1/8 into the target section when moving left and 7/8 when moving
        // right, so it passes the target's midpoint from the side the drag comes from.
        const QPoint to = at(toVisual, toVisual < fromVisual ? 1 : 7);
        QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, from);
        // The move is sent in eight steps rather than one jump.
        for (int step = 1; step <= 8; ++step) {
            QTest::mouseMove(port, from + (to - from) * step / 8);
        }
        QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, to);
    }

    ChartsPage m_page;
};

TEST_F(ColumnTreeTest, TabsSplitAnItemIntoItsColumnTexts) {
    using Texts = std::vector<std::string>;
    struct Case {
        const char* text;
        bool moveBarsSecond;  // the "Bars" column second on screen
        Texts expected;
    };
    // Without a backtick, texts fill the logical columns in order: a fifth text is dropped and
    // missing ones are empty. With a backtick anywhere, the text's first character is dropped and
    // the texts follow the on-screen order. With Bars moved second, "`ES\tDaily\t250" puts "250"
    // under visual 2, which is logical 1 (Chart), and "Daily" under logical 2 (Bars).
    const Case cases[] = {
        {"ES\tDaily\t250\tOn", false, {"ES", "Daily", "250", "On"}},
        {"NQ", false, {"NQ", "", "", ""}},
        {"a\tb\tc\td\te", false, {"a", "b", "c", "d"}},
        {"`ES\tDaily\t250", false, {"ES", "Daily", "250", ""}},
        {"`ES\tDaily\t250", true, {"ES", "250", "Daily", ""}},
        {"ES\tDaily\t250", true, {"ES", "Daily", "250", ""}},
        {"~B~ES\t~R~x`", true, {"B~ES", "", "~R~x`", ""}},  // a backtick anywhere counts
    };
    for (const Case& c : cases) {
        // Moves Bars (logical 2) to visual position 1 or back to 2 before each case, so every case
        // starts from a known column order.
        Tree().header()->moveSection(Tree().header()->visualIndex(2), c.moveBarsSecond ? 1 : 2);
        QTreeWidgetItem& item = Symbol(1);
        Tree().SetItemText(item, c.text);
        // The stored text comes back unchanged, tabs and backtick included.
        EXPECT_EQ(Tree().GetItemText(item), c.text);
        EXPECT_EQ(Tree().ColumnTexts(item), c.expected) << c.text << (c.moveBarsSecond ? " moved" : "");
    }
}

TEST_F(ColumnTreeTest, CellsWithoutTextAreFilledWithTheBackground) {
    // With no selection and no current item, no highlight colour fills the row.
    Tree().clearSelection();
    Tree().setCurrentItem(nullptr);
    QTreeWidgetItem& chart = *Symbol(1).child(0);  // "Weekly\tNQ Weekly": no bars, no auto text
    const QImage image = Tree().viewport()->grab().toImage();
    const QColor base = Tree().palette().color(QPalette::Base);
    // Scans the cell's interior, skipping a few pixels at each edge, and any pixel that differs
    // from the base colour counts as ink.
    auto hasInk = [&](const QRect& cell) {
        for (int x = cell.left() + 3; x < cell.right() - 2; ++x) {
            for (int y = cell.top() + 2; y < cell.bottom() - 1; ++y) {
                if (image.pixelColor(x, y) != base) {
                    return true;
                }
            }
        }
        return false;
    };
    const QModelIndex row = Tree().indexFromItem(&chart);
    EXPECT_TRUE(hasInk(Tree().visualRect(row.siblingAtColumn(1)))) << "\"NQ Weekly\" is drawn";
    EXPECT_FALSE(hasInk(Tree().visualRect(row.siblingAtColumn(2))));
    EXPECT_FALSE(hasInk(Tree().visualRect(row.siblingAtColumn(3))));
}

TEST_F(ColumnTreeTest, EveryRowHoldsAWholeLineOfTextBelowItsInset) {
    // Each row must be at least one text line plus 3 pixels tall.
    const int line = Tree().fontMetrics().height();
    for (QTreeWidgetItem* item : {&Symbol(0), &Symbol(1), Symbol(1).child(0)}) {
        EXPECT_GE(Tree().visualItemRect(item).height(), line + 3) << item->text(0).toStdString();
    }
}

TEST_F(ColumnTreeTest, TheFirstColumnNeitherMovesNorIsDisplaced) {
    QHeaderView& header = *Tree().header();
    // Dropping column 1 onto column 0, or dragging column 0 away, leaves logical 0 first, and the
    // handler is never consulted.
    DragColumn(1, 0);
    EXPECT_EQ(header.logicalIndex(0), 0);
    DragColumn(0, 2);
    EXPECT_EQ(header.logicalIndex(0), 0);
    EXPECT_TRUE(m_page.headerChanges.empty()) << "refused without asking";

    // Moving logical 3 to visual position 1 is reported once, as an EndDrag of column 3.
    DragColumn(3, 1);
    EXPECT_EQ(header.logicalIndex(1), 3) << "other columns move freely";
    ASSERT_EQ(m_page.headerChanges.size(), 1u);
    EXPECT_EQ(m_page.headerChanges[0].first, CColumnTreeWnd::HeaderChange::EndDrag);
    EXPECT_EQ(m_page.headerChanges[0].second, 3);

    // The order is now 0, 3, 1, 2, and dragging visual 2 (logical 1) to position 3 is refused, so
    // the order stays.
    m_page.refuseHeaderChanges = true;
    DragColumn(2, 3);
    EXPECT_EQ(header.logicalIndex(1), 3) << "the owner refused: the order stays";
    EXPECT_EQ(header.logicalIndex(2), 1);
    EXPECT_EQ(header.logicalIndex(3), 2);
}

TEST_F(ColumnTreeTest, ClicksFollowTheChartsTabsRules) {
    QTreeWidgetItem& es = Symbol(0);
    QTreeWidgetItem& nq = Symbol(1);

    // A click on a symbol selects its first chart, not the symbol itself.
    Click(LabelPoint(nq));
    EXPECT_EQ(Tree().currentItem(), nq.child(0)) << "a symbol selects its first chart";

    Click(LabelPoint(*es.child(1)));
    EXPECT_EQ(Tree().currentItem(), nq.child(0)) << "chart 12 is not in the grid";
    Click(LabelPoint(*es.child(0)));
    EXPECT_EQ(Tree().currentItem(), es.child(0));

    const QRect esRow = Tree().visualItemRect(&es);
    // The expand button sits half an indentation left of the row. ES holds the current chart, so
    // its click leaves the branch open.
    const QPoint esButton(esRow.left() - Tree().indentation() / 2, esRow.center().y());
    Click(esButton);
    EXPECT_TRUE(es.isExpanded()) << "the branch holding the selection stays open";

    const QRect nqRow = Tree().visualItemRect(&nq);
    Click(QPoint(nqRow.left() - Tree().indentation() / 2, nqRow.center().y()));
    EXPECT_FALSE(nq.isExpanded()) << "another symbol's button works";
}

TEST_F(ColumnTreeTest, FittingAColumnTakesItsWidestTextPlusTwenty) {
    const QFontMetrics metrics(Tree().font());
    Tree().SetItemText(Symbol(0), "ES\tfront month");
    // The width is the widest text plus 20, and beyond column 0 only the symbols are measured.
    Tree().FitColumn(1);
    EXPECT_EQ(Tree().header()->sectionSize(1), metrics.horizontalAdvance("front month") + 20)
        << "only top-level items count beyond column 0, so the wider \"NQ Weekly\" of a chart does not";

    Tree().FitColumn(0);
    const int childDepth = Tree().indentation() * 2;  // depth 1, plus lines at the root
    // Of the expanded children, "Weekly" is the widest label, and it is measured with its depth
    // added.
    EXPECT_EQ(Tree().header()->sectionSize(0), metrics.horizontalAdvance("Weekly") + childDepth + 20);

    Symbol(1).setExpanded(false);
    Symbol(0).setExpanded(false);
    // With both symbols collapsed, only the symbols are measured, each indented once.
    Tree().FitColumn(0);
    const int widestSymbol = std::max(metrics.horizontalAdvance("ES"), metrics.horizontalAdvance("NQ"));
    EXPECT_EQ(Tree().header()->sectionSize(0), widestSymbol + Tree().indentation() + 20)
        << "collapsed children do not count";
}

}  // namespace
