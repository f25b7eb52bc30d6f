/*
 * Checks the chart's header strip and window chrome. The text helpers and LayoutHeader are driven
 * directly, with a measure that makes every character 10 pixels wide, so each rectangle's edges
 * can be worked out by hand. The renderer tests draw on the fixture's recording canvas and read
 * back the fills, texts and bitmap copies, comparing them with the chart's region rectangles. A
 * final test reads the button glyphs and the corner-mark sheet as bitmaps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "render/ChartHeaderText.h"
#include "render/ChartRendererGDI.h"
#include "render/FrameBitmaps.h"
#include "render/tests/RendererTestSupport.h"

namespace render_test {
namespace {

using plat::RecordedCall;

// Every character 10 pixels wide.
int TenPerCharacter(const std::string& text) {
    // "ES : DAILY" is 10 characters, so 100 pixels; "+1.50%" is 6, so 60.
    return static_cast<int>(text.size()) * 10;
}

// The strip starts at x 2, so every expected left edge carries that offset; both changes are
// positive.
render::HeaderInput Input(int width, bool hasBars) {
    render::HeaderInput input;
    input.strip = RECT{2, 0, 2 + width, 16};
    input.symbol = "ES";
    input.timeFrame = "DAILY";
    input.description = "S&P 500";
    input.netChange = 1.0;
    input.percentChange = 1.5;
    input.hasBars = hasBars;
    return input;
}

TEST(ChartHeaderTextTest, ChangeTextAndTimeFrameWords) {
    // A positive change gets a plus sign and no trailing blank, while zero and negative ones end
    // in a blank; the percent shows two decimals.
    EXPECT_EQ(render::ChangeText(2.0, 1.5), "+1.50%");
    EXPECT_EQ(render::ChangeText(-1.0, -0.25), "-0.25% ");
    EXPECT_EQ(render::ChangeText(0.0, 0.0), "0.00% ");
    // Mode 2 joins the minute count to MIN; modes 5 to 7 have fixed words, and mode 9 has none.
    EXPECT_EQ(render::TimeFrameLabel(2, 15), "15 MIN");
    EXPECT_EQ(render::TimeFrameLabel(5, -1), "DAILY");
    EXPECT_EQ(render::TimeFrameLabel(6, -1), "WEEKLY");
    EXPECT_EQ(render::TimeFrameLabel(7, -1), "MONTHLY");
    EXPECT_EQ(render::TimeFrameLabel(8, -1), "Tick text");
    EXPECT_EQ(render::TimeFrameLabel(9, -1), "");
    // The OpenGL header's differs only in the ninth mode.
    EXPECT_EQ(render::OpenGlTimeFrameLabel(8, -1), "");
    EXPECT_EQ(render::OpenGlTimeFrameLabel(2, 15), "15 MIN");
    EXPECT_EQ(render::OpenGlTimeFrameLabel(5, -1), "DAILY");
}

TEST(ChartHeaderTextTest, TitleDescriptionAndChangeShareTheStrip) {
    // Title 2..102; change right-aligned to 402, so 342..402; the description fills the room
    // between, 4 pixels from each: 106..338.
    const render::HeaderLayout wide = render::LayoutHeader(Input(400, true), TenPerCharacter);
    EXPECT_EQ(wide.title, "ES : DAILY");
    EXPECT_EQ(wide.titleRect.left, 2);
    EXPECT_EQ(wide.titleRect.right, 2 + 100);
    EXPECT_EQ(wide.change, "+1.50%");
    EXPECT_EQ(wide.changeRect.right, 402);
    EXPECT_EQ(wide.changeRect.left, 402 - 60);
    EXPECT_EQ(wide.descriptionRect.left, 106);
    EXPECT_EQ(wide.descriptionRect.right, 338);
    EXPECT_EQ(wide.description, "S&P 500") << "both views show it as it is";
    EXPECT_TRUE(wide.drawDescription);
    EXPECT_TRUE(wide.drawChange);

    // Without bars: the waiting title alone.
    const render::HeaderLayout waiting = render::LayoutHeader(Input(400, false), TenPerCharacter);
    // Without bars the title reads as waiting, 27 characters or 270 pixels, and neither
    // description nor change is shown.
    EXPECT_EQ(waiting.title, "Retrieving Data for ES.....");
    EXPECT_FALSE(waiting.drawDescription);
    EXPECT_FALSE(waiting.drawChange);
    // Too narrow for the waiting title and the change: the short title.
    EXPECT_EQ(render::LayoutHeader(Input(300, false), TenPerCharacter).title, "ES : DAILY");
}

TEST(ChartHeaderTextTest, NarrowStripsDropTheDescriptionThenTheChange) {
    // Title 100 + 4, description, 4 + change 60: 75 pixels leave it out, 76 keep it.
    EXPECT_FALSE(render::LayoutHeader(Input(100 + 8 + 75 + 60, true), TenPerCharacter).drawDescription);
    EXPECT_TRUE(render::LayoutHeader(Input(100 + 8 + 76 + 60, true), TenPerCharacter).drawDescription);
    // Width 150 is below title 104 plus change 64, so the change collapses to zero width and is
    // not drawn.
    const render::HeaderLayout narrow = render::LayoutHeader(Input(150, true), TenPerCharacter);
    EXPECT_EQ(narrow.changeRect.left, narrow.changeRect.right);
    EXPECT_FALSE(narrow.drawChange);
}

// RendererFixture supplies the recording canvas, the chart opener and the renderer factory used
// below.
class ChartChromeTest : public RendererFixture {};

TEST_F(ChartChromeTest, HeaderColoursAndTextsOfTheTile) {
    const auto chart = OpenChart(10);
    // The tile is drawn both active and inactive; only the strip's fill colour depends on it.
    for (const bool active : {true, false}) {
        m_canvas.Clear();
        const auto renderer = MakeRenderer(m_canvas, *chart);
        renderer->DrawHeader(active);
        const auto fills = m_canvas.CallsOf(RecordedCall::Kind::FillSolidRect);
        ASSERT_EQ(fills.size(), 1U);
        EXPECT_EQ(fills[0].color, active ? RGB(0, 100, 0) : RGB(0, 0, 145));
        EXPECT_EQ(fills[0].rect.left, chart->GetRect(kRegionHeader).left);
        const auto texts = m_canvas.CallsOf(RecordedCall::Kind::DrawText);
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts[0].text, "EURUSD : DAILY");
        // The title starts 2 pixels inside the header; the change ends at its right edge.
        EXPECT_EQ(texts[0].rect.left, chart->GetRect(kRegionHeader).left + 2);
        EXPECT_EQ(texts[0].state.textColor, RGB(255, 255, 255));
        // The change is 1 / 108 = 0.926 %, shown as +0.93%.
        EXPECT_EQ(texts.back().text, "+0.93%") << "closes 108 then 109";
        EXPECT_EQ(texts.back().rect.right, chart->GetRect(kRegionHeader).right);
    }
    // The canvas is left as it was.
    EXPECT_EQ(m_canvas.State().textColor, plat::GdiState{}.textColor);
}

// The symbol's description is data: "E-mini S&P 500" shows its ampersand,
// with no letter underlined in its place.
TEST_F(ChartChromeTest, TheDescriptionShowsItsAmpersand) {
    m_api->GetAnswers().venueText = "E-mini S&P 500";
    const auto chart = OpenChart(10, "ES");
    ASSERT_EQ(chart->GetSymbolDescription(), "E-mini S&P 500");
    MakeRenderer(m_canvas, *chart)->DrawHeader(true);
    const auto texts = m_canvas.CallsOf(RecordedCall::Kind::DrawText);
    // Title, description and change, in that order; the description is the second.
    ASSERT_EQ(texts.size(), 3U);
    ASSERT_EQ(texts[1].lines.size(), 1U);
    EXPECT_EQ(texts[1].lines[0], "E-mini S&P 500");
    EXPECT_NE(texts[0].flags & DT_NOPREFIX, 0U) << "the title carries the symbol";
}

TEST_F(ChartChromeTest, WindowButtonsCopyTheirGlyphsToTheirSquares) {
    const auto chart = OpenChart(10);
    m_document->SetSingleChartId(-1);
    MakeRenderer(m_canvas, *chart)->Draw(true, -1, -1);
    auto copies = m_canvas.CallsOf(RecordedCall::Kind::BitBlt);
    // The two scroll buttons of the layers, then minimize, maximize, close
    // and the corner mark.
    ASSERT_EQ(copies.size(), 6U);
    // The first two copies are the layers' scroll buttons; dropping them leaves the three window
    // buttons at 0..2 and the corner mark at 3.
    copies.erase(copies.begin(), copies.begin() + 2);
    for (int i = 0; i < 3; ++i) {
        const RECT expected = chart->GetRect(std::vector{kRegionHideButton, kRegionMaximizeButton,
                                                         kRegionCloseButton}[static_cast<std::size_t>(i)]);
        EXPECT_EQ(copies[i].rect.left, expected.left) << i;
        EXPECT_EQ(copies[i].rect.top, expected.top) << i;
        // Each button copies the full 16-pixel glyph.
        EXPECT_EQ(copies[i].sourceSize.cx, 16) << i;
    }
    const RECT corner = chart->GetRect(kRegionCorner);
    EXPECT_EQ(copies[3].rect.left, corner.left);
    EXPECT_EQ(copies[3].source.top, render::kMarkTop);
    // The mark is copied from the sheet's row at kMarkTop, kMarkWidth pixels wide.
    EXPECT_EQ(copies[3].rect.right - copies[3].rect.left, render::kMarkWidth);
}

// A chart with no bars gets no corner mark; the button face draws an edge only if the chart still
// has panes.
TEST_F(ChartChromeTest, CornerMarkWaitsForBarsAndTheSplitterForPanes) {
    const auto empty = OpenChart(0, "GBPUSD");
    auto renderer = MakeRenderer(m_canvas, *empty);
    renderer->DrawCornerMark();
    renderer->DrawButtonFace();
    EXPECT_TRUE(m_canvas.CallsOf(RecordedCall::Kind::BitBlt).empty());
    EXPECT_TRUE(m_canvas.CallsOf(RecordedCall::Kind::DrawEdge).empty() || empty->GetPaneCount() > 0);

    const auto chart = OpenChart(10);
    // With every pane removed, the button face records nothing at all.
    while (chart->GetPaneCount() > 0) {
        chart->RemovePane(0);
    }
    m_canvas.Clear();
    MakeRenderer(m_canvas, *chart)->DrawButtonFace();
    EXPECT_TRUE(m_canvas.Calls().empty());
    AddIndicatorPane(*chart);
    // After one pane is added, a fresh renderer draws one raised edge at the splitter's top.
    renderer = MakeRenderer(m_canvas, *chart);
    renderer->DrawButtonFace();
    const auto edges = m_canvas.CallsOf(RecordedCall::Kind::DrawEdge);
    ASSERT_EQ(edges.size(), 1U);
    EXPECT_EQ(edges[0].flags, EDGE_RAISED);
    EXPECT_EQ(edges[0].rect.top, chart->GetRect(kRegionSplitter).top);
}

TEST(FrameBitmapsTest, GlyphsAreBlackOnWhiteAndTheMarkSitsOnTheKey) {
    // Each of the four window glyphs is 16 by 16 with a white corner pixel.
    for (const int id : {render::kCloseButtonBitmap, render::kMaximizeButtonBitmap,
                         render::kMinimizeButtonBitmap, render::kRestoreButtonBitmap}) {
        const plat::GdiBitmap glyph = render::WindowButtonBitmap(id);
        ASSERT_EQ(glyph.Width(), 16);
        ASSERT_EQ(glyph.Height(), 16);
        EXPECT_EQ(glyph.GetPixel(0, 0), RGB(255, 255, 255));
    }
    // An id that is no button gives an empty bitmap.
    EXPECT_TRUE(render::WindowButtonBitmap(1).IsEmpty());
    const plat::GdiBitmap sheet = render::CornerMarkSheet();
    EXPECT_EQ(sheet.GetPixel(0, 0), render::kMarkKeyColor);
    // The sheet reaches exactly to the bottom of the mark.
    EXPECT_EQ(sheet.Height(), render::kMarkTop + render::kMarkHeight);
}

}  // namespace
}  // namespace render_test
