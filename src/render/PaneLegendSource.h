#pragma once

// What a pane legend reads of the chart's series for one entry, and the bar
// and Auto Pilot strategy its entries show, for both renderers' legends.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "render/PaneLegendRows.h"

class CChart;
class IndicatorPane;
struct PaneIndicator;

namespace TRAPI {
class DrawnData;
class TradingApi;
}  // namespace TRAPI

namespace render {

// An entry's reads from the chart's series, keyed by the chart and the
// entry's place.
class SeriesLegendSource final : public LegendEntrySource {
public:
    SeriesLegendSource(TRAPI::DrawnData& series, std::uint32_t chartId, const PaneIndicator& indicator,
                       int shownBar, int lastBar);

    double Value(int seriesCode) override;
    int Int(int type, int paramId) override;
    bool Bool(int type, int paramId) override;
    COLORREF PenColor(int type, int paramId) override;
    std::int64_t VolumeFigure(bool intraday) override;

private:
    TRAPI::DrawnData& m_series;
    std::uint32_t m_chartId;
    int m_pane;
    int m_slot;
    int m_shownBar;
    int m_lastBar;
};

// The bar the entries show: the one before the last drawn bar with a broker
// account (its last bar is still forming), else the last drawn bar.
int LegendShownBar(TRAPI::TradingApi* api, int lastBar);

// The entries of a pane's legend, stacked in rows, and the scale labels the
// ruler column shows for the pane's active indicator.
struct PaneLegendEntries {
    // Row n's pieces; an indicator without an entry takes no row.
    std::vector<std::vector<PlacedLegendPiece>> rows;
    ScaleLabelPair shownLabels;
};
// scaleLabels gives the (top, bottom) texts the drawers left for a type;
// measure a text's width in the entry font. No rows when the chart hides
// its legends.
PaneLegendEntries BuildPaneLegendEntries(
    CChart& chart, TRAPI::TradingApi* api, const IndicatorPane& pane, int paneIndex, int lastBar,
    const std::function<std::pair<std::string, std::string>(int type)>& scaleLabels,
    const std::function<int(std::string_view)>& measure);

// What decides the fill of label row `row` in its cell.
LabelRowState LabelRowStateOf(const CChart& chart, const IndicatorPane& pane, int paneIndex, int row,
                              const RECT& cell, int mouseX, int mouseY, bool highlight);

}  // namespace render
