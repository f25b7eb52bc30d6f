/*
 * Tests the symbol table: its row counts, the round trip between broker roots and data roots, root
 * lookup, the expansion of one-digit contract years, units texts, option roots and month codes.
 * Each table is built with a clock function, and that clock's date decides which decade a
 * one-digit contract year means. The round-trip test scans a range of ids, so every broker root
 * must convert to a data symbol and back to the same id.
 */
#include "trading/backends/gvx/GvxSymbolTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using TRAPI::GVX::GvxSymbolTable;

// Today as the table's clock sees it.
GvxSymbolTable TableOn(int year, int month) {
    // The clock always returns noon on the 15th of the given month, so results never depend on the
    // machine's date.
    return GvxSymbolTable([year, month] { return plat::OleDate(year, month, 15, 12, 0, 0); });
}

TEST(GvxSymbolTableTest, TablesHaveTheirRowsAndEveryBrokerRootIsOneContract) {
    const GvxSymbolTable table = TableOn(2009, 1);
    // These are the row counts of the built-in tables, so adding or removing a row fails here
    // until the count is changed too.
    EXPECT_EQ(table.RootIdCount(), 127u);
    EXPECT_EQ(table.BrokerRootCount(), 112u);
    EXPECT_EQ(table.UnitsTextCount(), 126u);
    EXPECT_EQ(table.OptionRootCount(), 34u);

    // Every contract that has a broker root converts there and back: a
    // mistyped row or a root given to two contracts shows up here.
    int converted = 0;
    std::set<std::string> brokerRoots;
    // Ids with no broker root give an empty string and are skipped, so the scan counts only the
    // ids that convert.
    for (int id = 0; id < 700000; ++id) {
        const std::string root = table.GetBrokerRoot(id);
        if (root.empty()) {
            continue;
        }
        ++converted;
        // A failed insert means a second id gave the same broker root.
        EXPECT_TRUE(brokerRoots.insert(root).second) << root;
        EXPECT_EQ(table.FindRoot(root, true), id) << root;
        // Passing true returns only the data root. Passing false (as on 250) returns the whole
        // data symbol with the year expanded.
        const std::string dataRoot = table.FromBrokerSymbol(root + "H9", true);
        ASSERT_FALSE(dataRoot.empty()) << root;
        // In January 2009 the March contract H9 still lies ahead, so it expands to 2009H and not
        // 2019H.
        EXPECT_EQ(table.GetRootId(dataRoot + "2009H"), id) << dataRoot;
        EXPECT_EQ(table.ToBrokerContract(dataRoot + "2009H", false), root + "H9") << dataRoot;
        EXPECT_EQ(table.FromBrokerSymbol(root + "H9", false), dataRoot + "2009H") << root;
    }
    // Equals BrokerRootCount, so every broker root was found at exactly one id in the scanned
    // range.
    EXPECT_EQ(converted, 112);
}

TEST(GvxSymbolTableTest, FindRootCutsTheSuffixUnlessKeptWhole) {
    const GvxSymbolTable table = TableOn(2009, 5);
    struct Case {
        const char* symbol;
        bool keepWhole;
        int id;
    };
    // With keepWhole the symbol must be the root itself, so "6AH9" kept whole fails. Lowercase
    // input still matches, roots may hold a dash, and a symbol too short to carry a suffix ("E")
    // finds nothing.
    const Case cases[] = {
        {"6AH9", false, 100326}, {"6A", true, 100326},      {"6AH9", true, -1},
        {"6ah9", false, 100326}, {"OJ-MH9", false, 500011}, {"GSIZ9", false, 280826},
        {"XXH9", false, -1},     {"E", false, -1},          {"", true, -1},
        {"ESH9", false, 141825},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(table.FindRoot(c.symbol, c.keepWhole), c.id) << c.symbol << " " << c.keepWhole;
    }
}

TEST(GvxSymbolTableTest, DataSymbolsConvertToContractSymbols) {
    const GvxSymbolTable table = TableOn(2009, 5);
    struct Case {
        const char* data;
        bool rootOnly;
        const char* broker;
    };
    // The data root is what is left after the trailing year and month (five characters), which is
    // why "+AD2009" reads as root "+A". The broker suffix keeps only the last digit of the year,
    // so 2010M becomes M0.
    const Case cases[] = {
        {"+AD2009H", false, "6AH9"},
        {"ES2010M", false, "ESM0"},
        {"+AD", true, "6A"},
        {"@AB2009H", false, ""},  // a data root without a broker root
        {"KW2009H", false, ""},
        {"SI2009H", false, ""},
        {"+AD2009A", false, "6A 9"},  // no month letter: a blank stands for it
        {"+AD2009", false, ""},       // its root would read "+A"
        {"", false, ""},
        {"H", false, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(table.ToBrokerContract(c.data, c.rootOnly), c.broker) << c.data;
    }
    EXPECT_EQ(table.GetRootId("+AD2009H"), 100326);
    EXPECT_EQ(table.GetRootId("FDAX2009Z"), 600001);
    EXPECT_EQ(table.GetRootId("ZZ2009H"), -1);
    EXPECT_EQ(table.GetRootId(""), -1);
}

TEST(GvxSymbolTableTest, ContractYearsFollowTheServerDate) {
    // May 2009: month letter K.
    const GvxSymbolTable may2009 = TableOn(2009, 5);
    struct Case {
        const char* symbol;
        const char* expanded;
    };
    // In May (K) 2009, a 9 with a month at or after K stays in 2009, and an earlier month (H)
    // moves to 2019. A digit below 9 (0, 5, 8) means 201x. A symbol too short for a root and a
    // suffix gives an empty string.
    const Case cases[] = {
        {"ESM9", "2009M"}, {"ESK9", "2009K"}, {"ESH9", "2019H"}, {"ESH0", "2010H"},
        {"ESZ5", "2015Z"}, {"ESZ8", "2018Z"}, {"ESHX", "2010H"},  // a non-digit year reads as 0
        {"E", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(may2009.ExpandContractYear(c.symbol), c.expanded) << c.symbol;
    }
    // FromBrokerSymbol uses the same year rule, so H9 in May 2009 becomes 2019H.
    EXPECT_EQ(may2009.FromBrokerSymbol("6AH9", false), "+AD2019H");
    EXPECT_EQ(may2009.FromBrokerSymbol("6AH9", true), "+AD");
    EXPECT_EQ(may2009.FromBrokerSymbol("XXH9", false), "");

    // Any year from 2000 to 2008: ESZ9 is the December contract of 2009.
    for (int year = 2000; year <= 2008; ++year) {
        // From 2000 to 2008 the digit 9 is above the current year's digit, so it stays in the same
        // decade even in December.
        EXPECT_EQ(TableOn(year, 12).ExpandContractYear("ESZ9"), "2009Z") << year;
    }

    // A clock without a valid date: the machine's date stands in.
    const GvxSymbolTable noClock([] { return plat::OleDate(1.0e9); });
    // Only the length is checked, because the machine's date decides the year.
    EXPECT_EQ(noClock.ExpandContractYear("ESZ9").size(), 5u);
}

TEST(GvxSymbolTableTest, UnitsAndOptionRoots) {
    const GvxSymbolTable table = TableOn(2009, 5);
    // The contract units and the tick units are joined by a comma, and a stored trailing space is
    // kept. An unknown or empty symbol gets the placeholder for both.
    EXPECT_EQ(table.GetUnitsText("ZCH9"), "Bushels,Cents");
    EXPECT_EQ(table.GetUnitsText("ZIH9"), "Troy Oz,Dollars");
    EXPECT_EQ(table.GetUnitsText("MDH9"), "Dollars ,Points");
    EXPECT_EQ(table.GetUnitsText("XXH9"), "<Units>,<Units>");
    EXPECT_EQ(table.GetUnitsText(""), "<Units>,<Units>");

    // The option symbol is "O", then the option root, then the contract's month and year. The
    // option root may differ from the futures root (6E gives EUR, GSI gives SI). A root without
    // options, or a symbol too short, gives an empty string.
    EXPECT_EQ(table.ToOptionSymbol("6EU9"), "OEURU9");
    EXPECT_EQ(table.ToOptionSymbol("ESH9"), "OESH9");
    EXPECT_EQ(table.ToOptionSymbol("ZNH9"), "OZNH9");
    EXPECT_EQ(table.ToOptionSymbol("GSIK9"), "OSIK9");
    EXPECT_EQ(table.ToOptionSymbol("CLH9"), "");
    EXPECT_EQ(table.ToOptionSymbol("H"), "");
}

TEST(GvxSymbolTableTest, MonthCodes) {
    const char letters[] = "FGHJKMNQUVXZ";
    const char* names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int month = 1; month <= 12; ++month) {
        const char letter = letters[month - 1];
        EXPECT_EQ(GvxSymbolTable::MonthLetter(month), letter);
        EXPECT_EQ(GvxSymbolTable::MonthName(letter), names[month - 1]);
        EXPECT_EQ(GvxSymbolTable::MonthLetterOfName(names[month - 1]), letter);
        EXPECT_EQ(GvxSymbolTable::MonthLetterOfSymbol(std::string("ES") + letter), letter);
    }
    // Anything out of range maps to a blank: month 0 or 13, a non-month or lowercase letter, a
    // full month name, or a symbol whose last character is not a month letter.
    EXPECT_EQ(GvxSymbolTable::MonthLetter(0), ' ');
    EXPECT_EQ(GvxSymbolTable::MonthLetter(13), ' ');
    EXPECT_EQ(GvxSymbolTable::MonthName('A'), " ");
    EXPECT_EQ(GvxSymbolTable::MonthName('h'), " ");
    EXPECT_EQ(GvxSymbolTable::MonthLetterOfName("March"), ' ');
    EXPECT_EQ(GvxSymbolTable::MonthLetterOfSymbol(""), ' ');
    EXPECT_EQ(GvxSymbolTable::MonthLetterOfSymbol("ES9"), ' ');
}

}  // namespace
