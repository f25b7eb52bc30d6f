#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "foundation/CurrentBackEnd.h"
#include "platform/EventLoop.h"
#include "testing/Eventually.h"
#include "testing/RecordingSink.h"
#include "testing/ScopedServices.h"
#include "testing/TestEnvironment.h"
#include "trading/backends/gvx/api/SimulatedGvxBroker.h"
#include "trading/backends/gvx/apiGVX.h"

namespace gvx_test {

// The futures back-end on our simulated broker, for the tests of every part
// of it: settings in a temporary folder (under the back-end's prefix, as the
// program binds it), scripted message boxes, the broker
// component installed as the process's, and the test thread's event loop as
// the thread the broker's events run on (pump it with Pump or PumpUntil).
// A login window and a main window record what the back-end posts them.
//
// The broker knows the user "demo" with the password "demo" and the users a
// test adds with BrokerConfig() before the first Api() call.
class GvxFixture : public ::testing::Test {
protected:
    static constexpr char kUser[] = "demo";
    static constexpr char kPassword[] = "demo";
    static constexpr char kServer[] = "gvx-sim.gravex.com";

    GvxFixture();
    ~GvxFixture() override;

    // What the broker will be made with; change it before the first Api().
    GVXAPICOM::sim::SimulatedGvxBrokerConfig& BrokerConfig() { return m_config; }
    // The back-end, made on first use with the profile's user and password.
    TRAPI::GVX::apiGVX& Api();
    std::shared_ptr<TRAPI::GVX::apiGVX> SharedApi();
    // The broker; made by the back-end's first use of it.
    GVXAPICOM::sim::SimulatedGvxBroker& Broker();

    // Logs in with the profile and pumps until the login window has its
    // answer; the code posted (0 logged in), or -1 when none came in time.
    int LogIn(std::chrono::milliseconds timeout = testing_support::kEventBound);
    // The profile's user and password before the back-end is made.
    void SetCredentials(const std::string& user, const std::string& password);

    // Runs what is queued on the event thread now.
    void Pump();
    // Runs the event loop until done() or the time is up; done().
    bool PumpUntil(const std::function<bool()>& done,
                   std::chrono::milliseconds timeout = testing_support::kEventBound);

    // The codes the login window was sent, in order.
    std::vector<int> LoginAnswers() const;
    // How many times the main window was sent the message.
    int MainWindowCount(UINT message) const;

    testing_support::TestEnvironment m_environment;
    testing_support::ScopedServices m_services;
    plat::EventLoop m_loop;
    testing_support::RecordingSink m_loginWindow{m_loop};
    testing_support::RecordingSink m_mainWindow{m_loop};

private:
    GVXAPICOM::sim::SimulatedGvxBrokerConfig m_config;
    std::string m_user = kUser;
    std::string m_password = kPassword;
    std::shared_ptr<GVXAPICOM::sim::SimulatedGvxBrokerClass> m_class;
    GVXAPICOM::GvxClassMaker m_previousMaker;
    foundation::SettingsPrefixSource m_previousPrefix;
    std::shared_ptr<TRAPI::GVX::apiGVX> m_api;
};

}  // namespace gvx_test
