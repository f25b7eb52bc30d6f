// The account curve panel on the recording canvas at the coordinates its
// geometry gives, and on a picture by the colours of chosen pixels.
#include "apwindows/AuotTradeAccountCtrl.h"

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "apwindows/tests/ApWindowsTestSupport.h"
#include "chart/CChart.h"
#include "platform/RecordingCanvas.h"
#include "platform/ShellColors.h"
#include "platform/gui/QtGdiCanvas.h"

namespace {

using plat::RecordedCall;

// Distinct colours so each part can be picked out by its pen or brush on the recording canvas, and
// by pixel on the picture.
constexpr COLORREF kBackground = RGB(10, 20, 30);
constexpr COLORREF kRulerBg = RGB(200, 200, 180);
constexpr COLORREF kCurve = RGB(0, 0, 200);
constexpr COLORREF kGrid = RGB(60, 60, 60);
constexpr COLORREF kCursor = RGB(255, 128, 0);

// On the recording canvas an 8-point ruler font makes the label sample
// "$-XXXXXXX.gX" 72 pixels wide and 11 high, so in a 472 x 300 panel the
// plot is (0, 0)-(400, 278), its inner part from y 3 to 275 (R = 272), the
// grid at y 46, 92, 138, 184 and 230.
constexpr RECT kPanel{0, 0, 472, 300};

using Points = std::vector<std::pair<int, int>>;

// Turns POINTs into pairs so gtest can compare them and print them readably.
Points PointsOf(const std::vector<POINT>& points) {
    Points pairs;
    for (const POINT& point : points) {
        pairs.emplace_back(point.x, point.y);
    }
    return pairs;
}

// Rectangle edges as a vector in left, top, right, bottom order, for the same reason.
std::vector<int> Edges(const RECT& rect) {
    return {rect.left, rect.top, rect.right, rect.bottom};
}

class AccountGraphTest : public apwindows_test::ApFixture {
protected:
    // Eight-point fonts (80 tenths) give the layout in the panel comment. The colour preferences
    // map onto the constants above, and the cursor line and HUD are turned on so the read-out is
    // drawn.
    AccountGraphTest() {
        m_chart = Open("EURUSD");
        chart::ChartPreferences& prefs = m_chart->GetPreferences();
        prefs.FONT_RULER_FG = plat::PointFont(80, "Arial");
        prefs.FONT_OVERLAY_HUD = plat::PointFont(80, "Arial");
        prefs.COLOR_CHART_BACKGROUND = kBackground;
        prefs.COLOR_RULER_BG = kRulerBg;
        prefs.COLOR_RULER_FG = RGB(0, 0, 0);
        prefs.COLOR_CHART_TICK_HIGHER = kCurve;
        prefs.COLOR_CHART_GRID_LINES = kGrid;
        prefs.COLOR_CHART_SHOW_SPLITS = RGB(255, 255, 255);
        prefs.PEN_CHART_CURSOR_LINE = LOGPEN{PS_SOLID, POINT{1, 0}, kCursor};
        prefs.VAL_CHART_SHOW_CURSOR_LINE = 1;
        prefs.BOOL_CHART_SHOW_HUD = true;
        prefs.BOOL_CHART_HUD_POS = true;
    }

    // Record 0 the balance of 1,000, then +100, -50 and +200: running values
    // 1000, 1100, 1050 and 1250.
    void FourRecords() {
        // Record 0 carries the balance and each later record an amount; each record is one day
        // later at 10:00.
        const double amounts[] = {1000.0, 100.0, -50.0, 200.0};
        for (unsigned i = 0; i < 4; ++i) {
            m_graph.results[i] =
                autopilot::Auto_Pilot_Result{amounts[i], 0.0, plat::OleDate(2024, 1, 2 + i, 10, 0, 0)};
        }
    }

    // System 4 by default, whose short name appears as "PSAR" in the header.
    void Draw(plat::RecordingCanvas& canvas, int system = 4) {
        m_graph.DrawGraph(canvas, kPanel, m_chart.get(), system);
    }

    static std::vector<std::string> Texts(const plat::RecordingCanvas& canvas) { return canvas.TextsDrawn(); }
    static bool Has(const std::vector<std::string>& texts, const std::string& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    std::shared_ptr<CChart> m_chart;
    AuotTradeAccountCtrl m_graph;
};

// With no chart there is nothing to scale by, so the graph only blanks the panel black.
TEST_F(AccountGraphTest, WithoutAChartThePanelIsBlack) {
    plat::RecordingCanvas canvas;
    m_graph.DrawGraph(canvas, kPanel, nullptr, 4);
    ASSERT_EQ(canvas.Calls().size(), 1u);
    EXPECT_EQ(canvas.Calls()[0].kind, RecordedCall::Kind::FillSolidRect);
    EXPECT_EQ(canvas.Calls()[0].color, RGB(0, 0, 0));
}

TEST_F(AccountGraphTest, TheLineRunsThroughTheRunningValuesWithTheAxisLabels) {
    FourRecords();
    m_graph.cursorX = 150;
    m_graph.cursorY = 100;
    plat::RecordingCanvas canvas;
    Draw(canvas);

    const auto fills = canvas.CallsOf(RecordedCall::Kind::FillSolidRect);
    ASSERT_GE(fills.size(), 3u);
    // The plot, then the bottom time strip, then the right price strip in the ruler colour.
    EXPECT_EQ(Edges(fills[0].rect), (std::vector<int>{0, 0, 400, 278}));
    EXPECT_EQ(fills[0].color, kBackground);
    EXPECT_EQ(Edges(fills[1].rect), (std::vector<int>{0, 278, 472, 300}));
    EXPECT_EQ(Edges(fills[2].rect), (std::vector<int>{400, 0, 472, 300}));
    EXPECT_EQ(fills[2].color, kRulerBg);

    // Step 100: (1250 - v) x 272 / 250 + 3, in whole pixels.
    const auto polylines = canvas.CallsOf(RecordedCall::Kind::Polyline);
    ASSERT_EQ(polylines.size(), 1u);
    // Four records over 400 pixels give a step of 100. For 1050: (1250 - 1050) x 272 / 250 =
    // 217.6, cut to 217, plus 3 gives 220.
    EXPECT_EQ(PointsOf(polylines[0].points), (Points{{0, 275}, {100, 166}, {200, 220}, {300, 3}}));
    EXPECT_EQ(polylines[0].state.pen.color, kCurve);

    const std::vector<std::string> texts = Texts(canvas);
    // y 46 reads 1250 - (46 - 3) x 250 / 272 = 1210.478, printed with two decimals.
    EXPECT_TRUE(Has(texts, "$1210.48")) << "the first grid line, y 46";
    EXPECT_TRUE(Has(texts, "$1250.00")) << "high at the top";
    EXPECT_TRUE(Has(texts, "$1000.00")) << "low at the bottom";
    // y 100 reads 1250 - 97 x 250 / 272 = 1160.846.
    EXPECT_TRUE(Has(texts, "$1160.85")) << "the value at the cursor's height, y 100";
    // Cursor x 150 at 100 pixels a record falls on record 1: its running value, its gain over the
    // balance and its time.
    EXPECT_TRUE(Has(texts, "EURUSD : DAILY  " + m_chart->GetSymbolDescription() +
                               " PSAR - Cursor: $1100.00 ($100.00 gain), 10:00 01/03/24"));

    // The cursor line from the bottom up to the cursor and across to the right.
    std::vector<plat::RecordedLine> cursorLines;
    for (const plat::RecordedLine& line : canvas.LinesDrawn()) {
        if (line.pen.color == kCursor) {
            cursorLines.push_back(line);
        }
    }
    // One line from the plot bottom up to the cursor and one across from it to the plot's right
    // edge.
    ASSERT_EQ(cursorLines.size(), 2u);
    EXPECT_EQ(PointsOf({cursorLines[0].from, cursorLines[0].to, cursorLines[1].to}),
              (Points{{150, 278}, {150, 100}, {400, 100}}));
}

// With record 0 alone the read-out shows the balance with a zero gain.
TEST_F(AccountGraphTest, TheStartingBalanceIsNoGain) {
    // A back-test without trades: record 0 alone, the initial balance.
    m_graph.results[0] = autopilot::Auto_Pilot_Result{10000.0, 0.0, plat::OleDate(2024, 1, 2, 10, 0, 0)};
    m_graph.cursorX = 150;
    m_graph.cursorY = 100;
    plat::RecordingCanvas canvas;
    Draw(canvas);
    EXPECT_TRUE(Has(Texts(canvas), "EURUSD : DAILY  " + m_chart->GetSymbolDescription() +
                                       " PSAR - Cursor: $10000.00 ($0.00 gain), 10:00 01/02/24"));
}

TEST_F(AccountGraphTest, FillingClosesTheLineDownToThePlotBottom) {
    FourRecords();
    m_graph.fill = true;
    plat::RecordingCanvas canvas;
    Draw(canvas);
    // The curve's points framed by the plot bottom (y 278) under its first and last x.
    const Points expected{{0, 278}, {0, 275}, {100, 166}, {200, 220}, {300, 3}, {300, 278}};
    const auto polygons = canvas.CallsOf(RecordedCall::Kind::Polygon);
    ASSERT_EQ(polygons.size(), 1u);
    EXPECT_EQ(PointsOf(polygons[0].points), expected);
    // A dark curve gets a fill lightened by ColorAdjustLuma, and the outline follows the same
    // closed points.
    EXPECT_EQ(polygons[0].state.brush.color, plat::ColorAdjustLuma(kCurve, 330, TRUE))
        << "a dark curve: lighter";
    EXPECT_EQ(PointsOf(canvas.CallsOf(RecordedCall::Kind::Polyline)[0].points), expected);
}

// Subtracting the balance shifts the values and the range alike, so the points match the
// full-value curve; only the labels change.
TEST_F(AccountGraphTest, ProfitOnlyStartsAtZero) {
    FourRecords();
    m_graph.profitOnly = true;
    plat::RecordingCanvas canvas;
    Draw(canvas);
    // Running values 0, 100, 50, 250 over the same range.
    EXPECT_EQ(PointsOf(canvas.CallsOf(RecordedCall::Kind::Polyline)[0].points),
              (Points{{0, 275}, {100, 166}, {200, 220}, {300, 3}}));
    EXPECT_TRUE(Has(Texts(canvas), "$250.00"));
    EXPECT_TRUE(Has(Texts(canvas), "$0.00"));
}

// Bars show running value minus the base 1000: 100, 50 and 250, each one step wide and reaching up
// from the baseline; 250 reaches the plot top at y 3.
TEST_F(AccountGraphTest, HistogramBarsStandOnTheMiddleBaseline) {
    FourRecords();
    m_graph.histogram = true;
    plat::RecordingCanvas canvas;
    Draw(canvas);
    // Spread 250 around the base 1000: the baseline at 272 / 2 + 3 = 139.
    const auto rectangles = canvas.CallsOf(RecordedCall::Kind::Rectangle);
    ASSERT_EQ(rectangles.size(), 3u);
    EXPECT_EQ(Edges(rectangles[0].rect), (std::vector<int>{101, 84, 200, 139}));
    EXPECT_EQ(Edges(rectangles[1].rect), (std::vector<int>{201, 111, 300, 139}));
    EXPECT_EQ(Edges(rectangles[2].rect), (std::vector<int>{301, 3, 400, 139}));
    EXPECT_EQ(rectangles[0].state.brush.color, RGB(124, 252, 0));
    // Record 0 lies on the baseline: a line along it.
    bool baseline = false;
    for (const plat::RecordedLine& line : canvas.LinesDrawn()) {
        // Record 0, equal to the base, gets no rectangle, only a line along the baseline across
        // its step.
        baseline |= line.from.x == 1 && line.from.y == 139 && line.to.x == 100 && line.to.y == 139;
    }
    EXPECT_TRUE(baseline);
    // y 46 lies 93 pixels above the baseline: 93 x 250 / 136 = 170.96.
    EXPECT_TRUE(Has(Texts(canvas), "$170.96")) << "distance from the base at the first grid line";
    EXPECT_FALSE(Has(Texts(canvas), "$1250.00")) << "no high and low labels";
}

// With no records nothing is plotted and the read-out has empty fields; system 3 has no short
// name.
TEST_F(AccountGraphTest, EmptyAndOutOfRangeCursorLeaveTheReadOutEmpty) {
    m_graph.cursorX = 150;
    plat::RecordingCanvas empty;
    Draw(empty, 3);
    EXPECT_TRUE(empty.CallsOf(RecordedCall::Kind::Polyline).empty());
    EXPECT_TRUE(
        Has(Texts(empty), "EURUSD : DAILY  " + m_chart->GetSymbolDescription() + "  - Cursor: $ ($ gain), "))
        << "no system name for system 3";

    FourRecords();
    // x 450 lies past the plot's right edge at 400, so no record is read.
    m_graph.cursorX = 450;
    plat::RecordingCanvas outside;
    Draw(outside);
    const std::vector<std::string> texts = Texts(outside);
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const std::string& text) {
        return text.find("Cursor: $ ($ gain), ") != std::string::npos;
    }));
}

TEST_F(AccountGraphTest, EveryEighthRecordGetsATimeMark) {
    // Sixteen records over the 400-pixel plot give a step of 25.
    for (unsigned i = 0; i < 16; ++i) {
        m_graph.results[i] = autopilot::Auto_Pilot_Result{i == 0 ? 1000.0 : 10.0, 0.0,
                                                          plat::OleDate(2024, 2, 1 + i, 9, 30, 0)};
    }
    m_graph.cursorX = -5;
    plat::RecordingCanvas canvas;
    Draw(canvas);
    int marks = 0;
    for (const plat::RecordedLine& line : canvas.LinesDrawn()) {
        marks += line.pen.color == kGrid && line.from.x == line.to.x ? 1 : 0;
    }
    // Counts only vertical lines in the grid colour, which are the time marks.
    EXPECT_EQ(marks, 7) << "records 2, 4 .. 14";
    // Each mark's label is the record's time above its short date.
    EXPECT_TRUE(Has(Texts(canvas), "09:30\n02/03/24")) << "record 2";
}

TEST_F(AccountGraphTest, ThePictureHasTheChartsColours) {
    FourRecords();
    m_graph.fill = true;
    // Moves the cursor off the panel so its line crosses none of the sampled pixels.
    m_graph.cursorX = -100;
    m_graph.cursorY = -100;
    QImage picture(472, 300, QImage::Format_RGB32);
    {
        plat::QtGdiCanvas canvas(picture);
        m_graph.DrawGraph(canvas, kPanel, m_chart.get(), 4);
    }
    const auto colourAt = [&](int x, int y) {
        const QRgb pixel = picture.pixel(x, y);
        return RGB(static_cast<BYTE>(qRed(pixel)), static_cast<BYTE>(qGreen(pixel)),
                   static_cast<BYTE>(qBlue(pixel)));
    };
    EXPECT_EQ(colourAt(250, 20), kBackground) << "above the curve";
    EXPECT_EQ(colourAt(150, 270), plat::ColorAdjustLuma(kCurve, 330, TRUE)) << "the fill under the curve";
    EXPECT_EQ(colourAt(470, 298), kRulerBg) << "the strips' corner";
    // At x 50 the curve lies near y 220, so the grid line at y 46 is above the fill.
    EXPECT_EQ(colourAt(50, 46), kGrid) << "a grid line outside the fill";
}

}  // namespace
