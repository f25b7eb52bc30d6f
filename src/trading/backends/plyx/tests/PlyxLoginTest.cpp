// The forex log-in and log-out over the simulated runtime, and the check of
// the installed runtime that comes before.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/RegisteredMessages.h"
#include "platform/Registry.h"
#include "trading/backends/plyx/tests/PlyxFixture.h"

namespace plyx_test {
namespace {

using TRAPI::PLYX::apiPLYX;

class PlyxLoginTest : public PlyxFixture {};

// The default profile is the demo user, which is neither real nor restricted to stop-limit market
// orders, and the first log-in posts no re-request.
TEST_F(PlyxLoginTest, ALogInFetchesTheTablesAndLearnsTheAccount) {
    LogInOk();
    apiPLYX& api = Api();
    EXPECT_EQ(LoginAnswers(), std::vector<int>{0});
    EXPECT_EQ(Received(m_loginWindow, RWM_API_RESPOND_LOGON)[0].wParam, 0u);
    EXPECT_EQ(Count(m_loginWindow, RWM_API_RE_REQUEST), 0) << "a first log-in";
    EXPECT_EQ(api.GetLoginCount(), 1);
    EXPECT_FALSE(api.IsRealAccount());
    EXPECT_FALSE(api.IsStopLimitMarketOnly());
    EXPECT_EQ(api.GetBaseTimeZone(), "Eastern Standard Time");
    EXPECT_TRUE(api.IsServerTimeUtc());
    EXPECT_EQ(api.GetLotSizeValue(), 10000);
    EXPECT_TRUE(api.IsEventThreadRunning());
    const auto accounts = api.CopyAccounts();
    ASSERT_FALSE(accounts.empty());
    EXPECT_EQ(api.GetAccountIdValue(), accounts.begin()->first);
    EXPECT_FALSE(api.CopyOffers().empty());
    // The runtime moves only by Step, so the server clock still reads the fixture's start time.
    EXPECT_EQ(api.GetServerTime(), kMonday) << "the server clock follows the runtime's";
    EXPECT_GE(Count(m_mainWindow, RWM_API_ORDERS_CHANGED), 1);
}

TEST_F(PlyxLoginTest, AFirstInFirstOutAccountAndARealAccountAreRecognised) {
    SetProfile("fifo", "fifo", "Demo");
    LogInOk();
    EXPECT_TRUE(Api().IsStopLimitMarketOnly());
    EXPECT_FALSE(Api().IsRealAccount());
}

TEST_F(PlyxLoginTest, ARealProfileChoosesTheLowestOfItsAccounts) {
    SetProfile("real", "real", "Real");
    LogInOk();
    EXPECT_TRUE(Api().IsRealAccount());
    const auto accounts = Api().CopyAccounts();
    ASSERT_GE(accounts.size(), 2u);
    EXPECT_EQ(Api().GetAccountIdValue(), accounts.begin()->first);
}

// wParam is the expected wParam of the refusal, and real is what IsRealAccount must report even
// though the log-in is refused.
struct ProfileCase {
    const char* user;
    const char* password;
    const char* kind;
    const char* url;
    WPARAM wParam;
    bool real;
};

TEST_F(PlyxLoginTest, AnIncompleteProfileIsRefusedWithoutStartingTheRuntime) {
    // An empty user or password gives wParam 0, while a lowercase or empty kind gives -1, so the
    // kind is matched case-sensitively; with an empty URL on "Real" the account still counts as
    // real, because the kind is read before the refusal.
    const ProfileCase cases[] = {
        {"", "demo", "Demo", kServerUrl, 0, false},
        {"demo", "", "Demo", kServerUrl, 0, false},
        {"demo", "demo", "demo", kServerUrl, static_cast<WPARAM>(-1), false},
        {"demo", "demo", "", kServerUrl, static_cast<WPARAM>(-1), false},
        {"demo", "demo", "Real", "", 0, true},
    };
    for (const ProfileCase& c : cases) {
        const std::shared_ptr<TRAPI::PLYX::Conn_PLYX> profile =
            TRAPI::CastToConnPLYX(TRAPI::CreateConn(TRAPI::CONN_FOREX_PLYX));
        profile->SetUser(c.user);
        profile->SetPassword(c.password);
        profile->SetAccountType(c.kind);
        profile->SetServerUrl(c.url);
        // The runtime is installed, so each refusal comes from the profile and not from a missing
        // runtime.
        Runtime();
        // A fresh back-end per case, so no case starts logged in.
        apiPLYX api(profile);
        const std::size_t before = LoginAnswers().size();
        EXPECT_FALSE(api.Login(m_loginWindow.Handle())) << c.user << "/" << c.kind << "/" << c.url;
        Pump();
        const auto answers = Received(m_loginWindow, RWM_API_RESPOND_LOGON);
        ASSERT_EQ(answers.size(), before + 1);
        EXPECT_EQ(answers.back().wParam, c.wParam);
        EXPECT_EQ(answers.back().lParam, apiPLYX::kLoginFailed);
        EXPECT_EQ(api.IsRealAccount(), c.real);
        EXPECT_EQ(api.GetDesk(), nullptr) << "no engine or desk was made";
        // Logging out a back-end that never logged in must not fail.
        api.Logout();
    }
}

TEST_F(PlyxLoginTest, TheRuntimesRefusalsAreToldApartByTheirTexts) {
    struct Case {
        const char* description;
        int code;
    };
    // Several time-out wordings, including a busy server, share one code, and an empty text falls
    // back to the generic failure.
    const Case cases[] = {
        {"There is a new version of PLYXOrvanta API, please run updater program.", apiPLYX::kLoginNewRuntime},
        {"Incorrect user name or password. Login failed.", apiPLYX::kLoginBadUser},
        {"Trade and update servers are only available during regularly traded market hours.",
         apiPLYX::kLoginMarketClosed},
        {"Connection Timed out", apiPLYX::kLoginTimedOut},
        {"the server timed out", apiPLYX::kLoginTimedOut},
        {"Login failed: server busy", apiPLYX::kLoginTimedOut},
        {"Login timeout", apiPLYX::kLoginTimedOut},
        {"", apiPLYX::kLoginFailed},
    };
    for (const Case& c : cases) {
        Runtime().FailCall("Login", c.description);
        EXPECT_EQ(LogIn(), c.code) << c.description;
        // The log-out between cases makes each log-in a first one, and after refusals the login
        // count stays 0.
        Api().Logout();
    }
    EXPECT_EQ(Api().GetLoginCount(), 0);
}

TEST_F(PlyxLoginTest, AWrongPasswordAndANewerRuntimeComeFromTheRuntimeItself) {
    SetProfile("demo", "wrong", "Demo");
    EXPECT_EQ(LogIn(), apiPLYX::kLoginBadUser);
}

TEST_F(PlyxLoginTest, ANewerRuntimeAsksForTheUpdate) {
    RuntimeConfig().newerRuntimeExists = true;
    EXPECT_EQ(LogIn(), apiPLYX::kLoginNewRuntime);
}

TEST_F(PlyxLoginTest, AnUnknownRefusalIsTriedOnceMore) {
    // Two refusals cover both the first attempt and its single retry, so the log-in fails.
    Runtime().FailCall("Login", "Unexpected server answer", 2);
    EXPECT_EQ(LogIn(), apiPLYX::kLoginFailed);
    EXPECT_EQ(Api().GetLoginCount(), 0);
    Api().Logout();

    // One refusal, then the second attempt logs in with one event thread,
    // which ends with the log-out.
    Runtime().FailCall("Login", "Unexpected server answer", 1);
    EXPECT_EQ(LogIn(), 0);
    EXPECT_EQ(Api().GetLoginCount(), 1);
    EXPECT_TRUE(Api().IsEventThreadRunning());
    // The message is stored exactly once only when a single event thread applies it.
    Runtime().SendMessage("Dealing desk", "One thread applies this once");
    ASSERT_TRUE(WaitUntil([&] { return Api().CopyMessages().size() == 1; }));
    Api().Logout();
    EXPECT_FALSE(Api().IsEventThreadRunning());
}

TEST_F(PlyxLoginTest, ARuntimeThatCannotMakeItsEngineOrDeskRefusesTheLogIn) {
    Runtime().FailCall("CreateDesk", "no desk");
    EXPECT_EQ(LogIn(), apiPLYX::kLoginFailed);
    EXPECT_EQ(Api().GetDesk(), nullptr);
}

// A second log-in without a log-out posts a re-request just before its answer.
TEST_F(PlyxLoginTest, ASecondLogInAsksForTheDataAgainUntilALogOut) {
    LogInOk();
    LogInOk();
    EXPECT_EQ(Count(m_loginWindow, RWM_API_RE_REQUEST), 1);
    const auto messages = m_loginWindow.Messages();
    ASSERT_GE(messages.size(), 3u);
    EXPECT_EQ(messages[messages.size() - 2].message, RWM_API_RE_REQUEST);
    EXPECT_EQ(messages.back().message, RWM_API_RESPOND_LOGON);
    EXPECT_EQ(Api().GetLoginCount(), 2);

    Api().Logout();
    EXPECT_EQ(Api().GetLoginCount(), 0);
    LogInOk();
    // The log-out resets the count, so the third log-in posts no re-request and the total stays at
    // 1.
    EXPECT_EQ(Count(m_loginWindow, RWM_API_RE_REQUEST), 1) << "after a log-out the next is a first one";
}

TEST_F(PlyxLoginTest, LogOutEndsTheEventThreadAndKeepsTheCaches) {
    Api().Logout();  // never logged in: only the locks are walked
    LogInOk();
    const auto offers = Api().CopyOffers();
    Api().Logout();
    EXPECT_FALSE(Api().IsEventThreadRunning());
    // The log-out keeps the offers already cached.
    EXPECT_EQ(Api().CopyOffers().size(), offers.size());
    Api().Logout();  // again: logs the desk out once more
    EXPECT_NE(Api().GetDesk(), nullptr) << "the desk stays until the object goes";
}

TEST_F(PlyxLoginTest, ALogOutTheRuntimeFailsStillEndsTheEventThread) {
    LogInOk();
    // With both the event switch and the runtime's log-out failing, Logout still ends the thread
    // and resets the count without throwing.
    Runtime().FailCall("EnablePendingEvents", "The connection is gone");
    Runtime().FailCall("Logout", "The connection is gone");
    EXPECT_NO_THROW(Api().Logout());
    EXPECT_FALSE(Api().IsEventThreadRunning());
    EXPECT_EQ(Api().GetLoginCount(), 0);
}

// --- The runtime check.

TEST_F(PlyxLoginTest, TheRuntimeCountsAsInstalledByItsCoreLibraryInTheFileList) {
    const plat::Registry registry;
    const std::string files = "SOFTWARE\\Stelmar\\PLYXOrvanta\\Files";
    struct Case {
        const char* name;
        bool installed;
    };
    // The name after the last backslash must equal the core library's name, ignoring case; a
    // trailing extension or a name that is only its ending does not count.
    for (const Case& c : {Case{"C:\\Orvanta\\bin\\tarnex.dll", true}, Case{"TARNEX.DLL", true},
                          Case{"C:\\Orvanta\\bin\\Tarnex.dll.BAK", false}, Case{"ARNEX.DLL", false},
                          Case{"x.dll", false}}) {
        // Each case reinstalls the runtime, then leaves the file list holding only the case's
        // name.
        InstallRuntime(true);
        registry.DeleteTree(plat::RegistryRoot::LocalMachine, files);
        registry.SetString(plat::RegistryRoot::LocalMachine, files, c.name, "1");
        EXPECT_EQ(TRAPI::PLYX::PlyxRuntimeUpdateCheck(), c.installed) << c.name;
    }

    InstallRuntime(true);
    registry.DeleteValue(plat::RegistryRoot::LocalMachine, "SOFTWARE\\Stelmar\\PLYXOrvanta", "Version");
    EXPECT_FALSE(TRAPI::PLYX::PlyxRuntimeUpdateCheck()) << "no version";
    UninstallRuntime();
    EXPECT_FALSE(TRAPI::PLYX::PlyxRuntimeUpdateCheck()) << "no runtime key";
    // The proxy key was present whenever the runtime was found, and a missing runtime fails before
    // any registration.
    EXPECT_EQ(RegisterServerCalls(), 0);
}

TEST_F(PlyxLoginTest, AMissingProxyKeyIsRegisteredAndTheRuntimeStillCounts) {
    // Without the proxy key the runtime still counts, and the key is registered once; with the key
    // back there is no second registration.
    InstallRuntime(false);
    EXPECT_TRUE(TRAPI::PLYX::PlyxRuntimeUpdateCheck());
    EXPECT_EQ(RegisterServerCalls(), 1);
    InstallRuntime(true);
    EXPECT_TRUE(TRAPI::PLYX::PlyxRuntimeUpdateCheck());
    EXPECT_EQ(RegisterServerCalls(), 1);
}

TEST_F(PlyxLoginTest, AMissingRuntimeIsOfferedAndCheckedAgainAfterTheDialog) {
    UninstallRuntime();
    // Without a runtime, the dialog is shown once and the log-in fails with the generic code.
    EXPECT_EQ(LogIn(), apiPLYX::kLoginFailed);
    EXPECT_EQ(RuntimeDialogCalls(), 1);

    // The dialog installs the runtime without its proxy key: the second
    // check registers it, and the log-in goes on.
    OnRuntimeDialog([this] { InstallRuntime(false); });
    UninstallRuntime();
    EXPECT_EQ(LogIn(), 0);
    EXPECT_EQ(RuntimeDialogCalls(), 2);
    EXPECT_EQ(RegisterServerCalls(), 1);
}

TEST_F(PlyxLoginTest, TheUpdateSwitchShowsTheRuntimeDialogAtEveryLogIn) {
    // With the switch on, the dialog is shown at every log-in even though the runtime is
    // installed.
    SetApiUpdateSwitch(true);
    EXPECT_EQ(LogIn(), 0);
    EXPECT_EQ(LogIn(), 0);
    EXPECT_EQ(RuntimeDialogCalls(), 2);
}

}  // namespace
}  // namespace plyx_test
