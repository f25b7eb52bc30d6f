#include <gtest/gtest.h>

#include "app/document/KOVDoc.h"
#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "render/ExpirationMarker.h"
#include "render/tests/GLRendererFixture.h"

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
