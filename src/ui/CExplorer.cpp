/*
 * Hosts a web page view filling a child widget, built only once and only when the page view can be
 * made.
 */
#include "ui/CExplorer.h"

#include <QVBoxLayout>

bool CExplorer::Create(std::string_view windowName, const RECT& rect, QWidget& parent, int id) {
    if (m_browser) {
        return false;
    }
    std::unique_ptr<WebPageView> view = WebPageView::Make(*this);
    if (!view) {
        return false;
    }
    m_browser = std::make_unique<WebBrowser>(std::move(view));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(&m_browser->Widget());
    // Parent, name and geometry are set only after the view exists, so a failed Create leaves the
    // widget unplaced.
    setParent(&parent);
    setObjectName(QString::fromUtf8(windowName.data(), static_cast<qsizetype>(windowName.size())));
    setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    m_id = id;
    show();
    return true;
}
