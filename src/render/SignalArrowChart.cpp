/*
 * Turns the chart, its series and the document into the signal-arrow figure. SignalWalkOfChart
 * gathers the walk's input: the price area's geometry, the placed pane indicators, the overlay
 * flags, the RLGL history settings and the highlighted trade. PrepareSignalArrows then runs the
 * walk, resolves each arrow's settings owner, drops arrows whose owner hides them or whose bar
 * cannot be read, and shapes the rest between the bar's high and low rows.
 */
#include "render/SignalArrowChart.h"

#include <cstdint>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "marketdata/DrawnData.h"
#include "marketdata/PriceRecord.h"
#include "render/ChartFrameMath.h"
#include "workspace/KOVDoc.h"

namespace render {
namespace {

// RLGL's overlay code, matching the one the walk uses, and its two parameters: whether it has full
// history, and how many bars back it draws. They are read at pane 10, slot 4, the cell
// ArrowOwnerOf gives overlays.
constexpr int kRlglCode = 38;
constexpr int kRlglFullHistoryParam = 1;
constexpr int kRlglHistoryBarsParam = 2;

}  // namespace

SignalWalkInput SignalWalkOfChart(CChart& chart, TRAPI::DrawnData& series, int lastDrawnBar,
                                  const KOVDoc& document) {
    SignalWalkInput in;
    const auto& prefs = chart.GetPreferences();
    in.signals = &series.GetSignals();
    in.barCount = series.GetBarCount();
    in.lastDrawnBar = lastDrawnBar;
    const RECT& area = chart.GetRect(kRegionPriceArea);
    // The newest bar's slot right edge; the walk steps left from here by the bar spacing.
    in.firstX = area.right + chart.GetScrollX();
    in.barSpacing = chart.GetBarSpacingValue();
    in.priceLeft = area.left;
    // Pane-then-slot order fixes the order of each bar's indicator arrows and so their stacking.
    // Missing panes and empty slots are skipped.
    for (int pane = 0; pane < chart.GetPaneCount(); ++pane) {
        const IndicatorPane* indicators = chart.GetPane(pane);
        if (!indicators) {
            continue;
        }
        for (int slot = 0; slot < indicators->GetIndicatorCount(); ++slot) {
            if (const PaneIndicator* indicator = chart.GetPaneIndicator(pane, slot)) {
                in.indicators.push_back({indicator->pane, indicator->position, indicator->type});
            }
        }
    }
    in.showRlgl = prefs.BOOL_OVERLAY_SHOW_RLGL;
    in.showAdvance = prefs.BOOL_OVERLAY_SHOW_ADV;
    in.showMovingAverage = prefs.BOOL_OVERLAY_SHOW_MA;
    in.showAtrOverlay = prefs.BOOL_OVERLAY_SHOW_ATRO;
    in.showPsar = prefs.BOOL_OVERLAY_SHOW_PSAR;
    in.showZigZag = prefs.BOOL_OVERLAY_SHOW_ZZ;
    // When RLGL is hidden its settings are not read and keep their defaults (full history on, 0
    // bars).
    if (in.showRlgl) {
        const auto chartId = static_cast<std::uint32_t>(chart.GetChartId());
        in.rlglFullHistory =
            series.IndicatorBool(chartId, kRlglCode, 10, 4, true, kRlglFullHistoryParam, true);
        in.rlglHistoryBars = series.IndicatorInt(chartId, kRlglCode, 10, 4, true, kRlglHistoryBarsParam, 0);
    }
    in.highlightedBar = document.GetHighlightedBar();
    in.highlightedCode = document.GetHighlightedIndicator();
    return in;
}

bool AnyArrowOverlayShown(const SignalWalkInput& in) {
    return in.showRlgl || in.showAdvance || in.showMovingAverage || in.showAtrOverlay || in.showPsar ||
           in.showZigZag;
}

ArrowOwner ArrowOwnerOf(const CChart& chart, const SignalArrow& arrow) {
    // Negative codes are overlay arrows; their owner is the overlay's code at the overlay cell.
    if (arrow.code < 0) {
        return {OverlayCodeOfArrow(arrow.code), 10, 4};
    }
    const PaneIndicator* indicator = chart.GetPaneIndicator(arrow.pane, arrow.slot);
    // When the cell no longer holds an indicator, the arrow's own code, pane and slot serve as its
    // owner.
    return indicator ? ArrowOwner{indicator->type, indicator->pane, indicator->position}
                     : ArrowOwner{arrow.code, arrow.pane, arrow.slot};
}

std::optional<BarRows> ArrowBarRows(const CChart& chart, TRAPI::DrawnData& series, int bar) {
    PriceRecord record;
    if (!series.GetBar(bar, record)) {
        return std::nullopt;
    }
    const int displayAs = chart.GetPreferences().VAL_CHART_FXDISP_AS;
    // A Heikin-Ashi series always uses the smoothed row; otherwise display setting 1 picks bid, 2
    // ask and any other value the trade row.
    const PriceRecord::Row row = series.IsHeikinAshi() ? PriceRecord::kSmoothedRow
                                 : displayAs == 1      ? PriceRecord::kBidRow
                                 : displayAs == 2      ? PriceRecord::kAskRow
                                                       : PriceRecord::kTradeRow;
    return BarRows{chart.PriceToY(record.GetField(PriceRecord::Bit(row, PriceRecord::kHigh))),
                   chart.PriceToY(record.GetField(PriceRecord::Bit(row, PriceRecord::kLow)))};
}

void KeepOpenGlArrows(SignalWalkInput& in) {
    in.showMovingAverage = false;
    in.showAtrOverlay = false;
    in.showPsar = false;
    in.highlightedBar = -1;
}

SignalArrowFigure PrepareSignalArrows(CChart& chart, TRAPI::DrawnData& series, int lastDrawnBar,
                                      const KOVDoc& document, bool openGl) {
    SignalArrowFigure figure;
    const auto& prefs = chart.GetPreferences();
    if (!prefs.BOOL_CHART_SHOW_BUY_SELL) {
        return figure;
    }
    SignalWalkInput input = SignalWalkOfChart(chart, series, lastDrawnBar, document);
    if (openGl) {
        KeepOpenGlArrows(input);
    }
    if (input.indicators.empty() && !AnyArrowOverlayShown(input)) {
        return figure;
    }
    const int spacing = chart.GetBarSpacingValue();
    // The time frame mode indexes the proportional-width setting; when it is off every outline is
    // 1 pixel wide.
    figure.penWidth = prefs.BOOL_CHART_PROP_WIDTH[chart.GetTimeFrameMode()] ? BarLineWidth(spacing) : 1;
    const auto chartId = static_cast<std::uint32_t>(chart.GetChartId());
    for (const SignalArrow& arrow : WalkSignalArrows(input)) {
        const ArrowOwner owner = ArrowOwnerOf(chart, arrow);
        // Stack positions come from the walk, so an arrow skipped here still keeps its place in
        // its bar's stack.
        if (series.IndicatorInt(chartId, owner.type, owner.pane, owner.slot, true, kArrowsShownParam, 0) ==
            0) {
            continue;
        }
        const COLORREF color = series.IndicatorArrowColor(chartId, owner.type, owner.pane, owner.slot, true,
                                                          kArrowColorParam, 0);
        const std::optional<BarRows> rows = ArrowBarRows(chart, series, arrow.bar);
        if (!rows) {
            continue;
        }
        // SignalArrowShape takes the low row before the high row.
        figure.arrows.push_back(DrawnArrow{SignalArrowShape(arrow.x, spacing, arrow.stack, arrow.buy,
                                                            rows->lowY, rows->highY, figure.penWidth),
                                           color, arrow.highlighted});
    }
    return figure;
}

}  // namespace render
