#pragma once

// What the control panel does with each update hint of the workspace
// document, as data: the panel is the pages' only receiver of hints and runs
// the steps this table gives, in order.

#include <vector>

// A page operation the panel runs, or one of the panel's own acts.
enum class PageAction {
    // The panel's own.
    HoldRedraw,     // KOVDoc::SetRedrawFlag(none, true)
    ReleaseRedraw,  // ... (none, false)
    SelectKind,     // value: the kind to show and select
    // Charts.
    UpdateChartRow,  // value: chart id; value2: the hint
    SelectChartRow,
    RepaintCharts,
    RebuildWatchRows,
    // Quick Trade.
    RepaintAccount,
    RefreshAccount,
    SelectChart,
    ClearOrderButtons,
    LoadAllOcoPresets,
    // Notes and Key.
    LoadNotes,
    RefreshKey,
    // Depth of market.
    RepaintPanels,
    RefreshPanels,
    RefreshQuote,
    Recentre,
    ToggleCollapse,
    ToggleVolume,
    ReleaseOrderButtons,
    // Data.
    MarkDataStale,
    RefreshData,
    // Preferences.
    LoadPrefsPage,      // value: -1 the page shown now
    ShowToolPage,       // value: selector
    ShowOverlayPage,    // value: selector
    SelectOverlayPage,  // value: selector
    ApplyToAllCharts,
    // Autopilot.
    UpdateFromAutoPilot,
};

struct PanelStep {
    int kind;  // the page's tab kind; -1 the panel itself
    PageAction action;
    int value = 0;
    int value2 = 0;

    bool operator==(const PanelStep&) const = default;
};

// The steps for a hint with its value (-1 when the hint carries none), the
// kind of the strip's current tab (-1 when none is current) and whether the
// depth-of-market page's window exists.
std::vector<PanelStep> StepsForHint(int hint, int value, int currentKind, bool domPageExists);
