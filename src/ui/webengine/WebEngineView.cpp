/*
 * Wraps a Qt WebEngine view as the program's WebPageView. The constructor builds the view under
 * the given parent widget, with a GuardedPage owned by that view, and forwards title changes and
 * finished loads to the Events callbacks installed by SetEvents. Navigation of the main frame is
 * put to the acceptNavigation callback, which SetEvents copies into the page.
 * UseWebEnginePageViews registers MakeWebEnginePageView as the factory, so the windows get these
 * views only after it has been called.
 */
#include "ui/webengine/WebEngineView.h"

#include <QPointer>
#include <QWebEngineHttpRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

// Chromium's network error numbers that the web windows tell apart.
constexpr int kNetTimedOut = -7;
constexpr int kNetFirstConnectionError = -109;
constexpr int kNetLastConnectionError = -100;
constexpr int kNetNameNotResolved = -105;
constexpr int kNetConnectionTimedOut = -118;

std::string ToStd(const QString& text) {
    return text.toUtf8().toStdString();
}

QUrl ToUrl(const std::string& url) {
    return QUrl(QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size())), QUrl::StrictMode);
}

// Order matters here. Name-not-resolved (-105) lies inside the connection range -109..-100, so it
// is tested first and reports HostNotFound. A code of -102 falls through to CannotConnect, while
// -118 lies outside the range and is caught by the timeout test.
WebLoadFailure FailureOf(const QWebEngineLoadingInfo& info) {
    if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain) {
        return WebLoadFailure::HttpStatus;
    }
    const int code = info.errorCode();
    if (code == kNetNameNotResolved) {
        return WebLoadFailure::HostNotFound;
    }
    if (code == kNetTimedOut || code == kNetConnectionTimedOut) {
        return WebLoadFailure::TimedOut;
    }
    if (code >= kNetFirstConnectionError && code <= kNetLastConnectionError) {
        return WebLoadFailure::CannotConnect;
    }
    return WebLoadFailure::Other;
}

// Asks the browser before each top-level navigation, link clicks included.
class GuardedPage final : public QWebEnginePage {
public:
    explicit GuardedPage(QObject* parent) : QWebEnginePage(parent) {}

    std::function<bool(const std::string& url)> accept;

protected:
    // Frames other than the main one are always let through, and the main frame is accepted when
    // no callback is set; only a set callback returning false blocks the load.
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
        return !isMainFrame || !accept || accept(ToStd(url.toString()));
    }
};

class WebEnginePageView final : public WebPageView {
public:
    explicit WebEnginePageView(QWidget& parent) : m_view(new QWebEngineView(&parent)) {
        m_page = new GuardedPage(m_view);
        m_view->setPage(m_page);
        // Connected with the view as context, so the handler stops when the view is destroyed.
        QObject::connect(m_view, &QWebEngineView::titleChanged, m_view, [this](const QString& title) {
            if (m_events.titleChanged) {
                m_events.titleChanged(ToStd(title));
            }
        });
        QObject::connect(m_page, &QWebEnginePage::loadingChanged, m_view,
                         [this](const QWebEngineLoadingInfo& info) { OnLoadingChanged(info); });
    }

    // The QPointer is null when the parent widget has already destroyed the view, making this
    // delete a no-op; the page goes with the view as its child.
    ~WebEnginePageView() override { delete m_view.data(); }

    QWidget& Widget() override { return *m_view; }

    void SetEvents(Events events) override {
        m_events = std::move(events);
        m_page->accept = m_events.acceptNavigation;
    }

    void Load(const std::string& url, const std::string& postData) override {
        // A non-empty body is sent as a form POST; an empty one makes a plain load.
        if (postData.empty()) {
            m_view->load(ToUrl(url));
            return;
        }
        QWebEngineHttpRequest request(ToUrl(url), QWebEngineHttpRequest::Post);
        request.setHeader("Content-Type", "application/x-www-form-urlencoded");
        request.setPostData(QByteArray::fromStdString(postData));
        m_view->load(request);
    }

    void Back() override { m_view->back(); }
    void Forward() override { m_view->forward(); }
    void Stop() override { m_view->stop(); }
    void Reload() override { m_view->reload(); }
    std::string Url() const override { return ToStd(m_view->url().toString()); }
    std::string Title() const override { return ToStd(m_view->title()); }

private:
    void OnLoadingChanged(const QWebEngineLoadingInfo& info) {
        if (!m_events.loadFinished) {
            return;
        }
        const std::string url = ToStd(info.url().toString());
        // Load-started and other statuses are ignored. The third argument carries the HTTP status
        // only for HttpStatus failures and is 0 otherwise.
        if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus) {
            m_events.loadFinished(url, WebLoadFailure::None, 0);
        } else if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus) {
            const WebLoadFailure failure = FailureOf(info);
            m_events.loadFinished(url, failure, failure == WebLoadFailure::HttpStatus ? info.errorCode() : 0);
        }
    }

    QPointer<QWebEngineView> m_view;
    GuardedPage* m_page = nullptr;  // a child of the view
    Events m_events;
};

}  // namespace

std::unique_ptr<WebPageView> MakeWebEnginePageView(QWidget& parent) {
    return std::make_unique<WebEnginePageView>(parent);
}

void UseWebEnginePageViews() {
    WebPageView::SetFactory(MakeWebEnginePageView);
}
