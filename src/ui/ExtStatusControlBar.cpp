/*
 * Lays out a row of status panes from the pane list, paints their frames and texts, and keeps
 * child widgets placed over their panes. GetItemRect holds the layout rule that both paintEvent
 * and RepositionControls use. A change to pane widths, the grip or the bar's size is therefore
 * followed by RepositionControls, as SetIndicators, SetPaneInfo, SetSizeGrip and resizeEvent do.
 * Pane controls are matched to panes by id on every reposition, not by index, so a control follows
 * its pane when the pane moves.
 */
#include "ui/ExtStatusControlBar.h"

#include <algorithm>

#include <QPainter>
#include <QSizeGrip>
#include <QStyle>
#include <QStyleOption>

namespace {

QRect ToQRect(const RECT& rect) {
    // RECT's right and bottom are exclusive, so subtracting left and top gives the size directly.
    return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

}  // namespace

CExtStatusControlBar::CExtStatusControlBar(QWidget* parent) : QWidget(parent) {
    // One line of text plus two edges above and two below, room for the sunken frame and the
    // control insets.
    setFixedHeight(fontMetrics().height() + 4 * kEdge);
}

CExtStatusControlBar::~CExtStatusControlBar() {
    for (PaneControl& record : m_controls) {
        // The QPointer is null for a control already deleted elsewhere, and such a record is
        // skipped.
        if (!record.window) {
            continue;
        }
        record.window->hide();
        // Taking the control off the bar before QWidget's destructor runs keeps it out of the
        // children that destructor deletes.
        if (!record.destroyWithBar) {
            record.window->setParent(nullptr);  // the owner keeps it
        }
    }
    // Children still in the bar are destroyed with it.
}

void CExtStatusControlBar::SetIndicators(std::span<const UINT> ids) {
    m_panes.clear();
    for (UINT id : ids) {
        m_panes.push_back(Pane{id, m_panes.empty() ? SBPS_STRETCH : SBPS_NORMAL, 0, {}});
    }
    RepositionControls();
    update();
}

bool CExtStatusControlBar::SetPaneInfo(int index, UINT id, UINT style, int width) {
    if (index < 0 || index >= GetCount()) {
        return false;
    }
    Pane& pane = m_panes[static_cast<std::size_t>(index)];
    pane.id = id;
    pane.style = style;
    pane.width = width;
    // A new id can leave a pane control naming the old id; RepositionControls then skips that
    // control.
    RepositionControls();
    update();
    return true;
}

int CExtStatusControlBar::CommandToIndex(UINT id) const {
    for (int index = 0; index < GetCount(); ++index) {
        if (m_panes[static_cast<std::size_t>(index)].id == id) {
            return index;
        }
    }
    return -1;
}

UINT CExtStatusControlBar::GetPaneStyle(int index) const {
    return index >= 0 && index < GetCount() ? m_panes[static_cast<std::size_t>(index)].style : 0;
}

RECT CExtStatusControlBar::GetItemRect(int index) const {
    if (index < 0 || index >= GetCount()) {
        return RECT{0, 0, 0, 0};
    }
    // Fixed panes take their widths; the first stretching pane the rest.
    const int available = width() - (m_sizeGrip ? kSmallIconWidth + kEdge : 0);
    int fixed = 0;
    int stretching = -1;
    for (int i = 0; i < GetCount(); ++i) {
        const Pane& pane = m_panes[static_cast<std::size_t>(i)];
        // Each pane costs its width plus two edges, and every pane after the first also costs a
        // gap.
        fixed += pane.width + 2 * kEdge + (i > 0 ? kPaneGap : 0);
        if (stretching < 0 && (pane.style & SBPS_STRETCH)) {
            stretching = i;
        }
    }
    // For a 300-wide bar with no grip and panes of width 50 (stretching), 0 and 80, fixed = 54 + 6
    // + 86 = 146 and extra = 154. Pane 0 spans 0..208, pane 1 spans 210..214 and pane 2 spans
    // 216..300. With no stretching pane, extra goes unused.
    const int extra = std::max(0, available - fixed);
    int left = 0;
    // The loop has no end test because the index was range-checked above, so it returns when it
    // reaches that index.
    for (int i = 0;; ++i) {
        const Pane& pane = m_panes[static_cast<std::size_t>(i)];
        const int paneWidth = pane.width + 2 * kEdge + (i == stretching ? extra : 0);
        if (i == index) {
            return RECT{left, 0, left + paneWidth, height()};
        }
        left += paneWidth + kPaneGap;
    }
}

void CExtStatusControlBar::SetPaneText(int index, std::string_view text) {
    if (index >= 0 && index < GetCount()) {
        m_panes[static_cast<std::size_t>(index)].text = std::string(text);
        update();
    }
}

std::string CExtStatusControlBar::GetPaneText(int index) const {
    return index >= 0 && index < GetCount() ? m_panes[static_cast<std::size_t>(index)].text : std::string();
}

void CExtStatusControlBar::SetSizeGrip(bool on) {
    m_sizeGrip = on;
    // Turning the grip on again keeps the grip that already exists.
    if (on && !m_grip) {
        m_grip = std::make_unique<QSizeGrip>(this);
        m_grip->show();
    } else if (!on) {
        m_grip.reset();
    }
    PlaceGrip();
    RepositionControls();
    update();
}

bool CExtStatusControlBar::AddPaneControl(QWidget* control, UINT paneId, bool destroyWithBar) {
    // The pane must exist at this moment; the record stays listed even if its id later names no
    // pane.
    if (!control || CommandToIndex(paneId) < 0) {
        return false;
    }
    control->setParent(this);
    m_controls.push_back(PaneControl{control, paneId, destroyWithBar});
    RepositionControls();
    return true;
}

void CExtStatusControlBar::RepositionControls() {
    const int last = GetCount() - 1;
    for (const PaneControl& record : m_controls) {
        const int index = CommandToIndex(record.paneId);
        if (index < 0 || !record.window) {
            continue;
        }
        RECT rect = GetItemRect(index);
        const UINT style = GetPaneStyle(index);
        // The last pane is resized here rather than taken from GetItemRect: a stretching one
        // reaches the right edge or the grip, and a fixed one gets its width plus three edges.
        if (index == last) {
            if (style & SBPS_STRETCH) {
                rect.right = width() - (m_sizeGrip ? kSmallIconWidth + kEdge : 0);
            } else {
                rect.right = rect.left + m_panes[static_cast<std::size_t>(index)].width + 3 * kEdge;
            }
        }
        // A borderless pane loses only a pixel at the top and bottom; a framed one loses an edge
        // all round, so the control sits inside the frame.
        if (style & SBPS_NOBORDERS) {
            rect = RECT{rect.left + kEdge, rect.top + 1, rect.right - kEdge, rect.bottom - 1};
        } else {
            rect = RECT{rect.left + kEdge, rect.top + kEdge, rect.right - kEdge, rect.bottom - kEdge};
        }
        record.window->setGeometry(ToQRect(rect));
        record.window->show();
        // This paints the control at once rather than waiting for a queued update.
        record.window->repaint();
    }
}

void CExtStatusControlBar::PlaceGrip() {
    if (m_grip) {
        // The grip fills a kSmallIconWidth strip at the right edge, the full height of the bar.
        m_grip->setGeometry(width() - kSmallIconWidth, 0, kSmallIconWidth, height());
    }
}

void CExtStatusControlBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The grip moves to the new right edge first, and then the controls are refitted to the new
    // pane rectangles.
    PlaceGrip();
    RepositionControls();
}

void CExtStatusControlBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (int index = 0; index < GetCount(); ++index) {
        const Pane& pane = m_panes[static_cast<std::size_t>(index)];
        const QRect rect = ToQRect(GetItemRect(index));
        if (!(pane.style & SBPS_NOBORDERS)) {
            QStyleOptionFrame frame;
            frame.initFrom(this);
            frame.rect = rect;
            frame.state |= QStyle::State_Sunken;
            frame.lineWidth = 1;
            style()->drawPrimitive(QStyle::PE_Frame, &frame, &painter, this);
        }
        // The text starts two edges in from the pane's left and one edge from its right, centred
        // vertically, and is decoded from UTF-8.
        painter.drawText(rect.adjusted(kEdge * 2, 0, -kEdge, 0), Qt::AlignVCenter | Qt::AlignLeft,
                         QString::fromUtf8(pane.text.data(), static_cast<qsizetype>(pane.text.size())));
    }
}
