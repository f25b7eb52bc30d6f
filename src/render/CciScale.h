#pragma once

#include <string>
#include <utility>

#include "platform/WinTypes.h"
#include "render/PaneScale.h"

class CChart;

// The CCI pane's fixed scale, apart from any drawing: the indicator limits
// its values to -300 .. +300, the zero line lies in the middle, and every
// value lies one pixel lower than the common pane mapping would put it.

namespace render {

inline constexpr double kCciLimit = 300.0;

struct CciScale {
    double top;
    double h;  // bottom - top - 1

    CciScale(int top, int bottom);
    // (300 - v) x (h / 600) + top + 1.
    double Y(double value) const;
    // h - (h x 600) / 1200 + top + 1, h / 2 + top + 1.
    double ZeroLine() const;
};

// "300" and "(300)".
std::pair<std::string, std::string> CciScaleLabels();

// A threshold line: value levels on the scale, percent levels one pixel
// lower than the frame's rule, as the curve is.
ThresholdPlace CciThreshold(const CciScale& scale, const RECT& rect, double level, int unit);

class PaneIndicatorData;

// What the CCI pane draws in one draw, for both views: where its bars lie,
// its scale, the areas' colours above and below zero, and its display: the
// histogram (standard), the line (standard with a calculation other than 0)
// or the W-CCI areas; bars up to the period are not drawn.
struct CciPane {
    PaneBarAxis axis;
    CciScale scale;
    COLORREF up = 0;
    COLORREF down = 0;
    bool standard = false;
    bool asLine = false;
    int period = 0;
};
CciPane PrepareCciPane(const CChart& chart, const PaneIndicatorData& data, int barCount, const RECT& rect);

// Where the CCI pane finds its settings among the indicator's parameters,
// pens and colours; both views read the same.
namespace cci_pane {
inline constexpr int kCciType = 2;
inline constexpr int kCciSeries = 2;
inline constexpr int kLinePen = 0;
inline constexpr int kUpColor = 0;
inline constexpr int kDownColor = 1;
inline constexpr int kStandardDisplay = 0;
inline constexpr int kPeriod = 0;
inline constexpr int kCalculationType = 1;
}  // namespace cci_pane

}  // namespace render
