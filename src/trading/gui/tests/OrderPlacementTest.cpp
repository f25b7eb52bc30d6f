/*
 * Exercises the order placement dialog against a recording back-end built on the trading test
 * support. Each test creates a local ESZ9 order, wraps it in a DrawnOrder tied to that back-end,
 * and runs the dialog with a ModalDriver whose callback plays the user inside the modal loop.
 * After the dialog returns, the tests inspect four things: the back-end's recorded calls, the
 * stored order, the settings store, and the prompts kept by the scoped services. Use swaps in a
 * back-end for another connection type but keeps the same fake charts, so tests that vary the
 * connection call it before adding their order.
 */
#include "trading/gui/OrderPlacement.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/SettingsStore.h"
#include "marketdata/QuoteTick.h"
#include "platform/gui/ComboBoxControl.h"
#include "platform/gui/tests/BuiltDialog.h"
#include "platform/gui/tests/ModalDriver.h"
#include "testing/ScopedServices.h"
#include "trading/Order_Local.h"
#include "trading/tests/OrdersTestSupport.h"
#include "ui/tests/UserActs.h"

namespace {

using Strings = std::vector<std::string>;
using TRAPI::OrderKind;

constexpr std::int32_t kStocks = 0x20003;            // stock market, stock broker
constexpr std::int32_t kFuturesSimulator = 0x30001;  // futures market, simulator

// Records what the dialog asks of the order operations, and fails them on request.
class DialogBackEnd : public trading_testing::OrdersBackEnd {
public:
    using OrdersBackEnd::OrdersBackEnd;

    // When set, the next ChangeOrder throws after it has been recorded; the dialog is expected to
    // catch the exception and show its text.
    bool throwOnChange = false;
    bool throwOnSend = false;
    // Call names with the order id, in the order they were made. Tests compare the whole sequence,
    // so an extra or a missing call fails.
    std::vector<std::string> calls;

    bool ChangeOrder(const TRAPI::DrawnOrder& order, int value) override {
        // The call is recorded before any throw, so a failing call still shows up in calls.
        calls.push_back("ChangeOrder(" + order.GetOrderId() + ")");
        if (throwOnChange) {
            throw std::runtime_error("The broker is not connected.");
        }
        // Forwards to the TradingApi implementation so the stored order really changes. Its false
        // return is what the unknown-order case sees.
        return TradingApi::ChangeOrder(order, value);
    }
    void SendLocalOrder(const std::string& id) override {
        calls.push_back("SendLocalOrder(" + id + ")");
        if (throwOnSend) {
            throw std::runtime_error("The broker is not connected.");
        }
        TradingApi::SendLocalOrder(id);
    }
    void UpdateTrailingOrders(bool force) override {
        // The flag is recorded as 1 or 0; every successful placement in these tests expects it
        // forced, as 1.
        calls.push_back(force ? "UpdateTrailingOrders(1)" : "UpdateTrailingOrders(0)");
        TradingApi::UpdateTrailingOrders(force);
    }
};

// A broker's order that is one side of an OCO pair.
class OcoOrder : public TRAPI::Order_Local {
public:
    explicit OcoOrder(const TRAPI::Order_Local& order) : Order_Local(order) {}
    // Reporting itself as OCO is the only difference from a local order; the dialog then opens it
    // as one side of a bracket.
    bool IsOco() const override { return true; }
};

class OrderPlacementTest : public ::testing::Test {
protected:
    // Every test starts on the stock connection until it calls Use again.
    OrderPlacementTest() { Use(kStocks); }

    // A back-end of the connection type, with the charts of an open document.
    void Use(std::int32_t typeCode) {
        // Each call builds a fresh back-end, which drops earlier orders. m_charts is kept, so
        // chart prices set before Use still apply.
        m_api = std::make_shared<DialogBackEnd>(TRAPI::CreateConn(typeCode));
        m_api->SetOrderCharts(m_charts);
    }

    // A local order of "ESZ9" on the hourly chart; 0 means no stop (limit).
    std::string AddOrder(OrderKind kind, bool buy, double price, int quantity, double stop = 0.0,
                         double limit = 0.0) {
        TRAPI::OrderPoint entry;
        entry.Set(plat::OleDate(46000.5), price, quantity, 0);
        // 60 is the time frame in minutes; it matches the hourly chart and the GetTimeFrame check.
        const std::string id = m_api->CreateLocalOrder("ESZ9", buy, kind, entry, 60, false);
        // Stop and limit are set afterwards because CreateLocalOrder takes only the entry. A value
        // of 0 leaves that side unset.
        m_api->Edit(id, [&](TRAPI::Order_Local& order) {
            order.SetStopPrice(stop);
            order.SetLimitPrice(limit);
        });
        return id;
    }
    TRAPI::DrawnOrder Drawn(std::shared_ptr<TRAPI::Order> order) {
        TRAPI::DrawnOrder drawn;
        drawn.SetOrder(std::move(order), m_api);
        return drawn;
    }
    TRAPI::DrawnOrder Drawn(const std::string& id) {
        // Builds a separate Order_Local from the stored one. The dialog edits its own object, so
        // the stored order changes only through the back-end calls.
        return Drawn(std::make_shared<TRAPI::Order_Local>(m_api->Stored(id)));
    }

    // Runs the dialog; act plays the user inside its modal loop.
    static int Run(OrderPlacement& dialog, const std::function<void(OrderPlacement&)>& act) {
        // The driver is created before DoModal and lives until it returns. act is expected to
        // close the dialog by pressing OK or Cancel.
        gui_testing::ModalDriver<QDialog> driver(
            [&act](QDialog& shown) { act(dynamic_cast<OrderPlacement&>(shown)); });
        return dialog.DoModal();
    }
    // The dialog on the test's back-end, as the program hands it the session's.
    int Run(TRAPI::DrawnOrder order, const std::function<void(OrderPlacement&)>& act,
            std::optional<int> minutes = 60) {
        // minutes is the chart's time frame; std::nullopt opens the dialog with no chart.
        OrderPlacement dialog(std::move(order), m_api, minutes);
        return Run(dialog, act);
    }

    static void Type(OrderPlacement& dialog, int id, const std::string& text) {
        auto& edit = dialog.Item<QLineEdit>(id);
        edit.setFocus();
        edit.selectAll();
        // del() empties the selection even when nothing is typed afterwards. The empty-limit and
        // empty-stop cases need this, since keyClicks with an empty string types nothing.
        edit.del();
        QTest::keyClicks(&edit, QString::fromStdString(text));
    }
    static void Press(OrderPlacement& dialog, int id) {
        gui_testing::Click(dialog.Item<QAbstractButton>(id));
    }
    static bool Checked(const OrderPlacement& dialog, int id) {
        return dialog.IsDlgButtonChecked(id) == BST_CHECKED;
    }
    static bool Enabled(const OrderPlacement& dialog, int id) { return dialog.GetDlgItem(id)->isEnabled(); }
    static std::string Shown(const OrderPlacement& dialog, int listId) {
        const plat::ComboBoxControl& list = dialog.Combo(listId);
        return list.GetLBText(list.GetCurSel());
    }
    static void Pick(OrderPlacement& dialog, int listId, const std::string& text) {
        plat::ComboBoxControl& list = dialog.Combo(listId);
        // FindStringExact with -1 searches the whole list from its start; the text must match an
        // entry exactly.
        ui_testing::PickEntry(list, list.FindStringExact(-1, text));
    }
    static int ReadInt(const char* key) {
        // -99 is a sentinel, so a key that cannot be read fails the comparison instead of matching
        // a default.
        int value = -99;
        ReadSetting(key, &value, sizeof value, SettingType::Ints, 1);
        return value;
    }

    testing_support::TestEnvironment m_environment;
    testing_support::ScopedServices m_services;
    series_test::OwnerBinding m_owner;
    // One FakeCharts serves the whole test. Every back-end made by Use points at it, and the
    // trailing tests read its prices and requests.
    std::shared_ptr<trading_testing::FakeCharts> m_charts = std::make_shared<trading_testing::FakeCharts>();
    std::shared_ptr<DialogBackEnd> m_api;
};

TEST_F(OrderPlacementTest, ShowsTheOrdersFieldsAndCancelChangesNothing) {
    // A buy limit for 3 at 100.25, with a stop at 90 and a limit at 110.
    const std::string id = AddOrder(OrderKind::Limit, true, 100.25, 3, 90.0, 110.0);
    const int result = Run(Drawn(id), [](OrderPlacement& dialog) {
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Order Placement");
        EXPECT_TRUE(Checked(dialog, IDC_OP_BUY));
        EXPECT_FALSE(Checked(dialog, IDC_OP_SELL));
        EXPECT_TRUE(Enabled(dialog, IDC_OP_BUY)) << "a local order may change its side";
        EXPECT_EQ(dialog.GetDlgItemText(IDC_OP_QUANTITY), "3");
        EXPECT_EQ(dialog.GetDlgItemText(IDC_OP_SYMBOL), "ESZ9");
        EXPECT_EQ(dialog.GetDlgItemText(IDC_OP_RATE), "100.25");
        EXPECT_EQ(ui_testing::EntriesOf(dialog.Combo(IDC_OP_ORDER_TYPE)),
                  (Strings{"MKT", "MOO", "MOC", "MIT", "LMT", "STP"}));
        // The order's kind selects LMT in the type list.
        EXPECT_EQ(Shown(dialog, IDC_OP_ORDER_TYPE), "LMT");
        EXPECT_TRUE(Checked(dialog, IDC_OP_LIMIT));
        EXPECT_EQ(dialog.GetDlgItemText(IDC_OP_LIMIT_PRICE), "110.00");
        EXPECT_TRUE(Checked(dialog, IDC_OP_STOP));
        EXPECT_EQ(dialog.GetDlgItemText(IDC_OP_STOP_PRICE), "90.00");
        EXPECT_TRUE(Enabled(dialog, IDC_OP_OCO));
        EXPECT_TRUE(Enabled(dialog, IDC_OP_STOP_TRAIL));
        EXPECT_FALSE(Checked(dialog, IDC_OP_STOP_TRAIL));
        EXPECT_FALSE(Enabled(dialog, IDC_OP_STOP_TRAIL_KIND));
        EXPECT_FALSE(Checked(dialog, IDC_OP_ENTRY_TRAIL));
        EXPECT_FALSE(Enabled(dialog, IDC_OP_ENTRY_TRAIL_KIND));
        EXPECT_FALSE(Enabled(dialog, IDC_OP_GTC)) << "the broker has no order options";
        EXPECT_FALSE(Checked(dialog, IDC_OP_HELD_LOCALLY));
        EXPECT_TRUE(Enabled(dialog, IDC_OP_HELD_LOCALLY));
        EXPECT_EQ(ui_testing::EntriesOf(dialog.Combo(IDC_OP_ENTRY_TRAIL_KIND)),
                  (Strings{"% Open Proft", "$ Behind", "# Price Bars", "ATR Stop", "PSAR", "Zig Zag",
                           "TRV Blue Light", "Pts/Pips Behind"}));
        EXPECT_EQ(Shown(dialog, IDC_OP_STOP_TRAIL_KIND), "# Price Bars") << "the default kind";
        EXPECT_EQ(Shown(dialog, IDC_OP_HELP_TOPIC), "Limit Order ( LMT )");
        EXPECT_EQ(dialog.GetDlgItemText(IDC_OP_HELP_TEXT).rfind("Limit Orders to buy are placed below", 0),
                  0u);
        EXPECT_EQ(dialog.GetDlgItemText(IDC_OP_HELP), "Help >>>");
        // Editing and then cancelling checks that the dialog writes nothing back: no back-end call
        // is made and the price stays 100.25.
        Type(dialog, IDC_OP_RATE, "99");
        Press(dialog, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(m_api->calls.empty());
    EXPECT_EQ(m_api->Stored(id).GetEntryPoint().price, 100.25);
}

TEST_F(OrderPlacementTest, EditsChangeAndSendTheOrderThroughTheBackEnd) {
    const std::string id = AddOrder(OrderKind::Limit, true, 100.25, 3, 90.0, 110.0);
    OrderPlacement dialog(Drawn(id), m_api, 60);
    const int result = Run(dialog, [](OrderPlacement& shown) {
        // Each edit changes one stored field. Pressing Limit unchecks it, so the limit side is
        // dropped and read back as 0.
        Press(shown, IDC_OP_SELL);
        Type(shown, IDC_OP_QUANTITY, "5");
        Type(shown, IDC_OP_RATE, "101.5");
        Press(shown, IDC_OP_LIMIT);
        EXPECT_FALSE(Enabled(shown, IDC_OP_OCO)) << "no OCO without both sides";
        Type(shown, IDC_OP_STOP_PRICE, "104.75");
        Press(shown, IDOK);
    });
    ASSERT_EQ(result, IDOK);
    // A successful OK changes the order, then sends it, then forces a trailing update, in that
    // order.
    EXPECT_EQ(m_api->calls,
              (Strings{"ChangeOrder(" + id + ")", "SendLocalOrder(" + id + ")", "UpdateTrailingOrders(1)"}));
    const TRAPI::Order_Local stored = m_api->Stored(id);
    EXPECT_FALSE(stored.IsBuy());
    EXPECT_EQ(stored.GetEntryPoint().price, 101.5);
    EXPECT_EQ(stored.GetEntryPoint().quantity, 5);
    EXPECT_EQ(stored.GetLimitPrice(), 0.0);
    EXPECT_EQ(stored.GetStopPrice(), 104.75);
    EXPECT_EQ(stored.GetTimeFrame(), 60);
    // SendLocalOrder turns the local order into a sent one and records a single execution for its
    // id.
    EXPECT_FALSE(stored.IsLocal()) << "sent";
    ASSERT_EQ(m_api->Executions().size(), 1u);
    EXPECT_EQ(m_api->Executions()[0].id, id);
    // All change flags are clear after a successful placement.
    EXPECT_EQ(dialog.GetDrawnOrder().GetChangeFlags(), 0u);
}

TEST_F(OrderPlacementTest, InputThatCannotMakeTheOrderIsRefusedAndChangesNothing) {
    struct Case {
        const char* what;
        std::function<void(OrderPlacement&)> edit;
        const char* text;
        const char* caption;
        double last = 0.0;  // the symbol's last trade; 0 no quote
    };
    const char* kIncorrect = "Incorrect Order";
    // The messages give the rules being checked: prices must be above 0, a trailing amount may be
    // 0 or more, and a quantity must be a whole number from 1 to 500.
    const Case cases[] = {
        {"empty limit", [](OrderPlacement& d) { Type(d, IDC_OP_LIMIT_PRICE, ""); },
         "You have selected to have a limit with this order.\nYou must specify an initial limit price.",
         "Limit Price Missing"},
        {"empty stop", [](OrderPlacement& d) { Type(d, IDC_OP_STOP_PRICE, ""); },
         "You have selected to have a stop with this order.\nYou must specify an initial stop price.",
         "Stop Price Missing"},
        {"rate not a number", [](OrderPlacement& d) { Type(d, IDC_OP_RATE, "1O0.5"); },
         "The rate \"1O0.5\" is not a price above 0.", kIncorrect},
        {"rate 0", [](OrderPlacement& d) { Type(d, IDC_OP_RATE, "0"); },
         "The rate \"0\" is not a price above 0.", kIncorrect},
        {"negative rate", [](OrderPlacement& d) { Type(d, IDC_OP_RATE, "-101"); },
         "The rate \"-101\" is not a price above 0.", kIncorrect},
        {"limit not a number", [](OrderPlacement& d) { Type(d, IDC_OP_LIMIT_PRICE, "11O"); },
         "The limit price \"11O\" is not a price above 0.", kIncorrect},
        {"stop 0", [](OrderPlacement& d) { Type(d, IDC_OP_STOP_PRICE, "0.00"); },
         "The stop price \"0.00\" is not a price above 0.", kIncorrect},
        {"trailing amount not a number",
         [](OrderPlacement& d) {
             // Stop trailing is checked first; the amount entered after it is then validated.
             Press(d, IDC_OP_STOP_TRAIL);
             Type(d, IDC_OP_STOP_TRAIL_AMOUNT, "x1");
         },
         "The trailing amount \"x1\" is not a number of 0 or more.", kIncorrect},
        {"quantity 0", [](OrderPlacement& d) { Type(d, IDC_OP_QUANTITY, "0"); },
         "The quantity \"0\" is not a whole number from 1 to 500.", kIncorrect},
        {"quantity 501", [](OrderPlacement& d) { Type(d, IDC_OP_QUANTITY, "501"); },
         "The quantity \"501\" is not a whole number from 1 to 500.", kIncorrect},
        {"buy limit a tick above the market", [](OrderPlacement& d) { Type(d, IDC_OP_RATE, "100.01"); },
         "Limit orders to buy must be placed\nbelow the current market close price.", kIncorrect, 100.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every round gets a fresh order, so edits refused in one case cannot carry into the next.
        const std::string id = AddOrder(OrderKind::Limit, true, 99.5, 3, 90.0, 110.0);
        // Only the last-trade field is set. A value of 0 means no quote, so only the final case
        // meets the market check.
        m_api->SetTick("ESZ9", QuoteTick(plat::OleDate(46000.5), 0.0, 0.0, c.last, 0, 0, 0, 0.0));
        m_api->calls.clear();
        // Queues the answer to the single refusal prompt each case raises.
        m_services.Prompter().Answer(IDOK);
        const std::size_t promptsBefore = m_services.Prompter().Prompts().size();
        bool stayedOpen = false;
        const int result = Run(Drawn(id), [&](OrderPlacement& dialog) {
            c.edit(dialog);
            Press(dialog, IDOK);
            stayedOpen = dialog.isVisible();
            Press(dialog, IDCANCEL);
        });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_TRUE(stayedOpen);
        // Exactly one new prompt per case; the count is taken beforehand because prompts
        // accumulate across the cases.
        ASSERT_EQ(m_services.Prompter().Prompts().size(), promptsBefore + 1);
        EXPECT_EQ(m_services.Prompter().Prompts().back().text, c.text);
        EXPECT_EQ(m_services.Prompter().Prompts().back().caption, c.caption);
        // A refusal reaches no back-end call, and the stored order keeps price 99.5, quantity 3
        // and limit 110.
        EXPECT_TRUE(m_api->calls.empty());
        const TRAPI::Order_Local stored = m_api->Stored(id);
        EXPECT_EQ(stored.GetEntryPoint().price, 99.5);
        EXPECT_EQ(stored.GetEntryPoint().quantity, 3);
        EXPECT_EQ(stored.GetLimitPrice(), 110.0);
    }
}

TEST_F(OrderPlacementTest, EntryPricesAreCheckedAgainstTheMarketByKindAndSide) {
    struct Case {
        OrderKind kind;
        bool buy;
        double price;
        double bid, ask, last;
        const char* refusal;  // nullptr: placed
    };
    // Traced: a buy limit at 100 against a last trade of 100 passes, so a price equal to the
    // market is allowed; a sell limit at 101 above 100 also passes. Both stops at 10.5 lie between
    // a bid of 10 and an ask of 11 with no last trade, and both sides are refused. A
    // market-if-touched sell at 99, below the last trade of 100, is refused, while the buy at 99
    // passes.
    const Case cases[] = {
        {OrderKind::Limit, true, 100.0, 0.0, 0.0, 100.0, nullptr},
        {OrderKind::Limit, false, 101.0, 0.0, 0.0, 100.0, nullptr},
        {OrderKind::Stop, true, 10.5, 10.0, 11.0, 0.0,
         "Stop orders to buy must be placed\nabove the current market close price."},
        {OrderKind::Stop, false, 10.5, 10.0, 11.0, 0.0,
         "Stop orders to sell must be placed\nbelow the current market close price."},
        {OrderKind::MarketIfTouched, false, 99.0, 0.0, 0.0, 100.0,
         "Market If Touched orders to sell must be placed\nabove the current market close price."},
        {OrderKind::MarketIfTouched, true, 99.0, 0.0, 0.0, 100.0, nullptr},
    };
    for (const Case& c : cases) {
        // The trace label is the kind times ten plus 1 for a buy, which tells the six cases apart.
        SCOPED_TRACE(static_cast<int>(c.kind) * 10 + c.buy);
        const std::string id = AddOrder(c.kind, c.buy, c.price, 1);
        m_api->SetTick("ESZ9", QuoteTick(plat::OleDate(46000.5), c.bid, c.ask, c.last, 0, 0, 0, 0.0));
        m_api->calls.clear();
        // An answer is queued only when a prompt is expected.
        if (c.refusal) {
            m_services.Prompter().Answer(IDOK);
        }
        const int result = Run(Drawn(id), [](OrderPlacement& dialog) {
            Press(dialog, IDOK);
            // A refused order leaves the dialog open, so Cancel ends the loop; an accepted order
            // has already closed it.
            if (dialog.isVisible()) {
                Press(dialog, IDCANCEL);
            }
        });
        if (c.refusal) {
            EXPECT_EQ(result, IDCANCEL);
            EXPECT_EQ(m_services.Prompter().Prompts().back().text, c.refusal);
            // Market refusals use the warning icon; back-end failures in the next test use the
            // error icon.
            EXPECT_EQ(m_services.Prompter().Prompts().back().icon, plat::PromptIcon::Warning);
            EXPECT_TRUE(m_api->calls.empty());
        } else {
            EXPECT_EQ(result, IDOK);
            // A placed order makes the same three calls as in the editing test.
            EXPECT_EQ(m_api->calls.size(), 3u);
        }
    }
}

TEST_F(OrderPlacementTest, AFailingBackEndIsReportedAndTheDialogStaysOpen) {
    struct Case {
        const char* what;
        bool known;  // the back-end holds the order
        bool throwOnChange;
        bool throwOnSend;
        const char* reason;
        Strings calls;
    };
    const Case cases[] = {
        {"unknown order",
         false,
         false,
         false,
         "could not be changed.\nThe broker does not know this order.",
         {"ChangeOrder"}},
        {"change throws",
         true,
         true,
         false,
         "could not be placed.\nThe broker is not connected.",
         {"ChangeOrder"}},
        {"send throws",
         true,
         false,
         true,
         "could not be placed.\nThe broker is not connected.",
         {"ChangeOrder", "SendLocalOrder"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string id = AddOrder(OrderKind::Limit, true, 99.5, 3);
        auto order = std::make_shared<TRAPI::Order_Local>(m_api->Stored(id));
        // This order is never stored in the back-end. ChangeOrder is recorded, the TradingApi
        // implementation returns false, and the message says the broker does not know the order.
        // Its own id replaces the stored one for the checks.
        if (!c.known) {
            order = std::make_shared<TRAPI::Order_Local>();
            order->SetSymbol("ESZ9");
            order->SetOrderKind(static_cast<int>(OrderKind::Limit));
            order->SetEntryPoint(m_api->Stored(id).GetEntryPoint());
            id = order->GetId();
        }
        // A throwing case stops the sequence where it throws, so a failing change never reaches
        // SendLocalOrder.
        m_api->throwOnChange = c.throwOnChange;
        m_api->throwOnSend = c.throwOnSend;
        m_api->calls.clear();
        m_services.Prompter().Answer(IDOK);
        bool stayedOpen = false;
        const int result = Run(Drawn(order), [&](OrderPlacement& dialog) {
            Press(dialog, IDOK);
            stayedOpen = dialog.isVisible();
            Press(dialog, IDCANCEL);
        });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_TRUE(stayedOpen);
        const auto& prompt = m_services.Prompter().Prompts().back();
        // The prompt joins the quoted order id with the case's reason.
        EXPECT_EQ(prompt.text, "The order \"" + id + "\" " + c.reason);
        EXPECT_EQ(prompt.caption, "Order Not Placed");
        EXPECT_EQ(prompt.icon, plat::PromptIcon::Error);
        Strings expected;
        // The bare call names from the case gain the order id so they match the recorded form.
        for (const std::string& call : c.calls) {
            expected.push_back(call + "(" + id + ")");
        }
        EXPECT_EQ(m_api->calls, expected);
    }
}

TEST_F(OrderPlacementTest, AStopEntryThatTrailsMovesItsBracketWithIt) {
    // Set at key 2, the same number carried by the chart request and the stored leg kind below.
    // The placed entry comes from this price.
    m_charts->prices[2] = 95.0;
    const std::string id = AddOrder(OrderKind::Stop, true, 100.0, 2, 90.0, 110.0);
    const int result = Run(Drawn(id), [](OrderPlacement& dialog) {
        // A stop entry allows entry trailing, but the kind list stays disabled until the box is
        // checked.
        EXPECT_TRUE(Enabled(dialog, IDC_OP_ENTRY_TRAIL));
        EXPECT_FALSE(Enabled(dialog, IDC_OP_ENTRY_TRAIL_KIND));
        Press(dialog, IDC_OP_ENTRY_TRAIL);
        EXPECT_TRUE(Enabled(dialog, IDC_OP_ENTRY_TRAIL_KIND));
        Pick(dialog, IDC_OP_ENTRY_TRAIL_KIND, "$ Behind");
        EXPECT_FALSE(Enabled(dialog, IDC_OP_ENTRY_FILTER)) << "only price bars filter";
        Type(dialog, IDC_OP_ENTRY_TRAIL_AMOUNT, "1.5");
        Press(dialog, IDOK);
    });
    ASSERT_EQ(result, IDOK);
    // The last entry-trail kind used is remembered in the settings store.
    EXPECT_EQ(ReadInt("TRAIL_WHAT_LAST"), 2);
    ASSERT_FALSE(m_charts->requests.empty());
    // The dialog asked the chart for ESZ9 with kind 2, amount 1.5, entry price 100 and the
    // 60-minute frame.
    EXPECT_EQ(m_charts->requests[0], (trading_testing::FakeCharts::Request{"ESZ9", 2, 1.5, true, 100.0, 60}));
    const TRAPI::Order_Local stored = m_api->Stored(id);
    // Traced: the entry moves from 100 to 95, a shift of -5, and the bracket moves by the same
    // amount: the stop from 90 to 85 and the limit from 110 to 105.
    EXPECT_EQ(stored.GetEntryPoint().price, 95.0);
    EXPECT_EQ(stored.GetStopPrice(), 85.0);
    EXPECT_EQ(stored.GetLimitPrice(), 105.0);
    // Leg 0 holds the entry trail's kind, amount and time frame.
    EXPECT_EQ(stored.GetLegKind(0), 2);
    EXPECT_EQ(stored.GetLegAmount(0), 1.5);
    EXPECT_EQ(stored.GetLegTimeFrame(0), 60);
}

TEST_F(OrderPlacementTest, FilteredPriceBarsAreStoredAsTheirOwnKindAndShownAgain) {
    const std::string id = AddOrder(OrderKind::Limit, true, 100.25, 3, 90.0, 110.0);
    m_api->GetAnswers().priceDecimals = 2;
    ASSERT_EQ(Run(Drawn(id),
                  [](OrderPlacement& dialog) {
                      Press(dialog, IDC_OP_STOP_TRAIL);
                      Pick(dialog, IDC_OP_STOP_TRAIL_KIND, "# Price Bars");
                      EXPECT_TRUE(Enabled(dialog, IDC_OP_STOP_FILTER));
                      Press(dialog, IDC_OP_STOP_FILTER);
                      Press(dialog, IDC_OP_STOP_BREAK_EVEN);
                      Type(dialog, IDC_OP_STOP_TRAIL_AMOUNT, "2");
                      Press(dialog, IDOK);
                  }),
              IDOK);
    // The stop trail's last kind is kept under its own key, apart from the entry trail's key.
    EXPECT_EQ(ReadInt("TRAIL_WHAT_LAST_2"), 3);
    const TRAPI::Order_Local stored = m_api->Stored(id);
    // Leg 1 is the stop trail. Filtered price bars are stored as kind 9, with break-even kept on
    // the same leg.
    EXPECT_EQ(stored.GetLegKind(1), 9);
    EXPECT_EQ(stored.GetLegAmount(1), 2.0);
    EXPECT_TRUE(stored.GetLegBreakEven(1));

    // Reopening the stored order maps kind 9 back to "# Price Bars" with Filter and Break Even
    // checked.
    Run(Drawn(id), [](OrderPlacement& dialog) {
        EXPECT_TRUE(Checked(dialog, IDC_OP_STOP_TRAIL));
        EXPECT_EQ(Shown(dialog, IDC_OP_STOP_TRAIL_KIND), "# Price Bars");
        EXPECT_TRUE(Checked(dialog, IDC_OP_STOP_FILTER));
        EXPECT_TRUE(Checked(dialog, IDC_OP_STOP_BREAK_EVEN));
        EXPECT_EQ(dialog.GetDlgItemText(IDC_OP_STOP_TRAIL_AMOUNT), "2.0");
        Press(dialog, IDCANCEL);
    });
}

TEST_F(OrderPlacementTest, TheOrderTypeDecidesWhatMayBeHeldLocally) {
    struct Case {
        std::int32_t connection;
        const char* type;
        bool held;
        bool heldEnabled;
        bool rateEnabled;
        bool entryTrailEnabled;
    };
    // On the stock connection a market order cannot be held locally and has no rate, while a stop
    // may be held by choice. Entry trailing is offered only for STP on both connections.
    const Case cases[] = {
        {kFuturesSimulator, "STP", true, false, true, true},  // the simulator holds every order
        {kFuturesSimulator, "MKT", true, false, true, false},
        {kStocks, "MKT", false, false, false, false},
        {kStocks, "STP", false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.connection) + c.type);
        // Use resets the back-end, so each case's order lives on the case's connection.
        Use(c.connection);
        const std::string id = AddOrder(OrderKind::Limit, true, 100.25, 3);
        // Every case starts from a limit order and changes only the type in the dialog.
        Run(Drawn(id), [&](OrderPlacement& dialog) {
            Pick(dialog, IDC_OP_ORDER_TYPE, c.type);
            EXPECT_EQ(Checked(dialog, IDC_OP_HELD_LOCALLY), c.held);
            EXPECT_EQ(Enabled(dialog, IDC_OP_HELD_LOCALLY), c.heldEnabled);
            EXPECT_EQ(Enabled(dialog, IDC_OP_RATE), c.rateEnabled);
            EXPECT_EQ(Enabled(dialog, IDC_OP_ENTRY_TRAIL), c.entryTrailEnabled);
            Press(dialog, IDCANCEL);
        });
    }
}

TEST_F(OrderPlacementTest, OnAForexConnectionBracketsGoOnlyWithMarketOrders) {
    Use(0x10002);
    // Four decimals, which is why the rate shows as 1.2345.
    m_api->GetAnswers().priceDecimals = 4;
    const std::string id = AddOrder(OrderKind::Limit, true, 1.2345, 2);
    Run(Drawn(id), [](OrderPlacement& dialog) {
        EXPECT_EQ(dialog.GetDlgItemText(IDC_OP_RATE), "1.2345");
        // The four bracket controls are disabled for the limit order and enabled only while MKT is
        // picked.
        const int bracket[] = {IDC_OP_LIMIT, IDC_OP_LIMIT_PRICE, IDC_OP_STOP, IDC_OP_STOP_PRICE};
        for (const int id : bracket) {
            EXPECT_FALSE(Enabled(dialog, id)) << id;
        }
        Pick(dialog, IDC_OP_ORDER_TYPE, "MKT");
        for (const int id : bracket) {
            EXPECT_TRUE(Enabled(dialog, id)) << id;
        }
        EXPECT_FALSE(Enabled(dialog, IDC_OP_RATE));
        Press(dialog, IDC_OP_LIMIT);
        EXPECT_TRUE(Checked(dialog, IDC_OP_LIMIT));
        // Leaving MKT clears the limit check as well as disabling the bracket controls.
        Pick(dialog, IDC_OP_ORDER_TYPE, "STP");
        EXPECT_FALSE(Checked(dialog, IDC_OP_LIMIT));
        for (const int id : bracket) {
            EXPECT_FALSE(Enabled(dialog, id)) << id;
        }
        Press(dialog, IDCANCEL);
    });
}

TEST_F(OrderPlacementTest, OneSideOfABracketOpensOnItsOwn) {
    struct Case {
        std::int32_t connection;
        OrderKind kind;
        bool oco;
        double stop, limit;
        OrderPlacement::Mode mode;
        int priceId;  // where the order's price shows
        int checkId;
    };
    // The first two cases are OCO sides on the stock connection, and each opens in the mode of its
    // kind. The third is not OCO but a stop with a limit of 120, and it still opens in stop mode.
    const Case cases[] = {
        {kStocks, OrderKind::Limit, true, 0.0, 0.0, OrderPlacement::kLimitOrder, IDC_OP_LIMIT_PRICE,
         IDC_OP_LIMIT},
        {kStocks, OrderKind::Stop, true, 0.0, 0.0, OrderPlacement::kStopOrder, IDC_OP_STOP_PRICE,
         IDC_OP_STOP},
        {0x30004, OrderKind::Stop, false, 0.0, 120.0, OrderPlacement::kStopOrder, IDC_OP_STOP_PRICE,
         IDC_OP_STOP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Use(c.connection);
        const std::string id = AddOrder(c.kind, true, 100.25, 3, c.stop, c.limit);
        const TRAPI::Order_Local stored = m_api->Stored(id);
        std::shared_ptr<TRAPI::Order> order =
            c.oco ? std::make_shared<OcoOrder>(stored) : std::make_shared<TRAPI::Order_Local>(stored);
        Run(Drawn(order), [&](OrderPlacement& dialog) {
            EXPECT_EQ(dialog.GetMode(), c.mode);
            for (const int locked :
                 {IDC_OP_BUY, IDC_OP_SELL, IDC_OP_ORDER_TYPE, IDC_OP_RATE, IDC_OP_ENTRY_TRAIL}) {
                EXPECT_FALSE(Enabled(dialog, locked)) << locked;
            }
            // In one-sided mode the rate is empty and the type shows MKT; the order's own price
            // appears in the field of its side.
            EXPECT_EQ(dialog.GetDlgItemText(IDC_OP_RATE), "");
            EXPECT_EQ(Shown(dialog, IDC_OP_ORDER_TYPE), "MKT");
            EXPECT_TRUE(Checked(dialog, c.checkId));
            EXPECT_EQ(dialog.GetDlgItemText(c.priceId), "100.25");
            EXPECT_TRUE(Enabled(dialog, IDC_OP_OCO));
            Press(dialog, IDCANCEL);
        });
    }
}

TEST_F(OrderPlacementTest, WithoutAChartTheFormIsLockedAndOkDoesNothing) {
    const std::string id = AddOrder(OrderKind::Limit, true, 100.25, 3);
    // Passing std::nullopt for minutes opens the dialog with no chart time frame.
    const int result = Run(
        Drawn(id),
        [](OrderPlacement& dialog) {
            for (const int id : {IDC_OP_BUY, IDC_OP_QUANTITY, IDC_OP_ORDER_TYPE, IDC_OP_RATE, IDC_OP_LIMIT,
                                 IDC_OP_STOP, IDC_OP_HELD_LOCALLY}) {
                EXPECT_FALSE(Enabled(dialog, id)) << id;
            }
            // OK is ignored here: no prompt, no back-end call, and the dialog stays open.
            Press(dialog, IDOK);
            EXPECT_TRUE(dialog.isVisible());
            Press(dialog, IDCANCEL);
        },
        std::nullopt);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(m_api->calls.empty());
    EXPECT_TRUE(m_services.Prompter().Prompts().empty());
}

TEST_F(OrderPlacementTest, TheHelpAreaOpensExplainsEachTypeAndLinksTheManual) {
    const std::string id = AddOrder(OrderKind::Limit, true, 100.25, 3);
    Run(Drawn(id), [](OrderPlacement& dialog) {
        // The collapsed height is kept so the test can check that closing the help area restores
        // it exactly.
        const int collapsed = dialog.height();
        Press(dialog, IDC_OP_HELP);
        EXPECT_TRUE(dialog.IsExpanded());
        EXPECT_EQ(dialog.GetDlgItemText(IDC_OP_HELP), "Help <<<");
        EXPECT_GT(dialog.height(), collapsed);
        Pick(dialog, IDC_OP_HELP_TOPIC, "One Cancels Other ( OCO )");
        EXPECT_EQ(dialog.GetDlgItemText(IDC_OP_HELP_TEXT)
                      .rfind("This is a combination of two orders written on one order ticket.", 0),
                  0u);
        // More Info opens the manual through the scoped URL opener, which records the address for
        // the check at the end.
        Press(dialog, IDC_OP_MORE_INFO);
        Press(dialog, IDC_OP_HELP);
        EXPECT_EQ(dialog.GetDlgItemText(IDC_OP_HELP), "Help >>>");
        EXPECT_EQ(dialog.height(), collapsed);
        Press(dialog, IDCANCEL);
    });
    // Exactly one address is opened, and only by More Info.
    EXPECT_EQ(m_services.UrlOpener().Urls(),
              Strings{"https://www.kovalis.com/manual/futures/types_orders.html"});
}

}  // namespace
