/*
 * Builds the frame's only view after its bars. It fails when no factory is set, the bars fail, or
 * the factory returns null. DockBar fixes a bar's size across its edge and frees it along the
 * edge.
 */
#include "apwindows/SplitFrame.h"

CSplitFrame::CSplitFrame(QWidget* parent) : QWidget(parent) {}

bool CSplitFrame::OnCreateClient() {
    if (!m_viewFactory || !CreateBars()) {
        return false;
    }
    m_view = m_viewFactory(*this);
    if (!m_view) {
        return false;
    }
    PlaceView(*m_view);
    return true;
}

void CSplitFrame::DockBar(QWidget& bar, DockEdge edge) {
    if (edge == DockEdge::Top) {
        bar.setFixedHeight(bar.height());
        bar.setMinimumWidth(0);
        bar.setMaximumWidth(QWIDGETSIZE_MAX);
    } else {
        bar.setFixedWidth(bar.width());
        bar.setMinimumHeight(0);
        bar.setMaximumHeight(QWIDGETSIZE_MAX);
    }
}
