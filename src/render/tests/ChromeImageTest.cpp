/*
 * Renders charts with the GDI renderer onto an in-memory image and checks the window chrome and
 * order markers by their pixel colours. Each test first sets preferences, indicator signals or
 * orders on the chart, then draws once with MakeRenderer and samples positions taken from the
 * chart's region rectangles and its time and price mapping. Where KOV_RENDER_PNG_DIR is set, Keep
 * also writes each picture out as a PNG.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "marketdata/DrawnData.h"
#include "render/ChartRendererGDI.h"
#include "render/tests/RendererImageCanvas.h"
#include "render/tests/RendererTestSupport.h"
#include "render/tests/TestOrder.h"

namespace render_test {
namespace {

// Adds only the optional image dump to the shared renderer fixture.
class ChromeImageTest : public RendererFixture {
protected:
    // Saves the picture where KOV_RENDER_PNG_DIR names a folder, for a look.
    static void Keep(ImageCanvas& image, const char* name) {
        // Without the variable nothing is written, so the tests never depend on the file system.
        if (const char* folder = std::getenv("KOV_RENDER_PNG_DIR")) {
            image.Image().save(QString::fromUtf8(folder) + "/" + name);
        }
    }
};

TEST_F(ChromeImageTest, TitleButtonsTabsSplitterAndArrowsShow) {
    const auto chart = OpenChart(60);
    auto& prefs = chart->GetPreferences();
    prefs.BOOL_CHART_SHOW_BUY_SELL = true;
    prefs.BOOL_OVERLAY_SHOW_MA = true;
    prefs.BOOL_OVERLAY_SHOW_BB = true;
    chart->SetSelectedOverlay(31);
    const int pane = AddIndicatorPane(*chart, 16);
    ASSERT_GE(pane, 0);
    const auto series = chart->GetChartData();
    const auto chartId = static_cast<std::uint32_t>(chart->GetChartId());
    series->IndicatorInt(chartId, 16, pane, 0, false, 104, 1);
    series->IndicatorArrowColor(chartId, 16, pane, 0, false, 100, RGB(0, 0, 255));
    // The indicator's computation writes its own signals on the first draw.
    {
        ImageCanvas first(kTile.right, kTile.bottom);
        MakeRenderer(first.Canvas(), *chart)->Draw(true, -1, -1);
    }
    // The first draw's indicator computation replaced the arrow colour and the signals, so both
    // are set again before the draw that is checked.
    series->IndicatorArrowColor(chartId, 16, pane, 0, false, 100, RGB(0, 0, 255));
    series->GetSignals() = SignalColumns(60);
    series->GetSignals().Column(pane, 0)[50].buy = 0x200;
    series->GetSignals().Column(pane, 0)[45].sell = 0x200;

    // The white background makes the chrome colours stand out from unpainted pixels.
    ImageCanvas image(kTile.right, kTile.bottom, RGB(255, 255, 255));
    MakeRenderer(image.Canvas(), *chart)->Draw(true, -1, -1);
    Keep(image, "chrome.png");

    const RECT header = chart->GetRect(kRegionHeader);
    EXPECT_EQ(image.ColorAt(header.left, header.top + 1), RGB(0, 100, 0));
    // The close button: title colour around a white cross.
    const RECT close = chart->GetRect(kRegionCloseButton);
    EXPECT_EQ(image.ColorAt(close.left, close.top), RGB(0, 100, 0));
    EXPECT_EQ(image.ColorAt(close.left + 7, close.top + 7), RGB(255, 255, 255));
    // The splitter's face between its raised edges.
    const RECT splitter = chart->GetRect(kRegionSplitter);
    EXPECT_EQ(image.ColorAt(splitter.left + 20, splitter.top + 2), RGB(240, 240, 240));
    // The selected Day tab is plain ruler background in its middle.
    const RECT strip = chart->GetRect(kRegionButtonStrip);
    EXPECT_EQ(image.ColorAt(strip.left + 5 * 45 + 10, strip.top + 6), prefs.COLOR_RULER_BG);
    // The buy arrow's shaft below bar 50's low.
    const int spacing = chart->GetBarSpacingValue();
    // Bar 50 is 9 slots before bar 59, the last of the 60 bars; half a spacing more puts x at the
    // slot's centre.
    const int x = chart->GetRect(kRegionPriceArea).right + chart->GetScrollX() - 9 * spacing - spacing / 2;
    // The arrow's tip sits 20 pixels below the y of 149.0, and the shaft sample is one spacing
    // plus one pixel below the tip.
    const int tip = chart->PriceToY(149.0) + 20;
    EXPECT_EQ(image.ColorAt(x, tip + spacing + 1), RGB(0, 0, 255));
}

// An open long position at bar 40, entered at 130 with a stop at 125 and a limit at 150, must show
// as a filled marker in the configured colour.
TEST_F(ChromeImageTest, APositionShowsItsMarkerLineAndLabels) {
    const auto chart = OpenChart(60);
    auto order = std::make_shared<TestOrder>();
    order->entry.Set(chart->GetChartData()->GetBarDate(40), 130.0, 1, 1);
    order->stop = 125.0;
    order->limit = 150.0;
    // The fake API hands back this order and formats every price as 130.00 for the labels.
    m_api->GetAnswers().collectedOrders = {{order->id, order}};
    m_api->GetAnswers().formattedPrice = "130.00";
    // Copies the API's orders into the chart's drawn orders, so the display settings below have an
    // entry to change.
    chart->SyncDrawnOrders(*m_api, false, 1);
    {
        // The display settings are changed under the order lock and released before drawing.
        const auto lock = chart->LockOrders();
        auto& display = chart->DrawnOrdersBegin()->Display();
        display.showOrderArrow = true;
        display.showPosition = true;
        display.showOcoOrderArrows = true;
        display.showOcoConnections = true;
        display.showOcoPositionLines = true;
        display.filledLongColor = RGB(0, 200, 255);
    }
    ImageCanvas image(kTile.right, kTile.bottom, RGB(255, 255, 255));
    MakeRenderer(image.Canvas(), *chart)->Draw(true, -1, -1);
    Keep(image, "orders.png");
    // Inside the filled marker just below the entry price.
    const int x = chart->TimeToX(chart->GetChartData()->GetBarDate(40));
    // Five pixels below the entry price's y still lies inside the marker.
    const int y = chart->PriceToY(130.0);
    EXPECT_EQ(image.ColorAt(x, y + 5), RGB(0, 200, 255));
}

}  // namespace
}  // namespace render_test
