/*
 * Paints the results graph for the chart that chartSource supplies, handing the panel's flags,
 * records and last mouse position to DrawResultsGraph. Mouse tracking makes every pointer move
 * repaint, so the cursor read-out follows the pointer even without a button held.
 */
#include "apwindows/AuotTradeAccountCtrl.h"

#include <QContextMenuEvent>
#include <QMouseEvent>

#include "apwindows/ResultsGraph.h"
#include "platform/GdiCanvas.h"
#include "platform/gui/QtGdiCanvas.h"

AuotTradeAccountCtrl::AuotTradeAccountCtrl(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    // Qt does not clear the background before painting, so DrawGraph must cover the whole
    // rectangle; without a chart it fills it black.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void AuotTradeAccountCtrl::paintEvent(QPaintEvent* /*event*/) {
    // Qt paints the widget off-screen and shows it in one go, so the mouse
    // read-out does not flicker.
    plat::QtGdiCanvas canvas(*this);
    // system stays -1 when there is no source or the source leaves it unset.
    int system = -1;
    const CChart* chart = chartSource ? chartSource(system) : nullptr;
    DrawGraph(canvas, RECT{0, 0, width(), height()}, chart, system);
}

void AuotTradeAccountCtrl::mouseMoveEvent(QMouseEvent* event) {
    cursorX = event->position().toPoint().x();
    cursorY = event->position().toPoint().y();
    update();
}

void AuotTradeAccountCtrl::contextMenuEvent(QContextMenuEvent* event) {
    if (onContextMenu) {
        onContextMenu(event->globalPos());
    }
}

void AuotTradeAccountCtrl::DrawGraph(plat::GdiCanvas& canvas, const RECT& rect, const CChart* chart,
                                     int system) const {
    if (!chart) {
        canvas.FillSolidRect(rect, RGB(0, 0, 0));
        return;
    }
    apwindows::ResultsGraphLook look;
    look.histogram = histogram;
    look.fill = fill;
    look.profitOnly = profitOnly;
    look.cursor = POINT{cursorX, cursorY};
    apwindows::DrawResultsGraph(canvas, rect, *chart, system, results, look);
}
