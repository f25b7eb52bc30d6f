// The program's order dialogs for the charts: the order confirmation shows
// the order and answers the button and the box as clicked; a remembered
// answer comes back without a window; the order entry dialog opens on the
// order with the active chart's time frame.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <string>
#include <vector>

#include "app/AppChartOrderDialogs.h"
#include "app/Dlg_Dom_Order.h"
#include "app/SupportDialogs.h"
#include "foundation/Edition.h"
#include "foundation/SettingsStore.h"
#include "platform/gui/tests/BuiltDialog.h"
#include "platform/gui/tests/ModalDriver.h"
#include "testing/ScopedServices.h"
#include "testing/TestEnvironment.h"
#include "trading/Order_Local.h"
#include "trading/gui/OrderPlacement.h"
#include "trading/tests/FakeBackEnd.h"
#include "trading/tests/OrdersTestSupport.h"
#include "ui/ColorStatic.h"
#include "ui/MessageBoxDontAsk.h"
#include "workspace/Session.h"

namespace {

// A control's id and the text the confirmation is expected to show in that control once it opens.
struct ShownText {
    int id;
    std::string text;
};

// One run of the confirmation: the order shown, whether the "don't show" box is clicked first, the
// button that closes the dialog, and the control texts to check, in the order they are read.
struct ConfirmCase {
    const char* name;
    OrderConfirmation order;
    bool checkBox;
    int button;
    std::vector<ShownText> shown;
};

// Google Test calls this to print a parameter in failure messages; only the case's name is
// printed, not the whole order.
void PrintTo(const ConfirmCase& c, std::ostream* out) {
    *out << c.name;
}

// An absent stop or limit is a leg the order does not have; the cases below show the caption
// changing from the legs to "to go long/short from" the entry when both are absent.
OrderConfirmation Order(std::string symbol, int type, int decimals, int quantity, bool buy, double entry,
                        std::optional<double> stop, std::optional<double> limit) {
    OrderConfirmation order;
    order.symbol = std::move(symbol);
    order.orderType = type;
    order.priceDecimals = decimals;
    order.quantity = quantity;
    order.buy = buy;
    // Every order built here uses the same account.
    order.account = "SIM-1042";
    order.entryPrice = entry;
    order.stopPrice = stop;
    order.limitPrice = limit;
    return order;
}

// Every test of this fixture runs in the futures edition, set in the constructor body.
class ChartOrderDialogsTest : public ::testing::Test {
protected:
    ChartOrderDialogsTest() { SetEdition(foundation::kEditionFutures); }

    testing_support::TestEnvironment m_environment;
    testing_support::ScopedServices m_services;
    // The session the dialogs take their trading interface from; none until a test logs in.
    Session m_session;
    // The active chart's time frame in minutes as the dialogs see it, with nullopt for no active
    // chart; the lambda below reads it on each call, so a test may change it between calls.
    std::optional<int> m_activeChartMinutes;
    // Declared after m_session and m_activeChartMinutes, so both exist before the dialogs are
    // built on them.
    app::AppChartOrderDialogs m_dialogs{m_session, [this] { return m_activeChartMinutes; }};
};

class ConfirmOrderTest : public ChartOrderDialogsTest, public ::testing::WithParamInterface<ConfirmCase> {};

TEST_P(ConfirmOrderTest, ShowsTheOrderAndAnswersTheButtonAndTheBoxAsClicked) {
    const ConfirmCase& c = GetParam();
    std::vector<std::string> texts;
    std::string caption;
    // Runs when a dialog is shown modally: it reads the caption and the expected controls,
    // optionally ticks the box, then closes with the case's button.
    gui_testing::ModalDriver<QDialog> driver([&](QDialog& shown) {
        auto& dialog = dynamic_cast<Dlg_Dom_Order&>(shown);
        caption = dialog.windowTitle().toStdString();
        for (const ShownText& expected : c.shown) {
            texts.push_back(dialog.GetDlgItemText(expected.id));
        }
        if (c.checkBox) {
            // Checking the box brings up the orders' disclaimer: accepted here.
            QTimer disclaimer;
            QObject::connect(&disclaimer, &QTimer::timeout, [&disclaimer] {
                auto* shown = dynamic_cast<Dlg_Disclaimer*>(QApplication::activeModalWidget());
                if (shown && shown->isVisible()) {
                    // Stopped before clicking, so the disclaimer is accepted only once even if the
                    // timer fires again.
                    disclaimer.stop();
                    gui_testing::Click(shown->Item<QAbstractButton>(IDC_DISCLAIMER_ACCEPT));
                    gui_testing::Click(shown->Item<QAbstractButton>(IDOK));
                }
            });
            disclaimer.start(1);
            gui_testing::Click(dialog.Item<QAbstractButton>(IDC_DOM_ORDER_DONT_SHOW));
        }
        // The id of this button is what ConfirmOrder must return.
        gui_testing::Click(dialog.Item<QAbstractButton>(c.button));
    });
    // Starts as the opposite of the expected answer, so each case proves ConfirmOrder writes the
    // flag: true must become false and false must become true.
    bool dontShowAgain = !c.checkBox;
    EXPECT_EQ(m_dialogs.ConfirmOrder(c.order, dontShowAgain), c.button);
    EXPECT_EQ(dontShowAgain, c.checkBox);
    EXPECT_EQ(caption, "Order Confirmation");
    // Asserted, not expected, so the loop below never indexes past either vector.
    ASSERT_EQ(texts.size(), c.shown.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(texts[i], c.shown[i].text) << "control " << c.shown[i].id;
    }
}

// Type 1 shows STP, 0 shows LMT and -1 shows MKT; prices follow the case's decimals, so with 0
// decimals 72.6 shows as "73" and 71.0 as "71", and with 2 decimals 4500.0 shows as "4500.00". The
// last case checks no side text, and it shows that a box clicked before Cancel is still reported.
INSTANTIATE_TEST_SUITE_P(
    Orders, ConfirmOrderTest,
    ::testing::Values(ConfirmCase{"BuyStopWithBothLegsCheckedOk",
                                  Order("ESZ6", 1, 2, 3, true, 4512.25, 4500.0, 4530.5),
                                  true,
                                  IDOK,
                                  {{IDC_DOM_ORDER_CAPTION, "Buy with  STP @ 4500.00 LMT @ 4530.50"},
                                   {IDC_DOM_ORDER_SIDE, "BUY"},
                                   {IDC_DOM_ORDER_LINE, "3   ESZ6  STP  @  4512.25"}}},
                      ConfirmCase{"SellLimitWithoutLegsCancelled",
                                  Order("EURUSD", 0, 5, 1, false, 1.0842, std::nullopt, std::nullopt),
                                  false,
                                  IDCANCEL,
                                  {{IDC_DOM_ORDER_CAPTION, "Sell to go short from 1.08420"},
                                   {IDC_DOM_ORDER_SIDE, "SELL"},
                                   {IDC_DOM_ORDER_LINE, "1   EURUSD  LMT  @  1.08420"}}},
                      ConfirmCase{"MarketCheckedThenCancelledStillReportsTheBox",
                                  Order("CLF7", -1, 0, 2, true, 71.0, std::nullopt, 72.6),
                                  true,
                                  IDCANCEL,
                                  {{IDC_DOM_ORDER_CAPTION, "Buy with  LMT @ 73"},
                                   {IDC_DOM_ORDER_LINE, "2   CLF7  MKT  @  71"}}}),
    [](const ::testing::TestParamInfo<ConfirmCase>& info) { return std::string(info.param.name); });

// The driver records whether any window opens and answers No if one does.
TEST_F(ChartOrderDialogsTest, ARememberedAnswerComesBackWithoutAWindowAndANewKeyAsks) {
    bool shown = false;
    gui_testing::ModalDriver<QDialog> driver([&](QDialog& box) {
        shown = true;
        gui_testing::Click(dynamic_cast<plat::Dialog&>(box).Item<QAbstractButton>(IDNO));
    });
    // MB_DONTASKAGAIN in the style is what lets a stored answer stand in for the box.
    const UINT style = MB_DONTASKAGAIN | MB_HELP | MB_ICONQUESTION | MB_YESNO;
    // An answer stored under the key before asking; AskDontAsk returns it with the MB_DONTASKAGAIN
    // bit set and opens no window.
    WriteStringSetting("MOVE_TRAIL_STOP", "01000006");
    EXPECT_EQ(m_dialogs.AskDontAsk("Move it?", "Moving Trailing Stop", style, 101, "MOVE_TRAIL_STOP"),
              static_cast<int>(MB_DONTASKAGAIN | IDYES));
    EXPECT_FALSE(shown);

    // The mask keeps the low 16 bits, dropping flag bits such as MB_DONTASKAGAIN and leaving the
    // button id, here the No clicked by the driver.
    EXPECT_EQ(m_dialogs.AskDontAsk("Move it?", "Moving Trailing Stop", style, 101, "OTHER_KEY") & 0xFFFF,
              IDNO);
    EXPECT_TRUE(shown) << "a key with no answer asks";
}

// Prices written as the futures broker writes a bond's: points and 32nds.
class ThirtySecondsBackEnd : public trading_testing::FakeBackEnd {
public:
    // The symbol and decimals are ignored; the price is whole points, then the fraction in 32nds
    // rounded half up: 112.5 gives 112 and 0.5*32+0.5=16.5, cut to 16, so "112'16".
    std::string FormatPrice(const std::string&, double price, int) override {
        const int points = static_cast<int>(price);
        return std::to_string(points) + "'" + std::to_string(static_cast<int>((price - points) * 32.0 + 0.5));
    }
};

TEST_F(ChartOrderDialogsTest, TheConfirmationWritesPricesAsTheBrokerDoesAndColoursTheSide) {
    const auto api = std::make_shared<ThirtySecondsBackEnd>();
    // The dialogs format prices through the session's trading interface, so the caption and the
    // line use this back end's format.
    m_session.api = api;
    for (const bool buy : {true, false}) {
        COLORREF side = 0;
        std::string caption;
        std::string line;
        gui_testing::ModalDriver<QDialog> driver([&](QDialog& shown) {
            auto& dialog = dynamic_cast<Dlg_Dom_Order&>(shown);
            side = dialog.Item<CColorStatic>(IDC_DOM_ORDER_SIDE).TextColor();
            caption = dialog.GetDlgItemText(IDC_DOM_ORDER_CAPTION);
            line = dialog.GetDlgItemText(IDC_DOM_ORDER_LINE);
            gui_testing::Click(dialog.Item<QAbstractButton>(IDCANCEL));
        });
        bool dontShowAgain = false;
        // The 2 decimals do not show in the result, since this back end's FormatPrice ignores
        // them.
        m_dialogs.ConfirmOrder(Order("ZBZ6", 0, 2, 2, buy, 112.5, std::nullopt, std::nullopt), dontShowAgain);
        // The side's text is green for a buy and dark red for a sell.
        EXPECT_EQ(side, buy ? RGB(0, 128, 0) : RGB(175, 0, 0));
        EXPECT_EQ(caption, buy ? "Buy to go long from 112'16" : "Sell to go short from 112'16");
        EXPECT_EQ(line, "2   ZBZ6  LMT  @  112'16");
    }
}

TEST_F(ChartOrderDialogsTest, EditOrderOpensTheOrderEntryOnTheOrderLockedWithoutAnActiveChart) {
    const auto api = std::make_shared<trading_testing::OrdersBackEnd>(TRAPI::CreateConn(0x30001));
    m_session.api = api;
    TRAPI::OrderPoint entry;
    entry.Set(plat::OleDate(46000.5), 100.25, 3, 0);
    // A limit order stored in the back end; the id is checked again after both dialogs are
    // cancelled.
    const std::string id = api->CreateLocalOrder("ESZ9", true, TRAPI::OrderKind::Limit, entry, 60, false);
    TRAPI::DrawnOrder order;
    order.SetOrder(std::make_shared<TRAPI::Order_Local>(api->Stored(id)), api);

    // First with a 60-minute active chart, then with none.
    for (const std::optional<int> minutes : {std::optional<int>(60), std::optional<int>()}) {
        m_activeChartMinutes = minutes;
        std::string symbol;
        bool quantityEnabled = false;
        gui_testing::ModalDriver<QDialog> driver([&](QDialog& shown) {
            auto& dialog = dynamic_cast<OrderPlacement&>(shown);
            symbol = dialog.GetDlgItemText(IDC_OP_SYMBOL);
            quantityEnabled = dialog.GetDlgItem(IDC_OP_QUANTITY)->isEnabled();
            gui_testing::Click(dialog.Item<QAbstractButton>(IDCANCEL));
        });
        // EditOrder returns the id of the button that closed the order entry.
        EXPECT_EQ(m_dialogs.EditOrder(order), IDCANCEL);
        EXPECT_EQ(symbol, minutes ? "ESZ9" : "") << "the locked form shows no order";
        EXPECT_EQ(quantityEnabled, minutes.has_value()) << "the form is locked while no chart is active";
    }
    EXPECT_TRUE(api->IsStored(id)) << "Cancel leaves the order to the chart";
}

}  // namespace
