#include "render/PriceScaleSteps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using render::LabelRow;
using render::RulerRow;

// A linear scale: price at row y is top - y x perPixel.
render::PriceAtRow Linear(double top, double perPixel) {
    return [=](int y) { return top - y * perPixel; };
}

std::vector<int> RowsOf(const std::vector<RulerRow>& rows) {
    std::vector<int> ys;
    for (const RulerRow& row : rows) {
        ys.push_back(row.y);
    }
    return ys;
}

TEST(PriceScaleStepsTest, DivisionsAreTheWholePartAndAtLeastOne) {
    struct Case {
        double value;
        int divisions;
    };
    const Case cases[] = {{5.0, 5},
                          {5.9, 5},
                          {1.0, 1},
                          {0.5, 1},
                          {0.0, 1},
                          {-3.0, 1},
                          {std::numeric_limits<double>::quiet_NaN(), 1},
                          {1e300, 1000000}};
    for (const Case& c : cases) {
        EXPECT_EQ(render::RulerDivisions(c.value), c.divisions) << c.value;
    }
}

TEST(PriceScaleStepsTest, AutomaticStepIsMeasuredFromRowTenOverOneDivision) {
    // 500 rows in 5 divisions: 100 rows of 0.02 each between rows 10 and 110.
    const double step = render::PriceStep(true, 5.0, 500, Linear(50.0, 0.02));
    EXPECT_NEAR(step, 2.0, 1e-9);
    // A fixed step is the setting itself, whatever the scale.
    EXPECT_EQ(render::PriceStep(false, 0.25, 500, Linear(50.0, 0.02)), 0.25);
    EXPECT_NEAR(render::OnePixelPrice(30, Linear(50.0, 0.02)), 0.02, 1e-12);
}

TEST(PriceScaleStepsTest, UnusableStepsDrawNoRows) {
    const auto price = Linear(100.0, 0.1);
    for (const double step :
         {0.0, -1.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_FALSE(render::IsUsableStep(step));
        EXPECT_TRUE(render::RulerRows(0, 100, step, 0.1, price).empty()) << step;
    }
    EXPECT_TRUE(render::RulerRows(0, 100, 1.0, std::numeric_limits<double>::quiet_NaN(), price).empty());
}

TEST(PriceScaleStepsTest, RowsFallWhereTheStepIsCrossed) {
    // 0.1 per row from 100.05 down: multiples of 1 are crossed in rows 0,
    // 10, 20, ...
    const auto rows = render::RulerRows(0, 45, 1.0, 0.1, Linear(100.05, 0.1));
    EXPECT_EQ(RowsOf(rows), (std::vector<int>{0, 10, 20, 30, 40}));
    EXPECT_NEAR(rows[1].price, 99.05, 1e-9);
}

TEST(PriceScaleStepsTest, NegativePricesCrossTheirMultiplesLikePositiveOnes) {
    // The same spacing below zero: a remainder with the sign of the price
    // would take every other row.
    const auto rows = render::RulerRows(0, 45, 1.0, 0.1, Linear(-0.05, 0.1));
    EXPECT_EQ(RowsOf(rows), (std::vector<int>{9, 19, 29, 39}));
    // Across zero.
    const auto across = render::RulerRows(0, 30, 1.0, 0.1, Linear(1.05, 0.1));
    EXPECT_EQ(RowsOf(across), (std::vector<int>{0, 10, 20}));
}

TEST(PriceScaleStepsTest, StepRemainderStaysWithinTheStep) {
    struct Case {
        double price;
        double step;
        double remainder;
    };
    const Case cases[] = {
        {7.5, 2.0, 1.5}, {-7.5, 2.0, 0.5}, {-8.0, 2.0, 0.0}, {0.0, 0.25, 0.0}, {-1e-18, 1.0, 0.0}};
    for (const Case& c : cases) {
        const double r = render::StepRemainder(c.price, c.step);
        EXPECT_NEAR(r, c.remainder, 1e-12) << c.price << " over " << c.step;
        EXPECT_GE(r, 0.0);
        EXPECT_LT(r, c.step);
    }
}

TEST(PriceScaleStepsTest, LabelsKeepTheirWalkRowClearOfThePreviousLabel) {
    // Text height 11: a drawn label at centre c ends at c + 5; the next is
    // drawn once its walk row reaches c + 7.
    const std::vector<LabelRow> rows{{0, 1}, {4, 5}, {8, 9}, {12, 14}, {20, 22}};
    EXPECT_EQ(render::LabelsShown(rows, 11), (std::vector<bool>{true, false, true, false, true}));
    EXPECT_TRUE(render::LabelsShown({}, 11).empty());
}

}  // namespace
