/*
 * Tests the document-level order display actions UpdateAllOrders and RestoreFactoryDefault over
 * three charts, each drawing the same two back-end orders, with the middle chart active. The
 * fixture fills the fake API's collected orders, opens and syncs each chart, then activates chart
 * index 1. Each test selects orders on some charts, changes their display and calls an action. It
 * then reads back every drawn order's display through Displays, along with the stored defaults,
 * the rendered chart ids and the prompter's record. The cases are: spreading the active chart's
 * selected order, falling back to stored defaults when the active chart has no selection, a
 * settings write that fails, and no active chart at all.
 */
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "workspace/tests/DocumentTestSupport.h"
#include "chart/CChart.h"
#include "foundation/SettingsStore.h"
#include "preferences/OrderDisplayPageActions.h"
#include "render/tests/TestOrder.h"

namespace order_page {
namespace {

using TRAPI::DrawnOrderDisplay;

// Three charts, each showing the back-end's two orders.
class OrderDisplayPageActionsTest : public document_test::DocumentFixture {
protected:
    // The orders go into the fake API's answers before any SyncDrawnOrders call, so each chart
    // ends with two drawn orders; the tests index them as [0] and [1].
    OrderDisplayPageActionsTest() {
        for (const char* id : {"ORDER-1", "ORDER-2"}) {
            auto order = std::make_shared<render_test::TestOrder>();
            order->id = id;
            m_api->GetAnswers().collectedOrders[id] = order;
        }
        for (const char* symbol : {"EURUSD", "GBPUSD", "USDJPY"}) {
            m_charts.push_back(Open(symbol, 5));
            m_charts.back()->SyncDrawnOrders(*m_api, false, 1);
        }
        // Chart index 1 becomes the source the actions read from; the last test clears it with -1
        // to check that nothing happens without it.
        m_document->SetActiveChart(m_charts[1]->GetChartId(), true);
    }

    // Copies each drawn order's display while holding the chart's order lock, in iteration order;
    // tests index the result, so [0] and [1] rely on that order.
    static std::vector<DrawnOrderDisplay> Displays(CChart& chart) {
        std::vector<DrawnOrderDisplay> displays;
        const auto lock = chart.LockOrders();
        for (auto it = chart.DrawnOrdersBegin(); it != chart.DrawnOrdersEnd(); ++it) {
            displays.push_back(it->GetDisplay());
        }
        return displays;
    }

    std::vector<std::shared_ptr<CChart>> m_charts;
};

TEST_F(OrderDisplayPageActionsTest, UpdateAllOrdersStoresTheSelectedOrderAndGivesItToEveryOrderOfEveryChart) {
    CChart& active = *m_charts[1];
    active.SelectDrawnOrderById("ORDER-2", true, false);
    active.SetSelectedOrdersFontColor(0x123456);
    active.SetSelectedOrdersWorkLOutlineStyle(PS_DASH);
    m_document->SetSingleChartId(-1);
    // Emptied so the per-chart render count below reflects only the redraws caused by
    // UpdateAllOrders.
    m_view.rendered.clear();

    ASSERT_TRUE(UpdateAllOrders(*m_document));

    // A fresh factory display filled by LoadStored shows what the settings store now holds,
    // proving the defaults were written and not only spread over the charts.
    DrawnOrderDisplay stored = DrawnOrderDisplay::Factory();
    stored.LoadStored();
    EXPECT_EQ(stored.fontColor, 0x123456u) << "the selected order's settings are the user's defaults now";
    for (const auto& chart : m_charts) {
        for (const DrawnOrderDisplay& display : Displays(*chart)) {
            EXPECT_EQ(display.fontColor, 0x123456u);
            EXPECT_EQ(display.workLongOutline.lopnStyle, static_cast<UINT>(PS_DASH));
        }
        EXPECT_NE(std::ranges::count(m_view.rendered, chart->GetChartId()), 0);
    }
    // A successful save raises no prompt.
    EXPECT_TRUE(m_services.Prompter().Prompts().empty());
}

TEST_F(OrderDisplayPageActionsTest, UpdateAllOrdersWithNothingSelectedSpreadsTheStoredDefaults) {
    m_charts[0]->SelectDrawnOrderById("ORDER-1", true, false);
    m_charts[0]->SetSelectedOrdersFilledLColor(0x00AA00);
    // Chart 0's display becomes the stored default here; chart 2's later change is never saved, so
    // with no selection on the active chart every order must get 0x00AA00, not 0x0000BB.
    ASSERT_TRUE(m_charts[0]->SaveSelectedOrderDisplayAsDefault());
    m_charts[2]->SelectDrawnOrderById("ORDER-2", true, false);
    m_charts[2]->SetSelectedOrdersFilledLColor(0x0000BB);

    ASSERT_TRUE(UpdateAllOrders(*m_document));

    for (const auto& chart : m_charts) {
        for (const DrawnOrderDisplay& display : Displays(*chart)) {
            EXPECT_EQ(display.filledLongColor, 0x00AA00u);
        }
    }
}

TEST_F(OrderDisplayPageActionsTest, UpdateAllOrdersThatCannotStoreTheDefaultsSaysSoAndChangesNoOrder) {
    CChart& active = *m_charts[1];
    active.SelectDrawnOrderById("ORDER-1", true, false);
    active.SetSelectedOrdersFontColor(0x123456);
    m_charts[0]->SelectDrawnOrderById("ORDER-2", true, false);
    m_charts[0]->SetSelectedOrdersShowTextLeft(true);
    // A folder where the settings file belongs: no write can succeed.
    std::filesystem::remove(GetSettingsFilePath());
    std::filesystem::create_directories(GetSettingsFilePath());
    // The answer is queued before the action so the expected error prompt can be dismissed.
    m_services.Prompter().Answer(IDOK);

    EXPECT_FALSE(UpdateAllOrders(*m_document));

    // Exactly one prompt, captioned Save Settings, reports the failed write; the action returns
    // false.
    ASSERT_EQ(m_services.Prompter().Prompts().size(), 1u);
    EXPECT_EQ(m_services.Prompter().Prompts()[0].caption, "Save Settings");
    // Index 1 on chart 0 is ORDER-2, the order given showTextLeft; it, the active chart's colour
    // and chart 2's factory display must all survive the failed save.
    EXPECT_TRUE(Displays(*m_charts[0])[1].showTextLeft) << "no order lost its settings";
    EXPECT_EQ(Displays(active)[0].fontColor, 0x123456u);
    EXPECT_EQ(Displays(*m_charts[2])[0], DrawnOrderDisplay::Factory());
}

TEST_F(OrderDisplayPageActionsTest, RestoresChangeOnlyTheSelectedOrdersOfTheActiveChart) {
    CChart& active = *m_charts[1];
    active.SelectDrawnOrderById("ORDER-1", true, false);
    active.SetSelectedOrdersShowTextLeft(true);
    m_charts[0]->SelectDrawnOrderById("ORDER-1", true, false);
    m_charts[0]->SetSelectedOrdersShowTextLeft(true);

    // Only the active chart's selected ORDER-1 returns to the factory display; chart 0's ORDER-1,
    // also selected, keeps showTextLeft.
    ASSERT_TRUE(RestoreFactoryDefault(*m_document));

    EXPECT_EQ(Displays(active)[0], DrawnOrderDisplay::Factory());
    EXPECT_TRUE(Displays(*m_charts[0])[0].showTextLeft);
}

TEST_F(OrderDisplayPageActionsTest, ActionsWithoutAnActiveChartDoNothing) {
    // -1 leaves no active chart: both actions must return false and chart 0's selected order keeps
    // its change.
    m_document->SetActiveChart(-1, true);
    m_charts[0]->SelectDrawnOrderById("ORDER-1", true, false);
    m_charts[0]->SetSelectedOrdersShowTextLeft(true);
    EXPECT_FALSE(UpdateAllOrders(*m_document));
    EXPECT_FALSE(RestoreFactoryDefault(*m_document));
    EXPECT_TRUE(Displays(*m_charts[0])[0].showTextLeft);
}

}  // namespace
}  // namespace order_page
