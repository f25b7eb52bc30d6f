/*
 * Builds the simulated futures back-end for each test and undoes it afterwards. The constructor
 * adds the demo user, installs a class maker that makes one simulated broker class from the config
 * on first call, binds the test's event loop as the event dispatcher and sets a settings prefix;
 * the destructor logs out and restores each binding. The back-end itself is made on the first
 * Api() call with the stored credentials, and Broker() makes it create its COM API so the maker
 * runs. LogIn and the pump helpers drive the event loop and read what the recording windows
 * received.
 */
#include "trading/backends/gvx/tests/GvxFixture.h"

#include <utility>

#include "foundation/RegisteredMessages.h"

namespace gvx_test {

GvxFixture::GvxFixture() {
    m_config.users.push_back({kUser, kPassword, 0});
    // The maker keeps the class in m_class so Broker() reaches the same instance the back-end
    // uses; the config is read only when the class is first made.
    m_previousMaker = GVXAPICOM::InstallGvxClassMaker([this] {
        if (!m_class) {
            m_class = std::make_shared<GVXAPICOM::sim::SimulatedGvxBrokerClass>(m_config);
        }
        return m_class;
    });
    TRAPI::GVX::apiGVX::BindEventDispatcher(&m_loop);
    m_previousPrefix = foundation::BindSettingsPrefixSource([] { return std::string("GVX_"); });
}

GvxFixture::~GvxFixture() {
    // The back-end logs out while the dispatcher and broker class are still bound; the bindings
    // are then undone in reverse order of the constructor.
    if (m_api) {
        m_api->Logout();
        m_api.reset();
    }
    TRAPI::GVX::apiGVX::BindEventDispatcher(nullptr);
    foundation::BindSettingsPrefixSource(std::move(m_previousPrefix));
    GVXAPICOM::InstallGvxClassMaker(std::move(m_previousMaker));
    m_class.reset();
}

void GvxFixture::SetCredentials(const std::string& user, const std::string& password) {
    m_user = user;
    m_password = password;
}

TRAPI::GVX::apiGVX& GvxFixture::Api() {
    return *SharedApi();
}

std::shared_ptr<TRAPI::GVX::apiGVX> GvxFixture::SharedApi() {
    if (!m_api) {
        const std::shared_ptr<TRAPI::Conn> profile = TRAPI::CreateConn(TRAPI::CONN_FUTURES_GVX);
        const std::shared_ptr<TRAPI::GVX::Conn_GVX> futures = TRAPI::CastToConnGVX(profile);
        futures->SetUser(m_user);
        futures->SetPassword(m_password);
        futures->SetServer(kServer);
        m_api = std::make_shared<TRAPI::GVX::apiGVX>(profile, marketdata::DataServiceSettings{});
        m_api->SetMainWindow(m_mainWindow.Handle());
    }
    return m_api;
}

GVXAPICOM::sim::SimulatedGvxBroker& GvxFixture::Broker() {
    Api().EnsureComApi();
    if (!m_class || !m_class->Broker()) {
        throw std::logic_error("the simulated broker was not made");
    }
    return *m_class->Broker();
}

int GvxFixture::LogIn(std::chrono::milliseconds timeout) {
    // Counting messages before the call means the answer read below is this login's, not one from
    // an earlier login.
    const std::size_t before = m_loginWindow.Count();
    Api().Login(m_loginWindow.Handle());
    if (!PumpUntil([&] { return m_loginWindow.Count() > before; }, timeout)) {
        return -1;
    }
    // The completion's own posts follow its answer: let them run too.
    Pump();
    // The first message that arrived after the call carries the login code in its lParam.
    return static_cast<int>(m_loginWindow.Messages()[before].lParam);
}

void GvxFixture::Pump() {
    while (m_loop.PumpPending() > 0) {
    }
}

bool GvxFixture::PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    return m_loop.RunUntil(done, timeout);
}

std::vector<int> GvxFixture::LoginAnswers() const {
    std::vector<int> codes;
    for (const testing_support::RecordingSink::Received& received : m_loginWindow.Messages()) {
        if (received.message == RWM_API_RESPOND_LOGON) {
            codes.push_back(static_cast<int>(received.lParam));
        }
    }
    return codes;
}

int GvxFixture::MainWindowCount(UINT message) const {
    int count = 0;
    for (const testing_support::RecordingSink::Received& received : m_mainWindow.Messages()) {
        count += received.message == message ? 1 : 0;
    }
    return count;
}

}  // namespace gvx_test
