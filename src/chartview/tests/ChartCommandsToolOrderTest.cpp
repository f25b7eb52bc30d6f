// The commands on the clicked drawing tool and drawn order.
#include <gmock/gmock.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "chart/CChart.h"
#include "chart/tools/DrawingTool.h"
#include "chartview/ChartCommandIds.h"
#include "chartview/tests/ChartCommandsFixture.h"
#include "trading/DrawnOrder.h"
#include "trading/DrawnOrderDisplay.h"
#include "trading/Order_Local.h"

namespace chart_commands_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Tests the commands that act on the drawing tool or drawn order under a right-click: lock,
// delete, help, send to back and Schiff median for tools; show text, delete, edit, send to back,
// OCO and the position commands for orders. Each case sets the click through ClickTool or
// ClickOrder, runs a command and checks the chart's tools, drawn orders and selection, the
// recorded hints, dialogs and trading calls, and whether the click was reset to chartId -1. A tool
// gone since the click, or an empty order id, is expected to grey the command and leave the chart
// as it was.
class ChartCommandsToolOrderTest : public ChartCommandsFixture {
protected:
    void ClickTool(DrawingTool* tool) {
        // The whole click is replaced first, so an order id or tool hit from a previous click
        // cannot remain.
        Click() = ChartClickState{};
        Click().chartId = m_chartId;
        Click().tool = tool;
    }
    void ClickOrder(const std::string& id) {
        Click() = ChartClickState{};
        Click().chartId = m_chartId;
        Click().orderId = id;
    }
    // Reads the kShowText bit of the named drawn order's display while holding the chart's order
    // lock; an id not drawn records a non-fatal failure and returns false.
    bool TextShown(const std::string& id) {
        const auto lock = m_chart->LockOrders();
        for (auto it = m_chart->DrawnOrdersBegin(); it != m_chart->DrawnOrdersEnd(); ++it) {
            if (it->GetOrderId() == id) {
                return (it->GetDisplay().showText & TRAPI::kShowText) != 0;
            }
        }
        ADD_FAILURE() << "no order " << id;
        return false;
    }
    // The drawn orders' ids in list order, read under the order lock; the send-to-back test
    // compares this order.
    std::vector<std::string> OrderIds() {
        std::vector<std::string> ids;
        const auto lock = m_chart->LockOrders();
        for (auto it = m_chart->DrawnOrdersBegin(); it != m_chart->DrawnOrdersEnd(); ++it) {
            ids.push_back(it->GetOrderId());
        }
        return ids;
    }
};

TEST_F(ChartCommandsToolOrderTest, LockTwiceGivesTheToolItsLockBack) {
    DrawingTool* line = DrawLine(-1, 0);
    ASSERT_NE(line, nullptr);
    ClickTool(line);
    // The checked mark follows the tool's kLocked flag, so it is off before the first run and on
    // before the second.
    EXPECT_FALSE(State(ID_TOOL_LOCK).checked);
    Run(ID_TOOL_LOCK);
    EXPECT_TRUE(line->HasFlag(ToolFlag::kLocked));
    // The run clears the clicked tool and resets chartId.
    EXPECT_EQ(Click().tool, nullptr);
    EXPECT_EQ(Click().chartId, -1);

    ClickTool(line);
    EXPECT_TRUE(State(ID_TOOL_LOCK).checked);
    Run(ID_TOOL_LOCK);
    EXPECT_FALSE(line->HasFlag(ToolFlag::kLocked));
}

TEST_F(ChartCommandsToolOrderTest, DeleteRemovesTheClickedToolOnly) {
    DrawingTool* first = DrawLine(-1, 0);
    DrawingTool* second = DrawLine(-1, 0);
    ClickTool(first);
    Run(ID_TOOL_DELETE);
    ASSERT_EQ(m_chart->GetTools().size(), 1u);
    EXPECT_EQ(m_chart->GetTools()[0].get(), second);
    EXPECT_TRUE(m_document->IsModified());
    // The chart is rendered once, for its own id.
    EXPECT_EQ(m_target.rendered, std::vector<int>{m_chartId});
}

// A tool gone since the right-click (deleted with its indicator, say) is
// not touched: the command finds it no longer among the chart's tools.
TEST_F(ChartCommandsToolOrderTest, AToolGoneSinceTheClickIsLeftAlone) {
    DrawingTool* line = DrawLine(-1, 0);
    m_chart->DeleteSelectedTool(line);
    // Another line is drawn so the chart has a tool that a lock or delete reaching the wrong tool
    // would change.
    DrawLine(-1, 0);
    for (const int id : {ID_TOOL_DELETE, ID_TOOL_LOCK, ID_TOOL_HELP}) {
        ClickTool(line);
        EXPECT_FALSE(State(id).enabled) << id;
        Run(id);
        // Although greyed, each run still resets chartId.
        EXPECT_EQ(Click().chartId, -1) << id;
    }
    EXPECT_EQ(m_chart->GetTools().size(), 1u);
    EXPECT_FALSE(m_chart->GetTools()[0]->HasFlag(ToolFlag::kLocked));
    EXPECT_THAT(m_frame.helpTopics, IsEmpty());
}

TEST_F(ChartCommandsToolOrderTest, HelpOpensTheTopicOfTheToolsKind) {
    ClickTool(DrawLine(-1, 0));
    Run(ID_TOOL_HELP);
    // The topic is 102 plus the tool's kind.
    EXPECT_EQ(m_frame.helpTopics, std::vector<int>{102 + kToolLine});
}

TEST_F(ChartCommandsToolOrderTest, ShowTextTwiceLeavesTheOrdersTextAsItWas) {
    PutOrders({"A1", "B2"});
    const bool before = TextShown("B2");
    ClickOrder("B2");
    Run(ID_ORDER_SHOW_TEXT);
    EXPECT_NE(TextShown("B2"), before);
    // One hint 16 with 30 per run; the order id of the click is cleared.
    EXPECT_EQ(HintValues(16), std::vector<int>{30});
    EXPECT_TRUE(Click().orderId.empty());
    ClickOrder("B2");
    Run(ID_ORDER_SHOW_TEXT);
    EXPECT_EQ(TextShown("B2"), before);
}

TEST_F(ChartCommandsToolOrderTest, DeleteOrderOnTheOrderItselfDeletesIt) {
    TRAPI::Order_Local local;
    local.SetStopPrice(1.1);
    // A local order with only a stop price; the delete takes it out of the local orders entirely
    // and sends hint 16 with -1.
    const std::string id = m_api->LocalOrders().Add(local);
    ClickOrder(id);
    Run(ID_ORDER_DELETE);
    EXPECT_EQ(m_api->LocalOrders().Size(), 0u);
    EXPECT_EQ(HintValues(16), std::vector<int>{-1});
    EXPECT_TRUE(m_document->IsModified());
    EXPECT_EQ(Click().chartId, -1);
}

TEST_F(ChartCommandsToolOrderTest, DeleteOrderOnTheStopLegTakesOffOnlyTheStop) {
    TRAPI::Order_Local local;
    local.SetBuy(true);
    TRAPI::OrderPoint entry;
    entry.Set(Series().GetLastDate(), 130.0, 1, 1);
    local.SetEntryPoint(entry);
    local.SetStopPrice(120.0);
    // A buy entered at 130.0 with the stop at 120.0 below and the limit at 135.0 above.
    local.SetLimitPrice(135.0);
    const std::string id = m_api->LocalOrders().Add(local);
    // The API is scripted to report a copy of the order, so SyncDrawnOrders draws it on the chart.
    m_api->GetAnswers().collectedOrders = {
        {id, std::make_shared<TRAPI::Order_Local>(*m_api->LocalOrders().Copy(id))}};
    m_chart->SyncDrawnOrders(*m_api, false, 1);
    double top = 0.0;
    double bottom = 0.0;
    double scale = 0.0;
    m_chart->GetVisiblePriceRange(top, bottom, scale, true);
    // The right-click on the stop leg's marker, as the context menu makes it.
    const int x0 = m_chart->TimeToX(entry.dateTime);
    const int y0 = m_chart->PriceToY(120.0);
    bool onStop = false;
    // Searches a box 21 pixels wide and 41 tall around the stop's screen point (entry time, price
    // 120.0) for a hit that names this order with grabbed part 1; the hit test leaves that part on
    // the chart for the delete that follows.
    for (int y = y0 - 20; y <= y0 + 20 && !onStop; ++y) {
        for (int x = x0 - 10; x <= x0 + 10 && !onStop; ++x) {
            onStop = m_chart->HitTestDrawnOrder(x, y) == id && m_chart->GetGrabbedPart() == 1;
        }
    }
    ASSERT_TRUE(onStop);

    ClickOrder(id);
    Run(ID_ORDER_DELETE);
    const std::optional<TRAPI::Order_Local> left = m_api->LocalOrders().Copy(id);
    ASSERT_TRUE(left);
    // Only the stop leg went: the stop price is 0.0, the limit still 135.0, and the order remains.
    EXPECT_EQ(left->GetStopPrice(), 0.0);
    EXPECT_EQ(left->GetLimitPrice(), 135.0);
}

TEST_F(ChartCommandsToolOrderTest, CloseAndReversePositionGoToTheTradingInterface) {
    // P7 and P8 are not drawn; the commands pass the clicked id on to the trading interface as
    // recorded calls, each sending hint 16 with 30.
    ClickOrder("P7");
    Run(ID_CLOSE_POSITION);
    ClickOrder("P8");
    Run(ID_REVERSE_POSITION);
    EXPECT_THAT(CallsOf("ClosePosition"), ElementsAre("ClosePosition(P7)"));
    EXPECT_THAT(CallsOf("ReversePosition"), ElementsAre("ReversePosition(P8)"));
    EXPECT_EQ(HintValues(16), (std::vector<int>{30, 30}));
}

TEST_F(ChartCommandsToolOrderTest, EditOrderOpensTheEntryDialogOnTheSelectedOrder) {
    PutOrders({"A1", "B2"});
    m_chart->SelectDrawnOrderById("B2", true, false);
    ClickOrder("B2");
    Run(ID_ORDER_EDIT);
    // The entry dialog opens once, for B2.
    EXPECT_EQ(m_dialogs.edited, std::vector<std::string>{"B2"});
}

TEST_F(ChartCommandsToolOrderTest, SendToBackPutsTheSelectedOrdersFirstAndKeepsTheClick) {
    PutOrders({"A1", "B2", "C3"});
    m_chart->SelectDrawnOrderById("C3", true, false);
    ClickOrder("C3");
    Run(ID_ORDER_SEND_TO_BACK);
    // The selected C3 moves to the front of the list while A1 and B2 keep their order; this
    // command leaves the click set.
    EXPECT_EQ(OrderIds(), (std::vector<std::string>{"C3", "A1", "B2"}));
    EXPECT_EQ(Click().chartId, m_chartId);
}

TEST_F(ChartCommandsToolOrderTest, AnOrderCommandWithoutAnOrderDoesNothingAtAll) {
    // With an empty order id each of the seven is greyed, and the run resets nothing and sends,
    // calls and opens nothing.
    for (const int id : {ID_ORDER_DELETE, ID_ORDER_EDIT, ID_ORDER_SHOW_TEXT, ID_CLOSE_POSITION,
                         ID_REVERSE_POSITION, ID_ORDER_SEND_TO_BACK, ID_ADD_OCO}) {
        ClickOrder("");
        EXPECT_FALSE(State(id).enabled) << id;
        Run(id);
        EXPECT_EQ(Click().chartId, m_chartId) << id;
    }
    EXPECT_THAT(m_view.hints, IsEmpty());
    EXPECT_THAT(CallsOf("ClosePosition"), IsEmpty());
    EXPECT_THAT(m_dialogs.edited, IsEmpty());
}

TEST_F(ChartCommandsToolOrderTest, LockMakesTheClickedToolTheSelectedOne) {
    DrawingTool* first = DrawLine(-1, 0);
    DrawingTool* second = DrawLine(-1, 0);
    m_chart->SetSelectedTool(first);
    ClickTool(second);
    Run(ID_TOOL_LOCK);
    // Lock also moves the selection from the first line to the clicked one, without any hint.
    EXPECT_EQ(m_chart->GetSelectedTool(), second);
    EXPECT_TRUE(second->IsSelected());
    EXPECT_FALSE(first->IsSelected());
    EXPECT_TRUE(second->HasFlag(ToolFlag::kLocked));
    EXPECT_THAT(m_view.hints, IsEmpty());
}

// clicked is an index into the three drawn lines, anySelected whether tools[1] is selected first,
// order the expected creation indexes after the run, and moved whether the document is modified
// and the chart rendered.
struct SendToBackCase {
    const char* name;
    int clicked;
    bool anySelected;
    std::vector<int> order;
    bool moved;
};

class ToolSendToBackTest : public ChartCommandsToolOrderTest,
                           public ::testing::WithParamInterface<SendToBackCase> {};

TEST_P(ToolSendToBackTest, TheClickedToolGoesToTheBackOfTheList) {
    const SendToBackCase& c = GetParam();
    const std::vector<DrawingTool*> tools = {DrawLine(-1, 0), DrawLine(-1, 0), DrawLine(-1, 0)};
    // Only tools[1] is ever selected; the clicked tool is the one expected to move, while the
    // command is enabled only when some tool is selected.
    m_chart->SetSelectedTool(c.anySelected ? tools[1] : nullptr);
    ClickTool(tools[static_cast<std::size_t>(c.clicked)]);
    EXPECT_EQ(State(ID_TOOL_SEND_TO_BACK).enabled, c.anySelected);
    Run(ID_TOOL_SEND_TO_BACK);
    std::vector<int> order;
    for (const auto& tool : m_chart->GetTools()) {
        // Maps each tool back to its creation index; {2, 0, 1} means the third line now leads the
        // list.
        order.push_back(static_cast<int>(std::find(tools.begin(), tools.end(), tool.get()) - tools.begin()));
    }
    EXPECT_EQ(order, c.order);
    EXPECT_EQ(m_document->IsModified(), c.moved);
    EXPECT_EQ(m_target.rendered, c.moved ? std::vector<int>{m_chartId} : std::vector<int>{});
    EXPECT_EQ(Click().tool, nullptr);
    EXPECT_EQ(Click().chartId, -1);
}

// Even when the clicked tool already leads the list, the run counts as a move and renders; with
// nothing selected nothing moves, yet the click is still reset.
INSTANTIATE_TEST_SUITE_P(Cases, ToolSendToBackTest,
                         ::testing::Values(SendToBackCase{"TopToBack", 2, true, {2, 0, 1}, true},
                                           SendToBackCase{"AlreadyAtTheBack", 0, true, {0, 1, 2}, true},
                                           SendToBackCase{"NoSelectedTool", 2, false, {0, 1, 2}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChartCommandsToolOrderTest, SendToBackLeavesAToolGoneSinceTheClickAlone) {
    DrawingTool* gone = DrawLine(-1, 0);
    DrawingTool* kept = DrawLine(-1, 0);
    m_chart->DeleteSelectedTool(gone);
    m_chart->SetSelectedTool(kept);
    ClickTool(gone);
    // The clicked tool was deleted; the command is greyed and neither the tool list nor the
    // modified flag changes.
    EXPECT_FALSE(State(ID_TOOL_SEND_TO_BACK).enabled);
    Run(ID_TOOL_SEND_TO_BACK);
    EXPECT_EQ(m_chart->GetTools().size(), 1u);
    EXPECT_FALSE(m_document->IsModified());
}

// A pitchfork on the chart, its screen points as the renderer leaves them.
class SchiffMedianCommandTest : public ChartCommandsToolOrderTest {
protected:
    // Adds a pitchfork through AddSchiffMedian from a drawn tool whose screen points are kPixels,
    // gives the added fork the same points, and clears the modified flag so a test sees only its
    // command's change; the fork may be null, and callers assert it is not.
    DrawingTool* PutFork() {
        std::unique_ptr<DrawingTool> drawn = CreateDrawingTool(kToolPitchFork, *m_chart);
        drawn->ScreenPoints() = kPixels;
        DrawingTool* fork = m_chart->AddSchiffMedian(*drawn, 2, plat::OleDate(2009, 1, 5));
        if (fork != nullptr) {
            fork->ScreenPoints() = kPixels;
        }
        m_document->SetModifiedFlag(false);
        return fork;
    }
    // Twelve points, the last four zero; points 6 and 7 are the pivots the tests expect for
    // markers 2 and 3.
    const std::vector<POINT> kPixels = {{300, 200}, {400, 150}, {400, 300}, {500, 225},
                                        {600, 100}, {600, 400}, {350, 175}, {350, 250},
                                        {0, 0},     {0, 0},     {0, 0},     {0, 0}};
};

TEST_F(SchiffMedianCommandTest, EachMarkerGivesAForkFromItsOwnPivot) {
    // Marker 2 gives a fork from point 6, marker 3 from point 7.
    for (const auto& [hit, pivot] : {std::pair{2, 6}, std::pair{3, 7}}) {
        // A fresh fork for each pass, so the second pass starts from a fork of its own and a
        // cleared modified flag.
        DrawingTool* fork = PutFork();
        ASSERT_NE(fork, nullptr);
        const std::size_t before = m_chart->GetTools().size();
        m_view.hints.clear();
        ClickTool(fork);
        Click().toolHit = hit;
        EXPECT_TRUE(State(ID_ADD_SCHIFF_MEDIAN).enabled) << hit;
        Run(ID_ADD_SCHIFF_MEDIAN);
        ASSERT_EQ(m_chart->GetTools().size(), before + 1) << hit;
        DrawingTool* added = m_chart->GetTools().back().get();
        EXPECT_EQ(m_chart->GetSelectedTool(), added) << hit;
        EXPECT_FALSE(fork->IsSelected()) << hit;
        const POINT at = kPixels[static_cast<std::size_t>(pivot)];
        // The new fork's first point is the pivot pixel turned into bar and price; for marker 2
        // that is (350, 175).
        EXPECT_EQ(added->Points().at(0).barDate, m_chart->XToBar(at.x)) << hit;
        EXPECT_DOUBLE_EQ(added->Points().at(0).price, m_chart->YToPrice(at.x, at.y)) << hit;
        // The chart is a daily one: the new fork shows there.
        EXPECT_TRUE(added->IsDailyTool()) << hit;
        // One hint 64 with the pitchfork kind.
        EXPECT_EQ(HintValues(64), std::vector<int>{kToolPitchFork}) << hit;
        EXPECT_TRUE(m_document->IsModified()) << hit;
        EXPECT_EQ(Click().tool, nullptr);
        EXPECT_EQ(Click().chartId, -1);
    }
}

TEST_F(SchiffMedianCommandTest, WithoutAMarkerOrAForkNothingIsAdded) {
    DrawingTool* fork = PutFork();
    ASSERT_NE(fork, nullptr);
    // No marker under the click: the command returns at once.
    ClickTool(fork);
    Click().toolHit = -1;
    EXPECT_FALSE(State(ID_ADD_SCHIFF_MEDIAN).enabled);
    Run(ID_ADD_SCHIFF_MEDIAN);
    // Returning at once keeps both the click and the fork's selection.
    EXPECT_EQ(Click().chartId, m_chartId);
    EXPECT_TRUE(fork->IsSelected());

    // Another kind of tool: the selection is dropped, nothing added.
    DrawingTool* line = DrawLine(-1, 0);
    m_chart->SetSelectedTool(fork);
    ClickTool(line);
    // Even marker 2 does not enable the command on a line; unlike the no-marker case, the click is
    // reset.
    Click().toolHit = 2;
    EXPECT_FALSE(State(ID_ADD_SCHIFF_MEDIAN).enabled);
    Run(ID_ADD_SCHIFF_MEDIAN);
    EXPECT_EQ(m_chart->GetTools().size(), 2u);
    EXPECT_FALSE(fork->IsSelected());
    EXPECT_THAT(m_view.hints, IsEmpty());
    EXPECT_EQ(Click().chartId, -1);
}

TEST_F(ChartCommandsToolOrderTest, AddOcoSelectsTheClickedOrderAloneAndStartsBracketAttach) {
    PutOrders({"A1", "B2"});
    // A1 starts selected; afterwards B2 must be the only selected order.
    m_chart->SelectDrawnOrderById("A1", true, false);
    ClickOrder("B2");
    EXPECT_TRUE(State(ID_ADD_OCO).enabled);
    Run(ID_ADD_OCO);
    {
        // The selected-orders list is read under the order lock, in its own scope so the lock is
        // released before the remaining checks.
        const auto lock = m_chart->LockOrders();
        std::vector<std::string> selected;
        for (const TRAPI::DrawnOrder* order : m_chart->SelectedDrawnOrders()) {
            selected.push_back(order->GetOrderId());
        }
        EXPECT_EQ(selected, std::vector<std::string>{"B2"});
    }
    // The command leaves the chart in an order drag with bracketAttach set, and clears the clicked
    // order.
    EXPECT_TRUE(m_chart->IsOrderDrag());
    EXPECT_TRUE(m_chart->GetButtonFlags().bracketAttach);
    EXPECT_EQ(Click().chartId, -1);
    EXPECT_TRUE(Click().orderId.empty());
}

TEST_F(ChartCommandsToolOrderTest, AddOcoOnAnOrderGoneSinceTheClickLeavesTheChartAsItWas) {
    PutOrders({"A1"});
    // Z9 is not among the drawn orders: no drag starts, but the click is still reset.
    ClickOrder("Z9");
    Run(ID_ADD_OCO);
    EXPECT_FALSE(m_chart->IsOrderDrag());
    EXPECT_FALSE(m_chart->GetButtonFlags().bracketAttach);
    EXPECT_EQ(Click().chartId, -1);
}

}  // namespace
}  // namespace chart_commands_test
