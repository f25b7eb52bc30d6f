#include "ui/ClockCtrl.h"

#include <gtest/gtest.h>

#include <QTest>
#include <cmath>
#include <vector>

#include "platform/RecordingCanvas.h"
#include "platform/gui/Dialog.h"

namespace {

using plat::Control;
using Kind = plat::RecordedCall::Kind;

constexpr int IDC_CLOCK = 1403;

constexpr plat::DialogItem kTimeItems[] = {
    {-1, Control::GroupBox, "Time", {142, 7, 127, 116}},
    {IDC_CLOCK, plat::CustomControl(kClockControl), "", {147, 18, 116, 83}},
};
constexpr plat::DialogTemplate kTimeTemplate{
    1400,      "Set Date and Time", {276, 150}, {"Microsoft Sans Serif", 8}, plat::DialogStyle::Visible,
    kTimeItems};

// The part of the date and time dialog that keeps in step with the clock.
class TimeDialog : public plat::Dialog {
public:
    TimeDialog() : Dialog(kTimeTemplate) {
        AddMessageMap<TimeDialog>({{ClockCtrl::kNotifyMessage, &TimeDialog::OnClockNotify}});
    }

    LRESULT OnClockNotify(plat::Message& message) {
        const auto* notify = message.payload.Get<ClockNotify>();
        EXPECT_NE(notify, nullptr);
        if (notify) {
            EXPECT_EQ(message.wParam, static_cast<WPARAM>(IDC_CLOCK));
            received.push_back(*notify);
        }
        return 0;
    }

    std::vector<ClockNotify> received;
};

class ClockCtrlTest : public ::testing::Test {
protected:
    ClockCtrlTest() {
        RegisterClockControl();
        m_dialog.Create(nullptr);
        m_dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_dialog));
        Clock().repaint();  // measures the face
    }

    ClockCtrl& Clock() { return m_dialog.Item<ClockCtrl>(IDC_CLOCK); }

    // The point at the angle (degrees, clockwise from three o'clock on the
    // screen) at the fraction of the radius.
    QPoint At(double degrees, double fraction) {
        const POINT center = Clock().Center();
        const double radians = degrees * 3.141592653589793 / 180.0;
        const double length = Clock().Radius() * fraction;
        return QPoint(center.x + static_cast<int>(std::lround(std::cos(radians) * length)),
                      center.y + static_cast<int>(std::lround(std::sin(radians) * length)));
    }
    // The middle of a dial position's sector, which runs over the 6 degrees
    // before the position's own angle.
    QPoint InPosition(int position, double fraction) { return At(position * 6 - 90 - 3, fraction); }

    // Lets the posts already made arrive: they are queued calls on this
    // thread, which the first pass of the event loop delivers, so the short
    // bound only ends the wait when nothing more was posted.
    size_t Delivered() {
        const size_t before = m_dialog.received.size();
        static_cast<void>(QTest::qWaitFor([&] { return m_dialog.received.size() > before; }, 20));
        return m_dialog.received.size();
    }

    TimeDialog m_dialog;
};

TEST_F(ClockCtrlTest, AClickOnTheDialPlacesTheSecondHand) {
    Clock().SetTime(7, 40, 0);  // hands away from the four points
    struct Case {
        double degrees;
        int second;
    };
    for (const Case c : {Case{270, 0}, Case{0, 15}, Case{90, 30}, Case{180, 45}, Case{129, 37}}) {
        QTest::mouseClick(&Clock(), Qt::LeftButton, {}, At(c.degrees, 0.8));
        EXPECT_EQ(Clock().Second(), c.second) << c.degrees;
        EXPECT_EQ(Clock().Hour(), 7);
        EXPECT_EQ(Clock().Minute(), 40);
    }
    EXPECT_EQ(Delivered(), 0u) << "placing the second hand notifies nobody";
}

TEST_F(ClockCtrlTest, DraggingAHandSetsItsValueAndNotifiesTheDialog) {
    Clock().SetTime(3, 0, 9);
    // The hour hand points at three o'clock, the minute hand at twelve.
    QTest::mousePress(&Clock(), Qt::LeftButton, {}, At(0, 0.3));
    QTest::mouseMove(&Clock(), InPosition(37, 0.7));
    QTest::mouseRelease(&Clock(), Qt::LeftButton, {}, InPosition(37, 0.7));
    EXPECT_EQ(Clock().Hour(), 7);
    EXPECT_EQ(Clock().Minute(), 0);
    ASSERT_EQ(Delivered(), 1u);
    const ClockNotify& hour = m_dialog.received[0];
    EXPECT_EQ(hour.sender, &Clock());
    EXPECT_EQ(hour.id, IDC_CLOCK);
    EXPECT_EQ(hour.code, ClockCtrl::kTimeChanged);
    EXPECT_EQ((std::vector<int>{hour.hour, hour.minute, hour.second}), (std::vector<int>{7, 0, 9}));
    EXPECT_TRUE(hour.dragging);

    QTest::mousePress(&Clock(), Qt::LeftButton, {}, At(270, 0.6));
    QTest::mouseMove(&Clock(), InPosition(10, 0.6));
    QTest::mouseMove(&Clock(), InPosition(22, 0.6));
    QTest::mouseRelease(&Clock(), Qt::LeftButton, {}, InPosition(22, 0.6));
    EXPECT_EQ(Clock().Minute(), 22);
    EXPECT_EQ(Clock().Hour(), 7);
    EXPECT_EQ(Clock().Second(), 9) << "dragging a hand leaves the second";
    ASSERT_EQ(Delivered(), 3u) << "one notification per move";
    EXPECT_EQ(m_dialog.received[1].minute, 10);
    EXPECT_EQ(m_dialog.received[2].minute, 22);

    QTest::mouseMove(&Clock(), InPosition(50, 0.6));
    EXPECT_EQ(Clock().Minute(), 22) << "the release ended the drag";
}

TEST_F(ClockCtrlTest, SetTimeKeepsTheValuesInRange) {
    Clock().SetTime(3, 0, 0);
    struct Case {
        int hour, minute, second;
        std::vector<int> shown;
    };
    const Case cases[] = {
        {3, 0, 75, {3, 0, 15}},     // the same hour and minute: only the second
        {15, 0, 5, {3, 0, 5}},      // a new hour is taken modulo 12
        {14, 125, -1, {2, 5, 59}},  // negative values wrap too
        {2, 5, 30, {2, 5, 30}},
    };
    for (const Case& c : cases) {
        Clock().SetTime(c.hour, c.minute, c.second);
        EXPECT_EQ((std::vector<int>{Clock().Hour(), Clock().Minute(), Clock().Second()}), c.shown)
            << c.hour << ":" << c.minute << ":" << c.second;
    }
    EXPECT_EQ(Delivered(), 0u);
}

TEST_F(ClockCtrlTest, AClockThatIsNotEditableIgnoresTheMouseButStillPaints) {
    Clock().SetTime(3, 0, 0);
    Clock().SetEditable(false);
    QTest::mouseClick(&Clock(), Qt::LeftButton, {}, At(90, 0.8));
    QTest::mousePress(&Clock(), Qt::LeftButton, {}, At(0, 0.3));
    QTest::mouseMove(&Clock(), InPosition(37, 0.7));
    QTest::mouseRelease(&Clock(), Qt::LeftButton, {}, InPosition(37, 0.7));
    EXPECT_EQ((std::vector<int>{Clock().Hour(), Clock().Minute(), Clock().Second()}),
              (std::vector<int>{3, 0, 0}));
    EXPECT_EQ(Delivered(), 0u);

    const QImage shown = Clock().grab().toImage();
    const QColor hand = shown.pixelColor(At(0, 0.4));
    EXPECT_EQ(RGB(hand.red(), hand.green(), hand.blue()), ClockCtrl::kHandColor);
    const QColor tick = shown.pixelColor(At(270, 0.9));
    EXPECT_EQ(RGB(tick.red(), tick.green(), tick.blue()), ClockCtrl::kTickColor);
}

TEST_F(ClockCtrlTest, TheFaceIsMeasuredOnce) {
    const POINT center = Clock().Center();
    const int radius = Clock().Radius();
    EXPECT_EQ(center.x, Clock().width() / 2);
    EXPECT_EQ(radius, std::min(Clock().width(), Clock().height()) / 2);
    Clock().resize(Clock().size() * 2);
    Clock().repaint();
    EXPECT_EQ(Clock().Radius(), radius);
    EXPECT_EQ(Clock().Center().y, center.y);
}

TEST(ClockCtrlPaintTest, DrawsTheFaceTicksAndHandsWhereTheyBelong) {
    ClockCtrl clock;
    clock.resize(200, 160);  // centre (100, 80), radius 80, ticks of 4
    clock.SetTime(3, 0, 30);
    clock.SetHandsShown(ClockCtrl::kHourHand | ClockCtrl::kMinuteHand | ClockCtrl::kSecondHand);
    plat::RecordingCanvas canvas;
    clock.Paint(canvas);

    const auto rects = canvas.CallsOf(Kind::Rectangle);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(
        (std::vector<LONG>{rects[0].rect.left, rects[0].rect.top, rects[0].rect.right, rects[0].rect.bottom}),
        (std::vector<LONG>{18, -2, 181, 161}));
    EXPECT_EQ(rects[0].state.pen.style & PS_STYLE_MASK, PS_NULL);
    const auto faces = canvas.CallsOf(Kind::Ellipse);
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_EQ(
        (std::vector<LONG>{faces[0].rect.left, faces[0].rect.top, faces[0].rect.right, faces[0].rect.bottom}),
        (std::vector<LONG>{20, 0, 180, 160}));

    // Squares at every fifth position, 90% out, framed; small frames between.
    const auto squares = canvas.CallsOf(Kind::FillSolidRect);
    ASSERT_EQ(squares.size(), 12u);
    EXPECT_EQ((std::vector<LONG>{squares[0].rect.left, squares[0].rect.top, squares[0].rect.right,
                                 squares[0].rect.bottom}),
              (std::vector<LONG>{97, 5, 104, 12}));
    EXPECT_EQ(squares[3].rect.left, 100 + 72 - 3) << "three o'clock";
    EXPECT_EQ(canvas.CallsOf(Kind::Draw3dRect).size(), 60u);

    // The hour hand to three o'clock, the minute hand to twelve.
    const auto hands = canvas.CallsOf(Kind::Polygon);
    ASSERT_EQ(hands.size(), 2u);
    EXPECT_EQ((std::vector<LONG>{hands[0].points[0].x, hands[0].points[0].y, hands[0].points[2].x,
                                 hands[0].points[2].y}),
              (std::vector<LONG>{92, 80, 152, 80}));
    EXPECT_EQ((std::vector<LONG>{hands[1].points[2].x, hands[1].points[2].y}), (std::vector<LONG>{100, 8}));
    EXPECT_EQ(hands[0].state.brush.color, ClockCtrl::kHandColor);

    // The second hand, inverted around each hand and once more to show it.
    const auto seconds = canvas.CallsOf(Kind::Line);
    ASSERT_EQ(seconds.size(), 5u);
    for (const plat::RecordedCall& line : seconds) {
        EXPECT_EQ(line.state.rop2, R2_NOTXORPEN);
        EXPECT_EQ((std::vector<LONG>{line.points[0].x, line.points[0].y, line.points[1].x, line.points[1].y}),
                  (std::vector<LONG>{100, 80, 100, 152}));
    }

    // On screen the second hand shows inverted over the face.
    const QImage shown = clock.grab().toImage();
    const QColor face = clock.palette().color(QPalette::Button);
    EXPECT_EQ(shown.pixelColor(100, 130), QColor(255 - face.red(), 255 - face.green(), 255 - face.blue()));
    EXPECT_EQ(shown.pixelColor(101, 130), face);

    // A small clock has no ticks between the squares.
    ClockCtrl small;
    small.resize(40, 40);
    plat::RecordingCanvas smallCanvas;
    small.Paint(smallCanvas);
    EXPECT_EQ(smallCanvas.CallsOf(Kind::Draw3dRect).size(), 12u);
    EXPECT_TRUE(smallCanvas.CallsOf(Kind::Line).empty()) << "no second hand unless asked";
}

}  // namespace
