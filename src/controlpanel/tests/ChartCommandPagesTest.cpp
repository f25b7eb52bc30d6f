// The chart's commands that open a preference page, run on a document with a
// chart and the control panel over it: each brings the Preferences tab
// forward on the page it names.

#include <gtest/gtest.h>

#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "chart/CChart.h"
#include "chart/IndicatorPane.h"
#include "chart/tools/DrawingTool.h"
#include "chartview/ChartCommandIds.h"
#include "chartview/tests/ChartCommandsFixture.h"
#include "controlpanel/ControlFrm.h"
#include "foundation/NamedColours.h"
#include "foundation/ProgramObjects.h"
#include "panelpage/TabKinds.h"
#include "preferences/ControlTabPrefs.h"
#include "preferences/ControlTabPrefsIndicator.h"
#include "preferences/PrefsPage.h"
#include "preferences/PrefsPageTable.h"

namespace {

// Builds a control panel over the fixture's document and starts each test on its charts tab, so a
// command's switch of tab can be seen.
class ChartCommandPagesTest : public chart_commands_test::ChartCommandsFixture {
protected:
    ChartCommandPagesTest() {
        auto& objects = foundation::ProgramObjects::Instance();
        // The colour table is a program-wide object; it is created only when no earlier fixture in
        // the process made it.
        if (!objects.Find<NamedColorTable>()) {
            objects.Emplace<NamedColorTable>(RGB(240, 240, 240), RGB(0, 0, 0));
        }
        m_panel = std::make_unique<ControlFrm>(m_session, m_api->GetMarket());
        m_panel->resize(240, 600);
        // Create ties the panel to the document and must succeed before the tab bar is clicked.
        EXPECT_TRUE(m_panel->Create(m_document.get()));
        m_panel->show();
        ToChartsTab();
    }
    ~ChartCommandPagesTest() override { m_panel.reset(); }

    // The user clicks the charts tab, the strip's first.
    void ToChartsTab() {
        PanelTabBar& bar = m_panel->TabBar();
        // Clicks the centre of tab 0's rectangle with a mouse event, so the switch goes through
        // the bar's own handling.
        QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.tabRect(0).center());
        ASSERT_EQ(m_panel->CurrentKind(), kTabCharts);
    }
    // The cast of a reference throws if the Preferences page is of another type.
    ControlTabPrefs& Prefs() const { return dynamic_cast<ControlTabPrefs&>(*m_panel->Page(kTabPrefs)); }
    // The Apply All button's caption names what the shown page updates.
    std::string Caption() const { return Prefs().GetDlgItemText(IDC_PREFS_APPLY_ALL); }
    // The one page of the tab that shows; -1 none or more than one.
    int ShownPage() const {
        int shown = -1;
        for (int i = 0; i < prefs::kPrefsPageCount; ++i) {
            // isVisibleTo judges visibility only up to the Preferences page, so the check holds
            // whether or not the panel is on screen.
            if (Prefs().Page(i)->isVisibleTo(&Prefs())) {
                // A second visible page gives -1, so a case fails when two pages show at once.
                if (shown >= 0) {
                    return -1;
                }
                shown = i;
            }
        }
        return shown;
    }

    std::unique_ptr<ControlFrm> m_panel;
};

// One command, the right-click state it runs on, and the page and caption it must bring forward.
struct PageCase {
    const char* name;
    int id;
    // The right-click found a line tool, an indicator pane, an order.
    bool onTool;
    int pane;
    const char* order;
    // The legend row under the click and whether the chart shows time zones.
    int legendOverlay;
    bool timeZones;
    int page;
    const char* caption;
    // What the Indicators or Overlays page shows inside: the indicator type
    // or overlay code; -1 not asked.
    int inner = -1;
};

TEST_F(ChartCommandPagesTest, EachCommandBringsThePreferencesTabForwardOnItsPage) {
    // One line tool and one pane holding indicator 12 give the tool and indicator cases something
    // to hit.
    DrawingTool* line = DrawLine(-1, 0);
    MakePanes({{12}});
    // The pane the right-click hit is the chart's selected one.
    m_chart->SetActivePane(0);
    m_chart->GetPane(0)->SetActiveEntry(0);
    // Order A1 is what the order case's click names.
    PutOrders({"A1"});
    // Chart Preferences lands on the line page when the click was on a tool, and Time Zones falls
    // back to the chart page while the chart hides its zones.
    const std::vector<PageCase> cases = {
        {"tool Properties", ID_TOOL_PROPERTIES, true, -1, "", -1, false, prefs::kLinePage,
         "Update All Lines"},
        {"Chart Preferences", ID_CHART_PREFERENCES, false, -1, "", -1, false, prefs::kChartPage,
         "Update All Charts"},
        {"Chart Preferences on a tool", ID_CHART_PREFERENCES, true, -1, "", -1, false, prefs::kLinePage,
         "Update All Lines"},
        {"indicator Properties", ID_INDICATOR_PROPERTIES, false, 0, "", -1, false, prefs::kIndicatorsPage,
         "Update All PVOs", 12},
        {"order Properties", ID_ORDER_PROPERTIES, false, -1, "A1", -1, false, prefs::kOrdersPage,
         "Update All Orders"},
        {"chart Properties on a legend row", ID_CHART_PROPERTIES, false, -1, "", 38, false,
         prefs::kOverlaysPage, "Update All TRVs", 38},
        {"chart Properties", ID_CHART_PROPERTIES, false, -1, "", -1, false, prefs::kChartPage,
         "Update All Charts"},
        {"Moving Averages preferences", 34216, false, -1, "", -1, false, prefs::kOverlaysPage,
         "Update All MAs", 31},
        {"Time Zones preferences", ID_TIME_ZONES_PREFERENCES, false, -1, "", -1, true, prefs::kTZonePage,
         "Update All T-Zones"},
        {"Time Zones preferences, zones hidden", ID_TIME_ZONES_PREFERENCES, false, -1, "", -1, false,
         prefs::kChartPage, "Update All Charts"},
    };
    for (const PageCase& c : cases) {
        // Each case starts from the charts tab with a fresh click state, so a page left by the
        // previous case cannot pass for this one's.
        ToChartsTab();
        m_chart->SetSelectedOverlay(c.legendOverlay);
        m_chart->GetPreferences().BOOL_OVERLAY_SHOW_T_ZONE = c.timeZones;
        Click() = ChartClickState{};
        Click().chartId = m_chartId;
        Click().tool = c.onTool ? line : nullptr;
        Click().pane = c.pane;
        Click().orderId = c.order;

        EXPECT_TRUE(m_commands.GetState(c.id).enabled) << c.name;
        ASSERT_TRUE(m_commands.Execute(c.id)) << c.name;
        EXPECT_EQ(m_panel->CurrentKind(), kTabPrefs) << c.name;
        EXPECT_TRUE(Prefs().isVisible()) << c.name;
        EXPECT_EQ(Prefs().CurrentPage(), c.page) << c.name;
        EXPECT_EQ(ShownPage(), c.page) << c.name;
        EXPECT_EQ(Caption(), c.caption) << c.name;
        // On the two pages that show one item of many, the item shown must be the one the click
        // named: the pane's indicator type, 12, or the case's overlay code.
        if (c.page == prefs::kIndicatorsPage) {
            EXPECT_EQ(dynamic_cast<prefs::ControlTabPrefsIndicator&>(*Prefs().Page(c.page)).ShownType(),
                      c.inner)
                << c.name;
        } else if (c.page == prefs::kOverlaysPage) {
            EXPECT_EQ(dynamic_cast<prefs::ControlTabPrefsOverlays&>(*Prefs().Page(c.page)).ShownCode(),
                      c.inner)
                << c.name;
        }
    }
    // After every case the line drawn at the start is the chart's selected tool.
    EXPECT_EQ(m_chart->GetSelectedTool(), line) << "the tool's page edits the selected tool";
}

TEST_F(ChartCommandPagesTest, EveryOverlayPreferenceItemShowsItsOverlaysCaption) {
    struct Item {
        int id;
        const char* caption;
    };
    // Each overlay's preference command, run with only the chart id in the click state, opens the
    // Overlays page with that overlay's caption.
    const std::vector<Item> items = {
        {34207, "Update All ADVs"}, {34208, "Update All TRVs"},   {34220, "Update All HISTs"},
        {34209, "Update All RBNs"}, {34210, "Update All Gators"}, {34221, "Update All ATRs"},
        {34211, "Update All BBs"},  {34212, "Update All DONs"},   {34213, "Update All KLTs"},
        {34215, "Update All MACs"}, {34216, "Update All MAs"},    {34217, "Update All PSARs"},
        {34218, "Update All PVTs"}, {34219, "Update All ZZs"},
    };
    for (const Item& item : items) {
        ToChartsTab();
        Click() = ChartClickState{};
        Click().chartId = m_chartId;
        ASSERT_TRUE(m_commands.Execute(item.id)) << item.id;
        EXPECT_EQ(m_panel->CurrentKind(), kTabPrefs) << item.id;
        EXPECT_EQ(Prefs().CurrentPage(), prefs::kOverlaysPage) << item.id;
        EXPECT_EQ(Caption(), item.caption) << item.id;
    }
}

}  // namespace
