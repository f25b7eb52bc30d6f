// The whole program against the market-data stand-in: each edition starts,
// logs in to the simulator, shows its main window with a daily chart and
// ends with every thread joined; the ways start-up ends early.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMenuBar>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "app/CommandIds.h"
#include "app/DesktopIntegration.h"
#include "workspace/KOVDoc.h"
#include "app/tests/ProgramFixture.h"
#include "apwindows/AccountDlgBar.h"
#include "apwindows/AccountDlgBtn.h"
#include "apwindows/AccountFrame.h"
#include "apwindows/MultiHeadList.h"
#include "chart/CChart.h"
#include "chart/ChartOrderDialogs.h"
#include "controlpanel/ControlFrm.h"
#include "controlpanel/ControlTabCharts.h"
#include "controlpanel/ControlTabDom.h"
#include "foundation/Edition.h"
#include "foundation/Folders.h"
#include "foundation/SettingsStore.h"
#include "panelpage/TabKinds.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/tests/BuiltDialog.h"
#include "platform/gui/tests/ModalDriver.h"
#include "testing/WidgetPicture.h"
#include "trading/TradingApi.h"
#include "ui/CColumnTreeWnd.h"
#include "ui/EmptyViewNote.h"
#include "ui/ExtendedListCtrl.h"

namespace {

using program_testing::PasswordSwitch;
using program_testing::ProgramFixture;
using program_testing::Within;

// One start of the program to check: the file argument put in front of the other arguments, and
// the edition GetEdition must report once the start has run.
struct EditionCase {
    const char* argument;  // the file argument naming the edition, or none
    // The edition constant expected from GetEdition; the case with no file argument expects the
    // futures edition.
    int edition;
};

// GoogleTest calls this overload to label each parameter in its output; an empty argument, found
// by its first character being the terminator, prints as "(none)".
void PrintTo(const EditionCase& c, std::ostream* out) {
    *out << (*c.argument ? c.argument : "(none)");
}

class ProgramEditionTest : public ProgramFixture, public ::testing::WithParamInterface<EditionCase> {};

TEST_P(ProgramEditionTest, StartsLogsInToTheSimulatorShowsTheDailyChartAndEndsWithEveryThreadJoined) {
    const EditionCase edition = GetParam();
    // The password reaches the program through the pipe PasswordSwitch makes, never as argument
    // text.
    std::vector<std::string> arguments{"--simulator=demo", PasswordSwitch("simulator", "demo"),
                                       "--chart=EURUSD"};
    // Only a non-empty argument is inserted, and at the front, so that after Start adds the
    // program path it reads e.g. KOV_Live KOV_FX.exe --simulator=demo --simulator-password-fd=N
    // --chart=EURUSD followed by the added service switches.
    if (*edition.argument) {
        arguments.insert(arguments.begin(), edition.argument);
    }
    ASSERT_TRUE(Start(arguments).run);
    EXPECT_EQ(GetEdition(), edition.edition);
    ASSERT_TRUE(Within([&] { return Frame().GetChartViewCore()->ChartsDrawnWithBars() > 0; }))
        << "the forex edition's history lands in the set \"EUR/USD\" and still reaches the chart \"EURUSD\"";
    const std::shared_ptr<CChart> chart = m_app->GetDocument()->GetActiveChart();
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->GetSymbol(), "EURUSD");
    EXPECT_EQ(chart->GetTimeFrameMode(), CChart::kDailyMode);
    EXPECT_TRUE(chart->HasBars());
    EXPECT_TRUE(Frame().isVisible());
    EXPECT_EQ(m_app->GetDocument()->GetChartCount(), 1u);
    // The same call is expected to throw once the app is destroyed, so the pair brackets the
    // binding to the running program.
    EXPECT_NO_THROW(GetChartOrderDialogs()) << "a chart's orders open the program's dialogs";
    EXPECT_TRUE(ServiceSaw(QMDRequestKind::LOGON));
    // Either daily-history request kind counts as the chart's history having been asked for.
    EXPECT_TRUE(ServiceSaw(QMDRequestKind::DAILYHISTORY) || ServiceSaw(QMDRequestKind::PLYXDAILYHISTORY));

    const app::DesktopFiles files = app::DesktopFilesIn(m_environment.DataHome());
    EXPECT_TRUE(std::filesystem::exists(files.desktopEntry)) << "installed by the first start";
    EXPECT_TRUE(std::filesystem::exists(files.mimePackage));

    // Marked unmodified before closing so close() meets no question about unsaved changes; the
    // final check expects that no prompt was shown at all.
    m_app->GetDocument()->SetModifiedFlag(false);
    EXPECT_TRUE(Frame().close());
    // Destroying the app ends the run; the unbinding and the logoff below can only be seen after
    // this.
    m_app.reset();
    EXPECT_THROW(GetChartOrderDialogs(), std::logic_error) << "unbound at the end of the run";
    EXPECT_TRUE(program_testing::Within([&] { return ServiceSaw(QMDRequestKind::LOGOF); }))
        << "the trading interface logged off and stopped its threads";
    EXPECT_TRUE(m_services.Prompter().Prompts().empty());
}

// Three editions named by file argument, plus a start with none, which must fall back to the
// futures edition.
INSTANTIATE_TEST_SUITE_P(Editions, ProgramEditionTest,
                         ::testing::Values(EditionCase{"KOV_FUT.exe", foundation::kEditionFutures},
                                           EditionCase{"KOV_FX.exe", foundation::kEditionForex},
                                           EditionCase{"KOV_STK.exe", foundation::kEditionStocks},
                                           EditionCase{"", foundation::kEditionFutures}));

TEST_F(ProgramFixture, AWorkspacePathAsTheFileArgumentShowsTheNoticeAndEndsWithoutLogin) {
    // Queued before Start because the notice appears during InitInstance and its modal prompt
    // needs an answer to return.
    m_services.Prompter().Answer(IDOK);
    const KOVApp::Started started =
        Start({"/home/trader/GL/book.kovlv", "--simulator=demo", PasswordSwitch("simulator", "demo")});
    EXPECT_FALSE(started.run);
    ASSERT_EQ(m_services.Prompter().Prompts().size(), 1u);
    EXPECT_EQ(m_services.Prompter().Prompts()[0].caption, "Cannot open file");
    EXPECT_EQ(m_services.Prompter().Prompts()[0].text,
              "NOTICE: Please open your file from within Kovalis after you have successfully logged in.");
    EXPECT_FALSE(m_app->IsOpenGLView()) << "a path holding /GL switches nothing";
    // No LOGON request: start-up ended before the program logged in.
    EXPECT_FALSE(ServiceSaw(QMDRequestKind::LOGON));
}

TEST_F(ProgramFixture, AFailedLoginEndsStartUpSayingWhyInAWindow) {
    // told is the start the message must have; the text may go on after it, as the check below
    // allows.
    const struct {
        const char* how;
        const char* password;
        bool serviceRunning;
        std::string told;
    } cases[] = {
        {"a wrong password", "wrong", true,
         "Could not connect to Talvo Software servers.\n\nServer Response: Bad Credentials\n"},
        {"no data service running", "demo", false,
         "Could not reach the market-data service at 127.0.0.1:" + std::to_string(m_server.Port()) + "."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        if (!c.serviceRunning) {
            // The server keeps refusing once told to, so this case has to come after the
            // wrong-password case, which needs the service running.
            m_server.Server().RefuseConnections();
        }
        m_services.Prompter().Answer(IDOK);
        // The prompter's record accumulates across both cases, so each case checks for exactly one
        // prompt more than before its own start.
        const std::size_t before = m_services.Prompter().Prompts().size();
        const KOVApp::Started started =
            Start({"KOV_FX.exe", "--simulator=demo", PasswordSwitch("simulator", c.password)});
        EXPECT_FALSE(started.run);
        EXPECT_NE(started.exitCode, 0);
        // A failed login ends start-up before any main frame exists.
        EXPECT_EQ(m_app->GetMainFrame(), nullptr);
        ASSERT_EQ(m_services.Prompter().Prompts().size(), before + 1);
        const auto& told = m_services.Prompter().Prompts().back();
        EXPECT_EQ(told.caption, "Connection Failed");
        // rfind with position 0 is a prefix test: it returns 0 only when the message begins with
        // the expected text.
        EXPECT_EQ(told.text.rfind(c.told, 0), 0u) << told.text;
    }
}

// A password is never taken from the arguments, which every user can read:
// the old "USER:PASSWORD" form logs on to nothing.
TEST_F(ProgramFixture, APasswordOnTheCommandLineIsRefused) {
    // The user and password joined after the simulator switch, with no password pipe given.
    const KOVApp::Started started = Start({"KOV_FX.exe", "--simulator=demo:demo"});
    EXPECT_FALSE(started.run);
    EXPECT_NE(started.exitCode, 0);
    EXPECT_FALSE(ServiceSaw(QMDRequestKind::LOGON));
}

TEST_F(ProgramFixture, TheRegisterSwitchEndsStartUpWithoutLogin) {
    const KOVApp::Started started = Start({"/Register"});
    EXPECT_FALSE(started.run);
    // A zero exit code: the register switch ends the program as a success, unlike the failed
    // logins' nonzero code.
    EXPECT_EQ(started.exitCode, 0);
    EXPECT_FALSE(ServiceSaw(QMDRequestKind::LOGON));
}

TEST_F(ProgramFixture, TheMenuKeepsPipSpreadsOnlyInTheForexEditionAndNeverWorkOffline) {
    // Both editions run in turn in one fixture; the reset at the end of each pass ends the first
    // program before the second Start replaces it.
    for (const char* edition : {"KOV_FX.exe", "KOV_STK.exe"}) {
        ASSERT_TRUE(Start({edition, "--simulator=demo", PasswordSwitch("simulator", "demo")}).run) << edition;
        const bool forex = std::string(edition) == "KOV_FX.exe";
        // The forex edition has the pip-spreads command and no expiration-lines command; the
        // stocks edition the reverse.
        EXPECT_EQ(Frame().FindMenuCommand(ID_MANAGE_PIP_SPREADS) != nullptr, forex) << edition;
        EXPECT_EQ(Frame().FindMenuCommand(ID_SHOW_EXPIRATION_LINES) != nullptr, !forex) << edition;
        EXPECT_EQ(Frame().FindMenuCommand(ID_WORK_OFFLINE), nullptr);
        EXPECT_EQ(Frame().FindMenuCommand(ID_GVX_ACCOUNT_MANAGER), nullptr);
        EXPECT_EQ(Frame().menuBar()->cornerWidget(), nullptr) << "a simulator account has no trade desk";
        EXPECT_TRUE(Frame().close());
        m_app.reset();
    }
}

// A start opens a new workspace with its chart; a saved workspace comes back
// after a restart from the File menu's recent files, replacing the start's
// workspace without a question (nothing of the user's changed) and without
// leaving the start's chart in the charts list.
TEST_F(ProgramFixture, ASavedWorkspaceComesBackFromTheRecentFilesAfterARestart) {
    // Under the test environment's data home, so the saved file and the recent-files list stay
    // inside the temporary folders.
    const std::filesystem::path book = m_environment.DataHome() / "book.kovlv";
    StartWithChart("KOV_FUT.exe");
    EXPECT_FALSE(m_app->GetDocument()->IsModified()) << "the start's own chart is no change of the user's";
    ASSERT_NE(Frame().FindMenuCommand(ID_FILE_MRU_FILE1), nullptr);
    // The enabled state is read only after UpdateCommandUi has refreshed the menu commands.
    Frame().UpdateCommandUi();
    EXPECT_FALSE(Frame().FindMenuCommand(ID_FILE_MRU_FILE1)->isEnabled()) << "no recent file yet";
    // The fake chooser is given the path before Save As, so the save dialog returns it without
    // user input.
    m_services.FileChooser().Choose({book});
    Frame().OnCommand(ID_FILE_SAVE_AS);
    ASSERT_TRUE(std::filesystem::exists(book));
    EXPECT_TRUE(Frame().close());
    m_app.reset();

    // A second start with its own new chart; only the recent-files entry carries over from the
    // first run.
    StartWithChart("KOV_FUT.exe");
    QAction* recent = Frame().FindMenuCommand(ID_FILE_MRU_FILE1);
    ASSERT_NE(recent, nullptr);
    EXPECT_NE(recent->text().toStdString().find(book.string()), std::string::npos)
        << recent->text().toStdString();
    // The single save leaves a single recent entry, so no command follows the first.
    EXPECT_EQ(Frame().FindMenuCommand(ID_FILE_MRU_FILE1 + 1), nullptr);
    Frame().UpdateCommandUi();
    ASSERT_TRUE(recent->isEnabled());
    recent->trigger();
    // Opening the saved workspace over the start's unmodified one must ask nothing.
    EXPECT_TRUE(m_services.Prompter().Prompts().empty()) << m_services.Prompter().Prompts()[0].text;
    KOVDoc& document = *m_app->GetDocument();
    EXPECT_EQ(document.GetPathName(), book);
    ASSERT_EQ(document.GetChartCount(), 1u);

    // The charts tree has a row per symbol with a child per chart; each child's item data holds a
    // chart id.
    auto& panel = dynamic_cast<ControlFrm&>(*Frame().GetControlPanelView());
    auto& charts = dynamic_cast<ControlTabCharts&>(*panel.Page(kTabCharts));
    std::vector<int> listed;
    for (int i = 0; i < charts.Tree().topLevelItemCount(); ++i) {
        const QTreeWidgetItem* symbolRow = charts.Tree().topLevelItem(i);
        for (int j = 0; j < symbolRow->childCount(); ++j) {
            listed.push_back(static_cast<int>(CColumnTreeWnd::GetItemData(*symbolRow->child(j))));
        }
    }
    // A chart left over from the start would show up here as a second id.
    EXPECT_EQ(listed, std::vector<int>{document.GetCharts().front()->GetChartId()})
        << "the charts list names the loaded chart only";
    EXPECT_TRUE(Frame().close());
}

TEST_F(ProgramFixture, AnOrderSentToTheSimulatorIsRefusedWithAMessage) {
    ASSERT_TRUE(Start({"KOV_STK.exe", "--simulator=demo", PasswordSwitch("simulator", "demo")}).run);
    const std::shared_ptr<TRAPI::TradingApi> api = m_app->GetTradingApi();
    TRAPI::OrderPoint entry;
    entry.Set(api->GetServerTime(), 140.0, 10, 1);
    // Queued before sending so the refusal's message box returns as soon as it opens.
    m_services.Prompter().Answer(IDOK);
    api->SendLocalOrder(api->CreateLocalOrder("IBM", true, TRAPI::OrderKind::Market, entry, 1440, false));
    // The refusal comes back from the simulator asynchronously, so the prompt is waited for.
    ASSERT_TRUE(Within([&] { return !m_services.Prompter().Prompts().empty(); }))
        << "the order vanished unsaid";
    EXPECT_NE(m_services.Prompter().Prompts()[0].text.find("was not placed"), std::string::npos)
        << m_services.Prompter().Prompts()[0].text;
    std::map<std::string, std::shared_ptr<TRAPI::Order>> orders;
    EXPECT_EQ(api->CollectOrders(orders, "IBM", 1), 0) << "nothing looks placed";
}

TEST_F(ProgramFixture, OverTheSimulatorTheAccountWindowAndTheQuickKeysSayWhatIsMissing) {
    ASSERT_TRUE(Start({"KOV_STK.exe", "--simulator=demo", PasswordSwitch("simulator", "demo")}).run);
    auto& account = dynamic_cast<AccountFrame&>(*Frame().GetAccountWindow());
    auto& list = dynamic_cast<MultiHeadList&>(*account.GetView());
    // The checks below need the account window docked at the bottom and its list laid out with
    // some height; before that its parts may have no geometry.
    ASSERT_TRUE(Within([&] { return Frame().GetBottomWindow() == &account && list.Body().height() > 0; }))
        << "the account window has no room";
    // Its bar and its list show, though the simulator has no table for a
    // button and no row for the list.
    for (QWidget* part :
         {static_cast<QWidget*>(account.GetControlBar()), static_cast<QWidget*>(&list.Body())}) {
        EXPECT_TRUE(part->isVisible()) << part->metaObject()->className();
        EXPECT_FALSE(part->geometry().isEmpty()) << part->metaObject()->className();
    }
    // None of the bar's buttons may show, as the simulator gives them nothing to act on.
    for (const QAbstractButton* button : account.GetButtonBar()->findChildren<QAbstractButton*>()) {
        EXPECT_FALSE(button->isVisible()) << button->text().toStdString();
    }
    EXPECT_TRUE(EmptyViewNote(list.Body()).contains(QStringLiteral("Log in to a broker")))
        << EmptyViewNote(list.Body()).toStdString();

    auto& panel = dynamic_cast<ControlFrm&>(*Frame().GetControlPanelView());
    // Both pages hold a quick-keys list under the same control id; each must carry the note.
    for (const int kind : {kTabQuickTrade, kTabDepthOfMarket}) {
        ControlPage* page = panel.Page(kind);
        ASSERT_NE(page, nullptr) << kind;
        const auto& keys = dynamic_cast<const CExtendedListCtrl&>(*page->GetDlgItem(IDC_DOM_QUICK_KEYS));
        EXPECT_TRUE(EmptyViewNote(keys).contains(QStringLiteral("Log in to a broker")))
            << kind << ": " << EmptyViewNote(keys).toStdString();
    }
    panel.SelectTab(kTabQuickTrade);
    // Selecting a tab posts work to the GUI thread; running it first makes the saved picture show
    // the settled tab.
    RunPosted();
    testing_support::SaveWidgetPicture(Frame(), "simulator-without-accounts.png");
}

TEST_F(ProgramFixture, StoredPipSpreadsAreInUseAfterStartUpAndTheMenuShowsThemAndTheAboutBox) {
    ASSERT_TRUE(Start({"KOV_FX.exe", "--simulator=demo", PasswordSwitch("simulator", "demo")}).run);
    // Stored while the program runs, so the running program must not see it yet.
    ASSERT_TRUE(StoreStringSetting("FX_PIP_SPREADS", "EUR/USD:2;GBP/USD:3"));
    EXPECT_EQ(m_app->GetPipSpread("EUR/USD"), 0) << "read once, at start-up";
    EXPECT_TRUE(Frame().close());
    m_app.reset();

    ASSERT_TRUE(Start({"KOV_FX.exe", "--simulator=demo", PasswordSwitch("simulator", "demo")}).run);
    EXPECT_EQ(m_app->GetPipSpread("EUR/USD"), 2);
    // A symbol missing from the stored table reads as zero.
    EXPECT_EQ(m_app->GetPipSpread("USD/JPY"), 0);
    // Starts at -1 so the check after the block fails if the dialog never appeared.
    int rows = -1;
    {
        // The driver handles the dialog while OnCommand runs its modal loop; clicking OK closes it
        // so OnCommand returns, and the scope ends the driver before the next dialog.
        gui_testing::ModalDriver<QDialog> driver([&](QDialog& shown) {
            EXPECT_EQ(shown.windowTitle().toStdString(), "Pip Spreads");
            auto& dialog = dynamic_cast<plat::Dialog&>(shown);
            // One row per stored spread: two.
            rows = dynamic_cast<QTreeWidget&>(*dialog.GetDlgItem(1565)).topLevelItemCount();
            gui_testing::Click(dialog.Item<QAbstractButton>(IDOK));
        });
        Frame().OnCommand(ID_MANAGE_PIP_SPREADS);
    }
    EXPECT_EQ(rows, 2);
    std::string about;
    {
        gui_testing::ModalDriver<QDialog> driver([&](QDialog& shown) {
            auto& dialog = dynamic_cast<plat::Dialog&>(shown);
            about = dialog.GetDlgItemText(1481);
            gui_testing::Click(dialog.Item<QAbstractButton>(IDOK));
        });
        Frame().OnCommand(ID_APP_ABOUT);
    }
    // The about box's version line must match the program's own version text.
    EXPECT_EQ(about, "Version: " + GetProgramVersionText());
    EXPECT_TRUE(Frame().close());
}

}  // namespace
