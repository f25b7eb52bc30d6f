// The overlays beyond the moving averages in the GDI view, on the recording
// canvas, and every legend line of both views as golden text.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "chart/IndicatorPane.h"
#include "marketdata/DrawnData.h"
#include "marketdata/IndicatorServices.h"
#include "platform/RecordingCanvas.h"
#include "render/OverlayLegendLines.h"
#include "render/OverlayScale.h"
#include "render/RibbonGeometry.h"
#include "render/ZigZagDrawing.h"
#include "render/tests/RendererTestSupport.h"
#include "workspace/KOVDoc.h"

namespace {

using plat::RecordedCall;
using render_test::kPane;
using render_test::kSlot;

// Tests index the newest bar as kBars - 1.
constexpr int kBars = 60;

// Each test starts from a 60-bar chart with the HUD off. The helpers write one numbered setting of
// a numbered overlay into the chart data for kPane and kSlot. SegmentsIn and CallsIn count
// recorded drawing by pen or brush colour, so a test can pick out an overlay by giving it a colour
// nothing else uses.
class GdiOverlayFamiliesTest : public render_test::RendererFixture {
protected:
    void SetUp() override {
        m_chart = OpenChart(kBars);
        ASSERT_TRUE(m_chart);
        m_series = m_chart->GetChartData();
        m_chart->GetPreferences().BOOL_CHART_SHOW_HUD = false;
    }

    void Bool(int overlay, int param, bool value) {
        m_series->IndicatorBool(Id(), overlay, kPane, kSlot, false, param, value);
    }
    void Int(int overlay, int param, int value) {
        m_series->IndicatorInt(Id(), overlay, kPane, kSlot, false, param, value);
    }
    void Pen(int overlay, int param, COLORREF color) {
        m_series->IndicatorPen(Id(), overlay, kPane, kSlot, false, param, LOGPEN{PS_SOLID, {1, 1}, color});
    }
    void Color(int overlay, int param, COLORREF color) {
        m_series->IndicatorArrowColor(Id(), overlay, kPane, kSlot, false, param, color);
    }
    // The chart id narrowed to 32 bits, passed first in every indicator setting call so the
    // settings land on this chart's indicators.
    std::uint32_t Id() const { return static_cast<std::uint32_t>(m_chart->GetChartId()); }

    // A swinging chart of wide bars, which leave the older turning points
    // left of the price area, with the zig zag's retracement and alternative
    // lines on; a small change makes a turn of each swing.
    void OpenWideZigZag(COLORREF retracement, COLORREF alternative) {
        // Replaces m_chart and m_series; if the swinging chart cannot be opened m_chart is left
        // null and nothing else is set, so callers assert on m_chart afterwards.
        m_chart = OpenSwingingChart(kBars);
        if (!m_chart) {
            return;
        }
        m_series = m_chart->GetChartData();
        m_chart->GetPreferences().BOOL_CHART_SHOW_HUD = false;
        m_chart->GetPreferences().BOOL_OVERLAY_SHOW_ZZ = true;
        // Sets the tic width only for the chart's current time frame mode, which is the one drawn.
        m_chart->GetPreferences().VAL_CHART_TIC_WIDTHS[m_chart->GetTimeFrameMode()] = 40;
        m_series->IndicatorDouble(Id(), 35, kPane, kSlot, false, 0, 3.0);
        Pen(35, 1, retracement);
        Pen(35, 2, alternative);
        Bool(35, 2, true);
        Bool(35, 3, true);
        Int(35, 0, 50);
    }

    // The canvas is cleared first so recorded calls come from this draw only; the renderer is
    // returned because several tests read state it keeps after drawing (zig zag stop price, scale
    // labels, plot rect).
    std::unique_ptr<ChartRendererGDI> Draw() {
        auto renderer = MakeRenderer(m_canvas, *m_chart);
        m_canvas.Clear();
        renderer->Draw(true, -1, -1);
        return renderer;
    }

    // Segments drawn (lines and polylines) in a pen of the colour.
    int SegmentsIn(COLORREF color) const {
        int count = 0;
        for (const plat::RecordedLine& line : m_canvas.LinesDrawn()) {
            count += line.pen.color == color ? 1 : 0;
        }
        return count;
    }
    // Matches the brush colour, so it counts filled shapes such as squares and dots, not lines.
    int CallsIn(RecordedCall::Kind kind, COLORREF color) const {
        int count = 0;
        for (const RecordedCall& call : m_canvas.CallsOf(kind)) {
            count += call.state.brush.color == color ? 1 : 0;
        }
        return count;
    }

    std::shared_ptr<CChart> m_chart;
    std::shared_ptr<TRAPI::DrawnData> m_series;
};

TEST_F(GdiOverlayFamiliesTest, EachBandOverlayDrawsItsLinesInTheirPens) {
    struct Case {
        int overlay;
        bool chart::ChartPreferences::*flag;
        int lines;
    };
    // The pens persist across cases, but each case's colours carry its overlay number in the blue
    // channel, so one case's lines are never counted for another.
    const Case cases[] = {{29, &chart::ChartPreferences::BOOL_OVERLAY_SHOW_BB, 3},
                          {30, &chart::ChartPreferences::BOOL_OVERLAY_SHOW_DON, 2},
                          {37, &chart::ChartPreferences::BOOL_OVERLAY_SHOW_KLT, 3},
                          {39, &chart::ChartPreferences::BOOL_OVERLAY_SHOW_ADV, 2},
                          {36, &chart::ChartPreferences::BOOL_OVERLAY_SHOW_ALLIGATOR, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.overlay);
        const COLORREF colors[3] = {RGB(11, 1, c.overlay), RGB(12, 2, c.overlay), RGB(13, 3, c.overlay)};
        for (int line = 0; line < c.lines; ++line) {
            Pen(c.overlay, line, colors[line]);
        }
        // Member pointer: the same loop switches whichever preference flag the case names.
        m_chart->GetPreferences().*c.flag = true;
        Draw();
        for (int line = 0; line < c.lines; ++line) {
            EXPECT_GT(SegmentsIn(colors[line]), 10) << line;
        }
        m_chart->GetPreferences().*c.flag = false;
        Draw();
        // With the flag off, not one segment of the first line's colour may remain.
        EXPECT_EQ(SegmentsIn(colors[0]), 0);
    }
}

TEST_F(GdiOverlayFamiliesTest, StopMarksStartAtTheBarBeforeTheLastAndTheAtrStopIsDrawn) {
    m_chart->GetPreferences().BOOL_OVERLAY_SHOW_PSAR = true;
    Int(32, 0, 3);
    Color(32, 0, RGB(1, 2, 3));
    auto renderer = Draw();
    const int squares = CallsIn(RecordedCall::Kind::Rectangle, RGB(1, 2, 3));
    // More than 10 squares in the parabolic stop's colour.
    EXPECT_GT(squares, 10);
    // No square at the last drawn bar's slot.
    const int lastX = m_chart->TimeToX(m_series->GetBarDate(kBars - 1));
    // Every square of that colour must end left of the newest bar's x, so none is drawn at the
    // last bar.
    for (const RecordedCall& call : m_canvas.CallsOf(RecordedCall::Kind::Rectangle)) {
        if (call.state.brush.color == RGB(1, 2, 3)) {
            EXPECT_LT(call.rect.right, lastX);
        }
    }
    m_chart->GetPreferences().BOOL_OVERLAY_SHOW_PSAR = false;
    // The parabolic flag is turned off first so the ellipse count below holds only the ATR stop's
    // marks.
    m_chart->GetPreferences().BOOL_OVERLAY_SHOW_ATRO = true;
    Int(42, 2, 1);
    Color(42, 0, RGB(4, 5, 6));
    Draw();
    EXPECT_GT(CallsIn(RecordedCall::Kind::Ellipse, RGB(4, 5, 6)), 10);
}

TEST_F(GdiOverlayFamiliesTest, RedGreenLightsAndTheirStopMarksByTheirSettings) {
    m_chart->GetPreferences().BOOL_OVERLAY_SHOW_RLGL = true;
    Color(38, 0, RGB(0, 0, 201));
    Color(38, 1, RGB(201, 0, 0));
    Color(38, 2, RGB(201, 201, 0));
    Color(38, 3, RGB(0, 201, 0));
    // Factory look: no lights, squares for the stops.
    Int(38, 4, 4);
    Int(38, 1, 1);
    Bool(38, 1, false);
    // Overlay 38's int setting 2 matches the number of marks counted: 5 here and 3 in the next
    // test.
    Int(38, 2, 5);
    Draw();
    EXPECT_EQ(CallsIn(RecordedCall::Kind::Rectangle, RGB(0, 0, 201)), 5);
    // The light colours are summed, so the check does not depend on which light each bar gets.
    EXPECT_EQ(CallsIn(RecordedCall::Kind::Ellipse, RGB(201, 201, 0)) +
                  CallsIn(RecordedCall::Kind::Ellipse, RGB(201, 0, 0)) +
                  CallsIn(RecordedCall::Kind::Ellipse, RGB(0, 201, 0)),
              0);
    // Dots as lights, the stop marks hidden.
    Int(38, 4, 1);
    // Only settings 4 and 1 change from the first draw; the mark count stays 5 but the marks move
    // from rectangles in colour 0 to ellipses in the light colours.
    Int(38, 1, 2);
    Draw();
    EXPECT_EQ(CallsIn(RecordedCall::Kind::Rectangle, RGB(0, 0, 201)), 0);
    const int lights = CallsIn(RecordedCall::Kind::Ellipse, RGB(201, 201, 0)) +
                       CallsIn(RecordedCall::Kind::Ellipse, RGB(201, 0, 0)) +
                       CallsIn(RecordedCall::Kind::Ellipse, RGB(0, 201, 0));
    EXPECT_EQ(lights, 5);
}

TEST_F(GdiOverlayFamiliesTest, LightsSitTenPixelsAboveTheHighs) {
    m_chart->GetPreferences().BOOL_OVERLAY_SHOW_RLGL = true;
    Int(38, 4, 3);
    Int(38, 1, 2);
    Bool(38, 1, false);
    Int(38, 2, 3);
    Draw();
    const std::vector<RecordedCall> squares = m_canvas.CallsOf(RecordedCall::Kind::Rectangle);
    ASSERT_EQ(squares.size(), 3U);
    // Square k is matched with bar kBars - 1 - k, so the rectangles must be recorded newest bar
    // first.
    for (int k = 0; k < 3; ++k) {
        const int bar = kBars - 1 - k;
        PriceRecord record;
        ASSERT_TRUE(m_series->GetBar(bar, record));
        const RECT& box = squares[static_cast<std::size_t>(k)].rect;
        // Integer midpoint of the square; it must sit exactly 10 pixels above the bar's high.
        EXPECT_EQ((box.top + box.bottom) / 2,
                  m_chart->PriceToY(record.GetField(PriceField::kTradeHigh)) - 10);
        EXPECT_EQ((box.left + box.right) / 2, m_chart->TimeToX(m_series->GetBarDate(bar)));
    }
}

TEST_F(GdiOverlayFamiliesTest, ZigZagLeavesItsStopPriceForTheLegend) {
    m_chart->GetPreferences().BOOL_OVERLAY_SHOW_ZZ = true;
    Pen(35, 0, RGB(7, 8, 9));
    Bool(35, 5, true);
    auto renderer = Draw();
    // The stop price is read from the renderer after Draw returns, so only a drawn zig zag leaves
    // it.
    EXPECT_NE(renderer->GetZigZagStopPrice(), 0.0);
    EXPECT_GT(SegmentsIn(RGB(7, 8, 9)), 0);
}

TEST_F(GdiOverlayFamiliesTest, ZigZagRetracementsOutsideThePriceAreaAreNotDrawn) {
    // Wide bars leave the older turning points left of the price area; a
    // small change makes a turn of each swing.
    constexpr COLORREF kRetracement = RGB(11, 12, 13);
    constexpr COLORREF kAlternative = RGB(14, 15, 16);
    OpenWideZigZag(kRetracement, kAlternative);
    ASSERT_TRUE(m_chart);
    Draw();
    const RECT area = m_chart->GetRect(kRegionPriceArea);
    int drawn = 0;
    // Each retracement or alternative segment's bounding box must overlap the price area; at least
    // one such segment must be drawn for the check to mean anything.
    for (const plat::RecordedLine& line : m_canvas.LinesDrawn()) {
        if (line.pen.color != kRetracement && line.pen.color != kAlternative) {
            continue;
        }
        ++drawn;
        EXPECT_GE(std::max(line.from.x, line.to.x), area.left);
        EXPECT_LE(std::min(line.from.x, line.to.x), area.right);
        EXPECT_GE(std::max(line.from.y, line.to.y), area.top);
        EXPECT_LE(std::min(line.from.y, line.to.y), area.bottom);
    }
    EXPECT_GT(drawn, 0);
}

TEST_F(GdiOverlayFamiliesTest, ZigZagLinesWalkedWithoutLabelsAreTheOnesDrawnWithThem) {
    // Without labels only the lines that can reach the price area's columns
    // are walked: the same lines are drawn as when every line is walked for
    // its label. Wide bars leave the older turning points left of the price
    // area.
    constexpr COLORREF kRetracement = RGB(11, 12, 13);
    constexpr COLORREF kAlternative = RGB(14, 15, 16);
    OpenWideZigZag(kRetracement, kAlternative);
    ASSERT_TRUE(m_chart);
    // Reads the canvas when called, so calling it after each Draw collects that draw's segments in
    // order.
    const auto lines = [&] {
        std::vector<std::pair<POINT, POINT>> drawn;
        for (const plat::RecordedLine& line : m_canvas.LinesDrawn()) {
            if (line.pen.color == kRetracement || line.pen.color == kAlternative) {
                drawn.emplace_back(line.from, line.to);
            }
        }
        return drawn;
    };
    const auto same = [](const std::vector<std::pair<POINT, POINT>>& a,
                         const std::vector<std::pair<POINT, POINT>>& b) {
        // Equal only with the same length and the same endpoints in the same order, so a segment
        // missing, added or reordered fails.
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
            return x.first.x == y.first.x && x.first.y == y.first.y && x.second.x == y.second.x &&
                   x.second.y == y.second.y;
        });
    };
    // Overlay 35's bool setting 1 is switched on and off between the two draws; everything else
    // stays the same.
    Bool(35, 1, true);
    Draw();
    const std::vector<std::pair<POINT, POINT>> withLabels = lines();
    Bool(35, 1, false);
    Draw();
    const std::vector<std::pair<POINT, POINT>> without = lines();
    EXPECT_FALSE(without.empty());
    EXPECT_TRUE(same(without, withLabels));
    // Lines cross the left edge: the window's edge is in play.
    const RECT area = m_chart->GetRect(kRegionPriceArea);
    // At least one segment must start left of the price area, so the left edge is actually tested.
    EXPECT_TRUE(std::any_of(without.begin(), without.end(), [&area](const auto& line) {
        return std::min(line.first.x, line.second.x) < area.left;
    }));
}

TEST_F(GdiOverlayFamiliesTest, RibbonPaneWritesItsScaleLabelsAndRange) {
    // A negative result means the pane was not added.
    const int pane = AddIndicatorPane(*m_chart, 25);
    ASSERT_GE(pane, 0);
    m_series->IndicatorPen(Id(), 25, pane, 0, false, 0, LOGPEN{PS_SOLID, {1, 1}, RGB(255, 0, 0)});
    m_series->IndicatorPen(Id(), 25, pane, 0, false, 1, LOGPEN{PS_SOLID, {1, 1}, RGB(0, 0, 255)});
    auto renderer = Draw();
    const std::pair<std::string, std::string>& labels = renderer->ScaleLabels(25);
    EXPECT_FALSE(labels.first.empty());
    EXPECT_FALSE(labels.second.empty());
    EXPECT_GT(SegmentsIn(RGB(255, 0, 0)), 10);
    EXPECT_GT(SegmentsIn(RGB(0, 0, 255)), 10);
    const PaneIndicator* indicator = m_chart->GetPane(pane)->GetIndicator(0);
    // Drawing the pane must leave a range for overlay 25 whose top is above its bottom.
    EXPECT_GT(indicator->ranges[25].top, indicator->ranges[25].bottom);
}

TEST_F(GdiOverlayFamiliesTest, RibbonOverlayDrawsItsEightGradedLines) {
    constexpr COLORREF kFast = RGB(250, 0, 0);
    constexpr COLORREF kSlow = RGB(0, 0, 250);
    Pen(render::kRibbonOverlay, render::kRibbonFastPen, kFast);
    Pen(render::kRibbonOverlay, render::kRibbonSlowPen, kSlow);
    m_chart->GetPreferences().BOOL_OVERLAY_SHOW_RIBBON = true;
    Draw();
    // Only the fast and slow pens are set; each line's colour comes from RibbonLineColor with
    // those two, and each must show more than 10 segments.
    for (int line = 0; line < render::kRibbonLineCount; ++line) {
        EXPECT_GT(SegmentsIn(render::RibbonLineColor(line, kFast, kSlow)), 10) << line;
    }
}

// Both views draw the stop line from this place: its label breaks the line
// only where the line starts left of it.
TEST_F(GdiOverlayFamiliesTest, ZigZagStopLabelBreaksTheLineOnlyWhereTheLineStartsLeftOfIt) {
    auto renderer = Draw();
    const render::OverlayScale scale =
        render::ChartOverlayScale(*m_chart, renderer->GetPlotRect(), m_series->GetBarCount());
    PriceRecord last;
    ASSERT_TRUE(m_series->GetBar(kBars - 1, last));
    const double price = last.GetField(PriceField::kTradeClose);
    // Six pixels a character, twelve high.
    const auto extent = [](const std::string& text) { return SIZE{static_cast<LONG>(6 * text.size()), 12}; };
    const int right = scale.priceArea.right;
    // Long long literals because the centre argument is 64-bit; 200 pixels from the right edge
    // leaves room for the label, 5 pixels does not.
    for (const auto& [centre, labelShown] : {std::pair{right - 200LL, true}, std::pair{right - 5LL, false}}) {
        const std::optional<render::ZigZagStopLine> line =
            render::PrepareZigZagStopLine(*m_chart, m_api.get(), scale, centre, price, extent);
        ASSERT_TRUE(line);
        EXPECT_EQ(line->from.x, centre);
        EXPECT_EQ(line->right, right - render::kZigZagStopLineEndMargin);
        EXPECT_EQ(line->labelWidth, static_cast<int>(6 * line->text.size()));
        // The label is right-aligned to the price area less its margin, whatever the centre, so
        // only labelShown changes between the cases.
        EXPECT_EQ(line->labelLeft, right - line->labelWidth - render::kZigZagStopLabelMargin);
        EXPECT_EQ(line->labelTop, line->from.y - 6);
        EXPECT_EQ(line->labelShown, labelShown) << centre;
    }
    // A centre at 2^40 pixels gives no stop line.
    EXPECT_FALSE(render::PrepareZigZagStopLine(*m_chart, m_api.get(), scale, 1LL << 40, price, extent));
}

TEST_F(GdiOverlayFamiliesTest, NoMarkOrLineBeforeASecondBar) {
    m_chart->GetPreferences().BOOL_OVERLAY_SHOW_ZZ = true;
    m_chart->GetPreferences().BOOL_OVERLAY_SHOW_RLGL = true;
    m_chart->GetPreferences().BOOL_OVERLAY_SHOW_PSAR = true;
    auto renderer = MakeRenderer(m_canvas, *m_chart);
    m_canvas.Clear();
    // Bar -1 draws nothing; bar 0 still draws no polyline, rectangle or ellipse.
    renderer->DrawOverlays(-1);
    EXPECT_TRUE(m_canvas.Calls().empty());
    // At the first bar only the zig zag's stop line is left.
    renderer->DrawOverlays(0);
    EXPECT_TRUE(m_canvas.CallsOf(RecordedCall::Kind::Polyline).empty());
    EXPECT_TRUE(m_canvas.CallsOf(RecordedCall::Kind::Rectangle).empty());
    EXPECT_TRUE(m_canvas.CallsOf(RecordedCall::Kind::Ellipse).empty());
}

// An overlay indicator answering fixed values, for the legend's golden texts:
// every series 1.23456 (the zig zag's flag series 0), settings as stored,
// the state bullish.
class FixedIndicator final : public marketdata::CachedIndicator {
public:
    // Series 35 answers 0 and every other series 1.23456, which prints as 1.2346 at four decimals
    // and 1.23 at two.
    double GetValue(std::uint32_t, int seriesCode, int) override { return seriesCode == 35 ? 0.0 : 1.23456; }
    // No points and a point count of 0, so nothing drawn from points appears in the legend.
    std::pair<int, int> GetPoint(std::uint32_t, int) override { return {-1, 0}; }
    int GetPointCount(std::uint32_t) override { return 0; }
    int GetState(std::uint32_t, int) override { return 1; }
    void Reset(bool, int) override {}
    void SetDefaults() override {}
    void LoadSettings() override {}
    bool SaveSettings() override { return true; }
    bool Serialize(plat::ArchiveWriter&, std::uint8_t) override { return true; }
    bool Serialize(plat::ArchiveReader&, std::uint8_t) override { return true; }
    // Every setting accessor goes through Keep, so values written by the fixture come back when
    // the legend reads them.
    COLORREF ArrowColor(bool get, int id, COLORREF v) override { return Keep(m_colors, get, id, v); }
    LOGFONT Font(bool, const LOGFONT& v) override { return v; }
    LOGPEN LinePen(bool get, int id, const LOGPEN& v) override { return Keep(m_pens, get, id, v); }
    double DoubleParam(bool get, int id, double v) override { return Keep(m_doubles, get, id, v); }
    bool BoolParam(bool get, int id, bool v) override { return Keep(m_bools, get, id, v); }
    int IntParam(bool get, int id, int v) override { return Keep(m_ints, get, id, v); }
    void SetPlace(int, int) override {}

private:
    // A write (get false) stores the value and returns it. A read returns the stored value, or the
    // given value if the id was never written. For example, IntParam(true, 0, 7) answers 7 until
    // IntParam(false, 0, 13) runs, then 13.
    template <typename T>
    static T Keep(std::map<int, T>& store, bool get, int id, const T& value) {
        if (!get) {
            store[id] = value;
        }
        const auto it = store.find(id);
        return it == store.end() ? value : it->second;
    }
    // One map per value type, keyed by parameter id; each FixedIndicator instance keeps its own.
    std::map<int, COLORREF> m_colors;
    std::map<int, LOGPEN> m_pens;
    std::map<int, double> m_doubles;
    std::map<int, bool> m_bools;
    std::map<int, int> m_ints;
};

class LegendGoldenTest : public GdiOverlayFamiliesTest {
protected:
    // The factory is swapped before the base SetUp opens the chart, so the chart's indicators are
    // built as FixedIndicator; the previous factory is kept for TearDown to restore.
    void SetUp() override {
        m_previous = marketdata::SetIndicatorFactory(
            [](int, int, int, int) { return std::make_shared<FixedIndicator>(); });
        GdiOverlayFamiliesTest::SetUp();
        chart::ChartPreferences& prefs = m_chart->GetPreferences();
        prefs.BOOL_CHART_SHOW_BAR_TEXT = false;
        prefs.BOOL_OVERLAY_SHOW_ALLIGATOR = prefs.BOOL_OVERLAY_SHOW_RLGL = prefs.BOOL_OVERLAY_SHOW_BB = true;
        prefs.BOOL_OVERLAY_SHOW_DON = prefs.BOOL_OVERLAY_SHOW_PSAR = prefs.BOOL_OVERLAY_SHOW_ZZ = true;
        prefs.BOOL_OVERLAY_SHOW_KLT = prefs.BOOL_OVERLAY_SHOW_ADV = prefs.BOOL_OVERLAY_SHOW_HISTAVG = true;
        prefs.BOOL_OVERLAY_SHOW_RIBBON = prefs.BOOL_OVERLAY_SHOW_ATRO = true;
        prefs.BOOL_OVERLAY_SHOW_PVT_DAILY = prefs.BOOL_OVERLAY_SHOW_PVT_WEEKLY = true;
        // The legend echoes these: overlay 36's ints 0 and 3 give Jaws (13,8), 1 and 4 Teeth
        // (8,5), 2 and 5 Lips (5,3); 29 gives (20,2%), 30 gives (10), 32 gives (2,2,20, 37 gives
        // (20) and 39 gives 8 and 21.
        Int(36, 0, 13);
        Int(36, 3, 8);
        Int(36, 1, 8);
        Int(36, 4, 5);
        Int(36, 2, 5);
        Int(36, 5, 3);
        Int(38, 0, 20);
        Int(38, 3, 1);
        Int(29, 0, 20);
        Int(29, 3, 2);
        Int(30, 0, 10);
        Int(32, 1, 2);
        Int(32, 2, 2);
        Int(32, 3, 20);
        m_series->IndicatorDouble(Id(), 35, kPane, kSlot, false, 0, 5.0);
        Bool(35, 5, true);
        Int(37, 0, 20);
        Int(39, 0, 8);
        Int(39, 1, 21);
        Int(39, 2, 1);
        m_series->IndicatorBool(Id(), 26, kPane, kSlot, false, 5, true);
        m_series->IndicatorInt(Id(), 26, kPane, kSlot, false, 4, 5);
        Int(42, 0, 14);
        m_series->IndicatorDouble(Id(), 42, kPane, kSlot, false, 0, 2.5);
        for (const int level : {5, 6, 7, 8, 9, 10, 11}) {
            Bool(33, level, true);
        }
    }
    void TearDown() override { marketdata::SetIndicatorFactory(m_previous); }

    std::vector<std::string> Texts(bool openGl, double stop) {
        // Asks for the legend at the newest bar; the stop price is passed in and is printed on the
        // zig zag's line.
        const render::OverlayLegendRequest request{kBars - 1, -1, -1, openGl, stop};
        std::vector<std::string> lines;
        for (const auto& items :
             render::OverlayLegendLines(*m_chart, *m_document, m_api.get(), *m_series, request)) {
            std::string line;
            for (const render::LegendItem& item : items) {
                // A '|' follows each item, so item boundaries, trailing spaces and empty items all
                // show in the golden strings.
                line += item.text + "|";
            }
            lines.push_back(line);
        }
        return lines;
    }

    marketdata::IndicatorFactory m_previous;
};

TEST_F(LegendGoldenTest, EveryLineAtTwoAndFourDecimalsInBothViews) {
    m_chart->SetPriceDecimals(4);
    const std::vector<std::string> four{
        "Alligator: [Jaws: (13,8) 1.2346] |[Teeth: (8,5) 1.2346] |[Lips: (5,3) 1.2346]|",
        "Torvane (P) 80: |Bullish |Stop 1.2346|",
        "Bollinger Bands: (20,2%)[U: 1.2346] |[M: 1.2346] |[L: 1.2346]|",
        "Donchian Channel: (10)[U: 1.2346] |[L: 1.2346] |",
        "Parabolic Sar: (2,2,20: 1.2346] |",
        "Daily Pivot Points: |[R3: 1.2346] |[R2: 1.2346] |[R1: 1.2346] |[PP: 1.2346] |[S1: 1.2346] |"
        "[S2: 1.2346] |[S3: 1.2346] |",
        "Weekly Pivot Points: |[WR3: 1.2346] |[WR2: 1.2346] |[WR1: 1.2346] |[WPP: 1.2346] |[WS1: 1.2346] |"
        "[WS2: 1.2346] |[WS3: 1.2346] |",
        "Zig Zag: [5.00]  |Stop 98.7654|",
        "Keltner Bands: (20)[U: 1.2346] |[M: 1.2346] |[L: 1.2346]|",
        "Advantage Lines: Exponential [ 8, |21 |] |1.2346|1.2346|",
        "Historical Averages: |(5)[value: 1.2346] |",
        "Ribbon|",
        "Average True Range Stop: [14, 2.5] 1.2346|"};
    // At four decimals every indicator value reads 1.2346 and the stop 98.7654.
    EXPECT_EQ(Texts(false, 98.7654), four);
    // The OpenGL legend: the same at the same decimals, without the ATR stop
    // and without S3 and R3 in its pivot lines, though their flags are set.
    std::vector<std::string> openGl = four;
    // pop_back drops the final ATR stop line; entries 5 and 6 are the daily and weekly pivot
    // lines.
    openGl.pop_back();
    openGl[5] = "Daily Pivot Points: |[R2: 1.2346] |[R1: 1.2346] |[PP: 1.2346] |[S1: 1.2346] |[S2: 1.2346] |";
    openGl[6] =
        "Weekly Pivot Points: |[WR2: 1.2346] |[WR1: 1.2346] |[WPP: 1.2346] |[WS1: 1.2346] |"
        "[WS2: 1.2346] |";
    EXPECT_EQ(Texts(true, 98.7654), openGl);

    // Two decimals: every price rounded to the cent, nothing else changed.
    m_chart->SetPriceDecimals(2);
    std::vector<std::string> two = four;
    for (std::string& line : two) {
        for (const auto& [from, to] : {std::pair{"1.2346", "1.23"}, std::pair{"98.7654", "98.77"}}) {
            // Each occurrence of the four-decimal text is replaced in turn; the search resumes
            // where the replacement starts.
            for (std::size_t at = line.find(from); at != std::string::npos; at = line.find(from, at)) {
                line.replace(at, std::string(from).size(), to);
            }
        }
    }
    EXPECT_EQ(Texts(false, 98.7654), two);
    // Spot check of one expected line, so the golden list itself is pinned as well.
    EXPECT_EQ(two[0], "Alligator: [Jaws: (13,8) 1.23] |[Teeth: (8,5) 1.23] |[Lips: (5,3) 1.23]|");
}

}  // namespace
