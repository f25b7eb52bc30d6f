#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <string>

#include "foundation/BrokerAndMarketCodes.h"
#include "platform/Message.h"

class QLabel;
class QProgressBar;

namespace app {
struct CommandLine;
}
namespace plat {
class Dispatcher;
}

// The splash window shown while the main window is being built: the
// edition's picture, a row of feature icons, a progress bar and a status
// line. The code that builds the main window reports numbered start-up steps
// (foundation::SendSplashStep); the splash counts them, lights the icon of
// the feature being prepared and names it. It stays at least its display
// time and closes on the first timer tick at which the main window exists,
// then brings that window to the front. It lives on the GUI thread, with its
// timer and its step messages on the message bus.
class SplashScreen : public QWidget, public plat::MessageReceiver {
public:
    // Control ids, as the window's children are named.
    static constexpr int kProgressId = 1;
    static constexpr int kStatusId = 2;
    static constexpr int kFirstIconId = 6;  // icon buttons 6 to 11
    static constexpr int kLastIconId = 11;
    static constexpr int kTimerId = 1;
    static constexpr int kDisplayTimeMs = 2000;
    // The pictures by edition and the strip of feature icons.
    static constexpr int kFuturesPicture = 1446;
    static constexpr int kForexPicture = 1445;
    static constexpr int kStocksPicture = 1444;
    static constexpr int kIconStrip = 1423;
    static constexpr int kIconSize = 45;
    // The connection type that shows six features: the futures broker's.
    static constexpr int kFuturesBrokerType = foundation::kMarketFutures << 16 | foundation::kBrokerFutures;

    // The application's main window, or null while it does not exist.
    using MainWindowQuery = std::function<QWidget*()>;

    // Whether the command line lets a splash show: not with "nologo".
    static bool IsWanted(const app::CommandLine& commandLine);

    // Builds and shows the window for the picture and the logged-in
    // profile's connection type (market << 16 | broker), starts its timer
    // and makes it the splash that steps go to. The window deletes itself
    // when it closes. Null, with no window, when the picture is missing.
    static SplashScreen* Open(int bitmapId, int displayTimeMs, int connectionType, plat::Dispatcher& gui,
                              MainWindowQuery mainWindow);
    // Stops being the splash that steps go to.
    ~SplashScreen() override;
    SplashScreen(const SplashScreen&) = delete;
    SplashScreen& operator=(const SplashScreen&) = delete;

    HWND GetSafeHwnd() const { return m_handle; }
    // The step messages received so far.
    int StepCount() const { return m_steps; }
    std::string StatusText() const { return m_status; }

    // The rectangle of icon slot n (0 to 5) in a window of the size.
    static QRect IconSlot(int slot, int windowWidth, int windowHeight, int connectionType);
    // The column of the icon strip a button shows.
    static int IconColumn(int buttonId, int connectionType);

    LRESULT OnMessage(plat::Message& message) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SplashScreen(QPixmap picture, int displayTimeMs, int connectionType, plat::Dispatcher& gui,
                 MainWindowQuery mainWindow);

    void OnStep();
    void OnTimer();

    QPixmap m_picture;
    QProgressBar* m_progress;
    QLabel* m_statusLabel;
    std::array<QLabel*, 6> m_icons{};
    std::string m_status;
    int m_steps = 0;
    int m_connectionType;
    int m_displayTimeMs;
    MainWindowQuery m_mainWindow;
    HWND m_handle;
};
