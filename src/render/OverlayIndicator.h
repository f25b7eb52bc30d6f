#pragma once

#include <cstdint>

#include "platform/WinTypes.h"

namespace TRAPI {
class DrawnData;
}  // namespace TRAPI

namespace render {

// One overlay's cached indicator of a chart's series (pane 10, slot 4), read
// as the overlay drawers and the legend read it: settings with the read
// flag and a zero default, values by series code and bar.
class OverlayIndicator {
public:
    OverlayIndicator(TRAPI::DrawnData& series, std::uint32_t chartId, int overlay)
        : m_series(series), m_chartId(chartId), m_overlay(overlay) {}

    LOGPEN Pen(int param) const;
    bool Bool(int param) const;
    int Int(int param) const;
    double Value(int seriesCode, int bar) const;

private:
    TRAPI::DrawnData& m_series;
    std::uint32_t m_chartId;
    int m_overlay;
};

}  // namespace render
