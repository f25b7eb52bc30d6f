// Drawing tools driven through the chart's mouse handlers and keys: how a
// tool is finished or dropped, and what deleting the selected one tells.
#include <gtest/gtest.h>

#include <utility>

#include "chart/tests/ChartInputFixture.h"
#include "chart/tools/DrawingTool.h"
#include "chart/tools/ToolCommands.h"
#include "foundation/UpdateHints.h"

namespace chart_test {
namespace {

// Commands of the tool bar, set as the document's mouse mode to pick the tool that a press starts.
constexpr int kLineCommand = 32836;
constexpr int kTrendFanCommand = 32844;
constexpr int kElliottWaveCommand = 32845;
constexpr int kDeleteKey = 0x2E;

class ChartToolsTest : public ChartInputFixture {
protected:
    // The middle of the price area.
    POINT Centre() const {
        // Read after the fixture has laid out the chart, so the price area has its size.
        const RECT& price = m_chart->GetRect(kRegionPriceArea);
        return POINT{(price.left + price.right) / 2, (price.top + price.bottom) / 2};
    }

    // A line dragged from one point to another with the tool bar's command.
    void DrawLine(POINT from, POINT to) {
        // The document's mouse mode picks the tool, so it is set before the press.
        m_document.mouseMode = kLineCommand;
        Press(from.x, from.y);
        Move(to.x, to.y);
        Release(to.x, to.y);
    }
};

TEST_F(ChartToolsTest, DeletingTheSelectedToolByKeyShowsTheChartPageAndRedraws) {
    const POINT centre = Centre();
    DrawLine(POINT{centre.x - 60, centre.y - 40}, centre);
    ASSERT_EQ(m_chart->GetTools().size(), 1U);
    ASSERT_NE(m_chart->GetSelectedTool(), nullptr);
    // An overlay is selected too, so the test shows that deleting the tool clears it.
    m_chart->SetSelectedOverlay(31);
    // Cleared so the checks see only what the key sent.
    m_document.hints.clear();
    m_document.rendered.clear();

    m_chart->OnTextToolKey(kDeleteKey, 1, 0);

    EXPECT_TRUE(m_chart->GetTools().empty());
    EXPECT_EQ(m_chart->GetSelectedTool(), nullptr);
    EXPECT_EQ(m_chart->GetSelectedOverlay(), -1);
    // Exactly one selection hint, saying nothing is selected.
    EXPECT_EQ(m_document.HintValues(kHintSelection), std::vector<int>{kSelectNothing});
    EXPECT_EQ(m_document.rendered, std::vector<int>{m_chart->GetChartId()});
}

TEST_F(ChartToolsTest, DeletingAToolTheChartDoesNotHoldChangesNothing) {
    const POINT centre = Centre();
    DrawLine(POINT{centre.x - 60, centre.y - 40}, centre);
    // Made for this chart but never added to it, so the chart does not hold it.
    const std::unique_ptr<DrawingTool> stranger = CreateDrawingTool(kToolLine, *m_chart);
    m_document.hints.clear();
    m_document.rendered.clear();

    // The chart holds one line but not this tool, so the call returns false.
    EXPECT_FALSE(m_chart->DeleteSelectedTool(stranger.get()));

    EXPECT_EQ(m_chart->GetTools().size(), 1U);
    EXPECT_TRUE(m_document.hints.empty());
    EXPECT_TRUE(m_document.rendered.empty());
}

TEST_F(ChartToolsTest, ARightPressFinishesAFanAtThePointerAndDropsAnUnfinishedWave) {
    struct Case {
        int command;
        std::size_t kept;
    };
    for (const Case c : {Case{kTrendFanCommand, 1}, Case{kElliottWaveCommand, 0}}) {
        SCOPED_TRACE(c.command);
        m_document.mouseMode = c.command;
        const POINT centre = Centre();
        // Two clicks give the unfinished tool its first two points.
        Press(centre.x - 80, centre.y);
        Release(centre.x - 80, centre.y);
        Press(centre.x - 40, centre.y - 30);
        Release(centre.x - 40, centre.y - 30);
        ASSERT_NE(m_chart->GetCreatingTool(), nullptr);

        // The right press comes at a third point below the centre.
        m_chart->OnRButtonDown(0, centre.x, centre.y + 20);

        EXPECT_EQ(m_chart->GetCreatingTool(), nullptr);
        EXPECT_EQ(m_chart->GetTools().size(), c.kept);
        // Either way the mouse mode goes back to the pointer.
        EXPECT_EQ(m_document.mouseMode, kPointerCommand);
        // Deleting what the case kept lets the next case start with no tools.
        while (!m_chart->GetTools().empty()) {
            m_chart->DeleteSelectedTool(m_chart->GetTools().front().get());
        }
    }
}

}  // namespace
}  // namespace chart_test
