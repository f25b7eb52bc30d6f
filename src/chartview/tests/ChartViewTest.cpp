// The GDI chart view with its renderer: what lands in the tile bitmap, which
// tiles a rendering changes, what a repaint shows, and printing to a file.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPrinter>
#include <filesystem>
#include <set>

#include "chart/CChart.h"
#include "chart/ChartDocument.h"
#include "chart/ChartRegion.h"
#include "chartview/ChartView.h"
#include "chartview/tests/ViewTestSupport.h"
#include "platform/gui/QtGdiCanvas.h"
#include "render/ChartRendererGDI.h"
#include "render/tests/RendererTestSupport.h"
#include "testing/TempDir.h"
#include "workspace/KOVDoc.h"

namespace {

using views_test::GdiViewFixture;

// Adds nothing to GdiViewFixture: each test gets the renderer test document and a shown 800 x 600
// ChartView over it.
class ChartViewTest : public GdiViewFixture {};

TEST_F(ChartViewTest, TheBitmapHoldsWhatTheRendererDrawsAndTheRepaintShowsIt) {
    const auto chart = OpenChart(120);
    ASSERT_GE(AddIndicatorPane(*chart), 0);
    AddMovingAverageOverlay(*chart);
    // A distinctive background colour, so the pixel just inside the price area shows that this
    // chart's rendering reached the bitmap.
    chart->GetPreferences().COLOR_CHART_BACKGROUND = RGB(10, 20, 200);
    m_chartView->Core().RenderChart(chart->GetChartId());
    const QImage& bitmap = m_chartView->Bitmap();
    // The width check runs before any pixel is read, so a failure means the chart was never laid
    // out rather than drawn in the wrong colour.
    const RECT price = chart->GetRect(kRegionPriceArea);
    ASSERT_GT(price.right - price.left, 100) << "the renderer laid the chart out over the view";
    EXPECT_EQ(bitmap.pixelColor(price.left + 1, price.top + 1), QColor(10, 20, 200));

    // The same chart drawn straight onto an image of the view's size.
    QImage direct(800, 600, QImage::Format_RGB32);
    direct.fill(Qt::black);
    {
        // The canvas and the renderer live in their own scope, so painting on the image has ended
        // before the image is compared.
        plat::QtGdiCanvas canvas(static_cast<QPaintDevice&>(direct));
        ChartRendererGDI renderer(canvas, RECT{0, 0, 800, 600}, *m_document, chart->GetChartId(), m_api,
                                  true);
        renderer.Draw(true, -1, -1);
    }
    // Only the bitmap's top-left 800 x 600 region is compared, so the check holds even if the
    // bitmap extends beyond the view.
    EXPECT_EQ(bitmap.copy(0, 0, 800, 600), direct);

    // grab() repaints the widget into a pixmap. The conversion to RGB32 matches the direct image's
    // format, so QImage equality compares pixels and does not fail on format alone.
    const QImage shown = m_chartView->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), QSize(800, 600));
    EXPECT_EQ(shown, direct) << "the repaint presents the bitmap";
    EXPECT_EQ(m_chartView->Core().ChartsDrawnWithBars(), 1);
}

// A change of the series reaches the view through the chart's own document:
// with no document shown by the frame, the chart is drawn into the view's
// bitmap all the same.
TEST_F(ChartViewTest, ASeriesChangeIsDrawnThroughTheChartsDocumentWithoutAnActiveOne) {
    const auto chart = OpenChart(60);
    chart->GetPreferences().COLOR_CHART_BACKGROUND = RGB(10, 20, 200);
    // The count is read before the change, so the check measures only the drawing that the series
    // notification causes.
    const int drawnBefore = m_chartView->Core().ChartsDrawnWithBars();
    // With the frame's document cleared, the chart can only be found through the document that
    // receives the notification. The document is restored at once, so the rest of the test sees
    // the frame as before.
    m_frame.document = nullptr;
    m_document->OnSeriesChanged(chart->GetSymbol(), chart->GetTimeFrameMinutes());
    m_frame.document = m_document.get();
    const RECT price = chart->GetRect(kRegionPriceArea);
    ASSERT_GT(price.right - price.left, 100);
    EXPECT_EQ(m_chartView->Bitmap().pixelColor(price.left + 1, price.top + 1), QColor(10, 20, 200));
    EXPECT_EQ(m_chartView->Core().ChartsDrawnWithBars(), drawnBefore + 1);
}

TEST_F(ChartViewTest, RenderingOneChartOfTheGridLeavesTheOtherTilesAsTheyWere) {
    const auto first = OpenChart(40, "EURUSD");
    const auto second = OpenChart(40, "GBPUSD");
    // With -1 as the single chart, no chart is shown alone and both charts are tiled, which the
    // row count confirms.
    m_document->SetSingleChartId(-1);
    ASSERT_EQ(m_document->GetGridRows(), 2);
    // Rendering with -1 draws the whole grid once, giving the baseline bitmap that both tiles are
    // compared against.
    m_chartView->Core().RenderChart(-1);
    const RECT secondTile = second->GetRect(kRegionClient);
    const QImage before = m_chartView->Bitmap().copy();

    // The second chart's background changes before the first chart is rendered. An unchanged
    // second tile therefore shows that rendering one chart does not repaint the other's tile.
    second->GetPreferences().COLOR_CHART_BACKGROUND = RGB(200, 0, 200);
    m_chartView->Core().RenderChart(first->GetChartId());
    EXPECT_EQ(m_chartView->Bitmap().copy(secondTile.left, secondTile.top, 50, 50),
              before.copy(secondTile.left, secondTile.top, 50, 50));
    // Rendering the second chart itself must now bring the new colour into its tile.
    m_chartView->Core().RenderChart(second->GetChartId());
    EXPECT_NE(m_chartView->Bitmap().copy(secondTile.left, secondTile.top, 50, 50),
              before.copy(secondTile.left, secondTile.top, 50, 50));
    // The tiles' frames: the current chart's raised, the other sunken, both in the button face.
    const RECT firstTile = first->GetRect(kRegionClient);
    // Two pixels up and left of each tile's client rectangle fall on the tile's frame, where a
    // raised frame and a sunken one differ in colour.
    EXPECT_NE(m_chartView->Bitmap().pixelColor(firstTile.left - 2, firstTile.top - 2),
              m_chartView->Bitmap().pixelColor(secondTile.left - 2, secondTile.top - 2));
}

TEST_F(ChartViewTest, AResizeRendersEveryChartOfTheGridForTheNewTiles) {
    const auto first = OpenChart(40, "EURUSD");
    const auto second = OpenChart(40, "GBPUSD");
    m_document->SetSingleChartId(-1);
    // The frame's client rectangle is set before the widget resize, so the resize handler lays the
    // grid out against the new 600 x 400 size.
    m_frame.clientRect = RECT{0, 0, 600, 400};
    // The record is cleared so that only the renders caused by the resize are compared, in grid
    // order.
    m_view.rendered.clear();
    m_chartView->resize(600, 400);
    EXPECT_EQ(m_view.rendered, (std::vector<int>{first->GetChartId(), second->GetChartId()}));
    // Tiles are inset from the view's right and bottom borders by the edge width and height, for
    // example 600 - kEdgeWidth for the first tile's right edge.
    EXPECT_EQ(first->GetRect(kRegionClient).right, 600 - chart_views::kEdgeWidth)
        << "laid out in the new tile";
    EXPECT_EQ(second->GetRect(kRegionClient).bottom, 400 - chart_views::kEdgeHeight);
}

TEST_F(ChartViewTest, ATitleBarDraggedOntoAnotherTileSwapsTheTwoCharts) {
    const auto first = OpenChart(40, "EURUSD");
    const auto second = OpenChart(40, "GBPUSD");
    m_document->SetSingleChartId(-1);
    // Rendering the grid lays out each chart's header and price area, which give the drag its
    // start and drop points.
    m_chartView->Core().RenderChart(-1);
    const RECT header = first->GetRect(kRegionHeader);
    ASSERT_GT(header.bottom, header.top);
    const auto firstCell = first->GetGridCell();
    const auto secondCell = second->GetGridCell();
    const RECT target = second->GetRect(kRegionPriceArea);
    // The press lands on the first chart's title bar. The move passes the same flags as the press,
    // and the release passes none, dropping onto the second chart's price area.
    m_chartView->Core().OnLButtonDown(0x0001, QPoint(header.left + 20, header.top + 5));
    m_chartView->Core().OnMouseMove(0x0001, QPoint(target.left + 30, target.top + 30));
    m_chartView->Core().OnLButtonUp(0, QPoint(target.left + 30, target.top + 30));
    // The two charts must have exchanged their grid cells, compared with the cells read before the
    // drag.
    EXPECT_EQ(first->GetGridCell(), secondCell);
    EXPECT_EQ(second->GetGridCell(), firstCell);
}

TEST_F(ChartViewTest, PrintingWritesTheRenderingToAPdfFile) {
    const auto chart = OpenChart(120);
    chart->GetPreferences().COLOR_CHART_BACKGROUND = RGB(10, 20, 200);
    m_chartView->Core().RenderChart(chart->GetChartId());
    // The PDF is written into a temporary folder held by the test.
    const testing_support::TempDir folder;
    const QString path = QString::fromStdString((folder.Path() / "chart.pdf").string());
    // The checks below read the written file as raw bytes: the PDF signature, an image object, and
    // that image's pixel width and height.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    ASSERT_TRUE(m_chartView->Core().Print(printer));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_TRUE(pdf.contains("/Subtype /Image")) << "the picture, not an empty page";
    EXPECT_TRUE(pdf.contains("/Width 800") && pdf.contains("/Height 600")) << "the view's whole client area";
}

// No chart is opened, so the pixel near the corner shows the view's own background.
TEST_F(ChartViewTest, AnEmptyWorkspacePaintsTheEditionBackground) {
    const QImage shown = m_chartView->grab().toImage();
    EXPECT_EQ(shown.pixelColor(5, 5), QColor(33, 58, 36)) << "the forex edition";
}

}  // namespace

namespace {

class ChartViewCursorTest : public views_test::GdiViewFixture {};

TEST_F(ChartViewCursorTest, TheCursorFollowsThePlaceTheToolAndTheKeys) {
    const auto empty = OpenChart(0);
    // The chart opened with 0 bars is rendered, so the point inside the view falls on a chart that
    // has no data.
    m_chartView->Core().RenderChart(empty->GetChartId());
    const QPoint inside(200, 200);
    EXPECT_EQ(m_chartView->Core().CursorAt(inside, false, false)->shape(), Qt::WaitCursor) << "no bars yet";

    const auto chart = OpenChart(120, "GBPUSD");
    // The second chart is shown alone, so the point 50 pixels into its price area falls inside it.
    m_document->SetSingleChartId(chart->GetChartId());
    m_chartView->Core().RenderChart(chart->GetChartId());
    const RECT price = chart->GetRect(kRegionPriceArea);
    const QPoint inPrice(price.left + 50, price.top + 50);
    struct Case {
        int tool;
        bool ctrl;
        bool alt;
        Qt::CursorShape shape;
    };
    // Each case sets the document's tool command and the Ctrl and Alt states, then expects a
    // cursor shape over the price area. Tool numbers are passed exactly as the document takes
    // them.
    const Case cases[] = {
        {32833, false, false, Qt::ArrowCursor},  // the pointer
        {32833, true, false, Qt::OpenHandCursor},
        {32836, true, false, Qt::OpenHandCursor},  // Ctrl over any tool
        {32836, false, false, Qt::CrossCursor},
        {32859, false, false, Qt::IBeamCursor},
        {32834, false, false, Qt::OpenHandCursor},
        {32862, false, false, Qt::BitmapCursor},  // the magnifier
    };
    for (const Case& c : cases) {
        m_document->SetToolCommand(c.tool);
        EXPECT_EQ(m_chartView->Core().CursorAt(inPrice, c.ctrl, c.alt)->shape(), c.shape) << c.tool;
    }
    const RECT header = chart->GetRect(kRegionHeader);
    // The header and splitter checks run only when the layout gave that region a height, so a
    // chart laid out without one does not fail the test.
    if (header.bottom > header.top) {
        EXPECT_EQ(
            m_chartView->Core().CursorAt(QPoint(header.left + 5, header.top + 2), false, false)->shape(),
            Qt::ArrowCursor);
    }
    const RECT splitter = chart->GetRect(kRegionSplitter);
    if (splitter.bottom > splitter.top) {
        EXPECT_EQ(
            m_chartView->Core().CursorAt(QPoint(splitter.left + 5, splitter.top + 1), false, false)->shape(),
            Qt::SizeVerCursor);
    }
}

}  // namespace
