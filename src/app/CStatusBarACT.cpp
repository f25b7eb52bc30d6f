/*
 * Keeps an id, flags, a tip and an icon for each pane, in four vectors filled by SetPanes in pane
 * order. Tooltips come from the pane under the cursor. Clicks pass through the pane's flags before
 * reaching the command sink. Icons are painted over the base bar's drawing. Every per-pane
 * accessor checks its index against the base bar's pane count before touching the vectors.
 */
#include "app/CStatusBarACT.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>

#include "platform/gui/Resources.h"

namespace {

QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QRect ToQRect(const RECT& rect) {
    // RECT's right and bottom edges are exclusive, while QRect's corner constructor takes
    // inclusive corners, so a RECT of 0,0,10,10 becomes a 10 by 10 QRect at the origin.
    return QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1));
}

}  // namespace

CStatusBarACT::CStatusBarACT(QWidget* parent) : CExtStatusControlBar(parent) {
    setMouseTracking(true);
}

bool CStatusBarACT::SetPanes(std::span<const SBACTPANEINFO> panes) {
    if (panes.empty()) {
        return false;
    }
    m_ids.clear();
    for (const SBACTPANEINFO& pane : panes) {
        m_ids.push_back(pane.id);
    }
    // The bar's panes are set before the per-pane setters below, because those check indices
    // against its count.
    SetIndicators(m_ids);
    // Flags, tips and icons start empty for every pane, so nothing from an earlier set of panes
    // remains.
    m_flags.assign(panes.size(), 0);
    m_tips.assign(panes.size(), {});
    m_icons.assign(panes.size(), {});
    for (int index = 0; index < static_cast<int>(panes.size()); ++index) {
        const SBACTPANEINFO& pane = panes[static_cast<std::size_t>(index)];
        if (pane.tipId != 0) {
            SetPaneTip(index, plat::Resources::LoadString(static_cast<int>(pane.tipId)));
        }
        SetPaneFlags(index, pane.flags);
        UINT style = SBPS_NORMAL;
        int width = 0;
        // Id 0 is the stretching pane. An icon pane is a borderless slot 3 pixels narrower than
        // kSmallIconWidth and loads its icon by its id. Any other pane shows its id's string and
        // starts as wide as that text.
        if (pane.id == 0) {
            style = SBPS_STRETCH;
            width = kSmallIconWidth;
        } else if (pane.flags & SBACTF_ICON) {
            style = SBPS_NOBORDERS;
            width = kSmallIconWidth - 3;
            m_icons[static_cast<std::size_t>(index)] = plat::Resources::LoadIcon(static_cast<int>(pane.id));
        } else {
            const std::string text = plat::Resources::LoadString(static_cast<int>(pane.id));
            SetPaneText(index, text);
            width = fontMetrics().horizontalAdvance(ToQString(text));
        }
        SetPaneInfo(index, pane.id, style, width);
    }
    return true;
}

bool CStatusBarACT::SetPaneTip(int index, std::string_view tip) {
    if (!ValidIndex(index)) {
        return false;
    }
    m_tips[static_cast<std::size_t>(index)] = std::string(tip);
    return true;
}

std::string CStatusBarACT::GetPaneTip(int index) const {
    return ValidIndex(index) ? m_tips[static_cast<std::size_t>(index)] : std::string();
}

bool CStatusBarACT::SetPaneFlags(int index, UINT flags) {
    if (!ValidIndex(index)) {
        return false;
    }
    // For example, SBACTF_COMMAND (0x2) alone has no click kind and no button, so it becomes
    // 0x1102: only double left clicks are reported.
    if ((flags & 0xF00) == 0) {
        flags |= SBACTF_DBLCLICK;
    }
    if ((flags & 0xF000) == 0) {
        flags |= SBACTF_LEFTBUTTON;
    }
    m_flags[static_cast<std::size_t>(index)] = flags;
    return true;
}

UINT CStatusBarACT::GetPaneFlags(int index) const {
    return ValidIndex(index) ? m_flags[static_cast<std::size_t>(index)] : 0;
}

void CStatusBarACT::SetPaneIcon(int index, const QIcon& icon) {
    if (ValidIndex(index)) {
        m_icons[static_cast<std::size_t>(index)] = icon;
        update();
    }
}

void CStatusBarACT::SetText(int index, std::string_view textAndTip) {
    if (!ValidIndex(index)) {
        return;
    }
    const std::size_t lineBreak = textAndTip.find('\n');
    SetPaneText(index, textAndTip.substr(0, lineBreak));
    // The resize comes after the new text is set, so the width is measured on that text.
    if (m_flags[static_cast<std::size_t>(index)] & (SBACTF_AUTOFIT | SBACTF_ICON)) {
        AutoSizePane(index);
    }
    // Without a line break, the pane keeps its old tip.
    if (lineBreak != std::string_view::npos) {
        SetPaneTip(index, textAndTip.substr(lineBreak + 1));
    }
    update();
}

void CStatusBarACT::AutoSizePane(int index) {
    if (!ValidIndex(index)) {
        return;
    }
    // An icon pane is as wide as its icon; SetPaneWidth fits a text pane to its text.
    SetPaneWidth(index, (m_flags[static_cast<std::size_t>(index)] & SBACTF_ICON) ? kSmallIconWidth : 0);
}

void CStatusBarACT::SetPaneWidth(int index, int width) {
    if (ValidIndex(index)) {
        // The text's width plus three edges is a floor, so a width of 0 fits the pane to its text
        // and a larger width wins.
        const int textWidth = fontMetrics().horizontalAdvance(ToQString(GetPaneText(index))) + 3 * kEdge;
        SetPaneInfo(index, m_ids[static_cast<std::size_t>(index)], GetPaneStyle(index),
                    std::max(width, textWidth));
        update();
    }
}

bool CStatusBarACT::Click(int index, Qt::MouseButton button, bool doubleClick) {
    if (!ValidIndex(index)) {
        return false;
    }
    const UINT flags = m_flags[static_cast<std::size_t>(index)];
    // Needs the command flag and the matching click kind. With the default 0x1102, a single click
    // stops here because SBACTF_CLICK is not set.
    if (!(flags & SBACTF_COMMAND) || !(flags & (doubleClick ? SBACTF_DBLCLICK : SBACTF_CLICK))) {
        return false;
    }
    UINT message = 0;
    switch (button) {
        case Qt::LeftButton:
            message = doubleClick ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
            if (!(flags & SBACTF_LEFTBUTTON)) {
                return false;
            }
            break;
        case Qt::RightButton:
            message = doubleClick ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN;
            if (!(flags & SBACTF_RIGHTBUTTON)) {
                return false;
            }
            break;
        case Qt::MiddleButton:
            message = doubleClick ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN;
            if (!(flags & SBACTF_MIDDLEBUTTON)) {
                return false;
            }
            break;
        default:
            return false;
    }
    // Answers true once the flags allow the click, whether or not a sink is set.
    if (m_sink) {
        // Low word is the pane id's low 16 bits, high word is the message. Pane 0x0123
        // double-clicked with the left button gives 0x02030123.
        m_sink(static_cast<WPARAM>(m_ids[static_cast<std::size_t>(index)] & 0xFFFF) |
               (static_cast<WPARAM>(message) << 16));
    }
    return true;
}

int CStatusBarACT::PaneAt(QPoint point) const {
    // The first pane whose rectangle holds the point wins. -1 means none, and GetPaneTip and Click
    // treat it as an invalid index.
    for (int index = 0; index < GetCount(); ++index) {
        if (ToQRect(GetItemRect(index)).contains(point)) {
            return index;
        }
    }
    return -1;
}

bool CStatusBarACT::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int index = PaneAt(help->pos());
        const std::string tip = GetPaneTip(index);
        // An empty tip, including the one for index -1, hides any tooltip. Answering true either
        // way keeps the base bar from showing its own.
        if (tip.empty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), ToQString(tip), this, ToQRect(GetItemRect(index)));
        }
        return true;
    }
    return CExtStatusControlBar::event(event);
}

void CStatusBarACT::mousePressEvent(QMouseEvent* event) {
    Click(PaneAt(event->position().toPoint()), event->button(), false);
}

void CStatusBarACT::mouseDoubleClickEvent(QMouseEvent* event) {
    Click(PaneAt(event->position().toPoint()), event->button(), true);
}

void CStatusBarACT::paintEvent(QPaintEvent* event) {
    // The base bar paints first, so the icons land on top of its panes.
    CExtStatusControlBar::paintEvent(event);
    QPainter painter(this);
    for (int index = 0; index < GetCount(); ++index) {
        const QIcon& icon = m_icons[static_cast<std::size_t>(index)];
        if (!icon.isNull()) {
            const QRect rect = ToQRect(GetItemRect(index));
            // A 16 by 16 icon at the pane's left edge, centred vertically.
            icon.paint(&painter, QRect(rect.left(), rect.center().y() - 8, 16, 16));
        }
    }
}
