/*
 * Tests of CChart as a single object, built by ChartFixture: chart ids and the symbol's length,
 * the layout of ten panes with their indicator entries, how removing a pane re-keys the series'
 * cached indicators and moves the active pane, and the series shared between charts. They also
 * cover bar fields looked up by date, view refreshes and data-arrival hints sent to the recording
 * document, and the drawn-order list kept in step with the fake API's collected orders. The
 * helpers build pane entries, seed the collected orders, and read drawn-order ids under the
 * chart's order lock.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chart/CChart.h"
#include "chart/tests/ChartTestSupport.h"
#include "marketdata/DrawnData.h"
#include "trading/Order_Local.h"

namespace chart_test {
namespace {

// Indicator type values used only to tell pane entries apart; the tests compare them and nothing
// here depends on what they mean.
constexpr int kStochastic = 19;
constexpr int kVolume = 22;

class ChartObjectTest : public ChartFixture {
protected:
    // Builds a bare pane entry of the given type; the unique_ptr hands it to the chart through
    // AddPane or SetPaneIndicator.
    static std::unique_ptr<PaneIndicator> Entry(int type) {
        auto entry = std::make_unique<PaneIndicator>();
        entry->type = type;
        return entry;
    }

    // Replaces the fake API's collected orders with one local order per id, keyed by that id, so
    // the next SyncDrawnOrders sees exactly these ids.
    void CollectOrders(const std::vector<std::string>& ids) {
        auto& orders = m_api->GetAnswers().collectedOrders;
        orders.clear();
        for (const std::string& id : ids) {
            auto order = std::make_shared<TRAPI::Order_Local>();
            order->SetId(id);
            orders[id] = order;
        }
    }

    // Lists drawn-order ids in the chart's list order, either all of them or only the selected
    // ones; the lock is held for the whole walk so the list cannot change while it is iterated.
    static std::vector<std::string> Ids(CChart& chart, bool selectedOnly) {
        std::vector<std::string> ids;
        const auto lock = chart.LockOrders();
        for (auto it = chart.DrawnOrdersBegin(); it != chart.DrawnOrdersEnd(); ++it) {
            if (!selectedOnly || it->IsSelected()) {
                ids.push_back(it->GetOrderId());
            }
        }
        return ids;
    }
};

// The second chart's id is the first's plus one, and both symbols come back as thirteen
// characters, so the sixteen-character one is cut.
TEST_F(ChartObjectTest, IdsGrowByOneAndTheSymbolKeepsThirteenCharacters) {
    const auto first = MakeChart("ABCDEFGHIJKLM");
    const auto second = MakeChart("ABCDEFGHIJKLMNOP");

    EXPECT_GT(first->GetChartId(), 0);
    EXPECT_EQ(second->GetChartId(), first->GetChartId() + 1);
    EXPECT_EQ(first->GetSymbol(), "ABCDEFGHIJKLM");
    EXPECT_EQ(second->GetSymbol(), "ABCDEFGHIJKLM");
}

// AddPane with no entry still creates one at pane 0, position 0. Each later add takes the next
// slot and becomes active. The eleventh add fails and leaves the count and the active pane as they
// were.
TEST_F(ChartObjectTest, AddPaneMakesAnEntryInTheFirstFreeSlotUntilAllTenAreUsed) {
    const auto chart = MakeChart();

    ASSERT_TRUE(chart->AddPane());
    const PaneIndicator* made = chart->GetPaneIndicator(0, 0);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->pane, 0);
    EXPECT_EQ(made->position, 0);
    EXPECT_EQ(chart->GetActivePane(), 0);

    for (int pane = 1; pane < CChart::kMaxPanes; ++pane) {
        ASSERT_TRUE(chart->AddPane(Entry(kStochastic)));
        EXPECT_EQ(chart->GetActivePane(), pane);
        EXPECT_EQ(chart->GetPaneIndicator(pane, 0)->pane, pane);
    }
    EXPECT_FALSE(chart->AddPane(Entry(kVolume)));
    EXPECT_EQ(chart->GetPaneCount(), CChart::kMaxPanes);
    EXPECT_EQ(chart->GetActivePane(), CChart::kMaxPanes - 1);
}

TEST_F(ChartObjectTest, SetPaneIndicatorRefusesPlacesOutsideTenPanesOfFour) {
    const auto chart = MakeChart();
    // Each pair breaks one bound: a pane below 0 or at 10, or a position below 0 or at 4.
    const std::pair<int, int> refused[] = {{-1, 0}, {10, 0}, {0, -1}, {0, 4}};
    for (const auto& [pane, position] : refused) {
        EXPECT_FALSE(chart->SetPaneIndicator(pane, position, Entry(kStochastic))) << pane << "," << position;
    }
    // An in-range place is accepted even at position 1 of an empty pane, and the pane then counts
    // one indicator.
    EXPECT_TRUE(chart->SetPaneIndicator(0, 1, Entry(kStochastic)));
    EXPECT_EQ(chart->GetPane(0)->GetIndicatorCount(), 1);
}

TEST_F(ChartObjectTest, RemovingAPaneClosesUpTheOthersAndReKeysTheirIndicators) {
    const auto chart = MakeChart();
    const auto series = chart->GetChartData();
    const auto id = static_cast<std::uint32_t>(chart->GetChartId());
    // Panes 0, 1 and 2 hold volume, stochastic and volume entries.
    chart->AddPane(Entry(kVolume));
    chart->AddPane(Entry(kStochastic));
    chart->AddPane(Entry(kVolume));
    // The cached indicators of panes 1 and 2.
    series->IndicatorInt(id, kStochastic, 1, 0, true, 0, 0);
    // The series caches indicators keyed by chart id, type, pane and position; these two calls
    // make the entries for panes 1 and 2.
    series->IndicatorInt(id, kVolume, 2, 0, true, 0, 0);
    ASSERT_EQ(series->GetIndicatorCount(), 2u);

    // Removing pane 0 moves panes 1 and 2 down to 0 and 1, and both their entries' pane fields and
    // the series' cache keys follow.
    ASSERT_TRUE(chart->RemovePane(0));

    EXPECT_EQ(chart->GetPaneCount(), 2);
    EXPECT_EQ(chart->GetPane(2), nullptr);
    EXPECT_EQ(chart->GetPaneIndicator(0, 0)->type, kStochastic);
    EXPECT_EQ(chart->GetPaneIndicator(0, 0)->pane, 0);
    EXPECT_EQ(chart->GetPaneIndicator(1, 0)->type, kVolume);
    EXPECT_EQ(chart->GetPaneIndicator(1, 0)->pane, 1);
    // Asking under the new keys finds the moved indicators: none is made.
    series->IndicatorInt(id, kStochastic, 0, 0, true, 0, 0);
    series->IndicatorInt(id, kVolume, 1, 0, true, 0, 0);
    EXPECT_EQ(series->GetIndicatorCount(), 2u);
    // After the close-up only panes 0 and 1 exist, so pane 2 can no longer be removed.
    EXPECT_FALSE(chart->RemovePane(2));
}

TEST_F(ChartObjectTest, TheActivePaneFollowsARemoval) {
    struct Case {
        int panes;
        int active;
        int removed;
        int expected;
    };
    // Each case is {panes, active, removed, expected active}.
    const Case cases[] = {
        {3, 1, 1, 0},   // the removed active pane gives way to the one below
        {3, 0, 0, 0},   // pane 0 stays active
        {3, 2, 0, 2},   // another pane's removal leaves it
        {1, 0, 0, -1},  // none left
    };
    for (const Case& c : cases) {
        const auto chart = MakeChart();
        for (int i = 0; i < c.panes; ++i) {
            chart->AddPane(Entry(kStochastic));
        }
        chart->SetActivePane(c.active);
        ASSERT_TRUE(chart->RemovePane(c.removed));
        EXPECT_EQ(chart->GetActivePane(), c.expected) << c.panes << " " << c.active << " " << c.removed;
    }
}

// Both charts return the same series object, and its flag follows the chart that asked last: the
// smoothed chart asks first and sees true, then the plain chart's request sets it back to false.
TEST_F(ChartObjectTest, TheSeriesTakesTheHeikinAshiFlagOfTheChartThatAsksLast) {
    const auto plain = MakeChart();
    const auto smoothed = MakeChart();
    smoothed->GetPreferences().BOOL_CHART_HEIKIN_ASHI[CChart::kDailyMode] = true;

    EXPECT_TRUE(smoothed->GetChartData()->IsHeikinAshi());
    EXPECT_FALSE(plain->GetChartData()->IsHeikinAshi());
    EXPECT_EQ(plain->GetChartData(), smoothed->GetChartData());
}

TEST_F(ChartObjectTest, BarFieldsAtADate) {
    const auto chart = MakeChart();
    PriceRecord bar = DailyBar(1, 10.0, 12.0, 9.0, 11.0);
    bar.SetVolume(500);
    bar.SetInterestCount(25000);
    Fill(*chart, {DailyBar(0, 9.0, 10.0, 8.0, 9.5), bar});

    const plat::OleDate date = TradingDay(1);
    // Fields 0 to 3 match the four prices given to DailyBar in order, field 4 the volume set above
    // and field 7 the raw date; -1.0 is the expected value for fields 6 and 9.
    const std::pair<int, double> fields[] = {{0, 10.0}, {1, 12.0}, {2, 9.0},        {3, 11.0}, {4, 500.0},
                                             {5, 0.0},  {6, -1.0}, {7, date.Raw()}, {8, 2.5},  {9, -1.0}};
    for (const auto& [field, value] : fields) {
        EXPECT_EQ(chart->GetBarFieldAtDate(field, date), value) << field;
    }
    EXPECT_EQ(chart->GetBarFieldAtDate(1, TradingDay(-3)), -1.0);  // before the first bar

    // ReloadBarAtDate fills the record from the stored bar at its date and returns true; day 7 has
    // no bar, so it returns false.
    PriceRecord reloaded = DailyBar(1, 0.0, 0.0, 0.0, 0.0);
    ASSERT_TRUE(chart->ReloadBarAtDate(reloaded));
    EXPECT_EQ(reloaded.GetField(PriceField::kTradeHigh), 12.0);
    PriceRecord missing = DailyBar(7, 0.0, 0.0, 0.0, 0.0);
    EXPECT_FALSE(chart->ReloadBarAtDate(missing));
}

// RefreshViews renders when the document's current chart id is -1 or this chart's id. Any other id
// renders nothing, and so does a chart with no document.
TEST_F(ChartObjectTest, ViewsRenderTheChartOnlyWhileItIsShown) {
    const auto chart = MakeChart();
    const int id = chart->GetChartId();

    m_document.currentChartId = -1;  // the grid shows every chart
    chart->RefreshViews();
    m_document.currentChartId = id;
    chart->RefreshViews();
    m_document.currentChartId = id + 100;
    chart->RefreshViews();
    EXPECT_EQ(m_document.rendered, (std::vector<int>{id, id}));

    chart->SetDocument(nullptr);  // no document holds it
    chart->RefreshViews();
    EXPECT_EQ(m_document.rendered.size(), 2u);
}

// Only a change from false to true sends hint 128, so a repeated true sends nothing and these five
// calls give two hints.
TEST_F(ChartObjectTest, DataArrivingTellsTheViewsOnce) {
    const auto chart = MakeChart();
    chart->SetDataArrived(false);
    chart->SetDataArrived(true);
    chart->SetDataArrived(true);
    chart->SetDataArrived(false);
    chart->SetDataArrived(true);
    const std::pair<int, int> arrived{128, RecordingDocument::kNoValue};
    EXPECT_EQ(m_document.hints, (std::vector<std::pair<int, int>>{arrived, arrived}));
}

// The second sync drops A1 and B2. It keeps C3 with its selection and its toggled showPosition,
// and adds D4 after it.
TEST_F(ChartObjectTest, SyncKeepsTheOrdersStillThereWithTheirSettingsAndAddsNewOnes) {
    const auto chart = MakeChart();
    CollectOrders({"A1", "B2", "C3"});
    chart->SyncDrawnOrders(*m_api, false, 1);
    ASSERT_EQ(Ids(*chart, false), (std::vector<std::string>{"A1", "B2", "C3"}));
    chart->SelectDrawnOrderById("C3", true, false);
    bool shown = false;
    {
        const auto lock = chart->LockOrders();
        // The third drawn order is C3; its showPosition is flipped so the test can see that the
        // sync keeps that setting.
        TRAPI::DrawnOrder& third = *std::next(chart->DrawnOrdersBegin(), 2);
        shown = !third.GetDisplay().showPosition;
        third.Display().showPosition = shown;
    }

    CollectOrders({"C3", "D4"});
    chart->SyncDrawnOrders(*m_api, false, 1);

    EXPECT_EQ(Ids(*chart, false), (std::vector<std::string>{"C3", "D4"}));
    EXPECT_EQ(Ids(*chart, true), (std::vector<std::string>{"C3"}));
    const auto lock = chart->LockOrders();
    EXPECT_EQ(chart->DrawnOrdersBegin()->GetDisplay().showPosition, shown);
}

// A dash suffix on the id still matches the base order. With ctrl the selection grows; without
// ctrl it is replaced.
TEST_F(ChartObjectTest, SelectingByIdTakesLegSuffixesAndKeepsOthersWithCtrl) {
    const auto chart = MakeChart();
    CollectOrders({"A1", "B2", "C3"});
    chart->SyncDrawnOrders(*m_api, false, 1);

    chart->SelectDrawnOrderById("A1-S", true, false);
    EXPECT_EQ(Ids(*chart, true), (std::vector<std::string>{"A1"}));
    chart->SelectDrawnOrderById("C3-L", true, true);
    EXPECT_EQ(Ids(*chart, true), (std::vector<std::string>{"A1", "C3"}));
    chart->SelectDrawnOrderById("B2", true, false);
    EXPECT_EQ(Ids(*chart, true), (std::vector<std::string>{"B2"}));

    CChart::DrawnOrderList copies;
    chart->SelectDrawnOrderById("C3", true, true);
    // With B2 and C3 selected, the copy holds two orders, B2 first.
    chart->CopyDrawnOrders(copies);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies.front().GetOrderId(), "B2");

    // The list A1, B2, C3 becomes C3, B2, A1, and the first selected order found is then C3.
    chart->SendSelectedOrdersToBack();
    EXPECT_EQ(Ids(*chart, false), (std::vector<std::string>{"C3", "B2", "A1"}));
    EXPECT_EQ(chart->FindSelectedDrawnOrder()->GetOrderId(), "C3");
    // After SelectAllDrawnOrders the test expects no order selected, and FindSelectedDrawnOrder
    // returns the end iterator.
    chart->SelectAllDrawnOrders();
    EXPECT_TRUE(Ids(*chart, true).empty());
    EXPECT_EQ(chart->FindSelectedDrawnOrder(), chart->DrawnOrdersEnd());
}

}  // namespace
}  // namespace chart_test
