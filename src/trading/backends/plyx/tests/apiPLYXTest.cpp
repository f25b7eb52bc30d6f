// The forex back-end object: its answers before and after a log-in, its
// settings, the default pair lists and the orders-changed notice.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/RegisteredMessages.h"
#include "foundation/SettingsStore.h"
#include "trading/backends/plyx/tests/PlyxFixture.h"

namespace plyx_test {
namespace {

using TRAPI::PLYX::apiPLYX;

// Every case in this file uses the PlyxFixture's back-end through Api(); the fixture adds nothing
// of its own here.
class apiPLYXTest : public PlyxFixture {};

// A back-end that has never logged in: the realized profit mode starts at 3 while the chart and
// open modes start at 0, and the table count is the class's own kTableCount constant.
TEST_F(apiPLYXTest, AFreshObjectAnswersItsConstantsAndDefaults) {
    apiPLYX& api = Api();
    EXPECT_EQ(api.GetSettingsPrefix(), "PLYX_");
    EXPECT_EQ(api.GetVenueText("EUR/USD"), "");
    EXPECT_EQ(api.GetSymbolLimit(), 12);
    EXPECT_EQ(api.GetSubscriptionLimit(), 0);
    EXPECT_FALSE(api.IsRealAccount());
    EXPECT_FALSE(api.IsStopLimitMarketOnly()) << "no first-in-first-out rule before a log-in";
    EXPECT_EQ(api.GetLotSizeValue(), 1);
    EXPECT_EQ(api.GetAccountIdValue(), "");
    EXPECT_EQ(api.GetChartPLMode(), 0);
    EXPECT_EQ(api.GetOpenPLMode(), 0);
    EXPECT_EQ(api.GetRealizedPLMode(), 3);
    EXPECT_EQ(api.GetAcctTableCount(), apiPLYX::kTableCount);
    EXPECT_FALSE(api.IsEventThreadRunning());
}

// Only the upper-case "JPY" pairs give 0.01. "usd/jpy" and the empty symbol both fall to 0.0001,
// so the test shows the match is case-sensitive and that an empty symbol is not an error.
TEST_F(apiPLYXTest, PipSizesAreAHundredthForYenPairsOnly) {
    struct Case {
        const char* symbol;
        double pip;
    };
    for (const Case& c : {Case{"USD/JPY", 0.01}, Case{"EUR/JPY", 0.01}, Case{"EUR/USD", 0.0001},
                          Case{"usd/jpy", 0.0001}, Case{"", 0.0001}}) {
        EXPECT_DOUBLE_EQ(Api().GetPipSize(c.symbol), c.pip) << c.symbol;
    }
}

TEST_F(apiPLYXTest, TheProfitDisplayModesAndTheDisplayZoneComeFromTheSettings) {
    const std::int32_t realized = 1;
    const std::int32_t chart = 2;
    // Both settings are written before the first Api() call, so the back-end made by that call
    // reads them. The open mode is left unset to show it keeps its default 0.
    WriteSetting("PLYX_WhichDisplayRelizedPL", &realized, sizeof realized, SettingType::Ints, 1);
    WriteSetting("PLYX_WhichDisplayChartPL", &chart, sizeof chart, SettingType::Ints, 1);
    WriteStringSetting("PLYX_DISPLAY_TIMEZONE", "Tokyo Standard Time");
    apiPLYX& api = Api();
    EXPECT_EQ(api.GetRealizedPLMode(), 1);
    EXPECT_EQ(api.GetChartPLMode(), 2);
    EXPECT_EQ(api.GetOpenPLMode(), 0);
    EXPECT_EQ(api.GetDisplayTimeZone(), "Tokyo Standard Time");
}

// The real list keeps the demo length of 25 and adds five pairs from index 25 onward. A list that
// already holds an entry is left exactly as it was.
TEST(PlyxPairListTest, TheDefaultPairsAreTwentyFiveAndFiveMoreForARealAccount) {
    std::vector<std::string> demo;
    TRAPI::PLYX::PlyxPairList(demo, false);
    ASSERT_EQ(demo.size(), 25u);
    EXPECT_EQ(demo.front(), "AUD/CAD");
    EXPECT_EQ(demo[13], "EUR/USD");
    EXPECT_EQ(demo.back(), "USD/TRY");

    std::vector<std::string> real;
    TRAPI::PLYX::PlyxPairList(real, true);
    ASSERT_EQ(real.size(), 30u);
    EXPECT_EQ(real[25], "GBP/CAD");
    EXPECT_EQ(real.back(), "EUR/TRY");

    std::vector<std::string> filled{"X/Y"};
    TRAPI::PLYX::PlyxPairList(filled, true);
    EXPECT_EQ(filled, std::vector<std::string>{"X/Y"}) << "only an empty list is filled";
}

// The demo size is checked again after the real one, so asking for one list never changes the size
// of the other.
TEST(PlyxPairListTest, ADemoAccountsListDoesNotCutTheListOfALaterRealAccount) {
    EXPECT_EQ(TRAPI::PLYX::DefaultPairs(false).size(), 25u);
    EXPECT_EQ(TRAPI::PLYX::DefaultPairs(true).size(), 30u);
    EXPECT_EQ(TRAPI::PLYX::DefaultPairs(false).size(), 25u);
}

// Each DataChange posts RWM_API_ORDERS_CHANGED with the symbol as text and the flag as lParam
// (true 1, false 0). The empty symbol is posted too.
TEST_F(apiPLYXTest, DataChangePostsAFreshTextAndTheFlagToTheMainWindowOnly) {
    Api().DataChange("EUR/USD", true);
    Api().DataChange("", false);
    // The notices are posted, not sent, so nothing is counted until the loop is pumped.
    Pump();
    const auto posts = Received(m_mainWindow, RWM_API_ORDERS_CHANGED);
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(TextOf(posts[0]), "EUR/USD");
    EXPECT_EQ(posts[0].lParam, 1);
    EXPECT_EQ(TextOf(posts[1]), "");
    EXPECT_EQ(posts[1].lParam, 0);

    // With the main window cleared, the third change reaches no one, and the count stays at the
    // two already received.
    Api().SetMainWindow(nullptr);
    Api().DataChange("USD/JPY", true);
    Pump();
    EXPECT_EQ(Count(m_mainWindow, RWM_API_ORDERS_CHANGED), 2);
}

// The slot GetTickSize answers the offer's margin requirement, as do these.
TEST_F(apiPLYXTest, ReturnBaseAndPointValueAreTheMarginRequirementTheTickSizeSlotAnswers) {
    // After a log-in the three answers must agree for each symbol, including "NOT/APAIR", which
    // names no pair.
    LogInOk();
    for (const std::string symbol : {"EUR/USD", "USD/JPY", "NOT/APAIR"}) {
        const double margin = Api().GetTickSize(symbol);
        EXPECT_DOUBLE_EQ(Api().GetReturnBase(symbol), margin) << symbol;
        EXPECT_DOUBLE_EQ(Api().GetPointValue(symbol), margin) << symbol;
    }
}

}  // namespace
}  // namespace plyx_test
