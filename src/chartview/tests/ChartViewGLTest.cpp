// The OpenGL chart view. Its frame and the OpenGL renderer run over the
// shared core on an off-screen Mesa buffer; the widget itself where the
// platform gives it an OpenGL context (offscreen test runs usually do not).
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QOpenGLContext>
#include <QPrinter>
#include <QTest>
#include <algorithm>
#include <utility>

#include "autopilot/Auto_Pilot_System.h"
#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "chartview/ChartViewCore.h"
#include "chartview/ChartViewGL.h"
#include "chartview/ChartViewGLFrame.h"
#include "chartview/tests/ViewTestSupport.h"
#include "gl/tests/OsMesaContext.h"
#include "marketdata/DrawnData.h"
#include "render/ChartRendererGL.h"
#include "testing/Eventually.h"
#include "testing/TempDir.h"
#include "workspace/KOVDoc.h"

namespace {

using GL::testing::OsMesaContext;

constexpr std::uint32_t kFaceColorRef = 0xF0F0F0;  // the button face as 0x00BBGGRR

// The OpenGL view's surface with the Mesa buffer in place of the widget's
// frame: the view's own frame drawing and its renderer runs, over the
// document the view shows.
class MesaSurface : public chart_views::ChartViewSurface {
public:
    explicit MesaSurface(KOVDoc& shown) : document(shown) {
        widget.resize(OsMesaContext::kSize, OsMesaContext::kSize);
    }
    QWidget& Widget() override { return widget; }
    void BeginRender() override {
        context.MakeCurrent();
        chart_views::ClearFrame(RGB(0, 0, 0));
    }
    bool RedrawsEveryTile() const override { return true; }
    void FillTile(const RECT& tile, bool) override {
        chart_views::FillFrameTile(tile, OsMesaContext::kSize, chart_views::kButtonFace);
    }
    bool DrawChart(const RECT& rect, int chartId, bool wholeView, bool active, POINT mouse) override {
        ChartRendererGL renderer(context, rect, document, chartId, document.GetSession().TradingInterface(),
                                 wholeView);
        renderer.Draw(active, mouse.x, mouse.y);
        return true;
    }
    QImage Picture() override { return {}; }

    KOVDoc& document;
    QWidget widget;
    OsMesaContext context;
};

class ChartViewGLTest : public render_test::RendererFixture {
protected:
    ChartViewGLTest() { m_frame.clientRect = RECT{0, 0, OsMesaContext::kSize, OsMesaContext::kSize}; }
};

TEST_F(ChartViewGLTest, TheFrameFillsOnlyItsTileAndKeepsTheClearedBlackOutside) {
    OsMesaContext context;
    chart_views::ClearFrame(RGB(0, 0, 0));
    chart_views::FillFrameTile(RECT{10, 20, 110, 60}, OsMesaContext::kSize, chart_views::kButtonFace);
    EXPECT_EQ(context.Pixel(10, 20), kFaceColorRef);
    EXPECT_EQ(context.Pixel(109, 59), kFaceColorRef);
    EXPECT_EQ(context.Pixel(110, 59), 0u);
    EXPECT_EQ(context.Pixel(109, 60), 0u);
    EXPECT_EQ(context.CountOtherThan(kFaceColorRef, 10, 20, 110, 60), 0);
    chart_views::FillFrameTile(RECT{50, 50, 50, 80}, OsMesaContext::kSize, RGB(255, 0, 0));
    EXPECT_EQ(context.Pixel(50, 60), 0u) << "an empty tile fills nothing";
}

TEST_F(ChartViewGLTest, AGridRenderingDrawsEveryChartInItsFramedTile) {
    MesaSurface surface(*m_document);
    chart_views::ChartViewCore core(*m_document, surface, chart_views::ViewKind::OpenGl);
    const auto first = OpenChart(60, "EURUSD");
    const auto second = OpenChart(60, "GBPUSD");
    m_document->SetSingleChartId(-1);
    ASSERT_EQ(m_document->GetGridRows(), 2);
    core.RenderChart(first->GetChartId());
    // Both tiles drawn although one chart was asked for: the frame was cleared.
    for (const auto& chart : {first, second}) {
        const RECT& price = chart->GetRect(kRegionPriceArea);
        ASSERT_GT(price.bottom - price.top, 10);
        EXPECT_GT(
            surface.context.CountOtherThan(kFaceColorRef, price.left, price.top, price.right, price.bottom),
            100)
            << chart->GetSymbol();
    }
    // The 2-pixel edge of the tiles stays in the button face.
    EXPECT_EQ(surface.context.Pixel(0, 0), kFaceColorRef);
    EXPECT_EQ(surface.context.Pixel(1, 200), kFaceColorRef);
    GL::ReleaseCurrentContext();
}

TEST_F(ChartViewGLTest, TheWidgetRendersAndPrintsItsFrameWhereThePlatformHasOpenGL) {
    if (!ChartViewGL::IsSupported()) {
        GTEST_SKIP() << "no OpenGL context on this platform; the frame is checked on Mesa above";
    }
    ChartViewGL view(*m_document);
    view.resize(OsMesaContext::kSize, OsMesaContext::kSize);
    view.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.context() && view.context()->isValid(); },
                                static_cast<int>(testing_support::kEventBound.count())));
    const auto chart = OpenChart(60);
    view.Core().RenderChart(chart->GetChartId());
    const QImage frame = view.grabFramebuffer();
    const RECT& price = chart->GetRect(kRegionPriceArea);
    const QColor corner = frame.pixelColor(price.left + 5, price.top + 5);
    int differing = 0;
    for (int y = price.top; y < price.bottom; y += 2) {
        for (int x = price.left; x < price.right; x += 2) {
            differing += frame.pixelColor(x, y) != corner ? 1 : 0;
        }
    }
    EXPECT_GT(differing, 50) << "bars in the price area";

    const testing_support::TempDir folder;
    const QString path = QString::fromStdString((folder.Path() / "chart.pdf").string());
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    ASSERT_TRUE(view.Core().Print(printer)) << "the frame, not an empty page";
    EXPECT_GT(QFileInfo(path).size(), 5000);
}

// The OpenGL view over series that carry the Auto Pilot engine, bound as the
// program binds it: the legend entry of the indicator the strategy trades
// starts with the red mark, another system's entry does not, and a traded
// zig zag marks its line of the price pane's legend.
TEST_F(ChartViewGLTest, TheTradedSystemsLegendEntriesCarryTheRedMark) {
    struct BoundEngines {
        marketdata::AutoPilotEngineFactory previous;
        ~BoundEngines() { marketdata::SetAutoPilotEngineFactory(std::move(previous)); }
    } engines{autopilot::BindAutoPilotEngine(
        m_api, [this]() -> ChartDocument* { return m_document ? &m_document->ChartSide() : nullptr; })};
    MesaSurface surface(*m_document);
    const auto chart = OpenChart(60);
    while (chart->GetPaneCount() > 0) {
        chart->RemovePane(0);
    }
    chart::ChartPreferences& prefs = chart->GetPreferences();
    prefs.BOOL_CHART_SHOW_HUD = true;
    prefs.BOOL_CHART_HUD_POS = true;
    prefs.BOOL_OVERLAY_SHOW_ZZ = true;
    const int rsiPane = AddIndicatorPane(*chart, 16);
    const int cciPane = AddIndicatorPane(*chart, 2);
    TRAPI::DrawnData& series = *chart->GetChartData();
    auto& engine = dynamic_cast<autopilot::Auto_Pilot_System&>(*series.GetAutoPilot());

    // Pure red pixels in the top band of the RSI pane, of the CCI pane and
    // of the price area, drawn with the mouse over the price pane (the
    // OpenGL price-pane legend shows only then).
    struct Reds {
        int rsi;
        int cci;
        int price;
    };
    const RECT tile{0, 0, OsMesaContext::kSize, OsMesaContext::kSize};
    surface.BeginRender();
    surface.DrawChart(tile, chart->GetChartId(), true, true, POINT{-1, -1});  // lays the chart out
    const RECT price = chart->GetRect(kRegionPriceArea);
    const auto reds = [&](bool traded) {
        series.SetAutoTradedFlag(traded);
        surface.BeginRender();
        surface.DrawChart(tile, chart->GetChartId(), true, true,
                          POINT{(price.left + price.right) / 2, (price.top + price.bottom) / 2});
        const auto band = [&](int left, int top, int right, int bottom) {
            return (right - left) * (bottom - top) -
                   surface.context.CountOtherThan(RGB(255, 0, 0), left, top, right, bottom);
        };
        const auto paneBand = [&](int pane) {
            const IndicatorPane::Rect& r = chart->GetPane(pane)->GetRect();
            return band(r.left, r.top, r.right, std::min(r.top + 18, r.bottom));
        };
        return Reds{paneBand(rsiPane), paneBand(cciPane),
                    band(price.left, price.top, price.right, price.top + 50)};
    };

    engine.Strategy().system = 7;  // RSI
    engine.Places().systemPane = rsiPane;
    engine.Places().systemSlot = 0;
    Reds off = reds(false);
    Reds on = reds(true);
    EXPECT_GT(on.rsi, off.rsi + 20) << "the mark in the RSI's entry";
    EXPECT_EQ(on.cci, off.cci);
    EXPECT_EQ(on.price, off.price);

    engine.Strategy().system = 2;  // zig zag
    engine.Places().systemPane = 10;
    engine.Places().systemSlot = 4;
    off = reds(false);
    on = reds(true);
    EXPECT_GT(on.price, off.price + 20) << "the mark in the zig zag's legend line";
    EXPECT_EQ(on.rsi, off.rsi);
    EXPECT_EQ(on.cci, off.cci);
    series.SetAutoTradedFlag(false);
    GL::ReleaseCurrentContext();
}

}  // namespace
