/*
 * Tests of DrawnOrder: its display settings (factory look, saving and loading through the settings
 * store), copying an order's fields on attach, the edit that Activate opens and its change bits,
 * and the label texts of its entry, order, stop and limit lines. The fixture shares one TestOrder
 * (entry and exit 2 @ 100), a LabelBackEnd with scaled conversions and an OpenDocumentCharts bound
 * to that back end. Drawn() attaches the order with chosen showText bits. Tests then change the
 * shared order's fields and call DrawnOrder, so a label shows whether it reads the copied fields
 * or the live order.
 */
#include "trading/DrawnOrder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "foundation/SettingsStore.h"
#include "marketdata/QuoteTick.h"
#include "testing/TestEnvironment.h"
#include "trading/OrderCharts.h"
#include "trading/tests/FakeBackEnd.h"

namespace {

using TRAPI::DrawnOrder;
using TRAPI::DrawnOrderDisplay;
using TRAPI::OrderPoint;

// An order record whose every answer a test sets.
class TestOrder : public TRAPI::Order {
public:
    // Answers for one leg; the GetLeg* overrides send index 0 here and any other index to the
    // second entry.
    struct Leg {
        int kind = 0;
        double amount = 0.0;
        int timeFrame = 0;
        bool breakEven = false;
    };

    int GetOrderKind() const override { return kind; }
    std::string GetId() const override { return id; }
    std::string GetSymbol() const override { return symbol; }
    bool IsBuy() const override { return buy; }
    OrderPoint GetEntryPoint() const override { return entry; }
    double GetCommission() const override { return commission; }
    // The time is ignored: the order counts as filled at every time or at none, as the test sets.
    bool IsFilledAt(const plat::OleDate& /*time*/) const override { return filled; }
    OrderPoint GetExitPoint() const override { return exit; }
    bool IsClosed() const override { return closed; }
    bool IsCanceled() const override { return canceled; }
    bool IsGoodTillCancel() const override { return goodTillCancel; }
    // Any index but 0 reads legs[1], so indexes such as -1 or 2 stay inside the array and answer
    // the second leg's values.
    bool GetLegBreakEven(int leg) const override { return legs[leg == 0 ? 0 : 1].breakEven; }
    int GetLegKind(int leg) const override { return legs[leg == 0 ? 0 : 1].kind; }
    double GetLegAmount(int leg) const override { return legs[leg == 0 ? 0 : 1].amount; }
    int GetLegTimeFrame(int leg) const override { return legs[leg == 0 ? 0 : 1].timeFrame; }
    int GetTimeFrame() const override { return timeFrame; }
    bool IsHeldLocally() const override { return heldLocally; }
    double GetStopPrice() const override { return stop; }
    double GetLimitPrice() const override { return limit; }
    bool IsOco() const override { return oco; }
    bool IsTrailingStop() const override { return trailing; }

    // Kind 4 is drawn as LMT, 5 as STP and 3 as MIT in the labels below; the id and symbol are
    // what the attach test expects back.
    int kind = 4;
    std::string id = "T-7";
    std::string symbol = "ESZ9";
    bool buy = true;
    OrderPoint entry;
    OrderPoint exit;
    double commission = 0.0;
    bool filled = false;
    bool closed = false;
    bool canceled = false;
    bool goodTillCancel = false;
    // Both legs start as kind 0, amount 0, time frame 0 and no break even, so an untouched leg
    // gives no trailing text.
    Leg legs[2];
    int timeFrame = 0;
    bool heldLocally = false;
    double stop = 0.0;
    double limit = 0.0;
    bool oco = false;
    bool trailing = false;
};

// Quotes and money values the labels ask for, each scaled apart so a swap
// shows: a price difference is worth 10 per unit, money 4 points.
class LabelBackEnd : public trading_testing::FakeBackEnd {
public:
    using FakeBackEnd::FakeBackEnd;

    // Reports no quote until SetTick is called, and again after m_tick is reset.
    bool GetLastPrice(const std::string& /*symbol*/, QuoteTick& tick) override {
        if (!m_tick) {
            return false;
        }
        tick = *m_tick;
        return true;
    }
    // One unit of price is worth 10 in money; for the 2 @ 100 entry and a last price of 103: 2 x 3
    // x 10 = 60, less 1.5 commission, gives the $58.50 label.
    double PriceToMoney(const std::string& /*symbol*/, double difference) override {
        return difference * 10.0;
    }
    // Money to points is times 4: a price move of 3 is 30 in money per unit and 120 points, the
    // figure the points labels show.
    double MoneyToPoints(const std::string& /*symbol*/, double money) override { return money * 4.0; }
    // The base the return on risk divides by: 30 in money over a base of 400 gives the 7.50%ROR
    // label.
    double GetReturnBase(const std::string& /*symbol*/) override { return m_returnBase; }

    // emplace replaces any earlier tick with a fresh one before the three prices are set, so no
    // field of the last case is left over.
    void SetTick(double last, double bid, double ask) {
        m_tick.emplace();
        m_tick->last = last;
        m_tick->bid = bid;
        m_tick->ask = ask;
    }

    // Empty means GetLastPrice fails; the profit tests reset it to check a label with no quote at
    // all.
    std::optional<QuoteTick> m_tick;
    double m_returnBase = 0.0;
};

// Stands for an open workspace document.
class OpenDocumentCharts : public TRAPI::OrderCharts {
public:
    // Only the presence of this object matters: with it bound the labels show, and with nullptr
    // bound every label is empty.
    bool HasChart(const std::string& /*symbol*/) override { return false; }
    double CalcStopPrice(const std::string&, int, double, bool, double, int) override { return 0.0; }
};

class DrawnOrderFixture : public ::testing::Test {
protected:
    // The entry is 2 units @ 100 and the exit a copy of it, the prices every profit example below
    // starts from.
    DrawnOrderFixture() {
        m_api->SetOrderCharts(m_charts);
        m_order->entry.Set(plat::OleDate(2009, 3, 2, 10, 0, 0), 100.0, 2, 0);
        m_order->exit = m_order->entry;
    }

    // A drawn order of m_order showing the given items on its box.
    DrawnOrder Drawn(std::uint32_t items) {
        // The showText bits go on before SetOrder, and the order is attached with whatever back
        // end m_api holds at that call.
        DrawnOrder drawn;
        drawn.Display().showText = items;
        drawn.SetOrder(m_order, m_api);
        return drawn;
    }

    // A new back end has no charts of its own, so they are bound again; drawn orders made earlier
    // keep the back end they were given.
    void UseBackEnd(std::int32_t connType) {
        m_api = std::make_shared<LabelBackEnd>(TRAPI::CreateConn(connType));
        m_api->SetOrderCharts(m_charts);
    }

    // Declared first, so it is constructed before and destroyed after every other member.
    testing_support::TestEnvironment m_environment;
    // One charts object serves every back end UseBackEnd makes.
    const std::shared_ptr<OpenDocumentCharts> m_charts = std::make_shared<OpenDocumentCharts>();
    std::shared_ptr<LabelBackEnd> m_api = std::make_shared<LabelBackEnd>();
    std::shared_ptr<TestOrder> m_order = std::make_shared<TestOrder>();
};

// A default-built DrawnOrder reads the settings store, which holds nothing yet, so it shows
// exactly DrawnOrderDisplay::Factory().
TEST_F(DrawnOrderFixture, AFreshDrawnOrderHasTheFactoryLook) {
    const DrawnOrder drawn;
    EXPECT_EQ(drawn.GetOrder(), nullptr);
    EXPECT_EQ(drawn.GetChangeFlags(), 0u);
    EXPECT_FALSE(drawn.IsActive());
    EXPECT_FALSE(drawn.IsSelected());

    const DrawnOrderDisplay& display = drawn.GetDisplay();
    EXPECT_EQ(display, DrawnOrderDisplay::Factory());
    // 1023 is 0x3FF, all ten item bits; the second set is 766, with bit 0x1 clear, the bit the
    // line texts need.
    EXPECT_EQ(display.showText, 1023u);
    EXPECT_EQ(display.showText2, 766u);
    EXPECT_EQ(display.font.lfHeight, 100);
    EXPECT_EQ(display.font.lfWeight, 700);
    EXPECT_EQ(display.font.lfCharSet, 1);
    EXPECT_STREQ(display.font2.lfFaceName, "Arial");
    EXPECT_EQ(display.workShortOutline.lopnColor, RGB(255, 0, 0));
    EXPECT_EQ(display.longPositionPen.lopnColor, RGB(3, 255, 20));
    EXPECT_EQ(display.ocoStopLine.lopnStyle, PS_DOT);
    EXPECT_EQ(display.ocoStopLine.lopnColor, RGB(255, 165, 0));
    EXPECT_EQ(display.ocoLimitOutline.lopnStyle, PS_SOLID);
    EXPECT_EQ(display.ocoLimitOutline.lopnColor, RGB(65, 105, 225));
    EXPECT_EQ(display.phantomColor, RGB(60, 0, 0));
    EXPECT_TRUE(display.showOrderArrow);
    EXPECT_FALSE(display.showLineTextLeft);
}

// Saved values are what a new DrawnOrder reads at construction.
TEST_F(DrawnOrderFixture, SavedSettingsAreWhatTheNextDrawnOrdersShow) {
    DrawnOrder edited;
    // Clearing the price and quantity bits takes 0x14 off 1023, and setting kShowText in the
    // second set turns 766 into 767.
    edited.SetOrClearFlagBits(TRAPI::kShowPrice | TRAPI::kShowQuantity, false);
    edited.SetOrClearFlagBits2(TRAPI::kShowText, true);
    edited.Display().font2.lfHeight = 140;
    edited.Display().ocoLimitLine.lopnColor = RGB(1, 2, 3);
    edited.Display().phantomColor = RGB(9, 8, 7);
    edited.Display().showPlacement = false;
    edited.SaveDisplaySettings();

    const DrawnOrder next;
    EXPECT_EQ(next.GetDisplay(), edited.GetDisplay());
    EXPECT_EQ(next.GetDisplay().showText, 1023u & ~0x14u);
    EXPECT_EQ(next.GetDisplay().showText2, 767u);

    // A change of one key right after is seen at once.
    const COLORREF green = RGB(0, 99, 0);
    // A key written straight to the store is seen by the very next construction, so nothing is
    // cached between DrawnOrders.
    WriteColorSetting(&green, "VAL_DRAWNORDER_PHANTOM_COLOR");
    EXPECT_EQ(DrawnOrder().GetDisplay().phantomColor, green);

    // Factory values come back only when asked for.
    DrawnOrder reset;
    // false brings back the factory values; true reloads from the store, which now holds the saved
    // font height and the green written by hand.
    reset.ResetDisplaySettings(false);
    EXPECT_EQ(reset.GetDisplay(), DrawnOrderDisplay::Factory());
    reset.ResetDisplaySettings(true);
    EXPECT_EQ(reset.GetDisplay().phantomColor, green);
    EXPECT_EQ(reset.GetDisplay().font2.lfHeight, 140);
}

// Construction starts from the factory values and overrides only the keys the store holds.
TEST_F(DrawnOrderFixture, MissingKeysKeepTheCurrentSettings) {
    const bool hideArrow = false;
    WriteBoolSetting(hideArrow, "VAL_DRAWNORDER_SHOW_ORDER_ARROW");
    const std::uint32_t items = 0x13;
    WriteSetting("VAL_DRAWNORDER_SHOW_TEXT", &items, sizeof items, SettingType::Ints, -1);

    DrawnOrder drawn;
    EXPECT_FALSE(drawn.GetDisplay().showOrderArrow);
    EXPECT_EQ(drawn.GetDisplay().showText, 0x13u);
    // No key was stored for the second item set, so the factory 766 stays.
    EXPECT_EQ(drawn.GetDisplay().showText2, 766u);  // not stored: the factory value

    drawn.Display().showText2 = 0x1;
    drawn.Display().showOrderArrow = true;
    drawn.Display().shortPositionPen.lopnWidth.x = 3;
    // Loading over edited values replaces only the stored keys: the arrow goes back to false while
    // the other two edits stay.
    drawn.LoadDisplaySettings();
    EXPECT_FALSE(drawn.GetDisplay().showOrderArrow);                // stored
    EXPECT_EQ(drawn.GetDisplay().showText2, 0x1u);                  // missing: kept
    EXPECT_EQ(drawn.GetDisplay().shortPositionPen.lopnWidth.x, 3);  // missing: kept
}

// Save reports whether the write reached the settings file.
TEST_F(DrawnOrderFixture, ASaveTheFileDoesNotTakeIsReported) {
    EXPECT_TRUE(DrawnOrderDisplay::Factory().Save());
    // A folder where the settings file belongs: no write can land.
    std::filesystem::remove(GetSettingsFilePath());
    std::filesystem::create_directories(GetSettingsFilePath());
    EXPECT_FALSE(DrawnOrderDisplay::Factory().Save());
}

// SetOrder copies each order field into the drawn copy the GetDrawn* getters answer from.
TEST_F(DrawnOrderFixture, AttachingCopiesTheOrdersFields) {
    m_order->buy = true;
    m_order->kind = 5;
    m_order->legs[0] = {3, 2.5, 60, true};
    m_order->legs[1] = {8, 15.0, 240, false};
    m_order->heldLocally = true;
    m_order->goodTillCancel = true;
    m_order->oco = true;
    m_order->trailing = true;
    m_order->timeFrame = 1440;
    m_order->stop = 97.5;
    m_order->limit = 104.25;

    DrawnOrder drawn;
    drawn.SetOrder(m_order, m_api);
    EXPECT_TRUE(drawn.IsDrawnBuy());
    EXPECT_EQ(drawn.GetDrawnEntryPoint(), m_order->entry);
    EXPECT_EQ(drawn.GetDrawnOrderKind(), 5);
    EXPECT_EQ(drawn.GetDrawnLegKind(0), 3);
    EXPECT_EQ(drawn.GetDrawnLegPrice(0), 2.5);
    EXPECT_EQ(drawn.GetDrawnLegTimeFrame(0), 60);
    EXPECT_TRUE(drawn.GetDrawnLegFlag(0));
    EXPECT_EQ(drawn.GetDrawnLegKind(1), 8);
    EXPECT_EQ(drawn.GetDrawnLegPrice(1), 15.0);
    EXPECT_EQ(drawn.GetDrawnLegTimeFrame(1), 240);
    EXPECT_FALSE(drawn.GetDrawnLegFlag(1));
    EXPECT_TRUE(drawn.IsDrawnHeldLocally());
    EXPECT_TRUE(drawn.IsDrawnGoodTillCancel());
    EXPECT_TRUE(drawn.IsDrawnOco());
    EXPECT_TRUE(drawn.IsDrawnTrailing());
    EXPECT_EQ(drawn.GetDrawnTimeFrame(), 1440);
    EXPECT_EQ(drawn.GetDrawnStopPrice(), 97.5);
    EXPECT_EQ(drawn.GetDrawnLimitPrice(), 104.25);
    EXPECT_EQ(drawn.GetOrderId(), "T-7");
    EXPECT_EQ(drawn.GetSymbol(), "ESZ9");
}

// An open edit keeps its values through refreshes until the order fills.
TEST_F(DrawnOrderFixture, AnOpenEditSurvivesARefreshUntilTheOrderFills) {
    m_order->stop = 97.0;
    DrawnOrder drawn = Drawn(0);
    ASSERT_TRUE(drawn.Activate());
    drawn.SetStopPrice(96.0);
    drawn.SetOrderKind(5);

    m_order->kind = 3;
    m_order->stop = 95.0;
    // While unfilled, a refresh leaves every edited field, so the order's new kind 3 and stop 95
    // are not taken.
    drawn.RefreshFromOrder();  // not filled: the edit stays as it is
    EXPECT_EQ(drawn.GetDrawnOrderKind(), 5);
    EXPECT_EQ(drawn.GetDrawnStopPrice(), 96.0);

    m_order->filled = true;
    // Once filled, kind 3 comes from the order but the edited stop 96 stays, and both change bits
    // remain set.
    drawn.RefreshFromOrder();  // filled: the fields, but not the edited prices
    EXPECT_EQ(drawn.GetDrawnOrderKind(), 3);
    EXPECT_EQ(drawn.GetDrawnStopPrice(), 96.0);
    EXPECT_EQ(drawn.GetChangeFlags(), TRAPI::kChangedStopPrice | TRAPI::kChangedKind);

    drawn.Deactivate();
    // With the edit closed, a refresh copies every field again and clears all change bits.
    drawn.RefreshFromOrder();  // inactive: the prices too, and the bits go
    EXPECT_EQ(drawn.GetDrawnStopPrice(), 95.0);
    EXPECT_EQ(drawn.GetChangeFlags(), 0u);
}

// Activate succeeds unless the order is canceled and unfilled; Deactivate reports true only for an
// order neither filled nor canceled.
TEST_F(DrawnOrderFixture, OnlyAnOrderThatCanStillChangeIsEdited) {
    struct Case {
        bool filled;
        bool canceled;
        bool activates;
        bool deactivates;
    };
    for (const Case& expected : {Case{false, false, true, true}, Case{true, false, true, false},
                                 Case{false, true, false, false}, Case{true, true, true, false}}) {
        SCOPED_TRACE(std::to_string(expected.filled) + std::to_string(expected.canceled));
        m_order->filled = expected.filled;
        m_order->canceled = expected.canceled;
        DrawnOrder drawn = Drawn(0);
        EXPECT_EQ(drawn.Activate(), expected.activates);
        EXPECT_EQ(drawn.IsActive(), expected.activates);
        EXPECT_EQ(drawn.Deactivate(), expected.deactivates);
        // Whatever Deactivate returns, the drawn order is inactive after it.
        EXPECT_FALSE(drawn.IsActive());
    }
}

// Once the fixture's pointer to the back end is reset, the drawn order keeps its copy and refuses
// to open or close an edit, as an unattached one does.
TEST_F(DrawnOrderFixture, WithoutTheTradingInterfaceNothingIsEdited) {
    m_order->kind = 5;
    DrawnOrder drawn = Drawn(0);
    m_api.reset();  // the interface that held the order is gone
    m_order->kind = 3;
    drawn.RefreshFromOrder();
    EXPECT_EQ(drawn.GetDrawnOrderKind(), 5);
    EXPECT_FALSE(drawn.Activate());
    EXPECT_FALSE(drawn.Deactivate());

    DrawnOrder unattached;
    EXPECT_FALSE(unattached.Activate());
}

// Each setter changes its field only while an edit is open, sets only its own change bit, and sets
// none when the value does not change.
TEST_F(DrawnOrderFixture, EachSetterRecordsItsOwnBit) {
    struct Case {
        const char* name;
        std::function<void(DrawnOrder&)> set;
        std::uint32_t bit;
        std::function<bool(const DrawnOrder&)> took;
    };
    // A price of 101.5 differs from the entry's 100, so SetEntryPoint has a change to record.
    OrderPoint moved = m_order->entry;
    moved.price = 101.5;
    const Case cases[] = {
        {"buy", [](DrawnOrder& d) { d.SetBuy(false); }, 0x1,
         [](const DrawnOrder& d) { return !d.IsDrawnBuy(); }},
        {"entry", [&](DrawnOrder& d) { d.SetEntryPoint(moved); }, 0x4,
         [&](const DrawnOrder& d) { return d.GetDrawnEntryPoint() == moved; }},
        {"kind", [](DrawnOrder& d) { d.SetOrderKind(3); }, 0x8,
         [](const DrawnOrder& d) { return d.GetDrawnOrderKind() == 3; }},
        {"stop", [](DrawnOrder& d) { d.SetStopPrice(96.5); }, 0x10,
         [](const DrawnOrder& d) { return d.GetDrawnStopPrice() == 96.5; }},
        {"limit", [](DrawnOrder& d) { d.SetLimitPrice(104.5); }, 0x20,
         [](const DrawnOrder& d) { return d.GetDrawnLimitPrice() == 104.5; }},
        {"leg 0 kind", [](DrawnOrder& d) { d.SetLegKind(0, 4); }, 0x40,
         [](const DrawnOrder& d) { return d.GetDrawnLegKind(0) == 4; }},
        {"leg 0 amount", [](DrawnOrder& d) { d.SetLegPrice(0, 1.5); }, 0x80,
         [](const DrawnOrder& d) { return d.GetDrawnLegPrice(0) == 1.5; }},
        {"leg 0 time frame", [](DrawnOrder& d) { d.SetLegTimeFrame(0, 15); }, 0x100,
         [](const DrawnOrder& d) { return d.GetDrawnLegTimeFrame(0) == 15; }},
        {"leg 0 flag", [](DrawnOrder& d) { d.SetLegFlag(0, true); }, 0x200,
         [](const DrawnOrder& d) { return d.GetDrawnLegFlag(0); }},
        {"leg 1 kind", [](DrawnOrder& d) { d.SetLegKind(1, 6); }, 0x400,
         [](const DrawnOrder& d) { return d.GetDrawnLegKind(1) == 6; }},
        {"leg 1 amount", [](DrawnOrder& d) { d.SetLegPrice(1, 2.75); }, 0x800,
         [](const DrawnOrder& d) { return d.GetDrawnLegPrice(1) == 2.75; }},
        {"leg 1 time frame", [](DrawnOrder& d) { d.SetLegTimeFrame(1, 30); }, 0x1000,
         [](const DrawnOrder& d) { return d.GetDrawnLegTimeFrame(1) == 30; }},
        {"leg 1 flag", [](DrawnOrder& d) { d.SetLegFlag(1, true); }, 0x2000,
         [](const DrawnOrder& d) { return d.GetDrawnLegFlag(1); }},
        {"held", [](DrawnOrder& d) { d.SetHeldLocally(true); }, 0x4000,
         [](const DrawnOrder& d) { return d.IsDrawnHeldLocally(); }},
        {"good till cancel", [](DrawnOrder& d) { d.SetGoodTillCancel(true); }, 0x8000,
         [](const DrawnOrder& d) { return d.IsDrawnGoodTillCancel(); }},
        {"time frame", [](DrawnOrder& d) { d.SetTimeFrame(60); }, 0x20000,
         [](const DrawnOrder& d) { return d.GetDrawnTimeFrame() == 60; }},
    };
    // Union of every case's bit, checked against what ClearChangeFlags returns for the one order
    // that took every edit.
    std::uint32_t all = 0;
    DrawnOrder together = Drawn(0);
    ASSERT_TRUE(together.Activate());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawnOrder inactive = Drawn(0);
        // No Activate on this order, so the setter is ignored and no bit appears.
        c.set(inactive);  // no edit open: nothing changes
        EXPECT_FALSE(c.took(inactive));
        EXPECT_EQ(inactive.GetChangeFlags(), 0u);

        DrawnOrder drawn = Drawn(0);
        ASSERT_TRUE(drawn.Activate());
        c.set(drawn);
        EXPECT_TRUE(c.took(drawn));
        EXPECT_EQ(drawn.GetChangeFlags(), c.bit);
        drawn.ClearChangeFlags(c.bit);
        // The field already holds this value, so the second call records no change.
        c.set(drawn);  // the same value again sets no bit
        EXPECT_EQ(drawn.GetChangeFlags(), 0u);

        c.set(together);
        all |= c.bit;
    }
    // ClearChangeFlags returns the bits that were set before it cleared them.
    EXPECT_EQ(together.ClearChangeFlags(TRAPI::kAllChangeFlags), all);
    EXPECT_EQ(together.GetChangeFlags(), 0u);
}

// Only legs 0 and 1 can be edited; other indexes set no field and no bit, and a getter with index
// 2 answers 0.
TEST_F(DrawnOrderFixture, LegIndexesOtherThanZeroAndOneChangeNothing) {
    DrawnOrder drawn = Drawn(0);
    ASSERT_TRUE(drawn.Activate());
    drawn.SetLegKind(2, 4);
    drawn.SetLegPrice(-1, 3.0);
    drawn.SetLegTimeFrame(2, 5);
    drawn.SetLegFlag(2, true);
    EXPECT_EQ(drawn.GetChangeFlags(), 0u);
    EXPECT_EQ(drawn.GetDrawnLegKind(1), 0);
    EXPECT_EQ(drawn.GetDrawnLegKind(2), 0);
}

// Reverting the stop puts back the order's stop 97 and clears every change bit, even those of the
// buy side and the limit, whose edited 105 stays drawn.
TEST_F(DrawnOrderFixture, RevertingTakesThePriceBackAndClearsEveryBit) {
    m_order->stop = 97.0;
    m_order->limit = 104.0;
    DrawnOrder drawn = Drawn(0);
    ASSERT_TRUE(drawn.Activate());
    drawn.SetStopPrice(96.0);
    drawn.SetLimitPrice(105.0);
    drawn.SetBuy(false);
    drawn.RevertStopPrice();
    EXPECT_EQ(drawn.GetDrawnStopPrice(), 97.0);
    EXPECT_EQ(drawn.GetDrawnLimitPrice(), 105.0);
    EXPECT_EQ(drawn.GetChangeFlags(), 0u);
    drawn.SetLimitPrice(106.0);
    drawn.RevertLimitPrice();
    EXPECT_EQ(drawn.GetDrawnLimitPrice(), 104.0);
    EXPECT_EQ(drawn.GetChangeFlags(), 0u);
}

// The default order is a buy, so its stop and limit lines are drawn as Sell; a label while editing
// starts with Modifying.
TEST_F(DrawnOrderFixture, StopAndLimitLinesWhileEditingAndAfter) {
    m_order->entry.quantity = 1;
    m_order->stop = 1.19;
    DrawnOrder drawn = Drawn(0x1 | 0x2 | 0x8 | 0x10);
    ASSERT_TRUE(drawn.Activate());
    drawn.SetStopPrice(1.2);
    EXPECT_EQ(drawn.GetStopOrderLabel("1.2000", false), "Modifying Sell STP @ 1.2000");
    // The order's limit is 0 and none has been set yet, so the limit line has no text.
    EXPECT_EQ(drawn.GetLimitOrderLabel("1.3000", false), "");  // no limit drawn
    drawn.SetLimitPrice(1.3);
    EXPECT_EQ(drawn.GetLimitOrderLabel("1.3000", false), "Modifying Sell LMT @ 1.3000");

    DrawnOrder sent = Drawn(0x1 | 0x2 | 0x4 | 0x8);
    EXPECT_EQ(sent.GetStopLegLabel("1.1900", false), "Sell (1) STP");
    EXPECT_EQ(sent.GetLimitLegLabel("", false), "");  // the order has no limit
    // Set on the live order after Drawn, yet the label changes, so the stop leg label reads the
    // order's OCO flag at call time.
    m_order->oco = true;                              // an OCO side keeps its own side
    EXPECT_EQ(sent.GetStopLegLabel("1.1900", false), "Buy (1) STP");
}

// With items 0x1FF, the entry label always starts with Modifying, even with no edit open.
TEST_F(DrawnOrderFixture, EveryItemOfTheEntryAndOrderLines) {
    m_order->kind = 5;
    m_order->entry.quantity = 3;
    m_order->heldLocally = true;
    m_order->goodTillCancel = true;
    m_order->legs[0] = {3, 2.5, 60, false};
    DrawnOrder drawn = Drawn(0x1FF);
    // Kind 5 shows STP, held locally shows Local, good till cancel shows GTC, and leg 0 of kind 3
    // with 2.5 shows AT-2.5 Bars.
    EXPECT_EQ(drawn.GetEntryLabel("100.00", false), "Modifying Buy (3) STP @ 100.00 Local GTC AT-2.5 Bars");
    EXPECT_EQ(drawn.GetOrderLabel("100.00", false), "Buy (3) STP @ 100.00 Local GTC AT-2.5 Bars");

    // The entry line shows the edit, the order line the live order.
    ASSERT_TRUE(drawn.Activate());
    drawn.SetBuy(false);
    drawn.SetOrderKind(4);
    drawn.SetHeldLocally(false);
    drawn.SetGoodTillCancel(false);
    drawn.SetLegKind(0, 5);
    OrderPoint moved = m_order->entry;
    moved.quantity = 4;
    drawn.SetEntryPoint(moved);
    // The entry line shows the edited copy: Sell, quantity 4, kind 4 as LMT, Day once not good
    // till cancel, and leg kind 5 as AT-PSAR; the order line still reads the live order.
    EXPECT_EQ(drawn.GetEntryLabel("99.00", false), "Modifying Sell (4) LMT @ 99.00 Day AT-PSAR");
    EXPECT_EQ(drawn.GetOrderLabel("100.00", false), "Buy (3) STP @ 100.00 Local GTC AT-2.5 Bars");
}

// A filled order names its position, Long or Short, without a duration; a closed one says Bought
// or Sold Closed; an OCO side keeps its duration.
TEST_F(DrawnOrderFixture, SentOrdersNameTheirState) {
    struct Case {
        bool buy;
        int kind;
        bool filled;
        bool closed;
        bool oco;
        const char* label;
    };
    for (const Case& c : {
             Case{true, 4, false, false, false, "Buy LMT Day"},
             Case{false, 3, false, false, false, "Sell MIT Day"},
             Case{false, 4, true, false, false, "Short Filled"},
             Case{true, 4, true, false, false, "Long Filled"},
             Case{true, 0, true, true, false, "Bought Closed"},
             Case{false, 0, true, true, false, "Sold Closed"},
             Case{false, 5, true, false, true, "Short Filled Day"},  // an OCO side keeps its duration
             Case{true, 7, false, false, false, "Buy Day"},          // no code for an unknown kind
         }) {
        SCOPED_TRACE(c.label);
        m_order->buy = c.buy;
        m_order->kind = c.kind;
        m_order->filled = c.filled;
        m_order->closed = c.closed;
        m_order->oco = c.oco;
        // Each Drawn call builds a new drawn order, so every case starts from the fields just set
        // on the shared order.
        EXPECT_EQ(Drawn(0x1 | 0x2 | 0x8 | 0x40).GetOrderLabel("", false), c.label);
    }
}

// The text of the trailing stop leg, legs[1], by kind; kinds 0 and 10 give no text.
TEST_F(DrawnOrderFixture, TrailingTextsByKind) {
    m_order->stop = 95.0;
    struct Case {
        int kind;
        double amount;
        const char* label;
    };
    for (const Case& c : {
             Case{1, 15, "AT-15% Open P/L"},
             Case{2, 15, "AT-$15"},
             Case{3, 4, "AT-4 Bars"},
             Case{4, 15, "AT-ATRO"},
             Case{5, 15, "AT-PSAR"},
             Case{6, 15, "AT-ZZ"},
             Case{7, 15, "AT-TRV"},
             Case{8, 15, "AT-15 Pts"},
             Case{9, 2, "AT-2 Bars w/ Filter"},
             Case{8, 1.0 / 3.0, "AT-0.333333 Pts"},
             Case{2, 1234567.0, "AT-$1.23457e+06"},
             Case{0, 15, ""},
             Case{10, 15, ""},
         }) {
        SCOPED_TRACE(c.label);
        m_order->legs[1] = {c.kind, c.amount, 0, false};
        EXPECT_EQ(Drawn(0x1 | 0x80).GetStopLegLabel("", false), c.label);
    }

    // Points are pips at the forex broker, and once the interface is gone.
    m_order->legs[1] = {8, 15, 0, false};
    // With this connection, points are written as Pips, and the drawn order still says Pips after
    // the fixture's pointer to the back end is reset.
    UseBackEnd(TRAPI::CONN_FOREX_PLYX);
    EXPECT_EQ(Drawn(0x1 | 0x80).GetStopLegLabel("", false), "AT-15 Pips");
    const DrawnOrder drawn = Drawn(0x1 | 0x80);
    m_api.reset();
    EXPECT_EQ(drawn.GetStopLegLabel("", false), "AT-15 Pips");
}

// A filled order's profit against the latest quote, with 1.5 commission for the 2 @ 100 entry and
// exit.
TEST_F(DrawnOrderFixture, ProfitOfAFilledOrderAgainstTheLatestQuote) {
    m_order->filled = true;
    m_order->commission = 1.5;  // entry and exit: 2 @ 100
    struct Case {
        bool buy;
        double last;
        double bid;
        double ask;
        const char* label;
    };
    for (const Case& c : {
             Case{true, 103, 0, 0, "Long  $58.50"},     // 2 x (103 - 100) x 10 - 1.5
             Case{false, 103, 0, 0, "Short  $-61.50"},  // 2 x (100 - 103) x 10 - 1.5
             // Without a last price a buy is marked at the bid, a sell at the ask.
             Case{true, 0, 102, 104, "Long  $38.50"},
             Case{false, -1, 102, 104, "Short  $-81.50"},
             // No price at all: no profit, the rest stays.
             Case{true, 0, 0, 104, "Long"},
         }) {
        SCOPED_TRACE(c.label);
        m_order->buy = c.buy;
        m_api->SetTick(c.last, c.bid, c.ask);
        EXPECT_EQ(Drawn(0x1 | 0x2 | 0x100).GetOrderLabel("", false), c.label);
    }
    m_api->m_tick.reset();
    EXPECT_EQ(Drawn(0x1 | 0x2 | 0x100).GetOrderLabel("", false), "Long");
}

// The unit bits choose how profit is written; with several set, points win over percent, and
// percent over dollars.
TEST_F(DrawnOrderFixture, ProfitIsWrittenInTheChosenUnit) {
    m_order->filled = true;
    m_order->commission = 1.5;
    m_api->SetTick(103, 0, 0);  // 30 in money per unit, 120 in points
    struct Case {
        std::int32_t conn;
        std::uint32_t unit;
        double base;
        const char* label;
    };
    for (const Case& c : {
             Case{TRAPI::CONN_FOREX_SIM, 0x200, 0, " $58.50"},
             Case{TRAPI::CONN_FOREX_SIM, 0, 0, " $58.50"},
             Case{TRAPI::CONN_FOREX_SIM, 0x400, 400, " 7.50%ROR"},
             Case{TRAPI::CONN_FOREX_SIM, 0x400, 0, " 30.00%ROR"},  // no base: the money itself
             Case{TRAPI::CONN_FOREX_SIM, 0x800, 0, " 120 pts"},
             Case{TRAPI::CONN_FOREX_PLYX, 0x800, 0, " 120.0 pips"},
             Case{TRAPI::CONN_FOREX_SIM, 0xE00, 400, " 120 pts"},  // pips before percent before dollars
             Case{TRAPI::CONN_FOREX_SIM, 0x600, 400, " 7.50%ROR"},
         }) {
        SCOPED_TRACE(c.label);
        // Each case makes a new back end, so the tick and the base are set again on it.
        UseBackEnd(c.conn);
        m_api->SetTick(103, 0, 0);
        m_api->m_returnBase = c.base;
        EXPECT_EQ(Drawn(0x1 | 0x100 | c.unit).GetOrderLabel("", false), c.label);
    }
}

// An unfilled OCO side is valued as the exit of the opposite open position at the order's price of
// 100, not at the quote.
TEST_F(DrawnOrderFixture, AnUnfilledOcoSideIsWorthItsExitOfTheOpenPosition) {
    m_order->oco = true;
    m_order->commission = 1.5;
    m_api->SetTick(103, 0, 0);
    struct Case {
        bool buy;
        double longQuantity;
        double shortQuantity;
        const char* label;
    };
    for (const Case& c : {
             // A sell exits the long position at 98: 2 x (100 - 98) x 10 - 1.5 = 38.50; a buy
             // exits the short at 101: 2 x (101 - 100) x 10 - 1.5 = 18.50. Quantity is the order's
             // 2, not the position's.
             Case{false, 5, 0, "Sell  $38.50"},  // 2 x (100 - 98) x 10 - 1.5
             Case{true, 5, 0, "Buy"},            // does not exit a long position
             Case{true, 0, 3, "Buy  $18.50"},    // 2 x (101 - 100) x 10 - 1.5
             Case{false, 0, 3, "Sell"},
             Case{true, 0, 0, "Buy"},
         }) {
        SCOPED_TRACE(c.label);
        m_order->buy = c.buy;
        TRAPI::PositionTotals totals;
        totals.SetLong(c.longQuantity, 98.0, 0.0);
        totals.SetShort(c.shortQuantity, 101.0, 0.0);
        m_api->GetAnswers().positionTotals = totals;
        EXPECT_EQ(Drawn(0x1 | 0x2 | 0x100).GetOrderLabel("", false), c.label);
    }
    // A sell that is not OCO and not filled has no profit, position or not.
    m_order->oco = false;
    m_order->buy = false;
    TRAPI::PositionTotals longPosition;
    longPosition.SetLong(5, 98.0, 0.0);
    m_api->GetAnswers().positionTotals = longPosition;
    EXPECT_EQ(Drawn(0x1 | 0x2 | 0x100).GetOrderLabel("", false), "Sell");
}

// The stop and limit lines show the profit if that price were hit.
TEST_F(DrawnOrderFixture, ProfitOfTheStopAndLimitLines) {
    m_order->commission = 1.5;
    m_order->buy = true;
    m_order->stop = 97.0;
    m_order->limit = 104.0;
    // Not OCO: against the order's own price.
    DrawnOrder drawn = Drawn(0x1 | 0x100);
    EXPECT_EQ(drawn.GetStopLegLabel("", false), " $-61.50");  // 2 x (97 - 100) x 10 - 1.5
    EXPECT_EQ(drawn.GetLimitLegLabel("", false), " $78.50");  // 2 x (104 - 100) x 10 - 1.5
    ASSERT_TRUE(drawn.Activate());
    drawn.SetStopPrice(98.0);
    // The edited stop is used while editing: 2 x (98 - 100) x 10 - 1.5 = -41.50.
    EXPECT_EQ(drawn.GetStopOrderLabel("", false), "Modifying $-41.50");

    // An unfilled OCO sell stop: against the long position at 98; its own
    // line is the order's price, the limit line its limit.
    m_order->oco = true;
    m_order->buy = false;
    m_order->kind = 5;
    m_order->stop = 96.0;
    m_order->limit = 105.0;
    TRAPI::PositionTotals totals;
    totals.SetLong(5, 98.0, 0.0);
    m_api->GetAnswers().positionTotals = totals;
    DrawnOrder oco = Drawn(0x1 | 0x100);
    EXPECT_EQ(oco.GetStopLegLabel("", false), " $38.50");    // 2 x (100 - 98) x 10 - 1.5
    EXPECT_EQ(oco.GetLimitLegLabel("", false), " $138.50");  // 2 x (105 - 98) x 10 - 1.5
    ASSERT_TRUE(oco.Activate());
    oco.SetStopPrice(99.0);
    EXPECT_EQ(oco.GetStopOrderLabel("", false), "Modifying $18.50");  // 2 x (99 - 98) x 10 - 1.5
}

// The stop line always says oco, the order line only for an OCO order.
TEST_F(DrawnOrderFixture, StatusItemsOfTheLines) {
    m_order->stop = 95.0;
    m_order->heldLocally = true;
    DrawnOrder drawn = Drawn(0x1 | 0x20);
    // The stop line always says oco; the order line only for an OCO side.
    EXPECT_EQ(drawn.GetStopLegLabel("", false), "Local oco");
    EXPECT_EQ(drawn.GetOrderLabel("", false), "Local");
    m_order->oco = true;
    m_order->heldLocally = false;
    EXPECT_EQ(drawn.GetOrderLabel("", false), "oco");
    // Local here comes from the held flag copied at attach, not the order's now-cleared one.
    EXPECT_EQ(drawn.GetEntryLabel("", false), "Modifying Local oco");  // the drawn held byte
}

// Every label is empty when its line texts are asked for with the factory second set, when item
// bit 0x1 is off, when no order is attached, and when no charts are bound.
TEST_F(DrawnOrderFixture, LabelsThatShowNothing) {
    m_order->stop = 95.0;
    m_order->limit = 105.0;
    m_order->legs[0] = {3, 2, 0, false};
    const std::function<std::string(const DrawnOrder&, bool)> labels[] = {
        [](const DrawnOrder& d, bool line) { return d.GetEntryLabel("1", line); },
        [](const DrawnOrder& d, bool line) { return d.GetOrderLabel("1", line); },
        [](const DrawnOrder& d, bool line) { return d.GetStopOrderLabel("1", line); },
        [](const DrawnOrder& d, bool line) { return d.GetLimitOrderLabel("1", line); },
        [](const DrawnOrder& d, bool line) { return d.GetStopLegLabel("1", line); },
        [](const DrawnOrder& d, bool line) { return d.GetLimitLegLabel("1", line); },
    };
    DrawnOrder shown = Drawn(0x3FF);
    DrawnOrder noShowText = Drawn(0x3FE);
    const DrawnOrder unattached;
    for (const auto& label : labels) {
        EXPECT_FALSE(label(shown, false).empty());
        // The factory second item set, 766, lacks bit 0x1, so a label asked for with its line flag
        // true gives no text.
        EXPECT_EQ(label(shown, true), "");  // the factory line texts are off
        EXPECT_EQ(label(noShowText, false), "");
        EXPECT_EQ(label(unattached, false), "");
    }
    // No workspace document open.
    m_api->SetOrderCharts(nullptr);
    for (const auto& label : labels) {
        EXPECT_EQ(label(shown, false), "");
    }
}

}  // namespace
