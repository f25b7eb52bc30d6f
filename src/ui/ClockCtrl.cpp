/*
 * Draws an analog clock through a GDI-style canvas and lets the user set it with the mouse.
 * Measure fixes the centre, radius and tick size once. DialPoint turns a position in minute units
 * into a point, and the ticks, hand polygons and second hand are all built from it;
 * ClickedPosition maps a mouse point back to a position. A press picks the minute or hour hand to
 * drag, or else sets the second, and each drag move updates the time and posts a ClockNotify to
 * the enclosing dialog.
 */
#include "ui/ClockCtrl.h"

#include <QMouseEvent>
#include <QPolygon>
#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/MessageBus.h"
#include "platform/gui/CustomControls.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/QtGdiCanvas.h"
#include "ui/ColorRef.h"

namespace {

constexpr double kPi = 3.141592653589793;

// A modulo that stays in 0..divisor-1 for negative values too.
int Wrap(int value, int divisor) {
    // Example: Wrap(-1, 12) is 11, where a plain % would give -1.
    return (value % divisor + divisor) % divisor;
}

bool Contains(const std::array<POINT, 4>& polygon, QPoint point) {
    QPolygon shape;
    for (const POINT& corner : polygon) {
        shape << QPoint(corner.x, corner.y);
    }
    return shape.containsPoint(point, Qt::OddEvenFill);
}

}  // namespace

ClockCtrl::ClockCtrl(int id, QWidget* parent) : QWidget(parent), m_id(id) {}

void ClockCtrl::SetTime(int hour, int minute, int second) {
    // Raw arguments are compared with the wrapped fields, so SetTime(15, m, s) over a stored 3
    // still rewrites both, to the same values.
    if (hour != m_hour || minute != m_minute) {
        m_hour = Wrap(hour, 12);
        m_minute = Wrap(minute, 60);
    }
    m_second = Wrap(second, 60);
    update();
}

void ClockCtrl::SetHandsShown(UINT hands) {
    m_hands = hands;
    update();
}

void ClockCtrl::Measure() {
    m_center = POINT{width() / 2, height() / 2};
    m_radius = std::min(m_center.x, m_center.y);
    // Example: a 116 by 83 widget gives centre (58, 41), radius 41, and tick 41 / 20 = 2; any tick
    // under 3 becomes 2.
    m_tickSize = m_radius / 20;
    if (m_tickSize < 3) {
        m_tickSize = 2;
    }
}

POINT ClockCtrl::DialPoint(int position, int length) const {
    // The shift by 15 puts position 0 at 270 degrees, straight up because y grows downward;
    // position 15 lands at 360 degrees, straight right, so positions run clockwise.
    const double angle = (Wrap(position + 15, 60) * 6 + 180) * kPi / 180.0;
    return POINT{m_center.x + static_cast<LONG>(std::cos(angle) * length),
                 m_center.y + static_cast<LONG>(std::sin(angle) * length)};
}

int ClockCtrl::ClickedPosition(POINT point) const {
    // atan2 yields -180 to 180 degrees, and the cast truncates toward zero. Example: a point
    // straight up gives -90 degrees and -60, which the negative branch makes 60 and the final %
    // makes 0; straight right gives -45 and then 15.
    const double degrees = std::atan2(point.y - m_center.y, point.x - m_center.x) * 180.0 / kPi;
    int position = static_cast<int>((degrees - 180.0) / 6.0 - 15.0);
    if (position < 0) {
        position = position % 60 + 60;
    }
    return position % 60;
}

ClockCtrl::Polygon ClockCtrl::HandPolygon(int position, int length) const {
    // A kite: the tail lies opposite the tip at twice the tick size, the sides lie a quarter turn
    // either way at the tick size, and the tip is at the given length.
    return {DialPoint(position + 30, 2 * m_tickSize), DialPoint(position + 15, m_tickSize),
            DialPoint(position, length), DialPoint(position - 15, m_tickSize)};
}

ClockCtrl::Polygon ClockCtrl::HourHand() const {
    // Example: 3:30 gives 15 + 30 / 12, position 17.
    return HandPolygon(m_hour * 5 + m_minute / 12, m_radius * 65 / 100);
}

ClockCtrl::Polygon ClockCtrl::MinuteHand() const {
    return HandPolygon(m_minute, m_radius * 90 / 100);
}

void ClockCtrl::Paint(plat::GdiCanvas& canvas) {
    if (m_radius == -1) {
        Measure();
    }
    const COLORREF face = ToColorRef(palette().color(QPalette::Button));
    const COLORREF shadow = ToColorRef(palette().color(QPalette::Dark));
    const int cx = m_center.x;
    const int cy = m_center.y;
    const int r = m_radius;
    const int e = 1;  // drawn without outline, so the null pen's figures reach one pixel further
    const plat::GdiPen oldPen = canvas.SelectPen(plat::GetStockPen(NULL_PEN));
    const plat::GdiBrush oldBrush = canvas.SelectBrush(plat::CreateSolidBrush(face));
    canvas.Rectangle(RECT{cx - r - e - 1, cy - r - e - 1, cx + r + e, cy + r + e});
    canvas.Ellipse(RECT{cx - r, cy - r, cx + r, cy + r});

    const int tickDistance = r * 90 / 100;
    const int half = m_tickSize / 2 + 1;
    for (int position = 0; position < 60; ++position) {
        const POINT at = DialPoint(position, tickDistance);
        // Every fifth position gets a filled square 2 * half + 1 pixels wide (5 for tick 2); the
        // other marks are drawn only for ticks of 3 or more.
        if (position % 5 == 0) {
            const RECT square{at.x - half, at.y - half, at.x + half + 1, at.y + half + 1};
            canvas.FillSolidRect(square, kTickColor);
            canvas.Draw3dRect(square, kTickColor, shadow);
        } else if (m_tickSize >= 3) {
            canvas.Draw3dRect(RECT{at.x - 1, at.y - 1, at.x + 2, at.y + 2}, kTickColor, shadow);
        }
    }

    canvas.SelectPen(plat::CreatePen(PS_SOLID, 1, RGB(0, 0, 0)));
    canvas.SelectBrush(plat::CreateSolidBrush(kHandColor));
    if (m_hands & kHourHand) {
        DrawHand(canvas, HourHand());
    }
    if (m_hands & kMinuteHand) {
        DrawHand(canvas, MinuteHand());
    }
    if (m_hands & kSecondHand) {
        InvertSecondHand(canvas);
    }
    canvas.SelectBrush(oldBrush);
    canvas.SelectPen(oldPen);
}

// The second hand is inverted before and after each hand, so it stays on top.
void ClockCtrl::DrawHand(plat::GdiCanvas& canvas, const Polygon& hand) {
    if (m_hands & kSecondHand) {
        InvertSecondHand(canvas);
    }
    canvas.Polygon(hand);
    if (m_hands & kSecondHand) {
        InvertSecondHand(canvas);
    }
}

void ClockCtrl::InvertSecondHand(plat::GdiCanvas& canvas) {
    // With a black pen, R2_NOTXORPEN inverts each pixel the line crosses, so drawing the same line
    // twice restores them.
    const int oldMode = canvas.SetROP2(R2_NOTXORPEN);
    const plat::GdiPen oldPen = canvas.SelectPen(plat::CreatePen(PS_SOLID, 1, RGB(0, 0, 0)));
    canvas.MoveTo(m_center.x, m_center.y);
    const POINT tip = DialPoint(m_second, m_radius * 90 / 100);
    canvas.LineTo(tip.x, tip.y);
    canvas.SelectPen(oldPen);
    canvas.SetROP2(oldMode);
}

void ClockCtrl::paintEvent(QPaintEvent*) {
    plat::QtGdiCanvas canvas(*this);
    Paint(canvas);
}

void ClockCtrl::mousePressEvent(QMouseEvent* event) {
    if (m_editable && event->button() == Qt::LeftButton) {
        // The hand polygons need the centre and radius, which are unset before the first paint.
        if (m_radius == -1) {
            Measure();
        }
        const QPoint at = event->position().toPoint();
        // The minute hand is tested first, so where the two hands overlap, a press takes the
        // minute hand.
        if (Contains(MinuteHand(), at)) {
            m_draggingMinute = true;
        } else if (Contains(HourHand(), at)) {
            m_draggingHour = true;
        } else {
            SetTime(m_hour, m_minute, ClickedPosition(POINT{at.x(), at.y()}));
        }
    }
    QWidget::mousePressEvent(event);
}

void ClockCtrl::mouseMoveEvent(QMouseEvent* event) {
    if (m_editable && (m_draggingMinute || m_draggingHour)) {
        const QPoint at = event->position().toPoint();
        const int position = ClickedPosition(POINT{at.x(), at.y()});
        if (m_draggingMinute) {
            SetTime(m_hour, position, m_second);
        } else {
            // Example: position 17 gives hour 3, and the minute is kept.
            SetTime(position / 5, m_minute, m_second);
        }
        PostTime();
    }
    QWidget::mouseMoveEvent(event);
}

void ClockCtrl::mouseReleaseEvent(QMouseEvent* event) {
    if (m_editable && event->button() == Qt::LeftButton) {
        m_draggingHour = false;
        m_draggingMinute = false;
        QWidget::mouseReleaseEvent(event);
        update();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void ClockCtrl::PostTime() {
    const plat::Dialog* dialog = nullptr;
    // Uses the nearest plat::Dialog ancestor; with none, or one without a window handle, nothing
    // is posted.
    for (QWidget* parent = parentWidget(); parent && !dialog; parent = parent->parentWidget()) {
        dialog = dynamic_cast<const plat::Dialog*>(parent);
    }
    if (!dialog || !dialog->GetSafeHwnd()) {
        return;
    }
    // Within this file PostTime is called only during a drag, hence dragging is true.
    ClockNotify notify{this, m_id, kTimeChanged, m_hour, m_minute, m_second, true};
    plat::MessageBus::Instance().Post(
        dialog->GetSafeHwnd(),
        plat::Message{kNotifyMessage, static_cast<WPARAM>(m_id), 0, plat::Payload::Of(std::move(notify))});
}

void RegisterClockControl() {
    plat::CustomControls::Register(std::string(kClockControl),
                                   [](const plat::DialogItem& item, QWidget& parent) {
                                       return std::make_unique<ClockCtrl>(item.id, &parent);
                                   });
}
