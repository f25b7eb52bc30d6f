/*
 * Carries out the chart page's whole-page actions on KOVDoc charts. Save goes through the chart's
 * own default layout writer and reports failure in a message box. The two restores build a full
 * preferences copy reset to user or built-in values, plus the custom tab settings. Restore applies
 * both, asking first through MayChangeHeikinAshi when the current time frame's Heikin-Ashi flag
 * would flip. ApplyToAllCharts copies a fixed set of display settings from the active chart to
 * every other one, and each public entry returns false or does nothing without an active chart.
 */
#include "preferences/ChartPageActions.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "chart/CChart.h"
#include "chart/ChartPreferences.h"
#include "chart/PaneLayoutDefaults.h"
#include "platform/Prompter.h"
#include "platform/Services.h"
#include "preferences/HeikinAshiSwitch.h"
#include "workspace/KOVDoc.h"

namespace chart_page {

namespace {

constexpr const char* kDefaultsNotSaved =
    "Your default settings could not be saved. The settings file could not be written.";

std::shared_ptr<CChart> ActiveChart(KOVDoc& document) {
    // A negative active chart id means no chart is active; the result is null then, and every
    // caller returns false.
    return document.GetActiveChartId() >= 0 ? document.GetActiveChart() : nullptr;
}

// Puts the restored preferences and custom tabs into the chart, asking first
// when the Heikin-Ashi bars of its time frame would change.
bool Restore(KOVDoc& document, CChart& chart, const chart::ChartPreferences& restored,
             const chart::CustomFrames& frames) {
    chart::ChartPreferences& prefs = chart.GetPreferences();
    // Only the current time frame's Heikin-Ashi flag is compared; a difference in another time
    // frame's entry is assigned without asking.
    const std::size_t mode = prefs.ModeIndex();
    const bool heikinAshiChanges =
        prefs.BOOL_CHART_HEIKIN_ASHI[mode] != restored.BOOL_CHART_HEIKIN_ASHI[mode];
    // A refusal returns before anything is assigned, so the chart keeps all its preferences and
    // tabs.
    if (heikinAshiChanges && !MayChangeHeikinAshi(document.GetSession(), chart)) {
        return false;
    }
    // The whole preference set is replaced, then each custom tab's minutes and shown flag.
    prefs = restored;
    for (int frame = 0; frame < CChart::kCustomFrames; ++frame) {
        const auto index = static_cast<std::size_t>(frame);
        chart.SetCustomFrameMinutes(frame, frames.minutes[index]);
        chart.SetCustomFrameShown(frame, frames.shown[index]);
    }
    if (heikinAshiChanges) {
        // Called only after the new preferences and tabs are in place, so the series is fetched
        // again for the restored settings.
        OnHeikinAshiChanged(document.GetSession(), chart);
        // Fetching the series again turns the automatic scale on; the
        // restored value stands.
        prefs.BOOL_CHART_SCALE_AUTO = restored.BOOL_CHART_SCALE_AUTO;
    }
    // Cached display lists would still draw the old settings, so they are invalidated before the
    // chart's views are refreshed.
    chart.InvalidateAllLists();
    document.RefreshChartViews(chart.GetChartId());
    return true;
}

// A snapshot of the chart's current tab settings, the starting point for My Default.
chart::CustomFrames FramesOf(const CChart& chart) {
    chart::CustomFrames frames;
    for (int frame = 0; frame < CChart::kCustomFrames; ++frame) {
        const auto index = static_cast<std::size_t>(frame);
        frames.minutes[index] = chart.GetCustomFrameMinutes(frame);
        frames.shown[index] = chart.IsCustomFrameShown(frame);
    }
    return frames;
}

}  // namespace

bool SaveChartDefaults(CChart& chart) {
    if (chart.SaveLayoutAsDefault(true)) {
        return true;
    }
    // A failed write is reported here with an error message box before false is returned.
    plat::Services::GetPrompter().MessageBox(kDefaultsNotSaved, "Save Settings", MB_OK | MB_ICONERROR);
    return false;
}

bool RestoreChartDefaults(KOVDoc& document, CChart& chart, bool factory) {
    chart::ChartPreferences restored = chart.GetPreferences();
    // The copy starts from the chart's own values; the first argument is true for My Default and
    // false for the built-in reset.
    restored.ResetToDefaults(!factory, true);
    chart::CustomFrames frames;
    // The factory reset uses a default-constructed CustomFrames. My Default starts from the
    // current tabs and lets ReadCustomFrames overwrite what is stored, so an unstored entry keeps
    // its current value.
    if (!factory) {
        frames = FramesOf(chart);
        chart::ReadCustomFrames(frames);
    }
    return Restore(document, chart, restored, frames);
}

bool SaveAsMyDefault(KOVDoc& document) {
    const std::shared_ptr<CChart> chart = ActiveChart(document);
    return chart && SaveChartDefaults(*chart);
}

bool RestoreMyDefault(KOVDoc& document) {
    const std::shared_ptr<CChart> chart = ActiveChart(document);
    return chart && RestoreChartDefaults(document, *chart, false);
}

bool RestoreFactoryDefault(KOVDoc& document) {
    const std::shared_ptr<CChart> chart = ActiveChart(document);
    return chart && RestoreChartDefaults(document, *chart, true);
}

// Array entries are copied only at index mode, leaving every other time frame of the target as it
// was; the remaining settings are copied whole.
void CopySharedDisplaySettings(const chart::ChartPreferences& from, chart::ChartPreferences& to,
                               std::size_t mode) {
    to.COLOR_RULER_BG = from.COLOR_RULER_BG;
    to.COLOR_RULER_FG = from.COLOR_RULER_FG;
    to.COLOR_CHART_BACKGROUND = from.COLOR_CHART_BACKGROUND;
    to.reservedColor = from.reservedColor;
    to.COLOR_CHART_TICK = from.COLOR_CHART_TICK;
    to.COLOR_CHART_TICK_HIGHER = from.COLOR_CHART_TICK_HIGHER;
    to.COLOR_CHART_TICK_LOWER = from.COLOR_CHART_TICK_LOWER;
    to.COLOR_CHART_TICK_DAYS = from.COLOR_CHART_TICK_DAYS;
    to.COLOR_CHART_TICK_DAYS2 = from.COLOR_CHART_TICK_DAYS2;
    to.COLOR_CHART_TICK_HIGHLIGHT = from.COLOR_CHART_TICK_HIGHLIGHT;
    to.COLOR_CHART_GRID_LINES = from.COLOR_CHART_GRID_LINES;
    to.PEN_CHART_CURSOR_LINE = from.PEN_CHART_CURSOR_LINE;
    to.PEN_CHART_LAST_LINE = from.PEN_CHART_LAST_LINE;
    to.PEN_CHART_GRID = from.PEN_CHART_GRID;
    to.PEN_CHART_XX = from.PEN_CHART_XX;
    to.FONT_RULER_FG = from.FONT_RULER_FG;
    to.FONT_OVERLAY_HUD = from.FONT_OVERLAY_HUD;
    to.BOOL_CHART_SCALE_LOG[mode] = from.BOOL_CHART_SCALE_LOG[mode];
    to.BOOL_CHART_H_SCALE_AUTO[mode] = from.BOOL_CHART_H_SCALE_AUTO[mode];
    to.BOOL_CHART_PROP_WIDTH[mode] = from.BOOL_CHART_PROP_WIDTH[mode];
    to.VAL_CHART_VERT_RULING[mode] = from.VAL_CHART_VERT_RULING[mode];
    to.VAL_CHART_TIC_WIDTHS[mode] = from.VAL_CHART_TIC_WIDTHS[mode];
    to.VAL_CHART_HIGHLIGHT = from.VAL_CHART_HIGHLIGHT;
    to.BOOL_CHART_SCALE_AUTO = from.BOOL_CHART_SCALE_AUTO;
    to.VAL_CHART_TIC_TYPE[mode] = from.VAL_CHART_TIC_TYPE[mode];
    to.VAL_CHART_HORZ_RULING_MODE[mode] = from.VAL_CHART_HORZ_RULING_MODE[mode];
    to.VAL_CHART_HORZ_RULING[mode] = from.VAL_CHART_HORZ_RULING[mode];
    to.BOOL_CHART_SHOW_HUD = from.BOOL_CHART_SHOW_HUD;
    to.BOOL_CHART_HUD_POS = from.BOOL_CHART_HUD_POS;
}

void ApplyToAllCharts(KOVDoc& document) {
    const std::shared_ptr<CChart> source = ActiveChart(document);
    if (!source) {
        return;
    }
    const chart::ChartPreferences& from = source->GetPreferences();
    const std::vector<std::shared_ptr<CChart>> charts = document.GetCharts();
    for (const std::shared_ptr<CChart>& target : charts) {
        // Targets are compared by chart id against the active id, so the source is never its own
        // target.
        if (target && target->GetChartId() != document.GetActiveChartId()) {
            // The source's time frame indexes the target arrays, whatever time frame the target
            // shows.
            CopySharedDisplaySettings(from, target->GetPreferences(), from.ModeIndex());
            // The cached drawing of a target shows its old colours and scales.
            target->InvalidateAllLists();
        }
    }
    // A non-negative single chart id means one chart is shown alone; the targets are then only
    // invalidated, with no view refresh.
    if (document.GetSingleChartId() >= 0) {
        return;
    }
    // Refreshes every chart of the document, the source included.
    for (const std::shared_ptr<CChart>& chart : charts) {
        if (chart) {
            document.RefreshChartViews(chart->GetChartId());
        }
    }
}

}  // namespace chart_page
