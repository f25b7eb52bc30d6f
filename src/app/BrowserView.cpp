/*
 * Hosts a WebBrowser in a layout with no margins and takes its reports. A completed page's address
 * is stored as the active document's pending web address. Some failures post the frame's command
 * to show the chart view. When WebPageView::Make gives no page view, m_browser stays empty:
 * Navigate falls back to the charts, and the navigation commands do nothing.
 */
#include "app/BrowserView.h"

#include <QVBoxLayout>

#include "ui/WebBrowser.h"
#include "workspace/KOVDoc.h"
#include "workspace/Session.h"

namespace {

// The failures after which the frame goes back to the chart view: server
// errors, a missing page and the connection failures; any other (403 among
// them) leaves the page as the server sent it.
bool FallsBackToCharts(std::int64_t status) {
    switch (status) {
        case 404:
        case 500:
        case 501:
        case 502:
        case 503:
        case 504:
        case WebBrowser::kCannotConnect:
        case WebBrowser::kResourceNotFound:
        case 0x800C0006:  // object not found
        case WebBrowser::kTimedOut:
            return true;
        default:
            return false;
    }
}

}  // namespace

BrowserView::BrowserView(const Session& session, QWidget* parent) : QWidget(parent), m_session(session) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    std::unique_ptr<WebPageView> view = WebPageView::Make(*this);
    // Every member checks m_browser before using it, since this early return leaves it empty.
    if (!view) {
        return;
    }
    m_browser = std::make_unique<WebBrowser>(std::move(view));
    m_browser->SetOwner({
        [this](const std::string& url) { OnNavigateComplete2(url); },
        [this](const std::string& url, std::int64_t status) { OnNavigateError(url, status); },
        {},
    });
    layout->addWidget(&m_browser->Widget());
}

BrowserView::~BrowserView() = default;

void BrowserView::Navigate(const std::string& url, const std::string& postData) {
    if (m_browser) {
        m_browser->Navigate(url, postData);
        return;
    }
    // Without a page view no page can be had: back to the charts.
    ShowCharts();
}

std::string BrowserView::Url() const {
    return m_browser ? m_browser->LocationURL() : std::string();
}

bool BrowserView::OnCommand(int id) {
    if (!IsNavigationCommand(id)) {
        return false;
    }
    // The command still counts as handled, so it goes no further even though nothing happens.
    if (!m_browser) {
        return true;
    }
    switch (id) {
        case kBack:
            m_browser->GoBack();
            break;
        case kNext:
            m_browser->GoForward();
            break;
        case kStop:
            m_browser->Stop();
            break;
        case kRefresh:
            m_browser->Refresh();
            break;
        // The range in IsNavigationCommand leaves only kHome here.
        default:
            // Home opens the root of the site of the page shown now.
            m_browser->Navigate(SiteRoot(m_browser->LocationURL()));
            break;
    }
    return true;
}

std::string BrowserView::SiteRoot(const std::string& url) {
    const std::size_t slashes = url.find("//");
    const std::size_t from = slashes == std::string::npos ? 1 : slashes + 2;
    const std::size_t path = url.find('/', from);
    if (path != std::string::npos && path > 0) {
        return url.substr(0, path);
    }
    return url;
}

void BrowserView::OnNavigateComplete2(const std::string& /*url*/) {
    if (KOVDoc* document = m_session.ActiveDocument()) {
        // Stores the browser's current location rather than the address in the report.
        document->m_pendingWebUrl = Url();
    }
}

void BrowserView::OnNavigateError(const std::string& /*url*/, std::int64_t status) {
    // Any other status leaves the page as the server sent it.
    if (FallsBackToCharts(status)) {
        ShowCharts();
    }
}

void BrowserView::ShowCharts() {
    if (m_session.frame) {
        m_session.frame->PostCommand(DocumentFrame::kViewChartsWindow);
    }
}
