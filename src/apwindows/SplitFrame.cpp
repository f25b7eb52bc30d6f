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
