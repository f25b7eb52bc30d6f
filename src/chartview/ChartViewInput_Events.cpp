// The widget events both chart views hand to their shared input handling.
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

#include "chartview/ChartViewCore.h"
#include "chartview/ChartViewKeys.h"

namespace chart_views {

void ChartViewCore::UpdateCursor(QPoint point) {
    // The modifiers are queried from the system rather than read from the event, so the key
    // handling can refresh the cursor too.
    const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
    if (const std::optional<QCursor> cursor =
            CursorAt(point, (held & Qt::ControlModifier) != 0, (held & Qt::AltModifier) != 0)) {
        m_surface.Widget().setCursor(*cursor);
    }
}

bool ChartViewCore::HandleEvent(QEvent& event) {
    switch (event.type()) {
        case QEvent::MouseButtonPress:
        // Double clicks count as presses for the left button only; a right or middle double click
        // just sets focus and the cursor.
        case QEvent::MouseButtonDblClick: {
            auto& mouse = static_cast<QMouseEvent&>(event);
            const QPoint point = mouse.position().toPoint();
            const int flags = MouseKeyFlags(mouse.buttons(), mouse.modifiers());
            // Focus follows any press so the view receives the replay and tool keys.
            m_surface.Widget().setFocus(Qt::MouseFocusReason);
            if (mouse.button() == Qt::LeftButton) {
                OnLButtonDown(flags, point);
            } else if (mouse.button() == Qt::RightButton && event.type() == QEvent::MouseButtonPress) {
                OnRButtonDown(flags, point);
            } else if (mouse.button() == Qt::MiddleButton && event.type() == QEvent::MouseButtonPress) {
                OnMButtonDown(flags, point);
            }
            UpdateCursor(point);
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto& mouse = static_cast<QMouseEvent&>(event);
            const QPoint point = mouse.position().toPoint();
            const int flags = MouseKeyFlags(mouse.buttons(), mouse.modifiers());
            if (mouse.button() == Qt::LeftButton) {
                OnLButtonUp(flags, point);
            } else if (mouse.button() == Qt::RightButton) {
                OnRButtonUp(flags, point);
            } else if (mouse.button() == Qt::MiddleButton) {
                OnMButtonUp(flags, point);
            }
            UpdateCursor(point);
            return true;
        }
        case QEvent::MouseMove: {
            auto& mouse = static_cast<QMouseEvent&>(event);
            const QPoint point = mouse.position().toPoint();
            OnMouseMove(MouseKeyFlags(mouse.buttons(), mouse.modifiers()), point);
            UpdateCursor(point);
            return true;
        }
        case QEvent::Wheel: {
            auto& wheel = static_cast<QWheelEvent&>(event);
            // Only the vertical angle delta is passed, in Qt's eighths of a degree (120 for one
            // usual wheel notch).
            OnMouseWheel(MouseKeyFlags(wheel.buttons(), wheel.modifiers()), wheel.angleDelta().y(),
                         wheel.position().toPoint());
            return true;
        }
        case QEvent::Leave:
            OnMouseLeave();
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto& key = static_cast<QKeyEvent&>(event);
            const int virtualKey = VirtualKeyOf(key.key());
            // Only Ctrl is passed in the flags, and the repeat count is always 1.
            const int flags = (key.modifiers() & Qt::ControlModifier) ? kKeyCtrlHeld : 0;
            if (event.type() == QEvent::KeyPress) {
                OnKeyDown(virtualKey, 1, flags);
            } else {
                OnKeyUp(virtualKey, 1, flags);
            }
            // After a key the cursor is chosen again at the last mouse position, as Ctrl or Alt
            // may have changed it; x below 0 means the mouse left the view.
            if (m_mousePos.x >= 0) {
                UpdateCursor(QPoint(m_mousePos.x, m_mousePos.y));
            }
            return true;
        }
        case QEvent::Show:
            // Showing the widget may report the first chart drawn; false lets the widget's own
            // show handling run as well.
            TellFirstChartDrawn();
            return false;
        default:
            // Unhandled events return false so the widget's base event handling runs.
            return false;
    }
}

}  // namespace chart_views
