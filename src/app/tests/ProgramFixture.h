#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/KOVApp.h"
#include "app/MainFrame.h"
#include "app/tests/PasswordSwitch.h"
#include "chartview/ChartViewCore.h"
#include "foundation/NamedColours.h"
#include "foundation/ProgramObjects.h"
#include "marketdata/QmdRecords.h"
#include "platform/MemorySecretStore.h"
#include "platform/OleDate.h"
#include "platform/Services.h"
#include "platform/gui/QtDispatcher.h"
#include "testing/Eventually.h"
#include "testing/MarketDataStandIn.h"
#include "testing/ScopedServices.h"
#include "testing/TestEnvironment.h"

namespace program_testing {

// Waits with the GUI's event loop running until the predicate holds.
template <typename Predicate>
bool Within(Predicate predicate, std::chrono::milliseconds timeout = testing_support::kEventBound) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!predicate()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        QTest::qWait(5);
    }
    return true;
}

// The simulated broker's nearest E-mini contract: the first March, June,
// September or December whose third Friday is still ahead.
inline std::string FrontEminiContract() {
    const plat::OleDate today = plat::OleDate::Now();
    int year = today.GetYear();
    int month = today.GetMonth();
    for (int step = 0; step < 12; ++step) {
        if (month % 3 == 0) {
            const plat::OleDate first(year, month, 1);
            const int toFriday = (6 - first.GetDayOfWeek() + 7) % 7;  // 1 Sunday .. 7 Saturday
            const plat::OleDate thirdFriday(year, month, 1 + toFriday + 14);
            if (thirdFriday > today) {
                const char letters[] = "FGHJKMNQUVXZ";
                return std::string("ES") + letters[month - 1] + std::to_string(year % 10);
            }
        }
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    return "ESH9";
}

// The whole program in one test: the market-data stand-in on loopback, the
// program's folders in a temporary place, the user's services as fakes, and
// KOV_Live started from a command line as the desktop would start it.
class ProgramFixture : public ::testing::Test {
protected:
    ProgramFixture() : m_previousStore(plat::Services::BindSecretStore(&m_secrets)) {
        if (!foundation::ProgramObjects::Instance().Find<NamedColorTable>()) {
            foundation::ProgramObjects::Instance().Emplace<NamedColorTable>(RGB(240, 240, 240), RGB(0, 0, 0));
        }
    }
    ~ProgramFixture() override {
        m_app.reset();
        plat::Services::BindSecretStore(m_previousStore);
    }

    // The arguments after the program's path; the data service, the futures
    // data host and the licence are added.
    KOVApp::Started Start(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "KOV_Live");
        arguments.push_back("--data-service=127.0.0.1:" + std::to_string(m_server.Port()));
        arguments.push_back("--futures-data=" + m_server.FuturesDataUrl());
        arguments.push_back("--accept-licence");
        m_app = std::make_unique<KOVApp>(app::ParseCommandLine(arguments), m_dispatcher);
        return m_app->InitInstance();
    }

    // Starts the edition logged in to the simulator with a daily chart of
    // the symbol, and waits until the chart is drawn with its bars.
    void StartWithChart(const std::string& edition, const std::string& symbol = "EURUSD") {
        ASSERT_TRUE(
            Start({edition, "--simulator=demo", PasswordSwitch("simulator", "demo"), "--chart=" + symbol})
                .run);
        ASSERT_TRUE(Within([&] { return Frame().GetChartViewCore()->ChartsDrawnWithBars() > 0; }))
            << "no chart with bars was drawn";
    }

    MainFrame& Frame() { return *m_app->GetMainFrame(); }

    // Runs what has been posted to the GUI thread so far, and what that posts
    // in turn: each round waits for a marker posted behind the rest.
    void RunPosted() {
        for (int round = 0; round < 2; ++round) {
            bool reached = false;
            ASSERT_TRUE(m_dispatcher.Post([&reached] { reached = true; }));
            ASSERT_TRUE(Within([&] { return reached; }));
        }
    }

    bool ServiceSaw(QMDRequestKind kind) { return !m_server.Service().Requests(kind).empty(); }

    testing_support::TestEnvironment m_environment;
    testing_support::ScopedServices m_services;
    plat::MemorySecretStore m_secrets;
    plat::SecretStore* m_previousStore;
    testing_support::MarketDataStandIn m_server;
    plat::QtDispatcher m_dispatcher;
    std::unique_ptr<KOVApp> m_app;
};

}  // namespace program_testing
