#include "indicators/IndicatorFactory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "foundation/SettingsStore.h"

#include "indicators/Indicator_SSTO.h"
#include "indicators/Indicator_VOL.h"
#include "indicators/tests/IndicatorEngineTestSupport.h"

namespace indicators::test {
namespace {

// Constructing an indicator reads the user's stored defaults: keep them in
// a temporary settings file.
class IndicatorFactoryTest : public ::testing::Test {
protected:
    EngineFixture fixture;
};

TEST_F(IndicatorFactoryTest, EveryCodeMapsToItsClassOrToNothing) {
    const char* const names[] = {"ATR",   "WAD",  "CCI",  "CMF", "DMI",   "GTR",  "HVOL", "KST", "MACD",
                                 "MFI",   "MOM",  "PPO",  "PVO", "OBV",   "PRCR", "ROC",  "RSI", "SRSI",
                                 "FSTO",  "SSTO", "TRIX", "ULT", "VOL",   "PRCB", "BW",   "RBN", "SEAS",
                                 nullptr, "COT",  "BB",   "DON", "MA",    "PSAR", "PVT",  "MAC", "ZZ",
                                 "ALLI",  "KLT",  "RLGL", "ADV", nullptr, "RBN",  "ATRO"};
    for (int code = 0; code <= 42; ++code) {
        const char* name = names[code];
        EXPECT_EQ(IndicatorClassOf(code), name ? std::string("Indicator_") + name : std::string()) << code;
    }
    EXPECT_EQ(IndicatorClassOf(101), "Indicator_MA_MAX");
    for (int code : {-1, 27, 40, 43, 100, 102, 1000}) {
        EXPECT_TRUE(IndicatorClassOf(code).empty()) << code;
    }
}

TEST_F(IndicatorFactoryTest, CreatesTheBuiltClassesWithTheirPlace) {
    const auto ssto = CreateIndicator(19, 3, 2, -1);
    ASSERT_NE(dynamic_cast<Indicator_SSTO*>(ssto.get()), nullptr);
    EXPECT_EQ(ssto->Pane(), 3);
    EXPECT_EQ(ssto->Slot(), 2);
    EXPECT_EQ(ssto->TimeFrameCode(), -1);
    EXPECT_FALSE(ssto->IsCalculated());
    EXPECT_EQ(ssto->Tag(), "SSTO");

    const auto vol = CreateIndicator(22, 0, 0, 60);
    ASSERT_NE(dynamic_cast<Indicator_VOL*>(vol.get()), nullptr);
    EXPECT_EQ(vol->TimeFrameCode(), 60);

    // Whatever a code makes is the class of its code; codes without a class
    // make nothing.
    for (int code = -2; code <= 102; ++code) {
        const auto indicator = CreateIndicator(code, 0, 0, 0);
        const std::string className(IndicatorClassOf(code));
        if (className.empty()) {
            EXPECT_EQ(indicator, nullptr) << code;
        } else if (indicator) {
            // A block tag is its class's name without "Indicator_" and underscores.
            std::string tag = className.substr(std::string_view("Indicator_").size());
            std::erase(tag, '_');
            EXPECT_EQ(indicator->Tag(), tag) << code;
        }
    }
}

TEST_F(IndicatorFactoryTest, EverySaveOfSettingsTellsWhetherTheFileTookThem) {
    std::vector<std::shared_ptr<Indicator_Data>> indicators;
    for (int code = 0; code <= 101; ++code) {
        if (std::shared_ptr<Indicator_Data> indicator = CreateIndicator(code, 1, 0, 0)) {
            indicators.push_back(std::move(indicator));
        }
    }
    ASSERT_EQ(indicators.size(), 42u);  // 41 classes, the ribbon under two codes
    for (const auto& indicator : indicators) {
        EXPECT_TRUE(indicator->SaveSettings()) << indicator->Tag();
    }
    // A folder where the settings file belongs: no write can land.
    std::filesystem::remove(GetSettingsFilePath());
    std::filesystem::create_directories(GetSettingsFilePath());
    for (const auto& indicator : indicators) {
        EXPECT_FALSE(indicator->SaveSettings()) << indicator->Tag();
    }
}

TEST_F(IndicatorFactoryTest, TheSeriesCacheCreatesThroughTheBoundFactory) {
    fixture.series.SetTimeFrame(TRAPI::DrawnData::kWeekly);
    EXPECT_EQ(fixture.series.IndicatorInt(EngineFixture::kChart, 19, 1, 0, true, 0, 0), 14);
    EXPECT_EQ(fixture.series.IndicatorInt(EngineFixture::kChart, 22, 0, 0, true, 0, 0), 3);
    EXPECT_EQ(fixture.series.GetIndicatorCount(), 2u);
    // The same key finds the same indicator, not a new one.
    fixture.series.IndicatorInt(EngineFixture::kChart, 19, 1, 0, false, 0, 9);
    EXPECT_EQ(fixture.series.IndicatorInt(EngineFixture::kChart, 19, 1, 0, true, 0, 0), 9);
    EXPECT_EQ(fixture.series.GetIndicatorCount(), 2u);
    fixture.series.IndicatorValue(EngineFixture::kChart, 19, 1, 0, 0);
    EXPECT_EQ(fixture.lookedUpMinutes.back(), 7200);  // the series' weekly code

    // A code without a class answers the neutral value and caches nothing.
    EXPECT_EQ(fixture.series.IndicatorValue(EngineFixture::kChart, 43, 1, 1, 0), 0.0);
    EXPECT_EQ(fixture.series.IndicatorInt(EngineFixture::kChart, 40, 1, 2, true, 0, 0), 0);
    EXPECT_EQ(fixture.series.GetIndicatorCount(), 2u);
}

}  // namespace
}  // namespace indicators::test
