/*
 * Opens a URL only when IsOpenableUrl accepts it and Qt parses it as valid in strict mode.
 */
#include "platform/gui/QtUrlOpener.h"

#include <QDesktopServices>
#include <QUrl>

namespace plat {

bool QtUrlOpener::Open(const std::string& url) {
    if (!IsOpenableUrl(url)) {
        return false;
    }
    const QUrl qtUrl(QString::fromStdString(url), QUrl::StrictMode);
    return qtUrl.isValid() && QDesktopServices::openUrl(qtUrl);
}

}  // namespace plat
