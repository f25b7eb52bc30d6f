// The web page view in the main frame: its toolbar buttons, the pending
// address it keeps for the document, and the way back to the charts when a
// page cannot be had. The page view is a fake the test plays the engine of.
#include "app/BrowserView.h"

#include <gtest/gtest.h>

#include <QAction>

#include "app/CommandIds.h"
#include "app/tests/ProgramFixture.h"
#include "testing/FakeWebPageView.h"
#include "workspace/KOVDoc.h"
#include "workspace/Session.h"

namespace {

using program_testing::Within;
using testing_support::FakeWebPageView;

// SiteRoot keeps the scheme, host and port and drops the path and query. Without a scheme,
// everything before the first slash is taken as the host. A bare path starting with a slash, and
// the empty string, come back unchanged.
TEST(BrowserViewHomeTest, HomeIsTheRootOfTheCurrentSite) {
    const struct {
        const char* url;
        const char* root;
    } cases[] = {
        {"https://www.example.com/help/charts/page.htm?x=1", "https://www.example.com"},
        {"https://www.example.com/", "https://www.example.com"},
        {"https://www.example.com", "https://www.example.com"},
        {"http://a.b:8080/x", "http://a.b:8080"},
        {"www.example.com/news", "www.example.com"},
        {"/local", "/local"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BrowserView::SiteRoot(c.url), c.root) << c.url;
    }
}

TEST(BrowserViewAloneTest, WithoutADocumentOrAFrameNothingIsStoredOrPosted) {
    // The factory is set before the view is built so the view gets a FakeWebPageView; it is
    // cleared afterwards so later tests get no fakes.
    WebPageView::SetFactory(FakeWebPageView::MakeFactory());
    {
        const Session session;  // no frame, hence no document
        // The view is built from a Session that has no frame, so nothing it does can reach a
        // document or post a view switch.
        BrowserView view(session);
        view.Navigate("https://www.example.com/a", "");
        // Neither a finished load nor a 404 changes what Url reports.
        FakeWebPageView::views.back()->Finish(WebLoadFailure::None);
        FakeWebPageView::views.back()->Finish(WebLoadFailure::HttpStatus, 404);
        EXPECT_EQ(view.Url(), "https://www.example.com/a");
    }
    WebPageView::SetFactory({});
}

class BrowserViewTest : public program_testing::ProgramFixture {
protected:
    // The fake factory goes in before the program starts. Showing the charts and then the web
    // window makes the web view current and its fake the newest one.
    BrowserViewTest() {
        WebPageView::SetFactory(FakeWebPageView::MakeFactory());
        StartWithChart("KOV_FX.exe");
        Frame().OnViewChartswindow();
        Frame().OnViewWebWindow();
    }
    // Clearing the modified flag lets the frame close without a save question; the close is
    // skipped if the program never got a document.
    ~BrowserViewTest() override {
        if (m_app && m_app->GetDocument()) {
            m_app->GetDocument()->SetModifiedFlag(false);
            Frame().close();
        }
        WebPageView::SetFactory({});
    }

    // The most recently made fake is the page behind the current web view.
    FakeWebPageView& Page() { return *FakeWebPageView::views.back(); }
    bool ShowsWeb() { return dynamic_cast<BrowserView*>(Frame().GetMainView()) != nullptr; }
    QAction& Button(int id) { return *Frame().Toolbar(3).FindButton(id); }
};

TEST_F(BrowserViewTest, TheToolbarButtonsDriveTheBrowserAndHomeGoesToTheSitesRoot) {
    ASSERT_TRUE(ShowsWeb());
    Page().ClickLink("https://www.talvosoftware.com/live/manual/indicators/rsi.htm");
    // The page's calls are cleared after the link, so only the five buttons' calls are compared.
    Page().calls.clear();
    Frame().UpdateCommandUi();
    for (const int id : {BrowserView::kBack, BrowserView::kNext, BrowserView::kStop, BrowserView::kRefresh,
                         BrowserView::kHome}) {
        ASSERT_TRUE(Button(id).isEnabled()) << id;
        Button(id).trigger();
    }
    // Home loads the site root of the current page, as SiteRoot reduces the manual's address to
    // the bare host.
    EXPECT_EQ(Page().calls, (std::vector<std::string>{"back", "forward", "stop", "reload",
                                                      "load https://www.talvosoftware.com"}));
    Frame().OnViewChartswindow();
    Frame().UpdateCommandUi();
    // Once the charts show, the button update greys the browser buttons.
    EXPECT_FALSE(Button(BrowserView::kBack).isEnabled()) << "greyed while the charts show";
}

TEST_F(BrowserViewTest, ACompletedPageBecomesTheDocumentsPendingAddress) {
    Page().ClickLink("https://www.talvosoftware.com/news/today.htm");
    // Only a load finished without failure stores its address in the document's m_pendingWebUrl.
    Page().Finish(WebLoadFailure::None);
    EXPECT_EQ(m_app->GetDocument()->m_pendingWebUrl, "https://www.talvosoftware.com/news/today.htm");
    // The next View > Web Window opens it.
    Frame().OnViewChartswindow();
    Page().calls.clear();
    Frame().OnViewWebWindow();
    // Reopening the web window loads the stored address and nothing else.
    EXPECT_EQ(Page().calls, (std::vector<std::string>{"load https://www.talvosoftware.com/news/today.htm"}));
}

TEST_F(BrowserViewTest, MissingPagesAndServerOrConnectionErrorsGoBackToTheChartsButAForbiddenPageStays) {
    const struct {
        WebLoadFailure failure;
        int status;
        bool charts;
    } cases[] = {
        {WebLoadFailure::HttpStatus, 404, true},  {WebLoadFailure::HttpStatus, 503, true},
        {WebLoadFailure::CannotConnect, 0, true}, {WebLoadFailure::HostNotFound, 0, true},
        {WebLoadFailure::TimedOut, 0, true},      {WebLoadFailure::HttpStatus, 403, false},
        {WebLoadFailure::Other, 0, false},
    };
    for (const auto& c : cases) {
        // Reopened for each row, because the row before may have switched to the charts.
        Frame().OnViewWebWindow();
        ASSERT_TRUE(ShowsWeb());
        Page().Finish(c.failure, c.status);
        if (c.charts) {
            // Polled, because the switch back to the charts is posted rather than done at once.
            EXPECT_TRUE(Within([&] { return !ShowsWeb(); }))
                << static_cast<int>(c.failure) << " " << c.status;
        } else {
            RunPosted();  // the switch would be queued on this thread
            EXPECT_TRUE(ShowsWeb()) << static_cast<int>(c.failure) << " " << c.status;
        }
    }
}

class BrowserViewWithoutEngineTest : public program_testing::ProgramFixture {
protected:
    // Same cleanup as BrowserViewTest, but the factory is left alone because each test here sets
    // its own.
    ~BrowserViewWithoutEngineTest() override {
        if (m_app && m_app->GetDocument()) {
            m_app->GetDocument()->SetModifiedFlag(false);
            Frame().close();
        }
    }
};

TEST_F(BrowserViewWithoutEngineTest, WithoutAPageViewTheWebWindowSaysWhyAndGoesBackToTheCharts) {
    const std::string reason = "Web pages are not shown while the program runs as root.";
    // An empty factory with a reason means no page view can be made, and the reason is what the
    // user is told.
    WebPageView::SetFactory({}, reason);
    StartWithChart("KOV_FX.exe");
    Frame().OnViewWebWindow();
    // At the start the web window falls back to the charts without raising any prompt.
    EXPECT_TRUE(Within([&] { return Frame().GetMainView() == Frame().GetChartView(); }));
    EXPECT_TRUE(m_services.Prompter().Prompts().empty()) << "unasked, as at the start, without a word";
    QAction* menu = Frame().FindMenuCommand(ID_VIEW_WEB_WINDOW);
    ASSERT_NE(menu, nullptr);
    // The queued IDOK answers the message box the menu command raises.
    m_services.Prompter().Answer(IDOK);
    menu->trigger();
    EXPECT_EQ(Frame().GetMainView(), Frame().GetChartView());
    ASSERT_EQ(m_services.Prompter().Prompts().size(), 1u);
    EXPECT_EQ(m_services.Prompter().Prompts()[0].text, reason);
    EXPECT_EQ(m_services.Prompter().Prompts()[0].caption, "Web Window");

    // Without a reason given, the build has no engine.
    WebPageView::SetFactory({});
    // With no reason given, MissingReason supplies a default text saying the build lacks a web
    // engine.
    EXPECT_NE(WebPageView::MissingReason().find("without a web engine"), std::string::npos);
}

}  // namespace
