// The order, position and closed-position maps as the broker's events
// rebuild them, and what the events tell the windows.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "marketdata/QuoteTick.h"
#include "trading/DrawnOrder.h"
#include "trading/backends/gvx/tests/GvxOrdersFixture.h"

namespace gvx_test {
namespace {

using GVXAPICOM::kSideBuy;
using GVXAPICOM::kSideSell;
using TRAPI::Order;
using TRAPI::OrderKind;
using TRAPI::GVX::GVX_CPosition;
using TRAPI::GVX::GVX_Order;
using TRAPI::GVX::GVX_Position;

using GvxOrderTranslationTest = GvxOrdersFixture;

// Casts a collected order to the back-end's order record; the dynamic_cast throws std::bad_cast if
// the map holds another kind of Order.
const GVX_Order& AsOrder(const std::shared_ptr<Order>& order) {
    return dynamic_cast<const GVX_Order&>(*order);
}

// An order placed at the broker directly is picked up into the working map under its broker
// number, and a tag the program never issued still resolves to a default entry.
TEST_F(GvxOrderTranslationTest, WorkingOrdersCarryTheBrokersValuesAndUnknownTagsGetADefaultEntry) {
    const auto plain = Place(kEs, kSideBuy, GVXAPICOM::kTypeLimit, 4490.00, 2);
    const auto tagged = Place(kEs, kSideSell, GVXAPICOM::kTypeStop, 4480.00, 1, "987654");

    const auto working = Working();
    ASSERT_EQ(working.size(), 2u);
    // Working orders are keyed by the broker's order number as text, so the same string is both
    // the map key and the record's id.
    const GVX_Order& limit = AsOrder(working.at(std::to_string(plain->Number())));
    EXPECT_EQ(limit.id, std::to_string(plain->Number()));
    EXPECT_EQ(limit.symbol, kEs);
    EXPECT_EQ(limit.kind, static_cast<int>(OrderKind::Limit));
    EXPECT_TRUE(limit.buy);
    EXPECT_TRUE(limit.goodTillCancel);
    EXPECT_EQ(limit.entryPrice, 4490.00);
    EXPECT_EQ(limit.quantity, 2);
    EXPECT_EQ(limit.brokerState, GVXAPICOM::kStateWorking);
    EXPECT_FALSE(limit.canceled);
    // The entry point's time is the last history entry of the broker order, not the time it was
    // placed.
    EXPECT_EQ(limit.GetEntryPoint().dateTime, plain->HistoryEntries().back());

    // A tag the program does not know (an earlier run's): a default entry,
    // the record's own legs untouched, and new tags start above it.
    const GVX_Order& stop = AsOrder(working.at(std::to_string(tagged->Number())));
    // The legs stay default even though the tag "987654" now resolves, so a looked-up entry is not
    // copied into the record.
    EXPECT_EQ(stop.kind, static_cast<int>(OrderKind::Stop));
    EXPECT_EQ(stop.legs[0], TRAPI::GVX::GvxLeg{});
    EXPECT_EQ(stop.legs[1], TRAPI::GVX::GvxLeg{});
    // The default entry for the unknown tag has a first price of 100.0 and no second leg, which
    // secondIndex of -1 marks.
    const std::optional<TRAPI::OrderRequestLeg> entry = Api().GetOrderTag("987654");
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->firstPrice, 100.0);
    EXPECT_EQ(entry->secondIndex, -1);
    EXPECT_FALSE(Api().GetOrderTag("").has_value());
    // Tags are numeric strings, and the counter jumps past the highest tag it has seen, so a fresh
    // tag compares greater than 987654.
    EXPECT_GT(std::stol(TRAPI::MakeOrderTag()), 987654);

    // Cancelled orders leave the map; rejected ones go to their own.
    Broker().CancelOrder(plain);
    // The rejection and the IDOK answer are queued before the order is sent, because the prompt
    // comes up while the rejection event is handled inside Place's pump.
    Broker().RejectNextOrder("Not enough margin");
    Prompter().Answer(IDOK);
    const auto rejected = Place(kEs, kSideBuy, GVXAPICOM::kTypeLimit, 4470.00, 1);
    Pump();
    // One order remains working, the tagged stop: the cancelled limit has left the map and the
    // rejected order never enters it.
    EXPECT_EQ(Working().size(), 1u);
    EXPECT_TRUE(Api().GetRejectedOrders().contains(std::to_string(rejected->Number())));
    ASSERT_EQ(Prompter().Prompts().size(), 1u);
    EXPECT_EQ(Prompter().Prompts()[0].caption, "Order Rejected");
    EXPECT_EQ(Prompter().Prompts()[0].text, "Not enough margin");
}

TEST_F(GvxOrderTranslationTest, ABracketsExitsBecomeOnePairRecordWithTheLegsOfItsTag) {
    // A marketable limit entry: it fills at once.
    TRAPI::OrderPoint entry;
    // A buy limit at 4510.00 is above the ask of 4500.25 (last 4500.00 plus one 0.25 move), so it
    // fills as soon as it arrives.
    entry.Set(plat::OleDate(), 4510.00, 1, 1);
    const std::string id = Api().CreateLocalOrder(kEs, true, OrderKind::Limit, entry, 0, true);
    // The first bracket call sets the stop exit at 4490.00, and the second call's values later
    // show up in the exit legs.
    Api().SetLocalOrderBracket(id, 0, -1, 4490.00, false, -1);
    Api().SetLocalOrderLimit(id, 4510.00);
    Api().SetLocalOrderBracket(id, 3, 15, 2.0, true, 1);
    Api().SendLocalOrder(id);
    Pump();

    // The entry filled at once; its exits went out as a pair.
    const auto orders = BrokerOrders();
    // Broker orders in sending order: the filled entry, then the stop exit, then the limit exit.
    ASSERT_EQ(orders.size(), 3u);
    const auto& stopExit = orders[1];
    const auto& limitExit = orders[2];
    EXPECT_EQ(stopExit->Type(), GVXAPICOM::kTypeStop);
    EXPECT_EQ(limitExit->Type(), GVXAPICOM::kTypeLimit);

    const auto working = Working();
    ASSERT_EQ(working.size(), 1u);
    // The two exits form a single working record keyed by the stop's number, with the limit
    // reachable only through linkedLimitId.
    const GVX_Order& pair = AsOrder(working.begin()->second);
    EXPECT_EQ(pair.id, std::to_string(stopExit->Number()));
    EXPECT_TRUE(pair.IsOco());
    EXPECT_EQ(pair.kind, static_cast<int>(OrderKind::Stop));
    EXPECT_EQ(pair.entryPrice, 4490.00);
    EXPECT_EQ(pair.limitPrice, 4510.00);
    EXPECT_EQ(pair.linkedLimitId, std::to_string(limitExit->Number()));
    // The exits sell because the entry bought.
    EXPECT_FALSE(pair.buy);
    // The stop exit's tag holds the limit leg twice.
    EXPECT_EQ(pair.legs[0], (TRAPI::GVX::GvxLeg{3, 2.0, 15, true}));
    EXPECT_EQ(pair.legs[1], (TRAPI::GVX::GvxLeg{3, 2.0, 15, true}));

    const auto positions = Positions();
    ASSERT_EQ(positions.size(), 1u);
    // The filled entry is now a position of quantity 1.
    EXPECT_EQ(positions.begin()->second->GetEntryPoint().quantity, 1);
}

TEST_F(GvxOrderTranslationTest, AnExitPairPlacedForAPositionIsOneRecordWithBothTags) {
    Fill(kEs, true, 2);
    const auto positions = Positions();
    ASSERT_EQ(positions.size(), 1u);
    const std::size_t before = BrokerOrders().size();

    TRAPI::DrawnOrder drawn;
    // Activating the drawn order for an open position and setting both prices makes ChangeOrder
    // send a new stop and limit as a pair.
    drawn.SetOrder(positions.begin()->second, SharedApi());
    ASSERT_TRUE(drawn.Activate());
    drawn.SetStopPrice(4480.00);
    drawn.SetLimitPrice(4520.00);
    drawn.Deactivate();
    EXPECT_TRUE(Api().ChangeOrder(drawn, 0));
    Pump();

    const auto orders = BrokerOrders();
    // Exactly two new broker orders are sent, the stop first and then the limit.
    ASSERT_EQ(orders.size(), before + 2);
    const auto& stop = orders[before];
    const auto& limit = orders[before + 1];
    const std::string stopText = stop->Comments();
    // Each exit's comment is a list of tags, each followed by ';'. The first tag is the exit's
    // own, so the stop reads "t1;t1;" and the limit reads "t2;t1;", which links both exits to the
    // stop's tag.
    const std::string t1 = stopText.substr(0, stopText.find(';'));
    EXPECT_EQ(stopText, t1 + ";" + t1 + ";");
    const std::string limitText = limit->Comments();
    const std::string t2 = limitText.substr(0, limitText.find(';'));
    EXPECT_EQ(limitText, t2 + ";" + t1 + ";");
    EXPECT_NE(t1, t2);
    EXPECT_TRUE(Api().GetOrderTag(t1).has_value());
    EXPECT_TRUE(Api().GetOrderTag(t2).has_value());
    EXPECT_EQ(stop->Side(), kSideSell);
    // The exits sell the whole long position of 2.
    EXPECT_EQ(stop->Quantity(), 2);

    const auto working = Working();
    ASSERT_EQ(working.size(), 1u);
    const GVX_Order& pair = AsOrder(working.begin()->second);
    EXPECT_EQ(pair.id, std::to_string(stop->Number()));
    EXPECT_TRUE(pair.IsOco());
    EXPECT_EQ(pair.limitPrice, 4520.00);
    EXPECT_EQ(pair.linkedLimitId, std::to_string(limit->Number()));
}

TEST_F(GvxOrderTranslationTest, PositionsAndClosedPairsCarryTheirOrdersAndNeverShareAKey) {
    Fill(kEs, true, 3);
    const auto opening = LastBrokerOrder();
    const auto positions = Positions();
    ASSERT_EQ(positions.size(), 1u);
    // A position is keyed by the number of the broker order that opened it.
    const std::string key = std::to_string(opening->Number());
    ASSERT_TRUE(positions.contains(key));
    const auto& position = dynamic_cast<const GVX_Position&>(*positions.at(key));
    EXPECT_EQ(position.id, key);
    EXPECT_TRUE(position.buy);
    EXPECT_EQ(position.quantity, 3);
    // The fill price 4500.25 is the ask, one 0.25 move above the last price of 4500.00.
    EXPECT_EQ(position.price, 4500.25);
    // Margin scales with quantity, so 3 contracts use three times the day margin of ESH9.
    EXPECT_DOUBLE_EQ(position.usedMargin, Api().GetDayMargin(kEs) * 3);
    EXPECT_FALSE(position.IsClosed());

    // Two buys closed by one sell: each opening fill pairs with the sell,
    // whose second copy gets a key of its own.
    Fill(kCl, true, 1);
    const auto a = LastBrokerOrder();
    Fill(kCl, true, 1);
    const auto b = LastBrokerOrder();
    Fill(kCl, false, 2);
    const auto c = LastBrokerOrder();
    // Only the ES position remains because the CL buys of 1 and 1 are flattened by the sell of 2.
    EXPECT_EQ(Positions().size(), 1u);

    // Mask 32 collects closed pairs, here limited to CLH9.
    const auto closed = Collect(32, kCl);
    const std::string ka = std::to_string(a->Number());
    const std::string kb = std::to_string(b->Number());
    const std::string kc = std::to_string(c->Number());
    ASSERT_EQ(closed.size(), 4u);
    // Each buy pairs with the sell, so the sell appears in two pairs. Its first copy takes the
    // plain key kc and its second takes kc + "_0".
    for (const std::string& k : {ka, kb, kc, kc + "_0"}) {
        EXPECT_TRUE(closed.contains(k)) << k;
    }
    const auto& first = dynamic_cast<const GVX_CPosition&>(*closed.at(ka));
    EXPECT_EQ(first.otherId, kc);
    EXPECT_TRUE(first.buy);
    EXPECT_EQ(first.quantity, 1);
    EXPECT_EQ(first.openingPrice, a->Executions().front()->Price());
    EXPECT_EQ(first.closingPrice, c->Executions().front()->Price());
    const auto& closing = dynamic_cast<const GVX_CPosition&>(*closed.at(kc));
    EXPECT_FALSE(closing.buy);
    // The closing record is written from the sell's side, so its opening price is the sell's fill.
    EXPECT_EQ(closing.openingPrice, first.closingPrice);

    // The fee share of each pair: its quantity over the closing quantity.
    const auto history = Broker().Accounts()->First()->PositionHistory();
    double totalFees = 0.0;
    for (const auto& list : history) {
        for (const auto& flat : list) {
            if (flat->Contract()->Name() == kCl) {
                totalFees = flat->TotalFees();
            }
        }
    }
    // Each pair's share is its quantity over the closing quantity: 1 of 2, so half the total.
    EXPECT_DOUBLE_EQ(first.fees, totalFees / 2);
}

TEST_F(GvxOrderTranslationTest, AFillSoundsRefreshesAndTellsBothWindowsAndSignalsAutoPilot) {
    AutoTrade(kEs);
    // Settle resets the post counts, so only posts caused by the fill below are counted.
    Settle();
    Fill(kEs, true, 1);
    const auto filled = LastBrokerOrder();

    // Exactly one sound is played, the filled sound.
    EXPECT_EQ(m_sounds, std::vector<int>{TRAPI::GVX::apiGVX::kOrderFilledSound});
    EXPECT_GT(NewOrderPosts(), 0);
    EXPECT_GT(NewAccountPosts(), 0);
    const std::vector<std::string> texts = OrderPostTexts();
    // At least one orders-changed post carries the symbol as its text.
    EXPECT_NE(std::find(texts.begin(), texts.end(), kEs), texts.end());
    EXPECT_EQ(Positions().size(), 1u);

    const std::vector<std::string> log = Api().GetTradingLogLines(kEs);
    const std::string expected =
        "Order Filled " + std::to_string(filled->Number()) + ":  [Buy 1 @ 4500.25 at ";
    EXPECT_NE(std::find_if(log.begin(), log.end(),
                           [&](const std::string& line) { return line.find(expected) != std::string::npos; }),
              log.end());
}

TEST_F(GvxOrderTranslationTest, ARejectionOfAnAutoTradedSymbolExitsItInsteadOfAsking) {
    AutoTrade(kEs);
    // The resting order is placed at the broker directly, and the rejected one is sent as a
    // program order on the same auto-traded symbol.
    const auto resting = Place(kEs, kSideBuy, GVXAPICOM::kTypeLimit, 4480.00, 1);
    Broker().RejectNextOrder("Price limit exceeded");
    Send(kEs, true, OrderKind::Limit, 4490.00, 1);
    Pump();

    // On an auto-traded symbol, no prompt is shown. Instead, the symbol's working orders are
    // cancelled and the exit is written to its trading log.
    EXPECT_TRUE(Prompter().Prompts().empty());
    EXPECT_EQ(resting->State(), GVXAPICOM::kStateCancelled);
    EXPECT_TRUE(Working().empty());
    const std::vector<std::string> log = Api().GetTradingLogLines(kEs);
    EXPECT_NE(std::find_if(log.begin(), log.end(),
                           [](const std::string& line) {
                               return line.find("Rejected Order... Price limit exceeded Exited All!") !=
                                      std::string::npos;
                           }),
              log.end());
}

TEST_F(GvxOrderTranslationTest, StateEventsTellTheAccountWindowOnlyWhileItListsOrders) {
    struct Case {
        int table;
        bool told;
    };
    // After table 1 is selected, placing an order does not post to the account window, while
    // tables 4 and 5 do. The main window is posted each time.
    for (const Case& c : {Case{1, false}, Case{4, true}, Case{5, true}}) {
        Api().SelectAcctTable(c.table);
        Settle();
        // Adding the table number to the price gives each pass a distinct order (4451, 4454,
        // 4455).
        const auto order = Place(kEs, kSideBuy, GVXAPICOM::kTypeLimit, 4450.00 + c.table, 1);
        EXPECT_EQ(NewAccountPosts() > 0, c.told) << c.table;
        EXPECT_GT(NewOrderPosts(), 0);

        // A change of the order tells it whatever it shows.
        Settle();
        // A modification posts to the account window under every table, and the working record
        // picks up the new price.
        auto draft = Broker().CreateModifyDraft(order);
        draft->SetPrice(4440.00);
        ASSERT_NE(Broker().ModifyOrder(draft), nullptr);
        Pump();
        EXPECT_GT(NewAccountPosts(), 0) << c.table;
        EXPECT_EQ(AsOrder(Working().at(std::to_string(order->Number()))).entryPrice, 4440.00);
    }
}

TEST_F(GvxOrderTranslationTest, APriceChangeBecomesAQuoteTickOfTheSymbolsSet) {
    // The true argument makes the symbol's data set exist before quotes arrive, so its tick count
    // can be read before the price changes.
    const std::shared_ptr<TRAPI::BaseData> set = Api().FindSymbolData(kEs, true);
    Broker().SubscribeQuotes(Broker().Contracts()->Item(kEs));
    Pump();
    const int before = set->GetTickCount();
    ASSERT_TRUE(Broker().SetPrice(kEs, 4503.50));
    Pump();
    ASSERT_GT(set->GetTickCount(), before);
    // The newest tick has index count - 1. Its bid equals the last price, and its ask is one 0.25
    // move above.
    const QuoteTick tick = set->GetTick(set->GetTickCount() - 1);
    EXPECT_EQ(tick.bid, 4503.50);
    EXPECT_EQ(tick.ask, 4503.75);
    EXPECT_EQ(tick.last, 4503.50);
}

// A position as the broker hands it to the position event.
class FakePosition final : public GVXAPICOM::GvxPosition {
public:
    // A position stub for HandlePositionClosed whose only varying value is the net volume passed
    // in; every other field is zero or default.
    FakePosition(std::shared_ptr<GVXAPICOM::GvxContract> contract, int volume)
        : m_contract(std::move(contract)), m_volume(volume) {}
    std::shared_ptr<GVXAPICOM::GvxContract> Contract() const override { return m_contract; }
    GVXAPICOM::GvxSummary Net() const override {
        return GVXAPICOM::GvxSummary(m_volume, 0.0, plat::OleDate());
    }
    GVXAPICOM::GvxSummary Prior() const override { return GVXAPICOM::GvxSummary(); }
    double Fees() const override { return 0.0; }
    double TotalFees() const override { return 0.0; }
    plat::OleDate Time() const override { return plat::OleDate(); }
    double Profit() const override { return 0.0; }
    std::vector<std::shared_ptr<GVXAPICOM::GvxFill>> Fills() const override { return {}; }

private:
    std::shared_ptr<GVXAPICOM::GvxContract> m_contract;
    int m_volume;
};

TEST_F(GvxOrderTranslationTest, APositionGoingFlatOffersToDeleteTheSymbolsWorkingOrders) {
    const auto contract = Broker().Contracts()->Item(kEs);
    const auto event = [&](int volume) {
        // Each event hands over a new position stub with the given net volume and then runs the
        // posted work.
        Api().HandlePositionClosed(std::make_shared<FakePosition>(contract, volume));
        Pump();
    };
    const auto order = Place(kEs, kSideBuy, GVXAPICOM::kTypeLimit, 4480.00, 1);

    // The first event of a symbol only records its quantity.
    event(0);
    // The first event for a symbol has nothing to compare against, and a change from 0 to 2 asks
    // nothing.
    event(2);
    EXPECT_TRUE(Prompter().Prompts().empty());

    // From 2 to 0: asked once; No keeps the order and tells the windows.
    Settle();
    // The answer is queued before the event, because the prompt is shown while the event is
    // handled.
    Prompter().Answer(IDNO);
    event(0);
    ASSERT_EQ(Prompter().Prompts().size(), 1u);
    EXPECT_EQ(Prompter().Prompts()[0].caption, "Working orders on chart");
    EXPECT_EQ(order->State(), GVXAPICOM::kStateWorking);
    // Declining still posts an orders-changed message, and its text is empty.
    EXPECT_EQ(OrderPostTexts().back(), "");

    // Again, and Yes deletes the symbol's working orders.
    event(1);
    Prompter().Answer(IDYES);
    event(0);
    EXPECT_EQ(Prompter().Prompts().size(), 2u);
    EXPECT_EQ(order->State(), GVXAPICOM::kStateCancelled);

    // With no working order left, nothing is asked.
    event(3);
    // Going from 3 to 0 asks nothing, because the symbol's only working order is already
    // cancelled.
    event(0);
    EXPECT_EQ(Prompter().Prompts().size(), 2u);
}

}  // namespace
}  // namespace gvx_test
