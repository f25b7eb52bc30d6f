/*
 * Maps CCI values to pane rows on a fixed scale of plus and minus kCciLimit, places threshold
 * lines on that scale and gathers the pane's settings for one draw. PrepareCciPane builds the
 * CciScale from the pane rectangle, and CciThreshold then uses that same scale for value levels.
 */
#include "render/CciScale.h"

#include "platform/StrFormat.h"
#include "render/PaneGdiDrawing.h"
#include "render/PaneIndicatorData.h"

namespace render {

CciScale::CciScale(int top_, int bottom_) : top(top_), h(bottom_ - top_ - 1) {}

double CciScale::Y(double value) const {
    // With top 10 and bottom 611, h is 600: a value of 300 maps to 11, a value of -300 to 611 and
    // 0 to 311.
    return (kCciLimit - value) * (h / (2.0 * kCciLimit)) + top + 1.0;
}

double CciScale::ZeroLine() const {
    // Equal to Y(0).
    return h - (h * 2.0 * kCciLimit) / (2.0 * kCciLimit * 2.0) + top + 1.0;
}

std::pair<std::string, std::string> CciScaleLabels() {
    return {plat::StrFormat("%0.0f", kCciLimit), plat::StrFormat("(%0.0f)", kCciLimit)};
}

ThresholdPlace CciThreshold(const CciScale& scale, const RECT& rect, double level, int unit) {
    ThresholdPlace place = UnitSwitchThreshold(unit, level, scale.Y(level), ThresholdLabelFormat::TwoDecimals,
                                               rect.top, rect.bottom);
    // Only unit 0 is moved down a pixel; every other unit keeps the row UnitSwitchThreshold gives.
    if (unit == 0) {
        place.y += 1.0;
    }
    return place;
}

CciPane PrepareCciPane(const CChart& chart, const PaneIndicatorData& data, int barCount, const RECT& rect) {
    using namespace cci_pane;
    // asLine needs the standard display as well, so a non-standard pane never draws the line,
    // whatever its calculation type.
    const bool standard = data.Bool(kStandardDisplay);
    return CciPane{MakePaneBarAxis(chart, barCount),
                   CciScale(rect.top, rect.bottom),
                   data.Color(kUpColor),
                   data.Color(kDownColor),
                   standard,
                   standard && data.Int(kCalculationType) != 0,
                   data.Int(kPeriod)};
}

}  // namespace render
