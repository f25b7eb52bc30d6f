/*
 * Reads and writes the system clipboard's plain text as UTF-8 through Qt's application clipboard,
 * and refuses whenever the caller is not on the GUI thread.
 */
#include "platform/gui/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/gui/QtGuiThread.h"

namespace plat {

bool QtClipboard::SetText(std::string_view text) {
    if (!IsGuiThread()) {
        return false;
    }
    QGuiApplication::clipboard()->setText(
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    return true;
}

std::optional<std::string> QtClipboard::GetText() {
    if (!IsGuiThread()) {
        return std::nullopt;
    }
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText()) {
        return std::nullopt;
    }
    // toStdString gives UTF-8, the same encoding SetText takes.
    return data->text().toStdString();
}

}  // namespace plat
