// Printing of the chart view: the last rendering, as the screen shows it, at
// the top-left corner of the page.
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>

#include "chartview/ChartViewCore.h"

namespace chart_views {

bool ChartViewCore::Print(QPrinter& printer) {
    const QImage picture = m_surface.Picture();
    if (picture.isNull() || picture.width() < 1 || picture.height() < 1) {
        return false;
    }
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    const int pageWidth = page.width();
    const int pageHeight = page.height();
    if (pageWidth < 1 || pageHeight < 1) {
        return false;
    }
    const double aspect = static_cast<double>(picture.width()) / static_cast<double>(picture.height());
    // The tallest height whose width, in the view's proportions, fits the page.
    int height = pageHeight;
    while (height > 1 && static_cast<int>(aspect * height) > pageWidth) {
        --height;
    }
    const int width = std::max(1, static_cast<int>(aspect * height));
    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }
    // Pixels repeated or dropped, as COLORONCOLOR stretches.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRect(0, 0, width, height), picture);
    return painter.end();
}

bool ChartViewCore::OnFilePrint() {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, &m_surface.Widget());
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    return Print(printer);
}

}  // namespace chart_views
