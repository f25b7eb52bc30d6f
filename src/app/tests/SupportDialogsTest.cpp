// The support, notice and disclaimer dialogs driven as a user drives them:
// typing the meeting ID, accepting a disclaimer, closing the how-to videos.
#include "app/SupportDialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include "app/AppResources.h"
#include "app/Dlg_Dom_Order.h"
#include "foundation/Setting.h"
#include "platform/gui/tests/BuiltDialog.h"
#include "platform/gui/tests/ModalDriver.h"
#include "testing/FakeWebPageView.h"
#include "testing/ScopedServices.h"
#include "testing/TestEnvironment.h"
#include "ui/HowToBrowser.h"

namespace {

using gui_testing::Click;
using testing_support::FakeWebPageView;

const foundation::Setting<bool> kShowAgainHowTos{"SHOW_AGAIN_HOWTOS", true};
const foundation::Setting<bool> kShowAutoPilotDisclaimer{"BOOL_SHOW_AP_DISCLAIMER", true};

// Fixture for these tests. Members are built in declaration order, environment before services,
// and destroyed in reverse. Each test reads the URLs opened and prompts shown from its own
// m_services, and expects them to hold only what that test caused.
class SupportDialogsTest : public ::testing::Test {
protected:
    // The `template` keyword is needed because Item is a member template of a dependent type.
    // Without it the `<` would be parsed as a less-than.
    template <typename Dialog>
    static QAbstractButton& Button(Dialog& dialog, int id) {
        return dialog.template Item<QAbstractButton>(id);
    }

    testing_support::TestEnvironment m_environment;
    testing_support::ScopedServices m_services;
};

// --- Technical support.

TEST_F(SupportDialogsTest, AMeetingIdOfDigitsOpensItsJoinPageAnEmptyOneTheJoinPageAlone) {
    // The expected URL is the join page with the id appended, so the empty id expects the join
    // page alone with nothing after the slash.
    for (const std::string id : {"4417023", ""}) {
        DLG_TechSupport dialog;
        // The driver is set up before DoModal. Its callback types and clicks once the modal dialog
        // is up, and DoModal then returns the id of the button that ended it.
        gui_testing::ModalDriver<QDialog> driver([&](QDialog&) {
            QTest::keyClicks(&dialog.Item<QLineEdit>(IDC_MEETING_ID), QString::fromStdString(id));
            Click(Button(dialog, IDOK));
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.windowTitle(), "Live Technical Support: Enter ID");
        // back() is the last URL opened, so each pass checks only the page its own id produced.
        EXPECT_EQ(m_services.UrlOpener().Urls().back(), "https://remote.talvosoftware.com/join/" + id);
    }
}

TEST_F(SupportDialogsTest, AMeetingIdWithAnythingButDigitsIsRefusedAndTheDialogStays) {
    // The refusal shows one prompt; the answer is set in advance so that prompt returns IDOK
    // instead of waiting.
    m_services.Prompter().Answer(IDOK);
    DLG_TechSupport dialog;
    bool stayed = false;
    gui_testing::ModalDriver<QDialog> driver([&](QDialog&) {
        // Typing takes digits only; a paste can bring anything.
        QTest::keyClicks(&dialog.Item<QLineEdit>(IDC_MEETING_ID), "12a");
        // Typing "12a" leaves "12", so the field filters keystrokes to digits.
        EXPECT_EQ(dialog.GetDlgItemText(IDC_MEETING_ID), "12");
        // setText skips the keystroke filter, so this value reaches OK unfiltered and OK's own
        // check has to refuse it.
        dialog.Item<QLineEdit>(IDC_MEETING_ID).setText("12/../../evil?x=1");
        Click(Button(dialog, IDOK));
        // Read right after OK: still visible means OK did not close the dialog.
        stayed = dialog.isVisible();
        Click(Button(dialog, IDCANCEL));
    });
    // The run ends through Cancel, which is why DoModal reports IDCANCEL and no URL was opened.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(m_services.UrlOpener().Urls().empty());
    // Exactly one prompt, captioned with the dialog's title.
    ASSERT_EQ(m_services.Prompter().Prompts().size(), 1u);
    EXPECT_EQ(m_services.Prompter().Prompts()[0].caption, "Live Technical Support: Enter ID");
}

// --- Disclaimers.

struct DisclaimerRun {
    // Every field except dontShowVisible defaults to the opposite of what the tests expect, so a
    // value the driver never reached fails its check.
    bool okAtStart = true;
    bool okAfterAccept = false;
    bool okAfterUnaccept = true;
    bool dontShowVisible = false;
    bool dontShowEnabledAtStart = true;
    bool dontShowEnabledAfterAccept = false;
    std::string text;
    int result = 0;
};

// Accepts, unaccepts and accepts again; checks "Don't Show Again" when it is
// shown and dontShowAgain is set; ends with the button.
DisclaimerRun RunDisclaimer(bool autoPilot, bool dontShowAgain, int endWith) {
    // autoPilot picks which disclaimer is shown: the tests expect "Auto Pilot" in its text when
    // true, and the order text without "Don't Show Again" when false.
    Dlg_Disclaimer dialog(autoPilot);
    DisclaimerRun run;
    gui_testing::ModalDriver<QDialog> driver([&](QDialog&) {
        auto& ok = dialog.Item<QAbstractButton>(IDOK);
        auto& accept = dialog.Item<QAbstractButton>(IDC_DISCLAIMER_ACCEPT);
        auto& dontShow = dialog.Item<QAbstractButton>(IDC_DONT_SHOW_AGAIN);
        run.text = dialog.Item<QTextBrowser>(IDC_DISCLAIMER_TEXT).toPlainText().toStdString();
        run.okAtStart = ok.isEnabled();
        run.dontShowVisible = dontShow.isVisible();
        run.dontShowEnabledAtStart = dontShow.isEnabled();
        Click(accept);
        run.okAfterAccept = ok.isEnabled();
        run.dontShowEnabledAfterAccept = dontShow.isEnabled();
        // The second click takes the acceptance back, and the third accepts again. The run
        // therefore always ends accepted, with OK enabled when endWith is IDOK.
        Click(accept);
        run.okAfterUnaccept = ok.isEnabled();
        Click(accept);
        // The order disclaimer hides the box, so it is clicked only where it is shown.
        if (dontShowAgain && dontShow.isVisible()) {
            Click(dontShow);
        }
        // endWith is the id of the button that closes the dialog, and its result becomes
        // run.result.
        Click(dialog.Item<QAbstractButton>(endWith));
    });
    run.result = dialog.DoModal();
    return run;
}

TEST_F(SupportDialogsTest, OkWaitsForTheAcceptanceAndTheOrderDisclaimerNeverOffersDontShowAgain) {
    // Written true first, so a false read afterwards would show that the order disclaimer stored
    // something.
    kShowAutoPilotDisclaimer.Write(true);
    const DisclaimerRun run = RunDisclaimer(false, true, IDOK);
    EXPECT_FALSE(run.okAtStart);
    EXPECT_TRUE(run.okAfterAccept);
    EXPECT_FALSE(run.okAfterUnaccept);
    EXPECT_FALSE(run.dontShowVisible);
    EXPECT_EQ(run.result, IDOK);
    EXPECT_NE(run.text.find("without showing them to you for confirmation"), std::string::npos) << run.text;
    EXPECT_TRUE(kShowAutoPilotDisclaimer.Read()) << "the order disclaimer stores nothing";
}

TEST_F(SupportDialogsTest, TheAutoPilotDisclaimerOffersDontShowAgainOnceAcceptedAndStoresIt) {
    // Cases: a ticked box and OK store false, OK alone leaves true, and a ticked box with Cancel
    // leaves true. The choice is stored only when the dialog ends with OK.
    const struct {
        bool dontShowAgain;
        int endWith;
        int result;
        bool stored;
    } cases[] = {{true, IDOK, IDOK, false}, {false, IDOK, IDOK, true}, {true, IDCANCEL, IDCANCEL, true}};
    for (const auto& c : cases) {
        // Reset before each case so one case's stored value does not carry into the next.
        kShowAutoPilotDisclaimer.Write(true);
        const DisclaimerRun run = RunDisclaimer(true, c.dontShowAgain, c.endWith);
        EXPECT_TRUE(run.dontShowVisible);
        EXPECT_FALSE(run.dontShowEnabledAtStart);
        EXPECT_TRUE(run.dontShowEnabledAfterAccept);
        EXPECT_NE(run.text.find("Auto Pilot"), std::string::npos);
        EXPECT_EQ(run.result, c.result);
        EXPECT_EQ(kShowAutoPilotDisclaimer.Read(), c.stored) << c.dontShowAgain << " " << c.endWith;
    }
}

TEST_F(SupportDialogsTest, TheOrderConfirmationsBoxStaysCheckedOnlyWhenTheDisclaimerIsAccepted) {
    for (const int answer : {IDOK, IDCANCEL}) {
        Dlg_Dom_Order order(OrderConfirmation{"ESZ6", 0, 2, 1, true, "SIM-1", 4500.0, {}, {}}, {});
        bool boxChecked = false;
        gui_testing::ModalDriver<QDialog> driver([&](QDialog&) {
            // The timer starts before the click on the box so its handler can answer the
            // disclaimer that click opens as a modal window.
            QTimer disclaimer;
            QObject::connect(&disclaimer, &QTimer::timeout, [&] {
                auto* shown = dynamic_cast<Dlg_Disclaimer*>(QApplication::activeModalWidget());
                if (shown && shown->isVisible()) {
                    // Stopped first so the timer cannot fire again into a later window.
                    disclaimer.stop();
                    Click(shown->Item<QAbstractButton>(IDC_DISCLAIMER_ACCEPT));
                    Click(shown->Item<QAbstractButton>(answer));
                }
            });
            disclaimer.start(1);
            Click(order.Item<QAbstractButton>(IDC_DOM_ORDER_DONT_SHOW));
            // Read after the disclaimer has closed: the box stays ticked only when the disclaimer
            // ended with OK.
            boxChecked = order.IsDlgButtonChecked(IDC_DOM_ORDER_DONT_SHOW) == BST_CHECKED;
            Click(order.Item<QAbstractButton>(IDOK));
        });
        // The order dialog itself ends with OK in both passes; only the box and DontShowAgain
        // differ.
        EXPECT_EQ(order.DoModal(), IDOK);
        EXPECT_EQ(boxChecked, answer == IDOK);
        EXPECT_EQ(order.DontShowAgain(), answer == IDOK);
    }
}

// --- How-to videos.

class HowToTest : public SupportDialogsTest {
protected:
    // The fake page-view factory records page calls instead of loading pages. The destructor
    // clears it so later tests do not get the fake.
    HowToTest() {
        app::RegisterAppResources();  // the banner
        RegisterHowToBrowserControl();
        WebPageView::SetFactory(FakeWebPageView::MakeFactory());
    }
    ~HowToTest() override { WebPageView::SetFactory({}); }
};

TEST_F(HowToTest, TheVideosPageOpensAndClosingRemembersDontShowAgainAndDeletesTheWindow) {
    const struct {
        bool checkBox;
        bool closeBox;  // the window's close box rather than "Close"
        bool showAgain;
    } cases[] = {{true, false, false}, {false, false, true}, {true, true, false}, {false, true, true}};
    for (const auto& c : cases) {
        // QPointer turns null once the window is deleted, which is how the test sees the window
        // go.
        QPointer<DLG_HowTo> window = new DLG_HowTo;
        window->Create(nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->windowTitle(), "How To Video Links");
        // The fake view records each call, so this checks that exactly one load of the page was
        // made.
        EXPECT_EQ(FakeWebPageView::views.back()->calls,
                  (std::vector<std::string>{"load https://www.talvosoftware.com/getstarted/live"}));
        if (c.checkBox) {
            Click(window->Item<QAbstractButton>(IDC_DONT_SHOW_AGAIN));
        }
        if (c.closeBox) {
            window->close();
        } else {
            Click(window->Item<QAbstractButton>(IDOK));
        }
        // Deferred deletes run only when posted events are processed; sending them here lets the
        // pointer turn null before the check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull());
        EXPECT_EQ(kShowAgainHowTos.Read(), c.showAgain);
    }
}

TEST_F(HowToTest, APageThatCannotBeHadOrAMissingEngineLeavesANoteWithTheLinkNotABlankWindow) {
    const std::string address = "https://www.talvosoftware.com/getstarted/live";
    {
        QPointer<DLG_HowTo> window = new DLG_HowTo;
        window->Create(nullptr);
        HowToBrowser& page = window->Item<HowToBrowser>(IDC_HOWTO_BROWSER);
        EXPECT_TRUE(page.Note().isEmpty()) << "the page shows while it loads";
        // Finishing the fake load with a failure makes the page replace itself with a note naming
        // the address.
        FakeWebPageView::views.back()->Finish(WebLoadFailure::CannotConnect);
        EXPECT_TRUE(page.Note().contains(QStringLiteral("could not be loaded")));
        EXPECT_TRUE(page.Note().contains(QString::fromStdString(address)));
        delete window.data();
    }
    // With an empty factory and a reason, no engine is available. The note then carries that
    // reason and a link to the address.
    WebPageView::SetFactory({}, "Web pages are not shown while the program runs as root.");
    QPointer<DLG_HowTo> window = new DLG_HowTo;
    window->Create(nullptr);
    const QString note = window->Item<HowToBrowser>(IDC_HOWTO_BROWSER).Note();
    EXPECT_TRUE(note.contains(QStringLiteral("runs as root")));
    EXPECT_TRUE(note.contains(QStringLiteral("href=\"%1\"").arg(QString::fromStdString(address))));
    delete window.data();
}

}  // namespace
