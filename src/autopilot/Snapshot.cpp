/*
 * Gets a chart's data ready for the Auto Pilot. TouchSystemIndicators reads one value of each
 * series a system uses, so that its signals are computed. TakeSnapshot does this first, then
 * copies the trailing line, the TRV state, the bars and the signals into a BackTestBars, and adds
 * local times when the strategy trades by time. Bars and signals are copied while the bars are
 * locked. SystemReady tells whether the chart shows a system's indicator with its arrows.
 */
#include "autopilot/Snapshot.h"

#include <algorithm>

#include "autopilot/TradingRules.h"
#include "autopilot/TradingSystems.h"
#include "chart/CChart.h"
#include "chart/IndicatorPane.h"
#include "foundation/TimeZones.h"
#include "marketdata/DrawnData.h"

namespace autopilot {

namespace {

constexpr int kArrowsParameter = 104;

// The values read are thrown away; each read is made only so that its series gets computed.
void Touch(TRAPI::DrawnData& series, std::uint32_t chartId, int system, SignalCell cell,
           SystemReading reading = SystemReading::BackTest) {
    for (const int code : SeriesToTouch(system, reading)) {
        series.IndicatorValue(chartId, code, cell.pane, cell.slot, 0);
    }
}

// The overlay line a trailing kind follows.
int TrailSeries(int kind) {
    switch (kind) {
        case kPsarTrailing:
            return 32;
        case kTrvTrailing:
            return 113;
        case kAtrTrailing:
            return 42;
        default:
            return -1;
    }
}

}  // namespace

bool OverlayShown(const chart::ChartPreferences& prefs, int type) {
    // Any type not listed gives false.
    switch (type) {
        case 31:
            return prefs.BOOL_OVERLAY_SHOW_MA;
        case 32:
            return prefs.BOOL_OVERLAY_SHOW_PSAR;
        case 35:
            return prefs.BOOL_OVERLAY_SHOW_ZZ;
        case 38:
            return prefs.BOOL_OVERLAY_SHOW_RLGL;
        case 39:
            return prefs.BOOL_OVERLAY_SHOW_ADV;
        case 42:
            return prefs.BOOL_OVERLAY_SHOW_ATRO;
        default:
            return false;
    }
}

void TouchSystemIndicators(TRAPI::DrawnData& series, std::uint32_t chartId, const Auto_Pilot_Strategy& s,
                           const IndicatorPlaces& places, SystemReading reading) {
    Touch(series, chartId, s.system, CellOf(s.system, places.systemPane, places.systemSlot), reading);
    if (s.useCondition) {
        // The condition system is always read the back-test way; only the main system takes the
        // reading passed in.
        Touch(series, chartId, s.conditionSystem,
              CellOf(s.conditionSystem, places.conditionPane, places.conditionSlot));
    }
}

BackTestBars TakeSnapshot(TRAPI::DrawnData& series, std::uint32_t chartId, const Auto_Pilot_Strategy& s,
                          const IndicatorPlaces& places, const std::string& displayZone) {
    TouchSystemIndicators(series, chartId, s, places);
    BackTestBars out;
    out.heikinAshi = series.IsHeikinAshi();
    out.minutesPerBar = MinutesOfTimeFrame(series.GetTimeFrame());
    // A trailing line is taken only when there is a stop and its trailing kind follows an overlay
    // line; -1 skips it.
    const int trail = s.stop ? TrailSeries(s.trailingKind) : -1;
    const bool trv = s.system == 1 && s.trvExit;
    const int count = series.GetBarCount();
    if (trail >= 0) {
        out.trailLine.reserve(static_cast<std::size_t>(count));
        // These values are read before the lock, for the count seen at that time, and are cut to
        // the copied bars below.
        for (int i = 0; i < count; ++i) {
            out.trailLine.push_back(series.IndicatorValue(chartId, trail, kPricePane, kOverlaySlot, i));
        }
    }
    if (trv) {
        out.trvState.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            out.trvState.push_back(series.IndicatorState(chartId, kPricePane, kOverlaySlot, i));
        }
    }
    const SignalCell systemCell = CellOf(s.system, places.systemPane, places.systemSlot);
    const SignalCell conditionCell = CellOf(s.conditionSystem, places.conditionPane, places.conditionSlot);
    {
        const TRAPI::LockedBars bars = series.LockBars();
        const SignalColumns& signals = series.GetSignals();
        // The loop stops at the smaller of bars and signal rows.
        std::size_t n = std::min(bars.size(), signals.size());
        n = std::min(n, static_cast<std::size_t>(count));
        out.bars.assign(bars.begin(), bars.begin() + static_cast<std::ptrdiff_t>(n));
        out.system.resize(n);
        out.condition.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            // Each signal is stored as an 8-bit value.
            out.system[i] = static_cast<std::int8_t>(SystemSignal(signals, i, s.system, systemCell));
            out.condition[i] = static_cast<std::int8_t>(
                s.useCondition ? SystemSignal(signals, i, s.conditionSystem, conditionCell) : 0);
        }
    }
    const std::size_t n = out.bars.size();
    if (trail >= 0) {
        // Padding with 0 or cutting keeps one trailing value per copied bar: a count of 500 with n
        // of 499 is cut to 499.
        out.trailLine.resize(n, 0.0);
    }
    if (trv) {
        out.trvState.resize(n, 0);
    }
    if (s.useTime) {
        out.localTimes.reserve(n);
        for (const PriceRecord& bar : out.bars) {
            // Each bar's UTC date is turned into the display zone's time.
            out.localTimes.push_back(UtcToZoneTime(plat::OleDate(bar.GetDate()), displayZone).Raw());
        }
    }
    return out;
}

bool SystemReady(CChart& chart, TRAPI::DrawnData& series, int system, const IndicatorPlaces& places) {
    const TradingSystem& entry = SystemOf(system);
    // A system with no signal bit has nothing to show, so it is ready.
    if (entry.bit == 0) {
        return true;
    }
    const auto chartId = static_cast<std::uint32_t>(chart.GetChartId());
    if (entry.overlay) {
        // An overlay is checked at the price pane's overlay slot, whatever places are recorded,
        // and its arrows parameter must be non-zero.
        return OverlayShown(chart.GetPreferences(), entry.typeCode) &&
               series.IndicatorInt(chartId, entry.typeCode, kPricePane, kOverlaySlot, true, kArrowsParameter,
                                   0) != 0;
    }
    const PaneIndicator* indicator = chart.GetPaneIndicator(places.systemPane, places.systemSlot);
    // Where no indicator sits at the recorded place, or one of another type does, the system is
    // not ready.
    return indicator && indicator->type == entry.typeCode &&
           series.IndicatorInt(chartId, entry.typeCode, places.systemPane, places.systemSlot, true,
                               kArrowsParameter, 0) != 0;
}

}  // namespace autopilot
