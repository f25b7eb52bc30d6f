/*
 * Lays out the document's charts as a grid of equal tiles and renders them through a
 * ChartViewSurface, which owns the pixels. The core registers itself as a document view, so
 * document hints reach OnUpdate and repaint the window; RenderChart draws tiles and then queues a
 * paint. A one-shot callback fires after the first render that drew a chart with bars, once the
 * view is visible. A coarse timer periodically posts a no-op market data request on a pool thread,
 * and an empty grid is painted with the edition's colour and picture.
 */
#include "chartview/ChartViewCore.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QThreadPool>
#include <QWidget>
#include <algorithm>
#include <map>

#include "chart/CChart.h"
#include "foundation/UpdateHints.h"
#include "marketdata/QmdRecords.h"
#include "platform/gui/Resources.h"
#include "trading/TradingApi.h"
#include "workspace/KOVDoc.h"

namespace chart_views {
namespace {

QColor ToQColor(COLORREF color) {
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

}  // namespace

// Returns column and row; the remainder pixels past the last whole tile count as the last tile.
// Example: client 100x50 with 3 columns and 2 rows gives tiles 33x25, and point (99,49) gives
// 99/33 = 3, clamped to column 2, and row 1.
std::optional<std::pair<int, int>> TileAtPoint(QSize client, int columns, int rows, QPoint point) {
    if (columns < 1 || rows < 1 || point.x() < 0 || point.y() < 0 || point.x() >= client.width() ||
        point.y() >= client.height()) {
        return std::nullopt;
    }
    // A client area narrower than the grid has tiles 0 wide: everything is
    // the first tile then, never a division by zero.
    const int width = std::max(1, client.width() / columns);
    const int height = std::max(1, client.height() / rows);
    return std::pair{std::min(point.x() / width, columns - 1), std::min(point.y() / height, rows - 1)};
}

// Tiles are all the same size, so remainder pixels fall outside every rectangle: with client
// 100x50, 3 columns and 2 rows, tile (2,1) is {66,25,99,50}, and column 99 is never filled.
RECT TileRect(QSize client, int columns, int rows, int column, int row) {
    const int width = client.width() / std::max(1, columns);
    const int height = client.height() / std::max(1, rows);
    return RECT{column * width, row * height, column * width + width, row * height + height};
}

ChartViewCore::ChartViewCore(KOVDoc& document, ChartViewSurface& surface, ViewKind kind)
    : m_document(document), m_surface(surface), m_kind(kind), m_commands(document, *this, kind) {
    m_keepAlive.setTimerType(Qt::VeryCoarseTimer);
    QObject::connect(&m_keepAlive, &QTimer::timeout, [this] { OnKeepAliveTick(); });
    m_document.AddView(this);
}

ChartViewCore::~ChartViewCore() {
    m_document.RemoveView(this);
}

bool ChartViewCore::IsSingleChartMode() const {
    return m_document.GetSingleChartId() >= 0;
}

bool ChartViewCore::IsGridEmpty() const {
    return m_document.GetGridRows() < 1 && m_document.GetGridColumns() < 1;
}

void ChartViewCore::Repaint() {
    m_surface.Widget().update();
}

// Paints synchronously, unlike Repaint and InvalidateView, which queue one coalesced paint.
void ChartViewCore::RedrawNow() {
    m_surface.Widget().repaint();
}

void ChartViewCore::InvalidateView() {
    m_surface.Widget().update();
}

void ChartViewCore::BeginWaitCursor() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void ChartViewCore::EndWaitCursor() {
    QGuiApplication::restoreOverrideCursor();
}

void ChartViewCore::OnUpdate(int hint, const int* /*value*/) {
    if ((hint & (kHintGridResized | kHintRescale)) != 0) {
        // Cached price ranges are dropped so the next render of each chart works them out again
        // for the new tile sizes or scale.
        InvalidatePriceRanges();
    }
    if ((hint & kHintStopKeepAlive) != 0) {
        m_keepAlive.stop();
    }
    // Every hint repaints; none re-renders.
    Repaint();
}

void ChartViewCore::InvalidatePriceRanges() {
    for (const std::shared_ptr<CChart>& chart : m_document.GetCharts()) {
        if (chart) {
            chart->InvalidatePriceRange();
        }
    }
}

void ChartViewCore::RenderChart(int chartId) {
    RenderTiles(chartId);
    // Shown at the next paint, which the document's hint after a change asks
    // for too: one paint however many charts and hints a change brings.
    if (!m_resizing) {
        m_surface.Widget().update();
    }
}

// A chartId below 0 asks for every chart; surfaces that redraw every tile ignore the filter. The
// number of charts drawn with bars feeds the first-chart-drawn callback.
void ChartViewCore::RenderTiles(int chartId) {
    const QSize client = m_surface.Widget().size();
    const RECT clientRect{0, 0, client.width(), client.height()};
    int drawnWithBars = 0;
    m_surface.BeginRender();
    if (IsSingleChartMode()) {
        // The window shows its single chart: a request for every chart draws
        // it, a request for another chart leaves the picture alone.
        const int single = m_document.GetSingleChartId();
        // True only when chartId names an existing chart other than the one shown.
        const bool other = chartId >= 0 && chartId != single && m_document.GetChart(chartId);
        if (!other || m_surface.RedrawsEveryTile()) {
            const bool drawn = m_surface.DrawChart(clientRect, single, true, true, m_mousePos);
            if (const auto chart = m_document.GetChart(single); drawn && chart && chart->HasBars()) {
                ++drawnWithBars;
            }
        }
    } else {
        const int columns = m_document.GetGridColumns();
        const int rows = m_document.GetGridRows();
        // Charts are looked up by cell key; when two charts report the same cell, the one later in
        // GetCharts takes the tile.
        std::map<int, std::shared_ptr<CChart>> chartOfTile;
        for (const std::shared_ptr<CChart>& chart : m_document.GetCharts()) {
            if (chart) {
                const auto [column, row] = chart->GetGridCell();
                chartOfTile[KOVDoc::MakeChartKey(column, row)] = chart;
            }
        }
        const int current = m_document.GetActiveChartId();
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                const RECT tile = TileRect(client, columns, rows, column, row);
                const auto found = chartOfTile.find(KOVDoc::MakeChartKey(column, row));
                if (found == chartOfTile.end()) {
                    m_surface.FillTile(tile, false);
                    continue;
                }
                CChart& chart = *found->second;
                const int id = chart.GetChartId();
                // A filtered-out tile is skipped whole, frame included, so its earlier pixels stay
                // in the picture.
                if (!m_surface.RedrawsEveryTile() && chartId >= 0 && id != chartId) {
                    continue;
                }
                // The frame is raised for the active chart and sunken otherwise, while empty cells
                // are always sunken; the chart then draws inside the frame.
                m_surface.FillTile(tile, id == current);
                const RECT inner{tile.left + kEdgeWidth, tile.top + kEdgeHeight, tile.right - kEdgeWidth,
                                 tile.bottom - kEdgeHeight};
                const bool drawn = m_surface.DrawChart(inner, id, false, id == current, m_mousePos);
                if (drawn && chart.HasBars()) {
                    ++drawnWithBars;
                }
            }
        }
    }
    m_surface.EndRender();
    ReportChartsWithBars(drawnWithBars);
}

void ChartViewCore::ReportChartsWithBars(int count) {
    if (count <= 0) {
        return;
    }
    // The count accumulates across renders; a render that drew no chart with bars changes nothing.
    m_chartsDrawnWithBars += count;
    TellFirstChartDrawn();
}

void ChartViewCore::TellFirstChartDrawn() {
    // Runs only with a callback set, after at least one chart with bars, and with no tell already
    // queued, so repeated renders queue one call.
    if (!m_firstChartDrawn || m_chartsDrawnWithBars <= 0 || m_tellPending) {
        return;
    }
    m_tellPending = true;
    // Told after the repaint (a listener may grab the window, which paints
    // again), and only while the chart can be seen: a view hidden behind the
    // web page tells when it is shown.
    QMetaObject::invokeMethod(
        &m_surface.Widget(),
        [this] {
            m_tellPending = false;
            if (m_firstChartDrawn && m_surface.Widget().isVisible() && m_surface.ShowsRendering()) {
                // The callback is moved out and cleared before it is called, so it fires once, and
                // a new callback set from inside it is kept.
                const FirstChartDrawn told = std::move(m_firstChartDrawn);
                m_firstChartDrawn = nullptr;
                told();
            }
        },
        Qt::QueuedConnection);
}

void ChartViewCore::RenderAfterResize() {
    if (IsSingleChartMode()) {
        m_document.RefreshChartViews(m_document.GetSingleChartId());
        return;
    }
    // While m_resizing is set, RenderChart queues no update and the GDI view's paint skips
    // copying; the single repaint after the loop shows every chart at once.
    m_resizing = true;
    for (const std::shared_ptr<CChart>& chart : m_document.GetCharts()) {
        if (chart) {
            m_document.RefreshChartViews(chart->GetChartId());
        }
    }
    m_resizing = false;
    m_surface.Widget().repaint();
}

void ChartViewCore::StartKeepAlive(int periodMs) {
    m_keepAlive.start(periodMs);
}

bool ChartViewCore::OnKeepAliveTick() {
    std::shared_ptr<TRAPI::TradingApi> api = m_document.GetSession().TradingInterface();
    if (!api) {
        return false;
    }
    // Posting connects first when the service's connection has closed, and
    // a connect waits for the service: never on the GUI thread.
    QThreadPool::globalInstance()->start(
        [api = std::move(api)] { api->PostQMDRequest(marketdata::MakeNoopRequest(HWND{})); });
    return true;
}

COLORREF ChartViewCore::EditionBackground() const {
    return m_document.GetSession().Traits().emptyChartColour;
}

int ChartViewCore::EditionPicture() const {
    return m_document.GetSession().Traits().editionPicture;
}

void ChartViewCore::PaintEmpty(QPainter& painter, QSize client) const {
    // The edition colour always fills the whole client first, so a missing picture still leaves a
    // painted window.
    painter.fillRect(QRect(QPoint(0, 0), client), ToQColor(EditionBackground()));
    const QPixmap picture = plat::Resources::LoadBitmap(EditionPicture());
    if (picture.isNull() || picture.width() < 1 || picture.height() < 1) {
        return;
    }
    const int w = picture.width();
    const int h = picture.height();
    const int width = client.width();
    const int height = client.height();
    int x = width / 2 - w / 2;
    int y = height / 2 - h / 2;
    if (x >= 0 && y >= 0) {
        painter.drawPixmap(x, y, picture);
        return;
    }
    // The picture is too large for the window, so it is scaled to its aspect. Example: client
    // 300x200 and picture 400x100: 100 > -100 fits the width, 300*100/400 gives height 75, drawn
    // at (0,63).
    int newWidth = 0;
    int newHeight = 0;
    if (height - h > width - w) {
        newWidth = width;
        // The multiplication is done in long long so that large sizes do not overflow int before
        // the division.
        newHeight = static_cast<int>(static_cast<long long>(width) * h / w);
    } else {
        newHeight = height;
        newWidth = static_cast<int>(static_cast<long long>(height) * w / h);
    }
    x = width / 2 - newWidth / 2;
    y = height / 2 - newHeight / 2;
    painter.drawPixmap(QRect(x, y, newWidth, newHeight), picture);
}

}  // namespace chart_views
