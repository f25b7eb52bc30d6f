#pragma once

#include <string>
#include <vector>

class CChart;

namespace TRAPI {
class DrawnData;
}

// The trading systems a chart can serve, as the Auto Pilot page offers them
// in its two system boxes: the price-pane overlays that are shown with their
// arrows on, then the pane indicators of the eighteen kinds a system trades
// on, with their arrows on, in pane and then slot order. An indicator's text
// is its kind's short name, "_" and its instance number within the kind,
// counted from 0 ("MACD_0", "%R_0").
struct SystemChoice {
    std::string text;
    int system = 0;
    int pane = 0;  // pane 10, slot 4 for the overlays
    int slot = 0;
    int instance = 0;
};

std::vector<SystemChoice> SystemChoicesOf(CChart& chart, TRAPI::DrawnData& series);

// The number after the first "_" of an entry's text; 0 without one.
int InstanceOfChoiceText(const std::string& text);

// The systems with a place of their own on the chart: the pane-indicator
// systems 5 to 22 take the place of their instance, the overlay systems 0, 1,
// 2, 4, 23 and 25 pane 10, slot 4; the others (3, 24, none) have no place.
bool IsPaneSystem(int system);
inline constexpr int kFirstPaneSystem = 5;
inline constexpr int kLastPaneSystem = 22;
bool IsOverlaySystem(int system);
