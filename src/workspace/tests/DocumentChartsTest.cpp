/*
 * Tests how the workspace document opens, closes, places, activates and redraws charts. Each test
 * opens charts with the fixture's Open, then checks the document's state and what it did through
 * the recording doubles. These records are the back-end's order calls and releases, the prompts
 * shown, the hints the view receives and the commands the frame gets. Prompter answers are queued
 * before the call and used in the order the prompts appear, so their order decides each dialog's
 * outcome. Grid placement follows ChartGrid's rules: holes first, then one row or column at a
 * time.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "chart/CChart.h"
#include "chart/ChartDocument.h"
#include "foundation/UpdateHints.h"
#include "indicators/IndicatorChart.h"
#include "trading/OrderCharts.h"
#include "workspace/DocumentChartBindings.h"
#include "workspace/KOVDoc.h"
#include "workspace/tests/DocumentTestSupport.h"

namespace document_test {
namespace {

using DocumentChartsTest = DocumentFixture;

// The session finds its active document through its frame, so a missing frame or a frame without a
// document gives null.
TEST_F(DocumentChartsTest, TheSessionsActiveDocumentIsTheFramesDocument) {
    EXPECT_EQ(m_session.ActiveDocument(), m_document.get());
    m_session.frame = nullptr;
    EXPECT_EQ(m_session.ActiveDocument(), nullptr);  // before the main frame exists
    m_session.frame = &m_frame;
    m_frame.document = nullptr;
    EXPECT_EQ(m_session.ActiveDocument(), nullptr);
}

// The symbol reaches CheckSymbol already cleaned. Opening marks the document modified, sends the
// chart's id with the opened and select-in-list hints and -1 with the created hint, then posts the
// charts window command.
TEST_F(DocumentChartsTest, SymbolIsOpenedInUpperCaseWithoutBackquotes) {
    const auto chart = Open("eur`usd`");
    ASSERT_TRUE(chart);
    EXPECT_EQ(chart->GetSymbol(), "EURUSD");
    EXPECT_EQ(CallsOf("CheckSymbol"), std::vector<std::string>{"CheckSymbol(EURUSD)"});
    EXPECT_TRUE(m_document->IsModified());
    EXPECT_EQ(m_view.ValuesOf(kHintChartOpened), std::vector<int>{chart->GetChartId()});
    EXPECT_EQ(m_view.ValuesOf(kHintChartCreated), std::vector<int>{-1});
    EXPECT_EQ(m_view.ValuesOf(kHintSelectChartInList), std::vector<int>{chart->GetChartId()});
    EXPECT_EQ(m_frame.commands.back(), DocumentFrame::kViewChartsWindow);
}

// CheckSymbol answers 0 for a symbol in the unsupported list, and the IDOK answers the refusal
// message.
TEST_F(DocumentChartsTest, UnsupportedSymbolIsRefusedWithAMessage) {
    m_api->unsupported = {"XYZ"};
    m_services.Prompter().Answer(IDOK);
    EXPECT_FALSE(Open("xyz"));
    ASSERT_EQ(m_services.Prompter().Prompts().size(), 1u);
    EXPECT_EQ(m_services.Prompter().Prompts()[0].text, "XYZ is not a supported symbol.");
    EXPECT_EQ(m_services.Prompter().Prompts()[0].caption, "Invalid Symbol");
    EXPECT_EQ(m_document->GetChartCount(), 0u);
    // A workspace file's chart is refused without a message.
    EXPECT_FALSE(m_document->AddChart("XYZ", true, true, 5));
    EXPECT_EQ(m_services.Prompter().Prompts().size(), 1u);
}

// Opened with the futures connection type, so the back-end answers as a futures broker.
class FuturesDocumentTest : public DocumentFixture {
protected:
    FuturesDocumentTest() : DocumentFixture(kFuturesConn) {}
};

// A CheckSymbol answer of 300 is reported as the broker's symbol limit, and the chart is not
// opened.
TEST_F(FuturesDocumentTest, SymbolLimitOfTheBrokerIsReported) {
    m_api->GetAnswers().checkSymbol = 300;
    m_services.Prompter().Answer(IDOK);
    EXPECT_FALSE(Open("ES"));
    ASSERT_EQ(m_services.Prompter().Prompts().size(), 1u);
    EXPECT_EQ(m_services.Prompter().Prompts()[0].caption, "Symbol Limit Reached");
}

// The first chart alone makes a 1x1 grid and is both the single and the active chart.
TEST_F(DocumentChartsTest, FirstChartFillsAOneByOneGridAlone) {
    const auto chart = Open("EURUSD");
    EXPECT_EQ(chart->GetGridCell(), (std::pair{0, 0}));
    EXPECT_EQ(m_document->GetGridRows(), 1);
    EXPECT_EQ(m_document->GetGridColumns(), 1);
    EXPECT_EQ(m_document->GetSingleChartId(), chart->GetChartId());
    EXPECT_EQ(m_document->GetActiveChartId(), chart->GetChartId());
}

// Cell (0, 1) is column 0, row 1: the 1x1 grid adds a row. The newest chart becomes the single and
// active chart.
TEST_F(DocumentChartsTest, ChartsOpenedInSingleModeFollowEachOther) {
    Open("EURUSD");
    const auto second = Open("GBPUSD");
    EXPECT_EQ(second->GetGridCell(), (std::pair{0, 1}));
    EXPECT_EQ(m_document->GetGridRows(), 2);
    EXPECT_EQ(m_document->GetSingleChartId(), second->GetChartId());
    EXPECT_EQ(m_document->GetActiveChartId(), second->GetChartId());
}

// A mode of 6 opens a second chart of the same symbol. The search matches case exactly and answers
// the chart with the lower id.
TEST_F(DocumentChartsTest, FindChartByNameAnswersTheLowerIdExactly) {
    const auto first = Open("EURUSD");
    Open("EURUSD", 6);
    EXPECT_EQ(m_document->FindChartByName("EURUSD"), first);
    EXPECT_EQ(m_document->FindChartByName("eurusd"), nullptr);
    EXPECT_EQ(m_document->FindChartByName(""), nullptr);
}

// After the chart is deleted, its title is answered one more time and then gives an empty string,
// and its symbol group is empty.
TEST_F(DocumentChartsTest, ClosedChartsTitleIsReadOnce) {
    const auto chart = Open("EURUSD");
    const int id = chart->GetChartId();
    EXPECT_EQ(m_document->GetChartTitle(id), "EURUSD");
    ASSERT_TRUE(m_document->DeleteChart(id));
    EXPECT_EQ(m_document->GetChartTitle(id), "EURUSD");
    EXPECT_EQ(m_document->GetChartTitle(id), "");
    EXPECT_TRUE(m_document->GetSymbolGroup("EURUSD").empty());
}

// Another chart still uses EURUSD, so no order prompt is shown and no data is released. The
// auto-pilot refresh is posted with 0.
TEST_F(DocumentChartsTest, ClosingOneOfTwoChartsOfASymbolAsksNothingAndKeepsItsData) {
    const auto first = Open("EURUSD");
    Open("EURUSD", 6);
    m_api->localOrders = true;
    ASSERT_TRUE(m_document->DeleteChart(first->GetChartId()));
    EXPECT_TRUE(m_services.Prompter().Prompts().empty());
    EXPECT_TRUE(m_api->released.empty());
    EXPECT_EQ(m_view.ValuesOf(kHintChartClosed), std::vector<int>{first->GetChartId()});
    EXPECT_EQ(m_frame.refreshes.back(), 0);
}

// Trailing orders are asked about first, then local orders. Cancel on the first prompt, about
// local orders, stops the deletion and leaves the chart in place.
TEST_F(DocumentChartsTest, CancelOnLocalOrdersKeepsEverything) {
    const auto chart = Open("EURUSD");
    m_api->localOrders = true;
    m_api->trailingOrders = true;
    m_services.Prompter().Answer(IDCANCEL);
    EXPECT_FALSE(m_document->DeleteChart(chart->GetChartId()));
    EXPECT_EQ(m_document->GetChart(chart->GetChartId()), chart);
    EXPECT_EQ(m_api->orderCalls,
              (std::vector<std::string>{"HasTrailingOrders(EURUSD)", "HasLocalOrders(EURUSD)"}));
    EXPECT_EQ(m_services.Prompter().Prompts()[0].caption, "Send Local Orders?");
    EXPECT_NE(m_services.Prompter().Prompts()[0].text.find("send them to SIM as entry orders"),
              std::string::npos);
}

// Yes on the local-order prompt sends the orders at once. No on the second prompt keeps the chart,
// so deletion fails and no data is released, while the orders stay sent.
TEST_F(DocumentChartsTest, SentLocalOrdersStaySentWhenTrailingIsKept) {
    const auto chart = Open("EURUSD");
    m_api->localOrders = true;
    m_api->trailingOrders = true;
    m_services.Prompter().Answer(IDYES);
    m_services.Prompter().Answer(IDNO);
    EXPECT_FALSE(m_document->DeleteChart(chart->GetChartId()));
    EXPECT_TRUE(m_document->GetChart(chart->GetChartId()));
    EXPECT_EQ(m_api->orderCalls.back(), "SendLocalOrders(EURUSD)");
    EXPECT_TRUE(m_api->released.empty());
}

// No deletes the local orders and Yes stops the trailing orders. The chart's data is then released
// and the grid shrinks to nothing.
TEST_F(DocumentChartsTest, ClosingTheLastChartOfASymbolSettlesItsOrders) {
    const auto chart = Open("EURUSD");
    m_api->localOrders = true;
    m_api->trailingOrders = true;
    m_services.Prompter().Answer(IDNO);
    m_services.Prompter().Answer(IDYES);
    EXPECT_TRUE(m_document->DeleteChart(chart->GetChartId()));
    EXPECT_EQ(m_api->orderCalls,
              (std::vector<std::string>{"HasTrailingOrders(EURUSD)", "HasLocalOrders(EURUSD)",
                                        "DeleteLocalOrders(EURUSD)", "StopTrailingOrders(EURUSD)"}));
    EXPECT_EQ(m_api->released, std::vector<std::string>{"EURUSD"});
    EXPECT_EQ(m_document->GetGridRows(), 0);
}

// Of the remaining charts b and c, the higher id, c, becomes active; b exists only to make three
// charts.
TEST_F(DocumentChartsTest, ClosingTheActiveChartOfThreeActivatesTheHighestId) {
    const auto a = Open("EURUSD");
    const auto b = Open("GBPUSD");
    const auto c = Open("USDJPY");
    m_document->SetActiveChart(a->GetChartId(), false);
    ASSERT_TRUE(m_document->DeleteChart(a->GetChartId()));
    EXPECT_EQ(m_document->GetActiveChartId(), c->GetChartId());
    static_cast<void>(b);
}

// Setting the single id to -1 leaves single-chart mode. After b is closed, a is left alone,
// becomes single and active, and the grid shrinks to 1x1.
TEST_F(DocumentChartsTest, ClosingOneOfTwoLeavesTheOtherAlone) {
    const auto a = Open("EURUSD");
    const auto b = Open("GBPUSD");
    m_document->SetSingleChartId(-1);
    ASSERT_TRUE(m_document->DeleteChart(b->GetChartId()));
    EXPECT_EQ(m_document->GetSingleChartId(), a->GetChartId());
    EXPECT_EQ(m_document->GetActiveChartId(), a->GetChartId());
    EXPECT_EQ(m_document->GetGridRows(), 1);
    EXPECT_EQ(m_document->GetGridColumns(), 1);
}

// Each of the three charts of one symbol releases the data once. Reset also posts the web window
// command and prepares its form data, where the empty user name gives an empty email.
TEST_F(DocumentChartsTest, ResetReleasesTheDataOncePerChart) {
    Open("EURUSD");
    Open("EURUSD", 6);
    Open("EURUSD", 7);
    m_document->OnNewDocument();
    EXPECT_EQ(m_api->released, (std::vector<std::string>{"EURUSD", "EURUSD", "EURUSD"}));
    EXPECT_EQ(m_document->GetChartCount(), 0u);
    EXPECT_EQ(m_document->GetSingleChartId(), -1);
    EXPECT_EQ(m_document->GetGridRows(), 0);
    EXPECT_EQ(m_frame.commands.back(), DocumentFrame::kViewWebWindow);
    EXPECT_EQ(m_document->m_pendingWebPostData, "email=&server=FX");
}

// An id renders that chart, -1 renders every chart in id order, and an unknown id renders nothing.
// With the redraw flag set, for the whole document through nullptr or for chart a, the refresh
// renders nothing.
TEST_F(DocumentChartsTest, RefreshDrawsTheChartEveryChartOrNothing) {
    const auto a = Open("EURUSD");
    const auto b = Open("GBPUSD");
    m_view.rendered.clear();
    m_document->RefreshChartViews(b->GetChartId());
    EXPECT_EQ(m_view.rendered, std::vector<int>{b->GetChartId()});
    m_view.rendered.clear();
    m_document->RefreshChartViews(-1);
    EXPECT_EQ(m_view.rendered, (std::vector<int>{a->GetChartId(), b->GetChartId()}));
    m_view.rendered.clear();
    m_document->RefreshChartViews(b->GetChartId() + 100);
    m_document->SetRedrawFlag(nullptr, true);
    m_document->RefreshChartViews(-1);
    m_document->SetRedrawFlag(nullptr, false);
    m_document->SetRedrawFlag(a.get(), true);
    m_document->RefreshChartViews(a->GetChartId());
    EXPECT_TRUE(m_view.rendered.empty());
}

// A chart redraws the views of the document that holds it, and reaches no
// document once its document has let it go.
TEST_F(DocumentChartsTest, AChartRefreshesItsOwnDocumentsViewsUntilTheDocumentLetsItGo) {
    // letGo names the case in failure messages, and apply ends the document's hold on the chart.
    struct Case {
        const char* letGo;
        std::function<void(CChart&)> apply;
    };
    // The document's end comes last: nothing is left to open a chart in.
    const Case cases[] = {
        {"closed", [&](CChart& chart) { EXPECT_TRUE(m_document->DeleteChart(chart.GetChartId())); }},
        {"new workspace", [&](CChart&) { m_document->OnNewDocument(); }},
        {"document gone",
         [&](CChart&) {
             // The frame's pointer is cleared before the document is destroyed, so the frame never
             // answers a destroyed document.
             m_frame.document = nullptr;
             m_document.reset();
         }},
    };
    for (const Case& c : cases) {
        const auto chart = Open("EURUSD");
        ASSERT_TRUE(chart);
        m_view.rendered.clear();
        // While the document holds the chart, RefreshViews renders it through the document's view.
        chart->RefreshViews();
        EXPECT_EQ(m_view.rendered, std::vector<int>{chart->GetChartId()}) << c.letGo;
        c.apply(*chart);
        EXPECT_EQ(chart->GetDocument(), nullptr) << c.letGo;
        m_view.rendered.clear();
        m_view.hints.clear();
        chart->RefreshViews();
        // SetDataArrived must not reach any view after the document has let the chart go.
        chart->SetDataArrived(true);
        EXPECT_TRUE(m_view.rendered.empty()) << c.letGo;
        EXPECT_TRUE(m_view.hints.empty()) << c.letGo;
    }
}

// -1 flips the phase between 0 and 1, and 0 leaves it as it is.
TEST_F(DocumentChartsTest, DisplayPhaseAlternates) {
    m_document->ToggleDisplayFlag(-1);
    EXPECT_EQ(m_document->GetDisplayPhase(), 1);
    m_document->ToggleDisplayFlag(-1);
    EXPECT_EQ(m_document->GetDisplayPhase(), 0);
    m_document->ToggleDisplayFlag(-1);
    EXPECT_EQ(m_document->GetDisplayPhase(), 1);
    m_document->ToggleDisplayFlag(0);
    EXPECT_EQ(m_document->GetDisplayPhase(), 1);
}

// With no chart the answer is false. A mode-5 active chart checks command 32894 and not 32895, and
// an active id that matches no chart gives no answer at all.
TEST_F(DocumentChartsTest, TimeFrameCheckFollowsTheActiveChartsMode) {
    EXPECT_EQ(m_document->GetTimeFrameCheck(32894), false);
    const auto chart = Open("EURUSD", 5);
    EXPECT_EQ(m_document->GetTimeFrameCheck(32894), true);
    EXPECT_EQ(m_document->GetTimeFrameCheck(32895), false);
    m_document->SetActiveChart(chart->GetChartId() + 100, false);
    EXPECT_EQ(m_document->GetTimeFrameCheck(32894), std::nullopt);
}

// Four charts fill 2x2, so the fifth adds row 2 at column 0. Taking it out compacts the grid back
// to 2 rows, and ids of no chart are neither in the grid nor removable. Placing it again returns
// it to (0, 2).
TEST_F(DocumentChartsTest, PlacementFillsTheGridAndRemovalCompactsIt) {
    std::vector<std::shared_ptr<CChart>> charts;
    for (const char* symbol : {"EURUSD", "GBPUSD", "USDJPY", "AUDUSD"}) {
        charts.push_back(Open(symbol));
    }
    EXPECT_EQ(m_document->GetGridRows(), 2);
    EXPECT_EQ(m_document->GetGridColumns(), 2);
    const auto fifth = Open("USDCAD");
    EXPECT_EQ(fifth->GetGridCell(), (std::pair{0, 2}));
    EXPECT_EQ(m_document->GetGridRows(), 3);
    ASSERT_TRUE(m_document->RemoveChartFromGrid(fifth->GetChartId()));
    EXPECT_EQ(m_document->GetGridRows(), 2);
    EXPECT_FALSE(m_document->IsChartInGrid(fifth->GetChartId()));
    EXPECT_FALSE(m_document->IsChartInGrid(fifth->GetChartId() + 100));
    EXPECT_FALSE(m_document->RemoveChartFromGrid(fifth->GetChartId() + 100));
    ASSERT_TRUE(m_document->PlaceChartInGrid(fifth->GetChartId(), false));
    EXPECT_EQ(fifth->GetGridCell(), (std::pair{0, 2}));
}

// The deleted chart was at (0, 1). Row 1 and column 0 still hold charts, so nothing is compacted,
// and the hole is reused.
TEST_F(DocumentChartsTest, ClosingAChartLeavesAHoleTheNextChartFills) {
    std::vector<std::shared_ptr<CChart>> charts;
    for (const char* symbol : {"EURUSD", "GBPUSD", "USDJPY", "AUDUSD"}) {
        charts.push_back(Open(symbol));
    }
    const auto [column, row] = charts[1]->GetGridCell();
    ASSERT_TRUE(m_document->DeleteChart(charts[1]->GetChartId()));
    EXPECT_EQ(m_document->GetGridRows(), 2);
    const auto next = Open("USDCAD");
    EXPECT_EQ(next->GetGridCell(), (std::pair{column, row}));
    EXPECT_EQ(m_document->GetGridRows(), 2);
}

// Taking a out leaves row 0 empty, so compaction moves b to (0, 0) and b becomes the single and
// active chart.
TEST_F(DocumentChartsTest, TakingAChartOutOfATwoTileGridShowsTheOtherAlone) {
    const auto a = Open("EURUSD");
    const auto b = Open("GBPUSD");
    m_document->SetSingleChartId(-1);
    ASSERT_TRUE(m_document->RemoveChartFromGrid(a->GetChartId()));
    EXPECT_EQ(m_document->GetGridRows(), 1);
    EXPECT_EQ(b->GetGridCell(), (std::pair{0, 0}));
    EXPECT_EQ(m_document->GetSingleChartId(), b->GetChartId());
    EXPECT_EQ(m_document->GetActiveChartId(), b->GetChartId());
}

// The frame's client is 400x300, so x = 400 is outside it.
TEST_F(DocumentChartsTest, ChartAtPointAnswersTheTileOrTheSingleChart) {
    const auto a = Open("EURUSD");
    const auto b = Open("GBPUSD");
    // Single-chart mode: the single chart wherever the point is inside.
    EXPECT_EQ(m_document->ChartAtPoint(0, 0), b);
    EXPECT_EQ(m_document->ChartAtPoint(399, 299), b);
    EXPECT_EQ(m_document->ChartAtPoint(400, 0), nullptr);
    m_document->SetSingleChartId(-1);
    // In grid mode the two rows are 150 pixels high each.
    EXPECT_EQ(m_document->ChartAtPoint(10, 10), a);   // row 0 of 2
    EXPECT_EQ(m_document->ChartAtPoint(10, 200), b);  // row 1
    // Even a client smaller than the grid maps (0, 0) to the first tile, while no client rect at
    // all gives no chart.
    m_frame.clientRect = RECT{0, 0, 1, 1};            // smaller than the grid
    EXPECT_EQ(m_document->ChartAtPoint(0, 0), a);
    m_frame.clientRect.reset();
    EXPECT_EQ(m_document->ChartAtPoint(0, 0), nullptr);
}

// Activation in single mode makes a the single chart, sends the play-date and active-changed hints
// once each, and posts the auto-pilot refresh with 1.
TEST_F(DocumentChartsTest, ActivatingAChartInSingleModeShowsIt) {
    const auto a = Open("EURUSD");
    const auto b = Open("GBPUSD");
    m_view.hints.clear();
    m_view.rendered.clear();
    m_view.mouseAtRender.clear();
    m_view.mouse = POINT{7, 8};
    m_document->SetActiveChart(a->GetChartId(), false);
    EXPECT_EQ(m_document->GetSingleChartId(), a->GetChartId());
    EXPECT_EQ(m_view.ValuesOf(kHintPlayDateChanged), std::vector<int>{a->GetChartId()});
    EXPECT_EQ(m_view.ValuesOf(kHintActiveChartChanged).size(), 1u);
    EXPECT_EQ(m_frame.refreshes.back(), 1);
    // The previously active chart is drawn without the mouse, the new one with it.
    ASSERT_EQ(m_view.rendered, (std::vector<int>{b->GetChartId(), a->GetChartId()}));
    EXPECT_EQ(m_view.mouseAtRender[0].x, -1);
    EXPECT_EQ(m_view.mouseAtRender[1].x, 7);
}

// An id of no chart is still stored and marks the document modified, but sends no hints and finds
// no active chart.
TEST_F(DocumentChartsTest, ActivatingAnUnknownIdChangesTheIdOnly) {
    Open("EURUSD");
    m_document->SetModifiedFlag(false);
    m_view.hints.clear();
    m_document->SetActiveChart(9999, false);
    EXPECT_EQ(m_document->GetActiveChartId(), 9999);
    EXPECT_TRUE(m_document->IsModified());
    EXPECT_TRUE(m_view.hints.empty());
    EXPECT_EQ(m_document->GetActiveChart(), nullptr);
}

// ShowNextChart asks the frame for the next id and activates that chart, selecting it in the list.
// An answer of -1 shows the web window instead.
TEST_F(DocumentChartsTest, NextChartOfTheListBecomesActive) {
    const auto a = Open("EURUSD");
    Open("GBPUSD");
    m_frame.nextChartId = a->GetChartId();
    m_frame.commands.clear();
    m_view.hints.clear();
    m_document->ShowNextChart();
    EXPECT_EQ(m_document->GetActiveChartId(), a->GetChartId());
    EXPECT_EQ(m_view.ValuesOf(kHintSelectChartInList), std::vector<int>{a->GetChartId()});
    m_frame.nextChartId = -1;
    m_document->ShowNextChart();
    EXPECT_EQ(m_frame.commands.back(), DocumentFrame::kViewWebWindow);
}

// The bindings expose the document's charts only during their scope. Order charts answer for the
// open symbols, and indicator lookup by chart id gives the chart's own series and mode. Once the
// bindings are gone, both lookups come back empty.
TEST_F(DocumentChartsTest, CoreAsksTheDocumentsChartsWhileBound) {
    const auto chart = Open("EURUSD");
    {
        DocumentChartBindings bindings(*m_document);
        const auto orderCharts = m_api->GetOrderCharts();
        ASSERT_TRUE(orderCharts);
        EXPECT_TRUE(orderCharts->HasChart("EURUSD"));
        EXPECT_FALSE(orderCharts->HasChart("GBPUSD"));
        const indicators::IndicatorChart shown =
            indicators::FindIndicatorChart(static_cast<std::uint32_t>(chart->GetChartId()), 1440);
        EXPECT_EQ(shown.series, chart->GetChartData().get());
        EXPECT_EQ(shown.timeFrameMode, 5);
        EXPECT_EQ(indicators::FindIndicatorChart(9999, 1440).series, nullptr);
    }
    EXPECT_FALSE(m_api->GetOrderCharts());
    EXPECT_EQ(indicators::FindIndicatorChart(static_cast<std::uint32_t>(chart->GetChartId()), 1440).series,
              nullptr);
}

// The ampersand, the space and the at sign are percent-encoded, while the dot stays as it is.
TEST_F(DocumentChartsTest, WebFormDataEncodesTheUserName) {
    m_api->GetConn()->AssignUserName("a&b c@d.e");
    EXPECT_EQ(m_document->GetDefaultWebPostData(), "email=a%26b%20c%40d.e&server=FX");
}

}  // namespace
}  // namespace document_test
