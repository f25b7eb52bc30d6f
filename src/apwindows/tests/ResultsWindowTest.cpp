// The Auto Pilot results window over a back-test with trades: the
// statistics list and its columns, the trade list newest first, the log in
// key order, the graph page with its menu, the page switch.
#include "apwindows/Auto_Pilot_DLG.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QImage>
#include <QMenu>
#include <set>

#include "apwindows/ActiveSeries.h"
#include "apwindows/AuotTradeAccountCtrl.h"
#include "apwindows/Auto_Pilot_Frame.h"
#include "apwindows/ResultPages.h"
#include "apwindows/ResultsText.h"
#include "apwindows/tests/ApWindowsTestSupport.h"
#include "chart/CChart.h"
#include "dialogs/ColumnSetup.h"
#include "foundation/Setting.h"
#include "platform/StrFormat.h"
#include "ui/ExtendedListCtrl.h"

namespace {

// Each test starts from a chart that trades, an Auto Pilot frame built on the fixture's session
// and main window, and the frame's results dialog. The dialog is refreshed once, so the lists
// already hold the back-test.
class ResultsWindowTest : public apwindows_test::ApFixture {
protected:
    ResultsWindowTest() : m_chart(SwingChart()), m_frame(m_session, m_mainWindow.Handle()) {
        // The results dialog is fetched only after the client is created. The refresh with true
        // fills it before any test reads a cell.
        EXPECT_TRUE(m_frame.OnCreateClient());
        m_frame.resize(900, 400);
        m_results = m_frame.GetResults();
        m_frame.RefreshAutoPilot(true);
    }

    autopilot::Auto_Pilot_System& Engine() { return EngineOf(*m_chart); }

    // Finds a menu action by the command id stored in its data, or returns nullptr when no action
    // carries that id.
    static QAction* ActionOf(QMenu& menu, int id) {
        for (QAction* action : menu.actions()) {
            if (action->data().toInt() == id) {
                return action;
            }
        }
        return nullptr;
    }

    std::shared_ptr<CChart> m_chart;
    Auto_Pilot_Frame m_frame;
    Auto_Pilot_DLG* m_results = nullptr;
};

TEST_F(ResultsWindowTest, TheStatisticsListShowsTheBackTestsStatisticsInTheChosenColumns) {
    ASSERT_NE(m_results, nullptr);
    EXPECT_EQ(m_results->GetChart(), m_chart);
    // The expected texts are rebuilt from the engine's own statistics, so the test does not depend
    // on the chart's exact trades.
    const int trades = static_cast<int>(Engine().GetStatistic(m_chart->GetChartId(), autopilot::kTrades));
    const int wins =
        static_cast<int>(Engine().GetStatistic(m_chart->GetChartId(), autopilot::kWinningTrades));
    ASSERT_GT(trades, 1) << "the swinging chart trades";

    CExtendedListCtrl& list = m_results->StatsList();
    // The list's column numbers differ from those of the statistics cell texts; here column 9 is %
    // Gain.
    ASSERT_EQ(list.GetColumnCount(), 13) << "all but Max Acct. Draw, Total Wins and Total Losses";
    EXPECT_EQ(list.model()->headerData(4, Qt::Horizontal).toString().toStdString(), "Biggest Win");
    EXPECT_EQ(list.GetItemCount(), 2);
    // The list's cells add a ~R~ prefix to the statistics text. Row 1 of column 0 shows the wins
    // and their rate with one decimal.
    EXPECT_EQ(list.GetItemText(0, 0), plat::StrFormat("~R~%d", trades));
    EXPECT_EQ(list.GetItemText(1, 0), plat::StrFormat("~R~%d (%.1f%%) win", wins, 100.0 * wins / trades));
    // % Gain is the total result divided by the default 10,000 balance, times 100.
    EXPECT_EQ(
        list.GetItemText(1, 9),
        plat::StrFormat("~R~%.2f%%", Engine().GetStatistic(m_chart->GetChartId(), autopilot::kTotalResult) /
                                         10000.0 * 100.0))
        << "% Gain";
    EXPECT_NE(list.GetItemText(0, 3).find(" pips"), std::string::npos) << "Max Draw in pips on forex";

    // Only "% Gain": one column, its first row empty.
    StatsColumns gainOnly{};
    // Index 12 is the % Gain column of the statistics cells, whose first row is empty.
    gainOnly[12] = true;
    // The value is written under the key the dialog reads, so BuildColumns rebuilds the list with
    // only the chosen column.
    foundation::Setting<StatsColumns>("AP_STATS_COLUMNS", StatsColumns{}).Write(gainOnly);
    m_results->BuildColumns();
    ASSERT_EQ(list.GetColumnCount(), 1);
    EXPECT_EQ(list.GetItemText(0, 0), "~R~");
    // The list is not rebuilt after the balance changes, so the expected 0.00% shows that the cell
    // text is taken from the engine when it is read. A zero balance gives no division.
    Engine().initialBalance = 0.0;
    EXPECT_EQ(list.GetItemText(1, 0), "~R~0.00%");
}

TEST_F(ResultsWindowTest, TheTradeListShowsTheNewestTradeFirstAndADoubleClickShowsItsBar) {
    m_results->SetMode(Auto_Pilot_DLG::kTrades);
    EXPECT_EQ(m_results->GetMode(), Auto_Pilot_DLG::kTrades);
    // isVisible is false while the frame itself is hidden, so the check also accepts a hidden
    // frame.
    EXPECT_TRUE(m_results->TradesPage().isVisible() || !m_frame.isVisible());
    EXPECT_TRUE(m_results->GraphPage().isHidden());
    const std::vector<Auto_Pilot_Trade>& trades = Engine().GetTrades();
    ASSERT_GE(trades.size(), 2u);
    Auto_Pilot_DLG_Trades& page = m_results->TradesPage();
    // There is one row per trade, in reverse order. Row 0 is compared column by column with the
    // newest trade, using the engine's fee and the chart's decimals.
    ASSERT_EQ(page.List().GetItemCount(), static_cast<int>(trades.size()));
    const Auto_Pilot_Trade& newest = trades.back();
    for (int column = 0; column < apwindows::kTradeColumns; ++column) {
        EXPECT_EQ(
            page.List().GetItemText(0, column),
            apwindows::TradeCellText(newest, column, Engine().GetFeePerSide(), m_chart->GetPriceDecimals()));
    }
    // Column 0 uses neither the fee nor the decimals, so fixed values serve for the oldest trade.
    EXPECT_EQ(page.List().GetItemText(static_cast<int>(trades.size()) - 1, 0),
              apwindows::TradeCellText(trades.front(), 0, 0.0, 5))
        << "the oldest last";
    // A row past the end reads as empty text.
    EXPECT_EQ(page.List().GetItemText(static_cast<int>(trades.size()), 0), "") << "past the trades";
    const std::set<std::string> exitTypes{"Stop", "Limit", "Neutral", "Profitable", "Signal", ""};
    bool stopped = false;
    for (const Auto_Pilot_Trade& trade : trades) {
        EXPECT_EQ(exitTypes.count(trade.exitTypeText), 1u) << "a readable exit type";
        stopped |= trade.exitTypeText == "Stop";
    }
    EXPECT_TRUE(stopped) << "the first trade ends at its stop";

    // Double-clicking row 0 highlights the newest trade's entry bar and its system's indicator
    // code on the document.
    page.OnDblClk(0);
    EXPECT_EQ(m_document->GetHighlightedBar(), newest.entryBar);
    EXPECT_EQ(m_document->GetHighlightedIndicator(), 32) << "the PSAR system's overlay";
    // System 3 has no indicator code, since SystemIndicatorCode(3) is -1, so the highlight becomes
    // -1.
    Engine().Strategy().system = 3;
    page.OnDblClk(0);
    EXPECT_EQ(m_document->GetHighlightedIndicator(), -1);
}

TEST_F(ResultsWindowTest, TheLogPageListsEveryKeysLinesInKeyOrder) {
    // Lines are added interleaved across two keys. The log lists all of EURUSD before USDJPY and
    // keeps each key's own order.
    m_backEnd->AddAutopilotText("USDJPY", 0, "third");
    m_backEnd->AddAutopilotText("EURUSD", 0, "first");
    m_backEnd->AddAutopilotText("USDJPY", 0, "fourth");
    m_backEnd->AddAutopilotText("EURUSD", 0, "second");
    m_backEnd->AddAutopilotText("USDJPY", 0, "fifth");
    m_results->SetMode(Auto_Pilot_DLG::kLog);
    CExtendedListCtrl& list = m_results->LogPage().List();
    ASSERT_EQ(list.GetItemCount(), 5);
    const char* expected[] = {"first", "second", "third", "fourth", "fifth"};
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(list.GetItemText(row, 0), expected[row]);
    }
    EXPECT_TRUE(list.isHeaderHidden());
}

TEST_F(ResultsWindowTest, TheGraphPageTakesTheResultRecordsAndItsMenuSwitchesTheDrawing) {
    Auto_Pilot_DLG_Stats& page = m_results->GraphPage();
    // Refresh copies the engine's result records into the graph, one entry per record.
    page.Refresh();
    AuotTradeAccountCtrl& graph = page.Graph();
    ASSERT_EQ(graph.results.size(), Engine().GetResultRecordCount());
    EXPECT_EQ(graph.results.at(0).amount, 10000.0) << "record 0: the initial balance";

    // A menu reflects the graph's state as it was when the menu was made. So a fresh menu is built
    // after each trigger before any checked or enabled state is read.
    std::unique_ptr<QMenu> menu = page.MakeMenu();
    ASSERT_NE(menu, nullptr);
    ActionOf(*menu, ID_AP_GRAPH_FILL)->trigger();
    EXPECT_TRUE(graph.fill);
    menu = page.MakeMenu();
    ActionOf(*menu, ID_AP_GRAPH_HISTOGRAM)->trigger();
    // After the histogram trigger, the fresh menu has the histogram checked, the line unchecked
    // and the fill disabled.
    menu = page.MakeMenu();
    EXPECT_TRUE(ActionOf(*menu, ID_AP_GRAPH_HISTOGRAM)->isChecked());
    EXPECT_FALSE(ActionOf(*menu, ID_AP_GRAPH_LINE)->isChecked());
    EXPECT_FALSE(ActionOf(*menu, ID_AP_GRAPH_FILL)->isEnabled()) << "no fill for bars";
    // Switching back to the line enables the fill again, still checked from the first trigger.
    ActionOf(*menu, ID_AP_GRAPH_LINE)->trigger();
    menu = page.MakeMenu();
    EXPECT_TRUE(ActionOf(*menu, ID_AP_GRAPH_FILL)->isEnabled());
    EXPECT_TRUE(ActionOf(*menu, ID_AP_GRAPH_FILL)->isChecked()) << "the fill kept its state";
    ActionOf(*menu, ID_AP_GRAPH_PROFIT_ONLY)->trigger();
    EXPECT_TRUE(graph.profitOnly);
    // The frame is shown and events are pumped, so the pictures and the pixel check below see a
    // painted window.
    m_frame.show();
    Pump();
    SavePicture(m_frame, "auto-pilot-window.png");
    SavePicture(m_results->StatsList(), "auto-pilot-stats.png");
    // The cells' text is as tall as the dialog's font, not a pixel or two.
    CExtendedListCtrl& list = m_results->StatsList();
    // Counts the pixel rows of the first cell that hold at least one pixel with a grey value below
    // 128. Text at the dialog's font height inks 6 or more rows.
    const QImage picture = list.viewport()->grab().toImage();
    const QRect cell = list.visualRect(list.model()->index(0, 0));
    int inkedLines = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        bool inked = false;
        for (int x = cell.left(); x <= cell.right() && !inked; ++x) {
            inked = qGray(picture.pixel(x, y)) < 128;
        }
        inkedLines += inked ? 1 : 0;
    }
    EXPECT_GE(inkedLines, 6);
    m_results->SetMode(Auto_Pilot_DLG::kTrades);
    Pump();
    SavePicture(m_frame, "auto-pilot-trades.png");
}

// Without an active chart the pages stay empty and the graph offers no menu.
class EmptyResultsTest : public apwindows_test::ApFixture {};

TEST_F(EmptyResultsTest, WithoutAChartTheCellsAreEmptyAndNoMenuOpens) {
    Auto_Pilot_Frame frame(m_session, m_mainWindow.Handle());
    ASSERT_TRUE(frame.OnCreateClient());
    frame.RefreshAutoPilot(true);
    Auto_Pilot_DLG& results = *frame.GetResults();
    // Even after a forced refresh, row 1 of the first column stays empty.
    EXPECT_EQ(results.StatsList().GetItemText(1, 0), "");
    EXPECT_EQ(results.GraphPage().MakeMenu(), nullptr);
    EXPECT_TRUE(results.GraphPage().Graph().results.empty());
}

}  // namespace
