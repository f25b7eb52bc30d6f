#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "chart/ChartPreferences.h"

namespace TRAPI {
class TradingApi;
}

namespace chart {

// The user's default layout of a chart in the settings store: the type codes
// of the indicator panes' entries (pane 0 the lowest) and the five custom
// time frames. The chart's preferences keep their own keys, the indicators'
// settings theirs. CChart's layout operations (SaveLayoutAsDefault,
// LoadLayout, RestoreFactoryDefaults) are built on these.

inline constexpr int kVolumeType = 22;
inline constexpr int kSlowStochasticType = 19;

// Type codes of each pane's entries, pane 0 first.
using PaneTypes = std::vector<std::vector<int>>;

// The stored layout as a new chart takes it. Missing keys give one pane
// (two when volumeDefault), a pane's entry count that of the pane before (1
// for pane 0), and an entry VOL in pane 0 when volumeDefault, else SSTO. VOL
// entries are dropped unless volumeDefault, and panes left empty vanish.
// Counts beyond the chart's ten panes of four entries and type codes no pane
// can hold are not taken.
PaneTypes ReadDefaultPanes(bool volumeDefault);
// Answers whether the settings file took every value.
bool WriteDefaultPanes(const PaneTypes& panes);

// The minutes and shown buttons of the custom time frames 1 to 5.
struct CustomFrames {
    static constexpr std::size_t kCount = 5;
    std::array<std::int32_t, kCount> minutes{1, 5, 15, 30, 60};
    std::array<bool, kCount> shown{true, true, true, true, true};
};
// A missing key leaves its value as it is, and so do minutes outside
// CChart's kMinCustomMinutes to kMaxCustomMinutes.
void ReadCustomFrames(CustomFrames& frames);
// Answers whether the settings file took every value.
bool WriteCustomFrames(const CustomFrames& frames);

// Whether new panes default to volume: the trading interface is connected
// through the futures broker.
bool VolumeDefaultApplies(const TRAPI::TradingApi* api);

// The overlays shown in the preferences whose settings are saved as the
// user's defaults, as the series caches them, in saving order; the MA_MAX
// overlay only together with the moving averages.
std::vector<int> OverlaysToSave(const ChartPreferences& prefs);

}  // namespace chart
