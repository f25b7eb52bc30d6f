// Screen capture from the main window: PrintScreen and Alt+PrintScreen take
// the whole window while it is active, the "Screen Capture" button the chart
// view, with the control panel when Alt is held.
#include <QGuiApplication>
#include <QKeySequence>
#include <QShortcut>

#include "app/KOVApp.h"
#include "app/MainFrame.h"
#include "app/ScreenCapture.h"
#include "workspace/KOVDoc.h"
#include "chart/CChart.h"
#include "foundation/DebugTrace.h"
#include "foundation/Folders.h"
#include "platform/Services.h"
#include "trading/TradingApi.h"

namespace {

// Takes pictures of the main window or its views, then puts them on the clipboard or saves them
// under a file name. PrintScreen and Alt+PrintScreen, installed by InstallCaptureShortcuts, go to
// OnHotKey, which captures the whole frame. The Screen Capture command goes to OnScreenCapture,
// which captures the chart view, with the control panel beside it when Alt is held, and copies
// instead of saving when Ctrl is held. When there is no chart to name the file after, the name
// comes from the trading server's time, or from the local clock when no trading interface exists.
plat::OleDate ServerTime(const KOVApp& app) {
    const auto& api = app.GetTradingApi();
    return api ? api->GetServerTime() : plat::OleDate::Now();
}

}  // namespace

void MainFrame::InstallCaptureShortcuts() {
    // Window shortcuts act only while this window is active, so PrintScreen
    // keeps its desktop meaning everywhere else.
    const auto install = [this](const QKeySequence& keys, int hotKeyId) {
        // Each call parents new shortcuts to the frame, so calling it again adds another pair
        // rather than replacing these.
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, hotKeyId] { OnHotKey(hotKeyId); });
    };
    install(QKeySequence(Qt::ALT | Qt::Key_Print), kCaptureToClipboardHotKey);
    install(QKeySequence(Qt::Key_Print), kCaptureToFileHotKey);
}

void MainFrame::OnHotKey(int hotKeyId) {
    // Ids other than the two capture hot keys are ignored, so nothing is captured for them.
    if (hotKeyId != kCaptureToClipboardHotKey && hotKeyId != kCaptureToFileHotKey) {
        return;
    }
    const QImage picture = capture::PictureOf(*this);
    if (hotKeyId == kCaptureToClipboardHotKey) {
        capture::CopyToClipboard(picture);
        return;
    }
    capture::SavePicture(picture, capture::kSaveScreenshotTitle, capture::CaptureFileName(ServerTime(m_app)));
}

void MainFrame::OnScreenCapture(Qt::KeyboardModifiers held) {
    QWidget* view = GetMainView();
    QWidget* panel = GetControlPanelView();
    if (!view || !panel) {
        DebugTrace("OnScreenCapture() - Cannot screen capture, one of the views is NULL\n");
        return;
    }
    // With Alt, the control panel's picture goes on the left and the chart view's on the right in
    // one image; without Alt, only the chart view is taken.
    const QImage picture = (held & Qt::AltModifier) != 0
                               ? capture::SideBySide(capture::PictureOf(*panel), capture::PictureOf(*view))
                               : capture::PictureOf(*view);
    // Ctrl copies the picture and confirms with a message box, and nothing is saved to disk.
    if ((held & Qt::ControlModifier) != 0) {
        capture::CopyToClipboard(picture);
        plat::Services::GetPrompter().MessageBox(
            "The image has been copied to the clipboard.\nYou may paste it into your application.",
            "Copy Completed!", MB_OK);
        return;
    }
    std::string name;
    KOVDoc* document = GetActiveDocument();
    // A chart is looked up only when a document exists and its active chart id is not negative; an
    // id of -1, or a null chart from GetChart, falls back to a name built from the time.
    if (const std::shared_ptr<CChart> chart = document && document->GetActiveChartId() >= 0
                                                  ? document->GetChart(document->GetActiveChartId())
                                                  : nullptr) {
        name = capture::ChartImageFileName(*chart);
    } else {
        name = capture::CaptureFileName(ServerTime(m_app));
        // Only the time-based name is escaped for file-name characters; the chart-based name is
        // used as ChartImageFileName returns it.
        EscapeFileNameChars(name, true);
    }
    capture::SavePicture(picture, capture::kSaveChartImageTitle, name);
}
