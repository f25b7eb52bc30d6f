#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/CurrentBackEnd.h"
#include "platform/ComError.h"
#include "platform/EventLoop.h"
#include "testing/Eventually.h"
#include "testing/RecordingSink.h"
#include "testing/ScopedServices.h"
#include "testing/TestEnvironment.h"
#include "trading/backends/plyx/apiPLYX.h"
#include "trading/backends/plyx/runtime/SimulatedPlyxRuntime.h"

namespace plyx_test {

// A runtime row of cells by column name, for the record readers; an unknown
// column fails as the runtime's rows do.
class CellRow : public PLYXRT::PlyxRow {
public:
    explicit CellRow(std::map<std::string, PLYXRT::PlyxCell> cells) : m_cells(std::move(cells)) {}

    PLYXRT::PlyxCell GetCell(const std::string& column) const override {
        const auto found = m_cells.find(column);
        if (found == m_cells.end()) {
            throw plat::ComError("no column " + column);
        }
        return found->second;
    }

private:
    std::map<std::string, PLYXRT::PlyxCell> m_cells;
};

// A runtime row of the cells, as the runtime hands rows out.
inline std::shared_ptr<PLYXRT::PlyxRow> Row(std::map<std::string, PLYXRT::PlyxCell> cells) {
    return std::make_shared<CellRow>(std::move(cells));
}

// The forex back-end on our simulated runtime, for the tests of every part of
// it: settings and registries in a temporary folder, scripted message boxes,
// the runtime installed as the process's (and registered as its installer
// would), the test thread's event loop as the GUI thread, and windows that
// record what the back-end posts them: the login window, the main window,
// the symbol list and the account window.
//
// The runtime stands at a Monday noon (UTC) and moves only by Runtime().Step;
// it knows the users of PLYXRT::sim::DefaultPlyxUsers ("demo"/"demo" on
// "Demo", "fifo"/"fifo" on "Demo", "real"/"real" on "Real"). Change
// RuntimeConfig() before the first Runtime() or Api() call.
class PlyxFixture : public ::testing::Test {
protected:
    static constexpr char kServerUrl[] = "https://trade.plyx.example/api";
    static const plat::OleDate kMonday;

    PlyxFixture();
    ~PlyxFixture() override;

    PLYXRT::sim::SimulatedPlyxRuntimeConfig& RuntimeConfig() { return m_config; }
    // The runtime, made and installed on first use.
    PLYXRT::sim::SimulatedPlyxRuntime& Runtime();
    // The profile the back-end is made with; change it before the first Api().
    void SetProfile(const std::string& user, const std::string& password, const std::string& kind,
                    const std::string& url = kServerUrl);
    // The back-end, made on first use.
    TRAPI::PLYX::apiPLYX& Api();
    std::shared_ptr<TRAPI::PLYX::apiPLYX> SharedApi();

    // Logs in and pumps until the login window has its answer: the code
    // posted (lParam; 0 logged in), or -1 when none came in time.
    int LogIn(std::chrono::milliseconds timeout = testing_support::kEventBound);
    // Logs in and expects success.
    void LogInOk();

    // The runtime's installer entries in the machine registry: removed, or
    // written again with the proxy key present or not.
    void UninstallRuntime();
    void InstallRuntime(bool withProxyKey);
    bool ProxyKeyExists() const;
    // Calls of the bound hooks so far.
    int RegisterServerCalls() const { return m_registerCalls; }
    int RuntimeDialogCalls() const { return m_dialogCalls; }
    void SetApiUpdateSwitch(bool on) { m_apiUpdateSwitch = on; }
    // What the runtime dialog does when shown.
    void OnRuntimeDialog(std::function<void()> action) { m_dialogAction = std::move(action); }

    // Runs what is queued on the test thread now.
    void Pump();
    // Pumps and polls until done() or the time is up; done().
    bool WaitUntil(const std::function<bool()>& done,
                   std::chrono::milliseconds timeout = testing_support::kEventBound);

    // The messages a recording window got, and how many of one kind.
    static std::vector<testing_support::RecordingSink::Received> Received(
        const testing_support::RecordingSink& sink, UINT message);
    static int Count(const testing_support::RecordingSink& sink, UINT message);
    // The text payload of a received message.
    static std::string TextOf(const testing_support::RecordingSink::Received& received);
    // The lParams of the log-in answers, in order.
    std::vector<int> LoginAnswers() const;

    testing_support::TestEnvironment m_environment;
    testing_support::ScopedServices m_services;
    plat::EventLoop m_loop;
    testing_support::RecordingSink m_loginWindow{m_loop};
    testing_support::RecordingSink m_mainWindow{m_loop};
    testing_support::RecordingSink m_symbolList{m_loop};
    testing_support::RecordingSink m_accountWindow{m_loop};

private:
    PLYXRT::sim::SimulatedPlyxRuntimeConfig m_config;
    std::shared_ptr<PLYXRT::sim::SimulatedPlyxRuntime> m_runtime;
    std::shared_ptr<PLYXRT::PlyxRuntimeClasses> m_previousRuntime;
    foundation::SettingsPrefixSource m_previousPrefix;
    std::string m_user = "demo";
    std::string m_password = "demo";
    std::string m_kind = "Demo";
    std::string m_url = kServerUrl;
    int m_registerCalls = 0;
    int m_dialogCalls = 0;
    bool m_apiUpdateSwitch = false;
    std::function<void()> m_dialogAction;
    std::shared_ptr<TRAPI::PLYX::apiPLYX> m_api;
};

}  // namespace plyx_test
