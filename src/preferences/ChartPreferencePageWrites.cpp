/*
 * Carries out the chart preference page's writes that touch more than one value. Each function
 * reads a control's text through the chart_page parsing helpers, stores the result in the chart's
 * preferences (per-time-frame arrays indexed by the mode the chart is in at the call), marks the
 * affected display list stale, and redraws. The value it returns is what the page shows in the
 * control or keeps as its cache. Redraw refreshes the views of the document's active chart id, not
 * of the chart passed in.
 */
#include "preferences/ChartPreferencePageWrites.h"

#include <algorithm>
#include <memory>

#include "chart/CChart.h"
#include "foundation/UpdateHints.h"
#include "marketdata/DrawnData.h"
#include "marketdata/PriceRecord.h"
#include "preferences/ChartPreferencePageValues.h"
#include "workspace/KOVDoc.h"

namespace chart_page {

namespace {

chart::ChartPreferences& PreferencesOf(CChart& chart) {
    return chart.GetPreferences();
}

std::size_t Mode(const CChart& chart) {
    return chart.GetPreferences().ModeIndex();
}

}  // namespace

void UpdateViewsToRescale(KOVDoc& document) {
    if (!document.IsRedrawSuspended()) {
        document.UpdateAllViews(kHintRescale);
    }
}

void Redraw(KOVDoc& document) {
    document.RefreshChartViews(document.GetActiveChartId());
}

int WriteTabMinutes(KOVDoc& document, CChart& chart, int tab, std::string_view text, int cachedMinutes) {
    // Computed before the new minutes are stored, because afterwards the comparison with
    // cachedMinutes would see the new value. Example: tab 2 shown, chart and cache both at 90,
    // "2:00" typed: 120 is stored and time frame 2 is set again.
    const bool reapply = chart.GetTimeFrameMode() == tab && chart.GetCustomFrameMinutes(tab) == cachedMinutes;
    const int minutes = ParseTabMinutes(text);
    chart.SetCustomFrameMinutes(tab, minutes);
    if (reapply) {
        chart.SetTimeFrame(chart.GetTimeFrameMode());
    }
    Redraw(document);
    return minutes;
}

int WriteGridPeriod(KOVDoc& document, CChart& chart, int kind, std::string_view periodicText) {
    const std::size_t mode = Mode(chart);
    int position = 0;
    switch (kind) {
        case chart::ChartPreferences::kGridPeriodic:
            // Empty or non-numeric text parses as 0 and is raised to 1. Calendar kinds fall to the
            // default and keep position 0.
            position = std::max(1, ParseWholeNumber(periodicText));
            break;
        case chart::ChartPreferences::kGridHourly:
        case chart::ChartPreferences::kGridDaily:
            position = 1;
            break;
        default:
            break;
    }
    PreferencesOf(chart).VAL_CHART_HORZ_RULING_MODE[mode] = kind;
    PreferencesOf(chart).VAL_CHART_HORZ_RULING[mode] = position;
    chart.InvalidateGLList_VertRuling();
    Redraw(document);
    return position;
}

std::optional<std::string> WritePeriodicBars(KOVDoc& document, CChart& chart, std::string_view text) {
    const int bars = ParseWholeNumber(text);
    // The stored value is raised to at least 1, but the answer looks at the raw value: "0" or
    // "abc" stores 1 and answers "1" so the edit shows it.
    WriteGridPosition(document, chart, std::max(1, bars));
    return bars < 1 ? std::optional<std::string>("1") : std::nullopt;
}

void WriteGridPosition(KOVDoc& document, CChart& chart, int position) {
    PreferencesOf(chart).VAL_CHART_HORZ_RULING[Mode(chart)] = position;
    chart.InvalidateGLList_VertRuling();
    Redraw(document);
}

std::string WriteFixedDivisions(KOVDoc& document, CChart& chart, bool fixed) {
    const std::size_t mode = Mode(chart);
    PreferencesOf(chart).BOOL_CHART_H_SCALE_AUTO[mode] = fixed;
    std::string text =
        FormatPriceGrid(PreferencesOf(chart).VAL_CHART_VERT_RULING[mode], fixed, chart.GetPriceDecimals());
    // A stored value that formats as "0" is set to 1, so the edit and the grid both show one
    // division.
    if (text == "0") {
        PreferencesOf(chart).VAL_CHART_VERT_RULING[mode] = 1.0;
        text = "1";
    }
    chart.InvalidateGLList_VertRuling();
    Redraw(document);
    return text;
}

bool WritePriceGrid(KOVDoc& document, CChart& chart, std::string_view text) {
    const std::optional<double> value = ParsePriceGrid(text);
    if (!value) {
        return false;
    }
    PreferencesOf(chart).VAL_CHART_VERT_RULING[Mode(chart)] = *value;
    UpdateViewsToRescale(document);
    Redraw(document);
    return true;
}

// The new spacing is kept even when the chart has no data series. Otherwise the scroll moves by
// anchor × (new − old): with the anchor at bar 100 and the spacing going from 5 to 7, the scroll
// grows by 200. If MoveLast fails, the anchor stays 0 and the scroll doesn't move.
void WriteVisiblePeriods(KOVDoc& document, CChart& chart, int position) {
    const int oldSpacing = chart.GetBarSpacingValue();
    const int newSpacing = SpacingOfTrackbar(position);
    chart.SetBarSpacing(newSpacing);
    const std::shared_ptr<TRAPI::DrawnData> series = chart.GetChartData();
    if (!series) {
        return;
    }
    int anchor = 0;
    if (document.GetPlayCommand() == KOVDoc::kPlayAutofollow) {
        PriceRecord last;
        if (series->MoveLast(last) >= 0) {
            anchor = series->GetBarIndex(plat::OleDate(last.GetDate()));
        }
    } else {
        anchor = series->GetBarIndex(document.GetPlayDate());
    }
    chart.SetScrollX(chart.GetScrollX() + anchor * (newSpacing - oldSpacing));
}

}  // namespace chart_page
