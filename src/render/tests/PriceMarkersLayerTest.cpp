/*
 * Tests for the GDI chart renderer's price-marker layer: each test sets chart preferences or
 * mock-interface answers, calls DrawPriceMarkers on a recording canvas, and checks the recorded
 * drawing calls. Those calls cover ruler labels and ticks, the last-price line and box, bid and
 * ask boxes, the cursor line and readout, the margin guides and the ruler border. The fixture's
 * helpers find calls by text or fill colour and measure the ruler font's text height, which sets
 * every box's height. DrawMarkers clears the canvas each time, so a test that changes a setting
 * must redraw before asserting, and it sees only the latest draw. A subclass reruns the layout
 * under a futures connection, where prices gain a dollar sign.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "workspace/KOVDoc.h"
#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "chart/IndicatorPane.h"
#include "marketdata/BaseData.h"
#include "marketdata/QuoteTick.h"
#include "platform/ShellColors.h"
#include "platform/StrFormat.h"
#include "render/ChartPriceScale.h"
#include "render/ChartRendererGDI.h"
#include "render/tests/RulersTestSupport.h"

namespace render_test {
namespace {

using document_test::TradingDay;
using plat::RecordedCall;
using plat::RecordedLine;

// Adds marker-specific lookups to RendererFixture, which supplies the chart, document, mock
// interface, frame stub and recording canvas.
class PriceMarkersLayerTest : public RendererFixture {
protected:
    // Forex is the default connection; the futures subclass passes its own type, and that choice
    // decides whether price texts are prefixed with "$ ".
    explicit PriceMarkersLayerTest(int connType = document_test::kForexConn) : RendererFixture(connType) {}

    // The renderer is built before Clear, so the canvas holds only the calls DrawPriceMarkers
    // makes. Passing -1, -1 puts the mouse outside every region, so no cursor line or readout is
    // drawn.
    void DrawMarkers(const CChart& chart, int mouseX = -1, int mouseY = -1) {
        auto renderer = MakeRenderer(m_canvas, chart);
        m_canvas.Clear();
        renderer->DrawPriceMarkers(mouseX, mouseY);
    }

    // The height of "Mg" in the ruler font: every marker box's height.
    static int TextHeight(const CChart& chart) {
        // Measures on a separate canvas so that measuring adds no calls to m_canvas.
        plat::RecordingCanvas measure;
        measure.SelectFont(chart.GetPreferences().FONT_RULER_FG);
        return measure.GetTextExtent("Mg").cy;
    }

    // Both DrawText and TextOut calls count. The label checks read the call's rect and the "Buy"
    // check reads its points, so a caller must pick the field that fits the call. The match is
    // exact, so "139.00" does not match "$ 139.00".
    std::vector<RecordedCall> TextCalls(const std::string& text) const {
        std::vector<RecordedCall> found;
        for (const RecordedCall& call : m_canvas.Calls()) {
            if ((call.kind == RecordedCall::Kind::DrawText || call.kind == RecordedCall::Kind::TextOut) &&
                call.text == text) {
                found.push_back(call);
            }
        }
        return found;
    }

    // Marker boxes are told apart only by their fill colour, compared as an exact COLORREF.
    std::vector<RecordedCall> FillsOf(COLORREF colour) const {
        std::vector<RecordedCall> found;
        for (const RecordedCall& call : m_canvas.CallsOf(RecordedCall::Kind::FillSolidRect)) {
            if (call.color == colour) {
                found.push_back(call);
            }
        }
        return found;
    }

    // A fixed step far beyond the visible prices: no ruler labels, so the
    // markers' texts stand alone.
    static void NoLabels(CChart& chart) {
        chart.GetPreferences().BOOL_CHART_H_SCALE_AUTO[kDaily] = false;
        chart.GetPreferences().VAL_CHART_VERT_RULING[kDaily] = 1000.0;
    }

    // RECT has no equality operator, so the four edges are compared one by one.
    static bool Same(const RECT& a, const RECT& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }
};

TEST_F(PriceMarkersLayerTest, LabelsOnTheFixedStepInFixedPointWithoutAnInterfaceText) {
    const auto chart = OpenChart(40);  // 99 .. 140 on the scale
    auto& prefs = chart->GetPreferences();
    prefs.BOOL_CHART_H_SCALE_AUTO[kDaily] = false;
    // With a step of 5 over about 99..140, only multiples of 5 get a label; the checks below pick
    // four of them and one non-multiple.
    prefs.VAL_CHART_VERT_RULING[kDaily] = 5.0;
    // Turns off the last-price box, so 139 is not drawn as a marker text.
    prefs.VAL_CHART_SHOW_LAST_LINE = 0;
    DrawMarkers(*chart);

    const RECT ruler = chart->GetRect(kRegionPriceRuler);
    const int h = TextHeight(*chart);
    for (const int price : {105, 110, 120, 130}) {
        // The simulator's interface writes no text: the ruler still shows
        // the price at the chart's decimals.
        const auto calls = TextCalls(plat::StrFormat("%d.00", price));
        ASSERT_EQ(calls.size(), 1U) << price;
        const int y = chart->PriceToY(price);
        EXPECT_EQ(calls[0].rect.left, ruler.left + 5);
        // The label box is h tall and centred on the price row with integer halving. For example,
        // h = 13 gives h / 2 = 6, so the box runs from y - 7 to y + 6.
        EXPECT_EQ(calls[0].rect.top, y + h / 2 - h);
        EXPECT_EQ(calls[0].rect.bottom, y + h / 2);
        EXPECT_EQ(calls[0].flags, static_cast<UINT>(DT_SINGLELINE | DT_VCENTER));
        EXPECT_EQ(calls[0].state.textColor, prefs.COLOR_RULER_FG);
        // Its tick runs from 4 pixels inside the ruler to its edge.
        const auto ticks = LinesOfColour(m_canvas, prefs.COLOR_RULER_FG);
        const bool tick = std::any_of(ticks.begin(), ticks.end(), [&](const RecordedLine& line) {
            return line.from.y == y && line.from.x == ruler.left + 4 && line.to.x == ruler.left;
        });
        EXPECT_TRUE(tick) << price;
    }
    // 107 is not a multiple of the step, so it gets no label.
    EXPECT_TRUE(TextCalls("107.00").empty());
    // Everything is clipped to the price area and ruler above the time strip.
    const auto calls = m_canvas.Calls();
    ASSERT_FALSE(calls.empty());
    // The clip of the last recorded call stands for the clip the whole layer drew under.
    ASSERT_TRUE(calls.back().state.clip.has_value());
    EXPECT_EQ(calls.back().state.clip->Bounds().left, chart->GetRect(kRegionPriceArea).left);
    EXPECT_EQ(calls.back().state.clip->Bounds().bottom, chart->GetRect(kRegionTimeAxis).top);

    // An interface that writes prices is used as it is.
    m_api->GetAnswers().formattedPrice = "one-ten";
    DrawMarkers(*chart);
    EXPECT_FALSE(TextCalls("one-ten").empty());
}

TEST_F(PriceMarkersLayerTest, CrowdedLabelsThinOut) {
    const auto chart = OpenChart(40);
    auto& prefs = chart->GetPreferences();
    prefs.BOOL_CHART_H_SCALE_AUTO[kDaily] = false;
    prefs.VAL_CHART_VERT_RULING[kDaily] = 0.5;
    // A half-unit step with a very tall ruler font makes adjacent labels overlap unless some are
    // dropped.
    prefs.FONT_RULER_FG.lfHeight = 300;
    prefs.VAL_CHART_SHOW_LAST_LINE = 0;
    DrawMarkers(*chart);
    const int h = TextHeight(*chart);
    std::vector<int> tops;
    for (const RecordedCall& call : m_canvas.CallsOf(RecordedCall::Kind::DrawText)) {
        tops.push_back(call.rect.top);
    }
    ASSERT_GE(tops.size(), 3U);
    // Sorted because the test asserts only the spacing between labels, not the order they are
    // drawn in.
    std::sort(tops.begin(), tops.end());
    for (std::size_t i = 1; i < tops.size(); ++i) {
        // The walk row clears the previous label by 2 pixels; the label's
        // own centre may lie a pixel above its row.
        EXPECT_GE(tops[i] - tops[i - 1], h / 2 + 1);
    }
}

TEST_F(PriceMarkersLayerTest, LastPriceLineBoxAndMarginGuides) {
    const auto chart = OpenChart(40);  // last close 139
    NoLabels(*chart);
    auto& prefs = chart->GetPreferences();
    DrawMarkers(*chart);
    const RECT ruler = chart->GetRect(kRegionPriceRuler);
    const RECT area = chart->GetRect(kRegionPriceArea);
    const int h = TextHeight(*chart);
    const int y = chart->PriceToY(139);
    // The last-price line, box and fills all share the pen colour of this preference.
    const COLORREF last = prefs.PEN_CHART_LAST_LINE.lopnColor;

    const auto lines = LinesOfColour(m_canvas, last);
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_EQ(lines[0].from.x, area.left);
    EXPECT_EQ(lines[0].to.x, ruler.left);
    EXPECT_EQ(lines[0].from.y, y);
    // The last-price line is drawn with a dotted pen 2 pixels wide, across the price area up to
    // the ruler's left edge.
    EXPECT_EQ(lines[0].pen.style & PS_STYLE_MASK, PS_DOT);
    EXPECT_EQ(lines[0].pen.width, 2);

    const auto boxes = FillsOf(last);
    ASSERT_EQ(boxes.size(), 1U);
    // The box spans the ruler's width and is centred on the last price's row, with height h.
    EXPECT_TRUE(Same(boxes[0].rect, RECT{ruler.left, y - h / 2, ruler.right, y - h / 2 + h}));
    const auto text = TextCalls("139.00");
    ASSERT_EQ(text.size(), 1U);
    EXPECT_EQ(text[0].rect.left, ruler.left + 5);

    // The margin guides, dotted in the ruler shade, across the ruler.
    const COLORREF shade = plat::ContrastColor(prefs.COLOR_RULER_BG, 48);
    const auto guides = LinesOfColour(m_canvas, shade);
    ASSERT_EQ(guides.size(), 2U);
    const int height = area.bottom - area.top;
    // The guides sit 5% of the area's height in from its top and bottom. For example, a height of
    // 400 puts them at top + 20 and top + 380.
    EXPECT_EQ(guides[0].from.y, area.top + height * 5 / 100);
    EXPECT_EQ(guides[1].from.y, area.top + height - height * 5 / 100);
    EXPECT_EQ(guides[0].from.x, ruler.left);
    EXPECT_EQ(guides[0].to.x, ruler.right);
    // One polygon is drawn alongside each of the two guides.
    EXPECT_EQ(m_canvas.CallsOf(RecordedCall::Kind::Polygon).size(), 2U);

    // Box only.
    prefs.VAL_CHART_SHOW_LAST_LINE = 2;
    DrawMarkers(*chart);
    EXPECT_TRUE(LinesOfColour(m_canvas, last).empty());
    EXPECT_EQ(FillsOf(last).size(), 1U);
    // Off: no box and no guides.
    prefs.VAL_CHART_SHOW_LAST_LINE = 0;
    DrawMarkers(*chart);
    // Setting 0 removes the guides as well as the box, so the guides depend on this setting too.
    EXPECT_TRUE(FillsOf(last).empty());
    EXPECT_TRUE(LinesOfColour(m_canvas, shade).empty());
}

TEST_F(PriceMarkersLayerTest, MarkerPriceByDisplayedRowAndHeikinAshi) {
    const auto chart = OpenChart(0);
    NoLabels(*chart);
    // The last bar closes at 21, with a bid close of 20.5 and an ask close of 21.5, so each
    // displayed row gives a different marker text.
    PriceRecord last = OhlcBar(1, 20, 22, 18, 21);
    last.SetField(PriceField::kBidClose, 20.5).SetField(PriceField::kAskClose, 21.5);
    FillBars(*chart, {OhlcBar(0, 10, 12, 8, 11), last});
    auto& prefs = chart->GetPreferences();
    struct Case {
        int displayAs;
        const char* text;
    };
    // displayAs picks the row: 0 gives the close, 1 the bid close and 2 the ask close.
    for (const Case c : {Case{0, "21.00"}, Case{1, "20.50"}, Case{2, "21.50"}}) {
        prefs.VAL_CHART_FXDISP_AS = c.displayAs;
        DrawMarkers(*chart);
        EXPECT_EQ(TextCalls(c.text).size(), 1U) << c.displayAs;
    }
    // Heikin-Ashi bars: the smoothed close, whatever row is displayed.
    prefs.BOOL_CHART_HEIKIN_ASHI[kDaily] = true;
    const auto series = chart->GetChartData();
    // The bars are filled again after Heikin-Ashi is switched on, so the series computes the
    // smoothed fields.
    FillBars(*chart, {OhlcBar(0, 10, 12, 8, 11), last});
    PriceRecord bar;
    ASSERT_GE(series->MoveLast(bar), 0);
    const double smoothed = bar.GetField(PriceField::kSmoothedClose);
    // The smoothed close must differ from 21, or the check could not tell it apart from the plain
    // close.
    ASSERT_NE(smoothed, 21.0);
    DrawMarkers(*chart);
    EXPECT_EQ(TextCalls(plat::StrFormat("%.2f", smoothed)).size(), 1U);
}

TEST_F(PriceMarkersLayerTest, BidAndAskMarkers) {
    const auto chart = OpenChart(40);
    NoLabels(*chart);
    auto& prefs = chart->GetPreferences();
    prefs.VAL_CHART_SHOW_BIDASK_LINE = 1;
    const COLORREF colour = prefs.PEN_CHART_BIDASK_LINE.lopnColor;

    // Only while the interface streams data.
    DrawMarkers(*chart);
    // Without streaming data from the mock interface, no bid or ask box is drawn, even with the
    // setting on.
    EXPECT_TRUE(FillsOf(colour).empty());

    m_api->GetAnswers().streamingData = true;
    const auto set = m_api->FindSymbolData(chart->GetSymbol(), false);
    ASSERT_TRUE(set);
    // A quote tick with a bid of 138.5, an ask of 139.5 and a last of 139; the boxes below take
    // their prices from it.
    set->PostQuoteChanged(QuoteTick(plat::OleDate(2009, 3, 2), 138.5, 139.5, 139.0, 0, 0, 0, 0.0));
    DrawMarkers(*chart);

    const RECT ruler = chart->GetRect(kRegionPriceRuler);
    const RECT area = chart->GetRect(kRegionPriceArea);
    const int h = TextHeight(*chart);
    const int askY = chart->PriceToY(139.5);
    const int bidY = chart->PriceToY(138.5);
    const auto boxes = FillsOf(colour);
    ASSERT_EQ(boxes.size(), 2U);
    // "Buy" sits above the ask's line, "Sell" below the bid's.
    EXPECT_TRUE(Same(boxes[0].rect, RECT{ruler.left, askY - h, ruler.right, askY}));
    EXPECT_TRUE(Same(boxes[1].rect, RECT{ruler.left, bidY, ruler.right, bidY + h}));
    EXPECT_EQ(TextCalls("139.50").size(), 1U);
    EXPECT_EQ(TextCalls("138.50").size(), 1U);
    const auto buy = TextCalls("Buy");
    ASSERT_EQ(buy.size(), 1U);
    plat::RecordingCanvas measure;
    measure.SelectFont(prefs.FONT_RULER_FG);
    const SIZE extent = measure.GetTextExtent("Buy");
    // "Buy" is right-aligned 4 pixels inside the price area's right edge and vertically centred on
    // the ask row.
    EXPECT_EQ(buy[0].points[0].x, area.right - extent.cx - 4);
    EXPECT_EQ(buy[0].points[0].y, askY - extent.cy / 2);
    // The line breaks for the word.
    const auto lines = LinesOfColour(m_canvas, colour);
    // Two pieces per row: the ask line and the bid line are each split around their word.
    ASSERT_EQ(lines.size(), 4U);
    EXPECT_EQ(lines[0].from.x, area.left);
    // The first piece stops 1 pixel before the word, and the second resumes at area.right - 4,
    // past the word.
    EXPECT_EQ(lines[0].to.x, area.right - extent.cx - 4 - 1);
    EXPECT_EQ(lines[1].from.x, area.right - 4);
    EXPECT_EQ(lines[1].to.x, ruler.left);
    EXPECT_EQ(TextCalls("Sell").size(), 1U);

    // The setting's third state shows the boxes without the lines.
    prefs.VAL_CHART_SHOW_BIDASK_LINE = 2;
    DrawMarkers(*chart);
    EXPECT_EQ(FillsOf(colour).size(), 2U);
    EXPECT_TRUE(LinesOfColour(m_canvas, colour).empty());
    EXPECT_TRUE(TextCalls("Buy").empty());
    prefs.VAL_CHART_SHOW_BIDASK_LINE = 1;

    // Replayed to an earlier bar: no live markers, the last price there.
    m_document->OnPlayCommand(KOVDoc::kPlayStop);
    m_document->SetPlayDate(TradingDay(20));
    DrawMarkers(*chart);
    EXPECT_TRUE(FillsOf(colour).empty());
    EXPECT_EQ(TextCalls("120.00").size(), 1U);
}

TEST_F(PriceMarkersLayerTest, BidAndAskWithoutATickSitAboutTheLastPriceByTheUsersSpread) {
    const auto chart = OpenChart(40);  // last close 139, two decimals
    NoLabels(*chart);
    auto& prefs = chart->GetPreferences();
    prefs.VAL_CHART_SHOW_BIDASK_LINE = 1;
    m_api->GetAnswers().streamingData = true;
    DrawMarkers(*chart);
    // No spread is known, so both boxes carry the last price.
    EXPECT_EQ(TextCalls("139.00").size(), 3U);  // ask, bid and last

    // The user's spread, in units of the last decimal, by the row shown.
    m_frame.pipSpreads[chart->GetSymbol()] = 50;
    struct Case {
        int displayAs;
        const char* ask;
        const char* bid;
    };
    const Case cases[] = {{0, "139.25", "138.75"}, {1, "139.50", "139.00"}, {2, "139.00", "138.50"}};
    const RECT ruler = chart->GetRect(kRegionPriceRuler);
    const int h = TextHeight(*chart);
    for (const Case& c : cases) {
        prefs.VAL_CHART_FXDISP_AS = c.displayAs;
        DrawMarkers(*chart);
        const auto boxes = FillsOf(prefs.PEN_CHART_BIDASK_LINE.lopnColor);
        ASSERT_EQ(boxes.size(), 2U) << c.displayAs;
        const int askY = chart->PriceToY(std::atof(c.ask));
        const int bidY = chart->PriceToY(std::atof(c.bid));
        // The ask row must lie above the bid row; a smaller y is higher up.
        EXPECT_LT(askY, bidY) << c.displayAs;
        EXPECT_TRUE(Same(boxes[0].rect, RECT{ruler.left, askY - h, ruler.right, askY})) << c.displayAs;
        EXPECT_TRUE(Same(boxes[1].rect, RECT{ruler.left, bidY, ruler.right, bidY + h})) << c.displayAs;
        const auto ask = TextCalls(c.ask);
        const auto bid = TextCalls(c.bid);
        ASSERT_FALSE(ask.empty()) << c.displayAs;
        ASSERT_FALSE(bid.empty()) << c.displayAs;
        // Each price text shares its box's top, so the text sits inside the box.
        EXPECT_EQ(ask[0].rect.top, askY - h) << c.displayAs;
        EXPECT_EQ(bid[0].rect.top, bidY) << c.displayAs;
    }

    // A quote tick outweighs the spread.
    const auto set = m_api->FindSymbolData(chart->GetSymbol(), false);
    ASSERT_TRUE(set);
    // A real tick of 138.9 / 139.1 replaces the spread-derived prices, so 139.25 disappears.
    set->PostQuoteChanged(QuoteTick(plat::OleDate(2009, 3, 2), 138.9, 139.1, 139.0, 0, 0, 0, 0.0));
    prefs.VAL_CHART_FXDISP_AS = 0;
    DrawMarkers(*chart);
    EXPECT_EQ(TextCalls("139.10").size(), 1U);
    EXPECT_EQ(TextCalls("138.90").size(), 1U);
    EXPECT_TRUE(TextCalls("139.25").empty());
}

TEST_F(PriceMarkersLayerTest, CursorLineAndReadout) {
    const auto chart = OpenChart(40);
    NoLabels(*chart);
    auto& prefs = chart->GetPreferences();
    prefs.VAL_CHART_SHOW_LAST_LINE = 0;
    MakeRenderer(m_canvas, *chart);
    const RECT ruler = chart->GetRect(kRegionPriceRuler);
    const RECT area = chart->GetRect(kRegionPriceArea);
    const int mouseX = area.left + 100;
    const int mouseY = (area.top + area.bottom) / 2;
    const COLORREF colour = prefs.PEN_CHART_CURSOR_LINE.lopnColor;
    // The readout is the price at the mouse row, formatted to the chart's two decimals before the
    // loop.
    const std::string readout = plat::StrFormat("%.2f", chart->YToPrice(mouseX, mouseY));

    struct Case {
        int setting;
        bool ctrl;
        std::size_t lines;
        std::size_t boxes;
    };
    // Setting 1 draws the line and the box, 2 only the box, and 0 neither. Holding Ctrl draws both
    // whatever the setting.
    const Case cases[] = {
        {1, false, 1, 1}, {2, false, 0, 1}, {0, false, 0, 0}, {0, true, 1, 1}, {2, true, 1, 1}};
    for (const Case& c : cases) {
        prefs.VAL_CHART_SHOW_CURSOR_LINE = c.setting;
        // The frame stub's Ctrl state is read by the renderer during each draw.
        m_frame.keys.ctrl = c.ctrl;
        DrawMarkers(*chart, mouseX, mouseY);
        const auto lines = LinesOfColour(m_canvas, colour);
        EXPECT_EQ(lines.size(), c.lines) << c.setting << c.ctrl;
        if (!lines.empty()) {
            EXPECT_EQ(lines[0].from.x, mouseX);
            EXPECT_EQ(lines[0].to.x, ruler.left);
            EXPECT_EQ(lines[0].from.y, mouseY);
        }
        EXPECT_EQ(FillsOf(colour).size(), c.boxes) << c.setting << c.ctrl;
        EXPECT_EQ(TextCalls(readout).size(), c.boxes) << c.setting << c.ctrl;
    }

    // Outside the price area, ruler and panes: nothing.
    m_frame.keys.ctrl = false;
    prefs.VAL_CHART_SHOW_CURSOR_LINE = 1;
    // With the mouse off-chart at -1, -1, no readout box is drawn even with the setting on.
    DrawMarkers(*chart, -1, -1);
    EXPECT_TRUE(FillsOf(colour).empty());
}

TEST_F(PriceMarkersLayerTest, ReadoutOverAPaneShowsTheActiveIndicatorsValue) {
    const auto chart = OpenChart(40);
    NoLabels(*chart);
    const int pane = AddIndicatorPane(*chart, kRsiType);
    ASSERT_GE(pane, 0);
    chart->GetPreferences().VAL_CHART_SHOW_LAST_LINE = 0;
    MakeRenderer(m_canvas, *chart);
    PaneIndicator* rsi = chart->GetPaneIndicator(pane, 0);
    ASSERT_NE(rsi, nullptr);
    // Ranges of {1.0, 0.0} make the pane read 1 at its top and 0 at its bottom. A mouse halfway
    // down then reads about 0.5, shown as " 50.00%".
    rsi->ranges[kRsiType] = {1.0, 0.0};
    const IndicatorPane::Rect r = chart->GetPane(pane)->GetRect();
    const int mouseY = (r.top + r.bottom) / 2;
    DrawMarkers(*chart, r.left + 50, mouseY);
    const double expected = 1.0 - static_cast<double>(mouseY - r.top) / (r.bottom - r.top);
    // The pane readout has a leading space and a percent sign, and shows the value times 100.
    EXPECT_EQ(TextCalls(plat::StrFormat(" %0.2f%%", expected * 100)).size(), 1U);

    // An empty slot gives an empty box.
    chart->GetPane(pane)->SetActiveEntry(3);
    DrawMarkers(*chart, r.left + 50, mouseY);
    EXPECT_EQ(FillsOf(chart->GetPreferences().PEN_CHART_CURSOR_LINE.lopnColor).size(), 1U);
    EXPECT_EQ(TextCalls("").size(), 1U);
}

TEST_F(PriceMarkersLayerTest, AScaleScrolledFarAwayDrawsNoRowBeyondTheTile) {
    // With the automatic scale off, a vertical scroll near int's end puts
    // every price billions of rows away: rows are refused or held, never
    // overflowed.
    const auto chart = OpenChart(40);
    chart->GetPreferences().BOOL_CHART_SCALE_AUTO = false;
    // A scroll of two billion rows; the checks below require that every drawn row stays within
    // kFarRow + 1 of zero.
    chart->SetScrollY(2000000000);
    auto renderer = MakeRenderer(m_canvas, *chart);
    m_canvas.Clear();
    renderer->DrawPriceRuler();
    renderer->DrawPriceBars(39, -1, -1);
    renderer->DrawPriceMarkers(-1, -1);
    for (const RecordedLine& line : m_canvas.LinesDrawn()) {
        EXPECT_LE(std::abs(line.from.y), render::kFarRow + 1);
        EXPECT_LE(std::abs(line.to.y), render::kFarRow + 1);
    }
    // The last price lies far off the tile, so its marker text is not drawn.
    EXPECT_TRUE(TextCalls("139.00").empty());
}

TEST_F(PriceMarkersLayerTest, BorderAlongTheRuler) {
    const auto chart = OpenChart(40);
    auto& prefs = chart->GetPreferences();
    // The preference name is spelled as declared in the preferences.
    prefs.BOOL_CHART_SHOW_BOARDER = true;
    DrawMarkers(*chart);
    const RECT ruler = chart->GetRect(kRegionPriceRuler);
    const auto lines = LinesOfColour(m_canvas, prefs.COLOR_RULER_FG);
    const bool border = std::any_of(lines.begin(), lines.end(), [&](const RecordedLine& line) {
        // The border runs down the ruler's left edge for its full height, in the ruler's
        // foreground colour.
        return line.from.x == ruler.left && line.to.x == ruler.left && line.from.y == ruler.top &&
               line.to.y == ruler.bottom;
    });
    EXPECT_TRUE(border);
}

// Futures and stocks quote sums of money: their ruler, last price, cursor
// and bid and ask texts carry the dollar sign that forex rates go without.
class FuturesPriceMarkersLayerTest : public PriceMarkersLayerTest {
protected:
    FuturesPriceMarkersLayerTest() : PriceMarkersLayerTest(document_test::kFuturesConn) {}
};

TEST_F(FuturesPriceMarkersLayerTest, PricesCarryTheDollarSign) {
    const auto chart = OpenChart(40);  // last close 139
    auto& prefs = chart->GetPreferences();
    prefs.BOOL_CHART_H_SCALE_AUTO[kDaily] = false;
    prefs.VAL_CHART_VERT_RULING[kDaily] = 5.0;
    prefs.VAL_CHART_SHOW_BIDASK_LINE = 1;
    prefs.VAL_CHART_SHOW_CURSOR_LINE = 2;
    m_api->GetAnswers().streamingData = true;
    const auto set = m_api->FindSymbolData(chart->GetSymbol(), false);
    ASSERT_TRUE(set);
    set->PostQuoteChanged(QuoteTick(plat::OleDate(2009, 3, 2), 138.5, 139.5, 139.0, 0, 0, 0, 0.0));
    MakeRenderer(m_canvas, *chart);
    const RECT area = chart->GetRect(kRegionPriceArea);
    const int mouseX = area.left + 100;
    const int mouseY = (area.top + area.bottom) / 2;
    DrawMarkers(*chart, mouseX, mouseY);

    // Ruler label, last price, ask, bid and cursor readout each carry a "$ " prefix under the
    // futures connection.
    const std::vector<std::string> texts{"$ 120.00", "$ 139.00", "$ 139.50", "$ 138.50",
                                         plat::StrFormat("$ %.2f", chart->YToPrice(mouseX, mouseY))};
    for (const std::string& text : texts) {
        EXPECT_EQ(TextCalls(text).size(), 1U) << text;
    }
    // The bare label must be absent, so the prefix is not drawn as separate text beside an
    // unprefixed price.
    EXPECT_TRUE(TextCalls("120.00").empty());
}

}  // namespace
}  // namespace render_test
