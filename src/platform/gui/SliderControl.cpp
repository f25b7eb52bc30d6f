/*
 * Turns a QSlider's user actions into HScroll or VScroll reports through the notify hook.
 * actionTriggered hands each action to OnAction, which maps it to a TB_ code. The report goes out
 * at once when the value already equals the slider position. Otherwise the code waits in m_pending
 * until valueChanged brings the new value, so the reported pos is always the new one. Changes the
 * program makes with setValue find no pending code and stay silent, and releasing a drag sends
 * TB_THUMBPOSITION then TB_ENDTRACK.
 */
#include "platform/gui/SliderControl.h"

#include <QKeyEvent>

namespace plat {
namespace {

// Any action not listed, such as a drag's SliderMove, reports as TB_THUMBTRACK, which ReportMove
// then follows with no TB_ENDTRACK.
int ScrollCodeOf(int action) {
    switch (action) {
        case QAbstractSlider::SliderSingleStepAdd:
            return TB_LINEDOWN;
        case QAbstractSlider::SliderSingleStepSub:
            return TB_LINEUP;
        case QAbstractSlider::SliderPageStepAdd:
            return TB_PAGEDOWN;
        case QAbstractSlider::SliderPageStepSub:
            return TB_PAGEUP;
        case QAbstractSlider::SliderToMinimum:
            return TB_TOP;
        case QAbstractSlider::SliderToMaximum:
            return TB_BOTTOM;
        default:
            return TB_THUMBTRACK;
    }
}

}  // namespace

SliderControl::SliderControl(Qt::Orientation orientation, QWidget* parent) : QSlider(orientation, parent) {
    if (orientation == Qt::Vertical) {
        // A vertical QSlider has its minimum at the bottom; inverting its appearance puts it at
        // the top.
        setInvertedAppearance(true);
    }
    connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) { OnAction(action); });
    connect(this, &QAbstractSlider::valueChanged, this, [this] {
        if (m_pending) {
            const int code = *m_pending;
            // Cleared before reporting, so a hook that calls setValue meets no pending code and
            // its change stays silent.
            m_pending.reset();
            ReportMove(code);
        }
    });
    connect(this, &QAbstractSlider::sliderReleased, this, [this] {
        Report(TB_THUMBPOSITION);
        Report(TB_ENDTRACK);
    });
}

void SliderControl::SetNotifyHook(std::function<void(Notification&)> hook) {
    m_hook = std::move(hook);
}

// The keys map to actions here the same way for either orientation, and triggerAction brings each
// one through OnAction; any other key keeps QSlider's own handling.
void SliderControl::keyPressEvent(QKeyEvent* event) {
    SliderAction action = SliderNoAction;
    switch (event->key()) {
        case Qt::Key_Right:
        case Qt::Key_Down:
            action = SliderSingleStepAdd;
            break;
        case Qt::Key_Left:
        case Qt::Key_Up:
            action = SliderSingleStepSub;
            break;
        case Qt::Key_PageDown:
            action = SliderPageStepAdd;
            break;
        case Qt::Key_PageUp:
            action = SliderPageStepSub;
            break;
        case Qt::Key_Home:
            action = SliderToMinimum;
            break;
        case Qt::Key_End:
            action = SliderToMaximum;
            break;
        default:
            QSlider::keyPressEvent(event);
            return;
    }
    triggerAction(action);
    event->accept();
}

void SliderControl::OnAction(int action) {
    if (action == QAbstractSlider::SliderNoAction) {
        return;
    }
    // The position is already moved; the value follows at once unless it
    // stays, as at either end, and then no change would carry the report.
    if (sliderPosition() == value()) {
        ReportMove(ScrollCodeOf(action));
    } else {
        m_pending = ScrollCodeOf(action);
    }
}

void SliderControl::ReportMove(int scrollCode) {
    Report(scrollCode);
    if (scrollCode != TB_THUMBTRACK) {
        Report(TB_ENDTRACK);
    }
}

void SliderControl::Report(int scrollCode) {
    if (m_hook) {
        Notification notification;
        notification.code = orientation() == Qt::Vertical ? Notify::VScroll : Notify::HScroll;
        notification.scrollCode = scrollCode;
        notification.pos = value();
        m_hook(notification);
    }
}

}  // namespace plat
