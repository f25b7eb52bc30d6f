#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "foundation/Setting.h"
#include "trading/backends/gvx/tests/GvxTablesFixture.h"

namespace {

using gvx_test::GvxTablesFixture;
using gvx_test::TablesApi;
using GVXAPICOM::sim::GvxBaseContractSetup;

using SymbolLookupTest = GvxTablesFixture;

// Bar streams of the contract, started as the back-end starts its own when
// `own` (one-minute bars from a start whose seconds are 42).
void SubscribeStreams(GVXAPICOM::GvxApi& api, const std::string& symbol, int count, bool own) {
    const std::shared_ptr<GVXAPICOM::GvxContract> contract = api.Contracts()->Item(symbol);
    ASSERT_TRUE(contract) << symbol;
    for (int i = 0; i < count; ++i) {
        api.SubscribeBarStream(contract, plat::OleDate(2009, 5, 15, 12, 0, own ? 42 : 0),
                               plat::OleDateSpan(0, 0, own ? 1 : 5, 0));
    }
}

TEST_F(SymbolLookupTest, CheckSymbolCountsWhatTheBrokerKnowsAndGuardsTheStreamLimit) {
    ASSERT_EQ(LogInTables(), 0);
    TablesApi& api = Tables();
    EXPECT_EQ(api.CheckSymbol("XXM9"), 0);  // no such root: the broker is not asked
    EXPECT_EQ(api.CheckSymbol("ESM9"), 3);  // root, base contract and contract
    EXPECT_EQ(api.CheckSymbol("ESH0"), 2);  // a month the broker has not loaded
    EXPECT_EQ(api.CheckSymbol("6JM9"), 1);  // a known root the broker does not list

    // 18 running streams of other contracts leave room, the 19th fills it.
    SubscribeStreams(SimBroker(), "NQM9", 18, false);
    EXPECT_EQ(api.CheckSymbol("ESM9"), 3);
    SubscribeStreams(SimBroker(), "NQU9", 1, false);
    EXPECT_EQ(api.CheckSymbol("ESM9"), 300);
    // A symbol whose own stream runs already is never refused.
    SubscribeStreams(SimBroker(), "ESM9", 1, true);
    EXPECT_EQ(api.CheckSymbol("ESM9"), 3);
}

TEST_F(SymbolLookupTest, ContractValuesAndTexts) {
    ASSERT_EQ(LogInTables(), 0);
    TablesApi& api = Tables();

    EXPECT_EQ(api.GetPriceDecimals("ESM9"), 2);
    EXPECT_EQ(api.GetPriceDecimals("6EM9"), 5);
    EXPECT_EQ(api.GetPriceDecimals("ZBM9"), 2);  // the broker reports a fraction (-32)
    EXPECT_EQ(api.GetPriceDecimals("XXM9"), 2);

    // ES's day margin is fixed whatever the broker's margin; others take
    // half the initial margin of their base contract.
    EXPECT_DOUBLE_EQ(api.GetDayMargin("ESM9"), 562.5);
    EXPECT_DOUBLE_EQ(api.GetDayMargin("NQM9"), 350.0);
    EXPECT_DOUBLE_EQ(api.GetDayMargin("ZCN9"), 715.0);
    EXPECT_DOUBLE_EQ(api.GetDayMargin("XXM9"), 0.0);

    EXPECT_EQ(api.GetContractUnitsText("ZCN9"), "Bushels");
    EXPECT_EQ(api.GetTickUnitsText("ZCN9"), "Cents");
    EXPECT_EQ(api.GetContractUnitsText("XXM9"), "<Units>");
    EXPECT_EQ(api.GetTickUnitsText("XXM9"), "<Units>");

    EXPECT_EQ(api.ToDataSymbol("6EM9"), "+EC2009M");
    EXPECT_EQ(api.ToDataSymbol("ESH9"), "ES2019H");  // March lies behind May 2009
    EXPECT_EQ(api.ToDataSymbol("XXM9"), "");
    EXPECT_EQ(api.IsKnownBaseSymbol("ES"), 2);
    EXPECT_EQ(api.IsKnownBaseSymbol("CL"), 0);  // the broker's crude is GCL here

    EXPECT_EQ(
        api.GetContractInfoText("ESM9"),
        "One contract represents 50.00 Dollar times S&P 500 Stock Index.\n\n"
        "A tick, or minimum move is 1 / 4 (0.250000) Points per Dollar times S&P 500 Stock Index and "
        "worth $12.50 per contract.\n\n"
        "A full point movement is 1 (1.00) Points per Dollar times S&P 500 Stock Index and worth $50.00 per "
        "contract.");
    EXPECT_EQ(api.GetContractInfoText("XXM9"), "");

    const std::string venue = api.GetVenueText("ESZ9");
    EXPECT_NE(venue.find(" Electronic 2009Z - Dec."), std::string::npos) << venue;
    EXPECT_EQ(api.GetVenueText("XXZ9"), "");
    EXPECT_EQ(api.GetBaseContractName("ES"), "E-mini S&P 500");
    EXPECT_EQ(api.GetBaseContractName("XX"), "");
}

TEST_F(SymbolLookupTest, SundayOpenFollowsTheRootsRule) {
    GvxBaseContractSetup corn;  // a pit contract: no Sunday session
    corn.baseSymbol = "C";
    corn.name = "Corn (pit)";
    corn.venue = GVXAPICOM::kVenuePit;
    corn.months = "NUZ";
    GvxBaseContractSetup dollar;  // opens two hours before its weekday session
    dollar.baseSymbol = "DX-M";
    dollar.name = "US Dollar Index";
    dollar.months = "MUZ";
    BrokerConfig().baseContracts = GVXAPICOM::sim::DefaultBaseContracts();
    BrokerConfig().baseContracts.push_back(corn);
    BrokerConfig().baseContracts.push_back(dollar);
    ASSERT_EQ(LogInTables(), 0);
    ASSERT_TRUE(
        PumpUntil([&] { return Tables().CheckSymbol("DX-MM9") == 3 && Tables().CheckSymbol("CN9") == 3; }));
    TablesApi& api = Tables();

    const auto sessionStart = [&](const std::string& symbol) {
        plat::OleDate start;
        plat::OleDate end;
        api.GetSessionTimes(start, end, symbol);
        return start;
    };
    EXPECT_EQ(api.GetSundayOpenTime("CN9").GetStatus(), plat::OleStatus::Null);
    EXPECT_EQ(api.GetSundayOpenTime("DX-MM9"), sessionStart("DX-MM9") - plat::OleDateSpan(0, 2, 0, 0));
    EXPECT_EQ(api.GetSundayOpenTime("ESM9"), sessionStart("ESM9") + plat::OleDateSpan(0, 1, 30, 0));
    EXPECT_EQ(api.GetSundayOpenTime("ZBM9"), sessionStart("ZBM9"));
    // An unknown contract: the zero date-time, valid.
    EXPECT_EQ(api.GetSundayOpenTime("XXM9"), plat::OleDate());
}

// Two exchanges: A with corn (two months), B with ES.
void FillTree(gvx_test::TablesApi& api) {
    api.m_contractTree["A"]["ZC"] = {"ZCH9", "ZCK9", "ZCN9"};
    api.m_contractTree["B"]["ES"] = {"ESH9"};
    api.m_contractTree["C"]["ES"] = {"ESM9"};
    api.m_contractList = {{5, "ZCK9"}, {6, "ZCH9"}, {7, "ESH9"}, {8, "ESM9"}};
}

TEST_F(SymbolLookupTest, WalksTheContractTree) {
    TablesApi& api = Tables();
    EXPECT_EQ(api.GetFirstExchange(), "");
    EXPECT_EQ(api.GetNextExchange(), "");
    FillTree(api);

    EXPECT_EQ(api.GetFirstExchange(), "A");
    EXPECT_EQ(api.GetNextExchange(), "B");
    EXPECT_EQ(api.GetNextExchange(), "C");
    EXPECT_EQ(api.GetNextExchange(), "");
    EXPECT_EQ(api.GetNextExchange(), "");

    std::vector<std::string> all{api.GetFirstBaseSymbol("ALL")};
    for (std::string next = api.GetNextBaseSymbol("ALL"); !next.empty();
         next = api.GetNextBaseSymbol("ALL")) {
        all.push_back(next);
    }
    EXPECT_EQ(all, (std::vector<std::string>{"ZC", "ES", "ES"}));

    EXPECT_EQ(api.GetFirstBaseSymbol("B"), "ES");
    EXPECT_EQ(api.GetNextBaseSymbol("B"), "");
    EXPECT_EQ(api.GetFirstBaseSymbol("X"), "");

    // A walk survives the tree being emptied under it (a reload).
    api.GetFirstBaseSymbol("ALL");
    api.m_contractTree.clear();
    EXPECT_EQ(api.GetNextBaseSymbol("ALL"), "");
    EXPECT_EQ(api.GetNextExchange(), "");
}

TEST_F(SymbolLookupTest, MonthTextsByContractKey) {
    TablesApi& api = Tables();
    FillTree(api);
    // In May 2009 a March contract is the next decade's.
    EXPECT_EQ(api.GetContractMonthTexts("A", "ZC"),
              (std::map<int, std::string>{{5, "2009K - May"}, {6, "2019H - Mar"}}));  // ZCN9 has no key
    // "ALL" takes the first exchange, in key order, that has the base symbol.
    EXPECT_EQ(api.GetContractMonthTexts("ALL", "ES"), (std::map<int, std::string>{{7, "2019H - Mar"}}));
    EXPECT_TRUE(api.GetContractMonthTexts("A", "ES").empty());
    EXPECT_EQ(api.GetContractSymbolByKey(8), "ESM9");
    EXPECT_EQ(api.GetContractSymbolByKey(9), "");
}

TEST_F(SymbolLookupTest, StrikesAndExpirationsSplitTheOptionChainByItsFlag) {
    TablesApi& api = Tables();
    api.m_optionChains["OZNH9"] = {
        {1250.0, -1.0, true}, {20090220.0, -1.0, false}, {1300.0, -1.0, true}, {1250.0, -1.0, true}};
    EXPECT_EQ(api.GetOptionValues("ZNH9", true), (std::vector<double>{1250.0, 1300.0, 1250.0}));
    EXPECT_EQ(api.GetOptionValues("ZNH9", false), (std::vector<double>{20090220.0}));
    EXPECT_EQ(api.GetStrikes("ZNH9"), (std::vector<std::string>{"1250", "1300", "1250"}));
    EXPECT_EQ(api.GetExpirations("ZNH9"), (std::vector<std::string>{"20090220"}));
    EXPECT_TRUE(api.GetStrikes("CLH9").empty());  // a root without options
}

TEST_F(SymbolLookupTest, AddingABaseContractLoadsItAndStoresTheList) {
    ASSERT_EQ(LogInTables(), 0);
    TablesApi& api = Tables();
    const std::map<std::string, std::string> available = api.GetAvailableSymbols();
    std::string goldIndex;
    std::vector<std::string> bases;
    for (const auto& [index, base] : available) {
        bases.push_back(base);
        if (base == "GC") {
            goldIndex = index;
        }
    }
    std::sort(bases.begin(), bases.end());
    // Crude is listed by the broker as CL, a root the tables do not know.
    EXPECT_EQ(bases, (std::vector<std::string>{"6E", "ES", "GC", "NQ", "YM", "ZB", "ZC"}));

    ASSERT_FALSE(goldIndex.empty());
    api.AddLoadableSymbol({goldIndex, "not an index"});
    EXPECT_TRUE(api.GetLoadableSymbols().ends_with(",DA,GC,")) << api.GetLoadableSymbols();
    EXPECT_EQ(foundation::Setting<std::string>("LOADABLE_SYMBOLS_GVX", "").Read(), api.GetLoadableSymbols());
    EXPECT_TRUE(PumpUntil([&] { return api.CheckSymbol("GCM9") == 3; }));
}

}  // namespace
