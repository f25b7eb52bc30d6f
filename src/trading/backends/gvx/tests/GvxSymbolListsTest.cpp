/*
 * Tests how the back-end reads its loadable-symbol list from a stored setting, rewrites some roots
 * in it, and removes roots from it. Each test logs in, optionally writes the setting, and reloads
 * the list. It then pumps events until the contracts loaded for the list's roots match the
 * expected set, since contracts arrive with later events rather than with the load call.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "foundation/Setting.h"
#include "trading/backends/gvx/tests/GvxTablesFixture.h"

namespace {

using gvx_test::GvxTablesFixture;
using gvx_test::TablesApi;

// The stored list is a comma-separated string of base roots, with an empty default.
const foundation::Setting<std::string> kStoredList("LOADABLE_SYMBOLS_GVX", "");

class SymbolListsTest : public GvxTablesFixture {
protected:
    // The base symbols whose contracts the back-end holds, over all exchanges.
    std::set<std::string> LoadedBases() {
        std::set<std::string> bases;
        // The contract tree maps each exchange to bases and each base to its contracts, so only
        // the base keys are gathered.
        for (const auto& [exchange, byBase] : Tables().GetContractTree()) {
            for (const auto& [base, contracts] : byBase) {
                bases.insert(base);
            }
        }
        return bases;
    }
};

TEST_F(SymbolListsTest, AStoredListIsRepairedAndReplayed) {
    ASSERT_EQ(LogInTables(), 0);
    struct Case {
        const char* stored;
        const char* used;
        std::set<std::string> loaded;
    };
    const Case cases[] = {
        {",ZB,SI,ES,", ",ZB,ZI,ES,", {"ZB", "ES"}},  // silver's old root
        {",ZB,ER2,ES,", ",ZB,ES,", {"ZB", "ES"}},    // an obsolete root
        {"ER2,ZB,ES,", "ER2,ZB,ES,", {"ZB", "ES"}},  // at the start the rule leaves it
        {",ZB,KW,NQ,", ",ZB,NQ,", {"ZB", "NQ"}},
        {",ZB,ES", ",ZB,ES", {"ZB"}},  // no comma after the last root
        {",,ZB,,", ",,ZB,,", {"ZB"}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(kStoredList.Write(c.stored));
        Tables().LoadSymbolList();
        EXPECT_EQ(Tables().GetLoadableSymbols(), c.used) << c.stored;
        // Contracts load through events, so the test pumps until the expected bases are present.
        // The extra Pump then drains leftover events before the next case.
        EXPECT_TRUE(PumpUntil([&] { return LoadedBases() == c.loaded; })) << c.stored;
        Pump();
    }
}

TEST_F(SymbolListsTest, LogInLoadsTheDefaultList) {
    ASSERT_EQ(LogInTables(), 0);
    EXPECT_TRUE(Tables().GetLoadableSymbols().starts_with(",ZB,GCL,"));
    EXPECT_TRUE(PumpUntil(
        [&] { return LoadedBases() == std::set<std::string>{"6E", "ES", "NQ", "YM", "ZB", "ZC"}; }));
}

TEST_F(SymbolListsTest, RemovingARootRemovesEveryEntryOfIt) {
    ASSERT_EQ(LogInTables(), 0);
    ASSERT_TRUE(kStoredList.Write(",ZB,ES,NQ,ES,"));
    Tables().LoadSymbolList();
    Pump();

    // Each removal reloads the list; the contracts come with later events.
    Tables().RemoveLoadableSymbol({"E"});
    EXPECT_EQ(Tables().GetLoadableSymbols(), ",ZB,ES,NQ,ES,");
    Pump();
    Tables().RemoveLoadableSymbol({"ES"});
    // Both ES entries are removed, and the shortened list is written back to the setting.
    EXPECT_EQ(Tables().GetLoadableSymbols(), ",ZB,NQ,");
    EXPECT_EQ(kStoredList.Read(), ",ZB,NQ,");
    EXPECT_TRUE(PumpUntil([&] { return LoadedBases() == std::set<std::string>{"ZB", "NQ"}; }));
}

}  // namespace
