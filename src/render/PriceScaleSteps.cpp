/*
 * Finds the price ruler's step and the window rows where a multiple of that step is crossed, then
 * decides which labels on those rows fit without overlap. PriceStep reads prices through the
 * caller's row-to-price function. RulerRows walks rows with the step and the one-pixel price from
 * OnePixelPrice, and LabelsShown thins the labels placed on those rows.
 */
#include "render/PriceScaleSteps.h"

#include <cmath>

namespace render {

int RulerDivisions(double rulingValue) {
    if (!std::isfinite(rulingValue) || rulingValue < 1.0) {
        return 1;
    }
    // The settings keep the value far below int's range; hold it there.
    constexpr double kMostDivisions = 1e6;
    // Example: a setting of 4.7 gives 4 divisions.
    return static_cast<int>(std::trunc(std::fmin(rulingValue, kMostDivisions)));
}

double PriceStep(bool automatic, double rulingValue, int rulerHeight, const PriceAtRow& priceAt) {
    if (!automatic) {
        return rulingValue;
    }
    constexpr int kStepRow = 10;
    // Example: a ruler 400 high with 4 divisions gives part 100, and the step is the price gap
    // between rows 10 and 110. More divisions than rows make part 0 and the step 0, which
    // IsUsableStep rejects.
    const int part = rulerHeight / RulerDivisions(rulingValue);
    return std::fabs(priceAt(kStepRow) - priceAt(kStepRow + part));
}

double OnePixelPrice(int rulerTop, const PriceAtRow& priceAt) {
    return std::fabs(priceAt(rulerTop) - priceAt(rulerTop + 1));
}

bool IsUsableStep(double step) {
    return std::isfinite(step) && step > 0.0;
}

double StepRemainder(double price, double step) {
    double remainder = std::fmod(price, step);
    // fmod keeps the sign of the price, so shifting by one step maps it into range. Example:
    // fmod(-0.3, 1) is -0.3, which becomes 0.7.
    if (remainder < 0.0) {
        remainder += step;
    }
    // fmod of a tiny negative value can round up to the step itself.
    return remainder >= step ? 0.0 : remainder;
}

std::vector<RulerRow> RulerRows(int top, int end, double step, double pixelPrice, const PriceAtRow& priceAt) {
    std::vector<RulerRow> rows;
    if (!IsUsableStep(step) || !std::isfinite(pixelPrice)) {
        return rows;
    }
    int y = top;
    while (y < end) {
        const double price = priceAt(y);
        if (std::isfinite(price) && StepRemainder(price, step) <= pixelPrice) {
            rows.push_back({y, price});
            // Skipping the next row keeps one crossing from being taken on two adjacent rows.
            y += 2;
        } else {
            y += 1;
        }
    }
    return rows;
}

std::vector<bool> LabelsShown(const std::vector<LabelRow>& rows, int textHeight) {
    std::vector<bool> shown(rows.size(), false);
    bool first = true;
    long long previousBottom = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (first || rows[i].walkY >= previousBottom + 2) {
            shown[i] = true;
            first = false;
            // The sum is done in long long so a large centre row plus half the text height cannot
            // overflow int. Example: text height 13 and centre 100 give a bottom of 106, so the
            // next label needs a walk row of at least 108.
            previousBottom = static_cast<long long>(rows[i].centreY) + textHeight / 2;
        }
    }
    return shown;
}

}  // namespace render
