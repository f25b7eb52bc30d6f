#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "platform/WinTypes.h"

namespace TRAPI {
class DrawnData;
}  // namespace TRAPI

namespace marketdata {
class CachedIndicator;
}  // namespace marketdata

namespace render {

// One overlay's cached indicator of a chart's series (pane 10, slot 4), read
// as the overlay drawers and the legend read it: settings with the read
// flag and a zero default, values by series code and bar. The indicator is
// looked up once, when this is made, not once per value; an overlay whose
// indicator cannot be made reads the accessors' fallbacks (zeroed pen,
// false, 0, colour 0, value 0).
class OverlayIndicator {
public:
    OverlayIndicator(TRAPI::DrawnData& series, std::uint32_t chartId, int overlay);
    // An indicator of another pane and slot (the ribbon pane).
    OverlayIndicator(TRAPI::DrawnData& series, std::uint32_t chartId, int type, int pane, int slot);

    LOGPEN Pen(int param) const;
    bool Bool(int param) const;
    int Int(int param) const;
    double Double(int param) const;
    COLORREF Color(int param) const;
    LOGFONT Font() const;
    double Value(int seriesCode, int bar) const;
    // The red/green light's state of a bar (2, neutral, without one).
    int State(int bar) const;
    // The zig zag's turning points: their count and (bar, kind) of one,
    // index -111 the last; (-1, 0) when there is none.
    int PointCount() const;
    std::pair<int, int> Point(int index) const;

private:
    std::shared_ptr<marketdata::CachedIndicator> m_indicator;
    std::uint32_t m_chartId;
};

}  // namespace render
