/*
 * Keeps the process-wide page view factory and wraps one view in the rules that web windows
 * navigate by. SetFactory replaces the factory and reason held in function-local statics, which
 * Make and Available read. WebBrowser connects the view's events in its constructor, lets only
 * openable addresses load, and turns load results into the owner's callbacks.
 */
#include "ui/WebBrowser.h"

#include "platform/UrlOpener.h"

namespace {

WebPageView::Factory& CurrentFactory() {
    static WebPageView::Factory factory;
    return factory;
}

std::string& CurrentMissingReason() {
    static std::string reason;
    return reason;
}

}  // namespace

void WebPageView::SetFactory(Factory factory, std::string missingReason) {
    CurrentFactory() = std::move(factory);
    CurrentMissingReason() = std::move(missingReason);
}

bool WebPageView::Available() {
    return static_cast<bool>(CurrentFactory());
}

std::string WebPageView::MissingReason() {
    if (!CurrentMissingReason().empty()) {
        return CurrentMissingReason();
    }
    return "This copy of Kovalis Live was built without a web engine, so it cannot show web pages in its "
           "windows. Web pages still open in your web browser.";
}

std::unique_ptr<WebPageView> WebPageView::Make(QWidget& parent) {
    const Factory& factory = CurrentFactory();
    return factory ? factory(parent) : nullptr;
}

// Expects a non-null view. The lambdas capture this, which is why copying is deleted; the view
// that holds them is owned by this object.
WebBrowser::WebBrowser(std::unique_ptr<WebPageView> view) : m_view(std::move(view)) {
    WebPageView::Events events;
    // A page's own link clicks meet the same check as Navigate.
    events.acceptNavigation = [](const std::string& url) { return plat::IsOpenableUrl(url); };
    events.titleChanged = [this](const std::string& title) {
        if (m_owner.titleChange) {
            m_owner.titleChange(title);
        }
    };
    events.loadFinished = [this](const std::string& url, WebLoadFailure failure, int httpStatus) {
        OnLoadFinished(url, failure, httpStatus);
    };
    m_view->SetEvents(std::move(events));
}

bool WebBrowser::Navigate(std::string_view url, std::string_view postData) {
    if (!plat::IsOpenableUrl(url)) {
        return false;
    }
    m_view->Load(std::string(url), std::string(postData));
    return true;
}

void WebBrowser::OnLoadFinished(const std::string& url, WebLoadFailure failure, int httpStatus) {
    if (failure == WebLoadFailure::None) {
        if (m_owner.navigateComplete) {
            m_owner.navigateComplete(url);
        }
        return;
    }
    // Other, and None (which returned above), keep kDownloadFailure. A host that isn't found is
    // reported as kResourceNotFound.
    std::int64_t status = kDownloadFailure;
    switch (failure) {
        case WebLoadFailure::HttpStatus:
            // The server's own code passes through unchanged, for example 404.
            status = httpStatus;
            break;
        case WebLoadFailure::CannotConnect:
            status = kCannotConnect;
            break;
        case WebLoadFailure::HostNotFound:
            status = kResourceNotFound;
            break;
        case WebLoadFailure::TimedOut:
            status = kTimedOut;
            break;
        case WebLoadFailure::None:
        case WebLoadFailure::Other:
            break;
    }
    if (m_owner.navigateError) {
        m_owner.navigateError(url, status);
    }
}
