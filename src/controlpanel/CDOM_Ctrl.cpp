/*
 * Paints a depth-of-market price ladder and turns pointer input into notices for its host. Setting
 * rows or column widths schedules a repaint, and each paint clears to white, then draws every row
 * with the current marks. Entering the widget sets frozen and leaving clears it. A wheel turn on
 * an expanded ladder posts a ladder update message to the trading API's main window, and a left
 * click on a cell goes to onCellClick.
 */
#include "controlpanel/CDOM_Ctrl.h"

#include <QMouseEvent>
#include <QPainter>

#include "foundation/DebugTrace.h"
#include "foundation/RegisteredMessages.h"
#include "platform/MessageBus.h"
#include "platform/gui/QtGdiCanvas.h"
#include "trading/TradingApi.h"
#include "workspace/Session.h"

CDOM_Ctrl::CDOM_Ctrl(const Session& session, QWidget* parent) : QWidget(parent), m_session(session) {
    setObjectName(QStringLiteral("CDOM_Ctrl"));
    setMouseTracking(true);
    // The whole ladder is painted each time: no background erase.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CDOM_Ctrl::SetRows(std::vector<LadderRow> rows) {
    m_rows = std::move(rows);
    update();
}

void CDOM_Ctrl::SetColumnWidths(const LadderColumnWidths& widths) {
    m_widths = widths;
    update();
}

int CDOM_Ctrl::VisibleRowCount() const {
    return VisibleLadderRows(height(), kRowHeight);
}

bool CDOM_Ctrl::HitTest(QPoint point, int& row, int& column) const {
    if (point.y() < 0 || point.x() < 0) {
        return false;
    }
    // The row is y divided by the row height, and the column is the first whose running right edge
    // passes x. With the default widths, (60, 40) gives row 2 and column 1, since 60 lies between
    // the edges 20 and 75. Beyond the last row or column the answer is false, though row and
    // column are already overwritten.
    row = point.y() / kRowHeight;
    if (row >= static_cast<int>(m_rows.size())) {
        return false;
    }
    int left = 0;
    for (column = 0; column < kLadderColumns; ++column) {
        left += m_widths[static_cast<std::size_t>(column)];
        if (point.x() < left) {
            return true;
        }
    }
    return false;
}

void CDOM_Ctrl::paintEvent(QPaintEvent* /*event*/) {
    plat::QtGdiCanvas canvas(*this);
    canvas.FillSolidRect(RECT{0, 0, width(), height()}, RGB(255, 255, 255));
    DrawLadder(canvas, m_rows, m_widths, kRowHeight, marks);
}

void CDOM_Ctrl::enterEvent(QEnterEvent* event) {
    // The trace runs only on the change into frozen, while leaving traces every time.
    if (!frozen) {
        DebugTrace("****Freeze****\n");
    }
    frozen = true;
    QWidget::enterEvent(event);
}

void CDOM_Ctrl::leaveEvent(QEvent* event) {
    frozen = false;
    DebugTrace("###Un - Freeze###\n");
    QWidget::leaveEvent(event);
}

void CDOM_Ctrl::wheelEvent(QWheelEvent* event) {
    if (!collapsed) {
        if (const std::shared_ptr<TRAPI::TradingApi> api = m_session.TradingInterface()) {
            plat::MessageBus::Instance().Post(api->GetMainWindow(),
                                              plat::Message{RWM_API_DOM_UPDATE, 0, 0, {}});
        }
    }
    QWidget::wheelEvent(event);
}

void CDOM_Ctrl::mousePressEvent(QMouseEvent* event) {
    int row = 0;
    int column = 0;
    // The press is consumed only when a left click hits a cell and a callback is set; otherwise
    // the base class gets it.
    if (event->button() == Qt::LeftButton && HitTest(event->position().toPoint(), row, column) &&
        onCellClick) {
        onCellClick(row, column);
        return;
    }
    QWidget::mousePressEvent(event);
}
