#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "chart/CChart.h"
#include "gl/FontCache.h"
#include "gl/tests/OsMesaContext.h"
#include "marketdata/DrawnData.h"
#include "platform/GdiObjects.h"
#include "render/ChartRendererGL.h"
#include "render/tests/RendererTestSupport.h"

namespace render_test {

// The whole off-screen buffer as one chart tile.
inline constexpr RECT kGLTile{0, 0, GL::testing::OsMesaContext::kSize, GL::testing::OsMesaContext::kSize};

// Colours the OpenGL tests draw with, each distinct from the others.
inline constexpr COLORREF kBackground = RGB(0, 0, 64);
inline constexpr COLORREF kNeutral = RGB(255, 255, 255);
inline constexpr COLORREF kUp = RGB(0, 255, 0);
inline constexpr COLORREF kDown = RGB(255, 0, 0);
inline constexpr COLORREF kAlternate1 = RGB(255, 0, 255);
inline constexpr COLORREF kAlternate2 = RGB(0, 255, 255);
inline constexpr COLORREF kHighlightColour = RGB(255, 255, 0);
inline constexpr COLORREF kRulerBackground = RGB(100, 100, 100);
inline constexpr COLORREF kGrid = RGB(40, 160, 90);

// The first trading day of the generated bars (a Monday, 19 January 2009).
inline constexpr int kFirstDay = 10;

struct Ohlc {
    double open;
    double high;
    double low;
    double close;
};

// Rising candles: bar i opens at 100 + i and closes 0.8 higher.
inline std::vector<Ohlc> RisingBars(int count) {
    std::vector<Ohlc> bars;
    for (int i = 0; i < count; ++i) {
        const double open = 100.0 + i;
        bars.push_back({open, open + 1.1, open - 0.3, open + 0.8});
    }
    return bars;
}

// The renderer fixture with an off-screen OpenGL buffer current, a known
// default font for the text drawn without a font of its own, and charts of
// given bars laid out with a spacing of 10 pixels and the colours above.
class GLRendererFixture : public RendererFixture {
protected:
    explicit GLRendererFixture(int connType = document_test::kForexConn)
        : RendererFixture(connType), m_previousDefaultFont(GL::FontCache::DefaultFont) {
        GL::FontCache::DefaultFont = plat::PointFont(100, "Arial");
    }
    ~GLRendererFixture() override { GL::FontCache::DefaultFont = m_previousDefaultFont; }

    // A daily chart without panes holding the bars on trading days from
    // firstDay on; the chart is the active chart.
    std::shared_ptr<CChart> OpenBars(const std::vector<Ohlc>& bars, int firstDay = kFirstDay) {
        std::shared_ptr<CChart> chart = OpenChart(0);
        while (chart->GetPaneCount() > 0) {
            chart->RemovePane(0);
        }
        chart::ChartPreferences& prefs = chart->GetPreferences();
        const int mode = chart->GetTimeFrameMode();
        prefs.VAL_CHART_TIC_WIDTHS[mode] = 10;
        prefs.VAL_CHART_TIC_TYPE[mode] = chart::ChartPreferences::kBarsCandleStick;
        prefs.BOOL_CHART_PROP_WIDTH[mode] = true;
        prefs.BOOL_CHART_SCALE_LOG[mode] = false;
        prefs.BOOL_CHART_SCALE_AUTO = true;
        prefs.BOOL_CHART_FILL_CANDLES = true;
        prefs.BOOL_CHART_BY_CLOSE = true;
        prefs.BOOL_OVERLAY_SHOW_RLGL = false;
        prefs.VAL_CHART_HIGHLIGHT = 2;
        prefs.COLOR_CHART_BACKGROUND = kBackground;
        prefs.COLOR_CHART_TICK = kNeutral;
        prefs.COLOR_CHART_TICK_HIGHER = kUp;
        prefs.COLOR_CHART_TICK_LOWER = kDown;
        prefs.COLOR_CHART_TICK_DAYS = kAlternate1;
        prefs.COLOR_CHART_TICK_DAYS2 = kAlternate2;
        prefs.COLOR_CHART_TICK_HIGHLIGHT = kHighlightColour;
        SetBars(*chart, bars, firstDay);
        return chart;
    }

    // Replaces the chart's bars, as a history merge does.
    static void SetBars(CChart& chart, const std::vector<Ohlc>& bars, int firstDay = kFirstDay) {
        const auto series = chart.GetChartData();
        TRAPI::PriceSeries source;
        for (std::size_t i = 0; i < bars.size(); ++i) {
            PriceRecord bar;
            bar.Reset();
            bar.SetDate(document_test::TradingDay(firstDay + static_cast<int>(i)).Raw());
            bar.SetField(PriceField::kTradeOpen, bars[i].open).SetField(PriceField::kTradeHigh, bars[i].high);
            bar.SetField(PriceField::kTradeLow, bars[i].low).SetField(PriceField::kTradeClose, bars[i].close);
            source[bar.GetDate()] = bar;
        }
        series->ClearBars();
        const int minutes = chart.GetTimeFrameMinutes();
        series->InsertBar(minutes, minutes, source, chart.GetSymbol(), plat::OleDate(2000, 1, 1));
    }

    // Draws the chart's tile as the view does: a cleared buffer, a renderer
    // for the whole view with the button strip, Draw.
    void DrawTile(const CChart& chart, int mouseX = -1, int mouseY = -1) {
        m_context.ClearToBlack();
        ChartRendererGL renderer(m_context, kGLTile, *m_document, chart.GetChartId(), m_api, true);
        renderer.Draw(true, mouseX, mouseY);
    }

    // Pixels of exactly that colour in the rectangle.
    int CountOf(COLORREF colour, const RECT& r) const {
        const int area = (r.right - r.left) * (r.bottom - r.top);
        return area - m_context.CountOtherThan(colour, r.left, r.top, r.right, r.bottom);
    }

    // The colour at the centre of bar i's candle body: its slot's centre
    // plus one pixel (bodies span the slot's right four fifths), halfway
    // between open and close.
    std::uint32_t BodyPixel(CChart& chart, int i, const Ohlc& bar) const {
        const int x = chart.TimeToX(chart.GetBarDate(i)) + 1;
        return m_context.Pixel(x, chart.PriceToY((bar.open + bar.close) / 2));
    }

    std::vector<std::uint32_t> Snapshot() const {
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < GL::testing::OsMesaContext::kSize; ++y) {
            for (int x = 0; x < GL::testing::OsMesaContext::kSize; ++x) {
                pixels.push_back(m_context.Pixel(x, y));
            }
        }
        return pixels;
    }

    // Mesa's shader cache would go to the test's cache folder, which does
    // not exist; the tests need none. Set before the context is made.
    static bool WithoutShaderCache() { return setenv("MESA_SHADER_CACHE_DISABLE", "true", 1) == 0; }

    bool m_shaderCacheOff = WithoutShaderCache();
    GL::testing::OsMesaContext m_context;

private:
    LOGFONT m_previousDefaultFont;
};

}  // namespace render_test
