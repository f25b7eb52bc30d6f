#pragma once

// Document update hints a chart sends, and their values.
inline constexpr int kHintSelection = 16;       // value: a selection code
inline constexpr int kHintRescale = 32;         // no value
inline constexpr int kHintShowPage = 64;       // value: a selection code, whose preference page shows
inline constexpr int kHintChartRow = 128;       // value: the chart id, or none: its row and the data page refresh
inline constexpr int kHintPointerMode = 256;    // no value
inline constexpr int kHintOrdersDeleted = 512;  // no value; the views repaint
inline constexpr int kHintOrderChanged = 1024;  // no value; the order and account lists refresh
inline constexpr int kHintChartPage = 2048;     // value: the chart id
inline constexpr int kHintTimeZonePage = 8192;  // value: kTimeZonePage
inline constexpr int kTimeZonePage = -2;

// Selection codes of kHintSelection: 0 to 26 a drawing tool's kind.
inline constexpr int kSelectOrder = 30;
inline constexpr int kSelectNothing = -1;
inline constexpr int kSelectPane = -27;  // minus the pane index
inline constexpr int kSelectSettingsChanged = -999;
