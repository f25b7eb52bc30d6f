// The stocks edition of the whole program against the stock broker's
// stand-in servers: KOV_Live logs on to the broker from its command line, a
// daily chart fills with the broker's history, streamed quotes reach the
// chart's data, an order sent from the program shows in the account tables,
// and the broker's Level II book fills the depth-of-market ladder.
#include <gtest/gtest.h>

#include <QDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/tests/DepthLadderProbe.h"
#include "app/tests/ProgramFixture.h"
#include "apwindows/AccountFrame.h"
#include "apwindows/MultiHeadList.h"
#include "chart/CChart.h"
#include "controlpanel/ControlTabReports.h"
#include "marketdata/BaseData.h"
#include "marketdata/DrawnData.h"
#include "platform/gui/tests/BuiltDialog.h"
#include "platform/gui/tests/ModalDriver.h"
#include "testing/TestCertificate.h"
#include "testing/WidgetPicture.h"
#include "testing/stockbroker/StockBrokerPayloads.h"
#include "testing/stockbroker/StockBrokerStandIn.h"
#include "trading/DrawnOrder.h"
#include "trading/Order_Local.h"
#include "trading/TradingApi.h"
#include "trading/backends/drv/DRVLibrary.h"
#include "trading/backends/drv/Dravik.h"
#include "trading/gui/OrderPlacement.h"
#include "ui/tests/UserActs.h"
#include "workspace/KOVDoc.h"

namespace {

using program_testing::LadderCell;
using program_testing::PasswordSwitch;
using program_testing::ProgramFixture;
using program_testing::Within;

class StocksProgramTest : public ProgramFixture {
protected:
    StocksProgramTest() {
        m_broker.AddDemoData();
        std::ofstream(CaFile()) << m_broker.CertificatePem();
    }

    std::filesystem::path CaFile() const { return m_environment.Root() / "broker-ca.pem"; }

    // The broker switch as a user running the stand-in would write it; the
    // password goes on its descriptor.
    std::string BrokerSwitch(const std::string& user) const {
        return "--stock-broker=" + user + "@" + m_broker.TradingHost() + "," + m_broker.StreamingHost() +
               "," + CaFile().string();
    }

    TRAPI::DRV::Dravik& Broker() {
        auto* api = dynamic_cast<TRAPI::DRV::Dravik*>(m_app->GetTradingApi().get());
        EXPECT_NE(api, nullptr);
        return *api;
    }

    testing_support::StockBrokerStandIn m_broker;
};

TEST_F(StocksProgramTest, TheStocksEditionLogsOnChartsHistoryFollowsQuotesAndTrades) {
    ASSERT_TRUE(
        Start({"KOV_STK.exe", "--simulator=demo", PasswordSwitch("simulator", "demo"), BrokerSwitch("demo"),
               PasswordSwitch("stock-broker", "demo"), "--drv-library=" DRVDLL_FILE, "--chart=IBM"})
            .run);
    TRAPI::DRV::Dravik& broker = Broker();
    EXPECT_EQ(broker.GetSelectedAccountId(), "123456789");
    EXPECT_EQ(broker.GetAccountCount(), 2);
    EXPECT_EQ(Frame().menuBar()->cornerWidget(), nullptr) << "no other broker's trade desk";

    // The chart's history comes from the broker.
    ASSERT_TRUE(Within([&] { return Frame().GetChartViewCore()->ChartsDrawnWithBars() > 0; }))
        << "no chart with bars was drawn";
    const std::shared_ptr<TRAPI::BaseData> set = broker.FindSymbolData("IBM", false);
    ASSERT_NE(set, nullptr);
    EXPECT_GT(set->GetBarCount(TRAPI::BaseData::DAILY), 10);
    PriceRecord newest;
    ASSERT_GE(m_app->GetDocument()->GetActiveChart()->GetChartData()->MoveLast(newest), 0);
    EXPECT_GT(newest.GetDate(), plat::OleDate::Now().Raw() - 7)
        << "the history ends now, wherever it was asked from";

    // The chart subscribed the symbol's quotes: a streamed quote reaches its data.
    ASSERT_TRUE(Within([&] { return m_broker.OpenStreams() > 0; }));
    const int ticksBefore = set->GetTickCount();
    ASSERT_TRUE(Within([&] {
        m_broker.StreamWrite(testing_support::StreamFrame(1, testing_support::FieldPayload()
                                                                 .Text(0, "IBM")
                                                                 .Real(1, 142.5f)
                                                                 .Real(2, 142.75f)
                                                                 .Real(3, 142.6f)
                                                                 .End()));
        // Sent again after a short while, as a quote stream keeps sending.
        return Within([&] { return set->GetTickCount() > ticksBefore; }, std::chrono::milliseconds(300));
    }));
    double bid = 0, ask = 0, last = 0;
    broker.GetQuote("IBM", bid, ask, last);
    EXPECT_DOUBLE_EQ(bid, 142.5);
    EXPECT_NEAR(last, 142.6, 1e-4);

    // An order sent from the program reaches the broker and shows among the
    // working orders of the account tables.
    TRAPI::OrderPoint entry;
    entry.Set(plat::OleDate(), 100.0, 10, 0);
    const std::string id = broker.CreateLocalOrder("IBM", true, TRAPI::OrderKind::Limit, entry, 0, true);
    broker.SendLocalOrder(id);
    constexpr int kWorkingOrders = 4;
    ASSERT_TRUE(Within([&] { return broker.GetAcctTableRowCount(kWorkingOrders) == 1; }));
    EXPECT_EQ(broker.GetAcctTableText(kWorkingOrders, 0, 1, ""), "IBM");
    EXPECT_EQ(broker.GetAcctTableText(kWorkingOrders, 0, 4, ""), "Buy");
    const auto orders = m_broker.WithState([](testing_support::StockBrokerState& s) { return s.orders; });
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].accountId, "123456789");

    m_app->GetDocument()->SetModifiedFlag(false);
    EXPECT_TRUE(Frame().close());
}

TEST_F(StocksProgramTest, TheBrokersLevelTwoBookFillsTheLadderAndEachNewBookReplacesIt) {
    ASSERT_TRUE(
        Start({"KOV_STK.exe", "--simulator=demo", PasswordSwitch("simulator", "demo"), BrokerSwitch("demo"),
               PasswordSwitch("stock-broker", "demo"), "--drv-library=" DRVDLL_FILE, "--chart=IBM"})
            .run);
    ASSERT_TRUE(Within([&] { return Frame().GetChartViewCore()->ChartsDrawnWithBars() > 0; }));
    ASSERT_TRUE(Within([&] { return m_broker.OpenStreams() > 0; }));

    // Showing the page subscribes the symbol's book; a quote and a book
    // streamed by the broker reach the ladder, bids under Bid/Sell and asks
    // under Ask/Buy, with their totals below.
    ControlTabDom& page = program_testing::ShowDepthOfMarket(Frame());
    DOM_Wnd& window = page.LadderWindow();
    const CDOM_Ctrl& ladder = window.Ladder();
    const auto streamBook = [&](const std::string& bestAskSize) {
        using testing_support::FieldPayload;
        m_broker.StreamWrite(testing_support::StreamFrame(
            1, FieldPayload().Text(0, "IBM").Real(1, 142.5f).Real(2, 142.53f).Real(3, 142.52f).End()));
        const std::string book =
            testing_support::BookText({{"NSDQ", "142.50", "300"}, {"ARCA", "142.49", "200"}},
                                      {{"NSDQ", "142.53", bestAskSize}, {"ARCA", "142.55", "400"}});
        m_broker.StreamWrite(testing_support::StreamFrame(
            81, FieldPayload().Text(0, "IBM").Block(2, testing_support::ZlibCompress(book)).End()));
    };
    ASSERT_TRUE(Within(
        [&] {
            streamBook("100");
            return Within([&] { return LadderCell(ladder, "142.53", 4) == "100"; },
                          std::chrono::milliseconds(300));
        },
        std::chrono::minutes(1)))
        << "the ladder does not show the book";
    EXPECT_EQ(ladder.marks.lastText, "142.52");
    EXPECT_EQ(LadderCell(ladder, "142.50", 1), "300");
    EXPECT_EQ(LadderCell(ladder, "142.49", 1), "200");
    EXPECT_EQ(LadderCell(ladder, "142.55", 4), "400");
    EXPECT_EQ(window.BottomButton(0).text().toStdString(), "500");
    EXPECT_EQ(window.BottomButton(2).text().toStdString(), "500");
    testing_support::SaveWidgetPicture(page, "depth-of-market-stocks.png");

    streamBook("700");
    ASSERT_TRUE(Within([&] { return LadderCell(ladder, "142.53", 4) == "700"; }, std::chrono::minutes(1)))
        << "the ladder was not refreshed by the new book";
    EXPECT_EQ(window.BottomButton(2).text().toStdString(), "1100");
}

TEST_F(StocksProgramTest, TheBrokersCertificateIsTrustedOnlyThroughTheGivenAuthority) {
    // As run.sh starts it: the broker's stand-in writes the authority file and
    // the program is told where it is; the library it loads is the build's own.
    ASSERT_TRUE(Start({"KOV_STK.exe", BrokerSwitch("demo"), PasswordSwitch("stock-broker", "demo"),
                       "--simulator=demo", PasswordSwitch("simulator", "demo")})
                    .run);
    EXPECT_EQ(Broker().GetSelectedAccountId(), "123456789");
    m_app->GetDocument()->SetModifiedFlag(false);
    EXPECT_TRUE(Frame().close());
    m_app.reset();

    // Another authority's file: the HTTPS log-on is refused, never let through.
    std::ofstream(CaFile()) << testing_support::TestCertificate::Generate().certificatePem;
    m_services.Prompter().Answer(IDOK);
    EXPECT_FALSE(Start({"KOV_STK.exe", BrokerSwitch("demo"), PasswordSwitch("stock-broker", "demo"),
                        "--simulator=demo", PasswordSwitch("simulator", "demo")})
                     .run);
    ASSERT_EQ(m_services.Prompter().Prompts().size(), 1u);
    EXPECT_EQ(m_services.Prompter().Prompts()[0].caption, "Connection Failed");
    int logIns = 0;
    for (const auto& request : m_broker.TradingRequests()) {
        logIns += request.path.find("/LogIn") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(logIns, 1) << "only the trusted start reached the broker";
}

TEST_F(StocksProgramTest, TheOrderWindowOffersTheBrokersKindsAndNoOrderGoesOutAsAnotherKind) {
    ASSERT_TRUE(
        Start({"KOV_STK.exe", "--simulator=demo", PasswordSwitch("simulator", "demo"), BrokerSwitch("demo"),
               PasswordSwitch("stock-broker", "demo"), "--drv-library=" DRVDLL_FILE, "--chart=IBM"})
            .run);
    TRAPI::DRV::Dravik& broker = Broker();
    ASSERT_TRUE(Within([&] { return Frame().GetChartViewCore()->ChartsDrawnWithBars() > 0; }));

    // The order window lists the kinds the broker takes.
    auto local = std::make_shared<TRAPI::Order_Local>();
    local->SetSymbol("IBM");
    local->SetBuy(true);
    local->SetLocal(true);
    local->SetOrderKind(static_cast<int>(TRAPI::OrderKind::Limit));
    TRAPI::DrawnOrder drawn;
    drawn.SetOrder(local, m_app->GetTradingApi());
    OrderPlacement window(drawn, m_app->GetSession().TradingInterface(), 1440);
    std::vector<std::string> kinds;
    gui_testing::ModalDriver<QDialog> driver([&](QDialog& shown) {
        auto& placement = dynamic_cast<OrderPlacement&>(shown);
        kinds = ui_testing::EntriesOf(placement.Combo(IDC_OP_ORDER_TYPE));
        placement.reject();
    });
    window.DoModal();
    EXPECT_EQ(kinds, (std::vector<std::string>{"MKT", "LMT", "STP"}));

    // A market-if-touched order that reaches the back-end all the same (from
    // a workspace, say) is refused with a message, never sent as a market
    // order that would fill at once.
    TRAPI::OrderPoint entry;
    entry.Set(plat::OleDate(), 150.0, 10, 0);
    const std::string id =
        broker.CreateLocalOrder("IBM", true, TRAPI::OrderKind::MarketIfTouched, entry, 0, true);
    m_services.Prompter().Answer(IDOK);
    broker.SendLocalOrder(id);
    ASSERT_EQ(m_services.Prompter().Prompts().size(), 1u);
    EXPECT_EQ(m_services.Prompter().Prompts()[0].caption, "Order Error!");
    EXPECT_NE(m_services.Prompter().Prompts()[0].text.find("Market If Touched order for IBM was not sent"),
              std::string::npos)
        << m_services.Prompter().Prompts()[0].text;
    EXPECT_EQ(broker.GetAcctTableRowCount(3), 1) << "kept among the orders not sent";
    QTest::qWait(300);  // a sent order would reach the broker at once: a short look shows none
    EXPECT_TRUE(m_broker.WithState([](testing_support::StockBrokerState& s) { return s.orders; }).empty());

    m_app->GetDocument()->SetModifiedFlag(false);
    EXPECT_TRUE(Frame().close());
}

TEST_F(StocksProgramTest, AWorkingOrdersRowChangesAndCancelsItAtTheBroker) {
    ASSERT_TRUE(
        Start({"KOV_STK.exe", "--simulator=demo", PasswordSwitch("simulator", "demo"), BrokerSwitch("demo"),
               PasswordSwitch("stock-broker", "demo"), "--drv-library=" DRVDLL_FILE, "--chart=IBM"})
            .run);
    TRAPI::DRV::Dravik& broker = Broker();
    ASSERT_TRUE(Within([&] { return Frame().GetChartViewCore()->ChartsDrawnWithBars() > 0; }));
    const auto brokerOrders = [&] {
        return m_broker.WithState([](testing_support::StockBrokerState& s) { return s.orders; });
    };

    // A buy limit below the market, working at the broker and drawn on the chart.
    TRAPI::OrderPoint entry;
    entry.Set(plat::OleDate(), 100.0, 10, 0);
    broker.SendLocalOrder(broker.CreateLocalOrder("IBM", true, TRAPI::OrderKind::Limit, entry, 0, true));
    constexpr int kWorkingOrders = 4;
    ASSERT_TRUE(Within([&] { return broker.GetAcctTableRowCount(kWorkingOrders) == 1; }));
    const std::string ticket = broker.GetAcctTableText(kWorkingOrders, 0, 0, "");
    const std::shared_ptr<CChart> chart = m_app->GetDocument()->GetActiveChart();
    ASSERT_TRUE(Within([&] {
        const auto lock = chart->LockOrders();
        return std::any_of(chart->DrawnOrdersBegin(), chart->DrawnOrdersEnd(),
                           [&](const TRAPI::DrawnOrder& drawn) { return drawn.GetOrderId() == ticket; });
    })) << "the order is not drawn on its chart";

    // The account window shows the working orders; a right click on the row
    // offers what the other editions offer for a working order.
    auto& account = dynamic_cast<AccountFrame&>(*Frame().GetAccountWindow());
    auto& list = dynamic_cast<MultiHeadList&>(*account.GetView());
    broker.SelectAcctTable(kWorkingOrders);
    ASSERT_TRUE(
        Within([&] { return list.LoadedTable() == kWorkingOrders && list.Body().model()->rowCount() == 1; }));
    const auto pickRow = [&] {
        list.Body().selectionModel()->select(list.Body().model()->index(0, 0),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        return list.CollectSelectedIds();
    };
    ASSERT_TRUE(pickRow());
    EXPECT_EQ(list.CollectedIds(), std::vector<std::string>{ticket});
    const std::vector<int> commands = list.OrderMenuCommands();
    for (const int command :
         {MultiHeadList::kEditOrder, MultiHeadList::kDeleteOrder, MultiHeadList::kProperties})
        EXPECT_NE(std::find(commands.begin(), commands.end(), command), commands.end()) << command;

    // "Edit Order": the order window on the drawn order; a new limit replaces
    // the order at the broker.
    {
        gui_testing::ModalDriver<QDialog> driver([&](QDialog& shown) {
            auto& placement = dynamic_cast<OrderPlacement&>(shown);
            auto& rate = placement.Item<QLineEdit>(IDC_OP_RATE);
            rate.selectAll();
            rate.del();
            QTest::keyClicks(&rate, QStringLiteral("99.5"));
            gui_testing::Click(placement.Item<QAbstractButton>(IDOK));
        });
        list.OnOrderCommand(MultiHeadList::kEditOrder);
    }
    ASSERT_TRUE(Within([&] {
        const auto orders = brokerOrders();
        return orders.size() == 2 && orders[0].status == "Canceled" && orders[1].status == "Open" &&
               orders[1].limitPrice == 99.5;
    })) << "the change did not reach the broker";
    ASSERT_TRUE(Within([&] {
        return broker.GetAcctTableRowCount(kWorkingOrders) == 1 &&
               broker.GetAcctTableText(kWorkingOrders, 0, 0, "") != ticket;
    }));

    // "Delete Order": cancelled at the broker, gone from the working orders.
    ASSERT_TRUE(Within([&] { return list.Body().model()->rowCount() == 1; }));
    ASSERT_TRUE(pickRow());
    list.OnOrderCommand(MultiHeadList::kDeleteOrder);
    ASSERT_TRUE(Within([&] { return brokerOrders().back().status == "Canceled"; }))
        << "the cancel did not reach the broker";
    EXPECT_TRUE(Within([&] { return broker.GetAcctTableRowCount(kWorkingOrders) == 0; }));

    m_app->GetDocument()->SetModifiedFlag(false);
    EXPECT_TRUE(Frame().close());
}

TEST_F(StocksProgramTest, APulseReportListsTheMarketsStocksWithTheirFigures) {
    ASSERT_TRUE(
        Start({"KOV_STK.exe", "--simulator=demo", PasswordSwitch("simulator", "demo"), BrokerSwitch("demo"),
               PasswordSwitch("stock-broker", "demo"), "--drv-library=" DRVDLL_FILE, "--chart=IBM"})
            .run);
    auto& panel = dynamic_cast<ControlFrm&>(*Frame().GetControlPanelView());
    panel.SelectTab(kTabReports);
    auto& reports = dynamic_cast<ControlTabReports&>(*panel.Page(kTabReports));

    // "AMEX - Most Active": the market's stocks, busiest first, each with its
    // symbol and price.
    reports.RequestReport(201);
    ASSERT_TRUE(Within([&] { return reports.Rows().RowCount() > 0 && reports.isEnabled(); }))
        << "no report came";
    const pulse::ReportRows& rows = reports.Rows();
    for (int row = 0; row < rows.RowCount(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_FALSE(rows.Symbol(row).empty());
        EXPECT_GT(std::stod(rows.CellText(row, 1)), 0.0) << "price";
        if (row > 0)
            EXPECT_GE(std::stoi(rows.CellText(row - 1, 4)), std::stoi(rows.CellText(row, 4))) << "rVol";
    }

    // A statistics report names its figures.
    reports.RequestReport(710);
    ASSERT_TRUE(Within([&] { return reports.Rows().RowCount() > 0 && reports.isEnabled(); }));
    EXPECT_EQ(reports.Rows().Symbol(0), "Advances");

    m_app->GetDocument()->SetModifiedFlag(false);
    EXPECT_TRUE(Frame().close());
}

TEST_F(StocksProgramTest, ARefusedBrokerLogOnEndsTheStartSayingSoInAWindow) {
    m_services.Prompter().Answer(IDOK);
    EXPECT_FALSE(
        Start({"KOV_STK.exe", "--simulator=demo", PasswordSwitch("simulator", "demo"), BrokerSwitch("demo"),
               PasswordSwitch("stock-broker", "wrong"), "--drv-library=" DRVDLL_FILE})
            .run);
    ASSERT_EQ(m_services.Prompter().Prompts().size(), 1u);
    const auto& told = m_services.Prompter().Prompts()[0];
    EXPECT_EQ(told.caption, "Connection Failed");
    // The broker's refusal ended it, not the time allowed for an answer.
    EXPECT_EQ(told.text.rfind("Could not connect to Dravik Stocks servers.", 0), 0u) << told.text;
}

}  // namespace
