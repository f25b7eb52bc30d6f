#pragma once

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "autopilot/Auto_Pilot_System.h"
#include "marketdata/AutoPilotEngine.h"
#include "platform/MessageBus.h"
#include "platform/gui/QtDispatcher.h"
#include "testing/RecordingSink.h"
#include "workspace/DocumentChartBindings.h"
#include "workspace/tests/DocumentTestSupport.h"

namespace apwindows_test {

// A back-end with accounts, account tables and a pip, recording what the
// account window asks of it.
class ApBackEnd : public document_test::DocumentBackEnd {
public:
    ApBackEnd() : DocumentBackEnd(document_test::kForexConn) {}

    std::vector<std::string> accounts{"ACC-200", "ACC-100", "BCC-300"};
    std::string selectedAccount = "ACC-1";
    bool production = false;
    std::vector<std::string> tableNames{"Open Positions", "Orders",       "Closed",
                                        "Overview",       "Local Orders", "Key",
                                        "Quick",          "Skipped",      "History"};
    int localOrders = 4;
    double pip = 0.0001;
    std::vector<std::string> acted;  // ExitAll, SelectAccount, SelectAcctTable, GetReportURL

    int GetAccountCount() override { return static_cast<int>(accounts.size()); }
    const std::string& GetAccountId(int index) override { return accounts[static_cast<std::size_t>(index)]; }
    void SelectAccount(const std::string& id) override { acted.push_back("SelectAccount(" + id + ")"); }
    std::string GetSelectedAccountId() override { return selectedAccount; }
    bool IsProductionServer() override { return production; }
    void GetReportURL() override { acted.push_back("GetReportURL"); }
    void ExitAll(const std::string& symbol, int mode) override {
        acted.push_back("ExitAll(" + symbol + "," + std::to_string(mode) + ")");
    }
    int GetAcctTableCount() override { return static_cast<int>(tableNames.size()); }
    std::string GetAcctTableName(int table) override {
        return tableNames.at(static_cast<std::size_t>(table));
    }
    int GetOverviewTableIndex() override { return 3; }
    int GetKeyInfoTableIndex() override { return 5; }
    int GetQuickKeyInfoTableIndex() override { return 6; }
    int GetLocalOrdersTableIndex() override { return localOrders; }
    void SelectAcctTable(int table) override {
        acted.push_back("SelectAcctTable(" + std::to_string(table) + ")");
    }
    double GetPipSize(const std::string&) override { return pip; }
    bool IsStopLimitMarketOnly() override { return fifo; }

    bool fifo = false;  // the account closes first in, first out
};

// A document whose series carry Auto Pilot engines, over the back-end above,
// with a receiver standing in for the main window.
class ApFixture : public document_test::DocumentFixture {
protected:
    ApFixture();
    ~ApFixture() override;

    // A daily chart of swinging bars whose PSAR overlay shows its arrows,
    // traded by the PSAR system from a balance of 10,000: a back-test of it
    // has trades.
    std::shared_ptr<CChart> SwingChart();
    autopilot::Auto_Pilot_System& EngineOf(CChart& chart);
    // The messages the main window got, by number.
    int Received(UINT message) const;
    // Runs posted messages.
    static void Pump();
    // Saves a picture of the widget under the tests' artefacts, when the build names a folder.
    static void SavePicture(QWidget& widget, const char* name);

    std::shared_ptr<ApBackEnd> m_backEnd = std::make_shared<ApBackEnd>();
    plat::QtDispatcher m_dispatcher;
    testing_support::RecordingSink m_mainWindow{m_dispatcher};

private:
    marketdata::AutoPilotEngineFactory m_previousEngine;
    // The indicators find their chart among the document's, as in the program.
    std::unique_ptr<DocumentChartBindings> m_chartBindings;
};

}  // namespace apwindows_test
