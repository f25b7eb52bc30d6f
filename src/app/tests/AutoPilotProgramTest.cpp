// The whole program with the Auto Pilot: logged in to the simulator with a
// daily chart, the user puts RSI arrows on the chart, picks the RSI system on
// the control panel's Auto Pilot tab, reads its back-test in the Auto Pilot
// window and starts trading from the account window; the market-data
// service's next day then reaches the traded chart as a new bar.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <algorithm>
#include <optional>
#include <vector>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "app/SupportDialogs.h"
#include "app/document/KOVDoc.h"
#include "app/tests/ProgramFixture.h"
#include "apwindows/AccountDlgBar.h"
#include "apwindows/AccountFrame.h"
#include "apwindows/Auto_Pilot_DLG.h"
#include "apwindows/Auto_Pilot_Frame.h"
#include "autopilot/Auto_Pilot_System.h"
#include "chart/CChart.h"
#include "chart/IndicatorPane.h"
#include "controlpanel/ControlFrm.h"
#include "controlpanel/ControlTabAutoPilot.h"
#include "controlpanel/ControlTabAutoPilotIds.h"
#include "controlpanel/TabKinds.h"
#include "marketdata/DrawnData.h"
#include "marketdata/QmdRecords.h"
#include "platform/OleDate.h"
#include "platform/gui/ComboBoxControl.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/tests/BuiltDialog.h"
#include "platform/gui/tests/ModalDriver.h"
#include "trading/TradingApi.h"
#include "ui/tests/UserActs.h"

namespace {

using program_testing::ProgramFixture;
using program_testing::Within;

constexpr int kRsi = 16;              // the RSI indicator's type
constexpr int kRsiSystem = 7;         // ... and its trading system
constexpr int kArrowsParameter = 104;  // an indicator's arrows shown

std::array<std::int16_t, 6> TimeOf(const plat::OleDate& day) {
    return {static_cast<std::int16_t>(day.GetYear()), static_cast<std::int16_t>(day.GetMonth()),
            static_cast<std::int16_t>(day.GetDay()), 16, 0, 0};
}

// The next weekday.
plat::OleDate NextTradingDay(plat::OleDate day) {
    do {
        day = day + plat::OleDateSpan(1.0);
    } while (day.GetDayOfWeek() == 1 || day.GetDayOfWeek() == 7);
    return day;
}

class AutoPilotProgramTest : public ProgramFixture {};

TEST_F(AutoPilotProgramTest, TheRsiSystemChosenOnThePanelIsBackTestedAndStartedFromTheAccountWindow) {
    plat::OleDate day(2026, 6, 1, 0, 0, 0);  // a Monday
    m_server.Service().SetServerTime(TimeOf(day));
    StartWithChart("KOV_FX.exe");
    KOVDoc& document = *m_app->GetDocument();
    const std::shared_ptr<CChart> chart = document.GetActiveChart();
    ASSERT_NE(chart, nullptr);
    const auto id = static_cast<std::uint32_t>(chart->GetChartId());
    const std::shared_ptr<TRAPI::DrawnData> series = chart->GetChartData();
    const std::shared_ptr<TRAPI::TradingApi> api = m_app->GetTradingApi();

    // RSI in a pane of its own, with its arrows.
    auto rsi = std::make_unique<PaneIndicator>();
    rsi->type = kRsi;
    ASSERT_TRUE(chart->AddPane(std::move(rsi)));
    const int pane = chart->GetPaneCount() - 1;
    series->IndicatorInt(id, kRsi, pane, 0, false, kArrowsParameter, 1);
    chart->RefreshViews();

    // The Auto Pilot tab offers the chart's RSI arrows as a system.
    auto& panel = dynamic_cast<ControlFrm&>(*Frame().GetControlPanelView());
    for (std::size_t i = 0; i < panel.Tabs().size(); ++i) {
        if (panel.Tabs()[i].kind == kTabAutopilot) {
            QTest::mouseClick(&panel.TabBar(), Qt::LeftButton, {},
                              panel.TabBar().tabRect(static_cast<int>(i)).center());
        }
    }
    ASSERT_EQ(panel.CurrentKind(), kTabAutopilot);
    auto& page = dynamic_cast<ControlTabAP&>(*panel.Page(kTabAutopilot));
    plat::ComboBoxControl& systems = page.Combo(IDC_AP_SYSTEM);
    const std::vector<std::string> entries = ui_testing::EntriesOf(systems);
    const auto rsiEntry = std::find(entries.begin(), entries.end(), "RSI_0");
    ASSERT_NE(rsiEntry, entries.end()) << "offered: " << ::testing::PrintToString(entries);
    ui_testing::PickEntry(systems, static_cast<int>(rsiEntry - entries.begin()));
    auto* engine = dynamic_cast<autopilot::Auto_Pilot_System*>(series->GetAutoPilot());
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->Strategy().system, kRsiSystem);
    EXPECT_EQ(engine->Places().systemPane, pane);
    // The condition box needs a system too, though the strategy uses none.
    plat::ComboBoxControl& conditions = page.Combo(IDC_AP_COND_SYSTEM);
    const std::vector<std::string> conditionEntries = ui_testing::EntriesOf(conditions);
    const auto rsiCondition = std::find(conditionEntries.begin(), conditionEntries.end(), "RSI_0");
    ASSERT_NE(rsiCondition, conditionEntries.end());
    ui_testing::PickEntry(conditions, static_cast<int>(rsiCondition - conditionEntries.begin()));
    EXPECT_FALSE(engine->Strategy().useCondition);
    EXPECT_EQ(engine->Places().conditionPane, pane);

    // The account window's Autopilot button shows the back-test.
    auto& account = dynamic_cast<AccountFrame&>(*Frame().GetAccountWindow());
    ASSERT_TRUE(Within([&] { return Frame().GetBottomWindow() == &account; }));
    gui_testing::Click(account.GetControlBar()->Item<QAbstractButton>(IDC_ACCT_AUTOPILOT));
    ASSERT_TRUE(Within([&] {
        return Frame().GetAutoPilotWindow() && Frame().GetBottomWindow() == Frame().GetAutoPilotWindow();
    }));
    auto& autoPilot = dynamic_cast<Auto_Pilot_Frame&>(*Frame().GetAutoPilotWindow());
    Auto_Pilot_DLG& results = *autoPilot.GetResults();
    ASSERT_TRUE(Within([&] { return results.GetChart() == chart; }));
    const std::string trades = results.CellText(1, 0);
    EXPECT_NE(trades.rfind("0 ", 0), 0u) << "the RSI system's back-test has round trips: " << trades;

    // Back to the account window, where trading starts after the disclaimer.
    gui_testing::Click(autoPilot.GetAccountBar()->Item<QAbstractButton>(IDC_ACCT_AUTOPILOT));
    ASSERT_TRUE(Within([&] { return Frame().GetBottomWindow() == &account; }));
    {
        gui_testing::ModalDriver<QDialog> driver([](QDialog& shown) {
            auto& disclaimer = dynamic_cast<plat::Dialog&>(shown);
            gui_testing::Click(disclaimer.Item<QAbstractButton>(IDC_DISCLAIMER_ACCEPT));
            gui_testing::Click(disclaimer.Item<QAbstractButton>(IDOK));
        });
        gui_testing::Click(account.GetControlBar()->Item<QAbstractButton>(IDC_ACCT_TRADING));
    }
    ASSERT_TRUE(series->IsAutoTraded());

    // The service's next day reaches the traded chart as a new bar.
    const std::vector<QMDRequest> asked = m_server.Service().Requests(QMDRequestKind::QUOTE);
    const std::vector<QMDRequest> askedForex = m_server.Service().Requests(QMDRequestKind::PLYX_QUOTE);
    ASSERT_FALSE(asked.empty() && askedForex.empty()) << "the chart's history was followed by a quote";
    const QMDRequest& first = askedForex.empty() ? asked.front() : askedForex.front();
    m_server.Service().SetServerTime(TimeOf(NextTradingDay(day)));
    const int bars = series->GetBarCount();
    const std::optional<QMDRequest> quote = marketdata::MakeQuoteRequest(
        static_cast<QMDRequestKind>(first.Kind()), first.Symbol(), Frame().GetSafeHwnd());
    ASSERT_TRUE(quote && api->PostQMDRequest(*quote));
    ASSERT_TRUE(Within([&] { return series->GetBarCount() == bars + 1; }));
    EXPECT_TRUE(series->IsAutoTraded());
    const std::vector<std::string> log = api->GetAllTradingLogLines();
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.front().find("Autopilot - Symbol: EURUSD - Time Frame 1440 min  System: RSI"), std::string::npos)
        << log.front();
    EXPECT_TRUE(m_services.Prompter().Prompts().empty());

    document.SetModifiedFlag(false);
    EXPECT_TRUE(Frame().close());
}

}  // namespace
