// The OpenGL price markers: the layout both views share, drawn through the
// OpenGL context. Geometry is read back through OpenGL's feedback mode,
// texts and depth through pixel probes of the off-screen buffer, where each
// text is compared with the same text drawn alone in the same box.

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "chart/IndicatorPane.h"
#include "gl/BitmapFont.h"
#include "gl/DrawContext.h"
#include "marketdata/BaseData.h"
#include "marketdata/QuoteTick.h"
#include "platform/StrFormat.h"
#include "render/PriceMarkerPlaces.h"
#include "render/tests/GLFeedback.h"
#include "render/tests/GLRendererFixture.h"
#include "render/tests/RulersTestSupport.h"

namespace render_test {
namespace {

constexpr COLORREF kLabel = RGB(250, 250, 120);
constexpr COLORREF kBidAsk = RGB(30, 200, 240);
constexpr COLORREF kLast = RGB(240, 160, 30);
constexpr COLORREF kCursor = RGB(200, 60, 220);

class PriceMarkersGLTest : public GLRendererFixture {
protected:
    // Three bars from 100 to 120, the last closing at 115, labels on the
    // multiples of 5; only the labels shown until a test turns more on.
    std::shared_ptr<CChart> OpenRange() {
        const auto chart = OpenBars({{100, 120, 100, 110}, {110, 120, 100, 105}, {105, 120, 100, 115}});
        auto& prefs = chart->GetPreferences();
        const int mode = chart->GetTimeFrameMode();
        prefs.BOOL_CHART_H_SCALE_AUTO[mode] = false;
        prefs.VAL_CHART_VERT_RULING[mode] = 5.0;
        prefs.COLOR_RULER_FG = kLabel;
        prefs.COLOR_RULER_BG = kRulerBackground;
        prefs.BOOL_CHART_SHOW_HUD = false;
        prefs.VAL_CHART_SHOW_LAST_LINE = 0;
        prefs.VAL_CHART_SHOW_BIDASK_LINE = 0;
        prefs.VAL_CHART_SHOW_CURSOR_LINE = 0;
        prefs.PEN_CHART_BIDASK_LINE = LOGPEN{PS_SOLID, {1, 1}, kBidAsk};
        prefs.PEN_CHART_LAST_LINE = LOGPEN{PS_SOLID, {1, 1}, kLast};
        prefs.PEN_CHART_CURSOR_LINE = LOGPEN{PS_SOLID, {1, 1}, kCursor};
        return chart;
    }

    // The layout as the OpenGL view measures it, for a chart already drawn.
    render::PriceMarkerLayout Layout(CChart& chart, int mouseX = -1, int mouseY = -1) {
        GL::DrawContext dc;
        dc.Attach(&m_context);
        dc.SelectFont(chart.GetPreferences().FONT_RULER_FG);
        return render::LayOutPriceMarkers(chart, *m_document, m_api.get(), mouseX, mouseY, true,
                                          [&dc](std::string_view text) { return dc.GetTextExtent(text); });
    }

    SIZE Extent(const CChart& chart, std::string_view text) {
        GL::DrawContext dc;
        dc.Attach(&m_context);
        dc.SelectFont(chart.GetPreferences().FONT_RULER_FG);
        return dc.GetTextExtent(text);
    }

    // The pixels of the colour in r.
    std::vector<POINT> InkOf(COLORREF colour, const RECT& r) const {
        std::vector<POINT> ink;
        for (int y = std::max(0, static_cast<int>(r.top)); y < std::min<int>(r.bottom, kGLTile.bottom); ++y) {
            for (int x = std::max(0, static_cast<int>(r.left)); x < std::min<int>(r.right, kGLTile.right);
                 ++x) {
                if (m_context.Pixel(x, y) == colour) {
                    ink.push_back(POINT{x, y});
                }
            }
        }
        return ink;
    }

    // The pixels the text leaves about the box when drawn alone in it, one
    // line centred between the box's top and bottom, in the ruler font.
    std::vector<POINT> TextAlone(const CChart& chart, const std::string& text, const RECT& box,
                                 const RECT& probe) {
        m_context.ClearToBlack();
        GL::DrawContext dc;
        dc.Attach(&m_context);
        dc.SelectFont(chart.GetPreferences().FONT_RULER_FG);
        dc.SetTextAttrA(kLabel);
        dc.DrawText(text, box, GL::kDtSingleLine | GL::kDtVCenter);
        return InkOf(kLabel, probe);
    }

    // The text's pixels in the tile drawn by DrawTile, against the same text
    // drawn alone; redraws the tile afterwards.
    // margin: the rows above and below the box probed too (none where the
    // box covers a label peeking out of it).
    void ExpectTextAt(CChart& chart, const std::string& text, const RECT& box, int margin, int mouseX = -1,
                      int mouseY = -1) {
        // From the box's left edge: the ruler's ticks end just before it.
        const RECT probe{box.left, box.top - margin, box.right, box.bottom + margin};
        const std::vector<POINT> drawn = InkOf(kLabel, probe);
        const std::vector<POINT> alone = TextAlone(chart, text, box, probe);
        EXPECT_FALSE(alone.empty()) << text;
        EXPECT_TRUE(SamePoints(drawn, alone)) << text;
        DrawTile(chart, mouseX, mouseY);
    }

    static bool Near(int a, int b) { return std::abs(a - b) <= 1; }

    // The bounding box of a primitive's points.
    static RECT Bounds(const FedPrimitive& p) {
        RECT r{p.points[0].x, p.points[0].y, p.points[0].x, p.points[0].y};
        for (const POINT& point : p.points) {
            r.left = std::min(r.left, point.x);
            r.top = std::min(r.top, point.y);
            r.right = std::max(r.right, point.x);
            r.bottom = std::max(r.bottom, point.y);
        }
        return r;
    }

    // The bounds of primitives first to last (exclusive) together.
    static RECT Union(const std::vector<FedPrimitive>& primitives, std::size_t first, std::size_t last) {
        RECT r = Bounds(primitives[first]);
        for (std::size_t i = first + 1; i < last; ++i) {
            const RECT next = Bounds(primitives[i]);
            r = RECT{std::min(r.left, next.left), std::min(r.top, next.top), std::max(r.right, next.right),
                     std::max(r.bottom, next.bottom)};
        }
        return r;
    }

    static bool NearRect(const RECT& a, const RECT& b) {
        return Near(a.left, b.left) && Near(a.top, b.top) && Near(a.right, b.right) &&
               Near(a.bottom, b.bottom);
    }

    // A horizontal segment from x1 to x2 on row y among the lines.
    static bool HasSegment(const std::vector<FedPrimitive>& lines, int x1, int x2, int y) {
        return std::any_of(lines.begin(), lines.end(), [&](const FedPrimitive& p) {
            const int left = std::min(p.points[0].x, p.points[1].x);
            const int right = std::max(p.points[0].x, p.points[1].x);
            return Near(p.points[0].y, y) && Near(p.points[1].y, y) && Near(left, std::min(x1, x2)) &&
                   Near(right, std::max(x1, x2));
        });
    }

    // Every pixel of the column x from top to bottom (exclusive) has the colour.
    bool ColumnIs(COLORREF colour, int x, int top, int bottom) const {
        return CountOf(colour, RECT{x, top, x + 1, bottom}) == bottom - top;
    }
};

TEST_F(PriceMarkersGLTest, RulerLabelsReadThePricesOfTheStepsBesideTheirTicks) {
    const auto chart = OpenRange();
    DrawTile(*chart);
    const render::PriceMarkerLayout layout = Layout(*chart);
    const RECT ruler = chart->GetRect(kRegionPriceRuler);
    const RECT area = chart->GetRect(kRegionPriceArea);

    // The steps inside the price area, each once, in fixed point: the test
    // back-end writes no price text.
    std::vector<std::string> expected;
    for (const int price : {120, 115, 110, 105, 100}) {
        const int y = chart->PriceToY(price);
        if (y >= ruler.top && y < area.bottom) {
            expected.push_back(std::to_string(price) + ".00");
        }
    }
    ASSERT_GE(expected.size(), 3U);
    std::vector<std::string> texts;
    for (const render::RulerLabel& label : layout.labels) {
        texts.push_back(label.text);
        EXPECT_EQ(label.y, chart->PriceToY(std::atof(label.text.c_str()))) << label.text;
        EXPECT_EQ(label.box.left, ruler.left + 5);
    }
    EXPECT_EQ(texts, expected);

    const std::vector<FedPrimitive> ticks =
        FedOf(RecordFeedback([&] { DrawTile(*chart); }), GL_LINE_TOKEN, kLabel);
    for (const render::RulerLabel& label : layout.labels) {
        EXPECT_TRUE(HasSegment(ticks, ruler.left + 4, ruler.left, label.y)) << label.text;
    }
    DrawTile(*chart);
    for (const render::RulerLabel& label : layout.labels) {
        ExpectTextAt(*chart, label.text, label.box, 2);
    }
}

TEST_F(PriceMarkersGLTest, BidAndAskStandAboutTheLastPriceByTheUsersSpreadOnForexConnections) {
    const auto chart = OpenRange();
    chart->GetPreferences().VAL_CHART_SHOW_BIDASK_LINE = 1;
    m_frame.pipSpreads[chart->GetSymbol()] = 200;  // 2.00 at two decimals
    DrawTile(*chart);
    const RECT ruler = chart->GetRect(kRegionPriceRuler);
    const RECT area = chart->GetRect(kRegionPriceArea);
    const int h = Extent(*chart, "Mg").cy;
    const int askY = chart->PriceToY(116.0);
    const int bidY = chart->PriceToY(114.0);

    const std::vector<FedPrimitive> all = RecordFeedback([&] { DrawTile(*chart); });
    const std::vector<FedPrimitive> boxes = FedOf(all, GL_POLYGON_TOKEN, kBidAsk);
    // Each box is filled as two triangles.
    ASSERT_EQ(boxes.size(), 4U);
    EXPECT_TRUE(NearRect(Union(boxes, 0, 2), RECT{ruler.left, askY - h, ruler.right, askY}))
        << "above the ask";
    EXPECT_TRUE(NearRect(Union(boxes, 2, 4), RECT{ruler.left, bidY, ruler.right, bidY + h}))
        << "below the bid";
    // The lines across the price area, broken by the words.
    const std::vector<FedPrimitive> lines = FedOf(all, GL_LINE_TOKEN, kBidAsk);
    for (const auto& [word, y] : {std::pair<const char*, int>{"Buy", askY}, {"Sell", bidY}}) {
        const int left = area.right - Extent(*chart, word).cx - 4;
        EXPECT_TRUE(HasSegment(lines, area.left, left - 1, y)) << word;
        EXPECT_TRUE(HasSegment(lines, left + Extent(*chart, word).cx, ruler.left, y)) << word;
    }

    // The boxes lie in front of the ruler, their texts in front of them.
    DrawTile(*chart);
    EXPECT_TRUE(ColumnIs(kBidAsk, ruler.left + 2, askY - h, askY));
    EXPECT_TRUE(ColumnIs(kBidAsk, ruler.left + 2, bidY + 1, bidY + h));
    const render::PriceMarkerLayout layout = Layout(*chart);
    ASSERT_EQ(layout.quotes.size(), 2U);
    EXPECT_EQ(layout.quotes[0].text, "116.00");
    EXPECT_EQ(layout.quotes[1].text, "114.00");
    const RECT inAsk{layout.quotes[0].box.left + 5, layout.quotes[0].box.top, layout.quotes[0].box.right,
                     layout.quotes[0].box.bottom};
    EXPECT_GT(InkOf(kLabel, inAsk).size(), 10U) << "the ask's price over its box";

    // Without a spread both meet at the last price.
    m_frame.pipSpreads.clear();
    DrawTile(*chart);
    const int lastY = chart->PriceToY(115.0);
    EXPECT_TRUE(ColumnIs(kBidAsk, ruler.left + 2, lastY - h, lastY));
    EXPECT_TRUE(ColumnIs(kBidAsk, ruler.left + 2, lastY + 1, lastY + h));

    // A streaming interface's newest tick outweighs the spread.
    m_frame.pipSpreads[chart->GetSymbol()] = 200;
    m_api->GetAnswers().streamingData = true;
    const auto set = m_api->FindSymbolData(chart->GetSymbol(), false);
    ASSERT_TRUE(set);
    set->PostQuoteChanged(QuoteTick(plat::OleDate(2009, 3, 2), 117.0, 118.0, 117.5, 0, 0, 0, 0.0));
    const render::PriceMarkerLayout ticked = Layout(*chart);
    ASSERT_EQ(ticked.quotes.size(), 2U);
    EXPECT_EQ(ticked.quotes[0].text, "118.00");
    EXPECT_EQ(ticked.quotes[1].text, "117.00");
}

TEST_F(PriceMarkersGLTest, TheGdiViewShowsBidAndAskOnlyWhileStreaming) {
    // The same chart on a forex connection without streaming data.
    const auto chart = OpenRange();
    chart->GetPreferences().VAL_CHART_SHOW_BIDASK_LINE = 1;
    DrawTile(*chart);
    EXPECT_GT(CountOf(kBidAsk, chart->GetRect(kRegionPriceRuler)), 0);
    MakeRenderer(m_canvas, *chart, kGLTile)->DrawPriceMarkers(-1, -1);
    for (const plat::RecordedCall& call : m_canvas.CallsOf(plat::RecordedCall::Kind::FillSolidRect)) {
        EXPECT_NE(call.color, kBidAsk);
    }
}

TEST_F(PriceMarkersGLTest, LastPriceBoxAndCursorReadoutOnTheRuler) {
    const auto chart = OpenRange();
    auto& prefs = chart->GetPreferences();
    prefs.VAL_CHART_SHOW_LAST_LINE = 1;
    prefs.VAL_CHART_SHOW_CURSOR_LINE = 1;
    DrawTile(*chart);
    const RECT ruler = chart->GetRect(kRegionPriceRuler);
    const RECT area = chart->GetRect(kRegionPriceArea);
    const int h = Extent(*chart, "Mg").cy;
    const int lastY = chart->PriceToY(115.0);
    const int mouseX = area.left + 20;
    const int mouseY = chart->PriceToY(102.5);
    DrawTile(*chart, mouseX, mouseY);

    // The last price: its line across the price area, its box in front of
    // the label of 115 it covers.
    EXPECT_EQ(m_context.Pixel(area.left + 5, lastY), kLast);
    EXPECT_TRUE(ColumnIs(kLast, ruler.left + 2, lastY - h / 2, lastY));
    // The cursor: its line from the mouse to the ruler, its readout box.
    EXPECT_EQ(m_context.Pixel(mouseX + 10, mouseY), kCursor);
    EXPECT_NE(m_context.Pixel(mouseX - 10, mouseY), kCursor);
    EXPECT_TRUE(ColumnIs(kCursor, ruler.left + 2, mouseY - h / 2, mouseY));

    const render::PriceMarkerLayout layout = Layout(*chart, mouseX, mouseY);
    ASSERT_TRUE(layout.last && layout.last->marker);
    ASSERT_TRUE(layout.cursor);
    EXPECT_EQ(layout.last->marker->text, "115.00");
    EXPECT_EQ(layout.cursor->text, plat::StrFormat("%.2f", chart->YToPrice(mouseX, mouseY)));
    EXPECT_NEAR(chart->YToPrice(mouseX, mouseY), 102.5, 0.1);
    const auto inside = [](const RECT& box) { return RECT{box.left + 5, box.top, box.right, box.bottom}; };
    ExpectTextAt(*chart, layout.last->marker->text, inside(layout.last->marker->box), 0, mouseX, mouseY);
    ExpectTextAt(*chart, layout.cursor->text, inside(layout.cursor->box), 0, mouseX, mouseY);
}

TEST_F(PriceMarkersGLTest, TheReadoutOverAPaneLiesOverThePaneLegendsRulerColumn) {
    const auto chart = OpenRange();
    SetBars(*chart, RisingBars(40));
    chart->GetPreferences().VAL_CHART_SHOW_CURSOR_LINE = 2;
    const int pane = AddIndicatorPane(*chart, kRsiType);
    ASSERT_GE(pane, 0);
    DrawTile(*chart);
    const IndicatorPane::Rect r = chart->GetPane(pane)->GetRect();
    const RECT ruler = chart->GetRect(kRegionPriceRuler);
    const int h = Extent(*chart, "Mg").cy;
    const int mouseX = (r.left + r.right) / 2;
    const int mouseY = (r.top + r.bottom) / 2;
    // The readout shows the scale the pane drawers left in the last draw.
    DrawTile(*chart, mouseX, mouseY);
    DrawTile(*chart, mouseX, mouseY);
    EXPECT_TRUE(ColumnIs(kCursor, ruler.left + 2, mouseY - h / 2, mouseY));
    EXPECT_NE(m_context.Pixel(mouseX + 10, mouseY), kCursor) << "setting 2: the readout without the line";

    const render::PriceMarkerLayout layout = Layout(*chart, mouseX, mouseY);
    ASSERT_TRUE(layout.cursor);
    ASSERT_FALSE(layout.cursor->text.empty());
    EXPECT_EQ(layout.cursor->text.back(), '%');
    const RECT& box = layout.cursor->box;
    ExpectTextAt(*chart, layout.cursor->text, RECT{box.left + 5, box.top, box.right, box.bottom}, 0, mouseX,
                 mouseY);
}

class FuturesPriceMarkersGLTest : public GLRendererFixture {
protected:
    FuturesPriceMarkersGLTest() : GLRendererFixture(document_test::kFuturesConn) {}
};

TEST_F(FuturesPriceMarkersGLTest, NoBidOrAskOffForexConnectionsEvenWhileStreaming) {
    const auto chart = OpenBars(RisingBars(10));
    auto& prefs = chart->GetPreferences();
    prefs.VAL_CHART_SHOW_BIDASK_LINE = 1;
    prefs.PEN_CHART_BIDASK_LINE = LOGPEN{PS_SOLID, {1, 1}, kBidAsk};
    m_api->GetAnswers().streamingData = true;
    DrawTile(*chart);
    EXPECT_EQ(CountOf(kBidAsk, kGLTile), 0);
}

}  // namespace
}  // namespace render_test
