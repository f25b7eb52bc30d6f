/*
 * Tests the checks the back-end makes before a broker order goes out: the text that names an
 * order's missing parts, the refusal of incomplete orders, the refusal of market-type orders while
 * the contract's market is closed, and the closed-market message with its shutdown period shown in
 * the display zone. A refused order also drops the local order whose id came with it, and its
 * message box appears only once the event loop is pumped. The fixture adds a pit corn contract
 * with no Sunday session, so a Sunday server time makes that market closed.
 */
#include <gtest/gtest.h>

#include <string>

#include "trading/backends/gvx/tests/GvxTablesFixture.h"

namespace {

using gvx_test::GvxTablesFixture;
using gvx_test::TablesApi;
using TRAPI::GVX::apiGVX;

class OrderChecksTest : public GvxTablesFixture {
protected:
    OrderChecksTest() {
        // Corn in the pit: no Sunday session, so on a Sunday it is closed.
        GVXAPICOM::sim::GvxBaseContractSetup corn;
        corn.baseSymbol = "C";
        corn.name = "Corn (pit)";
        corn.venue = GVXAPICOM::kVenuePit;
        corn.months = "NUZ";
        // Assigning the defaults before the push_back keeps the default contracts alongside corn
        // instead of leaving corn alone in the list.
        BrokerConfig().baseContracts = GVXAPICOM::sim::DefaultBaseContracts();
        BrokerConfig().baseContracts.push_back(corn);
    }

    // Makes a market buy local order of the symbol and returns its id, which CheckBrokerOrder is
    // handed so it can drop that order when it refuses.
    std::string AddLocalOrder(const std::string& symbol) {
        TRAPI::OrderPoint entry;
        entry.Set(plat::OleDate(2009, 5, 17, 14, 0, 0), 400.0, 1, 1);
        return Tables().CreateLocalOrder(symbol, true, TRAPI::OrderKind::Market, entry, 5, false);
    }

    // A complete order of the first account.
    std::shared_ptr<GVXAPICOM::GvxOrderDraft> Draft(const std::string& symbol, int type) {
        // Account, contract, side, quantity, type and price are all set; only the type varies
        // between callers.
        const std::shared_ptr<GVXAPICOM::GvxOrderDraft> draft = SimBroker().CreateOrderDraft();
        draft->SetAccount(SimBroker().Accounts()->Item(0));
        draft->SetContract(SimBroker().Contracts()->Item(symbol));
        draft->SetSide(GVXAPICOM::kSideBuy);
        draft->SetQuantity(1);
        draft->SetType(type);
        draft->SetPrice(400.0);
        return draft;
    }

    testing_support::ScriptedPrompter& Prompter() { return m_services.Prompter(); }
};

TEST(OrderCheckTextsTest, MissingPartsAreListedInOrder) {
    using namespace GVXAPICOM;
    EXPECT_EQ(apiGVX::MissingPartsText(kMissingAccount | kMissingQuantity),
              "Order missing part: Account, Quantity.");
    // Parts are listed in the function's fixed order, so Side comes before Contract whichever way
    // the flags are combined.
    EXPECT_EQ(apiGVX::MissingPartsText(kMissingContract | kMissingSide),
              "Order missing part: Side, Contract.");
    // A bit with no part name gives the bare sentence with no colon and no list.
    EXPECT_EQ(apiGVX::MissingPartsText(1024), "Order missing part.");
    EXPECT_EQ(apiGVX::MissingPartsText(64 | 128 | 256 | 512),
              "Order missing part: Stop/Limt Price, Extended Parrams, Execution Time, Allocation Block.");
}

TEST_F(OrderChecksTest, AnIncompleteOrderIsRefusedAndItsLocalOrderDropped) {
    ASSERT_EQ(LogInTables(), 0);
    const std::string id = AddLocalOrder("ESM9");
    // The draft has a contract, type and price but no account, side or quantity.
    const std::shared_ptr<GVXAPICOM::GvxOrderDraft> draft = SimBroker().CreateOrderDraft();
    draft->SetContract(SimBroker().Contracts()->Item("ESM9"));
    draft->SetType(GVXAPICOM::kTypeLimit);
    draft->SetPrice(4400.0);

    EXPECT_FALSE(Tables().CheckBrokerOrder(draft, id));
    EXPECT_FALSE(Tables().LocalOrders().Copy(id));
    // The message comes once no lock is held any more.
    EXPECT_TRUE(Prompter().Prompts().empty());
    // The answer is queued before Pump runs the posted message box, which takes it.
    Prompter().Answer(IDOK);
    Pump();
    ASSERT_EQ(Prompter().Prompts().size(), 1u);
    EXPECT_EQ(Prompter().Prompts()[0].caption, "Order Error!");
    EXPECT_EQ(Prompter().Prompts()[0].text, apiGVX::MissingPartsText(draft->MissingParts()));
    EXPECT_NE(Prompter().Prompts()[0].text.find(" Account,"), std::string::npos);
}

TEST_F(OrderChecksTest, OnlyMarketOrdersWaitForAnOpenMarket) {
    ASSERT_EQ(LogInTables(), 0);
    // Pumps until CheckSymbol gives 3 for CN9 before the market check is made.
    ASSERT_TRUE(PumpUntil([&] { return Tables().CheckSymbol("CN9") == 3; }));
    // Sunday 17 May 2009: the pit is closed all day.
    Tables().SetServerTime(plat::OleDate(2009, 5, 17, 15, 0, 0));
    ASSERT_FALSE(Tables().IsMarketOpen("CN9"));

    const std::string limitId = AddLocalOrder("CN9");
    // A limit order passes even with the market closed, and its local order stays.
    EXPECT_TRUE(Tables().CheckBrokerOrder(Draft("CN9", GVXAPICOM::kTypeLimit), limitId));
    EXPECT_TRUE(Tables().LocalOrders().Copy(limitId));

    const std::string marketId = AddLocalOrder("CN9");
    EXPECT_FALSE(Tables().CheckBrokerOrder(Draft("CN9", GVXAPICOM::kTypeMarket), marketId));
    EXPECT_FALSE(Tables().LocalOrders().Copy(marketId));
    Prompter().Answer(IDOK);
    Pump();
    ASSERT_EQ(Prompter().Prompts().size(), 1u);
    const auto& prompt = Prompter().Prompts()[0];
    EXPECT_EQ(prompt.caption, "CN9 Is Closed.");
    const std::string name = SimBroker().Contracts()->Item("CN9")->Description();
    // rfind at position 0 checks that the text starts with the contract's name line.
    EXPECT_EQ(prompt.text.rfind(name + " is currently closed.\n\n  - This market opens at ", 0), 0u)
        << prompt.text;
    // Sunday has no pit session, so its open reads n/a, and no shutdown period is mentioned.
    EXPECT_NE(prompt.text.find("\n  - Sunday's open is n/a."), std::string::npos) << prompt.text;
    EXPECT_EQ(prompt.text.find("shutdown"), std::string::npos);

    // Market If Touched waits too; without a local order nothing is dropped.
    EXPECT_FALSE(Tables().CheckBrokerOrder(Draft("CN9", GVXAPICOM::kTypeMarketIfTouched), std::string()));
    EXPECT_TRUE(Tables().LocalOrders().Copy(limitId));
    Prompter().Answer(IDOK);
    Pump();
    EXPECT_EQ(Prompter().Prompts().size(), 2u);
}

TEST_F(OrderChecksTest, TheClosedEsMarketNamesItsDailyShutdownInTheDisplayZone) {
    ASSERT_EQ(LogInTables(), 0);
    // In Mountain time the shutdown reads 3:30 to 4:00; in Eastern time, two hours later, it reads
    // 5:30.
    Tables().SetDisplayTimeZone("Mountain Standard Time");
    const std::string text =
        Tables().ClosedMarketText("ESM9", "E-mini S&P 500", plat::OleDate(2009, 1, 14, 12, 0, 0));
    // Unlike the pit text, this line has no indent before the dash.
    EXPECT_EQ(text.rfind("E-mini S&P 500 is currently closed.\n\n- This market opens at ", 0), 0u) << text;
    const std::size_t shutdown = text.find("\n\nAdditionally there is a shutdown period\nfrom ");
    ASSERT_NE(shutdown, std::string::npos) << text;
    const std::string period = text.substr(shutdown);
    EXPECT_NE(period.find("3:30"), std::string::npos) << period;
    EXPECT_NE(period.find(" to 4:00"), std::string::npos) << period;
    // The message ends with a newline.
    EXPECT_EQ(text.back(), '\n');

    Tables().SetDisplayTimeZone("Eastern Standard Time");
    const std::string eastern =
        Tables().ClosedMarketText("ESM9", "E-mini S&P 500", plat::OleDate(2009, 1, 14, 12, 0, 0));
    EXPECT_NE(eastern.substr(eastern.find("Additionally")).find("5:30"), std::string::npos) << eastern;
}

}  // namespace
