// The tool bar's commands, the end of a multi-click creation and the tool a
// press grabs.
#include <gtest/gtest.h>

#include "chart/tools/DrawingTool.h"
#include "chart/tools/DrawingTool_PitchFork.h"
#include "chart/tools/ToolCommands.h"
#include "chart/tools/ToolSelection.h"
#include "chart/tools/tests/FakeToolChart.h"

namespace tools_test {
namespace {

// Each tool-bar command maps to a kind; ids with no tool, such as 32856 inside the run and the ids
// on either side of it, answer -1.
TEST(ToolCommandsTest, CommandsCreateTheirKinds) {
    const std::pair<int, int> cases[] = {
        {32835, kToolCrosshair},
        {32836, kToolLine},
        {32848, kToolPitchFork},
        {32853, kToolArc},
        {32854, kToolDollarCalculator},
        {32855, kToolRiskReward},
        {32856, -1},
        {32857, kToolArrow},
        {32858, kToolFlag},
        {32859, kToolText},
        {32862, kToolZoom},
        {32833, -1},
        {32834, -1},
        {32863, -1},
    };
    for (const auto& [command, kind] : cases) {
        EXPECT_EQ(ToolKindOfCommand(command), kind) << command;
    }
    // The crosshair and text tools are not added by their first placement, while the flag is.
    EXPECT_FALSE(FirstPlacementAdds(kToolCrosshair));
    EXPECT_FALSE(FirstPlacementAdds(kToolText));
    EXPECT_TRUE(FirstPlacementAdds(kToolFlag));
}

// IsCompletedByPress takes the kind, the point count before the press and how many points are
// placed.
TEST(ToolCommandsTest, MultiClickToolsEndWhenTheirPointsArePlaced) {
    struct Case {
        int kind;
        int pointCount;  // before the press
        int placedCount;
        bool complete;
    };
    // The same kind can end or not by counts: head and shoulders ends at 7 of 7 but not at 5 of 7,
    // the Elliott wave at 9 of 9 but not 9 of 8, while the multi-line and trend fan never end,
    // even at 50 of 50.
    const Case cases[] = {
        {kToolOneTwoThree, 2, 4, false},  // pressed without moving: D not there yet
        {kToolOneTwoThree, 4, 5, true},  {kToolHeadShoulders, 7, 7, true}, {kToolHeadShoulders, 5, 7, false},
        {kToolTrendChannel, 6, 6, true}, {kToolWedge, 3, 3, true},         {kToolDart, 2, 3, false},
        {kToolElliottWave, 9, 9, true},  {kToolElliottWave, 9, 8, false},  {kToolPitchFork, 12, 12, true},
        {kToolPitchFork, 3, 4, false},   {kToolMultiLine, 50, 50, false},  {kToolTrendFan, 50, 50, false},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(IsMultiClickTool(c.kind)) << c.kind;
        EXPECT_EQ(IsCompletedByPress(c.kind, c.pointCount, c.placedCount), c.complete)
            << DrawingToolXmlTag(c.kind) << " " << c.pointCount << "/" << c.placedCount;
    }
    EXPECT_FALSE(IsMultiClickTool(kToolLine));
    EXPECT_FALSE(IsMultiClickTool(kToolText));
}

// The box's eight screen points are its corners and side middles in reading order, so handle 7 is
// the bottom right corner.
class GrabTest : public ToolTest {
protected:
    // A box tool drawn over the pixel rectangle.
    std::unique_ptr<DrawingTool> Box(RECT r, bool daily = true) {
        std::unique_ptr<DrawingTool> box = Make(kToolRectangle);
        const int xm = (r.left + r.right) / 2;
        const int ym = (r.top + r.bottom) / 2;
        box->ScreenPoints() = {{r.left, r.top}, {xm, r.top},        {r.right, r.top}, {r.left, ym},
                               {r.right, ym},   {r.left, r.bottom}, {xm, r.bottom},   {r.right, r.bottom}};
        box->SetDailyTool(daily);
        // Every box starts selected so the tests can see which ones a grab unselects.
        box->SetSelected(true);
        return box;
    }
    // Later entries lie on top of earlier ones.
    std::vector<std::unique_ptr<DrawingTool>> m_tools;
};

TEST_F(GrabTest, TheTopmostToolIsGrabbedAndTheOthersUnselected) {
    m_tools.push_back(Box({100, 100, 300, 300}));
    m_tools.push_back(Box({150, 150, 350, 350}));
    m_tools.push_back(Box({500, 500, 600, 600}));

    // Both of the first two boxes cover (200,200); the later one, index 1, is grabbed.
    const ToolGrab grab = GrabToolAt(m_tools, 200, 200, true);

    EXPECT_EQ(grab.tool, m_tools[1].get());
    EXPECT_EQ(grab.handle, -1);
    EXPECT_TRUE(m_tools[1]->IsSelected());
    EXPECT_FALSE(m_tools[0]->IsSelected());
    EXPECT_FALSE(m_tools[2]->IsSelected());
    // The press point is kept as the grab point for the move that follows.
    EXPECT_EQ(m_tools[1]->GetGrabPoint().x, 200);
    EXPECT_EQ(m_tools[1]->GetGrabPoint().y, 200);
}

TEST_F(GrabTest, AHandleIsGrabbedBeforeABodyAndEachTimeFrameKeepsItsTools) {
    m_tools.push_back(Box({100, 100, 300, 300}));
    m_tools.push_back(Box({150, 150, 350, 350}, false));

    // (301,299) is one pixel from the first box's bottom right corner, handle 7; the second box
    // also covers it but is intraday.
    const ToolGrab onHandle = GrabToolAt(m_tools, 301, 299, true);
    EXPECT_EQ(onHandle.tool, m_tools[0].get());
    EXPECT_EQ(onHandle.handle, 7);
    // The intraday tool over the point is neither grabbed nor touched.
    EXPECT_TRUE(m_tools[1]->IsSelected());

    // A grab on an intraday chart looks only at intraday tools and leaves the daily box's
    // selection alone.
    const ToolGrab intraday = GrabToolAt(m_tools, 200, 200, false);
    EXPECT_EQ(intraday.tool, m_tools[1].get());
    EXPECT_TRUE(m_tools[0]->IsSelected());

    // A press on no tool grabs nothing and unselects the daily tools.
    EXPECT_EQ(GrabToolAt(m_tools, 700, 700, true).tool, nullptr);
    EXPECT_FALSE(m_tools[0]->IsSelected());
}

TEST_F(GrabTest, APitchforkGrabbedOnAnExtensionLineSlidesIt) {
    std::unique_ptr<DrawingTool> fork = Make(kToolPitchFork);
    fork->SetFlag(ToolFlag::kExtend, true);
    fork->ScreenPoints() = {{100, 300}, {200, 200}, {200, 400}, {300, 300}, {300, 200}, {300, 400},
                            {150, 250}, {150, 350}, {200, 250}, {300, 250}, {200, 350}, {300, 350}};
    m_tools.push_back(std::move(fork));
    // (250,251) is one row off the extension line running from (200,250) to (300,250).
    EXPECT_EQ(m_tools[0]->HitTest(250, 251), DrawingTool_PitchFork::kHitExtensionOne);

    const ToolGrab grab = GrabToolAt(m_tools, 250, 251, true);

    EXPECT_EQ(grab.tool, m_tools[0].get());
    EXPECT_EQ(grab.handle, DrawingTool_PitchFork::kHitExtensionOne);
    // A press on the fork away from its extension lines grabs the tool whole, with handle -1.
    EXPECT_EQ(GrabToolAt(m_tools, 120, 300, true).handle, -1);
}

}  // namespace
}  // namespace tools_test
