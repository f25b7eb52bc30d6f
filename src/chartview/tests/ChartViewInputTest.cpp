// The views' mouse and key input: the tile an event goes to, the capture of
// a left press, the current chart, the wheel, the leave and the replay keys.
#include <gtest/gtest.h>

#include <algorithm>

#include "chart/CChart.h"
#include "chartview/ChartViewCore.h"
#include "chartview/ChartViewKeys.h"
#include "chartview/tests/ViewTestSupport.h"
#include "foundation/UpdateHints.h"
#include "workspace/KOVDoc.h"

namespace {

using namespace chart_views;
using views_test::CoreFixture;

// The document marks the chart an event was handed to as shown: which of the
// charts got the events since the marks were cleared.
class ChartViewInputTest : public CoreFixture {
protected:
    // Forex is the default connection. ChartViewInputBrokerTest passes the futures connection to
    // get a broker account.
    explicit ChartViewInputTest(int connType = document_test::kForexConn) : CoreFixture(connType) {}

    // ClearMarks resets every chart's view-current flag. Reached then lists, in the document's
    // order, the ids of the charts an event reached since then.
    void ClearMarks() {
        for (const auto& chart : m_document->GetCharts()) {
            chart->SetViewCurrent(false);
        }
    }
    std::vector<int> Reached() const {
        std::vector<int> ids;
        for (const auto& chart : m_document->GetCharts()) {
            if (chart->IsViewCurrent()) {
                ids.push_back(chart->GetChartId());
            }
        }
        return ids;
    }
    std::shared_ptr<CChart> At(int column, int row) const { return m_document->ChartAtCell(column, row); }
    // Nine charts fill a grid of 3 x 3.
    void ThreeByThree() {
        OpenGrid(9);
        ASSERT_EQ(m_document->GetGridColumns(), 3);
        ASSERT_EQ(m_document->GetGridRows(), 3);
    }
};

// A 3 x 3 grid on 1000 x 600 has columns 333 wide and rows 200 high. x 999 is in column 2 and y
// 599 in row 2; x 1005 lies beyond the width and reaches no chart.
TEST_F(ChartViewInputTest, AMiddleClickAtTheRightEdgeGoesToTheLastColumn) {
    ThreeByThree();
    ClearMarks();
    m_core->OnMButtonDown(0, QPoint(999, 10));
    EXPECT_EQ(Reached(), std::vector<int>{At(2, 0)->GetChartId()});
    ClearMarks();
    m_core->OnMouseMove(0, QPoint(999, 599));
    EXPECT_EQ(Reached(), std::vector<int>{At(2, 2)->GetChartId()}) << "the tile rule, not the drawn tile";
    ClearMarks();
    m_core->OnMButtonUp(0, QPoint(1005, 10));
    EXPECT_TRUE(Reached().empty()) << "outside the view";
}

TEST_F(ChartViewInputTest, ALeftPressOnAnotherChartMakesItCurrentAndTellsTheViewsFirst) {
    ThreeByThree();
    const auto target = At(1, 1);
    m_document->SetActiveChart(At(0, 0)->GetChartId(), false);
    m_view.hints.clear();
    ClearMarks();
    // (400, 250) lies in column 400 / 333 = 1 and row 250 / 200 = 1. The press there makes that
    // chart current and sends one select hint carrying its id and one data-change hint. The press
    // is also captured on tile (1, 1).
    m_core->OnLButtonDown(kMkLButton, QPoint(400, 250));
    EXPECT_EQ(m_document->GetActiveChartId(), target->GetChartId());
    EXPECT_EQ(m_view.ValuesOf(kHintSelectChartInList), std::vector<int>{target->GetChartId()});
    EXPECT_EQ(m_view.ValuesOf(kHintChartDataChanged).size(), 1u);
    EXPECT_EQ(Reached(), std::vector<int>{target->GetChartId()});
    EXPECT_EQ(m_core->PressedTile(), (std::pair{1, 1}));
    // The release ends the capture before the second press.
    m_core->OnLButtonUp(0, QPoint(400, 250));

    m_view.hints.clear();
    // (410, 260) is still in tile (1, 1), which is now current, so no hint is sent.
    m_core->OnLButtonDown(kMkLButton, QPoint(410, 260));
    EXPECT_TRUE(m_view.hints.empty()) << "a press on the current chart sends no hint";
}

TEST_F(ChartViewInputTest, ADragKeepsItsMovesAndReleaseOnThePressedTile) {
    ThreeByThree();
    const auto pressed = At(0, 0);
    // The press at (50, 50) captures tile (0, 0). The move and release at (700, 500) would fall in
    // tile (2, 2), yet both go to the pressed chart.
    m_core->OnLButtonDown(kMkLButton, QPoint(50, 50));
    ASSERT_TRUE(m_core->HasCapture());
    ClearMarks();
    m_core->OnMouseMove(kMkLButton, QPoint(700, 500));
    m_core->OnLButtonUp(0, QPoint(700, 500));
    EXPECT_EQ(Reached(), std::vector<int>{pressed->GetChartId()});
    EXPECT_FALSE(m_core->HasCapture());
    ClearMarks();
    m_core->OnMouseMove(0, QPoint(700, 500));
    EXPECT_EQ(Reached(), std::vector<int>{At(2, 2)->GetChartId()})
        << "after the release moves follow the mouse";
}

TEST_F(ChartViewInputTest, AReleaseWithoutAPressInTheViewIsNotRouted) {
    ThreeByThree();
    ClearMarks();
    // No press came first, so the release reaches no chart even though (50, 50) lies over tile (0,
    // 0).
    m_core->OnLButtonUp(0, QPoint(50, 50));
    EXPECT_TRUE(Reached().empty());
}

TEST_F(ChartViewInputTest, TheWheelActsOnTheCurrentChartWhereverTheMouseIs) {
    ThreeByThree();
    m_document->SetActiveChart(At(2, 2)->GetChartId(), false);
    ClearMarks();
    // The wheel at (10, 10) is over tile (0, 0), but the current chart at (2, 2) gets it.
    m_core->OnMouseWheel(0, -120, QPoint(10, 10));
    EXPECT_EQ(Reached(), std::vector<int>{At(2, 2)->GetChartId()});
}

TEST_F(ChartViewInputTest, LeavingTheViewRedrawsTheChartUnderTheMouseWithoutHoverMarks) {
    ThreeByThree();
    // (700, 50) lies in column 2, row 0. Leaving the view resets the last mouse position to -1, -1
    // and re-renders only that chart.
    m_core->OnMouseMove(0, QPoint(700, 50));
    EXPECT_EQ(m_core->GetLastMousePosition().x, 700);
    m_view.rendered.clear();
    m_surface.Clear();
    m_core->OnMouseLeave();
    EXPECT_EQ(m_core->GetLastMousePosition().x, -1);
    EXPECT_EQ(m_core->GetLastMousePosition().y, -1);
    EXPECT_EQ(m_view.rendered, std::vector<int>{At(2, 0)->GetChartId()});
    ASSERT_EQ(m_surface.drawn.size(), 1u);
    EXPECT_EQ(m_surface.drawn[0].mouse.x, -1) << "the renderer gets no hover position";
}

TEST_F(ChartViewInputTest, TheSimulatorAccountDrivesTheReplayWithoutCtrl) {
    Open("EURUSD");
    ASSERT_EQ(m_document->GetPlayCommand(), KOVDoc::kPlayAutofollow);
    // On the forex connection a Left key without modifiers stops the replay, which was following
    // automatically.
    m_core->OnKeyDown(kVkLeft, 1, 0);
    EXPECT_EQ(m_document->GetPlayCommand(), KOVDoc::kPlayStop);
}

class ChartViewInputBrokerTest : public ChartViewInputTest {
protected:
    ChartViewInputBrokerTest() : ChartViewInputTest(document_test::kFuturesConn) {}
};

TEST_F(ChartViewInputBrokerTest, ARealBrokerAccountDrivesTheReplayOnlyWithCtrl) {
    Open("ES");
    // On the futures connection the Left key alone leaves the play command as it was; with
    // kKeyCtrlHeld it stops the replay.
    m_core->OnKeyDown(kVkLeft, 1, 0);
    EXPECT_EQ(m_document->GetPlayCommand(), KOVDoc::kPlayAutofollow);
    m_core->OnKeyDown(kVkLeft, 1, kKeyCtrlHeld);
    EXPECT_EQ(m_document->GetPlayCommand(), KOVDoc::kPlayStop);
}

TEST(ChartViewKeysTest, QtKeysBecomeTheVirtualKeysTheToolsRead) {
    // Letters and digits map to their own character, and Key_Ampersand gives the same '7' as the
    // digit key. Key_F35 gives 0.
    EXPECT_EQ(VirtualKeyOf(Qt::Key_A), 'A');
    EXPECT_EQ(VirtualKeyOf(Qt::Key_7), '7');
    EXPECT_EQ(VirtualKeyOf(Qt::Key_Ampersand), '7');
    EXPECT_EQ(VirtualKeyOf(Qt::Key_Left), kVkLeft);
    EXPECT_EQ(VirtualKeyOf(Qt::Key_Control), kVkControl);
    EXPECT_EQ(VirtualKeyOf(Qt::Key_Question), 0xBF);
    EXPECT_EQ(VirtualKeyOf(Qt::Key_F35), 0);
    // MouseKeyFlags ORs one flag for each pressed button and each held modifier.
    EXPECT_EQ(MouseKeyFlags(Qt::LeftButton | Qt::MiddleButton, Qt::ControlModifier | Qt::ShiftModifier),
              kMkLButton | kMkMButton | kMkControl | kMkShift);
}

}  // namespace
