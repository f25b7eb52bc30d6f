/*
 * Tests the multi-header account list against a scripted back-end. TableBackEnd answers every
 * table query from plain fields and records the filters chosen. The fixture points the session at
 * it before each test builds a 500×200 list, and tests change those fields before building or
 * reloading. The tests cover merging neighbouring column groups, keeping widths in step across the
 * group, body and footer rows, fitting on divider double clicks, reloads, the timed refresh of the
 * totals, the sort indicator, the filter and order menus, and opening a chart for a row.
 */
#include "apwindows/MultiHeadList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <utility>

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStandardItemModel>
#include <QTest>

#include "controlpanel/tests/PanelTestSupport.h"
#include "foundation/RegisteredMessages.h"
#include "foundation/Setting.h"
#include "trading/tests/FakeBackEnd.h"

namespace {

// A back-end with one scripted account table.
class TableBackEnd : public trading_testing::FakeBackEnd {
public:
    // group supplies the super header text and width the column's pixel width; width is read as
    // given, with any minimum applied by the list.
    struct Column {
        std::string group;
        std::string title;
        int width;
    };

    // Tests change table and call ReloadTable to simulate a switch to a different table.
    int GetSelectedAcctTable() override { return table; }
    int GetAcctTableColCount(int) override { return static_cast<int>(columns.size()); }
    std::string GetAcctTableColTitle(int, int column) override { return At(column).title; }
    int GetAcctTableColWidth(int, int column) override { return At(column).width; }
    std::string GetAcctTableSuperHeader(int, int column) override { return At(column).group; }
    // The footer text is "F<column>" followed by footerMark. Changing the mark changes what the
    // list should read next, so a test can see whether the totals were re-read.
    std::string GetAcctTableFooter(int, int column) override {
        return "F" + std::to_string(column) + footerMark;
    }
    // Unscripted cells read "r<row>c<column>", so row 2, column 3 gives "r2c3".
    std::string GetAcctTableText(int, int row, int column, const std::string&) override {
        const auto found = texts.find({row, column});
        return found != texts.end() ? found->second
                                    : "r" + std::to_string(row) + "c" + std::to_string(column);
    }
    int GetAcctTableRowCount(int) override { return rows; }
    bool HasAcctTableSuperHeader(int) override { return groupRow; }
    bool HasAcctTableFooter(int) override { return footerRow; }
    // Only column 1 refuses sorting, and the sort test clicks it to check that nothing shows.
    bool IsAcctTableColumnSortable(int, int column) override { return column != 1; }
    int GetAcctTableKeyColumn(int) override { return keyColumn; }
    int GetAcctTableMenuFlags(int) override { return menuFlags; }
    std::vector<std::string> GetAcctTableFilters() override { return filters; }
    void SetAcctTableFilter(const std::string& filter) override { chosenFilters.push_back(filter); }
    // Only the id "r1c0", row 1's key cell, has a symbol, so only row 1 can open a chart.
    std::string GetOrderSymbol(const std::string& id) override { return id == "r1c0" ? "ESZ6" : ""; }

    // A column out of range yields an empty Column whose width is value-initialised to 0.
    Column At(int column) const {
        return column >= 0 && column < static_cast<int>(columns.size())
                   ? columns[static_cast<std::size_t>(column)]
                   : Column{};
    }

    int table = 2;
    std::vector<Column> columns;
    int rows = 3;
    bool groupRow = true;
    bool footerRow = true;
    int keyColumn = 0;
    // All flags are on by default; the order menu test narrows them.
    int menuFlags = 0xFF;
    std::vector<std::string> filters;
    std::vector<std::string> chosenFilters;
    std::map<std::pair<int, int>, std::string> texts;  // (row, column) -> a cell other than "r<row>c<column>"
    std::string footerMark;                            // after "F<column>"
};

class MultiHeadListTest : public panel_test::PanelFixture {
protected:
    MultiHeadListTest() {
        m_session.api = m_table;
        // Column 1's width of 5 is below the 15-pixel floor, so it exercises the substitute width.
        m_table->columns = {
            {"Order", "Id", 60}, {"Order", "Side", 5}, {"Price", "Entry", 80}, {"Order", "Qty", 40}};
    }
    ~MultiHeadListTest() override { m_list.reset(); }

    MultiHeadList& MakeList() {
        m_list = std::make_unique<MultiHeadList>(m_session);
        m_list->resize(500, 200);
        m_list->show();
        return *m_list;
    }
    QString GroupTitle(int group) const {
        return m_list->GroupRow().model()->headerData(group, Qt::Horizontal).toString();
    }
    void SelectRows(std::initializer_list<int> rows) {
        // Select combined with Rows adds whole rows and keeps earlier picks, so several calls
        // build one selection.
        for (const int row : rows) {
            m_list->Body().selectionModel()->select(m_list->Body().model()->index(row, 0),
                                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

    std::shared_ptr<TableBackEnd> m_table = std::make_shared<TableBackEnd>();
    std::unique_ptr<MultiHeadList> m_list;
};

TEST_F(MultiHeadListTest, NeighbouringColumnsOfOneGroupShareItAndTheRowsKeepInWidthStep) {
    MultiHeadList& list = MakeList();
    // "Order, Order, Price, Order" gives three groups: the first two columns neighbour each other
    // and merge.
    ASSERT_EQ(list.GroupCount(), 3u);
    EXPECT_EQ(GroupTitle(0), "Order");
    EXPECT_EQ(GroupTitle(1), "Price");
    EXPECT_EQ(GroupTitle(2), "Order");  // equal texts that are not neighbours stay apart
    EXPECT_EQ(list.ColumnCount(), 4u);
    QHeaderView& body = list.Body().Header();
    // Widths below 15 pixels show as 75.
    EXPECT_EQ(body.sectionSize(1), 75);
    // Group 0 spans columns 0 and 1: 60 + 75.
    EXPECT_EQ(list.GroupRow().header()->sectionSize(0), 60 + 75);
    EXPECT_EQ(list.Body().model()->rowCount(), 3);
    EXPECT_EQ(list.Body().model()->index(2, 3).data().toString(), "r2c3");
    EXPECT_EQ(list.FooterRow().model()->headerData(2, Qt::Horizontal).toString(), "F2");

    // Dragging a body divider moves the footer's and refits the group.
    body.resizeSection(0, 100);
    EXPECT_EQ(list.FooterRow().header()->sectionSize(0), 100);
    // The group follows its columns: 100 + 75 = 175.
    EXPECT_EQ(list.GroupRow().header()->sectionSize(0), 175);
    // Shrinking a group stops its last column at 15 pixels.
    list.GroupRow().header()->resizeSection(0, 90);
    // Shrinking group 0 to 90 cannot fit column 0's 100. Column 1 stops at 15, and the group ends
    // at 100 + 15 = 115 rather than 90.
    EXPECT_EQ(body.sectionSize(1), 15);
    EXPECT_EQ(list.GroupRow().header()->sectionSize(0), 115);
    // The user cannot size the footer row.
    EXPECT_EQ(list.FooterRow().header()->sectionResizeMode(0), QHeaderView::Fixed);
    SavePicture(list, "account-list.png");
}

// A user's double click on the divider at the right of a section.
void DoubleClickDivider(QHeaderView& header, int section) {
    // The x position is the section's last pixel, where the divider to its right sits.
    const int x = header.sectionViewportPosition(section) + header.sectionSize(section) - 1;
    QTest::mouseDClick(header.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, header.height() / 2));
}

TEST_F(MultiHeadListTest, ADividersDoubleClickFitsItsColumnsToTheWiderOfCellsAndTitleInEveryRow) {
    const std::string longCell = "a cell much wider than its title";
    // The long text sits only in row 1, behind a prefix, so fitting must look past row 0 and
    // measure the text as shown.
    m_table->texts[{1, 2}] = "~XF0000FF~" + longCell;
    m_table->columns = {{"Order", "Id", 60},
                        {"Order", "A title much wider than its cells", 20},
                        {"Price", "Entry", 40},
                        {"Order", "Qty", 40}};
    MultiHeadList& list = MakeList();
    QHeaderView& body = list.Body().Header();
    QHeaderView& groups = *list.GroupRow().header();
    QHeaderView& footer = *list.FooterRow().header();
    const QFontMetrics cells(list.Body().font());
    const QFontMetrics titles(body.font());

    // The cells win, measured as shown: the colour code takes no room.
    DoubleClickDivider(body, 2);
    const int entry = body.sectionSize(2);
    EXPECT_GE(entry, cells.horizontalAdvance(QString::fromStdString(longCell)));
    // The width must hold the shown text but stay narrower than the raw text with its prefix.
    EXPECT_LT(entry, cells.horizontalAdvance(QString::fromStdString("~XF0000FF~" + longCell)));
    EXPECT_EQ(footer.sectionSize(2), entry);
    EXPECT_EQ(groups.sectionSize(1), entry);

    // The title wins over short cells.
    DoubleClickDivider(body, 1);
    EXPECT_GE(body.sectionSize(1),
              titles.horizontalAdvance(QStringLiteral("A title much wider than its cells")));
    EXPECT_EQ(footer.sectionSize(1), body.sectionSize(1));
    // Group 0 still covers columns 0 and 1 after the fit.
    EXPECT_EQ(groups.sectionSize(0), body.sectionSize(0) + body.sectionSize(1));

    // A group's divider fits each of its columns, then the group.
    body.resizeSection(0, 300);
    body.resizeSection(1, 300);
    DoubleClickDivider(groups, 0);
    EXPECT_LT(body.sectionSize(0), 300);
    EXPECT_LT(body.sectionSize(1), 300);
    EXPECT_GE(body.sectionSize(1),
              titles.horizontalAdvance(QStringLiteral("A title much wider than its cells")));
    EXPECT_EQ(footer.sectionSize(0), body.sectionSize(0));
    EXPECT_EQ(groups.sectionSize(0), body.sectionSize(0) + body.sectionSize(1));

    // The footer row ignores it.
    const int qty = body.sectionSize(3);
    DoubleClickDivider(footer, 3);
    EXPECT_EQ(footer.sectionSize(3), qty);
    EXPECT_EQ(body.sectionSize(3), qty);
}

TEST_F(MultiHeadListTest, ATableWithoutColumnsHasOneGroupAndHiddenRowsGiveTheBodyTheirRoom) {
    m_table->columns.clear();
    m_table->groupRow = false;
    m_table->footerRow = false;
    MultiHeadList& list = MakeList();
    EXPECT_EQ(list.GroupCount(), 1u);
    EXPECT_EQ(list.ColumnCount(), 0u);
    // With no columns and no group or footer row, the body takes the whole 500×200 widget.
    EXPECT_EQ(list.Body().geometry(), QRect(0, 0, 500, 200));
}

TEST_F(MultiHeadListTest, AReloadOfTheSameTableKeepsTheColumnsAndRenewsTheRows) {
    MultiHeadList& list = MakeList();
    // A sort indicator is set first so the test can check it survives a reload of the same table.
    list.OnTitleClicked(0);
    SelectRows({1});
    m_table->rows = 5;
    m_table->texts[{1, 0}] = "renewed";
    plat::Message message{RWM_QMDAPI_ACCOUNTING_TABLE_MSG, 0, 0, {}};
    list.OnMessage(message);
    EXPECT_EQ(list.Body().model()->rowCount(), 5);
    EXPECT_EQ(list.Body().model()->index(1, 0).data().toString(), "renewed");
    EXPECT_TRUE(list.Body().Header().isSortIndicatorShown());
    // A broker's message while the user picks rows leaves the pick alone.
    ASSERT_TRUE(list.CollectSelectedIds());
    EXPECT_EQ(list.CollectedIds(), std::vector<std::string>{"renewed"});
    m_table->rows = 1;
    list.OnMessage(message);
    EXPECT_FALSE(list.Body().selectionModel()->hasSelection()) << "a row that went stays picked";
    // A different table number makes the reload start afresh, and the sort indicator goes.
    m_table->table = 3;
    list.ReloadTable();
    EXPECT_EQ(list.LoadedTable(), 3);
    EXPECT_FALSE(list.Body().Header().isSortIndicatorShown());
}

// A broker's prices move without a table message: the totals must add up the
// rows the list draws, and both must follow the market.
TEST_F(MultiHeadListTest, TheTotalsAreTakenWithTheRowsTheyAddUpAndBothFollowTheMarket) {
    MultiHeadList& list = MakeList();
    const auto footer = [&list](int column) {
        return list.FooterRow().model()->headerData(column, Qt::Horizontal).toString().toStdString();
    };
    ASSERT_EQ(footer(2), "F2");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));

    // The mark changes with no table message; repainting the rows must re-read the totals with
    // them.
    m_table->footerMark = "'";
    list.Body().viewport()->repaint();
    EXPECT_EQ(footer(2), "F2'") << "rows drawn without their totals";

    // With no repaint, the timed refresh must pick up the change within three periods.
    m_table->footerMark = "''";
    EXPECT_TRUE(QTest::qWaitFor([&] { return footer(2) == "F2''"; }, 3 * MultiHeadList::kFigureRefreshMs))
        << "the shown figures stayed where they were";
}

TEST_F(MultiHeadListTest, ASortableTitleFlipsItsIndicatorWithoutReorderingTheRows) {
    MultiHeadList& list = MakeList();
    SortedHeader& header = list.Body().Header();
    list.OnTitleClicked(1);  // not sortable
    EXPECT_FALSE(header.isSortIndicatorShown());
    std::vector<Qt::SortOrder> orders;
    for (int i = 0; i < 3; ++i) {
        list.OnTitleClicked(2);
        orders.push_back(header.sortIndicatorOrder());
    }
    // The first click on a sortable title shows descending order; each further click flips it.
    EXPECT_EQ(orders,
              (std::vector<Qt::SortOrder>{Qt::DescendingOrder, Qt::AscendingOrder, Qt::DescendingOrder}));
    // Only the indicator moves: row 0 still shows "r0c0".
    EXPECT_EQ(list.Body().model()->index(0, 0).data().toString(), "r0c0");
}

TEST_F(MultiHeadListTest, TheFilterMenuListsTheValuesDescendingThenNone) {
    MultiHeadList& list = MakeList();
    // With no filters offered, the menu has no entries at all.
    EXPECT_TRUE(list.FilterMenuEntries().empty());
    m_table->filters = {"A", "B", "C"};
    const auto entries = list.FilterMenuEntries();
    ASSERT_EQ(entries.size(), 4u);
    // Entries run from the last filter down. "C", the third filter, is kFirstFilter + 2 and comes
    // first, and "None" comes last.
    EXPECT_EQ(entries[0], std::make_pair(MultiHeadList::kFirstFilter + 2, std::string("Filter: C")));
    EXPECT_EQ(entries[3], std::make_pair(MultiHeadList::kFilterNone, std::string("Filter: None")));
    list.OnFilterCommand(MultiHeadList::kFirstFilter + 1);
    // kFirstFilter + 7 lies past the three filters and sends nothing, while "None" sends the empty
    // string, so only "B" and "" are recorded.
    list.OnFilterCommand(MultiHeadList::kFirstFilter + 7);
    list.OnFilterCommand(MultiHeadList::kFilterNone);
    EXPECT_EQ(m_table->chosenFilters, (std::vector<std::string>{"B", ""}));
    // After switching to table 4 the menu is empty, even though the back-end still offers three
    // filters.
    m_table->table = 4;
    list.ReloadTable();
    EXPECT_TRUE(list.FilterMenuEntries().empty());
}

TEST_F(MultiHeadListTest, TheOrderMenuActsOnTheSelectedRowsIds) {
    MultiHeadList& list = MakeList();
    // With this pair of flags the menu offers exactly Delete Order and Close Position.
    m_table->menuFlags = 0x40 | 0x04;
    SelectRows({2, 0});
    ASSERT_TRUE(list.CollectSelectedIds());
    // Ids come out in row order whatever the selection order: picking rows 2 then 0 yields "r0c0"
    // before "r2c0".
    EXPECT_EQ(list.CollectedIds(), (std::vector<std::string>{"r0c0", "r2c0"}));
    EXPECT_EQ(list.OrderMenuCommands(),
              (std::vector<int>{MultiHeadList::kDeleteOrder, MultiHeadList::kClosePosition}));
    // Old hints are cleared so that only those sent by the command are checked.
    m_view.hints.clear();
    list.OnOrderCommand(MultiHeadList::kClosePosition);
    // Running a command uses up the collected ids.
    EXPECT_TRUE(list.CollectedIds().empty());
    const auto calls = m_table->Calls();
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const std::string& call) {
        return call.rfind("ClosePositions", 0) == 0 && call.find("r0c0") != std::string::npos &&
               call.find("r2c0") != std::string::npos;
    }));
    EXPECT_EQ(m_view.ValuesOf(16), (std::vector<int>{30}));
    // "Properties" without a drawn order still asks for the order page.
    SelectRows({1});
    list.CollectSelectedIds();
    list.OnOrderCommand(MultiHeadList::kProperties);
    EXPECT_EQ(m_view.ValuesOf(64), (std::vector<int>{30}));
}

TEST_F(MultiHeadListTest, WithoutAnIdColumnNothingIsCollectedAndNoChartOpens) {
    // A key column of -1 means the table has no id column.
    m_table->keyColumn = -1;
    MultiHeadList& list = MakeList();
    SelectRows({0});
    EXPECT_FALSE(list.CollectSelectedIds());
    EXPECT_TRUE(list.OrderMenuCommands().empty());
    // Row 1 would open a chart if it had an id column.
    list.OpenChartOfRow(1);
    EXPECT_EQ(m_document->GetChartCount(), 0u);
}

TEST_F(MultiHeadListTest, ADoubleClickOpensAChartOfTheRowsOrder) {
    MultiHeadList& list = MakeList();
    // Row 0's id "r0c0" maps to no symbol; row 1's "r1c0" maps to ESZ6.
    list.OpenChartOfRow(0);  // no symbol for this order
    EXPECT_EQ(m_document->GetChartCount(), 0u);
    list.OpenChartOfRow(1);
    ASSERT_EQ(m_document->GetChartCount(), 1u);
}

}  // namespace
