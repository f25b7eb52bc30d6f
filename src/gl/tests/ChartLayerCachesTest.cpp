/*
 * Checks a chart's per-layer cache record through a table of member pointers. It covers each
 * layer's index and fresh state, and shows that each named invalidation clears only its own layer.
 * It also checks what the two bulk invalidations clear and that scales, bar numbers and lists
 * survive invalidation. Finally, replacing the price-bar list must drop its basis record.
 */
#include "gl/ChartLayerCaches.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "gl/tests/OsMesaContext.h"

namespace {

// Each row pairs a layer with its own named invalidate and validity members, so every per-layer
// accessor is exercised as well as the indexed IsValid.
struct LayerRow {
    const char* name;
    ChartLayer layer;
    void (ChartLayerCaches::*invalidate)();
    bool (ChartLayerCaches::*isValid)() const;
};

// ROW(MACD) gives the name "MACD", ChartLayer::MACD and pointers to InvalidateGLList_MACD and
// IsGLListValid_MACD; the name string also keys kPaneLayers.
#define ROW(L) \
    { #L, ChartLayer::L, &ChartLayerCaches::InvalidateGLList_##L, &ChartLayerCaches::IsGLListValid_##L }

// In the order the chart declares its caches.
const LayerRow kLayers[] = {
    ROW(PriceBars), ROW(VertRuling), ROW(MACD), ROW(VOL),     ROW(VOL2),   ROW(SSTO),    ROW(COT3), ROW(COT2),
    ROW(COT),       ROW(RBN),        ROW(SEAS), ROW(PROB),    ROW(AD),     ROW(ATR),     ROW(PRCB), ROW(BW),
    ROW(CCI),       ROW(CMF),        ROW(DMI),  ROW(FSTO),    ROW(GTR),    ROW(HVOL),    ROW(KST),  ROW(MFI),
    ROW(MOM),       ROW(OBV),        ROW(PPO),  ROW(PVO),     ROW(PRCR),   ROW(ROC),     ROW(RSI),  ROW(SRSI),
    ROW(TRIX),      ROW(ULT),        ROW(ADV),  ROW(RLGL),    ROW(PSAR),   ROW(HISTAVG), ROW(ALLI), ROW(BB),
    ROW(DON),       ROW(KLT),        ROW(MA),   ROW(MAC10x8), ROW(MAC3x3), ROW(ZZ),      ROW(PVT),
};

#undef ROW

// What InvalidateAllPaneLists clears: the period separators and every list
// of an indicator pane.
const std::set<std::string> kPaneLayers = {
    "VertRuling", "MACD", "VOL",  "VOL2", "SSTO", "COT3", "COT2", "COT",  "RBN",  "SEAS", "PROB",
    "AD",         "ATR",  "PRCB", "BW",   "CCI",  "CMF",  "DMI",  "FSTO", "GTR",  "HVOL", "KST",
    "MFI",        "MOM",  "OBV",  "PPO",  "PVO",  "PRCR", "ROC",  "RSI",  "SRSI", "TRIX", "ULT"};

// Validates every layer by index; tests start from here so that an invalidation that clears too
// much shows up.
ChartLayerCaches AllValid() {
    ChartLayerCaches caches;
    for (const LayerRow& row : kLayers) {
        caches.Validate(row.layer);
    }
    return caches;
}

TEST(ChartLayerCachesTest, TheChartHas47LayersInDeclarationOrder) {
    ASSERT_EQ(std::size(kLayers), 47u);
    ASSERT_EQ(kChartLayerCount, 47);
    for (std::size_t i = 0; i < std::size(kLayers); ++i) {
        // Each enum value must equal its row position, which checks the table against the
        // declaration order.
        EXPECT_EQ(static_cast<std::size_t>(kLayers[i].layer), i) << kLayers[i].name;
    }
    const ChartLayerCaches fresh;
    for (const LayerRow& row : kLayers) {
        EXPECT_FALSE(fresh.IsValid(row.layer)) << row.name;
        EXPECT_EQ(fresh.GetList(row.layer), nullptr) << row.name;
    }
}

TEST(ChartLayerCachesTest, EachInvalidationClearsItsOwnLayerOnly) {
    for (const LayerRow& target : kLayers) {
        // Each target gets a fresh all-valid record, so no earlier invalidation can hide a later
        // one.
        ChartLayerCaches caches = AllValid();
        (caches.*target.invalidate)();
        for (const LayerRow& row : kLayers) {
            EXPECT_EQ((caches.*row.isValid)(), row.layer != target.layer)
                << "InvalidateGLList_" << target.name << " and " << row.name;
        }
    }
}

TEST(ChartLayerCachesTest, BulkInvalidationsClearTheirLayers) {
    ChartLayerCaches panes = AllValid();
    panes.InvalidateAllPaneLists();
    ChartLayerCaches all = AllValid();
    all.InvalidateAllLists();
    EXPECT_EQ(kPaneLayers.size(), 33u);
    for (const LayerRow& row : kLayers) {
        // Layers outside kPaneLayers, such as PriceBars and the overlays, must stay valid after
        // InvalidateAllPaneLists.
        EXPECT_EQ(panes.IsValid(row.layer), kPaneLayers.count(row.name) == 0) << row.name;
        EXPECT_FALSE(all.IsValid(row.layer)) << row.name << " (the overlays and the zig-zag too)";
    }
}

TEST(ChartLayerCachesTest, ScalesAndBarsAreKeptWithTheirLayers) {
    ChartLayerCaches caches;
    // A negative bar number stands for no bar compiled yet.
    EXPECT_LT(caches.GetGLListBar_PriceBars(), 0) << "no bar compiled yet";
    caches.ValidateGLList_PSAR(2.5, 0.75);
    caches.ValidateGLList_RBN(4.0);
    caches.SetGLListBar_ATR(120);
    // Invalidating PSAR keeps the scales it was validated with and leaves other layers' validity,
    // scales and bar numbers unchanged.
    caches.InvalidateGLList_PSAR();
    EXPECT_FALSE(caches.IsGLListValid_PSAR());
    EXPECT_DOUBLE_EQ(caches.GetGLListScale_PSAR(), 2.5);
    EXPECT_DOUBLE_EQ(caches.GetGLListScale2_PSAR(), 0.75);
    EXPECT_TRUE(caches.IsGLListValid_RBN());
    EXPECT_DOUBLE_EQ(caches.GetGLListScale_RBN(), 4.0);
    EXPECT_EQ(caches.GetGLListBar_ATR(), 120);
}

TEST(ChartLayerCachesTest, InvalidatingKeepsTheListAndReplacingDropsTheChartsReference) {
    GL::testing::OsMesaContext context;
    ChartLayerCaches caches;
    auto first = GL::DisplayList::Create();
    caches.SetGLList_VOL(first);
    caches.ValidateGLList_VOL();
    caches.InvalidateGLList_VOL();
    EXPECT_EQ(caches.GetGLList_VOL(), first);
    // The second reference is the chart's; replacing its list drops only that one, leaving the
    // local pointer and the registry's.
    EXPECT_EQ(first.use_count(), 3) << "the caller, the chart and the registry";
    caches.SetGLList_VOL(GL::DisplayList::Create());
    EXPECT_EQ(first.use_count(), 2);
    EXPECT_NE(caches.GetGLList_VOL(), first);
}

TEST(ChartLayerCachesTest, SettingThePriceBarListDropsWhatTheOldOneWasCompiledFor) {
    ChartLayerCaches caches;
    EXPECT_FALSE(caches.GetGLListBasis_PriceBars());
    caches.SetGLListBasis_PriceBars({39814.0, 39850.0, {1.0, 2.0}});
    ASSERT_TRUE(caches.GetGLListBasis_PriceBars());
    EXPECT_EQ(caches.GetGLListBasis_PriceBars()->referenceDate, 39850.0);
    EXPECT_EQ(caches.GetGLListBasis_PriceBars()->look, (std::vector<double>{1.0, 2.0}));

    // Another layer's list leaves the record alone.
    caches.SetGLList_SSTO(nullptr);
    EXPECT_TRUE(caches.GetGLListBasis_PriceBars());
    // Only the price-bar setter drops the basis, even when it sets null.
    caches.SetGLList_PriceBars(nullptr);
    EXPECT_FALSE(caches.GetGLListBasis_PriceBars());
}

}  // namespace
