// The user's pip spreads, as the program keeps them in its settings file,
// place the bid and ask markers of forex charts that have no quote: the whole
// forex edition on the simulator, its active chart drawn by the OpenGL
// renderer into an off-screen buffer, the spreads reaching the renderer
// through the program's own binding.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>

#include "app/tests/ProgramFixture.h"
#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "foundation/SettingsStore.h"
#include "gl/DrawContext.h"
#include "gl/tests/OsMesaContext.h"
#include "render/ChartRendererGL.h"
#include "render/PriceMarkerPlaces.h"
#include "updates/PipSpreads.h"
#include "updates/UpdateSettings.h"
#include "workspace/KOVDoc.h"

namespace {

using program_testing::ProgramFixture;

constexpr COLORREF kBidAsk = RGB(30, 200, 240);
constexpr int kSpread = 2000;  // pips, as the pip-spread dialog saves them

class PipSpreadMarkersTest : public ProgramFixture {
protected:
    // The active chart drawn whole into the buffer, and the layout of its
    // price markers as the OpenGL view measures it.
    render::PriceMarkerLayout DrawChart(CChart& chart) {
        m_context.ClearToBlack();
        {
            ChartRendererGL renderer(m_context, kTile, *m_app->GetDocument(), chart.GetChartId(),
                                     m_app->GetSession().TradingInterface(), true);
            renderer.Draw(true, -1, -1);
        }
        GL::DrawContext dc;
        dc.Attach(&m_context);
        dc.SelectFont(chart.GetPreferences().FONT_RULER_FG);
        return render::LayOutPriceMarkers(chart, *m_app->GetDocument(),
                                          m_app->GetSession().TradingInterface().get(), -1, -1, true,
                                          [&dc](std::string_view text) { return dc.GetTextExtent(text); });
    }

    // Every pixel of the column x from top to bottom (exclusive) has the colour.
    bool ColumnIs(COLORREF colour, int x, int top, int bottom) const {
        for (int y = top; y < bottom; ++y) {
            if (m_context.Pixel(x, y) != colour) {
                return false;
            }
        }
        return top < bottom;
    }

    static double PriceOf(const render::QuoteMarker& quote) { return std::stod(quote.text); }

    static constexpr RECT kTile{0, 0, GL::testing::OsMesaContext::kSize, GL::testing::OsMesaContext::kSize};
    GL::testing::OsMesaContext m_context;
};

TEST_F(PipSpreadMarkersTest, TheSpreadsTheUserSavedPlaceTheBidAndAskMarkersOfTheOpenGLView) {
    // As the pip-spread dialog leaves the table, read at the next start.
    ASSERT_TRUE(
        Start({"KOV_FX.exe", "--simulator=demo", program_testing::PasswordSwitch("simulator", "demo")}).run);
    ASSERT_TRUE(StoreStringSetting(app::kPipSpreadsSetting.Key(), "EUR/USD:" + std::to_string(kSpread)));
    EXPECT_TRUE(Frame().close());
    m_app.reset();

    StartWithChart("KOV_FX.exe", "EUR/USD");
    const std::shared_ptr<CChart> chart = m_app->GetDocument()->GetActiveChart();
    ASSERT_NE(chart, nullptr);
    ASSERT_EQ(chart->GetSymbol(), "EUR/USD");
    chart::ChartPreferences& prefs = chart->GetPreferences();
    EXPECT_EQ(prefs.VAL_CHART_SHOW_BIDASK_LINE, 1) << "shown by default on forex charts";
    prefs.VAL_CHART_SHOW_BIDASK_LINE = 1;
    prefs.PEN_CHART_BIDASK_LINE = LOGPEN{PS_SOLID, {1, 1}, kBidAsk};
    prefs.VAL_CHART_SHOW_LAST_LINE = 0;
    // A third of the ruler kept free above and below the prices: the last
    // price lies well within the ruler however the day's simulated market
    // ran, with room for the boxes on either side of it.
    prefs.FLT_CHART_MARGINS[0] = 33.0F;
    prefs.FLT_CHART_MARGINS[1] = 33.0F;

    // The simulator streams no quotes: the saved spread lies about the last
    // price.
    render::PriceMarkerLayout layout = DrawChart(*chart);
    ASSERT_EQ(layout.quotes.size(), 2U);
    const int decimals = chart->GetPriceDecimals();
    const double unit = std::pow(10.0, -decimals);
    EXPECT_NEAR(PriceOf(layout.quotes[0]) - PriceOf(layout.quotes[1]), kSpread * unit, unit / 2);
    EXPECT_EQ(layout.quotes[0].y, chart->PriceToY(PriceOf(layout.quotes[0])));
    ASSERT_LT(layout.quotes[0].y, layout.quotes[1].y) << "the spread shows on the ruler";

    // Drawn: the ask's box above its row, the bid's below. The simulated
    // market's range on screen changes from day to day, so the spread drawn
    // is one that keeps both boxes on the ruler about the last price.
    const int h = layout.textHeight;
    const RECT ruler = chart->GetRect(kRegionPriceRuler);
    const int middle = (layout.quotes[0].y + layout.quotes[1].y) / 2;
    const int half =
        std::min(middle - static_cast<int>(ruler.top), static_cast<int>(ruler.bottom) - middle) - h - 2;
    ASSERT_GT(half, 3) << "the last price lies on the ruler";
    const int spread = kSpread * 2 * half / (layout.quotes[1].y - layout.quotes[0].y);
    m_app->PipSpreadTable().Set("EUR/USD", spread);
    layout = DrawChart(*chart);
    ASSERT_EQ(layout.quotes.size(), 2U);
    const int askY = layout.quotes[0].y;
    const int bidY = layout.quotes[1].y;
    EXPECT_LT(askY, bidY - 5) << "the spread shows on the ruler";
    const int column = ruler.left + 2;
    EXPECT_TRUE(ColumnIs(kBidAsk, column, askY - h, askY));
    EXPECT_TRUE(ColumnIs(kBidAsk, column, bidY + 1, bidY + h));

    // The table the program holds is the one the markers read.
    m_app->PipSpreadTable().Set("EUR/USD", 0);
    layout = DrawChart(*chart);
    ASSERT_EQ(layout.quotes.size(), 2U);
    EXPECT_EQ(layout.quotes[0].text, layout.quotes[1].text);
    EXPECT_EQ(layout.quotes[0].y, layout.quotes[1].y);

    m_app->GetDocument()->SetModifiedFlag(false);
    EXPECT_TRUE(Frame().close());
}

}  // namespace
