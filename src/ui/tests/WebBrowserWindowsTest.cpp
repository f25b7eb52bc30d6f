/*
 * Checks the web browser wrapper behind the how-to dialog's control and the explorer window, with
 * the page view factory swapped for FakeWebPageView. The fake records each call made on it as a
 * text line in calls and lets a test set a title, click a link and finish a load. A browser exists
 * only when the factory yields a view: the fixture installs the fake factory for each test and its
 * destructor clears it, and several tests clear it partway through to see the no-engine path. The
 * tests cover which addresses are opened, how commands reach the page, how load outcomes reach the
 * owner's callbacks, and how CExplorer creates its window and browser.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <string>
#include <vector>

#include "platform/gui/Dialog.h"
#include "testing/FakeWebPageView.h"
#include "ui/CExplorer.h"
#include "ui/HowToBrowser.h"
#include "ui/WebBrowser.h"

namespace {

using plat::Control;

// Shared by the template item and the Item lookups, so both name the same control.
constexpr int IDC_HOWTO_BROWSER = 1926;
// The page the dialog opens first, also compared in the recorded load call.
constexpr char kStartPage[] = "https://www.example.com/howto/videos.html";

using FakePageView = testing_support::FakeWebPageView;

constexpr plat::DialogItem kHowToItems[] = {
    {IDC_HOWTO_BROWSER, plat::CustomControl(kHowToBrowserControl), "", {0, 43, 411, 196}},
    {1796,
     Control::AutoCheckBox,
     "Don't Show Again (Also available through the help menu.)",
     {10, 248, 200, 10}},
    {IDOK, Control::DefPushButton, "Close", {351, 244, 50, 14}},
};
constexpr plat::DialogTemplate kHowToTemplate{1596,
                                              "How To Video Links",
                                              {411, 265},
                                              {},
                                              plat::DialogStyle::Visible | plat::DialogStyle::MinimizeBox,
                                              kHowToItems};

// The how-to dialog's use of the control: it navigates to its start page
// when there is a browser.
class HowToDialog : public plat::Dialog {
public:
    HowToDialog() : Dialog(kHowToTemplate) {}

    // Navigation happens only when the control has a browser. With no view factory the dialog
    // still initialises, and nothing is loaded.
    bool OnInitDialog() override {
        if (WebBrowser* browser = Item<HowToBrowser>(IDC_HOWTO_BROWSER).GetWebBrowser()) {
            browser->Navigate(kStartPage);
        }
        return Dialog::OnInitDialog();
    }
};

class WebBrowserWindowsTest : public ::testing::Test {
protected:
    WebBrowserWindowsTest() {
        RegisterHowToBrowserControl();
        // Each view the fake factory makes is parented to the widget it is given and appears in
        // FakePageView::views.
        WebPageView::SetFactory([](QWidget& parent) { return std::make_unique<FakePageView>(parent); });
    }
    // Clearing the factory keeps a later test from finding the fake in place.
    ~WebBrowserWindowsTest() override { WebPageView::SetFactory({}); }
};

TEST_F(WebBrowserWindowsTest, TheHowToDialogOpensItsStartPageInItsBrowser) {
    HowToDialog dialog;
    dialog.Create(nullptr);
    // Creating the dialog makes exactly one view, and that view's only call is the load of the
    // start page.
    ASSERT_EQ(FakePageView::views.size(), 1u);
    FakePageView& view = *FakePageView::views[0];
    EXPECT_EQ(view.calls, std::vector<std::string>{std::string("load ") + kStartPage});
    EXPECT_EQ(view.Widget().parentWidget(), &dialog.Item<HowToBrowser>(IDC_HOWTO_BROWSER));

    // With no factory, a second dialog gets no browser and makes no view, so the count stays at 1.
    WebPageView::SetFactory({});
    HowToDialog withoutEngine;
    withoutEngine.Create(nullptr);
    EXPECT_EQ(withoutEngine.Item<HowToBrowser>(IDC_HOWTO_BROWSER).GetWebBrowser(), nullptr)
        << "no view, no browser: the dialog navigates nowhere";
    EXPECT_EQ(FakePageView::views.size(), 1u);
}

TEST_F(WebBrowserWindowsTest, OnlyWebAddressesAreOpened) {
    HowToBrowser window;
    // The newest view in the static list belongs to this window.
    WebBrowser& browser = *window.GetWebBrowser();
    FakePageView& view = *FakePageView::views.back();
    struct Case {
        const char* url;
        bool opened;
    };
    // Only http and https addresses that have a host and no spaces are opened, and the scheme is
    // matched in either case. Other schemes, a bare host without a scheme, and the empty string
    // are refused.
    const Case cases[] = {
        {"https://www.example.com/manual/index.html", true},
        {"http://127.0.0.1:8080/join/123", true},
        {"HTTPS://Example.com", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"data:text/html,<b>x</b>", false},
        {"ftp://example.com/x", false},
        {"https://", false},
        {"www.example.com", false},
        {"", false},
        {"https://exa mple.com/", false},
    };
    for (const Case& c : cases) {
        view.calls.clear();
        // A refused address returns false and reaches the view with no call.
        EXPECT_EQ(browser.Navigate(c.url), c.opened) << c.url;
        EXPECT_EQ(view.calls.size(), c.opened ? 1u : 0u) << c.url;
        // The same rule decides whether a link clicked inside the page is followed.
        EXPECT_EQ(view.ClickLink(c.url), c.opened) << "a page's link to " << c.url;
    }
}

TEST_F(WebBrowserWindowsTest, CommandsReachThePageAndTheOwnerHearsWhatHappened) {
    HowToBrowser window;
    WebBrowser& browser = *window.GetWebBrowser();
    FakePageView& view = *FakePageView::views.back();
    std::vector<std::string> heard;
    // The three callbacks report, in order, a finished load, a failed load with its status, and a
    // new title.
    browser.SetOwner({
        [&](const std::string& url) { heard.push_back("complete " + url); },
        [&](const std::string& url, std::int64_t status) {
            heard.push_back("error " + url + " " + std::to_string(status));
        },
        [&](const std::string& title) { heard.push_back("title " + title); },
    });

    // The second argument is sent as post data, and the view records it after "posting".
    EXPECT_TRUE(browser.Navigate("https://www.example.com/account_manager/", "email=a%40b.c&server=FX"));
    browser.GoBack();
    browser.GoForward();
    browser.Stop();
    browser.Refresh();
    EXPECT_EQ(view.calls, (std::vector<std::string>{
                              "load https://www.example.com/account_manager/ posting email=a%40b.c&server=FX",
                              "back", "forward", "stop", "reload"}));

    // A successful finish makes the browser report the address and title. The owner hears the
    // title first and then the completion, which the checks at the end confirm.
    view.SetTitle("Account Manager");
    view.Finish(WebLoadFailure::None);
    EXPECT_EQ(browser.LocationURL(), "https://www.example.com/account_manager/");
    EXPECT_EQ(browser.LocationName(), "Account Manager");

    struct Case {
        WebLoadFailure failure;
        int httpStatus;
        std::int64_t reported;
    };
    // An HTTP status failure reports the status unchanged, and each other failure kind reports a
    // fixed code. Each report carries the current address.
    for (const Case c :
         {Case{WebLoadFailure::HttpStatus, 404, 404}, Case{WebLoadFailure::HttpStatus, 503, 503},
          Case{WebLoadFailure::CannotConnect, 0, 0x800C0004},
          Case{WebLoadFailure::HostNotFound, 0, 0x800C0005}, Case{WebLoadFailure::TimedOut, 0, 0x800C000B},
          Case{WebLoadFailure::Other, 0, 0x800C0008}}) {
        view.Finish(c.failure, c.httpStatus);
        EXPECT_EQ(heard.back(),
                  "error https://www.example.com/account_manager/ " + std::to_string(c.reported));
    }
    EXPECT_EQ(heard[0], "title Account Manager");
    EXPECT_EQ(heard[1], "complete https://www.example.com/account_manager/");
}

TEST_F(WebBrowserWindowsTest, AnExplorerWindowMakesItsBrowserWhenCreated) {
    QWidget frame;
    frame.resize(400, 300);
    CExplorer explorer;
    EXPECT_EQ(explorer.GetWebBrowser(), nullptr);
    // The RECT holds left, top, right and bottom, so {10, 20, 310, 220} becomes position 10,20
    // with size 300 by 200, and the window takes the given parent and control id.
    ASSERT_TRUE(explorer.Create("Web", RECT{10, 20, 310, 220}, frame, 59649));
    EXPECT_EQ(explorer.parentWidget(), &frame);
    EXPECT_EQ(explorer.geometry(), QRect(10, 20, 300, 200));
    EXPECT_EQ(explorer.GetDlgCtrlID(), 59649);
    ASSERT_NE(explorer.GetWebBrowser(), nullptr);
    EXPECT_TRUE(explorer.GetWebBrowser()->Navigate("https://www.example.com/"));
    // A second Create on a window that already exists returns false.
    EXPECT_FALSE(explorer.Create("Web", RECT{0, 0, 1, 1}, frame, 1)) << "the window exists already";

    // Without a view factory, Create fails and leaves the window with no browser and no parent.
    WebPageView::SetFactory({});
    CExplorer without;
    EXPECT_FALSE(without.Create("Web", RECT{0, 0, 100, 100}, frame, 2));
    EXPECT_EQ(without.GetWebBrowser(), nullptr);
    EXPECT_EQ(without.parentWidget(), nullptr);
}

}  // namespace
