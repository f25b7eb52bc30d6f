// The whole program with the Auto Pilot: logged in to the simulator with a
// daily chart, the user puts RSI arrows on the chart, picks the RSI system on
// the control panel's Auto Pilot tab, reads its back-test in the Auto Pilot
// window and starts trading from the account window; the market-data
// service's next day then reaches the traded chart as a new bar.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/SupportDialogs.h"
#include "app/tests/ProgramFixture.h"
#include "apwindows/AccountDlgBar.h"
#include "apwindows/AccountFrame.h"
#include "apwindows/Auto_Pilot_DLG.h"
#include "apwindows/Auto_Pilot_Frame.h"
#include "autopilot/Auto_Pilot_System.h"
#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "chart/IndicatorPane.h"
#include "chartview/ChartCommandIds.h"
#include "chartview/ChartCommands.h"
#include "chartview/ChartViewCore.h"
#include "controlpanel/ControlFrm.h"
#include "controlpanel/ControlTabAutoPilot.h"
#include "controlpanel/ControlTabAutoPilotIds.h"
#include "marketdata/DrawnData.h"
#include "marketdata/QmdRecords.h"
#include "marketdata/SignalLog.h"
#include "panelpage/TabKinds.h"
#include "platform/OleDate.h"
#include "platform/RecordingCanvas.h"
#include "platform/gui/ComboBoxControl.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/tests/BuiltDialog.h"
#include "platform/gui/tests/ModalDriver.h"
#include "render/ChartRendererGDI.h"
#include "testing/WidgetPicture.h"
#include "trading/TradingApi.h"
#include "ui/tests/UserActs.h"
#include "workspace/KOVDoc.h"

namespace {

using program_testing::PasswordSwitch;
using program_testing::ProgramFixture;
using program_testing::Within;

constexpr int kRsi = 16;               // the RSI indicator's type
constexpr int kRsiSystem = 7;          // ... and its trading system
constexpr int kArrowsParameter = 104;  // an indicator's arrows shown
constexpr int kRsiItem = 32812;        // the indicator menu's RSI and MACD
constexpr int kMacdItem = 32804;
constexpr int kCci = 2;
constexpr int kZigZagSystem = 2;
constexpr int kZigZagItem = 34021;
constexpr const char* kMark = "*Auto Trading* ";

std::array<std::int16_t, 6> TimeOf(const plat::OleDate& day) {
    return {static_cast<std::int16_t>(day.GetYear()),
            static_cast<std::int16_t>(day.GetMonth()),
            static_cast<std::int16_t>(day.GetDay()),
            16,
            0,
            0};
}

// The next weekday.
plat::OleDate NextTradingDay(plat::OleDate day) {
    do {
        day = day + plat::OleDateSpan(1.0);
    } while (day.GetDayOfWeek() == 1 || day.GetDayOfWeek() == 7);
    return day;
}

class AutoPilotProgramTest : public ProgramFixture {
protected:
    // A new pane holding one indicator of the type; its index.
    static int AddPane(CChart& chart, int type) {
        auto entry = std::make_unique<PaneIndicator>();
        entry->type = type;
        EXPECT_TRUE(chart.AddPane(std::move(entry)));
        return chart.GetPaneCount() - 1;
    }

    // The texts the GDI renderer draws for the chart, with the mouse away.
    std::vector<plat::RecordedCall> DrawnTexts(const CChart& chart) {
        plat::RecordingCanvas canvas;
        ChartRendererGDI renderer(canvas, RECT{0, 0, 1000, 700}, *m_app->GetDocument(), chart.GetChartId(),
                                  m_app->GetSession().TradingInterface(), true);
        renderer.Draw(true, -1, -1);
        return canvas.CallsOf(plat::RecordedCall::Kind::TextOut);
    }

    // How many marks lie in the band [top, bottom).
    static int MarksBetween(const std::vector<plat::RecordedCall>& texts, int top, int bottom) {
        return static_cast<int>(
            std::count_if(texts.begin(), texts.end(), [&](const plat::RecordedCall& call) {
                return call.text == kMark && call.points[0].y >= top && call.points[0].y < bottom;
            }));
    }
};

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
    EXPECT_NE(log.front().find("Autopilot - Symbol: EURUSD - Time Frame 1440 min  System: RSI"),
              std::string::npos)
        << log.front();
    EXPECT_TRUE(m_services.Prompter().Prompts().empty());

    document.SetModifiedFlag(false);
    EXPECT_TRUE(Frame().close());
}

// A chart auto-traded on the RSI system with a CCI beside it: the engine the
// program binds to every series tells what its strategy trades, so only the
// RSI's legend entry carries the mark, the CCI is switched and removed
// without a question, and removing the RSI asks and, answered Yes, ends
// auto trading. A strategy on the zig zag marks the price pane's legend.
TEST_F(AutoPilotProgramTest, OnlyTheTradedSystemIsMarkedAndGuarded) {
    StartWithChart("KOV_FX.exe");
    KOVDoc& document = *m_app->GetDocument();
    const std::shared_ptr<CChart> chart = document.GetActiveChart();
    ASSERT_NE(chart, nullptr);
    const std::shared_ptr<TRAPI::DrawnData> series = chart->GetChartData();
    const int rsiPane = AddPane(*chart, kRsi);
    const int cciPane = AddPane(*chart, kCci);
    ASSERT_GT(cciPane, rsiPane);
    auto* engine = dynamic_cast<autopilot::Auto_Pilot_System*>(series->GetAutoPilot());
    ASSERT_NE(engine, nullptr);
    engine->Strategy().system = kRsiSystem;
    engine->Places().systemPane = rsiPane;
    engine->Places().systemSlot = 0;
    marketdata::SetAutoPilot(*series, m_app->GetTradingApi().get(), chart->GetSymbol(),
                             chart->GetTimeFrameMinutes(), true);
    ASSERT_TRUE(series->IsAutoTraded());

    // The mark in red at the start of the RSI pane's entry, none in the
    // CCI pane nor in the price pane.
    std::vector<plat::RecordedCall> texts = DrawnTexts(*chart);
    const IndicatorPane::Rect rsiRect = chart->GetPane(rsiPane)->GetRect();
    const IndicatorPane::Rect cciRect = chart->GetPane(cciPane)->GetRect();
    EXPECT_EQ(MarksBetween(texts, rsiRect.top, rsiRect.bottom), 1);
    EXPECT_EQ(MarksBetween(texts, cciRect.top, cciRect.bottom), 0);
    EXPECT_EQ(MarksBetween(texts, INT_MIN, INT_MAX), 1);
    for (const plat::RecordedCall& call : texts) {
        if (call.text == kMark) {
            EXPECT_EQ(call.state.textColor, RGB(255, 0, 0));
            EXPECT_EQ(call.points[0].x, rsiRect.left + 10);
        }
    }

    // The chart window as the user sees it, kept to look at.
    Frame().resize(1600, 1000);
    Frame().GetChartViewCore()->RenderChart(chart->GetChartId());
    testing_support::SaveWidgetPicture(*Frame().GetChartView(), "auto-traded-chart.png");

    // Switching the CCI to MACD, then removing it: no question, still
    // auto-traded.
    ChartCommands& commands = Frame().GetChartViewCore()->GetChartCommands();
    const auto clickLabel = [&](int pane) {
        commands.Click().chartId = chart->GetChartId();
        commands.Click().pane = pane;
        commands.Click().onIndicator = true;
        commands.Click().indicator = 0;
    };
    clickLabel(cciPane);
    ASSERT_TRUE(commands.Execute(kMacdItem));
    ASSERT_EQ(chart->GetPane(cciPane)->GetIndicator(0)->type, 8);
    clickLabel(cciPane);
    ASSERT_TRUE(commands.Execute(ID_REMOVE_ITEM));
    EXPECT_EQ(chart->GetPaneCount(), cciPane);
    EXPECT_TRUE(m_services.Prompter().Prompts().empty());
    EXPECT_TRUE(series->IsAutoTraded());

    // Removing the RSI asks; No keeps it and the auto trading, Yes removes it
    // and ends the auto trading.
    m_services.Prompter().Answer(IDNO);
    commands.Click().chartId = chart->GetChartId();
    commands.Click().pane = rsiPane;
    ASSERT_TRUE(commands.Execute(kRsiItem));
    ASSERT_EQ(m_services.Prompter().Prompts().size(), 1u);
    EXPECT_NE(m_services.Prompter().Prompts()[0].text.find("You are auto trading this system"),
              std::string::npos);
    EXPECT_EQ(m_services.Prompter().Prompts()[0].caption, "Auto Trade Error");
    EXPECT_EQ(chart->GetPane(rsiPane)->GetIndicator(0)->type, kRsi);
    EXPECT_TRUE(series->IsAutoTraded());
    m_services.Prompter().Answer(IDYES);
    commands.Click().chartId = chart->GetChartId();
    commands.Click().pane = rsiPane;
    ASSERT_TRUE(commands.Execute(kRsiItem));
    EXPECT_EQ(m_services.Prompter().Prompts().size(), 2u);
    EXPECT_EQ(chart->GetPaneCount(), rsiPane);
    EXPECT_FALSE(series->IsAutoTraded());
    EXPECT_EQ(MarksBetween(DrawnTexts(*chart), INT_MIN, INT_MAX), 0);

    // A strategy on the zig zag: its legend line in the price pane starts
    // with the mark; switching it off asks.
    commands.Click().chartId = chart->GetChartId();
    ASSERT_TRUE(commands.Execute(kZigZagItem));
    ASSERT_TRUE(chart->GetPreferences().BOOL_OVERLAY_SHOW_ZZ);
    engine->Strategy().system = kZigZagSystem;
    engine->Places().systemPane = 10;
    engine->Places().systemSlot = 4;
    marketdata::SetAutoPilot(*series, m_app->GetTradingApi().get(), chart->GetSymbol(),
                             chart->GetTimeFrameMinutes(), true);
    texts = DrawnTexts(*chart);
    const RECT& priceArea = chart->GetRect(kRegionPriceArea);
    ASSERT_EQ(MarksBetween(texts, priceArea.top, priceArea.bottom), 1);
    const auto mark = std::find_if(texts.begin(), texts.end(),
                                   [](const plat::RecordedCall& call) { return call.text == kMark; });
    ASSERT_NE(mark + 1, texts.end());
    EXPECT_EQ((mark + 1)->text.rfind("Zig Zag: [", 0), 0u) << (mark + 1)->text;
    EXPECT_EQ(mark->points[0].x, priceArea.left + 10);
    m_services.Prompter().Answer(IDNO);
    commands.Click().chartId = chart->GetChartId();
    ASSERT_TRUE(commands.Execute(kZigZagItem));
    EXPECT_EQ(m_services.Prompter().Prompts().size(), 3u);
    EXPECT_TRUE(chart->GetPreferences().BOOL_OVERLAY_SHOW_ZZ);
    EXPECT_TRUE(series->IsAutoTraded());

    marketdata::SetAutoPilot(*series, m_app->GetTradingApi().get(), chart->GetSymbol(),
                             chart->GetTimeFrameMinutes(), false);
    document.SetModifiedFlag(false);
    EXPECT_TRUE(Frame().close());
}

// The futures edition on its broker: a MACD system back-tested over the
// contract's daily bars trades within those bars, from the chart's first
// date, and the balance column runs from the initial balance by each trade.
TEST_F(AutoPilotProgramTest, AFuturesBackTestTradesWithinTheChartsBarsFromItsBalance) {
    ASSERT_TRUE(Start({"KOV_FUT.exe", "--futures-broker=demo", PasswordSwitch("futures-broker", "demo"),
                       "--chart=" + program_testing::FrontEminiContract()})
                    .run);
    ASSERT_TRUE(Within([&] { return Frame().GetChartViewCore()->ChartsDrawnWithBars() > 0; }));
    KOVDoc& document = *m_app->GetDocument();
    const std::shared_ptr<CChart> chart = document.GetActiveChart();
    ASSERT_NE(chart, nullptr);
    const auto id = static_cast<std::uint32_t>(chart->GetChartId());
    const std::shared_ptr<TRAPI::DrawnData> series = chart->GetChartData();
    auto macd = std::make_unique<PaneIndicator>();
    macd->type = 8;
    ASSERT_TRUE(chart->AddPane(std::move(macd)));
    const int pane = chart->GetPaneCount() - 1;
    series->IndicatorInt(id, 8, pane, 0, false, kArrowsParameter, 1);
    chart->RefreshViews();
    auto* engine = dynamic_cast<autopilot::Auto_Pilot_System*>(series->GetAutoPilot());
    ASSERT_NE(engine, nullptr);
    engine->Strategy().system = 5;
    engine->Places().systemPane = pane;
    engine->Places().systemSlot = 0;
    engine->initialBalance = 50000.0;
    // The arrows are worked out as the chart draws its panes.
    ASSERT_TRUE(Within([&] {
        engine->InvalidateResults(true);
        return engine->GetStatistic(chart->GetChartId(), autopilot::kTrades) > 0;
    })) << "the MACD arrows trade";
    PriceRecord first;
    PriceRecord last;
    ASSERT_TRUE(series->GetBar(0, first));
    ASSERT_GE(series->MoveLast(last), 0);
    // Dates are shown in the display zone, a day later on a subscribed daily
    // chart: within a day and a half of the bars' own dates.
    const double from = first.GetDate() - 1.5;
    const double to = last.GetDate() + 1.5;
    EXPECT_GE(engine->backTestStart.Raw(), from) << "the first run starts at the chart's first bar";
    EXPECT_LE(engine->backTestStart.Raw(), first.GetDate() + 1.5);
    EXPECT_EQ(engine->GetResultRecord(chart->GetChartId(), 0).amount, 50000.0);
    // Each closed trade's money is its points at the E-mini's $50 a point
    // less both sides' fees, and the balance runs from the initial one.
    constexpr double kDollarsPerPoint = 50.0;
    const double fee = engine->GetStatistic(chart->GetChartId(), autopilot::kFeePerSide);
    double balance = engine->initialBalance;
    for (const Auto_Pilot_Trade& trade : engine->GetTrades()) {
        if (trade.IsMarginCallRow()) {
            continue;
        }
        SCOPED_TRACE(plat::OleDate(trade.entryTime).Format("%Y-%m-%d") + " " + trade.exitTypeText);
        EXPECT_GE(trade.entryTime, from);
        EXPECT_LE(trade.entryTime, to);
        if (!trade.openFlag) {
            const double exit = std::stod(trade.exitPriceText);
            const double points = trade.side ? exit - trade.entryPrice : trade.entryPrice - exit;
            EXPECT_NEAR(trade.profitLoss, points * kDollarsPerPoint * trade.quantity - trade.Fees(fee), 0.01);
        }
        balance += trade.profitLoss;
        EXPECT_NEAR(trade.balance, balance, 1e-6);
    }
    document.SetModifiedFlag(false);
    EXPECT_TRUE(Frame().close());
}

}  // namespace
