/*
 * Tests the pip spread table's text form and its save and load through the settings store. The
 * text form lists symbol:value pairs sorted by symbol and joined by semicolons.
 */
#include "updates/PipSpreads.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/SettingsStore.h"
#include "testing/TestEnvironment.h"
#include "updates/UpdateSettings.h"

namespace {

TEST(PipSpreads, StoredTextIsInSymbolOrderAndReadsBack) {
    app::PipSpreads table;
    EXPECT_EQ(table.ToText(), "");
    table.Set("GBP/USD", 3);
    table.Set("EUR/USD", 2);
    EXPECT_EQ(table.ToText(), "EUR/USD:2;GBP/USD:3");
    table.Set("GBP/USD", -1);
    EXPECT_EQ(table.Get("GBP/USD"), -1) << "a second Set replaces";
    EXPECT_EQ(table.Get("USD/JPY"), 0) << "a symbol never entered";
    EXPECT_EQ(app::PipSpreads::FromText(table.ToText()).Entries(), table.Entries());
}

TEST(PipSpreads, DamagedEntriesOfTheStoredTextLoseOnlyThemselves) {
    // The kept entries are EUR/USD:2, NZD/USD:-3, USD/CAD:1 and EUR:GBP:7, whose symbol is EUR:GBP
    // because the value follows the last colon. Dropped are empty pieces, an empty symbol, an
    // empty or non-numeric value, letters after the digits and a value too large to keep.
    const app::PipSpreads table = app::PipSpreads::FromText(
        ";EUR/USD:2;;:5;GBP/USD:;USD/JPY:x;USD/CHF:99999999999;AUD/USD:4z;NZD/USD:-3;EUR:GBP:7;USD/CAD:1");
    // EUR/USD sorts before EUR:GBP because '/' comes before ':'.
    EXPECT_EQ(table.ToText(), "EUR/USD:2;EUR:GBP:7;NZD/USD:-3;USD/CAD:1");
}

TEST(PipSpreads, SavedTableIsLoadedAgain) {
    testing_support::TestEnvironment environment;
    EXPECT_TRUE(app::PipSpreads().Save());
    // stored starts as unset, so an empty result shows that Save really wrote an empty text.
    std::string stored = "unset";
    ReadStringSetting(app::kPipSpreadsSetting.Key(), stored);
    EXPECT_EQ(stored, "") << "an empty table writes an empty text";

    app::PipSpreads table;
    table.Set("EUR/USD", 2);
    table.Set("GBP/USD", 3);
    ASSERT_TRUE(table.Save());
    ReadStringSetting(app::kPipSpreadsSetting.Key(), stored);
    EXPECT_EQ(stored, "EUR/USD:2;GBP/USD:3");
    EXPECT_EQ(app::PipSpreads::Load().Entries(), table.Entries());
}

}  // namespace
