#include "app/login/LoginDialog.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/login/BrokerUpdater.h"
#include "app/login/ConnectionFile.h"
#include "app/login/DLG_After_Hours.h"
#include "app/login/Forex_Login.h"
#include "app/login/Futures_Login.h"
#include "app/login/Login.h"
#include "app/login/Stocks_Login.h"
#include "app/login/tests/LoginTestFixture.h"
#include "foundation/Edition.h"
#include "foundation/Setting.h"
#include "platform/Archive.h"
#include "platform/Registry.h"
#include "platform/gui/QtDispatcher.h"
#include "platform/gui/tests/BuiltDialog.h"
#include "platform/gui/tests/ModalDriver.h"
#include "testing/Eventually.h"
#include "testing/ScriptedBroker.h"
#include "testing/TcpStandIn.h"
#include "trading/ProgramUpdateOffer.h"
#include "trading/backends/gvx/apiGVX.h"
#include "trading/backends/plyx/apiPLYX.h"
#include "updates/UpdateOffer.h"

namespace {

using namespace std::chrono_literals;
using login_testing::kEmail;
using login_testing::kPassword;
using login_testing::ScriptedBroker;
using Prompt = testing_support::ScriptedPrompter::Prompt;

// As the program does, the edition chooses the settings file first.
std::unique_ptr<LoginDialog> MakeDialog(int edition, const marketdata::DataServiceSettings& settings) {
    // Must run before the dialog is constructed; the edition is process-wide, which is why the
    // fixture destructor sets futures back after each test.
    SetEdition(edition);
    switch (edition) {
        case foundation::kEditionForex:
            return std::make_unique<Forex_Login>(settings);
        case foundation::kEditionStocks:
            return std::make_unique<Stocks_Login>(settings);
        // Any edition value other than forex and stocks, futures included, builds the futures
        // dialog.
        default:
            return std::make_unique<Futures_Login>(settings);
    }
}

// An edition's dialog whose broker is scripted.
template <typename Edition>
class ScriptedLogin : public Edition {
public:
    // The codes are kept here and handed to the broker that CreateApi builds.
    ScriptedLogin(const marketdata::DataServiceSettings& settings, std::deque<int> codes)
        : Edition(settings), m_codes(std::move(codes)) {}

    // Stays null until the dialog calls CreateApi, that is, until a log-on reaches the broker;
    // tests read its logins and logouts counters after DoModal returns.
    std::shared_ptr<ScriptedBroker> broker;

protected:
    // Never reports an error, so every log-on gets a ScriptedBroker; each call replaces the field,
    // so it holds the last broker built.
    std::shared_ptr<TRAPI::TradingApi> CreateApi(const std::shared_ptr<TRAPI::Conn>& profile,
                                                 std::string& /*error*/) override {
        broker = std::make_shared<ScriptedBroker>(profile, this->DataService(), m_codes);
        return broker;
    }

private:
    // The broker's reply codes in order, e.g. {kBadPassword} for one refused log-on; the timeout
    // test passes an empty deque for a broker that never answers.
    std::deque<int> m_codes;
};

class LoginDialogTest : public login_testing::LoginFixture {
protected:
    using LoginFixture::LoginFixture;
    // MakeDialog changes the edition for the whole process; setting futures back keeps one test's
    // edition from reaching the next.
    ~LoginDialogTest() override { SetEdition(foundation::kEditionFutures); }

    // Acts on the login dialog from inside its modal loop.
    static gui_testing::ModalDriver<QDialog> Drive(std::function<void(LoginDialog&)> act) {
        // The reference dynamic_cast throws std::bad_cast if the modal dialog shown is not a
        // LoginDialog, which fails the test instead of acting on the wrong window.
        return gui_testing::ModalDriver<QDialog>(
            [act = std::move(act)](QDialog& shown) { act(dynamic_cast<LoginDialog&>(shown)); });
    }
    static void Type(LoginDialog& dialog, int id, const std::string& text) {
        auto& edit = dialog.Item<QLineEdit>(id);
        edit.setFocus();
        // Selecting first makes the typed text replace what is there, such as a remembered email,
        // instead of being appended to it.
        edit.selectAll();
        // Real key events, so the dialog's own edit handling sees them as a user's typing.
        QTest::keyClicks(&edit, QString::fromStdString(text));
    }
    static void Press(LoginDialog& dialog, int id) { gui_testing::Click(dialog.Item<QAbstractButton>(id)); }
    // The box keeps the last login's choice.
    static void ChooseSimulator(LoginDialog& dialog) {
        // A click toggles the box, so pressing an already checked box would clear it; the check
        // makes the helper idempotent.
        if (dialog.IsDlgButtonChecked(IDC_LOGIN_SIMULATOR) != BST_CHECKED) {
            Press(dialog, IDC_LOGIN_SIMULATOR);
        }
    }
    static void TypeServiceAccount(LoginDialog& dialog, const std::string& password = kPassword) {
        Type(dialog, IDC_LOGIN_EMAIL, kEmail);
        Type(dialog, IDC_LOGIN_PASSWORD, password);
    }
    // Fixed strings that the remembered-forex test later expects back in the fields.
    static void TypeBrokerAccount(LoginDialog& dialog) {
        Type(dialog, IDC_LOGIN_BROKER_USER, "broker user");
        Type(dialog, IDC_LOGIN_BROKER_PASSWORD, "broker password");
    }
    // Waits inside the modal loop for the replies to bring n message boxes.
    void WaitForPrompts(std::size_t n) {
        // qWaitFor keeps processing events, so replies that reach the GUI thread can raise their
        // message boxes; the bound's count is passed as qWaitFor's millisecond timeout.
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_services.Prompter().Prompts().size() >= n; },
                                    static_cast<int>(testing_support::kEventBound.count())))
            << "no message box " << n;
    }
    static bool IsIdle(const LoginDialog& dialog) {
        // While a log-on runs OK is hidden and the animation shown, so both must be the other way
        // round for idle.
        return !dialog.GetDlgItem(IDOK)->isHidden() && dialog.GetDlgItem(IDC_LOGIN_ANIMATION)->isHidden();
    }
    // Escape on a dialog rejects it, which is why the tests expect IDCANCEL after it.
    static void PressEscape(LoginDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); }
    // The most recent message box the fake prompter recorded; prompts accumulate over a whole
    // test, loops included.
    const Prompt& LastPrompt() { return m_services.Prompter().Prompts().back(); }
    std::string FileBytes(int edition) const {
        // Raw bytes, so tests can search the saved connection file for a password in plain text.
        return plat::ReadFileBytes(ConnectionFilePath(EditionLoginOf(edition)));
    }
};

TEST_F(LoginDialogTest, EachEditionLogsInToTheSimulatorItOffers) {
    // Expected window caption and connection type code for each edition's simulator log-on.
    const struct {
        int edition;
        const char* caption;
        std::int32_t typeCode;
    } cases[] = {
        {foundation::kEditionFutures, "Kovalis Live Futures", 0x30001},
        {foundation::kEditionForex, "Kovalis Live Forex", 0x10001},
        {foundation::kEditionStocks, "Kovalis Live Stocks", 0x20001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        std::unique_ptr<LoginDialog> dialog = MakeDialog(c.edition, m_settings);
        auto driver = Drive([&](LoginDialog& shown) {
            EXPECT_EQ(shown.windowTitle().toStdString(), c.caption);
            EXPECT_TRUE(IsIdle(shown));
            TypeServiceAccount(shown);
            // On a fresh store no edition starts with the simulator chosen.
            EXPECT_EQ(shown.IsDlgButtonChecked(IDC_LOGIN_SIMULATOR), BST_UNCHECKED);
            ChooseSimulator(shown);
            // Choosing the simulator disables the broker account fields.
            EXPECT_FALSE(shown.GetDlgItem(IDC_LOGIN_BROKER_USER)->isEnabled()) << "no broker account";
            Press(shown, IDC_LOGIN_REMEMBER);
            Press(shown, IDOK);
        });
        // The OK pressed in the driver ends the modal loop only after the log-on completes.
        ASSERT_EQ(dialog->DoModal(), IDOK);
        std::shared_ptr<TRAPI::TradingApi> api = dialog->GetTradingApi();
        // Destroying the dialog first leaves api as the only owner, which ExpectCleanExit asserts
        // before releasing it.
        dialog.reset();
        ASSERT_TRUE(api);
        EXPECT_EQ(api->GetConn()->GetTypeCode(), c.typeCode);
        EXPECT_TRUE(api->GetConn()->IsOnline());
        EXPECT_EQ(api->GetConn()->GetUserNameRef(), kEmail);

        // The choice and the account are remembered (futures starts with the
        // box clear, the others checked: the click turned it the other way).
        const bool remembered = c.edition == foundation::kEditionFutures;
        // Futures keeps one profile and the others none, because the Remember click left only
        // futures checked.
        const SavedConnections saved = LoadConnections(EditionLoginOf(c.edition));
        EXPECT_EQ(saved.profiles.size(), remembered ? 1u : 0u);
        // When nothing was remembered the file may be absent; when present, it never holds the
        // service password in plain text.
        if (std::filesystem::exists(ConnectionFilePath(EditionLoginOf(c.edition)))) {
            EXPECT_EQ(FileBytes(c.edition).find(kPassword), std::string::npos);
        }
        // A second dialog shows what persisted: the simulator choice is kept in every edition, the
        // account only where remembered.
        const std::unique_ptr<LoginDialog> again = MakeDialog(c.edition, m_settings);
        auto next = Drive([&](LoginDialog& shown) {
            EXPECT_EQ(shown.IsDlgButtonChecked(IDC_LOGIN_SIMULATOR), BST_CHECKED);
            EXPECT_EQ(shown.GetDlgItemText(IDC_LOGIN_EMAIL), remembered ? kEmail : "");
            EXPECT_EQ(shown.GetDlgItemText(IDC_LOGIN_PASSWORD), remembered ? kPassword : "");
            PressEscape(shown);
        });
        EXPECT_EQ(again->DoModal(), IDCANCEL);

        ExpectCleanExit(api);
    }
    // No edition raised a message box on the way.
    EXPECT_TRUE(m_services.Prompter().Prompts().empty());
}

TEST_F(LoginDialogTest, MissingAccountFieldsAreAskedForAndTheDialogStaysIdle) {
    // The futures case with nothing typed gets the service-account message; the cases with the
    // service account typed but no broker account get their broker's message.
    const struct {
        int edition;
        bool serviceAccount;
        const char* text;
    } cases[] = {
        {foundation::kEditionFutures, false, "Please enter a Talvo Software user name and/or password."},
        {foundation::kEditionFutures, true, "Please enter an Gravex user name and/or password."},
        {foundation::kEditionForex, true, "Please enter an PLYX user name and/or password."},
        {foundation::kEditionStocks, true, "Please enter a Dravik user name and/or password."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // One OK answer per case for the message box that the empty fields bring.
        m_services.Prompter().Answer(IDOK);
        const std::unique_ptr<LoginDialog> dialog = MakeDialog(c.edition, m_settings);
        auto driver = Drive([&](LoginDialog& shown) {
            if (c.serviceAccount) {
                TypeServiceAccount(shown);
            }
            Press(shown, IDOK);
            // Checked right after Press: the message box has already been answered and the dialog
            // is back to idle, with no log-on started.
            EXPECT_TRUE(IsIdle(shown));
            PressEscape(shown);
        });
        EXPECT_EQ(dialog->DoModal(), IDCANCEL);
        // A cancelled dialog hands back no interface.
        EXPECT_FALSE(dialog->GetTradingApi());
        EXPECT_EQ(LastPrompt().text, c.text);
        EXPECT_EQ(LastPrompt().caption, "Need User Name and/or Password");
        EXPECT_EQ(LastPrompt().buttons, plat::PromptButtons::Ok);
    }
    // Checked once after all cases: the missing fields are caught before anything is sent to the
    // data service.
    EXPECT_EQ(m_server.Service().Requests().size(), 0u) << "nothing was sent";
}

TEST_F(LoginDialogTest, TheFuturesDialogLogsInToTheSimulatedFuturesBroker) {
    plat::QtDispatcher gui;
    // Held in scope until the test ends, past DoModal and the Logout below.
    const std::shared_ptr<void> broker = InstallSimulatedFuturesBroker(gui);
    const std::unique_ptr<LoginDialog> dialog = MakeDialog(foundation::kEditionFutures, m_settings);
    auto driver = Drive([&](LoginDialog& shown) {
        // The futures dialog starts on the demo choice.
        EXPECT_EQ(shown.IsDlgButtonChecked(IDC_LOGIN_DEMO), BST_CHECKED);
        TypeServiceAccount(shown);
        // The simulated broker accepts this demo account, so the whole log-on succeeds without a
        // message box.
        Type(shown, IDC_LOGIN_BROKER_USER, "demo");
        Type(shown, IDC_LOGIN_BROKER_PASSWORD, "demo");
        Press(shown, IDOK);
    });
    ASSERT_EQ(dialog->DoModal(), IDOK);
    std::shared_ptr<TRAPI::TradingApi> api = dialog->GetTradingApi();
    ASSERT_TRUE(api);
    EXPECT_EQ(api->GetConn()->GetTypeCode(), TRAPI::CONN_FUTURES_GVX);
    EXPECT_EQ(api->GetSettingsPrefix(), "GVX_");
    EXPECT_EQ(api->GetBrokerConnectionStatus(), TRAPI::GVX::apiGVX::kConnected);
    EXPECT_TRUE(m_services.Prompter().Prompts().empty());
    // An explicit Logout here instead of ExpectCleanExit, since this test holds the interface
    // without the release check.
    api->Logout();
}

TEST_F(LoginDialogTest, DataServiceFailuresAreToldAndRefusalsLetTheUserTryAgain) {
    const struct {
        std::int32_t status;  // 404 from a wrong password, else scripted
        const char* reason;
        int result;  // refusals stay; other failures go on offline to the broker
    } cases[] = {
        {404, "Server Response: Bad Credentials\n", IDCANCEL},
        {2, "Server Response: Account Disabled ( trader@example.com )\n", IDCANCEL},
        {1, "Server Response: Try Again Later\n", IDOK},
        {500, "Server Response: Server Error\n", IDOK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        // Clears the previous case's script so each case sees only its own status.
        m_server.Service().ClearScripts();
        // The 404 case needs no script: the wrong password typed below brings it.
        if (c.status != 404) {
            m_server.Service().ScriptStatus(QMDRequestKind::LOGON, c.status);
        }
        m_services.Prompter().Answer(IDOK);
        // Prompts accumulate across the cases, so the wait counts from this case's start.
        const std::size_t before = m_services.Prompter().Prompts().size();
        const std::unique_ptr<LoginDialog> dialog = MakeDialog(foundation::kEditionStocks, m_settings);
        auto driver = Drive([&](LoginDialog& shown) {
            TypeServiceAccount(shown, c.status == 404 ? "wrong" : kPassword);
            ChooseSimulator(shown);
            Press(shown, IDOK);
            // A refusal leaves the dialog idle for another try and Escape closes it; the other
            // failures end the modal loop on their own with IDOK.
            WaitForPrompts(before + 1);
            if (c.result == IDCANCEL) {
                EXPECT_TRUE(IsIdle(shown));
                PressEscape(shown);
            }
        });
        EXPECT_EQ(dialog->DoModal(), c.result);
        EXPECT_EQ(LastPrompt().caption, "Connection Failed");
        EXPECT_EQ(LastPrompt().icon, plat::PromptIcon::Information);
        EXPECT_NE(LastPrompt().text.find(c.reason), std::string::npos) << LastPrompt().text;
        if (c.result == IDOK) {
            EXPECT_NE(LastPrompt().text.find("Will be opening software in offline mode."), std::string::npos);
            // The data service failed, so the connection is offline even though the broker log-on
            // went on.
            EXPECT_FALSE(dialog->GetTradingApi()->GetConn()->IsOnline()) << "logged on to the broker only";
        }
    }
}

TEST_F(LoginDialogTest, AnUnreachableDataServiceIsToldBeforeTheBrokerLogsOnAlone) {
    // Refused for the whole test, both editions included.
    m_server.Server().RefuseConnections();
    for (const int edition : {foundation::kEditionFutures, foundation::kEditionForex}) {
        SCOPED_TRACE(edition);
        const std::size_t before = m_services.Prompter().Prompts().size();
        // Queued before the dialog exists, for the one failure message each edition shows.
        m_services.Prompter().Answer(IDOK);
        const std::unique_ptr<LoginDialog> dialog = MakeDialog(edition, m_settings);
        auto driver = Drive([&](LoginDialog& shown) {
            TypeServiceAccount(shown);
            ChooseSimulator(shown);
            Press(shown, IDOK);
        });
        EXPECT_EQ(dialog->DoModal(), IDOK);
        // Exactly one message box per edition: the failure, with no question asked first.
        ASSERT_EQ(m_services.Prompter().Prompts().size(), before + 1);
        EXPECT_EQ(LastPrompt().caption, "Connection Failed");
        EXPECT_EQ(LastPrompt().text,
                  "Could not connect to Talvo Software servers.\n\nServer Response: Not Connected\n\nWill be "
                  "opening software in offline mode.");
        EXPECT_FALSE(dialog->GetTradingApi()->GetConn()->IsOnline()) << "logged on to the broker only";
    }
}

TEST_F(LoginDialogTest, AnUnreachableDataServiceLeavesTheChoiceToTheUser) {
    m_server.Server().RefuseConnections();
    // Stocks asks first whether to go on; No returns to idle without a broker log-on.
    m_services.Prompter().Answer(IDNO);
    m_services.Prompter().Answer(IDYES);
    const std::unique_ptr<LoginDialog> dialog = MakeDialog(foundation::kEditionStocks, m_settings);
    auto driver = Drive([&](LoginDialog& shown) {
        TypeServiceAccount(shown);
        ChooseSimulator(shown);
        Press(shown, IDOK);
        // After No the dialog is idle again and OK starts a second try, whose question gets Yes.
        WaitForPrompts(1);
        EXPECT_TRUE(IsIdle(shown));
        Press(shown, IDOK);
    });
    EXPECT_EQ(dialog->DoModal(), IDOK);
    // Two prompts, both questions: the Yes path shows no further failure message.
    ASSERT_EQ(m_services.Prompter().Prompts().size(), 2u);
    EXPECT_EQ(LastPrompt().caption, "Unable to Connect to Talvo Servers");
    EXPECT_EQ(LastPrompt().buttons, plat::PromptButtons::YesNo);
    EXPECT_FALSE(dialog->GetTradingApi()->GetConn()->IsOnline());
}

// The connect runs off the GUI thread: the dialog goes on with its events
// while it waits, and Esc gives it up at once, its worker joined.
TEST_F(LoginDialogTest, AnUnansweredConnectLeavesTheDialogResponsiveAndEscEndsItAtOnce) {
    // Both data-service ports point at a listener that never answers, so the connect hangs until
    // its timeout.
    testing_support::UnansweredPort unanswered;
    m_settings.otherPort = unanswered.Port();
    m_settings.forexPort = unanswered.Port();
    // Longer than the test waits: whatever waited for the connect shows as late.
    m_settings.connectTimeout = 2 * testing_support::kEventBound;
    std::unique_ptr<LoginDialog> dialog = MakeDialog(foundation::kEditionStocks, m_settings);
    std::chrono::steady_clock::duration pressing{};
    std::chrono::steady_clock::duration escaping{};
    auto driver = Drive([&](LoginDialog& shown) {
        TypeServiceAccount(shown);
        ChooseSimulator(shown);
        auto start = std::chrono::steady_clock::now();
        Press(shown, IDOK);
        // Measures the OK handler alone; staying under the bound shows the connect is not waited
        // for on the GUI thread.
        pressing = std::chrono::steady_clock::now() - start;
        EXPECT_FALSE(IsIdle(shown)) << "connecting";

        int ticks = 0;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
        // Ticks every 10 ms; five ticks, about 50 ms, show the event loop keeps running while the
        // connect is pending.
        timer.start(10ms);
        EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 5; },
                                    static_cast<int>(testing_support::kEventBound.count())));
        EXPECT_FALSE(IsIdle(shown)) << "still connecting";

        start = std::chrono::steady_clock::now();
        PressEscape(shown);
        // Escape must return within the bound although the connect timeout is twice the bound.
        escaping = std::chrono::steady_clock::now() - start;
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(dialog->DoModal(), IDCANCEL);
    // The whole modal run stays under the bound, so nothing waited out the connect timeout.
    EXPECT_LT(std::chrono::steady_clock::now() - start, testing_support::kEventBound);
    EXPECT_LT(pressing, testing_support::kEventBound);
    EXPECT_LT(escaping, testing_support::kEventBound);
    EXPECT_TRUE(m_services.Prompter().Prompts().empty());
    const auto closing = std::chrono::steady_clock::now();
    dialog.reset();
    // Destroying the dialog joins its worker, again without waiting for the timeout.
    EXPECT_LT(std::chrono::steady_clock::now() - closing, testing_support::kEventBound);
}

TEST_F(LoginDialogTest, ABrokerRefusalIsToldAndTheTypedPasswordsAreNotKept) {
    m_services.Prompter().Answer(IDOK);
    // The scripted broker refuses the single log-on with a bad-password code.
    ScriptedLogin<Futures_Login> dialog(m_settings, {ScriptedBroker::kBadPassword});
    auto driver = Drive([&](LoginDialog& shown) {
        TypeServiceAccount(shown);
        TypeBrokerAccount(shown);
        Press(shown, IDOK);
        WaitForPrompts(1);
        EXPECT_TRUE(IsIdle(shown));
        PressEscape(shown);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(LastPrompt().text,
              "Could not connect to Gravex Futures servers.\n\nBad user name or password\n");
    ASSERT_TRUE(dialog.broker);
    // The refused log-on is followed by exactly one logout on the broker.
    EXPECT_EQ(dialog.broker->logouts, 1);
    EXPECT_FALSE(dialog.GetTradingApi()) << "futures lets the failed interface go";
    // Both the reference and the getter are checked, so neither path keeps the typed broker
    // password.
    EXPECT_EQ(dialog.broker->GetConn()->GetPasswordRef(), "");
    EXPECT_EQ(dialog.broker->GetConn()->GetPassword(), "");
}

TEST_F(LoginDialogTest, ABrokerThatNeverAnswersIsGivenUpAfterTheTimeout) {
    m_services.Prompter().Answer(IDOK);
    ScriptedLogin<Stocks_Login> dialog(m_settings, {});
    // Short enough for the test to see the dialog give up; the empty script means the broker never
    // answers.
    dialog.SetBrokerReplyTimeout(300ms);
    auto driver = Drive([&](LoginDialog& shown) {
        TypeServiceAccount(shown);
        TypeBrokerAccount(shown);
        Press(shown, IDOK);
        EXPECT_FALSE(IsIdle(shown));
        WaitForPrompts(1);
        EXPECT_TRUE(IsIdle(shown));
        PressEscape(shown);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(
        LastPrompt().text,
        "Could not connect to Dravik Stocks servers.\n\nThe broker did not answer the log-on in time.\n");
    // One log-on attempt, then one logout when the reply timeout expires.
    EXPECT_EQ(dialog.broker->logins, 1);
    EXPECT_EQ(dialog.broker->logouts, 1);
    EXPECT_TRUE(dialog.GetTradingApi()) << "stocks keeps its interface";
}

TEST_F(LoginDialogTest, RememberedForexAccountsFillTheFieldsAndUncheckingForgetsThem) {
    {
        const std::unique_ptr<LoginDialog> dialog = MakeDialog(foundation::kEditionForex, m_settings);
        auto driver = Drive([&](LoginDialog& shown) {
            // A fresh forex dialog starts with demo and Remember both checked.
            EXPECT_EQ(shown.IsDlgButtonChecked(IDC_LOGIN_DEMO), BST_CHECKED);
            EXPECT_EQ(shown.IsDlgButtonChecked(IDC_LOGIN_REMEMBER), BST_CHECKED);
            TypeServiceAccount(shown);
            TypeBrokerAccount(shown);
            Press(shown, IDOK);  // saved, then the log-on starts
            // Escape cancels the log-on that OK started; the account was already saved by then.
            PressEscape(shown);
        });
        EXPECT_EQ(dialog->DoModal(), IDCANCEL);
    }
    const std::string bytes = FileBytes(foundation::kEditionForex);
    // Both typed passwords contain the word "password", so its absence shows neither is in the
    // file in plain text.
    EXPECT_EQ(bytes.find("password"), std::string::npos);
    const SavedConnections saved = LoadConnections(EditionLoginOf(foundation::kEditionForex));
    ASSERT_EQ(saved.profiles.size(), 1u);
    EXPECT_EQ(TRAPI::CastToConnPLYX(saved.profiles[0])->GetAccountTypeRef(), "Demo");
    // The saved profile records the demo account type and the dialog's fixed server address.
    EXPECT_EQ(TRAPI::CastToConnPLYX(saved.profiles[0])->GetServerUrlRef(), Forex_Login::kServerUrl);

    {
        const std::unique_ptr<LoginDialog> dialog = MakeDialog(foundation::kEditionForex, m_settings);
        auto driver = Drive([&](LoginDialog& shown) {
            EXPECT_EQ(shown.GetDlgItemText(IDC_LOGIN_EMAIL), kEmail);
            EXPECT_EQ(shown.GetDlgItemText(IDC_LOGIN_PASSWORD), kPassword);
            EXPECT_EQ(shown.GetDlgItemText(IDC_LOGIN_BROKER_USER), "broker user");
            EXPECT_EQ(shown.GetDlgItemText(IDC_LOGIN_BROKER_PASSWORD), "broker password");
            // Switching to Real clears the broker fields because only a demo profile was saved;
            // switching back refills them.
            Press(shown, IDC_LOGIN_REAL);
            EXPECT_EQ(shown.GetDlgItemText(IDC_LOGIN_BROKER_USER), "") << "no Real profile";
            Press(shown, IDC_LOGIN_DEMO);
            EXPECT_EQ(shown.GetDlgItemText(IDC_LOGIN_BROKER_USER), "broker user");
            // Unchecking Remember before OK makes this save drop the remembered account.
            Press(shown, IDC_LOGIN_REMEMBER);
            Press(shown, IDOK);
            PressEscape(shown);
        });
        EXPECT_EQ(dialog->DoModal(), IDCANCEL);
    }
    // The file shrinks to its header alone, with no profiles.
    EXPECT_EQ(FileBytes(foundation::kEditionForex),
              ConnectionFileHeader(EditionLoginOf(foundation::kEditionForex)));
    // The broker password is removed from the secret store as well as from the file.
    EXPECT_FALSE(m_secrets.Lookup("connections", "0x10002:broker:broker user")) << "forgotten";
}

// Builds a futures connection with the service account, the broker user given, a broker password
// of the user plus " password" (e.g. "real password") and the server host given.
std::shared_ptr<TRAPI::Conn> FuturesProfile(const std::string& server, const std::string& user) {
    std::shared_ptr<TRAPI::Conn> profile = TRAPI::CreateConn(TRAPI::CONN_FUTURES_GVX);
    profile->AssignUserName(kEmail);
    profile->AssignPassword(kPassword);
    profile->SetUser(user);
    profile->SetPassword(user + " password");
    TRAPI::CastToConnGVX(profile)->SetServer(server);
    return profile;
}

TEST_F(LoginDialogTest, SavedFuturesProfilesFillTheirChoicesAndTheNextSaveKeepsOnlyThose) {
    plat::QtDispatcher gui;
    const std::shared_ptr<void> broker = InstallSimulatedFuturesBroker(gui);
    const EditionLogin& futures = EditionLoginOf(foundation::kEditionFutures);
    // Five saved profiles: two demo ones on the simulation host, one on the production host, one
    // on another host and one forex connection.
    ASSERT_TRUE(SaveConnections(
        futures,
        {FuturesProfile(Futures_Login::kSimulationHost, "first demo"),
         FuturesProfile(Futures_Login::kProductionHost, "real"),
         FuturesProfile("gvx-other.example.com", "api"), TRAPI::CreateConn(TRAPI::CONN_FOREX_PLYX),
         FuturesProfile(Futures_Login::kSimulationHost, "second demo")},
        {}));
    // Answers the broker's refusal of the second demo account.
    m_services.Prompter().Answer(IDOK);
    {
        const std::unique_ptr<LoginDialog> dialog = MakeDialog(foundation::kEditionFutures, m_settings);
        auto driver = Drive([&](LoginDialog& shown) {
            EXPECT_EQ(shown.IsDlgButtonChecked(IDC_LOGIN_REMEMBER), BST_CHECKED);
            EXPECT_EQ(shown.IsDlgButtonChecked(IDC_LOGIN_DEMO), BST_CHECKED);
            EXPECT_TRUE(shown.GetDlgItem(IDC_LOGIN_API)->isHidden());
            // Of the two demo profiles the one saved later fills the fields.
            EXPECT_EQ(shown.GetDlgItemText(IDC_LOGIN_BROKER_USER), "second demo") << "the later one wins";
            EXPECT_EQ(shown.GetDlgItemText(IDC_LOGIN_BROKER_PASSWORD), "second demo password");
            EXPECT_EQ(shown.GetDlgItemText(IDC_LOGIN_EMAIL), kEmail);
            Press(shown, IDC_LOGIN_REAL);
            EXPECT_EQ(shown.GetDlgItemText(IDC_LOGIN_BROKER_USER), "real");
            Press(shown, IDC_LOGIN_DEMO);
            // The press saves first, so the file below reflects this dialog's state whatever the
            // broker answers.
            Press(shown, IDOK);  // saved, then refused: the broker knows no such user
            WaitForPrompts(1);
            PressEscape(shown);
        });
        EXPECT_EQ(dialog->DoModal(), IDCANCEL);
        EXPECT_NE(LastPrompt().text.find("Invalid User ID or Password"), std::string::npos)
            << LastPrompt().text;
    }
    SavedConnections saved = LoadConnections(futures);
    // One profile per choice survives: the second demo replaces the first, and the forex profile
    // is dropped.
    ASSERT_EQ(saved.profiles.size(), 3u) << "Demo, Real and API; the forex profile is gone";
    EXPECT_EQ(saved.profiles[0]->GetUser(), "second demo");
    EXPECT_EQ(saved.profiles[1]->GetUser(), "real");
    EXPECT_EQ(saved.profiles[2]->GetUser(), "api");
    EXPECT_TRUE(TRAPI::CastToConnGVX(saved.profiles[0])->GetStoredFlag());

    // The last choice API checks the hidden button.
    ASSERT_TRUE(foundation::Setting<std::int32_t>("GVX_LAST_LOGIN_TYPE", 1).Write(Futures_Login::kApi));
    const std::unique_ptr<LoginDialog> dialog = MakeDialog(foundation::kEditionFutures, m_settings);
    auto driver = Drive([&](LoginDialog& shown) {
        EXPECT_EQ(shown.IsDlgButtonChecked(IDC_LOGIN_API), BST_CHECKED);
        EXPECT_EQ(shown.GetDlgItemText(IDC_LOGIN_BROKER_USER), "api");
        PressEscape(shown);
    });
    EXPECT_EQ(dialog->DoModal(), IDCANCEL);
}

class WeekendLoginTest : public LoginDialogTest {
protected:
    WeekendLoginTest() : LoginDialogTest(login_testing::kSaturday) {}
};

// The weekend notice as the user sees it, answered with the button.
struct WeekendNotice {
    std::string caption;
    std::string text;
};

TEST_F(WeekendLoginTest, TheWeekendNoticeShowsTheEditionsTextAndItsAnswerDecidesTheLogin) {
    struct Case {
        int edition;
        int answer;
        int loginResult;
        const char* textStart;
    };
    // Forex is cancelled from the notice, which cancels the log-on; stocks is accepted, so the
    // log-on goes on to IDOK.
    const Case cases[] = {
        {foundation::kEditionForex, IDCANCEL, IDCANCEL,
         "The markets are now closed for the weekend. If you would"},
        {foundation::kEditionStocks, IDOK, IDOK, "The majority of markets are now closed for the weekend."},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<LoginDialog> dialog = MakeDialog(c.edition, m_settings);
        WeekendNotice seen;
        QTimer notice;
        // Polls for the notice as the active modal widget, a nested modal loop over the login
        // dialog, then stops, records caption and text, and clicks the case's answer.
        QObject::connect(&notice, &QTimer::timeout, [&] {
            auto* shown = dynamic_cast<DLG_After_Hours*>(QApplication::activeModalWidget());
            if (shown && shown->isVisible()) {
                notice.stop();
                seen = {shown->windowTitle().toStdString(), shown->GetDlgItemText(IDC_AFTER_HOURS_TEXT)};
                gui_testing::Click(shown->Item<QAbstractButton>(c.answer));
            }
        });
        auto driver = Drive([&](LoginDialog& shown) {
            TypeServiceAccount(shown);
            ChooseSimulator(shown);
            // Started before Press because the notice's nested modal loop begins inside the OK
            // handler, and only running timers can reach it.
            notice.start(1);
            Press(shown, IDOK);
        });
        EXPECT_EQ(dialog->DoModal(), c.loginResult) << c.edition;
        EXPECT_EQ(seen.caption, "After Market Hours Notice");
        // rfind with position 0 matches only at the start, so this checks a prefix.
        EXPECT_EQ(seen.text.rfind(c.textStart, 0), 0u) << seen.text;
        // The weekend notice is its own dialog and never goes through the prompter.
        EXPECT_TRUE(m_services.Prompter().Prompts().empty());
    }
}

// The forex broker's news of a newer runtime (code 600): the notice, then the
// updater its batch file names, from the runtime's folder the registry gives,
// with the line's parameters; the program then closes while it runs.
TEST_F(LoginDialogTest, TheForexBrokersNewRuntimeStartsItsUpdaterAndEndsTheLogin) {
    const std::filesystem::path folder = m_environment.Root() / "orvanta";
    std::filesystem::create_directories(folder);
    const plat::Registry registry;
    // The registry names the runtime and its file inside the folder, which is where the dialog
    // looks for the batch file.
    registry.SetString(plat::RegistryRoot::LocalMachine, kBrokerRuntimeKey, "Version", "4.1");
    registry.SetString(plat::RegistryRoot::LocalMachine, kBrokerRuntimeFilesKey,
                       (folder / "Tarnex.dll").string(), "4.1");
    const std::filesystem::path ran = m_environment.Root() / "ran.txt";
    {
        std::ofstream batch(folder / "RunOrvanta.bat");
        // The batch line names the updater and its two parameters.
        batch << "@echo off\r\nstart plyxupdater -silent \"" << ran.string() << "\"\r\n";
        std::ofstream updater(folder / "plyxupdater");
        // Writes the working directory and both arguments, separated by bars, into the file the
        // second argument names.
        updater << "#!/bin/sh\nprintf '%s|%s|%s' \"$PWD\" \"$1\" \"$2\" > \"$2\"\n";
    }
    // Without execute permission the updater could not start.
    std::filesystem::permissions(folder / "plyxupdater", std::filesystem::perms::owner_all);

    m_services.Prompter().Answer(IDOK);
    ScriptedLogin<Forex_Login> dialog(m_settings, {TRAPI::PLYX::apiPLYX::kLoginNewRuntime});
    auto driver = Drive([&](LoginDialog& shown) {
        TypeServiceAccount(shown);
        TypeBrokerAccount(shown);
        Press(shown, IDOK);
    });
    // The log-on ends as cancelled, since the program closes while the updater runs.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ASSERT_EQ(m_services.Prompter().Prompts().size(), 1u);
    EXPECT_EQ(LastPrompt().caption, "PLYXOrvanta Update");
    EXPECT_EQ(
        LastPrompt().text.rfind("A NEW update of PLYX's PLYXOrvanta is now available.\nPLYX's automatic "
                                "update utility will now begin.\n    1. The update will close Kovalis; do "
                                "not interrupt.\n    2. You will need to re-start once again after the "
                                "update.\n",
                                0),
        0u);
    // The updater runs on its own, so the test waits until the file it writes appears.
    ASSERT_TRUE(testing_support::Eventually(
        [&] { return std::filesystem::exists(ran) && !plat::ReadFileBytes(ran).empty(); }));
    EXPECT_EQ(plat::ReadFileBytes(ran),
              std::filesystem::canonical(folder).string() + "|-silent|" + ran.string());
}

// Without an updater to start the user is told so and may log on again or leave.
TEST_F(LoginDialogTest, TheForexBrokersNewRuntimeWithoutAnUpdaterIsSaidAndTheDialogIsIdle) {
    m_services.Prompter().Answer(IDOK);
    // Two answers: one for the update notice, one for the message that no updater was found.
    m_services.Prompter().Answer(IDOK);
    ScriptedLogin<Forex_Login> dialog(m_settings, {TRAPI::PLYX::apiPLYX::kLoginNewRuntime});
    auto driver = Drive([&](LoginDialog& shown) {
        TypeServiceAccount(shown);
        TypeBrokerAccount(shown);
        Press(shown, IDOK);
        WaitForPrompts(2);
        EXPECT_TRUE(IsIdle(shown));
        PressEscape(shown);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ASSERT_EQ(m_services.Prompter().Prompts().size(), 2u);
    EXPECT_EQ(m_services.Prompter().Prompts()[0].caption, "PLYXOrvanta Update");
    EXPECT_NE(LastPrompt().text.find("names no updater"), std::string::npos) << LastPrompt().text;
    // The dialog treats this as no refusal, so no logout is sent to the broker.
    EXPECT_EQ(dialog.broker->logouts, 0) << "not a refusal";
}

TEST_F(LoginDialogTest, AnAcceptedUpdateWithoutTheCabinetUpdaterIsSaidToBeUnavailableAndTheLoginGoesOn) {
    // The data service announces an update at an address on the update host;
    // the offer asks on this (the GUI) thread while the reader waits.
    m_server.Service().ScriptUpdateOffer(true);
    plat::QtDispatcher gui;
    app::UpdateHostSettings host;
    host.host = "127.0.0.1";
    std::vector<std::string> asked;
    const auto offer = std::make_shared<app::UpdateOffer>(
        gui, host,
        [&](const app::UpdateAnnouncement& announcement) {
            asked.push_back(announcement.address);
            return true;
        },
        [] { return HWND(); });
    // Bound process-wide for the log-on below, then unbound right after DoModal so later tests
    // never see it.
    TRAPI::BindProgramUpdateOffer(offer);
    m_services.Prompter().Answer(IDOK);
    std::unique_ptr<LoginDialog> dialog = MakeDialog(foundation::kEditionForex, m_settings);
    auto driver = Drive([&](LoginDialog& shown) {
        TypeServiceAccount(shown);
        ChooseSimulator(shown);
        Press(shown, IDOK);
    });
    EXPECT_EQ(dialog->DoModal(), IDOK) << "the program goes on with its version";
    TRAPI::BindProgramUpdateOffer(nullptr);
    // Asked exactly once, with the address on the update host.
    EXPECT_EQ(asked, std::vector<std::string>{"https://127.0.0.1/update"});
    // The one message box is the update failure; the log-on itself raises none.
    ASSERT_EQ(m_services.Prompter().Prompts().size(), 1u);
    EXPECT_NE(LastPrompt().text.find("Program updates are not available"), std::string::npos)
        << LastPrompt().text;
    EXPECT_EQ(LastPrompt().caption, "Update failed");
    std::shared_ptr<TRAPI::TradingApi> api = dialog->GetTradingApi();
    dialog.reset();
    // The interface from the forex log-on is released last and must log off cleanly.
    ExpectCleanExit(api);
}

}  // namespace
