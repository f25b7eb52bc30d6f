#pragma once

#include <cstdint>
#include <memory>

#include "platform/WinTypes.h"

namespace TRAPI {
class DrawnData;
}  // namespace TRAPI

namespace marketdata {
class CachedIndicator;
}  // namespace marketdata

namespace render {

// One pane indicator of a chart's series, looked up once: a pane drawer
// reads every setting and value through it instead of finding the indicator
// in the series' cache for each one. Settings are read with the read flag
// and a zero default; an indicator the cache cannot make answers the
// accessors' fallbacks (0, false, a zeroed pen).
class PaneIndicatorData {
public:
    PaneIndicatorData(TRAPI::DrawnData& series, std::uint32_t chartId, int type, int pane, int slot);

    LOGPEN Pen(int param) const;
    bool Bool(int param) const;
    int Int(int param) const;
    double Double(int param) const;
    COLORREF Color(int param) const;
    // The value of the indicator's output line by series code at the bar.
    double Value(int seriesCode, int bar) const;

private:
    std::shared_ptr<marketdata::CachedIndicator> m_indicator;
    std::uint32_t m_chartId;
};

// The pane's threshold lines, settings 100 to 103 in order: for each one
// shown, visit(level, unit, pen).
template <class Visit>
void ForEachShownThreshold(const PaneIndicatorData& data, Visit&& visit) {
    constexpr int kFirstThreshold = 100;
    constexpr int kThresholds = 4;
    for (int k = 0; k < kThresholds; ++k) {
        const int param = kFirstThreshold + k;
        if (data.Bool(param)) {
            visit(data.Double(param), data.Int(param), data.Pen(param));
        }
    }
}

}  // namespace render
