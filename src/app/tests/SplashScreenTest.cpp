// The splash window fed its start-up steps through the message bus: the
// feature icons, texts and progress of each connection type, "nologo", and
// its closing once the main window exists.
#include "app/SplashScreen.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <memory>
#include <set>

#include "app/AppResources.h"
#include "app/CommandLine.h"
#include "foundation/SplashSteps.h"
#include "platform/MessageBus.h"
#include "platform/gui/QtDispatcher.h"
#include "platform/gui/Resources.h"
#include "testing/Eventually.h"

namespace {

// Connection profile types: market << 16 | broker.
constexpr int kFuturesBrokerProfile = 0x30004;
constexpr int kForexBrokerProfile = 0x10002;
constexpr int kForexSimulatorProfile = 0x10001;
constexpr int kStocksBrokerProfile = 0x20003;

class SplashScreenTest : public ::testing::Test {
protected:
    SplashScreenTest() { app::RegisterAppResources(); }
    // QPointer::data() is null once the splash has deleted itself (see Tick), and deleting a null
    // pointer does nothing, so the destructor is harmless after a test that already closed or
    // deleted the window.
    ~SplashScreenTest() override { delete m_splash.data(); }

    // Every test opens the splash with the same picture and display time, and only the connection
    // type varies. The main-window callback returns null until a test fills m_mainWindow, and the
    // splash may close only once that callback returns a window.
    SplashScreen& Open(int connectionType) {
        m_splash = SplashScreen::Open(SplashScreen::kForexPicture, SplashScreen::kDisplayTimeMs,
                                      connectionType, m_gui, [this] { return m_mainWindow.get(); });
        EXPECT_NE(m_splash.data(), nullptr);
        return *m_splash;
    }
    // Sends count further steps, numbered on from m_sent, so the numbering runs on across calls. A
    // count of zero or less sends nothing. A refused step ends only this helper through
    // ASSERT_TRUE, and the calling test then goes on.
    void Steps(int count) {
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(foundation::SendSplashStep(m_sent, "step"));
            ++m_sent;
        }
    }
    // isVisibleTo asks about visibility relative to the splash, so it works whether or not the
    // splash itself is on screen. Only ids from kFirstIconId to kLastIconId are checked.
    std::set<int> ShownIcons() const {
        std::set<int> shown;
        for (int id = SplashScreen::kFirstIconId; id <= SplashScreen::kLastIconId; ++id) {
            if (Icon(id).isVisibleTo(m_splash.data())) {
                shown.insert(id);
            }
        }
        return shown;
    }
    // Children are found by an object name that is the decimal id, for example "6" for the data
    // icon.
    QLabel& Icon(int id) const { return *m_splash->findChild<QLabel*>(QString::number(id)); }
    QProgressBar& Progress() const {
        return *m_splash->findChild<QProgressBar*>(QString::number(SplashScreen::kProgressId));
    }
    // Drives the close check by hand with the splash's timer message. Flushing DeferredDelete
    // events makes a deleteLater from the splash take effect at once, so m_splash reads null right
    // after a closing tick.
    void Tick() {
        plat::MessageBus::Instance().Send(m_splash->GetSafeHwnd(),
                                          plat::Message{WM_TIMER, SplashScreen::kTimerId},
                                          testing_support::kEventBound);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    plat::QtDispatcher m_gui;
    QPointer<SplashScreen> m_splash;
    std::unique_ptr<QWidget> m_mainWindow;
    // The number of steps sent to the current splash, which is also the index of the next step.
    int m_sent = 0;
};

// What the window shows after a number of steps.
struct Shown {
    // The cumulative step count at which the row is checked, not the number to send next.
    int steps;
    std::set<int> icons;
    const char* text;
    // The progress bar's value, then its maximum (progressEnd).
    int progress;
    int progressEnd;
};

struct EditionCase {
    const char* name;
    int connectionType;
    int slotWidth;  // the window is 640 wide
    std::vector<Shown> shown;
};

// In the futures row, 640 / 6 gives a 106-pixel slot. The bar fills 1 to 8 over the first steps,
// and each new feature icon restarts it at 1. In the forex row the bar stays at 12 from step 50 to
// step 64, so it never runs past its maximum.
const EditionCase kEditions[] = {
    {"futures broker: six features of eight steps",
     kFuturesBrokerProfile,
     640 / 6,
     {{1, {6}, "", 1, 8},
      {10, {6}, "", 8, 8},
      {11, {6, 7}, "Initializing Advanced Drawing....", 1, 8},
      {27, {6, 7, 8, 11}, "Initializing Autopilot....", 1, 8},
      {35, {6, 7, 8, 9, 11}, "Initializing Commitment of Traders....", 1, 8},
      {43, {6, 7, 8, 9, 10, 11}, "Initializing Seasonals....", 1, 8},
      {70, {6, 7, 8, 9, 10, 11}, "Initializing Seasonals....", 8, 8}}},
    {"forex broker: four features of twelve steps",
     kForexBrokerProfile,
     640 / 4,
     {{1, {6}, "", 1, 12},
      {15, {6, 7}, "Initializing Advanced Drawing....", 1, 12},
      {27, {6, 7, 8}, "Initializing Torvane....", 1, 12},
      {39, {6, 7, 8, 11}, "Initializing Autopilot....", 1, 12},
      {50, {6, 7, 8, 11}, "Initializing Autopilot....", 12, 12},
      {64, {6, 7, 8, 11}, "Initializing Autopilot....", 12, 12}}},
};

TEST_F(SplashScreenTest, EachConnectionTypeShowsItsFeaturesTextsAndProgressStepByStep) {
    for (const EditionCase& edition : kEditions) {
        SCOPED_TRACE(edition.name);
        SplashScreen& splash = Open(edition.connectionType);
        EXPECT_EQ(splash.windowTitle(), "Kovalis");
        EXPECT_EQ(splash.size(), QSize(640, 580));
        EXPECT_TRUE(ShownIcons().empty());
        // Each edition opens a fresh splash, so the step numbering starts again at zero.
        m_sent = 0;
        for (const Shown& shown : edition.shown) {
            // Sends only the difference, so the table's step counts are totals.
            Steps(shown.steps - m_sent);
            EXPECT_EQ(splash.StepCount(), shown.steps);
            EXPECT_EQ(ShownIcons(), shown.icons) << shown.steps;
            EXPECT_EQ(splash.StatusText(), shown.text) << shown.steps;
            EXPECT_EQ(Progress().value(), shown.progress) << shown.steps;
            EXPECT_EQ(Progress().maximum(), shown.progressEnd) << shown.steps;
        }
        // The slots: data, Advanced Drawing, Torvane, Autopilot, COT, Seasonals.
        const int s = edition.slotWidth;
        // With s = 106 the data icon's left edge is 53 - 22 = 31, and its top is 485. With s = 160
        // it is 58. Icon 11 sits in the fourth slot: 53 + 318 - 22 = 349 for futures, and 538 for
        // forex.
        EXPECT_EQ(Icon(6).geometry(), QRect(s / 2 - 22, 580 - 95, 45, 45));
        EXPECT_EQ(Icon(11).geometry().left(), s / 2 + 3 * s - 22);
        delete m_splash.data();
        // Once the window is gone, SendSplashStep reports failure instead of queuing steps.
        EXPECT_FALSE(foundation::SendSplashStep(0, "after")) << "no splash, no steps";
    }
}

TEST_F(SplashScreenTest, TheDataIconComesFromTheColumnOfTheConnectionType) {
    const QImage strip = plat::Resources::LoadBitmap(SplashScreen::kIconStrip).toImage();
    // The strip holds 45-pixel icons; the data icon is taken from its second row, at y = 45.
    ASSERT_EQ(strip.size(), QSize(540, 90));
    const struct {
        int connectionType;
        int column;
    } cases[] = {{kForexBrokerProfile, 360},
                 {kStocksBrokerProfile, 45},
                 {kForexSimulatorProfile, 135},
                 {kFuturesBrokerProfile, 135}};
    for (const auto& c : cases) {
        Open(c.connectionType);
        // Converted to the strip's pixel format, because QImage equality also compares formats.
        const QImage shown = Icon(6).pixmap().toImage().convertToFormat(strip.format());
        EXPECT_EQ(shown, strip.copy(c.column, 45, 45, 45)) << std::hex << c.connectionType;
        delete m_splash.data();
    }
    // IconColumn gives the strip's x offset for any icon id and connection type, not just the data
    // icon.
    EXPECT_EQ(SplashScreen::IconColumn(7, kForexBrokerProfile), 270);
    EXPECT_EQ(SplashScreen::IconColumn(10, kFuturesBrokerProfile), 405);
}

TEST_F(SplashScreenTest, NologoWithASlashOrAHyphenShowsNoSplash) {
    // The switch counts whether it is written with a slash or a hyphen and in any letter case, and
    // wherever it stands among the arguments.
    EXPECT_TRUE(SplashScreen::IsWanted(app::ParseCommandLine({"KOV_Live", "KOV_FX.exe"})));
    EXPECT_FALSE(SplashScreen::IsWanted(app::ParseCommandLine({"KOV_Live", "/nologo"})));
    EXPECT_FALSE(SplashScreen::IsWanted(app::ParseCommandLine({"KOV_Live", "-NoLogo", "KOV_FX.exe"})));
}

TEST_F(SplashScreenTest, ItWaitsForTheMainWindowAndClosesAtTheFirstTickItExists) {
    Open(kForexBrokerProfile);
    // While the splash is open, its handle is registered for the start-up code to find.
    EXPECT_EQ(foundation::GetSplashWindow(), m_splash->GetSafeHwnd());
    Tick();
    ASSERT_FALSE(m_splash.isNull()) << "no main window yet: the splash stays";
    EXPECT_TRUE(m_splash->isVisible());
    m_mainWindow = std::make_unique<QWidget>();
    m_mainWindow->show();
    QCoreApplication::processEvents();
    // Showing the main window and processing events is not enough; the check runs only on the
    // timer tick.
    EXPECT_TRUE(m_splash->isVisible()) << "the main window alone does not close it before its tick";
    Tick();
    EXPECT_TRUE(m_splash.isNull()) << "closed and deleted";
    EXPECT_FALSE(foundation::GetSplashWindow());
}

TEST_F(SplashScreenTest, AMissingPictureMakesNoWindow) {
    // An unknown picture id yields no window and registers no splash handle.
    EXPECT_EQ(SplashScreen::Open(4242, 2000, kForexBrokerProfile, m_gui, [] { return nullptr; }), nullptr);
    EXPECT_FALSE(foundation::GetSplashWindow());
}

}  // namespace
