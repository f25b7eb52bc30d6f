/*
 * Sets each test up with the registry entries of an installed runtime, the runtime hooks and GUI
 * dispatcher bound to this fixture, and a settings prefix, and the destructor undoes them in
 * reverse order. The runtime and the back-end are made lazily: SharedApi() makes the runtime
 * first, then builds the back-end from the profile SetProfile left, with the recording windows as
 * its targets. LogIn drives the back-end and reads its answer off the login window. Received,
 * Count and TextOf filter what a recording window was posted, and Pump and WaitUntil run the test
 * thread's queue.
 */
#include "trading/backends/plyx/tests/PlyxFixture.h"

#include <thread>
#include <utility>

#include "foundation/RegisteredMessages.h"
#include "platform/Registry.h"

namespace plyx_test {

namespace {

constexpr const char* kRuntimeKey = "SOFTWARE\\Stelmar\\PLYXOrvanta";
constexpr const char* kProxyKey = "SOFTWARE\\Stelmar\\ProxyServer";

}  // namespace

const plat::OleDate PlyxFixture::kMonday{2026, 12, 14, 12, 0, 0};

PlyxFixture::PlyxFixture() {
    // Set before any Runtime() call, because the config is only read when the runtime is made.
    m_config.now = kMonday;
    // With both the runtime and its proxy key present, the runtime check neither registers
    // anything nor shows the dialog unless a test changes the registry.
    InstallRuntime(true);
    // The first hook reports the update switch, the second counts dialog showings and runs the
    // scripted action (which may install the runtime), and the third counts registrations.
    TRAPI::PLYX::apiPLYX::BindRuntimeHooks({[this] { return m_apiUpdateSwitch; },
                                            [this] {
                                                ++m_dialogCalls;
                                                if (m_dialogAction) {
                                                    m_dialogAction();
                                                }
                                            },
                                            [this] { ++m_registerCalls; }});
    TRAPI::PLYX::apiPLYX::BindGuiDispatcher(&m_loop);
    // The replaced source is kept so the destructor can put it back.
    m_previousPrefix = foundation::BindSettingsPrefixSource([] { return std::string("PLYX_"); });
}

PlyxFixture::~PlyxFixture() {
    // Logging out before the dispatcher and hooks are unbound ends the back-end's event thread
    // while the fixture it calls into still exists.
    if (m_api) {
        m_api->Logout();
        m_api.reset();
    }
    TRAPI::PLYX::apiPLYX::BindGuiDispatcher(nullptr);
    TRAPI::PLYX::apiPLYX::BindRuntimeHooks({});
    foundation::BindSettingsPrefixSource(std::move(m_previousPrefix));
    // The previous runtime is restored only if this fixture installed one, which happens only
    // inside Runtime().
    if (m_runtime) {
        PLYXRT::InstallPlyxRuntime(std::move(m_previousRuntime));
        m_runtime.reset();
    }
}

PLYXRT::sim::SimulatedPlyxRuntime& PlyxFixture::Runtime() {
    if (!m_runtime) {
        m_runtime = PLYXRT::sim::SimulatedPlyxRuntime::Create(m_config);
        m_previousRuntime = PLYXRT::InstallPlyxRuntime(m_runtime);
    }
    return *m_runtime;
}

void PlyxFixture::SetProfile(const std::string& user, const std::string& password, const std::string& kind,
                             const std::string& url) {
    m_user = user;
    m_password = password;
    m_kind = kind;
    m_url = url;
}

TRAPI::PLYX::apiPLYX& PlyxFixture::Api() {
    return *SharedApi();
}

std::shared_ptr<TRAPI::PLYX::apiPLYX> PlyxFixture::SharedApi() {
    if (!m_api) {
        // The runtime must be installed before the back-end is made on it.
        Runtime();
        const std::shared_ptr<TRAPI::PLYX::Conn_PLYX> profile =
            TRAPI::CastToConnPLYX(TRAPI::CreateConn(TRAPI::CONN_FOREX_PLYX));
        profile->SetUser(m_user);
        profile->SetPassword(m_password);
        profile->SetAccountType(m_kind);
        profile->SetServerUrl(m_url);
        m_api = std::make_shared<TRAPI::PLYX::apiPLYX>(profile);
        m_api->SetMainWindow(m_mainWindow.Handle());
        m_api->SetSymbolListWindow(m_symbolList.Handle());
        m_api->SetAccountWindow(m_accountWindow.Handle());
    }
    return m_api;
}

int PlyxFixture::LogIn(std::chrono::milliseconds timeout) {
    // Answers from earlier log-ins are counted first, so only this call's answer is returned: with
    // one earlier answer and answers {0, 0}, answers[1] is returned.
    const std::size_t before = LoginAnswers().size();
    // A refused Login has queued its answer, which a pump delivers; an accepted one answers later,
    // so it is polled for until the timeout, giving -1 if none came.
    if (!Api().Login(m_loginWindow.Handle())) {
        Pump();
    } else if (!WaitUntil([&] { return LoginAnswers().size() > before; }, timeout)) {
        return -1;
    }
    const std::vector<int> answers = LoginAnswers();
    return answers.size() > before ? answers[before] : -1;
}

void PlyxFixture::LogInOk() {
    ASSERT_EQ(LogIn(), 0);
}

void PlyxFixture::UninstallRuntime() {
    const plat::Registry registry;
    registry.DeleteTree(plat::RegistryRoot::LocalMachine, "SOFTWARE\\Stelmar");
}

void PlyxFixture::InstallRuntime(bool withProxyKey) {
    // Removing the tree first drops values a test left behind, such as extra file-list entries or
    // a proxy key.
    UninstallRuntime();
    const plat::Registry registry;
    registry.SetString(plat::RegistryRoot::LocalMachine, kRuntimeKey, "Version", "3.2.0.117");
    registry.SetString(plat::RegistryRoot::LocalMachine, std::string(kRuntimeKey) + "\\Files",
                       "C:\\Program Files\\Stelmar\\PLYXOrvanta\\bin\\Tarnex.dll", "3.2.0.117");
    if (withProxyKey) {
        registry.CreateKey(plat::RegistryRoot::LocalMachine, kProxyKey);
    }
}

bool PlyxFixture::ProxyKeyExists() const {
    return plat::Registry().KeyExists(plat::RegistryRoot::LocalMachine, kProxyKey);
}

void PlyxFixture::Pump() {
    // Each pass may queue more work, so passes repeat until one runs nothing.
    while (m_loop.PumpPending() > 0) {
    }
}

bool PlyxFixture::WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (true) {
        Pump();
        // done() is checked after a pump and before the deadline test, so it is tried at least
        // once even with a zero timeout.
        if (done()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

std::vector<testing_support::RecordingSink::Received> PlyxFixture::Received(
    const testing_support::RecordingSink& sink, UINT message) {
    std::vector<testing_support::RecordingSink::Received> found;
    for (testing_support::RecordingSink::Received& received : sink.Messages()) {
        if (received.message == message) {
            found.push_back(std::move(received));
        }
    }
    return found;
}

int PlyxFixture::Count(const testing_support::RecordingSink& sink, UINT message) {
    return static_cast<int>(Received(sink, message).size());
}

std::string PlyxFixture::TextOf(const testing_support::RecordingSink::Received& received) {
    const foundation::MessageText* text =
        received.payload ? received.payload->Get<foundation::MessageText>() : nullptr;
    return text ? text->text : std::string();
}

std::vector<int> PlyxFixture::LoginAnswers() const {
    std::vector<int> codes;
    for (const testing_support::RecordingSink::Received& received : Received(m_loginWindow, RWM_API_RESPOND_LOGON)) {
        // The login code travels in lParam; 0 means logged in.
        codes.push_back(static_cast<int>(received.lParam));
    }
    return codes;
}

}  // namespace plyx_test
