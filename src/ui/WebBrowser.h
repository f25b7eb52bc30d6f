#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

// Why a page did not load, as the page view tells it.
enum class WebLoadFailure {
    None,
    HttpStatus,     // the server answered with an error status
    CannotConnect,  // refused, unreachable, dropped
    HostNotFound,
    TimedOut,
    Other,
};

// The page view a web window shows: the engine's widget behind the few calls
// the windows make. The program's view is made by the factory it sets at
// start-up (WebPageView::SetFactory); tests set a fake.
class WebPageView {
public:
    // What the view reports, on the GUI thread.
    struct Events {
        // Asked before every navigation, the user's link clicks included;
        // false stops it.
        std::function<bool(const std::string& url)> acceptNavigation;
        std::function<void(const std::string& title)> titleChanged;
        // A navigation ended: the page's address, what failed and, for
        // HttpStatus, the status code.
        std::function<void(const std::string& url, WebLoadFailure failure, int httpStatus)> loadFinished;
    };

    using Factory = std::function<std::unique_ptr<WebPageView>(QWidget& parent)>;

    virtual ~WebPageView() = default;

    // Sets the factory the web windows make their view with; an empty one
    // leaves them without a view, and the reason says why and what the user
    // can do about it.
    static void SetFactory(Factory factory, std::string missingReason = {});
    // nullptr when no factory is set or it made nothing.
    static std::unique_ptr<WebPageView> Make(QWidget& parent);
    // Whether a factory is set.
    static bool Available();
    // Why the web windows have no view, for the user: the reason given with
    // an empty factory, else that this build has no web engine.
    static std::string MissingReason();

    // The widget, a child of the parent the view was made for.
    virtual QWidget& Widget() = 0;
    virtual void SetEvents(Events events) = 0;
    // Loads the address, with a POST of the form data when it is not empty.
    virtual void Load(const std::string& url, const std::string& postData) = 0;
    virtual void Back() = 0;
    virtual void Forward() = 0;
    virtual void Stop() = 0;
    virtual void Reload() = 0;
    virtual std::string Url() const = 0;
    virtual std::string Title() const = 0;
};

// The browser of a web window, what callers navigate with: only http and
// https addresses are opened, whether the program or a page asks for them.
// The owner hears of finished navigations, failures (with the status codes
// the web windows act on) and title changes.
class WebBrowser {
public:
    // The Internet errors a failed navigation reports when the server gave
    // no status.
    static constexpr std::int64_t kCannotConnect = 0x800C0004;
    static constexpr std::int64_t kResourceNotFound = 0x800C0005;
    static constexpr std::int64_t kTimedOut = 0x800C000B;
    static constexpr std::int64_t kDownloadFailure = 0x800C0008;

    struct Owner {
        std::function<void(const std::string& url)> navigateComplete;
        // The HTTP status, or one of the Internet errors above.
        std::function<void(const std::string& url, std::int64_t status)> navigateError;
        std::function<void(const std::string& title)> titleChange;
    };

    // Takes the view and listens to it.
    explicit WebBrowser(std::unique_ptr<WebPageView> view);
    WebBrowser(const WebBrowser&) = delete;
    WebBrowser& operator=(const WebBrowser&) = delete;

    void SetOwner(Owner owner) { m_owner = std::move(owner); }

    // Opens the address (posting the form data when there is some); false,
    // with nothing opened, for an address that is not a web address.
    bool Navigate(std::string_view url, std::string_view postData = {});
    void GoBack() { m_view->Back(); }
    void GoForward() { m_view->Forward(); }
    void Stop() { m_view->Stop(); }
    void Refresh() { m_view->Reload(); }
    std::string LocationURL() const { return m_view->Url(); }
    std::string LocationName() const { return m_view->Title(); }

    QWidget& Widget() { return m_view->Widget(); }

private:
    void OnLoadFinished(const std::string& url, WebLoadFailure failure, int httpStatus);

    std::unique_ptr<WebPageView> m_view;
    Owner m_owner;
};
