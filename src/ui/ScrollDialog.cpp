/*
 * Hosts a page's content widget in a viewport beside two scroll bars and scrolls by moving that
 * widget in whole units. LayOut sizes the viewport and bars and calls OnSize, which returns the
 * content to its origin, recomputes the overflow in units and shows a bar only when it is above
 * zero. Bar actions become Windows scroll codes for the overridable OnHScroll and OnVScroll, and
 * their clamped position is pushed back to the bar.
 */
#include "ui/ScrollDialog.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>

namespace {

// The scroll code of a scroll bar's action, as Windows reports it.
int ScrollCodeOf(int action) {
    // Horizontal and vertical codes share values, so one mapping serves both bars. An unmatched
    // action becomes SB_ENDSCROLL, which gives no step.
    switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
            return SB_LINEUP;
        case QAbstractSlider::SliderSingleStepAdd:
            return SB_LINEDOWN;
        case QAbstractSlider::SliderPageStepSub:
            return SB_PAGEUP;
        case QAbstractSlider::SliderPageStepAdd:
            return SB_PAGEDOWN;
        case QAbstractSlider::SliderMove:
            return SB_THUMBTRACK;
        case QAbstractSlider::SliderToMinimum:
            return SB_TOP;
        case QAbstractSlider::SliderToMaximum:
            return SB_BOTTOM;
        default:
            return SB_ENDSCROLL;
    }
}

}  // namespace

CScrollDialog::CScrollDialog(const plat::DialogTemplate& dialogTemplate, QWidget* parent)
    : Dialog(dialogTemplate, parent),
      m_viewport(new QWidget(this)),
      m_hBar(new QScrollBar(Qt::Horizontal, this)),
      m_vBar(new QScrollBar(Qt::Vertical, this)) {
    for (QScrollBar* bar : {m_hBar, m_vBar}) {
        bar->setRange(0, 0);
        bar->hide();
        // The page decides each step; the bar's own move is replaced by the page's position.
        connect(bar, &QAbstractSlider::actionTriggered, this,
                [this, bar](int action) { OnBarAction(*bar, action); });
    }
}

QSize CScrollDialog::ClientSize() const {
    return m_viewport->size();
}

bool CScrollDialog::OnInitDialog() {
    Dialog::OnInitDialog();
    m_hPos = 0;
    m_vPos = 0;
    // This size is what all later overflow is measured against; without content, the client size
    // gives no overflow.
    m_full = m_content ? m_content->size() : ClientSize();
    m_initialised = true;
    LayOut();
    return true;
}

void CScrollDialog::PlaceSurface(QWidget& surface) {
    m_content = &surface;
    // The surface goes into the viewport at its origin and the dialog is sized to fit it, so no
    // bar is needed at first.
    surface.setParent(m_viewport);
    surface.move(0, 0);
    surface.show();
    resize(surface.size());
    LayOut();
}

void CScrollDialog::resizeEvent(QResizeEvent* event) {
    Dialog::resizeEvent(event);
    LayOut();
}

void CScrollDialog::LayOut() {
    // Showing or hiding a bar changes the client size, which sizes again, as
    // Windows sends another WM_SIZE; two rounds settle both bars.
    for (int round = 0; round < 3; ++round) {
        const bool hShown = m_hBar->isVisibleTo(this);
        const bool vShown = m_vBar->isVisibleTo(this);
        const int barWidth = vShown ? m_vBar->sizeHint().width() : 0;
        const int barHeight = hShown ? m_hBar->sizeHint().height() : 0;
        const int clientWidth = std::max(0, width() - barWidth);
        const int clientHeight = std::max(0, height() - barHeight);
        m_viewport->setGeometry(0, 0, clientWidth, clientHeight);
        m_hBar->setGeometry(0, clientHeight, clientWidth, barHeight);
        m_vBar->setGeometry(clientWidth, 0, barWidth, clientHeight);
        OnSize(SIZE_RESTORED, clientWidth, clientHeight);
        if (hShown == m_hBar->isVisibleTo(this) && vShown == m_vBar->isVisibleTo(this)) {
            return;
        }
    }
}

void CScrollDialog::OnSize(UINT, int, int) {
    // Size events before init are ignored, since m_full is not yet set.
    if (!m_initialised) {
        return;
    }
    // The content sits at minus the position times the unit, so moving it by that amount returns
    // it to its origin.
    Scroll(m_hPos * kUnitX, m_vPos * kUnitY);
    m_hPos = 0;
    m_vPos = 0;
    m_hBar->setValue(0);
    m_vBar->setValue(0);

    const QSize client = ClientSize();
    // Overflow is counted in whole units. A full width of 500 in a client 300 wide gives 200 / 8 =
    // 25. In a client 600 wide it gives -12, so the maximum is 0 and the bar hides.
    m_hExcess = (m_full.width() - client.width()) / kUnitX;
    m_vExcess = (m_full.height() - client.height()) / kUnitY;
    m_hMax = std::max(0, m_hExcess);
    m_vMax = std::max(0, m_vExcess);
    m_hPos = std::min(m_hPos, m_hMax);
    m_vPos = std::min(m_vPos, m_vMax);
    SetRange(*m_hBar, m_hMax);
    SetRange(*m_vBar, m_vMax);
    m_hBar->setValue(m_hPos);
    m_vBar->setValue(m_vPos);
}

void CScrollDialog::OnHScroll(int scrollCode, int thumbPosition, QScrollBar*) {
    int step = 0;
    switch (scrollCode) {
        case SB_LINELEFT:
            step = -1;
            break;
        case SB_LINERIGHT:
            step = 1;
            break;
        case SB_PAGELEFT:
            step = -8;
            break;
        case SB_PAGERIGHT:
            step = 8;
            break;
        case SB_THUMBTRACK:
            step = thumbPosition - m_hPos;
            break;
        case SB_LEFT:
            step = -m_hPos;
            break;
        case SB_RIGHT:
            step = m_hMax - m_hPos;
            break;
        default:
            break;
    }
    // Keeps the position within 0..m_hMax. At position 3, a page left of -8 becomes -3, which ends
    // at 0 and moves the content 24 pixels right.
    step = std::clamp(step, -m_hPos, m_hMax - m_hPos);
    if (step != 0) {
        m_hPos += step;
        Scroll(-step * kUnitX, 0);
        m_hBar->setValue(m_hPos);
    }
}

void CScrollDialog::OnVScroll(int scrollCode, int thumbPosition, QScrollBar*) {
    // A vertical page is the whole overflow, at least one unit. With m_vExcess 10, a page down
    // from 0 goes straight to position 10, which is 40 pixels.
    const int page = m_vExcess >= 1 ? m_vExcess : 1;
    int step = 0;
    switch (scrollCode) {
        case SB_LINEUP:
            step = -1;
            break;
        case SB_LINEDOWN:
            step = 1;
            break;
        case SB_PAGEUP:
            step = -page;
            break;
        case SB_PAGEDOWN:
            step = page;
            break;
        case SB_THUMBTRACK:
            step = thumbPosition - m_vPos;
            break;
        case SB_TOP:
            step = -m_vPos;
            break;
        case SB_BOTTOM:
            step = m_vMax - m_vPos;
            break;
        default:
            break;
    }
    step = std::clamp(step, -m_vPos, m_vMax - m_vPos);
    if (step != 0) {
        m_vPos += step;
        Scroll(0, -step * kUnitY);
        m_vBar->setValue(m_vPos);
    }
}

void CScrollDialog::OnBarAction(QScrollBar& bar, int action) {
    const int code = ScrollCodeOf(action);
    // Qt has already moved the slider position for the action when this signal arrives, so it
    // serves as the thumb for SB_THUMBTRACK.
    const int thumb = bar.sliderPosition();
    if (&bar == m_hBar) {
        OnHScroll(code, thumb, &bar);
        // The handler's clamped position replaces whatever the bar moved to.
        bar.setSliderPosition(m_hPos);
    } else {
        OnVScroll(code, thumb, &bar);
        bar.setSliderPosition(m_vPos);
    }
}

void CScrollDialog::Scroll(int deltaX, int deltaY) {
    // Nothing moves when there is no delta or the content is gone, in which case the QPointer is
    // null.
    if (m_content && (deltaX != 0 || deltaY != 0)) {
        m_content->move(m_content->pos() + QPoint(deltaX, deltaY));
    }
}

void CScrollDialog::SetRange(QScrollBar& bar, int maximum) {
    bar.setRange(0, maximum);
    // One page step is one unit, and the bar shows only while there is something to scroll.
    bar.setPageStep(1);
    bar.setVisible(maximum > 0);
}
