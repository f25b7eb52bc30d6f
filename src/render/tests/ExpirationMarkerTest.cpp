/*
 * Tests the expiration marker helpers and the GDI renderer's DrawExpiration. NextMarketClose moves
 * a time to the session close at the given hour and minute, rolling to the next day once that
 * close has passed. CloseCaptionPrefix picks the caption by whether the time is after the
 * expiration date. ExpirationBand gives the band's left and right. The fixture tests draw a chart
 * once to lay it out, clear the recording canvas, then check DrawExpiration's single red fill and
 * rotated caption, and that weekly or non-futures charts record no call.
 */
#include <gtest/gtest.h>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "render/ChartRendererGDI.h"
#include "render/ExpirationMarker.h"
#include "render/tests/RendererTestSupport.h"

namespace {

TEST(ExpirationMarkerTest, CloseMovesToTheNextDayAfterTheSessionEnd) {
    const plat::OleDate before(2024, 3, 15, 14, 0, 0);
    EXPECT_EQ(render::NextMarketClose(before, 16, 15), plat::OleDate(2024, 3, 15, 16, 15, 0));
    const plat::OleDate after(2024, 3, 15, 17, 0, 0);
    // At 17:00, past the 16:15 close, the close moves to the 16th.
    EXPECT_EQ(render::NextMarketClose(after, 16, 15).GetDay(), 16);
    EXPECT_EQ(render::NextMarketClose(after, 16, 15).GetHour(), 16);
}

TEST(ExpirationMarkerTest, CaptionAndBand) {
    const plat::OleDate expiration(2024, 3, 15);
    EXPECT_EQ(render::CloseCaptionPrefix(plat::OleDate(2024, 3, 16, 10, 0, 0), expiration), "Expiration Date: ");
    EXPECT_EQ(render::CloseCaptionPrefix(plat::OleDate(2024, 3, 14, 10, 0, 0), expiration), "Market Close: ");
    // Daily: the slot one bar to the left.
    const auto daily = render::ExpirationBand(100, 10, true);
    // Daily at x = 100 with spacing 10: right = 100 + 5 - 10 = 95, left = 95 - 10 = 85.
    EXPECT_EQ(daily.left, 85);
    EXPECT_EQ(daily.right, 95);
    const auto intraday = render::ExpirationBand(100, 7, false);
    // Intraday spacing 7: 7 / 2 = 3 in integers, so the band runs 97 to 103 about x.
    EXPECT_EQ(intraday.left, 97);
    EXPECT_EQ(intraday.right, 103);
}

class FuturesExpirationTest : public render_test::RendererFixture {
protected:
    // Opens the document on the futures connection, whose back-end gives the symbol an expiration
    // date.
    FuturesExpirationTest() : RendererFixture(document_test::kFuturesConn) {}
};

TEST_F(FuturesExpirationTest, DailyBandSitsOneBarLeftOfTheExpiration) {
    const auto chart = OpenChart(30);
    const auto renderer = MakeRenderer(m_canvas, *chart);
    renderer->Draw(true, -1, -1);
    m_canvas.Clear();
    renderer->DrawExpiration();
    const auto fills = m_canvas.CallsOf(plat::RecordedCall::Kind::FillSolidRect);
    ASSERT_EQ(fills.size(), 1U);
    EXPECT_EQ(fills[0].color, RGB(255, 0, 0));
    const int s = chart->GetBarSpacingValue();
    const int x = chart->TimeToX(m_api->GetExpirationDate(chart->GetSymbol()));
    // The band's left is one slot left of the expiration's slot, as ExpirationBand gives for daily
    // charts.
    EXPECT_EQ(fills[0].rect.left, x - s / 2 - s);
    EXPECT_EQ(fills[0].rect.top, chart->GetRect(kRegionPriceArea).top);
    const auto texts = m_canvas.CallsOf(plat::RecordedCall::Kind::TextOut);
    ASSERT_EQ(texts.size(), 1U);
    EXPECT_EQ(texts[0].text.rfind("Expiration Date: ", 0), 0U);
    // An escapement of 900 tenths of a degree turns the caption to run upwards.
    EXPECT_EQ(texts[0].state.font.lfEscapement, 900);

    // Weekly charts never show it.
    chart->SetTimeFrame(6);
    m_canvas.Clear();
    MakeRenderer(m_canvas, *chart)->DrawExpiration();
    EXPECT_TRUE(m_canvas.Calls().empty());
}

class ForexExpirationTest : public render_test::RendererFixture {};

TEST_F(ForexExpirationTest, OnlyFuturesChartsShowIt) {
    const auto chart = OpenChart(30);
    MakeRenderer(m_canvas, *chart)->DrawExpiration();
    EXPECT_TRUE(m_canvas.Calls().empty());
}

}  // namespace
