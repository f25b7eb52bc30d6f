/*
 * Adapts the chart's drawn series to the legend builder and assembles one pane's legend rows.
 * SeriesLegendSource fixes a chart id, pane, slot and two bar indices, so the entry recipes need
 * pass only a series code, or a type and parameter id. BuildPaneLegendEntries walks the pane's
 * indicators in order. For each it builds the entry, places its pieces, adjusts their colours
 * against the chart background and records the ruler labels of the active indicator.
 * LabelRowStateOf gathers the chart, pane and mouse facts that LabelRowFills turns into fills.
 */
#include "render/PaneLegendSource.h"

#include <memory>

#include "chart/CChart.h"
#include "chart/IndicatorPane.h"
#include "marketdata/DrawnData.h"
#include "marketdata/PriceRecord.h"
#include "render/ChartFrameMath.h"
#include "trading/TradingApi.h"

namespace render {

SeriesLegendSource::SeriesLegendSource(TRAPI::DrawnData& series, std::uint32_t chartId,
                                       const PaneIndicator& indicator, int shownBar, int lastBar)
    : m_series(series),
      m_chartId(chartId),
      m_pane(indicator.pane),
      m_slot(indicator.position),
      m_shownBar(shownBar),
      m_lastBar(lastBar) {}

double SeriesLegendSource::Value(int seriesCode) {
    // Values are read at the shown bar, which may be one before the last drawn bar.
    return m_series.IndicatorValue(m_chartId, seriesCode, m_pane, m_slot, m_shownBar);
}

int SeriesLegendSource::Int(int type, int paramId) {
    return m_series.IndicatorInt(m_chartId, type, m_pane, m_slot, true, paramId, 0);
}

bool SeriesLegendSource::Bool(int type, int paramId) {
    return m_series.IndicatorBool(m_chartId, type, m_pane, m_slot, true, paramId, false);
}

COLORREF SeriesLegendSource::PenColor(int type, int paramId) {
    return m_series.IndicatorPen(m_chartId, type, m_pane, m_slot, true, paramId, LOGPEN{}).lopnColor;
}

std::int64_t SeriesLegendSource::VolumeFigure(bool intraday) {
    // Read through a locked view: the series' shared cursor stays where it
    // is.
    const TRAPI::LockedBars bars = m_series.LockBars();
    // A negative index, or one past the locked bars, gives 0 rather than reading out of range.
    if (m_lastBar < 0 || static_cast<std::size_t>(m_lastBar) >= bars.size()) {
        return 0;
    }
    const PriceRecord& bar = bars[static_cast<std::size_t>(m_lastBar)];
    return intraday ? bar.GetIntradayVolume() : bar.GetVolume();
}

int LegendShownBar(TRAPI::TradingApi* api, int lastBar) {
    // With a broker account and lastBar 0, shown would be -1 and is raised to 0. A null api keeps
    // lastBar.
    const int shown = api && api->IsBrokerAccount() ? lastBar - 1 : lastBar;
    return shown < 0 ? 0 : shown;
}

PaneLegendEntries BuildPaneLegendEntries(
    CChart& chart, TRAPI::TradingApi* api, const IndicatorPane& pane, int paneIndex, int lastBar,
    const std::function<std::pair<std::string, std::string>(int type)>& scaleLabels,
    const std::function<int(std::string_view)>& measure) {
    PaneLegendEntries entries;
    const std::shared_ptr<TRAPI::DrawnData> series = chart.GetChartData();
    // No rows and default labels when the legend is hidden or there is no series.
    if (!chart.GetPreferences().BOOL_CHART_SHOW_HUD || !series) {
        return entries;
    }
    const std::uint32_t chartId = static_cast<std::uint32_t>(chart.GetChartId());
    const int shownBar = LegendShownBar(api, lastBar);
    const LegendEntryFacts facts{chart.GetTimeFrameMode(), chart.GetPriceDecimals()};
    // Read once per pane and compared for every indicator's marker.
    const std::optional<marketdata::TradedSystems> traded = series->GetAutoTradedSystems();
    for (int position = 0; position < pane.GetIndicatorCount(); ++position) {
        const PaneIndicator* indicator = pane.GetIndicator(position);
        // A missing indicator stops the walk, so later positions are not read.
        if (indicator == nullptr) {
            break;
        }
        SeriesLegendSource source(*series, chartId, *indicator, shownBar, lastBar);
        const std::optional<LegendEntry> entry = BuildLegendEntry(indicator->type, facts, source);
        // Skipping keeps rows packed, so a row index can differ from the indicator's position.
        if (!entry) {
            continue;
        }
        // shownLabels stays at its default when the active indicator has no entry.
        if (position == pane.GetActiveEntry()) {
            const auto [top, bottom] = scaleLabels(indicator->type);
            entries.shownLabels = RulerScaleLabels(entry->labels, {top, bottom});
        }
        const bool marker = ShowsAutoTradingMarker(*entry, traded, paneIndex, position);
        std::vector<PlacedLegendPiece> row = PlaceLegendPieces(*entry, marker, measure);
        for (PlacedLegendPiece& piece : row) {
            // Colours are adjusted after placement, since positions depend only on text widths.
            piece.color = LegibleOn(piece.color, chart.GetPreferences().COLOR_CHART_BACKGROUND);
        }
        entries.rows.push_back(std::move(row));
    }
    return entries;
}

LabelRowState LabelRowStateOf(const CChart& chart, const IndicatorPane& pane, int paneIndex, int row,
                              const RECT& cell, int mouseX, int mouseY, bool highlight) {
    LabelRowState state;
    state.highlight = highlight;
    state.active = row == pane.GetActiveEntry();
    state.pressedPane = paneIndex == chart.GetActivePane();
    state.pressedRow = row == chart.GetActiveEntry();
    // The cell is half-open, so a mouse on the right or bottom edge counts as outside.
    state.mouseInside =
        mouseX >= cell.left && mouseX < cell.right && mouseY >= cell.top && mouseY < cell.bottom;
    state.leftButtonDown = chart.GetDragFlags().buttonHeld;
    return state;
}

}  // namespace render
