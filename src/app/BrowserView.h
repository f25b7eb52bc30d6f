#pragma once

#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>

class WebBrowser;
struct Session;

// The web page view the main frame shows in the chart view's place: the
// maker's pages, help pages and any site the user follows. It serves the
// navigation buttons of the fourth toolbar, keeps the last page it loaded as
// the session's active document's pending web address (opened again at the
// next View > Web Window), and sends the session's frame back to the chart
// view when a page cannot be had. Its page view is the one WebPageView::Make gives (Qt WebEngine in
// the program); without one no page can be had, and the frame goes back to
// the charts whenever it is asked to show one. GUI thread.
class BrowserView : public QWidget {
public:
    // The navigation commands.
    static constexpr int kBack = 1306;
    static constexpr int kNext = 1307;
    static constexpr int kStop = 1308;
    static constexpr int kRefresh = 1309;
    static constexpr int kHome = 1310;

    explicit BrowserView(const Session& session, QWidget* parent = nullptr);
    ~BrowserView() override;

    static bool IsNavigationCommand(int id) { return id >= kBack && id <= kHome; }

    // Opens the address, posting the form data when there is some; without a
    // page view, sends the frame back to the chart view.
    void Navigate(const std::string& url, const std::string& postData);
    // The address of the page shown; empty without a page view.
    std::string Url() const;
    // Back, Next, Stop, Refresh and Home; false for any other id.
    bool OnCommand(int id);

    // The root of an address's site: the address cut at the first "/" after
    // its "//" (searched from its second character when it has none); the
    // address itself when there is no such "/".
    static std::string SiteRoot(const std::string& url);

    // What the page view reports.
    void OnNavigateComplete2(const std::string& url);
    void OnNavigateError(const std::string& url, std::int64_t status);

private:
    // Back to the chart view, through the session's frame.
    void ShowCharts();

    const Session& m_session;
    std::unique_ptr<WebBrowser> m_browser;
};
