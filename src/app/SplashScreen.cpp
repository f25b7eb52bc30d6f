/*
 * Builds the splash window and drives it by two messages on the message bus. Each step message
 * moves a counter that, through the feature table of the connection type, lights an icon, sets the
 * status text and moves the progress bar. The timer, first set to the display time, checks for the
 * main window and closes the splash once that window exists. From the constructor on the window is
 * the current splash; the timer's close step and the destructor clear that.
 */
#include "app/SplashScreen.h"

#include <qdrawutil.h>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QStyle>
#include <algorithm>

#include "app/CommandLine.h"
#include "foundation/RegisteredMessages.h"
#include "foundation/SplashSteps.h"
#include "platform/MessageBus.h"
#include "platform/gui/Resources.h"

namespace {

// Room below the picture for the icons, the status line and the progress bar.
constexpr int kStripHeight = 100;
// The shortest wait between the checks for the main window.
constexpr int kShortestRecheckMs = 100;

// Each feature's first step, icon and text; a feature without an icon ends
// the list: from there on only the progress bar moves.
struct FeatureRow {
    // The step count at which the feature begins. Rows must rise, because FeatureOf stops at the
    // first row that begins after the step.
    int firstStep;
    // 0 marks the end row: from that row on, steps light no icon.
    int buttonId;
    const char* text;
};

// After the first row, each feature here lasts eight steps, which matches
// kFuturesBrokerRangeSteps, so the bar fills once per feature.
constexpr FeatureRow kFuturesBrokerFeatures[] = {
    {0, 6, nullptr},
    {10, 7, "Initializing Advanced Drawing...."},
    {18, 8, "Initializing Torvane...."},
    {26, 11, "Initializing Autopilot...."},
    {34, 9, "Initializing Commitment of Traders...."},
    {42, 10, "Initializing Seasonals...."},
};
// Features here last twelve steps each. The row at step 50 with button 0 ends the icons, so from
// step 50 on only the bar moves.
constexpr FeatureRow kOtherFeatures[] = {
    {0, 6, nullptr},
    {14, 7, "Initializing Advanced Drawing...."},
    {26, 8, "Initializing Torvane...."},
    {38, 11, "Initializing Autopilot...."},
    {50, 0, nullptr},
};
constexpr int kFuturesBrokerRangeSteps = 8;
constexpr int kOtherRangeSteps = 12;

// Icon slots of the buttons: 6 market data, 7 Advanced Drawing, 8 Torvane,
// 11 Autopilot, and with the futures broker 9 Commitment of Traders and 10
// Seasonals.
int SlotOf(int buttonId) {
    switch (buttonId) {
        case 6:
            return 0;
        case 7:
            return 1;
        case 8:
            return 2;
        case 11:
            return 3;
        case 9:
            return 4;
        default:
            // Button 10, and any id not listed, takes the last slot.
            return 5;
    }
}

// The feature whose steps hold the step; null past the last feature.
const FeatureRow* FeatureOf(int step, int connectionType) {
    const bool futuresBroker = connectionType == SplashScreen::kFuturesBrokerType;
    const FeatureRow* first = futuresBroker ? std::begin(kFuturesBrokerFeatures) : std::begin(kOtherFeatures);
    const FeatureRow* last = futuresBroker ? std::end(kFuturesBrokerFeatures) : std::end(kOtherFeatures);
    const FeatureRow* found = nullptr;
    // The loop stops at the first row that begins after the step, so found is the last row that
    // begins at or before it. For example, step 20 with the futures broker passes rows 0, 10 and
    // 18, stops at 26, and finds Torvane.
    for (const FeatureRow* row = first; row != last && row->firstStep <= step; ++row) {
        found = row;
    }
    // The end row gives null, as does a step before every row.
    return found && found->buttonId != 0 ? found : nullptr;
}

}  // namespace

bool SplashScreen::IsWanted(const app::CommandLine& commandLine) {
    return !commandLine.noLogo;
}

SplashScreen* SplashScreen::Open(int bitmapId, int displayTimeMs, int connectionType, plat::Dispatcher& gui,
                                 MainWindowQuery mainWindow) {
    QPixmap picture = plat::Resources::LoadBitmap(bitmapId);
    if (picture.isNull()) {
        return nullptr;
    }
    // The caller does not delete the window; it deletes itself when it closes.
    return new SplashScreen(std::move(picture), displayTimeMs, connectionType, gui, std::move(mainWindow));
}

SplashScreen::SplashScreen(QPixmap picture, int displayTimeMs, int connectionType, plat::Dispatcher& gui,
                           MainWindowQuery mainWindow)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_picture(std::move(picture)),
      m_progress(new QProgressBar(this)),
      m_statusLabel(new QLabel(this)),
      m_connectionType(connectionType),
      m_displayTimeMs(displayTimeMs),
      m_mainWindow(std::move(mainWindow)),
      m_handle(plat::MessageBus::Instance().Register(*this, gui)) {
    // Because the window deletes itself on close, the pointer that Open returned must not be used
    // after the window closes.
    setAttribute(Qt::WA_DeleteOnClose);
    // Closing it never ends the program, nor does it keep the program running.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("Kovalis"));
    setCursor(Qt::ArrowCursor);
    const int w = m_picture.width();
    // The window is as wide as the picture and as high as the picture plus the strip.
    const int h = m_picture.height() + kStripHeight;
    setFixedSize(w, h);

    m_progress->setObjectName(QString::number(kProgressId));
    m_progress->setTextVisible(false);
    // The bar keeps this range of two until the first step of a feature sets it again.
    m_progress->setRange(0, 2);
    m_progress->setValue(0);
    m_progress->setGeometry(2, h - 30, w - 6, 15);

    m_statusLabel->setObjectName(QString::number(kStatusId));
    m_statusLabel->setAlignment(Qt::AlignCenter);
    m_statusLabel->setGeometry(4, h - 48, w - 6, 16);
    m_statusLabel->hide();

    const QPixmap strip = plat::Resources::LoadBitmap(kIconStrip);
    for (int id = kFirstIconId; id <= kLastIconId; ++id) {
        auto* icon = new QLabel(this);
        icon->setObjectName(QString::number(id));
        // The lit row of the strip, at the button's column.
        icon->setPixmap(strip.copy(IconColumn(id, connectionType), kIconSize, kIconSize, kIconSize));
        icon->setGeometry(IconSlot(SlotOf(id), w, h, connectionType));
        icon->hide();
        // Ids 6 to 11 fill places 0 to 5 of m_icons.
        m_icons[static_cast<std::size_t>(id - kFirstIconId)] = icon;
    }

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // With no primary screen the window keeps its default position.
        move(screen->geometry().center() - rect().center());
    }
    show();
    raise();
    activateWindow();
    // The first tick comes only after the full display time, so that is the shortest time the
    // splash is shown.
    plat::MessageBus::Instance().SetTimer(m_handle, kTimerId, static_cast<UINT>(m_displayTimeMs));
    // From here on, step messages go to this window.
    foundation::SetSplashWindow(m_handle);
}

SplashScreen::~SplashScreen() {
    // Clears the role only while it still holds this window's handle, so a handle that another
    // window has set since is left alone.
    if (foundation::GetSplashWindow() == m_handle) {
        foundation::SetSplashWindow(nullptr);
    }
    plat::MessageBus::Instance().Unregister(m_handle);
}

QRect SplashScreen::IconSlot(int slot, int windowWidth, int windowHeight, int connectionType) {
    // The width is split into six slots for the futures broker and four for other connections. For
    // example, at 400 wide with four slots, s is 100, slot 2 is centred at 250 and its rectangle
    // starts at x 228.
    const int s = windowWidth / (connectionType == kFuturesBrokerType ? 6 : 4);
    const int centre = s / 2 + slot * s;
    // Offsetting by 22, about half of the 45-pixel icon, centres the icon on its slot. Its top is
    // 95 pixels above the bottom, inside the 100-pixel strip.
    return QRect(centre - 22, windowHeight - 95, kIconSize, kIconSize);
}

int SplashScreen::IconColumn(int buttonId, int connectionType) {
    switch (buttonId) {
        case 6:
            return connectionType == 0x10002 ? 360 : connectionType == 0x20003 ? 45 : 135;
        case 7:
            return 270;
        case 8:
            return 315;
        case 9:
            return 450;
        case 10:
            return 405;
        default:
            return 495;
    }
}

LRESULT SplashScreen::OnMessage(plat::Message& message) {
    if (message.message == UWM_UPDATE_SPLASH) {
        OnStep();
        return 1;
    }
    // Other timers on this handle are ignored.
    if (message.message == WM_TIMER && message.wParam == kTimerId) {
        OnTimer();
    }
    return 0;
}

void SplashScreen::OnStep() {
    // The count is read before the increment, so the first step message is step 0.
    const int count = m_steps;
    m_statusLabel->show();
    if (const FeatureRow* feature = FeatureOf(count, m_connectionType)) {
        QLabel* icon = m_icons[static_cast<std::size_t>(feature->buttonId - kFirstIconId)];
        // The icon is shown and the bar restarted only at a feature's first step, so the bar
        // measures progress within one feature.
        if (count == feature->firstStep) {
            icon->show();
            m_progress->setRange(
                0, m_connectionType == kFuturesBrokerType ? kFuturesBrokerRangeSteps : kOtherRangeSteps);
            m_progress->setValue(0);
        }
        // A row without text keeps the earlier status, so the status line stays empty until the
        // first feature that has a text.
        if (feature->text) {
            m_status = feature->text;
        }
        icon->update();
    }
    m_statusLabel->setText(QString::fromStdString(m_status));
    // At its end the bar stays full.
    m_progress->setValue(std::min(m_progress->value() + 1, m_progress->maximum()));
    ++m_steps;
    // The GUI thread is busy building the main window: paint now.
    repaint();
}

void SplashScreen::OnTimer() {
    QWidget* mainWindow = m_mainWindow ? m_mainWindow() : nullptr;
    if (!mainWindow) {
        // While there is no main window, the check is repeated at a tenth of the display time, but
        // no sooner than 100 ms: 2000 ms gives 200 ms, and 500 ms gives 100 ms.
        plat::MessageBus::Instance().SetTimer(
            m_handle, kTimerId, static_cast<UINT>(std::max(m_displayTimeMs / 10, kShortestRecheckMs)));
        return;
    }
    // The timer is killed and the splash role cleared before close, because closing deletes the
    // window.
    plat::MessageBus::Instance().KillTimer(m_handle, kTimerId);
    foundation::SetSplashWindow(nullptr);
    close();
    // The main window is brought up only after the splash has closed, because the splash stays on
    // top until then.
    mainWindow->raise();
    mainWindow->activateWindow();
}

void SplashScreen::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The button colour fills the strip below the picture.
    painter.fillRect(rect(), palette().color(QPalette::Button));
    painter.drawPixmap(0, 0, m_picture);
    // The sunken edge of the window.
    qDrawShadePanel(&painter, rect(), palette(), true, 1);
}
