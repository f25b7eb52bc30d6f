#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/EventLoop.h"
#include "testing/Eventually.h"
#include "testing/RecordingSink.h"
#include "testing/ScopedServices.h"
#include "testing/TestEnvironment.h"
#include "testing/stockbroker/StockBrokerStandIn.h"
#include "trading/backends/drv/Dravik.h"

namespace drv_test {

// The stocks back-end against the broker's stand-in servers, for the tests
// of every part of it: the library of this build loaded as the program
// loads it, settings in a temporary folder pointing the session at the
// stand-in (trading and streaming hosts, the stand-in's certificate), the
// test thread's event loop bound as the thread the library delivers on
// (pump it with Pump or PumpUntil), and recording login, main and account
// windows. The stand-in knows the user "demo"/"demo" with the accounts
// "123456789" (associated) and "987654321", and IBM, MSFT and AAPL.
class DravikFixture : public ::testing::Test {
protected:
    static constexpr char kUser[] = "demo";
    static constexpr char kPassword[] = "demo";
    static constexpr char kMainAccount[] = "123456789";
    static constexpr char kSecondAccount[] = "987654321";

    struct Report {
        unsigned code = 0;
        std::string title;
        std::string text;
    };

    DravikFixture();
    ~DravikFixture() override;

    // The back-end, made on first use with the profile's user and password.
    TRAPI::DRV::Dravik& Api();
    std::shared_ptr<TRAPI::DRV::Dravik> SharedApi();
    // The profile's user and password before the back-end is made.
    void SetCredentials(const std::string& user, const std::string& password);

    // Logs in and pumps until the login window has its answer; the code
    // posted (0 logged in), or -1 when none came in time.
    int LogIn(std::chrono::milliseconds timeout = testing_support::kEventBound);
    // Logs in and waits until the selected account's balances and positions
    // have come.
    void LogInWithAccounts();

    // Runs what is queued on the delivery thread now.
    void Pump();
    // Runs the event loop (and with it the library's deliveries) until done()
    // or the time is up; done().
    bool PumpUntil(const std::function<bool()>& done,
                   std::chrono::milliseconds timeout = testing_support::kEventBound);

    std::vector<int> LoginAnswers() const;
    int MainWindowCount(UINT message) const;
    int AccountWindowCount(UINT message) const;
    std::vector<Report> Reports() const;

    testing_support::TestEnvironment m_environment;
    testing_support::ScopedServices m_services;
    plat::EventLoop m_loop;
    testing_support::RecordingSink m_loginWindow{m_loop};
    testing_support::RecordingSink m_mainWindow{m_loop};
    testing_support::RecordingSink m_accountWindow{m_loop};
    testing_support::StockBrokerStandIn m_broker;

private:
    std::string m_user = kUser;
    std::string m_password = kPassword;
    // The adapter's worker reports too, so the list has its own lock.
    struct ReportList {
        std::mutex mutex;
        std::vector<Report> reports;
    };
    std::shared_ptr<ReportList> m_reports = std::make_shared<ReportList>();
    std::shared_ptr<TRAPI::DRV::Dravik> m_api;
};

// The library bound from the build tree, for tests that need it without
// the fixture; fails the test when it cannot be loaded.
const DRVDLLBinding& LoadLibraryForTest();

// A level-1 record of the symbol with the changed-field mask and prices.
DRVL1Quote MakeQuote(const std::string& symbol, std::uint64_t changedMask, double bid, double ask,
                     double last);

}  // namespace drv_test
