#pragma once

#include <QImage>
#include <optional>
#include <string>

#include "imagewriters/PictureFiles.h"
#include "platform/OleDate.h"

class CChart;
class QWidget;

// Taking pictures of the program's windows and saving them as image files or
// putting them on the clipboard. GUI thread only.
namespace capture {

// The title of the save dialog of each way to a picture.
inline constexpr const char* kSaveScreenshotTitle = "Save Screenshot";
inline constexpr const char* kSaveChartImageTitle = "Save Chart Image";

// A window's picture at its own size: an OpenGL view read from its
// framebuffer, any other window rendered with its children.
QImage PictureOf(QWidget& window);

// The control panel at the left and the main view beside it, as high as the
// panel, whichever side the panel is on in the window.
QImage SideBySide(const QImage& panel, const QImage& view);

// "Capture (2009-03-02 14-05-00)" for the trading interface's server time.
std::string CaptureFileName(const plat::OleDate& serverTime);

// "<symbol>-<description>-<time frame>" of a chart ("ES-E-mini S&P-5 Minute",
// "IBM-Intl Business Machines-DAILY"), the characters a file name cannot hold
// written as their percent codes.
std::string ChartImageFileName(const CChart& chart);

// The time-frame text of a chart's name: "%d Minute" for the intraday modes,
// "DAILY", "WEEKLY", "MONTHLY", empty for any other mode.
std::string TimeFrameText(int mode, int minutes);

// Puts the picture on the clipboard.
void CopyToClipboard(const QImage& picture);

}  // namespace capture
