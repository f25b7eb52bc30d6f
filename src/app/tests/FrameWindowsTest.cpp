// The shell's windows in the running program: the splash at start-up, screen
// capture by the window's keys and the "Screen Capture" button, and the Help
// menu's support windows.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "app/CommandIds.h"
#include "app/SplashScreen.h"
#include "app/SupportDialogs.h"
#include "app/tests/ProgramFixture.h"
#include "chart/CChart.h"
#include "foundation/Folders.h"
#include "foundation/SplashSteps.h"
#include "platform/gui/tests/ModalDriver.h"
#include "testing/TempDir.h"
#include "ui/HowToBrowser.h"
#include "workspace/KOVDoc.h"

namespace {

using program_testing::Within;

// Fixture for the shell's window tests: it runs the whole program through ProgramFixture and adds
// cleanup plus two helpers that key presses and file-dialog checks rely on.
class FrameWindowsTest : public program_testing::ProgramFixture {
protected:
    // Clears the document's modified flag before closing the frame, as the tests that close the
    // frame themselves do too; it does nothing when the run made no application or no document.
    ~FrameWindowsTest() override {
        if (m_app && m_app->GetDocument()) {
            m_app->GetDocument()->SetModifiedFlag(false);
            Frame().close();
        }
    }

    // Key clicks reach the frame's shortcuts only while it is the active window, so both calls are
    // made and then the helper waits until Qt reports the frame active. A failed ASSERT here
    // returns only from this helper, and the calling test goes on.
    void Activate() {
        Frame().activateWindow();
        QApplication::setActiveWindow(&Frame());
        ASSERT_TRUE(Within([&] { return Frame().isActiveWindow(); }));
    }
    // Returns the options of the most recent file-chooser request, whether a save or an open
    // dialog. Requests().back() needs at least one request, so callers use it only after a command
    // that opens a dialog.
    const plat::FileDialogOptions& LastSaveDialog() {
        return m_services.FileChooser().Requests().back().options;
    }
};

// Within polls until the splash window is gone, so this passes whether the splash closed before or
// after the chart appeared.
TEST_F(FrameWindowsTest, TheSplashShowsAfterTheLoginAndClosesOnceTheMainWindowExists) {
    StartWithChart("KOV_FX.exe");
    // The chart was drawn within the display time or after it: either way the
    // splash goes once its timer finds the main window.
    EXPECT_TRUE(Within([] { return !foundation::GetSplashWindow(); }));
}

TEST_F(FrameWindowsTest, NologoStartsWithoutASplash) {
    ASSERT_TRUE(Start({"KOV_FX.exe", "/nologo", "--simulator=demo",
                       program_testing::PasswordSwitch("simulator", "demo")})
                    .run);
    EXPECT_FALSE(foundation::GetSplashWindow());
    // With no splash window there is nothing to step, so sending a step reports false.
    EXPECT_FALSE(foundation::SendSplashStep(0, "Market data"));
}

TEST_F(FrameWindowsTest, PrintScreenSavesTheWholeWindowAndAltPrintScreenCopiesItSilently) {
    StartWithChart("KOV_FX.exe");
    Activate();
    QTest::keyClick(&Frame(), Qt::Key_Print, Qt::AltModifier);
    const QImage copied = QGuiApplication::clipboard()->image();
    // The clipboard holds device pixels: an 800x600 frame at ratio 2 gives a 1600x1200 image.
    EXPECT_EQ(copied.size(), Frame().size() * Frame().devicePixelRatio());
    // Alt+Print copies without any message box, so the prompter has recorded nothing.
    EXPECT_TRUE(m_services.Prompter().Prompts().empty());

    // The queued empty choice acts as a cancel, so the Print key's dialog writes no file.
    m_services.FileChooser().Choose({});  // the user cancels
    QTest::keyClick(&Frame(), Qt::Key_Print);
    // Exactly one request, which shows the earlier Alt+Print opened no dialog.
    ASSERT_EQ(m_services.FileChooser().Requests().size(), 1u);
    EXPECT_EQ(LastSaveDialog().title, "Save Screenshot");
    const std::string name = LastSaveDialog().defaultName;
    // The default name is built from the broker's server time, with hyphens in place of colons in
    // the time part.
    EXPECT_EQ(name, "Capture (" + m_app->GetTradingApi()->GetServerTime().Format("%Y-%m-%d %H-%M-%S") + ")");
}

TEST_F(FrameWindowsTest, TheCaptureButtonTakesTheChartViewWithThePanelBesideItOnAlt) {
    StartWithChart("KOV_FX.exe");
    QWidget* view = Frame().GetMainView();
    QWidget* panel = Frame().GetControlPanelView();
    // Runs both captures with the panel on the right and then on the left, swapping only when it
    // is on the other side.
    for (const bool panelLeft : {false, true}) {
        if (Frame().IsControlPanelLeft() != panelLeft) {
            Frame().SwapControlPanel();
            // Lets the posted relayout from the swap run before any widget sizes are read.
            RunPosted();
        }
        // Queues the OK answer for the "Copy Completed!" box before the capture that shows it.
        m_services.Prompter().Answer(IDOK);
        Frame().OnScreenCapture(Qt::ControlModifier);
        EXPECT_EQ(QGuiApplication::clipboard()->image().size(), view->size() * view->devicePixelRatio());
        EXPECT_EQ(m_services.Prompter().Prompts().back().caption, "Copy Completed!");
        EXPECT_EQ(m_services.Prompter().Prompts().back().text,
                  "The image has been copied to the clipboard.\nYou may paste it into your application.");

        m_services.Prompter().Answer(IDOK);
        Frame().OnScreenCapture(Qt::ControlModifier | Qt::AltModifier);
        const QImage both = QGuiApplication::clipboard()->image();
        // The Alt capture spans panel and view side by side: a 300-wide panel and a 900-wide view
        // at ratio 1 give 1200.
        EXPECT_EQ(both.width(), (panel->width() + view->width()) * panel->devicePixelRatio()) << panelLeft;
        // The height comes from the panel's height alone.
        EXPECT_EQ(both.height(), panel->height() * panel->devicePixelRatio()) << panelLeft;
        // The panel's own picture is the left part, whichever side it is on.
        const QImage panelPicture = panel->grab().toImage().convertToFormat(both.format());
        EXPECT_EQ(both.copy(0, 0, panelPicture.width(), panelPicture.height()), panelPicture) << panelLeft;
    }
    EXPECT_TRUE(m_services.FileChooser().Requests().empty()) << "Ctrl never opens the save dialog";
}

// Here the chooser returns a real path, so the capture is written there and then read back to
// check its size.
TEST_F(FrameWindowsTest, TheCaptureButtonNamesTheFileAfterTheChartAndSavesIt) {
    StartWithChart("KOV_FX.exe");
    KOVDoc& document = *m_app->GetDocument();
    const std::shared_ptr<CChart> chart = document.GetChart(document.GetActiveChartId());
    ASSERT_NE(chart, nullptr);
    testing_support::TempDir folder;
    m_services.FileChooser().Choose({folder / "chart.png"});
    Frame().OnScreenCapture(Qt::NoModifier);
    EXPECT_EQ(LastSaveDialog().title, "Save Chart Image");
    std::string name = chart->GetSymbol() + "-" + chart->GetSymbolDescription() + "-DAILY";
    // The expected name goes through the same escaping as the frame's name, so any characters that
    // are not allowed in file names in the symbol or its description do not break the comparison.
    EscapeFileNameChars(name, true);
    EXPECT_EQ(LastSaveDialog().defaultName, name);
    const QImage saved(QString::fromStdString((folder / "chart.png").string()));
    EXPECT_EQ(saved.size(), Frame().GetMainView()->size() * Frame().GetMainView()->devicePixelRatio());
}

TEST_F(FrameWindowsTest, TheWorkspaceDialogsStartBesideTheOpenWorkspaceAndListItsFilesOnce) {
    StartWithChart("KOV_FX.exe");
    testing_support::TempDir folder;
    m_services.FileChooser().Choose({folder / "Week.kovlv"});
    Frame().OnCommand(ID_FILE_SAVE_AS);
    ASSERT_EQ(m_services.FileChooser().Requests().size(), 1u);
    EXPECT_EQ(LastSaveDialog().title, "Save As");
    // Before any save the workspace has no folder, so the first Save As gives no starting folder.
    EXPECT_TRUE(LastSaveDialog().initialFolder.empty()) << "a new workspace starts in the documents";
    ASSERT_EQ(LastSaveDialog().filters.size(), 1u);
    EXPECT_EQ(LastSaveDialog().filters[0].description, "KOV Live Files (*.kovlv)");
    EXPECT_EQ(LastSaveDialog().filters[0].patterns, std::vector<std::string>{"*.kovlv"});
    // The chosen path was really written, so later dialogs have a folder to start in.
    ASSERT_TRUE(std::filesystem::exists(folder / "Week.kovlv"));

    // Each empty choice cancels, leaving the saved workspace as the open one for the next two
    // dialogs.
    m_services.FileChooser().Choose({});
    Frame().OnCommand(ID_FILE_SAVE_AS);
    EXPECT_EQ(LastSaveDialog().initialFolder, folder.Path());
    m_services.FileChooser().Choose({});
    Frame().OnCommand(ID_FILE_OPEN);
    EXPECT_EQ(LastSaveDialog().title, "Open");
    EXPECT_EQ(LastSaveDialog().initialFolder, folder.Path());
}

// The frame's keys: the layout modes, help and the File commands the menu
// names, each only while its menu item is enabled.
TEST_F(FrameWindowsTest, TheFramesKeysSendTheirCommands) {
    StartWithChart("KOV_FX.exe");
    Activate();
    // Each expected mode follows from the mode left by the press before it, so the order of these
    // pairs matters; for example, Shift+F6 gives mode 3 and the Alt press after it gives 0.
    const std::vector<std::pair<Qt::KeyboardModifiers, int>> layouts{
        {Qt::NoModifier, 1},      {Qt::AltModifier, 0},   {Qt::ControlModifier, 1},
        {Qt::ControlModifier, 0}, {Qt::ShiftModifier, 3}, {Qt::AltModifier, 0}};
    for (const auto& [modifiers, mode] : layouts) {
        QTest::keyClick(&Frame(), Qt::Key_F6, modifiers);
        EXPECT_EQ(Frame().GetLayoutMode(), mode) << modifiers;
    }

    QTest::keyClick(&Frame(), Qt::Key_F1);
    QTest::keyClick(&Frame(), Qt::Key_F1, Qt::ShiftModifier);
    // Both F1 and Shift+F1 open the same manual address once each.
    EXPECT_EQ(m_services.UrlOpener().Urls(),
              (std::vector<std::string>(2, "https://www.talvosoftware.com/live/manual/")));

    // With nothing changed, Save is disabled, so Ctrl+S must open no dialog.
    m_app->GetDocument()->SetModifiedFlag(false);
    QTest::keyClick(&Frame(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(m_services.FileChooser().Requests().empty()) << "Save is greyed while nothing changed";
    m_app->GetDocument()->SetModifiedFlag(true);
    m_services.FileChooser().Choose({});
    // Once the untitled document is modified, Ctrl+S falls back to Save As.
    QTest::keyClick(&Frame(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(m_services.FileChooser().Requests().size(), 1u);
    EXPECT_EQ(LastSaveDialog().title, "Save As");
    m_services.FileChooser().Choose({});
    QTest::keyClick(&Frame(), Qt::Key_O, Qt::ControlModifier);
    // The second request is Ctrl+O's, so its options are the latest.
    ASSERT_EQ(m_services.FileChooser().Requests().size(), 2u);
    EXPECT_EQ(LastSaveDialog().title, "Open");
}

TEST_F(FrameWindowsTest, AWorkspaceFileDroppedOnTheWindowOpens) {
    StartWithChart("KOV_FX.exe");
    testing_support::TempDir folder;
    m_services.FileChooser().Choose({folder / "Week.kovlv"});
    Frame().OnCommand(ID_FILE_SAVE_AS);
    ASSERT_TRUE(std::filesystem::exists(folder / "Week.kovlv"));
    // A new workspace empties the document, so the chart count after the drop shows what the
    // dropped file brought.
    Frame().OnCommand(ID_FILE_NEW);
    KOVDoc& document = *m_app->GetDocument();
    ASSERT_EQ(document.GetChartCount(), 0);

    QMimeData dropped;
    // A web address comes first in the list, so the frame must skip entries that are not local
    // files and open the workspace after it.
    dropped.setUrls({QUrl(QStringLiteral("https://www.talvosoftware.com/")),
                     QUrl::fromLocalFile(QString::fromStdString((folder / "Week.kovlv").string()))});
    const QPoint middle = Frame().rect().center();
    QDragEnterEvent enter(middle, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&Frame(), &enter);
    // The enter event must be accepted for the drop that follows to be meaningful.
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(middle), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&Frame(), &drop);
    EXPECT_EQ(document.GetPathName(), folder / "Week.kovlv");
    EXPECT_EQ(document.GetChartCount(), 1);

    QMimeData text;
    text.setText(QStringLiteral("EURUSD"));
    QDragEnterEvent refused(middle, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&Frame(), &refused);
    // Plain text with no URLs is refused at enter, so no drop would follow.
    EXPECT_FALSE(refused.isAccepted()) << "only files are taken";
}

TEST_F(FrameWindowsTest, LiveTechSupportAndVideoTutorialsOpenTheirWindows) {
    StartWithChart("KOV_FX.exe");
    // Refreshes the menu's enabled states before the support item is checked.
    Frame().UpdateCommandUi();
    QAction* support = Frame().FindMenuCommand(ID_LIVE_TECH_SUPPORT);
    ASSERT_NE(support, nullptr);
    EXPECT_TRUE(support->isEnabled());
    std::string title;
    // The driver closes the modal dialog with IDCANCEL once it is shown, so trigger() returns with
    // the title recorded.
    gui_testing::ModalDriver<QDialog> driver([&](QDialog& shown) {
        title = shown.windowTitle().toStdString();
        shown.done(IDCANCEL);
    });
    support->trigger();
    EXPECT_EQ(title, "Live Technical Support: Enter ID");

    // One how-to window, however often the menu asks for it.
    const auto howTos = [] {
        int count = 0;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            // Adds 1 for each visible DLG_HowTo and 0 for anything else.
            count += dynamic_cast<DLG_HowTo*>(window) != nullptr && window->isVisible();
        }
        return count;
    };
    const int before = howTos();
    Frame().OnCommand(ID_VIDEO_TUTORIALS);
    Frame().OnCommand(ID_VIDEO_TUTORIALS);
    // Two requests leave one window: one is created when none was open, otherwise the count does
    // not grow.
    EXPECT_EQ(howTos(), before == 0 ? 1 : before);
}

TEST_F(FrameWindowsTest, WithoutAWebEngineTheHowToWindowOpensOnlyWhenAskedAndSaysWhatIsMissing) {
    // This test needs a build without a web engine and stops here otherwise.
    ASSERT_FALSE(WebPageView::Available());
    StartWithChart("KOV_FX.exe");
    const auto howTo = []() -> DLG_HowTo* {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* shown = dynamic_cast<DLG_HowTo*>(window); shown && shown->isVisible()) {
                return shown;
            }
        }
        return nullptr;
    };
    EXPECT_EQ(howTo(), nullptr) << "no empty window at the start";
    Frame().OnCommand(ID_VIDEO_TUTORIALS);
    ASSERT_NE(howTo(), nullptr);
    EXPECT_TRUE(howTo()
                    ->Item<HowToBrowser>(IDC_HOWTO_BROWSER)
                    .Note()
                    .contains(QString::fromStdString(WebPageView::MissingReason()).toHtmlEscaped()));
}

TEST_F(FrameWindowsTest, ClosingTheMainWindowEndsTheRunWhileTheHowToWindowIsOpen) {
    StartWithChart("KOV_FX.exe");
    Frame().OnCommand(ID_VIDEO_TUTORIALS);
    m_app->GetDocument()->SetModifiedFlag(false);
    Frame().close();
    // Lets the work queued by close run before the top-level windows are inspected.
    QCoreApplication::processEvents();
    // The windows Qt keeps the program running for: visible, quitting on close.
    std::vector<std::string> keepingItAlive;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->testAttribute(Qt::WA_QuitOnClose)) {
            keepingItAlive.push_back(window->windowTitle().toStdString());
        }
    }
    // GoogleTest streams the message only on failure, so front() is read only when the list is not
    // empty.
    EXPECT_TRUE(keepingItAlive.empty()) << keepingItAlive.front();
}

// The first chart may be drawn before the splash's time is up: a main window
// closed then, with the how-to window open too, must still end the run. The
// application's quit closes every window and gives up at the first that stays.
TEST_F(FrameWindowsTest, AMainWindowClosedWhileTheSplashAndTheHowToWindowShowEndsTheRun) {
    StartWithChart("KOV_FX.exe");
    Frame().OnCommand(ID_VIDEO_TUTORIALS);
    // The window finder always returns null, so with a 60-second time the splash stays open
    // through the close.
    const QPointer<SplashScreen> splash = SplashScreen::Open(
        SplashScreen::kForexPicture, 60'000, 0, m_dispatcher, []() -> QWidget* { return nullptr; });
    ASSERT_TRUE(splash && splash->isVisible());
    m_app->GetDocument()->SetModifiedFlag(false);
    // Closed from within the application's loop, as the program closes it.
    QTimer::singleShot(0, &Frame(), [this] { Frame().close(); });
    QTimer guard;  // ends a run that would otherwise go on
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    // If quitting stalls, the guard exits with 1 after the event bound, so exec returns 1 instead
    // of 0.
    guard.start(testing_support::kEventBound);
    EXPECT_EQ(QApplication::exec(), 0) << "the run went on after its main window closed";
    // The QPointer is null if the splash has already been deleted, and deleting null does nothing.
    delete splash.data();
}

}  // namespace
