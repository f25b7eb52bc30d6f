/*
 * Exercises the bar data list on a real dialog. The fixture binds a fixed series owner, inserts
 * three bars into the fake source's series, then shows the page and waits until it is active so
 * clicks and keys reach the list. The tests read cells, open the edit box with two clicks, and
 * check which columns may be edited for each market and mode. They also check that accepted edits
 * write one field and refresh the views, that refused edits change nothing, and how rows are
 * copied. A probe in the source checks that indicator cells are asked for without the series' lock
 * held.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "foundation/BrokerAndMarketCodes.h"
#include "foundation/MarketTraits.h"
#include "marketdata/BaseData.h"
#include "marketdata/DrawnData.h"
#include "marketdata/PriceRecord.h"
#include "marketdata/SeriesOwner.h"
#include "platform/OleDate.h"
#include "platform/gui/Dialog.h"
#include "testing/Eventually.h"
#include "testing/ScopedServices.h"
#include "ui/CInEdit.h"
#include "ui/DataListCtrl.h"
#include "ui/ListControls.h"

namespace {

// The item id the page's list is created under and read back through Item.
constexpr int IDC_BARS = 1302;
// Market codes passed to MarketTraitsOf, followed by the two modes in which the cases below expect
// no edit box.
constexpr int kForex = 1;
constexpr int kStocks = 2;
constexpr int kFutures = 3;
constexpr int kWeeklyMode = 6;
constexpr int kMonthlyMode = 7;

// A series owner with fixed answers: a pip of 0.0001, no exchange time shift, no dynamic indicator
// updates and default market traits.
class FixedOwner : public marketdata::SeriesOwner {
public:
    double GetPipSize(const std::string&) override { return 0.0001; }
    void ToExchangeTime(const std::string&, plat::OleDate&) override {}
    bool DynamicIndicatorUpdates() override { return false; }
    const foundation::MarketTraits& Traits() const override { return m_traits; }

private:
    foundation::MarketTraits m_traits;
};

// Formats one number printf-style; the 64-byte buffer truncates anything longer.
std::string Fixed(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The data tab's part: the active chart, the market and the row texts, with
// prices shown to two decimals as a chart of such a symbol shows them.
class FakeBarSource : public BarListSource {
public:
    // Setting hasChart to false models a data tab with no active chart.
    std::optional<Chart> ActiveChart() override {
        if (!hasChart) {
            return std::nullopt;
        }
        return Chart{set, series, mode};
    }
    foundation::MarketTraits Traits() const override {
        return foundation::MarketTraitsOf(market, foundation::kBrokerSimulator);
    }
    void RefreshViews() override { ++refreshes; }
    // Column 0 numbers rows from 1 and column 1 shows the date serial without decimals. Columns 2
    // to 5 are open, high, low and close to two places, 6 is the volume and 7 the open interest.
    // Any later column is an indicator.
    std::string CellText(const PriceRecord& bar, int row, int column) override {
        switch (column) {
            case 0:
                return std::to_string(row + 1);
            case 1:
                return Fixed("%.0f", bar.GetDate());
            case 2:
            case 3:
            case 4:
            case 5: {
                // Column 2 maps to fields[0], the open, and column 5 to fields[3], the close.
                constexpr std::uint32_t fields[] = {PriceField::kTradeOpen, PriceField::kTradeHigh,
                                                    PriceField::kTradeLow, PriceField::kTradeClose};
                return Fixed("%.2f", bar.GetField(fields[column - 2]));
            }
            case 6:
                return std::to_string(bar.GetVolume());
            case 7:
                return Fixed("%.0f", bar.GetOpenInterest());
            default:
                if (probeLockOrder) {
                    ProbeLockOrder();
                }
                return "ind";
        }
    }

    // As the response worker merges bars while an indicator column is drawn:
    // the data set's lock, then the series' lock, on another thread. Counts
    // the merges that had to wait, as they would for ever when the column
    // itself waited for the data set. A merge is kept, not joined here, so a
    // lock the list holds cannot hang the test.
    void ProbeLockOrder() {
        // The merge takes the data set's lock first and then reads the bar count through the
        // series. If the list held the series while asking for this cell, the merge would wait.
        merges.push_back(std::async(std::launch::async, [this] {
            const auto setLock = set->LockSet();
            return series->GetBarCount();
        }));
        // Waiting at most kEventBound keeps a stuck merge from stalling the test; it is only
        // counted.
        if (merges.back().wait_for(testing_support::kEventBound) != std::future_status::ready) {
            ++blockedProbes;
        }
    }

    std::shared_ptr<TRAPI::BaseData> set = std::make_shared<TRAPI::BaseData>();
    TRAPI::DrawnData* series = set->FindOrAddDrawnSeries(1440).first;
    bool hasChart = true;
    int mode = 5;
    int market = kForex;
    int refreshes = 0;
    bool probeLockOrder = false;
    int blockedProbes = 0;
    // The futures are kept so that their threads are joined when the source is destroyed, not
    // while the list may still hold a lock.
    std::vector<std::future<int>> merges;
};

constexpr plat::DialogItem kDataItems[] = {
    {IDC_BARS, plat::CustomControl(kDataListControl), "", {5, 5, 300, 120}},
};
constexpr plat::DialogTemplate kDataTemplate{1400,      "Data", {310, 130}, {}, plat::DialogStyle::Visible,
                                             kDataItems};

class DataPage : public plat::Dialog {
public:
    explicit DataPage(BarListSource& source) : Dialog(kDataTemplate), m_source(source) {}

    DataListCtrl& List() { return Item<DataListCtrl>(IDC_BARS); }

    bool OnInitDialog() override {
        // Nine columns; the last is an indicator that the fake answers with "ind".
        List().SetColumns({"", "Date", "Open", "High", "Low", "Close", "Volume", "OI", "MA"});
        List().SetSource(&m_source);
        List().SetEditLabels(true);
        List().header()->setDefaultSectionSize(45);  // every column in view
        return Dialog::OnInitDialog();
    }

private:
    BarListSource& m_source;
};

class BarDataListTest : public ::testing::Test {
protected:
    // The fixed owner is bound in the first member's initialiser, before the source and page are
    // built. The previous owner is restored in the destructor body, before those members are
    // destroyed.
    BarDataListTest() : m_previousOwner(marketdata::BindSeriesOwner(std::make_shared<FixedOwner>())) {
        TRAPI::PriceSeries bars;
        // Days 2 to 4 of March 2009 give rows 0 to 2, with prices of day plus a fraction, so row
        // 2's close of 4.2345 shows as "4.23".
        for (int day = 2; day <= 4; ++day) {
            const plat::OleDate date(2009, 3, day);
            PriceRecord bar;
            bar.Reset();
            bar.SetDate(date.Raw());
            bar.SetField(PriceField::kTradeOpen, day + 0.1111).SetField(PriceField::kTradeHigh, day + 0.5555);
            bar.SetField(PriceField::kTradeLow, day + 0.0001).SetField(PriceField::kTradeClose, day + 0.2345);
            bar.SetVolume(100 * day);
            // A separate intraday volume lets the edit test check that writing the open interest
            // leaves it alone.
            bar.SetIntradayVolume(7);
            bar.SetOpenInterest(1000.0f * day);
            bars[date.Raw()] = bar;
        }
        EXPECT_TRUE(m_source.series->InsertBar(1440, 1440, bars, "ES", plat::OleDate(2009, 1, 1)));
        // Registration comes before Create, which builds the page's custom list item.
        RegisterListControls();
        m_page.Create(nullptr);
        m_page.show();
        // Key clicks go to the focus widget, so the page must be the active window before any test
        // types.
        QApplication::setActiveWindow(&m_page);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&m_page));
    }
    ~BarDataListTest() override { marketdata::BindSeriesOwner(m_previousOwner); }

    DataListCtrl& List() { return m_page.List(); }
    void Click(int row, int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const QPoint centre = List().visualRect(List().model()->index(row, column)).center();
        QTest::mouseClick(List().viewport(), Qt::LeftButton, modifiers, centre);
    }
    PriceRecord Bar(int index) {
        PriceRecord bar;
        EXPECT_TRUE(m_source.series->GetBar(index, bar));
        return bar;
    }
    // Opens the edit box on a cell as the user does, types and ends with the key.
    void Edit(int row, int column, const QString& typed, Qt::Key key) {
        // The first click selects the row and the second opens the edit box.
        Click(row, column);
        Click(row, column);
        ASSERT_NE(List().Editor(), nullptr) << "column " << column;
        // Selecting all makes the typed text replace the value shown.
        List().Editor()->selectAll();
        QTest::keyClicks(List().Editor(), typed);
        QTest::keyClick(List().Editor(), key);
        // Runs deferred deletions so that anything the closing edit scheduled for deletion is gone
        // before the next step.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::shared_ptr<marketdata::SeriesOwner> m_previousOwner;
    testing_support::ScopedServices m_services;
    FakeBarSource m_source;
    DataPage m_page{m_source};
};

// Reads use the rows loaded last. After the bars are cleared, the three rows read blank until
// Reload counts them again.
TEST_F(BarDataListTest, RowsShowTheSeriesBarsAndFollowAReload) {
    ASSERT_EQ(List().GetItemCount(), 3);
    EXPECT_EQ(List().GetItemText(0, 0), "1");
    EXPECT_EQ(List().GetItemText(2, 5), "4.23");
    EXPECT_EQ(List().GetItemText(1, 6), "300");
    EXPECT_EQ(List().GetItemText(3, 5), "") << "no such row";

    m_source.series->ClearBars();
    EXPECT_EQ(List().GetItemText(2, 5), "") << "a bar gone since the reload reads blank";
    List().Reload();
    EXPECT_EQ(List().GetItemCount(), 0);

    m_source.hasChart = false;
    List().Reload();
    EXPECT_EQ(List().GetItemCount(), 0);
}

// Column 8 is the indicator. Each of its cells that is asked for launches a merge probe, and every
// copied row ends in that column's text.
TEST_F(BarDataListTest, IndicatorColumnsAreAskedForWithTheSeriesReleased) {
    m_source.probeLockOrder = true;
    EXPECT_EQ(List().GetItemText(1, 8), "ind");
    EXPECT_EQ(List().SelectedRowsText(), "");
    List().selectAll();
    const std::string copied = List().SelectedRowsText();
    EXPECT_NE(copied.find("\tind\r\n"), std::string::npos);
    EXPECT_EQ(m_source.blockedProbes, 0) << "the series' lock was held while the source was asked";
}

// Row 1's close of 3.2345 is shown to two decimals as "3.23". The edit box sits 2 pixels up and
// left of the cell and is 2 pixels wider.
TEST_F(BarDataListTest, ASecondClickOnAnEditablePriceOpensTheEditBox) {
    Click(1, 5);
    EXPECT_EQ(List().Editor(), nullptr) << "the first click selects";
    EXPECT_TRUE(List().selectionModel()->isRowSelected(1, QModelIndex()));

    Click(1, 5);
    ASSERT_NE(List().Editor(), nullptr);
    EXPECT_EQ(List().Editor()->text().toStdString(), "3.23");
    EXPECT_EQ(List().Editor()->Id(), DataListCtrl::kEditorId);
    EXPECT_FALSE(List().selectionModel()->hasSelection()) << "opening clears the selection";
    const QRect cell = List().visualRect(List().model()->index(1, 5));
    EXPECT_EQ(List().Editor()->geometry().left(), cell.left() - 2);
    EXPECT_EQ(List().Editor()->geometry().top(), cell.top() - 2);
    EXPECT_EQ(List().Editor()->width(), cell.width() + 2);
}

TEST_F(BarDataListTest, WhichColumnsOpenDependsOnTheMarketAndTheTimeFrame) {
    struct Case {
        int market;
        int mode;
        int column;
        bool opens;
    };
    // Forex edits prices but not volume, stocks do not edit open interest, and futures edit both.
    // Row numbers, dates and the indicator never open, and no cell opens in the weekly or monthly
    // mode.
    const Case cases[] = {
        {kForex, 5, 0, false},
        {kForex, 5, 1, false},
        {kForex, 0, 2, true},
        {kForex, 5, 5, true},
        {kForex, 5, 6, false},
        {kStocks, 5, 7, false},
        {kFutures, 5, 6, true},
        {kFutures, 4, 7, true},
        {kFutures, 5, 8, false},
        {kForex, kWeeklyMode, 5, false},
        {kFutures, kMonthlyMode, 2, false},
    };
    for (const Case& c : cases) {
        m_source.market = c.market;
        m_source.mode = c.mode;
        // Clicking column 0 first selects the row, so the click on the tested column is the second
        // one.
        Click(0, 0);
        Click(0, c.column);
        EXPECT_EQ(List().Editor() != nullptr, c.opens)
            << "market " << c.market << " mode " << c.mode << " column " << c.column;
        if (List().Editor()) {
            QTest::keyClick(List().Editor(), Qt::Key_Escape);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        List().clearSelection();
    }

    m_source.market = kForex;
    m_source.mode = 5;
    List().header()->setMinimumSectionSize(1);
    // The close column is narrowed to 9 pixels, too narrow for an edit box, and then set back to
    // 45 for the checks that follow.
    List().header()->resizeSection(5, 9);
    Click(0, 4);
    EXPECT_EQ(List().EditSubLabel(0, 5), nullptr) << "a column of 9 pixels is too narrow";
    List().header()->resizeSection(5, 45);

    // Without an active chart, neither click opens a box and no refresh happens.
    m_source.hasChart = false;
    Click(0, 5);
    Click(0, 5);
    EXPECT_EQ(List().Editor(), nullptr) << "no active chart";
    EXPECT_EQ(m_source.refreshes, 0);
}

TEST_F(BarDataListTest, AnAcceptedEditWritesOnlyTheEditedField) {
    // Futures are used so that volume and open interest, columns 6 and 7, are editable too.
    m_source.market = kFutures;
    const PriceRecord before = Bar(1);
    struct Case {
        int column;
        const char* typed;
    };
    // Each accepted edit refreshes once, so four edits give four refreshes.
    for (const Case& c : {Case{5, "12.5"}, Case{2, "2.75"}, Case{6, "4321"}, Case{7, "9876"}}) {
        Edit(1, c.column, c.typed, Qt::Key_Return);
    }
    const PriceRecord after = Bar(1);
    EXPECT_DOUBLE_EQ(after.GetField(PriceField::kTradeClose), 12.5);
    EXPECT_DOUBLE_EQ(after.GetField(PriceField::kTradeOpen), 2.75);
    EXPECT_EQ(after.GetVolume(), 4321);
    EXPECT_FLOAT_EQ(after.GetOpenInterest(), 9876.0f);
    EXPECT_EQ(after.GetIntradayVolume(), before.GetIntradayVolume()) << "the interest text is no volume";
    EXPECT_DOUBLE_EQ(after.GetField(PriceField::kTradeHigh), before.GetField(PriceField::kTradeHigh));
    EXPECT_DOUBLE_EQ(after.GetField(PriceField::kTradeLow), before.GetField(PriceField::kTradeLow));
    EXPECT_DOUBLE_EQ(after.GetDate(), before.GetDate());
    EXPECT_EQ(after.GetFlags(), before.GetFlags());
    EXPECT_EQ(m_source.refreshes, 4);
    EXPECT_EQ(List().GetItemText(1, 5), "12.50");
    EXPECT_DOUBLE_EQ(Bar(0).GetField(PriceField::kTradeClose), 2.2345) << "other bars untouched";
}

TEST_F(BarDataListTest, EscapeUnchangedOrUnreadableTextsLeaveTheBarAlone) {
    struct Case {
        const char* typed;
        Qt::Key key;
    };
    // "3.23" is the close as shown: writing it would round the true 3.2345.
    for (const Case& c : {Case{"12.5", Qt::Key_Escape}, Case{"3.23", Qt::Key_Return},
                          Case{"abc", Qt::Key_Return}, Case{"1.5x", Qt::Key_Tab}, Case{"", Qt::Key_Return}}) {
        // Escape, unchanged text, text that isn't a number, and empty text all leave the bar and
        // the refresh count as they were.
        Edit(1, 5, c.typed, c.key);
        EXPECT_DOUBLE_EQ(Bar(1).GetField(PriceField::kTradeClose), 3.2345) << "typed " << c.typed;
    }
    EXPECT_EQ(m_source.refreshes, 0);
}

TEST_F(BarDataListTest, CtrlCCopiesTheSelectedRowsInOrderAndCtrlASelectsAll) {
    // Rows are copied in row order, not click order: clicking row 2 and then row 0 still puts row
    // 0 first.
    Click(2, 0);
    Click(0, 0, Qt::ControlModifier);
    QTest::keyClick(&List(), Qt::Key_C, Qt::ControlModifier);
    // Cells are tab-separated and rows end in CRLF; 39874 is 2 March 2009 as column 1 shows it.
    const std::string row0 = "1\t39874\t2.11\t2.56\t2.00\t2.23\t200\t2000\tind\r\n";
    const std::string row2 = "3\t39876\t4.11\t4.56\t4.00\t4.23\t400\t4000\tind\r\n";
    EXPECT_EQ(m_services.Clipboard().GetText(), row0 + row2);

    List().clearSelection();
    // With nothing selected, the copy still writes, leaving an empty clipboard text.
    QTest::keyClick(&List(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(m_services.Clipboard().GetText(), "") << "nothing selected: an empty text";

    // Ctrl+A selects all three rows.
    QTest::keyClick(&List(), Qt::Key_A, Qt::ControlModifier);
    for (int row = 0; row < 3; ++row) {
        EXPECT_TRUE(List().selectionModel()->isRowSelected(row, QModelIndex()));
    }
}

}  // namespace
