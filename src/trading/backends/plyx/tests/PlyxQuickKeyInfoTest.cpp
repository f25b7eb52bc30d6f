#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "foundation/SettingsStore.h"
#include "trading/backends/plyx/tests/PlyxTablesFixture.h"

namespace {

using plyx_test::PlyxTablesFixture;

class QuickKeyInfoTest : public PlyxTablesFixture {
protected:
    std::string Cell(int row, int column, const std::string& chart = std::string()) {
        return Tables().GetAcctTableText(2, row, column, chart);
    }
    static std::int32_t StoredMode(const char* name) {
        std::int32_t value = -1;
        ReadSetting(std::string("PLYX_") + name, &value, sizeof value, SettingType::Ints, 1);
        return value;
    }
};

TEST_F(QuickKeyInfoTest, LabelsNameTheUnitOfEachMode) {
    EXPECT_EQ(Tables().GetRealizedPLMode(), 3);
    EXPECT_EQ(Cell(0, 0), "~L W2 h$h~Chart Open P/L: $");
    EXPECT_EQ(Cell(1, 0), "~L W2 h$h~Total Open P/L: $");
    EXPECT_EQ(Cell(2, 0), "~L W2 hPipsh~Realized P/L: Pips");
    EXPECT_EQ(Cell(4, 0), "~L W2 B~Running Balance");
    // Logged out the usable margin has no lot count.
    EXPECT_EQ(Cell(3, 0), "~L W2~Usable Margin:");

    Tables().SetPLDisplayMode(2, 0, 0);
    Tables().SetPLDisplayMode(2, 1, 1);
    Tables().SetPLDisplayMode(2, 2, 0);
    EXPECT_EQ(Cell(0, 0), "~L W2 h% ROMh~Chart Open P/L: % ROM");
    EXPECT_EQ(Cell(1, 0), "~L W2 h% ROMh~Total Open P/L: % ROM");
    EXPECT_EQ(Cell(2, 0), "~L W2 h$h~Realized P/L: $");
    Tables().SetPLDisplayMode(2, 0, 0);
    Tables().SetPLDisplayMode(2, 2, 0);
    EXPECT_EQ(Cell(0, 0), "~L W2 hPipsh~Chart Open P/L: Pips");
    EXPECT_EQ(Cell(2, 0), "~L W2 h% of Totalh~Realized P/L: % of Total");
    Tables().SetPLDisplayMode(2, 2, 0);
    EXPECT_EQ(Cell(2, 0), "~L W2 h% ROMh~Realized P/L: % ROM");

    EXPECT_EQ(Cell(0, 1), "");
    EXPECT_EQ(Cell(6, 0), "");
    EXPECT_EQ(Cell(0, 4), "");
}

TEST_F(QuickKeyInfoTest, ClicksOnALabelStepTheModeRoundAndStoreIt) {
    const int chartSteps[] = {1, 2, 0};
    for (const int expected : chartSteps) {
        Tables().SetPLDisplayMode(2, 0, 0);
        EXPECT_EQ(Tables().GetChartPLMode(), expected);
        EXPECT_EQ(StoredMode("WhichDisplayChartPL"), expected);
    }
    const int realizedSteps[] = {0, 1, 2, 3};
    for (const int expected : realizedSteps) {
        Tables().SetPLDisplayMode(2, 2, 1);
        EXPECT_EQ(Tables().GetRealizedPLMode(), expected);
        EXPECT_EQ(StoredMode("WhichDisplayRelizedPL"), expected);
    }
    Tables().SetPLDisplayMode(2, 1, 0);
    EXPECT_EQ(Tables().GetOpenPLMode(), 1);

    // Not a label: the value columns, other rows and other tables.
    Tables().SetPLDisplayMode(2, 0, 2);
    Tables().SetPLDisplayMode(2, 1, 3);
    Tables().SetPLDisplayMode(2, 3, 0);
    Tables().SetPLDisplayMode(4, 0, 0);
    EXPECT_EQ(Tables().GetChartPLMode(), 0);
    EXPECT_EQ(Tables().GetOpenPLMode(), 1);

    // The next run starts with the stored modes.
    Recreate();
    EXPECT_EQ(Tables().GetOpenPLMode(), 1);
    EXPECT_EQ(Tables().GetRealizedPLMode(), 3);
}

TEST_F(QuickKeyInfoTest, LotCountsOfTheChartsSymbolAndOfAllTrades) {
    AddTrade("T1", "EUR/USD", true, 2, 1.3);
    AddTrade("T2", "GBP/USD", false, 1, 1.5);
    EXPECT_EQ(Cell(5, 0, "EUR/USD"), "~C XbEEEEEE ^P~Long:  2");
    EXPECT_EQ(Cell(5, 1, "EUR/USD"), "~C XbEEEEEE ^N~Short:  0");
    EXPECT_EQ(Cell(5, 3, "EUR/USD"), "~C XbEEEEEE ^N~T-Short:  1");
    // Without a chart every trade counts.
    EXPECT_EQ(Cell(5, 1), "~C XbEEEEEE ^N~Short:  1");
    // The value column looks the account up first: logged out it is empty.
    EXPECT_EQ(Cell(5, 2, "EUR/USD"), "");
    EXPECT_EQ(Cell(0, 2), "");
}

}  // namespace
