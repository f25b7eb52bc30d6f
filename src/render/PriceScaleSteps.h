#pragma once

// The price step of a chart's price ruler and the rows of the ruler where a
// multiple of it is crossed: shared by the static ruler (its ruling lines),
// the ruler labels and, later, the OpenGL ruler. No drawing, no toolkit; the
// caller hands in its price-at-row conversion.

#include <functional>
#include <vector>

namespace render {

// The price at a window row (the chart's YToPrice).
using PriceAtRow = std::function<double(int)>;

// The ruler's divisions: the whole part of the ruling setting, at least 1
// (a setting that is not finite counts as 1).
int RulerDivisions(double rulingValue);

// The price step. Automatic: the ruler height cut into RulerDivisions parts
// (integer division), the step being the price difference of rows 10 and
// 10 + part. Fixed: the ruling setting itself, as a price. The answer may be
// 0 or not finite; IsUsableStep tells.
double PriceStep(bool automatic, double rulingValue, int rulerHeight, const PriceAtRow& priceAt);

// The price change of one pixel row below the ruler's top.
double OnePixelPrice(int rulerTop, const PriceAtRow& priceAt);

// A step the row walk can divide by: finite and above 0.
bool IsUsableStep(double step);

// The remainder of the price over the step, always in 0 .. step: a negative
// price (spreads quote below zero) crosses its multiples like a positive one.
double StepRemainder(double price, double step);

// A row of the ruler where a multiple of the step lies within one pixel
// below the row's price.
struct RulerRow {
    int y = 0;
    double price = 0.0;  // the row's own price, not yet rounded to the step
};

// Walks the rows from top while they lie above end: a row whose price is at
// most one pixel's price above a multiple of the step is taken and the walk
// skips the next row; any other row moves on by one. Nothing when the step
// is not usable or the pixel price is not finite.
std::vector<RulerRow> RulerRows(int top, int end, double step, double pixelPrice, const PriceAtRow& priceAt);

// Which ruler labels are drawn: the first one, then each whose walk row lies
// at least 2 pixels below the previous drawn label's bottom (its centre row
// plus half the text height). Input: each label's walk row and centre row.
struct LabelRow {
    int walkY = 0;
    int centreY = 0;
};
std::vector<bool> LabelsShown(const std::vector<LabelRow>& rows, int textHeight);

}  // namespace render
