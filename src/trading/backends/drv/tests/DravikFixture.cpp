#include "trading/backends/drv/tests/DravikFixture.h"

#include <fstream>

#include "foundation/RegisteredMessages.h"
#include "foundation/Setting.h"
#include "trading/Conn.h"
#include "trading/backends/drv/DRVAccount.h"
#include "trading/backends/drv/DRVLibrary.h"

namespace drv_test {

const DRVDLLBinding& LoadLibraryForTest() {
    // The file name is set before Load. On failure the test is marked failed but keeps running, so
    // a zero-initialised static binding is returned to keep the reference valid.
    TRAPI::DRV::DRVLibrary::SetFileName(DRVDLL_FILE);
    std::string error;
    const DRVDLLBinding* binding = TRAPI::DRV::DRVLibrary::Load(error);
    if (!binding) {
        ADD_FAILURE() << error;
        static DRVDLLBinding none{};
        return none;
    }
    return *binding;
}

DRVL1Quote MakeQuote(const std::string& symbol, std::uint64_t changedMask, double bid, double ask,
                     double last) {
    // Value-initialised, so every field the arguments do not set stays zero.
    DRVL1Quote quote{};
    TRAPI::DRV::SetFieldString(quote.symbol, symbol);
    quote.changedMask = changedMask;
    quote.bid = bid;
    quote.ask = ask;
    quote.last = last;
    return quote;
}

DravikFixture::DravikFixture() {
    m_broker.AddDemoData();
    LoadLibraryForTest();
    TRAPI::DRV::DRVLibrary::BindDeliveryDispatcher(&m_loop);
    const std::filesystem::path caFile = m_environment.Root() / "stand-in-ca.pem";
    std::ofstream(caFile) << m_broker.CertificatePem();
    foundation::Setting<std::string>("DRV_LOGIN_SITE", "").Write(m_broker.TradingHost());
    foundation::Setting<std::string>("DRV_STREAMING_SITE", "").Write(m_broker.StreamingHost());
    foundation::Setting<std::string>("DRV_WEB_TRADING_SITE", "").Write(m_broker.TradingHost());
    foundation::Setting<std::string>("DRV_CA_FILE", "").Write(caFile.string());
}

DravikFixture::~DravikFixture() {
    // Logout, draining and dropping the back-end all happen while the loop is still bound.
    // Unbinding last leaves the library with no pointer to m_loop once the fixture is destroyed.
    if (m_api) {
        m_api->Logout();
        // Deliveries the library still holds for the ended session.
        Pump();
        m_api.reset();
    }
    TRAPI::DRV::DRVLibrary::BindDeliveryDispatcher(nullptr);
}

void DravikFixture::SetCredentials(const std::string& user, const std::string& password) {
    m_user = user;
    m_password = password;
}

TRAPI::DRV::Dravik& DravikFixture::Api() {
    return *SharedApi();
}

std::shared_ptr<TRAPI::DRV::Dravik> DravikFixture::SharedApi() {
    if (!m_api) {
        const std::shared_ptr<TRAPI::Conn> profile = TRAPI::CreateConn(TRAPI::CONN_STOCKS_DRV);
        profile->SetUser(m_user);
        profile->SetPassword(m_password);
        // The callback keeps its own share of the report list, so a report that arrives late still
        // has a live list. The lock is there because the adapter's worker reports as well as the
        // test thread.
        auto reports = m_reports;
        m_api = std::make_shared<TRAPI::DRV::Dravik>(
            profile, marketdata::DataServiceSettings{}, LoadLibraryForTest(),
            [reports](unsigned code, const std::string& title, const std::string& text) {
                const std::lock_guard<std::mutex> lock(reports->mutex);
                reports->reports.push_back({code, title, text});
                return 0;
            },
            [](unsigned, const std::string&, const std::string&) { return 0; });
        m_api->SetMainWindow(m_mainWindow.Handle());
        m_api->SetAccountWindow(m_accountWindow.Handle());
    }
    return m_api;
}

int DravikFixture::LogIn(std::chrono::milliseconds timeout) {
    // Counting first makes the answer the first message past this mark. For example, with 2
    // messages already recorded, the code is Messages()[2].lParam. The extra Pump lets deliveries
    // queued behind the answer run before the test goes on.
    const std::size_t before = m_loginWindow.Count();
    if (!Api().Login(m_loginWindow.Handle())) {
        return -1;
    }
    if (!PumpUntil([&] { return m_loginWindow.Count() > before; }, timeout)) {
        return -1;
    }
    Pump();
    return static_cast<int>(m_loginWindow.Messages()[before].lParam);
}

void DravikFixture::LogInWithAccounts() {
    ASSERT_EQ(LogIn(), 0);
    // Logging in is not enough: the selected account must be found, and its first positions must
    // have arrived.
    ASSERT_TRUE(PumpUntil([&] {
        const auto account = Api().FindAccount(Api().GetSelectedAccountId());
        return account && !account->awaitingFirstPositions;
    }));
}

void DravikFixture::Pump() {
    // Each pass runs the loop's queue and then the library's. It stops at the first pass where
    // neither did anything. The limit of 100 passes bounds the work when deliveries keep queueing
    // more.
    for (int pass = 0; pass < 100; ++pass) {
        const std::size_t ran = m_loop.PumpPending();
        const int pumped = TRAPI::DRV::DRVLibrary::Pump();
        if (ran == 0 && pumped <= 0) {
            return;
        }
    }
}

bool DravikFixture::PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    return m_loop.RunUntil(
        [&] {
            // The library is pumped before each check, so done() sees what was delivered in this
            // round.
            TRAPI::DRV::DRVLibrary::Pump();
            return done();
        },
        timeout);
}

std::vector<int> DravikFixture::LoginAnswers() const {
    std::vector<int> codes;
    for (const auto& received : m_loginWindow.Messages()) {
        // Only logon answers are collected; other messages to the login window are skipped.
        if (received.message == RWM_API_RESPOND_LOGON) {
            codes.push_back(static_cast<int>(received.lParam));
        }
    }
    return codes;
}

int DravikFixture::MainWindowCount(UINT message) const {
    int count = 0;
    for (const auto& received : m_mainWindow.Messages()) {
        count += received.message == message ? 1 : 0;
    }
    return count;
}

int DravikFixture::AccountWindowCount(UINT message) const {
    int count = 0;
    for (const auto& received : m_accountWindow.Messages()) {
        count += received.message == message ? 1 : 0;
    }
    return count;
}

std::vector<DravikFixture::Report> DravikFixture::Reports() const {
    // Returns a copy taken under the lock, so the caller can read it while the worker keeps adding
    // reports.
    const std::lock_guard<std::mutex> lock(m_reports->mutex);
    return m_reports->reports;
}

}  // namespace drv_test
