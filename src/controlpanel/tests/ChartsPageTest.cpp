/*
 * Drives the control panel's Charts page, whose tree holds one row per symbol with that symbol's
 * chart rows under it. Tests open and delete charts through the fixture's document, or post the
 * back-end's messages to the page's window over the message bus and pump Qt events, then read the
 * tree, its row text, its menus or the document. The back-end's answers (watch columns, watch
 * cells, item counts) are set on the fixture's API before the page or a message reads them. The
 * forex fixture and the layout suite build the same page for other connections; under forex a
 * symbol row outlives its charts and the log-on answer rebuilds the tree.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <string>
#include <vector>

#include "chart/CChart.h"
#include "controlpanel/ControlTabCharts.h"
#include "controlpanel/tests/PanelTestSupport.h"
#include "dialogs/CommodityChooser.h"
#include "foundation/IntervalText.h"
#include "foundation/RegisteredMessages.h"
#include "foundation/SettingsStore.h"
#include "foundation/SplashSteps.h"
#include "foundation/UpdateHints.h"
#include "marketdata/DrawnData.h"
#include "platform/MessageBus.h"
#include "platform/gui/QtDispatcher.h"
#include "platform/gui/tests/ModalDriver.h"
#include "testing/SplashStepRecorder.h"
#include "ui/CColumnTreeWnd.h"
#include "ui/CustCombo.h"

namespace {

using panel_test::kForexConn;
using panel_test::kFuturesConn;

class ChartsPageTest : public panel_test::PanelFixture {
protected:
    // Two watch columns, so each symbol row's text holds two tab-separated cells.
    explicit ChartsPageTest(int conn = kFuturesConn) : PanelFixture(conn) {
        m_api->AcctTables().SetWatchColumns({{"Symbol", 80, 0}, {"Last", 60, 1}});
    }

    ControlTabCharts& Charts() { return dynamic_cast<ControlTabCharts&>(*m_panel->Page(kTabCharts)); }
    // The back-end's watch cells of the symbol name it.
    void Cells(const std::string& symbol) { m_api->GetAnswers().watchCells[symbol] = symbol; }
    // Opens a chart as the user does, the cells naming its symbol.
    std::shared_ptr<CChart> OpenChart(const std::string& symbol, int mode = 5) {
        // Without these cells a symbol row's text is empty, as the watch-cells test shows.
        Cells(symbol);
        return Open(symbol, mode);
    }
    std::string RowText(const QTreeWidgetItem* row) { return Charts().Tree().GetItemText(*row); }
    // Posts the message with the symbol as a text payload to the page's window, then processes
    // events so the page has handled it before the caller checks.
    void PostToPage(UINT message, const std::string& symbol, LPARAM lParam) {
        plat::MessageBus::Instance().Post(
            Charts().GetSafeHwnd(),
            plat::Message{message, 0, lParam, plat::Payload::Of(foundation::MessageText{symbol})});
        QApplication::processEvents();
    }
    // Separators become "-" so a menu compares as one list of strings.
    static std::vector<std::string> MenuTexts(QMenu& menu) {
        std::vector<std::string> texts;
        for (QAction* action : menu.actions()) {
            texts.push_back(action->isSeparator() ? "-" : action->text().toStdString());
        }
        return texts;
    }
};

class ForexChartsPageTest : public ChartsPageTest {
protected:
    ForexChartsPageTest() : ChartsPageTest(kForexConn) {}
};

// The symbol tree of each edition's page reaches down to the page's bottom
// edge and no further, so its last rows can be scrolled into view.
class ChartsPageLayoutTest : public ChartsPageTest, public ::testing::WithParamInterface<int> {
protected:
    // The connection kind comes from the suite's parameter, one run per edition.
    ChartsPageLayoutTest() : ChartsPageTest(GetParam()) {}
};

TEST_P(ChartsPageLayoutTest, TheSymbolTreeEndsAtThePagesBottom) {
    Make();
    // Processing events after the resize lets the layout settle before the tree is measured.
    m_panel->resize(240, 480);
    QApplication::processEvents();
    const ControlTabCharts& page = Charts();
    const QRect tree = page.Tree().geometry();
    const QWidget& surface = *page.Tree().parentWidget();
    // A QRect's bottom is its last pixel row, so height minus 1 means the tree fills exactly down
    // to its parent's lower edge.
    EXPECT_EQ(tree.bottom(), surface.height() - 1) << "page " << surface.height() << " high";
    EXPECT_GT(tree.height(), 100);
}

INSTANTIATE_TEST_SUITE_P(Editions, ChartsPageLayoutTest,
                         ::testing::Values(kFuturesConn, kForexConn, panel_test::kStocksConn));

TEST_F(ChartsPageTest, CreatingThePageReportsThreeStartUpStepsAndTakesTheSymbolList) {
    testing_support::SplashStepRecorder splash;
    // The recorder catches the start-up steps the panel reports while Make builds it.
    Make();
    // The charts page's steps come first; the Preferences tab reports its own after them.
    ASSERT_GE(splash.steps.size(), 3u);
    EXPECT_EQ(std::vector<int>(splash.steps.begin(), splash.steps.begin() + 3), (std::vector<int>{0, 1, 2}));
    // The page hands its window to the back-end as the one the symbol list goes to.
    EXPECT_EQ(m_api->GetSymbolListWindow(), Charts().GetSafeHwnd());
    // Gone with the panel: the back-end no longer names the page's window.
    m_panel.reset();
    EXPECT_FALSE(m_api->GetSymbolListWindow());
}

TEST_F(ChartsPageTest, ChartRowsShowTheTimeFrameLightAndMarks) {
    Make();
    struct Case {
        int mode;
        int customMinutes;  // for modes 0 to 4
        int bars;
        bool autoTraded;
        bool tiled;
        std::string expected;
    };
    // A row is a back-quote, the frame text, a tab, then Retrieving data... until bars exist and
    // the case's state text once one bar is filled; 240 custom minutes show as 240 Min while 10080
    // goes through FormatIntervalText. The last case, auto-traded and out of the grid, adds a
    // prefix before the frame.
    const std::vector<Case> cases = {
        {5, 0, 0, false, true, "`Daily\tRetrieving data..."},
        {0, 240, 0, false, true, "`240 Min\tRetrieving data..."},
        {0, 10080, 0, false, true, "`" + FormatIntervalText(10080) + "\tRetrieving data..."},
        {5, 0, 1, false, true, "`Daily\t~iyi~ Neutral"},
        {5, 0, 1, true, false, "`~XF808080~~iPi~Daily\t~iyi~ Neutral"},
    };
    for (const Case& c : cases) {
        const std::shared_ptr<CChart> chart = OpenChart("ES", c.mode);
        // Modes below 5 take their minutes from SetCustomFrameMinutes.
        if (c.mode < 5) {
            chart->SetCustomFrameMinutes(c.mode, c.customMinutes);
        }
        if (c.bars > 0) {
            Fill(*chart, c.bars)->SetAutoTradedFlag(c.autoTraded);
        }
        if (!c.tiled) {
            m_document->RemoveChartFromGrid(chart->GetChartId());
        }
        EXPECT_EQ(ControlTabCharts::FormatChartRow(m_session, chart->GetChartId()), c.expected) << c.expected;
    }
    // An unknown chart id gives only the leading back-quote.
    EXPECT_EQ(ControlTabCharts::FormatChartRow(m_session, 9999), "`");
}

TEST_F(ChartsPageTest, SymbolFieldIsTheSymbolColumnsTextBetweenColons) {
    // Columns are split on tabs and counted from 0, with leading blanks dropped; where the field
    // has colons, the text between the first and second is kept, or all after a lone colon, and a
    // column past the end gives "".
    EXPECT_EQ(ControlTabCharts::SymbolField("ES\t1.25", 0), "ES");
    EXPECT_EQ(ControlTabCharts::SymbolField("1.25\t  ES", 1), "ES");
    EXPECT_EQ(ControlTabCharts::SymbolField("Mini:  ESZ9:CME\tx", 0), "ESZ9");
    EXPECT_EQ(ControlTabCharts::SymbolField("Mini: NQ", 0), "NQ");
    EXPECT_EQ(ControlTabCharts::SymbolField("ES", 3), "");
}

TEST_F(ChartsPageTest, OpeningAndDeletingChartsKeepsTheTreeInStep) {
    Make();
    // NQ, then ES at the default mode 5, then ES at mode 6.
    const std::shared_ptr<CChart> nq = OpenChart("NQ");
    const std::shared_ptr<CChart> es = OpenChart("ES");
    const std::shared_ptr<CChart> esWeekly = OpenChart("ES", 6);
    CColumnTreeWnd& tree = Charts().Tree();
    // Two symbol rows, ES holding two charts and NQ one.
    ASSERT_EQ(tree.topLevelItemCount(), 2);
    // Sorted by the row text; the chart rows under their symbol in opening order.
    EXPECT_EQ(RowText(tree.topLevelItem(0)).substr(0, 2), "ES");
    ASSERT_EQ(tree.topLevelItem(0)->childCount(), 2);
    EXPECT_EQ(CColumnTreeWnd::GetItemData(*tree.topLevelItem(0)->child(1)), esWeekly->GetChartId());
    // The newest chart's row is selected.
    EXPECT_EQ(tree.currentItem(), tree.topLevelItem(0)->child(1));

    // Deleting one of ES's charts drops only its row.
    m_document->DeleteChart(es->GetChartId());
    ASSERT_EQ(tree.topLevelItem(0)->childCount(), 1);
    m_document->DeleteChart(esWeekly->GetChartId());
    // The last chart of a symbol takes its row with it outside forex.
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    EXPECT_EQ(Charts().FindSymbolRow("NQ"), tree.topLevelItem(0));
}

TEST_F(ChartsPageTest, AChartRowShowsItsBarsOnceTheyArriveEvenWithoutWatchCells) {
    Make();
    // The back-end has no watch cells for the symbol: its row names nothing.
    const std::shared_ptr<CChart> chart = Open("ES");
    CColumnTreeWnd& tree = Charts().Tree();
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    QTreeWidgetItem* symbolRow = tree.topLevelItem(0);
    // Both cells empty: just the tab.
    EXPECT_EQ(RowText(symbolRow), "\t");
    ASSERT_EQ(symbolRow->childCount(), 1);
    EXPECT_EQ(RowText(symbolRow->child(0)), "`Daily\tRetrieving data...");

    // The history arrives and the document hears of it as from the data service.
    Fill(*chart, 3);
    // Calls the document's handler directly, standing in for the data service's notice.
    m_document->OnSeriesChanged(chart->GetSymbol(), chart->GetTimeFrameMinutes());
    ASSERT_EQ(tree.topLevelItemCount(), 1) << "the symbol's row is found again, not doubled";
    EXPECT_EQ(Charts().FindSymbolRow("ES"), symbolRow);
    ASSERT_EQ(symbolRow->childCount(), 1);
    EXPECT_EQ(RowText(symbolRow->child(0)), "`Daily\t~iyi~ Neutral");

    // Cells that come later fill the same row.
    Cells("ES");
    m_document->OnSeriesChanged(chart->GetSymbol(), chart->GetTimeFrameMinutes());
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    // The same row now holds the symbol in both columns.
    EXPECT_EQ(RowText(symbolRow), "ES\tES");
}

TEST_F(ForexChartsPageTest, ForexSymbolRowsStayWhenTheirLastChartGoes) {
    Make();
    const std::shared_ptr<CChart> chart = OpenChart("EURUSD");
    // Under forex the symbol row stays, empty, after its only chart goes.
    m_document->DeleteChart(chart->GetChartId());
    QTreeWidgetItem* row = Charts().FindSymbolRow("EURUSD");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->childCount(), 0);
}

TEST_F(ForexChartsPageTest, TheBackEndAddsRemovesAndRefreshesSymbolRows) {
    // One column this time, so a row's text is a single cell.
    m_api->AcctTables().SetWatchColumns({{"Symbol", 80, 0}});
    Make();
    CColumnTreeWnd& tree = Charts().Tree();
    Cells("GBPUSD");
    PostToPage(RWM_API_SYMBOLS_LIST, "GBPUSD", 0);
    PostToPage(RWM_API_SYMBOLS_LIST, "GBPUSD", 0);  // already listed: no second row
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    PostToPage(RWM_API_SYMBOLS_LIST, "", 0);  // an empty symbol changes nothing
    EXPECT_EQ(tree.topLevelItemCount(), 1);

    // The cells grew a column: the row takes them.
    EXPECT_EQ(RowText(tree.topLevelItem(0)), "GBPUSD");
    m_api->AcctTables().SetWatchColumns({{"Symbol", 80, 0}, {"Last", 60, 1}});
    // The charts-list message with the symbol rebuilds that row from the now two-column cells.
    PostToPage(RWM_API_CHARTS_LIST, "GBPUSD", 0);
    EXPECT_EQ(RowText(tree.topLevelItem(0)), "GBPUSD\tGBPUSD");

    // lParam 1 on the symbols-list message removes the row.
    PostToPage(RWM_API_SYMBOLS_LIST, "GBPUSD", 1);
    EXPECT_EQ(tree.topLevelItemCount(), 0);
}

TEST_F(ForexChartsPageTest, TheLogOnAnswerReplacesEveryRowByTheWatchRows) {
    Make();
    OpenChart("EURUSD");
    ASSERT_EQ(Charts().Tree().topLevelItem(0)->childCount(), 1);
    // Three watch items, each cell reading USDJPY.
    m_api->GetAnswers().watchItemCount = 3;
    m_api->GetAnswers().cellText = "USDJPY";
    // The log-on answer carries no payload; the page asks the back-end for the items.
    plat::MessageBus::Instance().Post(Charts().GetSafeHwnd(), plat::Message{RWM_API_RESPOND_LOGON, 0, 0, {}});
    QApplication::processEvents();
    CColumnTreeWnd& tree = Charts().Tree();
    ASSERT_EQ(tree.topLevelItemCount(), 3);
    // The EURUSD row with its chart is gone; none of the three watch rows has a chart.
    for (int index = 0; index < 3; ++index) {
        EXPECT_EQ(tree.topLevelItem(index)->childCount(), 0);
    }
}

TEST_F(ChartsPageTest, TheNextChartIsALaterTiledSiblingThenAnotherSymbolsElseNone) {
    Make();
    const std::shared_ptr<CChart> es1 = OpenChart("ES");
    const std::shared_ptr<CChart> es2 = OpenChart("ES", 6);
    const std::shared_ptr<CChart> nq = OpenChart("NQ");
    ControlTabCharts& charts = Charts();
    CColumnTreeWnd& tree = charts.Tree();
    QTreeWidgetItem* esRow = charts.FindSymbolRow("ES");
    // From ES's first chart the next is its later sibling, es2.
    tree.setCurrentItem(esRow->child(0));
    EXPECT_EQ(charts.GetNextChartId(), es2->GetChartId());
    tree.setCurrentItem(esRow->child(1));
    // From ES's last chart the next is another symbol's tiled chart, NQ.
    EXPECT_EQ(charts.GetNextChartId(), nq->GetChartId());
    m_document->RemoveChartFromGrid(nq->GetChartId());
    // With NQ out of the grid the answer becomes es1, the first ES chart.
    EXPECT_EQ(charts.GetNextChartId(), es1->GetChartId());
    m_document->RemoveChartFromGrid(es1->GetChartId());
    m_document->RemoveChartFromGrid(es2->GetChartId());
    // With nothing tiled there is no next, and a symbol row as the current item gives none as
    // well.
    EXPECT_EQ(charts.GetNextChartId(), -1);
    tree.setCurrentItem(esRow);
    EXPECT_EQ(charts.GetNextChartId(), -1);
}

TEST_F(ChartsPageTest, ChoosingATiledChartRowMakesItActive) {
    Make();
    const std::shared_ptr<CChart> es = OpenChart("ES");
    OpenChart("NQ");
    // The newest chart, NQ, is active after opening, so selecting ES's row has something to
    // change.
    ASSERT_NE(m_document->GetActiveChartId(), es->GetChartId());
    Charts().SelectChartRow(es->GetChartId());
    EXPECT_EQ(m_document->GetActiveChartId(), es->GetChartId());
}

TEST_F(ChartsPageTest, SymbolMenusOfferTheFramesAndDeleteAllOnlyWithCharts) {
    Make();
    Cells("ES");
    // Lists ES as a symbol row with no charts.
    PostToPage(RWM_API_SYMBOLS_LIST, "ES", 0);
    QTreeWidgetItem* row = Charts().FindSymbolRow("ES");
    ASSERT_NE(row, nullptr);
    // Building the menu also makes the row's symbol the page's current symbol, which later
    // commands act on.
    std::unique_ptr<QMenu> menu = Charts().ContextMenuFor(*row);
    ASSERT_TRUE(menu);
    const std::vector<std::string> bare = MenuTexts(*menu);
    // Nine entries: the first opens the frame FormatIntervalText(1) names, index 5 the daily chart
    // and the last all charts.
    ASSERT_EQ(bare.size(), 9u);
    EXPECT_EQ(bare.front(), "Open " + FormatIntervalText(1) + " chart");
    EXPECT_EQ(bare[5], "Open Daily chart");
    EXPECT_EQ(bare.back(), "Open All Charts");
    EXPECT_EQ(Charts().CurrentSymbol(), "ES");

    OpenChart("ES");
    menu = Charts().ContextMenuFor(*row);
    const std::vector<std::string> withCharts = MenuTexts(*menu);
    // Once the symbol has a chart the menu gains a separator and Delete All Charts.
    ASSERT_EQ(withCharts.size(), 11u);
    EXPECT_EQ(withCharts[9], "-");
    EXPECT_EQ(withCharts[10], "Delete All Charts");

    // A chart row's menu also lists frames, Daily at index 5, and ends with Delete Chart.
    const std::unique_ptr<QMenu> chartMenu = Charts().ContextMenuFor(*row->child(0));
    ASSERT_TRUE(chartMenu);
    EXPECT_EQ(MenuTexts(*chartMenu).back(), "Delete Chart");
    EXPECT_EQ(MenuTexts(*chartMenu)[5], "Daily");
}

TEST_F(ChartsPageTest, OpenAllChartsOpensEightChartsInFrameOrder) {
    Make();
    Cells("ES");
    PostToPage(RWM_API_SYMBOLS_LIST, "ES", 0);
    // The menu is built only so the current symbol is ES; it is dropped at once.
    Charts().ContextMenuFor(*Charts().FindSymbolRow("ES"));
    Charts().SendCommand(ID_OPEN_ALL_CHARTS);
    // QTRY_COMPARE keeps pumping events until ES has eight charts or time runs out, since the
    // charts need not all open during SendCommand.
    QTRY_COMPARE(m_document->GetSymbolGroup("ES").size(), 8u);
    std::vector<int> modes;
    for (const int id : m_document->GetSymbolGroup("ES")) {
        modes.push_back(m_document->GetChart(id)->GetTimeFrameMode());
    }
    // One chart per frame mode, 0 to 7, in that order.
    EXPECT_EQ(modes, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(ChartsPageTest, DeleteAllChartsRemovesTheSymbolsChartsAndRowOnceConfirmed) {
    Make();
    const std::shared_ptr<CChart> daily = OpenChart("ES");
    const std::shared_ptr<CChart> weekly = OpenChart("ES", 6);
    // The user once answered Yes and asked not to be asked again.
    WriteStringSetting("DELETE_CHART", "01000006");
    Charts().ContextMenuFor(*Charts().FindSymbolRow("ES"));
    // With the remembered answer no confirmation box shows, so the delete runs at once.
    Charts().SendCommand(ID_DELETE_ALL_CHARTS);
    EXPECT_TRUE(m_document->GetSymbolGroup("ES").empty());
    EXPECT_EQ(Charts().Tree().topLevelItemCount(), 0);
    // Nothing left: the web window shows.
    EXPECT_EQ(m_frame.commands.back(), DocumentFrame::kViewWebWindow);
}

TEST_F(ChartsPageTest, DoubleClickingASymbolOpensADefaultChartOfIt) {
    Make();
    Cells("CL");
    PostToPage(RWM_API_SYMBOLS_LIST, "CL", 0);
    // The double click opens one chart at the default frame and makes CL current.
    Charts().OnDblClk(*Charts().FindSymbolRow("CL"));
    EXPECT_EQ(m_document->GetSymbolGroup("CL").size(), 1u);
    EXPECT_EQ(Charts().CurrentSymbol(), "CL");
}

TEST_F(ChartsPageTest, WithoutATradingInterfaceTheSymbolsListIsRefused) {
    Make();
    // With no API in the session the page refuses the message with -1 and adds no row; the API is
    // put back before the tree is read and the fixture ends.
    m_session.api.reset();
    plat::Message message{RWM_API_SYMBOLS_LIST, 0, 0, plat::Payload::Of(foundation::MessageText{"ES"})};
    EXPECT_EQ(Charts().OnMessage(message), -1);
    m_session.api = m_api;
    EXPECT_EQ(Charts().Tree().topLevelItemCount(), 0);
}

TEST_F(ChartsPageTest, ABackEndWithoutCommoditiesListsOnlySelectCommodityWhichRunsTheSymbolChooser) {
    Make();
    CustCombo& box = Charts().CommodityBox();
    box.showPopup();
    box.hidePopup();
    ASSERT_EQ(box.GetCount(), 1);
    EXPECT_EQ(box.GetLBText(0), "Select Commodity");
    EXPECT_EQ(box.GetDisplayText(0), "Select Commodity");
    bool chooserShown = false;
    std::string marketColumn;
    gui_testing::ModalDriver<QDialog> driver([&](QDialog& shown) {
        auto* chooser = dynamic_cast<DLG_CommodityChooser*>(&shown);
        chooserShown = chooser != nullptr;
        if (chooser) {
            // Named by the session's back-end, which the page hands the chooser.
            marketColumn = chooser->Item<QTreeWidget>(IDC_CHOOSER_LIST).headerItem()->text(2).toStdString();
        }
        shown.reject();
    });
    // Choosing the only entry runs the chooser; the driver reads its list header and rejects it.
    box.setCurrentIndex(0);
    Q_EMIT box.activated(0);
    EXPECT_TRUE(chooserShown);
    // The fixture's futures connection names the chooser's market column.
    EXPECT_EQ(marketColumn, "Futures");
}

TEST_F(ChartsPageTest, ThePageIsDrawn) {
    Make();
    OpenChart("ES");
    const std::shared_ptr<CChart> weekly = OpenChart("ES", 6);
    Fill(*weekly, 3);
    OpenChart("NQ", 0);
    // Sends a play-date update for the weekly chart through the document's views before the
    // picture is taken.
    m_document->UpdateAllViews(kHintPlayDateChanged, weekly->GetChartId());
    SavePicture(*m_panel, "charts_page.png");
}

TEST_F(ForexChartsPageTest, TheForexPageIsDrawnWithItsWatchRows) {
    // Two watch items set before Make, so the page lists two rows as it is made.
    m_api->GetAnswers().watchItemCount = 2;
    m_api->GetAnswers().cellText = "EURUSD";
    Make();
    // The forex page shows the symbol chooser and hides the open-symbol control.
    EXPECT_TRUE(Charts().GetDlgItem(IDC_CHARTS_SYMBOL_CHOOSER)->isVisible());
    EXPECT_FALSE(Charts().GetDlgItem(IDC_CHARTS_OPEN_SYMBOL)->isVisible());
    EXPECT_EQ(Charts().Tree().topLevelItemCount(), 2);
    SavePicture(*m_panel, "charts_page_forex.png");
}

}  // namespace
