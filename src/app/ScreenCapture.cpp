/*
 * Turns windows into images and charts into file names. PictureOf grabs one window, SideBySide
 * joins two grabs into one image, and the name helpers build file names from the server time or
 * from a chart's symbol, description and time frame.
 */
#include "app/ScreenCapture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QOpenGLWidget>
#include <QPainter>
#include <QPixmap>

#include "chart/CChart.h"
#include "foundation/Folders.h"
#include "platform/StrFormat.h"

namespace capture {

namespace {

// Modes 0 to 4 are the intraday modes, which are named by their minutes; these three modes follow
// them.
constexpr int kDailyMode = 5;
constexpr int kWeeklyMode = 6;
constexpr int kMonthlyMode = 7;

}  // namespace

QImage PictureOf(QWidget& window) {
    if (auto* gl = qobject_cast<QOpenGLWidget*>(&window)) {
        return gl->grabFramebuffer();
    }
    return window.grab().toImage();
}

QImage SideBySide(const QImage& panel, const QImage& view) {
    QImage picture(panel.width() + view.width(), panel.height(), QImage::Format_RGB32);
    // The height is the panel's, so a shorter view leaves black below it and a taller view is cut
    // off at the panel's bottom.
    picture.fill(Qt::black);
    QPainter painter(&picture);
    painter.drawImage(0, 0, panel);
    painter.drawImage(panel.width(), 0, view);
    return picture;
}

std::string CaptureFileName(const plat::OleDate& serverTime) {
    return "Capture (" + serverTime.Format("%Y-%m-%d %H-%M-%S") + ")";
}

std::string TimeFrameText(int mode, int minutes) {
    if (mode >= 0 && mode < kDailyMode) {
        return plat::StrFormat("%d Minute", minutes);
    }
    switch (mode) {
        case kDailyMode:
            return "DAILY";
        case kWeeklyMode:
            return "WEEKLY";
        case kMonthlyMode:
            return "MONTHLY";
        default:
            return {};
    }
}

std::string ChartImageFileName(const CChart& chart) {
    std::string name = chart.GetSymbol() + "-" + chart.GetSymbolDescription() + "-" +
                       TimeFrameText(chart.GetTimeFrameMode(), chart.GetTimeFrameMinutes());
    // The name is escaped after it is joined, so characters in the symbol and the description are
    // covered as well.
    EscapeFileNameChars(name, true);
    return name;
}

void CopyToClipboard(const QImage& picture) {
    QGuiApplication::clipboard()->setImage(picture);
}

}  // namespace capture
