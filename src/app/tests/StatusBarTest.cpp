// The main window's status bar: texts with tips after a line break, panes
// that fit their text, icon panes, and clicks reported as the flags allow.
#include <gtest/gtest.h>

#include <QTest>
#include <vector>

#include "app/AppResources.h"
#include "app/CStatusBarACT.h"
#include "platform/gui/Resources.h"
#include "testing/TestEnvironment.h"

namespace {

// Five panes: a stretching first pane, a text pane with its own flags, a text pane left at flags 0
// to get the default click kinds, an icon pane, and an auto-fitting pane that reports every click
// kind.
constexpr SBACTPANEINFO kPanes[] = {
    {0, 0, 0},
    {1239, 1239, 0x1202},
    {1300, 0, 0},
    {IDI_CONNECTED, 0, 0x120A},
    {1547, 0, SBACTF_AUTOFIT | SBACTF_COMMAND | SBACTF_CLICK | SBACTF_DBLCLICK | SBACTF_RIGHTBUTTON},
};

class StatusBarTest : public ::testing::Test {
protected:
    // Panes are set after the resize and after the sink is installed, so clicks from the first
    // test on reach m_commands.
    StatusBarTest() {
        app::RegisterAppResources();
        m_bar.resize(600, 20);
        m_bar.SetCommandSink([this](WPARAM command) { m_commands.push_back(command); });
        EXPECT_TRUE(m_bar.SetPanes(kPanes));
    }

    testing_support::TestEnvironment m_environment;
    CStatusBarACT m_bar;
    std::vector<WPARAM> m_commands;
};

TEST_F(StatusBarTest, PanesStartWithTheirStringTheirTipAndTheDefaultClickKinds) {
    // An empty pane list is refused and leaves the five panes already set.
    EXPECT_FALSE(m_bar.SetPanes({}));
    EXPECT_EQ(m_bar.GetCount(), 5);
    EXPECT_EQ(m_bar.GetPaneText(1), "Last: 88/88/8888 88:88:88pm");
    EXPECT_EQ(m_bar.GetPaneTip(1), "Last: 88/88/8888 88:88:88pm");
    EXPECT_EQ(m_bar.GetPaneText(2), "OFF-Line");
    EXPECT_EQ(m_bar.GetPaneStyle(0), SBPS_STRETCH);
    EXPECT_EQ(m_bar.GetPaneStyle(3), SBPS_NOBORDERS);
    EXPECT_EQ(m_bar.GetPaneText(3), "") << "an icon pane shows its icon";
    EXPECT_EQ(m_bar.GetPaneFlags(2), SBACTF_DBLCLICK | SBACTF_LEFTBUTTON);
    // Index 5 is one past the last pane, and -1 is below the first; both are refused.
    EXPECT_FALSE(m_bar.SetPaneTip(5, "x"));
    EXPECT_FALSE(m_bar.SetPaneFlags(-1, 0));
}

TEST_F(StatusBarTest, AWordALineBreakAndASentenceShowTheWordWithTheSentenceAsItsTip) {
    // The part after the first line break becomes the tooltip and only the word before it is
    // shown.
    m_bar.SetText(2, "Connected\nOnline status indicator (Connected)");
    EXPECT_EQ(m_bar.GetPaneText(2), "Connected");
    EXPECT_EQ(m_bar.GetPaneTip(2), "Online status indicator (Connected)");
    m_bar.SetText(2, "Later");
    EXPECT_EQ(m_bar.GetPaneTip(2), "Online status indicator (Connected)") << "no tip part keeps the tip";
    m_bar.SetText(2, "Gone\n");
    EXPECT_EQ(m_bar.GetPaneTip(2), "") << "an empty tip part removes it";
}

TEST_F(StatusBarTest, AnAutoFittingPaneTakesTheWidthOfItsText) {
    m_bar.SetText(4, "R");
    const int narrow = m_bar.GetItemRect(4).right - m_bar.GetItemRect(4).left;
    m_bar.SetText(4, "Real Money Account");
    const int wide = m_bar.GetItemRect(4).right - m_bar.GetItemRect(4).left;
    // The 40-pixel margin keeps the check independent of the exact font metrics.
    EXPECT_GT(wide, narrow + 40);
}

TEST_F(StatusBarTest, ClicksAreReportedOnlyAsTheFlagsAllow) {
    EXPECT_FALSE(m_bar.Click(3, Qt::RightButton, false)) << "0x120A: left single clicks only";
    EXPECT_TRUE(m_bar.Click(3, Qt::LeftButton, false));
    EXPECT_FALSE(m_bar.Click(3, Qt::LeftButton, true)) << "0x200 without 0x100: no double clicks";
    EXPECT_FALSE(m_bar.Click(2, Qt::LeftButton, false)) << "a pane without 0x2 reports nothing";
    EXPECT_TRUE(m_bar.Click(4, Qt::RightButton, true));
    EXPECT_FALSE(m_bar.Click(4, Qt::LeftButton, false));
    // Each reported click packs the pane's id into the low word and the mouse message into the
    // high word. Only the two clicks that returned true appear here.
    EXPECT_EQ(m_commands,
              (std::vector<WPARAM>{IDI_CONNECTED | (WM_LBUTTONDOWN << 16), 1547 | (WM_RBUTTONDBLCLK << 16)}));
}

TEST_F(StatusBarTest, AMouseClickOnAPaneReachesTheSink) {
    m_bar.show();
    const RECT rect = m_bar.GetItemRect(1);
    // A real mouse press in the middle of pane 1; y = 10 is mid-height of the 20-pixel bar.
    QTest::mouseClick(&m_bar, Qt::LeftButton, Qt::NoModifier, QPoint((rect.left + rect.right) / 2, 10));
    ASSERT_EQ(m_commands.size(), 1u);
    EXPECT_EQ(m_commands[0], 1239u | (WM_LBUTTONDOWN << 16));
}

}  // namespace
