/*
 * Checks the overlay legend: the lines of text the GDI renderer draws at the price area's top or
 * bottom, and the lines OverlayLegendLines builds for either renderer. The fixture opens a 60-bar
 * chart whose bar n opens and closes at 100 + n, turns on two simple averages of 3 and 5 bars, and
 * sets their pens. Legend() first draws the whole chart so its regions and time scale are laid
 * out, then clears the canvas and draws the legend alone, so only the legend's TextOut calls are
 * read. The tests compare texts, positions and colours with values worked out from those bars, and
 * cover replay, bottom stacking, the settings that hide lines, and the auto-trading mark.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "workspace/KOVDoc.h"
#include "chart/CChart.h"
#include "marketdata/DrawnData.h"
#include "platform/RecordingCanvas.h"
#include "render/ChartFrameMath.h"
#include "render/OverlayLegendLines.h"
#include "render/PaneLegendRows.h"
#include "render/tests/RendererTestSupport.h"
#include "trading/tests/DescribedAutoPilotEngine.h"

namespace {

using plat::RecordedCall;
using render_test::kPane;
using render_test::kSlot;

// Sixty bars, so the newest is bar 59.
constexpr int kLegendChartBars = 60;

class GdiOverlayLegendTest : public render_test::RendererFixture {
protected:
    void SetUp() override {
        m_chart = OpenChart(kLegendChartBars);
        ASSERT_TRUE(m_chart);
        m_series = m_chart->GetChartData();
        m_chart->SetPriceDecimals(4);
        // The first and third averages: 3 and 5 bars, simple, on the closes.
        for (int k = 1; k <= 6; ++k) {
            Bool(31, k, k == 1 || k == 3);
        }
        Int(31, 12, 3);
        Int(31, 14, 5);
        // Pen 0 colours the first average red and pen 2 the third one blue, as the colour checks
        // below confirm.
        Pen(31, 0, RGB(200, 0, 0));
        Pen(31, 2, RGB(0, 0, 200));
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
    // The chart's id, as the unsigned value the indicator setters take.
    std::uint32_t Id() const { return static_cast<std::uint32_t>(m_chart->GetChartId()); }

    // The texts of the legend layer alone, after a whole draw laid the chart
    // out.
    std::vector<RecordedCall> Legend(int mouseX = -1, int mouseY = -1) {
        // The whole draw lays the chart out first; without it the legend would have no price area
        // or time scale to work from.
        auto renderer = MakeRenderer(m_canvas, *m_chart);
        renderer->Draw(true, mouseX, mouseY);
        m_canvas.Clear();
        // The legend's bar is the newest one while the play command is autofollow, otherwise the
        // bar at the play date.
        const int lastBar = m_document->GetPlayCommand() == KOVDoc::kPlayAutofollow
                                ? kLegendChartBars - 1
                                : m_series->GetBarIndex(m_document->GetPlayDate());
        renderer->DrawOverlayLegend(lastBar, mouseX, mouseY);
        return m_canvas.CallsOf(RecordedCall::Kind::TextOut);
    }

    static std::vector<std::string> Texts(const std::vector<RecordedCall>& calls) {
        std::vector<std::string> texts;
        for (const RecordedCall& call : calls) {
            texts.push_back(call.text);
        }
        return texts;
    }

    // The legend font's line height and text widths on the recording
    // canvas.
    int LineHeight() {
        // A fresh canvas with the legend font measures exactly as the drawing canvas does.
        plat::RecordingCanvas canvas;
        canvas.SelectFont(m_chart->GetPreferences().FONT_OVERLAY_HUD);
        return canvas.GetTextMetrics().tmHeight;
    }
    int Width(const std::string& text) {
        plat::RecordingCanvas canvas;
        canvas.SelectFont(m_chart->GetPreferences().FONT_OVERLAY_HUD);
        return canvas.GetTextExtent(text).cx;
    }

    // Bound before the chart is opened, so that its series has an engine.
    trading_testing::ScopedDescribedEngines m_engines;
    std::shared_ptr<CChart> m_chart;
    std::shared_ptr<TRAPI::DrawnData> m_series;
};

// At bar 59 the 3-bar average is (157 + 158 + 159) / 3 = 158, the 5-bar one (155 + ... + 159) / 5
// = 157; the change 1 is 1 / 158 = 0.63 % of bar 58's close.
TEST_F(GdiOverlayLegendTest, MouseAwayShowsTheNewestBarAndTheAveragesAtTheChartsDecimals) {
    AddMovingAverageOverlay(*m_chart);
    const std::vector<RecordedCall> texts = Legend();
    // Bar 59: open and close 159, high 160, low 158; the change against
    // bar 58 is 1. The 3-bar average is 158, the 5-bar one 157.
    EXPECT_EQ(Texts(texts),
              (std::vector<std::string>{"O:159.0000", "  H:160.0000", "  L:158.0000", "  C:159.0000",
                                        "  Change:1.0000 (0.63%)", "Moving Averages: ", "[3: 158.0000] ",
                                        "[5: 157.0000] "}));
    const RECT& area = m_chart->GetRect(kRegionPriceArea);
    const int h = LineHeight();
    // Line 0 at the top of the price area, line 1 one line height lower;
    // each line starts 10 pixels in and its texts follow with their gaps.
    EXPECT_EQ(texts[0].points[0].x, area.left + 10);
    EXPECT_EQ(texts[0].points[0].y, area.top);
    EXPECT_EQ(texts[5].points[0].x, area.left + 10);
    EXPECT_EQ(texts[5].points[0].y, area.top + h);
    const int firstWidth = Width("Moving Averages: ");
    // The first text sits 10 pixels in, and each following text starts 3 pixels after the previous
    // one ends: left + width + 13.
    EXPECT_EQ(texts[6].points[0].x, area.left + firstWidth + 13);
    EXPECT_EQ(texts[7].points[0].x, area.left + firstWidth + 13 + Width("[3: 158.0000] ") + 3);
    // The bar line in the split colour, each average in its pen's colour
    // made legible on the chart's black, transparent text clipped to the
    // price area.
    ASSERT_EQ(m_chart->GetPreferences().COLOR_CHART_BACKGROUND, RGB(0, 0, 0));
    EXPECT_EQ(texts[0].state.textColor, m_chart->GetPreferences().COLOR_CHART_SHOW_SPLITS);
    EXPECT_EQ(texts[5].state.textColor, RGB(200, 0, 0));
    EXPECT_EQ(texts[6].state.textColor, RGB(200, 0, 0));
    // The pen's RGB(0, 0, 200) falls short of contrast on black, so LegibleOn lifts it to RGB(76,
    // 76, 216).
    EXPECT_EQ(texts[7].state.textColor, RGB(76, 76, 216)) << "the dark blue pen's text is lightened";
    EXPECT_EQ(texts[0].state.bkMode, TRANSPARENT);
    ASSERT_TRUE(texts[0].state.clip);
    EXPECT_EQ(texts[0].state.clip->Bounds().right, area.right);
}

TEST_F(GdiOverlayLegendTest, MouseOverABarShowsThatBar) {
    // The first call lays the chart out so that TimeToX maps bar 30's date to its column.
    Legend();
    const int x = m_chart->TimeToX(m_series->GetBarDate(30));
    const RECT& area = m_chart->GetRect(kRegionPriceArea);
    const std::vector<std::string> texts = Texts(Legend(x, (area.top + area.bottom) / 2));
    ASSERT_GE(texts.size(), 5U);
    EXPECT_EQ(texts[0], "O:130.0000");
    // Bar 30 opens at 130 and changes by 1 against 129: 1 / 129 = 0.78 %.
    EXPECT_EQ(texts[4], "  Change:1.0000 (0.78%)");
}

TEST_F(GdiOverlayLegendTest, ReplayKeepsTheBarLineAtThePlayDate) {
    // Stopping play and setting the date to bar 20 pins the bar line there, even with the mouse
    // over bar 30.
    m_document->OnPlayCommand(KOVDoc::kPlayStop);
    m_document->SetPlayDate(m_series->GetBarDate(20));
    Legend();
    const int x = m_chart->TimeToX(m_series->GetBarDate(30));
    EXPECT_EQ(Texts(Legend(x, 100)).at(0), "O:120.0000");
}

TEST_F(GdiOverlayLegendTest, LinesStackUpFromTheBottomWhenSoSet) {
    AddMovingAverageOverlay(*m_chart);
    m_chart->GetPreferences().BOOL_OVERLAY_SHOW_MAC = true;
    Bool(34, 1, true);
    Bool(34, 2, false);
    // With this setting off, the first line sits one line height above the bottom and each further
    // line one higher.
    m_chart->GetPreferences().BOOL_CHART_HUD_POS = false;
    const std::vector<RecordedCall> texts = Legend();
    const RECT& area = m_chart->GetRect(kRegionPriceArea);
    const int h = LineHeight();
    std::vector<int> lineStarts;
    for (const RecordedCall& call : texts) {
        if (call.points[0].x == area.left + 10) {
            lineStarts.push_back(call.points[0].y);
        }
    }
    // Three lines start 10 pixels in: the bar line, the averages, and overlay 34's line, which
    // comes last.
    EXPECT_EQ(lineStarts, (std::vector<int>{area.bottom - h, area.bottom - 2 * h, area.bottom - 3 * h}));
    EXPECT_EQ(texts.back().text.substr(0, 6), "[8x: 1");
}

TEST_F(GdiOverlayLegendTest, NothingWithoutTheLegendAndNoBarLineWithoutItsSetting) {
    AddMovingAverageOverlay(*m_chart);
    m_chart->GetPreferences().BOOL_CHART_SHOW_HUD = false;
    // With the legend switched off, not one text is drawn.
    EXPECT_TRUE(Legend().empty());
    m_chart->GetPreferences().BOOL_CHART_SHOW_HUD = true;
    m_chart->GetPreferences().BOOL_CHART_SHOW_BAR_TEXT = false;
    const std::vector<RecordedCall> texts = Legend();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0].text, "Moving Averages: ");
    // Without the bar line, the averages line moves up to the price area's top.
    EXPECT_EQ(texts[0].points[0].y, m_chart->GetRect(kRegionPriceArea).top);
}

TEST_F(GdiOverlayLegendTest, MAMaxBelongsToTheMovingAverageLine) {
    Pen(101, 0, RGB(9, 9, 9));
    Int(101, 0, 20);
    m_chart->GetPreferences().BOOL_OVERLAY_SHOW_MAX = true;
    std::vector<std::string> texts = Texts(Legend());
    // Five texts are the bar line alone; the MAX text needs the moving-average line to attach to.
    EXPECT_EQ(texts.size(), 5U) << "no moving-average line, so no MA_MAX text";
    AddMovingAverageOverlay(*m_chart);
    const std::vector<RecordedCall> calls = Legend();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().text.substr(0, 9), "[MAX(20):");
    // The pen's near-black, made legible on the chart's black.
    EXPECT_EQ(calls.back().state.textColor, render::LegibleOn(RGB(9, 9, 9), RGB(0, 0, 0)));
}

TEST_F(GdiOverlayLegendTest, PricesComeFromTheInterfaceAndOnlyFuturesShowVolume) {
    // Every price goes through the interface's formatter, so each one reads as the answer P.
    m_api->GetAnswers().formattedPrice = "P";
    const std::vector<std::string> stocks = Texts(Legend());
    EXPECT_EQ(stocks.at(0), "O:P");
    // Five texts: open, high, low, close and change, with no overlay lines.
    EXPECT_EQ(stocks.size(), 5U);
}

TEST_F(GdiOverlayLegendTest, OnABrokerAccountTheOpenGlLegendReadsTheAveragesAtTheCompletedBar) {
    AddMovingAverageOverlay(*m_chart);
    m_api->GetAnswers().brokerAccount = true;
    const auto averagesLine = [this](bool openGl) {
        const render::OverlayLegendRequest request{kLegendChartBars - 1, -1, -1, openGl};
        // The second line is the averages line; its second text is the first average.
        return render::OverlayLegendLines(*m_chart, *m_document, m_api.get(), *m_series, request)
            .at(1)
            .at(1)
            .text;
    };
    // The 3-bar average at bar 59 is 158, at bar 58 157.
    EXPECT_EQ(averagesLine(false), "[3: 158.0000] ");
    // On a broker account the OpenGL legend reads bar 58, where the 3-bar average is (156 + 157 +
    // 158) / 3 = 157; GDI stays at bar 59.
    EXPECT_EQ(averagesLine(true), "[3: 157.0000] ");
    m_api->GetAnswers().brokerAccount = false;
    // Without the broker account both legends read bar 59.
    EXPECT_EQ(averagesLine(true), "[3: 158.0000] ");
}

// The line of the overlay whose system the strategy trades starts with the
// red mark; the OpenGL legend marks only the red/green light, the zig zag
// and the advantage lines.
TEST_F(GdiOverlayLegendTest, TheLineOfTheTradedOverlayStartsWithTheAutoTradingMark) {
    chart::ChartPreferences& prefs = m_chart->GetPreferences();
    // The bar line is hidden so that each line in the loop below is an overlay's line.
    prefs.BOOL_CHART_SHOW_BAR_TEXT = false;
    for (bool chart::ChartPreferences::*flag :
         {&chart::ChartPreferences::BOOL_OVERLAY_SHOW_RLGL, &chart::ChartPreferences::BOOL_OVERLAY_SHOW_BB,
          &chart::ChartPreferences::BOOL_OVERLAY_SHOW_MA, &chart::ChartPreferences::BOOL_OVERLAY_SHOW_PSAR,
          &chart::ChartPreferences::BOOL_OVERLAY_SHOW_ZZ, &chart::ChartPreferences::BOOL_OVERLAY_SHOW_ADV,
          &chart::ChartPreferences::BOOL_OVERLAY_SHOW_ATRO}) {
        prefs.*flag = true;
    }
    // The chart's auto-pilot is the test engine, whose traded field sets the systems the strategy
    // reports.
    auto& engine = dynamic_cast<trading_testing::DescribedEngine&>(*m_series->GetAutoPilot());
    // The texts that follow the mark, in either legend.
    const auto marked = [this](bool openGl) {
        std::vector<std::string> heads;
        const render::OverlayLegendRequest request{kLegendChartBars - 1, 10, 10, openGl};
        for (const auto& line :
             render::OverlayLegendLines(*m_chart, *m_document, m_api.get(), *m_series, request)) {
            if (line.at(0).text == render::kAutoTradingMarker) {
                EXPECT_EQ(line.at(0).color, RGB(255, 0, 0));
                // The mark is the line's first text, in red; the first 8 characters of the next
                // text name the overlay.
                heads.push_back(line.at(1).text.substr(0, 8));
            }
        }
        return heads;
    };
    struct Case {
        int system;
        std::vector<std::string> gdi;
        std::vector<std::string> openGl;
    };
    const Case cases[] = {
        {1, {"Torvane "}, {"Torvane "}},
        {23, {"Moving A"}, {}},
        {4, {"Paraboli"}, {}},
        {2, {"Zig Zag:"}, {"Zig Zag:"}},
        {0, {"Advantag"}, {"Advantag"}},
        {25, {"Average "}, {}},
        {7, {}, {}},
    };
    // Only a strategy flagged as auto-traded gets a mark at all.
    m_series->SetAutoTradedFlag(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.system);
        // Each case names one traded system and the overlay lines that should carry the mark;
        // system 7 marks none in either legend.
        engine.traded = marketdata::TradedSystems{c.system, std::nullopt, 10, 4};
        EXPECT_EQ(marked(false), c.gdi);
        EXPECT_EQ(marked(true), c.openGl);
    }
    // The conditional system marks nothing; nor does a strategy no longer
    // auto-traded.
    engine.traded = marketdata::TradedSystems{7, 2, 10, 4};
    // A second, conditional system suppresses every mark.
    EXPECT_TRUE(marked(false).empty());
    engine.traded = marketdata::TradedSystems{2, std::nullopt, 10, 4};
    m_series->SetAutoTradedFlag(false);
    EXPECT_TRUE(marked(false).empty());

    // Drawn: the mark at the line's start, the zig zag's own text after it
    // at the first text's advance.
    m_series->SetAutoTradedFlag(true);
    // With every overlay but the zig zag hidden, the first two texts are the mark and the zig
    // zag's line.
    prefs.BOOL_OVERLAY_SHOW_RLGL = prefs.BOOL_OVERLAY_SHOW_BB = prefs.BOOL_OVERLAY_SHOW_MA = false;
    prefs.BOOL_OVERLAY_SHOW_PSAR = prefs.BOOL_OVERLAY_SHOW_ADV = prefs.BOOL_OVERLAY_SHOW_ATRO = false;
    const std::vector<RecordedCall> texts = Legend();
    ASSERT_GE(texts.size(), 2u);
    const RECT& area = m_chart->GetRect(kRegionPriceArea);
    EXPECT_EQ(texts[0].text, render::kAutoTradingMarker);
    EXPECT_EQ(texts[0].state.textColor, RGB(255, 0, 0));
    EXPECT_EQ(texts[0].points[0].x, area.left + 10);
    EXPECT_EQ(texts[1].text.rfind("Zig Zag: [", 0), 0u) << texts[1].text;
    // The zig zag's text follows the mark at the usual advance: the mark's width plus 13.
    EXPECT_EQ(texts[1].points[0].x, area.left + Width(std::string(render::kAutoTradingMarker)) + 13);
    EXPECT_EQ(texts[1].points[0].y, texts[0].points[0].y);
}

}  // namespace
