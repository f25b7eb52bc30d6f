/*
 * Tests the Preferences tab as the session builds it. The fixture opens two charts, makes EURUSD
 * active with one collected order pulled in and selected, and creates the tab inside a parent
 * widget. ShowToolPage picks the page shown for a tool code, and the text of the tab's button
 * follows that page. One test checks that a code with no page of its own shows the chart page and
 * that the tab's apply handler reaches the other chart. The other checks that the orders code
 * shows the selected order's display settings.
 */
#include <QAbstractSlider>
#include <QWidget>
#include <memory>

#include <gtest/gtest.h>

#include "workspace/tests/DocumentTestSupport.h"
#include "chart/CChart.h"
#include "foundation/NamedColours.h"
#include "foundation/ProgramObjects.h"
#include "preferences/ChartPreferencePage.h"
#include "preferences/ControlTabPrefs.h"
#include "preferences/OrderDisplayPage.h"
#include "render/tests/TestOrder.h"

namespace {

// The Preferences tab as the program makes it, with the chart and order
// display pages among its pages.
class ChartPagesInTheTabTest : public document_test::DocumentFixture {
protected:
    ChartPagesInTheTabTest() {
        auto& objects = foundation::ProgramObjects::Instance();
        if (!objects.Find<NamedColorTable>()) {
            objects.Emplace<NamedColorTable>(RGB(240, 240, 240), RGB(0, 0, 0));
        }
        auto order = std::make_shared<render_test::TestOrder>();
        // The API answers hand this order to SyncDrawnOrders below, which makes it a drawn order
        // that can be selected by id.
        m_api->GetAnswers().collectedOrders[order->id] = order;
        m_other = Open("GBPUSD", 5);
        m_chart = Open("EURUSD", 5);
        m_document->SetActiveChart(m_chart->GetChartId(), true);
        m_chart->SyncDrawnOrders(*m_api, false, 1);
        m_chart->SelectDrawnOrderById(order->id, true, false);
        m_tab = std::make_unique<ControlTabPrefs>(m_session);
        m_tab->Create(&m_parent);
        m_tab->resize(320, 640);
    }

    QWidget m_parent;
    std::unique_ptr<ControlTabPrefs> m_tab;
    std::shared_ptr<CChart> m_other;
    std::shared_ptr<CChart> m_chart;
};

TEST_F(ChartPagesInTheTabTest, ToolCodesWithoutAPageShowTheChartPageLoadedFromTheActiveChart) {
    m_chart->GetPreferences().VAL_CHART_TIC_WIDTHS[5] = 11;
    m_tab->ShowToolPage(26);
    auto* page = dynamic_cast<chart_page::ChartPreferencePage*>(m_tab->Page(m_tab->CurrentPage()));
    ASSERT_NE(page, nullptr);
    // Read from the tab, not the page; the page's own controls use the same ids for other things.
    EXPECT_EQ(m_tab->GetDlgItemText(1013), "Update All Charts");
    // A width of 11 in the daily entry is expected to show as 60 on the bar spacing slider.
    EXPECT_EQ(page->Item<QAbstractSlider>(1470).value(), 60);

    // The tab's fourth button copies the chart's settings to the other chart.
    m_chart->GetPreferences().COLOR_CHART_BACKGROUND = 0x202020;
    m_tab->OnApplyToAllCharts();
    EXPECT_EQ(m_other->GetPreferences().COLOR_CHART_BACKGROUND, 0x202020u);
}

TEST_F(ChartPagesInTheTabTest, TheOrdersCodeShowsTheOrderDisplayPageOfTheSelectedOrder) {
    {
        // The order lock is held only while the display is edited and is released at the end of
        // the block, before the tab shows the page.
        const auto lock = m_chart->LockOrders();
        m_chart->DrawnOrdersBegin()->Display().showTextLeft = true;
    }
    m_tab->ShowToolPage(30);
    auto* page = dynamic_cast<order_page::OrderDisplayPage*>(m_tab->Page(m_tab->CurrentPage()));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(m_tab->GetDlgItemText(1013), "Update All Orders");
    EXPECT_EQ(page->IsDlgButtonChecked(1849), BST_CHECKED);
}

}  // namespace
