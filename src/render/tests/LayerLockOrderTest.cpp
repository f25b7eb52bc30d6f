// The layer sequence and the bar intake take the data set's and the series'
// locks in one order: a draw running while the intake merges bars neither
// waits forever nor takes them the other way round.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "chart/CChart.h"
#include "marketdata/BaseData.h"
#include "marketdata/DrawnData.h"
#include "render/ChartRendererGDI.h"
#include "render/tests/RendererTestSupport.h"
#include "render/tests/TestOrder.h"

namespace render_test {
namespace {

class LayerLockOrderTest : public RendererFixture {};

TEST_F(LayerLockOrderTest, DrawsWhileTheIntakeHoldsTheSetThenTheSeries) {
    const auto chart = OpenChart(200);
    const auto series = chart->GetChartData();
    const auto set = m_api->FindSymbolData("EURUSD", false);
    ASSERT_TRUE(set);
    std::atomic<bool> stop{false};
    std::atomic<int> merges{0};
    // As the response worker merges a series: the set, then the series.
    std::thread intake([&] {
        while (!stop.load()) {
            const auto setLock = set->LockSet();
            const TRAPI::LockedBars bars = series->LockBars();
            merges.fetch_add(1);
        }
    });
    for (int i = 0; i < 20; ++i) {
        MakeRenderer(m_canvas, *chart)->Draw(true, -1, -1);
    }
    stop.store(true);
    intake.join();
    EXPECT_EQ(chart->GetChartData()->GetBarCount(), 200);
    EXPECT_GT(merges.load(), 0);
}

TEST_F(LayerLockOrderTest, DrawsOrdersWhileABackEndHoldsItsOrdersThenTheSeries) {
    const auto chart = OpenChart(200);
    auto order = std::make_shared<TestOrder>();
    order->entry.Set(chart->GetChartData()->GetBarDate(150), 250.0, 1, 1);
    m_api->GetAnswers().collectedOrders = {{order->id, order}};
    chart->SyncDrawnOrders(*m_api, false, 1);
    {
        const auto lock = chart->LockOrders();
        chart->DrawnOrdersBegin()->Display().showOrderArrow = true;
    }
    const auto series = chart->GetChartData();
    std::atomic<bool> stop{false};
    std::atomic<int> fills{0};
    // As a back-end books a fill into the series: its orders, then the
    // series.
    std::thread backEnd([&] {
        while (!stop.load()) {
            const std::lock_guard orders(m_api->OrdersMutex());
            const TRAPI::LockedBars bars = series->LockBars();
            fills.fetch_add(1);
        }
    });
    for (int i = 0; i < 20; ++i) {
        MakeRenderer(m_canvas, *chart)->Draw(true, -1, -1);
    }
    stop.store(true);
    backEnd.join();
    EXPECT_GT(fills.load(), 0);
    EXPECT_FALSE(m_canvas.CallsOf(plat::RecordedCall::Kind::Polyline).empty());
}

}  // namespace
}  // namespace render_test
