/*
 * Steps an integer position with two auto-repeating arrow buttons, or with the Up and Down keys of
 * a buddy through an event filter; with SetBuddyInt it keeps the buddy's text as that number. Each
 * step first asks the hook with DeltaPos, the starting value and a delta of one, and a nonzero
 * result cancels it. The step starts from the buddy's number when that parses, else from m_pos,
 * and brings the result into the range, wrapping under Wrap. SetPos and GetPos use the same range,
 * with its ends taken in either order.
 */
#include "platform/gui/UpDownControl.h"

#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>
#include <string>

#include "platform/StrFormat.h"
#include "platform/gui/WindowText.h"

namespace plat {

UpDownControl::UpDownControl(Styles styles, QWidget* parent)
    : QWidget(parent), m_styles(styles), m_up(new QToolButton(this)), m_down(new QToolButton(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolButton* arrow : {m_up, m_down}) {
        arrow->setAutoRepeat(true);
        // With no focus of their own, the arrows leave the focus where it was when clicked.
        arrow->setFocusPolicy(Qt::NoFocus);
        arrow->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        layout->addWidget(arrow);
    }
    m_up->setObjectName(QStringLiteral("up"));
    m_up->setArrowType(Qt::UpArrow);
    m_down->setObjectName(QStringLiteral("down"));
    m_down->setArrowType(Qt::DownArrow);
    connect(m_up, &QToolButton::clicked, this, [this] { Step(+1); });
    connect(m_down, &QToolButton::clicked, this, [this] { Step(-1); });
}

void UpDownControl::SetBuddy(QWidget* buddy) {
    if (m_buddy) {
        m_buddy->removeEventFilter(this);
    }
    m_buddy = buddy;
    if (!buddy) {
        return;
    }
    if (m_styles & Style::ArrowKeys) {
        buddy->installEventFilter(this);
    }
    if (m_styles & (Style::Right | Style::Left)) {
        QRect place = buddy->geometry();
        // The control keeps its own width, never wider than the buddy: a 60-pixel buddy with a
        // 16-pixel control on the Right becomes 44 pixels wide, and the control takes the last 16.
        const int width = std::min(this->width(), place.width());
        if (m_styles & Style::Right) {
            setGeometry(place.right() + 1 - width, place.top(), width, place.height());
            place.setRight(place.right() - width);
        } else {
            setGeometry(place.left(), place.top(), width, place.height());
            place.setLeft(place.left() + width);
        }
        buddy->setGeometry(place);
    }
}

QWidget* UpDownControl::GetBuddy() const {
    return m_buddy;
}

void UpDownControl::SetRange(int lower, int upper) {
    m_lower = lower;
    m_upper = upper;
}

int UpDownControl::SetPos(int pos) {
    const int previous = m_pos;
    m_pos = std::clamp(pos, std::min(m_lower, m_upper), std::max(m_lower, m_upper));
    WriteBuddy();
    return previous;
}

int UpDownControl::GetPos() {
    const std::optional<int> number = BuddyNumber();
    if (number && *number >= std::min(m_lower, m_upper) && *number <= std::max(m_lower, m_upper)) {
        m_pos = *number;
    }
    return m_pos;
}

void UpDownControl::Step(int arrow) {
    const int from = BuddyNumber().value_or(m_pos);
    // The direction follows the order of the range: with a new control's 100 to 0, the up arrow
    // gives -1.
    const int delta = (m_upper >= m_lower) == (arrow > 0) ? 1 : -1;
    Notification notification;
    notification.code = Notify::DeltaPos;
    notification.pos = from;
    notification.delta = delta;
    if (m_hook) {
        m_hook(notification);
        if (notification.result != 0) {
            return;
        }
    }
    const int low = std::min(m_lower, m_upper);
    const int high = std::max(m_lower, m_upper);
    // Summed in long long, so a step past INT_MAX or INT_MIN cannot overflow.
    const long long wanted = static_cast<long long>(from) + delta;
    int to = 0;
    if (wanted > high) {
        // Wrap applies only when from was inside the range. With 1 to 500, Up from 500 gives 1
        // under Wrap, but Up from a typed 750 gives 500. Without Wrap, Up from 500 stays at 500
        // and nothing is written.
        to = (m_styles & Style::Wrap) && from <= high ? low : high;
    } else if (wanted < low) {
        to = (m_styles & Style::Wrap) && from >= low ? high : low;
    } else {
        to = static_cast<int>(wanted);
    }
    // An unchanged position writes nothing, so the buddy reports no change.
    if (to == from) {
        return;
    }
    m_pos = to;
    WriteBuddy();
}

void UpDownControl::SetNotifyHook(std::function<void(Notification&)> hook) {
    m_hook = std::move(hook);
}

bool UpDownControl::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses on the current buddy, while the control is enabled, are taken; all else
    // passes on to QWidget.
    if (watched == m_buddy && event->type() == QEvent::KeyPress && isEnabled()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            Step(key->key() == Qt::Key_Up ? +1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

std::optional<int> UpDownControl::BuddyNumber() const {
    if (!(m_styles & Style::SetBuddyInt) || !m_buddy) {
        return std::nullopt;
    }
    const std::optional<long> number = ParseLong(GetWindowText(*m_buddy));
    // A text that is no number, or a number beyond int, counts as none, and the callers fall back
    // to m_pos.
    if (!number || *number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(*number);
}

void UpDownControl::WriteBuddy() {
    if ((m_styles & Style::SetBuddyInt) && m_buddy) {
        SetWindowText(*m_buddy, std::to_string(m_pos));
    }
}

}  // namespace plat
