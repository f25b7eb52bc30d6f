/*
 * Draws the chart window through a GDI-style canvas into one off-screen bitmap that starts at the
 * primary screen's size, and copies the window's part of it on each paint. The shared
 * ChartViewCore decides what to render and calls back into FillTile and DrawChart for every tile
 * or chart. Those callbacks, and each resize, first call CoverWindow so the bitmap spans the
 * window. Each event is offered to the core before QWidget sees it.
 */
#include "chartview/ChartView.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <algorithm>

#include "platform/gui/QtGdiCanvas.h"
#include "render/ChartRendererGDI.h"
#include "workspace/Session.h"

using chart_views::ChartViewCore;

ChartView::ChartView(KOVDoc& document, QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Painting copies the whole window from the bitmap: no background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Allocated once at the size of the whole screen, so no window size
    // needs a new one.
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen a fixed size is used, and expandedTo keeps the image at least 1 by
    // 1 so it is never null.
    const QSize screenSize = screen ? screen->virtualSize() : QSize(1920, 1080);
    m_bitmap = QImage(screenSize.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    m_bitmap.fill(Qt::black);
    m_core = std::make_unique<ChartViewCore>(document, static_cast<chart_views::ChartViewSurface&>(*this),
                                             chart_views::ViewKind::Gdi);
    m_core->StartKeepAlive(chart_views::kGdiKeepAliveMs);
}

ChartView::~ChartView() = default;

bool ChartView::event(QEvent* event) {
    // Events that arrive before m_core is assigned go straight to QWidget.
    if (m_core && m_core->HandleEvent(*event)) {
        return true;
    }
    return QWidget::event(event);
}

void ChartView::CoverWindow() {
    // The bitmap only ever grows: a window smaller than it keeps the whole bitmap and uses its
    // top-left part.
    if (m_bitmap.width() >= width() && m_bitmap.height() >= height()) {
        return;
    }
    // A window larger than the screen (a virtual display) keeps what was drawn.
    QImage larger(m_bitmap.size().expandedTo(size()), QImage::Format_RGB32);
    larger.fill(Qt::black);
    QPainter painter(&larger);
    painter.drawImage(0, 0, m_bitmap);
    painter.end();
    m_bitmap = std::move(larger);
}

void ChartView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    CoverWindow();
    // The bitmap is grown before the core re-renders, so the renderers draw into an area as large
    // as the new window.
    m_core->RenderAfterResize();
}

void ChartView::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    if (m_core->IsGridEmpty()) {
        m_core->PaintEmpty(painter, size());
        return;
    }
    // While the core re-renders after a resize, nothing is copied and the window keeps its old
    // pixels; the synchronous repaint at the end of RenderAfterResize copies the finished bitmap.
    if (!m_core->IsResizing()) {
        painter.drawImage(QPoint(0, 0), m_bitmap, QRect(QPoint(0, 0), size()));
    }
}

void ChartView::FillTile(const RECT& tile, bool raised) {
    CoverWindow();
    // The canvas draws straight into m_bitmap, so the tile appears only when the next paint copies
    // it.
    plat::QtGdiCanvas canvas(static_cast<QPaintDevice&>(m_bitmap));
    canvas.FillSolidRect(tile, chart_views::kButtonFace);
    canvas.DrawEdge(tile, raised ? EDGE_RAISED : EDGE_SUNKEN, BF_RECT);
}

bool ChartView::DrawChart(const RECT& rect, int chartId, bool wholeView, bool active, POINT mouse) {
    CoverWindow();
    plat::QtGdiCanvas canvas(static_cast<QPaintDevice&>(m_bitmap));
    ChartRendererGDI renderer(canvas, rect, m_core->Document(), chartId,
                              m_core->Document().GetSession().TradingInterface(), wholeView);
    renderer.Draw(active, mouse.x, mouse.y);
    return true;
}

QImage ChartView::Picture() {
    // Only the window-sized top-left part is returned, so printing matches what the window shows,
    // not the whole screen-sized bitmap.
    return m_bitmap.copy(QRect(QPoint(0, 0), size()));
}
