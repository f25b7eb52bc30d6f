/*
 * Implements the fake page view. Each instance enters the static `views` list while it is alive,
 * records navigation requests in `calls`, and forwards the test's engine-side actions to the
 * `Events` the browser installed.
 */
#include "testing/FakeWebPageView.h"

#include <algorithm>
#include <memory>

namespace testing_support {

FakeWebPageView::FakeWebPageView(QWidget& parent) : m_widget(new QWidget(&parent)) {
    views.push_back(this);
}

FakeWebPageView::~FakeWebPageView() {
    // Unregisters before the widget goes, so `views` lists only live views.
    std::erase(views, this);
    delete m_widget;
}

WebPageView::Factory FakeWebPageView::MakeFactory() {
    return [](QWidget& parent) { return std::make_unique<FakeWebPageView>(parent); };
}

void FakeWebPageView::Load(const std::string& url, const std::string& postData) {
    calls.push_back("load " + url + (postData.empty() ? "" : " posting " + postData));
    m_url = url;
}

bool FakeWebPageView::ClickLink(const std::string& url) {
    // Without an `acceptNavigation` handler every link passes; a refusal leaves `Url` unchanged.
    if (m_events.acceptNavigation && !m_events.acceptNavigation(url)) {
        return false;
    }
    m_url = url;
    return true;
}

void FakeWebPageView::Finish(WebLoadFailure failure, int httpStatus) {
    if (m_events.loadFinished) {
        m_events.loadFinished(m_url, failure, httpStatus);
    }
}

void FakeWebPageView::SetTitle(const std::string& title) {
    m_title = title;
    if (m_events.titleChanged) {
        m_events.titleChanged(title);
    }
}

}  // namespace testing_support
