#pragma once

#include <cstdint>
#include <string>

#include "autopilot/BackTest.h"
#include "autopilot/TradingSystems.h"

class CChart;

namespace chart {
class ChartPreferences;
}

namespace TRAPI {
class DrawnData;
}

namespace autopilot {

// Where the strategy's two indicators sit on the chart (the Auto Pilot tab
// records them; overlays are read at pane 10, slot 4 whatever is recorded).
struct IndicatorPlaces {
    int systemPane = -1;
    int systemSlot = -1;
    int conditionPane = -1;
    int conditionSlot = -1;
};

// Computes the indicators the strategy's systems read (their arrows too), so
// their signals are current; the live step and the back-test both do it.
void TouchSystemIndicators(TRAPI::DrawnData& series, std::uint32_t chartId,
                           const Auto_Pilot_Strategy& strategy, const IndicatorPlaces& places,
                           SystemReading reading = SystemReading::BackTest);

// One snapshot of the series for back-tests of the strategy.
BackTestBars TakeSnapshot(TRAPI::DrawnData& series, std::uint32_t chartId,
                          const Auto_Pilot_Strategy& strategy, const IndicatorPlaces& places,
                          const std::string& displayZone);

// Whether the preferences show the price-pane overlay of that type (the
// overlays a system trades on: 31, 32, 35, 38, 39, 42; false for others).
bool OverlayShown(const chart::ChartPreferences& prefs, int type);

// Whether the chart shows the system's indicator with its arrows at the
// recorded place (an overlay: shown, with arrows); a system without
// signals is ready.
bool SystemReady(CChart& chart, TRAPI::DrawnData& series, int system, const IndicatorPlaces& places);

}  // namespace autopilot
