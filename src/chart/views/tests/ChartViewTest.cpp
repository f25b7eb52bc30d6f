// The GDI chart view with its renderer: what lands in the tile bitmap, which
// tiles a rendering changes, what a repaint shows, and printing to a file.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QPrinter>
#include <filesystem>
#include <set>

#include "app/document/KOVDoc.h"
#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "chart/views/ChartView.h"
#include "chart/views/tests/ViewTestSupport.h"
#include "render/tests/RendererTestSupport.h"
#include "testing/TempDir.h"

namespace {

using views_test::GdiViewFixture;

// GetRValue, GetGValue and GetBValue unpack the COLORREF so it can compare with the image's
// pixels.
QColor Colour(COLORREF color) {
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

// Pixels of the rectangle of the image that differ from the colour.
int CountOtherThan(const QImage& image, const RECT& r, QColor colour) {
    // The rectangle is clamped to the image, so parts off the bitmap count nothing; right and
    // bottom are exclusive, as for a RECT.
    int count = 0;
    for (int y = std::max(0, static_cast<int>(r.top));
         y < std::min(image.height(), static_cast<int>(r.bottom)); ++y) {
        for (int x = std::max(0, static_cast<int>(r.left));
             x < std::min(image.width(), static_cast<int>(r.right)); ++x) {
            if (image.pixelColor(x, y) != colour) {
                ++count;
            }
        }
    }
    return count;
}

class ChartViewTest : public GdiViewFixture {};

TEST_F(ChartViewTest, AChartWithAPaneAndAnOverlayIsDrawnIntoTheBitmapAndShownByTheRepaint) {
    const auto chart = OpenChart(120);
    ASSERT_GE(AddIndicatorPane(*chart), 0);
    AddMovingAverageOverlay(*chart);
    m_view->Core().RenderChart(chart->GetChartId());
    const QImage& bitmap = m_view->Bitmap();
    const QColor background = Colour(chart->GetPreferences().COLOR_CHART_BACKGROUND);
    const RECT& price = chart->GetRect(kRegionPriceArea);
    // The pixel counts below mean nothing unless the renderer gave the price area a real width.
    ASSERT_GT(price.right - price.left, 100) << "the renderer laid the chart out over the view";
    EXPECT_GT(CountOtherThan(bitmap, price, background), 200) << "bars and the average in the price area";
    const IndicatorPane* pane = chart->GetPane(0);
    ASSERT_NE(pane, nullptr);
    // The pane's rectangle is copied field by field into a RECT for CountOtherThan.
    const RECT paneRect{pane->GetRect().left, pane->GetRect().top, pane->GetRect().right,
                        pane->GetRect().bottom};
    EXPECT_GT(CountOtherThan(bitmap, paneRect, background), 100) << "the stochastic lines in the pane";

    // grab() captures what the widget paints; converting it to RGB32 lets its pixels compare with
    // the bitmap's.
    const QImage shown = m_view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), QSize(800, 600));
    EXPECT_EQ(shown.pixelColor(price.left + 40, price.top + 40),
              bitmap.pixelColor(price.left + 40, price.top + 40));
    EXPECT_EQ(m_view->Core().ChartsDrawnWithBars(), 1);
}

TEST_F(ChartViewTest, RenderingOneChartOfTheGridLeavesTheOtherTilesAsTheyWere) {
    const auto first = OpenChart(40, "EURUSD");
    const auto second = OpenChart(40, "GBPUSD");
    // An id of -1 shows every open chart in the grid, and two charts give two rows.
    m_document->SetSingleChartId(-1);
    ASSERT_EQ(m_document->GetGridRows(), 2);
    m_view->Core().RenderChart(-1);
    const RECT secondTile = second->GetRect(kRegionClient);
    // copy() makes a separate image, so the later renders cannot change this snapshot of the
    // shared bitmap.
    const QImage before = m_view->Bitmap().copy();

    // Only the second chart's background changes: rendering the first must leave the second tile's
    // top left 50 by 50 pixels as they were, and rendering the second must change them.
    second->GetPreferences().COLOR_CHART_BACKGROUND = RGB(200, 0, 200);
    m_view->Core().RenderChart(first->GetChartId());
    EXPECT_EQ(m_view->Bitmap().copy(secondTile.left, secondTile.top, 50, 50),
              before.copy(secondTile.left, secondTile.top, 50, 50));
    m_view->Core().RenderChart(second->GetChartId());
    EXPECT_NE(m_view->Bitmap().copy(secondTile.left, secondTile.top, 50, 50),
              before.copy(secondTile.left, secondTile.top, 50, 50));
    // The tiles' frames: the current chart's raised, the other sunken, both in the button face.
    const RECT firstTile = first->GetRect(kRegionClient);
    // Two pixels above and left of each tile lies on its frame.
    EXPECT_NE(m_view->Bitmap().pixelColor(firstTile.left - 2, firstTile.top - 2),
              m_view->Bitmap().pixelColor(secondTile.left - 2, secondTile.top - 2));
}

TEST_F(ChartViewTest, PrintingWritesTheRenderingToAPdfFile) {
    const auto chart = OpenChart(120);
    AddMovingAverageOverlay(*chart);
    m_view->Core().RenderChart(chart->GetChartId());
    const testing_support::TempDir folder;
    const QString path = QString::fromStdString((folder.Path() / "chart.pdf").string());
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    ASSERT_TRUE(m_view->Core().Print(printer));
    const QFileInfo file(path);
    ASSERT_TRUE(file.exists());
    // Over 10000 bytes means the chart was drawn, not just an empty page.
    EXPECT_GT(file.size(), 10000) << "the picture, not an empty page";
}

TEST_F(ChartViewTest, AnEmptyWorkspacePaintsTheEditionBackground) {
    const QImage shown = m_view->grab().toImage();
    // With no chart open, the view shows only its background.
    EXPECT_EQ(shown.pixelColor(5, 5), QColor(33, 58, 36)) << "the forex edition";
}

}  // namespace
