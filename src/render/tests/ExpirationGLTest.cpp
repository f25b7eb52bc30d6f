#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "gl/DrawContext.h"
#include "marketdata/DrawnData.h"
#include "marketdata/PriceRecord.h"
#include "render/ExpirationMarker.h"
#include "render/tests/GLRendererFixture.h"
#include "workspace/KOVDoc.h"

namespace render_test {
namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);

class ExpirationGLTest : public GLRendererFixture {
protected:
    ExpirationGLTest() : GLRendererFixture(document_test::kFuturesConn) {}

    void ShowExpiration(bool show) {
        if (m_document->GetShowExpirationLines() != show) {
            m_document->ToggleShowExpirationLines();
        }
    }
};

// The test back-end knows no expiration: its zero date lies far left of the
// bars, and the band is clipped away with the rest of its caption.
TEST_F(ExpirationGLTest, DailyBandStandsOneBarLeftOfTheExpirationAndIsClipped) {
    const auto chart = OpenBars(RisingBars(40));
    ShowExpiration(true);
    DrawTile(*chart);
    render::ExpirationMarkerPlace place;
    ASSERT_TRUE(render::PlaceExpirationMarker(*chart, *m_api, place));
    EXPECT_EQ(place.caption.rfind("Expiration Date: ", 0), 0U);
    const RECT area = chart->GetRect(kRegionPriceArea);
    const int s = chart->GetBarSpacingValue();
    const render::MarkerBand band = render::ExpirationBand(chart->TimeToX(place.at), s, true);
    EXPECT_EQ(band.right - band.left, s);
    EXPECT_EQ(band.right, chart->TimeToX(place.at) + s / 2 - s);
    EXPECT_LT(band.right, area.left);
    EXPECT_EQ(CountOf(kRed, kGLTile), 0);
}

// An hourly chart whose last bar stands at 22:00: the test back-end's
// session ends at midnight, so the band stands two bars right of it, in the
// chart's right margin, and its caption rises with its baseline on the
// band's right edge.
TEST_F(ExpirationGLTest, TheCaptionRisesWithItsBaselineOnTheBandsRightEdge) {
    constexpr COLORREF kCaption = RGB(120, 255, 200);
    constexpr int kHours = 23;
    std::shared_ptr<CChart> chart = Open("ESH9", 4);
    while (chart->GetPaneCount() > 0) {
        chart->RemovePane(0);
    }
    chart::ChartPreferences& prefs = chart->GetPreferences();
    const int mode = chart->GetTimeFrameMode();
    prefs.VAL_CHART_TIC_WIDTHS[mode] = 8;
    prefs.VAL_CHART_TIC_TYPE[mode] = chart::ChartPreferences::kBarsCandleStick;
    prefs.COLOR_CHART_TICK = kNeutral;
    prefs.COLOR_CHART_TICK_HIGHER = kUp;
    prefs.COLOR_CHART_TICK_LOWER = kUp;
    prefs.COLOR_CHART_BACKGROUND = kBackground;
    prefs.COLOR_RULER_FG = kCaption;
    prefs.BOOL_CHART_SHOW_HUD = false;
    prefs.VAL_CHART_SHOW_LAST_LINE = 0;
    prefs.BOOL_OVERLAY_SHOW_RLGL = false;
    TRAPI::PriceSeries source;
    const double monday = document_test::TradingDay(kFirstDay).Raw();
    for (int i = 0; i < kHours; ++i) {
        PriceRecord bar;
        bar.Reset();
        bar.SetDate(monday + i / 24.0);
        const double open = 100.0 + i * 0.1;
        bar.SetField(PriceField::kTradeOpen, open).SetField(PriceField::kTradeHigh, open + 0.3);
        bar.SetField(PriceField::kTradeLow, open - 0.3).SetField(PriceField::kTradeClose, open + 0.2);
        source[bar.GetDate()] = bar;
    }
    const int minutes = chart->GetTimeFrameMinutes();
    chart->GetChartData()->InsertBar(minutes, minutes, source, chart->GetSymbol(), plat::OleDate(2000, 1, 1));
    m_document->SetActiveChart(chart->GetChartId(), true);
    ShowExpiration(true);
    DrawTile(*chart);

    render::ExpirationMarkerPlace place;
    ASSERT_TRUE(render::PlaceExpirationMarker(*chart, *m_api, place));
    const RECT area = chart->GetRect(kRegionPriceArea);
    const render::MarkerBand band =
        render::ExpirationBand(chart->TimeToX(place.at), chart->GetBarSpacingValue(), false);
    GL::DrawContext dc;
    dc.Attach(&m_context);
    LOGFONT font = prefs.FONT_OVERLAY_HUD;
    font.lfEscapement = 900;
    dc.SelectFont(font);
    int height = 0;
    dc.GetFontMetric(height);
    const int length = dc.GetTextExtent(place.caption).cx;
    ASSERT_GT(band.left - height, area.left);
    ASSERT_LE(band.right + height, area.right) << "the caption's column lies in the price area";

    DrawTile(*chart);
    // Every pixel of the caption lies in the column about the band's right
    // edge, the letters left of it over the band and the descenders right of
    // it, at most its length above the row 3 pixels over the price area's
    // bottom; none runs level across the bars.
    const int bottom = area.bottom - 3;
    const RECT column{band.right - height - 1, std::max<int>(area.top, bottom - length - 1),
                      std::min<int>(area.right, band.right + height / 2), bottom + 2};
    const int caption = CountOf(kCaption, column);
    EXPECT_GT(caption, 100);
    EXPECT_EQ(CountOf(kCaption, area), caption);
    EXPECT_GT(CountOf(kCaption, RECT{band.left, area.top, band.right, area.bottom}), caption / 2)
        << "over the band";
    // It rises: ink near its foot and far above it.
    EXPECT_GT(CountOf(kCaption, RECT{column.left, bottom - 20, column.right, bottom + 2}), 0);
    EXPECT_GT(CountOf(kCaption, RECT{column.left, bottom - 100, column.right, bottom - 80}), 0);
}

TEST_F(ExpirationGLTest, WeeklyChartsAndAHiddenFlagShowNoBand) {
    const auto chart = OpenBars(RisingBars(40));
    ShowExpiration(false);
    DrawTile(*chart);
    EXPECT_EQ(CountOf(kRed, kGLTile), 0);
    render::ExpirationMarkerPlace place;
    chart->SetTimeFrame(6);
    EXPECT_FALSE(render::PlaceExpirationMarker(*chart, *m_api, place));
}

}  // namespace
}  // namespace render_test
