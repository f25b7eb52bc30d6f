/*
 * Tests of the GDI order layer on the recording canvas, with direct checks of the marker and
 * label-placement helpers. The fixture's Place makes the API answer with a single TestOrder at a
 * bar's date and price and syncs the chart's drawn orders. Display hands back that drawn order's
 * display settings, which tests change before drawing. DrawOrders draws the whole chart, clears
 * the canvas, then draws only the order snapshot, so each recorded call comes from the order
 * layer. A test that changes an order's fields after Place must sync the chart again before
 * drawing.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "foundation/Setting.h"
#include "render/ChartRendererGDI.h"
#include "render/OrderLabels.h"
#include "render/tests/RendererTestSupport.h"
#include "render/tests/TestOrder.h"

namespace render_test {
namespace {

using plat::RecordedCall;

class OrdersLayerTest : public RendererFixture {
protected:
    // The collected orders are replaced, not added to, so after the sync the API reports this
    // order only.
    std::shared_ptr<TestOrder> Place(CChart& chart, double price, int bar) {
        auto order = std::make_shared<TestOrder>();
        order->entry.Set(chart.GetChartData()->GetBarDate(bar), price, 1, 1);
        m_api->GetAnswers().collectedOrders = {{order->id, order}};
        m_api->GetAnswers().formattedPrice = "1.23";
        chart.SyncDrawnOrders(*m_api, false, 1);
        return order;
    }

    // Draws the chart, then its orders alone.
    void DrawOrders(CChart& chart) {
        const auto renderer = MakeRenderer(m_canvas, chart);
        renderer->Draw(true, -1, -1);
        // Clearing between the two draws drops the chart's own calls, so the counts and searches
        // below see only what the order layer drew.
        m_canvas.Clear();
        // Whether closed orders are included comes from ClosedOrdersShown at each call, so writing
        // the DRAW_CLOSED_ORDERS setting between draws changes what the next DrawOrders shows.
        renderer->DrawOrders(
            render::SnapshotChartOrders(chart, m_api.get(), m_document->GetPlayDate(), render::ClosedOrdersShown()));
    }

    static TRAPI::DrawnOrderDisplay& Display(CChart& chart) {
        const auto lock = chart.LockOrders();
        return chart.DrawnOrdersBegin()->Display();
    }
};

// Numbers for a size-10 marker at (100, 200): a buy's tip sits one pixel below the price (201) and
// its far end at 210, and the box is widened by 2 on each side (left 93 = 100 - 5 - 2, bottom 212
// = 210 + 2); a sell reaches up to 190; with the first flag set, x runs from 100 to 110 instead of
// being centred on it.
TEST(OrderGeometryTest, MarkersPointAtTheirPrice) {
    EXPECT_EQ(render::OrderMarkerSize(5), 4);
    EXPECT_EQ(render::OrderMarkerSize(13), 11);
    const auto buy = render::OrderMarker(false, true, 100, 200, 10);
    EXPECT_EQ(buy.points[0].y, 201);
    EXPECT_EQ(buy.points[1].y, 210);
    EXPECT_EQ(buy.box.left, 93);
    EXPECT_EQ(buy.box.bottom, 212);
    const auto sell = render::OrderMarker(false, false, 100, 200, 10);
    EXPECT_EQ(sell.points[1].y, 190);
    EXPECT_EQ(sell.box.bottom, 200);
    const auto local = render::OrderMarker(true, true, 100, 200, 10);
    EXPECT_EQ(local.points[0].x, 100);
    EXPECT_EQ(local.points[1].x, 110);
}

TEST(OrderGeometryTest, LabelsStayInsideThePriceArea) {
    const RECT box{100, 50, 110, 60};
    struct Case {
        RECT box;
        int width;
        bool left;
        int x;
    };
    // Price area 0..500, 4 pixels between label and box. Right of box 100..110 a 40-wide label
    // starts at 114. At 400 wide it cannot fit on either side and is clamped to 4. Box 480..490
    // moves its label left (436), box 600..610 is pinned to 500 - 40 - 4. Left labels start at 56,
    // flip right to 24 when they would cross 0, and a 490-wide one is pinned to 6.
    for (const Case c : {Case{box, 40, false, 114}, Case{box, 400, false, 4 + 0},
                         Case{RECT{480, 50, 490, 60}, 40, false, 480 - 4 - 40},
                         Case{RECT{600, 50, 610, 60}, 40, false, 500 - 40 - 4}, Case{box, 40, true, 56},
                         Case{RECT{10, 50, 20, 60}, 40, true, 24}, Case{RECT{10, 50, 20, 60}, 490, true, 6}}) {
        EXPECT_EQ(render::OrderLabelX(c.box, c.width, 0, 500, c.left), c.x)
            << c.box.left << " " << c.width << " " << c.left;
    }
}

// The buy's outline starts one pixel below its price (y + 1), and its position line runs from the
// area's left edge to 6 pixels short of the right edge.
TEST_F(OrdersLayerTest, FilledBuyShowsAFilledMarkerBelowItsPriceAndItsLine) {
    const auto chart = OpenChart(30);
    Place(*chart, 120.0, 20);
    auto& display = Display(*chart);
    display.showOrderArrow = true;
    display.showPosition = true;
    display.showText |= 0x1;
    display.filledLongColor = RGB(0, 200, 0);
    DrawOrders(*chart);

    const int y = chart->PriceToY(120.0);
    const int x = chart->TimeToX(chart->GetChartData()->GetBarDate(20));
    const auto fills = m_canvas.CallsOf(RecordedCall::Kind::FillRgn);
    ASSERT_EQ(fills.size(), 1U);
    bool outlined = false;
    for (const auto& line : m_canvas.LinesDrawn()) {
        outlined = outlined || (line.from.x == x && line.from.y == y + 1);
    }
    EXPECT_TRUE(outlined);
    // The position line across the price area, ending 6 pixels short.
    const RECT area = chart->GetRect(kRegionPriceArea);
    bool positionLine = false;
    for (const auto& line : m_canvas.LinesDrawn()) {
        positionLine = positionLine || (line.from.x == area.left && line.from.y == y && line.to.x == area.right - 6);
    }
    EXPECT_TRUE(positionLine);
    // Every text inside the price area.
    for (const auto& call : m_canvas.CallsOf(RecordedCall::Kind::TextOut)) {
        EXPECT_GE(call.points[0].x, area.left + 4) << call.text;
        EXPECT_LT(call.points[0].x, area.right) << call.text;
        // A text is accepted above the price area only when a clip region was set for it.
        ASSERT_TRUE(call.state.clip.has_value() || call.points[0].y >= area.top);
    }
}

TEST_F(OrdersLayerTest, ClosedOrdersShowOnlyOnRequestAndCanceledOnesCrossed) {
    const auto chart = OpenChart(30);
    const auto order = Place(*chart, 120.0, 20);
    order->closed = true;
    Display(*chart).showOrderArrow = true;
    const foundation::Setting<std::int32_t> drawClosed{"DRAW_CLOSED_ORDERS", 0};
    ASSERT_TRUE(drawClosed.Write(0));
    DrawOrders(*chart);
    // With the setting at 0 a closed order records no call at all, not even an empty one.
    EXPECT_TRUE(m_canvas.Calls().empty());

    ASSERT_TRUE(drawClosed.Write(1));
    order->canceled = true;
    DrawOrders(*chart);
    // The cross's two strokes through the marker box grown by 2.
    const int y = chart->PriceToY(120.0);
    int crossed = 0;
    for (const auto& line : m_canvas.LinesDrawn()) {
        // Counts each line with an end on y - 2; exactly two such lines make the cross, and a
        // canceled order gets no filled region.
        crossed += (line.from.y == y - 2 || line.to.y == y - 2) ? 1 : 0;
    }
    EXPECT_EQ(crossed, 2);
    EXPECT_TRUE(m_canvas.CallsOf(RecordedCall::Kind::FillRgn).empty());
}

TEST_F(OrdersLayerTest, WorkingOrdersAreDottedAndLegsPointAtTheirPrices) {
    const auto chart = OpenChart(30);
    const auto order = Place(*chart, 120.0, 20);
    order->filled = false;
    order->working = true;
    order->buy = false;
    order->stop = 125.0;
    // Fields changed after Place take effect only through this second sync.
    chart->SyncDrawnOrders(*m_api, false, 1);
    auto& display = Display(*chart);
    display.showOrderArrow = true;
    display.showOcoOrderArrows = true;
    DrawOrders(*chart);
    const int stopY = chart->PriceToY(125.0);
    bool dotted = false;
    bool legPointsDown = false;
    for (const auto& line : m_canvas.LinesDrawn()) {
        dotted = dotted || (line.pen.style & PS_STYLE_MASK) == PS_DOT;
        // The sell's stop at 125 lies above its price; its leg is found as a line starting one
        // pixel below the stop's y.
        legPointsDown = legPointsDown || line.from.y == stopY + 1;
    }
    EXPECT_TRUE(dotted);
    // A sell's stop sits above it: its marker points up from below the stop.
    EXPECT_TRUE(legPointsDown);
}

}  // namespace
}  // namespace render_test
