// The OpenGL orders in the off-screen buffer: a filled buy's marker below its
// price at its bar, as the GDI view places it.

#include <gtest/gtest.h>

#include <memory>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "render/OrderLabels.h"
#include "render/tests/GLRendererFixture.h"
#include "render/tests/TestOrder.h"

namespace render_test {
namespace {

constexpr COLORREF kFilled = RGB(0, 200, 120);

class OrdersGLTest : public GLRendererFixture {
protected:
    void Place(CChart& chart, double price, int bar) {
        auto order = std::make_shared<TestOrder>();
        order->entry.Set(chart.GetChartData()->GetBarDate(bar), price, 1, 1);
        m_api->GetAnswers().collectedOrders = {{order->id, order}};
        m_api->GetAnswers().formattedPrice = "1.23";
        chart.SyncDrawnOrders(*m_api, false, 1);
    }

    static TRAPI::DrawnOrderDisplay& Display(CChart& chart) {
        const auto lock = chart.LockOrders();
        return chart.DrawnOrdersBegin()->Display();
    }
};

TEST_F(OrdersGLTest, FilledBuyShowsItsFilledMarkerBelowItsPrice) {
    const auto chart = OpenBars(RisingBars(30));
    Place(*chart, 118.0, 20);
    auto& display = Display(*chart);
    display.showOrderArrow = true;
    display.showPosition = false;
    display.filledLongColor = kFilled;
    DrawTile(*chart);
    const int y = chart->PriceToY(118.0);
    const int x = chart->TimeToX(chart->GetBarDate(20));
    EXPECT_GT(CountOf(kFilled, RECT{x - 8, y, x + 8, y + 14}), 0);
    EXPECT_EQ(CountOf(kFilled, RECT{x - 8, y - 14, x + 8, y - 1}), 0);

    display.showOrderArrow = false;
    DrawTile(*chart);
    EXPECT_EQ(CountOf(kFilled, kGLTile), 0);
}

}  // namespace
}  // namespace render_test
