#pragma once

// The update hints the views of the workspace document receive through
// UpdateAllViews, one bit each, with the int their value carries. This list
// is the one place a hint is named: the chart, the document, the chart views,
// the pages and the program send and read these names. A few bits carry two
// meanings from different senders; both names stand on the bit, and every
// receiver does the same for either.
enum UpdateHint : int {
    kHintChartOpened = 0x1,              // chart id
    kHintChartClosed = 0x2,              // id of the closed chart
    kHintGridResized = 0x4,              // none
    kHintQuoteChanged = 0x8,             // chart id
    kHintSelection = 0x10,               // a selection code (below)
    kHintRescale = 0x20,                 // none: the charts' price ranges are computed again
    kHintShowPage = 0x40,                // a selection code whose preference page shows
    kHintChartDataChanged = 0x80,        // chart id, or none: its row and the data page refresh
    kHintPointerMode = 0x100,            // none
    kHintOrdersDeleted = 0x200,          // none; the views repaint
    kHintOrderChanged = 0x400,           // none; the order and account lists refresh
    kHintNewDocumentStarting = 0x400,    // none
    kHintPlayDateChanged = 0x800,        // chart id, or none
    kHintChartPage = 0x800,              // chart id: its time frame changed
    kHintActiveChartChanged = 0x1000,    // none
    kHintOverlayPage = 0x2000,           // an overlay code, kSelectNothing (the Chart page) or kSelectTimeZones
    kHintChartCreated = 0x2000,          // kSelectNothing: the Chart page shows
    kHintApplyToAllCharts = 0x4000,      // none
    kHintShowOverlayPage = 0x8000,       // as kHintOverlayPage, and the Preferences tab is selected
    kHintSelectChartInList = 0x10000,    // chart id, -1 for none
    kHintSelectTab = 0x40000,            // a control-panel tab kind
    kHintDepthChanged = 0x80000,         // none; sent by the main frame
    kHintOcoPresetsChanged = 0x100000,   // none
    kHintNewDocumentComplete = 0x200000, // none
    kHintDomCollapse = 0x400000,         // none; from the depth-of-market window
    kHintDomVolume = 0x800000,           // none; from the depth-of-market window
    kHintChartSetChanged = 0x1000000,    // -1, or none: the side pages refresh (charts, strategies, Auto Pilot state)
    kHintStopKeepAlive = 0x2000000,      // none; sent by the main frame
    kHintWatchRowsChanged = 0x4000000,   // none
};

// Selection codes, the value of kHintSelection, kHintShowPage and the
// overlay-page hints: 0 to 26 a drawing tool's kind.
inline constexpr int kSelectOrder = 30;
inline constexpr int kSelectNothing = -1;  // the Chart page
inline constexpr int kSelectTimeZones = -2;
inline constexpr int kSelectPane = -27;  // minus the pane index
inline constexpr int kSelectSettingsChanged = -999;  // the page shown now reloads
