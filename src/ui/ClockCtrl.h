#pragma once

#include <QPointer>
#include <QWidget>
#include <array>
#include <string_view>

#include "platform/GdiCanvas.h"
#include "platform/WinTypes.h"

// The name a template places the clock by:
//   {IDC_CLOCK, CustomControl(kClockControl), "", {147, 18, 116, 83}},
inline constexpr std::string_view kClockControl = "ClockCtrl";

// What the clock posts its dialog while a hand is dragged, as the message's
// payload: the sender, its control id, the code (ClockCtrl::kTimeChanged),
// the time shown and the dragging flag. The dialog holds its own copy, so it
// stays valid whatever happens to the clock.
struct ClockNotify {
    QPointer<QWidget> sender;
    int id = 0;
    UINT code = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    bool dragging = false;
};

// An analog clock face with hour, minute and second hands. While editable the
// user drags the hour or minute hand, or clicks the dial to place the second
// hand. Dragging posts the dialog that holds the clock kNotifyMessage with
// wParam the clock's control id and a ClockNotify payload; the program's own
// SetTime notifies nobody. A dialog binds it as
//   {ClockCtrl::kNotifyMessage, &DateTimeDlg::OnClockNotify},  // LRESULT (Message&)
//
// The face's size is measured at the first paint and kept after. GUI thread
// only.
class ClockCtrl : public QWidget {
public:
    static constexpr UINT kNotifyMessage = 0x004E;  // WM_NOTIFY's number
    static constexpr UINT kTimeChanged = 1;
    // Hands shown, as bits.
    static constexpr UINT kHourHand = 1;
    static constexpr UINT kMinuteHand = 2;
    static constexpr UINT kSecondHand = 4;
    static constexpr COLORREF kHandColor = RGB(100, 100, 200);
    static constexpr COLORREF kTickColor = RGB(0, 0, 0);

    explicit ClockCtrl(int id = -1, QWidget* parent = nullptr);

    // A new hour or minute sets both (hour modulo 12, minute modulo 60); the
    // second always becomes the second modulo 60. Repaints.
    void SetTime(int hour, int minute, int second);
    void SetEditable(bool editable) { m_editable = editable; }
    // kHourHand | kMinuteHand when made.
    void SetHandsShown(UINT hands);

    int Hour() const { return m_hour; }
    int Minute() const { return m_minute; }
    int Second() const { return m_second; }
    int GetDlgCtrlID() const { return m_id; }
    // (-1, -1) and -1 until the first paint.
    POINT Center() const { return m_center; }
    int Radius() const { return m_radius; }

    // Draws the clock as its paint does, measuring the face first if needed.
    void Paint(plat::GdiCanvas& canvas);

    // The dial position (minute units from twelve o'clock, clockwise) that
    // the point lies in the direction of.
    int ClickedPosition(POINT point) const;
    // The point of the position at the distance from the centre.
    POINT DialPoint(int position, int length) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    using Polygon = std::array<POINT, 4>;

    void Measure();
    Polygon HandPolygon(int position, int length) const;
    Polygon HourHand() const;
    Polygon MinuteHand() const;
    void DrawHand(plat::GdiCanvas& canvas, const Polygon& hand);
    void InvertSecondHand(plat::GdiCanvas& canvas);
    void PostTime();

    int m_id;
    int m_hour = 0;
    int m_minute = 0;
    int m_second = 0;
    POINT m_center{-1, -1};
    int m_radius = -1;
    int m_tickSize = 0;
    bool m_editable = true;
    bool m_draggingHour = false;
    bool m_draggingMinute = false;
    UINT m_hands = kHourHand | kMinuteHand;
};

// Registers the clock with the dialog layer. GUI thread, at start-up.
void RegisterClockControl();
