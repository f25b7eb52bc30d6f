/*
 * Drives the depth-of-market page inside a real control panel. The fixture swaps in a back end
 * that formats prices with two decimals and records created, sent and exited orders and depth
 * subscriptions. It also binds dialogs that record confirmations and answer as the test sets.
 * ShowDepth opens an ES chart, posts a quote with last 100.00, builds the panel and shows the
 * depth tab; tests then send document hints such as kHintDepthChanged to push data into the
 * DOM_Wnd and its CDOM_Ctrl ladder, and find rows by their price text through RowOf. The last test
 * checks DrawLadder against a recording canvas and a rendered image.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <cstdio>
#include <cstdlib>

#include "chart/CChart.h"
#include "chart/ChartOrderDialogs.h"
#include "controlpanel/ControlTabDom.h"
#include "controlpanel/DomLadderPainter.h"
#include "controlpanel/tests/PanelTestSupport.h"
#include "foundation/RegisteredMessages.h"
#include "foundation/Setting.h"
#include "foundation/UpdateHints.h"
#include "marketdata/BaseData.h"
#include "marketdata/QuoteTick.h"
#include "platform/RecordingCanvas.h"
#include "platform/gui/QtGdiCanvas.h"

namespace {

using panel_test::kForexConn;
using panel_test::kFuturesConn;

// Prices with two decimals, a quarter-point pip, and the orders it is asked to place.
class LadderBackEnd : public document_test::DocumentBackEnd {
public:
    explicit LadderBackEnd(int connType) : DocumentBackEnd(connType) {}

    // Prices become their two-decimal text, which is also how RowOf and the expectations find
    // rows.
    std::string FormatPrice(const std::string&, double price, int) override {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", price);
        return text;
    }
    double ParsePrice(const std::string& text, const std::string&) override {
        return std::strtod(text.c_str(), nullptr);
    }
    // Returns the pip member, so a test may change it before the page reads it.
    double GetPipSize(const std::string&) override { return pip; }
    // Records each order as "symbol side kind price xquantity", for example "ES sell 4 100.25 x5".
    // The returned id is numbered from the count so far, so the first is "order1".
    std::string CreateLocalOrder(const std::string& symbol, bool buy, TRAPI::OrderKind kind,
                                 const TRAPI::OrderPoint& entry, int, bool) override {
        created.push_back(symbol + (buy ? " buy " : " sell ") + std::to_string(static_cast<int>(kind)) + " " +
                          FormatPrice(symbol, entry.price, 2) + " x" + std::to_string(entry.quantity));
        return "order" + std::to_string(created.size());
    }
    // The three recording lists keep their calls in order, which the tests compare whole.
    void SendLocalOrder(const std::string& id) override { sent.push_back(id); }
    void ExitAll(const std::string& symbol, int) override { exits.push_back(symbol); }
    void SubscribeDepthAndHistory(const std::string& symbol) override { subscribed.push_back(symbol); }

    double pip = -4.0;  // a quarter
    std::vector<std::string> created;
    std::vector<std::string> sent;
    std::vector<std::string> exits;
    std::vector<std::string> subscribed;
};

class LadderOrderDialogs : public ChartOrderDialogs {
public:
    // Every don't-ask question is declined with IDNO, and EditOrder always cancels.
    int AskDontAsk(const std::string&, const std::string&, UINT, int, const std::string&) override {
        return IDNO;
    }
    // Records the order, sets dontShowAgain from tick and returns answer, so a test can cancel or
    // tick the box before a click.
    int ConfirmOrder(const OrderConfirmation& order, bool& dontShowAgain) override {
        confirmations.push_back(order);
        dontShowAgain = tick;
        return answer;
    }
    int EditOrder(const TRAPI::DrawnOrder&) override { return IDCANCEL; }

    std::vector<OrderConfirmation> confirmations;
    int answer = IDOK;
    bool tick = false;
};

class DomPageTest : public panel_test::PanelFixture {
protected:
    // The earlier dialogs binding returned by BindChartOrderDialogs is kept so the destructor can
    // restore it. The session's api is replaced so the page talks to the recording back end.
    explicit DomPageTest(int connType = kFuturesConn)
        : PanelFixture(connType),
          m_ladderApi(std::make_shared<LadderBackEnd>(connType)),
          m_previousDialogs(BindChartOrderDialogs(&m_dialogs)) {
        m_session.api = m_ladderApi;
    }
    // The panel is destroyed first, while the test dialogs are still bound; then the earlier
    // binding returns and the back end's background work stops.
    ~DomPageTest() override {
        m_panel.reset();
        BindChartOrderDialogs(m_previousDialogs);
        m_ladderApi->StopBackgroundWork();
    }

    // A quote record of ES as a back-end adds it, with a last size of 3.
    void Quote(double bid, double ask, double last) {
        // Passing true creates ES's data when absent; the tick carries bid, ask and last, with 3
        // as the last size.
        m_ladderApi->FindSymbolData("ES", true)
            ->PostQuoteChanged(QuoteTick(plat::OleDate::Now(), bid, ask, last, 0, 0, 3, 0.0));
    }

    // A chart of ES with a quote at 100.00 and, when the panel exists, the depth page shown.
    ControlTabDom& ShowDepth() {
        Open("ES");
        Quote(99.75, 100.25, 100.00);
        ControlFrm& panel = Make();
        // Tab index 2 opens the depth page here; the reference dynamic_cast throws std::bad_cast
        // if the page at kTabDepthOfMarket is of another type.
        ClickTab(2);
        return dynamic_cast<ControlTabDom&>(*panel.Page(kTabDepthOfMarket));
    }

    std::shared_ptr<LadderBackEnd> m_ladderApi;
    LadderOrderDialogs m_dialogs;
    ChartOrderDialogs* m_previousDialogs;
};

// Linear search of the price column for exact text; -1 when no row has that price, which the
// ASSERTs on the result catch before it is used as an index.
int RowOf(const CDOM_Ctrl& ladder, const std::string& price) {
    for (std::size_t i = 0; i < ladder.Rows().size(); ++i) {
        if (ladder.Rows()[i][kLadderPriceColumn] == price) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

TEST_F(DomPageTest, ShowingThePageCentresTheLadderOnTheLastPriceInQuarterSteps) {
    ControlTabDom& page = ShowDepth();
    m_document->UpdateAllViews(kHintDepthChanged);
    const CDOM_Ctrl& ladder = page.LadderWindow().Ladder();
    ASSERT_GT(ladder.Rows().size(), 5u);
    const int centre = RowOf(ladder, "100.00");
    // At least 1 so centre - 1 is a valid row; the row above holds the next higher price.
    ASSERT_GE(centre, 1);
    EXPECT_EQ(ladder.Rows()[static_cast<std::size_t>(centre - 1)][kLadderPriceColumn], "100.25");
    EXPECT_EQ(ladder.Rows()[static_cast<std::size_t>(centre)][2], "3");  // the last size
    // The marks come from the quote's bid 99.75 and ask 100.25.
    EXPECT_EQ(ladder.marks.bidText, "99.75");
    EXPECT_EQ(ladder.marks.askText, "100.25");
    SavePicture(*m_panel, "control-panel-depth.png");
}

TEST_F(DomPageTest, ShowingThePageSubscribesTheChartsDepthAlsoBeforeItsFirstQuote) {
    Open("ES");
    Make();
    ClickTab(2);
    // The subscription is made when the tab is shown, with no quote posted yet.
    EXPECT_EQ(m_ladderApi->subscribed, (std::vector<std::string>{"ES"}));
}

TEST_F(DomPageTest, ALadderClickConfirmsThenSendsALimitOrStopOfTheBoxQuantity) {
    ControlTabDom& page = ShowDepth();
    m_document->UpdateAllViews(kHintDepthChanged);
    page.SetDlgItemText(IDC_DOM_QUANTITY, "5");
    DOM_Wnd& window = page.LadderWindow();
    const int centre = RowOf(window.Ladder(), "100.00");
    window.OnLadderClick(centre, 1);      // sell at the last price: a stop
    window.OnLadderClick(centre - 1, 1);  // sell above: a limit
    window.OnLadderClick(centre, 4);      // buy at the last price: a stop
    window.OnLadderClick(centre, 3);      // the price column places nothing
    // Kind 5 appears for the two stops at the last price and kind 4 for the limit above it. The
    // column-3 click adds nothing, so there are three orders, each with quantity 5 from the box.
    EXPECT_EQ(m_ladderApi->created,
              (std::vector<std::string>{"ES sell 5 100.00 x5", "ES sell 4 100.25 x5", "ES buy 5 100.00 x5"}));
    EXPECT_EQ(m_ladderApi->sent.size(), 3u);
    ASSERT_EQ(m_dialogs.confirmations.size(), 3u);
    // The second confirmation, the limit, carries orderType 0.
    EXPECT_EQ(m_dialogs.confirmations[1].orderType, 0);
    m_dialogs.answer = IDCANCEL;
    // With the dialog answering IDCANCEL the click creates nothing, so the count stays at 3.
    window.OnLadderClick(centre, 4);
    EXPECT_EQ(m_ladderApi->created.size(), 3u);
}

TEST_F(DomPageTest, MarketOrdersSkipTheDialogOnceTheBoxWasTicked) {
    ControlTabDom& page = ShowDepth();
    // The first confirmation sets dontShowAgain, so the second market order goes out without a
    // dialog.
    m_dialogs.tick = true;
    QTest::mouseClick(&page.Item<QAbstractButton>(IDC_DOM_BUY_MARKET), Qt::LeftButton);
    QTest::mouseClick(&page.Item<QAbstractButton>(IDC_DOM_SELL_MARKET), Qt::LeftButton);
    EXPECT_EQ(m_dialogs.confirmations.size(), 1u);
    ASSERT_EQ(m_ladderApi->created.size(), 2u);
    // The second order is the sell market order, recorded with kind 0.
    EXPECT_EQ(m_ladderApi->created[1].substr(0, 9), "ES sell 0");
    // The market button does not stay checked after the click.
    EXPECT_FALSE(page.Item<QAbstractButton>(IDC_DOM_SELL_MARKET).isChecked());
}

TEST_F(DomPageTest, TheQuantityBoxNeverGoesBelowOneAndQuickStopStaysPressedUntilTheOrderEnds) {
    ControlTabDom& page = ShowDepth();
    page.SetDlgItemText(IDC_DOM_QUANTITY, "0");
    // Typing 0 is raised to 1, both in the box and in the ladder's orderQty.
    EXPECT_EQ(page.GetDlgItemText(IDC_DOM_QUANTITY), "1");
    EXPECT_EQ(page.LadderWindow().Ladder().orderQty, 1);
    QTest::mouseClick(&page.Item<QAbstractButton>(IDC_DOM_QTY_15), Qt::LeftButton);
    // The quick-quantity button writes 15 straight into the document's trade quantity.
    EXPECT_EQ(m_document->m_TradeQuantity, 15);
    QAbstractButton& quickStop = page.Item<QAbstractButton>(IDC_DOM_QUICK_STOP);
    QTest::mouseClick(&quickStop, Qt::LeftButton);
    EXPECT_TRUE(quickStop.isChecked());
    EXPECT_EQ(m_document->GetToolCommand(), 1000);
    // The pointer-mode hint releases the quick stop button.
    m_document->UpdateAllViews(kHintPointerMode);
    EXPECT_FALSE(quickStop.isChecked());
    QTest::mouseClick(&page.Item<QAbstractButton>(IDC_DOM_EXIT_ALL), Qt::LeftButton);
    // Exit all is called with an empty symbol, recorded as one "" entry.
    EXPECT_EQ(m_ladderApi->exits, (std::vector<std::string>{""}));
}

TEST_F(DomPageTest, TheSymbolsDepthReachesTheLadderWithItsTotalsBarsAndMarksOnTheDepthHint) {
    ControlTabDom& page = ShowDepth();
    // ChangeSymbolInfo edits the symbol's depth in place; the ladder shows none of it until the
    // depth hint below.
    m_ladderApi->FindSymbolData("ES", true)->ChangeSymbolInfo([](DataSetVectors& depth) {
        depth.asks = {{100.25, 8}, {100.50, 4}};
        depth.bids = {{99.75, 12}};
        depth.volumes = {{99.75, 10}, {100.00, 40}};
        depth.volumeLow = 99.75;
        depth.volumeHigh = 100.00;
    });
    m_document->UpdateAllViews(kHintDepthChanged);
    DOM_Wnd& window = page.LadderWindow();
    const CDOM_Ctrl& ladder = window.Ladder();
    const int centre = RowOf(ladder, "100.00");
    // At least 2 so the row two above, 100.50, exists.
    ASSERT_GE(centre, 2);
    const auto& rows = ladder.Rows();
    // Rows centre-2 and centre-1 are 100.50 and 100.25, with asks 4 and 8. Row centre+1 is 99.75
    // with bid 12, and the volume 40 sits at 100.00.
    EXPECT_EQ(rows[static_cast<std::size_t>(centre - 2)][4], "4");
    EXPECT_EQ(rows[static_cast<std::size_t>(centre - 1)][4], "8");
    EXPECT_EQ(rows[static_cast<std::size_t>(centre + 1)][1], "12");
    EXPECT_EQ(rows[static_cast<std::size_t>(centre)][6], "40");
    // The bottom buttons show the totals: bids 12, asks 8 + 4 = 12 and volume 10 + 40 = 50.
    EXPECT_EQ(window.BottomButton(0).text().toStdString(), "12");
    EXPECT_EQ(window.BottomButton(2).text().toStdString(), "12");
    EXPECT_EQ(window.BottomButton(3).text().toStdString(), "50");
    // The scale equals 40, the larger of the two volumes, not their total of 50.
    EXPECT_EQ(ladder.marks.volumeScale, 40);
    EXPECT_EQ(ladder.marks.lowMarkText, "99.75");
    EXPECT_EQ(ladder.marks.highMarkText, "100.00");
}

TEST_F(DomPageTest, HoveringFreezesTheLadderAgainstQuoteRefreshes) {
    ControlTabDom& page = ShowDepth();
    m_document->UpdateAllViews(kHintDepthChanged);
    CDOM_Ctrl& ladder = page.LadderWindow().Ladder();
    // While frozen, the ladder keeps the old last of 100.00 through the depth hint. Once the flag
    // clears, the next hint brings 102.00.
    ladder.frozen = true;
    Quote(101.75, 102.25, 102.00);
    m_document->UpdateAllViews(kHintDepthChanged);
    EXPECT_EQ(ladder.marks.lastText, "100.00");
    ladder.frozen = false;
    m_document->UpdateAllViews(kHintDepthChanged);
    EXPECT_EQ(ladder.marks.lastText, "102.00");
}

TEST_F(DomPageTest, CollapseAndVolumeToggleTheLadderAndAreStored) {
    ControlTabDom& page = ShowDepth();
    DOM_Wnd& window = page.LadderWindow();
    // The price column's width before the toggle, to compare with afterwards.
    const int priceWidth = window.Ladder().ColumnWidths()[3];
    // The volume hint turns showVolume off here; the volume column's width drops to 0, the price
    // column grows, and false is stored under DOM_SHOW_VOLUME.
    m_document->UpdateAllViews(kHintDomVolume);
    EXPECT_FALSE(window.Ladder().showVolume);
    EXPECT_EQ(window.Ladder().ColumnWidths()[6], 0);
    EXPECT_GT(window.Ladder().ColumnWidths()[3], priceWidth);
    EXPECT_FALSE(foundation::Setting<bool>("DOM_SHOW_VOLUME", true).Read());
    // The collapse hint turns collapsed on and stores it under DOM_SHOW_COLLAPSE.
    m_document->UpdateAllViews(kHintDomCollapse);
    EXPECT_TRUE(window.Ladder().collapsed);
    EXPECT_TRUE(foundation::Setting<bool>("DOM_SHOW_COLLAPSE", false).Read());
    // The ladder menu offers Volume outside forex.
    EXPECT_EQ(window.MenuEntries().size(), 2u);
}

class ForexDomPageTest : public DomPageTest {
protected:
    // The same fixture on a forex connection.
    ForexDomPageTest() : DomPageTest(kForexConn) {}
};

TEST_F(ForexDomPageTest, ForexHidesTheVolumeColumnAndItsMenuItem) {
    ControlTabDom& page = ShowDepth();
    // On forex the volume column is off from the start, and the menu holds only Collapse.
    EXPECT_FALSE(page.LadderWindow().Ladder().showVolume);
    const auto entries = page.LadderWindow().MenuEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(std::get<1>(entries[0]), "Collapse");
}

TEST(DomLadderPainterTest, CellsTakeTheirColoursMarksAndBars) {
    std::vector<LadderRow> rows(2);
    rows[0] = {"", "12", "", "100.25", "", "", "50"};
    rows[1] = {"2", "", "3", "100.00", "8", "", ""};
    LadderMarks marks;
    marks.lastText = "100.00";
    marks.askText = "100.25";
    marks.highMarkText = "100.25";
    marks.volumeScale = 100;
    // The widths sum to 260, the image width; the volume column starts at 20 + 40 + 20 + 60 + 40 +
    // 20 = 200.
    const LadderColumnWidths widths{20, 40, 20, 60, 40, 20, 60};
    plat::RecordingCanvas recording;
    // A row height of 16, so the two rows fill 32 pixels.
    DrawLadder(recording, rows, widths, 16, marks);
    const auto texts = recording.TextsDrawn();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "100.25"), texts.end());
    // The volume bar of 50 of 100 fills half the volume cell in blue.
    bool bar = false;
    for (const plat::RecordedCall& call : recording.CallsOf(plat::RecordedCall::Kind::FillSolidRect)) {
        if (call.color == RGB(0, 0, 255)) {
            // A bar of 50 over the scale 100 spans half of the 60-pixel column, from 200 to 230.
            EXPECT_EQ(call.rect.left, 200);
            EXPECT_EQ(call.rect.right, 230);
            bar = true;
        }
    }
    EXPECT_TRUE(bar);

    // A real rendering, so the fill colours can be checked pixel by pixel.
    QImage image(260, 32, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        plat::QtGdiCanvas canvas(image);
        DrawLadder(canvas, rows, widths, 16, marks);
    }
    // y 20 lies in the second row, whose bid cell is empty, so this pixel is the column's fill
    // alone.
    EXPECT_EQ(image.pixelColor(22, 20), QColor(128, 0, 0));   // bid column
    // x 142 falls in the ask column, which runs from 140 to 180.
    EXPECT_EQ(image.pixelColor(142, 20), QColor(0, 100, 0));  // ask column
    EXPECT_EQ(image.pixelColor(250, 24), QColor(0, 0, 0));    // the volume cell without a bar
    EXPECT_EQ(image.pixelColor(226, 12), QColor(0, 0, 255));  // the bar, past its text
    // Price text equal to the ask and to the high mark is drawn green.
    EXPECT_EQ(LadderTextColor(3, "100.25", marks), RGB(0, 255, 0));
}

}  // namespace
