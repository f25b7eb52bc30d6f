/*
 * Tests the control panel in two layers. First it checks the pure tab tables (TabsForMarket,
 * DescriptionOf) and the hint router StepsForHint against literal expectations. Then it drives the
 * ControlFrm widget built by PanelFixture for futures, forex and stocks connections. The widget
 * tests create the panel with Make(), switch pages with ClickTab or document UpdateAllViews hints,
 * and inspect the tab bar, page visibility and the prompts the fixture's prompter records. Any
 * prompt the action raises needs an answer queued on the prompter before that action.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "controlpanel/tests/PanelTestSupport.h"
#include "foundation/UpdateHints.h"
#include "panelpage/PanelHints.h"
#include "panelpage/TabKinds.h"
#include "trading/OnlineStatus.h"

namespace {

// A page with nothing on it, for the panels the tests make from their own
// page makers.
constexpr plat::DialogItem kPlainPageItems[] = {
    {-1, plat::Control::Static, "Page", {7, 7, 140, 10}, plat::Style::NoPrefix}};
// Template for a bare child page with one static label, given to the page maker in the failure
// test so every kind other than Data gets a real page.
constexpr plat::DialogTemplate kPlainPage{1000, "", {158, 40}, {}, plat::DialogStyle::Child, kPlainPageItems};

using panel_test::kForexConn;
using panel_test::kFuturesConn;
using panel_test::kStocksConn;
using panel_test::PanelFixture;

// Keeps only each tab's kind, so the table tests compare order and membership without the tool tip
// and image each entry also carries.
std::vector<int> KindsOf(const std::vector<TabKindInfo>& tabs) {
    std::vector<int> kinds;
    for (const TabKindInfo& tab : tabs) {
        kinds.push_back(tab.kind);
    }
    return kinds;
}

// Markets 1 to 3 each have their own ordered kind list, and markets 0 and 4 fall outside and get
// no tabs at all. Kinds 3, 4, 2 and 5 close every list in that order, while the lists differ in
// the kinds that follow 0 and 6.
TEST(TabKindsTest, EachMarketHasItsTabsInItsOrder) {
    EXPECT_EQ(KindsOf(TabsForMarket(1)), (std::vector<int>{0, 6, 9, 3, 4, 2, 5}));
    EXPECT_EQ(KindsOf(TabsForMarket(2)), (std::vector<int>{0, 6, 3, 4, 1, 2, 5}));
    EXPECT_EQ(KindsOf(TabsForMarket(3)), (std::vector<int>{0, 6, 7, 9, 8, 3, 4, 2, 5}));
    EXPECT_TRUE(TabsForMarket(0).empty());
    EXPECT_TRUE(TabsForMarket(4).empty());
}

// A one-argument tab copies its kind's tool tip and image. Explicit values win even when they are
// 0. Kind 12, outside the known kinds, gets -1 for both.
TEST(TabKindsTest, ATabTakesItsKindsToolTipAndImageUnlessGivenAndKeepsThemOutsideTheKinds) {
    const TabKindInfo news(2);
    EXPECT_EQ(news.toolTipId, 1284);
    EXPECT_EQ(news.image, 11);
    const TabKindInfo given(2, 7, 0);
    EXPECT_EQ(given.toolTipId, 7);
    EXPECT_EQ(given.image, 0);
    const TabKindInfo outside(12);
    EXPECT_EQ(outside.toolTipId, -1);
    EXPECT_EQ(outside.image, -1);
    EXPECT_EQ(DescriptionOf(7).toolTip, "Depth Of Market");
    EXPECT_EQ(DescriptionOf(6).failureText, "Account Overview Dialog");
}

using A = PageAction;
// Stands in the page slot of a PanelStep for steps aimed at the panel itself (redraw hold and
// release, tab selection) rather than at a page kind.
constexpr int kPanel = -1;

// One routing scenario: hint and value as passed to UpdateAllViews, the kind of the page currently
// shown, whether a depth page exists, and the steps expected in exact order.
struct HintCase {
    const char* name;
    int hint;
    int value;
    int currentKind;
    bool domExists;
    std::vector<PanelStep> steps;
};

// The hold and release steps are defined once so the long settings and chart-set cases can show
// where each redraw bracket opens and closes.
TEST(PanelHintsTest, EachHintReachesItsPagesInOrder) {
    const PanelStep hold{kPanel, A::HoldRedraw};
    const PanelStep release{kPanel, A::ReleaseRedraw};
    // Paired cases isolate one input. Hint 8 gives a step only when kind 6 is current. Settings
    // with value -999 loads the prefs page, but with -1 it shows the tool page and ends by
    // refreshing the current data page. Chart set gives nothing when domExists is false, and with
    // a chart value it only marks data stale.
    const std::vector<HintCase> cases = {
        {"initial update", 0, -1, 0, true, {}},
        {"chart added",
         1,
         5,
         0,
         true,
         {{0, A::UpdateChartRow, 5, 1}, {6, A::RepaintAccount}, {8, A::RefreshKey}}},
        {"chart deleted",
         2,
         5,
         3,
         true,
         {{0, A::UpdateChartRow, 5, 2}, {6, A::RepaintAccount}, {8, A::RefreshKey}}},
        {"quote on quick trade", 8, 5, 6, true, {{6, A::RepaintAccount}}},
        {"quote on depth", 0x400, 5, 7, true, {{7, A::RepaintPanels}}},
        {"quote elsewhere", 8, 5, 0, true, {}},
        {"settings, page shown now",
         16,
         -999,
         4,
         true,
         {{0, A::UpdateChartRow, -1, 16},
          hold,
          {3, A::LoadPrefsPage, -1},
          release,
          hold,
          {5, A::LoadNotes},
          release,
          hold,
          {6, A::RefreshAccount},
          release,
          {7, A::RefreshPanels},
          hold,
          release}},
        {"settings, chart page on data",
         16,
         -1,
         4,
         true,
         {{0, A::UpdateChartRow, -1, 16},
          {3, A::ShowToolPage, -1},
          hold,
          {5, A::LoadNotes},
          release,
          hold,
          {6, A::RefreshAccount},
          release,
          {7, A::RefreshPanels},
          hold,
          {4, A::MarkDataStale},
          {4, A::RefreshData},
          release}},
        {"tool page", 64, 12, 0, true, {{kPanel, A::SelectKind, 3}, {3, A::ShowToolPage, 12}}},
        {"new data on data tab", 128, -1, 4, true, {{4, A::MarkDataStale}, {4, A::RefreshData}}},
        {"new data of a chart on charts",
         128,
         7,
         0,
         true,
         {{4, A::MarkDataStale}, {0, A::UpdateChartRow, 7, 128}}},
        {"quick order ended", 256, -1, 2, true, {{6, A::ClearOrderButtons}, {7, A::ReleaseOrderButtons}}},
        {"active chart on charts",
         0x800,
         3,
         0,
         true,
         {{0, A::RepaintCharts}, {0, A::UpdateChartRow, 3, 0x800}, {0, A::SelectChartRow, 3}}},
        {"overlay page", 0x2000, -2, 0, true, {{3, A::ShowOverlayPage, -2}}},
        {"apply to all", 0x4000, -1, 0, true, {{3, A::ShowToolPage, -1}, {3, A::ApplyToAllCharts}}},
        {"show overlay page",
         0x8000,
         31,
         0,
         true,
         {{kPanel, A::SelectKind, 3}, {3, A::SelectOverlayPage, 31}}},
        {"select chart, none", 0x10000, -7, 0, true, {{0, A::SelectChartRow, -1}, {6, A::SelectChart, -1}}},
        {"show a tab", 0x40000, 8, 0, true, {{kPanel, A::SelectKind, 8}}},
        {"depth", 0x80000, -1, 0, true, {{7, A::RefreshQuote}}},
        {"oco presets", 0x100000, -1, 0, true, {{6, A::LoadAllOcoPresets}}},
        {"new workspace", 0x200000, -1, 0, true, {{0, A::RebuildWatchRows}}},
        {"collapse", 0x400000, -1, 0, true, {{7, A::ToggleCollapse}}},
        {"volume", 0x800000, -1, 0, true, {{7, A::ToggleVolume}}},
        {"chart set, depth current",
         0x1000000,
         -1,
         7,
         true,
         {hold, {7, A::Recentre, 1}, {4, A::MarkDataStale}, release}},
        {"chart set, autopilot current",
         0x1000000,
         -1,
         9,
         true,
         {hold, {4, A::MarkDataStale}, {9, A::UpdateFromAutoPilot, 0}, release}},
        {"chart set naming a chart", 0x1000000, 4, 8, true, {hold, {4, A::MarkDataStale}, release}},
        {"chart set without depth page", 0x1000000, -1, 7, false, {}},
        {"watch rows", 0x4000000, -1, 0, true, {{0, A::RebuildWatchRows}}},
        {"others", 0x20000, -1, 0, true, {}},
    };
    // The whole vector is compared, so a missing, extra or reordered step fails the case, and the
    // streamed name identifies which one.
    for (const HintCase& c : cases) {
        EXPECT_EQ(StepsForHint(c.hint, c.value, c.currentKind, c.domExists), c.steps) << c.name;
    }
}

// Defaults to the futures connection; the forex and stocks fixtures below pass their own
// connection type through this constructor.
class ControlFrmTest : public PanelFixture {
protected:
    explicit ControlFrmTest(int connType = kFuturesConn) : PanelFixture(connType) {}
};

// Nine tabs appear, with the charts page shown and the others hidden. No Reports page is made at
// all, so Page returns nullptr rather than a hidden page.
TEST_F(ControlFrmTest, TheFuturesPanelShowsNineTabsWithTheChartsPageFirst) {
    ControlFrm& panel = Make();
    EXPECT_EQ(panel.TabBar().count(), 9);
    EXPECT_EQ(panel.CurrentKind(), kTabCharts);
    EXPECT_TRUE(panel.Page(kTabCharts)->isVisible());
    EXPECT_FALSE(panel.Page(kTabNotes)->isVisible());
    EXPECT_EQ(panel.TabBar().tabToolTip(2), "Depth Of Market");
    EXPECT_EQ(panel.Page(kTabReports), nullptr);
    SavePicture(panel, "control-panel-futures.png");
}

// ClickTab takes a tab index, not a kind. LastLeftTab keeps the index of the page left behind,
// here 0 for charts.
TEST_F(ControlFrmTest, ClickingATabHidesTheLastPageAndShowsItsOwn) {
    ControlFrm& panel = Make();
    ClickTab(4);  // Key
    EXPECT_EQ(panel.CurrentKind(), kTabKey);
    EXPECT_TRUE(panel.Page(kTabKey)->isVisible());
    EXPECT_FALSE(panel.Page(kTabCharts)->isVisible());
    EXPECT_EQ(panel.LastLeftTab(), 0);
}

// The offline status is recorded before Make so the panel sees it from the start, and OK is queued
// so the refusal prompt returns. The refusal leaves the charts page current and visible.
TEST_F(ControlFrmTest, NewsWhileOfflineIsRefusedAndTheCurrentPageStays) {
    m_api->RecordOnlineStatus(TRAPI::kOnlineNotConnected);
    ControlFrm& panel = Make();
    m_services.Prompter().Answer(IDOK);
    ClickTab(7);  // News
    ASSERT_EQ(m_services.Prompter().Prompts().size(), 1u);
    EXPECT_EQ(m_services.Prompter().Prompts()[0].caption, "News Not Available Offline");
    EXPECT_EQ(panel.CurrentKind(), kTabCharts);
    EXPECT_TRUE(panel.Page(kTabCharts)->isVisible());
}

// The right-arrow key on the focused tab bar must not move to the next page.
TEST_F(ControlFrmTest, KeysDoNotChangeTheTab) {
    ControlFrm& panel = Make();
    panel.TabBar().setFocus();
    QTest::keyClick(&panel.TabBar(), Qt::Key_Right);
    EXPECT_EQ(panel.CurrentKind(), kTabCharts);
}

// Clicking index 1 first moves off index 0, so the Reports hint's return to the first tab is
// observable. The Notes hint then shows its page and makes it current.
TEST_F(ControlFrmTest, AShowTabHintForAKindWithoutATabShowsItsPageAndSelectsTheFirstTab) {
    ControlFrm& panel = Make();
    ClickTab(1);
    m_document->UpdateAllViews(kHintSelectTab, kTabReports);  // no Reports page outside stocks
    EXPECT_EQ(panel.TabBar().currentIndex(), 0);
    m_document->UpdateAllViews(kHintSelectTab, kTabNotes);
    EXPECT_TRUE(panel.Page(kTabNotes)->isVisible());
    EXPECT_EQ(panel.CurrentKind(), kTabNotes);
}

// The custom maker returns nullptr only for the Data kind, so Create fails. The prompt text is
// that kind's failure text. No tabs remain on the bar.
TEST_F(ControlFrmTest, APageThatCannotBeMadeStopsThePanelWithItsFailureText) {
    m_panel =
        std::make_unique<ControlFrm>(m_session, 3, nullptr, [this](int kind) -> std::unique_ptr<ControlPage> {
            return kind == kTabData ? nullptr : std::make_unique<ControlPage>(m_session, kPlainPage);
        });
    m_services.Prompter().Answer(IDOK);
    EXPECT_FALSE(m_panel->Create(m_document.get()));
    ASSERT_EQ(m_services.Prompter().Prompts().size(), 1u);
    EXPECT_EQ(m_services.Prompter().Prompts()[0].text, "Data Dialog");
    EXPECT_EQ(m_services.Prompter().Prompts()[0].caption, "Failure to create dialog");
    EXPECT_EQ(m_panel->TabBar().count(), 0);
}

// Runs every ControlFrmTest setup through the forex connection.
class ForexPanelTest : public ControlFrmTest {
protected:
    ForexPanelTest() : ControlFrmTest(kForexConn) {}
};

// Only seven tabs are shown, yet the depth and key pages are still created and have windows.
TEST_F(ForexPanelTest, SevenTabsAndTheDepthAndKeyPagesStillExist) {
    ControlFrm& panel = Make();
    EXPECT_EQ(panel.TabBar().count(), 7);
    ASSERT_NE(panel.Page(kTabDepthOfMarket), nullptr);
    EXPECT_NE(panel.Page(kTabDepthOfMarket)->GetSafeHwnd(), HWND{});
    EXPECT_NE(panel.Page(kTabKey)->GetSafeHwnd(), HWND{});
    EXPECT_EQ(panel.Page(kTabReports), nullptr);
}

// Runs the same setup through the stocks connection.
class StocksPanelTest : public ControlFrmTest {
protected:
    StocksPanelTest() : ControlFrmTest(kStocksConn) {}
};

// The stocks layout also has seven tabs, but unlike futures and forex it creates a Reports page
// with a window.
TEST_F(StocksPanelTest, OnlyTheStocksPanelHasAReportsPage) {
    ControlFrm& panel = Make();
    EXPECT_EQ(panel.TabBar().count(), 7);
    ASSERT_NE(panel.Page(kTabReports), nullptr);
    EXPECT_NE(panel.Page(kTabReports)->GetSafeHwnd(), HWND{});
}

}  // namespace
