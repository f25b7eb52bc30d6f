/*
 * Tests the account tables, first as the TRAPI::AccountTables part alone and then as a FakeBackEnd
 * answers them through the trading API. The part covers default titles and column layouts,
 * bounds-checked lookups, selection and watch-column values. Through the API, selection, filter
 * and display-zone changes post one table message to a recording account window, and layouts are
 * saved in settings under the back end's prefix. The file ends with the row-menu commands kept for
 * given flag masks and the parsing of a text's trailing number. Each test first constructs a
 * TestEnvironment, and the fixture tests read posts only after Posted() pumps the loop.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/RegisteredMessages.h"
#include "foundation/SettingsStore.h"
#include "platform/EventLoop.h"
#include "testing/RecordingSink.h"
#include "testing/TestEnvironment.h"
#include "trading/AccountTables.h"
#include "trading/AcctTableMenu.h"
#include "trading/ParseTrailingNumber.h"
#include "trading/TradingApi.h"
#include "trading/tests/FakeBackEnd.h"

namespace {

using trading_testing::FakeBackEnd;

// --- The tables part on its own.

TEST(AccountTablesPartTest, ConstructionTitlesAndFillsTheFirstFourTables) {
    testing_support::TestEnvironment environment;
    // Seven tables: the four with built-in titles and layouts, plus three that start untitled and
    // with no columns.
    const TRAPI::AccountTables tables(7);
    ASSERT_EQ(tables.Count(), 7);
    // Index 6 is the last of seven, so a non-null column list there shows that every table up to
    // the count gets a list, even one left without defaults.
    ASSERT_NE(tables.Columns(6), nullptr);
    EXPECT_EQ(*tables.Title(0), "Account Overview");
    EXPECT_EQ(*tables.Title(1), "Key Information");
    EXPECT_EQ(*tables.Title(2), "Quick Key Information");
    EXPECT_EQ(*tables.Title(3), "Local Orders");
    // Tables past the four built-in ones get an empty title, not a null one.
    EXPECT_EQ(*tables.Title(4), "");

    // Field and Label, both 100 wide, with orders 0 and 1 matching their positions; tables 0 and 1
    // share this layout.
    const std::vector<TRAPI::AcctTableColumn> fieldLabel{{"Field", 100, 0}, {"Label", 100, 1}};
    EXPECT_EQ(*tables.Columns(0), fieldLabel);
    EXPECT_EQ(*tables.Columns(1), fieldLabel);
    // Quick Key Information has a title but no columns until a back end sets them.
    EXPECT_TRUE(tables.Columns(2)->empty());
    const std::vector<TRAPI::AcctTableColumn>& localOrders = *tables.Columns(3);
    ASSERT_EQ(localOrders.size(), 11u);
    EXPECT_EQ(localOrders.front(), TRAPI::AcctTableColumn("Ticket", 140, 0));
    EXPECT_EQ(localOrders.back(), TRAPI::AcctTableColumn("Stop Rate", 65, 10));
    // Every Local Orders column's order equals its position, so the first is order 0 and the
    // eleventh is order 10.
    for (std::size_t i = 0; i < localOrders.size(); ++i) {
        EXPECT_EQ(localOrders[i].order, static_cast<int>(i));
    }
    EXPECT_TRUE(tables.Columns(4)->empty());
    EXPECT_TRUE(tables.WatchColumns().empty());
    EXPECT_EQ(tables.Selected(), 0);
    EXPECT_EQ(tables.Filter(), "");
}

TEST(AccountTablesPartTest, LookupsAndTheSelectionStayInsideTheTables) {
    testing_support::TestEnvironment environment;
    // A count of 3 is rejected with invalid_argument, while the counts of 4 and above used in this
    // file are accepted, so the four built-in tables are always there.
    EXPECT_THROW(TRAPI::AccountTables(3), std::invalid_argument);

    TRAPI::AccountTables tables(5);
    // Each case is a table, a column and whether Column finds it: (3,10) is the last Local Orders
    // column and (3,11) one past it, (2,0) fails because table 2 has no columns, and (5,0) is one
    // past the last table.
    const struct {
        int table;
        int column;
        bool exists;
    } cases[] = {{0, 1, true},  {3, 10, true},  {3, 11, false}, {2, 0, false},
                 {5, 0, false}, {-1, 0, false}, {0, -1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.table) + "," + std::to_string(c.column));
        EXPECT_EQ(tables.Column(c.table, c.column) != nullptr, c.exists);
    }
    // Title and Columns return null for out-of-range indexes instead of throwing.
    EXPECT_EQ(tables.Title(5), nullptr);
    EXPECT_EQ(tables.Columns(-1), nullptr);

    // Select accepts 0 through Count()-1; the two refused calls return false and leave 4 selected.
    EXPECT_TRUE(tables.Select(4));
    EXPECT_FALSE(tables.Select(5));
    EXPECT_FALSE(tables.Select(-1));
    EXPECT_EQ(tables.Selected(), 4);
}

TEST(AccountTablesPartTest, ABackEndTitlesAndLaysOutOnlyTablesThatExist) {
    testing_support::TestEnvironment environment;
    TRAPI::AccountTables tables(5);
    // The setters return false for indexes outside 0..Count()-1 rather than throwing, as the index
    // 5 and -1 calls below show.
    EXPECT_TRUE(tables.SetTitle(4, "Working Orders"));
    EXPECT_TRUE(tables.SetColumns(4, {{"Ticket", 70, 0}, {"Symbol", 70, 1}}));
    EXPECT_TRUE(tables.SetColumns(2, {{"Field1", 50, 0}}));
    EXPECT_FALSE(tables.SetTitle(5, "Offers"));
    EXPECT_FALSE(tables.SetColumns(-1, {{"Symbol", 70, 0}}));

    EXPECT_EQ(*tables.Title(4), "Working Orders");
    // Setting table 2's columns leaves its built-in title untouched.
    EXPECT_EQ(*tables.Title(2), "Quick Key Information");
    ASSERT_NE(tables.Column(4, 1), nullptr);
    EXPECT_EQ(*tables.Column(4, 1), TRAPI::AcctTableColumn("Symbol", 70, 1));
    EXPECT_EQ(tables.Columns(2)->size(), 1u);
    EXPECT_EQ(tables.Title(5), nullptr);
}

TEST(AccountTablesPartTest, WatchColumnValuesReachOnlyTheColumnsThereAre) {
    testing_support::TestEnvironment environment;
    TRAPI::AccountTables tables(4);
    // With no watch columns the values have nowhere to go and are dropped.
    tables.SetWatchColumnValues(std::vector<std::int32_t>{7}, &TRAPI::AcctTableColumn::width);
    EXPECT_TRUE(tables.WatchColumns().empty());

    tables.SetWatchColumns({{"Symbol", 80, 1}, {"Last", 60, 0}});
    // Three orders onto two columns: the first two land as 3 and 4 and the third is ignored; the
    // single width then changes only the first column, leaving the second at 60.
    tables.SetWatchColumnValues(std::vector<std::int32_t>{3, 4, 5}, &TRAPI::AcctTableColumn::order);
    tables.SetWatchColumnValues(std::vector<std::int32_t>{90}, &TRAPI::AcctTableColumn::width);
    EXPECT_EQ(tables.WatchColumns(),
              (std::vector<TRAPI::AcctTableColumn>{{"Symbol", 90, 3}, {"Last", 60, 4}}));
    // WatchColumn is bounds-checked like the table lookups, so index 2 of two columns is null.
    EXPECT_EQ(tables.WatchColumn(2), nullptr);
}

// The account window is a recording sink on this thread's loop.
class AccountTablesFixture : public ::testing::Test {
protected:
    // Pumps the loop so every message posted to the sink is delivered, then returns their ids in
    // order, checking that each one carried a zero wParam and lParam.
    std::vector<UINT> Posted() {
        m_loop.PumpPending();
        std::vector<UINT> messages;
        for (const auto& received : m_sink.Messages()) {
            EXPECT_EQ(received.wParam, 0u);
            EXPECT_EQ(received.lParam, 0);
            messages.push_back(received.message);
        }
        return messages;
    }

    testing_support::TestEnvironment m_environment;
    FakeBackEnd m_api;
    plat::EventLoop m_loop;
    // Declared after m_loop because members are built in declaration order and the sink is
    // constructed on the loop.
    testing_support::RecordingSink m_sink{m_loop};
};

TEST_F(AccountTablesFixture, BaseTablesAnswerTheirTitlesAndColumns) {
    // The fake back end answers all of these from the built-in tables, and its call log stays
    // empty throughout.
    EXPECT_EQ(m_api.GetAcctTableCount(), 7);
    EXPECT_EQ(m_api.GetOverviewTableIndex(), 0);
    EXPECT_EQ(m_api.GetKeyInfoTableIndex(), 1);
    EXPECT_EQ(m_api.GetQuickKeyInfoTableIndex(), 2);

    struct Table {
        int table;
        const char* name;
        int columns;
    };
    // Tables 4 and 6 exist but report an empty name and no columns.
    for (const Table& expected : {Table{0, "Account Overview", 2}, Table{1, "Key Information", 2},
                                  Table{2, "Quick Key Information", 0}, Table{3, "Local Orders", 11},
                                  Table{4, "", 0}, Table{6, "", 0}}) {
        SCOPED_TRACE(expected.table);
        EXPECT_EQ(m_api.GetAcctTableName(expected.table), expected.name);
        EXPECT_EQ(m_api.GetAcctTableColCount(expected.table), expected.columns);
    }

    struct Column {
        int table;
        int column;
        const char* title;
        int width;
    };
    for (const Column& expected :
         {Column{0, 0, "Field", 100}, Column{1, 1, "Label", 100}, Column{3, 0, "Ticket", 140},
          Column{3, 1, "Instrument", 70}, Column{3, 2, "Trade Time", 140}, Column{3, 10, "Stop Rate", 65}}) {
        SCOPED_TRACE(std::to_string(expected.table) + "/" + std::to_string(expected.column));
        EXPECT_EQ(m_api.GetAcctTableColTitle(expected.table, expected.column), expected.title);
        EXPECT_EQ(m_api.GetAcctTableColWidth(expected.table, expected.column), expected.width);
    }
    // Nothing of the table came from the back-end.
    EXPECT_TRUE(m_api.Calls().empty());
}

TEST_F(AccountTablesFixture, IndexesOutsideTheTablesAnswerNothing) {
    struct Cell {
        int table;
        int column;
    };
    for (const Cell& cell : {Cell{-1, 0}, Cell{7, 0}, Cell{3, 11}, Cell{3, -1}, Cell{2, 0}}) {
        SCOPED_TRACE(std::to_string(cell.table) + "/" + std::to_string(cell.column));
        // Out-of-range cells, including any column of table 2, answer an empty title and zero
        // width.
        EXPECT_EQ(m_api.GetAcctTableColTitle(cell.table, cell.column), "");
        EXPECT_EQ(m_api.GetAcctTableColWidth(cell.table, cell.column), 0);
    }
    EXPECT_EQ(m_api.GetAcctTableColCount(-1), 0);
    EXPECT_EQ(m_api.GetAcctTableColCount(7), 0);
    // Unlike the column lookups, naming a table out of range throws invalid_argument, so the
    // selection must never leave the valid range.
    EXPECT_THROW(m_api.GetAcctTableName(-1), std::invalid_argument);
    EXPECT_THROW(m_api.GetAcctTableName(7), std::invalid_argument);
}

TEST_F(AccountTablesFixture, SelectingATableStoresItAndTellsTheAccountWindow) {
    EXPECT_EQ(m_api.GetSelectedAcctTable(), 0);
    m_api.SelectAcctTable(3);  // no account window yet: stored all the same
    EXPECT_EQ(m_api.GetSelectedAcctTable(), 3);
    // With no account window, nothing is posted.
    EXPECT_TRUE(Posted().empty());

    m_api.SetAccountWindow(m_sink.Handle());
    m_api.SelectAcctTable(6);
    EXPECT_EQ(m_api.GetSelectedAcctTable(), 6);
    // Once a window is set, each selection posts exactly one table message.
    EXPECT_EQ(Posted(), std::vector<UINT>{RWM_QMDAPI_ACCOUNTING_TABLE_MSG});
}

TEST_F(AccountTablesFixture, ATableThatDoesNotExistIsNeverSelected) {
    m_api.SetAccountWindow(m_sink.Handle());
    m_api.SelectAcctTable(4);
    // 65535 is far past the seven tables. Each refused selection keeps 4 and posts nothing, so
    // only the first selection's message arrives.
    for (const int table : {-1, 7, 65535}) {
        SCOPED_TRACE(table);
        m_api.SelectAcctTable(table);
        EXPECT_EQ(m_api.GetSelectedAcctTable(), 4);
        // The window names the selected table: that must always work.
        EXPECT_NO_THROW(m_api.GetAcctTableName(m_api.GetSelectedAcctTable()));
    }
    EXPECT_EQ(Posted(), std::vector<UINT>{RWM_QMDAPI_ACCOUNTING_TABLE_MSG});
}

TEST_F(AccountTablesFixture, TheFilterIsStoredAndTheWindowTold) {
    EXPECT_TRUE(m_api.GetAcctTableFilters().empty());
    EXPECT_EQ(m_api.GetAcctTableFilter(), "");

    m_api.SetAcctTableFilter("EUR/USD");  // no window: stored, nothing posted
    EXPECT_EQ(m_api.GetAcctTableFilter(), "EUR/USD");
    EXPECT_TRUE(Posted().empty());

    m_api.SetAccountWindow(m_sink.Handle());
    // Clearing the filter to empty still posts the table message.
    m_api.SetAcctTableFilter("");
    EXPECT_EQ(m_api.GetAcctTableFilter(), "");
    EXPECT_EQ(Posted(), std::vector<UINT>{RWM_QMDAPI_ACCOUNTING_TABLE_MSG});
}

TEST_F(AccountTablesFixture, TheDisplayZoneIsSavedUnderTheBackEndsPrefix) {
    // The setting name is the back end's prefix followed by DISPLAY_TIMEZONE, so this run writes
    // GVX_DISPLAY_TIMEZONE.
    m_api.GetAnswers().settingsPrefix = "GVX_";
    m_api.SetAccountWindow(m_sink.Handle());
    m_api.SetDisplayTimeZone("Tokyo Standard Time");

    EXPECT_EQ(m_api.GetDisplayTimeZone(), "Tokyo Standard Time");
    std::string saved;
    ReadStringSetting("GVX_DISPLAY_TIMEZONE", saved);
    EXPECT_EQ(saved, "Tokyo Standard Time");
    std::string otherBackEnd;
    // A key under another prefix stays unwritten, so the zone is kept per back end.
    ReadStringSetting("SIM_DISPLAY_TIMEZONE", otherBackEnd);
    EXPECT_EQ(otherBackEnd, "");
    EXPECT_EQ(Posted(), std::vector<UINT>{RWM_QMDAPI_ACCOUNTING_TABLE_MSG});
}

TEST_F(AccountTablesFixture, WatchColumnTitlesEndWithTheList) {
    EXPECT_EQ(m_api.GetWatchColumnTitle(0), "");  // the base has no watch list
    // Watch columns set directly on the tables object show through the API getters.
    m_api.AcctTables().SetWatchColumns({{"Symbol", 80, 1}, {"Last", 60, 0}});
    EXPECT_EQ(m_api.GetWatchColumnTitle(0), "Symbol");
    EXPECT_EQ(m_api.GetWatchColumnTitle(1), "Last");
    EXPECT_EQ(m_api.GetWatchColumnTitle(2), "");
    EXPECT_EQ(m_api.GetWatchColumnTitle(-1), "");
}

TEST_F(AccountTablesFixture, WatchColumnLayoutReachesTheColumnsAndKeepsEveryValue) {
    m_api.GetAnswers().settingsPrefix = "PLYX_";
    m_api.AcctTables().SetWatchColumns({{"Symbol", 80, 1}, {"Last", 60, 0}});

    const std::vector<std::int32_t> orders{5, 6, 7};  // one more than there are columns
    // The column count stays 2 however many values arrive; values past the last column reach no
    // column but are still saved.
    m_api.SetWatchColumnOrder(orders);
    const std::vector<std::int32_t> widths{90};
    m_api.SetWatchColumnWidths(widths);

    EXPECT_EQ(m_api.GetWatchColumnCount(), 2);
    EXPECT_EQ(m_api.GetWatchColumnOrder(0), 5);
    EXPECT_EQ(m_api.GetWatchColumnOrder(1), 6);
    EXPECT_EQ(m_api.GetWatchColumnWidth(0), 90);
    EXPECT_EQ(m_api.GetWatchColumnWidth(1), 60);
    // Out-of-range watch-column getters answer 0.
    EXPECT_EQ(m_api.GetWatchColumnOrder(2), 0);
    EXPECT_EQ(m_api.GetWatchColumnWidth(-1), 0);

    std::int32_t storedOrders[3]{};
    // The whole three-value order array is saved under PLYX_WATCH_COL_ORD, so the extra value is
    // kept.
    ASSERT_TRUE(
        ReadSetting("PLYX_WATCH_COL_ORD", storedOrders, sizeof storedOrders, SettingType::IntArrays, 3));
    EXPECT_EQ(std::vector<std::int32_t>(storedOrders, storedOrders + 3), orders);
    std::int32_t storedWidth = 0;
    // Only the one width given is saved under PLYX_WATCH_COL_WID.
    ASSERT_TRUE(
        ReadSetting("PLYX_WATCH_COL_WID", &storedWidth, sizeof storedWidth, SettingType::IntArrays, 1));
    EXPECT_EQ(storedWidth, 90);
}

TEST_F(AccountTablesFixture, RowMenusKeepTheCommandsOfTheTablesFlags) {
    const std::vector<int> everyCommand{34036, 34126, 34023, 34022, 34159, 34171, 34173, 34192};
    struct Case {
        int flags;
        std::vector<int> removed;
    };
    // Each case sets the menu flags the back end reports for table 3 and lists what
    // RowMenuCommandsToRemove returns. 34203 is removed in every case, even with all flags set,
    // and zero flags remove all nine. With 0x41, 34036 and 34173 stay; with 0x84, 34023 and 34192
    // stay.
    for (const Case& expected : {
             Case{TRAPI::kAllRowCommands, {34203}},
             Case{0xFF, {34203}},
             Case{0, {34036, 34126, 34023, 34022, 34159, 34171, 34173, 34192, 34203}},
             // Edit Order and Close Position only.
             Case{0x41, {34126, 34023, 34022, 34159, 34171, 34192, 34203}},
             // Delete Order and Reverse Position only.
             Case{0x84, {34036, 34126, 34022, 34159, 34171, 34173, 34203}},
         }) {
        SCOPED_TRACE(expected.flags);
        m_api.GetAnswers().menuFlags = expected.flags;
        EXPECT_EQ(TRAPI::RowMenuCommandsToRemove(m_api.GetAcctTableMenuFlags(3)), expected.removed);
    }
}

// "Balance $ 1,234.50" gives 1234.5 with the comma skipped, "P/L -0.75" keeps its sign, and "2
// lots of 17" gives the last number, 17. Texts that end in a non-digit, such as "12 USD" or
// "Total: -", give 0.
TEST(ParseTrailingNumberTest, ReadsTheAmountATextEndsIn) {
    struct Case {
        const char* text;
        double value;
    };
    for (const Case& expected : {
             Case{"Balance $ 1,234.50", 1234.5},
             Case{"-12", -12.0},
             Case{"12 USD", 0.0},
             Case{"", 0.0},
             Case{"Total: -", 0.0},
             Case{"P/L -0.75", -0.75},
             Case{"1,000,000", 1000000.0},
             Case{"2 lots of 17", 17.0},
             Case{"x12-3", 12.0},
         }) {
        SCOPED_TRACE(expected.text);
        EXPECT_EQ(TRAPI::ParseTrailingNumber(expected.text), expected.value);
    }
}

}  // namespace
